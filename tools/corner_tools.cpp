// The corner tools: Bevel cuts the picked corner of an outline (or every corner) with a chord,
// Round replaces it by a circular arc touching both edges. Both pick a vertex and follow the
// cursor along the corner's bisector; the distance or radius can be typed and locked in their
// panels. This file owns the outline builders behind them, their panel values and item
// procedures, and the shared helpers of the outline tools (the sole active polygon, the
// forced cursor move).
#include "tools/outline_edit.h"

#include <math.h>
#include <stdio.h>

#include <vector>

#include "core/core.h"
#include "core/sys_check.h"
#include "display/display.h"
#include "geometry/geometry.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/gravity_service.h"
#include "shell/item_state_service.h"

double BevelDistance = 0;
double CornerRoundRadius = 0;

// ---- corners of an outline ---------------------------------------------------------------------

namespace {

const double kTiny = 1e-6;
const double kStraight = 0.0001;

// A point of a new outline: a new position, or a vertex of the old one kept as it is.
struct ChainPoint {
  Vec3 pos;
  VRTX* shared;
};

std::vector<EDGE*> Cells(POLY* polygon) {
  std::vector<EDGE*> cells;
  for (EDGE* e = polygon ? polygon->edges : nullptr; e; e = e->next) cells.push_back(e);
  return cells;
}

bool IsClosed(const POLY* p) { return (p->attr & kPolyClosed) != 0; }

// The neighbours of cell i, null where an open line ends.
EDGE* Before(const std::vector<EDGE*>& c, size_t i, bool closed) {
  if (i > 0) return c[i - 1];
  return closed && c.size() > 2 ? c.back() : nullptr;
}
EDGE* After(const std::vector<EDGE*>& c, size_t i, bool closed) {
  if (i + 1 < c.size()) return c[i + 1];
  return closed && c.size() > 2 ? c.front() : nullptr;
}

Vec3 Towards(const Vec3& from, const Vec3& to, double d) {
  Vec3 u;
  VecSub(&u, &to, &from);
  VecNormalize(&u, &u);
  return Vec3{from.x + u.x * d, from.y + u.y * d, from.z + u.z * d};
}

double Distance(const Vec3& a, const Vec3& b) {
  Vec3 d;
  VecSub(&d, &a, &b);
  return VecLength(&d);
}

// The corner at v between the edges from prev and to next: the unit bisector into the
// corner's angle and c = |e_in . bisector| (0 for a straight corner).
double CornerFactor(const Vec3& prev, const Vec3& v, const Vec3& next, Vec3* bisector) {
  Vec3 in, out, n, sum;
  VecSub(&in, &v, &prev);
  VecSub(&out, &next, &v);
  VecNormalize(&in, &in);
  VecNormalize(&out, &out);
  VecCross(&n, &in, &out);
  VecAdd(&sum, &in, &out);
  Vec3 b;
  VecCross(&b, &n, &sum);
  if (!VecNormalize(&b, &b)) {
    if (bisector) *bisector = Vec3{0, 0, 0};
    return 0;
  }
  if (bisector) *bisector = b;
  double c = fabs(VecDot(&in, &b));
  return c > 1 ? 1 : c;
}

void Push(std::vector<ChainPoint>* out, const Vec3& p, VRTX* shared) {
  if (!out->empty() && Distance(out->back().pos, p) < kTiny) return;
  out->push_back(ChainPoint{p, shared});
}

// The last point of a corner is dropped on the last vertex when it meets the first point.
void PushLast(std::vector<ChainPoint>* out, const Vec3& p, bool lastVertex) {
  if (lastVertex && !out->empty() && Distance(out->front().pos, p) < kTiny) return;
  Push(out, p, nullptr);
}

std::vector<ChainPoint> BevelPoints(POLY* polygon, EDGE* picked, double d, bool all) {
  std::vector<ChainPoint> out;
  std::vector<EDGE*> c = Cells(polygon);
  bool closed = IsClosed(polygon);
  for (size_t i = 0; i < c.size(); ++i) {
    EDGE* prev = Before(c, i, closed);
    EDGE* next = After(c, i, closed);
    const Vec3& v = c[i]->point->pos;
    if ((all || c[i] == picked) && prev && next) {
      Push(&out, Towards(v, prev->point->pos, d), nullptr);
      PushLast(&out, Towards(v, next->point->pos, d), i + 1 == c.size());
    } else {
      Push(&out, v, c[i]->point);
    }
  }
  return out;
}

// The arc of a fillet: centre, start and side directions, sweep.
struct FilletArc {
  Vec3 centre, e1, e2;
  double sweep, r;
};

bool SetRoundArc(const Vec3& a, const Vec3& b, const Vec3& v, double t, double r, FilletArc* arc) {
  if (r < kTiny || t == 0) return false;
  double h = M_PI / 2 - atan(t);
  Vec3 va, vb, n, m, mv;
  VecSub(&va, &a, &v);
  VecSub(&vb, &b, &v);
  VecCross(&n, &va, &vb);
  if (!VecNormalize(&n, &n)) return false;
  m = Vec3{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
  VecSub(&mv, &m, &v);
  VecNormalize(&mv, &mv);
  double k = r * cos(h);
  arc->centre = Vec3{m.x + mv.x * k, m.y + mv.y * k, m.z + mv.z * k};
  VecSub(&arc->e1, &a, &arc->centre);
  VecNormalize(&arc->e1, &arc->e1);
  VecCross(&arc->e2, &arc->e1, &n);
  arc->sweep = 2 * h;
  arc->r = r;
  return true;
}

Vec3 RoundArcPoint(const FilletArc& arc, double u) {
  double a = u * arc.sweep, c = cos(a) * arc.r, s = sin(a) * arc.r;
  return Vec3{arc.centre.x + c * arc.e1.x + s * arc.e2.x, arc.centre.y + c * arc.e1.y + s * arc.e2.y,
              arc.centre.z + c * arc.e1.z + s * arc.e2.z};
}

double ChordDeviation(const Vec3& p0, const Vec3& p1, const Vec3& m) {
  Vec3 u, d, cross;
  VecSub(&u, &p1, &p0);
  VecSub(&d, &m, &p0);
  if (!VecNormalize(&u, &u)) return VecLength(&d);
  VecCross(&cross, &d, &u);
  return VecLength(&cross);
}

// The tolerance subdivision of an arc: every piece's start point except at u0 = 0. The depth
// is bounded, so that a tolerance that cannot be met ends the splitting.
void FlattenArc(const FilletArc& arc, double u0, double u1, const Vec3& p0, const Vec3& p1, int depth,
                std::vector<Vec3>* out) {
  double um = (u0 + u1) * 0.5;
  Vec3 m = RoundArcPoint(arc, um);
  if (depth >= kMaxFlattenDepth || ChordDeviation(p0, p1, m) <= CurveTolerance) {
    if (u0 != 0) out->push_back(p0);
    return;
  }
  FlattenArc(arc, u0, um, p0, m, depth + 1, out);
  FlattenArc(arc, um, u1, m, p1, depth + 1, out);
}

std::vector<Vec3> ArcPoints(const FilletArc& arc, const Vec3& a, const Vec3& b, bool byCount) {
  std::vector<Vec3> out;
  if (byCount) {
    int n = CurvePieces < 1 ? 1 : CurvePieces;
    int k = (int)(n * arc.sweep / (2 * M_PI) + 0.5);
    if (k < 1) k = 1;
    for (int i = 1; i < k; ++i) out.push_back(RoundArcPoint(arc, (double)i / k));
  } else {
    FlattenArc(arc, 0, 1, a, b, 1, &out);
  }
  out.push_back(b);
  return out;
}

std::vector<ChainPoint> RoundPoints(POLY* polygon, EDGE* picked, double r, bool all,
                                    bool byCount) {
  std::vector<ChainPoint> out;
  std::vector<EDGE*> c = Cells(polygon);
  bool closed = IsClosed(polygon);
  for (size_t i = 0; i < c.size(); ++i) {
    EDGE* prev = Before(c, i, closed);
    EDGE* next = After(c, i, closed);
    const Vec3& v = c[i]->point->pos;
    double t = c[i]->roof;
    if ((all || c[i] == picked) && prev && next && t > 0 && r > kTiny) {
      Vec3 a = Towards(v, prev->point->pos, r / t);
      Vec3 b = Towards(v, next->point->pos, r / t);
      Push(&out, a, nullptr);
      FilletArc arc;
      if (SetRoundArc(a, b, v, t, r, &arc)) {
        std::vector<Vec3> pts = ArcPoints(arc, a, b, byCount);
        pts.pop_back();  // b comes below, with the rule of the last vertex
        for (const Vec3& p : pts) Push(&out, p, nullptr);
      }
      PushLast(&out, b, i + 1 == c.size());
    } else {
      Push(&out, v, c[i]->point);
    }
  }
  return out;
}

POLY* OutlineOf(POLY* polygon, const std::vector<ChainPoint>& points) {
  ToolChainFirst = ToolChainLast = nullptr;
  for (const ChainPoint& p : points)
    if (!AppendPointToChain(p.shared, &p.pos)) break;
  EDGE* chain = ToolChainFirst;
  ToolChainFirst = ToolChainLast = nullptr;
  if (!chain) return nullptr;
  POLY* result = PolyFromPointList(polygon, chain);
  if (!result) {
    while (chain) {
      EDGE* next = chain->next;
      chain->next = chain->prev = nullptr;
      FreeEdge(chain);
      chain = next;
    }
    return nullptr;
  }
  result->viewStamp = 0;
  return result;
}

void DrawPoints(const std::vector<ChainPoint>& points, bool closed) {
  for (size_t i = 1; i < points.size(); ++i) RubberModelLine(points[i - 1].pos, points[i].pos);
  if (closed && points.size() > 2) RubberModelLine(points.back().pos, points.front().pos);
}

}  // namespace

POLY* BevelOutline(POLY* polygon, EDGE* picked, double d, int all) {
  if (!polygon || polygon->count < 2) return nullptr;
  return OutlineOf(polygon, BevelPoints(polygon, picked, d, all || !picked));
}

double MaxBevelDistance(POLY* polygon, EDGE* picked, int all) {
  double limit = kNoLimit;
  std::vector<EDGE*> c = Cells(polygon);
  bool closed = polygon && IsClosed(polygon);
  if (all) {
    size_t edges = closed ? c.size() : (c.empty() ? 0 : c.size() - 1);
    for (size_t i = 0; i < edges; ++i) {
      double l = Distance(c[i]->point->pos, c[(i + 1) % c.size()]->point->pos);
      if (l < limit) limit = l;
    }
  }
  for (size_t i = 0; i < c.size() && !all; ++i) {
    if (c[i] != picked) continue;
    EDGE* prev = Before(c, i, closed);
    EDGE* next = After(c, i, closed);
    if (!prev || !next) break;
    double a = Distance(prev->point->pos, c[i]->point->pos);
    double b = Distance(c[i]->point->pos, next->point->pos);
    limit = a < b ? a : b;
  }
  if (all && limit != kNoLimit) limit *= 0.5;
  return limit;
}

void SetTangentFactors(POLY* polygon) {
  std::vector<EDGE*> c = Cells(polygon);
  bool closed = polygon && IsClosed(polygon);
  for (size_t i = 0; i < c.size(); ++i) {
    EDGE* prev = Before(c, i, closed);
    EDGE* next = After(c, i, closed);
    c[i]->roof = 0;
    if (!prev || !next) continue;
    double cf = CornerFactor(prev->point->pos, c[i]->point->pos, next->point->pos, nullptr);
    if (cf >= kStraight) c[i]->roof = sqrt(1 - cf * cf) / cf;
  }
}

double MaxRoundRadius(POLY* polygon, EDGE* picked, int all) {
  std::vector<EDGE*> c = Cells(polygon);
  bool closed = polygon && IsClosed(polygon);
  double limit = kNoLimit;
  if (!all) {
    for (size_t i = 0; i < c.size(); ++i) {
      if (c[i] != picked) continue;
      EDGE* prev = Before(c, i, closed);
      EDGE* next = After(c, i, closed);
      double t = c[i]->roof;
      if (!prev || !next || t <= 0) break;
      double a = Distance(prev->point->pos, c[i]->point->pos) * t;
      double b = Distance(c[i]->point->pos, next->point->pos) * t;
      limit = a < b ? a : b;
    }
    return limit;
  }
  size_t edges = closed ? c.size() : (c.empty() ? 0 : c.size() - 1);
  for (size_t i = 0; i < edges; ++i) {
    EDGE* a = c[i];
    EDGE* b = c[(i + 1) % c.size()];
    double l = Distance(a->point->pos, b->point->pos);
    double ta = a->roof, tb = b->roof, r;
    if (ta >= kTiny && tb >= kTiny)
      r = ta * tb / (ta + tb) * l;
    else if (ta >= kTiny)
      r = ta * l;
    else if (tb >= kTiny)
      r = tb * l;
    else
      continue;
    if (r < limit) limit = r;
  }
  return limit;
}

POLY* RoundOutline(POLY* polygon, EDGE* picked, double r, int all, int byCount) {
  if (!polygon || polygon->count < 2) return nullptr;
  return OutlineOf(polygon, RoundPoints(polygon, picked, r, all || !picked, byCount != 0));
}

int RoundArcPoints(const Vec3& v, const Vec3& a, const Vec3& b, double t, double r, int byCount,
                   Vec3* out, int room) {
  FilletArc arc;
  if (!SetRoundArc(a, b, v, t, r, &arc)) return 0;
  std::vector<Vec3> pts = ArcPoints(arc, a, b, byCount != 0);
  int n = 0;
  for (const Vec3& p : pts)
    if (n < room) out[n++] = p;
  return n;
}

// ---- shared helpers of the outline tools -----------------------------------------------------------

// The one polygon of the active list (an active element counts with its polygons); null with
// *many set when there are more.
POLY* SoleActivePolygon(int* many) {
  POLY* found = nullptr;
  int count = 0;
  for (LINK* l = ActiveHead; l; l = l->next) {
    Node* n = static_cast<Node*>(l->item);
    if (!n) continue;
    if (NodeKind(n) == kKindPoly) {
      found = static_cast<POLY*>(n);
      ++count;
    } else if (POLY** chain = PolyChainOf(n)) {
      for (Node* p = *chain; p && NodeKind(p) == kKindPoly; p = NextSibling(p)) {
        found = static_cast<POLY*>(p);
        ++count;
      }
    }
  }
  if (many) *many = count > 1;
  return count == 1 ? found : nullptr;
}

// The rubber drawn again at the next cursor evaluation: the drawn point forgotten and the view
// asked to evaluate the cursor.
void ForceRubberMove() {
  DrawnPoint.x = -1;
  if (ViewWindow) KX_CHECK(PostMessageA(ViewWindow, kViewMsgCursorMoved, 0, 0));
}

// A typed length: through the item's unit, else a plain number. 0 when nothing was read.
int ReadLength(int32_t id, const char* text, double* value) {
  if (!text) return 0;
  if (ParseItemValue(id, text, value)) return 1;
  return sscanf(text, "%lf", value) == 1;
}

// Text wanted and widest text of a length field.
int32_t LengthText(int32_t id, int32_t notification, char* text, double value) {
  if (!text) return id;
  if (notification == kNotifyGetText) {
    if (!FormatItemValue(id, text, value)) snprintf(text, kValueTextSize, "%6.2lf", value);
  } else if (notification == kNotifyWidestText) {
    if (!GetWidestValueText(id, text)) snprintf(text, kValueTextSize, "%6.2lf", 999.99);
  }
  return id;
}

// The picked node of a snap hit, or null.
EDGE* HitNode(POLY* polygon, VRTX* point) {
  for (EDGE* e = polygon ? polygon->edges : nullptr; e; e = e->next)
    if (e->point == point) return e;
  return nullptr;
}

// ---- Bevel and Round ----------------------------------------------------------------------------

namespace {

// The state both corner tools keep.
struct CornerState {
  POLY* polygon;
  EDGE* picked;
  double drawn;      // distance or radius of the rubber
  int allDrawn;      // the all-corners switch at the last drawing
  int countDrawn;    // the flattening mode at the last drawing (Round)
  double limit;
  Vec3 bisector;
  double factor;     // Bevel: s; Round: c
  double sine;       // Round: w
  int rightStart;
  POLY* source;      // Round: the picked polygon; polygon is then its working copy
};
CornerState Bev, Rnd;

bool IsRunning(RubberProc proc) { return ConstrActive && CurProc == proc; }

void DropFixing(CornerState* s) {
  if (RubberState == 1 && s->picked) ClearFixing();
}

// DEF steps shared by Bevel and Round while no corner is picked: the polygon, the picked
// vertex and RubberState; false when the tool is to end at once without work.
bool PickCorner(CornerState* s, int caption, int allItem) {
  s->polygon = nullptr;
  s->picked = nullptr;
  s->rightStart = RightButton != 0;
  bool all = GetPanelItemState(allItem) != 0;
  if (!GravityHit.polygon || !GravityHit.point) {
    if (!RightButton || !GetPanelItemState(kItemShowActiveContours)) return false;
    int many = 0;
    POLY* p = SoleActivePolygon(&many);
    if (many) {
      Warning(caption, kMsgManyActive);
      return false;
    }
    if (!p) return false;
    if (!all) {
      Warning(caption, kMsgNeedAllCorners);
      return false;
    }
    s->polygon = p;
    RubberState = 2;
    return true;
  }
  if (RightButton) {
    if (GravityHit.kind != kGravityPoint && !all) {
      Warning(caption, kMsgNeedAllCorners);
      return false;
    }
    s->polygon = GravityHit.polygon;
    if (GravityHit.kind == kGravityPoint) s->picked = HitNode(s->polygon, GravityHit.point);
    RubberState = 2;
    return true;
  }
  if (GravityHit.kind != kGravityPoint) return false;
  s->polygon = GravityHit.polygon;
  s->picked = HitNode(s->polygon, GravityHit.point);
  if (!s->picked) return false;
  RubberState = 1;
  return true;
}

// The picked corner's neighbours, or false.
bool Neighbours(CornerState* s, Vec3* prev, Vec3* next) {
  std::vector<EDGE*> c = Cells(s->polygon);
  for (size_t i = 0; i < c.size(); ++i) {
    if (c[i] != s->picked) continue;
    EDGE* a = Before(c, i, IsClosed(s->polygon));
    EDGE* b = After(c, i, IsClosed(s->polygon));
    if (!a || !b) return false;
    *prev = a->point->pos;
    *next = b->point->pos;
    return true;
  }
  return false;
}

// Replaces the polygon by the outline built from the points; one undo step.
void PutOutline(POLY* polygon, const std::vector<ChainPoint>& points) {
  POLY* outline = OutlineOf(polygon, points);
  if (!outline) return;
  outline->state |= polygon->state & kStateActive;
  ProjectPolygon(outline);
  if (ReplaceOutline(polygon, outline, 1)) {
    CloseUndoStep();
    DrawModel(&ModelHead);
  } else {
    DeletePoly(outline);
  }
}

// What tells the two corner tools apart in their message handling.
struct CornerTool {
  CornerState* state;
  const char* traceName;
  int allItem, lockItem;
  double* value;  // the distance or radius of the panel
  int promptPicked, promptAll, prompt;
  int (*def)();
  int (*move)();
  int (*draw)();
  int (*end)();
  void (*start)();   // INI, after the state is cleared
  void (*escape)();  // ESC, after the fixing is dropped: the work let go
  void (*input)();   // INP: the fields that take typed values, the main one last
};

// The message procedure of a corner tool.
int32_t CornerToolMessage(const CornerTool& t, int32_t msg, int32_t arg) {
  CornerState* s = t.state;
  switch (msg) {
    case INI:
      *s = CornerState{};
      t.start();
      return 1;
    case ASK:
      switch (arg) {
        case TRC: TraceName = t.traceName; return 0;
        case HLP:
          if (RubberState == 1) return t.promptPicked;
          return GetPanelItemState(t.allItem) ? t.promptAll : t.prompt;
        case HOME: return ASKED_FEATURE_HANDLED;
        case MOV:
          if (RubberState != 1) return 0;
          if (GetPanelItemState(t.lockItem)) return *t.value != s->drawn;
          return CurrentPoint.x != DrawnPoint.x || CurrentPoint.y != DrawnPoint.y;
        default: return 0;
      }
    case DEF: return t.def();
    case MOV: return t.move();
    case DRW: return t.draw();
    case END: return t.end();
    case ESC:
      DropFixing(s);
      t.escape();
      return 0;
    case INP: t.input(); return 1;
    case HOM:
      if (RubberState == 1 && s->picked) FixCursorLine(&s->picked->point->pos, &s->bisector, 1);
      return 1;
    case TRF: return 1;
    default: return 0;  // SUB and RET included
  }
}

int BevelDef() {
  CornerState* s = &Bev;
  if (RubberState != 0) return 0;
  if (!PickCorner(s, kMsgBevelCaption, kItemBevelAll)) {
    RubberState = 0;
    return 0;
  }
  bool all = GetPanelItemState(kItemBevelAll) != 0;
  s->limit = MaxBevelDistance(s->polygon, nullptr, all);
  if (s->picked) {
    Vec3 prev, next;
    if (Neighbours(s, &prev, &next)) {
      if (!all) s->limit = MaxBevelDistance(s->polygon, s->picked, 0);
      s->factor = CornerFactor(prev, s->picked->point->pos, next, &s->bisector);
      if (s->factor < kStraight) {
        Warning(kMsgBevelCaption, kMsgStraightCorner);
        RubberState = 0;
        return 0;
      }
      FixCursorLine(&s->picked->point->pos, &s->bisector, 1);
    }
  }
  if (s->limit != kNoLimit && s->limit > kTiny) {
    if (!RightButton) return 1;
    if (s->limit - BevelDistance >= -kTiny) return 0;
    Warning(kMsgBevelCaption, kMsgAboveLimit);
  }
  RubberState = 0;
  return 0;
}

int BevelMove() {
  CornerState* s = &Bev;
  if (!RubberState || !s->picked) return 0;
  if (GetPanelItemState(kItemBevelLock)) return BevelDistance != s->drawn;
  Vec3 v;
  VecSub(&v, &CurrentPoint.point, &s->picked->point->pos);
  double d = VecLength(&v) / s->factor;
  if (VecDot(&v, &s->bisector) < 0) d = 0;
  if (d > s->limit) d = s->limit;
  BevelDistance = d;
  RedrawItem(kItemBevelDist);
  return 1;
}

int BevelDraw() {
  CornerState* s = &Bev;
  if (RubberState != 1 || !s->polygon) return 0;
  if (!RubberOn) {
    s->allDrawn = GetPanelItemState(kItemBevelAll) != 0;
    s->drawn = BevelDistance < s->limit ? BevelDistance : s->limit;
  }
  DrawPoints(BevelPoints(s->polygon, s->picked, s->drawn, s->allDrawn || !s->picked),
             IsClosed(s->polygon));
  return 1;
}

int BevelEnd() {
  CornerState* s = &Bev;
  if (RubberState && s->polygon && BevelDistance > kTiny) {
    if (s->limit - BevelDistance < -kTiny) {
      Warning(kMsgBevelCaption, kMsgAboveLimit);
    } else {
      bool all = GetPanelItemState(kItemBevelAll) != 0 || !s->picked;
      PutOutline(s->polygon, BevelPoints(s->polygon, s->picked, BevelDistance, all));
    }
  }
  DropFixing(s);
  s->polygon = nullptr;
  s->picked = nullptr;
  return 0;
}

void StartBevel() { Bev.drawn = BevelDistance + kTiny; }
void EscapeBevel() { Bev.polygon = nullptr; }
void BevelInput() { SetFocusItem(kItemBevelDist); }

}  // namespace

int32_t Bevel(int32_t msg, int32_t arg) {
  static const CornerTool kBevel = {
      &Bev, "Bevel", kItemBevelAll, kItemBevelLock, &BevelDistance,
      kPromptBevelPicked, kPromptBevelAll, kPromptBevel,
      BevelDef, BevelMove, BevelDraw, BevelEnd, StartBevel, EscapeBevel, BevelInput};
  return CornerToolMessage(kBevel, msg, arg);
}

int32_t Dyn_Bevel(int32_t id, int32_t notification, intptr_t argument) {
  char* text = (char*)argument;
  bool press = notification == kNotifyPressed || notification == kNotifyKeyPressed;
  bool release = notification == kNotifyReleased || notification == kNotifyKeyReleased;
  if (id == kItemBevelAll && (press || release)) {
    ShowCurrentPrompt();
    if (IsRunning(Bevel)) {
      EraseRubber(0);
      if (Bev.picked && Bev.limit != kNoLimit) Bev.limit *= press ? 0.5 : 2.0;
      ForceRubberMove();
    }
    return id;
  }
  if (id == kItemBevelDist) {
    if (notification == kNotifySetText) {
      double v = 0;
      if (ReadLength(id, text, &v)) BevelDistance = v < 0 ? 0 : v;
      PressPanelItem(kItemBevelLock);
      if (IsRunning(Bevel)) ForceRubberMove();
      return id;
    }
    return LengthText(id, notification, text, BevelDistance);
  }
  return id;
}

void BevelPanelReset() {
  BevelDistance = 0;
  ReleasePanelItem(kItemBevelAll);
  ReleasePanelItem(kItemBevelLock);
  RedrawItem(kItemBevelDist);
}

// ---- Round ------------------------------------------------------------------------------------------

namespace {

bool ByCount() { return GetPanelItemState(kItemFlattenByCount) != 0; }

int RoundDef() {
  CornerState* s = &Rnd;
  if (RubberState != 0) return 0;
  if (!PickCorner(s, kMsgRoundCaption, kItemRoundAll)) {
    RubberState = 0;
    return 0;
  }
  // the tangent factors go into a working copy's per-edge doubles, never into the picked
  // polygon's (they hold its roof parameters, and undo keeps the polygon as it was)
  s->source = s->polygon;
  s->polygon = CopyPoly(s->source, kCopyOne | kCopyNoPlane);
  if (!s->polygon) {
    RubberState = 0;
    return 0;
  }
  if (s->picked) s->picked = HitNode(s->polygon, s->picked->point);
  SetTangentFactors(s->polygon);
  s->limit = kNoLimit;
  if (s->picked) {
    Vec3 prev, next;
    if (Neighbours(s, &prev, &next)) {
      s->factor = CornerFactor(prev, s->picked->point->pos, next, &s->bisector);
      s->sine = sqrt(1 - s->factor * s->factor);
      s->limit = MaxRoundRadius(s->polygon, s->picked, 0);
    }
    if (RubberState == 1 && s->limit == kNoLimit) {
      Warning(kMsgRoundCaption, kMsgStraightCorner);
      RubberState = 0;
      return 0;
    }
  }
  if (GetPanelItemState(kItemRoundAll)) s->limit = MaxRoundRadius(s->polygon, nullptr, 1);
  if (s->limit != kNoLimit && s->limit > kTiny) {
    if (!RightButton) {
      if (s->picked) FixCursorLine(&s->picked->point->pos, &s->bisector, 1);
      return 1;
    }
    if (s->limit - CornerRoundRadius >= -kTiny) return 0;
    Warning(kMsgRoundCaption, kMsgAboveLimit);
  }
  RubberState = 0;
  return 0;
}

int RoundMove() {
  CornerState* s = &Rnd;
  if (RubberState != 1 || !s->picked) return 0;
  if (GetPanelItemState(kItemRoundLock)) return CornerRoundRadius != s->drawn;
  Vec3 v;
  VecSub(&v, &CurrentPoint.point, &s->picked->point->pos);
  double r = VecLength(&v) * s->sine;
  if (VecDot(&v, &s->bisector) < 0) r = 0;
  if (r > s->limit) r = s->limit;
  CornerRoundRadius = r;
  RedrawItem(kItemRoundRadius);
  return 1;
}

int RoundDraw() {
  CornerState* s = &Rnd;
  if (RubberState != 1 || !s->polygon) return 0;
  if (!RubberOn) {
    s->allDrawn = GetPanelItemState(kItemRoundAll) != 0;
    s->countDrawn = ByCount();
    s->drawn = CornerRoundRadius < s->limit ? CornerRoundRadius : s->limit;
  }
  DrawPoints(RoundPoints(s->polygon, s->picked, s->drawn, s->allDrawn || !s->picked,
                         s->countDrawn != 0),
             IsClosed(s->polygon));
  return 1;
}

void GiveBackSmoothSlot() { TryAssignItemProc("Dyn_Smooth", Dyn_Smooth); }

void DropRoundWork() {
  if (Rnd.polygon && Rnd.polygon != Rnd.source) DeletePoly(Rnd.polygon);
  Rnd.polygon = Rnd.source = nullptr;
  Rnd.picked = nullptr;
}

int RoundEnd() {
  CornerState* s = &Rnd;
  if (RubberState && s->polygon && CornerRoundRadius > kTiny) {
    if (s->limit - CornerRoundRadius < -kTiny) {
      Warning(kMsgRoundCaption, kMsgAboveLimit);
    } else {
      s->drawn = CornerRoundRadius;
      bool all = GetPanelItemState(kItemRoundAll) != 0 || !s->picked;
      PutOutline(s->source, RoundPoints(s->polygon, s->picked, CornerRoundRadius, all, ByCount()));
    }
  }
  GiveBackSmoothSlot();
  DropFixing(s);
  DropRoundWork();
  return 0;
}

void StartRound() { TryAssignItemProc("Dyn_Smooth", Dyn_Round); }
void EscapeRound() {
  GiveBackSmoothSlot();
  DropRoundWork();
}
void RoundInput() {
  SetFocusItem(kItemCurveTolerance);
  SetFocusItem(kItemPieceCount);
  SetFocusItem(kItemRoundRadius);
}

}  // namespace

int32_t Round(int32_t msg, int32_t arg) {
  static const CornerTool kRound = {
      &Rnd, "Round", kItemRoundAll, kItemRoundLock, &CornerRoundRadius,
      kPromptRoundPicked, kPromptRoundAll, kPromptRound,
      RoundDef, RoundMove, RoundDraw, RoundEnd, StartRound, EscapeRound, RoundInput};
  return CornerToolMessage(kRound, msg, arg);
}

int32_t Dyn_Round(int32_t id, int32_t notification, intptr_t argument) {
  char* text = (char*)argument;
  bool press = notification == kNotifyPressed || notification == kNotifyKeyPressed;
  bool release = notification == kNotifyReleased || notification == kNotifyKeyReleased;
  bool running = IsRunning(Round);
  if (id == kItemRoundAll && (press || release)) {
    ShowCurrentPrompt();
    if (running) {
      EraseRubber(0);
      if (Rnd.picked)
        Rnd.limit = MaxRoundRadius(Rnd.polygon, press ? nullptr : Rnd.picked, press ? 1 : 0);
      ForceRubberMove();
    }
    return id;
  }
  if ((id == kItemFlattenByCount || id == kItemFlattenByTolerance) && (press || release)) {
    if (running) ForceRubberMove();
    return id;
  }
  if (notification == kNotifySetText) {
    double v = 0;
    if (id == kItemRoundRadius) {
      if (ReadLength(id, text, &v)) CornerRoundRadius = v < 0 ? 0 : v;
      PressPanelItem(kItemRoundLock);
    } else if (id == kItemCurveTolerance) {
      if (running) EraseRubber(0);
      if (ReadLength(id, text, &v)) CurveTolerance = v < kMinCurveTolerance ? kMinCurveTolerance : v;
      PressPanelItem(kItemFlattenByTolerance);
    } else if (id == kItemPieceCount) {
      if (running) EraseRubber(0);
      int n = 0;
      if (text && sscanf(text, "%d", &n) == 1) CurvePieces = n < 1 ? 1 : n;
      PressPanelItem(kItemFlattenByCount);
    } else {
      return id;
    }
    if (running) ForceRubberMove();
    return id;
  }
  if (id == kItemRoundRadius) return LengthText(id, notification, text, CornerRoundRadius);
  if (id == kItemCurveTolerance || id == kItemPieceCount) return Dyn_Smooth(id, notification, argument);
  return id;
}

void RoundPanelReset() {
  CornerRoundRadius = 0;
  ReleasePanelItem(kItemRoundAll);
  ReleasePanelItem(kItemRoundLock);
}
