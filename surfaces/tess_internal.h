// The working records and module state that the phases of one surface tessellation share: the
// trim scan tables, the vertex index, the trim chains, the contour store fed to the platform
// tessellator, and the mesh records' constructors. Used only by surfaces/tess_*.cpp and the
// tests of the tessellation; the rest of the program calls TessellateSurfacePoly (surfaces.h).
#pragma once

#include <stdint.h>

#include "surfaces/surfaces.h"

struct GLUtesselator;

// ---- trim scan tables (tess_scan.cpp) ------------------------------------------------------

// An inside interval [lo, hi] of a scan line; while crossings are collected, lo is the crossing's
// value and entering tells whether the loop enters the inside region there.
struct ScanInterval {
  ScanInterval* next;
  double lo;
  double hi;
  uint8_t entering;
};

// 128 scan lines per unit of the first parameter: line k at k / 128, k = 0 .. last. A head is
// null (the whole line inside), kScanOutside (the whole line outside) or an ascending list of
// separate inside intervals.
struct TrimScanTable {
  ScanInterval** heads;
  SurfacePatch* patch;
  int32_t last;
  int32_t rotated;  // 0: lines of constant u, intervals in v; 1: lines of constant v (nv - v)
};
const int32_t kScanLinesPerUnit = 128;
ScanInterval* const kScanOutside = (ScanInterval*)(intptr_t)-1;

// The table of the patch's loops (the segments whose two nodes lie on the patch), in the patch's
// own orientation or turned a quarter ((u, v) read as (nv - v, u)); null (inside everywhere)
// without loops or memory.
TrimScanTable* BuildScanTable(SurfacePatch* patch, TrimLoop* loops, int rotated);
void FreeScanTable(TrimScanTable* table);
// The line test: inside when some interval has lo - 1e-8 < x < hi + 1e-8.
int InScanIntervals(double x, const ScanInterval* line);
// The inside test of a point with the two tables of the current patch (inside when either says
// so; a missing table says inside).
int PointInsideTrim(double u, double v);
int PointInsideTable(const TrimScanTable* table, double u, double v);

// ---- trim chains (tess_chains.cpp) ---------------------------------------------------------

// A piece of a trim loop inside a square: an open piece entering and leaving through its
// border, or a closed loop lying wholly inside it. The interior nodes are those of the loop's
// ring strictly between start and end.
struct TrimChain {
  TrimChain* next;
  TrimNode* start;
  TrimNode* end;
  double us, vs;
  double ue, ve;
  uint8_t flags;
};
const uint8_t kChainClosed = 0x10, kChainOpen = 0x20, kChainUsed = 0x40, kChainHole = 0x80;

TrimChain* GatherCellChains(SurfacePatch* patch, int32_t c, int32_t g);
void FreeChainList(TrimChain* list);  // chains allocated one by one
TrimChain* CollectULineChains(TrimChain* list, SurfacePatch* patch, int32_t line, int32_t c,
                              int32_t g);
TrimChain* CollectVLineChains(TrimChain* list, SurfacePatch* patch, int32_t line, int32_t c,
                              int32_t g);
// The pieces of the list inside the rectangle, in one block (Free), or null.
TrimChain* ClipChainsToRect(TrimChain* list, double ua, double va, double ub, double vb);

// ---- the mesh records (tess_mesh.cpp) ------------------------------------------------------

TessVertex* NewTessVertex(double u, double v, const Vec3* point, const Vec3* normal, uint8_t flags);
void NewTessTriangle(TessVertex* a, TessVertex* b, TessVertex* c, int boundaryEdges);
void RetainTessVertex(TessVertex* vertex);
void ReleaseTessVertex(TessVertex* vertex);
// The surface of the current patch at (u, v) (order 1, blending on): the point and the unit
// normal Sv x Su.
void SurfacePointNormal(double u, double v, Vec3* point, Vec3* normal);
// A vertex evaluated at (u, v) with the flags; null without memory.
TessVertex* NewSurfaceVertex(double u, double v, uint8_t flags);

// ---- refinement (tess_refine.cpp) ----------------------------------------------------------

const int kRefineDepthLimit = 15;
TessVertex* RefineIsoEdge(SurfacePatch* patch, double ua, double va, double ub, double vb,
                          int depth, const Vec3* pointA, const Vec3* pointB, const Vec3* normalA,
                          const Vec3* normalB, uint8_t flags);
int RefineCell(SurfacePatch* patch, double ua, double va, double ub, double vb, int depth,
               TessVertex* c00, TessVertex* c01, TessVertex* c11, TessVertex* c10);
void PushPatchVertex(TessVertex* vertex);
// The vertices of the patch by position while its grid lines and cells are refined: a vertex
// asked for where the patch already has one (the same key of the vertex index) is that one,
// so that crossings of grid lines and the edges that two cells share are evaluated, allocated
// and freed again only once. Without the table every vertex is made anew and the vertex index
// merges them.
void BeginVertexLookup();
void EndVertexLookup();
// The listed vertex at (u, v) given the flags, or a new one (the point and normal evaluated
// when not given) pushed on the patch vertex list; counted as made either way. Null without
// memory.
TessVertex* PatchVertexAt(double u, double v, const Vec3* point, const Vec3* normal, uint8_t flags);

// ---- cells, fans and the vertex index (tess_cells.cpp) -------------------------------------

struct IndexEntry {
  TessVertex* vertex;
  int64_t key;
};
struct VertexIndex {
  IndexEntry* entries;  // 2n: the u-major array, then the v-major array
  int32_t n, m;
};
// The key of the vertex index: the single-precision parameters in steps of 1/32768, major first.
int64_t TessParamKey(double major, double minor);
void BuildVertexIndex();
void FreeVertexIndex();
TessVertex* IndexVertexAt(double u, double v);
int TessellateCell(SurfacePatch* patch, double ua, double va, double ub, double vb, int mask,
                   TessVertex* c00, TessVertex* c01, TessVertex* c11, TessVertex* c10);

// ---- trimmed triangles and the tessellator feed (tess_trim.cpp) ----------------------------

// A point of a contour: the coordinates handed to the tessellator and the vertex as its data.
struct ContourPoint {
  double u, v, z;
  TessVertex* vertex;
};
#ifdef _WIN64
static_assert(sizeof(ContourPoint) == 32, "a contour point is three doubles and a pointer");
#endif

void TessellateTrimmedPatch(TessVertex* a, TessVertex* b, TessVertex* c, TrimChain* chains);
TessVertex* AddTrimPointVertex(SurfacePatch* patch, double u, double v);
// Makes the tessellator and registers its callbacks (null when none could be had).
GLUtesselator* NewTrimTessellator();
void DeleteTrimTessellator(GLUtesselator* tess);
// Hands the contours (points with their vertices) to the tessellator as one polygon; what it
// makes goes to the triangle list.
void FeedTessContours(const ContourPoint* const* contours, const int32_t* counts, int32_t n);
// The trace of contour points, switched on by the first tessellator error.
extern int TessTraceOn;

// ---- the state of one tessellation (tess_driver.cpp) ---------------------------------------

struct TessState {
  GLUtesselator* glu;
  SurfacePatch* patch;
  double tolerance;
  int32_t failures;           // vertices that could not be allocated
  TessVertex* patchVertices;  // every vertex made for the patch, newest first
  TessVertex** uLineHeads;    // nu + 1
  TessVertex** vLineHeads;    // nv + 1
  TessVertex** columns;       // nu + 1 lists of trim-point vertices, sorted by u, then v
  TessTriangle* triangles;
  int32_t triangleCount;
  int32_t refineCount;
  int32_t madeVertices;  // vertices made by the refinement of the current patch
  int32_t vertexBudget;  // the most it may make: kRefineVerticesPerCell for each cell
  TrimScanTable* tableA;
  TrimScanTable* tableB;
  VertexIndex index;
  TrimChain* chains;    // the chains of the square being triangulated
  TessVertex** lookup;  // open addressing by TessParamKey; null while there is none
  int32_t lookupSize;   // slots, a power of two
  int32_t lookupUsed;
};
extern TessState Tess;

// The refinement stops splitting once a patch has made this many vertices for each of its
// cells, so that a small tolerance on a large, strongly curved surface can take neither all
// memory nor minutes.
const int32_t kRefineVerticesPerCell = 4096;
