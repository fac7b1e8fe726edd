// The placement tool of library elements (tool codes 58 and 59) and the item procedure of its
// panels; the placement geometry and the panel values are the object library's.
#pragma once

#include <stdint.h>

const int kToolPlaceLibElem = 58, kToolPlaceLibPath = 59;
const int kSubPlaceSingle = 4507, kSubPlaceAlongPath = 4508;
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
// The tool's step counter and the copies its preview holds (for the tests).
int PlaceToolStep();
// Binds the tool procedures and the panel's hooks.
void RegisterPlaceTool();
