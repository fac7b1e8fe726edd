// Calls of the free-form surfaces into higher subsystems. Each entry is set by the subsystem
// named beside it (Set...SurfacesHooks at start-up, and each file that holds a called function
// when it is linked); while an entry is null the surface code does the plain thing said beside
// it.
#pragma once

#include <stdint.h>

struct POLY;

struct SurfacesHookTable {
  // ---- panels -------------------------------------------------------------------------------
  // The configured starting state of a toggle item (GetItemInitState: 1 on, 0 off, -1 none);
  // null: -1.
  int (*itemInitState)(int32_t id);
  // ---- interaction --------------------------------------------------------------------------
  // Whether a screen point lies inside the lasso area (IsInsideLasso); null: 0, there is no
  // area.
  int (*isInsideLasso)(double x, double y);
  // ---- tools --------------------------------------------------------------------------------
  // A polygon's curve turned into its vertex chain (CurveToPoly: 1, or 0 when the polygon has
  // no curve); null: 0, the chain stays as it is.
  int (*curveToPoly)(POLY* polygon, double tolerance);
};
extern SurfacesHookTable SurfacesHooks;

// The surfaces' calls through the hooks, with the plain answer while a hook is null.
inline int HookSurfItemInitState(int32_t id) {
  return SurfacesHooks.itemInitState ? SurfacesHooks.itemInitState(id) : -1;
}
inline int HookSurfIsInsideLasso(double x, double y) {
  return SurfacesHooks.isInsideLasso ? SurfacesHooks.isInsideLasso(x, y) : 0;
}
inline int HookSurfCurveToPoly(POLY* polygon, double tolerance) {
  return SurfacesHooks.curveToPoly ? SurfacesHooks.curveToPoly(polygon, tolerance) : 0;
}
