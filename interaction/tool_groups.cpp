// The tool groups: the fourteen main tools, each with its group of sub tools, the table of
// the sub tool each group remembers and of its panel, the item procedures of the main and sub
// buttons that turn a press into the current main and sub tool and the next tool, the items
// the sub tools force while they are chosen, the start tool (option DefaultTool) and the Edit
// menu texts of the main tool.
#include "interaction/interaction.h"

#include <stdio.h>
#include <string.h>

#include "core/core.h"
#include "core/options.h"
#include "core/sys_check.h"
#include "colour/current_colour_service.h"
#include "display/redraw_service.h"
#include "objects/objects.h"
#include "panels/panels.h"
#include "shell/cursor_service.h"
#include "shell/item_state_service.h"
#include "shell/layer_service.h"
#include "shell/view_service.h"
#include "terrain/terrain.h"
#include "tools/tool_panels.h"
#include "tools/tools.h"
#include "tools/solid_tools.h"
#include "tools/scene_tools.h"

// The sub tool each group starts with, in main-id order. The panel configuration's pressed
// items, once it is read, choose them instead.
static const int16_t kDefaultSubs[kToolGroupCount] = {
    kSubPolygons,       // selection
    kSubTerrainRect,    // parcel and terrain
    kSubBuilding,       // building
    kSubFloor,          // floor
    kSubSlab,           // slab
    kSubBrickWall,      // wall
    kSubRoofFit,        // roof
    kSubPlaceLibElem,   // library
    kSubPrism,          // object
    kSubCnstrLine,      // constructor
    kSubToolAnimation,  // scene
    kSubModifyPoly,     // modifier
    kSubColumn,         // solid
    kSubModifySurface,  // free-form
};

ToolGroupRecord ToolGroupTable[kToolGroupCount] = {
    {kSubPolygons, nullptr},  {kSubTerrainRect, nullptr},   {kSubBuilding, nullptr},
    {kSubFloor, nullptr},     {kSubSlab, nullptr},          {kSubBrickWall, nullptr},
    {kSubRoofFit, nullptr},   {kSubPlaceLibElem, nullptr},  {kSubPrism, nullptr},
    {kSubCnstrLine, nullptr}, {kSubToolAnimation, nullptr}, {kSubModifyPoly, nullptr},
    {kSubColumn, nullptr},    {kSubModifySurface, nullptr},
};

const int kItemSelectCursor = 4002, kItemSelectAlone = 4018;
const int kItemRectBuilding = 5258, kItemRoofKind = 4960, kItemRoofFitKind = 4961;
const int kItemPlaneByMirror = 4188;  // the plane method the mirror tool works with
const int kItemPaintLockFirst = 5142, kItemPaintLockLast = 5146;
const int kItemSurfaceByCurves = 5179, kItemSurfaceOptionA = 5182, kItemSurfaceOptionB = 5183;
const UINT kViewMsgExtrasMode = 1043;
const int kExtrasSelect = 129, kExtrasDraw = 130, kExtrasLasso = 131, kExtrasPickCurrent = 133;

// What the sub tools remember while they force items.
static int RememberedSubType = 0;
static int Remembered4002 = 0, Remembered4018 = 0;
static int RememberedPlaneMethod = 0;
static int RememberedPaintLocks[kItemPaintLockLast - kItemPaintLockFirst + 1];
static HCURSOR KeptFloorCursor = nullptr;
static int FloorCursorHeld = 0;

int DefaultSubTool(int mainId) {
  if (mainId < kMainToolFirst || mainId > kMainToolLast) return 0;
  return kDefaultSubs[mainId - kMainToolFirst];
}

static int ClosePolyForced = 0;

void ResetToolGroups() {
  for (int i = 0; i < kToolGroupCount; ++i) ToolGroupTable[i].rememberedSub = kDefaultSubs[i];
  SolidChoice = kSubPrism;
  ClosePolyForced = 0;
}

static bool IsPress(int32_t notification) {
  return notification == kNotifyPressed || notification == kNotifyKeyPressed;
}

static ToolGroupRecord& Group(int mainId) { return ToolGroupTable[mainId - kMainToolFirst]; }
static bool IsMainTool(int id) { return id >= kMainToolFirst && id <= kMainToolLast; }

// The sub-tool handler of a group, by its main id.
static ItemProc SubHandler(int mainId);
static ItemProc MainHandler(int mainId);

// A button pressed as the panels press it: its item procedure runs through the press. An
// item the configuration does not hold, or one without a bound procedure, gets its handler
// called straight.
static void PressToolButton(int id, ItemProc handler, int32_t notification) {
  PanelItem* item = FindItem(id);
  if (item && item->slot && item->slot->procedure && !IsItemDown(id)) {
    PressItem(id);
    return;
  }
  handler(id, notification, 0);
}

static void PostExtrasMode(int wParam) {
  if (ViewWindow) KX_CHECK(PostMessageA(ViewWindow, kViewMsgExtrasMode, (WPARAM)wParam, 0));
}

// ---- forced items -----------------------------------------------------------------------------

// The close-polygon switch pressed and disabled; its state kept in the select switches.
// ClosePolyForced is set while a sub tool holds the switch forced (a second press of the same
// sub tool does not take the forced state for the user's).

static void Force4176() {
  int flags = SetSelectFlags(-1);
  if (!ToolAppRunning) {
    SetSelectFlags(flags | 1);
    return;
  }
  if (!ClosePolyForced)
    SetSelectFlags(GetPanelItemState(kItemClosePoly) ? (flags | 1) : (flags & ~1));
  ClosePolyForced = 1;
  PressPanelItem(kItemClosePoly);
  DisableItem(kItemClosePoly);
}

static void GiveBack4176() {
  int flags = SetSelectFlags(-1);
  if (!ToolAppRunning) {
    SetSelectFlags(flags & ~1);
    return;
  }
  ClosePolyForced = 0;
  EnableItem(kItemClosePoly);
  if (flags & 1)
    PressPanelItem(kItemClosePoly);
  else
    ReleasePanelItem(kItemClosePoly);
}

void UpdateSelectFlagItem() {
  if (SetSelectFlags(-1) & 1)
    DisableItem(kItemClosePoly);
  else
    EnableItem(kItemClosePoly);
}

// A polygon-input sub-type becomes the selected one.
static void SelectSubType(int id) {
  PressItem(id);
  CurDrawMethod = id;
}

static const int kRectDisabled[] = {kSubTypeSide,     kSubTypeCentre,  kSubTypeDiameter,
                                    kSubTypeVertical, kSubTypeCentre2, kSubTypeDiameter2};

static void ForceRectSubType() {
  RememberedSubType = CurDrawMethod;
  SelectSubType(kSubTypeRect);
  for (int id : kRectDisabled) DisableItem(id);
}

static void GiveBackRectSubType() {
  for (int id : kRectDisabled) EnableItem(id);
  if (RememberedSubType) SelectSubType(RememberedSubType);
}

static void Remember4002() {
  Remembered4002 = GetPanelItemState(kItemSelectCursor) != 0;
  PressPanelItem(kItemSelectCursor);
}

static void Remember4018() {
  Remembered4018 = GetPanelItemState(kItemSelectAlone) != 0;
  ReleasePanelItem(kItemSelectAlone);
}

static void GiveBack4002() {
  if (!Remembered4002) ReleasePanelItem(kItemSelectCursor);
}

static void GiveBack4018() {
  if (Remembered4018) PressPanelItem(kItemSelectAlone);
}

void RememberSelectStates() {
  Remember4002();
  Remember4018();
  SetSelCursorFlag(0);
}

void GiveBackSelectStates() {
  GiveBack4018();
  SetSelCursorFlag(1);
}

// The paint tool: 4002, 4018 and the mapping locks 5142-5146 remembered, the five locks pressed
// and the paint cursor on while it is chosen; all given back when it is left.
static void PaintSteps(bool press) {
  if (press) {
    Remember4002();
    Remember4018();
    for (int id = kItemPaintLockFirst; id <= kItemPaintLockLast; ++id) {
      RememberedPaintLocks[id - kItemPaintLockFirst] = IsItemDown(id) != 0;
      PressItem(id);
    }
    SetSelCursorPaint(1);
    return;
  }
  GiveBack4002();
  GiveBack4018();
  for (int id = kItemPaintLockFirst; id <= kItemPaintLockLast; ++id) {
    if (!RememberedPaintLocks[id - kItemPaintLockFirst]) ReleaseItem(id);
  }
  SetSelCursorPaint(0);
}

// ---- the main handlers ------------------------------------------------------------------------

// The terrain group chosen: the terrain's edges and area drawn as they look without a running
// tool, then the whole picture.
static void ShowTerrainGroup() {
  int32_t active = ConstrActive;
  ConstrActive = 0;
  RefreshTerrainEdges();
  RedrawTerrainArea(1);
  ConstrActive = active;
  DrawFullPicture();
}

// The scene group left: the current constructors drawn again as the other groups see them
// (without the scene's camera and lights).
static void RedrawConstructorsOutsideScene() {
  int main = CurMainTool;
  CurMainTool = 0;
  ClearCurConstructors();
  ShowCurConstructors();
  CurMainTool = main;
}

// Pressed: the old group keeps its current colour and the new group's becomes current, the
// group's main tool becomes current with the sub tool it remembers, its panel is shown in the
// place of the old group's panel, the group's layer column gives the current layer, and the sub
// tool's handler takes the press. Released: the current
// sub tool's handler takes the release, unless the group keeps its releases.
static int32_t MainToolProc(int mainId, int32_t notification, bool passReleases) {
  if (IsPress(notification)) {
    SwitchCurShade(CurMainTool, mainId);
    PanelWindow* oldPanel = IsMainTool(CurMainTool) ? Group(CurMainTool).panel : nullptr;
    CurMainTool = mainId;
    CurSubTool = Group(mainId).rememberedSub;
    SwapPanel(oldPanel, Group(mainId).panel);  // a group without a panel shows none
    SetLayerForTool(mainId);  // the group's kind column gives the current layer
    SetEditMenuTexts(mainId);
    if (mainId == kMainParcel) ShowTerrainGroup();
    if (CurSubTool) PressToolButton(CurSubTool, SubHandler(mainId), notification);
  } else if (notification == kNotifyReleased && passReleases) {
    if (mainId == kMainParcel) DrawFullPicture();
    SubHandler(mainId)(CurSubTool, kNotifyReleased, 0);
    if (mainId == kMainScene) RedrawConstructorsOutsideScene();
  }
  return 0;
}

// The library group's buttons open the library element chooser on a double click, a pop-up
// opening or a right click.
static bool OpensLibChooser(int32_t notification) {
  return notification == kNotifyDoubleClick || notification == kNotifyPopupOpening ||
         notification == kNotifyRightClick;
}

int32_t MainSELECT(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainSelect, n, true); }
int32_t MainPARCEL(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainParcel, n, true); }
int32_t MainBUILD(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainBuilding, n, true); }
int32_t MainFLOOR(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainFloor, n, true); }
int32_t MainSLAB(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainSlab, n, true); }
int32_t MainWALL(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainWall, n, true); }
int32_t MainROOF(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainRoof, n, true); }
int32_t MainOBJECT(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainObject, n, true); }
int32_t MainSOLID(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainSolid, n, true); }
int32_t MainLIBRARY(int32_t, int32_t n, intptr_t) {
  if (OpensLibChooser(n)) {
    ChooseLibElem();
    return 0;
  }
  return MainToolProc(kMainLibrary, n, false);
}
int32_t MainCNSTR(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainCnstr, n, true); }
int32_t MainMDFRS(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainModifier, n, true); }
int32_t MainSCENE(int32_t, int32_t n, intptr_t) { return MainToolProc(kMainScene, n, true); }
int32_t MainFREEFORM(int32_t, int32_t n, intptr_t) {
  return MainToolProc(kMainFreeForm, n, true);
}

// ---- the sub handlers -------------------------------------------------------------------------

// The steps of each group when one of its sub tools is pressed (press) or released.
static void SelectSteps(int id, bool press) {
  bool lasso = id == kSubPolygons || id == kSubElements || id == kSubVertices;
  bool measure = id == kSubMeasurePoint || id == kSubMeasurePoly;
  if (id == kSubPaint) {
    PaintSteps(press);
    if (press) PostExtrasMode(kExtrasSelect);
    return;
  }
  if (press) {
    if (lasso || measure) {
      Remember4002();
      Remember4018();
      PostExtrasMode(kExtrasLasso);
      if (lasso) SetSelCursorMethod(1);
    } else if (id == kSubToolMirror) {
      // the mirror works with the plane method 4188 while it is chosen
      RememberedPlaneMethod = GetPlaneMethod();
      PressItem(kItemPlaneByMirror);
      PostExtrasMode(kExtrasSelect);
    } else if (id == kSubToolCutting || id == kSubTexture) {
      Remember4002();
      PostExtrasMode(kExtrasSelect);
    } else if (id == kSubToolSelProject || id == kSubAdjust) {
      PostExtrasMode(kExtrasLasso);
    } else if (id == kSubVertexRound) {
      Remember4002();
      PostExtrasMode(kExtrasLasso);
    } else {
      PostExtrasMode(kExtrasSelect);
    }
    return;
  }
  if (lasso || measure) {
    GiveBack4002();
    GiveBack4018();
    if (lasso) SetSelCursorMethod(0);
    if ((id == kSubMeasurePoint && CurConstr == kToolMeasurePoint) ||
        (id == kSubMeasurePoly && CurConstr == kToolMeasurePoly))
      EndRubber(0);
  } else if (id == kSubToolMirror) {
    if (RememberedPlaneMethod) PressItem(RememberedPlaneMethod);
  } else if (id == kSubToolCutting || id == kSubTexture) {
    GiveBack4002();
  } else if (id == kSubVertexRound) {
    GiveBack4002();
    PostExtrasMode(kExtrasLasso);
  }
}

// Before the next tool is set: the terrain tools keep the working plane and draw on the base
// plane; the rectangle tool also keeps the current colour index.
static void ParcelPlaneSteps(int id) {
  TerrainWorkPlane = CurPlane;
  if (BasePlane) SetCurPlane(BasePlane);
  if (id == kSubTerrainRect) TerrainColourIndex = CurShadeNumber();
}

static void ParcelSteps(int id, bool press) {
  if (press) {
    PostExtrasMode(kExtrasDraw);
    Force4176();
    if (id == kSubTerrainRect) ForceRectSubType();
    if (id == kSubTerrainPatch) DisableItem(5015);
    return;
  }
  GiveBack4176();
  if (id == kSubTerrainRect) GiveBackRectSubType();
  if (id == kSubTerrainPatch) EnableItem(5015);
}

// Picking the current building, floor or slab.
static void PickCurrentSteps(bool press) {
  if (press) {
    Remember4002();
    Remember4018();
    PostExtrasMode(kExtrasPickCurrent);
    SetSelCursorMethod(1);
    PromptHold = -20;
    EnableCurrentMenu(1);
  } else {
    GiveBack4002();
    GiveBack4018();
    SetSelCursorMethod(0);
    EnableCurrentMenu(1);
  }
}

static void BuildSteps(int id, bool press) {
  if (id == kSubBuilding) {
    if (press) {
      if (GetPanelItemState(kItemRectBuilding)) {
        ForceRectSubType();
        PressPanelItem(kItemRoofKind);
      }
      PostExtrasMode(kExtrasDraw);
      Force4176();
    } else {
      if (GetPanelItemState(kItemRectBuilding)) GiveBackRectSubType();
      GiveBack4176();
    }
  } else if (id == kSubPickBuilding) {
    PickCurrentSteps(press);
  } else if (press) {
    PostExtrasMode(kExtrasDraw);
  }
}

// The floor copy and delete tools pick floors: the arrow overrides the drawing cursor while
// they are chosen, and the override in force before comes back when they are left.
static void FloorCursorSteps(bool press) {
  if (press && !FloorCursorHeld) {
    KeptFloorCursor = SetCursorOverride(ProgramArrowCursor());
    FloorCursorHeld = 1;
  } else if (!press && FloorCursorHeld) {
    SetCursorOverride(KeptFloorCursor);
    KeptFloorCursor = nullptr;
    FloorCursorHeld = 0;
  }
}

static void FloorSteps(int id, bool press) {
  if (id == kSubPickFloor) {
    PickCurrentSteps(press);
  } else if (id == kSubCopyFloor || id == kSubDeleteFloors) {
    FloorCursorSteps(press);
    if (press) {
      PromptHold = -20;
      PostExtrasMode(id == kSubCopyFloor ? kExtrasPickCurrent : kExtrasSelect);
    }
  } else if (press) {
    PostExtrasMode(kExtrasDraw);
  }
}

static void SlabSteps(int id, bool press) {
  if (id == kSubPickSlab) {
    PickCurrentSteps(press);
  } else if (press) {
    PostExtrasMode(kExtrasDraw);
    if (id == kSubSlab) Force4176();
  } else if (id == kSubSlab) {
    GiveBack4176();
  }
}

static void WallSteps(int id, bool press) {
  if (press) {
    PostExtrasMode(kExtrasDraw);
    if (id == kSubWall) Force4176();
  } else if (id == kSubWall) {
    GiveBack4176();
  }
}

static void RoofSteps(int id, bool press) {
  if (press) {
    if (id == kSubFlatRoof || id == kSubRoofFit) {
      Force4176();
      PostExtrasMode(kExtrasDraw);
      PressPanelItem(kItemRoofFitKind);
    } else if (id == kSubRoofNone || id == kSubToolDormer) {
      PostExtrasMode(kExtrasSelect);
    } else {
      PostExtrasMode(kExtrasDraw);
    }
    if (id == kSubGableRoof) {
      ForceRectSubType();
      PressPanelItem(kItemRoofKind);
      Force4176();
    } else if (id == kSubShedRoof) {
      PressPanelItem(kItemRoofKind);
      Force4176();
    } else if (id == kSubToolDormer) {
      PressPanelItem(kItemRoofKind);
    }
    return;
  }
  if (id >= kSubFlatRoof && id <= kSubShedRoof) GiveBack4176();
  if (id == kSubGableRoof) GiveBackRectSubType();
}

static const int kCircleDisabled[] = {kSubTypeSide, kSubTypeDiameter, kSubTypeVertical,
                                      kSubTypeRect, kSubTypeDiameter2};

static void ObjectSteps(int id, bool press) {
  if (press) {
    PostExtrasMode(id == kSubToolProjectSurf ? kExtrasLasso : kExtrasDraw);
    if (id == kSubObject) Force4176();
    if (id == kSubSphere) {
      RememberedSubType = CurDrawMethod;
      SelectSubType(kSubTypeCentre);
      for (int item : kCircleDisabled) DisableItem(item);
    }
    if (id == kSubPrism || id == kSubBox || id == kSubCylinder) SetupPrismPanel(id);
    if (id == kSubPyramid || id == kSubRectPyramid || id == kSubCone) SetupPyramidPanel(id);
    if (id == kSubColumn) SetupColumnPanel();
    return;
  }
  if ((id >= kSubSolidFirst && id <= kSubSolidLast) || id == kSubColumn) LeaveSolidPanel(id);
  if (id == kSubText3d) TextToolRelease(id);
  if (id == kSubObject) GiveBack4176();
  if (id == kSubSphere) {
    for (int item : kCircleDisabled) EnableItem(item);
    if (RememberedSubType) SelectSubType(RememberedSubType);
  }
}

static void CnstrSteps(int mainId, int id, bool press) {
  if (press) {
    PostExtrasMode(kExtrasDraw);
    if (mainId == kMainModifier && id == kSubVertexRound) {
      Remember4002();
      PostExtrasMode(kExtrasLasso);
    } else if (mainId == kMainModifier && (id == kSubMeasurePoint || id == kSubMeasurePoly)) {
      RememberSelectStates();
      PostExtrasMode(kExtrasLasso);
    }
    if (id == kSubHole) Force4176();
    SetLayerForTool(mainId);  // the constructor points have a layer column of their own
    SetEditMenuTexts(kMainCnstr);
    return;
  }
  if (id == kSubVertexRound) {
    GiveBack4002();
    PostExtrasMode(kExtrasLasso);
  } else if (id == kSubMeasurePoint || id == kSubMeasurePoly) {
    GiveBack4002();
    GiveBack4018();
    if (CurConstr == kToolMeasurePoint || CurConstr == kToolMeasurePoly) EndRubber(0);
  }
  if (id == kSubHole) GiveBack4176();
  if (id == kSubTextLines) TextToolRelease(id);
}

// The surface by boundary and the corner surface take some options of the surface panel away
// while curves are chosen as their input (5179).
static void FreeFormSteps(int id, bool press) {
  if (press) {
    PostExtrasMode(kExtrasDraw);
    if ((id == kSubSurfBoundary || id == kSubCornerSurface) && IsItemDown(kItemSurfaceByCurves)) {
      DisableItem(kItemSurfaceOptionA);
      if (id == kSubSurfBoundary) DisableItem(kItemSurfaceOptionB);
    }
  } else if (id == kSubSurfBoundary || id == kSubCornerSurface) {
    EnableItem(kItemSurfaceOptionA);
    EnableItem(kItemSurfaceOptionB);
  }
}

static void SceneSteps(int id, bool press) {
  if (id == kSubPaint) PaintSteps(press);
  if (id == kSubTexture || id == kSubLight) {
    if (press)
      Remember4002();
    else
      GiveBack4002();
  }
  if (press && (id == kSubToolAnimation || id == kSubLight)) {
    ClearCurConstructors();  // the scene's camera or lights come with them
    ShowCurConstructors();
  }
  if (press) {
    PostExtrasMode(id == kSubTexture || id == kSubPaint ? kExtrasSelect : kExtrasDraw);
    SetEditMenuTexts(kMainScene);
  } else if (id == kSubLight) {
    ResetLightPanel();  // leaving the light tool: the light panel shows the template again
  }
}

// Pressed: the item becomes the sub tool and the group remembers it; while another main tool
// is current the group's main button is pressed instead, which brings the item back here.
// Then the next tool is set and the group's own steps run. Released: the group's steps that
// give back what the press forced.
static int32_t SubToolProc(int mainId, int32_t id, int32_t notification) {
  bool press = IsPress(notification);
  if (!press && notification != kNotifyReleased) return 0;
  if (press) {
    CurSubTool = id;
    Group(mainId).rememberedSub = (int16_t)id;
    if (mainId == kMainObject && id >= kSubPrism && id <= kSubColumn) SolidChoice = (int16_t)id;
    if (CurMainTool != mainId) {
      PressToolButton(mainId, MainHandler(mainId), notification);
      return 0;
    }
    if (mainId == kMainParcel) ParcelPlaneSteps(id);
    SetNextCnstr();
    if (id == kSubText3d || id == kSubTextLines) TextToolCommand(id);
    ShowToolPanel(id);
  }
  switch (mainId) {
    case kMainSelect: SelectSteps(id, press); break;
    case kMainParcel: ParcelSteps(id, press); break;
    case kMainBuilding: BuildSteps(id, press); break;
    case kMainFloor: FloorSteps(id, press); break;
    case kMainSlab: SlabSteps(id, press); break;
    case kMainWall: WallSteps(id, press); break;
    case kMainRoof: RoofSteps(id, press); break;
    case kMainObject:
    case kMainSolid: ObjectSteps(id, press); break;
    case kMainCnstr:
    case kMainModifier: CnstrSteps(mainId, id, press); break;
    case kMainScene: SceneSteps(id, press); break;
    case kMainFreeForm: FreeFormSteps(id, press); break;
    default:
      if (press) PostExtrasMode(kExtrasDraw);
      break;
  }
  return 0;
}

int32_t SubSELECT(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainSelect, id, n); }
int32_t SubPARCEL(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainParcel, id, n); }
int32_t SubBUILD(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainBuilding, id, n); }
int32_t SubFLOOR(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainFloor, id, n); }
int32_t SubSLAB(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainSlab, id, n); }
int32_t SubWALL(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainWall, id, n); }
int32_t SubROOF(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainRoof, id, n); }
int32_t SubOBJECT(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainObject, id, n); }
int32_t SubLIBRARY(int32_t id, int32_t n, intptr_t) {
  if (OpensLibChooser(n)) {
    ChooseLibElem();
    return 0;
  }
  return SubToolProc(kMainLibrary, id, n);
}
int32_t SubCNSTR(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainCnstr, id, n); }
int32_t SubMDFRS(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainModifier, id, n); }
int32_t SubSOLID(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainSolid, id, n); }
int32_t SubSCENE(int32_t id, int32_t n, intptr_t) { return SubToolProc(kMainScene, id, n); }
int32_t SubFREEFORM(int32_t id, int32_t n, intptr_t) {
  return SubToolProc(kMainFreeForm, id, n);
}

static ItemProc SubHandler(int mainId) {
  static const ItemProc kHandlers[kToolGroupCount] = {
      SubSELECT, SubPARCEL, SubBUILD,  SubFLOOR, SubSLAB,  SubWALL,  SubROOF,
      SubLIBRARY, SubOBJECT, SubCNSTR, SubSCENE, SubMDFRS, SubSOLID, SubFREEFORM,
  };
  return kHandlers[mainId - kMainToolFirst];
}

static ItemProc MainHandler(int mainId) {
  static const ItemProc kHandlers[kToolGroupCount] = {
      MainSELECT,  MainPARCEL, MainBUILD, MainFLOOR, MainSLAB,  MainWALL,  MainROOF,
      MainLIBRARY, MainOBJECT, MainCNSTR, MainSCENE, MainMDFRS, MainSOLID, MainFREEFORM,
  };
  return kHandlers[mainId - kMainToolFirst];
}

// ---- the start tool ---------------------------------------------------------------------------

// The short help codes of the sub tools: the group's letter and a number.
struct ShortCodeRecord {
  int16_t mainId;
  char letter;
  int16_t number;
  int16_t sub;
};
static const ShortCodeRecord kShortCodes[] = {
    {kMainSelect, 'A', 1, kSubVertices},
    {kMainSelect, 'A', 2, kSubPolygons},
    {kMainSelect, 'A', 3, kSubElements},
    {kMainSelect, 'A', 4, kSubVertexRound},
    {kMainSelect, 'A', 5, kSubToolCutting},
    {kMainSelect, 'A', 6, kSubToolSelProject},
    {kMainSelect, 'A', 7, kSubAdjust},
    {kMainSelect, 'A', 8, kSubMove},
    {kMainSelect, 'A', 9, kSubRotate},
    {kMainSelect, 'A', 10, kSubToolMirror},
    {kMainSelect, 'A', 11, kSubScale},
    {kMainSelect, 'A', 12, kSubPaint},
    {kMainSelect, 'A', 12, kSubMeasurePoint},
    {kMainSelect, 'A', 13, kSubMeasurePoly},
    {kMainSelect, 'A', 13, kSubTexture},
    {kMainParcel, 'T', 1, kSubTerrainRect},
    {kMainParcel, 'T', 2, kSubTerrainModify},
    {kMainParcel, 'T', 3, kSubToolPlateau},
    {kMainParcel, 'T', 4, kSubTerrainNet},
    {kMainParcel, 'T', 5, kSubTerrainParcel},
    {kMainParcel, 'T', 6, kSubTerrainPatch},
    {kMainBuilding, 'B', 1, kSubBuilding},
    {kMainBuilding, 'B', 2, kSubBuildingMove},
    {kMainBuilding, 'B', 3, kSubBuildingRotate},
    {kMainBuilding, 'B', 4, kSubPickBuilding},
    {kMainFloor, 'F', 1, kSubFloor},
    {kMainFloor, 'F', 2, kSubFloorMove},
    {kMainFloor, 'F', 3, kSubFloorRotate},
    {kMainFloor, 'F', 4, kSubCopyFloor},
    {kMainFloor, 'F', 5, kSubDeleteFloors},
    {kMainFloor, 'F', 6, kSubPickFloor},
    {kMainSlab, 'S', 1, kSubSlab},
    {kMainSlab, 'S', 2, kSubPickSlab},
    {kMainWall, 'W', 1, kSubBrickWall},
    {kMainWall, 'W', 2, kSubWall},
    {kMainWall, 'W', 3, kSubWallMove},
    {kMainWall, 'W', 4, kSubWallRotate},
    {kMainRoof, 'R', 1, kSubRoofFit},
    {kMainRoof, 'R', 2, kSubGableRoof},
    {kMainRoof, 'R', 3, kSubShedRoof},
    {kMainRoof, 'R', 4, kSubFlatRoof},
    {kMainRoof, 'R', 5, kSubToolDormer},
    {kMainRoof, 'R', 6, kSubRoofMove},
    {kMainRoof, 'R', 7, kSubRoofRotate},
    {kMainRoof, 'R', 8, kSubRoofNone},
    {kMainLibrary, 'L', 1, kSubPlaceLibElem},
    {kMainLibrary, 'L', 2, kSubPlaceLibCopies},
    {kMainObject, 'O', 1, kSubPrism},
    {kMainObject, 'O', 2, kSubCylinder},
    {kMainObject, 'O', 3, kSubBox},
    {kMainObject, 'O', 4, kSubPyramid},
    {kMainObject, 'O', 5, kSubCone},
    {kMainObject, 'O', 6, kSubRectPyramid},
    {kMainObject, 'O', 7, kSubSphere},
    {kMainObject, 'O', 8, kSubObject},
    {kMainObject, 'O', 9, kSubObjectMove},
    {kMainObject, 'O', 10, kSubObjectRotate},
    {kMainObject, 'O', 11, kSubToolProjectSurf},
    {kMainObject, 'O', 12, kSubText3d},
    {kMainCnstr, 'C', 1, kSubCnstrLine},
    {kMainCnstr, 'C', 2, kSubCnstrPoints},
    {kMainCnstr, 'C', 3, kSubCnstrProject},
    {kMainCnstr, 'C', 4, kSubToolJoin},
    {kMainCnstr, 'C', 5, kCommandBreak},
    {kMainScene, 'E', 1, kSubToolAnimation},
    {kMainScene, 'E', 2, kSubLight},
    {kMainScene, 'E', 3, kSubPaint},
    {kMainScene, 'E', 4, kSubTexture},
    {kMainModifier, 'M', 1, kSubModifyPoly},
    {kMainModifier, 'M', 2, kCommandSmooth},
    {kMainModifier, 'M', 3, kCommandOffset},
    {kMainModifier, 'M', 4, kSubHole},
    {kMainModifier, 'M', 5, kCommandBevel},
    {kMainModifier, 'M', 6, kCommandRound},
    {kMainModifier, 'M', 7, kSubMeasurePoint},
    {kMainModifier, 'M', 8, kSubMeasurePoly},
    {kMainSolid, 'o', 1, kSubColumn},
    {kMainSolid, 'o', 2, kSubStairs},
    {kMainSolid, 'o', 3, kSubGirder},
    {kMainFreeForm, 'G', 1, kSubModifySurface},
    {kMainFreeForm, 'G', 2, kSubSurfBoundary},
    {kMainFreeForm, 'G', 3, kSubCornerSurface},
    {kMainFreeForm, 'G', 4, kSubSurfCurves},
    {kMainFreeForm, 'G', 5, kSubSweepSurf},
    {kMainFreeForm, 'G', 6, kSubRotateSweepSurf},
    {kMainFreeForm, 'G', 7, kSubSurfTrim},
    {kMainFreeForm, 'G', 8, kSubSurfHole},
    {kMainFreeForm, 'G', 9, kSubSurfProject},
    {kMainFreeForm, 'G', 10, kSubSurfTopology},
    {kMainFreeForm, 'G', 11, kSubSurfConnect},
};

int ShortHelpNumber(int mainId, int subId, char* letter) {
  *letter = 0;
  for (const ShortCodeRecord& c : kShortCodes) {
    if (c.mainId != mainId) continue;
    *letter = c.letter;
    if (c.sub == subId) return c.number;
  }
  return 0;
}

int FindDefaultTool(const char* option, int* mainId, int* subId) {
  if (!option || strlen(option) < 2) return 0;
  for (int main = kMainToolFirst; main <= kMainToolLast; ++main) {
    if (!Group(main).panel) continue;
    for (const ShortCodeRecord& c : kShortCodes) {
      if (c.mainId != main) continue;
      char code[8];
      snprintf(code, sizeof code, "%c%d", c.letter, c.number);
      if (strncmp(code, option, 2) != 0) continue;
      *mainId = main;
      *subId = c.sub;
      return 1;
    }
  }
  return 0;
}

// The configured pressed member of the radio group that holds the item, 0 when none.
static int ConfiguredMember(int item) {
  PanelItem* p = FindItem(item);
  return p && p->group ? GetGroupDefaultItem(p->group) : 0;
}

void InitDefaultTool() {
  if (!Group(kMainCnstr).panel) TryAssignItemProc("SubCNSTR", SubMDFRS);
  if (!Group(kMainModifier).panel) TryAssignItemProc("SubMDFRS", SubCNSTR);
  for (int i = 0; i < kToolGroupCount; ++i) {
    int configured = ToolGroupTable[i].panel ? ConfiguredMember(kDefaultSubs[i]) : 0;
    ToolGroupTable[i].rememberedSub = (int16_t)(configured ? configured : kDefaultSubs[i]);
  }
  int solid = ConfiguredMember(kSubPrism);
  SolidChoice = (int16_t)(solid ? solid : kSubPrism);
  if (!CurDrawMethod) {
    int method = ConfiguredMember(kSubTypeVertical);
    CurDrawMethod = method ? method : kSubTypeVertical;
  }
  int main = ConfiguredMember(kMainBuilding);
  if (main < kMainToolFirst || main > kMainToolLast) main = kMainSelect;
  int chosenMain = 0, chosenSub = 0;
  if (FindDefaultTool(DefaultTool.Get(), &chosenMain, &chosenSub)) {
    main = chosenMain;
    Group(main).rememberedSub = (int16_t)chosenSub;
  }
  PressToolButton(main, MainHandler(main), kNotifyPressed);
  if (CurSubTool && CurMainTool == main && !IsItemDown(CurSubTool))
    PressToolButton(CurSubTool, SubHandler(main), kNotifyPressed);
  ToolAppRunning = 1;
}

// ---- the Edit and Structure menu texts --------------------------------------------------------

char EditMenuTexts[7][64];

static const char* PluralSuffix(int mainId) {
  switch (mainId) {
    case kMainBuilding: return " Buildings";
    case kMainFloor: return " Floors";
    case kMainSlab: return " Slabs";
    case kMainWall: return " Walls";
    case kMainRoof: return " Roofs";
    case kMainCnstr:
    case kMainModifier: return CurSubTool == kSubHole ? " Holes" : " Constructors";
    case kMainScene:
      return CurSubTool == kSubLight ? " Lights" : CurSubTool == kSubToolAnimation ? " Scenes" : "";
    case kMainSelect:
    case kMainParcel: return "";
    default: return " Objects";
  }
}

static void SetMenuItemText(int command, const char* text, bool enable, bool setEnable) {
  HMENU menu = MainFrameWindow ? GetMenu(MainFrameWindow) : nullptr;
  if (!menu) return;
  UINT state = GetMenuState(menu, (UINT)command, MF_BYCOMMAND);
  if (state == (UINT)-1) return;  // no such item in this menu
  UINT flags = MF_BYCOMMAND | MF_STRING | (state & (MF_CHECKED | MF_GRAYED | MF_DISABLED));
  if (setEnable) flags = (flags & ~(UINT)(MF_GRAYED | MF_DISABLED)) | (enable ? 0 : MF_GRAYED);
  KX_CHECK(ModifyMenuA(menu, (UINT)command, flags, (UINT_PTR)command, text));
}

void SetEditMenuTexts(int mainId) {
  const char* plural = PluralSuffix(mainId);
  const char* single = CurMainTool == kMainBuilding ? " Building"
                       : CurMainTool == kMainFloor  ? " Floor"
                       : CurMainTool == kMainSlab   ? " Slab"
                                                    : "";
  bool structure = CurMainTool >= kMainBuilding && CurMainTool <= kMainSlab;
  struct {
    int command;
    const char* head;
    const char* suffix;
    const char* tail;
    bool structure;
  } items[] = {
      {kMenuDeleteSelection, "&Delete Selected", plural, "\tShift+DEL", false},
      {kMenuSelectAll, "&Select All", plural, "\tShift+A", false},
      {kMenuDeselectAll, "Deselect &All", plural, "\tShift+D", false},
      {kMenuSetCurrent, "Set as &Current", single, "", true},
      {kMenuNoCurrent, "Set &no Current", single, "", true},
      {kMenuMoveToCurrent, "&Move to Current", single, "", true},
      {kMenuRemoveFromCurrent, "&Remove from Current", single, "", true},
  };
  for (size_t i = 0; i < sizeof items / sizeof items[0]; ++i) {
    snprintf(EditMenuTexts[i], sizeof EditMenuTexts[i], "%s%s%s", items[i].head,
             items[i].suffix, items[i].tail);
    SetMenuItemText(items[i].command, EditMenuTexts[i], structure, items[i].structure);
  }
}
