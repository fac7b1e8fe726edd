// The own triangulation engine: a plane sweep in the polygon's plane frame. The rings (the
// vertex list and each hole) become rings of corner nodes; an upward sweep over the local
// minima and a downward sweep over the local maxima insert the diagonals that cut the polygon
// into pieces monotone in y, and each piece is then cut into ears from its bottom up. Rings
// that touch at one point are joined there first. A polygon it cannot cut leaves a trace line
// and gives no triangle. Owns the pools of corner nodes and sweep edges, which live across the
// polygons of a batch and stay for the next one.
#include "geometry/triangulate_internal.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

const double kSweepTol = 1e-6;  // height tolerance of the sweep and the emission

// Bits of a corner's word.
const uint16_t kRingNumber = 0x03FF;  // 0 the polygon's own ring, 1, 2, ... its holes
const uint16_t kRingMarker = 0x0800;  // kept as a finished maximum of the sweep
const uint16_t kRingCopy = 0x1000;    // made by a diagonal
const uint16_t kRingMin = 0x2000;
const uint16_t kRingMax = 0x4000;
const uint16_t kRingConsumed = 0x8000;
const uint16_t kRingExtremum = kRingMin | kRingMax;

// A large polygon's corners are the most memory the sweep touches, and on a machine where the
// first touch of a page is dear that decides the first call: what only a few corners need (the
// lists of corners dropped onto sides) lives beside the corners, made when first needed.
struct RingNode {
  RingNode* left;
  RingNode* right;
  VRTX* point;
  union {
    RingNode* nextMarker;  // the sweeps: in the marker list of the region they passed it in
    RingNode* pieceLeft;   // the emission: the neighbours in the monotone piece, kept through it
  };
  RingNode* pieceRight;
  double x, y;          // in the plane's frame
  PackedNormal normal;  // the vertex cell's word, 0 for none
  uint16_t bits;
  int used;        // the number of triangles the corner is in (-1: on a triangle's side)
  uint32_t index;  // in the pool
};
static_assert(sizeof(void*) != 8 || sizeof(RingNode) == 72, "a corner fills 72 bytes on x64");

// A chain crossed by the sweep line. The active chains stand in a list from left to right and,
// for the search of the chain left of a corner, in a tree of the same order (a treap: ordered
// by position, a heap by a random priority), so that a step costs the logarithm of their
// number.
struct SweepEdge {
  SweepEdge* next;  // in the active list
  RingNode* start;
  RingNode* end;
  double slope;     // dx/dy; dx * 1e10 when the edge is level
  uint8_t side;     // 1: the end is the start's right neighbour
  uint8_t isLeft;   // the left chain of a region of the polygon (its inside to the right)
  SweepEdge* prev;  // in the active list
  SweepEdge* parent;
  SweepEdge* child[2];
  uint32_t priority;
  RingNode* markers;  // a left chain's region: the maxima passed inside it, kept as anchors
  RingNode* markersTail;
};

// A pool of records in blocks of kPoolBlock; records are handed out in order and all taken
// back at once at the end of each polygon. The blocks stay from batch to batch while there are
// no more than kKeptBlocks of them: memory given back would come again as fresh pages, and
// touching those costs more than the sweep of a large polygon itself.
const int kPoolBlock = 1024;
const size_t kKeptBlocks = 64;

// A block is not cleared when it is made (every record is set when it is handed out), so that
// the pages of its records not handed out are never touched.
template <typename T>
struct Pool {
  std::vector<std::unique_ptr<T[]>> blocks;
  int used;
};

template <typename T>
T* PoolNew(Pool<T>* pool) {
  size_t b = (size_t)(pool->used / kPoolBlock);
  if (b == pool->blocks.size()) {
    try {
      std::unique_ptr<T[]> block(new T[kPoolBlock]);
      pool->blocks.push_back(std::move(block));
    } catch (...) {
      return nullptr;
    }
  }
  T* t = &pool->blocks[b][(size_t)(pool->used % kPoolBlock)];
  ++pool->used;
  return t;
}

template <typename T>
T* PoolAt(Pool<T>* pool, int i) {
  return &pool->blocks[(size_t)(i / kPoolBlock)][(size_t)(i % kPoolBlock)];
}

template <typename T>
void PoolRelease(Pool<T>* pool) {
  std::vector<std::unique_ptr<T[]>>().swap(pool->blocks);
  pool->used = 0;
}

// A growable array of corners.
struct NodeArray {
  RingNode** items;
  int count;
  int capacity;
};

bool ArrayReserve(NodeArray* a, int needed) {
  if (needed <= a->capacity) return true;
  int capacity = needed + 16;
  RingNode** items = (RingNode**)Allocate(sizeof(RingNode*) * (size_t)capacity);
  if (!items) return false;
  if (a->items) {
    memcpy(items, a->items, sizeof(RingNode*) * (size_t)a->count);
    Free(a->items);
  }
  a->items = items;
  a->capacity = capacity;
  return true;
}

void ArrayRelease(NodeArray* a) {
  Free(a->items);
  memset(a, 0, sizeof *a);
}

// The ring table of one polygon: a first corner per ring.
struct RingInfo {
  RingNode* first;
  const POLY* source;
};
struct RingTable {
  RingInfo* items;
  int count;
  int capacity;
};

Pool<RingNode> Nodes;
Pool<SweepEdge> Edges;

// A new corner of the pool, which knows its place there.
RingNode* NewNode() {
  int i = Nodes.used;
  RingNode* r = PoolNew(&Nodes);
  if (r) r->index = (uint32_t)i;
  return r;
}

// The corner takes the other's fields and keeps its own place in the pool.
void CopyNode(RingNode* to, const RingNode* from) {
  uint32_t index = to->index;
  *to = *from;
  to->index = index;
}

NodeArray Events;  // the extremum corners, sorted by height
RingTable Rings;
SweepEdge* Active;  // the chains crossed by the sweep line, the leftmost (see SweepEdge)

int Sign(double d) { return d > 0 ? 1 : d < 0 ? -1 : 0; }

// ---- classification ------------------------------------------------------------------------

// Marks v as a local minimum or maximum of its ring. A level run is looked past to the first
// corner at another height, so that of a level run at an extremum only one end is flagged: the
// one whose neighbour beyond the run decides. After a diagonal the run is also looked past on
// the left.
void ClassifyVertex(RingNode* v, bool afterSplit) {
  int c = Sign(v->y - v->left->y);
  int e = Sign(v->y - v->right->y);
  if (c != 0 && e == 0) {
    RingNode* r = v->right->right;
    while (r != v && r->y == v->y) r = r->right;
    e = Sign(v->y - r->y);
  }
  if (afterSplit && c == 0 && e != 0) {
    RingNode* l = v->left->left;
    while (l != v && l->y == v->y) l = l->left;
    c = Sign(v->y - l->y);
  }
  if (c * e <= 0) return;
  v->bits &= (uint16_t)~kRingExtremum;
  v->bits |= c > 0 ? kRingMax : kRingMin;
}

// ---- rings ---------------------------------------------------------------------------------

bool AddRing(const POLY* ring, int number, const PLANE* plane) {
  int n = RingCornerCount(ring);
  if (n < 3) return false;
  if (Rings.count == Rings.capacity) {
    int capacity = Rings.capacity * 2 + 16;
    RingInfo* items = (RingInfo*)Allocate(sizeof(RingInfo) * (size_t)capacity);
    if (!items) return false;
    if (Rings.items) {
      memcpy(items, Rings.items, sizeof(RingInfo) * (size_t)Rings.count);
      Free(Rings.items);
    }
    Rings.items = items;
    Rings.capacity = capacity;
  }
  Vec3 v;
  VecCross(&v, &plane->normal, &plane->uAxis);
  RingNode* first = nullptr;
  RingNode* last = nullptr;
  const EDGE* e = ring->edges;
  for (int i = 0; i < n; ++i, e = e->next) {
    RingNode* r = NewNode();
    if (!r) return false;
    Vec3 d;
    VecSub(&d, &e->point->pos, &plane->origin);
    r->point = e->point;
    r->normal = e->word;
    r->bits = (uint16_t)(number & kRingNumber);
    r->x = VecDot(&d, &plane->uAxis);
    r->y = VecDot(&d, &v);
    r->left = last;
    if (last)
      last->right = r;
    else
      first = r;
    last = r;
  }
  last->right = first;
  first->left = last;
  Rings.items[Rings.count++] = {first, ring};
  return true;
}

bool BuildRings(POLY* polygon) {
  const PLANE* plane = polygon->plane;
  if (polygon->count < 3 || !plane || !(polygon->attr & kPolyClosed) ||
      (polygon->attr & kPolyOwnHyperPlane))
    return false;
  Rings.count = 0;
  if (!AddRing(polygon, 0, plane)) return false;
  int number = 1;
  for (POLY* h = NextHole(polygon, nullptr); h; h = NextHole(polygon, h))
    if (!AddRing(h, number++, plane)) return false;
  return true;
}

// Neighbouring corners whose heights (or x) differ by no more than this are put at one height
// (one x).
const double kSnapTol = 1e-9;

// On a plane that is not square to the axes the frame coordinates carry rounding: the corners
// of a level side come out at heights a few units of the last place apart, so that the exact
// comparisons of the classification see a slope that the sweep, with its tolerance, does not.
// Along the ring from a corner that starts a run, each corner within the snap tolerance of its
// left neighbour takes that neighbour's height, and the same for x: the corners of a level
// or upright run agree exactly.
// A ring whose neighbouring corners differ in height (or x) either not at all or by more than
// the tolerance is left as it is.
void SnapRing(RingNode* first) {
  RingNode* startY = first;
  RingNode* startX = first;
  bool snapY = false, snapX = false;
  RingNode* n = first;
  do {
    double dy = fabs(n->y - n->left->y), dx = fabs(n->x - n->left->x);
    if (dy > kSnapTol) startY = n;
    if (dx > kSnapTol) startX = n;
    snapY = snapY || (dy > 0 && dy <= kSnapTol);
    snapX = snapX || (dx > 0 && dx <= kSnapTol);
    n = n->right;
  } while (n != first);
  if (snapY)
    for (n = startY->right; n != startY; n = n->right)
      if (fabs(n->y - n->left->y) <= kSnapTol) n->y = n->left->y;
  if (snapX)
    for (n = startX->right; n != startX; n = n->right)
      if (fabs(n->x - n->left->x) <= kSnapTol) n->x = n->left->x;
}

// The turn at a ring's lowest minimum, looking past neighbours that leave it undecided.
double RingTurn(const RingNode* v) {
  const RingNode* l = v->left;
  const RingNode* r = v->right;
  double s = (v->x - l->x) * (r->y - v->y) - (v->y - l->y) * (r->x - v->x);
  if (s == 0 && !(v->left->bits & kRingMax)) {
    l = v->left->left;
    s = (v->x - l->x) * (r->y - v->y) - (v->y - l->y) * (r->x - v->x);
  }
  if (s == 0 && !(v->right->bits & kRingMax)) {
    l = v->left;
    r = v->right->right;
    s = (v->x - l->x) * (r->y - v->y) - (v->y - l->y) * (r->x - v->x);
  }
  return s;
}

void ReverseRing(RingNode* first) {
  RingNode* n = first;
  do {
    RingNode* next = n->right;
    std::swap(n->left, n->right);
    n = next;
  } while (n != first);
}

// Holes are turned against the polygon's own ring.
void OrientRings() {
  double reference = 0;
  for (int i = 0; i < Rings.count; ++i) {
    RingNode* first = Rings.items[i].first;
    RingNode* lowest = nullptr;
    RingNode* n = first;
    do {
      if ((n->bits & kRingMin) && (!lowest || n->y < lowest->y)) lowest = n;
      n = n->right;
    } while (n != first);
    if (i == 0) {
      if (lowest) reference = RingTurn(lowest);
      continue;
    }
    bool reverse;
    if (lowest) {
      reverse = RingTurn(lowest) * reference > 0;
    } else {
      const uint8_t winding = kPolyWindingA | kPolyWindingB;
      reverse = (Rings.items[i].source->attr & winding) == (Rings.items[0].source->attr & winding);
    }
    if (reverse) {
      // The flagged end of a level run depends on the sense: flag the ring anew.
      ReverseRing(first);
      n = first;
      do {
        n->bits &= (uint16_t)~kRingExtremum;
        ClassifyVertex(n, false);
        n = n->right;
      } while (n != first);
    }
  }
}

// ---- rings that touch -------------------------------------------------------------------------

// Where two rings share a point (two holes meeting at a corner, a hole touching the outline),
// the sweep would see a maximum of one ring and a minimum of the other at one place, with no
// room between them for a diagonal, and cut pieces that fold over at the point. The two rings
// are joined there into one that passes the point twice: each corner at the point goes on
// along the other ring. The region around the point then has the two corners as ordinary
// corners of its outline. Points shared within one ring, or by rings already joined, stay.
// (Ring numbers are ring indices here: the table holds the rings in number order.)

int RingRoot(std::vector<int>* parent, int i) {
  while ((*parent)[(size_t)i] != i)
    i = (*parent)[(size_t)i] = (*parent)[(size_t)(*parent)[(size_t)i]];
  return i;
}

// A hash by cells of a grid much wider than the tolerance of the corners that lie in another
// ring's box, reused from polygon to polygon: per slot the first corner, per corner the next
// one in its slot (both as places in CellNodes); the slots a polygon filled are emptied after
// it, so that the table is not cleared whole each time. Sized by the corners hashed, not by
// all: the outline of a large polygon with a few small holes hashes only the holes.
std::vector<int> CellNodes;  // the pool places of the corners hashed, in pool order
std::vector<int> CellHead;
std::vector<int> CellNext;
std::vector<uint32_t> CellsFilled;

// The box of a ring's corners, and of every ring but one.
struct RingBox {
  double x0, y0, x1, y1;
  void Take(const RingBox& b) {
    x0 = std::min(x0, b.x0), y0 = std::min(y0, b.y0);
    x1 = std::max(x1, b.x1), y1 = std::max(y1, b.y1);
  }
  bool Holds(double x, double y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};
const RingBox kNoBox = {1e300, 1e300, -1e300, -1e300};
std::vector<RingBox> RingBoxes, OtherBoxes;  // per ring

const double kCell = 1024 * kSweepTol;

uint32_t CellSlot(int64_t cx, int64_t cy, uint32_t mask) {
  uint64_t h = (uint64_t)cx * 0x9E3779B97F4A7C15ull ^
               ((uint64_t)cy + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
  return (uint32_t)(h >> 32) & mask;
}

bool SamePoint(const RingNode* p, const RingNode* q) {
  return fabs(p->x - q->x) <= kSweepTol && fabs(p->y - q->y) <= kSweepTol;
}

// A corner shares a point with another ring only where it lies in that ring's box: the box of
// all rings but its own, widened by the tolerance, lets most corners of the outline pass by
// without being hashed or looked up.
static void FindOtherBoxes() {
  size_t n = (size_t)Rings.count;
  RingBoxes.assign(n, kNoBox);
  OtherBoxes.assign(n, kNoBox);
  for (int i = 0; i < Nodes.used; ++i) {
    RingNode* p = PoolAt(&Nodes, i);
    RingBox& b = RingBoxes[p->bits & kRingNumber];
    b.Take(RingBox{p->x, p->y, p->x, p->y});
  }
  RingBox before = kNoBox;  // the rings before r, then those after it
  for (size_t r = 0; r < n; ++r) {
    OtherBoxes[r] = before;
    before.Take(RingBoxes[r]);
  }
  RingBox after = kNoBox;
  for (size_t r = n; r-- > 0;) {
    OtherBoxes[r].Take(after);
    after.Take(RingBoxes[r]);
    const double widen = 2 * kSweepTol;
    OtherBoxes[r].x0 -= widen, OtherBoxes[r].y0 -= widen;
    OtherBoxes[r].x1 += widen, OtherBoxes[r].y1 += widen;
  }
}

void JoinTouchingRings() {
  if (Rings.count < 2) return;
  FindOtherBoxes();
  CellNodes.clear();
  for (int i = 0; i < Nodes.used; ++i) {
    RingNode* p = PoolAt(&Nodes, i);
    if (OtherBoxes[p->bits & kRingNumber].Holds(p->x, p->y)) CellNodes.push_back(i);
  }
  uint32_t size = 16;
  while (size < 2 * (uint32_t)CellNodes.size()) size *= 2;
  if (CellHead.size() != size) CellHead.assign(size, -1);
  CellNext.resize(CellNodes.size());
  // The pairs of corners at one point in two rings, and how many points each two rings share.
  // A corner within the tolerance of another lies in a cell its tolerance box touches.
  std::vector<std::pair<RingNode*, RingNode*>> pairs;
  std::map<std::pair<int, int>, int> shared;
  for (size_t i = 0; i < CellNodes.size(); ++i) {
    RingNode* p = PoolAt(&Nodes, CellNodes[i]);
    // p's cell, and the neighbouring cells its tolerance box reaches into
    double fx = p->x / kCell, fy = p->y / kCell;
    int64_t cx = (int64_t)floor(fx), cy = (int64_t)floor(fy);
    int x0 = (fx - (double)cx) * kCell < kSweepTol ? -1 : 0;
    int x1 = ((double)cx + 1 - fx) * kCell <= kSweepTol ? 1 : 0;
    int y0 = (fy - (double)cy) * kCell < kSweepTol ? -1 : 0;
    int y1 = ((double)cy + 1 - fy) * kCell <= kSweepTol ? 1 : 0;
    uint32_t slots[4];
    int slotCount = 0;
    for (int dx = x0; dx <= x1; ++dx)
      for (int dy = y0; dy <= y1; ++dy) {
        uint32_t slot = CellSlot(cx + dx, cy + dy, size - 1);
        bool seen = false;
        for (int k = 0; k < slotCount; ++k) seen = seen || slots[k] == slot;
        if (seen) continue;
        slots[slotCount++] = slot;
        for (int j = CellHead[slot]; j >= 0; j = CellNext[(size_t)j]) {
          RingNode* q = PoolAt(&Nodes, CellNodes[(size_t)j]);
          int a = q->bits & kRingNumber, b = p->bits & kRingNumber;
          if (a == b || !SamePoint(p, q)) continue;
          pairs.push_back({q, p});
          ++shared[{std::min(a, b), std::max(a, b)}];
        }
      }
    uint32_t own = CellSlot(cx, cy, size - 1);
    if (CellHead[own] < 0) CellsFilled.push_back(own);
    CellNext[i] = CellHead[own];
    CellHead[own] = (int)i;
  }
  for (uint32_t slot : CellsFilled) CellHead[slot] = -1;
  CellsFilled.clear();
  if (pairs.empty()) return;
  // Rings that meet along a side (more than one shared point) are left apart: the sweep
  // passes between their sides.
  std::vector<int> parent((size_t)Rings.count);
  for (int i = 0; i < Rings.count; ++i) parent[(size_t)i] = i;
  bool joined = false;
  for (const auto& pq : pairs) {
    RingNode* p = pq.first;
    RingNode* q = pq.second;
    int a = p->bits & kRingNumber, b = q->bits & kRingNumber;
    if (shared[{std::min(a, b), std::max(a, b)}] != 1) continue;
    a = RingRoot(&parent, a);
    b = RingRoot(&parent, b);
    if (a == b) continue;
    parent[(size_t)b] = a;
    RingNode* pRight = p->right;
    RingNode* qRight = q->right;
    p->right = qRight;
    qRight->left = p;
    q->right = pRight;
    pRight->left = q;
    joined = true;
  }
  if (!joined) return;
  // The joined rings have new neighbours at the points: snapped and flagged anew.
  for (int i = 0; i < Nodes.used; ++i) PoolAt(&Nodes, i)->bits &= (uint16_t)~kRingMarker;
  for (int i = 0; i < Nodes.used; ++i) {
    RingNode* n = PoolAt(&Nodes, i);
    if (n->bits & kRingMarker) continue;
    RingNode* m = n;
    do {
      m->bits |= kRingMarker;
      m = m->right;
    } while (m != n);
    SnapRing(n);
  }
  for (int i = 0; i < Nodes.used; ++i)
    PoolAt(&Nodes, i)->bits &= (uint16_t) ~(kRingExtremum | kRingMarker);
  for (int i = 0; i < Nodes.used; ++i) ClassifyVertex(PoolAt(&Nodes, i), false);
}

// ---- the sweep -----------------------------------------------------------------------------

double EdgeXAt(const SweepEdge* e, double y) { return e->start->x + (y - e->start->y) * e->slope; }

void SetEdge(SweepEdge* e, RingNode* start, RingNode* end, uint8_t side) {
  e->start = start;
  e->end = end;
  e->side = side;
  double dy = end->y - start->y;
  double dx = end->x - start->x;
  e->slope = (dy < 1e-8 && dy > -1e-8) ? dx * 1e10 : dx / dy;
}

SweepEdge* NewSweepEdge(RingNode* start, RingNode* end, uint8_t side) {
  SweepEdge* e = PoolNew(&Edges);
  if (!e) return nullptr;
  memset(e, 0, sizeof *e);
  SetEdge(e, start, end, side);
  return e;
}

RingNode* Beyond(const RingNode* n, uint8_t side) { return side ? n->right : n->left; }

// Whether the corner is a maximum that turns against the ring's sense: one with the polygon's
// inside above it, which an anchor search may pick.
bool IsInsideMaximum(const RingNode* m) {
  double s =
      (m->x - m->left->x) * (m->right->y - m->y) - (m->y - m->left->y) * (m->right->x - m->x);
  return s < 0;
}

// ---- the active chains ---------------------------------------------------------------------

SweepEdge* ActiveRoot;  // the tree of the active chains
uint32_t PrioritySeed = 1;
double SweepLevel;  // the height the chains are advanced to when they are looked at

uint32_t NextPriority() {
  PrioritySeed = PrioritySeed * 1664525u + 1013904223u;
  return PrioritySeed;
}

void SetChild(SweepEdge* parent, int i, SweepEdge* child) {
  parent->child[i] = child;
  if (child) child->parent = parent;
}

// The link to `from` in its parent (or the root) now holds `to`.
void ReplaceInParent(SweepEdge* from, SweepEdge* to) {
  SweepEdge* p = from->parent;
  if (!p)
    ActiveRoot = to;
  else
    p->child[p->child[1] == from] = to;
  if (to) to->parent = p;
}

// Turns the tree about c's parent so that c takes its place; the order stays.
void RotateUp(SweepEdge* c) {
  SweepEdge* p = c->parent;
  int i = p->child[1] == c;
  ReplaceInParent(p, c);
  SetChild(p, i, c->child[!i]);
  SetChild(c, !i, p);
}

// Puts e into the active chains right after `after` (first when null).
void ActiveInsertAfter(SweepEdge* after, SweepEdge* e) {
  SweepEdge* before = after ? after->next : Active;
  e->prev = after;
  e->next = before;
  if (after)
    after->next = e;
  else
    Active = e;
  if (before) before->prev = e;
  e->child[0] = e->child[1] = nullptr;
  e->parent = nullptr;
  e->priority = NextPriority();
  // `after` without a right child takes e there; otherwise its successor `before`, the
  // leftmost node of that subtree, has no left child and takes it.
  if (!ActiveRoot)
    ActiveRoot = e;
  else if (after && !after->child[1])
    SetChild(after, 1, e);
  else
    SetChild(before, 0, e);
  while (e->parent && e->parent->priority > e->priority) RotateUp(e);
}

void ActiveErase(SweepEdge* e) {
  while (e->child[0] || e->child[1]) {
    SweepEdge* c = !e->child[0]                                    ? e->child[1]
                   : !e->child[1]                                  ? e->child[0]
                   : e->child[0]->priority < e->child[1]->priority ? e->child[0]
                                                                   : e->child[1];
    RotateUp(c);
  }
  ReplaceInParent(e, nullptr);
  if (e->prev)
    e->prev->next = e->next;
  else
    Active = e->next;
  if (e->next) e->next->prev = e->prev;
  e->next = e->prev = nullptr;
}

const int kChainLive = 0, kChainFinished = 1, kChainBroken = -1;

// Moves the chain up to the sweep level: its end walks along its side while it lies below the
// level - tol, stopping at a maximum. A chain stopped at a maximum below the level - tol is
// finished. Broken: a ring without a maximum on the way.
int TouchEdge(SweepEdge* e) {
  RingNode* start = e->start;
  RingNode* end = e->end;
  for (int steps = 0; end->y < SweepLevel - kSweepTol && !(end->bits & kRingMax); ++steps) {
    if (steps > Nodes.used) return kChainBroken;
    start = end;
    end = Beyond(end, e->side);
  }
  if (end != e->end) SetEdge(e, start, end, e->side);
  return (end->bits & kRingMax) && end->y < SweepLevel - kSweepTol ? kChainFinished : kChainLive;
}

void AppendMarkers(SweepEdge* region, RingNode* first, RingNode* last) {
  if (region->markersTail)
    region->markersTail->nextMarker = first;
  else
    region->markers = first;
  region->markersTail = last;
}

// Takes out the run of finished chains around e (finished chains stand next to each other in
// pairs meeting at their maxima). A maximum with the polygon's inside above it becomes a
// marker of the region that encloses the run, which also takes the markers of the regions
// that closed there; outside every region they are dropped.
int RemoveFinished(SweepEdge* e) {
  SweepEdge* first = e;
  SweepEdge* last = e;
  for (int t; first->prev; first = first->prev) {
    if ((t = TouchEdge(first->prev)) == kChainBroken) return kChainBroken;
    if (t != kChainFinished) break;
  }
  for (int t; last->next; last = last->next) {
    if ((t = TouchEdge(last->next)) == kChainBroken) return kChainBroken;
    if (t != kChainFinished) break;
  }
  SweepEdge* region = first->prev && first->prev->isLeft ? first->prev : nullptr;
  SweepEdge* after = last->next;
  for (SweepEdge* r = first; r != after;) {
    SweepEdge* next = r->next;
    RingNode* m = r->end;
    if (!(m->bits & kRingMarker) && IsInsideMaximum(m)) {
      m->bits |= kRingMarker;
      m->nextMarker = nullptr;
      if (region) AppendMarkers(region, m, m);
    }
    if (r->markers && region) AppendMarkers(region, r->markers, r->markersTail);
    r->markers = r->markersTail = nullptr;
    ActiveErase(r);
    r = next;
  }
  return kChainLive;
}

// Whether the chain lies left of the corner v at v's height. A chain that passes through v's
// point (within the tolerance), as where a ring touches another at v, lies left of v when it
// goes on upward left of v's left side; other chains within the tolerance of v count as left.
bool ChainLeftOf(const SweepEdge* e, const RingNode* v) {
  double ex = EdgeXAt(e, v->y);
  if (ex < v->x - kSweepTol) return true;
  if (ex > v->x + kSweepTol) return false;
  const RingNode* a = e->start;
  const RingNode* b = e->end;
  if (b->y - v->y <= kSweepTol) {
    if (b->bits & kRingMax) return true;
    a = b;
    b = Beyond(b, e->side);
    if (b->y - a->y <= kSweepTol) return true;
  }
  double cx = b->x - a->x, cy = b->y - a->y;
  double rx = v->right->x - v->x, ry = v->right->y - v->y;
  double lx = v->left->x - v->x, ly = v->left->y - v->y;
  bool rightIsLeft = rx * ly - ry * lx < 0;
  double dx = rightIsLeft ? rx : lx, dy = rightIsLeft ? ry : ly;
  return dx * cy - dy * cx >= 0;
}

// The rightmost active chain left of the corner v at its height (null when none). The chains the
// search looks at, and the one right of the place found, are advanced first; finished ones are
// taken out and the search starts again.
int FindLeftOf(const RingNode* v, SweepEdge** found) {
  for (;;) {
    SweepEdge* best = nullptr;
    SweepEdge* finished = nullptr;
    for (SweepEdge* e = ActiveRoot; e;) {
      int t = TouchEdge(e);
      if (t == kChainBroken) return kChainBroken;
      if (t == kChainFinished) {
        finished = e;
        break;
      }
      if (ChainLeftOf(e, v)) {
        best = e;
        e = e->child[1];
      } else {
        e = e->child[0];
      }
    }
    if (!finished) {
      SweepEdge* after = best ? best->next : Active;
      int t = after ? TouchEdge(after) : kChainLive;
      if (t == kChainBroken) return kChainBroken;
      if (t == kChainFinished) finished = after;
    }
    if (!finished) {
      *found = best;
      return kChainLive;
    }
    if (RemoveFinished(finished) == kChainBroken) return kChainBroken;
  }
}

// Links A and B by a diagonal, duplicating both: A - B in one ring, A' - B' in the other
// (A' keeps A's right neighbour, B' keeps B's left one).
bool SplitByDiagonal(RingNode* a, RingNode* b, RingNode** aCopy, RingNode** bCopy) {
  RingNode* a2 = NewNode();
  RingNode* b2 = NewNode();
  if (!a2 || !b2) return false;
  CopyNode(a2, a);
  CopyNode(b2, b);
  a2->bits = (uint16_t)((a->bits | kRingCopy) & ~kRingMarker);
  b2->bits = (uint16_t)((b->bits | kRingCopy) & ~kRingMarker);
  a2->nextMarker = b2->nextMarker = nullptr;
  RingNode* aRight = a->right;
  RingNode* bLeft = b->left;
  a->right = b;
  b->left = a;
  a2->right = aRight;
  aRight->left = a2;
  a2->left = b2;
  b2->right = a2;
  b2->left = bLeft;
  bLeft->right = b2;
  RingNode* four[4] = {a, a2, b, b2};
  for (RingNode* n : four) {
    n->bits &= (uint16_t)~kRingExtremum;
    ClassifyVertex(n, true);
  }
  *aCopy = a2;
  *bCopy = b2;
  return true;
}

// One minimum of the sweep. Outside the polygon it opens a new region between its two chains;
// inside it is joined by a diagonal to the highest corner below it between the chains to its
// left and right (their starts, or a marker of the region), and its chains go on from both
// ends of the diagonal.
bool SweepStep(RingNode* v) {
  SweepEdge* left0 = nullptr;
  if (FindLeftOf(v, &left0) == kChainBroken) return false;
  if (!left0 || !left0->isLeft) {
    SweepEdge* toRight = NewSweepEdge(v, v->right, 1);
    SweepEdge* toLeft = NewSweepEdge(v, v->left, 0);
    if (!toRight || !toLeft) return false;
    double rx = v->right->x - v->x, ry = v->right->y - v->y;
    double lx = v->left->x - v->x, ly = v->left->y - v->y;
    bool rightIsLeft = rx * ly - ry * lx < 0;  // the right neighbour's chain lies to the left
    SweepEdge* first = rightIsLeft ? toRight : toLeft;
    SweepEdge* second = rightIsLeft ? toLeft : toRight;
    first->isLeft = 1;
    ActiveInsertAfter(left0, first);
    ActiveInsertAfter(first, second);
    return true;
  }

  SweepEdge* right0 = left0->next;
  if (!right0) return false;
  RingNode* best = nullptr;
  double bestY = -1e10, bestDx = 1e10;
  // An offer wins when it lies higher, or within the tolerance of the best height and
  // strictly nearer to v in x.
  auto offer = [&](RingNode* w) {
    double dx = w->x > v->x ? w->x - v->x : v->x - w->x;
    bool level = w->y <= bestY + kSweepTol && w->y >= bestY - kSweepTol;
    if (level ? dx < bestDx : w->y > bestY) {
      best = w;
      bestY = w->y;
      bestDx = dx;
    }
  };
  offer(left0->start);
  offer(right0->start);
  double floorY = std::max(left0->start->y, right0->start->y);
  for (RingNode* m = left0->markers; m; m = m->nextMarker) {
    if (m->y <= floorY || m->y > v->y) continue;
    if (m->x <= EdgeXAt(left0, m->y) || m->x >= EdgeXAt(right0, m->y)) continue;
    offer(m);
  }
  if (!best) return false;

  RingNode *w2, *v2;
  if (!SplitByDiagonal(best, v, &w2, &v2)) return false;
  // A chain that ran up from w along its right side now runs from w's copy.
  if (left0->start == best && left0->side) left0->start = w2;
  if (right0->start == best && right0->side) right0->start = w2;
  SweepEdge* half = NewSweepEdge(best, v, 1);
  SweepEdge* half2 = NewSweepEdge(w2, v2, 0);
  if (!half || !half2) return false;
  half2->isLeft = 1;
  // The region's markers above the diagonal's foot go to the side of it they lie on; the
  // others lie below both new regions' starts and can never be chosen again.
  RingNode* m = left0->markers;
  left0->markers = left0->markersTail = nullptr;
  while (m) {
    RingNode* next = m->nextMarker;
    m->nextMarker = nullptr;
    if (m->y > best->y && v->y > best->y) {
      double x = best->x + (m->y - best->y) * (v->x - best->x) / (v->y - best->y);
      AppendMarkers(m->x < x ? left0 : half2, m, m);
    } else {
      m->bits &= (uint16_t)~kRingMarker;
    }
    m = next;
  }
  ActiveInsertAfter(left0, half);
  ActiveInsertAfter(half, half2);
  return true;
}

bool ByHeight(const RingNode* a, const RingNode* b) { return a->y < b->y; }

// One sweep upward over the minima. The first minimum also settles the rings' sense: left and
// right are swapped everywhere when its right neighbour's chain lies to the left, so that from
// the lowest corner the right neighbours run up the right-hand side. Returns 1 on success, 0
// on failure; *swapped tells whether the sense was turned.
bool SweepUp(bool* swapped) {
  Active = nullptr;
  ActiveRoot = nullptr;
  Events.count = 0;
  int minima = 0;
  for (int i = 0; i < Nodes.used; ++i) {
    RingNode* n = PoolAt(&Nodes, i);
    n->bits &= (uint16_t)~kRingMarker;
    n->nextMarker = nullptr;
    if (n->bits & kRingMin) ++minima;
  }
  if (!ArrayReserve(&Events, minima)) return false;
  for (int i = 0; i < Nodes.used; ++i) {
    RingNode* n = PoolAt(&Nodes, i);
    if (n->bits & kRingMin) Events.items[Events.count++] = n;
  }
  if (Events.count == 0) return false;
  std::sort(Events.items, Events.items + Events.count, ByHeight);
  *swapped = false;
  RingNode* lowest = Events.items[0];
  SweepLevel = lowest->y;
  if (!SweepStep(lowest)) return false;
  if (Active->side) {
    for (int i = 0; i < Nodes.used; ++i) {
      RingNode* n = PoolAt(&Nodes, i);
      std::swap(n->left, n->right);
    }
    Active->side = 0;
    Active->next->side = 1;
    *swapped = true;
  }
  for (int i = 1; i < Events.count; ++i) {
    RingNode* v = Events.items[i];
    if (!(v->bits & kRingMin)) continue;  // joined by a diagonal on the way
    if (v->y - SweepLevel > kSweepTol) SweepLevel = v->y;
    if (!SweepStep(v)) return false;
  }
  return true;
}

// Turns the frame upside down: y negated, minima and maxima exchanged.
void MirrorHeights() {
  for (int i = 0; i < Nodes.used; ++i) {
    RingNode* n = PoolAt(&Nodes, i);
    n->y = -n->y;
    uint16_t ext = n->bits & kRingExtremum;
    n->bits &= (uint16_t)~kRingExtremum;
    if (ext & kRingMin) n->bits |= kRingMax;
    if (ext & kRingMax) n->bits |= kRingMin;
  }
}

void SwapSides() {
  for (int i = 0; i < Nodes.used; ++i) {
    RingNode* n = PoolAt(&Nodes, i);
    std::swap(n->left, n->right);
  }
}

// ---- emission ------------------------------------------------------------------------------

// Cuts the ear (A, B, C) with B = A.right and C = B.right; a triangle flat in height or in x
// within the tolerance is dropped.
// The triangles of the polygon, in the order cut: per triangle the pool place of its middle
// corner B, the one it took out of the ring. B keeps A and C as its left and right neighbours
// from then on (the ring goes on without it), so they are not stored.
std::vector<uint32_t> Cut;
// A triangle's corners have the places 3t, 3t + 1 and 3t + 2 (A, B, C), and each side the
// place of the corner it starts from.
RingNode* CutAt(size_t place) {
  RingNode* b = PoolAt(&Nodes, (int)Cut[place / 3]);
  return place % 3 == 0 ? b->left : place % 3 == 1 ? b : b->right;
}
// The sides of triangles that have corners on them: the side's place and its corners in Runs,
// in the order of the places.
std::vector<std::pair<size_t, int>> SideRuns;
std::vector<std::vector<RingNode*>> Runs;

// Per corner, the corners dropped onto the side from it to its right neighbour (a list through
// next, from first to last), made when the polygon drops its first corner.
struct HiddenList {
  RingNode* next;  // in the list this corner was dropped into
  RingNode* first;
  RingNode* last;
};
std::vector<HiddenList> Hidden;
bool HiddenMade;  // for the polygon being cut

HiddenList& HiddenOf(const RingNode* n) { return Hidden[n->index]; }
bool HasHidden(const RingNode* n) { return HiddenMade && HiddenOf(n).first; }

// The corner leaves the ring without a triangle of its own: it lies on the side from its left
// neighbour to its right one, with the corners dropped onto its two sides before.
void DropCorner(RingNode* b) {
  if (!HiddenMade) {
    Hidden.assign((size_t)Nodes.used, HiddenList{nullptr, nullptr, nullptr});
    HiddenMade = true;
  }
  RingNode* a = b->left;
  HiddenList& ha = HiddenOf(a);
  HiddenList& hb = HiddenOf(b);
  RingNode* list = ha.first;
  RingNode* last = ha.last;
  auto append = [&](RingNode* first, RingNode* tail) {
    if (!first) return;
    if (last)
      HiddenOf(last).next = first;
    else
      list = first;
    last = tail;
  };
  hb.next = nullptr;
  append(b, b);
  append(hb.first, hb.last);
  hb.first = hb.last = nullptr;
  ha.first = list;
  ha.last = last;
}

// The corners dropped onto the side from n to its right neighbour become that side's run in
// the triangle reported.
int TakeHidden(RingNode* n) {
  if (!HasHidden(n)) return -1;
  HiddenList& hn = HiddenOf(n);
  std::vector<RingNode*> run;
  for (RingNode* h = hn.first; h; h = HiddenOf(h).next) {
    run.push_back(h);
    if (!h->used) h->used = -1;
  }
  hn.first = hn.last = nullptr;
  Runs.push_back(run);
  return (int)Runs.size() - 1;
}

void CutEar(RingNode* a) {
  RingNode* b = a->right;
  RingNode* c = b->right;
  b->bits |= kRingConsumed;
  a->right = c;
  c->left = a;
  bool level = b->y - a->y <= kSweepTol && a->y - b->y <= kSweepTol && c->y - a->y <= kSweepTol &&
               a->y - c->y <= kSweepTol;
  bool upright = b->x - a->x <= kSweepTol && a->x - b->x <= kSweepTol && c->x - a->x <= kSweepTol &&
                 a->x - c->x <= kSweepTol;
  if (level || upright) {
    b->left = a;
    b->right = c;
    DropCorner(b);
    return;
  }
  size_t place = 3 * Cut.size();
  if (HasHidden(a)) SideRuns.push_back({place, TakeHidden(a)});
  if (HasHidden(b)) SideRuns.push_back({place + 1, TakeHidden(b)});
  Cut.push_back(b->index);
  ++a->used;
  ++b->used;
  ++c->used;
}

void Unlink(RingNode* n) {
  n->bits |= kRingConsumed;
  n->left->right = n->right;
  n->right->left = n->left;
  DropCorner(n);
}

bool SameHeight(const RingNode* a, const RingNode* b) {
  return a->y - b->y <= kSweepTol && b->y - a->y <= kSweepTol;
}

// After the ear (L, bottom, R) with L and R at one height: the corners of the level run
// through them that lie between L and R are on the ear's side from R to L, which the ring
// folds back along; they become that side's run.
void SideOnLevelRun(RingNode* l) {
  RingNode* r = l->right;
  double lo = std::min(l->x, r->x) + kSweepTol, hi = std::max(l->x, r->x) - kSweepTol;
  std::vector<RingNode*> run;
  for (RingNode* q = r->right; q != l && SameHeight(q, l); q = q->right)
    if (q->x > lo && q->x < hi) run.push_back(q);
  for (RingNode* q = l->left; q != r && SameHeight(q, l); q = q->left)
    if (q->x > lo && q->x < hi) run.push_back(q);
  if (run.empty()) return;
  bool falling = r->x > l->x;  // from R to L
  std::sort(run.begin(), run.end(), [falling](const RingNode* a, const RingNode* b) {
    return falling ? a->x > b->x : a->x < b->x;
  });
  run.erase(std::unique(run.begin(), run.end()), run.end());
  for (RingNode* q : run)
    if (!q->used) q->used = -1;
  Runs.push_back(run);
  SideRuns.push_back({3 * Cut.size() - 1, (int)Runs.size() - 1});
}

// Cuts one monotone ring into triangles from its bottom corner up.
void EmitRing(RingNode* node) {
  for (;;) {
    RingNode* r = node->right;
    RingNode* l = node->left;
    if (l == r->right) break;
    bool cut = false;
    // Each chain's walk applies only while that chain goes on upward: at the ring's top the
    // next corner belongs to the other chain.
    if (r->y + kSweepTol >= l->left->y && l->left->y >= l->y) {
      for (RingNode* w = l; w->left->y < r->y - kSweepTol && w->left != r; w = w->left) {
        RingNode* s = w->right;
        double d = (w->x - s->x) * (w->left->y - w->y) - (w->y - s->y) * (w->left->x - w->x);
        if (d < 0) {
          CutEar(w->left);
          cut = true;
          break;
        }
      }
    } else if (l->y + kSweepTol >= r->right->y && r->right->y >= r->y) {
      for (RingNode* w = r; w->right->y < l->y - kSweepTol && w->right != l; w = w->right) {
        RingNode* s = w->left;
        double d = (w->x - s->x) * (w->right->y - w->y) - (w->y - s->y) * (w->right->x - w->x);
        if (d > 0) {
          CutEar(s);
          cut = true;
          break;
        }
      }
    }
    if (cut) continue;
    node = node->left;
    size_t before = Cut.size();
    CutEar(node);  // (new bottom's left, old bottom, its right neighbour)
    if (Cut.size() > before && SameHeight(node->right, node)) SideOnLevelRun(node);
    if (SameHeight(node->right, node)) {
      // The level run at the new bottom keeps only its two ends.
      RingNode* right = node->right;
      while (SameHeight(right->right, node) && right->right != node->left && right->right != node) {
        RingNode* next = right->right;
        Unlink(right);
        right = next;
      }
      while (SameHeight(node->left, node) && node->left != right && node->left->left != right) {
        RingNode* previous = node->left;
        Unlink(node);
        node = previous;
      }
      node = right->left;
    }
    if (node->right->y < node->y) node = node->right;
  }
  // The last three corners.
  RingNode* l = node->left;
  node->bits |= kRingConsumed;
  l->bits |= kRingConsumed;
  node->right->bits |= kRingConsumed;
  CutEar(l);
}

// ---- the pieces' check ---------------------------------------------------------------------

// A walk up one chain of a piece from its bottom.
struct ChainCursor {
  RingNode* at;
  bool viaRight;
  RingNode* Next() const { return viaRight ? at->right : at->left; }
};

// The chain's x at height y (above the bottom); where the chain has a level step at y, the
// step's least or greatest x.
double ChainXAt(ChainCursor* c, double y, bool least) {
  while (c->Next()->y < y) c->at = c->Next();
  RingNode* a = c->at;
  RingNode* b = c->Next();
  double x = a->x + (y - a->y) * (b->x - a->x) / (b->y - a->y);
  for (RingNode* m = b; m->y == y;) {
    x = least ? std::min(x, m->x) : std::max(x, m->x);
    m = c->viaRight ? m->right : m->left;
    if (m == b) break;
  }
  return x;
}

// Whether the ring through start is monotone in y with its right chain (from the bottom along
// right neighbours) right of its left chain: a piece the emission can cut. Marks its corners.
bool PieceIsMonotone(RingNode* start) {
  RingNode* low = start;
  RingNode* high = start;
  int firstDir = 0, lastDir = 0, changes = 0;
  RingNode* n = start;
  do {
    n->bits |= kRingMarker;
    int d = Sign(n->right->y - n->y);
    if (d) {
      if (!firstDir) firstDir = d;
      if (lastDir && d != lastDir) ++changes;
      lastDir = d;
    }
    if (n->y < low->y) low = n;
    if (n->y > high->y) high = n;
    n = n->right;
  } while (n != start);
  if (lastDir != firstDir) ++changes;
  if (changes != 2) return false;
  // Each chain's corners strictly between the bottom and the top against the other chain.
  for (int side = 0; side < 2; ++side) {
    bool viaRight = side == 0;
    ChainCursor other = {low, !viaRight};
    for (RingNode* c = viaRight ? low->right : low->left; c != high;
         c = viaRight ? c->right : c->left) {
      if (c->y <= low->y || c->y >= high->y) continue;
      double x = ChainXAt(&other, c->y, !viaRight);
      if (viaRight ? c->x < x - kSweepTol : c->x > x + kSweepTol) return false;
    }
  }
  return true;
}

bool PiecesAreMonotone() {
  for (int i = 0; i < Nodes.used; ++i) PoolAt(&Nodes, i)->bits &= (uint16_t)~kRingMarker;
  for (int i = 0; i < Nodes.used; ++i) {
    RingNode* n = PoolAt(&Nodes, i);
    if (!(n->bits & kRingMarker) && !PieceIsMonotone(n)) return false;
  }
  return true;
}

// ---- corners on the sides of triangles -----------------------------------------------------

// The ears flat along a level or upright run, and the inner corners of a level run at a
// piece's bottom, are dropped by the ear cutting: such a corner lies on the side of a triangle
// between the nearest corners of its piece that are in triangles, and a face beside the
// polygon that uses the corner would meet that side in the middle (a crack in the picture).
// The triangle is cut into a fan through the corners on its sides instead.

void ReportCorners(RingNode* a, RingNode* b, RingNode* c) {
  ReportTriangle(&a->point->pos, &b->point->pos, &c->point->pos, a->normal, b->normal, c->normal);
}

// The triangle (A, B, C) with the corners on its sides: on[i] those between its corner i and
// the next, in that order.
void ReportFan(RingNode* t[3], std::vector<RingNode*>* on[3]) {
  int k = 0;
  while (k < 3 && !on[k]) ++k;
  RingNode* a = t[k];
  RingNode* b = t[(k + 1) % 3];
  RingNode* c = t[(k + 2) % 3];
  std::vector<RingNode*>* ab = on[k];
  std::vector<RingNode*>* bc = on[(k + 1) % 3];
  std::vector<RingNode*>* ca = on[(k + 2) % 3];
  // a fan from C over A, the corners on A-B and B; its first triangle (A, s1, C) is a fan
  // from s1 over the corners on C-A, its last (sk, B, C) a fan from sk over those on B-C
  std::vector<RingNode*> side = {a};
  side.insert(side.end(), ab->begin(), ab->end());
  side.push_back(b);
  for (size_t j = 0; j + 1 < side.size(); ++j) {
    RingNode* s0 = side[j];
    RingNode* s1 = side[j + 1];
    if (j == 0 && ca) {
      std::vector<RingNode*> other = {c};
      other.insert(other.end(), ca->begin(), ca->end());
      other.push_back(a);
      for (size_t i = 0; i + 1 < other.size(); ++i) ReportCorners(other[i], other[i + 1], s1);
    } else if (j + 2 == side.size() && bc) {
      std::vector<RingNode*> other = {b};
      other.insert(other.end(), bc->begin(), bc->end());
      other.push_back(c);
      for (size_t i = 0; i + 1 < other.size(); ++i) ReportCorners(other[i], other[i + 1], s0);
    } else {
      ReportCorners(s0, s1, c);
    }
  }
}

// Whether the corners lie on the segment from a to b, strictly between its ends, in order.
bool RunOnSegment(const RingNode* a, const RingNode* b, const std::vector<RingNode*>& run) {
  double dx = b->x - a->x, dy = b->y - a->y;
  double length = sqrt(dx * dx + dy * dy);
  if (length <= kSweepTol) return false;
  double last = 0;
  for (const RingNode* p : run) {
    double px = p->x - a->x, py = p->y - a->y;
    double along = (px * dx + py * dy) / length;
    double off = (dx * py - dy * px) / length;
    if (off > kSweepTol || off < -kSweepTol || along <= last || along >= length) return false;
    last = along;
  }
  return true;
}

struct EdgeKey {
  const RingNode* a;
  const RingNode* b;
  bool operator==(const EdgeKey& o) const { return a == o.a && b == o.b; }
};
struct EdgeKeyHash {
  size_t operator()(const EdgeKey& k) const {
    return std::hash<const void*>()(k.a) * 31 + std::hash<const void*>()(k.b);
  }
};

// Reports the triangles cut, each with the corners of its pieces left on its sides.
void ReportCut() {
  size_t count = Cut.size();
  int unused = 0;
  for (int i = 0; i < Nodes.used; ++i)
    if (!PoolAt(&Nodes, i)->used) ++unused;
  if (!unused && Runs.empty()) {
    for (size_t t = 0; t < count; ++t)
      ReportCorners(CutAt(3 * t), CutAt(3 * t + 1), CutAt(3 * t + 2));
    return;
  }
  std::vector<std::vector<RingNode*>*> on(3 * count, nullptr);
  for (const auto& sideRun : SideRuns) {
    size_t i = sideRun.first;
    std::vector<RingNode*>& run = Runs[(size_t)sideRun.second];
    if (RunOnSegment(CutAt(i), CutAt(i % 3 == 2 ? i - 2 : i + 1), run))
      on[i] = &run;
    else
      for (RingNode* h : run)
        if (h->used < 0) h->used = 0;  // left to the search below
  }
  unused = 0;
  for (int i = 0; i < Nodes.used; ++i)
    if (!PoolAt(&Nodes, i)->used) ++unused;
  std::vector<std::vector<RingNode*>> runs;
  if (unused) {
    // the sides of the triangles, each as it runs in its triangle
    std::unordered_map<EdgeKey, size_t, EdgeKeyHash> sides;
    sides.reserve(3 * count);
    for (size_t i = 0; i < 3 * count; ++i) {
      size_t next = i % 3 == 2 ? i - 2 : i + 1;
      sides[EdgeKey{CutAt(i), CutAt(next)}] = i;
    }
    runs.reserve((size_t)unused);
    for (int i = 0; i < Nodes.used; ++i) {
      RingNode* n = PoolAt(&Nodes, i);
      if (n->used || !n->pieceRight) continue;
      // the run of unused corners through n, between the corners x and y of its piece
      RingNode* x = n;
      for (int k = 0; !x->used && k <= Nodes.used; ++k) x = x->pieceLeft;
      if (x->used <= 0) continue;
      std::vector<RingNode*> run;
      RingNode* y = x->pieceRight;
      for (int k = 0; !y->used && k <= Nodes.used; ++k) {
        run.push_back(y);
        y->used = -1;  // taken in a run
        y = y->pieceRight;
      }
      if (!y->used || y->used < 0) continue;
      auto side = sides.find(EdgeKey{x, y});
      if (side == sides.end()) {
        side = sides.find(EdgeKey{y, x});
        std::reverse(run.begin(), run.end());
      }
      if (side == sides.end() || on[side->second]) continue;
      size_t i0 = side->second;
      RingNode* from = CutAt(i0);
      RingNode* to = CutAt(i0 % 3 == 2 ? i0 - 2 : i0 + 1);
      if (!RunOnSegment(from, to, run)) continue;
      runs.push_back(run);
      on[i0] = &runs.back();
    }
  }
  for (size_t t = 0; t < count; ++t) {
    RingNode* corners[3] = {CutAt(3 * t), CutAt(3 * t + 1), CutAt(3 * t + 2)};
    if (!on[3 * t] && !on[3 * t + 1] && !on[3 * t + 2]) {
      ReportCorners(corners[0], corners[1], corners[2]);
    } else {
      std::vector<RingNode*>* sideRuns[3] = {on[3 * t], on[3 * t + 1], on[3 * t + 2]};
      ReportFan(corners, sideRuns);
    }
  }
}

void Emit() {
  Cut.clear();
  SideRuns.clear();
  Runs.clear();
  HiddenMade = false;
  // a triangle takes at least one corner from its ring: no growing on the way
  Cut.reserve((size_t)Nodes.used);
  for (int i = 0; i < Nodes.used; ++i) {
    RingNode* n = PoolAt(&Nodes, i);
    n->pieceLeft = n->left;
    n->pieceRight = n->right;
    n->used = 0;
  }
  for (int i = 0; i < Nodes.used; ++i) {
    RingNode* n = PoolAt(&Nodes, i);
    if ((n->bits & kRingMin) && !(n->bits & kRingConsumed)) EmitRing(n);
  }
  ReportCut();
}

}  // namespace

int SweepTriangulate(POLY* polygon) {
  Nodes.used = 0;
  Edges.used = 0;
  Active = nullptr;
  Rings.count = 0;
  const char* failure = nullptr;
  int corners = polygon->count;
  if (!BuildRings(polygon)) {
    failure = "no closed polygon of three corners or more on its plane";
  } else {
    corners = Nodes.used;
    for (int i = 0; i < Rings.count; ++i) SnapRing(Rings.items[i].first);
    for (int i = 0; i < Nodes.used; ++i) ClassifyVertex(PoolAt(&Nodes, i), false);
    OrientRings();
    JoinTouchingRings();
    bool swapped = false;
    if (!SweepUp(&swapped)) {
      failure = "the upward sweep found no place for a diagonal";
    } else {
      Edges.used = 0;
      MirrorHeights();
      bool swapped2 = false;
      bool ok = SweepUp(&swapped2);
      MirrorHeights();
      if (swapped2) SwapSides();
      if (!ok)
        failure = "the downward sweep found no place for a diagonal";
      else if (!PiecesAreMonotone())
        failure = "a piece of the sweeps is not monotone";
      else
        Emit();
    }
  }
  if (failure)
    TraceToFile("TriangulatePoly: no triangles for the polygon of %d corners and %d rings: %s\n",
                corners, Rings.count, failure);
  Nodes.used = 0;
  Edges.used = 0;
  Active = nullptr;
  ActiveRoot = nullptr;
  return failure ? 0 : 1;
}

void SweepKeepPools() {
  Nodes.used = Edges.used = 0;
  Active = nullptr;
  if (Nodes.blocks.size() > kKeptBlocks || Edges.blocks.size() > kKeptBlocks) SweepReleasePools();
}

size_t SweepHeldBytes() {
  size_t bytes = Nodes.blocks.size() * kPoolBlock * sizeof(RingNode) +
                 Edges.blocks.size() * kPoolBlock * sizeof(SweepEdge);
  bytes += (size_t)Events.capacity * sizeof(RingNode*) + Cut.capacity() * sizeof(uint32_t);
  bytes += SideRuns.capacity() * sizeof(SideRuns[0]) + Hidden.capacity() * sizeof(HiddenList);
  bytes += (CellNodes.capacity() + CellHead.capacity() + CellNext.capacity()) * sizeof(int);
  bytes += CellsFilled.capacity() * sizeof(uint32_t) + (size_t)Rings.capacity * sizeof(RingInfo);
  bytes += (RingBoxes.capacity() + OtherBoxes.capacity()) * sizeof(RingBox);
  return bytes;
}

void SweepReleasePools() {
  PoolRelease(&Nodes);
  PoolRelease(&Edges);
  ArrayRelease(&Events);
  std::vector<uint32_t>().swap(Cut);
  std::vector<std::pair<size_t, int>>().swap(SideRuns);
  std::vector<HiddenList>().swap(Hidden);
  HiddenMade = false;
  std::vector<int>().swap(CellNodes);
  std::vector<int>().swap(CellHead);
  std::vector<int>().swap(CellNext);
  std::vector<uint32_t>().swap(CellsFilled);
  std::vector<RingBox>().swap(RingBoxes);
  std::vector<RingBox>().swap(OtherBoxes);
  std::vector<std::vector<RingNode*>>().swap(Runs);
  Free(Rings.items);
  memset(&Rings, 0, sizeof Rings);
  Active = nullptr;
}
