// The model-wide consistency commands for planes: reference counts set to the number of
// members, every member polygon fitted to its plane again, and polygons left on planes without
// an owner (orphaned constructor polygons) removed.
#include "model/model.h"
#include "model/delete_batch.h"
#include "model/model_hooks.h"

#include <vector>

static int CountMembers(const PLANE* plane) {
  int n = 0;
  for (const LINK* c = plane->members; c; c = c->next) ++n;
  return n;
}

// The plane is shown as the working plane while the message is read.
static void ShowPlaneMessage(PLANE* plane, const char* format, int a, int b) {
  PLANE* saved = CurPlane;
  HookSetCurPlane(plane);
  HookWaitInfoMessage(format, a, b);
  if (!HookSetCurPlane(saved)) CurPlane = saved;
}

void CheckPlaneCounts(int show) {
  for (PLANE* plane = PlaneHead; plane; plane = plane->next) {
    HookBusyTick(0);
    int members = CountMembers(plane);
    if (members == plane->refs) continue;
    if (show)
      ShowPlaneMessage(plane, "The plane is inconsistent cnt = %d cnstr = %d", plane->refs,
                       members);
    plane->refs = (uint16_t)members;
  }
  if (show) HookShowInfo("Constistency checking of planes has been done");
}

// The member polygons of every plane, taken before any of them moves to another plane.
static std::vector<std::pair<PLANE*, POLY*>> MemberPolys() {
  std::vector<std::pair<PLANE*, POLY*>> polys;
  for (PLANE* plane = PlaneHead; plane; plane = plane->next)
    for (LINK* c = plane->members; c; c = c->next)
      if (c->item && NodeKind((Node*)c->item) == kKindPoly)
        polys.push_back({plane, (POLY*)c->item});
  return polys;
}

void CheckPlanePolys() {
  for (auto& m : MemberPolys())
    if (FitPolyPlane(m.second, kFitClean) < 0)
      ShowPlaneMessage(m.first, "This plane has an incorrect polygon", 0, 0);
  HookShowInfo("Checking plane polygons has been done");
}

static int SetMarkProc(Node* n) {
  n->state |= kStateMark;
  return 0;
}
static int ClearMarkProc(Node* n) {
  n->state &= (uint8_t)~kStateMark;
  return 0;
}

// The polygon, its holes and the polygons of the objects placed on it.
static void WithHolesAndObjects(POLY* polygon, WalkProc fn) {
  fn(polygon);
  for (Node* h = polygon->chain; h; h = NextSibling(h)) fn(h);
  if (polygon->child) RecurPoly(polygon->child, fn, kWalkDescend | kWalkHoles);
}

void KillOrphanCnstr(int show) {
  std::vector<std::pair<PLANE*, POLY*>> members = MemberPolys();
  for (auto& m : members) WithHolesAndObjects(m.second, ClearMarkProc);
  for (auto& m : members) {
    POLY* p = m.second;
    if (GetFather(p) || (p->drawFlags & kDrawTerrainPoly)) WithHolesAndObjects(p, SetMarkProc);
  }
  std::vector<POLY*> orphans;
  for (auto& m : members) {
    POLY* p = m.second;
    if (p->state & kStateMark) continue;
    p->state |= kStateMark;  // listed once, also when it is on two planes
    orphans.push_back(p);
  }
  // an orphan's link can only name another orphan: every such link goes before any is freed
  for (POLY* o : orphans) {
    o->link = nullptr;
    o->kind &= (uint16_t)~kLastSibling;
  }
  BeginDeleteBatch();  // the selection and active lists lose the orphans in one pass
  for (POLY* o : orphans) RemovePoly(o);
  EndDeleteBatch();
  for (auto& m : MemberPolys()) WithHolesAndObjects(m.second, ClearMarkProc);
  if (show) TraceToWindow("\n %d orphans have been killed constructor\n", (int)orphans.size());
}
