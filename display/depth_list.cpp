// The depth list: the display list of the current model context, one LINK cell for each
// polygon the view shows, with the pointer hash over its cells. Polygons leave it before they
// are deleted or changed; a model clearing empties it before any node is freed.
#include "display/display.h"

#include <string.h>

LINK* DepthListHead = nullptr;
int32_t DepthListOrdered = 0;
PtrHash DepthHash = {};

static void* NewDepthCell() { return NewLink(); }
static void FreeDepthCell(void* cell) { FreeLink((LINK*)cell); }

// LINK begins with its next pointer: the address of DepthListHead is the list's sentinel in
// whatever model context is current.
int InitDepthHash(PtrHash* hash) {
  return InitPtrHash(hash, &DepthListHead, 1, NewDepthCell, FreeDepthCell);
}

void RemoveDepthList(POLY* polygon) {
  if (polygon) RemoveLinkOf(&DepthListHead, polygon);
}

void ClearDepthList() {
  FreeLinkList(&DepthListHead);
  if (DepthHash.buckets) {
    memset(DepthHash.buckets, 0, (size_t)DepthHash.count * sizeof(void*));
    DepthHash.lowest = DepthHash.count;
    DepthHash.highest = -1;
  }
}
