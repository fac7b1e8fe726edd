// The Divide tool: two points (or an edge snapped with the right button) are divided into N
// equal parts, and the N - 1 points between them are offered as snap targets; a click on one
// ends the tool and hands that click to the tool that runs next. The divide panel shows N, the
// total length and the number and distance of the point under the cursor; command 334 turns
// the points into constructor points.
#include "tools/tools.h"

#include <math.h>
#include <stdio.h>

#include "colour/colour.h"
#include "core/options.h"
#include "core/sys_check.h"
#include "display/display.h"
#include "display/disp_device.h"
#include "display/view_transform.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/gravity_service.h"
#include "shell/status_line_service.h"

DivideStateRecord DivideState = {kDivideCountMin, 0, -1, 0, 0};

static PanelWindow* DividePanel = nullptr;
static const double kSamePoint = 0.001;  // a second click nearer than this repeats the first
static const double kOnPoint = 1e-6;
static const int32_t kOptionCountMax = 100;
// Set while command 334 ends the tool: no click is handed on then.
static int32_t EndingByCommand = 0;

static Vec3 Minus(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
static double Len(const Vec3& a) { return sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

static EDGE* CellAt(POLY* polygon, int index) {
  EDGE* e = polygon ? polygon->edges : nullptr;
  for (int i = 0; e && i < index; ++i) e = e->next;
  return e;
}

static void RedrawHovered() {
  RedrawItem(kItemDivideIndex);
  RedrawItem(kItemDivideDistance);
}

// Gives the division polygon N + 1 vertices from first to last: the k-th from the end lies at
// last + k x (first - last) / N. 0 when memory ran out.
static int PlaceDivision(const Vec3& first, const Vec3& last) {
  POLY* p = TempPoly;
  if (!p) return 0;
  int n = DivideState.count;
  while (p->count > n + 1 && p->count > 2) RemoveEdge(CellAt(p, 1), p);
  while (p->count < n + 1)
    if (!AppendNewVertex(p)) return 0;
  Vec3 step = Minus(first, last);
  step = Vec3{step.x / n, step.y / n, step.z / n};
  EDGE* e = p->edges;
  for (int i = 0; e; ++i, e = e->next) {
    int k = n - i;
    e->point->pos = i == 0 ? first
                           : i == n ? last
                                    : Vec3{last.x + k * step.x, last.y + k * step.y,
                                           last.z + k * step.z};
    e->point->viewStamp = 0;
  }
  UpdatePolyView(p);
  return 1;
}

static Vec3 FirstPoint() { return TempPoly && TempPoly->edges ? TempPoly->edges->point->pos : Vec3{}; }

// The plane fixing goes on when the division leaves the working plane.
static void FixWhenOffPlane(const Vec3& first, const Vec3& last) {
  if (GetPanelItemState(kItem3DCursor) || !CurPlane) return;
  const PlaneEq& q = CurPlane->eq;
  double off = fabs(q.a * last.x + q.b * last.y + q.c * last.z + q.d);
  Vec3 d = Minus(first, last);
  double along = fabs(q.a * d.x + q.b * d.y + q.c * d.z);
  double l = Len(d);
  if (off > kOnPoint || (l > 0 && along / l > kOnPoint)) PressPanelItem(kItem3DCursor);
}

// The two end points given: the division is built and shown.
static int ShowDivision(const Vec3& first, const Vec3& last) {
  DivideState.length = Len(Minus(first, last));
  RedrawItem(kItemDivideLength);
  if (!PlaceDivision(first, last)) return 0;
  FullRedraw = 1;
  RubberState = 2;
  DivideState.hovered = -1;
  ++DivideState.shown;
  if (DividePanel) ShowPanel(DividePanel);
  FixWhenOffPlane(first, last);
  if (ViewWindow) KX_CHECK(PostMessageA(ViewWindow, kViewMsgCursorMoved, 0, 0));
  return 1;
}

// The edge the snap hit: its start and the next vertex of its polygon.
static int SnappedEdge(Vec3* start, Vec3* end) {
  if (GravityHit.kind != kGravityEdge || !GravityHit.polygon || !GravityHit.point) return 0;
  POLY* p = GravityHit.polygon;
  for (EDGE* e = p->edges; e; e = e->next)
    if (e->point == GravityHit.point) {
      EDGE* n = e->next ? e->next : p->edges;
      *start = e->point->pos;
      *end = n->point->pos;
      return 1;
    }
  return 0;
}

// The division point under the cursor, in steps from the second point; -1 for none.
static int HoveredIndex() {
  if (!TempPoly) return -1;
  int n = TempPoly->count - 1;
  int i = 0;
  for (EDGE* e = TempPoly->edges; e; e = e->next, ++i) {
    bool hit = GravityHit.kind == kGravityPoint && GravityHit.polygon == TempPoly &&
               GravityHit.point == e->point;
    if (hit || Len(Minus(CurrentPoint.point, e->point->pos)) <= kOnPoint) return n - i;
  }
  return -1;
}

static int SecondClick() {
  Vec3 first = FirstPoint(), start, end;
  if (Len(Minus(CurrentPoint.point, first)) >= kSamePoint) {
    if (!ShowDivision(first, CurrentPoint.point)) return -1;
    return 1;
  }
  if ((RightButton || DoubleClick) && SnappedEdge(&start, &end)) {
    TempPoly->edges->point->pos = start;
    if (!ShowDivision(start, end)) return -1;
    return 1;
  }
  Beep();
  return 1;
}

static int FirstClick() {
  EDGE* e = TempPoly ? AppendNewVertex(TempPoly) : nullptr;
  if (!e) return -1;
  e->point->pos = CurrentPoint.point;
  RubberState = 1;
  Vec3 start, end;
  if (RightButton && SnappedEdge(&start, &end)) {
    e->point->pos = start;
    if (!ShowDivision(start, end)) return -1;
  }
  return 1;
}

// A click on a division point (snapped, or within 1e-6 of it) ends the tool; any other click
// beeps.
static int PickClick() {
  if (HoveredIndex() >= 0) return 0;
  Beep();
  return 1;
}

// A cross in the second rubber colour and two strokes in the first at every point.
static void DrawDivisionMarks() {
  for (EDGE* e = TempPoly ? TempPoly->edges : nullptr; e; e = e->next) {
    Vec3 s;
    ProjectPoint(&s, &e->point->pos);
    int x = (int)(s.x + 0.5), y = (int)(s.y + 0.5);
    SetDrawColor(Rubber1Index);
    DrawLine2D(x - 2, y, x + 3, y);
    DrawLine2D(x, y - 2, x, y + 3);
    SetDrawColor(RubberIndex);
    DrawLine2D(x - 1, y - 1, x + 2, y - 1);
    DrawLine2D(x - 1, y + 1, x + 2, y + 1);
  }
}

static void Respace() {
  if (!DivideState.shown || !TempPoly || TempPoly->count == DivideState.count + 1) return;
  EraseRubber(1);
  Vec3 first = FirstPoint();
  EDGE* last = TempPoly->edges;
  while (last->next) last = last->next;
  Vec3 end = last->point->pos;
  PlaceDivision(first, end);
  DivideState.hovered = -1;
  RedrawHovered();
  DrawRubber(1);
}

static void CloseDivision() {
  if (TempPoly) DeletePoly(TempPoly);
  TempPoly = nullptr;
  if (DivideState.shown) {
    --DivideState.shown;
    if (DividePanel) HidePanel(DividePanel);
  }
  DivideState.hovered = -1;
}

int32_t Divide(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      if (DivideState.shown) {
        Beep();
        return 0;
      }
      TempPoly = NewPoly();
      SnapToTempPoly = 1;
      DivideState.hovered = -1;
      return TempPoly ? 1 : 0;
    case ASK:
      switch (arg) {
        case MOV:
          return DivideState.shown || CurrentPoint.x != DrawnPoint.x ||
                         CurrentPoint.y != DrawnPoint.y
                     ? 1
                     : 0;
        case DEF: return RubberState;
        case TRC: TraceName = "Divide"; return 0;
        case HLP: return kPromptDivide + RubberState;
      }
      return 0;
    case DRW:
      if (RubberState == 1) {
        Vec3 a, b;
        Vec3 first = FirstPoint();
        ProjectPoint(&a, &first);
        ProjectPoint(&b, &RubberDrawPoint());
        DrawLine(&a, &b);
      } else if (RubberState == 2) {
        // drawn with every rubber draw, so that each erase takes away what was drawn
        DrawDivisionMarks();
      }
      return 1;
    case MOV:
      if (RubberState == 2) {
        int old = DivideState.hovered;
        DivideState.hovered = HoveredIndex();
        DivideState.hoveredDistance =
            DivideState.hovered >= 0
                ? DivideState.hovered * DivideState.length / DivideState.count
                : 0;
        if (old != -1 || DivideState.hovered != -1) RedrawHovered();
      }
      return 1;
    case DEF:
      if (RubberState == 0) return FirstClick();
      if (RubberState == 1) return SecondClick();
      return PickClick();
    case TRF:
      if (TempPoly) UpdatePolyView(TempPoly);
      return 1;
    case SET: Respace(); return 1;
    case INP: SetFocusItem(kItemDivideCount); return 1;
    case END:
      if (!EndingByCommand) KeepClick();
      CloseDivision();
      return 1;
    case ESC: CloseDivision(); return 1;
  }
  return 1;
}

// ---- the panel ------------------------------------------------------------------------------

static int32_t LengthOrPlain(int32_t id, char* text, double value) {
  if (!FormatItemValue(id, text, value)) snprintf(text, kValueTextSize, "%7.2lf", value);
  return id;
}

int32_t Proc_Divide(int32_t id, int32_t notification, intptr_t argument) {
  char* text = (char*)argument;
  if (!text) return id;
  bool hovered = DivideState.shown && DivideState.hovered >= 0;
  if (notification == kNotifyGetText) {
    text[0] = 0;
    switch (id) {
      case kItemDivideIndex:
        if (hovered) snprintf(text, kValueTextSize, "%3d", (int)DivideState.hovered);
        break;
      case kItemDivideCount: snprintf(text, kValueTextSize, "%3d", (int)DivideState.count); break;
      case kItemDivideDistance:
        if (hovered) LengthOrPlain(id, text, DivideState.hoveredDistance);
        break;
      case kItemDivideLength:
        if (DivideState.shown) LengthOrPlain(id, text, DivideState.length);
        break;
    }
  } else if (notification == kNotifyWidestText) {
    if (id == kItemDivideIndex || id == kItemDivideCount)
      snprintf(text, kValueTextSize, "%3d", kDivideCountMax);
    else if (!GetWidestValueText(id, text))
      snprintf(text, kValueTextSize, "9999.99");
  } else if (notification == kNotifySetText && id == kItemDivideCount) {
    int n = 0;
    char extra = 0;
    if (sscanf(text, "%d %c", &n, &extra) != 1 || n < kDivideCountMin || n > kDivideCountMax) {
      Beep();
      RedrawItem(id);
      return id;
    }
    DivideState.count = n;
    RedrawItem(id);
    if (CurProc == Divide) CallRubberProc(SET, 0);
  }
  return id;
}

void InitDividePanel() {
  AssignPanel("divide", &DividePanel);
  DivideState.hovered = -1;
  DivideState.length = DivideState.hoveredDistance = 0;
  int32_t n = DivideNumber.Get();
  DivideState.count = n >= 1 && n <= kOptionCountMax ? n : kDivideCountMin;
  for (int id : {kItemDivideIndex, kItemDivideDistance, kItemDivideLength}) DisableItem(id);
  RedrawItem(kItemDivideCount);
}

void MakeDivisionCnstr() {
  if (DivideState.shown && TempPoly && CurProc == Divide) {
    POLY* division = TempPoly;
    EraseRubber(1);
    division->plane = nullptr;  // onto the hyperplane
    TempPoly = nullptr;
    MakeCnstrPoints(division);
    EndingByCommand = 1;
    EndRubber(1);
    EndingByCommand = 0;
  } else {
    NewCnstrPoint(&RefPoint, HyperPlane);
  }
  DrawFullPicture();
}
