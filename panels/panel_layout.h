// The panels on screen: the panel-wide settings and window classes, the panel windows with the
// controls of their combo items and the "&Window" menu, the start-up of the panels with the
// sizes of their items and the shapes of their rows, the layout files Default.cfg, Current.cfg
// and Previous.cfg, and the arrangement of the displayed set around the view window.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "modelfile/modelfile.h"
#include "panels/file_state_service.h"
#include "panels/panel_config.h"
#include "panels/row_layout.h"

// ---- panel-wide settings and the panel windows (panel_windows.cpp) ---------------------------

struct PanelSettings {
  int dynamicResize;    // a panel exchanged in a frame takes its own shape's size
  int restoreOnResize;  // the frame's resize defines the displayed set again
  float scale;          // option Magnify, 0.25 to 4
  int32_t helpPeriod, helpOn, helpOff, nextHelpOn;
  int bmpAssignment, clickedHelp;
  int dropWidth, dropHeight;  // the combo box's drop button
  int closeWidth, closeHeight;  // of the close box picture, at the panel scale
  HPEN outlinePen;            // red outline of a moved panel
  char bitmapIni[132];        // full path of kxbitmap.ini, empty when not found
  char bitmapFolder[132];     // its folder, ending with a backslash
};
extern PanelSettings PanelState;

extern const char kBorderClassName[];    // "kxBorderClass"
extern const char kPanelClassName[];     // "kxPanelClass"
extern const char kHelpClassName[];      // "kxHelpClass"
extern const char kAutoHelpClassName[];  // "kxAutoHelpClass"
extern const char kReposClassName[];     // "kxReposClass"

// The scale factor of an option value: negative 1, above 4 4, below 0.25 0.25.
float PanelScaleOf(double magnify);
// A size in configuration units at the panel scale: trunc(v * scale + 0.5).
int ScalePanelSize(int value);

// The window part of resetting the panel system: reads the settings, loads the close-button
// pictures, finds kxbitmap.ini and registers the five window classes; 0 when a class cannot be
// registered. ResetPanelWindows forgets the windows, controls, fonts and shapes of the panel
// layer (InitPanelSystem calls it).
int StartPanelWindows();
// The colour of the moving outline's pen (drawn by exclusive or).
COLORREF OutlinePenColour();
void ResetPanelWindows();

HWND GetPanelWindow(PanelWindow* panel);
int IsPanelVisible(PanelWindow* panel);
void ShowPanel(PanelWindow* panel);
void HidePanel(PanelWindow* panel);
void PlacePanelWindow(PanelWindow* panel);
void SwapPanel(PanelWindow* hide, PanelWindow* show);
// A command of the "&Window" menu: 1 when the id is a panel or frame of the displayed set.
int WindowMenuCommand(int id);
HWND SetPanelParent(PanelWindow* panel, HWND window);
// Removes the "&Window" menu entry of a panel or frame.
void RemoveWindowMenuEntry(PanelWindow* panel);
// The frame's "&Window" popup, found by its text on first use (null without one).
HMENU FindWindowMenu();

// The weekday combo: "Sunday" to "Saturday" for entries 0 to 6, entry -1 the current day.
int32_t Proc_Daycombo(int32_t id, int32_t notification, intptr_t argument);
// The list-line count of a combo item (at most 6 for the whole list) and, for a text list,
// the widest and tallest entry text in the item's font.
int MeasureCombo(PanelItem* item, int entry, int* width, int* height);
void MakeItemControls(PanelWindow* panel);
void DestroyItemControls(PanelWindow* panel);
// The line height of a combo's dropped list: the tallest entry text plus 6 for a text list,
// else the button's height.
int ComboLineHeight(PanelButton* button);

// The panel of a panel window (null for another window).
PanelWindow* PanelOfWindow(HWND window);

// ---- start-up and item sizing (panel_startup.cpp) --------------------------------------------

// Resets the panel system, reads Kormanex.cfg, completes its records, reads the layout file
// and loads the panel titles; ends the program with "Class-registration error" or "Allocation
// error" when it cannot.
void CreatePanels();
// The fonts, every item's size in pixels and every panel's rows and shapes; after the item
// procedures are bound, before the windows are defined.
void PreparePanelItems();
// The display word of the layout file read at start-up; 0 when none was read.
int32_t GetLayoutDisplayWord();
// Set by CreatePanels: a layout file was read and applied.
extern int LayoutWasRead;
// The start-up table of all panels of all sets, in set order.
extern PanelWindow** PanelTable;
extern int PanelTableCount;
// The font of a font index (the default panel font when the index is out of range).
HFONT GetPanelFont(int index);
// Set between CreatePanels and the next reset of the panel system.
int PanelSystemIsStarted();
// Frees what the start-up made (fonts, shapes, the panel table, the titles).
void ReleasePanelStartup();
// The picture size of a button item: libraryId -1 for an item of the configuration's own range
// (its picture files of kxbitmap.ini are loaded), else the resource library's bitmap id; 1 when
// there is a picture. ButtonPictureSize asks the picture files and the resource library; the
// hook starts as it (tests put fixed sizes in its place); while null only the program's default
// picture "button_bmp_0" sizes a button.
int ButtonPictureSize(PanelItem* item, int32_t libraryId, int* width, int* height);
extern int (*ButtonPictureSizeHook)(PanelItem* item, int32_t libraryId, int* width, int* height);
// Prepares the items (once) and defines the displayed set, then shows its panels: the panels
// outside frames not marked hidden and the shown panel of every frame not marked hidden.
void ShowPanels();

// ---- layout files (layout_file.cpp) ----------------------------------------------------------

#pragma pack(push, 1)
struct LayoutHeaderRecord {
  int32_t configId;
  uint16_t screenWidth, screenHeight;
  uint16_t showState;
  int32_t frameRect[4];
  int32_t clientRect[4];
  int32_t freeArea[4];
  int32_t extraSize;
  uint16_t one;
  uint16_t setIndex;
  uint16_t reserved;
  int32_t capabilities;
  float scale;
  uint16_t version;
};
struct LayoutSetRecord {
  int16_t markedPanels, markedFrames;
  int16_t zero;
  uint8_t zeros[14];
  int16_t panelCount, frameCount;
  int32_t styles[16];
  uint8_t zero2;
  uint8_t look[16];
};
struct LayoutPanelRecord {
  int16_t shownRow;
  int16_t width, height;
  uint8_t hidden;
  uint8_t side;
  uint8_t placement;
};
struct LayoutRowRecord {
  int16_t left, top, right, bottom;
  int16_t lineLayout[3];
  int16_t sizes[6];
  int16_t dockedShape, floatingShape;
  int16_t side;
  int16_t docks;
};
struct LayoutFrameRecord {
  int16_t shownRow;
  int16_t width, height;
  uint8_t hidden;
  uint8_t side;
  int16_t shownPanel;
};
#pragma pack(pop)
static_assert(sizeof(LayoutHeaderRecord) == 78, "layout header is 78 bytes");
static_assert(sizeof(LayoutSetRecord) == 105, "layout set record is 105 bytes");
static_assert(sizeof(LayoutPanelRecord) == 9, "layout panel record is 9 bytes");
static_assert(sizeof(LayoutRowRecord) == 34, "layout row record is 34 bytes");
static_assert(sizeof(LayoutFrameRecord) == 10, "layout frame record is 10 bytes");

// The layout header's version word: the layer table follows, and the state blocks are written
// in the program's save version.
const uint16_t kLayoutVersionWord = (uint16_t)(kLayoutHasLayers | kSaveVersion);
extern const char kDefaultLayoutName[];   // "Default.cfg"
extern const char kCurrentLayoutName[];   // "Current.cfg"
extern const char kPreviousLayoutName[];  // "Previous.cfg"

// The folder of the layout files, ending with a backslash: the program's folder unless set
// (tests give each run a folder of its own).
void SetLayoutFolder(const char* folder);
const char* GetLayoutFolder();

// Reads a layout file: which -1 Current.cfg then Default.cfg, 0 Current.cfg only, 1 and above
// Default.cfg only. A file made for another configuration, screen or scale, and a short or
// damaged one, is deleted and the next is tried. Non-zero when one was applied; the display
// capability word of the last header read goes to capability (0 when none was read).
int LoadLayout(int which, int32_t* capability);
// Writes the whole layout to the open file (a model-file handle); 1 when every write went
// through, 0 when one failed.
int WriteLayout(int32_t file);
// While the program runs: Current.cfg (the former one kept as Previous.cfg); during start-up:
// Default.cfg unless it exists and the display calibration it stores still holds. The file is
// written under a work name and renamed when complete; 1 when written.
int SaveLayout();
// Frees the extra block kept from the layout read last.
void ReleaseLayoutBlocks();
// Reads a layout file again while the program runs (which as for LoadLayout) and shows the
// panels as it says.
void ReloadLayout(int which);
// The same for a layout inside another open file (a model file handle positioned at a layout
// header, as the demo player keeps one); 0 when it is refused (another configuration, damaged),
// leaving the arrangement, the scale and the extra block as they were.
int ReloadLayoutFromFile(int32_t file);

// ---- arrangement (panel_arrange.cpp) ---------------------------------------------------------

// The free area around which the panels dock, main-window client coordinates.
struct FreeAreaRect {
  int32_t left, top, right, bottom;
};
extern FreeAreaRect FreeArea;
// Set once the panel windows of the displayed set are defined.
extern int PanelWindowsDefined;
// Set while a layout file has been applied and not yet replaced by an arrangement.
extern int LayoutApplied;

const int kUnsetPosition = -32768;
// Defines the displayed set: null the current set, (const char*)1 the next set, (const char*)2
// the displayed set again, else a set name (no match: the first set).
void DefinePanelWindow(const char* set);
// The usable client rectangle: the frame's client area less the displayed set's bottom reserve.
void GetUsableClientRect(RECT* rect);
// Places the four border strips around the free area (made on first use).
void PlaceBorderStrips();
HWND GetBorderStrip(int side);  // 1 left, 2 top, 4 right, 8 bottom
// Moves the view window into the free area.
void MoveViewToFreeArea();
// The frame window changed its client size (WM_SIZE while running).
void PanelFrameResized(int width, int height);
// Floating panels follow the free area's edges from where they were (floating_follow.cpp).
void FollowFreeArea(const FreeAreaRect& before);
// Puts the buttons of the panel's shown row into their items' control lists (each taking the
// item's pressed bit as its shown state) and registers them as openers of their sub-panels;
// UnlinkShownRow takes them out again.
void LinkShownRow(PanelWindow* panel);
void UnlinkShownRow(PanelWindow* panel);
// Forgets the strips and the remembered area edges (the panel system's reset).
void ResetPanelArrangement();
