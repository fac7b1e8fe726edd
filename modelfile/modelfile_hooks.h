// What the model files ask of the higher layers. The sections of model and layout files that
// hold a higher subsystem's state are written, read and skipped through a table of section
// handlers that each subsystem registers at start-up; the other upward calls (busy progress,
// the model's name, the depth list, named planes) go through ModelFileHooks, filled the same
// way; the parts of the model set aside while a file is read are kept by their owners. The
// model-file code includes nothing above its own layer.
#pragma once

#include <stdint.h>

#include "core/core.h"
// busy periods (HookBeginBusy, HookEndBusy, HookBusyTick) and polygon views
// (HookUpdatePolyView) come through the model store's and the geometry kernel's own hooks
#include "geometry/geometry_hooks.h"
#include "model/model_hooks.h"

struct CurveRecord;
struct InstParams;
struct LINK;
struct Matrix4;
struct Node;
struct OBJCT;
struct OpenedLibElem;
struct ViewRecord;
struct PLANE;
struct POLY;
struct TRRN;

// ---- sections of higher subsystems ------------------------------------------------------------

// The sections, named by their place; where each stands in the model and layout files is
// fixed by the writers here (SaveEnvironment, SaveModel, SaveLayoutState) and never changes.
enum ModelFileSection {
  kSectionViewBlocks,   // shell: the view, display, mode and building-defaults blocks
  kSectionRenderSetup,  // render: the render settings
  kSectionAnimSetup,    // render: the animation settings
  kSectionSunState,     // interaction: the sun and the time of day
  kSectionPalette,      // shell: the special colours of the main palette
  kSectionPreferences,  // shell: undo levels, time zone, tolerances, home view, steps, raster
  kSectionUnitState,    // panels: the units of the status-line values
  kSectionLights,       // tools: the lights of the model (model files only)
  kSectionLayers,       // shell: the layer table
  kSectionCount
};

// The form of the file a section is written into or read from.
const int kSectionInModel = 0;
const int kSectionInLayout = 1;
const int kSectionMerged = 2;  // a model file merged into the current model (loads only)

// One subsystem's handlers of its section. version is the file's environment or layout
// version, form one of the above. Every handler but restore must be given.
struct ModelFileSectionHandlers {
  const char* name;                            // for the message of a missing registration
  void (*save)(int form);                      // writes the state in force
  int (*load)(int version, int form);          // reads and applies it; 0 when short or damaged
  int (*skip)(int version, int form);          // reads past it; 0 when short
  int (*check)(int version, int form);         // reads and checks it as load does, applying
                                               // nothing; null: skip serves as the check
  void (*restore)();                           // gives back what a load of a file later refused
                                               // left applied; null: nothing to give back
  // reads the section of a model file merged into the current model, whose elements hang
  // under the two merge heads; 0 when short or damaged; null: skip
  int (*loadMerged)(int version, Node* mergedTree, Node* mergedCnstrs);
};

// Registers (or replaces) the handlers of a section.
void RegisterModelFileSection(int section, const ModelFileSectionHandlers& handlers);
// Removes them again (the tests of a missing registration).
void UnregisterModelFileSection(int section);
const ModelFileSectionHandlers* ModelFileSectionOf(int section);

// The name of the first section (or the per-polygon data, or a hook that the files' contents
// need) that has no handlers, null when all have. SaveModel, LoadModel and the layout readers refuse to work with a part of the table
// missing (a file written without a section would be shorter and unreadable), and say which.
const char* MissingModelFileHandler();
// The head of the animation pairs' list (an empty list of its own while the hook is null).
LINK** AnimPairs();

// Calls of a registered section; the section must have its handlers (see above).
void SaveSection(int section, int form);
int LoadSection(int section, int version, int form);
int SkipSection(int section, int version, int form);
int CheckSection(int section, int version, int form);
void RestoreSection(int section);
int LoadMergedSection(int section, int version, Node* mergedTree, Node* mergedCnstrs);

// ---- data of higher subsystems inside polygon records -----------------------------------------

// The exchange data a polygon carries (exchange fills them; all four must be given).
struct ModelFilePolyDataHandlers {
  int (*toWrite)(const POLY* polygon, int version);  // 1 when the version's form holds it
  void (*save)(const POLY* polygon, int version);
  int (*load)(POLY* polygon, int version);            // 0 when short or damaged
  int (*skip)(int version);                           // 0 when short
};
void RegisterModelFilePolyData(const ModelFilePolyDataHandlers& handlers);
const ModelFilePolyDataHandlers* ModelFilePolyData();  // null while none is registered

// ---- parts of the model set aside while a file is read ----------------------------------------

// A model file is read into an empty model while the model in force is set aside
// (kept_model.cpp): a refused file is freed and the kept model put back, a file read to its end
// makes the kept one be freed. What higher subsystems hold of the model, or must get back when a
// read is refused, is kept by its owner as a part registered here. The parts are called in the
// order of their slots, whatever the order of registration.
enum KeptModelPart {
  kKeptDepthList,     // display: the depth list's order flag; an empty model's list and hash
  kKeptExchangeData,  // exchange: the exchange data blocks
  kKeptModelLists,    // tools: camera paths, named planes, the remembered plane; empty lights
  kKeptPanelItems,    // shell: the toggle items of the panels
  kKeptToolState,     // interaction: drawing method, main and sub tool, the floor numbering
  kKeptStatusLine,    // shell: the side count and the status line's items, locks and fixing
  kKeptLayers,        // shell: the layer table and the current layer
  kKeptModifiedFlag,  // shell: whether the model changed since it was saved or loaded
  kKeptViewState,     // display: the accessory switches and the view's rebuild flag
  kKeptSun,           // interaction: the sun vector
  kKeptPartCount
};

// The models a part holds for a while: the one set aside during the read, and the one just read
// while the model set aside is freed.
const int kKeptAside = 0;
const int kKeptLoaded = 1;
const int kKeptSlotCount = 2;

// One owner's handlers of its part; each may be null, which does nothing.
struct KeptModelPartHandlers {
  const char* name;  // for the trace of a missing registration
  // Before the model is set aside: keeps what a refused read must not leave changed.
  void (*keep)();
  // Moves the part of the model in force into the slot and leaves that of a new empty model.
  void (*setAside)(int slot);
  // Frees what an empty model holds of the part, before a kept model comes back over it.
  void (*discardEmpty)();
  // The environment kept with the model was applied again to an empty model: drops what it
  // read that belongs to the model instead (the lights).
  void (*environmentReplayed)();
  // After a refused read, before the kept model comes back: gives back what keep kept.
  void (*restore)();
  // Brings the part kept in the slot back in force.
  void (*putBack)(int slot);
};

// Registers (or replaces) the handlers of a part; removes them again (the tests of a missing
// registration).
void RegisterKeptModelPart(int part, const KeptModelPartHandlers& handlers);
void UnregisterKeptModelPart(int part);
const KeptModelPartHandlers* KeptModelPartOf(int part);
// The name of the first part nobody registered, null when all are; no model file is read while
// one is missing, as the model set aside would lose that part or leave it to the file read.
const char* MissingKeptModelPart();

// ---- other upward calls -----------------------------------------------------------------------

struct ModelFileHookTable {
  // shell: the name of the current model file; null: an empty name.
  const char* (*modelName)();
  // shell: the file name with its extension replaced (MAX_PATH characters); null: the
  // extension appended to the whole name.
  void (*replaceExtension)(char* out, const char* name, const char* extension);
  // display: draws the whole picture again; null: nothing.
  void (*redrawAll)();
  // display: reads and applies the view state block of files before version 5 from the current
  // model file; 0 when short or damaged (reported). Needed to read such files (checked with
  // the sections).
  int (*readOldViewState)();
  // tools: the head of the list of animation pairs (camera paths) the model files write and
  // read; needed to write and read model files (checked with the sections).
  LINK** (*animPairs)();
  // shell: keeps a copy of the view in force (the view before a merge, for its undo step) and
  // returns it; null: none is kept (null).
  const ViewRecord* (*keepView)();
  // shell: makes the plane a file's context block names the working plane; null: nothing.
  void (*setCurrentPlane)(PLANE* plane);
  // shell: presses a panel item (the merge item once a file is merged); null: nothing.
  void (*pressPanelItem)(int id);
  // panels: the folder of the layout files, ending with a backslash; null: the program's.
  const char* (*layoutFolder)();
  // tools: the name of a named plane, null when it has none. Needed, with addPlaneName, to
  // write and read model files (checked with the sections); null hook: no plane is named.
  const char* (*planeNameOf)(const PLANE* plane);
  // tools: names a plane read from a file; 0 when the name cannot be kept; null: 1, nothing
  // kept.
  int (*addPlaneName)(PLANE* plane, const char* name);

  // ---- colour: colour blocks and texture mappings -----------------------------------------
  // Filled by colour (SetColourModelFileHooks). The colour block of model and layout files
  // (layout: 1 in layout files): written, read and applied (0 when short or damaged), skipped
  // (0 when short); the texture mapping of a polygon record written, read (0 when short or
  // damaged), skipped. These six are needed to write and read files (checked with the
  // sections); null: the write fails, a read or skip gives 0, traced.
  void (*saveColors)(int version, int layout);
  int (*loadColors)(int version, int layout);
  int (*skipColors)(int version, int layout);
  void (*writePolyTexMapping)(const POLY* polygon);
  int (*readPolyTexMapping)(POLY* polygon);
  int (*skipPolyTexMapping)();
  // The colour conversion tables of the file being read: whether there are any, applied to the
  // terrain, freed; a read polygon's colours renumbered through them. Null: there are none,
  // nothing is done.
  bool (*haveColorConv)();
  void (*applyColorConvToTerrain)();
  void (*freeColorConv)();
  void (*mapPolyColors)(POLY* polygon);

  // ---- objects: instance parameters and library state -------------------------------------
  // Filled by objects (SetObjectsModelFileHooks). The parameter block of an instance written
  // (SaveInstParams) and read (LoadInstParams, 1 when read); the library state of layout
  // files written, read and skipped (0 when damaged). These five are needed to write and read
  // files (checked with the sections); null: the write fails, a read gives 0, traced.
  int (*saveInstParams)(OBJCT* object);
  int (*loadInstParams)(OBJCT* object, int version);
  void (*saveLibraryState)();
  int (*loadLibraryState)();
  int (*skipLibraryState)();
  // Null: nothing is done, or none (there are no library elements without the objects).
  InstParams* (*copyInstParams)(OBJCT* object, int number);  // null: no copy
  void (*applyInstParams)(OBJCT* object);
  void (*syncInstParamsHead)(OpenedLibElem* element, OBJCT* object);
  int (*saveInstColorChanges)(OBJCT* root);  // null: 0 runs
  void (*markLibElemLoading)();
  OpenedLibElem* (*openLibraryElem)(OBJCT* object);  // null: none opened
  POLY* (*placementTargetPoly)();                   // null: none
  void (*loadCurrentEntry)();
  void (*freeSkipList)();

  // ---- surfaces: surface data and curves of polygons --------------------------------------
  // Filled by surfaces (SetSurfacesModelFileHooks). A polygon's surface data written, read
  // (0 when short or damaged), skipped (0 when short); its curve record written and read.
  // These five are needed to write and read files (checked with the sections); null: the
  // write fails, a read or skip gives 0, traced.
  void (*saveSurfaceData)(const POLY* polygon);
  int (*loadSurfaceData)(POLY* polygon);
  int (*skipSurfaceData)();
  void (*savePolyCurve)(const POLY* polygon);
  int (*loadPolyCurve)(POLY* polygon);
  // A curve moved by a matrix, a polygon's curve record rebuilt from its vertices (1 when
  // made); null: nothing, 0. (Surface data and curve records are copied through the geometry
  // kernel's and the model store's hooks, HookCopySurfaceData and HookCopyCurve.)
  void (*transformCurve)(CurveRecord* curve, const Matrix4* matrix);
  int (*makePolyCurve)(POLY* polygon, int merge);

  // ---- terrain: grids and their upkeep ----------------------------------------------------
  // Filled by terrain (SetTerrainModelFileHooks). A terrain's grid written and read (0 when
  // short or damaged): needed to write and read files (checked with the sections); null: the
  // write fails, a read gives 0, traced. The terrain edges and normals made again after a
  // read, the terrain display brought up to date after a load; null: nothing.
  void (*saveTerrainGrid)(const TRRN* terrain);
  int (*loadTerrainGrid)(TRRN* terrain);
  void (*refreshTerrainEdges)();
  void (*updateTerrainNormals)();
  void (*syncTerrainDisplay)();
};
extern ModelFileHookTable ModelFileHooks;

inline const char* HookModelName() {
  return ModelFileHooks.modelName ? ModelFileHooks.modelName() : "";
}
void HookReplaceExtension(char* out, const char* name, const char* extension);
inline void HookRedrawAll() {
  if (ModelFileHooks.redrawAll) ModelFileHooks.redrawAll();
}
inline const ViewRecord* HookKeepView() {
  return ModelFileHooks.keepView ? ModelFileHooks.keepView() : nullptr;
}
inline void HookSetCurrentPlane(PLANE* plane) {
  if (ModelFileHooks.setCurrentPlane) ModelFileHooks.setCurrentPlane(plane);
}
inline void HookPressPanelItem(int id) {
  if (ModelFileHooks.pressPanelItem) ModelFileHooks.pressPanelItem(id);
}
inline const char* HookLayoutFolder() {
  return ModelFileHooks.layoutFolder ? ModelFileHooks.layoutFolder() : GetProgramFolder();
}
inline const char* HookPlaneNameOf(const PLANE* plane) {
  return ModelFileHooks.planeNameOf ? ModelFileHooks.planeNameOf(plane) : nullptr;
}
inline int HookAddPlaneName(PLANE* plane, const char* name) {
  return ModelFileHooks.addPlaneName ? ModelFileHooks.addPlaneName(plane, name) : 1;
}

// ---- wrappers of the same-layer blocks (see the table) ----------------------------------------

// The entries a file's contents need: a null one is traced and fails the write or the read.
void HookSaveColors(int version, int layout);
int HookLoadColors(int version, int layout);
int HookSkipColors(int version, int layout);
void HookWritePolyTexMapping(const POLY* polygon);
int HookReadPolyTexMapping(POLY* polygon);
int HookSkipPolyTexMapping();
int HookSaveInstParams(OBJCT* object);
int HookLoadInstParams(OBJCT* object, int version);
void HookSaveLibraryState();
int HookLoadLibraryState();
int HookSkipLibraryState();
void HookSaveSurfaceData(const POLY* polygon);
int HookLoadSurfaceData(POLY* polygon);
int HookSkipSurfaceData();
void HookSavePolyCurve(const POLY* polygon);
int HookLoadPolyCurve(POLY* polygon);
void HookSaveTerrainGrid(const TRRN* terrain);
int HookLoadTerrainGrid(TRRN* terrain);

inline bool HookHaveColorConv() {
  return ModelFileHooks.haveColorConv ? ModelFileHooks.haveColorConv() : false;
}
inline void HookApplyColorConvToTerrain() {
  if (ModelFileHooks.applyColorConvToTerrain) ModelFileHooks.applyColorConvToTerrain();
}
inline void HookFreeColorConv() {
  if (ModelFileHooks.freeColorConv) ModelFileHooks.freeColorConv();
}
inline void HookMapPolyColors(POLY* polygon) {
  if (ModelFileHooks.mapPolyColors) ModelFileHooks.mapPolyColors(polygon);
}
inline InstParams* HookCopyInstParams(OBJCT* object, int number) {
  return ModelFileHooks.copyInstParams ? ModelFileHooks.copyInstParams(object, number) : nullptr;
}
inline void HookApplyInstParams(OBJCT* object) {
  if (ModelFileHooks.applyInstParams) ModelFileHooks.applyInstParams(object);
}
inline void HookSyncInstParamsHead(OpenedLibElem* element, OBJCT* object) {
  if (ModelFileHooks.syncInstParamsHead) ModelFileHooks.syncInstParamsHead(element, object);
}
inline int HookSaveInstColorChanges(OBJCT* root) {
  return ModelFileHooks.saveInstColorChanges ? ModelFileHooks.saveInstColorChanges(root) : 0;
}
inline void HookMarkLibElemLoading() {
  if (ModelFileHooks.markLibElemLoading) ModelFileHooks.markLibElemLoading();
}
inline OpenedLibElem* HookOpenLibraryElem(OBJCT* object) {
  return ModelFileHooks.openLibraryElem ? ModelFileHooks.openLibraryElem(object) : nullptr;
}
inline POLY* HookPlacementTargetPoly() {
  return ModelFileHooks.placementTargetPoly ? ModelFileHooks.placementTargetPoly() : nullptr;
}
inline void HookLoadCurrentEntry() {
  if (ModelFileHooks.loadCurrentEntry) ModelFileHooks.loadCurrentEntry();
}
inline void HookFreeSkipList() {
  if (ModelFileHooks.freeSkipList) ModelFileHooks.freeSkipList();
}
inline void HookTransformCurve(CurveRecord* curve, const Matrix4* matrix) {
  if (ModelFileHooks.transformCurve) ModelFileHooks.transformCurve(curve, matrix);
}
inline int HookMakePolyCurve(POLY* polygon, int merge) {
  return ModelFileHooks.makePolyCurve ? ModelFileHooks.makePolyCurve(polygon, merge) : 0;
}
inline void HookRefreshTerrainEdges() {
  if (ModelFileHooks.refreshTerrainEdges) ModelFileHooks.refreshTerrainEdges();
}
inline void HookUpdateTerrainNormals() {
  if (ModelFileHooks.updateTerrainNormals) ModelFileHooks.updateTerrainNormals();
}
inline void HookSyncTerrainDisplay() {
  if (ModelFileHooks.syncTerrainDisplay) ModelFileHooks.syncTerrainDisplay();
}
