// The working-plane tools: the named planes and their combo, the working-plane definition by
// points or by a pick with its services to calling tools, plane stepping and deletion, the
// point-input constraints, the plane input tools with the plane symbol and section drawing,
// the Intersection tool and the Origin tool.
#pragma once

#include <stdint.h>

#include "geometry/geometry.h"
#include "model/model.h"
#include "shell/item_state_service.h"
#include "tools/model_lists_service.h"

struct ComboRequest;
struct UndoRecord;

// ---------------------------------------------------------------------------------------------
// Tool codes, items, prompts and messages
// ---------------------------------------------------------------------------------------------

const int kToolDefPln = 4, kToolParPln = 6, kToolPrjPln = 7, kToolPickPoint = 16,
          kToolSetOrigo = 29, kToolIntersection = 118;
const int kToolSetHorPln = 66, kToolSetVerPln = 67, kToolSetPrpPln = 68, kToolSetParPln = 69,
          kToolSetHorLin = 70, kToolSetVerLin = 71, kToolSetPrpLin = 72, kToolSetParLin = 73;
const int kToolPlaneMethodFirst = 74;  // 74 .. 80: the definition methods in table order

// Methods of the working-plane definition (the radio group of panel planemethod).
const int kMethodThreePoints = 4183, kMethodTwoPointsAngle = 4184, kMethodTwoPointsUpright = 4185,
          kMethodOnePointParallel = 4186, kMethodOnePointLevel = 4187,
          kMethodTwoPointsVertical = 4188, kMethodPick = 4191;
const int kItemFixingPlane = 4189, kItemStartDefinition = 4190, kItemPreviousEmpty = 4192,
          kItemNextEmpty = 4193, kItemDeletePlane = 4194, kItemDeleteEmpty = 4195,
          kItemPlaneCombo = 4196, kItemPlaneAngle = 4198;
// The sub tools that take a defined plane themselves: mirror, cutting, plateau.
const int kSubToolMirror = 4412, kSubToolCutting = 4414, kSubToolPlateau = 4431;
const int kSubToolUprightPlane = 4545;  // the projected plane input turns by 90 degrees
// Status items the tools press, release or read.
const int kItemInputPlane = 4019, kItemFullRepaint = 4020;

// Menu commands of the plane stepping and deletion.
const int kMenuNextPlane = 381, kMenuDeletePlane = 382, kMenuDeleteEmptyPlanes = 383;

// Messages (caption, text) and prompts.
const int kMsgPlaneNameCaption = 9070, kMsgPlaneNameBuiltIn = 9071,
          kMsgPlaneNameKept = 9072, kMsgPlaneNameMove = 9073;
const int kPromptOrigin = 8010, kPromptOriginTurn = 8013, kPromptIntersection = 8445;
const int kPromptPick = 8095;

// ---------------------------------------------------------------------------------------------
// Named working planes (plane_names.cpp)
// ---------------------------------------------------------------------------------------------

// The names "Base", "YZ", "ZX" of the fixed planes.
extern const char* const kBuiltInPlaneNames[3];
// The index of the working plane's name (-1: none), and the number of names.
extern int32_t PlaneNameCurrent;
int CountPlaneNames();

// Binds the panel variables and the item procedure on its first call; then the list holds
// exactly the built-in names of the fixed planes that exist ("Base", "YZ", "ZX").
void InitPlaneList();
// Mode 1 (a new model): every name goes, the removed names too, the list is built again and
// the base plane is current. Other modes (the fixed planes were made again): names of the
// fixed planes come back as their built-in names. Nothing before InitPlaneList ran.
void UpdatePlaneList(int mode);
// The working plane's name becomes the combo's current entry (-1 when it has none).
void SyncPlaneCombo(const PLANE* plane);
// The name at an index; null (or "" when empty is set) when there is none.
const char* PlaneNameAt(int index, int empty);
// The entry at an index, or null.
NamedPlane* PlaneNameEntry(int index);
// The combo requests of item 4196 (notifications 33 to 40).
int32_t PlaneComboRequest(int32_t notification, intptr_t argument);

// ---------------------------------------------------------------------------------------------
// The working-plane definition (plane_definition.cpp)
// ---------------------------------------------------------------------------------------------

struct PlaneDefState {
  int32_t method;         // the current method, 4183 at start
  int32_t runningMethod;  // the method in progress, 0 when none runs
  int32_t makeWorking, startMakeWorking;
  int32_t promptBase;
  int32_t pointCount;
  Vec3 points[3];
  Vec3 screen[3];
  PlaneEq plane;
  int32_t valid;
  int32_t secondColour;
  LINK* cutList;
  POLY* clickPolys[3];      // the tool's own cut list: the polygons under the first two clicks
  POLY* shownPoly;          // the polygon under the cursor while the rubber is shown
  int32_t (*callback)(int32_t msg, int32_t arg);
  StatusState saved;
  int32_t had4019;
  double angle;             // degrees, method 4184
};
extern PlaneDefState PlaneDef;

int32_t PlaneMethodTool(int32_t msg, int32_t arg);
int32_t PlnDef3(int32_t msg, int32_t arg);
int32_t PlnDef2(int32_t msg, int32_t arg);
int32_t PlnDef1(int32_t msg, int32_t arg);
int32_t PlnSel(int32_t msg, int32_t arg);
// The current method's item (4183-4188 or 4191).
int GetPlaneMethod();
// Starts the definition by the current method on top of the running tool: keep non-zero lends
// the plane to the caller instead of making it the working plane. 0 when refused.
int StartPlaneDefinition(int keep);
// Services for the tool that started a definition.
void KeepPlaneAsWorking(int flag);
void SetPlaneDrawCallback(int32_t (*proc)(int32_t msg, int32_t arg));
void DrawPlaneInSecondColour();
void SetPlaneCutList(LINK* list);
int GetDefinedPlane(PlaneEq* out);
// The item procedure of the panels planes and planemethod.
int32_t PlaneProc(int32_t id, int32_t notification, intptr_t argument);
void RefreshPlaneMethod();
// Empty planes: stepping, deleting the working plane, deleting the others.
int IsEmptyPlane(const PLANE* plane);
void NextEmptyPlane();
void PreviousEmptyPlane();
int DeleteWorkingPlane();
int DeleteEmptyPlanes();
// The menu commands 381 to 383.
void PlaneMenuCommand(int id);

// ---------------------------------------------------------------------------------------------
// Plane input tools and their drawings (plane_input.cpp)
// ---------------------------------------------------------------------------------------------

int32_t ParPln(int32_t msg, int32_t arg);
int32_t PrjPln(int32_t msg, int32_t arg);
int32_t DefPln(int32_t msg, int32_t arg);
int32_t PickPoint(int32_t msg, int32_t arg);
// A grid square of seven by seven lines a grid step apart at a point, and its trace on the
// base plane when the plane is inclined.
void DrawPlaneSymbol(const Vec3* at, const Vec3* u, const Vec3* normal);
// The section lines of a plane through an element polygon; the crossings are given back in
// the order drawn (up to max) and their count answered.
int DrawPlaneCut(const POLY* polygon, const PlaneEq* plane, Vec3* out = nullptr, int max = 0);

// ---------------------------------------------------------------------------------------------
// Point-input constraints (point_constraints.cpp)
// ---------------------------------------------------------------------------------------------

struct ConstraintState {
  int32_t active;
  Vec3 basePoint;
  Vec3 direction;
  Vec3 secondPoint;
  Vec3 savedDirection;
  int32_t validAtSecond;
  int32_t directionValid;
  int32_t horizontal, plane;
  int32_t forceMove;
};
extern ConstraintState Constraint;

int32_t SetHorPln(int32_t msg, int32_t arg);
int32_t SetVerPln(int32_t msg, int32_t arg);
int32_t SetPrpPln(int32_t msg, int32_t arg);
int32_t SetParPln(int32_t msg, int32_t arg);
int32_t SetHorLin(int32_t msg, int32_t arg);
int32_t SetVerLin(int32_t msg, int32_t arg);
int32_t SetPrpLin(int32_t msg, int32_t arg);
int32_t SetParLin(int32_t msg, int32_t arg);
int ConstraintPrompt(int tool, int step);
// The line of a line constraint: from the base plane upward (or 100 units centred on the
// point when horizontal), with its footprint; the ends drawn are given back.
void DrawConstraintLine(const Vec3* p, const Vec3* d, Vec3* start = nullptr, Vec3* end = nullptr);

// ---------------------------------------------------------------------------------------------
// Intersection and Origin tools (intersection_tool.cpp, origin_tool.cpp)
// ---------------------------------------------------------------------------------------------

int32_t Intersection(int32_t msg, int32_t arg);
int32_t SetOrigo(int32_t msg, int32_t arg);

// Binds the plane tools to their tool codes and PlaneProc to its slot; start-up calls it.
void RegisterPlaneTools();
