// The drawing aids that leave the model as it is: the point and polygon measures with their
// panels, the Divide tool that offers the points dividing a distance as snap targets, and the
// view tools Zoom (to a dragged rectangle), Rect (the picture rectangle) and Pan.
// Included by tools/tools.h.
#pragma once

#include <stdint.h>

#include "core/vector_math.h"

struct POLY;

// ---------------------------------------------------------------------------------------------
// The measuring tools (measure_tools.cpp)
// ---------------------------------------------------------------------------------------------

const int kToolMeasurePoint = 95, kToolMeasurePoly = 96;
// The point measure's value items: start point x, y, z, the differences dx, dy, dz, the
// distance, the distance projected onto the working plane, the plan direction, the plan
// tangent, the elevation angle and the slope (every second id from 4851 to 4873).
const int kItemMeasureFirst = 4851, kItemMeasureLast = 4873;
const int kItemMeasureDirection = 4867, kItemMeasureTangent = 4869,
          kItemMeasureElevation = 4871, kItemMeasureSlope = 4873;
// The polygon measure's value items (every second id from 4875 to 4889), in the order of
// MeasureValues.
const int kItemPolyMeasureFirst = 4875, kItemPolyMeasureLast = 4889;
// Prompts: the point measure before and after its first click; the polygon measure.
const int kPromptMeasurePoint = 8290, kPromptMeasurePoly = 8292;
// The text every value item shows before the first click.
extern const char* const kMeasureUnknown;

// The eight values of a measured polygon.
struct MeasureValues {
  double perimeter, perimeterProjected;
  double netArea, netAreaProjected;
  double grossArea, grossAreaProjected;
  double holesArea, holesAreaProjected;
};

// The measures' state: the start point of the point measure, whether a click gave values, the
// angle form (0: 0 to 360 counter-clockwise, 1: the same directions as negative angles) and
// the last polygon values.
struct MeasureStateRecord {
  Vec3 start;
  int32_t valid;
  int32_t angleForm;
  MeasureValues poly;
};
extern MeasureStateRecord MeasureState;

int32_t MeasurePoint(int32_t msg, int32_t arg);
int32_t MeasurePoly(int32_t msg, int32_t arg);
// The eight values of a polygon, projected onto the working plane (the base plane when there
// is no working plane). A polygon off any real plane or an open one gets its perimeters only.
void MeasurePolyValues(POLY* polygon, MeasureValues* out);
int32_t Dyn_Measure1(int32_t id, int32_t notification, intptr_t argument);
int32_t Dyn_Measure2(int32_t id, int32_t notification, intptr_t argument);

// ---------------------------------------------------------------------------------------------
// The Divide tool (divide_tool.cpp)
// ---------------------------------------------------------------------------------------------

const int kToolDivide = 63;
// The divide panel's items: hovered index, the count N, hovered distance, total length.
const int kItemDivideIndex = 4248, kItemDivideCount = 4250, kItemDivideDistance = 4252,
          kItemDivideLength = 4254;
const int kPromptDivide = 8295;  // + the step (8295 .. 8297)
const int kDivideCountMin = 2, kDivideCountMax = 999;
const int kCmdDivisionCnstr = 334;

struct DivideStateRecord {
  int32_t count;     // N, the number of parts
  int32_t shown;     // non-zero while a division is shown
  int32_t hovered;   // the division point under the cursor, in steps from the second point
  double length;     // the distance between the two points
  double hoveredDistance;
};
extern DivideStateRecord DivideState;

int32_t Divide(int32_t msg, int32_t arg);
int32_t Proc_Divide(int32_t id, int32_t notification, intptr_t argument);
// Start-up: the panel bound, the count read from the option DivideNumber (1 .. 100, else 2).
void InitDividePanel();
// Command 334: the shown division's points become constructor points (and the tool ends), or
// without a division a constructor point at the reference point.
void MakeDivisionCnstr();

// ---------------------------------------------------------------------------------------------
// The view tools (view_tools.cpp)
// ---------------------------------------------------------------------------------------------

const int kToolRect = 15, kToolZoom = 65, kToolPan = 119;
const int kPromptZoom = 8390;   // + the step
const int kCmdSaveImage = 149;  // "Sa&ve Image..."
// The smallest zoom rectangle side in pixels; a Rect drag must exceed kRectMinPixels.
const double kZoomMinPixels = 4.0;
const int kRectMinPixels = 3;

int32_t Zoom(int32_t msg, int32_t arg);
int32_t Rect(int32_t msg, int32_t arg);
int32_t Pan(int32_t msg, int32_t arg);

// Binds the tools of this header to their codes and their item procedures by name; start-up
// calls it after the status line's procedures are bound.
void RegisterAidTools();
