// Services of the application shell that the other subsystems call: the main frame window,
// the keyboard record, the current layer, busy periods, menu texts and marks, the common Save
// dialog, the coordinate-input trace switch, the states of panel and status-line items, the
// last snap (gravity) hit, and the model file's modified flag, counts and autosave question.
#pragma once

#include <windows.h>
#include <stdint.h>

extern HWND MainFrameWindow;  // null until the frame window exists
extern HINSTANCE AppInstance;

// The shell's record of the Shift and Ctrl keys (held or not) and of Scroll Lock (on or off),
// as the view window saw them.
struct KeyRecord {
  int shift;
  int ctrl;
  int scrollLock;
};
extern KeyRecord KeyState;

void SyncShiftCtrlKeys();
void EmptyHook();  // does nothing; the math-error handler calls it
void GetFixedMenuText(const char* key, char* buffer);  // buffer holds 80 characters
const char* SaveFileDlg(HWND owner, const char* title, const char* filterName,
                        const char* filterPattern);

// Sets the coordinate-input trace switch (non-zero: on) and returns its previous value.
int SetInputTrace(int on);

// The layer in which new model nodes are made.
extern uint8_t CurLayer;

// Busy periods nest: the outermost BeginBusy shows the wait cursor and captures the mouse for
// the frame window, the matching EndBusy gives both back. BusyTick(poll) returns the abort
// flag; with poll set it looks at most once a second for a button press or Escape and asks
// (9010/9011) whether to stop. Outside a busy period it returns 0.
void BeginBusy();
void EndBusy();
int BusyTick(int poll);

// ---- the progress dialog (progress_dialog.cpp) -----------------------------------------------

// The dialog "RenderWait": caption text 2200, the line 2212 from a text id, the bar 2210 and the
// elapsed time 2211. It opens hidden when a delay (ms) is given and shows at the first step
// after it; Cancel, the close box or Escape only set the cancel flag, which the operation
// reads (PollProgressCancel, or BusyTick inside a busy period) before it closes the dialog.
const int kProgressCaptionText = 2200;
const int kProgressBar = 2210, kProgressTime = 2211, kProgressLine = 2212;
// The frame's message 1231 and its two kinds (wParam): a step (lParam the value) and a poll.
const UINT kUserMsgProgress = 1231;
const int kProgressStep = 1232, kProgressPoll = 1233;
int OpenProgressDlg(int divisor, int textId, int delay);  // 0 when the dialog cannot be made
void CloseProgressDlg();
HWND GetProgressDlg();  // null while closed
void StepProgressDlg(int value);
int PollProgressCancel();  // 1 when cancelled or without a dialog
LRESULT ProgressMessage(UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------------------------
// Panel and status-line item states (item_states.cpp)
// ---------------------------------------------------------------------------------------------

// Status-line item 4029 (menu item 329): display the selected elements.
const int kItemShowSelected = 4029;

// The state of an item: its low four bits, non-zero while pressed. Items start released.
int GetPanelItemState(int id);
void PressPanelItem(int id);
void ReleasePanelItem(int id);
void TogglePanelItem(int id);

// Every item state at once, to be put back whole (a refused model file's environment leaves
// no item pressed or released).
const int kPanelItemSlots = 64;
struct PanelItemStates {
  int32_t count;
  int32_t ids[kPanelItemSlots];
  int32_t states[kPanelItemSlots];
};
void SavePanelItemStates(PanelItemStates* out);
void RestorePanelItemStates(const PanelItemStates* in);

// ---------------------------------------------------------------------------------------------
// The gravity hit (gravity.cpp)
// ---------------------------------------------------------------------------------------------

struct POLY;
struct VRTX;

const int kGravityNone = 0, kGravityEdge = 1, kGravityPoint = 2;

// The last snap: its kind, its polygon and its point (the vertex that starts a hit edge), and
// the second vertex pointer of the gravity search.
struct GravityRecord {
  int32_t kind;
  POLY* polygon;
  VRTX* point;
  VRTX* second;
};
extern GravityRecord GravityHit;
void ClearGravity();  // forgets the hit
// The polygon of the last snap when its kind is an edge or a point, else null.
POLY* SnapHitPolygon();
// ---- menus (menu_commands.cpp) -------------------------------------------------------------

// Checks or unchecks a command of the frame window's menu; nothing without a frame menu.
void CheckMenuCmd(int id, int checked);
// Enables the Structure menu's current-element commands 208 to 210 and 218 to 222 while the sub
// tool picks the current building, floor or slab (4440, 4452, 4458) or ctrl is set; greys them
// otherwise. Nothing without a frame menu.
void EnableCurrentMenu(int ctrl);
// The model check and repair between the info texts "Checking the model" and "Checking of
// model has been finished": menu command 554, and 162 while Shift is held (162 alone clears
// the constructor points). ModelCheckMenuCommand runs it for those commands: 1, else 0.
const int kMenuCheckModel = 554, kMenuClearCnstrPoints = 162;
void RunModelCheckCommand();
int ModelCheckMenuCommand(int command);

// ---- the model file's state (model_file_state.cpp) ------------------------------------------

extern int ModelModified;       // the model changed since it was saved or loaded
extern uint8_t AskBeforeSaving;  // copy of the test option ForceAskSave: ask even when unmodified
struct RecentFileState {
  int backups;   // numbered backups kept of a saved model (Config BakSaving)
  int maxFiles;  // entries of the recent-file list, 4 to 9 (Config MaxLastFile)
};
extern RecentFileState RecentFiles;
void SetModelModified();
// One autosave, run by the autosave timer: nothing unless the Config option SavingTime is not 0
// and the model was modified; with a negative SavingTime the question 9154/9155 (the interval in
// minutes) comes first and only Yes goes on. 1 when the model is to be saved (save mode 3).
int AutoSaveAction();

// ---- layers (layers.cpp) ---------------------------------------------------------------------

// One of the 256 layers: its state (kLayerShown while the layer is shown), one byte per element
// kind that the layer can hide (non-zero: the kind is shown) and its name.
const int kLayerCount = 256;
const uint8_t kLayerShown = 0x01;
const int kLayerKindCount = 7;
// The kinds of the per-kind bytes, in their order.
const int kLayerKinds[kLayerKindCount] = {4 /* SLAB */, 5 /* WALL */, 6 /* ROOF */,
                                          8 /* OBJCT */, 13 /* CNSTR */, 14 /* CVRTX */,
                                          15 /* TRRN */};
struct LayerRecord {
  uint8_t state;
  uint8_t kinds[kLayerKindCount];
  char name[256];
};
extern LayerRecord LayerTable[kLayerCount];
// Every layer shown with every kind, without a name. The table is reset so at the first look
// at it unless LayerTableReady was set (by a reset or by a table read from a file).
void ResetLayers();
extern bool LayerTableReady;
struct Node;
// Whether the element's layer (its attribute byte) shows elements of its kind: a layer that is
// not shown shows nothing; a kind without a per-kind byte is shown while its layer is.
int IsKindOnLayer(const Node* element);

// ---- information fields and redrawing (info_fields.cpp) -----------------------------------

// The texts of the information fields of the current element and of the selection, refreshed
// by UpdateInfoCurrent and UpdateInfoSelection, which also mark the field to be written again
// at the next paint of the status line.
extern char InfoCurrentText[128];
extern char InfoSelectionText[128];
extern int InfoCurrentStale;
extern int InfoSelectionStale;
void UpdateInfoCurrent();
void UpdateInfoSelection();
// The last message written into the info window; the message is also written to the trace
// file. WaitInfoMessage writes it the same way (there is no info window yet to wait on).
extern char InfoText[256];
void ShowInfo(const char* format, ...);
void WaitInfoMessage(const char* format, ...);
// Set by the Redraw command: the next paint draws everything anew.
extern int FullRedraw;
// The Redraw command (menu item 308): the full-redraw flag is set and the whole view repainted
// at once.
void RedrawCommand();

// ---- the status line (status_values.cpp) ------------------------------------------------------

// The side count of the polygon drawing methods (at least 3).
extern int PolySideCount;
// The mark display of the status line: the active items are shown (and built from) while set.
extern int MarkDisplay;
// While negative a command's own prompt stays on the status line: the view window's timer
// counts it up by one a tick and shows the current tool's prompt again when it reaches 0.
extern int PromptHold;


// The current model file name (a MAX_PATH buffer, empty for a new model) (model_file_name.cpp).
char* GetDefaultModelName();
// Makes the default name of a new model the current model file name: "noname.kxm" in the
// model folder (option ModelPath), which is made when it does not exist; when it cannot be
// made the name has no folder part.
void SetDefaultModelName();
const char kDefaultModelFile[] = "noname.kxm";
// Copies name into out (MAX_PATH bytes) with its extension replaced by extension, or with a
// point and the extension appended when it has none.
void ReplaceExtension(char* out, const char* name, const char* extension);

// ---- the view, its home and navigation steps, the grid and snap settings (view_records.cpp) --

#include "core/vector_math.h"

#include "display/view_transform.h"

// The 156-byte file form of a view record, written whole into model and layout files.
const int kViewRecordBytes = 156;
#pragma pack(push, 1)
struct ViewRecordFile {
  uint16_t reserved0;
  uint16_t reserved1;
  int16_t perspective;
  int16_t kind;
  int16_t changed;
  int16_t zoomOn;
  double eye[3];
  double target[3];
  double up[3];
  double nearNormal[3];
  double nearConstant;
  double fieldOfView;
  double nearDistance;
  double farDistance;
  float zoom;
  float panX;
  float panY;
  uint32_t reserved2;
};
#pragma pack(pop)
static_assert(sizeof(ViewRecordFile) == kViewRecordBytes, "the view record is 156 bytes");
void PackViewRecord(ViewRecordFile* out, const ViewRecord* view);
void UnpackViewRecord(ViewRecord* out, const ViewRecordFile* file);
// The record as the bytes of a file (little-endian) and back.
void WriteViewRecordBytes(uint8_t out[kViewRecordBytes], const ViewRecord* view);
void ReadViewRecordBytes(ViewRecord* out, const uint8_t in[kViewRecordBytes]);
// 1 when every real of a view record read from a file is finite and its kind is known.
int ViewRecordFileIsSane(const ViewRecordFile* view);

// Non-zero until start-up has finished: setting the home view then sets the current view too.
extern int StartingUp;
// The key-code switch of the view keys (Config ShiftNTCharCode).
extern int ShiftNTKeyCodes;
void GetHomeView(ViewRecord* record);
void SetHomeView(const ViewRecord* record);

// The navigation steps as model and layout files and the Preferences sheet exchange them:
// angles in degrees, zoom factors as ratios; the farther zooms are copies of the nearer ones.
#pragma pack(push, 1)
struct NavSteps {
  double rotate;
  double targetRotate;
  double smallRotate;
  double smallTargetRotate;
  double lift;
  double targetLift;
  double smallLift;
  double smallTargetLift;
  double zoomNearer;
  double zoomFarther;
  double smallZoomNearer;
  double smallZoomFarther;
};
#pragma pack(pop)
static_assert(sizeof(NavSteps) == 96, "the navigation steps are 96 bytes");
const int kNavStepCount = 12;
void GetNavSteps(NavSteps* out);
void SetNavSteps(const NavSteps* steps);
// The same twelve values as an array, in the order of the block.
void GetNavSteps(double steps[kNavStepCount]);
void SetNavSteps(const double steps[kNavStepCount]);
double GetBirdHeight();
void SetBirdHeight(double value);
double GetPerspAngle();  // degrees
void SetPerspAngle(double angle);

// Perspective of the current view: a negative value only asks; returns the previous state.
int SetPerspective(int value);
void TogglePerspective();

// The grid and snap settings in force.
struct GridSnapStateRecord {
  double snapSteps[5];  // X, Y, Z, R, B
  uint8_t snapOn[5];    // the snap step is in force
  double gridStep;      // the length unit that follows the snap steps: a copy of the grid X step
  double raster[5];     // grid raster sizes X, Y, a third size, R, B
  uint8_t snapToGrid;
  uint8_t gridToSnap;
  uint8_t gridToOrigo;
  uint8_t fourthGrid;
  int32_t cellsX;      // grid cells, 2 to 50
  int32_t cellsY;
  int32_t origoSize;   // origin symbol, 4 to 200 pixels
};
extern GridSnapStateRecord GridSnapState;

// The start-up readers: the key-code switch, perspective angle, bird's-eye height, navigation
// steps (zoom ratios kept within (1.0, 3.0]) and home view eye from the options, the current
// view a copy of the home view; the grid (counts, steps and angle clamped) and the snap
// settings (absolute steps; a key present switches its snap on when non-zero).
void InitViewFromOptions();
void InitGridFromOptions();
void InitSnapFromOptions();
// All three in the start-up order: grid, snap, view.
void InitViewSettings();

// ---- the view history (view_history.cpp) ------------------------------------------------------

// A ring of the views that view commands replaced. The slots are allocated at the first push
// and kept for the run; a slot of kind 16 is empty. The next push writes the slot at current;
// newest is one past the view pushed last. skipNext makes the next push do nothing.
const int kViewHistorySize = 16;
const int16_t kViewSlotEmpty = 16;
struct ViewHistoryState {
  int32_t size;
  ViewRecord* slots;
  int32_t current;
  int32_t newest;
  int32_t skipNext;
};
extern ViewHistoryState ViewHistory;
// Saves the current view in the ring; returns 1 (also when the ring could not be had).
int PushViewHistory();
// One view back or forward, applied (ApplyViewChange); nothing at either end of the ring.
void ViewBack();
void ViewForward();
// The Last View command: one view back, and the Perspective check mark follows it.
void LastViewCommand();
// The end of every view command: the view is marked changed, the depth list unsorted, and the
// whole view is drawn again.
void ApplyViewChange();

// ---- fitting the view and its depth range (view_fitting.cpp) ---------------------------------

struct LINK;

// Parts of the model that a box is taken over.
const int kFitDepthList = 0x01, kFitCurPlane = 0x02, kFitNonPlanar = 0x04, kFitTerrain = 0x08,
          kFitLights = 0x10, kFitSelected = 0x40, kFitRecordList = 0x80;
const int kFitUsual = 0x1F;
// The state of "Display Always Visible Contours" (menu 233): the items of the non-planar plane
// count for the boxes while it is on.
extern int32_t ShowAlwaysVisibleContours;
// Near and far distances, field of view and view kind of the current view for the model box.
void UpdateViewSteps();
// 1 when the depth range of the current view no longer suits the model box, else 0.
int DepthRangeStale();
// The view kind of the current view from its viewing direction (an axis view within 1e-8).
void ClassifyViewKind();
// ModelBox grows by a polygon's vertices and its surface.
void ExtendModelBoxByPoly(POLY* polygon);
// ModelBox over the chosen parts (list: the items for kFitRecordList).
void ComputeModelBox(int flags, LINK* list);
// The screen box of the chosen parts, every node projected again; 1 when any part was found.
int ComputeScreenBox(int flags, LINK* list, Vec3* min, Vec3* max);
// Places eye and target so that the chosen parts fill the view (no history, no redraw).
void FitViewToBox(int flags);
// Auto Scale: push, zoom and pan reset, fitted to the usual parts, applied.
void AutoScaleView();
// Fitting without push or redraw for a picture, and for the chosen parts.
void FitViewForPicture();
void FitViewToParts(int flags);

// Flags of the positioning menu commands (363/364, 365, 366): a negative value only asks;
// each returns the previous value.
int SetOneClickFixing(int value);
int SetAutoRefPoint(int value);
int SetSpareToggle(int value);

#include "shell/status_line_service.h"  // the status-line state block and its calls

// Runs a menu command of the frame window as if it had been chosen. The commands carried out
// here: the display modes 241 to 245, the drawing styles 359 to 362, the positioning flags
// 363 to 366, the selection switches 562, 564 and 566 and the Structure menu (193, 206 to 215,
// 218 to 222, through StructureCommand); others are only announced. The
// observer, when set, hears of every command first (the demo recorder and tests use it).
typedef void (*FrameCommandObserver)(int command);
extern FrameCommandObserver FrameCommandHook;
void FrameMenuCommand(HWND window, int notify, int command, int lParam);

// Selects and realises the main palette in the frame window; repaints when it changed.
void RealizeMainPalette(int force);

// ---- the working plane (current_plane.cpp) ---------------------------------------------------

// Status-line item 4017 (menu 348): the working plane's normal direction counts as positive.
const int kItemPositiveNormal = 4017;
struct PLANE;
// Makes a plane the working plane: CurPlane, the view's working frame (the plane's origin,
// u axis and normal), and item 4017 from the plane's flag bit 0. A null plane and the
// HyperPlane are refused (0); the picked surface triangle's temporary plane is answered 1
// and changes nothing; otherwise 1.
int SetCurPlane(PLANE* plane);

// ---- the layer table (layer_table.cpp) -------------------------------------------------------

// The table in the current model or layout file: u16 count 256, then per layer its state, seven
// per-kind bytes, the name length and the name. 0 from LoadLayers and SkipLayers when the table
// read is damaged (the sticky read error is set).
void SaveLayers();
int LoadLayers();
int SkipLayers(int unused);
// One past the highest layer in use (every layer after start-up).
extern int32_t LayerUsedCount;
// A model merged into the current one: the file's table is skipped and the merged elements go
// onto a layer of their own, the next unused one (the used count grows) or, with every layer
// in use, the last; that layer is shown with every kind and becomes the current layer. Every
// slab, wall, roof, object, constructor, constructor point and terrain under the two merged
// trees is put on it. 0 when the file's table is damaged.
int AssignMergeLayer(Node* mergedTree, Node* mergedCnstrs);
#include "shell/startup.h"
