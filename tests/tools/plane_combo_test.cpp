// KX_TEST_USES_DISPLAY
// The plane-name combo of the program's own panel configuration, used end to end: names typed
// into its edit field and confirmed with Enter name the working plane (never as built-in
// names, so they can be deleted again), a second typed name renames it, a chosen entry makes
// its plane the working plane, an emptied field deletes the name after the question, and a
// built-in name cannot be moved to another plane. The combo's entries and its selection follow
// the name list also when it changes outside the combo (a new working plane, a name read from
// a file).
#include "tests/panels/panel_input_test.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/model/model_test_env.h"
#include "tools/tools.h"

using namespace panel_test;

namespace {

std::string Source() {
  std::string s = model_test::StringSource();
  for (int n = 9070; n <= 9075; ++n) model_test::AddPlaceholderText(&s, n);
  return s;
}

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment(Source()));

const char* ProgramConfig() {
  static std::string source;
  if (source.empty()) {
    std::string path = std::string(KX_TEST_DATA_DIR) + "/../panels/panel_config.txt";
    std::ifstream in(path.substr(2));  // the path without the drive letter of wine's Z:
    std::stringstream s;
    s << in.rdbuf();
    source = s.str();
  }
  return source.c_str();
}

class PlaneCombo : public PanelInput {
 protected:
  PlaneCombo() : PanelInput(ProgramConfig()) {}
  // The names exist and PlaneProc is bound before the panels fill their combos (the plane
  // list binds its procedure on its first start only: each test has a new panel system).
  void BindProcedures() override {
    TryAssignItemProc("PlaneProc", PlaneProc);
    InitPlaneList();
  }
  void SetUp() override {
    model_test::ResetModel();
    ResetModelGlobals();
    StopAutoSaveTimer();
    {
      // the shared fixture binds its own recording procedures, which this configuration
      // does not name: the panels warn of each
      BoxRecorder boxes;
      PanelInput::SetUp();
    }
    PanelWindow* planes = PanelNamed("planes");
    ASSERT_NE(nullptr, planes);
    ShowPanel(planes);
    Pump();
    button = Button("planes", kItemPlaneCombo);
    ASSERT_NE(nullptr, button);
    combo = button->controls[0];
    edit = button->controls[1];
    ASSERT_TRUE(combo && edit) << "an editable combo";
    SetCurPlane(BasePlane);
  }
  void TearDown() override {
    FreeRemovedPlaneNames();
    PanelInput::TearDown();
  }
  void Type(const char* text) {
    SendMessageA(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessageA(edit, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    SetWindowTextA(edit, text);
    SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
    Pump();
  }
  // The user picks an entry from the list: the control selects it and tells its panel.
  void Choose(int index) {
    SendMessageA(combo, CB_SETCURSEL, (WPARAM)index, 0);
    SendMessageA(button->panel->window, WM_COMMAND, MAKEWPARAM(kItemPlaneCombo, CBN_SELCHANGE),
                 (LPARAM)combo);
    Pump();
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> out;
    LRESULT n = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char text[128] = "";
      SendMessageA(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
      out.push_back(text);
    }
    return out;
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (NamedPlane* e = NamedPlanes; e; e = e->next) names.push_back(e->name);
    return names;
  }
  std::string EditText() const {
    char text[128] = "";
    GetWindowTextA(edit, text, sizeof text);
    return text;
  }
  int Selected() const { return (int)SendMessageA(combo, CB_GETCURSEL, 0, 0); }
  PanelButton* button = nullptr;
  HWND combo = nullptr, edit = nullptr;
};

TEST_F(PlaneCombo, ATypedNameNamesTheWorkingPlaneAndCanBeRenamedChosenAndDeleted) {
  EXPECT_EQ((std::vector<std::string>{"Base", "YZ", "ZX"}), Entries());
  EXPECT_EQ(0, Selected());
  PlaneEq level = {0, 0, 1, -3};
  PLANE* terrace = FindPlane(&level, nullptr);
  ASSERT_NE(nullptr, terrace);
  SetCurPlane(terrace);
  EXPECT_EQ("", EditText()) << "the new working plane has no name";

  Type("Terrace");
  ASSERT_STREQ("Terrace", PlaneNameOf(terrace));
  NamedPlane* entry = PlaneNameEntry(1);
  ASSERT_NE(nullptr, entry);
  EXPECT_EQ(0, entry->builtIn) << "a typed name is never built-in";
  EXPECT_EQ((std::vector<std::string>{"Base", "Terrace", "YZ", "ZX"}), Entries());
  EXPECT_EQ(Names(), Entries());
  EXPECT_EQ(1, Selected());
  EXPECT_EQ("Terrace", EditText());
  EXPECT_EQ(view, GetFocus()) << "Enter gives the keyboard back to the view";

  Type("Deck");
  EXPECT_STREQ("Deck", PlaneNameOf(terrace)) << "the control renames";
  EXPECT_EQ((std::vector<std::string>{"Base", "Deck", "YZ", "ZX"}), Entries());
  EXPECT_EQ(1, Selected());

  Choose(2);
  EXPECT_EQ(YZPlane, CurPlane);
  EXPECT_EQ(2, PlaneNameCurrent);
  Choose(1);
  EXPECT_EQ(terrace, CurPlane);

  {
    BoxRecorder boxes({IDYES});
    Type("");
    EXPECT_EQ(1u, boxes.boxes.size()) << "the question before deleting";
  }
  EXPECT_EQ(nullptr, PlaneNameOf(terrace));
  EXPECT_EQ((std::vector<std::string>{"Base", "YZ", "ZX"}), Entries());
  EXPECT_EQ(Names(), Entries());
}

TEST_F(PlaneCombo, TheComboFollowsChangesMadeOutsideIt) {
  SetCurPlane(YZPlane);
  EXPECT_EQ(1, Selected());
  EXPECT_EQ("YZ", EditText());
  PlaneEq level = {0, 0, 1, -2};
  PLANE* loft = FindPlane(&level, nullptr);
  ASSERT_NE(nullptr, loft);
  EXPECT_EQ(1, AddPlaneName(loft, "Loft")) << "as the model reader gives names back";
  EXPECT_EQ((std::vector<std::string>{"Base", "Loft", "YZ", "ZX"}), Entries());
  EXPECT_EQ(2, Selected()) << "YZ moved down one place and stays current";
  EXPECT_EQ(2, PlaneNameCurrent);
  SetCurPlane(loft);
  EXPECT_EQ(1, Selected());
  EXPECT_EQ("Loft", EditText());
  PlaneEq other = {0, 0, 1, -9};
  SetCurPlane(FindPlane(&other, nullptr));
  EXPECT_EQ(-1, Selected());
  EXPECT_EQ("", EditText()) << "a working plane without a name";
}

TEST_F(PlaneCombo, ABuiltInNameTypedForAnotherPlaneIsRefusedAfterTheQuestion) {
  PlaneEq level = {0, 0, 1, -5};
  PLANE* attic = FindPlane(&level, nullptr);
  ASSERT_NE(nullptr, attic);
  SetCurPlane(attic);
  {
    BoxRecorder boxes({IDYES, IDOK});
    Type("Base");
    EXPECT_EQ(2u, boxes.boxes.size()) << "question 9073, then warning 9071";
  }
  EXPECT_STREQ("Base", PlaneNameOf(BasePlane));
  EXPECT_EQ(nullptr, PlaneNameOf(attic));
  EXPECT_EQ((std::vector<std::string>{"Base", "YZ", "ZX"}), Entries());
  EXPECT_EQ(3, CountPlaneNames());
}

}  // namespace
