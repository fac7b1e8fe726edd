// The drawing walk over the depth list: a copy of the list's cells and polygons in one array,
// so that a redraw reads the cells and polygons with their records fetched ahead instead of
// chasing the list one cache miss at a time. The copy is checked against the list as it is
// walked (each cell is the one the cell before links to and still holds its polygon) and is
// taken again from where the two part; it never stands for a list it does not equal. Owns
// the copy.
#include "display/disp_device.h"

#include <vector>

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
