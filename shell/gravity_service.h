// The last snap (gravity) hit of the shell: its kind, polygon and point.
#pragma once

#include <windows.h>
#include <stdint.h>

// ---------------------------------------------------------------------------------------------
// The gravity hit (gravity.cpp)
// ---------------------------------------------------------------------------------------------

struct POLY;
struct VRTX;

const int kGravityNone = 0, kGravityEdge = 1, kGravityPoint = 2;

// The last snap: its kind, its polygon and its point (the vertex that starts a hit edge), and
// the second vertex pointer of the gravity search.
struct GravityRecord {
  int32_t kind;
  POLY* polygon;
  VRTX* point;
  VRTX* second;
};
extern GravityRecord GravityHit;
void ClearGravity();  // forgets the hit
