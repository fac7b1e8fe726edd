// What the user does with the panels: the panel window procedure with its hit test and the
// press state of the mouse, pop-up sub-panels, the keyboard (shortcut keys, the focus keys of
// value fields and the field editor), tool tips, item information and the help mode, and
// moving, resizing and docking panels with the reposition window.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "panels/panel_config.h"

// ---- flag bits -------------------------------------------------------------------------------

// Button flags (besides those of panel_config.h and panel_paint.h).
const uint16_t kButtonNoInfoFollow = 0x0010;  // item information does not follow the sub-panel
const uint16_t kButtonNoSubPanel = 0x0040;    // pressed like a plain button, never opens it
const uint16_t kButtonDragOpens = 0x2000;     // the sub-panel opens only through a drag
// Item state: double clicks count as single clicks.
const uint16_t kItemDoubleAsSingle = 0x0400;
// Panel flags: a pop-up sub-panel; docked at the side being arranged; moved (window to move).
const uint16_t kPanelPopup = 0x0002;
const uint16_t kPanelDockedHere = 0x0004;
const uint16_t kPanelMoved = 0x0008;

// Click kinds of the press state.
const int kPanelClickSingle = 0, kPanelClickDouble = 2, kPanelClickRightDouble = 10, kPanelClickRight = 15;
// Border hits of a floating panel.
const int kBorderNone = 0, kBorderLeft = 2, kBorderRight = 3, kBorderTop = 4, kBorderBottom = 5;

// ---- the panel window procedure and the mouse (panel_mouse.cpp) --------------------------------

struct PanelHitState {
  PanelWindow* panel;   // the panel under the mouse
  PanelButton* button;  // the button under the mouse
  PanelItem* item;      // its item
  int closeBox;         // over the close box of a floating panel
  int border;           // kBorderNone or the border of a floating panel the mouse is on
};
extern PanelHitState PanelHit;

struct PanelPressState {
  int capture;          // a panel holds the mouse capture
  int borderCapture;    // the mouse is captured for a hot border
  HWND formerCapture;   // given the capture back at the end
  PanelButton* pressed;
  PanelWindow* pressPanel;
  PanelButton* latched;
  PanelWindow* latchPanel;
  PanelWindow* popup;   // the open pop-up sub-panel
  PanelWindow* opener;
  PanelButton* openerButton;
  PanelButton* rightPressed;
  int clickKind;
  HWND dropDown;        // the combo box whose list is dropped
  const char* cursor;   // the name of the cursor chosen last ("ArrowCursor", "MoveCursor", ...)
};
extern PanelPressState PanelPress;

// The one window procedure of every panel window (class kxPanelClass).
LRESULT CALLBACK PanelWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Painting, the owner-drawn combo boxes and their commands (panel_windows.cpp); the panel
// window procedure hands these messages on to it.
LRESULT PanelPaintAndControls(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Sets PanelHit for a point in screen coordinates (with a window and no panel capture, that
// window's panel is taken; without a window the cursor position is tested); 1 on a button.
int HitTestPanels(HWND window, int x, int y);
// The same test for a point in screen coordinates over all panels of the displayed set.
int HitTestPanelsAt(int x, int y);
// The click on a momentary or toggle button.
void PressButtonItem(PanelWindow* panel, PanelButton* button);
void ReleaseButtonItem(PanelWindow* panel, PanelButton* button);
// Places a pop-up sub-panel beside the button that opens it.
void PlacePopupPanel(PanelWindow* sub, PanelWindow* openerPanel, PanelButton* opener);
// The panel a button's sub-panel shows (the shown panel of a sub-frame); null without one.
PanelWindow* SubPanelShown(const PanelButton* button);
// Puts the panel at the front of the displayed set's panel chain (hit first).
void MovePanelToFront(PanelWindow* panel);
// Hides an open pop-up panel and forgets it.
void ClosePopupPanel();
// Whether the panel can change shape (first row current with buttons) or row (second row with
// buttons, first row with buttons): bit 0 shape, bit 1 row.
int PanelResizeKinds(const PanelWindow* panel);
// The main window's client rectangle of a button (right and bottom included).
void ButtonClientRect(const PanelButton* button, RECT* rect);
// The mouse is over a panel (the view's keys then beep no more).
int MouseOverPanel();
// Forgets the hit-test, press, editor, tool-tip and drag states (the panel system's reset);
// each file of this face forgets its own part.
void ResetPanelInput();
void ResetFieldEditor();
void ResetToolTips();
void ResetPanelDrag();

// ---- the combo controls of combo items (panel_windows.cpp, combo_fields.cpp) -----------------

// One record per combo button of a shown row, in one panel-wide chain.
struct ComboControl {
  ComboControl* next;
  PanelButton* button;
  HWND combo;
  HWND edit;  // the edit field of an editable combo (state bits 11 and 12), else null
  WNDPROC comboPrevious, comboSubclass;
  WNDPROC editPrevious, editSubclass;
};
// The record of a combo box or of its edit field; null for other windows.
ComboControl* ComboControlOf(HWND window);
// Puts the panels' procedures in front of the combo box's and the edit field's own.
void SubclassComboControl(ComboControl* control);
// A combo box or edit field of a record is being destroyed other than by DestroyItemControls
// (its panel's window, or an ancestor, went): the record and its button forget the window, and
// a record with neither window left leaves the chain. The panels' procedures call it on
// WM_NCDESTROY.
void ForgetComboWindow(HWND window);

// ---- keyboard, shortcut keys and the field editor (panel_keys.cpp) ---------------------------

// Key code bits (the shell's key translation).
const int kPanelKeyShift = 0x0100, kPanelKeyCtrl = 0x0200, kPanelKeyAlt = 0x0400, kPanelKeyExtended = 0x0800,
          kPanelKeyRepeat = 0x1000, kPanelKeyVirtual = 0x2000;
const int kEditorTextMax = 78;

// 1 when the panels used the key (the caller drops it).
int PanelKey(int code);
// The key names of a shortcut text ("shift+F1, or 'A'"); at most size - 1 characters.
void ShortcutKeyNames(const char* shortcuts, char* out, int size);
// The key code that a shortcut entry matches, and the length of the entry (1 or 2; 0 at the end).
int ShortcutEntry(const char* at, int* code);
int OpenFieldEditor(PanelWindow* panel, PanelButton* button);
void CloseFieldEditor(int takeText);
HWND FieldEditorWindow();
PanelButton* FieldEditorButton();
// Keys and characters for the panel window procedure: 1 when handled.
int FieldEditorKey(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Set while the library element selection dialog is open (the shortcuts are searched at once).
extern int (*LibraryDialogOpenHook)();

// ---- help requests, item information, the help mode and tool tips (tool_tips.cpp) -------------

struct ToolTipState {
  int state;  // 0 idle, 1 waiting for the first tip, 2 waiting for a next tip, 3 shown, 4 resting
  PanelButton* button;
  int counter;
  HWND timerWindow;
  HWND tip;
  char text[256];
  int32_t infoNumber;  // the help number shown on the info line (-1 none)
};
extern ToolTipState ToolTip;
const UINT_PTR kToolTipTimer = 10;
const UINT kHelpRequestMessage = 1045, kEndHelpMessage = 1046, kCursorMovedMessage = 1038;

// The help window (help_popup.cpp): the colour and font of a style word of the displayed set;
// the window made at (x, y) for a box of w by h with its shadow and frame (null when one is open
// or it cannot be made); a help text with its marks measured or drawn at (left, top), centred
// lines within the text-block width; the modal loop that holds the window until it is dismissed.
COLORREF HelpStyleColour(int word);
HFONT HelpStyleFont(int word);
HWND CreateHelpWindow(HWND owner, int x, int y, int w, int h);
void LayoutHelpText(HDC dc, const char* text, int draw, int left, int top, int* width, int* height);
void SetHelpTextWidth(int width);
void RunHelpLoop(HWND owner);

void StopToolTip();
// The tool-tip state machine: a mouse move over a panel window (after the hit test) and a tick.
void ToolTipMouseMove();
void ToolTipTick();
// Where a box of w by h goes beside a button (screen coordinates).
POINT PlaceBesideButton(const PanelButton* button, int w, int h);
int ShowItemInfo(PanelButton* button, PanelButton* place);
void EnterHelpMode();
// The cursor the help popup's loop and the help mode keep standing (null outside them);
// KeepHelpCursor sets it and returns the former one.
HCURSOR KeepHelpCursor(HCURSOR cursor);
HCURSOR HelpCursorKept();
int32_t Dyn_Help(int32_t id, int32_t notification, intptr_t argument);
// A help request (message 1045 or WM_HELP) to a panel window; 1 when help was shown.
int PanelHelpRequest(HWND window, const HELPINFO* info);
// The tip's window procedure (kxAutoHelpClass).
LRESULT CALLBACK ToolTipWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// ---- moving, resizing and docking (panel_docking.cpp) ------------------------------------------

struct PanelDragState {
  PanelWindow* panel;
  int kind;  // 0 move, else the border (kBorderLeft .. kBorderBottom)
  int startSide;
  int startDocked, startFloating;
  RECT outline;
  POINT start, last;
  int savedValid;
  RECT savedOutline;
  POINT savedPoint;
  int drawn;
  HWND window;
  HWND formerCapture;
  RECT formerClip, wholeClip, narrowClip;
  int shape;  // the shape chosen by a border resize
};
extern PanelDragState PanelDrag;

struct DockNeighbours {
  PanelWindow* left;
  PanelWindow* top;
  PanelWindow* right;
  PanelWindow* bottom;
};

void StartPanelMove(int kind, int x, int y);
LRESULT CALLBACK ReposWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The side a dragged panel takes from its current side at the point (view rectangle f, half the
// docked size u and s, the sides allowed).
int DecideDockSide(int current, int x, int y, const RECT* view, int u, int s, int allowed);
// The shape a border drag chooses: edges[i] the dragged edge's position for shape i, signed to
// grow with i, the cursor on the same scale; 10 pixels of hysteresis around the current shape.
int ChooseShape(int count, int current, int cursor, const int* edges);
// The size of an outline of a laid-out size (w, h) while floating.
void FloatingOutlineSize(PanelWindow* panel, PanelRow* row, int w, int h, int* ow, int* oh);
void DockSide(int side);
int CheckHorizontally(PanelWindow* panel, DockNeighbours* n);
int CheckVertically(PanelWindow* panel, DockNeighbours* n);
int CheckRowHorizontally(PanelWindow* panel, DockNeighbours* n);
int CheckRowVertically(PanelWindow* panel, DockNeighbours* n);
void ShiftDockedPanels(int side, int amount, PanelWindow* reference, int margin);
void SetPanelEdge(PanelWindow* panel, int edge, int value);
PanelWindow* FindDockedPanelAt(PanelWindow* panel);
int LineThickness(PanelWindow* panel);
void StackInLine(PanelWindow* previous, PanelWindow* next, PanelWindow* panel);
void RepositionMovedPanels(PanelWindow* except);
void SwitchPanelRow(int border);
void RecordPanelShape(PanelWindow* panel, uint8_t* byte);
// The dropped panel DockSide places (null outside a drop).
extern PanelWindow* DroppedPanel;
