// The rubber engine and the drawing tools: what other subsystems call. So far the lasso area
// of the selection by area, the replacing of a polygon of an element by new polygons, the
// current main and sub tool, and the floor numbering of the floor builders with its menu entry.
#pragma once

#include "model/model.h"

#include "interaction/rubber.h"  // the rubber engine

// ---------------------------------------------------------------------------------------------
// The lasso area (lasso.cpp)
// ---------------------------------------------------------------------------------------------

// The area drawn with the lasso tool: a closed contour of screen points (the last point joins
// the first) and its bounding rectangle. SetLassoArea copies the points; count 0 clears it.
void SetLassoArea(const Vec2* points, int count);
// Whether a screen point lies in the bounding rectangle of the area (edges included).
int IsInLassoBox(double x, double y);
// Whether a screen point lies inside the area: an odd number of contour crossings of the ray
// from the point towards +x.
int IsInsideLasso(double x, double y);

// ---------------------------------------------------------------------------------------------
// Replacing polygons (replace_poly.cpp)
// ---------------------------------------------------------------------------------------------

// Puts a loose chain of new polygons in the place of a polygon of the element's polygon chain
// (or of a polygon's hole chain); the polygon is left loose for the caller. 1 when replaced;
// 0 and no change when the polygon is not in that chain or an argument is missing.
int ReplacePolyInElem(Node* element, POLY* polygon, POLY* chain);
// ---------------------------------------------------------------------------------------------
// The current tool and the floor numbering
// ---------------------------------------------------------------------------------------------

// The command ids of the current main tool (4387 selection ... 4400, 4554 lights) and of the
// current sub tool (4408 polygons, 4440, 4452, 4458 pick the current building, floor, slab...);
// 0 before a tool has been chosen.
extern int CurMainTool;
extern int CurSubTool;
// Non-zero while a tool's input is in progress: undo and redo then only beep.
extern int RubberOn;

// ---------------------------------------------------------------------------------------------
// The tool groups (tool_groups.cpp)
// ---------------------------------------------------------------------------------------------

// The main tools are the items 4387 to 4400; each has a group of sub tools on a panel of its
// own. The table holds per group, in main-id order, the remembered sub tool (the one its
// main button brings back) and the group's panel (null when there is no such panel).
const int kMainToolFirst = 4387;
const int kMainToolLast = 4400;
const int kToolGroupCount = kMainToolLast - kMainToolFirst + 1;
// (the ids of the single main tools are named in model/model.h: kMainSelect ... kMainFreeForm)
struct PanelWindow;
struct ToolGroupRecord {
  int16_t rememberedSub;
  PanelWindow* panel;
};
extern ToolGroupRecord ToolGroupTable[kToolGroupCount];
// The default sub tool of a main tool's group (4408 for the selection, 4429 for the parcel
// and terrain group ...), 0 for an id that is no main tool.
int DefaultSubTool(int mainId);
// Every group's remembered sub tool back to its default.
void ResetToolGroups();

// The item procedures of the main-tool buttons and of each group's sub-tool buttons. Pressing
// a main button (notification 0 or 5) makes it the main tool with its group's remembered sub
// tool; pressing a sub button makes it the sub tool and remembers it for its group, and when
// another main tool is current, presses that group's main button first. A release of a main
// button is passed on to the current sub tool's handler (not by the library group's).
int32_t MainSELECT(int32_t id, int32_t notification, intptr_t argument);
int32_t MainPARCEL(int32_t id, int32_t notification, intptr_t argument);
int32_t MainBUILD(int32_t id, int32_t notification, intptr_t argument);
int32_t MainFLOOR(int32_t id, int32_t notification, intptr_t argument);
int32_t MainSLAB(int32_t id, int32_t notification, intptr_t argument);
int32_t MainWALL(int32_t id, int32_t notification, intptr_t argument);
int32_t MainROOF(int32_t id, int32_t notification, intptr_t argument);
int32_t MainOBJECT(int32_t id, int32_t notification, intptr_t argument);
int32_t MainSOLID(int32_t id, int32_t notification, intptr_t argument);
int32_t MainLIBRARY(int32_t id, int32_t notification, intptr_t argument);
int32_t MainCNSTR(int32_t id, int32_t notification, intptr_t argument);
int32_t MainMDFRS(int32_t id, int32_t notification, intptr_t argument);
int32_t MainSCENE(int32_t id, int32_t notification, intptr_t argument);
int32_t MainFREEFORM(int32_t id, int32_t notification, intptr_t argument);
int32_t SubSELECT(int32_t id, int32_t notification, intptr_t argument);
int32_t SubPARCEL(int32_t id, int32_t notification, intptr_t argument);
int32_t SubBUILD(int32_t id, int32_t notification, intptr_t argument);
int32_t SubFLOOR(int32_t id, int32_t notification, intptr_t argument);
int32_t SubSLAB(int32_t id, int32_t notification, intptr_t argument);
int32_t SubWALL(int32_t id, int32_t notification, intptr_t argument);
int32_t SubROOF(int32_t id, int32_t notification, intptr_t argument);
int32_t SubOBJECT(int32_t id, int32_t notification, intptr_t argument);
int32_t SubLIBRARY(int32_t id, int32_t notification, intptr_t argument);
int32_t SubCNSTR(int32_t id, int32_t notification, intptr_t argument);
int32_t SubMDFRS(int32_t id, int32_t notification, intptr_t argument);
int32_t SubSOLID(int32_t id, int32_t notification, intptr_t argument);
int32_t SubSCENE(int32_t id, int32_t notification, intptr_t argument);
int32_t SubFREEFORM(int32_t id, int32_t notification, intptr_t argument);

// The number of the first floor that a floor builder makes: 0 or 1.
extern int FloorNumbering;
const int kMenuGroundFloor = 223;  // "&Ground Floor (0)"
const int kMenuFirstFloor = 224;   // "&First Floor (1)"
// The floor-numbering menu entry follows numbering: item 223 is checked for 0, 224 for 1.
void UpdateGroundFloorMenu(int numbering);

// ---------------------------------------------------------------------------------------------
// The rubber trace (rubber_trace.cpp)
// ---------------------------------------------------------------------------------------------

const int kRubberTraceLineSize = 512;  // longer lines are cut
// Switches the rubber trace on or off (off at start); returns the previous setting.
int SetRubberTrace(int on);
// One printf-style line into the trace window (category 1) and rubber.trc in the program's
// folder while the rubber trace is on; nothing otherwise.
void RubberTrace(const char* format, ...);

// Whether the screen box from (x0, y0) to (x1, y1) meets the bounding rectangle of the area.
int LassoBoxOverlaps(double x0, double y0, double x1, double y1);

// ---------------------------------------------------------------------------------------------
// Clicks, beeps and nested tools (rubber_state.cpp)
// ---------------------------------------------------------------------------------------------

// The flags of the last mouse-button event; kClickSecondButton marks the second button.
extern int LastClickFlags;
const int kClickSecondButton = 0x02;
// The standard message beep.
void Beep();
// Set when a click on something selected is to move it: the drag tool takes the selection.
extern int DragSelection;
// The tool that CallRubber was asked to start last (17: the drag tool), 0 for none, and the
// value and flags it was asked with, whether or not it started.
const int kToolDrag = 17;
struct NestedToolRecord {
  int code;
  int value;
  int flags;
};
extern NestedToolRecord NestedTool;
// (CallRubber, the engine's start of a nested tool, is declared with the rubber engine; it
// also keeps its arguments here.)

// Drawing services the model store calls (drawing_services.cpp): the element switch, the
// polygon drawing style, the prompt, the builders of walls and solids, the transformation sub
// tool and the copies of elements.
// ---------------------------------------------------------------------------------------------

// Non-zero when the current tool turns a finished drawn polygon into an element.
extern int ElemSwitch;
// The first polygon drawing style (359 to 362; SetPolyDrawStyle sets and asks it).
const int kPolyStyleFirst = 359;
// The prompt of the status line: PromptPrintf formats string id as a printf format;
// ShowCurrentPrompt shows the current tool's prompt (empty while the tool table is not built).
// (rubber_prompt.cpp) PromptText is the prompt line's buffer.
extern char PromptText[256];
void PromptPrintf(int id, ...);
void ShowCurrentPrompt();
// A WALL of vertical faces standing on the outline's edges, one floor height high (the
// current default), each face on its plane and in the depth list; null for an outline of
// fewer than three vertices. The outline itself is not used up.
Node* BrickWall(POLY* outline);
// The solid builder: not built yet, it makes nothing and returns null.
Node* BuildSolidElem(POLY* outline);
// Runs the current transformation sub tool on the active items: not built yet, nothing.
void RunTransformSubTool();
// A new unlinked node of the node's kind with a copy of its own fields (the polygon chain
// copied with new points, adopted and put into the depth list); null with warning 9200/9209
// for a kind that cannot be copied, 9200/9210 when the chain does not begin with a POLY.
Node* CopyElemNode(Node* node);
// Copies the children of node under copy, in order and recursively; objects only when
// withObjects is set.
void CopyElemSubtree(Node* node, Node* copy, int withObjects);

// Shifting a floor (floor_shift.cpp)
// ---------------------------------------------------------------------------------------------

// Moves a floor by a number of storeys and a height: its number changes by levels, its base
// level and every point under it by height (a point shared by several polygons once), and each
// of its polygons is fitted to its plane again.
void ShiftFloor(FLOOR* floor, double height, int levels);

// Putting new polygons into the model (insert_polys.cpp)
// ---------------------------------------------------------------------------------------------

// Puts a loose chain of new polygons into the model in the target polygon's place: each enters
// the depth list, one off its plane (0x20) is listed on the HyperPlane, active ones (0x08)
// join the active list, state bits 0x01 and 0x04 are cleared on them, their cells and points;
// then the replacement is made through PushReplacePoly (recorded while undo recording is on),
// which moves the target's placed objects to the first new polygon and deletes or holds the
// target.
void InsertPolysInModel(POLY* target, POLY* chain);

// Sun, drawing styles and select switches (tool_settings.cpp)
// ---------------------------------------------------------------------------------------------

// The sun: direction times distance, the unit direction and the distance.
struct SunVectorRecord {
  Vec3 vector;
  Vec3 direction;
  double distance;
};
extern SunVectorRecord SunVector;
// Takes the sun direction and distance from the options.
void InitSunVector();

// The sun settings of the sun tools: day of the year, local solar time, the site and north.
struct SunSettingsRecord {
  int32_t dayIndex;
  int32_t minutes;
  double latitude;
  double longitude;
  Vec3 north;
};
extern SunSettingsRecord SunSettings;
const int kSunItems[4] = {4234, 4236, 4238, 4240};  // the sun panel's switches in the block
// The 52-byte sun block of the settings blocks: day index, solar time, latitude, longitude,
// north direction, then the states of items 4234, 4236, 4238 and 4240.
void SaveSunState();
int LoadSunState();
int SkipSunState();
// The time-zone offset of the sun tools in minutes.
void SetTimeZone(int minutes);
int GetTimeZone();

// The polygon drawing style, 359 to 362: a negative value only asks; returns the previous.
int SetPolyDrawStyle(int value);
// The three select-tool switches, bits 0 to 2: a negative value only asks; returns the previous.
int SetSelectFlags(int bits);
// The current drawing method: the item id of the pressed drawing-method button.
extern int CurDrawMethod;

// ---------------------------------------------------------------------------------------------
// The running tool's click state (join_state.cpp)
// ---------------------------------------------------------------------------------------------

// The number of clicks of the running tool so far, its temporary polygon (for the Join tool
// the newest outline, whose node link names the outline it was made from) and the current
// point (the cursor in model coordinates).
extern int RubberClicks;
extern POLY* TempPoly;
extern Vec3 RubberPoint;
const int kSubToolJoin = 4530;  // the Join tool's sub-tool command
