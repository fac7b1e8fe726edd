// The drawing walk over the depth list: a copy of the list's cells and polygons in one array,
// taken again only when the list changed, so that a redraw reads the polygons with their
// records fetched ahead instead of chasing the list's cells one cache miss at a time. The copy
// is checked against the list before every walk (each cell still holds its polygon and links
// to the next cell of the copy), which reads the cells in parallel; it never stands for a list
// it does not equal. Owns the copy.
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

// Whether the copy equals the list: the head is its first cell, and each cell in turn holds
// its polygon and links to the next cell of the copy (the last to none). A cell is read only
// after the cell before it was found to link to it, so no cell outside the list is read.
static bool CopyHolds() {
  const size_t n = WalkCells.size();
  if (n == 0) return DepthListHead == nullptr;
  if (DepthListHead != WalkCells[0]) return false;
  for (size_t i = 0; i < n; ++i) {
    if (i + kFetchAhead < n) __builtin_prefetch(WalkCells[i + kFetchAhead]);
    const LINK* c = WalkCells[i];
    if (c->item != WalkPolys[i]) return false;
    if (c->next != (i + 1 < n ? WalkCells[i + 1] : nullptr)) return false;
  }
  return true;
}

static void TakeCopy() {
  WalkCells.clear();
  WalkPolys.clear();
  for (LINK* c = DepthListHead; c; c = c->next) {
    WalkCells.push_back(c);
    WalkPolys.push_back(static_cast<POLY*>(c->item));
  }
}

static int WalkNesting = 0;

void ForEachDepthPoly(void (*item)(POLY*)) {
  if (WalkNesting > 0) {
    // a walk inside a walk (an item that draws the list again) leaves the copy to the outer one
    for (LINK* c = DepthListHead; c; c = c->next) item(static_cast<POLY*>(c->item));
    return;
  }
  if (!CopyHolds()) TakeCopy();
  ++WalkNesting;
  POLY* const* polys = WalkPolys.data();
  const size_t n = WalkPolys.size();
  for (size_t i = 0; i < n && i < kFetchAhead; ++i)
    if (polys[i]) FetchPoly(polys[i]);
  for (size_t i = 0; i < n; ++i) {
    if (i + kFetchAhead < n && polys[i + kFetchAhead]) FetchPoly(polys[i + kFetchAhead]);
    item(polys[i]);
  }
  --WalkNesting;
}

void FreeDepthWalk() {
  std::vector<LINK*>().swap(WalkCells);
  std::vector<POLY*>().swap(WalkPolys);
}
