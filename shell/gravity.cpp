// The gravity hit: what the last snap of the cursor found. The model store clears it or moves
// it to a new point when the polygon or point it names goes away.
#include "shell/shell.h"

GravityRecord GravityHit = {kGravityNone, nullptr, nullptr, nullptr};

void ClearGravity() { GravityHit = GravityRecord{kGravityNone, nullptr, nullptr, nullptr}; }

POLY* SnapHitPolygon() {
  return GravityHit.kind == kGravityEdge || GravityHit.kind == kGravityPoint ? GravityHit.polygon
                                                                              : nullptr;
}
