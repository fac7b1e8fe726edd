// The settings of the sweep tools that the sweep geometry reads: the solid switch and the end
// mode of an open path. The sweep panels set them, and the tools' sweeps pass them on.
#include "tools/tools.h"

#include "geometry/geometry.h"

int SweepSolid = 0;
int SweepEndMode = 0;

POLY* SweepAlongPath(POLY* profile, POLY* path) {
  return SweepAlongPath(profile, path, SweepOptions{SweepSolid, SweepEndMode});
}

POLY* SweepFromCopies(POLY* chain, POLY* path) {
  return SweepFromCopies(chain, path, SweepOptions{SweepSolid, SweepEndMode});
}
