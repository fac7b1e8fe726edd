// The canonical form of a model plane record: the kernel's NormalisePlaneFrame applied to the
// equation and frame that a PLANE keeps.
#include "geometry/geometry.h"

#include "model/model.h"

void NormalisePlaneRecord(PLANE* plane) {
  if (!plane) return;
  NormalisePlaneFrame(&plane->eq, &plane->origin, &plane->uAxis, &plane->normal);
}
