// Calls of the model store into higher subsystems. Each entry is set by the subsystem named
// beside it (Set...ModelHooks at start-up, and each file that holds a called function when it
// is linked); while an entry is null the model store does the plain thing said beside it.
#pragma once

#include <stdarg.h>
#include <stdint.h>

#include "core/vector_math.h"

struct Node;
struct POLY;
struct PLANE;
struct VRTX;
struct CurveRecord;
struct OBJCT;
struct PARCL;
struct ModelContext;

// The kinds of the snap hit the model store tells apart (the shell's kGravityNone and
// kGravityPoint; the shell checks that they agree).
const int kHitNone = 0, kHitPoint = 2;

struct ModelHookTable {
  // ---- shell --------------------------------------------------------------------------------
  // A busy period around a long walk and its ticks (BeginBusy, EndBusy, BusyTick: 1 when the
  // user asked to stop); null: no wait cursor, and the walk is never stopped (0).
  void (*beginBusy)();
  void (*endBusy)();
  int (*busyTick)(int poll);
  // The current element or the selection changed: the info fields are brought up to date;
  // null: there are no info fields.
  void (*infoChanged)();
  // A message in the info field (ShowInfo), or one waited for (WaitInfoMessage); null: no
  // message is shown.
  void (*showInfo)(const char* format, va_list args);
  void (*waitInfoMessage)(const char* format, va_list args);
  // The check mark of a menu command (CheckMenuCmd), the enabling of the menu of the current
  // element (EnableCurrentMenu) and the Redraw command; null: there is no menu, nothing drawn.
  void (*checkMenuCommand)(int id, int checked);
  void (*enableCurrentMenu)(int ctrl);
  void (*redrawCommand)();
  // Whether new polygons are drawn with their vertex marks (MarkDisplay); null: 0.
  int (*markDisplay)();
  // Keeps the status-line prompt for the given (negative) number of ticks (PromptHold); null:
  // there is no prompt to keep.
  void (*holdPrompt)(int ticks);
  // The state of a panel item (GetPanelItemState); null: 0, the item is released.
  int (*panelItemState)(int id);
  // The current layer new nodes are made on (CurLayer); null: layer 0.
  uint8_t (*currentLayer)();
  // Whether the element's kind is shown on the current layers (IsKindOnLayer); null: 1.
  int (*isKindOnLayer)(const Node* element);
  // The model file front end: the model changed (SetModelModified), the autosave timer ran
  // (AutoSaveModel), a new model takes the default name (SetDefaultModelName), the model's
  // options were read (the recent-file and backup counts, the save question) and the
  // recent-file list is shown again (RefreshRecentFiles); null: nothing is done.
  void (*modelModified)();
  void (*autoSaveModel)();
  void (*setDefaultModelName)();
  void (*readFileOptions)();
  void (*refreshRecentFiles)(int flags);
  // Makes the plane the working plane as the user would (SetCurPlane): 1 when it became so;
  // null: 0.
  int (*setCurPlane)(PLANE* plane);
  // The snap hit: forget it (ClearGravity); its kind with its polygon and point (0 and nulls
  // when there is none); a vertex of it replaced by another; null: there is no snap hit.
  void (*clearGravity)();
  int (*gravityHit)(POLY** polygon, VRTX** point);
  void (*gravityPointReplaced)(VRTX* old, VRTX* own);

  // ---- display ------------------------------------------------------------------------------
  // While one of these is null nothing is drawn or scheduled for drawing.
  // The clear and the redraw rectangle grow to take a screen box (AddToClearRect,
  // AddToRedrawRect); the whole view is redrawn, with clear 1 also cleared first.
  void (*addToClearRect)(const Vec3* min, const Vec3* max);
  void (*addToRedrawRect)(const Vec3* min, const Vec3* max);
  void (*redrawView)(int clear);
  // The highlight layer: its colour (SetHilightColor, the old colour; null: 0), a polygon or
  // element marked in a colour (MarkPoly, 0 takes the mark away), the layer shown (ShowHilight).
  int (*setHilightColour)(int32_t colour);
  void (*markPoly)(Node* item, int colour);
  void (*showHilight)();
  // Drawing requests: the whole picture again (DrawFullPicture), the list of a head
  // (DrawModel), a polygon taken off the screen (EraseDisplayedPoly), a vertex's mark redrawn
  // or cleared, a polygon shown again (RedisplayPoly), a polygon's outline in a colour
  // (DrawPolyEdges), a constructor marked (MarkCnstr).
  void (*drawFullPicture)();
  void (*drawModel)(Node* head);
  void (*erasePoly)(POLY* polygon);
  void (*markVertexRedraw)(VRTX* point);
  void (*markVertexClear)(VRTX* point);
  void (*redisplayPoly)(POLY* polygon, int flags);
  void (*drawPolyEdges)(POLY* polygon, int colour, int withHoles);
  void (*markCnstr)(Node* constructor);
  // The view's projection: a vertex projected (ProjectVertex), null: it keeps its screen
  // data (a polygon brought up to date for the view is the geometry kernel's hook,
  // HookUpdatePolyView); whether a plane faces the eye (PlaneFacesEye), null: 0; the polygon
  // under the cursor (PolyUnderCursor), null: none.
  void (*projectVertex)(VRTX* point);
  int (*planeFacesEye)(const PLANE* plane);
  POLY* (*polyUnderCursor)();

  // ---- surfaces -----------------------------------------------------------------------------
  // Frees a polygon's attachment with every block it owns (FreeSurfaceData); null: the model
  // store frees the blocks it knows (texture mapping, recording, extra matrix) and the record,
  // as there are no patches or meshes without the surfaces subsystem.
  void (*freeSurfaceData)(POLY* polygon);
  // A copy of a smooth-curve record (CopyCurve); null: none.
  CurveRecord* (*copyCurve)(const CurveRecord* curve, const Matrix4* matrix);
  // A polygon that goes away is forgotten as the picked surface polygon (ForgetSurfacePoly);
  // the surface polygon picked last (GetCurSurfacePoly), null: none; whether a plane is the
  // temporary plane of a picked surface triangle (IsSurfaceTempPlane), null: no.
  void (*forgetSurfacePoly)(const POLY* polygon);
  POLY* (*curSurfacePoly)();
  bool (*isSurfaceTempPlane)(const PLANE* plane);

  // ---- colour -------------------------------------------------------------------------------
  // The shade and the wire entry chosen last (CurShadeNumber, CurWireNumber); null: entry 0.
  int (*curShade)();
  int (*curWire)();
  // The target's texture mapping fitted from the source's (FitTexMapping); null: the target
  // keeps its own.
  void (*fitTexMapping)(const POLY* source, POLY* target, const Matrix4* matrix);

  // ---- terrain ------------------------------------------------------------------------------
  // The parcel builder of the terrain parcel tool (MakeTerrainParcel), null: no parcel; the
  // one-level terrain undo (RestoreTerrainBackup, 1 when done), null: 0.
  PARCL* (*makeTerrainParcel)(POLY* outline);
  int (*restoreTerrainBackup)();

  // ---- objects ------------------------------------------------------------------------------
  // The parameter block of a placed object freed (FreeInstParams) or brought up to date after
  // the object changed (UpdateInstParams), the opened library elements freed
  // (FreeOpenedLibElems); null: there are no parameters or opened elements, nothing is done.
  void (*freeInstParams)(OBJCT* object);
  void (*updateInstParams)(OBJCT* object);
  void (*freeOpenedLibElems)();
  // The root of the library element being edited, or null when none is (GetCurLibElem); null:
  // none.
  OBJCT* (*curLibElemRoot)();

  // ---- exchange -----------------------------------------------------------------------------
  // The exchange data blocks and the units read from files freed with the model
  // (FreeExchangeBlocks, FreeStkObjects); null: there are none.
  void (*freeExchangeBlocks)();
  void (*freeStkObjects)();

  // ---- interaction --------------------------------------------------------------------------
  // The current main and sub tool (CurMainTool, CurSubTool), read and set; null: the model
  // store keeps the two words itself (ModelToolWords), 0 until set.
  int (*mainTool)();
  int (*subTool)();
  void (*setMainTool)(int tool);
  void (*setSubTool)(int tool);
  // Whether the last mouse-button event was of the second button; null: 0.
  int (*secondButtonClick)();
  // A click on something selected moves it: the drag tool is told to take the selection
  // (DragSelection), then started (CallRubber); null: nothing is dragged.
  void (*markDragSelection)();
  void (*startDragTool)();
  // The lasso of the selection by area, in screen pixels: a point inside its box
  // (IsInLassoBox), inside the lasso itself (IsInsideLasso), a box overlapping its box
  // (LassoBoxOverlaps); null: there is no lasso, 0.
  int (*isInLassoBox)(double x, double y);
  int (*isInsideLasso)(double x, double y);
  int (*lassoBoxOverlaps)(double x0, double y0, double x1, double y1);
  // Every running tool is ended (EscapeAllTools); null: no tool runs.
  void (*escapeAllTools)();

  // ---- depth list ---------------------------------------------------------------------------
  // The display's list of the polygons the view shows, with the pointer hash over its cells
  // (filled by SetDepthListModelHooks, display/depth_list.cpp). A model context carries the
  // list's share in its depthList and depthHash fields, which only these hooks read and write;
  // the live list is the display's own. While an entry is null there is no depth list: no
  // polygon is listed, nothing is marked for drawing, and a context's share stays empty.
  // A polygon put into the list in drawing order (InsertDepthList), or appended unordered with
  // its projection and the model box brought up to date (AppendDepthList).
  void (*depthInsert)(POLY* polygon);
  void (*depthAppend)(POLY* polygon);
  // POLY records returned from undo storage, none of them listed, appended in their order
  // (many at once where the hash allows it); the model box has taken their corners already.
  void (*depthAppendMany)(void* const* polygons, int32_t count);
  // A polygon taken out of the list, its screen box marked for clearing (RemoveDepthList);
  // depthRemoveListed does the same only while the list holds any polygon (a deleted one).
  void (*depthRemove)(POLY* polygon);
  void (*depthRemoveListed)(POLY* polygon);
  // A batch of removals, nested: the polygons leave the list together when the outermost
  // batch ends (BeginDepthRemovals, EndDepthRemovals).
  void (*depthBeginRemovals)();
  void (*depthEndRemovals)();
  // The list emptied with its hash; the empty list counts as ordered (a model cleared).
  void (*depthClear)();
  // The live list gets a new hash, the old one's buckets freed (a model started).
  void (*depthStart)();
  // The live share saved into a context, and made live from one (the model context saved,
  // restored, swapped); a new context's share made (an empty list with its hash); the live
  // share freed (an opened element freed while it is swapped in). A share is let go without
  // being freed (it is kept in a context) by restoring a zeroed context's share.
  void (*depthSave)(ModelContext* ctx);
  void (*depthRestore)(const ModelContext* ctx);
  void (*depthNewContext)(ModelContext* ctx);
  void (*depthFreeLive)();
  // ---- drawing tools: the element builders, outline closing and prompts ---------------------
  // Filled by the interaction layer unless said otherwise.
  // The clicked points of a drawn polygon made into a closed outline by the current command
  // (CloseDrawnPoly; mode 1 fits the plane first), null when refused; null: the polygon as
  // drawn. Whether the current command closes the open polygon (IsClosableCommand); null: 0.
  POLY* (*drawCloseOutline)(POLY* polygon, int mode);
  int (*drawIsClosable)(POLY* polygon);
  // Whether the current tool turns a finished drawn polygon into an element (ElemSwitch);
  // null: 1.
  int (*drawElemSwitch)();
  // The builders of the current tool: the walls standing on an outline (BrickWall), a solid
  // of the solid panel's heights (BuildSolidElem), and, filled by the tools, a building, a
  // floor and a roof of a drawn polygon (BuildBuildingElem, BuildFloorElem, BuildRoofElem);
  // null: nothing is built (null).
  Node* (*drawBrickWall)(POLY* outline);
  Node* (*drawBuildSolid)(POLY* outline);
  Node* (*drawBuildBuilding)(POLY* polygon);
  Node* (*drawBuildFloor)(POLY* polygon);
  Node* (*drawBuildRoof)(POLY* polygon);
  // After a finished input of the selection group the transformation sub tool applies its
  // panel values (RunTransformSubTool); null: the open undo step is closed.
  void (*drawRunTransform)();
  // The status-line prompt: string id as a printf format (PromptPrintf), the current tool's
  // prompt (ShowCurrentPrompt); null: there is no prompt line.
  void (*drawPrompt)(int id, va_list args);
  void (*drawShowToolPrompt)();
  // A new unlinked copy of an element node with its polygons (CopyElemNode) and the copies of
  // its children under the copy (CopyElemSubtree); null: no copy is made (null, nothing).
  Node* (*drawCopyElemNode)(Node* node);
  void (*drawCopyElemSubtree)(Node* node, Node* copy, int withObjects);
  // ---- undo records: the view and the texture mappings they keep ------------------------------
  // display: the view shown changes places with the view a merge's undo record keeps
  // (kUndoViewSize bytes of the display's view record) and is rebuilt before the next drawing;
  // null: there is no view, the record keeps its bytes.
  void (*undoViewExchange)(void* kept);
  // display: the view is rebuilt before its next drawing (an element came back or went away
  // through undo); null: there is no view.
  void (*undoViewChanged)();
  // colour: gives the polygon a kept texture mapping (kTexMappingSize bytes; null: the default
  // mapping), remove and mask as SetPolyTexMapping takes them; null: there are no textures,
  // the polygon keeps its mapping.
  void (*undoTexSetMapping)(POLY* polygon, const void* mapping, int remove, int mask);
  // ---- depth list: the model files ------------------------------------------------------------
  // display: the list a model file's read left is to be put in drawing order again before it is
  // drawn (the model files put and take polygons through the depth list entries above);
  // null: nothing.
  void (*depthUnordered)();
};
extern ModelHookTable ModelHooks;

// The tool words the model store keeps while the interaction layer has not set its hooks.
struct ModelToolWordsRecord {
  int mainTool;
  int subTool;
};
extern ModelToolWordsRecord ModelToolWords;

// The model store's calls through the hooks, with the plain answer while a hook is null.
inline void HookBeginBusy() {
  if (ModelHooks.beginBusy) ModelHooks.beginBusy();
}
inline void HookEndBusy() {
  if (ModelHooks.endBusy) ModelHooks.endBusy();
}
inline int HookBusyTick(int poll) { return ModelHooks.busyTick ? ModelHooks.busyTick(poll) : 0; }
inline void HookInfoChanged() {
  if (ModelHooks.infoChanged) ModelHooks.infoChanged();
}
inline void HookShowInfo(const char* format, ...) {
  if (!ModelHooks.showInfo) return;
  va_list args;
  va_start(args, format);
  ModelHooks.showInfo(format, args);
  va_end(args);
}
inline void HookWaitInfoMessage(const char* format, ...) {
  if (!ModelHooks.waitInfoMessage) return;
  va_list args;
  va_start(args, format);
  ModelHooks.waitInfoMessage(format, args);
  va_end(args);
}
inline void HookCheckMenuCommand(int id, int checked) {
  if (ModelHooks.checkMenuCommand) ModelHooks.checkMenuCommand(id, checked);
}
inline void HookEnableCurrentMenu(int ctrl) {
  if (ModelHooks.enableCurrentMenu) ModelHooks.enableCurrentMenu(ctrl);
}
inline void HookRedrawCommand() {
  if (ModelHooks.redrawCommand) ModelHooks.redrawCommand();
}
inline int HookMarkDisplay() { return ModelHooks.markDisplay ? ModelHooks.markDisplay() : 0; }
inline void HookHoldPrompt(int ticks) {
  if (ModelHooks.holdPrompt) ModelHooks.holdPrompt(ticks);
}
inline int HookPanelItemState(int id) {
  return ModelHooks.panelItemState ? ModelHooks.panelItemState(id) : 0;
}
inline uint8_t HookCurrentLayer() {
  return ModelHooks.currentLayer ? ModelHooks.currentLayer() : 0;
}
inline int HookIsKindOnLayer(const Node* element) {
  return ModelHooks.isKindOnLayer ? ModelHooks.isKindOnLayer(element) : 1;
}
inline void HookModelModified() {
  if (ModelHooks.modelModified) ModelHooks.modelModified();
}
inline void HookAutoSaveModel() {
  if (ModelHooks.autoSaveModel) ModelHooks.autoSaveModel();
}
inline void HookSetDefaultModelName() {
  if (ModelHooks.setDefaultModelName) ModelHooks.setDefaultModelName();
}
inline void HookReadFileOptions() {
  if (ModelHooks.readFileOptions) ModelHooks.readFileOptions();
}
inline void HookRefreshRecentFiles(int flags) {
  if (ModelHooks.refreshRecentFiles) ModelHooks.refreshRecentFiles(flags);
}
inline int HookSetCurPlane(PLANE* plane) {
  return ModelHooks.setCurPlane ? ModelHooks.setCurPlane(plane) : 0;
}
inline void HookClearGravity() {
  if (ModelHooks.clearGravity) ModelHooks.clearGravity();
}
inline int HookGravityHit(POLY** polygon, VRTX** point) {
  if (ModelHooks.gravityHit) return ModelHooks.gravityHit(polygon, point);
  *polygon = nullptr;
  *point = nullptr;
  return kHitNone;
}
inline int HookGravityKind() {
  POLY* polygon;
  VRTX* point;
  return HookGravityHit(&polygon, &point);
}
inline POLY* HookGravityPolygon() {
  POLY* polygon;
  VRTX* point;
  HookGravityHit(&polygon, &point);
  return polygon;
}
inline void HookAddToClearRect(const Vec3* min, const Vec3* max) {
  if (ModelHooks.addToClearRect) ModelHooks.addToClearRect(min, max);
}
inline void HookAddToRedrawRect(const Vec3* min, const Vec3* max) {
  if (ModelHooks.addToRedrawRect) ModelHooks.addToRedrawRect(min, max);
}
inline void HookRedrawView(int clear) {
  if (ModelHooks.redrawView) ModelHooks.redrawView(clear);
}
inline int HookSetHilightColour(int32_t colour) {
  return ModelHooks.setHilightColour ? ModelHooks.setHilightColour(colour) : 0;
}
inline void HookMarkPoly(Node* item, int colour) {
  if (ModelHooks.markPoly) ModelHooks.markPoly(item, colour);
}
inline void HookShowHilight() {
  if (ModelHooks.showHilight) ModelHooks.showHilight();
}
inline void HookDrawFullPicture() {
  if (ModelHooks.drawFullPicture) ModelHooks.drawFullPicture();
}
inline void HookDrawModel(Node* head) {
  if (ModelHooks.drawModel) ModelHooks.drawModel(head);
}
inline void HookErasePoly(POLY* polygon) {
  if (ModelHooks.erasePoly) ModelHooks.erasePoly(polygon);
}
inline void HookMarkVertexRedraw(VRTX* point) {
  if (ModelHooks.markVertexRedraw) ModelHooks.markVertexRedraw(point);
}
inline void HookMarkVertexClear(VRTX* point) {
  if (ModelHooks.markVertexClear) ModelHooks.markVertexClear(point);
}
inline void HookRedisplayPoly(POLY* polygon, int flags) {
  if (ModelHooks.redisplayPoly) ModelHooks.redisplayPoly(polygon, flags);
}
inline void HookDrawPolyEdges(POLY* polygon, int colour, int withHoles) {
  if (ModelHooks.drawPolyEdges) ModelHooks.drawPolyEdges(polygon, colour, withHoles);
}
inline void HookMarkCnstr(Node* constructor) {
  if (ModelHooks.markCnstr) ModelHooks.markCnstr(constructor);
}
inline int HookMainTool() {
  return ModelHooks.mainTool ? ModelHooks.mainTool() : ModelToolWords.mainTool;
}
inline int HookSubTool() {
  return ModelHooks.subTool ? ModelHooks.subTool() : ModelToolWords.subTool;
}
inline void HookSetMainTool(int tool) {
  if (ModelHooks.setMainTool)
    ModelHooks.setMainTool(tool);
  else
    ModelToolWords.mainTool = tool;
}
inline void HookSetSubTool(int tool) {
  if (ModelHooks.setSubTool)
    ModelHooks.setSubTool(tool);
  else
    ModelToolWords.subTool = tool;
}
inline int HookSecondButtonClick() {
  return ModelHooks.secondButtonClick ? ModelHooks.secondButtonClick() : 0;
}
inline void HookMarkDragSelection() {
  if (ModelHooks.markDragSelection) ModelHooks.markDragSelection();
}
inline void HookStartDragTool() {
  if (ModelHooks.startDragTool) ModelHooks.startDragTool();
}
inline void HookProjectVertex(VRTX* point) {
  if (ModelHooks.projectVertex) ModelHooks.projectVertex(point);
}
inline int HookPlaneFacesEye(const PLANE* plane) {
  return ModelHooks.planeFacesEye ? ModelHooks.planeFacesEye(plane) : 0;
}
inline POLY* HookPolyUnderCursor() {
  return ModelHooks.polyUnderCursor ? ModelHooks.polyUnderCursor() : nullptr;
}
inline int HookIsInLassoBox(double x, double y) {
  return ModelHooks.isInLassoBox ? ModelHooks.isInLassoBox(x, y) : 0;
}
inline int HookIsInsideLasso(double x, double y) {
  return ModelHooks.isInsideLasso ? ModelHooks.isInsideLasso(x, y) : 0;
}
inline int HookLassoBoxOverlaps(double x0, double y0, double x1, double y1) {
  return ModelHooks.lassoBoxOverlaps ? ModelHooks.lassoBoxOverlaps(x0, y0, x1, y1) : 0;
}
inline void HookEscapeAllTools() {
  if (ModelHooks.escapeAllTools) ModelHooks.escapeAllTools();
}
void FreeAttachmentBlocks(POLY* polygon);  // model_hooks.cpp
inline void HookFreeSurfaceData(POLY* polygon) {
  if (ModelHooks.freeSurfaceData)
    ModelHooks.freeSurfaceData(polygon);
  else
    FreeAttachmentBlocks(polygon);
}
inline CurveRecord* HookCopyCurve(const CurveRecord* curve, const Matrix4* matrix) {
  return ModelHooks.copyCurve ? ModelHooks.copyCurve(curve, matrix) : nullptr;
}
inline void HookForgetSurfacePoly(const POLY* polygon) {
  if (ModelHooks.forgetSurfacePoly) ModelHooks.forgetSurfacePoly(polygon);
}
inline POLY* HookCurSurfacePoly() {
  return ModelHooks.curSurfacePoly ? ModelHooks.curSurfacePoly() : nullptr;
}
inline bool HookIsSurfaceTempPlane(const PLANE* plane) {
  return ModelHooks.isSurfaceTempPlane ? ModelHooks.isSurfaceTempPlane(plane) : false;
}
inline int HookCurShade() { return ModelHooks.curShade ? ModelHooks.curShade() : 0; }
inline int HookCurWire() { return ModelHooks.curWire ? ModelHooks.curWire() : 0; }
inline void HookFitTexMapping(const POLY* source, POLY* target, const Matrix4* matrix) {
  if (ModelHooks.fitTexMapping) ModelHooks.fitTexMapping(source, target, matrix);
}
inline PARCL* HookMakeTerrainParcel(POLY* outline) {
  return ModelHooks.makeTerrainParcel ? ModelHooks.makeTerrainParcel(outline) : nullptr;
}
inline int HookRestoreTerrainBackup() {
  return ModelHooks.restoreTerrainBackup ? ModelHooks.restoreTerrainBackup() : 0;
}
inline void HookFreeInstParams(OBJCT* object) {
  if (ModelHooks.freeInstParams) ModelHooks.freeInstParams(object);
}
inline void HookUpdateInstParams(OBJCT* object) {
  if (ModelHooks.updateInstParams) ModelHooks.updateInstParams(object);
}
inline void HookFreeOpenedLibElems() {
  if (ModelHooks.freeOpenedLibElems) ModelHooks.freeOpenedLibElems();
}
inline OBJCT* HookCurLibElemRoot() {
  return ModelHooks.curLibElemRoot ? ModelHooks.curLibElemRoot() : nullptr;
}
inline void HookFreeExchangeBlocks() {
  if (ModelHooks.freeExchangeBlocks) ModelHooks.freeExchangeBlocks();
}
inline void HookFreeStkObjects() {
  if (ModelHooks.freeStkObjects) ModelHooks.freeStkObjects();
}
inline void HookGravityPointReplaced(VRTX* old, VRTX* own) {
  if (ModelHooks.gravityPointReplaced) ModelHooks.gravityPointReplaced(old, own);
}
// The depth list (one indirect call each: they run per polygon while building, loading,
// deleting and undoing).
inline void HookDepthInsert(POLY* polygon) {
  if (ModelHooks.depthInsert) ModelHooks.depthInsert(polygon);
}
inline void HookDepthAppend(POLY* polygon) {
  if (ModelHooks.depthAppend) ModelHooks.depthAppend(polygon);
}
inline void HookDepthAppendMany(void* const* polygons, int32_t count) {
  if (ModelHooks.depthAppendMany) ModelHooks.depthAppendMany(polygons, count);
}
inline void HookDepthRemove(POLY* polygon) {
  if (ModelHooks.depthRemove) ModelHooks.depthRemove(polygon);
}
inline void HookDepthRemoveListed(POLY* polygon) {
  if (ModelHooks.depthRemoveListed) ModelHooks.depthRemoveListed(polygon);
}
inline void HookDepthBeginRemovals() {
  if (ModelHooks.depthBeginRemovals) ModelHooks.depthBeginRemovals();
}
inline void HookDepthEndRemovals() {
  if (ModelHooks.depthEndRemovals) ModelHooks.depthEndRemovals();
}
inline void HookDepthClear() {
  if (ModelHooks.depthClear) ModelHooks.depthClear();
}
inline void HookDepthStart() {
  if (ModelHooks.depthStart) ModelHooks.depthStart();
}
void ClearDepthShare(ModelContext* ctx);  // model_context.cpp: an empty list, no hash
inline void HookDepthSaveContext(ModelContext* ctx) {
  if (ModelHooks.depthSave)
    ModelHooks.depthSave(ctx);
  else
    ClearDepthShare(ctx);
}
inline void HookDepthRestoreContext(const ModelContext* ctx) {
  if (ModelHooks.depthRestore) ModelHooks.depthRestore(ctx);
}
inline void HookDepthNewContext(ModelContext* ctx) {
  if (ModelHooks.depthNewContext) ModelHooks.depthNewContext(ctx);
}
inline void HookDepthFreeLive() {
  if (ModelHooks.depthFreeLive) ModelHooks.depthFreeLive();
}
inline void HookDepthUnordered() {
  if (ModelHooks.depthUnordered) ModelHooks.depthUnordered();
}
inline POLY* HookDrawCloseOutline(POLY* polygon, int mode) {
  return ModelHooks.drawCloseOutline ? ModelHooks.drawCloseOutline(polygon, mode) : polygon;
}
inline int HookDrawIsClosable(POLY* polygon) {
  return ModelHooks.drawIsClosable ? ModelHooks.drawIsClosable(polygon) : 0;
}
inline int HookDrawElemSwitch() {
  return ModelHooks.drawElemSwitch ? ModelHooks.drawElemSwitch() : 1;
}
inline Node* HookDrawBrickWall(POLY* outline) {
  return ModelHooks.drawBrickWall ? ModelHooks.drawBrickWall(outline) : nullptr;
}
inline Node* HookDrawBuildSolid(POLY* outline) {
  return ModelHooks.drawBuildSolid ? ModelHooks.drawBuildSolid(outline) : nullptr;
}
inline Node* HookDrawBuildBuilding(POLY* polygon) {
  return ModelHooks.drawBuildBuilding ? ModelHooks.drawBuildBuilding(polygon) : nullptr;
}
inline Node* HookDrawBuildFloor(POLY* polygon) {
  return ModelHooks.drawBuildFloor ? ModelHooks.drawBuildFloor(polygon) : nullptr;
}
inline Node* HookDrawBuildRoof(POLY* polygon) {
  return ModelHooks.drawBuildRoof ? ModelHooks.drawBuildRoof(polygon) : nullptr;
}
void CloseUndoStep();  // undo_steps.cpp
inline void HookDrawRunTransform() {
  if (ModelHooks.drawRunTransform)
    ModelHooks.drawRunTransform();
  else
    CloseUndoStep();
}
inline void HookDrawPrompt(int id, ...) {
  if (!ModelHooks.drawPrompt) return;
  va_list args;
  va_start(args, id);
  ModelHooks.drawPrompt(id, args);
  va_end(args);
}
inline void HookDrawShowToolPrompt() {
  if (ModelHooks.drawShowToolPrompt) ModelHooks.drawShowToolPrompt();
}
inline Node* HookDrawCopyElemNode(Node* node) {
  return ModelHooks.drawCopyElemNode ? ModelHooks.drawCopyElemNode(node) : nullptr;
}
inline void HookDrawCopyElemSubtree(Node* node, Node* copy, int withObjects) {
  if (ModelHooks.drawCopyElemSubtree) ModelHooks.drawCopyElemSubtree(node, copy, withObjects);
}
inline void HookUndoViewExchange(void* kept) {
  if (ModelHooks.undoViewExchange) ModelHooks.undoViewExchange(kept);
}
inline void HookUndoViewChanged() {
  if (ModelHooks.undoViewChanged) ModelHooks.undoViewChanged();
}
inline void HookUndoTexSetMapping(POLY* polygon, const void* mapping, int remove, int mask) {
  if (ModelHooks.undoTexSetMapping) ModelHooks.undoTexSetMapping(polygon, mapping, remove, mask);
}
