// Snapping to the control points of the surface being edited: the grid nodes (the crossings of
// the iso-curves) within four pixels of the cursor, then the iso-curves themselves, searched in
// resumable steps; the re-check of a hit while the mouse moves; and the walk of a curve in flat
// screen pieces that the curve test runs on. Owns the state word and the snap result.
#include "surfaces/surfaces.h"

#include <math.h>
#include <string.h>

#include "display/projection_service.h"
#include "shell/gravity_service.h"

int32_t SurfSnapState = kSurfSnapNone;
SurfSnapResult SurfSnap = {nullptr, -1, -1, nullptr, 0, 0, 0, {0, 0, 0}};
int32_t SurfSegHit = 0;
double SurfSegT0 = 0, SurfSegT1 = 1, SurfSegParam = 0;

// Set by ResetSurfGravity: the next search step starts over.
static int32_t SnapRestart = 1;
// Where the search goes on: the patch, the next u index and the next v index.
static SurfacePatch* SearchPatch = nullptr;
static int32_t SearchU = 0, SearchV = 0;
// Tests one call may make before it saves its place; all bits set: a call finishes its phase.
const uint32_t kSearchBudget = 0xFFFFFFFFu;

const double kFlatPixels = 2.0;   // a piece whose middle lies nearer its chord is flat
const double kShortChord = 1e-9;  // a chord shorter than this has no direction
const double kShortestPiece = 1e-6;  // parameter length below which a piece is not split
const double kThirds[4] = {0, 0.33, 0.66, 1};

// ---- the walk in flat screen pieces -------------------------------------------------------------

static const CurveRecord* PieceCurve = nullptr;
static ScreenSegProc PieceProc = nullptr;

// Bit 0 of a screen point's x is the projection's near flag (behind the eye or before the near
// plane).
static bool BehindEye(const Vec3& s) {
  uint64_t bits;
  memcpy(&bits, &s.x, sizeof bits);
  return (bits & 1) != 0;
}

static Vec3 ScreenAt(double t) {
  Vec3 p, s;
  CurvePoint(&p, PieceCurve, t);
  ProjectPoint(&s, &p);
  return s;
}

static void CurveFlatSplit(double t0, double t1, const Vec3& s0, const Vec3& s1) {
  if (SurfSegHit) return;
  if (BehindEye(s0) && BehindEye(s1) && fabs(t1 - t0) < 0.5) return;
  double tm = (t0 + t1) / 2;
  Vec3 sm = ScreenAt(tm);
  double dx = s1.x - s0.x, dy = s1.y - s0.y, length = hypot(dx, dy);
  if (length < kShortChord) {
    dx = dy = 0;
  } else {
    dx /= length;
    dy /= length;
  }
  double ex = sm.x - s0.x, ey = sm.y - s0.y;
  // a piece too short in its parameter counts as flat, whatever its projection does
  if (fabs(dx * ey - dy * ex) > kFlatPixels && fabs(t1 - t0) > kShortestPiece) {
    CurveFlatSplit(t0, tm, s0, sm);
    CurveFlatSplit(tm, t1, sm, s1);
    return;
  }
  if (PieceProc == SurfGravityTestSeg) {
    SurfSegT0 = t0;
    SurfSegT1 = t1;
    PieceProc(&s0, &s1);
    return;
  }
  PieceProc(&s0, &sm);
  PieceProc(&sm, &s1);
}

void CurveToScreenSegments(const CurveRecord* curve, double ta, double tb, ScreenSegProc callback) {
  if (!curve || !curve->nodes || curve->n < 1 || !callback) return;
  PieceCurve = curve;
  PieceProc = callback;
  SurfSegHit = 0;
  int32_t i0 = ta < 0 ? 0 : (int32_t)ta;
  int32_t i1 = (int32_t)tb;
  if (tb > i1) ++i1;
  if (i1 > curve->n) i1 = curve->n;
  for (int32_t i = i0; i < i1; ++i)
    for (int k = 0; k < 3; ++k) {
      double p0 = i + kThirds[k], p1 = i + kThirds[k + 1];
      if (ta >= p1) continue;
      double a = p0 > ta ? p0 : ta;
      double b = tb <= p1 ? tb : p1;
      CurveFlatSplit(a, b, ScreenAt(a), ScreenAt(b));
      if (tb <= p1) return;
    }
}

// Walks the whole curve with the segment test; 1 with SurfSegParam on a hit.
static int CurveUnderCursor(const CurveRecord* curve) {
  CurveToScreenSegments(curve, 0, curve->n, SurfGravityTestSeg);
  return SurfSegHit;
}

// ---- the search ---------------------------------------------------------------------------------

// A grid point within four pixels of the cursor in x and y, its projection rounded to the
// nearest pixel.
static int NodeNearCursor(const Vec3* node) {
  Vec3 s;
  ProjectPoint(&s, node);
  double x = s.x < 0 ? trunc(s.x - 0.5) : trunc(s.x + 0.5);
  double y = s.y < 0 ? trunc(s.y - 0.5) : trunc(s.y + 0.5);
  return fabs(x - CursorPoint.x) < kGravityPixels && fabs(y - CursorPoint.y) < kGravityPixels;
}

static void TakeNodeHit(SurfacePatch* patch, int32_t i, int32_t j) {
  SurfSnap.patch = patch;
  SurfSnap.i = i;
  SurfSnap.j = j;
  SurfSnap.point = *GridNodePoint(patch, i, j);
  SurfSnapState = kSurfSnapNode;
}

static void TakeCurveHit(SurfacePatch* patch, CurveRecord* curve, int32_t i, int32_t j) {
  SurfSnap.patch = patch;
  SurfSnap.i = i;
  SurfSnap.j = j;
  SurfSnap.curve = curve;
  SurfSnap.t = SurfSegParam;
  CurvePoint(&SurfSnap.point, curve, SurfSegParam);
  SurfSnapState = kSurfSnapCurve;
}

static void SearchNodes(uint32_t budget) {
  for (; SearchPatch; SearchPatch = SearchPatch->next, SearchV = 0) {
    for (; SearchV <= SearchPatch->nv; ++SearchV, SearchU = 0)
      for (; SearchU <= SearchPatch->nu; ++SearchU) {
        if (budget-- == 0) return;
        if (NodeNearCursor(GridNodePoint(SearchPatch, SearchU, SearchV))) {
          TakeNodeHit(SearchPatch, SearchU, SearchV);
          return;
        }
      }
  }
  SurfSnapState = kSurfSnapCurves;
  SearchPatch = EditPatches;
  SearchU = SearchV = 0;
}

// The u-iso-curves from the saved v index, then the v-iso-curves from the saved u index; a
// v index past nv says the u-iso-curves are done.
static void SearchCurves(uint32_t budget) {
  for (; SearchPatch; SearchPatch = SearchPatch->next, SearchU = SearchV = 0) {
    SurfacePatch* p = SearchPatch;
    for (; SearchV <= p->nv; ++SearchV) {
      if (budget-- == 0) return;
      if (CurveUnderCursor(&p->uIsoCurves[SearchV])) {
        TakeCurveHit(p, &p->uIsoCurves[SearchV], -1, SearchV);
        return;
      }
    }
    for (; SearchU <= p->nu; ++SearchU) {
      if (budget-- == 0) return;
      if (CurveUnderCursor(&p->vIsoCurves[SearchU])) {
        TakeCurveHit(p, &p->vIsoCurves[SearchU], SearchU, -1);
        return;
      }
    }
  }
  SurfSnapState = kSurfSnapNone;
}

void SurfGravitySearch() {
  if (!GravityEnabled) {
    SurfSnapState = kSurfSnapNone;
    return;
  }
  if (SnapRestart) {
    SnapRestart = 0;
    SearchPatch = EditPatches;
    SearchU = SearchV = 0;
    SurfSnap.curve = nullptr;
    SurfSnap.i = SurfSnap.j = -1;
    SurfSnapState = kSurfSnapNodes;
  }
  if (SurfSnapState == kSurfSnapNodes)
    SearchNodes(kSearchBudget);
  else if (SurfSnapState == kSurfSnapCurves)
    SearchCurves(kSearchBudget);
}

int SurfEditGravityRecheck() {
  if (!GravityEnabled) return 0;
  if (SurfSnapState == kSurfSnapNode) return NodeNearCursor(&SurfSnap.point);
  if (SurfSnapState != kSurfSnapCurve || !SurfSnap.curve) return 0;
  CurveRecord* curve = SurfSnap.curve;
  int32_t k = SurfSnap.t <= 0 ? 0 : (int32_t)SurfSnap.t;
  for (int32_t node = k; node <= k + 1 && node <= curve->n; ++node)
    if (NodeNearCursor(&curve->nodes[node].position)) {
      if (SurfSnap.i < 0) SurfSnap.i = node;
      if (SurfSnap.j < 0) SurfSnap.j = node;
      SurfSnap.point = curve->nodes[node].position;
      SurfSnapState = kSurfSnapNode;
      return 1;
    }
  if (!CurveUnderCursor(curve)) return 0;
  SurfSnap.t = SurfSegParam;
  CurvePoint(&SurfSnap.point, curve, SurfSegParam);
  return 1;
}

void ResetSurfSnap() {
  SurfSnapState = kSurfSnapNone;
  SearchPatch = nullptr;
  SearchU = SearchV = 0;
  SurfSnap.curve = nullptr;
  SurfSnap.i = SurfSnap.j = -1;
  SnapRestart = 1;
}
