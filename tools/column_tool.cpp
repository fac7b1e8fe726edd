// The Column tool (tool code 87): stacked segments along one axis. A cross-section (a circle
// by default) is pulled to a segment's height; then the next cross-section, a regular polygon
// centred on the segment's top whose radius follows the cursor or the panel's radius step, and
// so on. At the end every segment's rings become one element with smooth sides around the axis
// and ring faces at the steps. Owns the column's state, RingInside and AssembleColumn.
#include "tools/tools.h"

#include <math.h>

#include "display/display.h"
#include "display/view_transform.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/item_state_service.h"
#include "shell/view_service.h"

namespace {

const double kColumnTol = 1e-6;

struct SegmentRecord {
  POLY* base;  // its top ring linked after it
  Vec3 topCentre;
  Vec3 ref;
  Vec3 second;
  Vec3 segment;
  double baseRadius;
};

struct ColumnStateRecord {
  int32_t stage;  // 0 idle, 1 height, 3 next cross-section
  std::vector<SegmentRecord> segments;
  Vec3 ref;      // the centre of the current segment's base
  Vec3 second;   // its first vertex: the radial direction of the next cross-section
  Vec3 segment;  // axis direction x height
  double baseRadius;
  PlaneEq plane;  // the column plane: its normal is the axis
  int32_t statusSaved;
  StatusState status;
  POLY* section;  // the next cross-section while it is drawn
  double sectionRadius;
};
ColumnStateRecord ColumnState;

Vec3 Axis() { return Vec3{ColumnState.plane.a, ColumnState.plane.b, ColumnState.plane.c}; }

Vec3 Radial(const Vec3& v) {
  Vec3 n = Axis(), part, out;
  VecScale(&part, &n, VecDot(&v, &n));
  VecSub(&out, &v, &part);
  return out;
}

double RadiusOf(POLY* ring, const Vec3& centre) {
  if (!ring || !ring->edges) return 0;
  Vec3 v;
  VecSub(&v, &ring->edges->point->pos, &centre);
  v = Radial(v);
  return VecLength(&v);
}

void Unlinked(POLY* p) {
  p->link = nullptr;
  p->kind = (uint16_t)(p->kind & ~kLastSibling);
}

void DeleteRings(POLY* base) {
  while (base) {
    POLY* next = static_cast<POLY*>(NextSibling(base));
    Unlinked(base);
    DeletePoly(base);
    base = next;
  }
}

// The current segment's top: a copy of its base moved by the segment vector, on its plane.
POLY* Top() { return TempPoly ? static_cast<POLY*>(NextSibling(TempPoly)) : nullptr; }

void FixToAxis() {
  Vec3 n = Axis();
  SetRefPointDir(&ColumnState.ref, nullptr);
  FixCursorLine(&ColumnState.ref, &n, 2);
}

void ReprojectRings() {
  for (POLY* p = TempPoly; p; p = static_cast<POLY*>(NextSibling(p)))
    for (EDGE* e = p->edges; e; e = e->next) ProjectVertex(e->point);
  for (SegmentRecord& s : ColumnState.segments)
    for (POLY* p = s.base; p; p = static_cast<POLY*>(NextSibling(p)))
      for (EDGE* e = p->edges; e; e = e->next) ProjectVertex(e->point);
}

// A cross-section becomes the current segment's base: its top a copy above it, the cursor on
// the axis line through its centre.
int TakeSection(POLY* base, const Vec3& centre) {
  base->attr &= (uint8_t)~kPolyHole;
  base->state |= kStateSolidLayer;
  POLY* top = CopyPoly(base, kCopyOne | kCopyNewPoints);
  if (!top) {
    DeletePoly(base);
    return 0;
  }
  top->state |= kStateSolidLayer;
  Unlinked(top);
  base->link = top;
  base->kind = (uint16_t)(base->kind & ~kLastSibling);
  TempPoly = base;
  ColumnState.ref = centre;
  ColumnState.second = base->edges->point->pos;
  ColumnState.segment = Vec3{0, 0, 0};
  ColumnState.baseRadius = RadiusOf(base, centre);
  SolidState.topPlane = ColumnState.plane;
  Vec3 n = Axis();
  SolidState.topPlane.d = -VecDot(&n, &centre);
  FixToAxis();
  SetFocusItem(kItemHeight);
  ColumnState.stage = 1;
  return 1;
}

void PullSegment() {
  Vec3 n = Axis(), v;
  VecSub(&v, &CurrentPoint.point, &ColumnState.ref);
  double f = VecDot(&v, &n);
  bool reversed = GetPanelItemState(kItemPositiveNormal) != 0;
  bool positive = (f >= 0) != reversed;
  if (!GetPanelItemState(kItemHeightLock)) {
    SolidState.height = reversed ? -fabs(f) : fabs(f);
    RedrawItem(kItemHeight);
  }
  // the height's sign follows the reverse flag; the cursor's side chooses the direction
  VecScale(&ColumnState.segment, &n, positive ? SolidState.height : -SolidState.height);
  POLY* top = Top();
  if (!top) return;
  for (EDGE *a = TempPoly->edges, *b = top->edges; a && b; a = a->next, b = b->next) {
    VecAdd(&b->point->pos, &a->point->pos, &ColumnState.segment);
    ProjectVertex(b->point);
  }
  Vec3 t;
  VecAdd(&t, &ColumnState.ref, &ColumnState.segment);
  SolidState.topPlane.d = -VecDot(&n, &t);
}

// The next cross-section: a regular polygon about the last segment's top centre, starting on
// the radial line through it, its radius from the cursor or the previous base radius plus the
// locked radius step.
void BuildSection() {
  ColumnStateRecord& c = ColumnState;
  if (c.segments.empty()) return;
  const SegmentRecord& last = c.segments.back();
  Vec3 d;
  VecSub(&d, &CurrentPoint.point, &last.topCentre);
  if (GetPanelItemState(kItemStepLock)) {
    c.sectionRadius = last.baseRadius + SolidState.columnStep;
  } else {
    c.sectionRadius = VecLength(&d);
    SolidState.columnStep = c.sectionRadius - last.baseRadius;
    RedrawItem(kItemStep);
  }
  if (c.section) DeletePoly(c.section);
  c.section = nullptr;
  if (c.sectionRadius < kColumnTol) return;
  Vec3 u;
  VecSub(&u, &last.second, &last.ref);
  u = Radial(u);
  if (!VecNormalize(&u, &u)) return;
  Vec3 n = Axis(), w;
  VecCross(&w, &n, &u);
  int sides = PolySideCount < 3 ? 3 : PolySideCount;
  POLY* p = NewPoly();
  if (!p) return;
  EdgeCursor cells = StartEdges(p);
  for (int k = 0; k < sides; ++k) {
    double a = 2 * M_PI * k / sides;
    EDGE* e = AppendNewVertex(&cells);
    if (!e) {
      DeletePoly(p);
      return;
    }
    Vec3 ru, rw;
    VecScale(&ru, &u, c.sectionRadius * cos(a));
    VecScale(&rw, &w, c.sectionRadius * sin(a));
    VecAdd(&e->point->pos, &last.topCentre, &ru);
    VecAdd(&e->point->pos, &e->point->pos, &rw);
    ProjectVertex(e->point);
  }
  p->attr |= kPolyClosed;
  c.section = p;
}

void DrawRing(POLY* p) {
  EDGE* previous = nullptr;
  for (EDGE* e = p ? p->edges : nullptr; e; e = e->next) {
    if (previous) RubberModelLine(previous->point->pos, e->point->pos);
    previous = e;
  }
  if (previous && previous != p->edges) RubberModelLine(previous->point->pos, p->edges->point->pos);
}

void PushSegment() {
  ColumnStateRecord& c = ColumnState;
  SegmentRecord s;
  s.base = TempPoly;
  VecAdd(&s.topCentre, &c.ref, &c.segment);
  s.ref = c.ref;
  s.second = c.second;
  s.segment = c.segment;
  s.baseRadius = c.baseRadius;
  c.segments.push_back(s);
  TempPoly = nullptr;
  Vec3 u;
  VecSub(&u, &s.second, &s.ref);
  u = Radial(u);
  VecNormalize(&u, &u);
  ClearFixing();
  SetRefPointDir(&s.topCentre, nullptr);
  FixCursorLine(&s.topCentre, &u, 5);
  SetFocusItem(kItemStep);
  c.stage = 3;
  BuildSection();
}

void PopSegment() {
  ColumnStateRecord& c = ColumnState;
  if (c.section) DeletePoly(c.section);
  c.section = nullptr;
  if (TempPoly) DeleteRings(TempPoly);
  SegmentRecord s = c.segments.back();
  c.segments.pop_back();
  TempPoly = s.base;
  c.ref = s.ref;
  c.second = s.second;
  c.segment = s.segment;
  c.baseRadius = s.baseRadius;
  FixToAxis();
  SetFocusItem(kItemHeight);
  c.stage = 1;
}

void EndColumn() {
  ColumnStateRecord& c = ColumnState;
  if (c.section) DeletePoly(c.section);
  c.section = nullptr;
  for (SegmentRecord& s : c.segments) DeleteRings(s.base);
  c.segments.clear();
  if (TempPoly) DeleteRings(TempPoly);
  TempPoly = nullptr;
  if (c.statusSaved) RestoreStatusState(&c.status);
  c.statusSaved = 0;
  c.stage = 0;
}

int FinishColumn() {
  ColumnStateRecord& c = ColumnState;
  if (c.section) DeletePoly(c.section);
  c.section = nullptr;
  // the current segment counts when it has a height and its top lies on its plane
  if (TempPoly && (fabs(SolidState.height) < kColumnTol || !TopOnPlane())) {
    DeleteRings(TempPoly);
    TempPoly = nullptr;
  }
  POLY* current = TempPoly;
  Vec3 lastTop = {0, 0, 0};
  PlaneEq lastPlane = c.plane;
  if (current) {
    VecAdd(&lastTop, &c.ref, &c.segment);
    lastPlane = SolidState.topPlane;
  } else if (!c.segments.empty()) {
    lastTop = c.segments.back().topCentre;
    POLY* top = static_cast<POLY*>(NextSibling(c.segments.back().base));
    if (top && top->plane) lastPlane = top->plane->eq;
  }
  // the rings in order: the oldest segment first, the current one last
  POLY* chain = nullptr;
  POLY* tail = nullptr;
  auto append = [&](POLY* base) {
    for (POLY* p = base; p;) {
      POLY* next = static_cast<POLY*>(NextSibling(p));
      Unlinked(p);
      if (tail)
        tail->link = p;
      else
        chain = p;
      tail = p;
      p = next;
    }
  };
  for (SegmentRecord& s : c.segments) append(s.base);
  c.segments.clear();
  append(current);
  TempPoly = chain;
  int made = chain ? AssembleColumn() : 0;
  if (made) {
    int flipped = 0;
    PlaneEq eq = c.plane;
    NewCnstrPoint(&SolidState.columnRef, FindPlane(&eq, &flipped));
    SetUndoAction(8);
    NewCnstrPoint(&lastTop, FindPlane(&lastPlane, &flipped));
    DrawModel(&ModelHead);
  }
  EndColumn();
  return 0;
}

// The frame of a plane for containment tests: coordinates along u and normal x u.
void InFrame(const PLANE* plane, const Vec3& p, double* x, double* y) {
  Vec3 v;
  VecCross(&v, &plane->normal, &plane->uAxis);
  *x = VecDot(&p, &plane->uAxis);
  *y = VecDot(&p, &v);
}

// 1 strictly inside, 0 outside, -1 on the ring (within the tolerance).
int PointInRing(POLY* ring, double px, double py) {
  std::vector<double> xs, ys;
  for (EDGE* e = ring->edges; e; e = e->next) {
    double x, y;
    InFrame(ring->plane, e->point->pos, &x, &y);
    xs.push_back(x);
    ys.push_back(y);
  }
  size_t n = xs.size();
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    double dx = xs[i] - xs[j], dy = ys[i] - ys[j];
    double len = hypot(dx, dy);
    if (len > 0) {
      double t = ((px - xs[j]) * dx + (py - ys[j]) * dy) / (len * len);
      if (t >= 0 && t <= 1 && fabs((px - xs[j]) * dy - (py - ys[j]) * dx) / len <= kColumnTol)
        return -1;
    }
    if ((ys[i] > py) != (ys[j] > py) &&
        px < (xs[j] - xs[i]) * (py - ys[i]) / (ys[j] - ys[i]) + xs[i])
      inside = !inside;
  }
  return inside ? 1 : 0;
}

void RingBox(POLY* ring, double box[4]) {
  box[0] = box[2] = 1e300;
  box[1] = box[3] = -1e300;
  for (EDGE* e = ring->edges; e; e = e->next) {
    double x, y;
    InFrame(ring->plane, e->point->pos, &x, &y);
    box[0] = fmin(box[0], x);
    box[1] = fmax(box[1], x);
    box[2] = fmin(box[2], y);
    box[3] = fmax(box[3], y);
  }
}

void AttachHole(POLY* owner, POLY* hole) {
  hole->attr |= kPolyHole;
  hole->link = owner->chain ? static_cast<Node*>(owner->chain) : static_cast<Node*>(owner);
  hole->kind = (uint16_t)(hole->kind & ~kLastSibling);
  if (!owner->chain) hole->kind |= kLastSibling;
  owner->chain = hole;
}

}  // namespace

int RingInside(POLY* inner, POLY* outer) {
  if (!inner || !outer || inner == outer) return 0;
  if (!(inner->attr & kPolyClosed) || !(outer->attr & kPolyClosed)) return 0;
  if (inner->count < 3 || outer->count < 3) return 0;
  if (!inner->plane || inner->plane != outer->plane || inner->plane == HyperPlane) return 0;
  if (outer->state & kStateSolidLayer) return 0;
  double a[4], b[4];
  RingBox(inner, a);
  RingBox(outer, b);
  if (!(a[0] > b[0] && a[1] < b[1] && a[2] > b[2] && a[3] < b[3])) return 0;
  for (EDGE* e = outer->edges; e; e = e->next) {
    double x, y;
    InFrame(outer->plane, e->point->pos, &x, &y);
    if (PointInRing(inner, x, y) != 0) return 0;
  }
  for (EDGE* e = inner->edges; e; e = e->next) {
    double x, y;
    InFrame(inner->plane, e->point->pos, &x, &y);
    if (PointInRing(outer, x, y) != 1) return 0;
  }
  return 1;
}

int AssembleColumn() {
  std::vector<POLY*> rings;
  for (POLY* p = TempPoly; p; p = static_cast<POLY*>(NextSibling(p))) rings.push_back(p);
  TempPoly = nullptr;
  for (POLY* p : rings) Unlinked(p);
  if (rings.size() < 2) {
    for (POLY* p : rings) DeletePoly(p);
    return 0;
  }
  int savedTool = SolidState.toolCode;
  SolidState.toolCode = kToolColumn;
  std::vector<POLY*> faces, kept;
  std::vector<bool> taken(rings.size(), false);
  for (size_t k = 0; k + 1 < rings.size(); k += 2) {
    POLY* base = rings[k];
    POLY* top = rings[k + 1];
    base->state &= (uint8_t)~kStateSolidLayer;
    top->state &= (uint8_t)~kStateSolidLayer;
    if (k >= 2) {
      POLY* previousTop = rings[k - 1];
      if (!taken[k - 1] && RingInside(base, previousTop)) {
        AttachHole(previousTop, base);
        taken[k] = true;
      } else if (!taken[k - 1] && RingInside(previousTop, base)) {
        AttachHole(base, previousTop);
        taken[k - 1] = true;
      }
    }
    std::vector<char> baseMarks, topMarks;
    RoundEdgeAnalysis(base, &SolidState.columnRef, &SolidState.columnAxis, &baseMarks);
    RoundEdgeAnalysis(top, &SolidState.columnRef, &SolidState.columnAxis, &topMarks);
    std::vector<POLY*> sides;
    SideFacesBetween(base, top, baseMarks, topMarks, true, &sides);
    faces.insert(faces.begin(), sides.begin(), sides.end());
  }
  if (rings.size() % 2) {
    DeletePoly(rings.back());
    rings.pop_back();
  }
  SolidState.toolCode = savedTool;
  for (size_t k = 0; k < rings.size(); ++k)
    if (!taken[k]) kept.push_back(rings[k]);
  std::vector<POLY*> chain = faces;
  chain.insert(chain.end(), kept.begin(), kept.end());
  for (POLY* p : chain) p->state &= (uint8_t)~(kStateSolidLayer | kStateMark | kStateActive);
  Node* element = NewElemFromPolys(MakeChain(chain));
  if (!element) return 0;
  RegisterAndLink(element);
  WeldModelPoints(element);
  return 1;
}

int32_t Column(int32_t msg, int32_t arg) {
  ColumnStateRecord& c = ColumnState;
  switch (msg) {
    case INI:
      if (!CurPlane) return 0;
      EndColumn();
      SolidState.toolCode = kToolColumn;
      SetFocusItem(kItemHeight);
      return CallRubber(1, 1, kWaitForClick);
    case ASK:
      switch (arg) {
        case MOV:
          if (c.stage == 3) BuildSection();
          return CurrentPoint.x != DrawnPoint.x || CurrentPoint.y != DrawnPoint.y ? 1 : 0;
        case HLP:
          if (c.stage == 1) return 8256;
          if (c.stage == 2) return 8257;
          if (c.stage == 3) return 8255;
          ShowToolPrompt(1);
          return -1;
        case SUB: return c.segments.empty() ? 0 : 1;
        case TRC: TraceName = "Column"; return 0;
        case HOME: return ASKED_FEATURE_HANDLED;
        default: return 0;
      }
    case RET: {
      if (c.stage != 0 || !ReturnedPoly) return 0;
      POLY* base = ReturnedPoly;
      ReturnedPoly = nullptr;
      if (base->state & kStateMark) {
        Beep();
        return 0;
      }
      c.plane = CurPlane->eq;
      SolidState.columnRef = ContourCentre;
      SolidState.columnAxis = Axis();
      SaveStatusState(&c.status);
      c.statusSaved = 1;
      c.segments.clear();
      return TakeSection(base, ContourCentre);
    }
    case MOV:
      if (c.stage == 1) PullSegment();
      if (c.stage == 3) BuildSection();
      return 1;
    case DRW:
      if (c.stage == 1 && TempPoly && Top()) DrawLayerLinks(TempPoly, Top());
      if (c.stage == 3) DrawRing(c.section);
      for (SegmentRecord& s : c.segments) {
        POLY* top = static_cast<POLY*>(NextSibling(s.base));
        if (top) DrawLayerLinks(s.base, top);
      }
      return 1;
    case DEF:
      if (c.stage == 1) {
        if (fabs(SolidState.height) < kColumnTol || !TopOnPlane()) {
          Beep();
          return 1;
        }
        if (arg & kClickRight) return 0;
        PushSegment();
        return 1;
      }
      if (c.stage == 3) {
        BuildSection();
        POLY* section = c.section;
        if (!section) {
          Beep();
          return 1;
        }
        c.section = nullptr;
        if (FitPolyPlane(section, 0) != 0) {
          DeletePoly(section);
          Beep();
          return 1;
        }
        const SegmentRecord& last = c.segments.back();
        return TakeSection(section, last.topCentre);
      }
      return 1;
    case SUB:
      if (!c.segments.empty()) PopSegment();
      return 1;
    case HOM:
      if (c.stage == 1) FixToAxis();
      return 1;
    case TRF:
      ReprojectRings();
      return 1;
    case KEY:
      if (arg != kKeyCtrlTab) return 0;
      ToggleFieldLock();
      return ASKED_FEATURE_HANDLED;
    case INP:
      SetFocusItem(kItemHeight);
      SetFocusItem(kItemStep);
      if (c.stage == 0) NotifyToolSelected(1);
      SetFocusItem(c.stage == 3 ? kItemStep : kItemHeight);
      return 1;
    case ESC:
      EndColumn();
      return 1;
    case END: return FinishColumn();
    default: return 1;
  }
}

int ColumnStage() { return ColumnState.stage; }
int ColumnSegments() { return (int)ColumnState.segments.size(); }
