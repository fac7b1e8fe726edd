// The delayed actions of the periodic tick (periodic_tick.cpp): a part arms one by storing a
// negative number of ticks -n; the tick counts it up and the action runs in the n-th tick from
// then. 0 or more is idle. The tools, the working plane and the terrain include this header.
#pragma once

#include <stdint.h>

struct TickDelayRecord {
  int32_t grid;          // the grid of the current plane shown for a while
  int32_t origin;        // the origin shown for a while
  int32_t constructors;  // the constructors shown for a while
  int32_t prompt;        // the current tool's prompt shown again
  int32_t terrain;       // the terrain's edges refreshed and its area redrawn
};
extern TickDelayRecord TickDelays;
// The usual delay of the temporary displays (the working plane arms the grid with it).
const int32_t kShowForAWhile = -20;

