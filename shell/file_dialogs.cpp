// The front end over the system's Open and Save As dialogs that every file choice of the
// program goes through: the proposed path split into folder and name, the chosen type kept
// in step with the typed extension, the dialog's texts and help from the string file, the
// question before an existing file is overwritten; and the file-type list helpers.
#include "shell/shell.h"

#include "core/core.h"
#include "core/sys_check.h"
#include "shell/lower_hooks.h"

#include <dlgs.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

FileDialogAnswer FileDialogAnswerHook = nullptr;
// the lower subsystems' hooks served here are set whenever this file is part of the program
static const bool LowerHooksSet = (SetShellTexturesHooks(), true);

static const int kMsgOverwriteCaption = 9012, kMsgOverwriteQuestion = 9013;
static const int kMsgTypeCaption = 9796, kMsgUnknownType = 9795;
static const MsgFlags kWarning = kMsgTrace | kMsgIconWarning | kMsgOk;
// Posted by the dialog's hook to itself once the dialog is up: the proposed name is selected.
static const UINT kMsgSelectName = WM_APP + 0x4B1;
static const MsgFlags kYesNoQuestion = kMsgTrace | kMsgIconQuestion | kMsgYesNo;
static const int kMaxRemovedCodes = 10;

// ---- file-type lists ---------------------------------------------------------------------------

// The description of entry index (1-based), or null.
static const char* FilterEntry(const char* list, int index) {
  if (!list || index <= 0) return nullptr;
  const char* p = list;
  for (int i = 1; *p; ++i) {
    if (i == index) return p;
    p += strlen(p) + 1;  // the description
    p += strlen(p) + 1;  // the pattern
  }
  return nullptr;
}

int FilterEntryCount(const char* list) {
  int n = 0;
  for (const char* p = list; p && *p; ++n) {
    p += strlen(p) + 1;
    p += strlen(p) + 1;
  }
  return n;
}

const char* FilterPattern(const char* list, int index) {
  const char* entry = FilterEntry(list, index);
  if (!entry) return nullptr;
  const char* pattern = entry + strlen(entry) + 1;
  return strncmp(pattern, "*.", 2) == 0 ? pattern : nullptr;
}

int FindFilterIndex(const char* list, const char* ext) {
  if (!list || !ext) return 0;
  int count = FilterEntryCount(list);
  for (int i = 1; i <= count; ++i) {
    const char* pattern = FilterPattern(list, i);
    if (pattern && lstrcmpiA(pattern + 2, ext) == 0) return i;
  }
  return 0;
}

// The size of a list with its closing empty string.
static size_t FilterListSize(const char* list) {
  const char* p = list;
  while (*p) {
    p += strlen(p) + 1;
    p += strlen(p) + 1;
  }
  return (size_t)(p - list) + 1;
}

char* RemoveFilterEntries(const char* list, int* pIndex, int count, ...) {
  if (count > kMaxRemovedCodes) count = kMaxRemovedCodes;
  int flags[kMaxRemovedCodes];
  const char* codes[kMaxRemovedCodes];
  bool any = false;
  va_list args;
  va_start(args, count);
  for (int i = 0; i < count; ++i) {
    flags[i] = va_arg(args, int);
    codes[i] = va_arg(args, const char*);
    if (flags[i] && codes[i]) any = true;
  }
  va_end(args);
  if (!any || !list) return nullptr;
  char* out = (char*)Allocate(FilterListSize(list));
  if (!out) return nullptr;
  int index = pIndex ? *pIndex : 0;
  char* w = out;
  int number = 1;
  for (const char* p = list; *p; ++number) {
    const char* pattern = p + strlen(p) + 1;
    const char* next = pattern + strlen(pattern) + 1;
    bool removed = false;
    for (int i = 0; i < count && !removed; ++i)
      removed = flags[i] && codes[i] && strncmp(p, codes[i], strlen(codes[i])) == 0;
    if (removed) {
      if (pIndex && number < *pIndex) --index;
    } else {
      memcpy(w, p, (size_t)(next - p));
      w += next - p;
    }
    p = next;
  }
  *w = 0;
  if (pIndex) *pIndex = index;
  return out;
}

// ---- the dialog's state: one dialog at a time --------------------------------------------------

struct FileDialogState {
  char file[MAX_PATH];    // the result
  char folder[MAX_PATH];  // the folder the dialog starts in
  uint8_t isSave;
  int32_t helpBase;       // 0: none
  int32_t textsSet;
  LPOFNHOOKPROC hook;     // the caller's, may be null
  const char* filter;
  OPENFILENAMEA ofn;
  int refusals;           // names refused so far (the answer hook's round)
  int chosenType;         // the type of the accepted name
  char callerFolder[MAX_PATH];  // the current folder of the program
};
static FileDialogState Dlg;

// The text behind the last point of the name part of path, or null.
static const char* ExtensionOf(const char* path) {
  const char* base = path;
  for (const char* c = path; *c; ++c)
    if (*c == '\\' || *c == '/' || *c == ':') base = c + 1;
  const char* point = strrchr(base, '.');
  return point ? point + 1 : nullptr;
}

// A point among the last four characters of the text.
static bool HasShortExtension(const char* text) {
  size_t n = strlen(text);
  for (size_t i = n > 4 ? n - 4 : 0; i < n; ++i)
    if (text[i] == '.') return true;
  return false;
}

// The file-name field of the common dialog: a combo box in newer dialogs, an edit field in
// older ones.
static HWND FileNameField(HWND dialog) {
  HWND field = GetDlgItem(dialog, cmb13);
  return field ? field : GetDlgItem(dialog, edt1);
}

static void SetFileNameField(HWND dialog, const char* text) {
  HWND field = FileNameField(dialog);
  if (field) KX_CHECK(SetWindowTextA(field, text));
}

static UINT_PTR CallerHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam) {
  return Dlg.hook ? Dlg.hook(hook, message, wParam, lParam) : 0;
}

// A refused name: the dialog stays open, beeps, and the answer hook is asked again.
static UINT_PTR RefuseName(HWND hook, HWND dialog) {
  ReportBeep(MB_ICONEXCLAMATION);
  SetWindowLongPtrA(hook, DWLP_MSGRESULT, 1);
  ++Dlg.refusals;
  if (FileDialogAnswerHook) FileDialogAnswerHook(dialog, Dlg.refusals);
  return 1;
}

// The type chosen in the dialog's type list (1-based).
static int CurrentType(HWND dialog) {
  LRESULT selected = SendDlgItemMessageA(dialog, cmb1, CB_GETCURSEL, 0, 0);
  return selected >= 0 ? (int)selected + 1 : (int)Dlg.ofn.nFilterIndex;
}

static void OnTypeChange(HWND dialog) {
  const char* p = FilterPattern(Dlg.filter, CurrentType(dialog));
  if (!p || strcmp(p, "*.*") == 0) return;
  SendMessageA(dialog, CDM_SETDEFEXT, 0, (LPARAM)(p + 2));
  if (!Dlg.isSave) return;
  char text[MAX_PATH] = "";
  SendMessageA(dialog, CDM_GETSPEC, sizeof text - 1, (LPARAM)text);
  size_t n = strlen(text);
  if (!n || !HasShortExtension(text)) return;
  char* point = strrchr(text, '.');
  if (point < text + (n > 4 ? n - 4 : 0)) return;
  *point = 0;
  if (strlen(text) + 1 + strlen(p + 2) >= sizeof text) return;
  strcat(text, ".");
  strcat(text, p + 2);
  SetFileNameField(dialog, text);
}

static void SwitchType(HWND dialog, int index) {
  Dlg.ofn.nFilterIndex = (DWORD)index;
  SendDlgItemMessageA(dialog, cmb1, CB_SETCURSEL, (WPARAM)(index - 1), 0);
}

// The checks of a confirmed name; 1 when it is refused.
static UINT_PTR OnFileOk(HWND hook, HWND dialog, WPARAM wParam, LPARAM lParam) {
  // the full path as the dialog made it from the field and the folder shown
  char path[MAX_PATH + 8] = "";
  size_t n = strlen(Dlg.ofn.lpstrFile);
  if (n + 1 >= Dlg.ofn.nMaxFile) return RefuseName(hook, dialog);
  lstrcpynA(path, Dlg.ofn.lpstrFile, sizeof path);
  if (!n) SendMessageA(dialog, CDM_GETFILEPATH, sizeof path, (LPARAM)path);
  n = strlen(path);
  if (n >= MAX_PATH || (n && path[n - 1] == '.')) return RefuseName(hook, dialog);
  char result[MAX_PATH];
  lstrcpynA(result, path, MAX_PATH);
  const char* p = FilterPattern(Dlg.filter, CurrentType(dialog));
  const char* ext = ExtensionOf(path);
  if (p && !(ext && lstrcmpiA(ext, p + 2) == 0)) {
    char field[MAX_PATH] = "";
    SendMessageA(dialog, CDM_GETSPEC, sizeof field - 1, (LPARAM)field);
    const char* namePart = path;
    for (const char* c = path; *c; ++c)
      if (*c == '\\' || *c == '/') namePart = c + 1;
    if (lstrcmpiA(field, namePart) == 0) {
      // the name stands as typed: its own extension chooses the type, and a name without
      // one gets the chosen type's (unless that is all files)
      if (ext) {
        int index = FindFilterIndex(Dlg.filter, ext);
        if (!index) {
          MessageByIdf(kWarning, kMsgTypeCaption, kMsgUnknownType, 's', ext);
          return RefuseName(hook, dialog);
        }
        SwitchType(dialog, index);
      } else if (strcmp(p, "*.*") != 0) {
        if (n + 1 + strlen(p + 2) >= MAX_PATH) return RefuseName(hook, dialog);
        snprintf(result, sizeof result, "%s.%s", path, p + 2);
      }
    } else if (HasShortExtension(field)) {
      SetFileNameField(dialog, namePart);
      return RefuseName(hook, dialog);
    } else {
      char fixed[MAX_PATH + 8];
      if (ext)
        lstrcpynA(fixed, path, (int)(ext - path) + 1);  // up to and with the point
      else
        snprintf(fixed, sizeof fixed, "%s.", path);
      if (strlen(fixed) + strlen(p + 2) < MAX_PATH) {
        strcat(fixed, p + 2);
        lstrcpynA(result, fixed, MAX_PATH);
      }
    }
  }
  if (!result[0]) return RefuseName(hook, dialog);
  // the caller's hook hears of the name and may still refuse it (before anything is asked)
  lstrcpynA(Dlg.ofn.lpstrFile, result, (int)Dlg.ofn.nMaxFile);
  Dlg.ofn.nFilterIndex = (DWORD)CurrentType(dialog);
  if (CallerHook(hook, WM_NOTIFY, wParam, lParam)) return RefuseName(hook, dialog);
  if (Dlg.isSave && GetFileAttributesA(result) != INVALID_FILE_ATTRIBUTES &&
      MessageByIdf(kYesNoQuestion, kMsgOverwriteCaption, kMsgOverwriteQuestion, 's', result) !=
          IDYES)
    return RefuseName(hook, dialog);
  Dlg.chosenType = (int)Dlg.ofn.nFilterIndex;
  SetWindowLongPtrA(hook, DWLP_MSGRESULT, 0);
  return 0;
}

static UINT_PTR OnNotify(HWND hook, WPARAM wParam, LPARAM lParam) {
  const OFNOTIFYA* note = (const OFNOTIFYA*)lParam;
  HWND dialog = GetParent(hook);
  switch (note->hdr.code) {
    case CDN_INITDONE: {
      UINT_PTR answer = CallerHook(hook, WM_NOTIFY, wParam, lParam);
      if (Dlg.helpBase) SetDialogTexts(Dlg.helpBase, dialog);
      KX_CHECK(PostMessageA(hook, kMsgSelectName, 0, 0));
      if (FileDialogAnswerHook) FileDialogAnswerHook(dialog, 0);
      return answer;
    }
    case CDN_TYPECHANGE:
      OnTypeChange(dialog);
      return CallerHook(hook, WM_NOTIFY, wParam, lParam);
    case CDN_FILEOK: {
      // the dialog browses in folders of its own; the program's questions and the caller's
      // hook run in the program's current folder (relative paths, the string file)
      char browsing[MAX_PATH] = "";
      DWORD kept = GetCurrentDirectoryA(sizeof browsing, browsing);
      if (Dlg.callerFolder[0]) SetCurrentDirectoryA(Dlg.callerFolder);
      UINT_PTR refused = OnFileOk(hook, dialog, wParam, lParam);
      if (kept && kept < sizeof browsing) SetCurrentDirectoryA(browsing);
      return refused;
    }
    case CDN_HELP:
      if (Dlg.helpBase) {
        HELPINFO help = {};
        help.cbSize = sizeof help;
        help.iContextType = HELPINFO_WINDOW;
        help.iCtrlId = pshHelp;
        help.hItemHandle = dialog;
        GetCursorPos(&help.MousePos);
        DialogContextHelp(Dlg.helpBase, dialog, &help);
      }
      return 0;
  }
  return CallerHook(hook, WM_NOTIFY, wParam, lParam);
}

// The proposed name with the keyboard and wholly selected, so that a typed name replaces it.
static void SelectProposedName(HWND dialog) {
  HWND combo = GetDlgItem(dialog, cmb13);
  HWND field = combo ? combo : GetDlgItem(dialog, edt1);
  if (!field) return;
  HWND edit = combo ? FindWindowExA(combo, nullptr, "Edit", nullptr) : field;
  SetFocus(edit ? edit : field);
  if (edit)
    SendMessageA(edit, EM_SETSEL, 0, -1);
  else
    SendMessageA(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
}

static UINT_PTR CALLBACK FileDialogHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kMsgSelectName:
      SelectProposedName(GetParent(hook));
      return 1;
    case WM_INITDIALOG:
      return Dlg.hook ? Dlg.hook(hook, message, wParam, lParam) : 1;
    case WM_CTLCOLORDLG:
      if (!Dlg.textsSet && Dlg.helpBase) SetDialogTexts(Dlg.helpBase, GetParent(hook));
      Dlg.textsSet = 1;
      return CallerHook(hook, message, wParam, lParam);
    case WM_NOTIFY:
      return OnNotify(hook, wParam, lParam);
    case WM_HELP: {
      const HELPINFO* help = (const HELPINFO*)lParam;
      if (help && help->cbSize == sizeof(HELPINFO))
        TraceToFile("WM_HELP(%d)\n", help->iCtrlId);
      if (!DialogContextHelp(Dlg.helpBase, hook, (HELPINFO*)lParam))
        DialogContextHelp(Dlg.helpBase, GetParent(hook), (HELPINFO*)lParam);
      return 1;
    }
  }
  return CallerHook(hook, message, wParam, lParam);
}

// Repaints the owner and hands out the paint messages that wait, so the area under the dialog
// is drawn again before the caller goes on. Other waiting messages (commands, input) stay in
// the queue: they run when the caller is done, never inside it.
static void RepaintAfterDialog(HWND owner) {
  if (owner && IsWindow(owner)) KX_CHECK(UpdateWindow(owner));
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage((int)msg.wParam);
      break;
    }
    DispatchMessageA(&msg);
  }
}

char* FileDialog(int isSave, int helpBase, HWND owner, const char* title, const char* filter,
                 const char* defaultExt, int* pIndex, const char* initialName,
                 const char* templateName, LPOFNHOOKPROC hook) {
  // one dialog at a time: a command or timer that reaches the program through the open
  // dialog's message loop must not take the state of the dialog on screen
  static int dialogOpen = 0;
  if (dialogOpen) {
    TraceToFile("FileDialog(%s): refused, a file dialog is open\n", isSave ? "save" : "open");
    return nullptr;
  }
  memset(&Dlg, 0, sizeof Dlg);
  DWORD folderLength = GetCurrentDirectoryA(sizeof Dlg.callerFolder, Dlg.callerFolder);
  if (!folderLength || folderLength >= sizeof Dlg.callerFolder) Dlg.callerFolder[0] = 0;
  // the proposal: the folder in front of the last separator, the name behind it
  const char* name = initialName ? initialName : "";
  const char* sep = nullptr;
  for (const char* c = name; *c; ++c)
    if (*c == '\\' || *c == '/') sep = c;
  if (sep) {
    size_t n = (size_t)(sep - name);
    if (n >= sizeof Dlg.folder) n = sizeof Dlg.folder - 1;
    memcpy(Dlg.folder, name, n);
    Dlg.folder[n] = 0;
    if (n == 2 && Dlg.folder[1] == ':') strcat(Dlg.folder, "\\");  // a drive's root
    lstrcpynA(Dlg.file, sep + 1, MAX_PATH);
  } else {
    lstrcpynA(Dlg.file, name, MAX_PATH);
  }
  Dlg.isSave = isSave ? 1 : 0;
  Dlg.helpBase = helpBase;
  Dlg.hook = hook;
  Dlg.filter = filter;

  OPENFILENAMEA& ofn = Dlg.ofn;
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = Dlg.file;
  ofn.nMaxFile = sizeof Dlg.file;
  ofn.lpstrInitialDir = Dlg.folder[0] ? Dlg.folder : nullptr;
  ofn.lpstrTitle = title;
  ofn.lpstrDefExt = defaultExt;
  ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_ENABLEHOOK | OFN_SHOWHELP |
              OFN_NOCHANGEDIR | OFN_HIDEREADONLY | (isSave ? 0 : OFN_FILEMUSTEXIST);
  ofn.lpfnHook = FileDialogHook;
  if (templateName) {
    ofn.Flags |= OFN_ENABLETEMPLATE;
    ofn.hInstance = AppInstance ? AppInstance : GetModuleHandleA(nullptr);
    ofn.lpTemplateName = templateName;
  }
  const char* first = FilterPattern(filter, 1);
  if (pIndex && *pIndex > 0 && first) {
    ofn.nFilterIndex = (DWORD)*pIndex;
    const char* p = FilterPattern(filter, *pIndex);
    // a name typed without extension gets the chosen type's
    ofn.lpstrDefExt = p && strcmp(p, "*.*") != 0 ? p + 2 : first + 2;
  }
  TraceToFile("FileDialog(%s): '%s' in '%s'\n", isSave ? "save" : "open", Dlg.file, Dlg.folder);
  dialogOpen = 1;
  BOOL chosen = isSave ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
  dialogOpen = 0;
  if (!chosen) {
    DWORD error = CommDlgExtendedError();
    if (error) TraceToFile("FileDialog: the common dialog failed (%lu)\n", (unsigned long)error);
  } else if (pIndex) {
    *pIndex = Dlg.chosenType ? Dlg.chosenType : (int)ofn.nFilterIndex;
  }
  RepaintAfterDialog(owner);
  return chosen ? Dlg.file : nullptr;
}

char* OpenFileDlg(HWND owner, const char* title, const char* filter, const char* defaultExt,
                  const char* initialName, const char* templateName, LPOFNHOOKPROC hook) {
  return FileDialog(0, 0, owner, title, filter, defaultExt, nullptr, initialName, templateName,
                    hook);
}

char* SaveFileDlg(HWND owner, const char* title, const char* filter, const char* defaultExt,
                  const char* initialName, const char* templateName, LPOFNHOOKPROC hook) {
  return FileDialog(1, 0, owner, title, filter, defaultExt, nullptr, initialName, templateName,
                    hook);
}

char* OpenFileDlgHelp(HWND owner, int helpBase, const char* title, const char* filter,
                      int* pIndex, const char* initialName, const char* templateName,
                      LPOFNHOOKPROC hook) {
  return FileDialog(0, helpBase, owner, title, filter, nullptr, pIndex, initialName,
                    templateName, hook);
}

char* SaveFileDlgHelp(HWND owner, int helpBase, const char* title, const char* filter,
                      int* pIndex, const char* initialName, const char* templateName,
                      LPOFNHOOKPROC hook) {
  return FileDialog(1, helpBase, owner, title, filter, nullptr, pIndex, initialName,
                    templateName, hook);
}

// ---- answering a dialog without a user ---------------------------------------------------------

void AnswerFileDialog(HWND dialog, const char* name) {
  if (!name) {
    KX_CHECK(PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                          (LPARAM)GetDlgItem(dialog, IDCANCEL)));
    return;
  }
  SetFileNameField(dialog, name);
  KX_CHECK(PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                        (LPARAM)GetDlgItem(dialog, IDOK)));
}

void ChooseFileDialogType(HWND dialog, int index) {
  HWND types = GetDlgItem(dialog, cmb1);
  SendMessageA(types, CB_SETCURSEL, (WPARAM)(index - 1), 0);
  // as a closed-up list tells it: the selection changed, then it was taken
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELCHANGE), (LPARAM)types);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), (LPARAM)types);
}

// ---- a file chosen for a dialog's edit field -----------------------------------------------------

bool BrowseFileField(HWND dialog, int editId, int titleId, int isSave, const char* expectedCode,
                     const char* excludedCode) {
  if (!TextureFilterList) InitFileFilters(nullptr);
  int unused = 0;
  char* reduced = RemoveFilterEntries(TextureFilterList, &unused, 1, 1, excludedCode);
  const char* list = reduced ? reduced : TextureFilterList;
  char text[MAX_PATH + 2] = "";
  GetDlgItemTextA(dialog, editId, text, MAX_PATH);
  const char* ext = ExtensionOf(text);
  // a field without the expected type names the folder to start in
  if ((!ext || lstrcmpiA(ext, expectedCode) != 0) && strlen(text) < MAX_PATH) strcat(text, "\\");
  char* resolved = ResolvePath(text);
  char* title = GetStringText(titleId);
  const char* first = FilterPattern(list, 1);
  const char* proposal = resolved ? resolved : text;
  char* chosen = isSave ? SaveFileDlg(dialog, title, list, first ? first + 2 : nullptr, proposal,
                                      nullptr, nullptr)
                        : OpenFileDlg(dialog, title, list, first ? first + 2 : nullptr, proposal,
                                      nullptr, nullptr);
  bool changed = chosen && lstrcmpiA(chosen, proposal) != 0;
  if (changed) KX_CHECK(SetDlgItemTextA(dialog, editId, chosen));
  Free(title);
  Free(resolved);
  Free(reduced);
  return changed;
}

// ---- number fields of dialogs in the program's units ---------------------------------------------

static const int kNumberFieldChars = 40, kFormattedSize = 96;

void ReadLengthField(HWND dialog, int id, double* value) {
  char text[kNumberFieldChars + 1] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  ParseLength(text, value);
  ShowLengthField(dialog, id, value);
}

void ReadAngleField(HWND dialog, int id, double* value) {
  char text[kNumberFieldChars + 1] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  ParseAngle(text, value);
  ShowAngleField(dialog, id, value);
}

void ShowLengthField(HWND dialog, int id, const double* value) {
  char text[kFormattedSize] = "";
  FormatLength(text, *value);
  KX_CHECK(SetDlgItemTextA(dialog, id, text));
}

void ShowAngleField(HWND dialog, int id, const double* value) {
  char text[kFormattedSize] = "";
  FormatAngle(text, *value);
  KX_CHECK(SetDlgItemTextA(dialog, id, text));
}

// The field read as an unsigned number (blanks around it allowed); false for anything else,
// a sign included. Values beyond the range come back as the range's top.
static bool ReadUnsignedField(HWND dialog, int id, uint32_t* n) {
  char text[kNumberFieldChars + 1] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  const char* c = text;
  while (*c == ' ') ++c;
  if (*c < '0' || *c > '9') return false;
  uint32_t v = 0;
  for (; *c >= '0' && *c <= '9'; ++c) v = v > 100000000u ? v : v * 10 + (uint32_t)(*c - '0');
  while (*c == ' ') ++c;
  if (*c) return false;
  *n = v;
  return true;
}

void ReadCountField(HWND dialog, int id, int32_t* value) {
  uint32_t n = 0;
  bool read = ReadUnsignedField(dialog, id, &n);
  *value = !read || n < 2 ? 2 : n > 99 ? 99 : (int32_t)n;
  ShowIntField(dialog, id, value);
}

void ShowIntField(HWND dialog, int id, const int32_t* value) {
  char text[16];
  snprintf(text, sizeof text, "%d", (int)*value);
  KX_CHECK(SetDlgItemTextA(dialog, id, text));
}

LRESULT SendMessageTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageA(window, message, wParam, lParam);
}
