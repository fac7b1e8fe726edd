// The import of Struktor library-unit files and the naming of an imported unit.
#pragma once

#include <stdint.h>

#include "core/vector_math.h"
#include "exchange/stk_units_service.h"


// One imported unit view: its box in the model after the layout (x and y; min starts at 1e10,
// max at -1e10) and its name.
struct StkObject {
  StkObject* next;
  Vec3 min, max;
  char* name;
};
extern StkObject* StkObjects;  // in file order
extern int32_t ObjNum;         // their count

// The import settings as read from the ini file with their limits: centre points made, the
// largest angle step of arcs (degrees, 5..45), the factor on every coordinate (0.1..10) and
// the gap between units as a fraction of the widest (0.1..1).
struct StkSettings {
  int32_t centres;
  double maxAlfa, scale, gapScale;
};
extern StkSettings StkImportSettings;
void ReadStkSettings();

// Imports the library-unit file open for reading in *file (its handle may be replaced by a new
// one, which the caller closes) in place of the model: 1 when imported. A file that holds no
// unit, or one whose fault question was answered No, is refused with a message and leaves the
// model as it was.
int ConvertFromSTK(int32_t* file, const char* name);
// The point count, start, step and end of an arc from a1 to a2 (radians; both zero: a full
// circle) with the largest step maxAlfa degrees.
void StkArcAngles(double a1, double a2, double maxAlfa, int* n, double* start, double* step,
                  double* end);
// The unit whose box holds the point strictly (the only unit when there is one), or null.
const StkObject* FindStkObject(double x, double y);
// The menu command "Name of STK object": the name of the unit under the cursor point on the
// status line (prompt 8134), or prompt 8135.
void NameOfStkObject();
