// The drawing services the model store calls: replacing polygons of elements, the element
// switch, prompts, wall and solid builders, element copies, floor shifts and numbering, and
// putting new polygons into the model.
#pragma once

#include "model/model.h"

// ---------------------------------------------------------------------------------------------
// Replacing polygons (replace_poly.cpp)
// ---------------------------------------------------------------------------------------------

// Puts a loose chain of new polygons in the place of a polygon of the element's polygon chain
// (or of a polygon's hole chain); the polygon is left loose for the caller. 1 when replaced;
// 0 and no change when the polygon is not in that chain or an argument is missing.
int ReplacePolyInElem(Node* element, POLY* polygon, POLY* chain);

// The number of the first floor that a floor builder makes: 0 or 1.
extern int FloorNumbering;
const int kMenuGroundFloor = 223;  // "&Ground Floor (0)"
const int kMenuFirstFloor = 224;   // "&First Floor (1)"
// The floor-numbering menu entry follows numbering: item 223 is checked for 0, 224 for 1.
void UpdateGroundFloorMenu(int numbering);

// Drawing services the model store calls (drawing_services.cpp): the element switch, the
// polygon drawing style, the prompt, the builders of walls and solids, the transformation sub
// tool and the copies of elements.
// ---------------------------------------------------------------------------------------------

// Non-zero when the current tool turns a finished drawn polygon into an element (the tool
// groups' MakesElement, set by SetNextCnstr).
extern int ElemSwitch;
// The polygon drawing styles, the menu commands 359 to 362 (SetPolyDrawStyle sets and asks
// it); the second draws parallelograms.
const int kPolyStyleFirst = 359, kPolyStyleParallelogram = 360, kPolyStyleLast = 362;
// The prompt of the status line: PromptPrintf formats string id as a printf format;
// ShowCurrentPrompt shows the current tool's prompt (empty while the tool table is not built).
// (rubber_prompt.cpp) PromptText is the prompt line's buffer.
extern char PromptText[256];
void PromptPrintf(int id, ...);
void ShowCurrentPrompt();
// A WALL of vertical faces standing on the outline's edges, one floor height high (the
// current default), each face on its plane and in the depth list; null for an outline of
// fewer than three vertices. The outline itself is not used up.
Node* BrickWall(POLY* outline);
// The solid builder: a solid of the solid panel's heights standing on the outline (not
// registered), or null.
Node* BuildSolidElem(POLY* outline);
// After a finished input of the selection group: the open undo step is closed; the
// transformation sub tools (4410-4413: move/copy, rotation, mirror, scaling) apply their typed
// panel values to the selection at once; any other sub tool repaints the view.
void RunTransformSubTool();
// A new unlinked node of the node's kind with a copy of its own fields: the polygon chain
// copied with new points (cell and point flags kept), holes and placed objects, adopted and
// scheduled for display; a constructor point set's points copied into new cells (in reverse
// order), the copy on the source's plane. Null with warning 9200/9209 for a kind that cannot
// be copied, 9200/9210 when the chain does not begin with a POLY, or when an allocation failed.
Node* CopyElemNode(Node* node);
// Copies the children of node under copy, in order and recursively; objects only when
// withObjects is set.
void CopyElemSubtree(Node* node, Node* copy, int withObjects);

// Shifting a floor (floor_shift.cpp)
// ---------------------------------------------------------------------------------------------

const int kMsgShiftWithoutPlane = 9320;  // a polygon under a floor to shift has no plane

// 1 when every polygon under the floor (holes included) lies on a plane; otherwise internal
// error 9320 is reported (Unexpected) and the answer is 0.
int CheckFloorShift(FLOOR* floor);
// Moves a floor by a number of storeys and a height: its number changes by levels, its base
// level and every point under it by height (a point shared by several polygons once), and each
// of its polygons is fitted to its plane again. 1 when shifted; 0 for no floor, or when
// CheckFloorShift refused it, and then nothing has changed.
int ShiftFloor(FLOOR* floor, double height, int levels);

// Putting new polygons into the model (insert_polys.cpp)
// ---------------------------------------------------------------------------------------------

// Puts a loose chain of new polygons into the model in the target polygon's place: each enters
// the depth list, one off its plane (0x20) is listed on the HyperPlane, active ones (0x08)
// join the active list, state bits 0x01 and 0x04 are cleared on them, their cells and points;
// then the replacement is made through PushReplacePoly (recorded while undo recording is on),
// which moves the target's placed objects to the first new polygon and deletes or holds the
// target.
void InsertPolysInModel(POLY* target, POLY* chain);
