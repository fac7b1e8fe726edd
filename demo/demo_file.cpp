// Demo files: creating a file for recording, opening one for playing with its header checked
// and converted, and the block primitives. The GUI thread and a wave thread share each file:
// every block operation (a seek, read and seek back, or a head and data written) holds the
// file's lock, so the two never interleave on the shared handle.
#include "demo/demo.h"

#include <stdio.h>
#include <string.h>

#include "core/options.h"
#include "core/sys_check.h"
#include "display/disp_device.h"
#include "shell/panel_host_service.h"

DemoInFile DemoIn;
DemoOutFile DemoOut;
DemoFileHeader DemoHeader;
std::atomic<bool> DBErr{false};
std::atomic<int> DemoLanguage{0x0409};
bool DemoKaraoke = false;
char DemoFilePath[MAX_PATH];
bool DemoCapture = false;
char DemoCapturePath[MAX_PATH];

namespace {
// One lock per file, made before main and never destroyed (the wave threads may still hold it
// while the program ends).
struct FileLock {
  CRITICAL_SECTION section;
  FileLock() { InitializeCriticalSection(&section); }
};
FileLock InLock, OutLock;
class Held {
 public:
  explicit Held(FileLock& lock) : lock(lock) { EnterCriticalSection(&lock.section); }
  ~Held() { LeaveCriticalSection(&lock.section); }

 private:
  FileLock& lock;
};

char WorkFolder[MAX_PATH];
}  // namespace

const char* SyncFieldName(int field) {
  static const char* const kNames[kSyncFieldCount] = {
      "INITMENU", "EXITMENULOOP", "SHOWWINDOW", "HIDEWINDOW", "INITDIALOG", "MENUSELECT",
      "DESTROY"};
  return field >= 0 && field < kSyncFieldCount ? kNames[field] : "?";
}

void SetDemoWorkFolder(const char* folder) {
  WorkFolder[0] = 0;
  if (!folder || !folder[0]) return;
  snprintf(WorkFolder, sizeof WorkFolder, "%s%s", folder,
           folder[strlen(folder) - 1] == '\\' ? "" : "\\");
}

const char* GetDemoWorkFolder() { return WorkFolder[0] ? WorkFolder : GetProgramFolder(); }

uint32_t DemoBufferSize(bool withSound, int samplesPerSec, int bitsPerSample, int channels) {
  if (!withSound) return kDemoNoSoundBufferSize;
  return (uint32_t)((samplesPerSec / kDemoRecordSize + 1) * kDemoRecordSize *
                    (bitsPerSample / 8) * channels);
}

// ---- low-level file access ------------------------------------------------------------------

static bool ReadBytes(HANDLE file, void* data, uint32_t n) {
  DWORD got = 0;
  return n == 0 || (ReadFile(file, data, n, &got, nullptr) && got == n);
}

static bool WriteBytes(HANDLE file, const void* data, uint32_t n) {
  DWORD put = 0;
  return n == 0 || (KX_CHECK(WriteFile(file, data, n, &put, nullptr)) && put == n);
}

static uint32_t FilePosition(HANDLE file) { return SetFilePointer(file, 0, nullptr, FILE_CURRENT); }
static void SeekTo(HANDLE file, uint32_t offset) {
  SetFilePointer(file, (LONG)offset, nullptr, FILE_BEGIN);
}
static uint32_t FileLength(HANDLE file) { return GetFileSize(file, nullptr); }

static void Report(int textId, const char* name) {
  MessageByIdf(kMsgWarning, kMsgDemoCaption, textId, 's', name ? name : "");
}

// ---- the header -------------------------------------------------------------------------------

static void RectFromSystem(DemoRect* out, const RECT& r) {
  out->left = r.left, out->top = r.top, out->right = r.right, out->bottom = r.bottom;
}

void FillDemoHeader(DemoFileHeader* h, bool withSound, bool withModel) {
  memset(h, 0, sizeof *h);
  memcpy(h->magic, kDemoMagic, kDemoMagicSize);
  h->version = kDemoVersion;
  LONG units = GetDialogBaseUnits();
  h->dialogBaseX = LOWORD(units);
  h->dialogBaseY = HIWORD(units);
  GetDemoRecordFormat(&h->channels, &h->bitsPerSample, &h->samplesPerSec);
  h->bufferSize = (int32_t)DemoBufferSize(withSound, h->samplesPerSec, h->bitsPerSample,
                                          h->channels);
  RECT r = {};
  if (MainFrameWindow) {
    GetFrameRect(&r);
    RectFromSystem(&h->frameRect, r);
    GetWindowRect(MainFrameWindow, &r);
    RectFromSystem(&h->windowRect, r);
    GetClientRect(MainFrameWindow, &r);
    MapWindowPoints(MainFrameWindow, nullptr, (POINT*)&r, 2);
    RectFromSystem(&h->clientRect, r);
  }
  h->hasSound = withSound ? 1 : 0;
  h->hasModel = withModel ? 1 : 0;
  h->toggleKeys = (uint8_t)((GetKeyState(VK_CAPITAL) & 1) | (GetKeyState(VK_NUMLOCK) & 1) << 1 |
                            (GetKeyState(VK_SCROLL) & 1) << 2);
  h->doubleClickTime = (int32_t)GetDoubleClickTime();
  h->displayCaps = GetDispCapabilities();
}

int ReadDemoHeader(HANDLE file, DemoFileHeader* header, int* whyNot) {
  DemoFileHeader h;
  memset(&h, 0, sizeof h);
  DWORD got = 0;
  if (!ReadFile(file, &h, sizeof h, &got, nullptr)) got = 0;
  int why = 0;
  if (got >= (DWORD)kDemoMagicSize && memcmp(h.magic, kDemoMagic, kDemoMagicSize) != 0)
    why = kMsgDemoBadMagic;
  else if (got >= kDemoOldHeaderSize && h.version == 0) {
    // the old form: its three flag bytes at 56 to 58 move to 88 to 90, the window rectangle is
    // the frame rectangle, the client rectangle is unknown; the blocks begin at 67
    const uint8_t* raw = (const uint8_t*)&h;
    uint8_t flags[3] = {raw[56], raw[57], raw[58]};
    h.windowRect = h.frameRect;
    memset(&h.clientRect, 0, sizeof h.clientRect);
    h.reserved = flags[0], h.hasSound = flags[1], h.hasModel = flags[2];
    // not in the old form: the key states are taken as they are now, so that playing changes
    // none; no double-click time; no display word
    h.toggleKeys = (uint8_t)((GetKeyState(VK_NUMLOCK) & 1) << 1 | (GetKeyState(VK_SCROLL) & 1) << 2);
    h.doubleClickTime = 0;
    h.displayCaps = 0;
    memset(h.zero, 0, sizeof h.zero);
    SeekTo(file, kDemoOldHeaderSize);
  } else if (got < sizeof h)
    why = kMsgDemoShort;
  else if (h.version != kDemoVersion)
    why = kMsgDemoDamaged;
  // a buffer size that no recording gives is damage: it sizes the buffers of playing
  if (!why && (h.bufferSize < kDemoRecordSize ||
               (uint32_t)h.bufferSize > DemoBufferSize(true, 44100, 16, 2)))
    why = kMsgDemoDamaged;
  if (whyNot) *whyNot = why;
  if (why) return 0;
  *header = h;
  return 1;
}

// ---- opening and closing ----------------------------------------------------------------------

// The full path of a demo file and its folder, made when missing.
static bool DemoPathOf(const char* name, int playList, char* path) {
  char folder[MAX_PATH];
  if (playList)
    snprintf(folder, sizeof folder, "%s", DemoPath.GetPath() ? DemoPath.GetPath() : "");
  else
    snprintf(folder, sizeof folder, "%sDemo\\", GetDemoWorkFolder());
  size_t n = strlen(folder);
  if (n && folder[n - 1] != '\\' && n + 1 < sizeof folder) strcat(folder, "\\");
  if (!IsFolder(folder)) CreateDirectoryA(folder, nullptr);
  int written = snprintf(path, MAX_PATH, "%s%s", folder, name);
  TraceMasked(kDemoTrace, "DemoFile: %s\n", path);
  return written > 0 && written < MAX_PATH;
}

void MakeCapturePath(const char* demoPath, char* out, size_t size) {
  const char* name = strrchr(demoPath, '\\');
  name = name ? name + 1 : demoPath;
  const char* dot = strrchr(name, '.');
  size_t keep = dot ? (size_t)(dot - demoPath) : strlen(demoPath);
  snprintf(out, size, "%.*s.mpg", (int)keep, demoPath);
}

static uint8_t* NewBuffer(uint32_t size) { return (uint8_t*)Allocate(size ? size : 1); }

static int CreateForRecording(const char* path) {
  if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) {
    if (!DemoKaraoke &&
        MessageByIdf(kMsgYesNo | kMsgIconQuestion, kMsgDemoCaption, kMsgDemoReplace, 's', path) !=
            IDYES)
      return 0;
    DeleteFileA(path);
  }
  HANDLE file = KX_CHECK_NOT(CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                         nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr),
                             INVALID_HANDLE_VALUE);
  if (file == INVALID_HANDLE_VALUE) {
    Report(kMsgDemoCreate, path);
    return 0;
  }
  Held held(OutLock);
  DemoOut.handle = file;
  DemoOut.fill = 0;
  DemoOut.writeError = false;
  if (!DemoKaraoke) {  // in karaoke the header is the played file's, written when that opens
    FillDemoHeader(&DemoHeader, SoundRecordingEnabled(), DemoWithModel);
    if (!WriteBytes(file, &DemoHeader, sizeof DemoHeader)) {
      Report(kMsgDemoWrite, path);
      CloseHandle(file);
      DemoOut.handle = nullptr;
      return 0;
    }
    DemoOut.bufferSize = (uint32_t)DemoHeader.bufferSize;
    DemoOut.buffer = NewBuffer(DemoOut.bufferSize);
    if (!DemoOut.buffer) {
      CloseHandle(file);
      DemoOut.handle = nullptr;
      MessageById(kMsgWarning, kMsgDemoCaption, kMsgDemoNoMemory);
      return 0;
    }
  }
  return 1;
}

static void PressKey(BYTE key) {
  keybd_event(key, 0, 0, 0);
  keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
}

static int OpenForPlaying(const char* path) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Report(kMsgDemoOpen, path);
    return 0;
  }
  Held held(InLock);
  DemoIn.handle = file;
  int why = 0;
  if (!ReadDemoHeader(file, &DemoHeader, &why)) {
    Report(why, path);
    CloseInFile();
    return 0;
  }
  DemoIn.version = DemoHeader.version;
  if (DemoKaraoke) {  // the header now describes the output file's sound
    GetDemoRecordFormat(&DemoHeader.channels, &DemoHeader.bitsPerSample,
                        &DemoHeader.samplesPerSec);
  }
  SetDemoPlayFormat(DemoHeader.channels, DemoHeader.bitsPerSample, DemoHeader.samplesPerSec,
                    DemoHeader.hasSound == 1 && !DemoKaraoke);
  DemoIn.bufferSize = (uint32_t)DemoHeader.bufferSize;
  if (((GetKeyState(VK_SCROLL) & 1) != 0) != ((DemoHeader.toggleKeys & 4) != 0))
    PressKey(VK_SCROLL);
  const DemoRect& c = DemoHeader.clientRect;
  if (c.right - c.left > GetSystemMetrics(SM_CXSCREEN) ||
      c.bottom - c.top >= GetSystemMetrics(SM_CYSCREEN)) {
    Report(kMsgDemoScreen, path);
    CloseInFile();
    return 0;
  }
  DemoIn.buffer = NewBuffer(DemoIn.bufferSize);
  if (!DemoIn.buffer) {
    MessageById(kMsgWarning, kMsgDemoCaption, kMsgDemoNoMemory);
    CloseInFile();
    return 0;
  }
  if (((GetKeyState(VK_NUMLOCK) & 1) != 0) != ((DemoHeader.toggleKeys & 2) != 0)) {
    Report(kMsgDemoNumLock, path);
    CloseInFile();
    return 0;
  }
  if (DemoKaraoke && DemoOut.handle) {
    Held out(OutLock);
    DemoFileHeader copy = DemoHeader;
    copy.version = kDemoVersion;
    copy.hasSound = 1;
    if (!WriteBytes(DemoOut.handle, &copy, sizeof copy)) {
      Report(kMsgDemoWrite, path);
      CloseInFile();
      return 0;
    }
    DemoOut.bufferSize = DemoIn.bufferSize;
    DemoOut.buffer = NewBuffer(DemoOut.bufferSize);
    if (!DemoOut.buffer) {
      MessageById(kMsgWarning, kMsgDemoCaption, kMsgDemoNoMemory);
      CloseInFile();
      return 0;
    }
  }
  // taken only once the file is sure to play: StopPlayback gives the user's time back
  SaveDemoDoubleClickTime(DemoHeader.doubleClickTime);
  DemoIn.soundReadPos = FilePosition(file);
  DemoIn.eventBlockLength = DemoIn.eventReadPos = 0;
  DemoIn.soundBlockLength = 0;
  DemoIn.lastEvents = false;
  DemoIn.lastSound = false;
  DemoIn.damaged = DemoIn.damageReported = false;
  DBErr = false;
  if (DemoCapture) {  // a capture run plays without sound
    MakeCapturePath(path, DemoCapturePath, sizeof DemoCapturePath);
    DemoSoundPlayback = false;
  }
  return 1;
}

int OpenDemoFile(int mode, const char* name, int playList) {
  ResetDemoTracking();
  char path[MAX_PATH];
  if (!name || !DemoPathOf(name, playList, path)) {
    MessageById(kMsgWarning, kMsgDemoCaption, kMsgDemoNoMemory);
    return 0;
  }
  snprintf(DemoFilePath, sizeof DemoFilePath, "%s", path);
  return mode == kDemoRecord ? CreateForRecording(path) : OpenForPlaying(path);
}

void CloseOutFile() {
  Held held(OutLock);
  if (DemoOut.handle) CloseHandle(DemoOut.handle);
  DemoOut.handle = nullptr;
  Free(DemoOut.buffer);
  DemoOut.buffer = nullptr;
  DemoOut.fill = 0;
}

void CloseInFile() {
  Held held(InLock);
  if (DemoIn.handle) CloseHandle(DemoIn.handle);
  DemoIn.handle = nullptr;
  Free(DemoIn.buffer);
  DemoIn.buffer = nullptr;
}

// ---- writing blocks ---------------------------------------------------------------------------

static int WriteBlockLocked(int id, int last, const void* data, uint32_t length) {
  if (DemoOut.writeError || !DemoOut.handle) return 0;
  DemoBlockHead head = {(uint8_t)(kDemoBlockMark | (last ? kDemoLastBit : 0)), length,
                        (int16_t)id};
  if (!WriteBytes(DemoOut.handle, &head, sizeof head) ||
      !WriteBytes(DemoOut.handle, data, length)) {
    DemoOut.writeError = true;
    return 0;
  }
  return 1;
}

int WriteDemoBlock(int id, int last, const void* data, uint32_t length) {
  Held held(OutLock);
  int ok = WriteBlockLocked(id, last, data, length);
  if (ok && id == 0 && data == DemoOut.buffer) DemoOut.fill = 0;
  return ok;
}

int AppendDemoRecord(const DemoEventRecord& record) {
  if (DemoOut.writeError || !DemoOut.buffer) return 0;
  if (DemoOut.fill + kDemoRecordSize > DemoOut.bufferSize &&
      !WriteDemoBlock(0, 0, DemoOut.buffer, DemoOut.fill))
    return 0;
  memcpy(DemoOut.buffer + DemoOut.fill, &record, sizeof record);
  DemoOut.fill += kDemoRecordSize;
  return 1;
}

int FinishDemoFile() {
  if (!DemoOut.buffer) return 0;
  int ok = WriteDemoBlock(0, 1, DemoOut.buffer, DemoOut.fill);
  return WriteDemoBlock(0, 1, nullptr, 0) && ok;
}

// ---- reading blocks ---------------------------------------------------------------------------

// Reads the next head at the current position; false at the end of the blocks.
static bool ReadHead(DemoBlockHead* head) {
  if (DemoIn.version == 0) {
    DemoOldBlockHead old;
    if (!ReadBytes(DemoIn.handle, &old, sizeof old)) return false;
    int type = old.type & 0x7F;
    if (type != kDemoOldEvents && type != kDemoOldSound) return false;
    head->mark = (uint8_t)(kDemoBlockMark | (old.type & kDemoLastBit));
    head->length = old.length;
    head->id = (int16_t)(type == kDemoOldEvents ? 0 : FirstDemoLanguage());
    return true;
  }
  return ReadBytes(DemoIn.handle, head, sizeof *head) &&
         (head->mark & kDemoBlockMark) == kDemoBlockMark;
}

// A length that the buffer cannot take or the file does not hold: the file is damaged.
static bool LengthFits(const DemoBlockHead& head) {
  uint32_t at = FilePosition(DemoIn.handle), size = FileLength(DemoIn.handle);
  if (head.length <= DemoIn.bufferSize && at <= size && head.length <= size - at) return true;
  TraceMasked(kDemoTrace, "ReadNextBlock: a block of %u bytes at %u does not fit (%u, %u)\n",
              head.length, at, DemoIn.bufferSize, size);
  DemoIn.damaged = true;
  return false;
}

// In karaoke mode, a sound block of another language met while looking for events goes to the
// new file unchanged.
static bool CopySoundBlock(const DemoBlockHead& head) {
  if (!LengthFits(head) || !ReadBytes(DemoIn.handle, DemoIn.buffer, head.length)) return false;
  DemoIn.soundReadPos = FilePosition(DemoIn.handle);
  Held out(OutLock);
  WriteBlockLocked(head.id, head.mark & kDemoLastBit, DemoIn.buffer, head.length);
  return true;
}

static int ReadNextBlockLocked(int id, uint8_t* buffer, uint32_t* length) {
  TraceMasked(kDemoTrace, "> ReadNextBlock(%d) DBErr=%d\n", id, (int)DBErr.load());
  if (DBErr || !DemoIn.handle || !DemoIn.buffer) return 0;
  uint32_t back = 0;
  if (id != 0) {
    if (DemoIn.lastSound) return 0;
    back = FilePosition(DemoIn.handle);
    SeekTo(DemoIn.handle, DemoIn.soundReadPos);
  } else if (DemoIn.lastEvents)
    return 0;
  DemoBlockHead head;
  bool found = false;
  while (ReadHead(&head)) {
    if (head.id == id) {
      found = LengthFits(head) && ReadBytes(DemoIn.handle, buffer, head.length);
      break;
    }
    if (id == 0 && DemoKaraoke && head.id != DemoLanguage && head.id != 0) {
      if (!CopySoundBlock(head)) break;
      continue;
    }
    uint32_t at = FilePosition(DemoIn.handle), size = FileLength(DemoIn.handle);
    if (at > size || head.length > size - at) {
      if (id == 0) LengthFits(head);  // an event reader must not skip past the end
      break;
    }
    SeekTo(DemoIn.handle, at + head.length);
  }
  if (found && length) *length = head.length;
  if (found && id != 0) {
    DemoIn.soundReadPos = FilePosition(DemoIn.handle);
    DemoIn.soundBlockLength = head.length;
    if (head.mark & kDemoLastBit) DemoIn.lastSound = true;
  } else if (found) {
    DemoIn.eventBlockLength = head.length;
    if (head.mark & kDemoLastBit) DemoIn.lastEvents = true;
    DemoIn.eventReadPos = 0;
  }
  if (id != 0) SeekTo(DemoIn.handle, back);
  if (!found && id == 0) DBErr = true;
  return found ? 1 : 0;
}

int ReadNextBlock(int id, uint8_t* buffer, uint32_t* length) {
  int found;
  {
    Held held(InLock);
    found = ReadNextBlockLocked(id, buffer ? buffer : DemoIn.buffer, length);
  }
  // damage is told once, on the GUI thread (the events' reader), never from a wave thread
  if (id == 0 && DemoIn.damaged && !DemoIn.damageReported) {
    DemoIn.damageReported = true;
    Report(kMsgDemoDamaged, DemoFilePath);
  }
  return found;
}

int NextDemoRecord(DemoEventRecord* record) {
  while (DemoIn.eventBlockLength - DemoIn.eventReadPos < (uint32_t)kDemoRecordSize ||
         DemoIn.eventReadPos > DemoIn.eventBlockLength) {
    if (DemoIn.lastEvents || !ReadNextBlock(0)) return 0;
  }
  memcpy(record, DemoIn.buffer + DemoIn.eventReadPos, sizeof *record);
  DemoIn.eventReadPos += kDemoRecordSize;
  return 1;
}

// ---- journal events ---------------------------------------------------------------------------

DemoEventRecord DemoRecordFromEvent(const EVENTMSG& event) {
  DemoEventRecord r;
  memset(&r, 0, sizeof r);
  r.message = event.message;
  r.paramL = event.paramL;
  r.paramH = event.paramH;
  r.time = event.time;
  r.window = (uint32_t)(uintptr_t)event.hwnd;
  return r;
}

EVENTMSG DemoEventFromRecord(const DemoEventRecord& r) {
  EVENTMSG event = {};
  event.message = r.message;
  event.paramL = r.paramL;
  event.paramH = r.paramH;
  event.time = r.time;
  event.hwnd = (HWND)(uintptr_t)r.window;
  return event;
}
