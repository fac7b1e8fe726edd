// The drawing walk over the depth list: a copy of the list's cells and polygons in one array,
// so that a redraw reads the cells and polygons with their records fetched ahead instead of
// chasing the list one cache miss at a time. The copy is checked against the list as it is
// walked (each cell is the one the cell before links to and still holds its polygon) and is
// taken again from where the two part; it never stands for a list it does not equal. The walk
// of the depth-buffer picture hands the listed polygons of one plane over together, in their
// plane's order; that order is worked out once and kept while the list and the member lists of
// its planes stay as they were. Owns the copy and the plane order.
#include "display/disp_device.h"

#include <vector>

#include "display/view_transform.h"

static std::vector<LINK*> WalkCells;
static std::vector<POLY*> WalkPolys;

// How many polygons ahead the walk asks for their records.
const size_t kFetchAhead = 12;
// How many cells ahead the checks of the copy and of the member lists ask for them: the checks
// do little else, so more cells are on their way at once.
const size_t kCheckAhead = 48;

static inline void FetchPoly(const POLY* p) {
  const char* at = reinterpret_cast<const char*>(p);
  __builtin_prefetch(at);
  __builtin_prefetch(at + 64);
  __builtin_prefetch(at + 128);
  __builtin_prefetch(at + sizeof(POLY) - 1);
}

static int WalkNesting = 0;
// Counts the times the copy was cut or taken again: a plane order made from the copy holds
// while the count is the same.
static uint32_t WalkCopyTakes = 0;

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
    ++WalkCopyTakes;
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

// ---- the walk by planes ----------------------------------------------------------------------

// A stretch of the plane order: one polygon by itself, or the listed polygons of a plane in the
// plane's list order, with the member cells of the plane as they were when the order was made.
struct PlaneRun {
  PLANE* plane;  // null: a polygon by itself
  uint32_t first, count;
  uint32_t firstMember, members;
};

struct PlaneOrder {
  std::vector<POLY*> polys;  // the walk order (each plane's polygons in its list order)
  std::vector<PlaneRun> runs;
  std::vector<LINK*> memberCells;  // the member lists of the runs' planes, cell by cell
  std::vector<Node*> memberItems;
  PLANE* hyperPlane;
  uint32_t madeAt;  // WalkCopyTakes when it was made
  bool made;
};
static PlaneOrder Order = {{}, {}, {}, {}, nullptr, 0, false};

// A plane whose listed polygons go over together: not the HyperPlane, two members or more.
static PLANE* GroupingPlane(const POLY* p) {
  PLANE* plane = p->plane;
  if (!plane || plane == HyperPlane || !plane->members || !plane->members->next) return nullptr;
  return plane;
}

// The plane order of the listed polygons: a plane's polygons go over where the first of them
// stands in the list. Each listed polygon carries the walk mark until it is placed; a plane
// carries it once its members are placed. Both marks are gone when the order is made.
static void MakePlaneOrder(const std::vector<POLY*>& listed, PlaneOrder* order) {
  order->polys.clear();
  order->runs.clear();
  order->memberCells.clear();
  order->memberItems.clear();
  order->hyperPlane = HyperPlane;
  const size_t n = listed.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + kFetchAhead < n && listed[i + kFetchAhead])
      __builtin_prefetch(listed[i + kFetchAhead]);
    if (listed[i]) listed[i]->drawFlags |= kDrawWalkMark;
  }
  std::vector<PLANE*> placedPlanes;
  for (size_t i = 0; i < n; ++i) {
    if (i + kFetchAhead < n && listed[i + kFetchAhead]) FetchPoly(listed[i + kFetchAhead]);
    POLY* p = listed[i];
    if (!p || !(p->drawFlags & kDrawWalkMark)) continue;  // empty, or went with its plane
    PLANE* plane = GroupingPlane(p);
    if (plane && !(plane->flags & kPlaneWalkMark)) {
      plane->flags |= kPlaneWalkMark;
      placedPlanes.push_back(plane);
      PlaneRun run = {plane, (uint32_t)order->polys.size(), 0,
                      (uint32_t)order->memberCells.size(), 0};
      for (LINK* m = plane->members; m; m = m->next) {
        order->memberCells.push_back(m);
        Node* item = static_cast<Node*>(m->item);
        order->memberItems.push_back(item);
        if (!item || NodeKind(item) != kKindPoly) continue;
        POLY* q = static_cast<POLY*>(item);
        if (!(q->drawFlags & kDrawWalkMark)) continue;  // not listed, or placed already
        q->drawFlags &= (uint16_t)~kDrawWalkMark;
        order->polys.push_back(q);
      }
      run.count = (uint32_t)order->polys.size() - run.first;
      run.members = (uint32_t)order->memberCells.size() - run.firstMember;
      if (run.count > 1) {
        order->runs.push_back(run);
      } else {
        // the only listed polygon of its plane goes by itself
        order->memberCells.resize(run.firstMember);
        order->memberItems.resize(run.firstMember);
        if (run.count == 1) order->runs.push_back({nullptr, run.first, 1, 0, 0});
      }
      if (!(p->drawFlags & kDrawWalkMark)) continue;
    }
    // by itself: not grouped, or listed without being a member of its plane
    p->drawFlags &= (uint16_t)~kDrawWalkMark;
    order->runs.push_back({nullptr, (uint32_t)order->polys.size(), 1, 0, 0});
    order->polys.push_back(p);
  }
  for (PLANE* plane : placedPlanes) plane->flags &= (uint8_t)~kPlaneWalkMark;
}

// The copy equals the list, cell for cell; else it is taken again.
static void CheckWalkCopy() {
  const size_t n = WalkCells.size();
  LINK* next = DepthListHead;
  size_t i = 0;
  for (; i < n; ++i) {
    if (i + kCheckAhead < n) __builtin_prefetch(WalkCells[i + kCheckAhead]);
    LINK* c = WalkCells[i];
    if (c != next || c->item != WalkPolys[i]) break;
    next = c->next;
  }
  if (i == n && !next) return;
  ++WalkCopyTakes;
  WalkCells.resize(i);
  WalkPolys.resize(i);
  for (LINK* c = next; c; c = c->next) {
    WalkCells.push_back(c);
    WalkPolys.push_back(static_cast<POLY*>(c->item));
  }
}

// The member lists of the order's planes are as they were when it was made.
static bool MemberListsAsMade(const PlaneOrder& order) {
  const LINK* const* cells = order.memberCells.data();
  const Node* const* items = order.memberItems.data();
  const size_t total = order.memberCells.size();
  for (const PlaneRun& run : order.runs) {
    if (!run.plane) continue;
    const LINK* m = run.plane->members;
    for (uint32_t k = run.firstMember, end = k + run.members; k < end; ++k) {
      if (k + kCheckAhead < total) __builtin_prefetch(cells[k + kCheckAhead]);
      if (m != cells[k] || m->item != items[k]) return false;
      m = m->next;
    }
    if (m) return false;
  }
  return true;
}

// Hands over the polygons of the order; a plane's go in its list order when it faces away
// from the viewer, else in reverse: where two polygons of one plane overlap, equally deep,
// the one handed over later shows.
static void WalkPlaneOrder(const PlaneOrder& order, void (*item)(POLY*)) {
  POLY* const* polys = order.polys.data();
  const size_t n = order.polys.size();
  for (size_t i = 0; i < n && i < kFetchAhead; ++i) FetchPoly(polys[i]);
  for (const PlaneRun& run : order.runs) {
    bool reversed = false;
    if (run.plane) {
      UpdatePlaneView(run.plane);
      const Vec3 normal = {run.plane->eq.a, run.plane->eq.b, run.plane->eq.c};
      reversed = !(VecDot(&ViewerDirection, &normal) < 0);
    }
    for (uint32_t j = run.first, end = run.first + run.count; j < end; ++j) {
      if (j + kFetchAhead < n) FetchPoly(polys[j + kFetchAhead]);
      item(polys[reversed ? run.first + (end - 1 - j) : j]);
    }
  }
}

void ForEachDepthPolyByPlane(void (*item)(POLY*)) {
  if (WalkNesting > 0) {
    // a walk inside a walk makes an order of its own and leaves the kept one to the outer walk
    std::vector<POLY*> listed;
    for (LINK* c = DepthListHead; c; c = c->next) listed.push_back(static_cast<POLY*>(c->item));
    PlaneOrder own = {{}, {}, {}, {}, nullptr, 0, true};
    MakePlaneOrder(listed, &own);
    WalkPlaneOrder(own, item);
    return;
  }
  ++WalkNesting;
  CheckWalkCopy();
  if (!Order.made || Order.madeAt != WalkCopyTakes || Order.hyperPlane != HyperPlane ||
      !MemberListsAsMade(Order)) {
    MakePlaneOrder(WalkPolys, &Order);
    Order.madeAt = WalkCopyTakes;
    Order.made = true;
  }
  WalkPlaneOrder(Order, item);
  --WalkNesting;
}

void FreeDepthWalk() {
  std::vector<LINK*>().swap(WalkCells);
  std::vector<POLY*>().swap(WalkPolys);
  std::vector<POLY*>().swap(Order.polys);
  std::vector<PlaneRun>().swap(Order.runs);
  std::vector<LINK*>().swap(Order.memberCells);
  std::vector<Node*>().swap(Order.memberItems);
  Order.made = false;
}
