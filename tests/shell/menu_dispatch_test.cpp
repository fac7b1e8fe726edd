// The frame menu's dispatcher: every command of the frame menu has a row; the whole program
// takes every command through its frame with an empty model without crashing, leaving a box
// open or spoiling the model; display modes with the kept depth buffer; the help commands
// without a help file; commands of subsystems not built yet reach their service's least form,
// which says so in the trace.
// KX_TEST_USES_DISPLAY
#include "core/core.h"
#include "core/options.h"
#include "display/display.h"
#include "demo/demo.h"
#include "display/disp_device.h"
#include "interaction/interaction.h"
#include "model/model.h"
#include "objects/library_file.h"
#include "panels/panels.h"
#include "panels/panel_layout.h"
#include "shell/shell.h"
#include "tests/modelfile/model_file_env.h"
#include "tests/support/program_items.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string.h>
#include <string>
#include <vector>

namespace {

// The Layer dialog (command 195), known by its first row's check box.
const int kLayerRowCheck = 3094;
int LayerDialogsAnswered = 0;

BOOL CALLBACK CancelLayerDialog(HWND w, LPARAM) {
  char name[16] = "";
  GetClassNameA(w, name, sizeof name);
  static HWND cancelled = nullptr;  // a dialog once cancelled is not counted again
  if (w != cancelled && strcmp(name, "#32770") == 0 && IsWindowVisible(w) &&
      GetDlgItem(w, kLayerRowCheck)) {
    cancelled = w;
    ++LayerDialogsAnswered;
    PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
  }
  return TRUE;
}

// The dialogs of the Edit and Options menus (Selection Info, Auto Save, the conversion, the
// grid and snap set-up, the Preferences sheet), the object library's file choice and the Texture
// Manager are cancelled as a user would.
BOOL CALLBACK CancelOptionsDialog(HWND w, LPARAM) {
  char name[16] = "", caption[64] = "";
  GetClassNameA(w, name, sizeof name);
  GetWindowTextA(w, caption, sizeof caption);
  static const char* const kCaptions[] = {"Selection Info", "Selection in Detail", "Auto Save",
                                          "Struktor Parameters", "Grid and Snap Setup",
                                          "Preferences", "Select Object Library",
                                          "Final Image Setup", "Texture Manager Dialog",
                                          "Animation Setup", "Print"};  // the system's box: no printer here
  if (strcmp(name, "#32770") != 0 || !IsWindowVisible(w)) return TRUE;
  for (const char* c : kCaptions)
    if (strcmp(caption, c) == 0) PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
  return TRUE;
}

void CALLBACK CancelLayerDialogTick(HWND, UINT, UINT_PTR, DWORD) {
  EnumThreadWindows(GetCurrentThreadId(), CancelLayerDialog, 0);
}

// Every command identifier of the frame menu's command table.
std::vector<int> AllCommandIds() {
  std::vector<int> ids = {101, 127, 109, 128, 117, 121, 124, 544, 542, 148, 149, 150, 111, 103,
                          146, 147, 136, 135, 129, 131, 132, 133, 134, 122, 123, 125};
  for (int id = 137; id <= 145; ++id) ids.push_back(id);
  for (int id : {157, 158, 160, 156, 159, 162, 161, 163, 166, 167, 169, 569}) ids.push_back(id);
  for (int id = 170; id <= 172; ++id) ids.push_back(id);
  for (int id = 176; id <= 192; ++id) ids.push_back(id);
  for (int id : {564, 565, 566, 562, 211, 194, 196, 197, 231, 232, 233, 193}) ids.push_back(id);
  for (int id = 206; id <= 227; ++id)
    if (id != 211 && id != 216) ids.push_back(id);
  for (int id : {379, 246}) ids.push_back(id);
  for (int id = 248; id <= 259; ++id) ids.push_back(id);
  for (int id = 261; id <= 275; ++id) ids.push_back(id);
  for (int id = 290; id <= 299; ++id) ids.push_back(id);
  for (int id : {308, 309, 286, 287, 330, 378, 321, 328, 320, 276, 559, 280, 281}) ids.push_back(id);
  for (int id = 241; id <= 245; ++id) ids.push_back(id);
  for (int id = 310; id <= 315; ++id) ids.push_back(id);
  for (int id = 322; id <= 327; ++id) ids.push_back(id);
  for (int id : {329, 358, 336, 337, 338, 339, 195, 340, 341, 367, 348}) ids.push_back(id);
  for (int id = 342; id <= 346; ++id) ids.push_back(id);
  for (int id = 359; id <= 366; ++id) ids.push_back(id);
  for (int id = 370; id <= 377; ++id) ids.push_back(id);
  for (int id : {381, 382, 383, 384, 386, 354, 288, 415, 416, 436, 437, 438, 126, 543, 536,
                 553, 554, 539, 540, 541, 568, 550, 551, 557, 560, 561, 555, 556, 548, 549, 998,
                 999, 450, 486, 488, 495, 527, 635, 700})
    ids.push_back(id);
  return ids;
}

TEST(MenuDispatch, EveryCommandOfTheFrameMenuHasARow) {
  for (int id : AllCommandIds()) EXPECT_NE(0, IsMenuCommandHandled(id)) << id;
  // the resource's own commands, read from the menu itself
  HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), "FrameMenu");
  ASSERT_NE(nullptr, menu);
  std::vector<HMENU> pending = {menu};
  int seen = 0;
  while (!pending.empty()) {
    HMENU m = pending.back();
    pending.pop_back();
    for (int i = 0; i < GetMenuItemCount(m); ++i) {
      if (HMENU sub = GetSubMenu(m, i)) {
        pending.push_back(sub);
        continue;
      }
      int id = (int)GetMenuItemID(m, i);
      if (id <= 0) continue;  // separators and the Units placeholder
      ++seen;
      EXPECT_NE(0, IsMenuCommandHandled(id)) << "menu command " << id;
    }
  }
  DestroyMenu(menu);
  EXPECT_GT(seen, 150);
  EXPECT_EQ(0, IsMenuCommandHandled(300)) << "an identifier no row names";
  EXPECT_EQ(0, IsMenuCommandHandled(634));
}

// ---- in the process, with a frame of the menu resource -------------------------------------------

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(
    new StringFileEnvironment("@header \"^<>|~\"\n9730 \"Menus\"\n9731 \"Missing %1\"\n"
                              "9106 \"Saving\"\n9107 \"Nothing selected\"\n"));

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadProgramSwitches();
    BindStatusProcs();
    menu = LoadMenuA(GetModuleHandleA(nullptr), "FrameMenu");
    frame = CreateWindowA("STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, menu,
                          GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, frame);
    MainFrameWindow = frame;
    for (int32_t& s : DisplaySwitches) s = 0;
  }
  void TearDown() override {
    MainFrameWindow = nullptr;
    DestroyWindow(frame);
  }
  UINT State(int id) { return GetMenuState(menu, (UINT)id, MF_BYCOMMAND); }
  void Command(int id) { FrameMenuCommand(frame, WM_COMMAND, id, 0); }
  HMENU menu = nullptr;
  HWND frame = nullptr;
};

TEST_F(Dispatch, WireFrameKeepsTheDepthBufferOfTheShadedViewForShadedAgain) {
  Command(242);
  EXPECT_EQ(1, DisplaySwitches[kDisplayShaded]);
  EXPECT_EQ(1, DisplaySwitches[kDisplayHidden]);
  DisplaySwitches[kDisplayFourth] = 1;  // the shaded view uses the depth buffer
  Command(241);
  EXPECT_EQ(0, DisplaySwitches[kDisplayShaded]);
  EXPECT_EQ(0, DisplaySwitches[kDisplayHidden]);
  EXPECT_EQ(0, DisplaySwitches[kDisplayFourth]);
  EXPECT_TRUE(State(241) & MF_CHECKED);
  EXPECT_TRUE(State(241) & MF_DISABLED);
  EXPECT_TRUE(State(244) & MF_GRAYED) << "no contours in wire-frame";
  EXPECT_TRUE(State(245) & MF_GRAYED);
  Command(242);
  EXPECT_EQ(1, DisplaySwitches[kDisplayFourth]) << "the depth buffer comes back";
  EXPECT_FALSE(State(244) & MF_GRAYED);
  EXPECT_TRUE(State(242) & MF_CHECKED);
  EXPECT_FALSE(State(241) & MF_CHECKED);
  DisplaySwitches[kDisplayFourth] = 0;
  Command(243);
  EXPECT_EQ(1, DisplaySwitches[kDisplayFourth]) << "hidden lines always use it";
  EXPECT_EQ(0, DisplaySwitches[kDisplayShaded]);
  Command(242);
  EXPECT_EQ(0, DisplaySwitches[kDisplayFourth]) << "kept from the shaded view before 243";
  Command(244);
  EXPECT_EQ(1, DisplaySwitches[kDisplayContours]);
  EXPECT_TRUE(State(244) & MF_CHECKED);
  Command(244);
  EXPECT_EQ(0, DisplaySwitches[kDisplayContours]);
  EXPECT_FALSE(State(244) & MF_CHECKED);
}

TEST_F(Dispatch, RadioGroupsAndSwitchesKeepTheirMarks) {
  Command(360);
  EXPECT_EQ(360, SetPolyDrawStyle(-1));
  EXPECT_EQ(-1, CheckMenuCmd(360, kMenuChecked)) << "the drawing styles are not in the menu";
  Command(364);
  EXPECT_EQ(0, SetOneClickFixing(-1));
  EXPECT_TRUE(State(364) & MF_CHECKED);
  Command(363);
  EXPECT_EQ(1, SetOneClickFixing(-1));
  EXPECT_FALSE(State(364) & MF_CHECKED);
  int before = SetAutoRefPoint(-1);
  Command(365);
  EXPECT_EQ(!before, SetAutoRefPoint(-1));
  Command(189);
  EXPECT_TRUE(State(189) & MF_CHECKED);
  EXPECT_EQ(1, GetPanelItemState(4154));
  Command(190);
  EXPECT_EQ(0, GetPanelItemState(4154));
  EXPECT_EQ(1, GetPanelItemState(4155));
  uint8_t sensitive = SelColorSensitive;
  Command(565);
  EXPECT_EQ(!sensitive, SelColorSensitive);
  EXPECT_EQ(!sensitive, (State(565) & MF_CHECKED) != 0);
  Command(565);
}

TEST_F(Dispatch, StatusItemCommandsRunTheItemsProcedure) {
  ReleasePanelItem(4024);
  Command(345);
  EXPECT_EQ(1, GetPanelItemState(4024));
  EXPECT_EQ(1, GravityEnabled);
  EXPECT_TRUE(State(345) & MF_CHECKED);
  Command(345);
  EXPECT_EQ(0, GravityEnabled);
  EXPECT_FALSE(State(345) & MF_CHECKED);
  Command(310);
  EXPECT_EQ(1, AccessorySwitches.baseGrid);
  EXPECT_TRUE(State(310) & MF_CHECKED);
  Command(310);
  EXPECT_EQ(0, AccessorySwitches.baseGrid);
  GravityEnabled = 1;
}

TEST_F(Dispatch, HelpWithoutAHelpFileSaysSoAndNeverStartsTheViewer) {
  // a missing help file would stop the program in the viewer's own question (a test that
  // called it would hang here)
  ScratchFolder scratch;
  std::string missing = scratch.File("none.hlp");
  for (int id : {436, 437, 438}) {
    SCOPED_TRACE(id);
    StrOption& option = id == 436 ? AcceleratorsFile : id == 437 ? TopicsFile : TipsFile;
    option.Set(missing.c_str());
    BoxRecorder boxes;
    Command(id);
    EXPECT_EQ("The help file " + missing + " is not present", std::string(InfoText));
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_TRUE(boxes.boxes[0].beep);
    option.Set("Kormanex.hlp");
  }
  BoxRecorder boxes;
  Command(437);  // the default name: no such file beside the program either
  EXPECT_EQ("The help file Kormanex.hlp is not present", std::string(InfoText));
}

// Save Library Object with nothing selected: the lists show library objects meanwhile (the
// kind worked on before comes back), and the warning says that there is nothing to save.
TEST_F(Dispatch, SaveLibraryObjectWithNothingSelectedSaysSo) {
  BoxRecorder boxes;
  int kept = LibraryMode;
  SetLibraryMode(kLibSymbols);
  Command(111);
  EXPECT_EQ(kLibSymbols, LibraryMode);
  SetLibraryMode(kept);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("Saving", boxes.boxes[0].caption);
  EXPECT_EQ("Nothing selected", boxes.boxes[0].text);
}

// Commands of subsystems not built yet reach the least form of their service in that
// subsystem, which leaves its trace line and changes nothing.
TEST_F(Dispatch, ACommandOfASubsystemNotBuiltReachesItsServiceWhichSaysSo) {
  WritePrivateProfileStringA("Demo", "play2", "tour.dmo", GetIniFileName());
  const struct {
    int id;
    const char* line;
  } cases[] = {
      {560, "EndSurfGrid(1): not part"},
      {561, "EndSurfGrid(0): not part"},
  };
  BoxRecorder boxes;
  for (const auto& c : cases) {
    TakeTraceText();
    Command(c.id);
    EXPECT_NE(std::string::npos, TakeTraceText().find(c.line)) << c.id << " " << c.line;
    EXPECT_EQ(1, IsMenuCommandHandled(c.id)) << c.id;
  }
  EXPECT_TRUE(boxes.boxes.empty()) << "no box and no beep without a running tool";
  // "&GenGrid" is kept in the menu and does nothing at all
  TakeTraceText();
  Command(557);
  EXPECT_EQ(1, IsMenuCommandHandled(557));
  EXPECT_EQ(std::string::npos, TakeTraceText().find("not part"));
  EXPECT_TRUE(boxes.boxes.empty());
  // rendering and ray tracing look for the ray tracer first: without it, a warning each
  for (int id : {321, 328}) {
    Command(id);
    EXPECT_EQ(1, IsMenuCommandHandled(id)) << id;
  }
  ASSERT_EQ(2u, boxes.boxes.size());
  EXPECT_FALSE(boxes.boxes[0].beep);
  EXPECT_EQ(boxes.boxes[0].text, boxes.boxes[1].text);
  // rendering waits for a running tool's input to end, with a beep
  TakeTraceText();
  RubberOn = 1;
  Command(321);
  RubberOn = 0;
  EXPECT_NE(std::string::npos, TakeTraceText().find("RenderModel: a tool's input is in progress"));
  ASSERT_EQ(3u, boxes.boxes.size());
  EXPECT_TRUE(boxes.boxes[2].beep);
  Command(300);  // no row: nothing but the common ending
  EXPECT_EQ(3u, boxes.boxes.size());
  WritePrivateProfileStringA("Demo", nullptr, nullptr, GetIniFileName());
}

// The demo items reach the recorder: a play item plays the file its entry names (the label in
// parentheses left out), a play item the ini file lacks plays nothing, and the commands that
// need a record item say that none is chosen.
TEST_F(Dispatch, TheDemoItemsReachTheRecorder) {
  WritePrivateProfileStringA("Demo", "play2", "tour.dem (A tour)", GetIniFileName());
  BoxRecorder boxes;
  Command(450);
  EXPECT_TRUE(boxes.boxes.empty());
  Command(451);
  ASSERT_EQ(1u, boxes.boxes.size()) << "the file cannot be opened";
  std::string path = DemoFilePath;
  EXPECT_EQ("\\tour.dem", path.substr(path.size() - 9)) << path;
  Command(488);
  Command(489);
  ASSERT_EQ(3u, boxes.boxes.size()) << "no record item is chosen";
  for (const RecordedBox& box : boxes.boxes) EXPECT_EQ((UINT)MB_ICONEXCLAMATION, box.style & MB_ICONMASK);
  EXPECT_EQ(0, GetDemoState());
  for (int id : {450, 451, 486, 488, 489, 490, 495, 534}) EXPECT_EQ(1, IsMenuCommandHandled(id)) << id;
  WritePrivateProfileStringA("Demo", nullptr, nullptr, GetIniFileName());
}

// Replace Homonymous Objects and Update Library Objects work only with the library tool.
TEST_F(Dispatch, TheLibraryObjectCommandsWaitForTheLibraryTool) {
  int kept = CurMainTool;
  const struct {
    int mainTool, id;
    const char* line;
  } cases[] = {{4387, 146, nullptr},
               {4387, 147, nullptr},
               {4394, 146, "ReplaceHomonymousObjects: no library is open"},
               {4394, 147, "UpdateLibraryObjects: no library element is current"}};
  for (const auto& c : cases) {
    CurMainTool = c.mainTool;
    TakeTraceText();
    Command(c.id);
    std::string trace = TakeTraceText();
    if (c.line) {
      EXPECT_NE(std::string::npos, trace.find(c.line)) << c.id << trace;
    } else {
      EXPECT_EQ(std::string::npos, trace.find("ReplaceHomonymousObjects")) << c.id << trace;
      EXPECT_EQ(std::string::npos, trace.find("UpdateLibraryObjects")) << c.id << trace;
    }
  }
  CurMainTool = kept;
}

// Clear Constructor Points, and the contours always visible or only on their plane.
TEST_F(Dispatch, ConstructorCommandsChangeTheModelsConstructors) {
  NewModel();
  POLY* line = model_file_test::Line(0);
  ASSERT_NE(nullptr, NewCnstrFromPoly(line));
  line->attr |= kPolyCnstr;
  Vec3 at = {2, 2, 0};
  CVRTX* points = NewCnstrPoint(&at, BasePlane);
  ASSERT_NE(nullptr, points);
  ASSERT_NE(nullptr, points->points);
  Command(231);
  EXPECT_TRUE(line->attr & kPolyOnHyperPlane);
  EXPECT_NE(nullptr, FindLink(HyperPlane->members, line));
  Command(232);
  EXPECT_FALSE(line->attr & kPolyOnHyperPlane);
  EXPECT_EQ(nullptr, FindLink(HyperPlane->members, line));
  int32_t shown = ShowAlwaysVisibleContours;
  Command(233);
  EXPECT_EQ(!shown, ShowAlwaysVisibleContours);
  EXPECT_EQ(!shown, (State(233) & MF_CHECKED) != 0);
  Command(233);
  EXPECT_EQ(shown, ShowAlwaysVisibleContours);
  EXPECT_FALSE(State(233) & MF_CHECKED);
  Command(162);
  EXPECT_EQ(nullptr, points->points) << "the constructor points are gone";
  CloseUndoStep();
  NewModel();
  ModelModified = 0;
}

// Clear All on a changed model with content asks first; only "yes, give the changes up" clears.
TEST_F(Dispatch, ClearAllKeepsUnsavedWorkUnlessTheSaveQuestionAllows) {
  const struct {
    int answer;
    bool kept;
  } cases[] = {{IDNO, true}, {IDCANCEL, true}, {IDYES, false}};
  for (const auto& c : cases) {
    NewModel();
    BUILD* building = model_file_test::Elem(NewBuild(), &ModelHead);
    FLOOR* floor = model_file_test::Elem(NewFloor(), building);
    model_file_test::Elem(NewSlab(), floor, model_file_test::Square(0));
    ModelModified = 1;
    BoxRecorder boxes({c.answer});
    Command(156);
    size_t questions = 0;
    for (const auto& box : boxes.boxes) questions += box.beep ? 0 : 1;
    EXPECT_EQ(1u, questions) << c.answer << ": the question comes once";
    EXPECT_EQ(c.kept, HasPoly(&ModelHead)) << c.answer;
  }
  NewModel();
  ModelModified = 0;
}

TEST_F(Dispatch, TheStructureMenuItemsCarryTheStructureCommandsIds) {
  struct Case {
    int id;
    const char* text;
  } cases[] = {{kMenuNoCurrent, "Set &no Current"},
               {kMenuEnlargeCurrent, "&Enlarge Current\tCtrl+up"},
               {kMenuReduceCurrent, "&Reduce Current\tCtrl+down"},
               {kMenuNextCurrent, "&Next Current\tCtrl+right"},
               {kMenuPreviousCurrent, "&Previous Current\tCtrl+left"},
               {kMenuSetCurrent, "Set as &Current"},
               {kMenuNewBuilding, "New &Building"}};
  for (const Case& c : cases) {
    char text[80] = "";
    GetMenuStringA(menu, (UINT)c.id, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(c.text, text) << c.id;
  }
}

// The View menu's rows move the view as the navigation's own calls do.
TEST_F(Dispatch, TheViewMenuRowsCallTheViewNavigation) {
  const struct {
    int id;
    void (*call)();
  } cases[] = {{248, SetXView},         {250, SetZView},          {254, HomeView},
               {258, OppositeView},     {266, MoveNearer},        {267, MoveFarther},
               {268, MoveObserverUp},   {270, MoveObserverLeft},  {275, MoveObserverUpRight},
               {290, MoveNearer},       {292, MoveTargetUp},      {298, MoveTargetRight}};
  SavedViewTransform saved;
  SaveViewTransform(&saved);
  for (const auto& c : cases) {
    CurView = kInitialView;
    CurView.eye = Vec3{30, -40, 20};
    c.call();
    ViewRecord expected = CurView;
    EXPECT_FALSE(expected.eye.x == 30 && expected.eye.y == -40 && expected.eye.z == 20 &&
                 expected.target.x == kInitialView.target.x &&
                 expected.target.z == kInitialView.target.z && expected.zoom == kInitialView.zoom)
        << c.id << ": the command must change the view";
    CurView = kInitialView;
    CurView.eye = Vec3{30, -40, 20};
    Command(c.id);
    EXPECT_EQ(expected.eye.x, CurView.eye.x) << c.id;
    EXPECT_EQ(expected.eye.y, CurView.eye.y) << c.id;
    EXPECT_EQ(expected.eye.z, CurView.eye.z) << c.id;
    EXPECT_EQ(expected.target.x, CurView.target.x) << c.id;
    EXPECT_EQ(expected.target.z, CurView.target.z) << c.id;
    EXPECT_EQ(expected.zoom, CurView.zoom) << c.id;
    EXPECT_EQ(1, IsMenuCommandHandled(c.id)) << c.id;
  }
  RestoreViewTransform(&saved);
}

// The File menu's exchange forms run the Save As dialog in their mode and the Open dialog with
// the STK kind; the origin and constraint commands of the Options menu reach the coordinate
// input; none of them counts as a subsystem not built.
std::vector<std::string> DialogTitles;
void NoteAndCancel(HWND dialog, int round) {
  char title[64] = "";
  GetWindowTextA(dialog, title, sizeof title);
  if (round == 0) DialogTitles.push_back(title);
  AnswerFileDialog(dialog, nullptr);
}

TEST_F(Dispatch, TheRowsOfTheExchangeFormsAndTheCoordinateInputRunTheirCommands) {
  FileDialogAnswerHook = NoteAndCancel;
  DialogTitles.clear();
  const struct {
    int id, mode;
  } saves[] = {{117, 2}, {121, 1}, {124, 4}};
  for (const auto& c : saves) {
    Command(c.id);
    EXPECT_EQ(c.mode, SaveMode) << c.id << ": the mode stays as the command set it";
  }
  Command(542);
  EXPECT_EQ(5, ImportType);
  FileDialogAnswerHook = nullptr;
  EXPECT_EQ((std::vector<std::string>{"Save file as", "Save file as", "Save file as",
                                      "Open file"}),
            DialogTitles);
  SaveMode = kSaveModeBinary;
  ImportType = kImportModel;

  // Default Origin: the default origin record back to the world's, the reference point on it
  DefaultOrigin = ORIGO{{5, 6, 7}, {0, 1, 0}, {0, 0, 1}};
  RefPoint = Vec3{9, 9, 9};
  ReleasePanelItem(4004);
  Command(341);
  EXPECT_EQ(0, DefaultOrigin.origin.x);
  EXPECT_EQ(1, DefaultOrigin.xAxis.x);
  EXPECT_EQ(0, RefPoint.x);
  EXPECT_EQ(0, RefPoint.z);
  // Omit All Constraints: the locks and the fixing go
  CoordInput.values[0] = 2.5;
  StatusState state;
  SaveStatusState(&state);
  SetStateItem(&state, kItemLockFirst, 1);
  RestoreStatusState(&state);
  ASSERT_EQ(1, GetPanelItemState(kItemLockFirst));
  Command(386);
  EXPECT_EQ(0, GetPanelItemState(kItemLockFirst));
  EXPECT_EQ(0, CoordInput.lockOrder[0]);
  // the grid options read again: the view is drawn anew
  FullRedraw = 0;
  Command(337);
  EXPECT_EQ(1, FullRedraw);
  for (int id : {117, 121, 124, 542, 337, 339, 340, 341, 384, 386, 415, 416})
    EXPECT_EQ(1, IsMenuCommandHandled(id)) << id;
}

TEST_F(Dispatch, FloorNumberingFollowsTheCommands) {
  Command(223);
  Command(224);
  EXPECT_EQ(1, FloorNumbering);
  EXPECT_TRUE(State(224) & MF_CHECKED);
  Command(223);
  EXPECT_EQ(0, FloorNumbering);
  EXPECT_TRUE(State(223) & MF_CHECKED);
  EXPECT_FALSE(State(224) & MF_CHECKED);
}

// The layer rows move the selection to the current layer and open the Layer dialog; the floor
// rows renumber the floors (226) and make the current floor the ground floor (225).
TEST_F(Dispatch, TheLayerAndFloorRowsRunTheirCommands) {
  NewModel();
  FloorNumbering = 0;
  BUILD* building = model_file_test::Elem(NewBuild(), &ModelHead);
  FLOOR* upper = model_file_test::Elem(NewFloor(), building);
  FLOOR* lower = model_file_test::Elem(NewFloor(), building);
  upper->number = 7;
  lower->number = 5;
  SLAB* slab = model_file_test::Elem(NewSlab(), lower, model_file_test::Square(0));
  slab->state |= kStateSelected;
  uint8_t keptLayer = CurLayer;
  CurLayer = 9;
  Command(194);
  EXPECT_EQ(9, slab->attr);
  EXPECT_NE(9, upper->attr) << "only the selection moves";
  Command(226);
  EXPECT_EQ(1, upper->number);
  EXPECT_EQ(0, lower->number);
  CurFloor = upper;
  Command(225);
  EXPECT_EQ(0, upper->number);
  EXPECT_EQ(-1, lower->number);
  CurFloor = nullptr;
  int answered = LayerDialogsAnswered;
  UINT_PTR timer = SetTimer(nullptr, 0, 50, CancelLayerDialogTick);
  Command(195);
  KillTimer(nullptr, timer);
  EXPECT_EQ(answered + 1, LayerDialogsAnswered) << "the Layer dialog was opened";
  for (int id : {194, 195, 223, 224, 225, 226}) EXPECT_EQ(1, IsMenuCommandHandled(id)) << id;
  CurLayer = keptLayer;
  NewModel();
  ModelModified = 0;
}

// ---- the whole program: every command through the frame ------------------------------------------

std::string WriteProgramIni(const ScratchFolder& folder) {
  SetCurrentDirectoryA(KX_PROGRAM_DIR);
  std::string ini = folder.File("Kormanex.ini");
  std::string textures = std::string(KX_PROGRAM_DIR) + "\\Texture";
  for (char& c : textures)
    if (c == '/') c = '\\';
  WriteWholeFile(ini, "[Window]\r\nDisableCalibration=yes\r\n[textures]\r\nTexturePath=" +
                          textures + "\r\n[test]\r\nTemporary=on\r\n");
  return ini;
}

int BoxCount = 0;
std::string LastBox;
int AnswerBox(HWND, const char* text, const char* caption, UINT style) {
  if (!text && !caption) return IDOK;  // a beep
  ++BoxCount;
  LastBox = std::string(caption ? caption : "") + "|" + (text ? text : "");
  UINT buttons = style & MB_TYPEMASK;
  return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDNO
         : buttons == MB_OKCANCEL                          ? IDCANCEL
                                                           : IDOK;
}

// The file dialogs (Open, Save, Save As, the model as text) are cancelled as a user would.
int FileDialogCount = 0;
void CancelFileDialog(HWND dialog, int round) {
  if (round == 0) ++FileDialogCount;
  AnswerFileDialog(dialog, nullptr);
}

// Ticks while the commands run: the About window closed, the Layer dialog cancelled.
void CALLBACK CloseAbout(HWND, UINT, UINT_PTR, DWORD) {
  if (GetStartupWindow()) DestroyStartupWindow();
  EnumThreadWindows(GetCurrentThreadId(), CancelLayerDialog, 0);
  EnumThreadWindows(GetCurrentThreadId(), CancelOptionsDialog, 0);
}

struct WindowCount {
  HWND frame;
  int count;
  std::string classes;
};

BOOL CALLBACK CountWindow(HWND w, LPARAM p) {
  WindowCount* c = (WindowCount*)p;
  if (w == c->frame || !IsWindowVisible(w)) return TRUE;
  char name[64] = "";
  GetClassNameA(w, name, sizeof name);
  // the trace window shows what Structure Info and the model checks write: it is their output
  if (strncmp(name, "dTraceClass", 11) == 0) return TRUE;
  // a tool tip shows where the pointer rests over a panel's button that a command brought up
  // under it: no command opens it
  if (strcmp(name, "kxAutoHelpClass") == 0) return TRUE;
  ++c->count;
  c->classes += std::string(" ") + name;
  return TRUE;
}

// The visible top-level windows of the thread besides the frame (their classes traced).
int OpenWindows(HWND frame) {
  WindowCount c = {frame, 0, ""};
  EnumThreadWindows(GetCurrentThreadId(), CountWindow, (LPARAM)&c);
  if (c.count) TraceToFile("open windows:%s\n", c.classes.c_str());
  return c.count;
}

void SweepCommands() {
  HWND frame = MainFrameWindow;
  BoxScript = AnswerBox;
  FileDialogAnswerHook = CancelFileDialog;
  int windows = OpenWindows(frame);
  UINT_PTR timer = SetTimer(nullptr, 0, 200, CloseAbout);
  int sent = 0;
  for (int id : AllCommandIds()) {
    if (id == 125) continue;  // Exit comes last
    SendMessageA(frame, WM_COMMAND, (WPARAM)id, 0);
    ++sent;
  }
  KillTimer(nullptr, timer);
  ChildReport("commands " + std::to_string(sent) + " frame alive " +
              std::to_string(IsWindow(frame) != 0));
  if (BoxCount) TraceToFile("boxes answered %d, the last %s\n", BoxCount, LastBox.c_str());
  TraceToFile("file dialogs cancelled %d\n", FileDialogCount);
  // Open, Save As and the model as text at least; each closed again
  ChildReport("file dialogs answered " + std::to_string(FileDialogCount >= 3));
  ChildReport("layer dialogs answered " + std::to_string(LayerDialogsAnswered));
  // the shadowed picture (320) is shown in a picture window, closed here as a user would
  int pictures = 0;
  while (HWND picture = FindWindowA("kxPictureWindow", nullptr)) {
    SendMessageA(picture, WM_CLOSE, 0, 0);
    if (IsWindow(picture) || ++pictures > 4) break;
  }
  ChildReport("picture windows closed " + std::to_string(pictures));
  // the View Navigator (288) is a window of its own, closed as a user would
  HWND navigator = FindWindowA("kxoglWndClass", "View Navigator");
  if (navigator) SendMessageA(navigator, WM_CLOSE, 0, 0);
  ChildReport("navigator closed " + std::to_string(navigator && !IsWindow(navigator)));
  int left = OpenWindows(frame) - windows;
  ChildReport("windows left open " + std::to_string(left));
  if (left) {
    WindowCount c = {frame, 0, ""};
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, (LPARAM)&c);
    ChildReport("open:" + c.classes);
  }
  int boxes = BoxCount;
  SetPtrProbing(1);
  CheckModel();
  ChildReport("model check boxes " + std::to_string(BoxCount - boxes));
  SendMessageA(frame, WM_COMMAND, 125, 0);  // Exit
}

CHILD_SCENARIO(EveryCommandThroughTheFrame) {
  ScratchFolder folder;
  std::string ini = WriteProgramIni(folder);
  StartIniFile = ini.c_str();
  SetLayoutFolder(folder.path.c_str());  // the layout files of this run, not beside the program
  FirstIdleHook = SweepCommands;
  char line[] = "";
  int code = RunProgram(GetModuleHandleA(nullptr), line, SW_SHOW);
  ChildReport("exit " + std::to_string(code));
}

TEST(MenuDispatchProgram, EveryCommandReachesItsHandlerWithAnEmptyModel) {
  ChildResult r = RunChild("EveryCommandThroughTheFrame");
  EXPECT_EQ(0u, r.exitCode) << r.report;
  std::string sent = std::to_string(AllCommandIds().size() - 1);
  EXPECT_EQ("commands " + sent + " frame alive 1\nfile dialogs answered 1\nlayer dialogs answered 1\n"
            "picture windows closed 1\nnavigator closed 1\nwindows left open 0\n"
            "model check boxes 0\nexit 0\n",
            r.report);
}

TEST_F(Dispatch, SaveImageOpensThePictureDialog) {
  ScratchFolder pictures;
  lstrcpyA(ImageFileName, pictures.path.c_str());
  FileDialogAnswerHook = NoteAndCancel;
  DialogTitles.clear();
  Command(149);
  FileDialogAnswerHook = nullptr;
  EXPECT_EQ((std::vector<std::string>{"Save file as"}), DialogTitles);
  EXPECT_EQ(1, IsMenuCommandHandled(149));
  ImageFileName[0] = 0;
}

}  // namespace
