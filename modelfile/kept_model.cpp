// The current model set aside while a model file is read: every global that holds a part of
// the model (points, planes and their hash, the element trees, terrains, names, lists, undo
// chains, layers, note) moves into one record and the file is read into an empty model. A
// refused file is freed and the record put back whole; a file read to its end makes the record
// be freed instead. The environment blocks are copied into a file in memory of their own, so
// that a refused file's blocks do not stay applied.
#include "modelfile/load_internal.h"

#include <string.h>

#include "display/depth_list_service.h"
#include "display/redraw_service.h"
#include "display/view_state_block_service.h"
#include "exchange/exchange_data_service.h"
#include "interaction/drawing_service.h"
#include "interaction/rubber_service.h"
#include "interaction/tool_settings_service.h"
#include "interaction/tool_state_service.h"
#include "shell/info_service.h"
#include "shell/item_state_service.h"
#include "shell/layer_service.h"
#include "shell/model_file_service.h"
#include "shell/view_service.h"
#include "terrain/terrain.h"
#include "tools/model_lists_service.h"

namespace {

struct KeptModel {
  bool held;
  ModelContext context;
  Node modelHead, cnstrHead;
  TRRN* terrain;
  TRRN* secondTerrain;
  LINK* textHead;
  LINK* activeHead;
  LINK* activeCell;
  LINK* saveActiveHead;
  LINK* hideHead;
  LINK* animHead;
  LINK* newElemHead;
  LINK* selNodeHead;
  GROUP* groups[2];
  UndoStateRecord undo;
  POLY* lastSelPoly;
  PLANE* lastSelPlane;
  CurContext creation, holding;
  ExchangeBlock* exchange;
  int32_t exchangeCount;
  NamedPlane* namedPlanes;
  NamedPlane* removedPlaneNames;  // set aside under the kept undo records
  PLANE* rememberedPlane;
  int floorNumbering;
  char note[kModelNoteSize];
  LayerRecord layers[kLayerCount];  // a copy of LayerTable
  bool layersReady;
  uint8_t curLayer;
  Vec3 boxMin, boxMax;
  int32_t depthOrdered;
  int modified;
  AccessorySwitchRecord accessories;
  bool environmentKept;  // the scratch file holds the environment
  // What replaying the kept environment cannot give back exactly: the building defaults
  // (whose shades a replay keeps), the item states (a file's drawing method and sub tool are
  // pressed without releasing others, its fixings cleared), the mode values and the fixing.
  BuildDefaultsRecord defaults;
  PanelItemStates items;
  int drawMethod, mainTool, subTool, sideCount;
  StatusState status;
  // the view's rebuild flag: replaying the view block sets it, though the view is the same
  int16_t viewChanged;
  // the sun: a replay skips a null vector and scales one of about unit length to the distance
  SunVectorRecord sun;
};

KeptModel kept;

// Writes the environment in force into its file in memory; false when it could not be
// written.
bool WriteEnvironmentCopy() {
  int32_t previous = GetModelFile();
  int saveMode = SaveMode;
  SaveMode = kSaveModeBinary;
  SetModelFile(EnvironmentCopyFile(1));
  SetAbandonWritesAfterFailure(true);
  SaveEnvironment();
  SetAbandonWritesAfterFailure(false);
  bool ok = !ModelWriteFailed();
  SetModelFile(previous);
  SaveMode = saveMode;
  ClearModelFileErrors();
  return ok;
}

// Applies the copied environment again. Its lights belong to the kept context, which has its
// own list: those read here are dropped.
void ReadEnvironmentCopy() {
  int32_t previous = GetModelFile();
  int32_t envVersion = EnvVersion;
  SetModelFile(EnvironmentCopyFile(0));
  ClearModelFileErrors();
  SetEnvVersion(kSaveVersion);
  LightRecord* lights = LightList;
  LightList = nullptr;
  LoadEnvironment(0);
  EndColorLoad();
  ClearLightList();
  LightList = lights;
  SetEnvVersion(envVersion);
  SetModelFile(previous);
}

// What an empty model made by ResetModelGlobals holds of its own: the special planes, the two
// hashes and the exchange blocks. Freed before the kept globals come back over them.
void DiscardEmptyModel() {
  FreeAllPlanes(1);
  HookClearDepthList();
  FreePtrHash(&DepthHash);
  FreeExchangeBlocks();
  ClearLightList();
}

// Moves every model global into the record and leaves an empty model (special planes, new
// hashes, no undo steps).
void TakeModelGlobals(KeptModel* k) {
  FreeSelStructList();  // a cache of the selection: made again on demand
  SaveModelContext(&k->context);
  k->modelHead = ModelHead;
  k->cnstrHead = CnstrHead;
  k->terrain = CurrentTerrain;
  k->secondTerrain = SecondTerrain;
  k->textHead = TextHead;
  k->activeHead = ActiveHead;
  k->activeCell = ActiveCell;
  k->saveActiveHead = SaveActiveHead;
  k->hideHead = HideHead;
  k->animHead = AnimHead;
  k->newElemHead = NewElemHead;
  k->selNodeHead = SelNodeHead;
  k->groups[0] = GroupLists[0];
  k->groups[1] = GroupLists[1];
  k->undo = Undo;
  k->lastSelPoly = LastSelPoly;
  k->lastSelPlane = LastSelPlane;
  k->creation = CreationContext;
  k->holding = HoldingContext;
  k->exchange = ExchangeBlocks;
  k->exchangeCount = ExchangeBlockCount;
  k->namedPlanes = NamedPlanes;
  k->removedPlaneNames = RemovedPlaneNames;
  k->rememberedPlane = RememberedPlane;
  k->floorNumbering = FloorNumbering;
  memcpy(k->note, ModelNote, sizeof k->note);
  memcpy(k->layers, LayerTable, sizeof k->layers);
  k->layersReady = LayerTableReady;
  k->curLayer = CurLayer;
  k->boxMin = ModelBoxMin;
  k->boxMax = ModelBoxMax;
  k->depthOrdered = DepthListOrdered;
  k->modified = ModelModified;
  k->accessories = AccessorySwitches;

  // Nothing of the kept model may be freed by the reset below.
  memset(&PlaneHash, 0, sizeof PlaneHash);
  memset(&DepthHash, 0, sizeof DepthHash);
  DepthListHead = nullptr;
  ExchangeBlocks = nullptr;
  ExchangeBlockCount = 0;
  NewElemHead = nullptr;
  NamedPlanes = nullptr;
  RemovedPlaneNames = nullptr;
  RememberedPlane = nullptr;
  Undo.undoChain = Undo.redoChain = nullptr;
  Undo.steps = Undo.redoSteps = 0;
  Undo.current = Undo.last = nullptr;
  ResetModelGlobals();
  ResetModelBox();
  DepthListOrdered = 1;
}

void PutModelGlobals(const KeptModel* k) {
  RestoreModelContext(&k->context);
  LiveCounters[kCountStrng] = k->context.counters[kCountStrng];
  ModelHead = k->modelHead;
  CnstrHead = k->cnstrHead;
  CurrentTerrain = k->terrain;
  SecondTerrain = k->secondTerrain;
  TextHead = k->textHead;
  ActiveHead = k->activeHead;
  ActiveCell = k->activeCell;
  SaveActiveHead = k->saveActiveHead;
  HideHead = k->hideHead;
  AnimHead = k->animHead;
  NewElemHead = k->newElemHead;
  SelNodeHead = k->selNodeHead;
  GroupLists[0] = k->groups[0];
  GroupLists[1] = k->groups[1];
  Undo = k->undo;
  LastSelPoly = k->lastSelPoly;
  LastSelPlane = k->lastSelPlane;
  CreationContext = k->creation;
  HoldingContext = k->holding;
  ExchangeBlocks = k->exchange;
  ExchangeBlockCount = k->exchangeCount;
  NamedPlanes = k->namedPlanes;
  RemovedPlaneNames = k->removedPlaneNames;
  RememberedPlane = k->rememberedPlane;
  FloorNumbering = k->floorNumbering;
  memcpy(ModelNote, k->note, sizeof ModelNote);
  memcpy(LayerTable, k->layers, sizeof LayerTable);
  LayerTableReady = k->layersReady;
  CurLayer = k->curLayer;
  ModelBoxMin = k->boxMin;
  ModelBoxMax = k->boxMax;
  DepthListOrdered = k->depthOrdered;
  ModelModified = k->modified;
  AccessorySwitches = k->accessories;
  ClearPickState();
  SetSelDirty();
}

// Frees the model in force with all it holds (undo chains included) and the empty model the
// clearing leaves behind; the globals are then free to take a kept model.
void FreeModelInForce() {
  RestoringFlag = 0;
  BrutalClearAll();
  DiscardEmptyModel();
}

}  // namespace

int SetCurrentModelAside() {
  if (kept.held) return 0;
  EscapeAllTools();  // their polygons' points go with the model's point list
  kept.environmentKept = WriteEnvironmentCopy();
  kept.defaults = BuildDefaults;
  SavePanelItemStates(&kept.items);
  kept.drawMethod = CurDrawMethod;
  kept.mainTool = CurMainTool;
  kept.subTool = CurSubTool;
  kept.sideCount = PolySideCount;
  kept.viewChanged = CurView.changed;
  kept.sun = SunVector;
  SaveStatusState(&kept.status);
  TakeModelGlobals(&kept);
  kept.held = true;
  return 1;
}

void PutCurrentModelBack() {
  if (!kept.held) return;
  FreeModelInForce();
  // the environment comes back into an empty model, then the kept globals over it
  if (kept.environmentKept) {
    ResetModelGlobals();
    ReadEnvironmentCopy();
    DiscardEmptyModel();
  }
  BuildDefaults = kept.defaults;
  RestorePanelItemStates(&kept.items);
  CurDrawMethod = kept.drawMethod;
  CurMainTool = kept.mainTool;
  CurSubTool = kept.subTool;
  PolySideCount = kept.sideCount;
  RestoreStatusState(&kept.status);
  PutModelGlobals(&kept);
  CurView.changed = kept.viewChanged;
  SunVector = kept.sun;
  kept.held = false;
}

void FreeModelSetAside() {
  if (!kept.held) return;
  static KeptModel loaded;
  TakeModelGlobals(&loaded);
  FreeModelInForce();
  PutModelGlobals(&kept);
  FreeModelInForce();
  PutModelGlobals(&loaded);
  kept.held = false;
}

bool ModelIsSetAside() { return kept.held; }
