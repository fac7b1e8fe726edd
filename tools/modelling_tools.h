// The further modelling tools: smoothing normals of the selection, the Sphere tool, the Stairs
// tool, the Adjust tool, the projection tools and the constructor projection, with their item
// procedures, panel resets and the start-up binding of their tool codes.
#pragma once

#include <stdint.h>

#include "geometry/geometry.h"
#include "model/model.h"
#include "tools/sweep_tools.h"  // CapEnds, the end-face switch shared with the sweeps
#include "shell/item_state_service.h"

// ---------------------------------------------------------------------------------------------
// Smoothing of the selection (smooth_selection.cpp)
// ---------------------------------------------------------------------------------------------

// Menu commands 196 and 197.
const int kCmdSmoothSelection = 196, kCmdRemoveSmoothing = 197;
// Command 196: smoothing normals for the selected polygons by the render settings' smoothing
// angle, then the view repainted.
void SmoothSelection();
// Command 197: every vertex word of the selected polygons and their holes cleared.
void RemoveSmoothing();
// The computation over SelPolyHead: each vertex node gets the average normal of the listed
// polygons at its point whose directions lie within the cosine limit of its group's seed
// polygon (opposite orientations count alike). Constructor polygons and polygons without a
// plane or on the HyperPlane keep their words.
void SmoothPolyNormals(double cosLimit);
// SelPolyHead becomes the list of the sibling chain from first on.
void SetSmoothPolyList(POLY* first);
// SmoothPolyNormals with the cosine of the angle (radians), then the list is freed.
void SmoothPolyListAngle(double angle);

// ---------------------------------------------------------------------------------------------
// The Sphere tool (sphere_tool.cpp)
// ---------------------------------------------------------------------------------------------

const int kToolSphere = 33;
const int kItemSphereRadiusLock = 5132, kItemSphereRadius = 5133, kItemSphereCaps = 5134,
          kItemSphereAxisInPlane = 5135;
const int kPromptSphereCentre = 8035, kPromptSphereEquator = 8036, kPromptSphereOpening = 8037;
const int kKeySphereWhole = 8224;

struct SphereStateRecord {
  int32_t n;                 // pieces of the half circle and sweep steps of the whole sphere
  Vec3 centre, equator;
  double radius;
  int32_t axisInPlane;       // item 5135 at the equator click
  POLY* profile;             // half circle of n + 1 vertices, a working polygon
  LineRecord axis;           // the sphere's axis
  Vec3 e1, e2;               // measure the opening angle about the axis
  double sweep;              // radians, may be negative
  int32_t steps;             // sweep steps k
  int32_t quadrant, direction, whole;
  int32_t savedCapEnds;
  int32_t statusSaved;
  StatusState status;
  int32_t circleCount;       // points of the rubber circle
  Vec3* circle;              // the rubber circle's model points
};
extern SphereStateRecord SphereState;

// The half-circle profile of the sphere through centre and equator in n pieces (n + 1 vertices,
// a working polygon with its private plane) and the sphere's axis and opening frame; null when
// the equator point lies on the centre or n < 2.
POLY* MakeSphereProfile(const Vec3* centre, const Vec3* equator, const Vec3* normal, int n,
                        int axisInPlane, LineRecord* axis, Vec3* e1, Vec3* e2);
// The opening of ASK MOV with the cursor direction d from the centre: quadrant, direction
// flag, steps and sweep of SphereState; shift: free angle, n steps.
void SphereOpening(const Vec3* cursor, int shift);
// The faces of the sphere from the profile swept k steps by the sweep angle about the axis,
// each on its shared plane, with the smoothing normals from the centre; caps close an opened
// sphere. Null when fewer than two profile copies result. The profile stays the caller's.
POLY* BuildSphereFaces(POLY* profile, const LineRecord* axis, const Vec3* centre, int steps,
                       double sweep, int caps);
int32_t Sphere(int32_t msg, int32_t arg);
int32_t Dyn_Sphere(int32_t id, int32_t notification, intptr_t argument);
void ResetSphereItems();

// ---------------------------------------------------------------------------------------------
// The Stairs tool (stairs_tool.cpp)
// ---------------------------------------------------------------------------------------------

const int kToolStairs = 54;
const int kItemStairTread = 5107, kItemStair5108 = 5108, kItemStairWidth = 5109,
          kItemStairWidthLock = 5110, kItemStairRun = 5111, kItemStairRunLock = 5112,
          kItemStairHeight = 5113, kItemStairHeightLock = 5114, kItemStairRail = 5115,
          kItemStairRailHeight = 5116, kItemStairSides = 5117, kItemStairCount = 5122,
          kItemStairTreadShown = 5123, kItemStairRiser = 5124, kItemStairComfort = 5125;
const int kPromptStairs = 8060;  // + step
const int kTextNoSteps = 8064;   // shown in the step fields while the run gives no step
const double kMinTreadFloor = 0.2;
// The most steps a flight may have: its side profile (2n + 1 vertices) must fit a polygon.
const int kMaxStairSteps = (kMaxPolyCorners - 2) / 2;
const int kStairWidthPending = 1, kStairRunPending = 2, kStairHeightPending = 4;

struct StairsStateRecord {
  Vec3 p0, widthEnd, runEnd, top;
  Vec3 w, g, h;              // width, run and height vectors
  Vec3 widthDir, runDir;
  double width, run, height;
  double minTread;
  int32_t steps;             // 0: the run is shorter than one tread (no steps)
  double tread, riser, comfort;
  Vec3 stepVec, riserVec;
  int32_t rail, closedSides;
  double railHeight;
  int32_t pending;
  int32_t step;              // 0 start point .. 3 height, -1 finished
  POLY* baseLine;
  StatusState status;
};
extern StairsStateRecord StairsState;

// The whole number of minimum treads in the run, a small epsilon added before truncating so
// that a run lying on a multiple of the tread in decimal (0.6 / 0.2) is not a step short; 0
// when the tread is not positive; at most kMaxStairSteps.
int StairStepCount(double run, double minTread);
// The plan of the flight from P0 to R: steps, tread, step vector, TempPoly and its sibling
// (moved by W); with no steps the tread is 0 and no plan is made.
void BuildStairPlan();
// The side profile up to R + H: riser, comfort value, riser vector, TempPoly pair of 2n + 1
// vertices; nothing with no steps.
void BuildStairProfile();
// The finished flight: the element from the two profiles (risers, treads, sides or rails);
// null when the flight has no steps. TempPoly is released.
Node* BuildStairs();
int32_t Stairs(int32_t msg, int32_t arg);
int32_t Dyn_Stairs(int32_t id, int32_t notification, intptr_t argument);
void ResetStairsPanel();

// ---------------------------------------------------------------------------------------------
// The Adjust tool (adjust_tool.cpp)
// ---------------------------------------------------------------------------------------------

const int kToolAdjust = 21;
const int kPromptAdjust = 8045, kPromptAdjustNoFaces = 8048;
const int kMsgSelectionCaption = 9200, kMsgNothingSelected = 9201;
// The adjusted copy of the polygon for the displacement against the listed faces; null when
// the displacement does not lie in the polygon's plane or nothing results.
POLY* AdjustSelection(POLY* polygon, LINK* faces, const Vec3* displacement);
// Puts the adjusted polygon in the polygon's place (recorded for undo); with a null result the
// polygon stays as it is. 1 when the polygon was replaced.
int ApplyAdjustResult(POLY* polygon, POLY* result);
int32_t Adjust(int32_t msg, int32_t arg);

// ---------------------------------------------------------------------------------------------
// The constructor projection (const_project.cpp)
// ---------------------------------------------------------------------------------------------

const int kToolConstProject = 40;
const int kItemCentralProjection = 5081;
const int kPromptProject = 8050, kPromptConstProjectEnd = 8055;
extern int32_t CentralProjection;
// The profile projected onto the current plane from the centre (central) or along the
// direction (parallel), attached to the current plane as a registered constructor that is the
// only active element; null when the projection fails.
Node* MakeProjectedCnstr(POLY* profile, int central, const Vec3* point, const Vec3* direction);
int32_t ConstProject(int32_t msg, int32_t arg);
// The projection tools' shared steps: the outline input's own prompt under the projection
// prompts (answers ASK HLP with -1), and the outline the input handed back on RET taken as the
// tool's profile (false when it gave none).
int32_t ShowProjectionInputPrompt();
bool TakeReturnedProfile();
int32_t Dyn_CnstrPrj(int32_t id, int32_t notification, intptr_t argument);
void ResetCnstrPrjPanel();

// ---------------------------------------------------------------------------------------------
// The projection tools (projection_tools.cpp) and the cut they apply (cut_result.cpp)
// ---------------------------------------------------------------------------------------------

const int kToolProjection = 22;
const int kPromptProjectNoFaces = 8054;
struct ProjectionStateRecord {
  int32_t command;           // the sub-tool command when the tool started
  int32_t step;              // 0 profile input, 1 first point, 2 direction, 3 piece choice
  Vec3 first, second, direction;
  int32_t planeMode;         // DefProject without selected faces: onto the working plane
  POLY* preview;
  ImprintLists pieces;       // inside and outside the projected outline
  int32_t closedItemState, restoreClosedItem;
  int32_t capEndsSuspended, savedCapEnds;
  int32_t failed;
  int32_t cutOption;         // item 5136
};
extern ProjectionStateRecord ProjectionState;
// Tool code 22: Project for sub-tool 4415, DormerProject for 4484, DefProject for 4490; 0 for
// any other command.
int32_t ProjectTool(int32_t msg, int32_t arg);
int32_t Project(int32_t msg, int32_t arg);
int32_t DefProject(int32_t msg, int32_t arg);
// The dormer of the roof tools: side faces from the profile down to the selected roof faces,
// which are cut open along them (one undo step: each face replaced by its pieces outside the
// opening, a face wholly inside it deleted); the side faces become a roof element, with a copy
// of the profile in front as the dormer's front face when item 4961 is down; item 4960 makes
// another copy a wall of its own.
int32_t DormerProject(int32_t msg, int32_t arg);
const int kSubToolDormer = 4484;
const int kItemDormerWall = 4960, kItemDormerFront = 4961;
int32_t Dyn_Project(int32_t id, int32_t notification, intptr_t argument);
// The outlines of the listed pieces (and their holes) in the highlight colour.
void DrawProjectionPieces(LINK* list);
// The application of a cut to two piece lists, which it takes over (each piece's sibling link
// names the face it was cut from). The undo step is closed first; the side that the cutting
// panel chooses remains (4838 side 1, 4839 side 2, 4840 both; none down: side 1): the pieces
// of each face replace it in its element, undoably, taking over its looks, and the other
// side's pieces are deleted. With item 4841 up the cut takes over the collected selection
// (SelPolyHead becomes empty) and the faces of it not replaced (those wholly on the side that
// goes) have their library link cut and are deleted, undoably (CutLibLinkUndoable); with 4841
// down they stay. The points of the last changed element are welded. Returns the number of
// faces replaced.
int ApplyCutLists(LINK* side1, LINK* side2);
// The whole application with the cover pieces of a cut by a plane (ApplyCutLists is it
// without covers). With item 4849 up the covers are made: a cover that is a selected face
// lying in the plane (its sibling link names it) goes with the pieces of side 1 when 4838 is
// down, else with side 2; the others become a new slab, wall, roof or object (4844-4847, each
// cover with its kind's default shade), join the element of the remaining pieces when those
// come from one element (4843; from several: a new object), or become a constructor (4848,
// and any cover that is not closed). With 4849 down the covers are deleted. All three lists
// are taken over; one undo step.
int ApplyCut(LINK* side1, LINK* side2, LINK* covers);
// The projection tools' form: the inside pieces are side 1, the outside ones side 2; the flag
// (the cut option of item 5136) is not used.
int ApplyCutResult(int flag, LINK* inside, LINK* outside);
// Each face named by the pieces of the list is replaced by its pieces as ApplyCutLists does for
// the remaining side (the list is taken over) and leaves SelPolyHead; the number replaced is
// added to replaced (when given). The element of the last replacement, or null.
Node* ReplaceFacesByPieces(LINK** list, int* replaced);

// ---------------------------------------------------------------------------------------------
// The cutting tool (cutting_tool.cpp): the selected faces cut by a plane
// ---------------------------------------------------------------------------------------------

// Items of the panels cutremain (the side that remains, leftovers) and cutcover (the covers).
const int kItemSide1 = 4838, kItemSide2 = 4839, kItemBothSides = 4840, kItemDropLeftovers = 4841;
const int kItemCoverJoin = 4843, kItemCoverSlab = 4844, kItemCoverWall = 4845,
          kItemCoverRoof = 4846, kItemCoverObject = 4847, kItemCoverCnstr = 4848,
          kItemCoverNone = 4849;
const int kPromptCut = 8410, kPromptCutNoFaces = 8411, kPromptCutPieces = 8412;
const int kMsgCutPieceSide = 9291, kMsgCutCaption = 9424, kMsgCutMissed = 9425;

struct CuttingStateRecord {
  int32_t state;      // 0 waiting for the plane (the plane method on top), 1 pieces shown
  LINK* side1;        // pieces below the plane (side mark 0x0800), sibling link: their face
  LINK* side2;        // pieces above it (0x1000)
  LINK* covers;       // pieces lying in the plane (0x1800): covers, and selected faces in it
  LINK* holes;        // every hole of a selected face, once
  PlaneEq plane;
  void* savedCursor;  // the cursor override before the cutting cursor
  int32_t cursorSet;
  int32_t busy;
  int32_t drawnMode;  // what DRW drew last: bit 0 side 1, bit 1 side 2, bit 2 covers
};
extern CuttingStateRecord CuttingState;

// Tool code 24 (sub tools 4414 and 4481): a right-button start cuts by the working plane,
// any other start defines the plane with the plane method on top; the pieces are shown
// until a click applies the cut (ApplyCut) or Escape drops it.
int32_t Cutting(int32_t msg, int32_t arg);
// Cuts the polygons of SelPolyHead by the plane into the three piece lists of CuttingState:
// 1 when the plane passes through them (there is a cover piece); else the pieces are deleted,
// warning 9424/9425 is shown and the answer is 0. Pieces run as the faces they came from; a
// cover that repeats a selected face lying in the plane is dropped (the face stays).
int SplitSelectionByPlane(const PlaneEq* plane);
// The outlines of the listed polygons in the current draw mode and the colour.
void DrawPieceList(LINK* list, int colour);


// ---------------------------------------------------------------------------------------------
// Start-up (modelling_registry.cpp)
// ---------------------------------------------------------------------------------------------

// The normal of a polygon's vertex order (Newell's sum), twice its area long.
Vec3 WindingNormal(const POLY* p);

// The item procedures of the text panels (text_tool.cpp) and of the rounding panel
// (round_tool.cpp), bound by name with the tool panels.
int32_t Dyn_RichText(int32_t id, int32_t notification, intptr_t data);
int32_t Dyn_VRound(int32_t id, int32_t notification, intptr_t data);

// The surface test tool (tool code 123, surface_test_tool.cpp) and its binding.
int32_t SurfConnect(int32_t msg, int32_t arg);
void RegisterSurfaceTestTool();

// Binds the tool procs and item procedures above; once at start-up.
void RegisterModellingTools();
// Reads the tool options of these tools and resets their panels; at each refresh of the tool
// panels.
void InitModellingTools();
