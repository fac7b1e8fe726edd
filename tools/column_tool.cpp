// The Column tool (tool code 87): stacked segments along one axis. A cross-section (a circle
// by default) is pulled to a segment's height, its top ring widened or narrowed (switch 5102);
// then the next cross-section, drawn with the regular-polygon input about the segment's top
// centre, its radius from the cursor or the panel's radius step, and so on. At the end every segment's rings become one element with smooth sides around the axis
// and ring faces at the steps. Owns the column's state, RingInside and AssembleColumn.
#include "tools/tools.h"

#include <math.h>

#include "display/display.h"
#include "display/view_transform.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/gravity_service.h"
#include "shell/item_state_service.h"
#include "shell/status_line_service.h"
#include "shell/view_service.h"

namespace {

const double kColumnTol = 1e-6;
const double kOffsetTol = 0.001;
const int kPromptColumnHead = 8255, kPromptColumnHeight = 8256, kPromptColumnOffset = 8257;

struct SegmentRecord {
  POLY* base;  // its top ring linked after it
  Vec3 topCentre;
  Vec3 ref;
  Vec3 second;
  Vec3 segment;
  double baseRadius;
};

struct ColumnStateRecord {
  int32_t stage;  // 0 idle, 1 height, 2 top ring offset, 3 next cross-section
  std::vector<SegmentRecord> segments;
  Vec3 ref;      // the centre of the current segment's base
  Vec3 second;   // the point the input left after the centre: the radial direction
  Vec3 segment;  // axis direction x height
  double baseRadius;
  PlaneEq plane;  // the column plane: its normal is the axis
  int32_t statusSaved;
  StatusState status;
  Vec3 offsetDir;      // stage 2: the direction the top ring's edges are moved along
  Vec3 pickPoint;      // stage 2: the second point lifted to the top
  POLY* offsetCopy;    // stage 2: the top ring as it was, its edges to move marked
  std::vector<char> offsetMarks;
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

Vec3 TopCentre() {
  Vec3 t;
  VecAdd(&t, &ColumnState.ref, &ColumnState.segment);
  return t;
}

void FixToAxis() {
  Vec3 n = Axis();
  SetRefPointDir(&ColumnState.ref, nullptr);
  FixCursorLine(&ColumnState.ref, &n, 2);
}

void FixToOffsetLine() {
  Vec3 centre = TopCentre();
  SetRefPointDir(&ColumnState.pickPoint, nullptr);
  FixCursorLine(&centre, &ColumnState.offsetDir, 5);
}

// The radial line of the next cross-section: through the last segment's top centre, along
// the direction from its reference point to its second point.
Vec3 RadialOf(const SegmentRecord& s) {
  Vec3 u;
  VecSub(&u, &s.second, &s.ref);
  u = Radial(u);
  VecNormalize(&u, &u);
  return u;
}

void FixToRadialLine() {
  const SegmentRecord& last = ColumnState.segments.back();
  Vec3 u = RadialOf(last);
  ClearFixing();
  SetRefPointDir(&last.topCentre, nullptr);
  FixCursorLine(&last.topCentre, &u, 5);
}

void SetWorkPlaneTo(const PlaneEq& eq) {
  PlaneEq copy = eq;
  int flipped = 0;
  if (PLANE* plane = FindPlane(&copy, &flipped)) SetCurPlane(plane);
}

void DropOffsetCopy() {
  if (ColumnState.offsetCopy) DeletePoly(ColumnState.offsetCopy);
  ColumnState.offsetCopy = nullptr;
  SetGravityPoly(nullptr);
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
int TakeSection(POLY* base, const Vec3& centre, const Vec3& second) {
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
  ColumnState.second = second;
  ColumnState.segment = Vec3{0, 0, 0};
  ColumnState.baseRadius = RadiusOf(base, centre);
  SolidState.topPlane = ColumnState.plane;
  Vec3 n = Axis();
  SolidState.topPlane.d = -VecDot(&n, &centre);
  SetPromptBase(0);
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
  Vec3 t = TopCentre();
  SolidState.topPlane.d = -VecDot(&n, &t);
}

// The point the outline leaves after its centre: its first vertex off the centre (a pie's
// outline starts at the centre).
Vec3 SecondPointOf(POLY* ring, const Vec3& centre) {
  for (EDGE* e = ring->edges; e; e = e->next)
    if (Dist(e->point->pos, centre) > kOffsetTol) return e->point->pos;
  return ring->edges ? ring->edges->point->pos : centre;
}

// ---- the top ring's offset ------------------------------------------------------------------

// Stage 2 begins: the top ring's edges that do not meet its centre are to be moved along the
// direction from the reference point to the second point; the cursor runs on that line
// through the top's centre.
int StartTopOffset() {
  ColumnStateRecord& c = ColumnState;
  POLY* top = Top();
  if (!top) return 0;
  VecSub(&c.offsetDir, &c.second, &c.ref);
  c.offsetDir = Radial(c.offsetDir);
  if (!VecNormalize(&c.offsetDir, &c.offsetDir)) return 0;
  POLY* copy = CopyPoly(top, kCopyOne | kCopyNewPoints);
  if (!copy) return 0;
  Unlinked(copy);
  // the winding decides which way the offset routine moves the edges out
  SetPolyDirection(copy);
  Vec3 centre = TopCentre();
  std::vector<EDGE*> cells;
  for (EDGE* e = copy->edges; e; e = e->next) cells.push_back(e);
  size_t n = cells.size();
  c.offsetMarks.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    double from = Dist(cells[i]->point->pos, centre);
    double to = Dist(cells[(i + 1) % n]->point->pos, centre);
    c.offsetMarks[i] = from > kOffsetTol && to > kOffsetTol;
  }
  c.offsetCopy = copy;
  ClearFixingAndLocks();
  VecAdd(&c.pickPoint, &c.second, &c.segment);
  FixToOffsetLine();
  SetFocusItem(kItemTopOffset);
  SetGravityPoly(copy);
  if (top->plane) SetCurPlane(top->plane);
  // the mouse pointer to the pick point (moved by a locked offset)
  Vec3 at = c.pickPoint, screen;
  if (GetPanelItemState(kItemTopOffsetLock)) {
    Vec3 move;
    VecScale(&move, &c.offsetDir, SolidPanel.topOffset);
    VecAdd(&at, &at, &move);
  }
  ProjectPoint(&screen, &at);
  SetCursorToViewPoint((int)floor(screen.x + 0.5), (int)floor(screen.y + 0.5));
  c.stage = 2;
  return 1;
}

// Stage 2: the marked edges moved by the cursor's distance from the pick point along the
// offset direction (or the locked offset); the top ring takes the result when it keeps its
// vertex count and does not cross itself.
void OffsetTopRing() {
  ColumnStateRecord& c = ColumnState;
  POLY* top = Top();
  if (!top || !c.offsetCopy) return;
  Vec3 v;
  VecSub(&v, &CurrentPoint.point, &c.pickPoint);
  double d = VecDot(&v, &c.offsetDir);
  if (fabs(d) < kOffsetTol) d = 0;
  if (GetPanelItemState(kItemTopOffsetLock)) {
    d = SolidPanel.topOffset;
  } else {
    SolidPanel.topOffset = d;
    RedrawItem(kItemTopOffset);
  }
  size_t i = 0;
  for (EDGE* e = c.offsetCopy->edges; e; e = e->next, ++i)
    e->roof = i < c.offsetMarks.size() && c.offsetMarks[i] ? d : 0;
  POLY* result = OffsetPoly(c.offsetCopy, 0);
  for (EDGE* e = c.offsetCopy->edges; e; e = e->next) e->roof = 0;
  if (result && result->edges && result->edges->attr != -1 && result->count == top->count) {
    for (EDGE *a = result->edges, *b = top->edges; a && b; a = a->next, b = b->next) {
      b->point->pos = a->point->pos;
      ProjectVertex(b->point);
    }
    top->viewStamp = 0;
  }
  if (result) DeletePoly(result);
}

// ---- the next cross-section -----------------------------------------------------------------

// The regular-polygon input's sub-type for the cross-section: the selected one when it draws
// about a centre, else the plain centre input.
int SectionSubType() {
  return CurDrawMethod == kSubTypeCentre2 ? kSubTypeCentre2 : kSubTypeCentre;
}

// The regular-polygon input started afresh about the last segment's top centre.
int StartSectionInput() {
  const SegmentRecord& last = ColumnState.segments.back();
  RunSubType = SectionSubType();
  if (!RegularPoly(INI, 0) || !TempPoly) return 0;
  RubberPointRecord cursor = CurrentPoint;
  CurrentPoint.point = last.topCentre;
  RegularPoly(DEF, kClickLeft);
  CurrentPoint = cursor;
  return 1;
}

// Before the regular-polygon input sees the cursor: with the radius step locked the cursor is
// put at the previous base radius plus the step from the centre, else the step is shown.
void PlaceSectionCursor() {
  ColumnStateRecord& c = ColumnState;
  if (c.segments.empty()) return;
  const SegmentRecord& last = c.segments.back();
  if (GetPanelItemState(kItemStepLock)) {
    Vec3 u = RadialOf(last), move;
    VecScale(&move, &u, last.baseRadius + SolidState.columnStep);
    VecAdd(&CurrentPoint.point, &last.topCentre, &move);
  } else {
    SolidState.columnStep = Dist(CurrentPoint.point, last.topCentre) - last.baseRadius;
    RedrawItem(kItemStep);
  }
}

// A click in stage 3: the regular-polygon input takes it (a locked step finishes the
// cross-section at once); a finished closed cross-section becomes the next segment's base.
void SectionClick(int32_t flags) {
  ColumnStateRecord& c = ColumnState;
  PlaceSectionCursor();
  if (GetPanelItemState(kItemStepLock)) flags |= kClickRight;
  if (RegularPoly(DEF, flags) != 0) return;
  if (!TempPoly || TempPoly->count < 2 || !(TempPoly->attr & kPolyClosed)) {
    Beep();
    RegularPoly(ESC, 0);
    StartSectionInput();
    return;
  }
  RegularPolyNested = 1;
  int ended = RegularPoly(END, 0);
  RegularPolyNested = 0;
  EnableItem(kItemPolyInputBusy);
  POLY* section = TempPoly;
  if (!ended || !section || section->count < 3 || !(section->attr & kPolyClosed) ||
      (section->state & kStateMark)) {
    Beep();
    if (section && !(section->state & kStateMark)) DeletePoly(section);
    TempPoly = nullptr;
    StartSectionInput();
    return;
  }
  const SegmentRecord& last = c.segments.back();
  TakeSection(section, last.topCentre, SecondPointOf(section, last.topCentre));
}

void PushSegment() {
  ColumnStateRecord& c = ColumnState;
  DropOffsetCopy();
  SegmentRecord s;
  s.base = TempPoly;
  s.topCentre = TopCentre();
  s.ref = c.ref;
  s.second = c.second;
  s.segment = c.segment;
  s.baseRadius = c.baseRadius;
  c.segments.push_back(s);
  POLY* top = Top();
  TempPoly = nullptr;
  if (top && top->plane) SetCurPlane(top->plane);
  if (!StartSectionInput()) {
    Beep();
    return;
  }
  SetFocusItem(kItemSideCount);
  SetGravityPoly(top);
  FixToRadialLine();
  SetPromptBase(kPromptColumnHead);
  c.stage = 3;
  PlaceSectionCursor();
  RegularPoly(MOV, 0);
}

// The regular-polygon input abandoned.
void AbandonSection() {
  if (ColumnState.stage == 3) {
    RegularPoly(ESC, 0);
    TempPoly = nullptr;
  }
}

void PopSegment() {
  ColumnStateRecord& c = ColumnState;
  AbandonSection();
  DropOffsetCopy();
  if (TempPoly) DeleteRings(TempPoly);
  SegmentRecord s = c.segments.back();
  c.segments.pop_back();
  TempPoly = s.base;
  c.ref = s.ref;
  c.second = s.second;
  c.segment = s.segment;
  c.baseRadius = s.baseRadius;
  SetWorkPlaneTo(c.plane);
  SetPromptBase(0);
  FixToAxis();
  SetFocusItem(kItemHeight);
  c.stage = 1;
}

void EndColumn() {
  ColumnStateRecord& c = ColumnState;
  AbandonSection();
  DropOffsetCopy();
  for (SegmentRecord& s : c.segments) DeleteRings(s.base);
  c.segments.clear();
  if (TempPoly) DeleteRings(TempPoly);
  TempPoly = nullptr;
  if (c.statusSaved) RestoreStatusState(&c.status);
  c.statusSaved = 0;
  if (c.stage) SetPromptBase(0);
  c.stage = 0;
}

int FinishColumn() {
  ColumnStateRecord& c = ColumnState;
  AbandonSection();
  DropOffsetCopy();
  SetWorkPlaneTo(c.plane);
  // the current segment counts when it has a height and its top lies on its plane
  if (TempPoly && (fabs(SolidState.height) < kColumnTol || !TopOnPlane())) {
    DeleteRings(TempPoly);
    TempPoly = nullptr;
  }
  POLY* current = TempPoly;
  Vec3 lastTop = {0, 0, 0};
  PlaneEq lastPlane = c.plane;
  if (current) {
    lastTop = TopCentre();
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
    case INI: {
      if (!CurPlane) return 0;
      EndColumn();
      SolidState.toolCode = kToolColumn;
      SetFocusItem(kItemHeight);
      // the cross-section input is told it was chosen once it runs, as a tool the user picks
      int started = CallRubber(1, 1, kWaitForClick);
      if (started) NotifyToolSelected(1);
      return started;
    }
    case ASK:
      switch (arg) {
        case MOV:
          if (c.stage == 3) {
            PlaceSectionCursor();
            return RegularPoly(ASK, MOV);
          }
          return CurrentPoint.x != DrawnPoint.x || CurrentPoint.y != DrawnPoint.y ? 1 : 0;
        case HLP:
          if (c.stage == 1) return kPromptColumnHeight;
          if (c.stage == 2) return kPromptColumnOffset;
          if (c.stage == 3) return RegularPoly(ASK, HLP);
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
      return TakeSection(base, ContourCentre, SecondPointOf(base, ContourCentre));
    }
    case MOV:
      if (c.stage == 1) PullSegment();
      if (c.stage == 2) OffsetTopRing();
      if (c.stage == 3) {
        PlaceSectionCursor();
        RegularPoly(MOV, arg);
      }
      return 1;
    case DRW:
      if ((c.stage == 1 || c.stage == 2) && TempPoly && Top()) DrawLayerLinks(TempPoly, Top());
      if (c.stage == 3) RegularPoly(DRW, arg);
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
        if (GetPanelItemState(kItemTopOffsetSwitch)) {
          if (!StartTopOffset()) Beep();
          return 1;
        }
        PushSegment();
        return 1;
      }
      if (c.stage == 2) {
        if (arg & kClickRight) return 0;
        PushSegment();
        return 1;
      }
      if (c.stage == 3) SectionClick(arg);
      return 1;
    case SUB:
      if (!c.segments.empty()) PopSegment();
      return 1;
    case HOM:
      if (c.stage == 1) FixToAxis();
      if (c.stage == 2) FixToOffsetLine();
      if (c.stage == 3 && !c.segments.empty()) {
        POLY* top = static_cast<POLY*>(NextSibling(c.segments.back().base));
        if (top && top->plane) SetCurPlane(top->plane);
        ClearFixingAndLocks();
        ReleasePanelItem(kItem3DCursor);
        FixToRadialLine();
      }
      return 1;
    case TRF:
      ReprojectRings();
      if (c.stage == 3) RegularPoly(TRF, arg);
      return 1;
    case KEY:
      if (arg != kKeyCtrlTab) return 0;
      ToggleFieldLock();
      return ASKED_FEATURE_HANDLED;
    case INP:
      SetFocusItem(kItemHeight);
      SetFocusItem(kItemStep);
      if (c.stage == 0) NotifyToolSelected(1);
      SetFocusItem(c.stage == 3 ? kItemStep : c.stage == 2 ? kItemTopOffset : kItemHeight);
      return 1;
    case ESC:
      if (c.stage) SetWorkPlaneTo(c.plane);
      EndColumn();
      return 1;
    case END: return FinishColumn();
    default: return 1;
  }
}

int ColumnStage() { return ColumnState.stage; }
int ColumnSegments() { return (int)ColumnState.segments.size(); }
