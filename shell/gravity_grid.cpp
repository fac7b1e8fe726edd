// The screen grid of a crowded working plane for the gravity search. The members of the plane
// are sorted by their screen boxes into the cells of a grid, once per view and list; a search
// takes the members of the cursor's cell and those looked at wherever the cursor is, in the
// list's order. The grid holds while the view, the plane's list, the screen boxes of listed
// polygons and the model (as undo records its changes) stay as they were when it was made.
#include "shell/gravity_grid.h"

#include <math.h>

#include <algorithm>

#include "display/display.h"
#include "model/model.h"
#include "shell/shell.h"

int32_t GravityGridFrom = 256;

namespace {

// The search's reach about a screen box (the gravity distance and two pixels), and a pixel
// more for the rounding of the cells.
const double kReach = kGravityPixels + 3;
// The grid covers the screen plane within this many pixels of 0 at most: a cursor beyond it
// walks the list.
const double kGridLimit = 8192;
const int32_t kMostCellsASide = 1024;
// A member whose box covers more cells than this is looked at wherever the cursor is.
const long kMostCellsOfOne = 256;

// A member's box widened by the reach.
struct Boxed {
  int32_t place;
  double x0, y0, x1, y1;
};

struct Grid {
  bool made;
  bool used;  // false: the list is walked
  const PLANE* plane;
  const LINK* head;
  int32_t generation;
  uint32_t round;
  uint32_t listChanges, boxChanges, undoChanges;
  int32_t from;                     // GravityGridFrom when it was made
  double left, top, right, bottom;  // the cells' extent
  double cell;                      // the side of a cell
  int32_t columns, rows;            // 0: no member has a box
  std::vector<int32_t> firsts;      // each cell's first entry, and one after the last cell's
  std::vector<int32_t> entries;     // member places by cell, each cell's in the list's order
  std::vector<Node*> members;       // the list's items by place
  std::vector<int32_t> always;      // the places looked at wherever the cursor is, in order
  // kept from grid to grid, so that making one in a new view takes no fresh memory
  std::vector<Boxed> boxed;
  std::vector<const Boxed*> gridded;
  std::vector<int32_t> counts, next;
};
Grid G = {};

bool GridHolds(const PLANE* plane) {
  return G.made && G.plane == plane && G.head == plane->members &&
         G.generation == ViewGeneration && G.round == ViewGenerationRound &&
         G.listChanges == MemberListChanges && G.boxChanges == MemberBoxChanges &&
         G.undoChanges == UndoChanges && G.from == GravityGridFrom;
}

int32_t Column(double x) {
  long c = (long)floor((x - G.left) / G.cell);
  return (int32_t)(c < 0 ? 0 : c >= G.columns ? G.columns - 1 : c);
}

int32_t Row(double y) {
  long r = (long)floor((y - G.top) / G.cell);
  return (int32_t)(r < 0 ? 0 : r >= G.rows ? G.rows - 1 : r);
}

// The members in list order: constructor point sets and polygons that the walk would ask
// about before their box are looked at always; the other polygons are projected as the walk
// projects them and kept with their boxes. False when a polygon is not marked as listed on
// the plane (its box changes would go unseen).
bool GatherMembers(PLANE* plane, std::vector<Boxed>* boxed) {
  int32_t place = 0;
  for (LINK* c = plane->members; c; c = c->next, ++place) {
    Node* item = static_cast<Node*>(c->item);
    G.members.push_back(item);
    if (!item) continue;
    if (NodeKind(item) == kKindCvrtx) {
      G.always.push_back(place);
      continue;
    }
    if (NodeKind(item) != kKindPoly) continue;
    POLY* p = static_cast<POLY*>(item);
    if (p->member.plane != plane) return false;
    if (p->viewStamp != ViewGeneration) {
      if (!GravityPolyCandidate(p)) {
        G.always.push_back(place);
        continue;
      }
      UpdatePolyView(p);
    }
    Boxed b = {place, p->screenMin.x - kReach, p->screenMin.y - kReach, p->screenMax.x + kReach,
               p->screenMax.y + kReach};
    if (!(b.x0 <= b.x1 && b.y0 <= b.y1)) continue;  // an empty box is never near
    if (b.x1 < -kGridLimit || b.x0 > kGridLimit || b.y1 < -kGridLimit || b.y0 > kGridLimit)
      continue;  // near only to a cursor that walks the list
    boxed->push_back(b);
  }
  return true;
}

// Cells about as many as the boxes, none narrower than 4 pixels.
void PlaceCells(const std::vector<Boxed>& boxed) {
  G.columns = G.rows = 0;
  G.firsts.clear();
  G.entries.clear();
  if (boxed.empty()) return;
  double x0 = kGridLimit, y0 = kGridLimit, x1 = -kGridLimit, y1 = -kGridLimit;
  for (const Boxed& b : boxed) {
    x0 = std::min(x0, b.x0);
    y0 = std::min(y0, b.y0);
    x1 = std::max(x1, b.x1);
    y1 = std::max(y1, b.y1);
  }
  x0 = std::max(x0, -kGridLimit);
  y0 = std::max(y0, -kGridLimit);
  x1 = std::min(x1, kGridLimit);
  y1 = std::min(y1, kGridLimit);
  double w = std::max(x1 - x0, 1.0), h = std::max(y1 - y0, 1.0);
  G.cell = std::max(4.0, sqrt(w * h / (double)boxed.size()));
  G.cell = std::max(G.cell, std::max(w, h) / kMostCellsASide);
  G.left = x0;
  G.top = y0;
  G.right = x1;
  G.bottom = y1;
  G.columns = std::max(1, std::min(kMostCellsASide, (int32_t)ceil(w / G.cell)));
  G.rows = std::max(1, std::min(kMostCellsASide, (int32_t)ceil(h / G.cell)));
  std::vector<int32_t>& counts = G.counts;
  std::vector<const Boxed*>& gridded = G.gridded;
  counts.assign((size_t)G.columns * G.rows + 1, 0);
  gridded.clear();
  for (const Boxed& b : boxed) {
    long cells = (long)(Column(b.x1) - Column(b.x0) + 1) * (Row(b.y1) - Row(b.y0) + 1);
    if (cells > kMostCellsOfOne) {
      G.always.push_back(b.place);
      continue;
    }
    gridded.push_back(&b);
    for (int32_t r = Row(b.y0); r <= Row(b.y1); ++r)
      for (int32_t c = Column(b.x0); c <= Column(b.x1); ++c) ++counts[(size_t)r * G.columns + c];
  }
  G.firsts.assign(counts.size(), 0);
  for (size_t i = 1; i < counts.size(); ++i) G.firsts[i] = G.firsts[i - 1] + counts[i - 1];
  G.entries.assign((size_t)G.firsts.back(), 0);
  std::vector<int32_t>& next = G.next;
  next.assign(G.firsts.begin(), G.firsts.end() - 1);
  for (const Boxed* b : gridded)
    for (int32_t r = Row(b->y0); r <= Row(b->y1); ++r)
      for (int32_t c = Column(b->x0); c <= Column(b->x1); ++c)
        G.entries[(size_t)next[(size_t)r * G.columns + c]++] = b->place;
  std::sort(G.always.begin(), G.always.end());
}

void MakeGrid(PLANE* plane) {
  G.made = true;
  G.used = false;
  G.plane = plane;
  G.members.clear();
  G.always.clear();
  G.boxed.clear();
  if (GatherMembers(plane, &G.boxed) && (long)G.members.size() >= GravityGridFrom) {
    PlaceCells(G.boxed);
    G.used = true;
  }
  if (!G.used) {
    G.members.clear();
    G.always.clear();
  }
  // the key is taken after the projections that the gathering made
  G.head = plane->members;
  G.generation = ViewGeneration;
  G.round = ViewGenerationRound;
  G.listChanges = MemberListChanges;
  G.boxChanges = MemberBoxChanges;
  G.undoChanges = UndoChanges;
  G.from = GravityGridFrom;
}

}  // namespace

bool CrowdedPlaneCandidates(PLANE* plane, double x, double y, std::vector<Node*>* out) {
  out->clear();
  if (!plane || plane == HyperPlane) return false;
  if (!GridHolds(plane)) MakeGrid(plane);
  if (!G.used) return false;
  if (!(fabs(x) <= kGridLimit && fabs(y) <= kGridLimit)) return false;
  const int32_t* first = nullptr;
  const int32_t* last = nullptr;
  if (G.columns > 0 && x >= G.left && x <= G.right && y >= G.top && y <= G.bottom) {
    size_t cell = (size_t)Row(y) * G.columns + Column(x);
    first = G.entries.data() + G.firsts[cell];
    last = G.entries.data() + G.firsts[cell + 1];
  }
  // the cell's places and the places looked at always, merged in the list's order
  std::vector<int32_t>::const_iterator a = G.always.begin();
  while (first != last || a != G.always.end()) {
    int32_t place;
    if (a == G.always.end() || (first != last && *first < *a))
      place = *first++;
    else if (first != last && *first == *a)
      place = *first++, ++a;
    else
      place = *a++;
    out->push_back(G.members[(size_t)place]);
  }
  return true;
}
