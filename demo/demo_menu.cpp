// The Demo menu and the demo commands: the options of the ini section Demo, the Help menu's play
// items, the Demo menu (appended to the frame menu only when the ini file lists record items)
// with its switches, commands, languages and record items, the selected record item, and the
// state queries of the info line and the main loop.
#include "demo/demo.h"

#include <stdio.h>
#include <string.h>

#include "core/options.h"
#include "display/disp_device.h"
#include "objects/library_file.h"
#include "demo/lower_hooks.h"

bool DemoRecording = false, DemoPlaying = false, DemoWithModel = false;
DemoShellHooks DemoShell = {nullptr, nullptr, nullptr};

namespace {
HMENU DemoMenuHandle = nullptr;  // the Demo menu; null when there is none
HMENU LanguageMenu = nullptr;    // its first item
HMENU HelpMenuHandle = nullptr;
int PlayCount = 0, RecordCount = 0;
int SelectedRecord = 0;  // the record item's id; 0 none
int LanguageIds[kDemoLanguageMax];
int LanguageCount = 0;
char PlayFolder[MAX_PATH];
int SoundSwitch = -1, AtStartSwitch = -1;  // -1: not read from the options yet

// The fixed items of the Demo menu, in their order (0: a separator).
struct FixedItem {
  int id;
  const char* text;
};
const FixedItem kFixedItems[] = {
    {kMenuSoundAtStart, "Sound Recording &At Start"},
    {0, nullptr},
    {kMenuKaraoke, "&Karaokee"},
    {kMenuPlayback, "&Playback"},
    {kMenuGenerateDemo, "&Generate Demo"},
    {0, nullptr},
    {kMenuSoundRecording, "&Sound Recording Enabled"},
    {kMenuContinueRecording, "&Continue Recording"},
    {kMenuRecordWithModel, "Start Recording With &Model"},
    {kMenuStartRecording, "Start &Recording"},
    {0, nullptr},
};

// A numbered entry of the section ("play%d", "record%d"); false when the ini file has none.
bool ReadEntry(const char* kind, int n, char* value, size_t size) {
  char key[16];
  snprintf(key, sizeof key, "%s%d", kind, n);
  StrOption entry("Demo", key, "");
  const char* text = entry.Get();
  if (!entry.IsFound()) return false;
  snprintf(value, size, "%s", text ? text : "");
  return true;
}

// The text a menu item shows for an entry: its label, or the file name without one.
void EntryText(const char* value, char* text, size_t size) {
  char name[MAX_PATH], label[MAX_PATH];
  SplitDemoEntry(value, name, sizeof name, label, sizeof label);
  snprintf(text, size, "%s", label[0] ? label : name);
}

bool FileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool RecordFileExists(const char* name) {
  char path[MAX_PATH];
  snprintf(path, sizeof path, "%sDemo\\%s", GetDemoWorkFolder(), name);
  return FileExists(path);
}

HMENU FindHelpMenu() {
  HMENU bar = MainFrameWindow ? GetMenu(MainFrameWindow) : nullptr;
  for (int i = 0; bar && i < GetMenuItemCount(bar); ++i) {
    char text[64] = "";
    GetMenuStringA(bar, (UINT)i, text, sizeof text, MF_BYPOSITION);
    if (strcmp(text, "&Help") == 0) return GetSubMenu(bar, i);
  }
  return nullptr;
}

void EnableItem(int id, bool on) {
  if (DemoMenuHandle)
    EnableMenuItem(DemoMenuHandle, (UINT)id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

void AddPlayItems() {
  HelpMenuHandle = FindHelpMenu();
  char value[MAX_PATH];
  for (int n = 1; ReadEntry("play", n, value, sizeof value); ++n) PlayCount = n;
  if (!HelpMenuHandle || !PlayCount) return;
  bool column = GetMenuItemCount(HelpMenuHandle) > 1;
  if (column)
    InsertMenuA(HelpMenuHandle, (UINT)(GetMenuItemCount(HelpMenuHandle) - 1),
                MF_BYPOSITION | MF_STRING | MF_MENUBARBREAK | MF_GRAYED, 0, "");
  for (int n = 1; n <= PlayCount; ++n) {
    ReadEntry("play", n, value, sizeof value);
    char text[MAX_PATH], name[MAX_PATH], label[MAX_PATH], path[2 * MAX_PATH];
    EntryText(value, text, sizeof text);
    SplitDemoEntry(value, name, sizeof name, label, sizeof label);
    snprintf(path, sizeof path, "%s%s", PlayFolder, name);
    UINT flags = MF_BYPOSITION | MF_STRING | (FileExists(path) ? MF_ENABLED : MF_GRAYED);
    InsertMenuA(HelpMenuHandle, (UINT)(GetMenuItemCount(HelpMenuHandle) - 1), flags,
                (UINT_PTR)(kMenuDemoPlayBase + n), text);
  }
  if (column)
    InsertMenuA(HelpMenuHandle, (UINT)(GetMenuItemCount(HelpMenuHandle) - 1),
                MF_BYPOSITION | MF_STRING | MF_MENUBARBREAK | MF_GRAYED, 0, "");
}

void BuildLanguageMenu() {
  LanguageMenu = CreatePopupMenu();
  for (int i = 0; i < LanguageCount && LanguageMenu; ++i) {
    char name[128];
    GetLanguageName(LanguageIds[i], name, sizeof name);
    AppendMenuA(LanguageMenu, MF_STRING, (UINT_PTR)(kMenuDemoLast - i), name);
  }
}

void CreateDemoMenu() {
  DemoMenuHandle = CreatePopupMenu();
  if (!DemoMenuHandle) return;
  BuildLanguageMenu();
  char title[128] = "";
  GetLanguageName(DemoLanguage, title, sizeof title);
  if (LanguageMenu)
    AppendMenuA(DemoMenuHandle, MF_POPUP | MF_STRING, (UINT_PTR)LanguageMenu, title);
  bool input = WaveInDevices > 0;
  for (const FixedItem& item : kFixedItems) {
    if (!item.id) {
      AppendMenuA(DemoMenuHandle, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING;
    switch (item.id) {
      case kMenuSoundAtStart:
        flags |= (SoundAtStartEnabled() ? MF_CHECKED : 0) | (input ? 0 : MF_GRAYED);
        break;
      case kMenuSoundRecording:
        flags |= (SoundRecordingEnabled() ? MF_CHECKED : 0) | (input ? 0 : MF_GRAYED);
        break;
      case kMenuKaraoke:
      case kMenuPlayback:
      case kMenuGenerateDemo:
      case kMenuContinueRecording: flags |= MF_GRAYED; break;
    }
    AppendMenuA(DemoMenuHandle, flags, (UINT_PTR)item.id, item.text);
  }
}

void AddRecordItems() {
  char value[MAX_PATH];
  for (int n = 1; n <= kDemoRecordMax && ReadEntry("record", n, value, sizeof value); ++n) {
    if (n == 1) CreateDemoMenu();
    if (!DemoMenuHandle) return;
    char text[MAX_PATH];
    EntryText(value, text, sizeof text);
    AppendMenuA(DemoMenuHandle, MF_STRING, (UINT_PTR)(kMenuDemoRecordFirst + n - 1), text);
    RecordCount = n;
  }
  if (!RecordCount || !MainFrameWindow) return;
  HMENU bar = GetMenu(MainFrameWindow);
  if (bar) AppendMenuA(bar, MF_POPUP | MF_STRING, (UINT_PTR)DemoMenuHandle, "Dem&o");
  DrawMenuBar(MainFrameWindow);
}

void ForgetMenus() {
  DemoMenuHandle = LanguageMenu = HelpMenuHandle = nullptr;
  PlayCount = RecordCount = 0;
  SelectedRecord = 0;
  LanguageCount = 0;
}
}  // namespace

// ---- the switches and the state -----------------------------------------------------------------

bool SoundRecordingEnabled() {
  if (SoundSwitch < 0) SoundSwitch = SoundRecording.Get() ? 1 : 0;
  return SoundSwitch == 1;
}
void SetSoundRecordingEnabled(bool on) { SoundSwitch = on ? 1 : 0; }
bool SoundAtStartEnabled() {
  if (AtStartSwitch < 0) AtStartSwitch = SoundAtStart.Get() ? 1 : 0;
  return AtStartSwitch == 1;
}
void SetSoundAtStartEnabled(bool on) { AtStartSwitch = on ? 1 : 0; }

int GetDemoState() { return (DemoPlaying ? 1 : 0) | (DemoRecording ? 2 : 0); }
// the lower subsystems' hooks served here are set whenever this file is part of the program
static const bool LowerHooksSet = (SetDemoTexturesHooks(), true);

int GetDemoInfoState() {
  if (DemoPlaying && !DemoKaraoke) return kDemoPlaying;
  if (DemoRecording) return WaveInRunning ? kDemoRecordingSound : kDemoRecording;
  return kDemoIdle;
}

void RefreshDemoInfoLine() {
  if (DemoShell.updateInfoDemo) DemoShell.updateInfoDemo();
}

HMENU GetDemoMenu() { return DemoMenuHandle; }

// ---- entries and languages ----------------------------------------------------------------------

void SplitDemoEntry(const char* value, char* name, size_t nameSize, char* label, size_t labelSize) {
  const char* text = value ? value : "";
  const char* open = strchr(text, '(');
  if (!open) {
    snprintf(name, nameSize, "%s", text);
    if (labelSize) label[0] = 0;
    return;
  }
  int length = (int)(open - text);
  while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t')) --length;
  snprintf(name, nameSize, "%.*s", length, text);  // the blanks before the label are not its
  const char* close = strchr(open + 1, ')');
  length = close ? (int)(close - open - 1) : (int)strlen(open + 1);
  snprintf(label, labelSize, "%.*s", length, open + 1);
}

int GetDemoLanguages(int* ids) {
  for (int i = 0; i < LanguageCount; ++i) ids[i] = LanguageIds[i];
  return LanguageCount;
}

void GetLanguageName(int id, char* out, size_t size) {
  if (!size) return;
  out[0] = 0;
  if (!GetLocaleInfoA(MAKELCID((LANGID)id, SORT_DEFAULT), LOCALE_SLANGUAGE, out, (int)size) ||
      !out[0])
    snprintf(out, size, "%04X", (unsigned)id);
}

// ---- building -----------------------------------------------------------------------------------

void BuildDemoMenu() {
  ForgetMenus();
  DemoCaptureHook = Capture;      // the display's flush writes the capture lines
  LibDemoRunning = GetDemoState;  // the library lists keep file order while a demo runs
  const char* folder = DemoPath.GetPath();
  snprintf(PlayFolder, sizeof PlayFolder, "%s", folder ? folder : "");
  size_t n = strlen(PlayFolder);
  if (n && PlayFolder[n - 1] != '\\' && n + 1 < sizeof PlayFolder) strcat(PlayFolder, "\\");
  KeepDemoResult.Get();
  SoundSwitch = AtStartSwitch = -1;
  SoundRecordingEnabled();
  SoundAtStartEnabled();
  int32_t channels, bits, rate;
  GetDemoRecordFormat(&channels, &bits, &rate);
  LanguageCount = 0;
  int ids[kDemoLanguageMax];
  int count = ParseDemoLanguages(Languages.Get(), ids);
  for (int i = 0; i < count; ++i)
    if (ids[i]) LanguageIds[LanguageCount++] = ids[i];
  DemoLanguage = LanguageCount ? LanguageIds[0] : 0x0409;
  CountWaveDevices();
  TraceMasked(kDemoTrace, "BuildDemoMenu: %d Hz, %d bits, %d channels, %d languages\n", rate, bits,
              channels, LanguageCount);
  AddPlayItems();
  AddRecordItems();
}

// ---- the commands -------------------------------------------------------------------------------

void SetDemoMenuOption(int id, int value) {
  if (id == kMenuSoundAtStart) return SetSoundAtStartEnabled(value != 0);
  if (id == kMenuSoundRecording) return SetSoundRecordingEnabled(value != 0);
  int index = kMenuDemoLast - id;
  if (id < kMenuLanguageFirst || id > kMenuDemoLast || index >= LanguageCount ||
      !LanguageIds[index])
    return;
  DemoLanguage = LanguageIds[index];
  char name[128];
  GetLanguageName(DemoLanguage, name, sizeof name);
  if (DemoMenuHandle && LanguageMenu)
    ModifyMenuA(DemoMenuHandle, 0, MF_BYPOSITION | MF_POPUP | MF_STRING, (UINT_PTR)LanguageMenu,
                name);
  if (MainFrameWindow) DrawMenuBar(MainFrameWindow);
  TraceMasked(kDemoTrace, "Demo language %04x: %s\n", (unsigned)DemoLanguage.load(), name);
}

int GetSelectedRecordItem() { return SelectedRecord; }

bool GetSelectedRecordFile(char* name, size_t size) {
  char value[MAX_PATH], label[MAX_PATH];
  if (!SelectedRecord ||
      !ReadEntry("record", SelectedRecord - kMenuDemoRecordFirst + 1, value, sizeof value))
    return false;
  SplitDemoEntry(value, name, size, label, sizeof label);
  return name[0] != 0;
}

int OpenSelectedRecordFile(int mode) {
  char name[MAX_PATH];
  if (!GetSelectedRecordFile(name, sizeof name)) {
    MessageById(kMsgWarning, kMsgDemoCaption, kMsgDemoNoRecordItem);
    return 0;
  }
  return OpenDemoFile(mode, name, 0);
}

void SelectRecordItem(int id, int afterRecording) {
  if (id < kMenuDemoRecordFirst || id >= kMenuDemoRecordFirst + RecordCount) return;
  SelectedRecord = id;
  char name[MAX_PATH];
  if (!GetSelectedRecordFile(name, sizeof name)) return;
  // Generate Demo plays the file as Playback does: it is offered with it
  if (afterRecording) {
    EnableItem(kMenuKaraoke, true);
    EnableItem(kMenuPlayback, true);
    EnableItem(kMenuGenerateDemo, true);
    char value[MAX_PATH];
    for (int n = 1; HelpMenuHandle && n <= PlayCount; ++n) {
      if (!ReadEntry("play", n, value, sizeof value)) break;
      char play[MAX_PATH], label[MAX_PATH];
      SplitDemoEntry(value, play, sizeof play, label, sizeof label);
      if (_stricmp(play, name) == 0)
        EnableMenuItem(HelpMenuHandle, (UINT)(kMenuDemoPlayBase + n), MF_BYCOMMAND | MF_ENABLED);
    }
  } else {
    bool exists = RecordFileExists(name);
    EnableItem(kMenuKaraoke, exists && WaveOutDevices > 0);
    EnableItem(kMenuPlayback, exists);
    EnableItem(kMenuGenerateDemo, exists);
  }
  if (MainFrameWindow) DrawMenuBar(MainFrameWindow);
}

void DemoCommand(int id) {
  if (DemoRecording || DemoPlaying) {
    TraceMasked(kDemoTrace, "DemoCommand(%d): a demo runs\n", id);
    return;
  }
  DemoKaraoke = false;
  DemoWithModel = false;
  DemoCapture = false;
  IdleWaitCount = 0;
  RecordSoundEnabled = SoundRecordingEnabled();
  switch (id) {
    case kMenuKaraoke: StartKaraoke(); break;
    case kMenuPlayback: StartPlayback(); break;
    case kMenuRecordWithModel: StartRecording(1); break;
    case kMenuStartRecording: StartRecording(0); break;
    case kMenuGenerateDemo:
      DemoCapture = true;
      StartPlayback();
      break;
    default:  // the switches and Continue Recording have no action here
      break;
  }
}
