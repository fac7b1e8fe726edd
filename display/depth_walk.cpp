// The drawing walk over the depth list: a copy of the list's cells and polygons in one array,
// so that a redraw reads the cells and polygons with their records fetched ahead instead of
// chasing the list one cache miss at a time. The copy is checked against the list as it is
// walked (each cell is the one the cell before links to and still holds its polygon) and is
// taken again from where the two part; it never stands for a list it does not equal. The
// walk of the depth-buffer picture hands the listed polygons of one plane over together, in
// the plane's order. Owns the copy.
#include "display/disp_device.h"

#include <unordered_set>
#include <vector>

#include "display/display.h"

static std::vector<LINK*> WalkCells;
static std::vector<POLY*> WalkPolys;

// How many polygons ahead the walk asks for their records.
const size_t kFetchAhead = 12;

static inline void FetchPoly(const POLY* p) {
  const char* at = reinterpret_cast<const char*>(p);
  __builtin_prefetch(at);
  __builtin_prefetch(at + 64);
  __builtin_prefetch(at + 128);
  __builtin_prefetch(at + sizeof(POLY) - 1);
}

static int WalkNesting = 0;

void ForEachDepthPoly(void (*item)(POLY*)) {
  if (WalkNesting > 0) {
    // a walk inside a walk (an item that draws the list again) leaves the copy to the outer one
    for (LINK* c = DepthListHead; c; c = c->next) item(static_cast<POLY*>(c->item));
    return;
  }
  ++WalkNesting;
  // Polygon i is drawn only when cell i of the copy is the cell the list reaches next and still
  // holds polygon i: the copy is trusted exactly as far as it equals the list. Where they part,
  // the copy is cut there and the rest of the list is walked cell by cell and copied anew.
  const size_t n = WalkCells.size();
  LINK* next = DepthListHead;
  size_t i = 0;
  for (; i < n && i < kFetchAhead; ++i) {
    __builtin_prefetch(WalkCells[i]);
    if (WalkPolys[i]) FetchPoly(WalkPolys[i]);
  }
  for (i = 0; i < n; ++i) {
    if (i + kFetchAhead < n) {
      __builtin_prefetch(WalkCells[i + kFetchAhead]);
      if (WalkPolys[i + kFetchAhead]) FetchPoly(WalkPolys[i + kFetchAhead]);
    }
    LINK* c = WalkCells[i];
    if (c != next || c->item != WalkPolys[i]) break;
    item(WalkPolys[i]);
    next = c->next;
  }
  if (i < n || next) {
    WalkCells.resize(i);
    WalkPolys.resize(i);
    for (LINK* c = next; c; c = c->next) {
      WalkCells.push_back(c);
      WalkPolys.push_back(static_cast<POLY*>(c->item));
      item(static_cast<POLY*>(c->item));
    }
  }
  --WalkNesting;
}

void FreeDepthWalk() {
  std::vector<LINK*>().swap(WalkCells);
  std::vector<POLY*>().swap(WalkPolys);
}

// ---- the walk by planes ----------------------------------------------------------------------

// Transient plane flag: the plane's polygons were handed over in the running walk.
const uint8_t kPlaneHandedOver = 0x20;

static void (*PlaneWalkItem)(POLY*) = nullptr;
static std::vector<PLANE*> PlanesHandedOver;
static std::unordered_set<const POLY*> ListedPolys;  // only while the depth hash is not ready
static std::vector<POLY*> PlaneOrder;

static bool Listed(const POLY* polygon) {
  return DepthHashReady() ? DepthListHolds(polygon) != 0 : ListedPolys.count(polygon) != 0;
}

static void HandOverByPlane(POLY* polygon) {
  PLANE* plane = polygon ? polygon->plane : nullptr;
  if (!plane || plane == HyperPlane || !plane->members || !plane->members->next) {
    PlaneWalkItem(polygon);
    return;
  }
  if (plane->flags & kPlaneHandedOver) return;  // handed over with its plane
  plane->flags |= kPlaneHandedOver;
  PlanesHandedOver.push_back(plane);
  UpdatePlaneView(plane);
  PlaneOrder.clear();
  for (LINK* m = plane->members; m; m = m->next) {
    Node* item = static_cast<Node*>(m->item);
    if (item && NodeKind(item) == kKindPoly && Listed(static_cast<POLY*>(item)))
      PlaneOrder.push_back(static_cast<POLY*>(item));
  }
  // facing the viewer the plane's order, else the reverse: the later one shows where two
  // polygons of the plane overlap
  const Vec3 normal = {plane->eq.a, plane->eq.b, plane->eq.c};
  std::vector<POLY*> order;
  order.swap(PlaneOrder);  // the item may walk again
  if (VecDot(&ViewerDirection, &normal) < 0) {
    for (POLY* p : order) PlaneWalkItem(p);
  } else {
    for (size_t i = order.size(); i-- > 0;) PlaneWalkItem(order[i]);
  }
  order.swap(PlaneOrder);
}

void ForEachDepthPolyByPlane(void (*item)(POLY*)) {
  void (*outer)(POLY*) = PlaneWalkItem;
  size_t firstPlane = PlanesHandedOver.size();
  bool ownSet = !DepthHashReady() && ListedPolys.empty();
  if (ownSet)
    for (LINK* c = DepthListHead; c; c = c->next)
      if (c->item) ListedPolys.insert(static_cast<const POLY*>(c->item));
  PlaneWalkItem = item;
  ForEachDepthPoly(HandOverByPlane);
  for (size_t i = firstPlane; i < PlanesHandedOver.size(); ++i)
    PlanesHandedOver[i]->flags &= (uint8_t)~kPlaneHandedOver;
  PlanesHandedOver.resize(firstPlane);
  if (ownSet) ListedPolys.clear();
  PlaneWalkItem = outer;
}
