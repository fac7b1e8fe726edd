// The Texture Manager dialog: two list panes side by side, each browsing one place of the
// texture library's group tree, with their previews and labels, the path line of the active
// pane, the status line, the name field that new names and search texts are typed into, the
// menu and the buttons that start the commands, and the opener that runs the dialog again
// after a texture was modified. Owns the dialog's window state (active pane, pending command,
// status code, remembered rows).
#include "textures/textures.h"

#include "colour/colour.h"
#include "core/core.h"
#include "core/shared_state.h"
#include "core/sys_check.h"

#include <stdio.h>
#include <string.h>

int RightPaneActive = 0;
int PendingCommand = 0;
int CompatibleMode = 0;

static int PaneRow[2] = {0, 0};
static int FocusTracking = 0;
static HINSTANCE ManagerInstance = nullptr;
static HWND ManagerParent = nullptr;
static HPALETTE ManagerPalette = nullptr;

static const int kMsgPaintManager = 1025;
static const int kStatusTextInsideItself = 9722;  // the move that would put a group into itself
static const int kTraceIndentMax = 8;

static TextureGroupNode* Root() { return TextureLibrary.tree; }
static int ListOf(int right) { return right ? kItemMgrListRight : kItemMgrListLeft; }
static int LabelOf(int right) { return right ? kItemMgrLabelRight : kItemMgrLabelLeft; }
static int PreviewOf(int right) { return right ? kItemMgrPreviewRight : kItemMgrPreviewLeft; }
static void ManagerBeep() { ReportBeep((UINT)-1); }

// Cur is the active pane between these two.
static void BeginActive() {
  if (RightPaneActive) SwapPanes();
}
static void EndActive() {
  if (RightPaneActive) SwapPanes();
}

// ---- the status line --------------------------------------------------------------------------

static int StatusTextOf(int code) {
  int n = code & 0xFFF;
  if (n >= 1 && n <= 11) return kStatusTextBase + n;
  if (n == (kStatusInsideItself & 0xFFF)) return kStatusTextInsideItself;
  return 0;
}

void ShowManagerStatus(HWND dialog, int clear) {
  if (clear) TextureManagerStatus = 0;
  if (!dialog) return;
  char text[kDlgTextBuffer] = "";
  int number = StatusTextOf(TextureManagerStatus);
  if (number) GetStringCopy(number, text, sizeof text);
  int flags = kDlgTextMenuBack;
  if (TextureManagerStatus & kStatusCentre) flags |= kDlgTextCentre;
  else if (RightPaneActive) flags |= kDlgTextRight;
  DrawDlgItemText(dialog, kItemMgrStatus, number ? text : nullptr, flags);
}

void SetManagerStatus(HWND dialog, int code) {
  TextureManagerStatus = code;
  ShowManagerStatus(dialog, 0);
}

// ---- panes ------------------------------------------------------------------------------------

static void DrawLabel(HWND dialog, int right) {
  if (ActiveEdit.id == LabelOf(right)) return;  // the open name field shows itself
  DrawEntryLabel(dialog, LabelOf(right), Cur.entry, right == RightPaneActive, 1);
}

static void PaintPathLine(HWND dialog) { DrawPathLine(dialog, Cur.entry); }

void RefreshPane(HWND dialog, int right) {
  if (Cur.entry) RecomputePosition(Root());
  if (!dialog) return;
  int row = FillPaneList(dialog, ListOf(right), 0);
  PaneRow[right] = row;
  if (right != RightPaneActive || ActiveEdit.id)
    SendDlgItemMessageA(dialog, ListOf(right), LB_SETCURSEL, (WPARAM)-1, 0);
  DrawLabel(dialog, right);
  PaintPanePreview(dialog, PreviewOf(right), -1, ManagerPalette, nullptr);
}

// Both panes painted: previews and labels, then the active pane's path line.
static void PaintPanes(HWND dialog) {
  for (int right = 0; right < 2; ++right) {
    if (right) SwapPanes();
    PaintPanePreview(dialog, PreviewOf(right), -1, ManagerPalette, nullptr);
    DrawLabel(dialog, right);
    if (right) SwapPanes();
  }
  BeginActive();
  PaintPathLine(dialog);
  EndActive();
}

// ---- the menu ----------------------------------------------------------------------------------

void UpdateManagerMenu(HWND dialog, TextureGroupNode* entry) {
  HMENU menu = GetMenu(dialog);
  if (!menu) return;
  auto enable = [menu](int id, bool on) { EnableMenuItem(menu, (UINT)id, on ? MF_ENABLED : MF_GRAYED); };
  enable(kMgrExportPart, entry && entry->level > kTopLevel);
  enable(kMgrModify, Cur.listIndex >= 0 && entry && entry->surface);
  enable(kMgrRename, Cur.listIndex >= 0);
  enable(kMgrDelete, Cur.listIndex >= 0);
  enable(kMgrMove, Cur.listIndex >= 0);
  enable(kMgrCreateTexture, Aux.textureIndex >= 0);
  CheckMenuItem(menu, kMgrCaseSensitive, CaseSensitive ? MF_CHECKED : MF_UNCHECKED);
  CheckMenuItem(menu, kMgrCompatible, CompatibleMode ? MF_CHECKED : MF_UNCHECKED);
  if (!GetTextureAccessMode()) enable(kMgrImport, false);
  enable(kMgrDropOldLibrary, GetOldLibraryTable(nullptr, nullptr) != 0);
  enable(kMgrNextLoaded, HaveLoadedTextures() != 0);
}

// The popup titles take the texts 2017 to 2019 and each item the text of its command number;
// an item without such a text keeps its own.
static void SetMenuTexts(HWND dialog) {
  HMENU menu = GetMenu(dialog);
  if (!menu) return;
  char text[kDlgTextBuffer];
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    HMENU popup = GetSubMenu(menu, i);
    if (GetStringCopy(kMgrPopupTitleBase + i, text, sizeof text) > 0)
      ModifyMenuA(menu, (UINT)i, MF_BYPOSITION | MF_STRING | MF_POPUP, (UINT_PTR)popup, text);
    for (int k = 0; popup && k < GetMenuItemCount(popup); ++k) {
      UINT id = GetMenuItemID(popup, k);
      if (id == (UINT)-1 || id == 0) continue;
      UINT state = GetMenuState(popup, id, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED);
      if (GetStringCopy((int)id, text, sizeof text) > 0)
        ModifyMenuA(popup, id, MF_BYCOMMAND | MF_STRING | state, id, text);
    }
  }
  DrawMenuBar(dialog);
}

// ---- the name field ------------------------------------------------------------------------------

static int FieldLimit() { return CompatibleMode ? kNodeNameSize : kNodeLongNameSize; }

void OpenNameField(HWND dialog, const char* text) {
  int field = LabelOf(RightPaneActive);
  HWND edit = GetDlgItem(dialog, field);
  EnableWindow(edit, TRUE);
  SetDlgItemTextA(dialog, field, text ? text : "");
  ActiveEdit = ActiveEditState{};
  ActiveEdit.id = field;
  ActiveEdit.kind = kEditText;
  ActiveEdit.maxLength = FieldLimit();
  InvalidateRect(edit, nullptr, TRUE);
  SetFocus(edit);
  SendMessageA(edit, EM_SETSEL, 0, -1);
}

void CloseNameField(HWND dialog) {
  int field = ActiveEdit.id ? ActiveEdit.id : LabelOf(RightPaneActive);
  ActiveEdit.id = 0;
  SetFocus(GetDlgItem(dialog, ListOf(RightPaneActive)));
  EnableWindow(GetDlgItem(dialog, field), FALSE);
  BeginActive();
  PaintPathLine(dialog);
  UpdateManagerMenu(dialog, Cur.entry);
  DrawLabel(dialog, RightPaneActive);
  EndActive();
  ShowManagerStatus(dialog, 1);
}

static void OpenFieldFor(HWND dialog, int command, int status, const char* text) {
  PendingCommand = command;
  SetManagerStatus(dialog, status);
  OpenNameField(dialog, text);
}

// ---- ending the dialog ----------------------------------------------------------------------------

static void EndManager(HWND dialog, int result) {
  FreePaneOrder(&Cur);
  FreePaneOrder(&Aux);
  ClosePreviewDrawDib();
  ReleaseTextureDlgFilter();
  TextureManagerWindow = nullptr;
  ActiveEdit.id = 0;
  EndDialog(dialog, result);
}

// Open/Modify on the active entry: a standard texture asks first outside the privileged mode.
static void OpenForModify(HWND dialog) {
  BeginActive();
  TextureGroupNode* entry = Cur.listIndex >= 0 ? Cur.entry : nullptr;
  EndActive();
  if (!entry || !entry->surface) {
    ManagerBeep();
    return;
  }
  if (IsStandardSurface(entry->id) && !GetTextureAccessMode()) {
    char name[kNodeLongNameSize + 1];
    lstrcpynA(name, GetNodeDisplayName(entry), sizeof name);
    if (MessageByIdf(kMsgOkCancel | kMsgIconQuestion, kMsgModifyStandardCaption,
                     kMsgModifyStandardAsk, 's', name) != IDOK)
      return;
  }
  EndManager(dialog, kMgrModify);
}

// ---- lists -------------------------------------------------------------------------------------------

static void ListSelected(HWND dialog, int right) {
  int row = (int)SendDlgItemMessageA(dialog, ListOf(right), LB_GETCURSEL, 0, 0);
  if (row < 0) return;
  if (right) SwapPanes();
  TakePaneRow(row);
  PaneRow[right] = row;
  PaintPanePreview(dialog, PreviewOf(right), -1, ManagerPalette, nullptr);
  DrawLabel(dialog, right);
  PaintPathLine(dialog);
  UpdateManagerMenu(dialog, Cur.entry);
  if (right) SwapPanes();
}

// A double click (or Enter on a group): up, into the group, or the texture opened.
static void OpenRow(HWND dialog, int right) {
  if (right) SwapPanes();
  int list = ListOf(right);
  bool texture = false;
  if (Cur.listIndex < 0) PaneGoUp(dialog, list);
  else if (Cur.entry && !Cur.entry->surface) PaneOpenGroup(dialog, list);
  else texture = Cur.entry != nullptr;
  if (!texture) {
    PaneRow[right] = (int)SendDlgItemMessageA(dialog, list, LB_GETCURSEL, 0, 0);
    PaintPanePreview(dialog, PreviewOf(right), -1, ManagerPalette, nullptr);
    DrawLabel(dialog, right);
    UpdateManagerMenu(dialog, Cur.entry);
  }
  if (right) SwapPanes();
  if (texture) OpenForModify(dialog);
}

static void ListFocus(HWND dialog, int right, bool gained) {
  HWND list = GetDlgItem(dialog, ListOf(right));
  if (gained) {
    if (!FocusTracking) return;
    int was = RightPaneActive;
    RightPaneActive = right;
    SendMessageA(list, LB_SETCURSEL, (WPARAM)PaneRow[right], 0);
    BeginActive();
    PaintPathLine(dialog);
    DrawLabel(dialog, right);
    UpdateManagerMenu(dialog, Cur.entry);
    EndActive();
    if (was != right) {
      if (was) SwapPanes();
      DrawLabel(dialog, was);
      if (was) SwapPanes();
    }
    return;
  }
  int row = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (row >= 0) PaneRow[right] = row;
  SendMessageA(list, LB_SETCURSEL, (WPARAM)-1, 0);
}

// ---- the help mode -----------------------------------------------------------------------------------

static int HelpModeOn = 0;
static HCURSOR HelpCursor = nullptr;
static const char kHelpCursorName[] = "HelpArrowCursor";

static void EndHelpMode(HWND dialog, bool restore) {
  if (!HelpModeOn) return;
  HelpModeOn = 0;
  if (GetCapture() == dialog) ReleaseCapture();
  if (restore) {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    SetFocus(GetDlgItem(dialog, ListOf(RightPaneActive)));
  }
}

// The help of the control under a screen point, or of the dialog itself. No help file exists,
// so the popup help shows nothing and says nothing.
static void HelpForPoint(HWND dialog, POINT screen) {
  POINT client = screen;
  ScreenToClient(dialog, &client);
  HWND child = ChildWindowFromPointEx(dialog, client, CWP_SKIPINVISIBLE);
  int id = child && child != dialog ? GetDlgCtrlID(child) : 0;
  HookShowPopupHelp(dialog, dialog, id > 0 ? id : kManagerHelpBase, &screen, nullptr);
}

// One message of the help mode's loop; false when it ends the mode.
static bool HelpModeMessage(HWND dialog, MSG* m) {
  const bool ours = m->hwnd == dialog || IsChild(dialog, m->hwnd);
  switch (m->message) {
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN: {
      POINT at = {(short)LOWORD(m->lParam), (short)HIWORD(m->lParam)};
      if (m->message == WM_NCLBUTTONDOWN && m->wParam == HTMENU) {
        DispatchMessageA(m);  // the menu opens; a chosen command shows its help
        return HelpModeOn != 0;
      }
      if (m->message == WM_LBUTTONDOWN) ClientToScreen(m->hwnd, &at);
      if (!ours) return true;
      EndHelpMode(dialog, true);
      HelpForPoint(dialog, at);
      return false;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (m->wParam == VK_ESCAPE) {
        EndHelpMode(dialog, true);
        return false;
      }
      ReportBeep((UINT)-1);
      return true;
    case WM_RBUTTONDOWN:
    case WM_NCRBUTTONDOWN: ReportBeep((UINT)-1); return true;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_NCHITTEST:
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      SetCursor(HelpCursor);
      return true;
    case WM_SYSCOMMAND:
      if ((m->wParam & 0xFFF0) == SC_CLOSE) {
        EndHelpMode(dialog, false);
        return false;
      }
      return true;
    case WM_PAINT:
    case WM_TIMER:
      DispatchMessageA(m);
      return true;
    default:
      if (m->hwnd == dialog) DispatchMessageA(m);
      return true;
  }
}

// What-is-this mode: a local loop with the help cursor until a control is clicked (its popup
// help), a menu command chosen (its help), Esc, or the focus is lost.
static void RunHelpMode(HWND dialog) {
  if (HelpModeOn) return;
  HelpModeOn = 1;
  HelpCursor = LoadCursorA(ManagerInstance, kHelpCursorName);
  if (!HelpCursor) HelpCursor = LoadCursorA(nullptr, IDC_HELP);
  SetCursor(HelpCursor);
  SetCapture(dialog);
  MSG m;
  while (HelpModeOn && GetMessageA(&m, nullptr, 0, 0) > 0) {
    if (m.message == WM_QUIT) {
      PostQuitMessage((int)m.wParam);
      break;
    }
    if (!HelpModeMessage(dialog, &m)) break;
  }
  HelpModeOn = 0;
  if (GetCapture() == dialog) ReleaseCapture();
}

// ---- commands ------------------------------------------------------------------------------------------

static void CarryOutField(HWND dialog) {
  char text[sizeof NameText] = "";
  GetDlgItemTextA(dialog, ActiveEdit.id, text, FieldLimit() + 1 < (int)sizeof text ? FieldLimit() + 1 : (int)sizeof text);
  if (!text[0]) return;
  if ((int)strlen(text) >= ActiveEdit.maxLength) {
    SetManagerStatus(dialog, kStatusTooLong);
    SetFocus(GetDlgItem(dialog, ActiveEdit.id));
    return;
  }
  lstrcpynA(NameText, text, sizeof NameText);
  BeginActive();
  switch (PendingCommand) {
    case kMgrCreateGroup: CreateGroup(dialog); break;
    case kMgrCreateTexture: CreateTexture(dialog); break;
    case kMgrRename: RenameEntry(dialog); break;
    case kMgrFind:
      lstrcpynA(ManagerFindText, text, sizeof ManagerFindText);
      EndActive();
      CloseNameField(dialog);
      BeginActive();
      FindInTree(dialog, 1);
      break;
    default: break;
  }
  EndActive();
  // a refused name keeps the field open with the status text
  if (ActiveEdit.id) SetFocus(GetDlgItem(dialog, ActiveEdit.id));
}

static void Enter(HWND dialog) {
  if (ActiveEdit.id) return CarryOutField(dialog);
  BeginActive();
  bool onTexture = Cur.listIndex >= 0 && Cur.entry && Cur.entry->surface;
  EndActive();
  if (!onTexture) OpenRow(dialog, RightPaneActive);
}

static void OpenRename(HWND dialog) {
  BeginActive();
  TextureGroupNode* entry = Cur.listIndex >= 0 ? Cur.entry : nullptr;
  EndActive();
  if (!entry) {
    ManagerBeep();
    return;
  }
  if (CompatibleMode && entry->surface && IsStandardSurface(entry->id)) {
    if (!GetTextureAccessMode()) {
      MessageById(kMsgWarning, kMsgRenameCaption, kMsgRenameStandardRefused);
      return;
    }
    if (!AskYesNo(kMsgRenameCaption, kMsgRenameStandardAsk)) return;
  }
  char name[kNodeLongNameSize + 1];
  lstrcpynA(name, GetNodeDisplayName(entry), sizeof name);
  OpenFieldFor(dialog, kMgrRename, kStatusRename, name);
}

static void OpenCreateTexture(HWND dialog) {
  BeginActive();
  bool other = Aux.textureIndex >= 0 && Aux.entry && Aux.entry->surface;
  EndActive();
  if (!other) {
    SetManagerStatus(dialog, kStatusNoTexture);
    ManagerBeep();
    return;
  }
  OpenFieldFor(dialog, kMgrCreateTexture, kStatusNewTexture, "");
}

// Copy: the other pane becomes the active one and takes a name for a copy of the texture (or
// a new group when no texture was selected).
static void CopyToOther(HWND dialog) {
  BeginActive();
  bool texture = Cur.textureIndex >= 0 && Cur.entry && Cur.entry->surface;
  EndActive();
  SetFocus(GetDlgItem(dialog, ListOf(!RightPaneActive)));
  MSG m;
  while (PeekMessageA(&m, dialog, 0, 0, PM_REMOVE)) {
    if (!IsDialogMessageA(dialog, &m)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
  if (texture) OpenFieldFor(dialog, kMgrCreateTexture, kStatusNewTexture, "");
  else OpenFieldFor(dialog, kMgrCreateGroup, kStatusNewGroup, "");
}

// A command on the active pane: the panes swapped around it.
static void OnActive(HWND dialog, int (*command)(HWND)) {
  BeginActive();
  command(dialog);
  EndActive();
  if (TextureManagerWindow) SetFocus(GetDlgItem(dialog, ListOf(RightPaneActive)));
}

static void TraceNode(TextureGroupNode* n, int depth) {
  for (; n; n = n->next) {
    char indent[3 * kTraceIndentMax + 1];
    int blanks = 3 * (depth < kTraceIndentMax ? depth : kTraceIndentMax);
    memset(indent, ' ', (size_t)blanks);
    indent[blanks] = 0;
    if (!n->surface) {
      TraceToWindow("%s[%s] n=%4d id=%4d level=%2d\r\n", indent, GetNodeDisplayName(n), (int)n->count,
                    (int)n->id, (int)n->level);
      TraceNode(n->child, depth + 1);
    } else {
      TraceToWindow(" %s%16s n=%4d id=%4d level=%2d exam=%s", indent, GetNodeDisplayName(n),
                    (int)n->count, (int)n->id, (int)n->level, n->exampleFile);
    }
    if (n->isLast) break;
  }
}

static void TracePanes() {
  TraceToWindow("---- %s ----", "========");
  const BrowserPane* panes[2] = {&Cur, &Aux};
  const char* names[2] = {"Cur", "Aux"};
  for (int i = 0; i < 2; ++i) {
    const BrowserPane& p = *panes[i];
    TraceToWindow("%s: Entry=%s Grp=%s Parent=%s LibInd=%d LibTxtInd=%d", names[i],
                  p.entry ? p.entry->name : "NULL", p.groupHead ? p.groupHead->name : "NULL",
                  p.parent ? p.parent->name : "NULL", (int)p.libIndex, (int)p.textureIndex);
  }
}

static void TraceTree() {
  TraceNode(Root(), 0);
  TraceToWindow("Default= %4d", (int)TextureLibrary.defaultId);
  TraceToWindow("Userdef= %4d", (int)TextureLibrary.firstUserId);
  TraceToWindow("Undef=   %4d", (int)TextureLibrary.idCount);
}

static void OnCommand(HWND dialog, int id, int notify) {
  if (HelpModeOn && notify == 0) {
    EndHelpMode(dialog, true);
    HookShowPopupHelp(dialog, dialog, id, nullptr, nullptr);
    return;
  }
  if (TextureManagerStatus & kStatusClearOnCommand) ShowManagerStatus(dialog, 1);
  if (id == ListOf(0) || id == ListOf(1)) {
    int right = id == ListOf(1);
    if (ActiveEdit.id) {
      if (notify == LBN_SELCHANGE || notify == LBN_DBLCLK) {
        SetFocus(GetDlgItem(dialog, ActiveEdit.id));
        ManagerBeep();
      }
      return;
    }
    if (notify == LBN_SELCHANGE) ListSelected(dialog, right);
    else if (notify == LBN_DBLCLK) OpenRow(dialog, right);
    else if (notify == LBN_SETFOCUS) ListFocus(dialog, right, true);
    else if (notify == LBN_KILLFOCUS) ListFocus(dialog, right, false);
    return;
  }
  if (id == LabelOf(0) || id == LabelOf(1)) return;  // the field's own notifications
  if (ActiveEdit.id && id != IDOK && id != IDCANCEL) {
    SetFocus(GetDlgItem(dialog, ActiveEdit.id));
    ManagerBeep();
    return;
  }
  switch (id) {
    case IDOK: return Enter(dialog);
    case IDCANCEL:
      if (ActiveEdit.id) return CloseNameField(dialog);
      return EndManager(dialog, 0);
    case kMgrModify:
    case kItemMgrOpen: return OpenForModify(dialog);
    case kMgrCreateGroup: return OpenFieldFor(dialog, kMgrCreateGroup, kStatusNewGroup, "");
    case kMgrCreateTexture: return OpenCreateTexture(dialog);
    case kItemMgrCopy: return CopyToOther(dialog);
    case kMgrRename:
    case kItemMgrRename: return OpenRename(dialog);
    case kMgrDelete:
    case kItemMgrDelete: return OnActive(dialog, DeleteEntry);
    case kMgrMove:
    case kItemMgrMove: return OnActive(dialog, MoveEntry);
    case kMgrFind: return OpenFieldFor(dialog, kMgrFind, kStatusFind, ManagerFindText);
    case kMgrFindNext:
      BeginActive();
      FindInTree(dialog, 0);
      EndActive();
      return;
    case kMgrNextDefined: return OnActive(dialog, NextDefined);
    case kMgrNextLoaded: return OnActive(dialog, NextLoaded);
    case kMgrCaseSensitive:
      CaseSensitive = !CaseSensitive;
      CheckMenuItem(GetMenu(dialog), kMgrCaseSensitive, CaseSensitive ? MF_CHECKED : MF_UNCHECKED);
      return;
    case kMgrCompatible: return OnActive(dialog, ToggleCompatibleMode);
    case kMgrGetSelection: return OnActive(dialog, GetSelection);
    case kMgrSetSelection: return OnActive(dialog, SetSelection);
    case kMgrExport: return OnActive(dialog, ExportLibrary);
    case kMgrExportPart: return OnActive(dialog, ExportLibraryPart);
    case kMgrReplace: return OnActive(dialog, ReplaceUserPart);
    case kMgrExtend: return OnActive(dialog, ExtendLibrary);
    case kMgrChangeLibrary: return OnActive(dialog, ChangeLibrary);
    case kMgrImport: return OnActive(dialog, ImportLibrary);
    case kMgrSetOldLibrary: return OnActive(dialog, SetOldLibrary);
    case kMgrDropOldLibrary:
      SetOldTextureLibrary(nullptr);
      EnableMenuItem(GetMenu(dialog), kMgrDropOldLibrary, MF_GRAYED);
      return;
    case kMgrDumpPanes: return TracePanes();
    case kMgrDumpTree: return TraceTree();
    default: return;
  }
}

// ---- opening and painting ----------------------------------------------------------------------------

static void OnInitDialog(HWND dialog) {
  TextureManagerWindow = dialog;
  OpenPreviewDrawDib();
  AcquireTextureDlgFilter();
  TextureManagerStatus = 0;
  ClearFindState();
  ActiveEdit.id = 0;
  LocateByLibIndex(Root(), Cur.libIndex);
  PaneRow[0] = FillPaneList(dialog, kItemMgrListLeft, 0);
  if (Aux.textureIndex < 0) {
    Aux.libIndex = Cur.libIndex;
    Aux.textureIndex = Cur.textureIndex;
  }
  SwapPanes();
  LocateByLibIndex(Root(), Cur.libIndex);
  PaneRow[1] = FillPaneList(dialog, kItemMgrListRight, 0);
  SwapPanes();
  BeginActive();
  UpdateManagerMenu(dialog, Cur.entry);
  EndActive();
  EnableMenuItem(GetMenu(dialog), kMgrFindNext, MF_GRAYED);
  FocusTracking = 0;
  SetMenuTexts(dialog);
  CheckMenuItem(GetMenu(dialog), kMgrCompatible, CompatibleMode ? MF_CHECKED : MF_UNCHECKED);
  // the previews become 128 pixels wide whatever the dialog font
  RECT preview;
  GetClientRect(GetDlgItem(dialog, kItemMgrPreviewLeft), &preview);
  if (preview.right > 0) ScaleDialog(dialog, 128.0 / preview.right, 1.0);
  if (ManagerParent) {
    POINT corner = {0, 0};
    ClientToScreen(ManagerParent, &corner);
    SetWindowPos(dialog, nullptr, corner.x, corner.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

static void OnPaintFields(HWND dialog) {
  PaintPanes(dialog);
  ShowManagerStatus(dialog, 0);
  if (FocusTracking) return;
  FocusTracking = 1;
  EnableWindow(GetDlgItem(dialog, kItemMgrLabelLeft), FALSE);
  EnableWindow(GetDlgItem(dialog, kItemMgrLabelRight), FALSE);
  SetFocus(GetDlgItem(dialog, ListOf(RightPaneActive)));
  for (int right = 0; right < 2; ++right)
    if (right != RightPaneActive)
      SendDlgItemMessageA(dialog, ListOf(right), LB_SETCURSEL, (WPARAM)-1, 0);
  PaintPanes(dialog);
}

static INT_PTR CALLBACK ManagerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: OnInitDialog(dialog); return FALSE;
    case WM_COMMAND: OnCommand(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(dialog, &ps);
      EndPaint(dialog, &ps);
      PostMessageA(dialog, kMsgPaintManager, 0, 0);
      return TRUE;
    }
    case kMsgPaintManager: OnPaintFields(dialog); return TRUE;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) != SC_CONTEXTHELP || HelpModeOn) return FALSE;
      RunHelpMode(dialog);
      return TRUE;
    case WM_SETCURSOR:
      if (!HelpModeOn) return FALSE;
      SetCursor(HelpCursor);
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_CAPTURECHANGED:
      if (HelpModeOn && (HWND)lParam != dialog) EndHelpMode(dialog, false);
      return FALSE;
    case WM_ACTIVATE:
      // the program or the dialog deactivated: the help mode ends
      if (HelpModeOn && LOWORD(wParam) == WA_INACTIVE) EndHelpMode(dialog, false);
      return FALSE;
    case WM_PALETTECHANGED:
      InvalidateRect(GetDlgItem(dialog, kItemMgrPreviewLeft), nullptr, FALSE);
      InvalidateRect(GetDlgItem(dialog, kItemMgrPreviewRight), nullptr, FALSE);
      PostMessageA(dialog, kMsgPaintManager, 0, 0);  // the filter keeps the system off them
      return FALSE;
    case WM_DESTROY:
      EndHelpMode(dialog, false);
      if (TextureManagerWindow == dialog) {
        ClosePreviewDrawDib();
        ReleaseTextureDlgFilter();
        TextureManagerWindow = nullptr;
      }
      return FALSE;
    default: return FALSE;
  }
}

static INT_PTR CALLBACK ManagerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (StdDialogMessage(kManagerHelpBase, dialog, message, wParam, lParam)) return TRUE;
  return ManagerDialogProc(dialog, message, wParam, lParam);
}

// ---- the opener -------------------------------------------------------------------------------------

// The active texture modified in the Surface Modification dialog: a changed record gets a new
// texture code outside compatible mode, and the library is saved.
static void ModifyActiveTexture() {
  BeginActive();
  TextureGroupNode* node = Cur.entry;
  EndActive();
  if (!node || !node->surface) return;
  int result = OpenTextureModifyFor(ManagerParent, node, node->surface);
  SurfaceRecord* modified = TakeModifiedRecord();
  if (result && modified) {
    const SurfaceRecord* old = node->surface;
    bool differs = !SameSurfaceRecord(old, modified) ||
                   lstrcmpiA(old->bumpBitmap, modified->bumpBitmap) != 0 ||
                   lstrcmpiA(old->reflectBitmap, modified->reflectBitmap) != 0 ||
                   lstrcmpiA(old->transpBitmap, modified->transpBitmap) != 0;
    if (!CompatibleMode && differs) MakeTextureCode(node->name);
    memcpy(node->surface, modified, sizeof(SurfaceRecord));
    SaveTextureLibrary(nullptr);
  }
  Free(modified);
}

int OpenTextureManager(HINSTANCE instance, HWND parent, HPALETTE palette) {
  ManagerInstance = instance ? instance : GetModuleHandleA(nullptr);
  ManagerParent = parent;
  ManagerPalette = palette;
  CompatibleMode = SetOldTextureNames(-1);
  bool ownTree = !IsSurfaceSelectOpen();
  if (ownTree && !LoadTextureTree()) {
    MessageById(kMsgWarning, kMsgTextureCaption, kMsgNoTextureLibrary);
    ManagerParent = nullptr;
    return 0;
  }
  if (!Root()) return 0;
  INT_PTR result = 0;
  for (;;) {
    result = DialogBoxParamA(ManagerInstance, "TextureManagerDlg", parent, ManagerProc, 0);
    if (result == -1) TraceToFile("Texture Manager: the dialog could not be made\n");
    if (result == 0 || result == -1 || !Root()) break;
    if (result == kMgrModify) ModifyActiveTexture();
  }
  if (ownTree) FreeTextureTree();
  ManagerParent = nullptr;
  return result == -1 ? -1 : 0;
}
