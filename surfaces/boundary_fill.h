// Surfaces made inside a closed loop of boundary curves: the curve strips that carry rows of
// control points (the curve and the cross-boundary data of a neighbouring surface), the ring
// of the whole loop with its four corners and sides, the chain check of the boundary
// polygons, the four-sided patch and the cap patch that converges to a centre.
#pragma once

#include <stdint.h>

#include "core/core.h"

struct POLY;
struct CurveRecord;
struct CurveNode;
struct SurfacePatch;

// ---- curve strips (boundary_strips.cpp) -----------------------------------------------------

// A curve strip is a CurveRecord whose block continues past its n + 1 nodes with rows of 3n + 1
// Bezier control points: row 0 the curve itself, row 1 cross-boundary data (the next inner row
// of a neighbouring surface, mirrored through row 0, or a copy of row 0 where no surface lies
// beyond), row 2 second cross data where two borders meet, row 3 zero when made. Read as a
// 4 x (3n + 1) net the rows form n bicubic patches. Freed as one block (FreeBlock).
const int kStripRows = 4;
// A zeroed strip of n segments with the rows (4, or 2 for a strip taken from a surface
// border); null for n < 1 or when the block could not be had.
CurveRecord* NewCurveStrip(int32_t n, int rows);
// Row r (0..3) of a strip: 3n + 1 points.
Vec3* StripRow(CurveRecord* strip, int row);
const Vec3* StripRow(const CurveRecord* strip, int row);

// The flags of a strip's control points, one byte each (3n + 1).
const uint8_t kCtrlFromSource = 0x01;  // taken from a source curve, not derived later
const uint8_t kCtrlCross1 = 0x02;      // row 1 holds cross-boundary data here
const uint8_t kCtrlCross2 = 0x04;      // row 2 holds cross-boundary data here (the cap: a normal)
const uint8_t kCtrlCorner = 0x08;      // a junction of two boundary polygons, later a corner
const uint8_t kCtrlCompeted = 0x10;    // a junction that took part in the corner choice

// The chord rule on n + 1 nodes: the tangent at a node runs from the previous to the next node
// (around when node 0 and node n coincide, else the node itself at an open end), as long as
// the chord on its side; an open end takes its inner tangent on its outer side too.
void SetChordTangents(CurveNode* nodes, int32_t n);
// Segment i of the source (its nodes' facing tangents and positions, columns 3i .. 3i + 3 of all
// four rows) copied into segment j of the target; with skipFirst the first node's position
// and the first column stay as they are.
void CopyStripSegment(const CurveRecord* source, int32_t i, CurveRecord* target, int32_t j,
                      int skipFirst);
// Node a put into the segment that slot a - 1 and slot a both hold, at u = a - t on the strip
// (a share 1 - t of the segment before the new node): the point of the strip's surface there,
// tangents along it scaled to the chords, the cross offsets of row 1 split with the segment.
void SplitStripSegment(CurveRecord* strip, int32_t a, double t);
// The strip with target segments: the same strip when it has as many or more; else a new one
// that follows it (the old one freed). A flags array given by address is replaced by one of
// the new length, its bytes moving with their nodes. On a failure the old strip comes back.
CurveRecord* RefineCurveStrip(CurveRecord* strip, int32_t target, uint8_t** flags);
// A new strip of the longer one's count following the shorter one (which is freed), its nodes
// in the slots whose chord parameters on the longer one lie nearest; the first argument itself
// when it is not shorter or memory runs out.
CurveRecord* MatchCurveStrip(CurveRecord* shorter, const CurveRecord* longer);

// ---- the boundary ring and its sides (boundary_ring.cpp) ------------------------------------

// The part of the ring from node start to node end (node `segments` counts as node 0; the
// whole ring when they are equal), reversed when asked; the derived inner points along the way
// re-aimed in the ring unless exact boundary (item 5179) is pressed. Null when memory runs out.
CurveRecord* ExtractBoundarySide(CurveRecord* ring, int32_t segments, uint8_t* flags,
                                 int32_t start, int32_t end, int reversed);
// The loop of the chain (segments: LoopSegmentCount's total) joined into one ring strip with
// its control-point flags. With ringOnly the ring goes to sides[0] and its flags to *flagsOut
// (freed when flagsOut is null); otherwise four corners are chosen and the four sides cut:
// side 0 c0 -> c1, side 1 c1 -> c2, side 2 c3 -> c2, side 3 c0 -> c3, and the ring freed. False
// when memory runs out or four corners cannot be found (nothing is left over).
bool BuildBoundaryRing(POLY* chain, int32_t segments, int single, CurveRecord** sides,
                       uint8_t** flagsOut, int ringOnly);

// ---- the chain of boundary polygons (boundary_chain.cpp) ------------------------------------

// The draw-flag bits of a boundary polygon: its curve is a strip taken from a surface border;
// it runs against the chain; its curve was made only to be drawn.
const uint16_t kDrawBorderStrip = 0x1000, kDrawChainReversed = 0x2000,
               kDrawCurveForDrawing = 0x4000;
// Where the polygon continues the chain: 1 at its end, 2 at its start, 3 both (it closes the
// loop), 0 neither; a null head gives 1, a polygon or head without vertices 0. The polygon's
// reversed bit is set when it must run backwards to join.
int ChainJoin(POLY* head, POLY* polygon);
// The segment count for a new surface over the chain (only head when single), or 0 when it is
// not one closed loop; *total takes the loop's summed segment count. Orients every polygon.
int32_t LoopSegmentCount(POLY* head, int single, int32_t* total);
// The vertices that make a boundary polygon's points: a single loop without curve whose last
// point comes back onto its first counts that point once.
int32_t BoundaryVertexCount(const POLY* polygon, int single);
// The polygon's next in the chain (its sibling link), null after the last.
POLY* NextInChain(const POLY* polygon);
// The border or iso-curve of the patch at the snapped parameters (kind 5: a patch edge, kind 6:
// an iso-curve) as a new open or closed polygon with one vertex per node: a plain copy of the
// iso-curve with plainCopy, else a two-row strip of the net along it and its inner neighbour
// (no curve without a net). Null when the parameters name no such curve or memory runs out.
POLY* BorderCurvePoly(SurfacePatch* patch, double u, double v, int kind, int plainCopy);

// ---- the four-sided patch (boundary_patch.cpp) ----------------------------------------------

// One patch filling the closed loop of the chain (single: one closed polygon makes the loop):
// four sides from the ring, counts from the panel, the interior blended from the sides, the net
// turned along the cross data of sides taken from surface borders. Null when the loop does
// not close, is shorter than 4 segments, has no four corners, or memory runs out.
SurfacePatch* BuildPatchFromBoundary(POLY* chain, int single);
// The net points beside a side (the side's control points 1 .. 3n - 1 at net[k * stride], their
// neighbours offset further) turned along the side's cross direction; the number moved. Only
// when the side has count segments (as many as the net along it); else 0.
int32_t AlignCrossTangents(const CurveRecord* side, Vec3* net, int32_t stride, int32_t offset,
                           int32_t count);

// ---- the cap patch (cap_patch.cpp) ----------------------------------------------------------

// One patch closed along u around the loop and collapsed at v = nv into a centre point. Null
// when the loop does not close or memory runs out.
SurfacePatch* BuildCapPatch(POLY* chain, int single);
