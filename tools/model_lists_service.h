// The model's lists that the tools keep: the light list with its file form and Select-menu
// items, the camera path list, the named working planes, the remembered plane and the saved
// camera.
#pragma once

#include <stdint.h>

#include "model/model.h"

// ---- the light list --------------------------------------------------------------------------

// One light of the model, newest first through next. The model file holds the same fields as
// a packed 155-byte record (not this native form).
struct LightRecord {
  LightRecord* next;
  uint8_t kind;   // 1 point light, 2 spot light
  uint8_t flags;  // 0x01 on, 0x02 selected, 0x04 selected before, 0x40 direction fixed
  int32_t colour;  // a Coloroid colour code
  double intensity;
  Vec3 position;
  Vec3 direction;  // unit
  double angle1;   // degrees
  double angle2;   // degrees
  Vec3 foot;       // the point on the working plane below the light
  uint8_t reserved[24];
  Vec3 projected;  // screen x, y and depth of the last projection
  uint8_t viewStamp;
};
extern LightRecord* LightList;  // of the current model context
// Frees every light (blocks of Allocate) and empties the list.
void ClearLightList();

// ---- the camera path list ----------------------------------------------------------------------

// LINK cells whose item is the camera path POLY, carrying its target path on its sibling link.
extern LINK* AnimHead;
// Deletes each entry's polygon chain and frees the cells.
void FreeCameraPath();

// ---- named working planes (plane_names.cpp) ---------------------------------------------------

struct UndoRecord;
// What a name set aside with its plane keeps: the undo record current when the plane went and
// the plane's equation. An in-memory block (36 bytes in the 32-bit program), never written.
struct RemovedPlaneBlock {
  UndoRecord* undo;
  PlaneEq eq;
};

// One name of a plane; the name is stored in the same block.
struct NamedPlane {
  NamedPlane* next;
  PLANE* plane;               // null on the removed list
  RemovedPlaneBlock* saved;   // on the removed list only
  uint8_t builtIn;  // "Base", "YZ" and "ZX": never deleted, renamed or moved
  char name[1];
};
extern NamedPlane* NamedPlanes;   // in lstrcmpA order of the names
extern NamedPlane* RemovedPlaneNames;  // names set aside by undo recording, newest first

// The name of the first entry naming the plane, or null.
const char* PlaneNameOf(const PLANE* plane);
// Inserts a name before the first greater one: its index, 0 when the name is already used
// (nothing added), -1 for a null plane or name or when no block could be had.
int AddPlaneName(PLANE* plane, const char* name);
// Removes the first entry naming the plane; while an undo record is current the name is set
// aside with the plane's equation, to come back when undo makes the plane again.
void RemovePlaneName(const PLANE* plane);
// A plane just made: a name set aside for its equation (each coefficient within 1e-5) is
// given back to it.
void RestorePlaneName(PLANE* plane);
// An undo record is freed: the names set aside under it go.
void DropRemovedPlaneNames(const UndoRecord* record);
void FreeRemovedPlaneNames();
// The fixed planes were made again (mode 0) or the model was reset (mode 1).
void UpdatePlaneList(int mode);

// The working plane that the plane tools keep to make current again when they end; cleared
// when its plane is freed.
extern PLANE* RememberedPlane;

// ---- the Select menu for lights (light_selection.cpp) ----------------------------------------

const uint8_t kLightSelected = 0x02;
const uint8_t kLightSelectedBefore = 0x04;
// The Select-menu items while the light sub tool is active: Select All (184) and Deselect All
// (185) select or deselect every light, keeping the previous selection in kLightSelectedBefore;
// Return to Last Selection (186) exchanges the two. Other items change nothing.
void LightMenuCommand(int id);

// ---- the light list in files and the camera state (light_file.cpp) ---------------------------

// The light list of the current model file (handle 0) or of another file, put back afterwards:
// a u16 count, then the 155-byte light records. SaveLights writes every light (all 1) or the
// selected ones (flag bit 0x02). LoadLights reads a list (versions 6 and later) in file order,
// each record's link and stamp cleared and its flag bits 0x02 and 0x04 cleared; null when there
// is none. LinkLoadedLights puts such a list at the end of the model's light list.
int SaveLights(int32_t handle, int all);
LightRecord* LoadLights(int32_t handle, int version);
void LinkLoadedLights(LightRecord* list);

// The saved camera: the eye and target of the current view when SaveCameraState ran.
struct CameraStateRecord {
  Vec3 eye;
  Vec3 target;
};
extern CameraStateRecord SavedCamera;
void SaveCameraState();
