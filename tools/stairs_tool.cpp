// The Stairs tool (tool code 54): a straight flight from a start point, a width, a run and a
// rise, each clicked or typed into the panel "stairs"; the step count follows from the run and
// the minimum tread. Owns StairsState, the plan and profile builders, the flight's faces with
// side panels or rails, and the item procedure Dyn_Stairs.
#include "tools/tools.h"

#include <math.h>
#include <stdio.h>

#include <vector>

#include "core/options.h"
#include "display/display.h"
#include "display/view_transform.h"
#include "geometry/vec_values.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/gravity_service.h"
#include "shell/item_state_service.h"
#include "shell/view_service.h"

StairsStateRecord StairsState;

namespace {

// The quotient of run and tread is truncated after this is added: a run that is a whole
// multiple of the tread in decimal (0.6 / 0.2 = 2.9999999999999996 in binary) keeps its step.
const double kStepCountEpsilon = 1e-9;

Vec3 PlaneNormal() {
  Vec3 n = {0, 0, 1};
  if (!GetWorkPlaneNormal(&n)) n = Vec3{0, 0, 1};
  return n;
}

// The unit vector, or nought for a vector shorter than the tolerance.
Vec3 UnitOrZero(const Vec3& v) {
  double l = Length(v);
  return l < kGeomTol ? Vec3{0, 0, 0} : Times(v, 1 / l);
}

// The direction of the run: across the width in the working plane.
Vec3 RunDirection() {
  Vec3 n = PlaneNormal(), d;
  VecCross(&d, &StairsState.w, &n);
  return UnitOrZero(d);
}

void DropProfiles() {
  if (TempPoly) DeletePolyQuiet(TempPoly);
  TempPoly = nullptr;
}

// A working polyline through the points (each a new point), projected and unmarked.
POLY* Polyline(const Vec3* points, int count) {
  POLY* p = NewPoly();
  if (!p) return nullptr;
  EdgeCursor cells = StartEdges(p);
  for (int i = 0; i < count; ++i) {
    EDGE* e = AppendNewVertex(&cells);
    if (!e) {
      DeletePolyQuiet(p);
      return nullptr;
    }
    e->point->pos = points[i];
    ProjectVertex(e->point);
  }
  ClearTempPolyMarks(p);
  return p;
}

// TempPoly becomes the front polyline and its sibling the same moved by W.
void SetProfilePair(const std::vector<Vec3>& front) {
  DropProfiles();
  std::vector<Vec3> back(front.size());
  for (size_t i = 0; i < front.size(); ++i) back[i] = Plus(front[i], StairsState.w);
  POLY* a = Polyline(front.data(), (int)front.size());
  POLY* b = a ? Polyline(back.data(), (int)back.size()) : nullptr;
  if (!b) {
    if (a) DeletePolyQuiet(a);
    return;
  }
  a->link = b;
  TempPoly = a;
}

void WidthFrom(const Vec3& cursor) {
  StairsStateRecord& s = StairsState;
  bool locked = GetPanelItemState(kItemStairWidthLock) != 0;
  if (locked) {
    Vec3 d = Minus(cursor, s.p0);
    if (Length(d) >= kGeomTol) s.widthEnd = Plus(s.p0, Times(UnitOrZero(d), s.width));
  } else {
    s.widthEnd = cursor;
  }
  s.w = Minus(s.widthEnd, s.p0);
  if (!locked) s.width = Length(s.w);
  s.widthDir = Length(s.w) < kGeomTol ? Vec3{0, 1, 0} : UnitOrZero(s.w);
}

void RunFrom(const Vec3& cursor) {
  if (GetPanelItemState(kItemStairRunLock)) {
    StairsState.runEnd = Plus(StairsState.p0, Times(RunDirection(), StairsState.run));
  } else {
    StairsState.runEnd = cursor;
    StairsState.run = Length(Minus(cursor, StairsState.p0));
  }
  BuildStairPlan();
}

void HeightFrom(const Vec3& cursor) {
  if (GetPanelItemState(kItemStairHeightLock)) {
    StairsState.h = Times(PlaneNormal(), StairsState.height);
  } else {
    StairsState.h = Minus(cursor, StairsState.runEnd);
    StairsState.height = Length(StairsState.h);
  }
  BuildStairProfile();
}

void MakeBaseLine() {
  if (StairsState.baseLine) return;
  Vec3 points[2] = {StairsState.p0, StairsState.widthEnd};
  POLY* line = Polyline(points, 2);
  if (!line) return;
  if (CurPlane) InsertToPlane(line, CurPlane, 0);
  line->viewStamp = 0;
  ProjectPolygon(line);
  StairsState.baseLine = line;
}

void RemoveBaseLine() {
  POLY* line = StairsState.baseLine;
  StairsState.baseLine = nullptr;
  if (!line) return;
  if (line->plane) RemoveFromPlane(line, line->plane);
  line->plane = nullptr;
  DeletePolyQuiet(line);
}

void FixRunLine() {
  Vec3 d = RunDirection();
  FixCursorLine(&StairsState.p0, &d, 2);
}

void FixHeightLine() {
  Vec3 n = PlaneNormal();
  FixCursorLine(&StairsState.runEnd, &n, 2);
}

// A closed face through the points on the shared plane of their equation; null when they span
// no plane.
POLY* PanelFace(const Vec3* points, int count) {
  POLY* p = Polyline(points, count);
  if (!p) return nullptr;
  p->attr |= kPolyClosed;
  PlaneEq eq;
  if (!ComputePolyPlane(p, &eq)) {
    DeletePolyQuiet(p);
    return nullptr;
  }
  SetPolyPlaneEq(p, &eq);
  return p;
}

// The working faces of the loft put on the shared planes of their equations; faces without a
// usable plane are dropped.
POLY* AttachFaces(POLY* faces) {
  POLY *first = nullptr, *last = nullptr;
  for (POLY* f = faces; f;) {
    POLY* next = static_cast<POLY*>(f->link);
    f->link = nullptr;
    PlaneEq eq = {0, 0, 0, 0};
    if (f->plane) eq = f->plane->eq;
    if (f->plane) FreeMem(f->plane);
    f->plane = nullptr;
    if (fabs(eq.a) + fabs(eq.b) + fabs(eq.c) < kGeomTol) {
      DeletePolyQuiet(f);
    } else {
      SetPolyPlaneEq(f, &eq);
      ClearTempPolyMarks(f);
      if (last)
        last->link = f;
      else
        first = f;
      last = f;
    }
    f = next;
  }
  return first;
}

POLY* Prepend(POLY* face, POLY* chain) {
  if (!face) return chain;
  face->link = chain;
  return face;
}

// The side panel (closed sides) or the rail strip (open sides) at P0 and its copy at P0 + W.
POLY* RailPanels(POLY* chain) {
  const StairsStateRecord& s = StairsState;
  Vec3 up = {0, 0, 1};
  for (int k = 1; k >= 0; --k) {
    Vec3 shift = k ? s.w : Vec3{0, 0, 0};
    Vec3 q[4];
    if (s.closedSides) {
      q[0] = s.p0;
      q[1] = s.runEnd;
      q[2] = Plus(s.runEnd, Times(up, s.railHeight + s.height));
      q[3] = Plus(s.p0, Times(up, s.railHeight));
    } else {
      Vec3 top = Plus(s.runEnd, s.h);
      q[0] = s.p0;
      q[1] = top;
      q[2] = Plus(top, Times(up, s.railHeight));
      q[3] = Plus(s.p0, Times(up, s.railHeight));
    }
    for (Vec3& v : q) v = Plus(v, shift);
    chain = Prepend(PanelFace(q, 4), chain);
  }
  return chain;
}

// A profile closed into a side face by a last vertex at its foot; null (the profile deleted)
// when it spans no plane.
POLY* CloseProfile(POLY* profile, const Vec3& foot) {
  EDGE* e = AppendNewVertex(profile);
  PlaneEq eq;
  if (e) e->point->pos = foot;
  if (!e || !ComputePolyPlane(profile, &eq)) {
    DeletePolyQuiet(profile);
    return nullptr;
  }
  profile->attr |= kPolyClosed;
  profile->state = 0;
  SetPolyPlaneEq(profile, &eq);
  profile = CleanPolyDirection(profile);
  if (profile) ProjectPolygon(profile);
  return profile;
}

void RedrawFields(std::initializer_list<int> items) {
  for (int id : items) RedrawItem(id);
}

// A typed value applied between erasing and drawing the rubber again.
void Refresh(void (*apply)()) {
  bool drawn = RubberOn != 0;
  if (drawn) EraseRubber(0);
  apply();
  if (drawn) DrawRubber(0);
}

void EndStairs() {
  RemoveBaseLine();
  RestoreStatusState(&StairsState.status);
  ClearFixing();
}

// Completes what is still pending from the panel values (a right click or END).
void CompletePending() {
  StairsStateRecord& s = StairsState;
  if (s.pending & kStairRunPending) {
    s.runEnd = Plus(s.p0, Times(RunDirection(), s.run));
    BuildStairPlan();
    s.pending &= ~kStairRunPending;
  }
  if (s.pending & kStairHeightPending) {
    s.h = Times(PlaneNormal(), s.height);
    BuildStairProfile();
    s.pending &= ~kStairHeightPending;
  }
}

int StairsClick(int flags) {
  StairsStateRecord& s = StairsState;
  const Vec3& cursor = CurrentPoint.point;
  bool right = (flags & kClickRight) != 0;
  switch (s.step) {
    case 0:
      s.p0 = s.widthEnd = s.runEnd = cursor;
      s.step = 1;
      return 1;
    case 1:
      if (GetPanelItemState(kItemStairWidthLock) && Length(Minus(cursor, s.p0)) < kGeomTol)
        return 1;
      WidthFrom(cursor);
      s.pending &= ~kStairWidthPending;
      MakeBaseLine();
      if (right) return 0;
      if (s.pending & kStairRunPending) {
        SetFocusItem(kItemStairRun);
        FixRunLine();
        s.step = 2;
        return 1;
      }
      if (s.pending & kStairHeightPending) {
        SetFocusItem(kItemStairHeight);
        RunFrom(cursor);
        FixHeightLine();
        s.step = 3;
        return 1;
      }
      RunFrom(cursor);
      HeightFrom(cursor);
      return 0;
    case 2:
      if (right) return 0;
      RunFrom(cursor);
      s.pending &= ~kStairRunPending;
      ClearFixing();
      if (s.pending & kStairHeightPending) {
        SetFocusItem(kItemStairHeight);
        FixHeightLine();
        s.step = 3;
        return 1;
      }
      HeightFrom(cursor);
      return 0;
    case 3:
      if (right) return 0;
      HeightFrom(cursor);
      s.pending &= ~kStairHeightPending;
      ClearFixing();
      return 0;
    default: return 0;
  }
}

void DrawStairsRubber() {
  const StairsStateRecord& s = StairsState;
  if (s.step < 1) return;
  if (s.step == 1) {
    RubberModelLine(s.p0, s.widthEnd);
    return;
  }
  POLY* front = TempPoly;
  POLY* back = front ? static_cast<POLY*>(front->link) : nullptr;
  if (!front || !back) {
    RubberModelLine(s.p0, RubberDrawPoint());
    return;
  }
  for (POLY* p : {front, back})
    for (EDGE* e = p->edges; e && e->next; e = e->next)
      RubberModelLine(e->point->pos, e->next->point->pos);
  for (EDGE *a = front->edges, *b = back->edges; a && b; a = a->next, b = b->next)
    RubberModelLine(a->point->pos, b->point->pos);
}

}  // namespace

// ---- the flight ----------------------------------------------------------------------------------

int StairStepCount(double run, double minTread) {
  if (!(minTread > 0) || !(run > 0)) return 0;
  double q = run / minTread + kStepCountEpsilon;
  if (q >= kMaxStairSteps) return kMaxStairSteps;
  return (int)floor(q);
}

void BuildStairPlan() {
  StairsStateRecord& s = StairsState;
  s.g = Minus(s.runEnd, s.p0);
  s.runDir = UnitOrZero(s.g);
  s.steps = StairStepCount(s.run, s.minTread);
  if (s.steps == 0) {
    // no step fits: nothing to divide by, no plan
    s.tread = 0;
    s.stepVec = Vec3{0, 0, 0};
    DropProfiles();
    return;
  }
  s.tread = s.run / s.steps;
  s.stepVec = Times(s.g, 1.0 / s.steps);
  std::vector<Vec3> front(s.steps + 1);
  for (int i = 0; i <= s.steps; ++i) front[i] = Plus(s.p0, Times(s.stepVec, i));
  front[s.steps] = s.runEnd;
  SetProfilePair(front);
}

void BuildStairProfile() {
  StairsStateRecord& s = StairsState;
  s.top = Plus(s.runEnd, s.h);
  if (s.steps == 0) {
    s.riser = s.comfort = 0;
    s.riserVec = Vec3{0, 0, 0};
    DropProfiles();
    return;
  }
  s.riser = s.height / s.steps;
  s.comfort = 2 * s.riser + s.tread;
  s.riserVec = Times(s.h, 1.0 / s.steps);
  std::vector<Vec3> front;
  front.reserve(2 * s.steps + 1);
  Vec3 at = s.p0;
  front.push_back(at);
  for (int i = 0; i < s.steps; ++i) {
    at = Plus(at, s.riserVec);
    front.push_back(at);
    at = Plus(at, s.stepVec);
    front.push_back(at);
  }
  front.back() = s.top;
  SetProfilePair(front);
}

Node* BuildStairs() {
  StairsStateRecord& s = StairsState;
  POLY* front = TempPoly;
  POLY* back = front ? static_cast<POLY*>(front->link) : nullptr;
  if (!front || !back || front->count < 2 || s.steps < 1) {
    DropProfiles();
    return nullptr;
  }
  POLY* faces = AttachFaces(LoftPair(front, back));
  POLY* chain = faces;
  if (s.rail) {
    chain = RailPanels(chain);
  } else if (s.closedSides) {
    front->link = nullptr;
    TempPoly = nullptr;
    POLY* farFace = CloseProfile(back, Plus(s.runEnd, s.w));
    POLY* nearFace = CloseProfile(front, s.runEnd);
    chain = Prepend(farFace, chain);
    chain = Prepend(nearFace, chain);
  }
  DropProfiles();  // leftover profiles (the faces hold their points)
  if (!chain) return nullptr;
  Node* element = NewElemFromPolys(chain);
  if (!element) return nullptr;
  RegisterAndLink(element);
  WeldModelPoints(element);
  return element;
}

// ---- the tool ------------------------------------------------------------------------------------

int32_t Stairs(int32_t msg, int32_t arg) {
  StairsStateRecord& s = StairsState;
  switch (msg) {
    case INI:
      SaveStatusState(&s.status);
      s.step = 0;
      s.baseLine = nullptr;
      s.pending = kStairWidthPending | kStairRunPending | kStairHeightPending;
      return 1;
    case ASK:
      switch (arg) {
        case MOV: return SamePointTol(&CurrentPoint.point, &DrawnPoint.point) ? 0 : 1;
        case SUB: return 1;
        case TRC: TraceName = "Stairs"; return -1;
        case HLP: return kPromptStairs + (s.step < 0 ? 0 : s.step);
        case kMsgOwnSnapTest:
        case HOME: return ASKED_FEATURE_HANDLED;
        default: return 0;
      }
    case kMsgOwnSnapTest: return s.baseLine ? GravityTestPoly(s.baseLine, arg) : 0;
    case INP:
      SetFocusItem(kItemStairRun);
      SetFocusItem(kItemStairHeight);
      SetFocusItem(kItemStairWidth);
      return 1;
    case TRC: return 0;
    case DEF: return StairsClick(arg);
    case MOV:
      if (s.step == 1) {
        WidthFrom(CurrentPoint.point);
        RedrawItem(kItemStairWidth);
      } else if (s.step == 2) {
        RunFrom(CurrentPoint.point);
        RedrawFields({kItemStairTreadShown, kItemStairRun, kItemStairCount});
      } else if (s.step == 3) {
        HeightFrom(CurrentPoint.point);
        RedrawFields({kItemStairRiser, kItemStairComfort, kItemStairHeight});
      }
      return 1;
    case DRW: DrawStairsRubber(); return 1;
    case TRF:
      if (s.baseLine) ProjectPolygon(s.baseLine);
      for (POLY* p = TempPoly; p; p = static_cast<POLY*>(p->link))
        for (EDGE* e = p->edges; e; e = e->next) ProjectVertex(e->point);
      return 1;
    case SUB:
      ClearFixing();
      if (s.step == 1 || s.step == 2) {
        RemoveBaseLine();
        --s.step;
      } else if (s.step == 3) {
        s.step = 2;
        s.pending |= kStairRunPending;
        SetFocusItem(kItemStairRun);
        FixRunLine();
      }
      return 0;
    case END: {
      if (s.step < 1) {
        EndStairs();
        return 1;
      }
      s.step = -1;
      CompletePending();
      if (BuildStairs()) DrawModel(&ModelHead);
      DropProfiles();
      EndStairs();
      return 1;
    }
    case ESC:
      DropProfiles();
      EndStairs();
      s.step = -1;
      return 0;
    default: return 1;
  }
}

// ---- the panel -----------------------------------------------------------------------------------

namespace {

struct StairField {
  int id;
  const char* format;
  const char* sample;
};
const StairField kStairFields[] = {
    {kItemStairTread, "%4.1lf", "33.3"},       {kItemStairWidth, "%4.1lf", "33.3"},
    {kItemStairRun, "%4.2lf", "3.33"},         {kItemStairHeight, "%4.1lf", "33.3"},
    {kItemStairRailHeight, "%4.1lf", "33.3"},  {kItemStairCount, "%3d", "999"},
    {kItemStairTreadShown, "%4.2lf", "3.33"},  {kItemStairRiser, "%4.2lf", "3.33"},
    {kItemStairComfort, "%4.1lf", "33.3"},
};

const StairField* FieldOf(int id) {
  for (const StairField& f : kStairFields)
    if (f.id == id) return &f;
  return nullptr;
}

double* ValueOf(int id) {
  StairsStateRecord& s = StairsState;
  switch (id) {
    case kItemStairTread: return &s.minTread;
    case kItemStairWidth: return &s.width;
    case kItemStairRun: return &s.run;
    case kItemStairHeight: return &s.height;
    case kItemStairRailHeight: return &s.railHeight;
    case kItemStairTreadShown: return &s.tread;
    case kItemStairRiser: return &s.riser;
    case kItemStairComfort: return &s.comfort;
    default: return nullptr;
  }
}

bool ShowsStepValue(int id) {
  return id == kItemStairCount || id == kItemStairTreadShown || id == kItemStairRiser ||
         id == kItemStairComfort;
}

void TypedWidth() {
  StairsStateRecord& s = StairsState;
  s.w = Times(s.widthDir, s.width);
  s.widthEnd = Plus(s.p0, s.w);
  CurrentPoint.point = s.widthEnd;
  if (s.step == 1) WidthFrom(s.widthEnd);
}

void TypedRun() {
  StairsStateRecord& s = StairsState;
  Vec3 d = Times(s.widthDir, 1);
  Vec3 n = PlaneNormal(), r;
  VecCross(&r, &d, &n);
  r = UnitOrZero(r);
  if (VecDot(&r, &s.g) < kGeomTol) r = Times(r, -1);
  s.g = Times(r, s.run);
  s.runEnd = Plus(s.p0, s.g);
  CurrentPoint.point = s.runEnd;
  if (s.step >= 2) BuildStairPlan();
}

void TypedHeight() {
  StairsStateRecord& s = StairsState;
  s.h = Times(PlaneNormal(), s.height);
  CurrentPoint.point = Plus(s.runEnd, s.h);
  if (s.step >= 3) BuildStairProfile();
}

void TakeTypedValue(int id, double v) {
  StairsStateRecord& s = StairsState;
  switch (id) {
    case kItemStairTread:
      if (v > 1e-5) s.minTread = v;
      return;
    case kItemStairWidth:
      s.width = v;
      s.widthDir = Length(s.w) < kGeomTol ? Vec3{0, 1, 0} : UnitOrZero(s.w);
      PressPanelItem(kItemStairWidthLock);
      Refresh(TypedWidth);
      return;
    case kItemStairRun:
      s.run = v;
      PressPanelItem(kItemStairRunLock);
      Refresh(TypedRun);
      return;
    case kItemStairHeight:
      s.height = v;
      PressPanelItem(kItemStairHeightLock);
      Refresh(TypedHeight);
      return;
    case kItemStairRailHeight: s.railHeight = v; return;
    default: return;
  }
}

}  // namespace

int32_t Dyn_Stairs(int32_t id, int32_t notification, intptr_t argument) {
  char* text = reinterpret_cast<char*>(argument);
  StairsStateRecord& s = StairsState;
  if (id == kItemStairRail) {
    s.rail = notification == kNotifyPressed;
    (s.rail ? EnableItem : DisableItem)(kItemStairRailHeight);
    return 0;
  }
  if (id == kItemStairSides) {
    s.closedSides = notification == kNotifyPressed;
    return 0;
  }
  const StairField* field = FieldOf(id);
  if (!field || !text) return 0;
  switch (notification) {
    case kNotifySetText: {
      if (ShowsStepValue(id)) return 0;
      double v;
      if (!ParseItemValue(id, text, &v) && sscanf(text, "%lf", &v) != 1) return 0;
      TakeTypedValue(id, v);
      return 1;
    }
    case kNotifyGetText:
      if (ShowsStepValue(id) && s.steps == 0) {
        // a run shorter than the tread has no steps to count or measure
        if (!GetStringCopy(kTextNoSteps, text, kValueTextSize)) snprintf(text, kValueTextSize, "-");
        return 0;
      }
      if (id == kItemStairCount) {
        snprintf(text, kValueTextSize, field->format, s.steps);
        return 0;
      }
      if (!FormatItemValue(id, text, *ValueOf(id)))
        snprintf(text, kValueTextSize, field->format, *ValueOf(id));
      return 0;
    case kNotifyWidestText:
      if (!GetWidestValueText(id, text)) snprintf(text, kValueTextSize, "%s", field->sample);
      return 0;
    default: return 0;
  }
}

void ResetStairsPanel() {
  StairsStateRecord& s = StairsState;
  for (int id : {kItemStairRail, kItemStairSides, kItemStair5108, kItemStairWidthLock,
                 kItemStairRunLock, kItemStairHeightLock})
    ResetItemState(id);
  s.rail = GetPanelItemState(kItemStairRail) != 0;
  s.closedSides = GetPanelItemState(kItemStairSides) != 0;
  s.minTread = MinTread.Get();
  if (s.minTread < kMinTreadFloor) s.minTread = kMinTreadFloor;
  s.width = StairWidth.Get();
  s.run = StairLength.Get();
  s.height = StairHeight.Get();
  s.railHeight = RailHeight.Get();
  s.steps = StairStepCount(s.run, s.minTread);
  s.tread = s.steps ? s.run / s.steps : 0;
  s.riser = s.steps ? s.height / s.steps : 0;
  s.comfort = s.steps ? 2 * s.riser + s.tread : 0;
  for (int id : {kItemStairTread, kItemStairWidth, kItemStairRun, kItemStairHeight,
                 kItemStairRailHeight, kItemStairCount, kItemStairTreadShown, kItemStairRiser,
                 kItemStairComfort})
    RedrawItem(id);
}
