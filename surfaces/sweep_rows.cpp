// The rows of a swept or revolved surface: copies of the profile curve placed on the frames of
// a path or turned about an axis, the columns across them, and the patch they make.
#include "surfaces/sweep_rows.h"

#include <math.h>
#include <string.h>

#include "objects/objects.h"
#include "surfaces/surfaces.h"

Vec3 RevAxisPoint = {0, 0, 0}, RevRadialDir = {1, 0, 0}, RevStartPoint = {1, 0, 0};

namespace {

const double kPi = 3.14159265358979323846;
const double kTiny = 1e-8;

Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Add(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Scaled(const Vec3& a, double s) { return Vec3{a.x * s, a.y * s, a.z * s}; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  Vec3 d;
  VecCross(&d, &a, &b);
  return d;
}
// 1 with the unit vector, 0 with the zero vector.
int Unit(Vec3* out, const Vec3& a) { return VecNormalize(out, &a); }

size_t BlockSize(int32_t capacity, int32_t nodes) {
  return (size_t)capacity * sizeof(CurveRecord*) + (size_t)nodes * sizeof(CurveRecord*) +
         (size_t)nodes * (sizeof(CurveRecord) + (size_t)capacity * sizeof(CurveNode)) +
         2 * (size_t)capacity * sizeof(Vec3);
}

// Lays the arrays of a zeroed block of the capacity out in the record.
void LayOut(SweepRecord* r, char* block, int32_t capacity) {
  char* at = block;
  r->block = block;
  r->capacity = capacity;
  r->rows = (CurveRecord**)at;
  at += (size_t)capacity * sizeof(CurveRecord*);
  r->columns = (CurveRecord**)at;
  at += (size_t)r->nodes * sizeof(CurveRecord*);
  for (int32_t j = 0; j < r->nodes; ++j) {
    CurveRecord* c = (CurveRecord*)at;
    at += sizeof(CurveRecord);
    c->n = r->count > 0 ? r->count - 1 : 0;
    c->nodes = (CurveNode*)at;
    at += (size_t)capacity * sizeof(CurveNode);
    r->columns[j] = c;
  }
  r->points = (Vec3*)at;
  at += (size_t)capacity * sizeof(Vec3);
  r->normals = (Vec3*)at;
}

int Grow(SweepRecord* r) {
  const int32_t capacity = r->capacity + kSweepGrowth;
  const size_t size = BlockSize(capacity, r->nodes);
  char* block = (char*)Allocate(size);
  if (!block) return 0;
  memset(block, 0, size);
  SweepRecord old = *r;
  LayOut(r, block, capacity);
  if (old.block) {
    memcpy(r->rows, old.rows, (size_t)old.count * sizeof(CurveRecord*));
    for (int32_t j = 0; j < r->nodes; ++j)
      memcpy(r->columns[j]->nodes, old.columns[j]->nodes, (size_t)old.count * sizeof(CurveNode));
    memcpy(r->points, old.points, (size_t)old.count * sizeof(Vec3));
    memcpy(r->normals, old.normals, (size_t)old.count * sizeof(Vec3));
    Free(old.block);
  }
  return 1;
}

// Row i's nodes back to the profile's.
void ResetRow(SweepRecord* r, int32_t i) {
  memcpy(r->rows[i]->nodes, r->profile->nodes, (size_t)r->nodes * sizeof(CurveNode));
}

void CopyRowNodes(SweepRecord* r, int32_t to, int32_t from) {
  memcpy(r->rows[to]->nodes, r->rows[from]->nodes, (size_t)r->nodes * sizeof(CurveNode));
}

// Column node i of every column takes its row's position.
void FillColumnPositions(SweepRecord* r, int32_t i) {
  for (int32_t j = 0; j < r->nodes; ++j) r->columns[j]->nodes[i].position = r->rows[i]->nodes[j].position;
}

Vec3 PlaneNormalNow() {
  const PLANE* p = LastSelPlane ? LastSelPlane : CurPlane ? CurPlane : BasePlane;
  return p ? p->normal : Vec3{0, 0, 1};
}

// The frame rule of a sweep row: origin the path point, z the path direction, x the normal
// crossed with it.
int PathFrame(SweepRecord* r, int32_t i, const Vec3& d, ORIGO* frame) {
  frame->origin = r->points[i];
  frame->zAxis = d;
  if (Unit(&frame->xAxis, Cross(r->normals[i], d))) return 1;
  if (r->count < 2) return 0;
  const int32_t last = r->count - 1;
  return Unit(&frame->xAxis, Cross(r->normals[last], Sub(r->points[last], r->points[last - 1])));
}

void SetPlaced(SweepRecord* r) {
  r->placed = r->count;
  for (int32_t j = 0; j < r->nodes; ++j) r->columns[j]->n = r->count > 0 ? r->count - 1 : 0;
}

// The rotation by the angle (right-handed) about the line through the point along the unit
// axis; the identity when the axis has no length.
Matrix4 TurnAbout(const Vec3& point, const Vec3& axis, double angle) {
  Matrix4 m;
  memset(&m, 0, sizeof m);
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0;
  Vec3 unit;
  if (Unit(&unit, axis)) MakePlacementMatrix(&m, &point, &unit, cos(angle), -sin(angle));
  return m;
}

Matrix4 Then(const Matrix4& a, const Matrix4& b) {
  Matrix4 d;
  MatMultiply(&d, &a, &b);
  return d;
}

// The distance of the point from the line through a along the direction (0 for a direction of
// no length).
double DistanceFromLine(const Vec3& p, const Vec3& a, const Vec3& dir) {
  Vec3 u;
  if (VecDot(&dir, &dir) < kTiny) return 0.0;
  Unit(&u, dir);
  Vec3 w = Sub(p, a);
  Vec3 c = Cross(w, u);
  return VecLength(&c);
}

// The averaged edge normal of a collapsed edge from the cross products of consecutive
// tangents, 1/count of their sum of unit vectors.
Vec3 PoleNormal(const Vec3* tangents, int32_t pairs) {
  Vec3 sum = {0, 0, 0};
  for (int32_t k = 0; k < pairs; ++k) {
    Vec3 n;
    Unit(&n, Cross(tangents[k], tangents[k + 1]));
    sum = Add(sum, n);
  }
  return Scaled(sum, pairs > 0 ? 1.0 / pairs : 0.0);
}

bool AllNear(const CurveRecord* c) {
  for (int32_t k = 0; k < c->n; ++k)
    if (!PointsNear(&c->nodes[k].position, &c->nodes[k + 1].position)) return false;
  return true;
}

}  // namespace

SweepRecord* NewSweepRecord(POLY* polygon, const Vec3* basePoint, int straight) {
  if (!polygon || !polygon->plane || polygon->plane == HyperPlane ||
      (polygon->attr & kPolyOwnHyperPlane))
    return nullptr;
  CurveRecord* profile = nullptr;
  if (polygon->curve) {
    profile = CopyCurve(polygon->curve, nullptr);
  } else {
    int made = straight ? MakeChordCurve(polygon, 1) : MakePolyCurve(polygon, 1);
    if (made) {
      profile = polygon->curve;
      polygon->curve = nullptr;
    }
  }
  if (!profile) return nullptr;
  if (profile->n < 1) {
    FreeBlock(profile);
    return nullptr;
  }
  SweepRecord* r = (SweepRecord*)Allocate(sizeof(SweepRecord));
  if (!r) {
    FreeBlock(profile);
    return nullptr;
  }
  memset(r, 0, sizeof *r);
  r->profile = profile;
  r->nodes = profile->n + 1;
  r->closed = (polygon->attr & kPolyClosed) ? 1 : 0;
  r->placed = r->limit = kSweepUnset;
  r->base.origin = basePoint ? *basePoint : profile->nodes[0].position;
  r->base.xAxis = polygon->plane->uAxis;
  r->base.zAxis = polygon->plane->normal;
  return r;
}

void FreeSweepRecord(SweepRecord* r) {
  if (!r) return;
  for (int32_t i = 0; i < r->count; ++i) FreeBlock(r->rows[i]);
  FreeBlock(r->profile);
  Free(r->block);
  Free(r);
}

int AddSweepRow(SweepRecord* r, const Vec3* point, const Vec3* normal) {
  if (!r) return 0;
  CurveRecord* row = CopyCurve(r->profile, nullptr);
  if (!row) return 0;
  if (r->count == r->capacity && !Grow(r)) {
    FreeBlock(row);
    return 0;
  }
  r->rows[r->count] = row;
  for (int32_t j = 0; j < r->nodes; ++j) r->columns[j]->n = r->count;
  if (point) {
    r->points[r->count] = *point;
    r->normals[r->count] = normal ? *normal : PlaneNormalNow();
  }
  ++r->count;
  r->placed = 0;
  return 1;
}

void CutSweepRows(SweepRecord* r, int32_t count) {
  if (!r || count < 0) return;
  while (r->count > count) {
    --r->count;
    FreeBlock(r->rows[r->count]);
    r->rows[r->count] = nullptr;
    r->points[r->count] = Vec3{0, 0, 0};
    r->normals[r->count] = Vec3{0, 0, 0};
  }
  for (int32_t j = 0; j < r->nodes; ++j) r->columns[j]->n = r->count > 0 ? r->count - 1 : 0;
  if (r->limit != kSweepUnset && r->limit > r->count) r->limit = r->count;
  if (r->first >= r->count) r->first = 0;
  r->placed = 0;
}

void ShowPartialRevolution(SweepRecord* r, double theta, int32_t n) {
  if (!r) return;
  const int32_t k = (int32_t)(fabs(theta) * 0.5 * n * (1 / kPi) + 0.5);
  if (theta > 0) {
    r->first = k < r->count ? k : r->count;
    r->limit = r->count;
  } else {
    r->first = 0;
    r->limit = r->count - k > 0 ? r->count - k : 0;
  }
}

int32_t SweepShownEnd(const SweepRecord* r) { return r->count < r->limit ? r->count : r->limit; }

void PlaceSweepRows(SweepRecord* r) {
  if (!r || r->count == 0) return;
  const int32_t n = r->count;
  const bool seam = n > 1 && PointsNear(&r->points[n - 1], &r->points[0]);
  r->placed = 0;
  auto prevOf = [&](int32_t i) { return i > 0 ? i - 1 : (seam ? n - 2 : 0); };
  auto nextOf = [&](int32_t i) { return i < n - 1 ? i + 1 : (seam ? 1 : n - 1); };
  for (int32_t i = 0; i < n; ++i) {
    Vec3 d;
    int moving = Unit(&d, Sub(r->points[nextOf(i)], r->points[prevOf(i)]));
    ResetRow(r, i);
    if (!moving) {
      if (i > 0) CopyRowNodes(r, i, i - 1);
    } else {
      ORIGO target;
      if (PathFrame(r, i, d, &target)) {
        Matrix4 m;
        MakeSegmentMatrix(&m, &r->base, &target);
        TransformCurve(r->rows[i], &m);
      }
    }
    FillColumnPositions(r, i);
    for (int32_t j = 0; j < r->nodes; ++j) r->columns[j]->nodes[i].outgoing = r->columns[j]->nodes[i].incoming = d;
  }
  for (int32_t i = 0; i < n; ++i) {
    const int32_t g = prevOf(i), h = nextOf(i);
    for (int32_t j = 0; j < r->nodes; ++j) {
      CurveNode* c = r->columns[j]->nodes;
      Vec3 v = Sub(c[i].position, c[g].position), w = Sub(c[h].position, c[i].position);
      if (r->chords) {
        c[i].incoming = v;
        c[i].outgoing = w;
      } else {
        c[i].incoming = Scaled(c[i].incoming, VecLength(&v));
        c[i].outgoing = Scaled(c[i].outgoing, VecLength(&w));
      }
    }
  }
  SetPlaced(r);
}

void BuildRevolutionRows(SweepRecord* r, const Vec3* axisDir, double helixHeight, double s,
                         double step) {
  if (!r || r->count == 0) return;
  r->placed = 0;
  Vec3 a;
  Unit(&a, *axisDir);
  const Vec3 radial = RevRadialDir;
  ORIGO target;
  target.origin = RevStartPoint;
  if (!Unit(&target.xAxis, Scaled(radial, -1.0)) || !Unit(&target.zAxis, Cross(a, radial))) return;
  Matrix4 m0;
  MakeSegmentMatrix(&m0, &r->base, &target);
  const Vec3 span = Sub(RevStartPoint, RevAxisPoint);
  const double len = VecLength(&span);
  const int32_t n = r->count;
  const bool helix = r->helix && fabs(step) > kTiny && fabs(helixHeight) > kTiny && len > kTiny && n > 1;
  double pitch = 0.0, k = 1.0;
  if (helix) {
    pitch = atan(helixHeight / ((n - 1) * len * step));
    k = 1.0 / cos(pitch);
    m0 = Then(m0, TurnAbout(RevAxisPoint, radial, -pitch));
  }
  for (int32_t i = 0; i < n; ++i) {
    const double angle = s + i * step;
    Matrix4 m = Then(m0, TurnAbout(RevAxisPoint, a, angle));
    if (helix) {
      Matrix4 rise;
      memset(&rise, 0, sizeof rise);
      for (int q = 0; q < 4; ++q) rise.m[q][q] = 1.0;
      rise.m[3][2] = i * helixHeight / (n - 1);
      m = Then(m, rise);
    }
    ResetRow(r, i);
    TransformCurve(r->rows[i], &m);
    FillColumnPositions(r, i);
    Vec3 ri, w;
    Matrix4 turn = TurnAbout(Vec3{0, 0, 0}, a, angle);
    MatTransformDir(&ri, &turn, &radial);
    Unit(&w, Cross(*axisDir, ri));
    if (helix) {
      Vec3 axis;
      Unit(&axis, ri);
      Matrix4 tilt = TurnAbout(Vec3{0, 0, 0}, axis, pitch);
      MatTransformDir(&w, &tilt, &w);
    }
    if (!r->chords)
      for (int32_t j = 0; j < r->nodes; ++j) {
        CurveNode* c = &r->columns[j]->nodes[i];
        const double rho = DistanceFromLine(c->position, RevAxisPoint, *axisDir);
        c->outgoing = c->incoming = Scaled(w, step * rho * k);
      }
  }
  if (r->chords) {
    const bool whole = !helix && fabs(s) < kTiny && fabs(2 * kPi - fabs((n - 1) * step)) < kTiny;
    for (int32_t j = 0; j < r->nodes; ++j) {
      CurveNode* c = r->columns[j]->nodes;
      for (int32_t i = 0; i < n; ++i) {
        if (n < 2) {
          c[i].incoming = c[i].outgoing = Vec3{0, 0, 0};
          continue;
        }
        c[i].incoming = i > 0 ? Sub(c[i].position, c[i - 1].position)
                              : whole ? Sub(c[0].position, c[n - 2].position)
                                      : Sub(c[1].position, c[0].position);
        c[i].outgoing = i < n - 1 ? Sub(c[i + 1].position, c[i].position)
                                  : whole ? Sub(c[1].position, c[n - 1].position)
                                          : Sub(c[n - 1].position, c[n - 2].position);
      }
    }
  }
  SetPlaced(r);
}

SurfacePatch* BuildSweepPatch(SweepRecord* r) {
  if (!r) return nullptr;
  const int32_t first = r->first, last = SweepShownEnd(r);
  if (r->nodes <= 1 || last - first <= 1) return nullptr;
  const int32_t nu = r->nodes - 1, nv = last - first - 1;
  SurfacePatch* p = NewSurfacePatch(nu, nv);
  if (!p) return nullptr;
  Vec3 gap = Sub(r->points[last - 1], r->points[first]);
  if (VecLength(&gap) < 1e-5) {
    // a revolution has no path points: it closes across the rows only when its first and
    // last rows coincide (a whole turn without rise)
    bool same = true;
    for (int32_t j = 0; j < r->nodes && same; ++j)
      same = PointsNear(&r->rows[first]->nodes[j].position, &r->rows[last - 1]->nodes[j].position);
    if (same) p->shapeFlags |= kShapeClosedV;
  }
  if (r->closed) p->shapeFlags |= kShapeClosedU;
  for (int32_t j = 0; j <= nv; ++j)
    memcpy(p->uIsoCurves[j].nodes, r->rows[first + j]->nodes, (size_t)r->nodes * sizeof(CurveNode));
  for (int32_t k = 0; k <= nu; ++k)
    memcpy(p->vIsoCurves[k].nodes, r->columns[k]->nodes + first, (size_t)(nv + 1) * sizeof(CurveNode));
  Vec3* t = (Vec3*)Allocate((size_t)(nu + nv + 2) * sizeof(Vec3));
  if (!t) {
    FreeSurfacePatches(p);
    return nullptr;
  }
  if (AllNear(&p->uIsoCurves[0])) {
    for (int32_t k = 0; k <= nu; ++k) t[k] = p->vIsoCurves[k].nodes[0].outgoing;
    p->poleNormals[kPoleV0] = PoleNormal(t, nu);
    p->shapeFlags |= kShapeCollapsedV0;
  }
  if (AllNear(&p->uIsoCurves[nv])) {
    for (int32_t k = 0; k <= nu; ++k) t[k] = p->vIsoCurves[k].nodes[nv].incoming;
    p->poleNormals[kPoleVn] = PoleNormal(t, nu);
    p->shapeFlags |= kShapeCollapsedVn;
  }
  if (AllNear(&p->vIsoCurves[0])) {
    for (int32_t k = 0; k <= nv; ++k) t[k] = p->uIsoCurves[k].nodes[0].outgoing;
    p->poleNormals[kPoleU0] = PoleNormal(t, nv);
    p->shapeFlags |= kShapeCollapsedU0;
  }
  if (AllNear(&p->vIsoCurves[nu])) {
    for (int32_t k = 0; k <= nv; ++k) t[k] = p->uIsoCurves[k].nodes[nu].incoming;
    p->poleNormals[kPoleUn] = PoleNormal(t, nv);
    p->shapeFlags |= kShapeCollapsedUn;
  }
  Free(t);
  if (!BuildControlNets(p)) {
    FreeSurfacePatches(p);
    return nullptr;
  }
  return p;
}

// ---- the surface through curves -----------------------------------------------------------------

SurfacePatch* BuildSurfaceFromCurves(POLY* head, int closed) {
  int32_t c = 0, m = 0;
  bool allClosed = true;
  for (POLY* p = head; p; p = NextSiblingPoly(p)) {
    ++c;
    if (p->count > m) m = p->count;
    if (!(p->attr & kPolyClosed)) allClosed = false;
  }
  if (c < 2 || m < 2) return nullptr;
  const int32_t nu = allClosed ? m : m - 1, nv = c - 1;
  SurfacePatch* s = NewSurfacePatch(nu, nv);
  if (!s) return nullptr;
  s->poly = head;
  if (allClosed) s->shapeFlags |= kShapeClosedU;
  if (closed) s->shapeFlags |= kShapeClosedV;
  int32_t k = 0;
  for (POLY* p = head; p; p = NextSiblingPoly(p), ++k) {
    auto put = [&](int32_t h, const Vec3& point) {
      s->uIsoCurves[k].nodes[h].position = point;
      s->vIsoCurves[h].nodes[k].position = point;
    };
    if (p->count != m) {
      const bool had = p->curve != nullptr;
      if (!MakePolyCurve(p, 1) || p->curve->n < 1) {
        if (!had && p->curve) {
          FreeBlock(p->curve);
          p->curve = nullptr;
        }
        FreeSurfacePatches(s);
        return nullptr;
      }
      for (int32_t h = 0; h <= nu; ++h) {
        Vec3 point;
        CurvePoint(&point, p->curve, (double)h * p->curve->n / nu);
        put(h, point);
      }
      FreeBlock(p->curve);
      p->curve = nullptr;
    } else {
      EDGE* e = p->edges;
      for (int32_t h = 0; h <= nu; ++h) {
        put(h, e ? e->point->pos : p->edges->point->pos);
        if (e) e = e->next;
      }
    }
  }
  UpdateIsoCurves(s, nullptr);
  if (!s->net && !BuildControlNets(s)) {
    FreeSurfacePatches(s);
    return nullptr;
  }
  return s;
}
