// The frame menu's command dispatcher: one table row per command or range of commands, naming
// the handler that carries it out, and the demo menu's run-time items. Commands of subsystems
// not built yet call the least form of their service in that subsystem, which leaves a trace
// line. After every command the Shift and Ctrl record and the info fields are brought up to
// date.
#include "shell/shell.h"

#include <stdio.h>
#include <string.h>

#include "colour/colour.h"
#include "core/core.h"
#include "core/options.h"
#include "core/sys_check.h"
#include "demo/demo.h"
#include "display/display.h"
#include "display/picture_output.h"
#include "display/view_transform.h"
#include "exchange/exchange.h"
#include "exchange/stk_import.h"
#include "interaction/interaction.h"
#include "model/model.h"
#include "objects/objects.h"
#include "objects/private_library.h"
#include "panels/panels.h"
#include "render/render.h"
#include "surfaces/surfaces.h"
#include "terrain/terrain.h"
#include "textures/textures.h"
#include "tools/tools.h"
#include "tools/floor_tools.h"

FrameCommandObserver FrameCommandHook = nullptr;

const int kFirstPanelCommand = 635;
const int kCmdShowPolyCurve = 555;

typedef void (*MenuHandler)(int id);
struct MenuCommandRow {
  int first, last;
  MenuHandler handler;
};

static void Nothing(int) {}

// ---- redrawing ---------------------------------------------------------------------------------

static void FullRedrawNow() {
  FullRedraw = 1;
  if (!ViewWindow) return;
  KX_CHECK(InvalidateRect(ViewWindow, nullptr, TRUE));
  KX_CHECK(UpdateWindow(ViewWindow));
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

// Clear Constructor Points; with Shift held, the model check and repair instead.
static void ClearCnstrCommand(int id) {
  if (!ModelCheckMenuCommand(id)) DeleteAllCnstrPoints();
}

// ---- the library, the textures and the other services of the File menu ---------------------


// Save Library Object: the selection saved with the library lists showing library objects.
static void SaveLibraryObjectCommand(int) {
  int kept = SetLibraryFilter(1);
  SaveLibraryObject();
  SetLibraryFilter(kept);
}

// Load Library Object: a chosen element takes the library tool.
static void LoadLibraryObjectCommand(int) {
  if (ChooseLibElem() == 1 && CurMainTool != kMainLibrary) PressPanelItem(kMainLibrary);
}

// Replace Homonymous Objects and Update Library Objects work with the library tool, while the
// library dialog is closed.
static void LibraryObjectsCommand(int id) {
  if (IsLibDialogOpen() || CurMainTool != kMainLibrary) return;
  if (id == 146)
    ReplaceHomonymousObjects();
  else
    UpdateLibraryObjects();
}

static void TextureManagerCommand(int) {
  OpenTextureManager(AppInstance, MainFrameWindow, MainPalette ? MainPalette->handle : nullptr);
}

static void TextureLibraryCommand(int id) {
  switch (id) {
    case 129: SaveTextureLibraryDlg(); break;
    case 131: ExportTextureLibraryDlg(); break;
    case 132: case 133: ImportTextureLibraryDlg(id - 132); break;
    case 134: ExportTextureTextDlg(); break;
  }
}

static void PrintSetupCommand(int) { PrintSetup(); }
static void PrintCommand(int) { PrintView(); }
static void MakeTextObjectCommand(int) { MakeTextObject(); }

// ---- the always-visible contours -------------------------------------------------------------

static const int kMenuAlwaysVisible = 231, kMenuVisibleOnPlane = 232, kMenuShowAlwaysVisible = 233;

// The current constructors drawn again: those of other planes appear or go with the list and
// the display switch.
static void RedrawCurConstructors() {
  ClearCurConstructors();
  ShowCurConstructors();
}

static void ContourVisibilityCommand(int id) {
  switch (id) {
    case kMenuAlwaysVisible:
      HyperPlaneAddCnstr();
      break;
    case kMenuVisibleOnPlane:
      HyperPlaneRemoveCnstr();
      RedrawCurConstructors();
      break;
    case kMenuShowAlwaysVisible:
      ShowAlwaysVisibleContours = !ShowAlwaysVisibleContours;
      CheckMenuCmd(id, ShowAlwaysVisibleContours ? kMenuChecked : kMenuUnchecked);
      RedrawCurConstructors();
      break;
  }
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

// ---- rendering and animation ----------------------------------------------------------------------

static void RenderSetupCommand(int) { RenderSetupDialog(0); }
static void RenderCommand(int) { RenderModel(&CurView); }
static void RayTraceCommand(int) { RayTraceModel(&CurView); }

// Animation Setup: the dialog again after every animation run it asked for.
static void AnimSetupCommand(int) {
  for (;;) {
    ShowPrompt("");
    int answer = AnimSetupDialog(0);
    if (answer != kAnimRunFrames && answer != kAnimRunPictures) break;
    RunAnimation(answer);
  }
  ShowCurrentPrompt();
}

static void RunAnimationCommand(int) { RunAnimation(kAnimRunFrames); }
static void NavigatorCommand(int) { OpenViewNavigator(0); }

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

static void SurfaceGridCommand(int id) {
  if (id == 557)
    GenSurfGrid();
  else
    EndSurfGrid(id == 560 ? 1 : 0);
}

static void DxfCommand(int id) { DxfDialog(id == 999 ? 1 : 0); }

// ---- the demo menu's run-time items ---------------------------------------------------------------

static const int kDemoPlayBase = 449, kDemoRecordFirst = 495;

// A play item: the demo file the ini file names for it, when it names one.
static void DemoPlayCommand(int id) {
  char key[16];
  snprintf(key, sizeof key, "play%d", id - kDemoPlayBase);
  StrOption play("Demo", key, "");
  const char* file = play.Get();
  if (play.IsFound() && file && file[0]) Demo(file);
}

// The demo menu: the last top-level menu of the frame.
static HMENU DemoMenu() {
  HMENU bar = MainFrameWindow ? GetMenu(MainFrameWindow) : nullptr;
  int count = bar ? GetMenuItemCount(bar) : 0;
  return count > 0 ? GetSubMenu(bar, count - 1) : nullptr;
}

// The switches toggle their mark in the demo menu and tell the recorder; the commands go to it;
// the play items play their file.
static void DemoItemCommand(int id) {
  switch (id) {
    case 486: case 487: case 490: {
      HMENU menu = DemoMenu();
      int position = -1;
      HMENU holder = menu ? FindMenuItemById(menu, id, &position) : nullptr;
      int checked = 0;
      if (holder) {
        checked = (GetMenuState(holder, (UINT)position, MF_BYPOSITION) & MF_CHECKED) ? 0 : 1;
        CheckMenuItem(holder, (UINT)position, MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED));
      }
      SetDemoSwitch(id, checked);
      return;
    }
    case 488: case 489: case 491: case 492: case 493: case 494:
      DemoCommand(id);
      return;
  }
  if (id < kDemoRecordFirst) return DemoPlayCommand(id);
  // the demo menu holds no record items until the recorder builds it: every item from 495 on
  // is a switch set off
  SetDemoSwitch(id, 0);
}

// ---- the table ------------------------------------------------------------------------------------

static const MenuCommandRow kMenuCommands[] = {
    // File
    {101, 101, NewCommand},
    {127, 127, OpenCommand},
    {109, 109, SaveCommand},
    {128, 128, SaveAsCommand},
    {117, 117, SaveInModeCommand},
    {121, 121, SaveInModeCommand},
    {124, 124, SaveInModeCommand},
    {544, 544, TextDumpCommand},
    {542, 542, OpenStkCommand},
    {148, 148, AutoSaveSetupCommand},
    {149, 149, SaveImageCommand},
    {150, 150, ToolCommand},
    {111, 111, SaveLibraryObjectCommand},
    {103, 103, LoadLibraryObjectCommand},
    {146, 147, LibraryObjectsCommand},
    {136, 136, EditCommand},
    {135, 135, TextureManagerCommand},
    {129, 129, TextureLibraryCommand},
    {131, 134, TextureLibraryCommand},
    {122, 122, PrintSetupCommand},
    {123, 123, PrintCommand},
    {125, 125, ExitCommand},
    {137, 145, RecentFileCommand},
    // Edit
    {157, 157, UndoCommand},
    {158, 158, RedoCommand},
    {160, 160, UndoTerrainCommand},
    {156, 156, ClearAllCommand},
    {159, 159, ClearTerrainCommand},
    {162, 162, ClearCnstrCommand},
    {161, 161, ToolCommand},
    {163, 163, ToolCommand},
    {166, 166, EditCommand},
    {167, 167, WeldCommand},
    {169, 172, EditCommand},
    {176, 187, EditCommand},
    {191, 192, EditCommand},
    {569, 569, MakeTextObjectCommand},
    // Select
    {188, 190, SelectModeCommand},
    {562, 562, SelSwitchCommand},
    {564, 566, SelSwitchCommand},
    {211, 211, StructureMenuCommand},
    {194, 194, MoveToLayerCommand},
    {196, 197, SmoothCommand},
    {231, 233, ContourVisibilityCommand},
    // Structure
    {193, 193, StructureMenuCommand},
    {206, 210, StructureMenuCommand},
    {212, 215, StructureMenuCommand},
    {217, 222, StructureMenuCommand},
    {223, 226, FloorCommand},
    {227, 227, WeldCommand},
    // View
    {246, 246, PerspectiveCommand},
    {248, 253, AxisViewCommand},
    {254, 254, HomeViewCommand},
    {255, 255, LastViewMenuCommand},
    {256, 256, FaceViewCommand},
    {257, 257, EdgeViewCommand},
    {258, 258, OppositeViewCommand},
    {259, 259, BirdsEyeViewCommand},
    {261, 261, PanoramaMenuCommand},
    {262, 262, ObserverMenuCommand},
    {263, 263, TargetMenuCommand},
    {264, 265, ToolCommand},
    {266, 266, NearerCommand},
    {290, 290, NearerCommand},
    {267, 267, FartherCommand},
    {291, 291, FartherCommand},
    {268, 275, ObserverMoveCommand},
    {292, 299, TargetMoveCommand},
    {308, 308, RedrawMenuCommand},
    {309, 309, AutoScaleCommand},
    {286, 286, ToolCommand},
    {287, 287, OriginalZoomCommand},
    {330, 330, ToolCommand},
    {334, 334, DivisionCnstrCommand},
    // Display
    {241, 245, DisplayModeCommand},
    {378, 378, RenderSetupCommand},
    {321, 321, RenderCommand},
    {328, 328, RayTraceCommand},
    {320, 320, ShadowedPictureCommand},
    {276, 276, AnimSetupCommand},
    {559, 559, RunAnimationCommand},
    {280, 280, ReversePathCommand},
    {281, 281, DeletePathCommand},
    {310, 314, StatusToggleCommand},
    {329, 329, StatusToggleCommand},
    {315, 315, TerrainDisplayCommand},
    {322, 327, TerrainDisplayCommand},
    // Options
    {358, 358, GridSnapSetupCommand},
    {336, 336, GridSetupCommand},
    {338, 338, SnapSetupCommand},
    {337, 337, ReadGridOptionsCommand},
    {339, 339, ReadGridOptionsCommand},
    {195, 195, LayerSetupCommand},
    {379, 379, ConversionSetupCommand},
    {340, 340, ModifyOriginMenuCommand},
    {341, 341, DefaultOriginMenuCommand},
    {342, 346, StatusToggleCommand},
    {367, 367, StatusToggleCommand},
    {348, 348, StatusToggleCommand},
    {381, 383, PlaneMenuCommand},
    {370, 377, ToolCommand},
    {363, 364, FixingLifetimeCommand},
    {365, 366, PositioningToggleCommand},
    {359, 362, PolyStyleCommand},
    {384, 384, RestoreConstraintsCommand},
    {386, 386, RestoreConstraintsCommand},
    {354, 354, PreferencesCommand},
    // Window
    {288, 288, NavigatorCommand},
    {415, 416, ReloadLayoutCommand},
    // Help
    {436, 438, HelpCommand},
    {126, 126, AboutCommand},
    // Temporary
    {543, 543, NameStkObjectCommand},
    {536, 536, SafeCheckingCommand},
    {553, 553, ModelCheckingOffCommand},
    {554, 554, CheckModelCommand},
    {539, 539, PlaneConsistencyCommand},
    {540, 540, PlanePolygonsCommand},
    {541, 541, AdoptOrphansCommand},
    {568, 568, RemoveEmptyCommand},
    {550, 550, DeepListCommand},
    {551, 551, RearrangeDeepCommand},
    {557, 557, SurfaceGridCommand},
    {560, 561, SurfaceGridCommand},
    {555, 556, PolyCurveCommand},
    {548, 549, Nothing},  // greyed in the menu
    {998, 999, DxfCommand},
    // the demo menu's play, switch, command, record and language items
    {450, 534, DemoItemCommand},
    // the panels' own commands
    {kFirstPanelCommand, 0xFFFF, PanelItemCommand},
};

static const MenuCommandRow* FindMenuCommandRow(int id) {
  for (const MenuCommandRow& row : kMenuCommands)
    if (id >= row.first && id <= row.last) return &row;
  return nullptr;
}

int IsMenuCommandHandled(int id) { return FindMenuCommandRow(id) ? 1 : 0; }

void FrameMenuCommand(HWND window, int notify, int command, int lParam) {
  (void)window;
  (void)notify;
  (void)lParam;
  if (FrameCommandHook) FrameCommandHook(command);
  if (!UnitMenuCommand(command)) {
    const MenuCommandRow* row = FindMenuCommandRow(command);
    if (row) row->handler(command);
  }
  SyncShiftCtrlKeys();
  RefreshInfoFields();
}
