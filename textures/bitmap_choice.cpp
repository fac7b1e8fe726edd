// The bitmap of a surface's channel chosen by the user and brought into the texture folder:
// under its own name when that is free, under a NAME~N name when a different file has it, or
// not at all when the same file is there. Files copied in one run of the Surface Modification
// dialog are registered, so that the end of the run deletes those no field names any more
// (all of them after Cancel). Also the hook of the choice dialog with its bitmap preview.
#include "textures/texture_dialogs.h"

#include "textures/textures.h"

#include "core/core.h"
#include "core/sys_check.h"
#include "textures/textures_hooks.h"

#include <string.h>

struct CopiedBitmapEntry {
  CopiedBitmapEntry* next;
  char* owner;  // the name field it was chosen for; none once another entry keeps it
  char name[kBitmapNameSize];
};

static CopiedBitmapEntry* CopiedBitmaps = nullptr;
static char* SourcePath = nullptr;  // the last file chosen from outside the texture folder

static const char kChoiceTitle[] = "Bitmap for Texture";
static const char kChoiceFilter[] = "Bitmap\0*.bmp\0";
static const char kChoiceTemplate[] = "SelectBmp";
static const int kChoiceHelpBase = 2190;

void ForgetBitmapSource() {
  Free(SourcePath);
  SourcePath = nullptr;
}

static void RememberSource(const char* path) {
  ForgetBitmapSource();
  size_t n = strlen(path) + 1;
  SourcePath = (char*)Allocate(n);
  if (SourcePath) memcpy(SourcePath, path, n);
}

int CountCopiedBitmaps() {
  int n = 0;
  for (CopiedBitmapEntry* e = CopiedBitmaps; e; e = e->next) ++n;
  return n;
}

static void Register(const char* name, char* owner) {
  TraceToWindow("Register %s for %08x\n", name, (unsigned)(uintptr_t)owner);
  CopiedBitmapEntry* e = (CopiedBitmapEntry*)Allocate(sizeof(CopiedBitmapEntry));
  if (!e) return;
  memset(e->name, 0, sizeof e->name);
  lstrcpynA(e->name, name, kBitmapNameSize);
  e->owner = owner;
  e->next = CopiedBitmaps;
  CopiedBitmaps = e;
}

// A file that was there already: registered for this field only when this run copied it for
// another field.
static void RegisterFound(const char* name, char* field) {
  bool other = false;
  for (CopiedBitmapEntry* e = CopiedBitmaps; e; e = e->next) {
    if (lstrcmpiA(e->name, name) != 0) continue;
    if (e->owner == field) return;
    other = true;
  }
  if (other) Register(name, field);
}

int TakeBitmapFile(const char* path, char* field) {
  const char* slash = strrchr(path, '\\');
  if (!slash) return 0;
  const char* name = slash + 1;
  if (strlen(name) >= (size_t)kBitmapNameSize) return -1;
  int appendAt = 0;
  const char* folder = GetTextureFolder(&appendAt);
  if (!folder || !TextureLibrary.appendPoint) return -1;
  ForgetBitmapSource();
  size_t dirLength = (size_t)(name - path);
  bool inFolder = dirLength == (size_t)appendAt && _strnicmp(path, folder, dirLength) == 0;
  char* slot = TextureLibrary.appendPoint;
  memset(slot, 0, kBitmapNameSize);
  memcpy(slot, name, strlen(name));
  bool copied = false;
  if (!inFolder) {
    RememberSource(path);
    if (!FileExists(TextureLibrary.folderPath)) {
      if (!CopyFileReplace(path, TextureLibrary.folderPath)) return -1;
      copied = true;
    } else if (!SameFileContents(TextureLibrary.folderPath, path)) {
      int unique = MakeUniqueBitmapName(TextureLibrary.folderPath, slot, path);
      if (unique == 1) {
        if (!CopyFileReplace(path, TextureLibrary.folderPath)) return -1;
        copied = true;
      } else if (unique != -1) {
        return -1;
      }
    }
  }
  char final[kBitmapNameSize];
  memset(final, 0, sizeof final);
  lstrcpynA(final, slot, kBitmapNameSize);
  if (copied) {
    TraceToWindow("CopyBitmap: '%s' <- '%s'\n", final, path);
    Register(final, field);
  } else {
    TraceToWindow("            '%s' already exist\n", final);
    RegisterFound(final, field);
  }
  memcpy(field, final, kBitmapNameSize);
  return 1;
}

int CopyBitmap(HWND owner, char* field) {
  char start[MAX_PATH];
  start[0] = 0;
  if (SourcePath) {
    lstrcpynA(start, SourcePath, sizeof start);
  } else {
    char name[kBitmapNameSize + 1];
    lstrcpynA(name, field, kBitmapNameSize);
    const char* full = TextureFilePath(name[0] ? name : "*.bmp");
    if (full) lstrcpynA(start, full, sizeof start);
  }
  char* chosen = HookTexFileDialog(0, kChoiceHelpBase, owner, kChoiceTitle, kChoiceFilter,
                                   nullptr, nullptr, start, kChoiceTemplate, BmpChoiceHook);
  if (!chosen) return 0;
  char path[MAX_PATH];
  lstrcpynA(path, chosen, sizeof path);
  return TakeBitmapFile(path, field);
}

void DeleteOrphanBitmaps(int cancelled) {
  while (CopiedBitmaps) {
    CopiedBitmapEntry* e = CopiedBitmaps;
    CopiedBitmaps = e->next;
    bool dropped = cancelled || (e->owner && lstrcmpiA(e->owner, e->name) != 0);
    CopiedBitmapEntry* older = nullptr;
    for (CopiedBitmapEntry* o = CopiedBitmaps; o && !older; o = o->next)
      if (lstrcmpiA(o->name, e->name) == 0) older = o;
    if (older && !dropped) older->owner = nullptr;
    if (dropped && !older) {
      const char* path = TextureFilePath(e->name);
      if (path) {
        RemoveFile(path);
        TraceToWindow("Delete bitmap: '%s'\n", path);
      }
    }
    Free(e);
  }
}

// ---- the choice dialog's hook ---------------------------------------------------------------------

static char ChosenPath[256];

static void DrawChosen(HWND hook, HDC dc, const RECT* r) {
  FillRect(dc, r, GetSysColorBrush(COLOR_BTNFACE));
  if (ChosenPath[0]) DrawBitmapFile(ChosenPath, dc, r, 1, nullptr);
  (void)hook;
}

static void PlaceChoiceControls(HWND hook) {
  HWND common = GetParent(hook);
  HWND ok = GetDlgItem(common, IDOK), cancel = GetDlgItem(common, IDCANCEL);
  HWND files = GetDlgItem(common, kItemChoiceFileList);
  if (!ok || !cancel) return;
  RECT rOk, rCancel, rFiles;
  GetWindowRect(ok, &rOk);
  GetWindowRect(cancel, &rCancel);
  MapWindowPoints(nullptr, hook, reinterpret_cast<POINT*>(&rOk), 2);
  MapWindowPoints(nullptr, hook, reinterpret_cast<POINT*>(&rCancel), 2);
  int step = rCancel.top - rOk.top > 0 ? rCancel.top - rOk.top : (rOk.bottom - rOk.top) + 4;
  int gap = step - (rOk.bottom - rOk.top);
  int viewTop = rOk.top - step;
  KX_CHECK(MoveWindow(GetDlgItem(hook, kItemChoiceView), rOk.left, viewTop, rOk.right - rOk.left,
                      rOk.bottom - rOk.top, TRUE));
  int top = 4;
  if (files && GetWindowRect(files, &rFiles)) {
    MapWindowPoints(nullptr, hook, reinterpret_cast<POINT*>(&rFiles), 2);
    top = rFiles.top;
  }
  int bottom = viewTop - gap;
  if (bottom > top)
    KX_CHECK(MoveWindow(GetDlgItem(hook, kItemChoicePreview), rOk.left, top,
                        rOk.right - rOk.left, bottom - top, TRUE));
  // The controls of this extension lie below the common dialog's own in the window order; where
  // the dialog's file list reaches into the OK button's column (the explorer-style list spans
  // the dialog's width) it would hide them, so the list ends a gap before that column. The
  // placeholder of the standard controls is not drawn over them either.
  RECT column = rOk;
  MapWindowPoints(hook, common, reinterpret_cast<POINT*>(&column), 2);
  for (int id : {kItemChoiceFileList, kItemChoiceShellView}) {
    HWND list = GetDlgItem(common, id);
    RECT r;
    if (!list || !GetWindowRect(list, &r)) continue;
    MapWindowPoints(nullptr, common, reinterpret_cast<POINT*>(&r), 2);
    if (r.right > column.left - gap && column.left - gap > r.left)
      KX_CHECK(SetWindowPos(list, nullptr, 0, 0, column.left - gap - r.left, r.bottom - r.top,
                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
  }
  ShowWindow(GetDlgItem(hook, kItemChoicePlaceholder), SW_HIDE);
  SetWindowTextA(ok, "Ok");
  HWND preview = GetDlgItem(hook, kItemChoicePreview);
  EnableWindow(preview, FALSE);
  SendMessageA(preview, LB_ADDSTRING, 0, (LPARAM) "");
}

UINT_PTR CALLBACK BmpChoiceHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: ChosenPath[0] = 0; return 0;
    case WM_NOTIFY: {
      const OFNOTIFYA* note = reinterpret_cast<const OFNOTIFYA*>(lParam);
      HWND common = GetParent(hook);
      if (note->hdr.code == CDN_INITDONE) {
        PlaceChoiceControls(hook);
      } else if (note->hdr.code == CDN_SELCHANGE) {
        char path[MAX_PATH] = "";
        LRESULT n = SendMessageA(common, CDM_GETFILEPATH, sizeof path, (LPARAM)path);
        ChosenPath[0] = 0;
        if (n > 0 && n <= (LRESULT)sizeof ChosenPath) lstrcpynA(ChosenPath, path, sizeof ChosenPath);
        HWND preview = GetDlgItem(hook, kItemChoicePreview);
        HDC dc = GetDC(preview);
        RECT r;
        GetClientRect(preview, &r);
        if (dc) {
          FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
          if (ChosenPath[0] && !DrawBitmapFile(ChosenPath, dc, &r, 1, nullptr)) ChosenPath[0] = 0;
          ReleaseDC(preview, dc);
        }
      } else if (note->hdr.code == CDN_FILEOK) {
        if (!ChosenPath[0] && note->lpOFN && note->lpOFN->lpstrFile) {
          // a name typed without a selection: the path the dialog is about to give
          const char* path = note->lpOFN->lpstrFile;
          if (strlen(path) < sizeof ChosenPath) {
            size_t size = 0;
            void* block = ReadBmpFile(path, &size);
            if (block) lstrcpynA(ChosenPath, path, sizeof ChosenPath);
            Free(block);
          }
        }
        if (!ChosenPath[0]) {
          MessageBeep((UINT)-1);
          SetWindowLongPtrA(hook, DWLP_MSGRESULT, 1);
          return 1;
        }
      }
      return 0;
    }
    case WM_MEASUREITEM: {
      MEASUREITEMSTRUCT* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      if (m->CtlID != (UINT)kItemChoicePreview) return 0;
      RECT r;
      GetClientRect(GetDlgItem(hook, kItemChoicePreview), &r);
      m->itemHeight = (UINT)(r.bottom > 0 ? r.bottom : 1);
      m->itemWidth = (UINT)r.right;
      return 1;
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (d->CtlID != (UINT)kItemChoicePreview) return 0;
      RECT r;
      GetClientRect(d->hwndItem, &r);
      DrawChosen(hook, d->hDC, &r);
      return 1;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kItemChoiceView && ChosenPath[0] && SurfacePreviewHooks.show) {
        const char* slash = strrchr(ChosenPath, '\\');
        SurfacePreviewHooks.show(ChosenPath, slash ? slash + 1 : ChosenPath);
        return 1;
      }
      return 0;
    default: return 0;
  }
}
