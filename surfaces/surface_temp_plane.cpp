// The temporary plane of the picked surface triangle: the surface pick sets it, and the model
// check asks whether a plane pointer is this plane rather than one of the model's planes.
#include "surfaces/surfaces.h"

static PLANE* SurfaceTempPlane = nullptr;

void SetSurfaceTempPlane(PLANE* plane) { SurfaceTempPlane = plane; }

bool IsSurfaceTempPlane(const PLANE* plane) { return plane && plane == SurfaceTempPlane; }

// the model store's hooks into this subsystem are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetSurfacesModelHooks(), true);
