// The navigator's camera path: key cameras recorded as the vertices of two parallel polygons
// (the eyes, and on its link the targets), stepped through, deleted and inserted with the
// toolbar, closed into a loop and played back in real time along the smoothed curves. The
// navigator starts from a copy of the model's camera path and gives its path back to the model
// when it closes.
#include "render/navigator.h"

#include <windows.h>
#include <commctrl.h>

#include <math.h>

#include "core/core.h"
#include "display/display.h"
#include "model/model.h"
#include "render/render.h"
#include "shell/item_state_service.h"
#include "surfaces/surface_attachment_service.h"
#include "tools/model_lists_service.h"

NavCameraPath NavPath = {nullptr, -1, 0, 0, 1};

namespace {

const int kItemClosePath = 4176;
const double kSameKey = 1e-5;

void Enable(int command, bool on) {
  if (Nav.toolbar)
    SendMessageA(Nav.toolbar, TB_ENABLEBUTTON, (WPARAM)command, MAKELONG(on ? 1 : 0, 0));
}

POLY* Targets() { return NavPath.path ? static_cast<POLY*>(NavPath.path->link) : nullptr; }
int KeyCount() { return NavPath.path ? NavPath.path->count : 0; }

EDGE* Vertex(POLY* polygon, int index) {
  EDGE* e = polygon ? polygon->edges : nullptr;
  for (int i = 0; e && i < index; ++i) e = e->next;
  return e;
}

void DropCurve(POLY* polygon) {
  if (!polygon) return;
  FreeBlock(polygon->curve);
  polygon->curve = nullptr;
}

POLY* NewPathPolygon() {
  POLY* p = NewPoly();
  if (!p) return nullptr;
  p->attr = kPolyCnstr;
  p->drawFlags = kDrawAnimPath;
  return p;
}

void DeletePath() {
  POLY* path = NavPath.path;
  NavPath.path = nullptr;
  if (!path) return;
  POLY* target = static_cast<POLY*>(path->link);
  path->link = nullptr;
  DeletePoly(path);
  if (target) {
    target->link = nullptr;
    DeletePoly(target);
  }
}

void SetClosed(bool closed) {
  for (POLY* p : {NavPath.path, Targets()}) {
    if (!p) continue;
    p->attr = (uint8_t)(closed ? (p->attr | kPolyClosed) : (p->attr & ~kPolyClosed));
    DropCurve(p);
  }
}

// The shorter polygon repeats its last vertex until both have as many.
int EqualizePath() {
  POLY* a = NavPath.path;
  POLY* b = Targets();
  if (!a || !b) return 0;
  while (a->count != b->count) {
    POLY* shorter = a->count < b->count ? a : b;
    EDGE* last = Vertex(shorter, shorter->count - 1);
    if (!last) return 0;
    const Vec3 p = last->point->pos;
    if (!InsertCameraPathPoint(shorter, shorter->count - 1, &p)) return 0;
  }
  return 1;
}

void PlaceCamera(int index) {
  EDGE* eye = Vertex(NavPath.path, index);
  EDGE* target = Vertex(Targets(), index);
  if (!eye || !target) return;
  Nav.NavView.eye = eye->point->pos;
  Nav.NavView.target = target->point->pos;
  UpdateNavigatorClipRange();
  SetNavigatorTransform(&Nav.NavView, 0);
  Nav.Force = 1;
  Nav.NextReady = 0;
}

double Distance(const Vec3& a, const Vec3& b) {
  const double x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return sqrt(x * x + y * y + z * z);
}

void NewPath() {
  DeletePath();
  for (int c : {5238, 5232, 5237, 5236, 5233, 5234}) Enable(c, false);
  Enable(5235, true);
  POLY* eyes = NewPathPolygon();
  POLY* targets = eyes ? NewPathPolygon() : nullptr;
  if (!targets) {
    if (eyes) DeletePoly(eyes);
    return;
  }
  eyes->link = targets;
  NavPath.path = eyes;
  if (NavPath.closedPath) SetClosed(true);
  NavPath.keyIndex = -1;
}

void AddKey() {
  if (!NavPath.path) return;
  const int count = KeyCount();
  int i = NavPath.keyIndex < 0 ? 0 : (NavPath.keyIndex >= count ? count - 1 : NavPath.keyIndex);
  EDGE* eye = Vertex(NavPath.path, i);
  EDGE* target = Vertex(Targets(), i);
  if (eye && target && Distance(Nav.NavView.eye, eye->point->pos) < kSameKey &&
      Distance(Nav.NavView.target, target->point->pos) < kSameKey) {
    MessageBeep(MB_OK);
    return;
  }
  InsertCameraPathPoint(NavPath.path, NavPath.keyIndex, &Nav.NavView.eye);
  InsertCameraPathPoint(Targets(), NavPath.keyIndex, &Nav.NavView.target);
  ++NavPath.keyIndex;
  if (KeyCount() == 1) Enable(5234, true);
  if (KeyCount() == 2) Enable(5238, true);
  UpdatePathButtons();
}

void DeleteKey() {
  const int count = KeyCount();
  if (!NavPath.path || count < 1 || NavPath.keyIndex > count) return;
  const int i = NavPath.keyIndex < 0 ? 0 : (NavPath.keyIndex >= count ? count - 1 : NavPath.keyIndex);
  for (POLY* p : {NavPath.path, Targets()}) {
    EDGE* e = Vertex(p, i);
    if (e) RemoveEdge(e, p);
    DropCurve(p);
  }
  --NavPath.keyIndex;
  if (NavPath.keyIndex < 0 && KeyCount() > 0) NavPath.keyIndex = 0;
  if (KeyCount() == 1) Enable(5238, false);
  if (KeyCount() == 0) Enable(5234, false);
  UpdatePathButtons();
}

void Play() {
  if (!NavPath.path || !StartPathPlayback(NavPath.path)) return;
  NavPath.playStart = NavInput.now();
  NavPath.playing = 1;
  Nav.anim = 1;
  for (int c : {5243, 5231, 5234, 5235, 5238, 5232, 5237, 5233, 5236, 5241}) Enable(c, false);
}

}  // namespace

int InsertCameraPathPoint(POLY* polygon, int index, const Vec3* point) {
  if (!polygon) return 0;
  const int count = polygon->count;
  EDGE* cell = AppendNewVertex(polygon);
  if (!cell) return 0;
  cell->point->pos = *point;
  DropCurve(polygon);
  if (count == 0 || index >= count - 1) return 1;  // it belongs at the end, where it is
  UnlinkEdge(cell, polygon);
  if (index < 0) {
    cell->prev = nullptr;
    cell->next = polygon->edges;
    if (polygon->edges) polygon->edges->prev = cell;
    polygon->edges = cell;
  } else {
    EDGE* after = Vertex(polygon, index);
    cell->prev = after;
    cell->next = after->next;
    if (after->next) after->next->prev = cell;
    after->next = cell;
  }
  ++polygon->count;
  return 1;
}

int StepCameraPathKey(int step) {
  const int count = KeyCount();
  if (NavPath.playing || Nav.anim || !NavPath.path || !Targets() || count < 1 ||
      Targets()->count < 1)
    return 0;
  int i = NavPath.keyIndex < 0 ? 0 : (NavPath.keyIndex >= count ? count - 1 : NavPath.keyIndex);
  const int before = NavPath.keyIndex;
  switch (step) {
    case -2: i = 0; break;
    case -1: i = i > 0 ? i - 1 : i; break;
    case 1: i = i < count - 1 ? i + 1 : i; break;
    case 2: i = count - 1; break;
  }
  NavPath.keyIndex = i;
  UpdatePathButtons();
  if (i == before) return 0;
  PlaceCamera(i);
  return 1;
}

void UpdatePathButtons() {
  const bool path = NavPath.path != nullptr;
  Enable(5232, path && NavPath.keyIndex > 0);
  Enable(5233, path && NavPath.keyIndex > 0);
  Enable(5236, path && NavPath.keyIndex < KeyCount() - 1);
  Enable(5237, path && NavPath.keyIndex < KeyCount() - 1);
}

void EndPathPlayback() {
  for (int c : {5241, 5243, 5231}) Enable(c, true);
  if (NavPath.path) {
    Enable(5235, true);
    Enable(5238, KeyCount() > 1);
    Enable(5234, KeyCount() >= 1);
  }
  UpdatePathButtons();
  NavPath.playing = 0;
  Nav.anim = 0;
  ForgetPathPlayback();
}

void NavigatorPathPlayStep() {
  const double t = (double)(NavInput.now() - NavPath.playStart) * 0.001;
  if (PathCameraAtTime(&Nav.NavView, t)) {
    UpdateNavigatorClipRange();
    SetNavigatorTransform(&Nav.NavView, 0);
  } else {
    EndPathPlayback();
  }
}

int NavigatorPathCommand(int command) {
  switch (command) {
    case 5231: NewPath(); return 1;
    case 5235: AddKey(); return 1;
    case 5234: DeleteKey(); return 1;
    case 5232:
      StepCameraPathKey(-2);
      NavPath.keyIndex = -1;  // a key added now goes before the first
      return 1;
    case 5233: StepCameraPathKey(-1); return 1;
    case 5236: StepCameraPathKey(1); return 1;
    case 5237: StepCameraPathKey(2); return 1;
    case 5238: Play(); return 1;
    case 5243:
      NavPath.closedPath =
          Nav.toolbar && SendMessageA(Nav.toolbar, TB_ISBUTTONCHECKED, 5243, 0) != 0;
      if (Nav.toolbar) SendMessageA(Nav.toolbar, TB_CHANGEBITMAP, 5243, NavPath.closedPath ? 31 : 30);
      SetClosed(NavPath.closedPath);
      return 1;
  }
  return 0;
}

void TakeModelCameraPath() {
  DeletePath();
  NavPath.keyIndex = -1;
  NavPath.playing = 0;
  POLY* eyes = AnimHead ? static_cast<POLY*>(AnimHead->item) : nullptr;
  if (!eyes || !eyes->link) return;
  POLY* copy = CopyPoly(eyes, kCopyOne | kCopyNewPoints);
  POLY* targets = copy ? CopyPoly(static_cast<POLY*>(eyes->link), kCopyOne | kCopyNewPoints) : nullptr;
  if (!targets) {
    if (copy) DeletePoly(copy);
    return;
  }
  for (POLY* p : {copy, targets}) {
    p->attr = (uint8_t)((p->attr & kPolyClosed) | kPolyCnstr);
    p->drawFlags = kDrawAnimPath;
    p->link = nullptr;
  }
  copy->attr = (uint8_t)((eyes->attr & kPolyClosed) | kPolyCnstr);
  targets->attr = copy->attr;
  copy->link = targets;
  NavPath.path = copy;
  if (!EqualizePath()) {
    DeletePath();
    return;
  }
  NavPath.keyIndex = KeyCount() - 1;
}

void SetPathButtonStates() {
  if (NavPath.path) {
    for (int c : {5232, 5234, 5235, 5233}) Enable(c, true);
    Enable(5238, KeyCount() >= 2);
    Enable(5237, false);
    Enable(5236, false);
    NavPath.closedPath = (NavPath.path->attr & kPolyClosed) != 0;
  } else {
    for (int c : {5232, 5234, 5235, 5233, 5238}) Enable(c, false);
    NavPath.closedPath = GetPanelItemState(kItemClosePath) != 0;
  }
  if (Nav.toolbar) {
    SendMessageA(Nav.toolbar, TB_CHECKBUTTON, 5243, MAKELONG(NavPath.closedPath ? 1 : 0, 0));
    SendMessageA(Nav.toolbar, TB_CHANGEBITMAP, 5243, NavPath.closedPath ? 31 : 30);
  }
}

void HandOverCameraPath() {
  POLY* path = NavPath.path;
  if (!path) return;
  NavPath.path = nullptr;
  FreeCameraPath();
  ClearCurConstructors();
  LINK* cell = path->count >= 2 ? NewLink() : nullptr;
  if (cell) {
    MakePolyCurve(path, 0);
    MakePolyCurve(static_cast<POLY*>(path->link), 0);
    cell->item = path;
    cell->next = AnimHead;
    AnimHead = cell;
  } else {
    NavPath.path = path;
    DeletePath();
  }
  NavPath.keyIndex = -1;
  ShowCurConstructors();
}
