// The four-sided patch inside a boundary loop: the ring's four sides brought to the panel's
// counts (or to each other's), the border iso-curves from the sides, the inner grid blended
// from all four, and the net turned so that the patch meets a neighbouring surface, whose
// border a side came from, with a common tangent plane.
#include "surfaces/surfaces.h"

#include <math.h>

#include <cmath>
#include <string.h>

#include "model/model.h"
#include "shell/item_state_service.h"

namespace {

Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Add(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Scaled(const Vec3& a, double s) { return Vec3{a.x * s, a.y * s, a.z * s}; }
Vec3 Mix(const Vec3& a, const Vec3& b, double t) { return Add(Scaled(a, 1 - t), Scaled(b, t)); }
bool Pressed(int item) { return GetPanelItemState(item) != 0; }

void FreeSides(CurveRecord* sides[4]) {
  for (int k = 0; k < 4; ++k) {
    FreeBlock(sides[k]);
    sides[k] = nullptr;
  }
}

// Two opposite sides brought to one count: both refined to the fixed count, else the shorter
// matched to the longer (also after refining, where exact boundary kept a longer side). The
// count of the patch along them.
int32_t EvenSides(CurveRecord** a, CurveRecord** b, bool fixed, bool exact, int32_t count) {
  if (fixed) {
    *a = RefineCurveStrip(*a, count, nullptr);
    *b = RefineCurveStrip(*b, count, nullptr);
    if (!exact) return count;
  }
  if ((*a)->n < (*b)->n)
    *a = MatchCurveStrip(*a, *b);
  else if ((*b)->n < (*a)->n)
    *b = MatchCurveStrip(*b, *a);
  return (*a)->n;
}

// A border iso-curve of target segments from a side: node for node, or resampled at equal
// parameter steps with chord-scaled tangents.
void BorderFromSide(CurveRecord* iso, const CurveRecord* side, bool copy) {
  const int32_t target = iso->n;
  if (copy && side->n == target) {
    memcpy(iso->nodes, side->nodes, (size_t)(target + 1) * sizeof(CurveNode));
    return;
  }
  for (int32_t i = 0; i <= target; ++i) {
    double t = (double)i * side->n / target;
    Vec3 d;
    CurvePoint(&iso->nodes[i].position, side, t);
    CurveDerivative(&d, side, t);
    VecNormalize(&iso->nodes[i].outgoing, &d);
    iso->nodes[i].incoming = iso->nodes[i].outgoing;
  }
  ScaleTangentsByChords(iso);
}

// Grid node (i, j) from the border curves: on a u-curve the way between its left and right
// ends, pulled towards the way between the bottom and top borders in the middle; on a v-curve
// the other way round.
Vec3 Blended(const SurfacePatch* patch, int32_t i, int32_t j, bool onUCurve) {
  const int32_t nu = patch->nu, nv = patch->nv;
  const double su = (double)i / nu, sv = (double)j / nv;
  const Vec3 across = Mix(patch->vIsoCurves[0].nodes[j].position,
                          patch->vIsoCurves[nu].nodes[j].position, su);
  const Vec3 along = Mix(patch->uIsoCurves[0].nodes[i].position,
                         patch->uIsoCurves[nv].nodes[i].position, sv);
  return onUCurve ? Mix(across, along, 4 * su * (1 - su)) : Mix(along, across, 4 * sv * (1 - sv));
}

bool FiniteNet(const SurfacePatch* p) {
  size_t points = (size_t)(3 * p->nu + 1) * (size_t)(3 * p->nv + 1);
  for (size_t k = 0; k < points; ++k) {
    const Vec3& v = p->net[k];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  }
  return true;
}

}  // namespace

int32_t AlignCrossTangents(const CurveRecord* side, Vec3* net, int32_t stride, int32_t offset,
                           int32_t count) {
  if (!side || side->n != count) return 0;
  const Vec3* row0 = StripRow(side, 0);
  const Vec3* row1 = StripRow(side, 1);
  int32_t moved = 0;
  for (int32_t k = 1; k <= 3 * side->n - 1; ++k) {
    Vec3 e;
    Vec3 d = Sub(row1[k], row0[k]);
    if (!VecNormalize(&e, &d)) continue;
    const Vec3& at = net[(ptrdiff_t)k * stride];
    Vec3& beside = net[(ptrdiff_t)k * stride + offset];
    double distance = VecLength(&(d = Sub(beside, at)));
    beside = Add(at, Scaled(e, distance));
    ++moved;
  }
  return moved;
}

SurfacePatch* BuildPatchFromBoundary(POLY* chain, int single) {
  int32_t total = 0;
  if (!LoopSegmentCount(chain, single, &total) || total < 4) return nullptr;
  CurveRecord* sides[4] = {nullptr, nullptr, nullptr, nullptr};
  if (!BuildBoundaryRing(chain, total, single, sides, nullptr, 0)) return nullptr;
  const bool exact = Pressed(kItemSurfExactBoundary);
  const bool fixU = Pressed(kItemSurfFixedU), fixV = Pressed(kItemSurfFixedV);
  int32_t nu = SurfacePanel.countU < 1 ? 1 : SurfacePanel.countU;
  int32_t nv = SurfacePanel.countV < 1 ? 1 : SurfacePanel.countV;
  nu = EvenSides(&sides[0], &sides[2], fixU, exact, nu);
  nv = EvenSides(&sides[1], &sides[3], fixV, exact, nv);
  SurfacePatch* patch = NewSurfacePatch(nu, nv);
  if (!patch) {
    FreeSides(sides);
    return nullptr;
  }
  patch->shapeFlags |= kShapeInMemory;
  patch->poly = chain;
  if (exact) patch->surfFlags |= kSurfNoBlend;
  BorderFromSide(&patch->uIsoCurves[0], sides[0], exact || !fixU);
  BorderFromSide(&patch->uIsoCurves[nv], sides[2], exact || !fixU);
  BorderFromSide(&patch->vIsoCurves[0], sides[3], exact || !fixV);
  BorderFromSide(&patch->vIsoCurves[nu], sides[1], exact || !fixV);
  // the inner grid: each line a blend of the straight way between its ends and the crossing
  // lines' way, the two taken alike where they cross
  for (int32_t j = 1; j < nv; ++j)
    for (int32_t i = 0; i <= nu; ++i) patch->uIsoCurves[j].nodes[i].position = Blended(patch, i, j, true);
  for (int32_t i = 1; i < nu; ++i)
    for (int32_t j = 0; j <= nv; ++j) patch->vIsoCurves[i].nodes[j].position = Blended(patch, i, j, false);
  for (int32_t i = 1; i < nu; ++i)
    for (int32_t j = 1; j < nv; ++j) {
      Vec3& a = patch->uIsoCurves[j].nodes[i].position;
      Vec3& b = patch->vIsoCurves[i].nodes[j].position;
      a = b = Scaled(Add(a, b), 0.5);
    }
  for (int32_t j = 1; j < nv; ++j) SetChordTangents(patch->uIsoCurves[j].nodes, nu);
  for (int32_t i = 1; i < nu; ++i) SetChordTangents(patch->vIsoCurves[i].nodes, nv);
  if (BuildControlNets(patch)) {
    const int32_t r = 3 * nu + 1;
    int32_t moved = AlignCrossTangents(sides[0], patch->net, 1, r, nu) +
                    AlignCrossTangents(sides[1], patch->net + 3 * nu, r, -1, nv) +
                    AlignCrossTangents(sides[2], patch->net + (size_t)(3 * nv) * r, 1, -r, nu) +
                    AlignCrossTangents(sides[3], patch->net, r, 1, nv);
    if (moved) UpdateCurvesFromNet(patch);
  }
  FreeSides(sides);
  if (!patch->net || !FiniteNet(patch)) {  // a degenerate loop builds nothing
    FreeSurfacePatches(patch);
    return nullptr;
  }
  return patch;
}
