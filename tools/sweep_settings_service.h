// The sweep panels' settings that the sweep geometry reads.
#pragma once

#include <stdint.h>

#include "model/model.h"

// ---- sweep settings ----------------------------------------------------------------------------

// Set by the sweep panels, passed to the sweep geometry by the sweeps below. SweepSolid: an open profile swept along
// a closed path is closed with two rim faces. SweepEndMode: the last profile copy of an open
// path stands square to the last segment (0), parallel to the profile (1) or mirrored (2).
extern int SweepSolid;
extern int SweepEndMode;
// The sweeps of the sweep tools: the geometry's sweeps with the panels' settings above.
POLY* SweepAlongPath(POLY* profile, POLY* path);
POLY* SweepFromCopies(POLY* chain, POLY* path);
