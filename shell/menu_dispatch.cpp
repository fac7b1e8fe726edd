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

typedef void (*MenuHandler)(int id);
struct MenuCommandRow {
  int first, last;
  MenuHandler handler;
};

static void Nothing(int) {}

// ---- redrawing ---------------------------------------------------------------------------------

// The view's paint draws the whole model again only under the display's full-redraw flag;
// without it a paint copies the old picture from the buffers.
static void FullRedrawNow() {
  FullRedraw = 1;
  FullRedrawPending = 1;
  if (!ViewWindow) return;
  KX_CHECK(InvalidateRect(ViewWindow, nullptr, TRUE));
  KX_CHECK(UpdateWindow(ViewWindow));
}

// ---- display modes -----------------------------------------------------------------------------

static int KeptDepthBuffer = 0;  // the depth-buffer switch of the shaded view
static const int kDisplayDepthBuffer = kDisplayFourth;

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
// The exchange forms of the model: "Convert to STK" (mode 2) and the two commands of modes 1
// and 4 save through the Save As dialog in that mode; "Convert from STK" opens with the import
// kind 5.
static void SaveInModeCommand(int id) {
  SaveDialog(id == kMenuConvertToStk ? 2 : id == kMenuSaveInMode1 ? 1 : 4, 1);
}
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
      {kMenuSetImageRect, 15},        {kMenuDivideDistance, 63},
      {kMenuFindIntersection, 118},   {kMenuSetGeneralLight, 105},
      {kMenuSetSun, 104},             {kMenuZoomRect, 65},
      {kMenuPan, 119},                {kMenuHorizontalPlane, 66},
      {kMenuVerticalPlane, 67},       {kMenuPerpendicularPlane, 68},
      {kMenuParallelPlane, 69},       {kMenuHorizontalLine, 70},
      {kMenuVerticalLine, 71},        {kMenuPerpendicularLine, 72},
      {kMenuParallelLine, 73}};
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
  // the definition panel shows the counts of the terrain brought back
  RedrawItem(kItemCellsU);
  RedrawItem(kItemCellsV);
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

// The smooth outline of the first active element (a constructor polygon) given and taken away.
static void PolyCurveCommand(int id) {
  Node* first = ActiveHead ? static_cast<Node*>(ActiveHead->item) : nullptr;
  if (id == kMenuShowPolyCurve)
    ShowPolyCurve(first);
  else
    DropPolyCurve(first);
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
// The snap hit is forgotten first (its object may go); the picture is drawn again after.
static void LibraryObjectsCommand(int id) {
  if (IsLibDialogOpen() || CurMainTool != kMainLibrary) return;
  ClearGravity();
  int replaced = id == kMenuReplaceHomonymous ? ReplaceHomonymousObjects() : UpdateLibraryObjects();
  if (replaced) SetModelModified();
  DrawModel(&ModelHead);
}

static void TextureManagerCommand(int) {
  OpenTextureManager(AppInstance, MainFrameWindow, MainPalette ? MainPalette->handle : nullptr);
}

static void TextureLibraryCommand(int id) {
  switch (id) {
    case kMenuSaveTextureLibrary: SaveTextureLibraryDlg(); break;
    case kMenuExportTextureLibrary: ExportTextureLibraryDlg(); break;
    case kMenuImportTextureLibrary:
    case kMenuImportTextureLibraryMode1:
      ImportTextureLibraryDlg(id - kMenuImportTextureLibrary);
      break;
    case kMenuExportTextureText: ExportTextureTextDlg(); break;
  }
}

static void PrintSetupMenuCommand(int) { PrintSetupCommand(); }
static void PrintCommand(int) { PrintView(ViewWindow, nullptr, nullptr); }
static void MakeTextObjectCommand(int) { MakeTextObject(); }

// ---- the always-visible contours -------------------------------------------------------------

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

static void SelectModeCommand(int id) {
  CheckMenuRadio(kMenuSimpleSelect, kMenuLassoDeselect, id);
  for (int i = 0; i < 3; ++i) ReleasePanelItem(kItemSelMethodFirst + i);
  PressPanelItem(kItemSelMethodFirst + id - kMenuSimpleSelect);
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

// Ground Floor and First Floor switch the floor numbering (the floors renumbered from the old
// setting), Set First Floor sets the current floor as the ground or first floor, Arrange Floors
// renumbers every building.
static void FloorCommand(int id) { FloorMenuCommand(id); }

// ---- layers --------------------------------------------------------------------------------------

static void MoveToLayerCommand(int) { MoveSelectionToLayer(); }
static void LayerSetupCommand(int) { LayerSetup(); }

// ---- View and Display ------------------------------------------------------------------------------

static void PerspectiveCommand(int) {
  TogglePerspective();
  CheckMenuCmd(kMenuPerspective, SetPerspective(-1));
}

static void RedrawMenuCommand(int) { RedrawAll(); }
static void AutoScaleCommand(int) { AutoScaleView(); }

// The axis views of the View menu: X, Y, Z and from the other side -X, -Y, -Z.
static void AxisViewCommand(int id) {
  static const int kKinds[] = {1, 2, 3, -1, -2, -3};
  SetAxisView(kKinds[id - kMenuAxisViewFirst]);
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
// Downward-Right, Right, Upward-Right.
static void ObserverMoveCommand(int id) {
  static void (*const kMoves[])() = {MoveObserverUp,   MoveObserverUpLeft,   MoveObserverLeft,
                                     MoveObserverDownLeft, MoveObserverDown, MoveObserverDownRight,
                                     MoveObserverRight,    MoveObserverUpRight};
  kMoves[id - kMenuObserverMoveFirst]();
}

static void TargetMoveCommand(int id) {
  static void (*const kMoves[])() = {MoveTargetUp,   MoveTargetUpLeft,   MoveTargetLeft,
                                     MoveTargetDownLeft, MoveTargetDown, MoveTargetDownRight,
                                     MoveTargetRight,    MoveTargetUpRight};
  kMoves[id - kMenuTargetMoveFirst]();
}

// The shown division's points become constructor points.
static void DivisionCnstrCommand(int) { MakeDivisionCnstr(); }

static void OriginalZoomCommand(int) {
  ResetZoomPan();
  ApplyViewChange();
}

// The status items that the Display and Options menus toggle, by menu command.
static const struct { int menu, item; } kStatusToggles[] = {
    {kMenuShowBaseGrid, 4023},       {kMenuShowPlaneGrid, 4019},
    {kMenuShowOrigin, 4020},         {kMenuShowSelected, 4029},
    {kMenuShowActiveContours, 4022}, {kMenuShowConstructors, 4021},
    {kMenuCursor2D, 4002},           {kMenuOriginOnPlane, 4004},
    {kMenuSnapping, 4018},           {kMenuGravity, 4024},
    {kMenuRelative, 4005},           {kMenuRelativePolar, 4030},
    {kMenuPositiveNormal, 4017}};

static void StatusToggleCommand(int id) {
  for (const auto& t : kStatusToggles)
    if (t.menu == id) TogglePanelItem(t.item);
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
    case kMenuTerrainCut: case kMenuTerrainComplete:
      if (id == kMenuTerrainCut) TerrainDisplay |= kTerrainCutByBoundary;
      else TerrainDisplay &= (uint8_t)~kTerrainCutByBoundary;
      CheckMenuRadio(kMenuTerrainCut, kMenuTerrainComplete, id);
      SetItem(kItemTerrainCut, id == kMenuTerrainCut);
      RefreshTerrainEdges();
      break;
    case kMenuTerrainGridNet: case kMenuTerrainShaded:
      if (id == kMenuTerrainGridNet) TerrainDisplay |= kTerrainGridNet;
      else TerrainDisplay &= (uint8_t)~kTerrainGridNet;
      CheckMenuRadio(kMenuTerrainGridNet, kMenuTerrainShaded, id);
      SetItem(kItemTerrainShaded, id == kMenuTerrainShaded);
      break;
    case kMenuTerrainDensityShown: case kMenuTerrainDensityHidden:
      if (id == kMenuTerrainDensityShown) TerrainDisplay |= kTerrainDensityLines;
      else TerrainDisplay &= (uint8_t)~kTerrainDensityLines;
      CheckMenuRadio(kMenuTerrainDensityShown, kMenuTerrainDensityHidden, id);
      SetItem(kItemTerrainDensity, id == kMenuTerrainDensityShown);
      break;
  }
  FollowTerrainWalls();
  RedrawTerrainArea(1);
}

// ---- rendering and animation ----------------------------------------------------------------------

static void RenderSetupCommand(int) { OpenRenderSetupDlg(0); }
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

// The grid or the snap options read again, and the view drawn anew with them.
static void ReadGridOptionsCommand(int id) {
  if (id == kMenuReadGridOptions)
    InitGridFromOptions();
  else
    InitSnapFromOptions();
  FullRedrawNow();
}

static void ModifyOriginMenuCommand(int) { ModifyOrigin(); }
static void DefaultOriginMenuCommand(int) { DefaultOriginCommand(); }
static void RestoreConstraintsCommand(int id) { RestoreConstraints(id == kMenuOmitConstraints ? 1 : 0); }

static void PolyStyleCommand(int id) {
  SetPolyDrawStyle(id);
  CheckMenuRadio(kPolyStyleFirst, kPolyStyleLast, id);
}

static void FixingLifetimeCommand(int id) {
  SetOneClickFixing(id == kMenuOneClickFixing);
  CheckMenuRadio(kMenuOneClickFixing, kMenuFixingUntilCleared, id);
}

static void PositioningToggleCommand(int id) {
  int (*set)(int) = id == kMenuAutoRefPoint ? SetAutoRefPoint : SetSpareToggle;
  set(!set(-1));
  CheckMenuCmd(id, set(-1));
}

// ---- Help --------------------------------------------------------------------------------------------

static int HelpStarted = 0;

// The help file of a command and the context shown when the ini file does not name the file.
static void HelpCommand(int id) {
  StrOption* option = id == kMenuAccelerators ? &AcceleratorsFile
                      : id == kMenuHelpTopics ? &TopicsFile
                                              : &TipsFile;
  int context = id == kMenuAccelerators ? 100 : id == kMenuHelpTopics ? 200 : 300;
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

// "&Default Layout" and "&Starting Layout": the panels take the stored arrangement, and the
// info window its strip below them again.
static void ReloadLayoutCommand(int id) {
  ReloadLayout(id == kMenuDefaultLayout ? 1 : 0);
  PlaceInfoWindow();
}

// ---- Temporary -------------------------------------------------------------------------------------

static void SafeCheckingCommand(int id) {
  SafeChecking = !SafeChecking;
  CheckMenuCmd(id, SafeChecking);
}

static void ModelCheckingOffCommand(int) {
  CheckMenuCmd(kMenuModelChecking, 0);
  EnableMenuCmd(kMenuModelChecking, kMenuGreyed);
  EnableMenuCmd(kMenuCheckModel, kMenuGreyed);
  ModelOptions &= (uint8_t)~kOptModelChecking;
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
  if (id == kMenuGenSurfGrid)
    GenGrid();
  else
    EndSurfGrid(id == kMenuEndSurfGrid ? 1 : 0);
}

static void DxfCommand(int id) { DxfDialog(id == kMenuDxfSave ? 1 : 0); }

// ---- the demo menu's run-time items ---------------------------------------------------------------

// A play item: the demo file the ini file names for it (the text before its label).
static void DemoPlayCommand(int id) {
  char key[16];
  snprintf(key, sizeof key, "play%d", id - kMenuDemoPlayBase);
  StrOption play("Demo", key, "");
  const char* value = play.Get();
  if (!play.IsFound() || !value) return;
  char name[MAX_PATH], label[MAX_PATH];
  SplitDemoEntry(value, name, sizeof name, label, sizeof label);
  if (name[0]) Demo(name);
}

// The item's menu and place in the demo menu (the language items in its first submenu).
static HMENU DemoItemPlace(int id, int* position) {
  HMENU menu = GetDemoMenu();
  return menu ? FindMenuItemById(menu, id, position) : nullptr;
}

// A record item gets the check mark, which the one chosen before loses.
static void CheckRecordItem(int id) {
  HMENU menu = GetDemoMenu();
  if (!menu) return;
  for (int item = kMenuDemoRecordFirst; item < kMenuLanguageFirst; ++item)
    CheckMenuItem(menu, (UINT)item, MF_BYCOMMAND | (item == id ? MF_CHECKED : MF_UNCHECKED));
}

// The switches toggle their mark in the demo menu and tell the recorder; the commands go to it;
// the play items play their file; a record item is chosen; a language item chooses the language.
static void DemoItemCommand(int id) {
  switch (id) {
    case kMenuSoundAtStart: case kMenuDemoSwitch487: case kMenuSoundRecording: {
      int position = -1;
      HMENU holder = DemoItemPlace(id, &position);
      int checked = 0;
      if (holder) {
        checked = (GetMenuState(holder, (UINT)position, MF_BYPOSITION) & MF_CHECKED) ? 0 : 1;
        CheckMenuItem(holder, (UINT)position, MF_BYPOSITION | (checked ? MF_CHECKED : MF_UNCHECKED));
      }
      SetDemoMenuOption(id, checked);
      return;
    }
    case kMenuKaraoke: case kMenuPlayback:
    case kMenuContinueRecording: case kMenuRecordWithModel: case kMenuStartRecording:
    case kMenuGenerateDemo:
      DemoCommand(id);
      return;
  }
  if (id < kMenuDemoRecordFirst) return DemoPlayCommand(id);
  if (id >= kMenuLanguageFirst) return SetDemoMenuOption(id, 0);
  if (GetSelectedRecordItem() != id) CheckRecordItem(id);
  SelectRecordItem(id, 0);
}

// ---- the table ------------------------------------------------------------------------------------

static const MenuCommandRow kMenuCommands[] = {
    // File
    {kMenuNewModel, kMenuNewModel, NewCommand},
    {kMenuOpenModel, kMenuOpenModel, OpenCommand},
    {kMenuSaveModel, kMenuSaveModel, SaveCommand},
    {kMenuSaveModelAs, kMenuSaveModelAs, SaveAsCommand},
    {kMenuConvertToStk, kMenuConvertToStk, SaveInModeCommand},
    {kMenuSaveInMode1, kMenuSaveInMode1, SaveInModeCommand},
    {kMenuSaveInMode4, kMenuSaveInMode4, SaveInModeCommand},
    {kMenuModelAsText, kMenuModelAsText, TextDumpCommand},
    {kMenuConvertFromStk, kMenuConvertFromStk, OpenStkCommand},
    {kMenuAutoSaveSetup, kMenuAutoSaveSetup, AutoSaveSetupCommand},
    {kCmdSaveImage, kCmdSaveImage, SaveImageCommand},
    {kMenuSetImageRect, kMenuSetImageRect, ToolCommand},
    {kMenuSaveLibObject, kMenuSaveLibObject, SaveLibraryObjectCommand},
    {kMenuLoadLibObject, kMenuLoadLibObject, LoadLibraryObjectCommand},
    {kMenuReplaceHomonymous, kMenuUpdateLibObjects, LibraryObjectsCommand},
    {kMenuCutLibLink, kMenuCutLibLink, EditCommand},
    {kMenuTextureManager, kMenuTextureManager, TextureManagerCommand},
    {kMenuSaveTextureLibrary, kMenuSaveTextureLibrary, TextureLibraryCommand},
    {kMenuExportTextureLibrary, kMenuExportTextureText, TextureLibraryCommand},
    {kMenuPrintSetup, kMenuPrintSetup, PrintSetupMenuCommand},
    {kMenuPrint, kMenuPrint, PrintCommand},
    {kMenuExit, kMenuExit, ExitCommand},
    {kMenuRecentFirst, kMenuRecentFirst + kRecentFileMax - 1, RecentFileCommand},
    // Edit
    {kMenuUndo, kMenuUndo, UndoCommand},
    {kMenuRedo, kMenuRedo, RedoCommand},
    {kMenuUndoTerrain, kMenuUndoTerrain, UndoTerrainCommand},
    {kMenuClearAll, kMenuClearAll, ClearAllCommand},
    {kMenuClearTerrain, kMenuClearTerrain, ClearTerrainCommand},
    {kMenuClearCnstrPoints, kMenuClearCnstrPoints, ClearCnstrCommand},
    {kMenuDivideDistance, kMenuDivideDistance, ToolCommand},
    {kMenuFindIntersection, kMenuFindIntersection, ToolCommand},
    {kMenuDeleteSelection, kMenuDeleteSelection, EditCommand},
    {kMenuLinkSelection, kMenuLinkSelection, WeldCommand},
    {kMenuUnlinkSelection, kMenuAllOpaque, EditCommand},
    {kMenuBringToFront, kMenuSelectionInfo, EditCommand},
    {kMenuDeactivateContours, kMenuReactivateContours, EditCommand},
    {kMenuPasteText, kMenuPasteText, MakeTextObjectCommand},
    // Select
    {kMenuSimpleSelect, kMenuLassoDeselect, SelectModeCommand},
    {kMenuStandardSelect, kMenuStandardSelect, SelSwitchCommand},
    {kMenuAllGroup, kMenuWithHoles, SelSwitchCommand},
    {kMenuGroupSelection, kMenuGroupSelection, StructureMenuCommand},
    {kMenuMoveToLayer, kMenuMoveToLayer, MoveToLayerCommand},
    {kCmdSmoothSelection, kCmdRemoveSmoothing, SmoothCommand},
    {kMenuAlwaysVisible, kMenuShowAlwaysVisible, ContourVisibilityCommand},
    // Structure
    {kMenuStructureInfo, kMenuStructureInfo, StructureMenuCommand},
    {kMenuNewBuilding, kMenuRemoveFromCurrent, StructureMenuCommand},
    {kMenuTypeSlab, kMenuTypeObject, StructureMenuCommand},
    {kMenuNoCurrent - 1, kMenuPreviousCurrent, StructureMenuCommand},  // 217 names no item
    {kMenuGroundFloor, kMenuArrangeFloors, FloorCommand},
    {kMenuCompressModel, kMenuCompressModel, WeldCommand},
    // View
    {kMenuPerspective, kMenuPerspective, PerspectiveCommand},
    {kMenuAxisViewFirst, kMenuAxisViewLast, AxisViewCommand},
    {kMenuHomeView, kMenuHomeView, HomeViewCommand},
    {kMenuLastView, kMenuLastView, LastViewMenuCommand},
    {kMenuFaceView, kMenuFaceView, FaceViewCommand},
    {kMenuEdgeView, kMenuEdgeView, EdgeViewCommand},
    {kMenuOppositeView, kMenuOppositeView, OppositeViewCommand},
    {kMenuBirdsEyeView, kMenuBirdsEyeView, BirdsEyeViewCommand},
    {kMenuSetPanorama, kMenuSetPanorama, PanoramaMenuCommand},
    {kMenuSetObserver, kMenuSetObserver, ObserverMenuCommand},
    {kMenuSetTarget, kMenuSetTarget, TargetMenuCommand},
    {kMenuSetGeneralLight, kMenuSetSun, ToolCommand},
    {kMenuNearer, kMenuNearer, NearerCommand},
    {kMenuTargetNearer, kMenuTargetNearer, NearerCommand},
    {kMenuFarther, kMenuFarther, FartherCommand},
    {kMenuTargetFarther, kMenuTargetFarther, FartherCommand},
    {kMenuObserverMoveFirst, kMenuObserverMoveLast, ObserverMoveCommand},
    {kMenuTargetMoveFirst, kMenuTargetMoveLast, TargetMoveCommand},
    {kMenuRedraw, kMenuRedraw, RedrawMenuCommand},
    {kMenuAutoScale, kMenuAutoScale, AutoScaleCommand},
    {kMenuZoomRect, kMenuZoomRect, ToolCommand},
    {kMenuOriginalZoom, kMenuOriginalZoom, OriginalZoomCommand},
    {kMenuPan, kMenuPan, ToolCommand},
    {kCmdDivisionCnstr, kCmdDivisionCnstr, DivisionCnstrCommand},
    // Display
    {kMenuWireFrame, kMenuSmooth, DisplayModeCommand},
    {kMenuRenderSetup, kMenuRenderSetup, RenderSetupCommand},
    {kMenuRender, kMenuRender, RenderCommand},
    {kMenuRayTrace, kMenuRayTrace, RayTraceCommand},
    {kMenuShadowedPicture, kMenuShadowedPicture, ShadowedPictureCommand},
    {kMenuAnimationSetup, kMenuAnimationSetup, AnimSetupCommand},
    {kMenuRunAnimation, kMenuRunAnimation, RunAnimationCommand},
    {kMenuReversePath, kMenuReversePath, ReversePathCommand},
    {kMenuDeletePath, kMenuDeletePath, DeletePathCommand},
    {kMenuShowBaseGrid, kMenuShowConstructors, StatusToggleCommand},
    {kMenuShowSelected, kMenuShowSelected, StatusToggleCommand},
    {kMenuDisplayTerrain, kMenuDisplayTerrain, TerrainDisplayCommand},
    {kMenuTerrainCut, kMenuTerrainDensityHidden, TerrainDisplayCommand},
    // Options
    {kMenuGridSnapSetup, kMenuGridSnapSetup, GridSnapSetupCommand},
    {kMenuGridSetup, kMenuGridSetup, GridSetupCommand},
    {kMenuSnapSetup, kMenuSnapSetup, SnapSetupCommand},
    {kMenuReadGridOptions, kMenuReadGridOptions, ReadGridOptionsCommand},
    {kMenuReadSnapOptions, kMenuReadSnapOptions, ReadGridOptionsCommand},
    {kMenuLayerSetup, kMenuLayerSetup, LayerSetupCommand},
    {kMenuConversionSetup, kMenuConversionSetup, ConversionSetupCommand},
    {kMenuModifyOrigin, kMenuModifyOrigin, ModifyOriginMenuCommand},
    {kMenuDefaultOrigin, kMenuDefaultOrigin, DefaultOriginMenuCommand},
    {kMenuCursor2D, kMenuRelative, StatusToggleCommand},
    {kMenuRelativePolar, kMenuRelativePolar, StatusToggleCommand},
    {kMenuPositiveNormal, kMenuPositiveNormal, StatusToggleCommand},
    {kMenuNextPlane, kMenuDeleteEmptyPlanes, PlaneMenuCommand},
    {kMenuHorizontalPlane, kMenuParallelLine, ToolCommand},
    {kMenuOneClickFixing, kMenuFixingUntilCleared, FixingLifetimeCommand},
    {kMenuAutoRefPoint, kMenuSpareToggle, PositioningToggleCommand},
    {kPolyStyleFirst, kPolyStyleLast, PolyStyleCommand},
    {kMenuOriginalConstraints, kMenuOriginalConstraints, RestoreConstraintsCommand},
    {kMenuOmitConstraints, kMenuOmitConstraints, RestoreConstraintsCommand},
    {kMenuPreferences, kMenuPreferences, PreferencesCommand},
    // Window
    {kMenuNavigator, kMenuNavigator, NavigatorCommand},
    {kMenuDefaultLayout, kMenuStartingLayout, ReloadLayoutCommand},
    // Help
    {kMenuAccelerators, kMenuTips, HelpCommand},
    {kMenuAbout, kMenuAbout, AboutCommand},
    // Temporary
    {kMenuNameStkObject, kMenuNameStkObject, NameStkObjectCommand},
    {kMenuSafeChecking, kMenuSafeChecking, SafeCheckingCommand},
    {kMenuModelChecking, kMenuModelChecking, ModelCheckingOffCommand},
    {kMenuCheckModel, kMenuCheckModel, CheckModelCommand},
    {kMenuPlaneConsistency, kMenuPlaneConsistency, PlaneConsistencyCommand},
    {kMenuPlanePolygons, kMenuPlanePolygons, PlanePolygonsCommand},
    {kMenuAdoptOrphans, kMenuAdoptOrphans, AdoptOrphansCommand},
    {kMenuRemoveEmpty, kMenuRemoveEmpty, RemoveEmptyCommand},
    {kMenuShowDeepList, kMenuShowDeepList, DeepListCommand},
    {kMenuRearrangeDeep, kMenuRearrangeDeep, RearrangeDeepCommand},
    {kMenuGenSurfGrid, kMenuGenSurfGrid, SurfaceGridCommand},
    {kMenuEndSurfGrid, kMenuAbortSurfGrid, SurfaceGridCommand},
    {kMenuShowPolyCurve, kMenuDropPolyCurve, PolyCurveCommand},
    {kMenuSaveObject, kMenuLoadObject, Nothing},  // greyed in the menu
    {kMenuDxfLoad, kMenuDxfSave, DxfCommand},
    // the demo menu's play, switch, command, record and language items
    {kMenuDemoPlayBase + 1, kMenuDemoLast, DemoItemCommand},
    // the panels' own commands
    {kMenuPanelFirst, 0xFFFF, PanelItemCommand},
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
