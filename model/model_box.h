// What the model store keeps of the view's state: the box of the model's points and the working
// frame that follows the working plane. The display reads both.
#pragma once

#include <stdint.h>

#include "core/vector_math.h"

struct POLY;
struct ORIGO;

// The box of the model's points; empty is minimum +1e10, maximum -1e10, not valid.
extern Vec3 ModelBoxMin, ModelBoxMax;
extern int32_t ModelBoxValid;
void ResetModelBox();
// The model box grows by a point and becomes valid.
void ExtendModelBox(const Vec3* point);
// The model box grows by a polygon's points.
void ExtendModelBoxBy(const POLY* polygon);

// The working frame of the view: the frame of the working plane that grids, snapping and the
// drawing tools use (origin, x axis, normal).
extern ORIGO WorkingFrame;
void SetWorkingFrame(const Vec3* origin, const Vec3* xAxis, const Vec3* normal);
