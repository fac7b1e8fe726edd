// The solid tools: prisms, boxes, cylinders, pyramids, cones and columns built from layers of
// outlines, the Brick tool's walls raised from an outline, and the panel set-up of the solid
// sub-tools.
#pragma once

#include <stdint.h>

#include <vector>

#include "model/model.h"

// ---------------------------------------------------------------------------------------------
// Solid construction (solid_build.cpp)
// ---------------------------------------------------------------------------------------------

// The state every solid tool shares. TempPoly holds the base; its sibling link the top, whose
// link may hold a third layer (the reference top while the top is shaped). Holes of the base
// are matched by holes of every layer in the same order.
struct SolidStateRecord {
  PlaneEq topPlane;      // the plane the top lies in
  Vec3 refPoint;         // the contour centre of the base, moved when asked
  Vec3 savedRefPoint;    // the reference point when the base was accepted
  Vec3 axis;             // unit direction from the reference point towards the top
  Vec3 apex;             // the apex of the pyramid tools
  Vec3 columnRef;        // the column's reference point (its first cross-section's centre)
  Vec3 columnAxis;       // the column's axis (unit)
  double height;         // items 5083 / 5088
  double apexHeight;     // item 5086
  double columnStep;     // item 5094: radius step of the next column cross-section
  int32_t valid;         // the current top could be placed
  int32_t baseRemoval;   // the base is an existing face: the solid does not repeat it
  int32_t toolCode;      // 84, 30, 31, 85, 86, 32 or 87: decides the smoothing
};
extern SolidStateRecord SolidState;
// Polygons carrying this state bit are layers of a solid being built; they are not bases.
const uint8_t kStateSolidLayer = 0x01;
// Tool codes of the solid tools.
const int kToolPrism = 84, kToolBox = 30, kToolCylinder = 31, kToolPyramid = 85,
          kToolRectPyramid = 86, kToolCone = 32, kToolColumn = 87;
// Message numbers of the base preparation.
const int kMsgSolidBaseCaption = 9036, kMsgSolidBase = 9037;

// The point where the line through point along direction meets the plane: 1, or 0 when the
// line runs parallel to it (|n . direction| < 1e-6).
int LinePlanePoint(Vec3* out, const PlaneEq* plane, const Vec3* direction, const Vec3* point);
// The side face of base edge a->b with the top points c (above b) and d (above a): a
// quadrilateral, a triangle where c and d meet, or two triangles for a twisted side; each on
// its shared plane with the points retained. With smooth, the smoothing normals of the
// running solid tool go into the vertices' edge words. Null when the points span no plane.
POLY* SideFace(VRTX* a, VRTX* b, VRTX* c, VRTX* d, int smooth);
// A closed face through n points on the plane of the equation, the points retained; the
// plane's view data brought up to date unless the caller does it once for many faces.
POLY* FaceThrough(VRTX* const* points, int n, const PlaneEq& eq, bool updateView = true);
// Puts the second layer (and its holes) on the top plane: 1, or 0 without a plane.
int TopOnPlane();
// The vertices of a layer that lie on one circle about the axis through the reference point
// and whose chords agree: marks[i] is 1 when the edge from vertex i to the next is such a
// chord. The marks are all 0 when the layer is no regular ring.
void RoundEdgeAnalysis(POLY* layer, const Vec3* refPoint, const Vec3* axis,
                       std::vector<char>* marks);
// Turns the layers of TempPoly into side faces and one element of the current main tool's
// kind (registered when asked), its coincident points welded. Null when nothing was made; the
// layers are then still TempPoly's.
Node* AssembleSolid(int registerIt);
// Places the top of a pyramid cut through the top reference point: each top vertex on the
// line from its base vertex towards the apex. 1, or 0 when a line misses the plane.
int FrustumTop(const Vec3* topRef);
// TempPoly from the outline in ReturnedPoly, or from the active contours: 1, or 0 (with the
// warning 9036/9037) when no base can be made.
int PrepareSolidBase(int frustum);
// A solid of the panel heights on an existing polygon (the solid sub-tools 4493 to 4498
// applied to the active contours): the element, not registered, or null.
Node* SolidFromPoly(POLY* polygon);
// The rubber of two layers: the links between corresponding vertices and both outlines.
void DrawLayerLinks(POLY* lower, POLY* upper);
// Deletes TempPoly with every layer after it.
void DropSolidLayers();
// The side faces between a base polygon and its top (same vertex count), appended to faces:
// a face is smooth where the base edge is marked (and the top edge too, with bothMarks).
void SideFacesBetween(POLY* base, POLY* top, const std::vector<char>& baseMarks,
                      const std::vector<char>& topMarks, bool bothMarks,
                      std::vector<POLY*>* faces);
// The polygons linked into one unowned chain, in order.
POLY* MakeChain(const std::vector<POLY*>& polys);

// ---------------------------------------------------------------------------------------------
// The panels of the solid tools (solid_panels.cpp)
// ---------------------------------------------------------------------------------------------

// Panel items of the solid panels.
const int kItemHeightLock = 5082, kItemHeight = 5083, kItemApexLock = 5085,
          kItemApexHeight = 5086, kItemCutLock = 5087, kItemCutHeight = 5088,
          kItemAngleLock = 5089, kItemAngle = 5090, kItemOffsetLock = 5091,
          kItemOffset = 5092, kItemStepLock = 5093, kItemStep = 5094,
          kItemTopMode1 = 5097, kItemTopMode2 = 5098, kItemTopMode3 = 5099,
          kItemTopMode4 = 5100, kItemTopMode0 = 5101, kItemTopOffsetSwitch = 5102,
          kItemTopOffsetLock = 5103, kItemTopOffset = 5104;
// The solid sub-tools.
const int kSubPrism = 4493, kSubBox = 4494, kSubPyramid = 4495, kSubRectPyramid = 4496,
          kSubCylinder = 4497, kSubCone = 4498, kSubColumn = 4501;

// The top mode (0 flat, 1 tilt, 2 all edges, 3 one edge, 4 an edge and its opposite), the
// shaping values and the height lock the panel remembers.
struct SolidPanelRecord {
  int32_t topMode;
  int32_t heightLock;  // 5082 for prisms and the column, 5087 for pyramids
  int32_t rememberedSubType;
  double angle;        // 5090, degrees
  double edgeOffset;   // 5092
  double topOffset;    // 5104
  double cutHeight;    // 5088: the cut height of the pyramids
};
extern SolidPanelRecord SolidPanel;

void SetupPrismPanel(int subTool);
void SetupPyramidPanel(int subTool);
void SetupColumnPanel();
void LeaveSolidPanel(int subTool);
void ResetSolidTopValues();
// The panel set-up of the solid tools at a refresh: the prism panel for sub-tool 4493 and the
// pyramid panel without a sub-tool.
void InitSolidPanels();
int32_t Dyn_SolidTop(int32_t id, int32_t notification, intptr_t argument);
int32_t Dyn_Cylinder(int32_t id, int32_t notification, intptr_t argument);
int32_t Dyn_Pyramid(int32_t id, int32_t notification, intptr_t argument);
// Binds the procs of the solid tools built so far (prisms, pyramids, the Brick tool) to their
// tool codes.
void RegisterSolidTools();

// ---------------------------------------------------------------------------------------------
// The prism and pyramid tools (prism_tools.cpp)
// ---------------------------------------------------------------------------------------------

// The prism procs of tool codes 84, 30 and 31 and the pyramid procs of 85, 86 and 32: each
// sets its prompt base and tool code, then runs the shared proc. A left click after the height
// accepts it for the edge pick of the top; a click on an edge of the top then shapes it by the
// panel's top mode (tilted about the edge, or edges moved in the top's plane) until the next
// click, and so on; a right click or the end of the tool builds the solid.
int32_t Prism(int32_t msg, int32_t arg);
int32_t BoxPrism(int32_t msg, int32_t arg);
int32_t CylinderPrism(int32_t msg, int32_t arg);
int32_t Pyram(int32_t msg, int32_t arg);
int32_t RectPyram(int32_t msg, int32_t arg);
int32_t ConePyram(int32_t msg, int32_t arg);
// The stage of the running prism or pyramid (0 height, 1 edge pick, 2 shaping) and what it
// has accepted (0 nothing, 1 the base, 2 the apex).
int SolidToolStage();
int SolidToolInProgress();

// ---------------------------------------------------------------------------------------------
// The Column tool (column_tool.cpp)
// ---------------------------------------------------------------------------------------------

// 1 when the inner ring lies inside the outer one: both closed, different, on the same real
// plane, the outer not a layer being built, the inner's box strictly inside the outer's, no
// outer vertex inside or on the inner ring and every inner vertex strictly inside the outer.
int RingInside(POLY* inner, POLY* outer);
// The rings of TempPoly (base and top of each segment, oldest first) made into one element:
// a base inside the top below becomes its hole (or that top the base's), side faces smooth
// around the column axis where both rings are regular. Non-zero when the element was made.
int AssembleColumn();
// The Column tool (code 87): a cross-section pulled to a segment's height, its top ring's edges
// moved in its plane while switch 5102 is pressed, then the next cross-section drawn with the
// regular-polygon input about the segment's top centre, and so on.
int32_t Column(int32_t msg, int32_t arg);
// The column's stage (0 idle, 1 height, 2 top ring offset, 3 next cross-section) and its
// finished segments.
int ColumnStage();
int ColumnSegments();

// ---------------------------------------------------------------------------------------------
// The Brick tool (brick_tool.cpp)
// ---------------------------------------------------------------------------------------------

const int kToolBrick = 90;
const int kKeyCtrlTab = 8713;  // Ctrl+Tab: the lock of the focused value field
const int kItemBrickWallVertical = 4917, kItemBrickLock = 4918, kItemBrickHeight = 4919,
          kItemBrickParallelTop = 4920, kItemBrickVertical = 4921;
const int kMsgBrickCaption = 9257, kMsgBrickPerpendicular = 9258;
const int kPromptBrickHeight = 8161;
// The brick height is the model's floor height setting (BuildDefaults), shown in item 4919.
// Top point of an outline point at the given common top level.
void BrickTopPoint(Vec3* out, const Vec3* base, double topLevel);
// A WALL of one quadrilateral face per outline edge with the outline's top as the active
// constructor; null when nothing could be made.
Node* BuildBrick(POLY* outline);
int32_t Brick(int32_t msg, int32_t arg);
int32_t Dyn_Brickup(int32_t id, int32_t notification, intptr_t argument);
