// The frame menu's command dispatcher: one table row per command or range of commands, naming
// the handler that carries it out. Commands of subsystems not built yet have no handler: their
// row names the service they will call, and choosing them writes that to the trace file and
// beeps. After every command the Shift and Ctrl record and the info fields are brought up to
// date.
#include "shell/shell.h"

#include <stdio.h>
#include <string.h>

#include "core/core.h"
#include "core/options.h"
#include "core/sys_check.h"
#include "display/display.h"
#include "display/picture_output.h"
#include "display/view_transform.h"
#include "exchange/exchange.h"
#include "exchange/stk_import.h"
#include "interaction/interaction.h"
#include "model/model.h"
#include "objects/private_library.h"
#include "panels/panels.h"
#include "surfaces/surfaces.h"
#include "terrain/terrain.h"
#include "tools/tools.h"
#include "tools/floor_tools.h"

FrameCommandObserver FrameCommandHook = nullptr;

const int kFirstPanelCommand = 635;
const int kCmdShowPolyCurve = 555;

typedef void (*MenuHandler)(int id);
struct MenuCommandRow {
  int first, last;
  MenuHandler handler;  // null: the service named is not built yet
  const char* service;
};

// ---- least handling of commands whose subsystem is not built --------------------------------

int UnbuiltCommandCount = 0;

static void UnbuiltCommand(int id, const char* service) {
  ++UnbuiltCommandCount;
  TraceToFile("Menu command %d: %s is not built yet\n", id, service);
  ReportBeep(MB_OK);
}

static void Nothing(int) {}

// ---- redrawing ---------------------------------------------------------------------------------

static void FullRedrawNow() {
  FullRedraw = 1;
  if (!ViewWindow) return;
  KX_CHECK(InvalidateRect(ViewWindow, nullptr, TRUE));
  UpdateWindow(ViewWindow);
}

// ---- display modes -----------------------------------------------------------------------------

static int KeptDepthBuffer = 0;  // the depth-buffer switch of the shaded view
static const int kDisplayDepthBuffer = kDisplayFourth;
static const int kMenuWireFrame = 241, kMenuShaded = 242, kMenuHiddenLines = 243,
                 kMenuContours = 244, kMenuSmooth = 245;

static void SetModeItem(int id, int checked, int flags) {
  EnableMenuCmd(id, flags);
  CheckMenuCmd(id, checked);
}

static void OfferHiddenLines() {
  if (HiddenLinesAvailable()) SetModeItem(kMenuHiddenLines, 0, kMenuEnabled);
}

static void DisplayModeCommand(int id) {
  int32_t* s = DisplaySwitches;
  switch (id) {
    case kMenuWireFrame:
      if (s[kDisplayShaded]) KeptDepthBuffer = s[kDisplayDepthBuffer];
      s[kDisplayShaded] = s[kDisplayHidden] = s[kDisplayDepthBuffer] = 0;
      OfferHiddenLines();
      SetModeItem(kMenuWireFrame, 1, kMenuDisabled);
      SetModeItem(kMenuShaded, 0, kMenuEnabled);
      EnableMenuCmd(kMenuContours, kMenuGreyed);
      EnableMenuCmd(kMenuSmooth, kMenuGreyed);
      break;
    case kMenuShaded:
      s[kDisplayShaded] = s[kDisplayHidden] = 1;
      s[kDisplayDepthBuffer] = KeptDepthBuffer;
      OfferHiddenLines();
      SetModeItem(kMenuWireFrame, 0, kMenuEnabled);
      SetModeItem(kMenuShaded, 1, kMenuDisabled);
      EnableMenuCmd(kMenuContours, kMenuEnabled);
      EnableMenuCmd(kMenuSmooth, kMenuEnabled);
      break;
    case kMenuHiddenLines:
      if (s[kDisplayShaded]) KeptDepthBuffer = s[kDisplayDepthBuffer];
      s[kDisplayShaded] = 0;
      s[kDisplayHidden] = s[kDisplayDepthBuffer] = 1;
      SetModeItem(kMenuHiddenLines, 1, kMenuDisabled);
      SetModeItem(kMenuWireFrame, 0, kMenuEnabled);
      SetModeItem(kMenuShaded, 0, kMenuEnabled);
      EnableMenuCmd(kMenuContours, kMenuGreyed);
      EnableMenuCmd(kMenuSmooth, kMenuGreyed);
      break;
    case kMenuContours:
      s[kDisplayContours] = !s[kDisplayContours];
      CheckMenuCmd(kMenuContours, s[kDisplayContours]);
      break;
    case kMenuSmooth:
      SetSmoothShading(!SetSmoothShading(-1));
      CheckMenuCmd(kMenuSmooth, SetSmoothShading(-1));
      break;
  }
  FullRedrawNow();
}

// ---- File, Edit and Select -----------------------------------------------------------------------

static void NewCommand(int) { FileNewCommand(); }
// The exchange forms of the model: 117 "Convert to STK" (mode 2), 121 (mode 1) and 124 (mode
// 4) save through the Save As dialog in that mode; 542 "Convert from STK" opens with the
// import kind 5.
static void SaveInModeCommand(int id) { SaveDialog(id == 117 ? 2 : id == 121 ? 1 : 4, 1); }
static void OpenStkCommand(int) { OpenDialog(kImportStk); }
static void NameStkObjectCommand(int) { NameOfStkObject(); }
static void OpenCommand(int) { FileOpenCommand(); }
static void SaveCommand(int) { FileSaveCommand(); }
static void SaveAsCommand(int) { FileSaveAsCommand(); }
static void TextDumpCommand(int) { FileTextDumpCommand(); }
static void SaveImageCommand(int) { SaveImageDialog(ViewWindow, GetViewBitmap, 1); }
static void RecentFileCommand(int id) { FileRecentCommand(id - kMenuRecentFirst); }

static void ExitCommand(int) {
  if (MainFrameWindow) KX_CHECK(PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0));
}

static void StartTool(int code) { CallRubber(code, 0, -1); }

// The tool each tool-starting command calls on top of the running one.
static void ToolCommand(int id) {
  static const struct { int id, tool; } kTools[] = {
      {150, 15},  {161, 63},  {163, 118}, {264, 105}, {265, 104}, {286, 65},
      {330, 119}, {370, 66},  {371, 67},  {372, 68},  {373, 69},  {374, 70},
      {375, 71},  {376, 72},  {377, 73}};
  for (const auto& t : kTools)
    if (t.id == id) StartTool(t.tool);
}

static void UndoCommand(int) {
  if (Undo.levels)
    UndoStep();
  else
    UndoNewElem();
}

static void RedoCommand(int) {
  if (Undo.levels) RedoStep();
}

static void ClearAllCommand(int) {
  if (!AskSaveChanges(kAskClearing)) return;
  BrutalClearAll();
  RestartPrivateLibrary();
  DrawFullPicture();
}

// Undo Last Terrain Action: the current terrain and the kept one change places.
static void UndoTerrainCommand(int) {
  ClearGravity();
  SwapTerrain();
  SyncTerrainDisplay();
}

// Clear Terrain: the terrain is kept aside (Undo Last Terrain Action brings it back).
static void ClearTerrainCommand(int) {
  if (!CurrentTerrain || !AskSaveChanges(kAskTerrain)) return;
  ClearGravity();
  ClearTerrain();
  DrawFullPicture();
}

// A command at or above the panel range presses or releases the panel item of that identifier;
// one that names no item does nothing.
static void PanelItemCommand(int id) { PanelCommand(id); }

// Show and drop the smooth curve of the first active polygon.
static void PolyCurveCommand(int id) {
  Node* first = ActiveHead ? static_cast<Node*>(ActiveHead->item) : nullptr;
  if (!first || NodeKind(first) != kKindPoly) return;
  POLY* p = static_cast<POLY*>(first);
  if (id == kCmdShowPolyCurve)
    ShowPolyCurve(p);
  else
    DropPolyCurve(p);
}

static void ClearCnstrCommand(int id) {
  if (!ModelCheckMenuCommand(id)) UnbuiltCommand(id, "ClearCnstrPoints (model store)");
}

static void EditCommand(int id) { EditMenuCommand(id); }
static void WeldCommand(int) { WeldModelPoints(nullptr); }
static void SmoothCommand(int id) { (id == kCmdSmoothSelection ? SmoothSelection : RemoveSmoothing)(); }
static void StructureMenuCommand(int id) { StructureCommand(id); }

static const int kItemSimpleSelect = 4153;

static void SelectModeCommand(int id) {
  CheckMenuRadio(188, 190, id);
  for (int i = 0; i < 3; ++i) ReleasePanelItem(kItemSimpleSelect + i);
  PressPanelItem(kItemSimpleSelect + id - 188);
}

static void ToggleSelSwitch(uint8_t* flag, int menu, int checkedWhenOn) {
  *flag = *flag ? 0 : 1;
  CheckMenuCmd(menu, checkedWhenOn ? *flag : !*flag);
}

static void SelSwitchCommand(int id) {
  switch (id) {
    case kMenuStandardSelect: ToggleSelSwitch(&SelStandard, id, 0); break;
    case kMenuAllGroup: ToggleSelSwitch(&SelAllGroup, id, 1); break;
    case kMenuColorSensitive: ToggleSelSwitch(&SelColorSensitive, id, 1); break;
    case kMenuWithHoles: ToggleSelSwitch(&SelWithHoles, id, 1); break;
  }
}

// ---- Structure -----------------------------------------------------------------------------------

// 223 and 224 switch the floor numbering (the floors renumbered from the old setting), 225 sets
// the current floor as the ground or first floor, 226 renumbers every building.
static void FloorCommand(int id) { FloorMenuCommand(id); }

// ---- layers --------------------------------------------------------------------------------------

static void MoveToLayerCommand(int) { MoveSelectionToLayer(); }
static void LayerSetupCommand(int) { LayerSetup(); }

// ---- View and Display ------------------------------------------------------------------------------

static void PerspectiveCommand(int) {
  TogglePerspective();
  CheckMenuCmd(246, SetPerspective(-1));
}

static void RedrawMenuCommand(int) { RedrawAll(); }
static void AutoScaleCommand(int) { AutoScaleView(); }

// The axis views of the View menu: X, Y, Z and from the other side -X, -Y, -Z.
static void AxisViewCommand(int id) {
  static const int kKinds[] = {1, 2, 3, -1, -2, -3};
  SetAxisView(kKinds[id - 248]);
}

static void HomeViewCommand(int) { HomeView(); }
static void LastViewMenuCommand(int) { LastView(); }
static void FaceViewCommand(int) { FaceView(); }
static void EdgeViewCommand(int) { EdgeView(); }
static void OppositeViewCommand(int) { OppositeView(); }
static void BirdsEyeViewCommand(int) { BirdsEyeView(); }
static void PanoramaMenuCommand(int) { SetPanorama(); }
static void ReversePathCommand(int) { ReverseCameraPath(); }
static void ShadowedPictureCommand(int) { SaveShadowedPicture(); }
static void DeletePathCommand(int) { DeleteCameraPath(); }
static void ObserverMenuCommand(int) { SetObserver(); }
static void TargetMenuCommand(int) { SetTarget(); }
static void NearerCommand(int) { MoveNearer(); }
static void FartherCommand(int) { MoveFarther(); }

// The Observer and Target submenus: Upward, Upward-Left, Left, Downward-Left, Downward,
// Downward-Right, Right, Upward-Right (268 to 275, and 292 to 299 for the target).
static void ObserverMoveCommand(int id) {
  static void (*const kMoves[])() = {MoveObserverUp,   MoveObserverUpLeft,   MoveObserverLeft,
                                     MoveObserverDownLeft, MoveObserverDown, MoveObserverDownRight,
                                     MoveObserverRight,    MoveObserverUpRight};
  kMoves[id - 268]();
}

static void TargetMoveCommand(int id) {
  static void (*const kMoves[])() = {MoveTargetUp,   MoveTargetUpLeft,   MoveTargetLeft,
                                     MoveTargetDownLeft, MoveTargetDown, MoveTargetDownRight,
                                     MoveTargetRight,    MoveTargetUpRight};
  kMoves[id - 292]();
}

// 334: the shown division's points become constructor points.
static void DivisionCnstrCommand(int) { MakeDivisionCnstr(); }

static void OriginalZoomCommand(int) {
  ResetZoomPan();
  ApplyViewChange();
}

// The status items that the Display and Options menus toggle, by menu command.
static const struct { int menu, item; } kStatusToggles[] = {
    {310, 4023}, {311, 4019}, {312, 4020}, {329, 4029}, {313, 4022}, {314, 4021},
    {342, 4002}, {343, 4004}, {344, 4018}, {345, 4024}, {346, 4005}, {367, 4030},
    {348, 4017}};

static void StatusToggleCommand(int id) {
  for (const auto& t : kStatusToggles)
    if (t.menu == id) ToggleStatusItem(t.item);
}

static const int kItemTerrainCut = 5017, kItemTerrainShaded = 5016, kItemTerrainDensity = 5018;

static void SetItem(int id, int pressed) {
  if (pressed)
    PressPanelItem(id);
  else
    ReleasePanelItem(id);
}

static void TerrainDisplayCommand(int id) {
  switch (id) {
    case kMenuDisplayTerrain: {
      TerrainDisplay ^= kTerrainHidden;
      int shown = !(TerrainDisplay & kTerrainHidden);
      CheckMenuCmd(id, shown);
      SetItem(kItemTerrainShown, shown);
      break;
    }
    case 322: case 323:
      if (id == 322) TerrainDisplay |= kTerrainCutByBoundary;
      else TerrainDisplay &= (uint8_t)~kTerrainCutByBoundary;
      CheckMenuRadio(322, 323, id);
      SetItem(kItemTerrainCut, id == 322);
      RefreshTerrainEdges();
      break;
    case 324: case 325:
      if (id == 324) TerrainDisplay |= kTerrainGridNet;
      else TerrainDisplay &= (uint8_t)~kTerrainGridNet;
      CheckMenuRadio(324, 325, id);
      SetItem(kItemTerrainShaded, id == 325);
      break;
    case 326: case 327:
      if (id == 326) TerrainDisplay |= kTerrainDensityLines;
      else TerrainDisplay &= (uint8_t)~kTerrainDensityLines;
      CheckMenuRadio(326, 327, id);
      SetItem(kItemTerrainDensity, id == 326);
      break;
  }
  FollowTerrainWalls();
  RedrawTerrainArea(1);
}

// ---- Options ---------------------------------------------------------------------------------------

// 337 and 339: the grid or the snap options read again, and the view drawn anew with them.
static void ReadGridOptionsCommand(int id) {
  if (id == 337)
    InitGridFromOptions();
  else
    InitSnapFromOptions();
  FullRedrawNow();
}

static void ModifyOriginMenuCommand(int) { ModifyOrigin(); }
static void DefaultOriginMenuCommand(int) { DefaultOriginCommand(); }
static void RestoreConstraintsCommand(int id) { RestoreConstraints(id == 386 ? 1 : 0); }

static void PolyStyleCommand(int id) {
  SetPolyDrawStyle(id);
  CheckMenuRadio(kPolyStyleFirst, kPolyStyleFirst + 3, id);
}

static void FixingLifetimeCommand(int id) {
  SetOneClickFixing(id == 363);
  CheckMenuRadio(363, 364, id);
}

static void PositioningToggleCommand(int id) {
  int (*set)(int) = id == 365 ? SetAutoRefPoint : SetSpareToggle;
  set(!set(-1));
  CheckMenuCmd(id, set(-1));
}

// ---- Help --------------------------------------------------------------------------------------------

static int HelpStarted = 0;

// The help file of a command and the context shown when the ini file does not name the file.
static void HelpCommand(int id) {
  StrOption* option = id == 436 ? &AcceleratorsFile : id == 437 ? &TopicsFile : &TipsFile;
  int context = id == 436 ? 100 : id == 437 ? 200 : 300;
  const char* name = option->Get();
  char buffer[MAX_PATH] = "";
  char* path = name && name[0] ? ResolvePathTo(name, buffer, sizeof buffer) : nullptr;
  DWORD attributes = path ? GetFileAttributesA(path) : INVALID_FILE_ATTRIBUTES;
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    // the help viewer would stop the program with its own question about the missing file
    TraceToFile("Menu command %d: help file '%s' not present\n", id, path ? path : "");
    ShowInfo("The help file %s is not present", name && name[0] ? name : "(none)");
    ReportBeep(MB_OK);
  } else {
    bool named = lstrcmpiA(name, "Kormanex.hlp") != 0;
    HWND owner = ViewWindow ? ViewWindow : MainFrameWindow;
    if (WinHelpA(owner, path, named ? HELP_FORCEFILE : HELP_CONTEXT, named ? 0 : context))
      HelpStarted = 1;
  }
  if (path && path != buffer) Free(path);
}

void QuitHelp() {
  if (!HelpStarted) return;
  WinHelpA(MainFrameWindow, nullptr, HELP_QUIT, 0);
  HelpStarted = 0;
}

static void AboutCommand(int) { ShowAboutWindow(); }

// 415 "&Default Layout" and 416 "&Starting Layout": the panels take the stored arrangement,
// and the info window its strip below them again.
static void ReloadLayoutCommand(int id) {
  ReloadLayout(id == 415 ? 1 : 0);
  PlaceInfoWindow();
}

// ---- Temporary -------------------------------------------------------------------------------------

static const uint8_t kModelCheckingBit = 0x08;

static void SafeCheckingCommand(int id) {
  SafeChecking = !SafeChecking;
  CheckMenuCmd(id, SafeChecking);
}

static void ModelCheckingOffCommand(int) {
  CheckMenuCmd(553, 0);
  EnableMenuCmd(553, kMenuGreyed);
  EnableMenuCmd(554, kMenuGreyed);
  ModelOptions &= (uint8_t)~kModelCheckingBit;
  SetPtrProbing(0);
}

static void CheckModelCommand(int id) { ModelCheckMenuCommand(id); }
static void PlaneConsistencyCommand(int) { CheckPlaneCounts(1); }
static void PlanePolygonsCommand(int) { CheckPlanePolys(); }
static void AdoptOrphansCommand(int) { KillOrphanCnstr(1); }
static void RemoveEmptyCommand(int) { RemoveEmpty(); }
static void DeepListCommand(int) { ShowDeepList(); }

static void RearrangeDeepCommand(int) {
  if (CurPlane) RearrangeDeep(CurPlane);
}

// ---- the dialogs of the Options menu --------------------------------------------------------------

static void AutoSaveSetupCommand(int) { ShowAutoSaveSetup(); }
static void ConversionSetupCommand(int) { ShowConversionSetup(); }
static void GridSnapSetupCommand(int) { GridSnapSetup(); }
static void GridSetupCommand(int) { GridSetup(); }
static void SnapSetupCommand(int) { SnapSetup(); }
static void PreferencesCommand(int) { ShowPreferences(); }

// ---- the table ------------------------------------------------------------------------------------

static const MenuCommandRow kMenuCommands[] = {
    // File
    {101, 101, NewCommand, nullptr},
    {127, 127, OpenCommand, nullptr},
    {109, 109, SaveCommand, nullptr},
    {128, 128, SaveAsCommand, nullptr},
    {117, 117, SaveInModeCommand, nullptr},
    {121, 121, SaveInModeCommand, nullptr},
    {124, 124, SaveInModeCommand, nullptr},
    {544, 544, TextDumpCommand, nullptr},
    {542, 542, OpenStkCommand, nullptr},
    {148, 148, AutoSaveSetupCommand, nullptr},
    {149, 149, SaveImageCommand, nullptr},
    {150, 150, ToolCommand, nullptr},
    {111, 111, nullptr, "SaveLibraryObject (object library)"},
    {103, 103, nullptr, "ChooseLibElem (object library)"},
    {146, 146, nullptr, "ReplaceHomonymousObjects (object library)"},
    {147, 147, nullptr, "UpdateLibraryObjects (object library)"},
    {136, 136, EditCommand, nullptr},
    {135, 135, nullptr, "TextureManagerDialog (texture manager)"},
    {129, 129, nullptr, "SaveTextureLibraryDlg (texture library)"},
    {131, 131, nullptr, "ExportTextureLibraryDlg (texture library)"},
    {132, 133, nullptr, "ImportTextureLibraryDlg (texture library)"},
    {134, 134, nullptr, "ExportTextureTextDlg (texture library)"},
    {122, 122, nullptr, "PrintSetup (rendering)"},
    {123, 123, nullptr, "PrintView (rendering)"},
    {125, 125, ExitCommand, nullptr},
    {137, 145, RecentFileCommand, nullptr},
    // Edit
    {157, 157, UndoCommand, nullptr},
    {158, 158, RedoCommand, nullptr},
    {160, 160, UndoTerrainCommand, nullptr},
    {156, 156, ClearAllCommand, nullptr},
    {159, 159, ClearTerrainCommand, nullptr},
    {162, 162, ClearCnstrCommand, nullptr},
    {161, 161, ToolCommand, nullptr},
    {163, 163, ToolCommand, nullptr},
    {166, 166, EditCommand, nullptr},
    {167, 167, WeldCommand, nullptr},
    {169, 172, EditCommand, nullptr},
    {176, 187, EditCommand, nullptr},
    {191, 192, EditCommand, nullptr},
    {569, 569, nullptr, "MakeTextObject (modelling tools)"},
    // Select
    {188, 190, SelectModeCommand, nullptr},
    {562, 562, SelSwitchCommand, nullptr},
    {564, 566, SelSwitchCommand, nullptr},
    {211, 211, StructureMenuCommand, nullptr},
    {194, 194, MoveToLayerCommand, nullptr},
    {196, 197, SmoothCommand, nullptr},
    {231, 231, nullptr, "SetContourAlwaysVisible (model store)"},
    {232, 232, nullptr, "SetContourVisibleOnPlane (model store)"},
    {233, 233, nullptr, "the always-visible contours display switch (display)"},
    // Structure
    {193, 193, StructureMenuCommand, nullptr},
    {206, 210, StructureMenuCommand, nullptr},
    {212, 215, StructureMenuCommand, nullptr},
    {217, 222, StructureMenuCommand, nullptr},
    {223, 226, FloorCommand, nullptr},
    {227, 227, WeldCommand, nullptr},
    // View
    {246, 246, PerspectiveCommand, nullptr},
    {248, 253, AxisViewCommand, nullptr},
    {254, 254, HomeViewCommand, nullptr},
    {255, 255, LastViewMenuCommand, nullptr},
    {256, 256, FaceViewCommand, nullptr},
    {257, 257, EdgeViewCommand, nullptr},
    {258, 258, OppositeViewCommand, nullptr},
    {259, 259, BirdsEyeViewCommand, nullptr},
    {261, 261, PanoramaMenuCommand, nullptr},
    {262, 262, ObserverMenuCommand, nullptr},
    {263, 263, TargetMenuCommand, nullptr},
    {264, 265, ToolCommand, nullptr},
    {266, 266, NearerCommand, nullptr},
    {290, 290, NearerCommand, nullptr},
    {267, 267, FartherCommand, nullptr},
    {291, 291, FartherCommand, nullptr},
    {268, 275, ObserverMoveCommand, nullptr},
    {292, 299, TargetMoveCommand, nullptr},
    {308, 308, RedrawMenuCommand, nullptr},
    {309, 309, AutoScaleCommand, nullptr},
    {286, 286, ToolCommand, nullptr},
    {287, 287, OriginalZoomCommand, nullptr},
    {330, 330, ToolCommand, nullptr},
    {334, 334, DivisionCnstrCommand, nullptr},
    // Display
    {241, 245, DisplayModeCommand, nullptr},
    {378, 378, nullptr, "RenderSetupDialog (rendering)"},
    {321, 321, nullptr, "RenderModel (rendering)"},
    {328, 328, nullptr, "RayTraceModel (rendering)"},
    {320, 320, ShadowedPictureCommand, nullptr},
    {276, 276, nullptr, "AnimSetupDialog (animation)"},
    {559, 559, nullptr, "RunAnimation (animation)"},
    {280, 280, ReversePathCommand, nullptr},
    {281, 281, DeletePathCommand, nullptr},
    {310, 314, StatusToggleCommand, nullptr},
    {329, 329, StatusToggleCommand, nullptr},
    {315, 315, TerrainDisplayCommand, nullptr},
    {322, 327, TerrainDisplayCommand, nullptr},
    // Options
    {358, 358, GridSnapSetupCommand, nullptr},
    {336, 336, GridSetupCommand, nullptr},
    {338, 338, SnapSetupCommand, nullptr},
    {337, 337, ReadGridOptionsCommand, nullptr},
    {339, 339, ReadGridOptionsCommand, nullptr},
    {195, 195, LayerSetupCommand, nullptr},
    {379, 379, ConversionSetupCommand, nullptr},
    {340, 340, ModifyOriginMenuCommand, nullptr},
    {341, 341, DefaultOriginMenuCommand, nullptr},
    {342, 346, StatusToggleCommand, nullptr},
    {367, 367, StatusToggleCommand, nullptr},
    {348, 348, StatusToggleCommand, nullptr},
    {381, 383, PlaneMenuCommand, nullptr},
    {370, 377, ToolCommand, nullptr},
    {363, 364, FixingLifetimeCommand, nullptr},
    {365, 366, PositioningToggleCommand, nullptr},
    {359, 362, PolyStyleCommand, nullptr},
    {384, 384, RestoreConstraintsCommand, nullptr},
    {386, 386, RestoreConstraintsCommand, nullptr},
    {354, 354, PreferencesCommand, nullptr},
    // Window
    {288, 288, nullptr, "OpenViewNavigator (OpenGL navigation)"},
    {415, 416, ReloadLayoutCommand, nullptr},
    // Help
    {436, 438, HelpCommand, nullptr},
    {126, 126, AboutCommand, nullptr},
    // Temporary
    {543, 543, NameStkObjectCommand, nullptr},
    {536, 536, SafeCheckingCommand, nullptr},
    {553, 553, ModelCheckingOffCommand, nullptr},
    {554, 554, CheckModelCommand, nullptr},
    {539, 539, PlaneConsistencyCommand, nullptr},
    {540, 540, PlanePolygonsCommand, nullptr},
    {541, 541, AdoptOrphansCommand, nullptr},
    {568, 568, RemoveEmptyCommand, nullptr},
    {550, 550, DeepListCommand, nullptr},
    {551, 551, RearrangeDeepCommand, nullptr},
    {557, 557, nullptr, "GenSurfGrid (curves and surfaces)"},
    {560, 561, nullptr, "EndSurfGrid (curves and surfaces)"},
    {555, 556, PolyCurveCommand, nullptr},
    {548, 549, Nothing, nullptr},  // greyed in the menu
    {998, 999, nullptr, "DxfDialog (exchange formats)"},
    // the demo menu's play, switch, command, record and language items
    {450, 534, nullptr, "the demo recorder"},
    // the panels' own commands
    {kFirstPanelCommand, 0xFFFF, PanelItemCommand, nullptr},
};

static const MenuCommandRow* FindMenuCommandRow(int id) {
  for (const MenuCommandRow& row : kMenuCommands)
    if (id >= row.first && id <= row.last) return &row;
  return nullptr;
}

int IsMenuCommandHandled(int id) {
  const MenuCommandRow* row = FindMenuCommandRow(id);
  return row ? (row->handler ? 1 : 2) : 0;
}

void FrameMenuCommand(HWND window, int notify, int command, int lParam) {
  (void)window;
  (void)notify;
  (void)lParam;
  if (FrameCommandHook) FrameCommandHook(command);
  if (!UnitMenuCommand(command)) {
    const MenuCommandRow* row = FindMenuCommandRow(command);
    if (row && row->handler)
      row->handler(command);
    else if (row)
      UnbuiltCommand(command, row->service);
  }
  SyncShiftCtrlKeys();
  RefreshInfoFields();
}
