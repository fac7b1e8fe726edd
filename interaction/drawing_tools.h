// The basic drawing tools on the rubber engine: the polygon input of tool code 1 (polygon,
// rectangle and regular polygon), the input in a vertical plane, the polygon input under other
// prompts, the element outline tools, the vertex editing tool ModPoly, and the shared
// operations by which tools put changed outlines back into the model.
#pragma once

#include <stdint.h>

#include "model/model.h"

typedef int32_t (*RubberProc)(int32_t msg, int32_t arg);

// ---- the polygon input (poly_input.cpp, rect_poly.cpp, regular_poly.cpp) ----------------------

// Polygon-input sub-types: the items of the drawing-method buttons.
const int kSubTypePoly = 4167, kSubTypePolyB = 4168, kSubTypeSide = 4169, kSubTypeCentre = 4170,
          kSubTypeDiameter = 4171, kSubTypeInert1 = 4172, kSubTypeInert2 = 4173,
          kSubTypeVertical = 4174, kSubTypeRect = 4175, kSubTypeInert3 = 4176,
          kSubTypeCentre2 = 4177, kSubTypeDiameter2 = 4178;
// The close-polygon switch: pressed, the outline is a closed polygon; released, a polyline.
const int kItemClosePoly = 4176;
// Disabled while a polygon input runs.
const int kItemPolyInputBusy = 4205;
// The side-count field of regular polygons.
const int kItemSideCount = 4163;
// The drawing styles of the General preferences: 362 outline only, 361 with the closing
// line, 360 and 359 completing a rectangle from one vertex, 360 a parallelogram from two.
const int kStyleRectAndParallel = 360, kStyleRect = 359, kStyleClosingLine = 361,
          kStyleOutline = 362;
// Two clicks are one point closer than this; a point is off a plane from this distance on.
const double kSamePointTol = 0.001;
const double kOffPlaneTol = 1e-5;
// Polygon flags of a non-planar outline (on the HyperPlane). A polygon that a nested input
// hands back belongs to the model when it bears the state mark 0x40 (kStateMark).
const uint8_t kPolyNonPlanarFlags = kPolyOwnHyperPlane | kPolyOnHyperPlane;
// Message numbers of the polygon input.
const int kMsgPlaneCaption = 9034, kMsgOffPlane = 9039, kMsgNoLinePlane = 9040;
const int kMsgPickCaption = 9030, kMsgPickOpen = 9031, kMsgPickNothing = 9032,
          kMsgPickMany = 9033, kMsgPickMoved = 9038;
// Prompts: 8165 first vertex, 8166 next vertex, 8167 + clicks of the rectangle, 8170/8173/8176
// + step of the regular polygons.
const int kPromptPolyFirst = 8165, kPromptPolyNext = 8166, kPromptRect = 8167,
          kPromptRegularCentre = 8170, kPromptRegularDiameter = 8173, kPromptRegularSide = 8176;

int32_t Poly(int32_t msg, int32_t arg);
int32_t RectPoly(int32_t msg, int32_t arg);
int32_t RegularPoly(int32_t msg, int32_t arg);
int32_t PPoly(int32_t msg, int32_t arg);
// A new loose polygon with the outline of another: its plane, kind, material, flags and vertex
// attributes, the same points shared, or new points at their places with flag 0x80; null
// without a polygon or memory.
POLY* CopyPolyOutline(POLY* polygon, int flags);
// The proc that PPoly runs (set by a tool before it starts code 50).
void SetPPolyProc(RubberProc proc);
// Takes an existing polygon as the input's result: null deletes TempPoly and gives 0, -1 and
// a polygon give 1 (see the polygon input).
int GetContour(POLY* polygon);
// The polygon that an ending click picked: a polygon, (POLY*)-1 for the active contours, or
// null (with its warning).
POLY* PickContourPoly(int count);
const intptr_t kActiveContours = -1;
// The preference "Current Plane by Object Base": a negative value only reads it.
int SetPlaneByObjectBase(int value);
// The average of the last finished input's vertices (or of the taken polygon).
void GetContourCentre(Vec3* out);
// The plane of the input: the plane under the cursor, else the working plane, else the base
// plane (null when none exists).
PLANE* ChooseInputPlane();
// Sub tools whose outline may leave the input plane (it is then made non-planar).
int SubToolMayLeavePlane(int subTool);
// The frame of the regular polygon's cut step: the axis direction through the centre, the
// start vertex, the side count, a closed outline, the doubled variant. It also resets the
// sweep direction (positive until the cursor first moves to the other side of the start
// vertex) and the values RegularPolyAngle remembers.
void SetRegularPolyFrame(const Vec3* axis, const Vec3* centre, const Vec3* start, int sides,
                         int closed, int doubled);
// The cut by the cursor (CurrentPoint) about the frame: the angle cut away in radians
// (negative in the negative sweep direction; whole steps, or any angle while Shift is held for
// the plain variants), the angle from the start vertex, turned positively, at which the kept
// arc begins, and the angle between neighbouring points of the kept arc: a whole step (2 pi /
// N, pi / N for the doubled variants) when the cut is by whole steps, the rest of the turn
// (2 pi - |cut|) shared among N steps for a free angle, so that the N + 1 points from the
// start angle on fill the kept arc. Angles below two degrees count as none; a cut reaching the
// whole turn counts as none, or as one step less for a closed outline while the cursor lies
// outside the circle through the start vertex. 1 when the cut, the whole steps or the cursor's
// side of that circle changed since the last call; null outs are skipped.
int RegularPolyAngle(double* cutAngle, double* startAngle, double* step);
// The corner radius and cut angle of the regular polygon's cut step.
extern double RegularPolyValues[2];
// Set by a tool that runs the regular polygon input inside itself (the column's next
// cross-section): its end makes no constructor point at the centre.
extern int32_t RegularPolyNested;
// The repeated-click check of the polygon input (on by default).
extern int32_t RepeatedPointCheck;
// Where the last polygon input's contour centre lies.
extern Vec3 ContourCentre;
// Shared by the polygon inputs: the plane the outline is drawn on, the state of the close
// switch, a model line of the rubber, the point a DRW draws at (the drawn point while erasing,
// else the cursor), a point projected again, the distance of two points, the rectangle of two
// diagonal corners along the plane's axes, the end of a drawn outline (click order,
// counter-clockwise, contour centre, info line: 1) and the deletion of TempPoly.
extern PLANE* InputPlane;
bool CloseSwitch();
void RubberModelLine(const Vec3& a, const Vec3& b);
const Vec3& RubberDrawPoint();
void Reproject(VRTX* point);
double Dist(const Vec3& a, const Vec3& b);
void PlaneRectangle(const PLANE* plane, const Vec3& a, const Vec3& c, Vec3* b, Vec3* d);
int FinishDrawnOutline(bool closed);
// An outline of three or more vertices put on the shared plane of its equation (a non-planar
// one on the HyperPlane); a line stays loose.
void PutOutlineOnPlane(POLY* polygon);
void DropTempPoly();

// ---- the polygon input under other prompts and the element outline tools (outline_tools.cpp)

int32_t PolyPrompt101(int32_t msg, int32_t arg);
int32_t PolyPrompt102(int32_t msg, int32_t arg);
int32_t PolyPrompt103(int32_t msg, int32_t arg);
int32_t ElemOutline(int32_t msg, int32_t arg);
int32_t WallOutline(int32_t msg, int32_t arg);
int32_t AuxOutline(int32_t msg, int32_t arg);
// The item that chooses whether the wall input runs in a vertical plane; disabled while the
// wall input runs.
const int kItemWallVertical = 4917;

// ---- ModPoly and the replacing of outlines (mod_poly.cpp, outline_replace.cpp) ---------------

int32_t ModPoly(int32_t msg, int32_t arg);
// Message numbers of ModPoly.
const int kMsgRunCaption = 9041, kMsgRunCount = 9042, kMsgPieceCaption = 9034,
          kMsgPieceCollinear = 9035;
// Prompts of ModPoly: before the first click, while inserting, while moving a vertex.
const int kPromptModPoly = 8265, kPromptModInsert = 8266, kPromptModMove = 8267;
// The correction of a clicked polygon: repeated and collinear vertices removed, holes merged.
// 1 corrected, 0 not needed, -1 failed (with its trace line).
int CorrectPoly(POLY* polygon);
// Like InsertPolysInModel, with the old polygon's holes carried into the new outline; flag 1
// puts the result into the model at once, 0 only collects the pair for a later
// InsertCollectedPolys. The resulting chain, or null.
POLY* ReplaceOutline(POLY* old, POLY* chain, int flag);
// Puts every pair collected by ReplaceOutline with flag 0 into the model.
void InsertCollectedPolys();
// A new vertex with a new point at the position before / after the node (as the new head when
// the node is the head / null). 1, or 0 when memory ran out ("Something happened").
int InsertVertexBefore(POLY* polygon, EDGE* node, const Vec3* point);
int InsertVertexAfter(POLY* polygon, EDGE* node, const Vec3* point);
// The tool point chain: a vertex node appended unless it repeats the last one (within 1e-6);
// a given shared point is retained, otherwise a new one is made at the position.
EDGE* AppendPointToChain(VRTX* shared, const Vec3* point);
// The first and last node of the tool point chain (the caller takes the chain and clears them).
extern EDGE* ToolChainFirst;
extern EDGE* ToolChainLast;
// A polygon with the attributes and plane of the given one and the vertex chain.
POLY* PolyFromPointList(POLY* polygon, EDGE* chain);
// A free polygon of two or more vertices becomes a constructor (mode 1: the only active
// element, other non-zero modes: added to the active list); its father when it has one; null
// (and the polygon deleted) with fewer vertices.
Node* AdoptPolyAsCnstr(POLY* polygon, int mode);
