// The rubber engine and the drawing tools: what other subsystems call. So far the current main
// and sub tool and the floor numbering of the floor builders with its menu entry.
#pragma once

// The command ids of the current main tool (4387 selection ... 4400, 4554 lights) and of the
// current sub tool (4408 polygons, 4440, 4452, 4458 pick the current building, floor, slab...);
// 0 before a tool has been chosen.
extern int CurMainTool;
extern int CurSubTool;

// The number of the first floor that a floor builder makes: 0 or 1.
extern int FloorNumbering;
const int kMenuGroundFloor = 223;  // "&Ground Floor (0)"
const int kMenuFirstFloor = 224;   // "&First Floor (1)"
// The floor-numbering menu entry follows numbering: item 223 is checked for 0, 224 for 1.
void UpdateGroundFloorMenu(int numbering);
