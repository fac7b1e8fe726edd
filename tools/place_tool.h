// The placement tool of library elements (tool codes 58 and 59) and the item procedure of its
// panels; the placement geometry and the panel values are the object library's.
#pragma once

#include <stdint.h>

struct OBJCT;
struct CurveRecord;
struct ORIGO;
struct Vec3;
struct OpenLib;
struct LibEntry;

const int kToolPlaceLibElem = 58, kToolPlaceLibPath = 59, kToolModifyInstance = 60;
const int kSubPlaceSingle = 4507, kSubPlaceAlongPath = 4508, kSubModifyInstance = 4509;
// The panel's items.
const int kItemLockRotation = 5032, kItemLockTilt = 5033, kItemLockScaleX = 5034,
          kItemLockCount1 = 5037, kItemLockCount2 = 5038, kItemTurnWithPath = 5041,
          kItemRotz = 5042, kItemRoty = 5043, kItemScaleX = 5044, kItemScaleZ = 5046,
          kItemCount1 = 5047, kItemCount2 = 5048, kItemPathCount = 5050,
          kItemEndMarksLast = 5051, kItemMirrorX = 5052, kItemMirrorZ = 5054,
          kItemKeepLink = 5056, kItemNameUnder = 5057, kItemNameTop = 5058;
// The prompt of step s is text kPromptPlaceFirst + s.
const int kPromptPlaceFirst = 8000;

// The tool procedure of codes 58 and 59.
int32_t PlaceLibElem(int32_t msg, int32_t arg);
// The item procedure of the panels "putlibobj" and "pathlibobj".
int32_t Dyn_PutLibObj(int32_t id, int32_t notification, intptr_t data);
// The mirror toggle of axis bit (1, 2, 4) set or cleared; a running tool's preview follows.
void ToggleMirror(int bit, int on);
// The free end tangents of an open path's curve: each end's tangent becomes its neighbour's
// tangent mirrored about the end chord, keeping its length.
void FixPathEndTangents(CurveRecord* curve);
// The tool's step counter and the copies its preview holds (for the tests).
int PlaceToolStep();
// Binds the tool procedures and the panel's hooks.
void RegisterPlaceTool();

// ---- the modification of a placed instance (modify_instance.cpp) ---------------------------------

// The tool procedure of code 60 (the name is spelled so in the tool table and the trace).
int32_t ModifyInstane(int32_t msg, int32_t arg);
// The view key's command on the outermost object above the object under the cursor: an
// instance with usable placement values (else a beep) is re-opened in the placement panel with
// its element made current, taken off the screen, and the modification tool started on it.
// 1 when the modification began.
int ModifyInstanceCommand(OBJCT* object);
int BeginModifyInstance(OBJCT* object, OpenLib* library, LibEntry* entry);
// Loads the panel with the instance's values and starts tool 60 on top of the running tool;
// the tool's answer (0: nothing changed, the instance and the panel are back).
int StartModifyInstance(const ORIGO* origin, const ORIGO* liborigin, const Vec3* scale,
                        const Vec3* min, const Vec3* max, int mirror, double rotz, double roty);
// 1 while a modification runs (the panel's values go to it).
int ModifyInstanceRunning();
// The outermost object above the library object under the cursor, or null.
OBJCT* GetTopObjectUnderCursor();
