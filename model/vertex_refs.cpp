// Shared points and their holders. Every point counts its holders in two shares: the live
// model's (vertex cells, constructor point lists) and the undo records'. Only points with
// model holders are listed in VrtxHead; a point without any holder is freed. VrtxHead is
// linked both ways so that a point leaves it without a search.
#include "model/model.h"

bool IsVrtxListed(const VRTX* point) { return point->prev || VrtxHead == point; }

void LinkVrtx(VRTX* point) {
  if (IsVrtxListed(point)) return;
  point->prev = nullptr;
  point->next = VrtxHead;
  if (VrtxHead) VrtxHead->prev = point;
  VrtxHead = point;
}

void UnlinkVrtx(VRTX* point) {
  if (!IsVrtxListed(point)) return;
  if (point->prev)
    point->prev->next = point->next;
  else
    VrtxHead = point->next;
  if (point->next) point->next->prev = point->prev;
  point->next = point->prev = nullptr;
}

VRTX* RetainVrtx(VRTX* point) {
  if (point) ++point->modelRefs;
  return point;
}

void ReleaseVrtx(VRTX* point) {
  if (!point) return;
  if (point->modelRefs == 0) {
    // released more often than the live model held it: the shares stay as they are
    if (SafeChecking) Warning(9360, 9603);
    return;
  }
  --point->modelRefs;
  if (point->modelRefs + point->undoRefs == 0) {
    if (!VrtxHead) {
      Warning(9171, 9172);
      return;
    }
    UnlinkVrtx(point);
    FreeCounted(kCountVrtx, point);
    return;
  }
  if (point->modelRefs == 0) UnlinkVrtx(point);  // only undo records hold it now
}

// Private point sets (loose points) give their points back with this: the last holder frees
// the point, provided VrtxHead is not empty.
int ReleaseVrtxOnce(VRTX* point) {
  if (!point || point->modelRefs == 0) return 0;
  bool last = point->modelRefs == 1 && point->undoRefs == 0;
  --point->modelRefs;
  if (point->modelRefs == 0 && !last) UnlinkVrtx(point);
  if (!last || !VrtxHead) return 0;
  UnlinkVrtx(point);
  FreeCounted(kCountVrtx, point);
  return 1;
}

void FreeVrtxMem(VRTX* point) { FreeCounted(kCountVrtx, point); }

void MoveVrtxToUndo(VRTX* point) {
  if (!point || point->modelRefs == 0) return;
  --point->modelRefs;
  ++point->undoRefs;
  if (point->modelRefs == 0) UnlinkVrtx(point);
}

void MoveVrtxToModel(VRTX* point) {
  if (!point || point->undoRefs == 0) return;
  if (point->modelRefs == 0) LinkVrtx(point);
  --point->undoRefs;
  ++point->modelRefs;
}
