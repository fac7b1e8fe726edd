// The panel windows: the panel-wide settings and window classes, making and placing the window
// of a panel with the combo controls of its shown row (their entries measured and drawn, their
// commands), showing and hiding panels, the entries of the frame's "&Window" menu, exchanging
// the panel shown in a frame, and the weekday combo.
// Floating panels are children of the view window, docked ones of the border strip of their side.
#include "panels/panels.h"

#include "colour/colour.h"
#include "core/core.h"
#include "core/options.h"
#include "core/sys_check.h"
#include "display/redraw_service.h"
#include "panels/button_pictures.h"
#include "panels/panel_input.h"
#include "panels/panel_paint.h"
#include "shell/dialog_service.h"
#include "shell/panel_host_service.h"

#include <math.h>
#include <string.h>

PanelSettings PanelState;

const char kBorderClassName[] = "kxBorderClass";
const char kPanelClassName[] = "kxPanelClass";
const char kHelpClassName[] = "kxHelpClass";
const char kAutoHelpClassName[] = "kxAutoHelpClass";
const char kReposClassName[] = "kxReposClass";

static const int kPlaceholderCommand = 397;   // "&Window" menu entry removed by the first panel
static const int kUpArrowBitmap = 32753;      // the system's up-arrow picture (OBM_UPARROW)
static const int kEditIdBase = 30000;         // edit field of a combo: 30000 minus the item id
static const int kMaxComboEntries = 0x7FFF;   // a list procedure that never ends is cut here
static const uint16_t kItemEditableCombo = kItemOwnPictures | kItemDrawsItself;  // bits 11, 12

static ComboControl* Controls = nullptr;

ComboControl* ComboControlOf(HWND window) {
  for (ComboControl* c = Controls; c && window; c = c->next)
    if (c->combo == window || c->edit == window) return c;
  return nullptr;
}
static HMENU WindowMenu = nullptr;

// ---- settings ------------------------------------------------------------------------------

float PanelScaleOf(double magnify) {
  if (magnify < 0) return 1.0f;
  if (magnify > 4) return 4.0f;
  if (magnify < 0.25) return 0.25f;
  return (float)magnify;
}

int ScalePanelSize(int value) { return (int)((double)value * PanelState.scale + 0.5); }

static void FindBitmapIni() {
  char path[MAX_PATH];
  char* name = nullptr;
  DWORD n = SearchPathA(nullptr, "kxbitmap.ini", nullptr, sizeof path, path, &name);
  PanelState.bitmapIni[0] = PanelState.bitmapFolder[0] = 0;
  if (n > 0 && n < sizeof PanelState.bitmapIni) {
    lstrcpynA(PanelState.bitmapIni, path, sizeof PanelState.bitmapIni);
    lstrcpynA(PanelState.bitmapFolder, path, sizeof PanelState.bitmapFolder);
    char* slash = strrchr(PanelState.bitmapFolder, '\\');
    if (slash) slash[1] = 0;
    else PanelState.bitmapFolder[0] = 0;
  }
  TraceToWindowMasked(0x1000, "BitmapIni='%s'", PanelState.bitmapIni);
  TraceToWindowMasked(0x1000, "BitmapPath='%s'", PanelState.bitmapFolder);
  SetButtonPictureSource(PanelState.bitmapIni, PanelState.bitmapFolder);
}

static void BitmapSize(HBITMAP bitmap, int* width, int* height) {
  BITMAP info;
  if (bitmap && KX_CHECK(GetObjectA(bitmap, sizeof info, &info))) {
    *width = info.bmWidth;
    *height = info.bmHeight;
  }
}

static void ReadPanelOptions() {
  const char* dynamic = DynamicResize.Get();
  PanelState.dynamicResize = dynamic && lstrcmpiA(dynamic, "automatic") == 0;
  PanelState.restoreOnResize = RestoreLayoutWhenResize.Get() ? 1 : 0;
  PanelPaint.greyText = GreyTextLookOf(LightGrayText.Get());
  PanelState.helpPeriod = HelpPeriod.Get();
  PanelState.helpOn = HelpOn.Get();
  PanelState.helpOff = HelpOff.Get();
  PanelState.nextHelpOn = NextHelpOn.Get();
  PanelState.bmpAssignment = BmpAssignment.Get() ? 1 : 0;
  PanelState.clickedHelp = ClickedHelp.Get() ? 1 : 0;
}

static int RegisterPanelClass(const char* name, UINT style, WNDPROC procedure) {
  WNDCLASSA wc;
  memset(&wc, 0, sizeof wc);
  wc.style = style;
  wc.lpfnWndProc = procedure;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = KX_CHECK(LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
  wc.lpszClassName = name;
  if (RegisterClassA(&wc)) return 1;
  return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;  // a second start in one process
}

// The moving outline is drawn by exclusive or; its pen is the colour of the option
// MovingWndColor combined by exclusive or with the view's background, so that over the
// background the outline shows in that colour (black, the default, shows as the inverse).
COLORREF OutlinePenColour() {
  COLORREF background = MainPalette ? (COLORREF)PaletteSlotWord(kSlotBg) : RGB(255, 255, 255);
  return (MovingWndColor.color.GetRGB() ^ background) & 0x00FFFFFF;
}

int StartPanelWindows() {
  ReadPanelOptions();
  PanelState.scale = PanelScaleOf(Magnify.Get());
  // the drop button: the system's up-arrow picture at the panel scale, plus one
  int arrowWidth = GetSystemMetrics(SM_CXVSCROLL), arrowHeight = GetSystemMetrics(SM_CYVSCROLL);
  HBITMAP arrow = KX_CHECK(LoadBitmapA(nullptr, MAKEINTRESOURCEA(kUpArrowBitmap)));
  BitmapSize(arrow, &arrowWidth, &arrowHeight);
  if (arrow) KX_CHECK(DeleteObject(arrow));
  PanelState.dropWidth = ScalePanelSize(arrowWidth) + 1;
  PanelState.dropHeight = ScalePanelSize(arrowHeight) + 1;
  FindBitmapIni();
  if (PanelState.outlinePen) KX_CHECK(DeleteObject(PanelState.outlinePen));
  PanelState.outlinePen = KX_CHECK(CreatePen(PS_SOLID, 1, OutlinePenColour()));
  LoadCloseBoxPictures();
  PanelState.closeWidth = PanelState.closeHeight = 12;
  BitmapSize(PanelPaint.closeBox[0], &PanelState.closeWidth, &PanelState.closeHeight);
  if (fabs(PanelState.scale - 1.0f) > 0.05f) {
    PanelState.closeWidth = ScalePanelSize(PanelState.closeWidth);
    PanelState.closeHeight = ScalePanelSize(PanelState.closeHeight);
  }
  if (!RegisterPanelClass(kBorderClassName, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, BorderStripProc))
    return 0;
  if (!RegisterPanelClass(kPanelClassName, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, PanelWindowProc))
    return 0;
  if (!RegisterHelpClass()) return 0;
  if (!RegisterPanelClass(kAutoHelpClassName, CS_HREDRAW | CS_VREDRAW | CS_SAVEBITS,
                          ToolTipWindowProc))
    return 0;
  if (!RegisterPanelClass(kReposClassName, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ReposWindowProc))
    return 0;
  return 1;
}

static void DestroyAllControls() {
  while (Controls) {
    ComboControl* c = Controls;
    Controls = c->next;
    if (c->comboPrevious && IsWindow(c->combo))
      SetWindowLongPtrA(c->combo, GWLP_WNDPROC, (LONG_PTR)c->comboPrevious);
    if (c->editPrevious && IsWindow(c->edit))
      SetWindowLongPtrA(c->edit, GWLP_WNDPROC, (LONG_PTR)c->editPrevious);
    if (c->edit && IsWindow(c->edit)) KX_CHECK(DestroyWindow(c->edit));
    if (c->combo && IsWindow(c->combo)) KX_CHECK(DestroyWindow(c->combo));
    if (c->button) c->button->controls[0] = c->button->controls[1] = nullptr;
    Free(c);
  }
}

void ResetPanelWindows() {
  ResetPanelInput();
  DestroyAllControls();
  for (PanelSet* s = Config.sets; s; s = s->next)
    for (int i = 0; i < s->panelCount; ++i) {
      PanelWindow* p = &s->panels[i];
      if (p->window && IsWindow(p->window)) KX_CHECK(DestroyWindow(p->window));
      p->window = nullptr;
      p->flags &= ~kPanelVisible;
    }
  WindowMenu = nullptr;
  ResetPanelArrangement();
  ReleasePanelStartup();
  ReleaseLayoutBlocks();
  FreePanelPaintObjects();
  FreeButtonPictures();
}

// ---- the window procedures -------------------------------------------------------------------

PanelWindow* PanelOfWindow(HWND window) {
  PanelSet* set = Config.displayedSet;
  if (!set || !window) return nullptr;
  for (int i = 0; i < set->panelCount; ++i)
    if (set->panels[i].window == window) return &set->panels[i];
  return nullptr;
}

static void OnPanelPaint(HWND window) {
  PanelWindow* panel = PanelOfWindow(window);
  if (panel) {
    PaintPanel(window, panel);
    return;
  }
  PAINTSTRUCT ps;  // a panel window of a set no longer displayed: nothing to draw
  KX_CHECK(BeginPaint(window, &ps));
  EndPaint(window, &ps);
}

static PanelButton* ButtonOfControl(PanelWindow* panel, int id) {
  if (!panel || !panel->currentRow) return nullptr;
  for (PanelButton* b = panel->currentRow->buttons; b; b = b->next)
    if (b->item && b->item->id == id) return b;
  return nullptr;
}

static int ButtonRings(PanelWindow* panel) { return panel && panel->look[1] != 0 ? 2 : 0; }

// The selection field is as wide as the button and 8 lower (2 more each way with button rings);
// a list entry of a text list takes its measured text and 4, other entries the button's size.
static void OnMeasureItem(HWND window, MEASUREITEMSTRUCT* m) {
  PanelWindow* panel = PanelOfWindow(window);
  PanelButton* button = ButtonOfControl(panel, (int)m->CtlID);
  if (!button || !button->item) return;
  int width = button->right - button->left + 1, height = button->bottom - button->top + 1;
  if ((int)m->itemID < 0) {
    m->itemWidth = (UINT)(width + ButtonRings(panel));
    m->itemHeight = (UINT)(height - 8 + ButtonRings(panel));
    return;
  }
  if (button->item->state & kItemDrawsItself) {
    int w = 0, h = 0;
    MeasureCombo(button->item, -1, &w, &h);
    m->itemWidth = (UINT)w;
    m->itemHeight = (UINT)(h + 4);
    return;
  }
  m->itemWidth = (UINT)width;
  m->itemHeight = (UINT)height;
}

// The owner-drawn list gets a copy of the system's draw-item record: the record of this build
// (48 bytes in a 32-bit build, 64 in a 64-bit one), never a fixed byte count.
static_assert(sizeof(DRAWITEMSTRUCT) == (sizeof(void*) == 8 ? 64 : 48),
              "the draw-item record of this build");

static void DrawComboText(PanelItem* item, const DRAWITEMSTRUCT* d) {
  char text[kValueTextSize];
  LRESULT n = SendMessageA(d->hwndItem, CB_GETLBTEXTLEN, d->itemID, 0);
  if (n < 0 || n >= (LRESULT)sizeof text) return;
  SendMessageA(d->hwndItem, CB_GETLBTEXT, d->itemID, (LPARAM)text);
  HGDIOBJ old = KX_CHECK(SelectObject(d->hDC, GetPanelFont(item->look)));
  SetBkMode(d->hDC, TRANSPARENT);
  SetTextColor(d->hDC, GetSysColor(COLOR_WINDOWTEXT));
  RECT r = d->rcItem;
  // an empty item has nothing to draw (and no line height to give back)
  if (text[0])
    KX_CHECK(DrawTextA(d->hDC, text, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX));
  KX_CHECK(SelectObject(d->hDC, old));
}

// The whole entry: its rectangle widened on every side by its own left coordinate, then 4
// pixels in on each side, drawn (a text list by the panels, an owner-drawn list by the item's
// procedure on a copy of the record), and the rectangle put back.
static void DrawComboEntry(PanelItem* item, DRAWITEMSTRUCT* d) {
  RECT kept = d->rcItem;
  int widen = d->rcItem.left;
  if (widen) InflateRect(&d->rcItem, widen, widen);
  InflateRect(&d->rcItem, -4, -4);
  KX_CHECK(FillRect(d->hDC, &d->rcItem, GetSysColorBrush(COLOR_WINDOW)));
  if (item->state & kItemDrawsItself) {
    DrawComboText(item, d);
  } else {
    DRAWITEMSTRUCT copy;
    memcpy(&copy, d, sizeof copy);
    CallItem(item, kNotifyComboDraw, (intptr_t)&copy);
  }
  d->rcItem = kept;
}

static void FrameComboEntry(const DRAWITEMSTRUCT* d, int inset, COLORREF colour) {
  RECT r = d->rcItem;
  InflateRect(&r, -inset, -inset);
  HBRUSH brush = KX_CHECK(CreateSolidBrush(colour));
  if (!brush) return;
  KX_CHECK(FrameRect(d->hDC, &r, brush));
  KX_CHECK(DeleteObject(brush));
}

static void ShowComboSelected(const DRAWITEMSTRUCT* d) {
  bool on = (d->itemState & ODS_SELECTED) != 0;
  FrameComboEntry(d, 0, on ? RGB(0, 0, 0) : GetSysColor(COLOR_WINDOW));
}

static void ShowComboFocus(const DRAWITEMSTRUCT* d) {
  bool on = (d->itemState & ODS_FOCUS) != 0;
  FrameComboEntry(d, 2, on ? RGB(128, 128, 128) : GetSysColor(COLOR_WINDOW));
}

static PanelButton* ButtonOfCombo(PanelWindow* panel, HWND control);

static void OnDrawItem(HWND window, DRAWITEMSTRUCT* d) {
  PanelButton* button = ButtonOfCombo(PanelOfWindow(window), d->hwndItem);
  if (!button || !button->item || (int)d->itemID < 0) return;
  if (d->itemAction & ODA_DRAWENTIRE) {
    DrawComboEntry(button->item, d);
    // an entry drawn whole shows its state at once
    if (d->itemState & ODS_SELECTED) ShowComboSelected(d);
    if (d->itemState & ODS_FOCUS) ShowComboFocus(d);
    return;
  }
  if (d->itemAction & ODA_SELECT) ShowComboSelected(d);
  if (d->itemAction & ODA_FOCUS) ShowComboFocus(d);
}

// Set while a combo command is handled: what the item's procedure does then (selecting an entry
// in the controls, closing a list) must not be handled a second time.
static int InComboCommand = 0;

static void OnComboSelected(PanelButton* button, HWND control) {
  LRESULT index = SendMessageA(control, CB_GETCURSEL, 0, 0);
  if (index == CB_ERR) return;
  PanelItem* item = button->item;
  for (PanelButton* other = item->controls; other; other = other->nextControl)
    if (other->controls[0] && other->controls[0] != control)
      SendMessageA(other->controls[0], CB_SETCURSEL, (WPARAM)index, 0);
  CallItem(item, kNotifyComboSelected, (intptr_t)index);
}

static PanelButton* ButtonOfCombo(PanelWindow* panel, HWND control) {
  if (!panel || !panel->currentRow || !control) return nullptr;
  for (PanelButton* b = panel->currentRow->buttons; b; b = b->next)
    if (b->item && b->controls[0] == control) return b;
  return nullptr;
}

static void OnComboCommand(HWND window, int code, HWND control) {
  PanelButton* button = ButtonOfCombo(PanelOfWindow(window), control);
  if (!button || InComboCommand) return;
  ++InComboCommand;
  if (code == CBN_DROPDOWN) {
    if (FieldEditorWindow()) CloseFieldEditor(0);
    PanelPress.dropDown = control;
  } else if (code == CBN_CLOSEUP) {
    PanelPress.dropDown = nullptr;
    if (ViewWindow) SetFocus(ViewWindow);
  } else if (code == CBN_SELCHANGE) {
    OnComboSelected(button, control);
  }
  --InComboCommand;
}

LRESULT PanelPaintAndControls(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      OnPanelPaint(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_MEASUREITEM:
      OnMeasureItem(window, (MEASUREITEMSTRUCT*)lParam);
      return 1;
    case WM_DRAWITEM:
      OnDrawItem(window, (DRAWITEMSTRUCT*)lParam);
      return 1;
    case WM_COMMAND:
      OnComboCommand(window, HIWORD(wParam), (HWND)lParam);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// ---- the "&Window" menu ----------------------------------------------------------------------

HMENU FindWindowMenu() {
  if (WindowMenu && IsMenu(WindowMenu)) return WindowMenu;
  WindowMenu = nullptr;
  HMENU bar = MainFrameWindow ? GetMenu(MainFrameWindow) : nullptr;
  if (!bar) return nullptr;
  char wanted[80];
  GetFixedMenuText("&Window", wanted);
  for (int i = 0; i < GetMenuItemCount(bar); ++i) {
    char text[80] = "";
    GetMenuStringA(bar, (UINT)i, text, sizeof text, MF_BYPOSITION);
    if (strcmp(text, wanted) == 0 && GetSubMenu(bar, i)) return WindowMenu = GetSubMenu(bar, i);
  }
  return nullptr;
}

// A text made only of '-' or only of '_' stands for a separator.
static bool IsSeparatorText(const char* text) {
  if (!text[0] || (text[0] != '-' && text[0] != '_')) return false;
  for (const char* c = text; *c; ++c)
    if (*c != text[0]) return false;
  return true;
}

static PanelWindow* MenuOwner(PanelWindow* panel) {
  PanelWindow* frame = (PanelWindow*)panel->frame;
  return !panel->isFrame && frame ? frame : panel;
}

static void AddWindowMenuEntry(PanelWindow* panel) {
  PanelWindow* owner = MenuOwner(panel);
  HMENU menu = FindWindowMenu();
  if (!menu || !owner->menuText || !owner->menuText[0]) return;
  if (GetMenuState(menu, (UINT)owner->id, MF_BYCOMMAND) != (UINT)-1) return;
  if (IsSeparatorText(owner->menuText))
    KX_CHECK(AppendMenuA(menu, MF_SEPARATOR, (UINT_PTR)owner->id, nullptr));
  else
    KX_CHECK(AppendMenuA(menu, MF_STRING, (UINT_PTR)owner->id, owner->menuText));
  DeleteMenu(menu, kPlaceholderCommand, MF_BYCOMMAND);
}

void RemoveWindowMenuEntry(PanelWindow* panel) {
  HMENU menu = FindWindowMenu();
  if (menu && panel->menuText && panel->menuText[0]) DeleteMenu(menu, (UINT)panel->id, MF_BYCOMMAND);
}

static void CheckWindowMenuEntry(PanelWindow* panel, bool on) {
  HMENU menu = FindWindowMenu();
  if (menu) CheckMenuItem(menu, (UINT)MenuOwner(panel)->id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// ---- combo controls ------------------------------------------------------------------------

static bool IsTextList(const PanelItem* item) { return (item->state & kItemDrawsItself) != 0; }

// Asks the item's procedure for one entry; false at the end of the list.
static bool AskEntry(PanelItem* item, int index, ComboRequest* rq) {
  memset(rq, 0, sizeof *rq);
  rq->index = (int16_t)index;
  rq->status = 1;  // a procedure that answers nothing ends the list
  CallItem(item, kNotifyComboGet, (intptr_t)rq);
  return rq->status == 0;
}

int MeasureCombo(PanelItem* item, int entry, int* width, int* height) {
  int count = 0, w = 0, h = 0;
  HDC dc = nullptr;
  HGDIOBJ old = nullptr;
  if (IsTextList(item)) {
    dc = KX_CHECK(GetDC(nullptr));
    old = KX_CHECK(SelectObject(dc, GetPanelFont(item->look)));
  }
  auto measure = [&](const ComboRequest& rq) {
    if (!dc || !rq.text) return;
    SIZE size;
    if (KX_CHECK(GetTextExtentPoint32A(dc, rq.text, (int)strlen(rq.text), &size))) {
      if (size.cx > w) w = size.cx;
      if (size.cy > h) h = size.cy;
    }
  };
  ComboRequest rq;
  if (entry >= 0) {
    if (AskEntry(item, entry, &rq)) {
      count = 1;
      measure(rq);
    }
  } else {
    while (count < kMaxComboEntries && AskEntry(item, count, &rq)) {
      measure(rq);
      ++count;
    }
    if (count > 6) count = 6;
  }
  if (dc) {
    KX_CHECK(SelectObject(dc, old));
    KX_CHECK(ReleaseDC(nullptr, dc));
  }
  int32_t lines = count;
  CallItem(item, kNotifyComboLines, (intptr_t)&lines);
  if (width) *width = w;
  if (height) *height = h;
  return lines;
}

int ComboLineHeight(PanelButton* button) {
  PanelItem* item = button->item;
  if (item && IsTextList(item)) {
    int w = 0, h = 0;
    MeasureCombo(item, -1, &w, &h);
    return h + 6;
  }
  return button->bottom - button->top + 1;
}

static int BorderRing(PanelWindow* panel) {
  return panel->look[1] == 255 ? 0 : panel->look[1];
}

static void ComboRects(PanelWindow* panel, PanelButton* b, RECT* combo, RECT* edit) {
  int ring = BorderRing(panel);
  SetRect(combo, b->left + ring, b->top + ring, b->right + 1 - ring, b->bottom + 1 - ring);
  *edit = *combo;
  edit->right -= PanelState.dropWidth;
  int lines = b->item->listLines > 0 ? b->item->listLines : 1;
  combo->bottom = combo->top + (b->bottom - b->top + 1) + lines * ComboLineHeight(b);
}

static void FillCombo(PanelButton* b, HWND combo, HWND edit) {
  PanelItem* item = b->item;
  ComboRequest rq;
  for (int i = 0; i < kMaxComboEntries && AskEntry(item, i, &rq); ++i) {
    if (IsTextList(item))
      SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)(rq.text ? rq.text : ""));
    else
      SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)rq.data);
  }
  // entry -1: the current entry, its index coming back with it
  bool found = AskEntry(item, -1, &rq);
  if (IsTextList(item)) {
    HFONT font = GetPanelFont(item->look);
    SendMessageA(combo, WM_SETFONT, (WPARAM)font, 0);
    if (edit) {
      SendMessageA(edit, WM_SETFONT, (WPARAM)font, 0);
      KX_CHECK(SetWindowTextA(edit, found && rq.text ? rq.text : ""));
    }
  }
  SendMessageA(combo, CB_SETEXTENDEDUI, TRUE, 0);
  SendMessageA(combo, CB_SETCURSEL, (WPARAM)(rq.index >= 0 ? rq.index : -1), 0);
}

void RefillComboItem(int32_t id) {
  for (ComboControl* c = Controls; c; c = c->next) {
    if (!c->combo || !c->button || !c->button->item || c->button->item->id != id) continue;
    SendMessageA(c->combo, CB_RESETCONTENT, 0, 0);
    FillCombo(c->button, c->combo, c->edit);
  }
}

void MakeItemControls(PanelWindow* panel) {
  if (!panel->window || !panel->currentRow) return;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  for (PanelButton* b = panel->currentRow->buttons; b; b = b->next) {
    if (!b->item || b->item->type != kItemCombo || b->controls[0]) continue;
    ComboControl* c = (ComboControl*)Allocate(sizeof(ComboControl));
    if (!c) continue;
    memset(c, 0, sizeof *c);
    RECT cr, er;
    ComboRects(panel, b, &cr, &er);
    DWORD style = WS_CHILD | WS_VSCROLL | WS_CLIPSIBLINGS | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED;
    if (IsTextList(b->item)) style |= CBS_HASSTRINGS;
    c->combo = KX_CHECK(CreateWindowExA(0, "COMBOBOX", "", style, cr.left, cr.top,
                                        cr.right - cr.left, cr.bottom - cr.top, panel->window,
                                        (HMENU)(INT_PTR)b->item->id, instance, nullptr));
    if (!c->combo) {
      Free(c);
      continue;
    }
    if ((b->item->state & kItemEditableCombo) == kItemEditableCombo) {
      c->edit =
          KX_CHECK(CreateWindowExA(0, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, er.left, er.top,
                                   er.right - er.left, er.bottom - er.top, panel->window,
                                   (HMENU)(INT_PTR)(kEditIdBase - b->item->id), instance, nullptr));
    }
    c->button = b;
    b->controls[0] = c->combo;
    b->controls[1] = c->edit;
    c->next = Controls;
    Controls = c;
    SubclassComboControl(c);
    FillCombo(b, c->combo, c->edit);
    ShowWindow(c->combo, SW_SHOWNA);
    if (c->edit) ShowWindow(c->edit, SW_SHOWNA);
  }
}

void ForgetComboWindow(HWND window) {
  for (ComboControl** at = &Controls; window && *at; at = &(*at)->next) {
    ComboControl* c = *at;
    if (c->combo != window && c->edit != window) continue;
    int which = c->combo == window ? 0 : 1;
    if (which == 0) {
      c->combo = nullptr;
      c->comboPrevious = nullptr;
    } else {
      c->edit = nullptr;
      c->editPrevious = nullptr;
    }
    if (c->button && c->button->controls[which] == window) c->button->controls[which] = nullptr;
    if (!c->combo && !c->edit) {
      *at = c->next;
      Free(c);
    }
    return;
  }
}

void DestroyItemControls(PanelWindow* panel) {
  for (ComboControl** at = &Controls; *at;) {
    ComboControl* c = *at;
    if (c->button && c->button->panel == panel) {
      *at = c->next;
      if (c->comboPrevious) SetWindowLongPtrA(c->combo, GWLP_WNDPROC, (LONG_PTR)c->comboPrevious);
      if (c->editPrevious) SetWindowLongPtrA(c->edit, GWLP_WNDPROC, (LONG_PTR)c->editPrevious);
      if (c->edit && IsWindow(c->edit)) KX_CHECK(DestroyWindow(c->edit));
      if (c->combo && IsWindow(c->combo)) KX_CHECK(DestroyWindow(c->combo));
      c->button->controls[0] = c->button->controls[1] = nullptr;
      Free(c);
    } else {
      at = &c->next;
    }
  }
}

static void MoveItemControls(PanelWindow* panel) {
  for (ComboControl* c = Controls; c; c = c->next) {
    if (!c->combo || !c->button || c->button->panel != panel) continue;
    RECT cr, er;
    ComboRects(panel, c->button, &cr, &er);
    KX_CHECK(MoveWindow(c->combo, cr.left, cr.top, cr.right - cr.left, cr.bottom - cr.top, FALSE));
    if (c->edit)
      KX_CHECK(MoveWindow(c->edit, er.left, er.top, er.right - er.left, er.bottom - er.top, FALSE));
  }
}

// ---- making, placing, showing and hiding -----------------------------------------------------

static bool InDisplayedSet(PanelWindow* panel) { return FindSetPanel(panel) != nullptr; }

static HWND ParentFor(PanelRow* row) {
  return row->side == 0 ? ViewWindow : GetBorderStrip(row->side);
}

// The caption of a panel's window: the title of its frame, or its own (the string file's text
// of its number after the separator, else the configured title), never the internal name.
static const char* PanelCaption(const PanelWindow* panel) {
  const PanelWindow* holder = panel->frame ? (const PanelWindow*)panel->frame : panel;
  if (holder->helpText && *holder->helpText) return holder->helpText;
  return panel->helpText ? panel->helpText : "";
}


void PlacePanelWindow(PanelWindow* panel) {
  PanelRow* row = panel ? panel->currentRow : nullptr;
  if (!row || !InDisplayedSet(panel)) return;
  HWND parent = ParentFor(row);
  if (!parent || !MainFrameWindow) return;
  POINT at = {row->left, row->top};
  MapWindowPoints(MainFrameWindow, parent, &at, 1);
  int width = row->sizes[0], height = row->sizes[1];
  if (row->side != 0) {
    ++width;
    ++height;
    if (row->side == 4) --at.x;
    if (row->side == 8) --at.y;
  }
  if (panel->window) {
    bool visible = (panel->flags & kPanelVisible) != 0;
    if (IsWindowVisible(panel->window)) ShowWindow(panel->window, SW_HIDE);
    if (GetParent(panel->window) != parent) SetParent(panel->window, parent);
    KX_CHECK(MoveWindow(panel->window, at.x, at.y, width, height, FALSE));
    MoveItemControls(panel);
    if (visible) {
      ShowWindow(panel->window, SW_SHOWNA);
      KX_CHECK(InvalidateRect(panel->window, nullptr, FALSE));
    }
    return;
  }
  panel->window =
      KX_CHECK(CreateWindowExA(0, kPanelClassName, PanelCaption(panel),
                               WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, at.x, at.y, width,
                               height, parent, nullptr, GetModuleHandleA(nullptr), nullptr));
  if (!panel->window) {
    TraceToFile("Panel window of %s not made (error %lu)\n", panel->name ? panel->name : "",
                (unsigned long)GetLastError());
    return;
  }
  MakeItemControls(panel);
  AddWindowMenuEntry(panel);
}

HWND GetPanelWindow(PanelWindow* panel) {
  if (!panel || !InDisplayedSet(panel)) return nullptr;
  if (!panel->window) PlacePanelWindow(panel);
  return panel->window;
}

int IsPanelVisible(PanelWindow* panel) { return panel && (panel->flags & kPanelVisible) ? 1 : 0; }

// While the program runs, the docked panels of a panel's side close up around it when it is
// shown or hidden (a panel shown is placed among them as a dropped one).
static void RedockSideOf(PanelWindow* panel, bool shown) {
  PanelRow* row = panel->currentRow;
  if (GetAppState() != 1 || !PanelWindowsDefined || !row || row->side == kSideFloating) return;
  PanelWindow* former = DroppedPanel;
  DroppedPanel = shown ? panel : nullptr;
  DockSide(row->side);
  DroppedPanel = former;
  if (shown) PlacePanelWindow(panel);
}

void ShowPanel(PanelWindow* panel) {
  if (!panel || !InDisplayedSet(panel) || IsPanelVisible(panel)) return;
  PlacePanelWindow(panel);
  if (!panel->window) return;
  panel->flags |= kPanelVisible;
  ShowWindow(panel->window, SW_SHOWNA);
  KX_CHECK(
      SetWindowPos(panel->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  RedockSideOf(panel, true);
  if (PanelWindow* frame = (PanelWindow*)panel->frame) frame->look[16] = 0;
  panel->look[16] = 0;
  CheckWindowMenuEntry(panel, true);
}

void HidePanel(PanelWindow* panel) {
  if (!panel || !InDisplayedSet(panel) || !IsPanelVisible(panel)) return;
  if (panel->window) ShowWindow(panel->window, SW_HIDE);
  panel->flags &= ~kPanelVisible;
  RedockSideOf(panel, false);
  panel->look[16] = 1;
  if (PanelWindow* frame = (PanelWindow*)panel->frame) frame->look[16] = 1;
  CheckWindowMenuEntry(panel, false);
}

HWND SetPanelParent(PanelWindow* panel, HWND window) {
  if (!panel || !InDisplayedSet(panel) || !panel->window) return nullptr;
  return SetParent(panel->window, window);
}

static PanelWindow* FrameOf(PanelWindow* panel) {
  return panel && !panel->isFrame ? (PanelWindow*)panel->frame : nullptr;
}

void SwapPanel(PanelWindow* hide, PanelWindow* show) {
  if (GetAppState() == 0) {
    PanelWindow* frame = FrameOf(show);
    PanelWindow* shown = frame ? (PanelWindow*)frame->shown : nullptr;
    if (!shown) {
      if (hide) hide->look[16] = 1;
      if (show) show->look[16] = frame ? frame->look[16] : 0;
      if (frame && show) frame->shown = show;
      return;
    }
    shown->look[16] = 1;
    show->look[16] = frame->look[16];
    hide = shown;
  }
  if (hide == show) return;
  if (!hide) {
    ShowPanel(show);
    return;
  }
  if (!show) {
    HidePanel(hide);
    return;
  }
  PanelWindow* frame = FrameOf(hide);
  if (!frame || FrameOf(show) != frame || !hide->currentRow || !show->currentRow) return;
  PanelRow* from = hide->currentRow;
  PanelRow* to = show->currentRow;
  int width = to->sizes[0], height = to->sizes[1];
  if (!PanelState.dynamicResize) {
    width = from->sizes[0];
    height = from->sizes[1];
  }
  to->left = from->left;
  to->top = from->top;
  to->right = (int16_t)(to->left + width);
  to->bottom = (int16_t)(to->top + height);
  to->sizes[0] = (int16_t)width;
  to->sizes[1] = (int16_t)height;
  to->side = from->side;
  // the window and everything shown move over to the other panel
  DestroyItemControls(hide);
  show->window = hide->window;
  hide->window = nullptr;
  show->flags = (uint16_t)((show->flags & ~kPanelVisible) | (hide->flags & kPanelVisible));
  hide->flags &= ~kPanelVisible;
  show->openers = hide->openers;
  hide->openers = nullptr;
  frame->shown = show;
  hide->look[16] = 1;
  show->look[16] = 0;
  if (show->window) {
    KX_CHECK(SetWindowTextA(show->window, PanelCaption(show)));
    MakeItemControls(show);
    PlacePanelWindow(show);
    KX_CHECK(InvalidateRect(show->window, nullptr, FALSE));
    // a docked panel of another size: the panels of its side close up around it
    if (IsPanelVisible(show)) RedockSideOf(show, true);
  }
}

int WindowMenuCommand(int id) {
  PanelSet* set = Config.displayedSet;
  if (!set) return 0;
  for (int f = 0; f < set->frameCount; ++f) {
    PanelWindow* frame = &set->frames[f];
    if (frame->id != id) continue;
    PanelWindow* wasVisible = nullptr;
    for (PanelRef* r = (PanelRef*)frame->frame; r; r = r->next)
      if (r->panel && IsPanelVisible(r->panel)) {
        wasVisible = r->panel;
        HidePanel(r->panel);
      }
    if (wasVisible) {
      frame->shown = wasVisible;
      frame->look[16] = 1;
    } else if (frame->shown) {
      ShowPanel((PanelWindow*)frame->shown);
    }
    if (MainFrameWindow) DrawMenuBar(MainFrameWindow);
    return 1;
  }
  for (int i = 0; i < set->panelCount; ++i) {
    PanelWindow* panel = &set->panels[i];
    if (panel->id != id || panel->frame) continue;
    if (IsPanelVisible(panel)) HidePanel(panel);
    else ShowPanel(panel);
    if (MainFrameWindow) DrawMenuBar(MainFrameWindow);
    return 1;
  }
  return 0;
}

// ---- the weekday combo -----------------------------------------------------------------------

static const char* const kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                        "Thursday", "Friday", "Saturday"};
static const int kDayCount = 7;
static int16_t CurrentDay = 0;

int32_t Proc_Daycombo(int32_t id, int32_t notification, intptr_t argument) {
  (void)id;
  if (notification == kNotifyComboSelected) {
    if (argument >= 0 && argument < kDayCount) CurrentDay = (int16_t)argument;
    return 0;
  }
  if (notification != kNotifyComboGet || !argument) return 0;
  ComboRequest* rq = (ComboRequest*)argument;
  // entry -1 asks for the current day, answered with its index
  if (rq->index < 0) rq->index = CurrentDay;
  if (rq->index >= kDayCount) {
    rq->text = nullptr;
    rq->status = 1;
    rq->index = CurrentDay;
    return 0;
  }
  rq->text = kDayNames[rq->index];
  rq->status = 0;
  return 0;
}
