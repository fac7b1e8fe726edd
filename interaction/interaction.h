// The rubber engine and the drawing tools: what other subsystems call. So far the lasso area
// of the selection by area, the replacing of a polygon of an element by new polygons, the
// current main and sub tool, and the floor numbering of the floor builders with its menu entry.
#pragma once

#include "model/model.h"

// ---------------------------------------------------------------------------------------------
// The lasso area (lasso.cpp)
// ---------------------------------------------------------------------------------------------

// The area drawn with the lasso tool: a closed contour of screen points (the last point joins
// the first) and its bounding rectangle. SetLassoArea copies the points; count 0 clears it.
void SetLassoArea(const Vec2* points, int count);
// Whether a screen point lies in the bounding rectangle of the area (edges included).
int IsInLassoBox(double x, double y);
// Whether a screen point lies inside the area: an odd number of contour crossings of the ray
// from the point towards +x.
int IsInsideLasso(double x, double y);

// ---------------------------------------------------------------------------------------------
// Replacing polygons (replace_poly.cpp)
// ---------------------------------------------------------------------------------------------

// Puts a loose chain of new polygons in the place of a polygon of the element's polygon chain
// (or of a polygon's hole chain); the polygon is left loose for the caller. 1 when replaced;
// 0 and no change when the polygon is not in that chain or an argument is missing.
int ReplacePolyInElem(Node* element, POLY* polygon, POLY* chain);
// ---------------------------------------------------------------------------------------------
// The current tool and the floor numbering
// ---------------------------------------------------------------------------------------------

// The command ids of the current main tool (4387 selection ... 4400, 4554 lights) and of the
// current sub tool (4408 polygons, 4440, 4452, 4458 pick the current building, floor, slab...);
// 0 before a tool has been chosen.
extern int CurMainTool;
extern int CurSubTool;
// Non-zero while a tool's input is in progress: undo and redo then only beep.
extern int RubberOn;

// The number of the first floor that a floor builder makes: 0 or 1.
extern int FloorNumbering;
const int kMenuGroundFloor = 223;  // "&Ground Floor (0)"
const int kMenuFirstFloor = 224;   // "&First Floor (1)"
// The floor-numbering menu entry follows numbering: item 223 is checked for 0, 224 for 1.
void UpdateGroundFloorMenu(int numbering);

// ---------------------------------------------------------------------------------------------
// Sun, drawing styles and select switches (tool_settings.cpp)
// ---------------------------------------------------------------------------------------------

// The sun: direction times distance, the unit direction and the distance.
struct SunVectorRecord {
  Vec3 vector;
  Vec3 direction;
  double distance;
};
extern SunVectorRecord SunVector;
// Takes the sun direction and distance from the options.
void InitSunVector();

// The sun settings of the sun tools: day of the year, local solar time, the site and north.
struct SunSettingsRecord {
  int32_t dayIndex;
  int32_t minutes;
  double latitude;
  double longitude;
  Vec3 north;
};
extern SunSettingsRecord SunSettings;
const int kSunItems[4] = {4234, 4236, 4238, 4240};  // the sun panel's switches in the block
// The 52-byte sun block of the settings blocks: day index, solar time, latitude, longitude,
// north direction, then the states of items 4234, 4236, 4238 and 4240.
void SaveSunState();
int LoadSunState();
int SkipSunState();
// The time-zone offset of the sun tools in minutes.
void SetTimeZone(int minutes);
int GetTimeZone();

// The polygon drawing style, 359 to 362: a negative value only asks; returns the previous.
int SetPolyDrawStyle(int value);
// The three select-tool switches, bits 0 to 2: a negative value only asks; returns the previous.
int SetSelectFlags(int bits);
// The current drawing method: the item id of the pressed drawing-method button.
extern int CurDrawMethod;
