// The drawing walk over the depth list: a copy of the list's cells and polygons in one array,
// so that a redraw reads the cells and polygons with their records fetched ahead instead of
// chasing the list one cache miss at a time. The copy is checked against the list as it is
// walked (each cell is the one the cell before links to and still holds its polygon) and is
// taken again from where the two part; it never stands for a list it does not equal. The walk
// of the depth-buffer picture hands the listed polygons of one plane over together, in their
// plane's order; that order is worked out once and kept while the list and the member lists of
// its planes stay as they were, and after an edit only the planes the edit touched are placed
// again. Owns the copy and the plane order.
#include "display/disp_device.h"

#include <atomic>
#include <thread>
#include <unordered_map>
#include <vector>

#include "display/view_transform.h"

static std::vector<LINK*> WalkCells;
static std::vector<POLY*> WalkPolys;

// How many polygons ahead the walk asks for their records.
const size_t kFetchAhead = 12;
// How many cells ahead the checks of the copy and of the member lists ask for them: the checks
// do little else, so more cells are on their way at once.
const size_t kCheckAhead = 48;

// How many runs ahead the walk by planes asks for the plane records: a large model's planes,
// each with a few polygons, lie far apart.
const size_t kPlanesAhead = 4;

static inline void FetchPoly(const POLY* p) {
  const char* at = reinterpret_cast<const char*>(p);
  __builtin_prefetch(at);
  __builtin_prefetch(at + 64);
  __builtin_prefetch(at + 128);
  __builtin_prefetch(at + sizeof(POLY) - 1);
}

// ---- checks over parts of the arrays at once --------------------------------------------------

// The checks of the copy and of the member lists, and the look at which polygons a drawing
// walk may pass over, only read the records; they wait on a cache miss for nearly every one.
// A large walk splits them between the worker threads, each with its own part, so that several
// misses are on their way at once; the answer is the one a single pass gives.
size_t DepthWalkSplitFrom = 1 << 14;  // smaller walks check in one pass
uint32_t WalkPolysPassedOver = 0;
const size_t kPassSample = 61;  // a prime: no period of the model's layout

static unsigned WalkParts(size_t n) { return n < DepthWalkSplitFrom ? 1 : SplitThreads(); }

// Calls part(first, end) on the parts of 0 .. n; true when every part answered true. `work`
// counts the records the parts read, which decides the split.
template <class Part>
static bool AllParts(size_t n, size_t work, Part part) {
  const unsigned parts = n < 4 ? 1 : WalkParts(work);
  if (parts <= 1) return part((size_t)0, n);
  char answers[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  const size_t step = (n + parts - 1) / parts;
  auto run = [&](unsigned k) {
    const size_t first = k * step < n ? k * step : n, end = first + step < n ? first + step : n;
    answers[k] = part(first, end);
  };
  RunSplitParts(parts, run);
  for (unsigned k = 0; k < parts; ++k)
    if (!answers[k]) return false;
  return true;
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
  uint32_t at;  // the listed polygon where it goes over
};

struct PlaneOrder {
  std::vector<POLY*> polys;  // the walk order (each plane's polygons in its list order)
  std::vector<PlaneRun> runs;
  std::vector<LINK*> memberCells;  // the member lists of the runs' planes, cell by cell
  std::vector<Node*> memberItems;
  // The listed polygons it was made from, each one's plane then, and the first run that goes
  // over at each (-1: none; it went with its plane): what an edit is told apart from.
  std::vector<POLY*> listed;
  std::vector<PLANE*> planeOf;
  std::vector<int32_t> runAt;
  PLANE* hyperPlane;
  uint32_t madeAt;  // WalkCopyTakes when it was made
  bool made;
};
static PlaneOrder Order = {{}, {}, {}, {}, {}, {}, {}, nullptr, 0, false};

// How often the kept order (not the own order of a walk inside a walk) was made whole and
// mended after an edit.
static uint32_t OrdersMade = 0;
static uint32_t OrdersMended = 0;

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
  order->listed = listed;
  order->planeOf.assign(n, nullptr);
  order->runAt.assign(n, -1);
  for (size_t i = 0; i < n; ++i) {
    if (i + kFetchAhead < n && listed[i + kFetchAhead])
      __builtin_prefetch(listed[i + kFetchAhead]);
    if (listed[i]) listed[i]->drawFlags |= kDrawWalkMark;
  }
  std::vector<PLANE*> placedPlanes;
  for (size_t i = 0; i < n; ++i) {
    if (i + kFetchAhead < n && listed[i + kFetchAhead]) FetchPoly(listed[i + kFetchAhead]);
    POLY* p = listed[i];
    if (!p) continue;
    order->planeOf[i] = p->plane;
    if (!(p->drawFlags & kDrawWalkMark)) continue;  // went with its plane
    order->runAt[i] = (int32_t)order->runs.size();
    PLANE* plane = GroupingPlane(p);
    if (plane && !(plane->flags & kPlaneWalkMark)) {
      plane->flags |= kPlaneWalkMark;
      placedPlanes.push_back(plane);
      PlaneRun run = {plane, (uint32_t)order->polys.size(), 0,
                      (uint32_t)order->memberCells.size(), 0, (uint32_t)i};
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
        if (run.count == 1) order->runs.push_back({nullptr, run.first, 1, 0, 0, (uint32_t)i});
      }
      if (!(p->drawFlags & kDrawWalkMark)) continue;
    }
    // by itself: not grouped, or listed without being a member of its plane
    p->drawFlags &= (uint16_t)~kDrawWalkMark;
    order->runs.push_back({nullptr, (uint32_t)order->polys.size(), 1, 0, 0, (uint32_t)i});
    order->polys.push_back(p);
  }
  for (PLANE* plane : placedPlanes) plane->flags &= (uint8_t)~kPlaneWalkMark;
}

// ---- mending the order after an edit ----------------------------------------------------------

// The planes an edit touched: a small open-addressed set, asked once for every listed polygon.
struct PlaneSet {
  std::vector<PLANE*> slots;
  size_t count = 0;

  static size_t Home(const PLANE* p, size_t mask) {
    uint64_t x = (uint64_t)(uintptr_t)p * 0x9E3779B97F4A7C15ull;
    return (size_t)(x >> 32) & mask;
  }
  bool Has(const PLANE* p) const {
    if (!count || !p) return false;
    const size_t mask = slots.size() - 1;
    for (size_t i = Home(p, mask);; i = (i + 1) & mask) {
      if (slots[i] == p) return true;
      if (!slots[i]) return false;
    }
  }
  void Add(PLANE* p) {
    if (!p || Has(p)) return;
    if ((count + 1) * 2 > slots.size()) {
      std::vector<PLANE*> old;
      old.swap(slots);
      slots.assign(old.empty() ? 64 : old.size() * 2, nullptr);
      count = 0;
      for (PLANE* q : old)
        if (q) Add(q);
    }
    const size_t mask = slots.size() - 1;
    size_t i = Home(p, mask);
    while (slots[i]) i = (i + 1) & mask;
    slots[i] = p;
    ++count;
  }
};

// Where the two lists part, each is searched this far ahead for the other's polygon.
const size_t kPairLookAhead = 32;

// Pairs the listed polygons now with those the order was made from. Cells are added to the
// list and taken out of it, never moved, so a polygon in both keeps its place among the others:
// the lists are walked side by side, and where they part the next kPairLookAhead of each are
// searched for the other's polygon. oldIndex[j] is the polygon's place before, -1 when it is
// new; gone lists the places of polygons that left. Pairing too few only takes more planes into
// the edit. False when the edit changed more than an eighth of the list.
static bool PairListed(const std::vector<POLY*>& before, const std::vector<POLY*>& now,
                       std::vector<int32_t>* oldIndex, std::vector<uint32_t>* gone) {
  const size_t n0 = before.size(), n1 = now.size(), most = n1 / 8 + 64;
  oldIndex->assign(n1, -1);
  gone->clear();
  size_t i = 0, j = 0, changes = 0;
  while (i < n0 && j < n1) {
    if (before[i] == now[j]) {
      (*oldIndex)[j++] = (int32_t)i++;
      continue;
    }
    size_t k = 1, m = 1;
    while (k <= kPairLookAhead && j + k < n1 && now[j + k] != before[i]) ++k;
    while (m <= kPairLookAhead && i + m < n0 && before[i + m] != now[j]) ++m;
    const bool laterNow = k <= kPairLookAhead && j + k < n1;   // before[i] is now[j + k]
    const bool laterBefore = m <= kPairLookAhead && i + m < n0;  // now[j] was before[i + m]
    if (laterNow && (!laterBefore || k <= m)) {
      j += k;  // now[j .. j + k) are new
      changes += k;
    } else if (laterBefore) {
      for (size_t t = 0; t < m; ++t) gone->push_back((uint32_t)(i + t));
      i += m;
      changes += m;
    } else {
      gone->push_back((uint32_t)i++);
      ++j;
      changes += 2;
    }
    if (changes > most) return false;
  }
  changes += (n0 - i) + (n1 - j);  // the rest of before left, the rest of now is new
  for (; i < n0; ++i) gone->push_back((uint32_t)i);
  return changes <= most;
}

// Takes the marks of the touched planes' listed polygons off again.
static void UnmarkTouched(const std::vector<POLY*>& now, const std::vector<PLANE*>& planeNow,
                          const PlaneSet& touched) {
  for (size_t j = 0; j < now.size(); ++j)
    if (now[j] && touched.Has(planeNow[j])) now[j]->drawFlags &= (uint16_t)~kDrawWalkMark;
}

// The order for the list now, mended from the kept one: a plane whose member list changed or
// that has a polygon that came, left or changed its plane is placed again as MakePlaneOrder
// places it; every other plane's run (and every polygon by itself on such a plane) is carried
// over to where its first polygon stands now. The result is the order MakePlaneOrder would make.
// False (the order untouched) when the edit was too large or a member list names a listed
// polygon of another plane: the order is then made whole.
static bool MendPlaneOrder(const std::vector<POLY*>& now, PlaneOrder* order) {
  if (!order->made || order->hyperPlane != HyperPlane) return false;
  PlaneSet touched;
  // planes whose member lists changed
  const size_t totalMembers = order->memberCells.size();
  for (const PlaneRun& run : order->runs) {
    if (!run.plane) continue;
    const LINK* m = run.plane->members;
    uint32_t k = run.firstMember;
    const uint32_t end = k + run.members;
    for (; k < end && m; ++k, m = m->next) {
      if (k + kCheckAhead < totalMembers) __builtin_prefetch(order->memberCells[k + kCheckAhead]);
      if (m != order->memberCells[k] || m->item != order->memberItems[k]) break;
    }
    if (k != end || m) touched.Add(run.plane);
  }
  // polygons that came or left, and the planes of all listed polygons now
  std::vector<int32_t> oldIndex;
  std::vector<uint32_t> gone;
  if (!PairListed(order->listed, now, &oldIndex, &gone)) return false;
  for (uint32_t i : gone) touched.Add(order->planeOf[i]);
  const size_t n = now.size();
  std::vector<PLANE*> planeNow(n, nullptr);
  for (size_t j = 0; j < n; ++j) {
    if (j + kCheckAhead < n && now[j + kCheckAhead]) __builtin_prefetch(now[j + kCheckAhead]);
    if (!now[j]) continue;
    PLANE* plane = now[j]->plane;
    planeNow[j] = plane;
    const int32_t i = oldIndex[j];
    if (i < 0 || order->planeOf[(size_t)i] != plane) {
      touched.Add(plane);
      if (i >= 0) touched.Add(order->planeOf[(size_t)i]);
    }
  }
  for (size_t j = 0; j < n; ++j)
    if (now[j] && touched.Has(planeNow[j])) now[j]->drawFlags |= kDrawWalkMark;

  // the runs the touched planes had: their member cells are asked for ahead while the member
  // lists, mostly the same cells, are walked again
  std::unordered_map<const PLANE*, uint32_t> oldRunOf;
  for (uint32_t r = 0; r < order->runs.size(); ++r)
    if (order->runs[r].plane && touched.Has(order->runs[r].plane))
      oldRunOf[order->runs[r].plane] = r;
  PlaneOrder mended = {{}, {}, {}, {}, now, planeNow, std::vector<int32_t>(n, -1),
                       HyperPlane, 0, true};
  mended.polys.reserve(order->polys.size() + 16);
  mended.runs.reserve(order->runs.size() + 16);
  mended.memberCells.reserve(order->memberCells.size() + 16);
  mended.memberItems.reserve(order->memberItems.size() + 16);
  std::vector<PLANE*> placedPlanes;
  bool sound = true;
  for (size_t j = 0; j < n && sound; ++j) {
    POLY* p = now[j];
    if (!p) continue;
    const int32_t i = oldIndex[j];
    if (i >= 0 && !touched.Has(planeNow[j])) {
      // carried over: the runs that went over at its place before
      int32_t r = order->runAt[(size_t)i];
      if (r < 0) continue;  // went with its plane, which is carried over where it stands
      mended.runAt[j] = (int32_t)mended.runs.size();
      for (; (size_t)r < order->runs.size() && order->runs[(size_t)r].at == (uint32_t)i; ++r) {
        PlaneRun run = order->runs[(size_t)r];
        POLY* const* polys = order->polys.data() + run.first;
        run.first = (uint32_t)mended.polys.size();
        mended.polys.insert(mended.polys.end(), polys, polys + run.count);
        const uint32_t firstMember = run.firstMember;
        run.firstMember = (uint32_t)mended.memberCells.size();
        mended.memberCells.insert(mended.memberCells.end(),
                                  order->memberCells.begin() + firstMember,
                                  order->memberCells.begin() + firstMember + run.members);
        mended.memberItems.insert(mended.memberItems.end(),
                                  order->memberItems.begin() + firstMember,
                                  order->memberItems.begin() + firstMember + run.members);
        run.at = (uint32_t)j;
        mended.runs.push_back(run);
      }
      continue;
    }
    // placed again, as MakePlaneOrder places it
    if (!(p->drawFlags & kDrawWalkMark)) continue;  // went with its plane
    mended.runAt[j] = (int32_t)mended.runs.size();
    PLANE* plane = GroupingPlane(p);
    if (plane && !(plane->flags & kPlaneWalkMark)) {
      plane->flags |= kPlaneWalkMark;
      placedPlanes.push_back(plane);
      PlaneRun run = {plane, (uint32_t)mended.polys.size(), 0,
                      (uint32_t)mended.memberCells.size(), 0, (uint32_t)j};
      auto hint = oldRunOf.find(plane);
      LINK* const* aheadCells = nullptr;
      Node* const* aheadItems = nullptr;
      uint32_t aheadCount = 0;
      if (hint != oldRunOf.end()) {
        const PlaneRun& old = order->runs[hint->second];
        aheadCells = order->memberCells.data() + old.firstMember;
        aheadItems = order->memberItems.data() + old.firstMember;
        aheadCount = old.members;
      }
      uint32_t k = 0;
      for (LINK* m = plane->members; m; m = m->next, ++k) {
        if (k + kCheckAhead < aheadCount) {
          __builtin_prefetch(aheadCells[k + kCheckAhead]);
          if (aheadItems[k + kCheckAhead]) FetchPoly((const POLY*)aheadItems[k + kCheckAhead]);
        }
        mended.memberCells.push_back(m);
        Node* item = static_cast<Node*>(m->item);
        mended.memberItems.push_back(item);
        if (!item || NodeKind(item) != kKindPoly) continue;
        POLY* q = static_cast<POLY*>(item);
        if (q->plane != plane && !touched.Has(q->plane)) {
          sound = false;  // a member of another plane, which was not looked at
          break;
        }
        if (!(q->drawFlags & kDrawWalkMark)) continue;
        q->drawFlags &= (uint16_t)~kDrawWalkMark;
        mended.polys.push_back(q);
      }
      if (!sound) break;
      run.count = (uint32_t)mended.polys.size() - run.first;
      run.members = (uint32_t)mended.memberCells.size() - run.firstMember;
      if (run.count > 1) {
        mended.runs.push_back(run);
      } else {
        mended.memberCells.resize(run.firstMember);
        mended.memberItems.resize(run.firstMember);
        if (run.count == 1) mended.runs.push_back({nullptr, run.first, 1, 0, 0, (uint32_t)j});
      }
      if (!(p->drawFlags & kDrawWalkMark)) continue;
    }
    p->drawFlags &= (uint16_t)~kDrawWalkMark;
    mended.runs.push_back({nullptr, (uint32_t)mended.polys.size(), 1, 0, 0, (uint32_t)j});
    mended.polys.push_back(p);
  }
  for (PLANE* plane : placedPlanes) plane->flags &= (uint8_t)~kPlaneWalkMark;
  if (!sound) {
    UnmarkTouched(now, planeNow, touched);
    return false;
  }
  mended.madeAt = order->madeAt;
  *order = std::move(mended);
  ++OrdersMended;
  return true;
}

// The copy equals the list, cell for cell; else it is taken again.
static void CheckWalkCopy() {
  const size_t n = WalkCells.size();
  // every cell is the one the cell before links to, holds its polygon, and the last ends
  // the list; split over parts, each cell's link is checked against the next cell of the copy
  if (n > 0 && WalkParts(n) > 1 && WalkCells[0] == DepthListHead &&
      AllParts(n, n, [n](size_t first, size_t end) {
        LINK* const* cells = WalkCells.data();
        POLY* const* polys = WalkPolys.data();
        for (size_t i = first; i < end; ++i) {
          if (i + kCheckAhead < end) __builtin_prefetch(cells[i + kCheckAhead]);
          const LINK* c = cells[i];
          if (c->item != polys[i] || c->next != (i + 1 < n ? cells[i + 1] : nullptr))
            return false;
        }
        return true;
      }))
    return;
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
  // after an edit most cells beyond the parting are still those of the copy: they are asked
  // for ahead from the old copy while the list is walked
  std::vector<LINK*> oldCells(WalkCells.begin() + (ptrdiff_t)i, WalkCells.end());
  WalkCells.resize(i);
  WalkPolys.resize(i);
  size_t h = 0;
  for (LINK* c = next; c; c = c->next, ++h) {
    if (h + kCheckAhead < oldCells.size()) __builtin_prefetch(oldCells[h + kCheckAhead]);
    WalkCells.push_back(c);
    WalkPolys.push_back(static_cast<POLY*>(c->item));
  }
}

// The member lists of the order's planes are as they were when it was made.
static bool MemberListsAsMade(const PlaneOrder& order) {
  const LINK* const* cells = order.memberCells.data();
  const Node* const* items = order.memberItems.data();
  const size_t total = order.memberCells.size();
  const PlaneRun* runs = order.runs.data();
  // the runs in parts, taken by the count of the member cells the check reads
  return AllParts(order.runs.size(), total, [&](size_t first, size_t end) {
    for (size_t r = first; r < end; ++r) {
      const PlaneRun& run = runs[r];
      if (!run.plane) continue;
      const LINK* m = run.plane->members;
      for (uint32_t k = run.firstMember, stop = k + run.members; k < stop; ++k) {
        if (k + kCheckAhead < total) __builtin_prefetch(cells[k + kCheckAhead]);
        if (m != cells[k] || m->item != items[k]) return false;
        m = m->next;
      }
      if (m) return false;
    }
    return true;
  });
}

// ---- projecting ahead of the walk -------------------------------------------------------------

// After a change of the view every polygon the walk hands over is projected where it is drawn,
// which waits on the records of its vertices and plane. In a large walk the worker threads
// project the polygons of the walk order ahead of it meanwhile, in stretches they take in turn,
// at most ProjectAheadLead polygons ahead of the walk (the records they read are still cached
// when the walk comes to them); the walk finds those current and projects only the ones no
// worker reached. Each polygon is projected once: the view stamps are set after the fields and
// read before them (view_projection.cpp), and where the walk and a worker meet on one they
// write the same bits. Only while the item draws through DisplayPolygon, which changes neither
// the view nor its transformation.
size_t ProjectAheadLead = 1 << 13;
uint32_t PolysProjectedAhead = 0;
bool ProjectAheadWaitsForWorkers = false;
bool WalkProjectedAhead = false;
const size_t kAheadStretch = 64;  // polygons a worker takes at a time
const size_t kWalkAtEvery = 64;   // the walk tells how far it is after this many polygons

uint32_t WalkPolysFoundDrawingNothing = 0;
bool WalkingOutlines = false;
bool WalkListAsChecked = false;
uint32_t WalkOutlinesFoundDrawingNothing = 0;

// What the workers found of each polygon of the order projecting ahead of a walk: in the low
// two bits 1 + what DisplayPolygonDrawsNothing answers, and kOutlineNothing when its outline
// draws nothing (PolyEdgesDrawNothing); 0 for one no worker reached. Kept for the outline walk
// that follows the face walk in the same frame: held while the view and the order are the ones
// they were found for, and given to one walk only.
static std::vector<uint8_t> Verdicts;
const uint8_t kOutlineNothing = 4;
static bool VerdictsHeld = false;
static int32_t VerdictsView = 0;
static uint32_t VerdictsOrder = 0;
// Counts the times the kept order was made or mended.
static uint32_t OrderChanges = 0;

struct AheadProjection {
  POLY* const* polys;
  size_t n;
  // the verdicts, for the polygons the walk may pass over (shown, not on a hidden layer);
  // written with release, read with acquire
  uint8_t* nothing;
  std::atomic<size_t> walkAt{0}, next{0};
  std::atomic<bool> walkDone{false};
  std::atomic<unsigned> stretchesDone{0};
  uint32_t projected[8] = {}, memberBoxes[8] = {};
};

static void ProjectAhead(AheadProjection& a, unsigned part) {
  uint32_t boxes = 0, done = 0;
  for (;;) {
    const size_t first = a.next.fetch_add(kAheadStretch, std::memory_order_relaxed);
    if (first >= a.n || a.walkDone.load(std::memory_order_relaxed)) break;
    const size_t end = first + kAheadStretch < a.n ? first + kAheadStretch : a.n;
    if (end <= a.walkAt.load(std::memory_order_relaxed)) continue;  // the walk was there first
    // not too far ahead of the walk
    for (unsigned spins = 0; first > a.walkAt.load(std::memory_order_relaxed) + ProjectAheadLead;
         ++spins) {
      if (a.walkDone.load(std::memory_order_relaxed)) break;
      if (spins % 64 == 63) std::this_thread::yield();
      else YieldProcessor();
    }
    if (a.walkDone.load(std::memory_order_relaxed)) break;
    done += ProjectPolyStretch(a.polys + first, end - first, &boxes);
    // which of them draw nothing at all: the walk then does not read their records again
    for (size_t i = first; i < end; ++i) {
      const POLY* p = a.polys[i];
      if (!p || (p->state & (kStateNotShown | kStateHidden)) || (p->drawFlags & kDrawLayerHidden))
        continue;
      const int nothing = DisplayPolygonDrawsNothing(p);
      const uint8_t verdict =
          (uint8_t)((nothing ? 1 + nothing : 0) | (PolyEdgesDrawNothing(p) ? kOutlineNothing : 0));
      if (verdict) __atomic_store_n(&a.nothing[i], verdict, __ATOMIC_RELEASE);
    }
    a.stretchesDone.fetch_add(1, std::memory_order_release);
  }
  a.projected[part] = done;
  a.memberBoxes[part] = boxes;
}

// Whether enough of the order's polygons (every kPassSample-th asked) are not current for the
// view to project them ahead: after a change of the view, all of them.
static bool WorthProjectingAhead(POLY* const* polys, size_t n) {
  size_t asked = 0, stale = 0;
  for (size_t i = 0; i < n; i += kPassSample, ++asked)
    stale += polys[i] && polys[i]->viewStamp != ViewGeneration;
  return stale * 8 >= asked && stale > 0;
}

// Hands over the polygons of the order; a plane's go in its list order when it faces away
// from the viewer, else in reverse: where two polygons of one plane overlap, equally deep,
// the one handed over later shows. With `outlines`, the verdicts of the face walk before it,
// the outlines found to draw nothing are only counted.
static void WalkPlaneOrder(const PlaneOrder& order, void (*item)(POLY*),
                           bool (*passOver)(const POLY*) = nullptr,
                           const uint8_t* outlines = nullptr) {
  POLY* const* polys = order.polys.data();
  const size_t n = order.polys.size();
  // in a large walk the polygons the item would pass over are found first, split over parts,
  // and are not handed over: their records are not read again. That look pays only where many
  // are passed over (a close view): every kPassSample-th polygon is asked first, and the look
  // is left out when fewer than an eighth of those would be passed over.
  static std::vector<uint8_t> passed;
  bool passing = passOver && WalkParts(n) > 1;
  if (passing && DepthWalkSplitFrom > 1) {
    size_t asked = 0, over = 0;
    for (size_t i = 0; i < n; i += kPassSample, ++asked) over += polys[i] && passOver(polys[i]);
    passing = over * 8 >= asked;
  }
  if (passing) {
    passed.resize(n);
    AllParts(n, n, [polys, passOver](size_t first, size_t end) {
      uint8_t* out = passed.data();
      for (size_t i = first; i < end; ++i) {
        if (i + kFetchAhead < end) FetchPoly(polys[i + kFetchAhead]);
        out[i] = polys[i] && passOver(polys[i]);
      }
      return true;
    });
  }
  const uint8_t* skip = passing ? passed.data() : nullptr;
  const unsigned aheadParts =
      passOver && WalkParts(n) > 1 && WorthProjectingAhead(polys, n) ? SplitThreads() : 1;
  AheadProjection ahead;
  ahead.polys = polys;
  ahead.n = n;
  if (aheadParts > 1) Verdicts.assign(n, 0);
  ahead.nothing = Verdicts.data();
  // what the item does for a polygon a worker found to draw nothing (the walk's item draws
  // through DisplayPolygon: aheadParts > 1 only then)
  uint8_t* const found = aheadParts > 1 ? Verdicts.data() : nullptr;
  auto walk = [&]() {
    for (size_t i = 0; i < n && i < kFetchAhead; ++i)
      if (!skip || !skip[i]) FetchPoly(polys[i]);
    const PlaneRun* const runs = order.runs.data();
    const size_t runCount = order.runs.size();
    size_t toldAt = 0;
    for (size_t r = 0; r < runCount; ++r) {
      const PlaneRun& run = runs[r];
      if (aheadParts > 1 && run.first >= toldAt + kWalkAtEvery) {
        toldAt = run.first;
        ahead.walkAt.store(toldAt, std::memory_order_relaxed);
      }
      if (r + kPlanesAhead < runCount && runs[r + kPlanesAhead].plane) {
        // its view stamp and its normal
        const char* at = reinterpret_cast<const char*>(runs[r + kPlanesAhead].plane);
        __builtin_prefetch(at);
        __builtin_prefetch(at + offsetof(PLANE, eq) + sizeof(PlaneEq) - 1);
      }
      bool reversed = false;
      if (run.plane) {
        UpdatePlaneView(run.plane);
        const Vec3 normal = {run.plane->eq.a, run.plane->eq.b, run.plane->eq.c};
        reversed = !(VecDot(&ViewerDirection, &normal) < 0);
      }
      for (uint32_t j = run.first, end = run.first + run.count; j < end; ++j) {
        if (j + kFetchAhead < n && (!skip || !skip[j + kFetchAhead]) &&
            (!found || !(__atomic_load_n(&found[j + kFetchAhead], __ATOMIC_RELAXED) & 3)) &&
            (!outlines || !(outlines[j + kFetchAhead] & kOutlineNothing)))
          FetchPoly(polys[j + kFetchAhead]);
        const uint32_t at = reversed ? run.first + (end - 1 - j) : j;
        if (skip && skip[at]) {
          ++WalkPolysPassedOver;
          continue;
        }
        if (outlines && (outlines[at] & kOutlineNothing)) {
          // only the count DrawPolyEdges makes
          ++Repaints.polyOutlines;
          ++WalkOutlinesFoundDrawingNothing;
          continue;
        }
        if (found) {
          const uint8_t f = __atomic_load_n(&found[at], __ATOMIC_ACQUIRE) & 3;
          if (f) {
            if (f == 3) ++Repaints.polyOutlines;
            ++WalkPolysFoundDrawingNothing;
            continue;
          }
        }
        item(polys[at]);
      }
    }
  };
  if (aheadParts <= 1) {
    walk();
    return;
  }
  // the walk is the calling thread's part; the workers project ahead of it
  auto part = [&](unsigned k) {
    if (k > 0) {
      ProjectAhead(ahead, k);
      return;
    }
    if (ProjectAheadWaitsForWorkers) {
      // a short walk can end before a worker woke: wait (a while at most) for a first stretch
      const DWORD start = GetTickCount();
      while (ahead.stretchesDone.load(std::memory_order_acquire) == 0 &&
             GetTickCount() - start < 5000)
        std::this_thread::yield();
    }
    walk();
    ahead.walkDone.store(true, std::memory_order_relaxed);
  };
  WalkProjectedAhead = true;
  RunSplitParts(aheadParts, part);
  WalkProjectedAhead = false;
  VerdictsHeld = true;
  VerdictsView = ViewGeneration;
  VerdictsOrder = OrderChanges;
  for (unsigned k = 1; k < aheadParts; ++k) {
    PolysProjectedAhead += ahead.projected[k];
    MemberBoxChanges += ahead.memberBoxes[k];
  }
}

void ForEachDepthPolyByPlane(void (*item)(POLY*), bool (*passOver)(const POLY*)) {
  if (WalkNesting > 0) {
    // a walk inside a walk makes an order of its own and leaves the kept one to the outer walk
    std::vector<POLY*> listed;
    for (LINK* c = DepthListHead; c; c = c->next) listed.push_back(static_cast<POLY*>(c->item));
    PlaneOrder own = {{}, {}, {}, {}, {}, {}, {}, nullptr, 0, true};
    MakePlaneOrder(listed, &own);
    WalkPlaneOrder(own, item);
    return;
  }
  ++WalkNesting;
  // the walk right after one whose items only drew finds the list and the member lists as that
  // walk checked them
  const bool asChecked = WalkListAsChecked && Order.made && Order.madeAt == WalkCopyTakes &&
                         Order.hyperPlane == HyperPlane;
  if (!asChecked) CheckWalkCopy();
  if (!asChecked && (!Order.made || Order.madeAt != WalkCopyTakes ||
                     Order.hyperPlane != HyperPlane || !MemberListsAsMade(Order))) {
    // after an edit only the planes it touched are placed again
    if (!MendPlaneOrder(WalkPolys, &Order)) {
      MakePlaneOrder(WalkPolys, &Order);
      ++OrdersMade;
    }
    ++OrderChanges;
    Order.madeAt = WalkCopyTakes;
    Order.made = true;
  }
  // the verdicts of the face walk before it, found for this order and view
  const bool outlines = WalkingOutlines && VerdictsHeld && VerdictsView == ViewGeneration &&
                        VerdictsOrder == OrderChanges && Verdicts.size() == Order.polys.size();
  VerdictsHeld = false;
  WalkPlaneOrder(Order, item, passOver, outlines ? Verdicts.data() : nullptr);
  --WalkNesting;
}

void FreeDepthWalk() {
  std::vector<LINK*>().swap(WalkCells);
  std::vector<POLY*>().swap(WalkPolys);
  std::vector<POLY*>().swap(Order.polys);
  std::vector<PlaneRun>().swap(Order.runs);
  std::vector<LINK*>().swap(Order.memberCells);
  std::vector<Node*>().swap(Order.memberItems);
  std::vector<POLY*>().swap(Order.listed);
  std::vector<PLANE*>().swap(Order.planeOf);
  std::vector<int32_t>().swap(Order.runAt);
  std::vector<uint8_t>().swap(Verdicts);
  VerdictsHeld = false;
  Order.made = false;
}

void GetPlaneOrderCounts(uint32_t* made, uint32_t* mended) {
  *made = OrdersMade;
  *mended = OrdersMended;
}
