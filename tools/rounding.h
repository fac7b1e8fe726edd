// Rounding of solid edges and corners: the boundary representation each rounding computation
// builds of the bodies it touches (vertices, edges and faces cross-linked by LINK lists), the
// edge bands, the vertex balls, the corners without a ball, the driver that turns picks into
// new faces and trimmed outlines, and the rounding tool with its panel procedure.
#pragma once

#include <stdint.h>

#include "geometry/geometry.h"
#include "model/model.h"

// ---------------------------------------------------------------------------------------------
// Topology (round_topology.cpp)
// ---------------------------------------------------------------------------------------------

struct RoundVertex;
struct RoundEdge;
struct RoundFace;

// Flags of a vertex and an edge.
const uint8_t kRoundMarked = 0x01;     // chosen for rounding
const uint8_t kRoundStartFitted = 0x02;  // edge: the band's start end is fitted to a face
const uint8_t kRoundEndFitted = 0x04;    // edge: the band's end end is fitted
const uint8_t kRoundNonConvex = 0x08;    // vertex: some face turns the wrong way here

struct RoundVertex {
  VRTX* point;
  int32_t edgeCount;
  uint8_t flags;
  PointPolygon* cornerResult;  // the ball's triangles while the vertex stage runs
  LINK* edges;                 // RoundEdge, most recent first
  LINK* faces;                 // RoundFace
  RoundVertex* next;
};

struct RoundEdge {
  VRTX* startPoint;
  VRTX* endPoint;
  uint8_t flags;
  double setback;      // distance from the edge to the band's tangent lines
  PointPolygon* band;  // the band's quads, null when not rounded
  RoundVertex* startVertex;
  RoundVertex* endVertex;
  RoundFace* firstFace;
  RoundFace* secondFace;  // null for a boundary edge
  RoundEdge* next;
};

struct RoundFace {
  POLY* polygon;
  int32_t vertexCount;
  PointPolygon** slots;  // one per corner in vertex-list order, what replaces the corner
  LINK* vertices;        // RoundVertex
  LINK* edges;           // RoundEdge
  RoundFace* next;
};

struct RoundBody {
  Node* element;
  RoundVertex* vertices;
  RoundEdge* edges;
  RoundFace* faces;
  RoundBody* next;
};

// The lists the builders work on (those of the body being built or looked up).
extern RoundVertex* RoundCurVertices;
extern RoundEdge* RoundCurEdges;
extern RoundFace* RoundCurFaces;
extern RoundEdge* RoundCurEdge;
extern RoundFace* RoundCurFace;

RoundVertex* FindOrAddRoundVertex(VRTX* point);
RoundEdge* FindOrAddRoundEdge(EDGE* node, POLY* polygon);
RoundFace* MakeRoundFace(POLY* polygon);
// Null when the element has no polygon. Holes are not read.
RoundBody* BuildRoundBody(Node* element);
void MakeRoundBodyCurrent(RoundBody* body);
void FreeRoundBodies(RoundBody* first);
// 1 when the corner test fails at the face's corner at the point, else 0.
int IsConcaveCorner(VRTX* point, RoundFace* face);
// The first edge of the vertex that bounds the face and the next such edge; false when the
// face has fewer than two edges at the vertex.
bool FindFaceEdges(RoundFace* face, RoundVertex* vertex, RoundEdge** a, RoundEdge** b);
// Whether the polygon's points turn clockwise about its plane's normal (found from the points;
// the polygon is not changed).
bool RoundPolyClockwise(POLY* polygon);
// The corner test of a polygon's vertex-list node: true when the corner is convex.
bool RoundCornerConvex(POLY* polygon, EDGE* node);
// The index of the vertex among the face's corners, -1 when it is not one of them.
int FaceCornerIndex(RoundFace* face, RoundVertex* vertex);
// The other end of an edge and the other face of an edge.
RoundVertex* OtherRoundVertex(RoundEdge* edge, RoundVertex* vertex);
RoundFace* OtherRoundFace(RoundEdge* edge, RoundFace* face);
RoundVertex* FindRoundVertexAt(RoundBody* body, VRTX* point);
RoundEdge* FindRoundEdgeAt(RoundBody* body, VRTX* a, VRTX* b);

// ---------------------------------------------------------------------------------------------
// Edge bands (round_bands.cpp)
// ---------------------------------------------------------------------------------------------

// The two faces of an edge as point polygons whose plane normals point away from the side on
// which the rounding's centre lies; convex: the edge is convex seen from outside.
struct RoundFacePair {
  PointPolygon* first;
  PointPolygon* second;
  int convex;
};

// The number of segments for a turn angle: the integer nearest to angle / (2 pi / s), halves
// going up; s below 1 counts as 1.
int RoundSegmentsFor(double angle, int segments);
// The band of quads of an edge (both ends fitted to the faces at its end vertices and the
// section polylines left in those faces' slots at vertices without a ball); null when the
// faces do not turn (then the edge keeps no band).
PointPolygon* RoundEdgeBand(RoundEdge* edge, RoundFacePair* pair, double radius, int segments);
void ProjectBandEnd(PointPolygon* band, const PlaneEq* plane, const Vec3* direction);
// The section polylines of the band at the vertex written into the slots of the faces there
// that do not hold the edge.
void FillBandSlots(RoundEdge* edge, RoundVertex* vertex);
// Stores a polyline in a face's slot at a corner, oriented from the side that comes from the
// previous corner to the side that goes to the next, merged with what the slot holds.
void StoreSlotPolyline(RoundFace* face, RoundVertex* vertex, PointPolygon* line);
// The band cut by the plane keeping the part on its positive side (or the negative part when
// there is none); the section polylines, or null. The band is replaced in place.
PointPolygon* CutBandByPlane(PointPolygon** band, const PlaneEq* plane);

// ---------------------------------------------------------------------------------------------
// Vertex balls (round_balls.cpp)
// ---------------------------------------------------------------------------------------------

extern Vec3 RoundBallCentre;
PointPolygon* RoundVertexBall(RoundVertex* vertex, double radius, int segments);
PointPolygon* CornerArc(const Vec3* a, const Vec3* da, const Vec3* c, const Vec3* dc, int n);
PointPolygon* TangentArc(const Vec3* a, const Vec3* c, const Vec3* dc, int n);
bool DecomposeInBasis(const Vec3* p, const Vec3* a, const Vec3* b, double* x, double* y,
                      double* z);
PointPolygon* MeshBallPatch(PointPolygon* meridians, const Vec3* centre);

// ---------------------------------------------------------------------------------------------
// Corners without a ball (round_corners.cpp)
// ---------------------------------------------------------------------------------------------

void RoundPlainCorner(RoundVertex* vertex);
int OrderBandAtCorner(PointPolygon** band, RoundFace* face, RoundVertex* vertex,
                      RoundEdge* edge);

// ---------------------------------------------------------------------------------------------
// The driver (round_driver.cpp)
// ---------------------------------------------------------------------------------------------

// A pick list: pairs of cells, the first holding an EDGE (a side's start node) or a VRTX, the
// second its POLY; the second cell links to the next pair.
void AddRoundPick(LINK** list, void* item, POLY* polygon);
void RemoveRoundPick(LINK** list, LINK* pair);
void FreeRoundPicks(LINK** list);
int CountRoundPicks(LINK* list);

// The radius and the segment count of the rounding tool.
struct RoundToolSettings {
  double radius;
  int32_t segments;
};
extern RoundToolSettings RoundSettings;

// The new faces (bands first, then ball triangles), each with the polygon beside which it was
// made as its source; null when nothing can be made. Also replaces RoundTrimmedFaces.
PointPolygon* RoundSelection(LINK** edgePicks, LINK** vertexPicks);
// The trimmed outline of every face of every body of the last computation (LINK cells of
// PointPolygon records whose source is the face's polygon).
extern LINK* RoundTrimmedFaces;
void FreeRoundTrimmedFaces();
// The element of a polygon: its father, or its father's father for a hole.
Node* RoundElementOf(POLY* polygon);

// Messages of the rounding.
const int kMsgRoundingCaption = 9790, kMsgRoundingTurns = 9791, kMsgRoundingTooLarge = 9792;
const int kMsgRoundingTraceCode = 9800;

// ---------------------------------------------------------------------------------------------
// The rounding tool (round_tool.cpp)
// ---------------------------------------------------------------------------------------------

const int kToolVRound = 117;
const int kCmdVRound = 4417;
const int kItemVRoundRadiusLabel = 5267, kItemVRoundRadius = 5268, kItemVRoundCountLabel = 5269,
          kItemVRoundCount = 5270, kItemVRoundUseEdges = 5271, kItemVRoundUseVertices = 5272;
const int kPromptVRound = 8440;  // + step

int32_t VRound(int32_t msg, int32_t arg);
// The tool's pick lists and preview (read by tests).
struct VRoundStateRecord {
  LINK* edgePicks;
  LINK* vertexPicks;
  LINK* selEdges;
  LINK* selVertices;
  int32_t useEdges;
  int32_t useVertices;
  PointPolygon* result;
  int32_t step;
  void* savedCursor;  // the cursor override in force when the tool started
  POLY* newPolys;
};
extern VRoundStateRecord VRoundState;
// The commit of a computed rounding into the model (the END of the tool).
void CommitRounding();
void ResetVRound();

// The selected points and sides of the selection as pairs (point or side start node, polygon),
// each once, merged into the lists held. Flags: bit 0 holes too, bit 1 all selected points.
void CollectSelEdges(int flags, LINK** points, LINK** edges);

// Small vector helpers of the rounding code.
namespace round_math {
inline Vec3 Add(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 Mul(const Vec3& a, double s) { return Vec3{a.x * s, a.y * s, a.z * s}; }
inline double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Len(const Vec3& a) { return VecLength(&a); }
// The unit vector; the zero vector below 1e-8.
inline Vec3 Unit(const Vec3& a) {
  Vec3 u;
  VecNormalize(&u, &a);
  return u;
}
inline Vec3 Normal(const PlaneEq& p) { return Vec3{p.a, p.b, p.c}; }
inline double PlaneValue(const PlaneEq& p, const Vec3& x) {
  return p.a * x.x + p.b * x.y + p.c * x.z + p.d;
}
}  // namespace round_math
