// Calls of the geometry kernel into higher subsystems. Each entry is set by the subsystem named
// beside it (Set...GeometryHooks at start-up, and the file that holds the called function when
// it is linked); while an entry is null the kernel does the plain thing said beside it.
#pragma once

#include <stdarg.h>
#include <stdio.h>

#include "core/vector_math.h"

struct POLY;

struct GeometryHookTable {
  // display: brings a polygon and its holes up to date for the current view (plane, vertices,
  // screen boxes); null: the polygon's view data stay as they are.
  void (*updatePolyView)(POLY* polygon);
  // interaction: puts the chain of new polygons into the model in place of the target (its
  // element, its plane, the depth list, the view); null: the chain is left as it is.
  void (*insertPolysInModel)(POLY* target, POLY* chain);
  // surfaces: gives the target an attachment equal to the source's (CopySurfaceData); null:
  // the target's attachment stays as it is and 0 is returned.
  int (*copySurfaceData)(POLY* source, POLY* target, const Matrix4* matrix);
  // shell: switches the coordinate-input trace and returns the old switch; null: there is no
  // such trace (0).
  int (*setInputTrace)(int on);
  // interaction: one line for the rubber trace, written when that trace is on; null: nothing
  // is written.
  void (*rubberTrace)(const char* line);
};
extern GeometryHookTable GeometryHooks;

// The longest line given to the rubber trace hook; longer ones are cut.
const int kGeometryTraceLineSize = 512;

inline void HookUpdatePolyView(POLY* polygon) {
  if (GeometryHooks.updatePolyView) GeometryHooks.updatePolyView(polygon);
}
inline void HookInsertPolysInModel(POLY* target, POLY* chain) {
  if (GeometryHooks.insertPolysInModel) GeometryHooks.insertPolysInModel(target, chain);
}
inline int HookCopySurfaceData(POLY* source, POLY* target, const Matrix4* matrix) {
  return GeometryHooks.copySurfaceData ? GeometryHooks.copySurfaceData(source, target, matrix)
                                       : 0;
}
inline int HookSetInputTrace(int on) {
  return GeometryHooks.setInputTrace ? GeometryHooks.setInputTrace(on) : 0;
}
inline void HookRubberTrace(const char* format, ...) {
  if (!GeometryHooks.rubberTrace || !format) return;
  char line[kGeometryTraceLineSize];
  va_list args;
  va_start(args, format);
  vsnprintf(line, sizeof line, format, args);
  va_end(args);
  GeometryHooks.rubberTrace(line);
}
