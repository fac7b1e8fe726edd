// The view as the shell keeps it: view records and their file form, the home view, navigation
// steps, grid and snap settings, positioning flags and the working plane.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "core/vector_math.h"
#include "display/view_transform.h"  // ViewRecord, CurView, ViewerDirection

// ---- the view, its home and navigation steps, the grid and snap settings (view_records.cpp) --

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
// One step of the Pan tool: the view moved by a screen displacement in pixels (history pushed,
// applied), so that the model follows the drag (view_navigation.cpp).
void PanView(double dx, double dy);

// ---- fitting the view and its depth range (view_fitting.cpp) ---------------------------------

struct LINK;
struct POLY;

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

// (The positioning flags SetOneClickFixing, SetAutoRefPoint and SetSpareToggle are in
// status_line_service.h.)

// ---- the working plane (current_plane.cpp) ---------------------------------------------------

// Status-line item 4017 (menu 348): the working plane's normal direction counts as positive.
const int kItemPositiveNormal = 4017;
struct PLANE;
// Makes a plane the working plane: CurPlane, the view's working frame (the plane's origin,
// u axis and normal), the grid of the plane and the constructors shown for 20 ticks when the
// display works with a buffer, and item 4017 from the plane's flag bit 0. A null plane and the
// HyperPlane are refused (0); the picked surface triangle's temporary plane is answered 1
// and changes nothing; otherwise 1.
int SetCurPlane(PLANE* plane);
// The plane current before the view and camera tools switched to the base plane (null: none).
extern PLANE* KeptPlane;
// The view and camera tools work on the base plane: the current plane is kept (the first
// time) and the base plane made current; unexpected arguments write a trace line.
void ChangeCurPlane(const Vec3* origin, const Vec3* normal);
// The kept plane becomes current again; nothing when none is kept.
void RestoreCurPlane();
// The unit normal of the working plane (the last picked plane in 3D): 1, or 0 when there is no
// plane or its normal is not of unit length within 1e-8.
int GetWorkPlaneNormal(Vec3* out);
// The unit direction of the edge that gravity hit: 1, or 0 when there is none.
int GetGravityEdgeDir(Vec3* out);
// The reference point, and the direction from second toward it when second is given and lies
// farther than 1e-8 away.
void SetRefPointDir(const Vec3* point, const Vec3* second);
