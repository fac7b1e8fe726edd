// The gravity (snap) hit of the shell and its search: the vertex or edge of the model that the
// cursor is pulled onto, what the model store and the tools read of it, and the hooks through
// which the tools, terrain and free-form surfaces add searches of their own.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "core/vector_math.h"

// ---------------------------------------------------------------------------------------------
// The gravity hit (gravity.cpp)
// ---------------------------------------------------------------------------------------------

struct Node;
struct LINK;
struct POLY;
struct VRTX;

// Hit kinds: none, an edge, a vertex, terrain point and edge, surface point and edge.
const int kGravityNone = 0, kGravityEdge = 1, kGravityPoint = 2, kGravityTerrainPoint = 3,
          kGravityTerrainEdge = 4, kGravitySurfacePoint = 5, kGravitySurfaceEdge = 6;
// A point of the running tool's own geometry, which is not in the model (a curve under edit, a
// handle, a vertex of a preview copy): the point is the one the tool gave (GravityToolPoint),
// the record's polygon and vertex pointers are null.
const int kGravityToolPoint = 7;

// The last snap: its kind, its polygon and its point (the vertex that starts a hit edge), and
// the second vertex pointer of the gravity search. A hit on a free constructor point leaves
// the polygon null; GravityHitNode names the node that holds the hit in every case.
struct GravityRecord {
  int32_t kind;
  POLY* polygon;
  VRTX* point;
  VRTX* second;
};
extern GravityRecord GravityHit;
extern Node* GravityHitNode;   // the POLY or CVRTX of the hit
extern POLY* GravityHitOwner;  // the polygon of the hit, null for a constructor point
void ClearGravity();  // forgets the hit; the next idle step searches from scratch

// The search phase of the last search and the other state words.
const int kPhaseNone = 0, kPhaseCurPlane = 1, kPhaseHyperPlane = 2, kPhaseActive = 3,
          kPhaseTerrain = 5, kPhaseRecheck = 6, kPhaseTool = 7;
extern int32_t GravityPhase;
extern int32_t GravityRestart;  // 1: the next idle step searches from scratch
extern int32_t GravityEnabled;  // item 4024, taken when the mouse enters the view
// The gravity distance in pixels.
const int kGravityPixels = 4;

// The searches that the higher subsystems add: each returns the hit kind it set (0: none). A
// null hook searches nothing. Terrain and free-form faces are searched directly (terrain/,
// surfaces/).
struct GravityHookTable {
  int (*toolSearch)();      // the tool-specific search while sub tool 4554 runs
  int (*rubberSearch)();    // the running tool's own points
  int (*surfaceEditing)();  // non-zero while a surface editor edits a surface
  // The running tool's snap on geometry of its own that is not in the model, asked first:
  // non-zero with the snapped point when the cursor lies on it (asked again at every re-check).
  int (*toolOwnSnap)(Vec3* point);
};
extern GravityHookTable GravityHooks;
// The point of a kGravityToolPoint hit.
const Vec3& GravityToolPoint();

int SetGravityHit(int kind, Node* node, POLY* owner, VRTX* vertex);
// A tool point hit at the model point; kGravityToolPoint (for a tool's own snap test).
int SetGravityToolPoint(const Vec3* point);
// The candidate tests (mode -2 vertices, -1 edges); each returns the hit kind it set.
int GravityTestPoly(POLY* polygon, int mode);
int GravityTestPolyAndHoles(POLY* polygon, int mode);
int GravityTestList(LINK* list, int mode, int count, LINK** next);
// The vertex and edge tests at the cursor position (CursorPoint).
int GravityVertexHit(VRTX* vertex);
int GravityEdgeHit(VRTX* a, VRTX* b);
void GravitySearch();
int GravityRecheck();
int GravityHitVisible(const Vec3* point);
void GravityIdleStep();
POLY* SetGravityPoly(POLY* polygon);
HWND SetGravityNotifyWindow(HWND window);
