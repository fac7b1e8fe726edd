// The drawing order of the polygons that share a plane. The members list of a plane runs from
// the front (highest depth byte) to the back; a polygon is placed at the front or the back by
// the eye side of its plane, depth bytes rise only where polygons overlap, and a plane is
// renumbered when a depth byte would reach 255. Constructor points on a plane stay after the
// polygons. Owns the deep mode.
#include "model/model.h"
#include "model/model_hooks.h"

#include <vector>

int DeepMode = 0;

void SetDeepMode(int mode) { DeepMode = mode ? 1 : 0; }

bool PolysOverlap(const POLY* a, const POLY* b) {
  return a->boxMin.x <= b->boxMax.x && b->boxMin.x <= a->boxMax.x &&
         a->boxMin.y <= b->boxMax.y && b->boxMin.y <= a->boxMax.y &&
         a->boxMin.z <= b->boxMax.z && b->boxMin.z <= a->boxMax.z;
}

// Takes the CVRTX members out of a plane's list, keeping their order; the rest is the list.
static LINK* SetCvrtxAside(PLANE* plane) {
  LINK* aside = nullptr;
  LINK** asideEnd = &aside;
  LINK** at = &plane->members;
  while (*at) {
    LINK* cell = *at;
    if (NodeKind((Node*)cell->item) == kKindCvrtx) {
      *at = cell->next;
      cell->next = nullptr;
      *asideEnd = cell;
      asideEnd = &cell->next;
    } else {
      at = &cell->next;
    }
  }
  return aside;
}

// The list is whole again; its cells moved, so every member is indexed again.
static void PutCvrtxBack(PLANE* plane, LINK* aside) {
  plane->members = AppendList(plane->members, aside);
  IndexPlaneMembers(plane);
}

static const char* ShadeKindWord(const POLY* polygon) {
  if (polygon->shade == BuildDefaults.parcelShade) return "parcel";
  if (polygon->shade == BuildDefaults.slabShade) return "slab";
  if (polygon->shade == BuildDefaults.wallShade) return "wall";
  if (polygon->shade == BuildDefaults.roofShade) return "roof";
  if (polygon->shade == BuildDefaults.objectShade) return "object";
  return "UFO";
}

static unsigned Identity(const void* node) { return (unsigned)(uintptr_t)node; }

// The deep list of a polygon's plane to the trace file: a heading, then one line per POLY.
static void DumpDeepList(const char* message, const POLY* polygon) {
  TraceMasked(kTraceDeepMask, "\n%s %0*x deep=%3d %s\n", message, 8, Identity(polygon),
              polygon->depth, ShadeKindWord(polygon));
  if (!polygon->plane) return;
  int number = 0;
  for (LINK* c = polygon->plane->members; c; c = c->next) {
    const Node* n = (const Node*)c->item;
    if (NodeKind(n) != kKindPoly) continue;
    const POLY* p = static_cast<const POLY*>(n);
    TraceMasked(kTraceDeepMask, "%2d. %s %0*x deep=%3d %s\n", ++number, KindTag(kKindPoly), 8,
                Identity(p), p->depth, ShadeKindWord(p));
  }
}

static void RenumberDeep(PLANE* plane) {
  std::vector<POLY*> members;  // front first
  for (LINK* c = plane->members; c; c = c->next) members.push_back((POLY*)c->item);
  int counter = 0;
  for (size_t i = members.size(); i-- > 0;) {
    members[i]->depth = (uint8_t)counter;
    if (counter == 255) continue;
    for (size_t j = 0; j < i; ++j)
      if (PolysOverlap(members[i], members[j])) {
        ++counter;
        break;
      }
  }
}

void RearrangeDeep(PLANE* plane) {
  if (!plane) return;
  LINK* aside = SetCvrtxAside(plane);
  if (plane->members && plane->members->next) {
    POLY* first = (POLY*)plane->members->item;
    DumpDeepList("RearrangeDeep enter", first);
    RenumberDeep(plane);
    DumpDeepList("RearrangeDeep quit", first);
  }
  PutCvrtxBack(plane, aside);
}

// Whether the polygon overlaps a member of the list from cell on with the given depth.
static bool OverlapsAtDepth(const POLY* polygon, LINK* cell, int depth) {
  for (; cell; cell = cell->next) {
    const POLY* p = (const POLY*)cell->item;
    if (p != polygon && p->depth == depth && PolysOverlap(polygon, p)) return true;
  }
  return false;
}

static void SetFront(POLY* polygon, PLANE* plane) {
  DumpDeepList("Enter SetFront", polygon);
  int depth;
  if (plane->members->item == polygon) {
    depth = ((POLY*)plane->members->next->item)->depth;
    if (OverlapsAtDepth(polygon, plane->members->next, depth)) ++depth;
  } else {
    LINK* cell = FindLinkPrev(&plane->members, nullptr, polygon);
    depth = ((POLY*)plane->members->item)->depth;
    if (OverlapsAtDepth(polygon, plane->members, depth)) ++depth;
    cell->next = plane->members;
    plane->members = cell;
  }
  if (depth >= 255) {
    RenumberDeep(plane);
  } else {
    polygon->depth = (uint8_t)depth;
  }
  DumpDeepList("Quit SetFront", polygon);
}

static void SetBack(POLY* polygon, PLANE* plane) {
  DumpDeepList("Enter SetBack", polygon);
  LINK* cell = FindLinkPrev(&plane->members, nullptr, polygon);
  cell->next = nullptr;
  polygon->depth = 0;
  plane->members = AppendList(plane->members, cell);
  std::vector<POLY*> members;  // front first
  for (LINK* c = plane->members; c; c = c->next) members.push_back((POLY*)c->item);
  int number = 1;
  int oldDepth = members.back()->depth;
  for (size_t i = members.size(); i-- > 0;) {
    if (members[i]->depth != oldDepth) {
      oldDepth = members[i]->depth;
      if (number < 255) ++number;
    }
    members[i]->depth = (uint8_t)number;
  }
  DumpDeepList("Quit SetBack", polygon);
}

void SetDeepOrder(POLY* polygon) {
  if (!polygon || NodeKind(polygon) != kKindPoly) return;
  PLANE* plane = polygon->plane;
  if (!plane || !plane->members || !plane->members->next) return;
  LINK* aside = SetCvrtxAside(plane);
  if (plane->members && plane->members->next && FindLink(plane->members, polygon)) {
    HookAddToRedrawRect(&polygon->screenMin, &polygon->screenMax);
    if ((HookPlaneFacesEye(plane) ^ DeepMode) == 0)
      SetFront(polygon, plane);
    else
      SetBack(polygon, plane);
  }
  PutCvrtxBack(plane, aside);
}

static POLY* DeepIterFilter(POLY* polygon) {
  if (polygon->state & kStateVrtxSelected) return nullptr;
  if (polygon->attr & kPolyCnstr) return nullptr;
  return polygon;
}

void RearrangeSelectedDeep(int mode) {
  SetDeepMode(mode);
  ModelIter iter;
  for (POLY* p = IterFirst(&iter, &ModelHead, nullptr, nullptr, kIterDescend | kIterSelected); p;
       p = IterNext(&iter))
    if (DeepIterFilter(p)) SetDeepOrder(p);
  HookRedrawView(0);
  HookClearGravity();
}

void ShowDeepList() {
  if (!CurPlane || !CurPlane->members) return;
  Node* first = (Node*)CurPlane->members->item;
  if (NodeKind(first) != kKindPoly) return;
  DumpDeepList("ShowDeepList", static_cast<POLY*>(first));
}
