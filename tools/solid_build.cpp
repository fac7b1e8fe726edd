// Solid construction shared by the prism, pyramid and column tools: the layers of TempPoly
// (base, top and the reference top while it is shaped), the side faces between two layer
// edges with the smoothing normals of cylinders, cones and columns, the top put on its plane,
// the frustum top of a cut pyramid, the base taken from the input or the active contours, the
// assembly of one element, and the solid made at once on an existing polygon.
#include "tools/tools.h"

#include "display/display.h"
#include "interaction/interaction.h"
#include "shell/item_state_service.h"
#include "shell/view_service.h"

#include <math.h>

SolidStateRecord SolidState = {{0, 0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0},
                               {0, 0, 0},    {0, 0, 1}, 3.0,       3.0,       0.0,
                               0,            0,         kToolPrism};

static const double kSolidTol = 1e-6;

static POLY* NextLayer(POLY* layer) { return layer ? static_cast<POLY*>(NextSibling(layer)) : nullptr; }

// A polygon of the chain alone: it leaves the chain it was in (the caller keeps the rest).
static void DeleteOne(POLY* polygon) {
  if (!polygon) return;
  polygon->link = nullptr;
  polygon->kind = (uint16_t)(polygon->kind & ~kLastSibling);
  DeletePoly(polygon);
}

static std::vector<POLY*> HolesOf(POLY* polygon) {
  std::vector<POLY*> out;
  for (POLY* h = polygon ? polygon->chain : nullptr; h; h = NextSiblingPoly(h)) out.push_back(h);
  return out;
}

static std::vector<EDGE*> CellsOf(POLY* polygon) {
  std::vector<EDGE*> out;
  for (EDGE* e = polygon ? polygon->edges : nullptr; e; e = e->next) out.push_back(e);
  return out;
}

void DropSolidLayers() {
  POLY* layer = TempPoly;
  TempPoly = nullptr;
  while (layer) {
    POLY* next = NextLayer(layer);
    DeleteOne(layer);
    layer = next;
  }
}

int LinePlanePoint(Vec3* out, const PlaneEq* plane, const Vec3* direction, const Vec3* point) {
  Vec3 n = {plane->a, plane->b, plane->c};
  double a = VecDot(&n, direction);
  if (fabs(a) < kSolidTol) return 0;
  double t = -(VecDot(&n, point) + plane->d) / a;
  *out = Vec3{point->x + direction->x * t, point->y + direction->y * t,
              point->z + direction->z * t};
  return 1;
}

// ---- side faces -------------------------------------------------------------------------------

// The smoothing normal of a base vertex for the running solid tool; top is the point above it
// (for the cone's slant).
static Vec3 SmoothNormal(const Vec3& vertex, const Vec3& top) {
  Vec3 v, n = {0, 0, 0};
  switch (SolidState.toolCode) {
    case kToolColumn: {
      VecSub(&v, &vertex, &SolidState.columnRef);
      double along = VecDot(&v, &SolidState.columnAxis);
      Vec3 part;
      VecScale(&part, &SolidState.columnAxis, along);
      VecSub(&v, &v, &part);
      break;
    }
    case kToolCone: {
      VecSub(&v, &vertex, &SolidState.refPoint);
      Vec3 slant;
      VecSub(&slant, &top, &vertex);
      if (VecNormalize(&slant, &slant)) {
        Vec3 part;
        VecScale(&part, &slant, VecDot(&v, &slant));
        VecSub(&v, &v, &part);
      }
      break;
    }
    default: VecSub(&v, &vertex, &SolidState.refPoint); break;
  }
  VecNormalize(&n, &v);
  return n;
}

POLY* FaceThrough(VRTX* const* points, int n, const PlaneEq& eq, bool updateView) {
  POLY* face = NewPoly();
  if (!face) return nullptr;
  EdgeCursor cells = StartEdges(face);
  for (int i = 0; i < n; ++i) {
    EDGE* e = AppendEdge(&cells);
    if (!e) {
      FreePolyChain(face);
      return nullptr;
    }
    e->point = RetainVrtx(points[i]);
  }
  face->attr |= kPolyClosed;
  PlaneEq q = eq;
  int flipped = 0;
  PLANE* plane = FindPlane(&q, &flipped);
  if (!plane) {
    FreePolyChain(face);
    return nullptr;
  }
  InsertToPlane(face, plane, 0);
  if (flipped) face->attr |= kPolyFlipped;
  if (updateView) UpdatePlaneView(plane);
  return face;
}

static void SetWords(POLY* face, const PackedNormal* words) {
  int i = 0;
  for (EDGE* e = face->edges; e; e = e->next) e->word = words[i++];
}

POLY* SideFace(VRTX* a, VRTX* b, VRTX* c, VRTX* d, int smooth) {
  Vec3 cd;
  VecSub(&cd, &c->pos, &d->pos);
  bool quad = VecLength(&cd) >= kSolidTol;
  PlaneEq p1, p2;
  int has1 = PlaneThroughPoints(&a->pos, &b->pos, &d->pos, &p1);
  int has2 = quad ? PlaneThroughPoints(&b->pos, &c->pos, &d->pos, &p2) : 0;
  PackedNormal na = 0, nb = 0;
  if (smooth) {
    Vec3 va = SmoothNormal(a->pos, d->pos), vb = SmoothNormal(b->pos, c->pos);
    na = PackNormal(&va);
    nb = PackNormal(&vb);
  }
  if (!has1 && !has2) return nullptr;
  if (!has1) {
    VRTX* tri[3] = {a, b, c};
    POLY* face = FaceThrough(tri, 3, p2);
    PackedNormal w[3] = {na, nb, nb};
    if (face && smooth) SetWords(face, w);
    return face;
  }
  if (!quad) {
    VRTX* tri[3] = {a, b, d};
    POLY* face = FaceThrough(tri, 3, p1);
    if (face && smooth) {
      PackedNormal apex = 0;
      Vec3 ua, ub, sum;
      UnpackNormal(na, &ua);
      UnpackNormal(nb, &ub);
      VecAdd(&sum, &ua, &ub);
      if (VecNormalize(&sum, &sum)) apex = PackNormal(&sum);
      PackedNormal w[3] = {na, nb, apex};
      SetWords(face, w);
    }
    return face;
  }
  Vec3 n1 = {p1.a, p1.b, p1.c};
  double off = VecDot(&n1, &c->pos) + p1.d;
  if (fabs(off) > kSolidTol && has2) {
    VRTX* first[3] = {a, b, d};
    VRTX* second[3] = {b, c, d};
    POLY* f1 = FaceThrough(first, 3, p1);
    POLY* f2 = FaceThrough(second, 3, p2);
    if (!f1 || !f2 || f1->count != 3 || f2->count != 3) {
      if (f1) DeletePoly(f1);
      if (f2) DeletePoly(f2);
      return nullptr;
    }
    if (smooth) {
      PackedNormal w1[3] = {na, nb, na}, w2[3] = {nb, nb, na};
      SetWords(f1, w1);
      SetWords(f2, w2);
    }
    f1->link = f2;
    return f1;
  }
  VRTX* quadPoints[4] = {a, b, c, d};
  POLY* face = FaceThrough(quadPoints, 4, p1);
  PackedNormal w[4] = {na, nb, nb, na};
  if (face && smooth) SetWords(face, w);
  return face;
}

// ---- the top and its plane --------------------------------------------------------------------

int TopOnPlane() {
  POLY* top = NextLayer(TempPoly);
  if (!top) return 0;
  PlaneEq eq = SolidState.topPlane;
  int flipped = 0;
  PLANE* plane = FindPlane(&eq, &flipped);
  if (!plane) return 0;
  UpdatePlaneView(plane);
  std::vector<POLY*> polys = HolesOf(top);
  polys.insert(polys.begin(), top);
  for (POLY* p : polys) {
    if (p->plane != plane) {
      if (p->plane) RemoveFromPlane(p, p->plane);
      p->attr &= (uint8_t)~(kPolyOnHyperPlane | kPolyOwnHyperPlane);
      InsertToPlane(p, plane, 0);
    }
    if (flipped)
      p->attr |= kPolyFlipped;
    else
      p->attr &= (uint8_t)~kPolyFlipped;
  }
  return 1;
}

int FrustumTop(const Vec3* topRef) {
  POLY* base = TempPoly;
  POLY* top = NextLayer(base);
  if (!base || !top) return 0;
  const Vec3& ref = SolidState.refPoint;
  const Vec3& axis = SolidState.axis;
  PlaneEq& plane = SolidState.topPlane;
  Vec3 n = {plane.a, plane.b, plane.c};
  plane.d = -VecDot(&n, topRef);
  Vec3 centre;
  bool within = false;
  if (LinePlanePoint(&centre, &plane, &axis, &ref)) {
    Vec3 v;
    VecSub(&v, &centre, &ref);
    within = VecDot(&v, &axis) <= fabs(SolidState.apexHeight) + kSolidTol;
  }
  if (within) {
    SolidState.valid = 1;
  } else {
    // the plane through the apex parallel to the base
    if (base->plane) n = Vec3{base->plane->eq.a, base->plane->eq.b, base->plane->eq.c};
    plane = PlaneEq{n.x, n.y, n.z, -VecDot(&n, &SolidState.apex)};
  }
  std::vector<POLY*> lower = HolesOf(base), upper = HolesOf(top);
  lower.insert(lower.begin(), base);
  upper.insert(upper.begin(), top);
  for (size_t k = 0; k < lower.size() && k < upper.size(); ++k) {
    EDGE* u = upper[k]->edges;
    for (EDGE* e = lower[k]->edges; e && u; e = e->next, u = u->next) {
      Vec3 dir;
      VecSub(&dir, &SolidState.apex, &e->point->pos);
      Vec3 at;
      if (VecLength(&dir) < kSolidTol)
        at = SolidState.apex;
      else if (!LinePlanePoint(&at, &plane, &dir, &e->point->pos))
        return 0;
      u->point->pos = at;
      Reproject(u->point);
    }
    upper[k]->viewStamp = 0;
  }
  return 1;
}

// ---- circle analysis ----------------------------------------------------------------------------

static Vec3 RadialPart(const Vec3& v, const Vec3& axis) {
  Vec3 part, out;
  VecScale(&part, &axis, VecDot(&v, &axis));
  VecSub(&out, &v, &part);
  return out;
}

void RoundEdgeAnalysis(POLY* layer, const Vec3* refPoint, const Vec3* axis,
                       std::vector<char>* marks) {
  std::vector<EDGE*> cells = CellsOf(layer);
  size_t n = cells.size();
  marks->assign(n, 0);
  if (n < 2) return;
  Vec3 unitAxis = *axis;
  VecNormalize(&unitAxis, axis);
  std::vector<Vec3> radial(n);
  std::vector<double> radius(n);
  for (size_t i = 0; i < n; ++i) {
    Vec3 v;
    VecSub(&v, &cells[i]->point->pos, refPoint);
    radial[i] = RadialPart(v, unitAxis);
    radius[i] = VecLength(&radial[i]);
  }
  // the first most common radius
  size_t best = 0, bestCount = 0;
  for (size_t i = 0; i < n; ++i) {
    size_t count = 0;
    for (size_t j = 0; j < n; ++j)
      if (fabs(radius[i] - radius[j]) <= kSolidTol) ++count;
    if (count > bestCount) {
      best = i;
      bestCount = count;
    }
  }
  double r = radius[best];
  if (r < kSolidTol || bestCount + 1 < n) return;
  bool closed = (layer->attr & kPolyClosed) != 0;
  std::vector<double> chord(n, 0.0);
  for (size_t i = 0; i < n; ++i) {
    if (fabs(radius[i] - r) > kSolidTol) continue;
    if (i + 1 == n && !closed) continue;
    size_t j = (i + 1) % n;
    Vec3 c;
    VecSub(&c, &cells[j]->point->pos, &cells[i]->point->pos);
    c = RadialPart(c, unitAxis);
    chord[i] = VecDot(&radial[i], &c);
  }
  // one non-zero chord measure shared by at least n - 2 vertices
  for (size_t i = 0; i < n; ++i) {
    if (fabs(chord[i]) < kSolidTol) continue;
    size_t count = 0;
    for (size_t j = 0; j < n; ++j)
      if (fabs(chord[j]) >= kSolidTol && fabs(chord[i] - chord[j]) <= kSolidTol) ++count;
    if (count + 2 >= n) {
      for (size_t j = 0; j < n; ++j)
        (*marks)[j] = fabs(chord[j]) >= kSolidTol && fabs(chord[i] - chord[j]) <= kSolidTol;
      return;
    }
  }
}

// ---- assembly -------------------------------------------------------------------------------------

static bool SmoothsSides(int tool) { return tool == kToolCylinder || tool == kToolCone; }

void SideFacesBetween(POLY* base, POLY* top, const std::vector<char>& baseMarks,
                      const std::vector<char>& topMarks, bool bothMarks,
                      std::vector<POLY*>* faces) {
  std::vector<EDGE*> lower = CellsOf(base), upper = CellsOf(top);
  size_t n = lower.size();
  if (n < 2 || upper.size() != n) return;
  size_t edges = (base->attr & kPolyClosed) ? n : n - 1;
  for (size_t i = 0; i < edges; ++i) {
    size_t j = (i + 1) % n;
    int smooth = baseMarks.size() == n && baseMarks[i];
    if (bothMarks) smooth = smooth && topMarks.size() == n && topMarks[i];
    POLY* face = SideFace(lower[i]->point, lower[j]->point, upper[j]->point, upper[i]->point, smooth);
    for (POLY* f = face; f;) {
      POLY* next = static_cast<POLY*>(f->link);
      f->link = nullptr;
      faces->push_back(f);
      f = next;
    }
  }
}

// The side faces between a base polygon and its top polygon, appended to faces.
static void MakeSideFaces(POLY* base, POLY* top, std::vector<POLY*>* faces) {
  size_t n = (size_t)base->count;
  std::vector<char> baseMarks(n, 0), topMarks(n, 0);
  int tool = SolidState.toolCode;
  if (SmoothsSides(tool)) {
    RoundEdgeAnalysis(base, &SolidState.refPoint, &SolidState.axis, &baseMarks);
    if (tool == kToolCylinder) RoundEdgeAnalysis(top, &SolidState.refPoint, &SolidState.axis, &topMarks);
  }
  SideFacesBetween(base, top, baseMarks, topMarks, tool == kToolCylinder, faces);
}

// Removes edges shorter than the tolerance while three vertices stay: false when the top
// collapses below three vertices.
static bool DropShortTopEdges(POLY* top) {
  for (;;) {
    EDGE* shortOne = nullptr;
    for (EDGE* e = top->edges; e; e = e->next) {
      EDGE* next = e->next ? e->next : top->edges;
      Vec3 d;
      VecSub(&d, &next->point->pos, &e->point->pos);
      if (VecLength(&d) < kSolidTol) {
        shortOne = next;
        break;
      }
    }
    if (!shortOne) return true;
    if (top->count <= 3) return false;
    RemoveEdge(shortOne, top);
  }
}

POLY* MakeChain(const std::vector<POLY*>& polys) {
  POLY* first = nullptr;
  POLY* last = nullptr;
  for (POLY* p : polys) {
    p->link = nullptr;
    p->kind = (uint16_t)(p->kind & ~kLastSibling);
    if (last)
      last->link = p;
    else
      first = p;
    last = p;
  }
  return first;
}

Node* AssembleSolid(int registerIt) {
  POLY* base = TempPoly;
  POLY* top = NextLayer(base);
  if (!SolidState.valid || !base || !top) return nullptr;
  for (POLY* extra = NextLayer(top); extra;) {
    POLY* next = NextLayer(extra);
    DeleteOne(extra);
    extra = next;
  }
  top->link = nullptr;
  if (base->count >= 3 && !TopOnPlane()) return nullptr;
  base->state &= (uint8_t)~kStateSolidLayer;
  top->state &= (uint8_t)~kStateSolidLayer;
  bool closedBase = (base->attr & kPolyClosed) && base->count >= 3;
  std::vector<POLY*> faces;
  MakeSideFaces(base, top, &faces);
  if (base->attr & kPolyClosed) {
    std::vector<POLY*> lowerHoles = HolesOf(base), upperHoles = HolesOf(top);
    for (size_t k = 0; k < lowerHoles.size() && k < upperHoles.size(); ++k)
      MakeSideFaces(lowerHoles[k], upperHoles[k], &faces);
  }
  std::vector<POLY*> chain;
  TempPoly = nullptr;
  if (closedBase) {
    bool keepTop = (top->attr & kPolyClosed) && top->count >= 3 && DropShortTopEdges(top);
    if (!SolidState.baseRemoval)
      chain.push_back(base);
    else
      DeleteOne(base);
    if (keepTop)
      chain.push_back(top);
    else
      DeleteOne(top);
  } else {
    DeleteOne(base);
    DeleteOne(top);
  }
  chain.insert(chain.end(), faces.begin(), faces.end());
  if (chain.empty()) return nullptr;
  for (POLY* p : chain) p->state &= (uint8_t)~(kStateSolidLayer | kStateMark | kStateActive);
  Node* element = NewElemFromPolys(MakeChain(chain));
  if (!element) return nullptr;
  if (registerIt) RegisterAndLink(element);
  WeldModelPoints(element);
  return element;
}

// ---- the base ---------------------------------------------------------------------------------------

static int RefuseBase(POLY* made) {
  if (made) DeletePoly(made);
  Warning(kMsgSolidBaseCaption, kMsgSolidBase);
  return 0;
}

// The box of a polygon in its plane's frame: x and y ranges.
static void FrameBox(POLY* polygon, double box[4]) {
  const PLANE* plane = polygon->plane;
  Vec3 u = plane->uAxis, n = plane->normal, v;
  VecCross(&v, &n, &u);
  box[0] = box[2] = 1e300;
  box[1] = box[3] = -1e300;
  for (EDGE* e = polygon->edges; e; e = e->next) {
    double x = VecDot(&e->point->pos, &u), y = VecDot(&e->point->pos, &v);
    box[0] = fmin(box[0], x);
    box[1] = fmax(box[1], x);
    box[2] = fmin(box[2], y);
    box[3] = fmax(box[3], y);
  }
}

static int BaseFromActiveContours(int frustum) {
  std::vector<POLY*> contours;
  for (LINK* l = ActiveHead; l; l = l->next) {
    Node* item = static_cast<Node*>(l->item);
    if (!item || NodeKind(item) != kKindPoly) return RefuseBase(nullptr);
    POLY* p = static_cast<POLY*>(item);
    if (!(p->attr & kPolyClosed) || !p->plane || p->plane == HyperPlane ||
        (p->state & kStateSolidLayer))
      return RefuseBase(nullptr);
    if (!contours.empty() && p->plane != contours[0]->plane) return RefuseBase(nullptr);
    contours.push_back(p);
  }
  if (contours.empty() || (frustum && contours.size() > 1)) return RefuseBase(nullptr);
  Vec3 work;
  if (CurPlane && GetWorkPlaneNormal(&work) &&
      fabs(VecDot(&work, &contours[0]->plane->normal)) <= kSolidTol)
    return RefuseBase(nullptr);
  POLY* outer = nullptr;
  for (POLY* p : contours) {
    double a[4];
    FrameBox(p, a);
    bool holdsAll = true;
    for (POLY* q : contours) {
      if (q == p) continue;
      double b[4];
      FrameBox(q, b);
      if (b[0] < a[0] || b[1] > a[1] || b[2] < a[2] || b[3] > a[3]) holdsAll = false;
    }
    if (holdsAll) {
      outer = p;
      break;
    }
  }
  if (!outer) return RefuseBase(nullptr);
  POLY* base = CopyPoly(outer, kCopyOne | kCopyHoles | kCopyNewPoints);
  if (!base) return RefuseBase(nullptr);
  base->state &= (uint8_t)~(kStateMark | kStateActive | kStateSelected);
  for (POLY* p : contours) {
    if (p == outer) continue;
    POLY* merged = MergeTwoPolys(p, base);
    if (!merged || merged->count != base->count || NextSiblingPoly(merged)) {
      if (merged) DeletePoly(merged);
      return RefuseBase(base);
    }
    EDGE* m = merged->edges;
    for (EDGE* e = base->edges; e && m; e = e->next, m = m->next)
      if (!VecEqual(&e->point->pos, &m->point->pos)) {
        DeletePoly(merged);
        return RefuseBase(base);
      }
    DeleteOne(base);
    base = merged;
  }
  for (POLY* p = base; p; p = nullptr) {
    p->attr &= (uint8_t)~(kPolyCnstr | kPolyHole);
    for (POLY* h : HolesOf(p)) h->attr &= (uint8_t)~kPolyCnstr;
  }
  SolidState.baseRemoval = 0;
  TempPoly = base;
  return 1;
}

int PrepareSolidBase(int frustum) {
  POLY* outline = ReturnedPoly;
  ReturnedPoly = nullptr;
  if (!outline) return BaseFromActiveContours(frustum);
  if (outline->state & kStateMark) {
    POLY* copy = CopyPoly(outline, kCopyOne);
    if (!copy) return RefuseBase(nullptr);
    copy->state &= (uint8_t)~(kStateSelected | kStateMark | kStateActive);
    SolidState.baseRemoval = !(outline->attr & kPolyCnstr) || (outline->attr & kPolyHole);
    copy->attr &= (uint8_t)~(kPolyCnstr | kPolyHole);
    TempPoly = copy;
    return 1;
  }
  SolidState.baseRemoval = (outline->attr & kPolyOwnHyperPlane) != 0;
  TempPoly = outline;
  return 1;
}

// ---- a solid on an existing polygon ----------------------------------------------------------------

static bool IsPyramidSub(int sub) {
  return sub == kSubPyramid || sub == kSubRectPyramid || sub == kSubCone;
}

Node* SolidFromPoly(POLY* polygon) {
  double h = SolidState.height, a = SolidState.apexHeight;
  bool pyramid = IsPyramidSub(CurSubTool);
  if (!polygon || fabs(h) < 1e-5 || (pyramid && fabs(a) < 1e-5)) return nullptr;
  if (!polygon->plane || polygon->plane == HyperPlane || (polygon->state & kStateSolidLayer))
    return nullptr;
  POLY* base = CopyPoly(polygon, kCopyOne | kCopyHoles | kCopyNewPoints);
  if (!base) return nullptr;
  base->state &= (uint8_t)~(kStateSelected | kStateMark | kStateActive);
  base->attr &= (uint8_t)~(kPolyHole | kPolyCnstr);
  POLY* top = CopyPoly(base, kCopyOne | kCopyHoles | kCopyNewPoints);
  if (!top) {
    DeletePoly(base);
    return nullptr;
  }
  Vec3 n = polygon->plane->normal;
  n = Vec3{polygon->plane->eq.a, polygon->plane->eq.b, polygon->plane->eq.c};
  if (polygon->attr & kPolyFlipped) {
    h = -h;
    a = -a;
  }
  Vec3 centre = {0, 0, 0};
  int count = 0;
  for (EDGE* e = base->edges; e; e = e->next, ++count) VecAdd(&centre, &centre, &e->point->pos);
  if (count) VecScale(&centre, &centre, 1.0 / count);
  SolidStateRecord saved = SolidState;
  POLY* savedTemp = TempPoly;
  Vec3 topCentre = {centre.x + n.x * h, centre.y + n.y * h, centre.z + n.z * h};
  SolidState.topPlane = PlaneEq{n.x, n.y, n.z, -VecDot(&n, &topCentre)};
  SolidState.refPoint = SolidState.savedRefPoint = centre;
  SolidState.axis = n;
  if (h < 0) VecScale(&SolidState.axis, &n, -1.0);
  SolidState.apex = Vec3{centre.x + n.x * a, centre.y + n.y * a, centre.z + n.z * a};
  std::vector<POLY*> lower = HolesOf(base), upper = HolesOf(top);
  lower.insert(lower.begin(), base);
  upper.insert(upper.begin(), top);
  bool frustum = fabs(a) - fabs(h) > 1e-5;
  for (size_t k = 0; k < lower.size() && k < upper.size(); ++k) {
    EDGE* u = upper[k]->edges;
    for (EDGE* e = lower[k]->edges; e && u; e = e->next, u = u->next) {
      const Vec3& p = e->point->pos;
      if (!pyramid) {
        u->point->pos = Vec3{p.x + n.x * h, p.y + n.y * h, p.z + n.z * h};
      } else if (frustum) {
        Vec3 dir;
        VecSub(&dir, &SolidState.apex, &p);
        if (!LinePlanePoint(&u->point->pos, &SolidState.topPlane, &dir, &p))
          u->point->pos = SolidState.apex;
      } else {
        u->point->pos = SolidState.apex;
      }
    }
    upper[k]->viewStamp = 0;
  }
  SolidState.valid = 1;
  SolidState.toolCode = kToolPrism;
  SolidState.baseRemoval = !(polygon->attr & kPolyCnstr);
  base->link = top;
  TempPoly = base;
  Node* element = AssembleSolid(0);
  if (!element) DropSolidLayers();
  TempPoly = savedTemp;
  double height = saved.height, apex = saved.apexHeight;
  SolidState = saved;
  SolidState.height = height;
  SolidState.apexHeight = apex;
  return element;
}

// ---- rubber -----------------------------------------------------------------------------------------

void DrawLayerLinks(POLY* lower, POLY* upper) {
  if (!lower || !upper) return;
  EDGE* u = upper->edges;
  for (EDGE* e = lower->edges; e && u; e = e->next, u = u->next) {
    RubberModelLine(e->point->pos, u->point->pos);
    if (e->next && u->next) {
      RubberModelLine(e->point->pos, e->next->point->pos);
      RubberModelLine(u->point->pos, u->next->point->pos);
    } else if (lower->attr & kPolyClosed) {
      RubberModelLine(e->point->pos, lower->edges->point->pos);
      RubberModelLine(u->point->pos, upper->edges->point->pos);
    }
  }
}
