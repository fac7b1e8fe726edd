// The temporary plane of the picked surface triangle: the surface pick sets it, and the model
// check asks whether a plane pointer is this plane rather than one of the model's planes.
#include "surfaces/surfaces.h"

static PLANE* SurfaceTempPlane = nullptr;

void SetSurfaceTempPlane(PLANE* plane) { SurfaceTempPlane = plane; }

bool IsSurfaceTempPlane(const PLANE* plane) { return plane && plane == SurfaceTempPlane; }
