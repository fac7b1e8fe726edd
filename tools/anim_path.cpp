// The animation path tool (tool code 97): a camera path and a target path entered point by
// point (one click above the ground, or a ground click and a height), in one pass or two, as
// smooth curves; the finished pair becomes the only entry of the camera path list. Also the
// Reverse and Delete commands of the path and its drawing. Owns the paths being entered.
#include "tools/tools.h"

#include <math.h>

#include "colour/colour.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "shell/coord_input_service.h"
#include "shell/cursor_service.h"
#include "shell/item_state_service.h"
#include "shell/status_line_service.h"
#include "shell/view_service.h"
#include "surfaces/surface_attachment_service.h"

namespace {

const int kItemClosePath = 4176, kItemOnlyActive = 4022;
const int kMsgAmbiguousCaption = 9030, kMsgSeveralActive = 9033;
const double kGround = 1e-6;

struct AnimToolRecord {
  uint8_t active;   // path input runs; the stored path is not drawn meanwhile
  int32_t mode;     // kOnePass, kTwoPasses, kSecondPass
  int32_t arrowSize;
  uint8_t viewedArrows;
  HCURSOR savedCursor;
  POLY* camera;    // the camera path being entered
  POLY* target;    // the target path, or null before the second pass
  POLY* entering;  // the one that takes the clicks now
  bool lastAbove;  // the prompt's ground state at the last move
};
AnimToolRecord AnimTool = {0, kTwoPasses, 6, 0, nullptr, nullptr, nullptr, nullptr, false};

bool OnGround(const Vec3& p) { return fabs(p.z) < kGround; }
bool SecondPass() { return AnimTool.mode == kSecondPass; }
void ShowCursorNamed(const char* name) { SetCursorOverride(GetNamedCursor(name)); }
void PassCursor() { ShowCursorNamed(SecondPass() ? "TargetCursor" : "EyeCursor"); }

POLY* NewPathPoly() {
  POLY* p = NewPoly();
  if (!p) return nullptr;
  p->attr = kPolyCnstr;
  p->drawFlags = kDrawAnimPath;
  return p;
}

void RedrawConstructors() {
  ClearCurConstructors();
  ShowCurConstructors();
}

// A new point at the head of the path (the newest point), then its closing and curve.
int InsertPathPoint(POLY* path, const Vec3& point) {
  if (!InsertVertexBefore(path, path->edges, &point)) return 0;
  if (GetPanelItemState(kItemClosePath) && path->count >= 3) path->attr |= kPolyClosed;
  if (path->count >= 2) RebuildPathCurve(path);
  return 1;
}

void FixVertical(const Vec3& p, const char* cursor) {
  Vec3 up = {0, 0, 1};
  FixCursorLine(&p, &up, 2);
  ShowCursorNamed(cursor);
}

void DeleteTemporaryPaths() {
  POLY* c = AnimTool.camera;
  POLY* t = AnimTool.target;
  AnimTool.camera = AnimTool.target = AnimTool.entering = nullptr;
  if (c) {
    c->link = nullptr;
    DeletePoly(c);
  }
  if (t) {
    t->link = nullptr;
    DeletePoly(t);
  }
}

int StartSecondPass();

// A right click before the first point takes a copy of an existing polygon as the camera path.
int TakeExistingPath() {
  POLY* source = GravityHit.polygon;
  if (!source && GetPanelItemState(kItemOnlyActive)) {
    int count = 0;
    for (LINK* c = ActiveHead; c; c = c->next) {
      Node* n = static_cast<Node*>(c->item);
      if (n && NodeKind(n) == kKindPoly) {
        source = static_cast<POLY*>(n);
        ++count;
      }
    }
    if (count > 1) {
      WarningBox(kMsgAmbiguousCaption, kMsgSeveralActive);
      return 1;
    }
  }
  if (!source) return 1;
  POLY* copy = CopyPoly(source, kCopyNewPoints | kCopyNoPlane);
  if (!copy) return 1;
  copy->link = nullptr;
  copy->attr = (uint8_t)((copy->attr | kPolyCnstr) & ~kPolyHole);
  copy->drawFlags = kDrawAnimPath;
  RebuildPathCurve(copy);
  DeletePoly(AnimTool.camera);
  AnimTool.camera = copy;
  return StartSecondPass();
}

// The second pass: the target path is entered now.
int StartSecondPass() {
  POLY* t = NewPathPoly();
  if (!t) return 0;
  AnimTool.target = t;
  AnimTool.entering = t;
  AnimTool.mode = kSecondPass;
  ShowCursorNamed("TargetCursor");
  ClearFixing();
  RubberState = 0;
  return 1;
}

int AnimIni() {
  if (AnimTool.active) {
    Beep();
    return 0;
  }
  AnimTool.camera = NewPathPoly();
  if (!AnimTool.camera) return 0;
  AnimTool.target = nullptr;
  if (AnimTool.mode == kOnePass) {
    AnimTool.target = NewPathPoly();
    if (!AnimTool.target) {
      DeletePoly(AnimTool.camera);
      AnimTool.camera = nullptr;
      return 0;
    }
  }
  AnimTool.entering = AnimTool.camera;
  AnimTool.savedCursor = SetCursorOverride(GetNamedCursor("EyeCursor"));
  AnimTool.active = 1;
  RubberState = 0;
  RedrawConstructors();
  return 1;
}

int AnimDef() {
  const Vec3 p = CurrentPoint.point;
  POLY* path = AnimTool.entering;
  if (!path) return 0;
  bool onePass = AnimTool.mode == kOnePass;
  switch (RubberState) {
    case 0:
      if (!path->count && RightButton && AnimTool.mode == kTwoPasses) return TakeExistingPath();
      if (!path->count && !InsertPathPoint(path, p)) return 0;
      RubberState = 1;
      if (OnGround(p)) {
        FixVertical(p, SecondPass() ? "TargetUpCursor" : "EyeUpCursor");
        return 1;
      }
      // above the ground the same click gives the height
      // fall through
    case 1:
      RubberState = 2;
      if (!onePass) {
        if (RightButton) return SecondPass() ? 0 : StartSecondPass();
        Vec3 ground;
        Vec3 foot = {p.x, p.y, 0};
        ProjectPoint(&ground, &foot);
        SetCursorToViewPoint((int)floor(ground.x + 0.5), (int)floor(ground.y + 0.5));
        if (!InsertPathPoint(path, p)) return 0;
        PassCursor();
        ClearFixing();
        RubberState = 0;
        return 1;
      }
      ShowCursorNamed("TargetCursor");
      if (!InsertPathPoint(AnimTool.target, p)) return 0;
      AnimTool.entering = AnimTool.target;
      ClearFixing();
      return 1;
    case 2:
      RubberState = 3;
      if (OnGround(p)) {
        FixVertical(p, "TargetUpCursor");
        return 1;
      }
      // fall through
    case 3:
      RubberState = 4;
      if (RightButton) return 0;
      ShowCursorNamed("EyeCursor");
      ClearFixing();
      if (!InsertPathPoint(AnimTool.camera, p)) return 0;
      AnimTool.entering = AnimTool.camera;
      RubberState = 0;
      return 1;
    default: return 0;
  }
}

int AnimMove() {
  POLY* path = AnimTool.mode == kOnePass ? (RubberState >= 2 ? AnimTool.target : AnimTool.camera)
                                         : AnimTool.entering;
  if (!path || !path->count) return 1;
  const Vec3 p = CurrentPoint.point;
  if ((RubberState == 0 || RubberState == 2) && AnimTool.lastAbove != !OnGround(p)) {
    AnimTool.lastAbove = !OnGround(p);
    ShowCurrentPrompt();
  }
  MovePathEnd(path, &p);
  return 1;
}

int AnimBack() {
  if (AnimTool.mode != kOnePass) {
    if (!RemoveLastPathPoint(AnimTool.entering)) {
      Beep();
      return 0;
    }
    PassCursor();
    RubberState = 0;
    return 1;
  }
  bool fromTarget = RubberState == 0 || RubberState == 3;
  POLY* path = fromTarget ? AnimTool.target : AnimTool.camera;
  if (!RemoveLastPathPoint(path)) {
    Beep();
    return 0;
  }
  ShowCursorNamed(fromTarget ? "TargetCursor" : "EyeCursor");
  AnimTool.entering = path;
  RubberState = fromTarget ? 2 : 0;
  return 1;
}

// The finished pair: both paths of equal count, running from the first point entered.
void StorePaths() {
  POLY* c = AnimTool.camera;
  POLY* t = AnimTool.target;
  for (POLY* p : {c, t})
    if (p->count == 1) InsertPathPoint(p, p->edges->point->pos);
  c->link = t;
  t->link = nullptr;
  EqualizePaths(c);
  ReversePathPolygon(c);
  ReversePathPolygon(t);
  LINK* cell = NewLink();
  if (!cell) {
    DeleteTemporaryPaths();
    return;
  }
  FreeCameraPath();
  cell->item = c;
  AnimHead = cell;
  AnimTool.camera = AnimTool.target = AnimTool.entering = nullptr;
}

void AnimFinish(bool ended) {
  bool complete = ended && AnimTool.camera && AnimTool.target &&
                  ((AnimTool.mode == kSecondPass && RubberState == 2) ||
                   (AnimTool.mode == kOnePass && RubberState == 4));
  if (complete && AnimTool.camera->count && AnimTool.target->count)
    StorePaths();
  else
    DeleteTemporaryPaths();
  RestoreCurPlane();
  ClearFixing();
  SetCursorOverride(AnimTool.savedCursor);
  AnimTool.savedCursor = nullptr;
  AnimTool.mode = kTwoPasses;
  AnimTool.active = 0;
  RubberState = 0;
  RedrawConstructors();
}

int AnimPrompt() {
  bool above = !OnGround(CurrentPoint.point);
  bool second = SecondPass();
  switch (RubberState) {
    case 0: return second ? (above ? 8319 : 8318) : (above ? 8316 : 8315);
    case 1: return second ? 8320 : 8317;
    case 2: return above ? 8322 : 8321;
    default: return 8320;
  }
}

// ---- drawing ----------------------------------------------------------------------------------

int Round(double v) { return (int)floor(v + 0.5); }

void ScreenLine(const Vec3& a, const Vec3& b) {
  Vec3 p, q;
  ProjectPoint(&p, &a);
  ProjectPoint(&q, &b);
  DrawLine2D(Round(p.x), Round(p.y), Round(q.x), Round(q.y));
}

Vec3 Flat(const Vec3& p) { return Vec3{p.x, p.y, 0}; }

Vec3 HermitePoint(const CurveNode& a, const CurveNode& b, double t) {
  double t2 = t * t, t3 = t2 * t;
  double h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2,
         h11 = t3 - t2;
  return Vec3{h00 * a.position.x + h10 * a.outgoing.x + h01 * b.position.x + h11 * b.incoming.x,
              h00 * a.position.y + h10 * a.outgoing.y + h01 * b.position.y + h11 * b.incoming.y,
              h00 * a.position.z + h10 * a.outgoing.z + h01 * b.position.z + h11 * b.incoming.z};
}

void DrawPathCurve(const POLY* path, int colour, int footColour) {
  const CurveRecord* curve = path->curve;
  const int kPieces = 8;
  for (int i = 0; i < curve->n; ++i) {
    Vec3 from = curve->nodes[i].position;
    for (int k = 1; k <= kPieces; ++k) {
      Vec3 to = HermitePoint(curve->nodes[i], curve->nodes[i + 1], (double)k / kPieces);
      SetDrawColor(footColour);
      ScreenLine(Flat(from), Flat(to));
      SetDrawColor(colour);
      ScreenLine(from, to);
      from = to;
    }
  }
}

void DrawPathPolyline(const POLY* path, int colour, int footColour) {
  for (EDGE* e = path->edges; e && e->next; e = e->next) {
    SetDrawColor(footColour);
    ScreenLine(Flat(e->point->pos), Flat(e->next->point->pos));
    SetDrawColor(colour);
    ScreenLine(e->point->pos, e->next->point->pos);
  }
}

// The points of a path from the first one entered (the oldest; a stored path runs that way).
void PathPoints(const POLY* path, bool storedOrder, Vec3* out, int most, int* count) {
  int n = 0;
  for (EDGE* e = path->edges; e && n < most; e = e->next) out[n++] = e->point->pos;
  if (!storedOrder)
    for (int i = 0; i < n / 2; ++i) {
      Vec3 keep = out[i];
      out[i] = out[n - 1 - i];
      out[n - 1 - i] = keep;
    }
  *count = n;
}

void DrawArrow(const Vec3& from, const Vec3& to) {
  Vec3 a, b;
  ProjectPoint(&a, &from);
  ProjectPoint(&b, &to);
  DrawLine2D(Round(a.x), Round(a.y), Round(b.x), Round(b.y));
  double dx = b.x - a.x, dy = b.y - a.y, length = hypot(dx, dy);
  if (length < 1e-9) return;
  dx /= length;
  dy /= length;
  double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2, s = AnimTool.arrowSize;
  int tipX = Round(mx + 1.73 * s * dx), tipY = Round(my + 1.73 * s * dy);
  int lx = Round(mx - s * dy), ly = Round(my + s * dx), rx = Round(mx + s * dy),
      ry = Round(my - s * dx);
  DrawLine2D(lx, ly, tipX, tipY);
  DrawLine2D(tipX, tipY, rx, ry);
  DrawLine2D(rx, ry, lx, ly);
}

}  // namespace

int PathInputActive() { return AnimTool.active; }
int PathInputMode() { return AnimTool.mode; }

void SetPathInputMode(int value) { AnimTool.mode = value == 2 ? kTwoPasses : kOnePass; }

void SetPathArrows(int size, int viewed) {
  AnimTool.arrowSize = size > 0 ? size : 6;
  AnimTool.viewedArrows = viewed ? 1 : 0;
}

void RebuildPathCurve(POLY* path) {
  FreeBlock(path->curve);
  path->curve = nullptr;
  int n = path->count;
  if (n < 2) return;
  bool closed = (path->attr & kPolyClosed) && n >= 3;
  int segments = closed ? n : n - 1;
  CurveRecord* curve =
      (CurveRecord*)Allocate(sizeof(CurveRecord) + ((size_t)segments + 1) * sizeof(CurveNode));
  if (!curve) return;
  curve->n = segments;
  curve->nodes = (CurveNode*)(curve + 1);
  EDGE* last = path->edges;
  while (last->next) last = last->next;
  int i = 0;
  for (EDGE* e = path->edges; e; e = e->next, ++i) {
    const EDGE* before = e->prev ? e->prev : (closed ? last : e);
    const EDGE* after = e->next ? e->next : (closed ? path->edges : e);
    CurveNode* node = &curve->nodes[i];
    node->position = e->point->pos;
    VecSub(&node->outgoing, &after->point->pos, &before->point->pos);
    if (before != e && after != e) VecScale(&node->outgoing, &node->outgoing, 0.5);
    node->incoming = node->outgoing;
  }
  if (closed) curve->nodes[segments] = curve->nodes[0];
  path->curve = curve;
}

void MovePathEnd(POLY* path, const Vec3* point) {
  if (!path || !path->edges) return;
  path->edges->point->pos = *point;
  path->edges->point->viewStamp = 0;
  path->viewStamp = 0;
  ProjectPolygon(path);
  if (path->count >= 2) RebuildPathCurve(path);
}

int RemoveLastPathPoint(POLY* path) {
  if (!path || path->count < 2) return 0;
  RemoveEdge(path->edges, path);
  if (path->count < 3) path->attr = (uint8_t)(path->attr & ~kPolyClosed);
  ClearFixing();
  Vec3 s;
  ProjectPoint(&s, &path->edges->point->pos);
  SetCursorToViewPoint(Round(s.x), Round(s.y));
  RebuildPathCurve(path);
  return 1;
}

void EqualizePaths(POLY* camera) {
  POLY* target = static_cast<POLY*>(camera->link);
  if (!target) return;
  POLY* shorter = camera->count < target->count ? camera : target;
  POLY* longer = shorter == camera ? target : camera;
  bool grew = false;
  while (shorter->count < longer->count && shorter->edges) {
    Vec3 newest = shorter->edges->point->pos;
    if (!InsertVertexBefore(shorter, shorter->edges, &newest)) break;
    grew = true;
  }
  if (grew) RebuildPathCurve(shorter);
}

void ReversePathPolygon(POLY* path) {
  FreeBlock(path->curve);
  path->curve = nullptr;
  ReversePoly(path);
  RebuildPathCurve(path);
}

void DeleteCameraPath() {
  FreeCameraPath();
  RedrawConstructors();
}

void ReverseCameraPath() {
  if (!AnimHead) return;
  POLY* camera = static_cast<POLY*>(AnimHead->item);
  if (!camera || !camera->link) return;
  POLY* target = static_cast<POLY*>(camera->link);
  ReversePathPolygon(camera);
  ReversePathPolygon(target);
  RedrawConstructors();
}

void DrawCameraPath(POLY* camera) {
  if (!camera) return;
  int colour = AnimTool.active ? RubberIndex : ConstrIndex;
  int footColour = AnimTool.active ? Rubber1Index : Constr1Index;
  int kept = SetDrawColor(colour);
  POLY* target = static_cast<POLY*>(camera->link);
  if (target && (target->kind & kLastSibling)) target = nullptr;
  for (POLY* path : {camera, target}) {
    if (!path) continue;
    if (path->curve)
      DrawPathCurve(path, colour, footColour);
    else
      DrawPathPolyline(path, colour, footColour);
  }
  SetDrawColor(colour);
  if (target && camera->count && target->count) {
    const int kMost = 512;
    static Vec3 cams[kMost], targets[kMost];
    int nc, nt;
    bool stored = !AnimTool.active;
    PathPoints(camera, stored, cams, kMost, &nc);
    PathPoints(target, stored, targets, kMost, &nt);
    int pairs = nc > nt ? nc : nt;
    for (int i = 0; i < pairs; ++i) DrawArrow(cams[i < nc ? i : nc - 1], targets[i < nt ? i : nt - 1]);
  }
  SetDrawColor(kept);
}

int32_t Anim(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: return AnimIni();
    case ASK:
      switch (arg) {
        case MOV: return 1;
        case SUB: return 1;
        case TRC: TraceName = "Anim"; return 0;
        case HLP: return AnimPrompt();
        default: return 0;
      }
    case DEF: return AnimDef();
    case MOV: return AnimMove();
    case DRW:
      if (AnimTool.active) {
        POLY* c = AnimTool.camera;
        if (c && AnimTool.target) {
          POLY* keep = static_cast<POLY*>(c->link);
          c->link = AnimTool.target;
          DrawCameraPath(c);
          c->link = keep;
        } else {
          DrawCameraPath(c);
        }
      }
      return 1;
    case TRF:
      for (POLY* p : {AnimTool.camera, AnimTool.target})
        if (p) {
          p->viewStamp = 0;
          ProjectPolygon(p);
        }
      return 1;
    case SUB: return AnimBack();
    case END: AnimFinish(true); return 1;
    case ESC: AnimFinish(false); return 1;
    default: return 1;
  }
}
