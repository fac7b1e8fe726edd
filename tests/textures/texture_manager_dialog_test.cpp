// KX_TEST_USES_DISPLAY
// The Texture Manager dialog on a copy of the seed library, driven through real messages while
// its modal loop runs: both panes list the top level (groups first, then textures, no "[..]"),
// the path line follows the active pane, Enter opens a group and does nothing on a texture, the
// name field refuses names of the column's length (16 in compatible mode, 24 otherwise) with
// status 8 and stays open, commands beep while it is open and Esc closes it without a change,
// the menu follows the entries, and Open/Modify on a standard texture asks first. The dialog is
// kept as a screenshot and its controls fit without overlapping.
#include "textures/textures.h"

#include "core/core.h"
#include "core/shared_state.h"
#include "tests/shell/dialog_driver.h"
#include "tests/textures/texture_test_env.h"

#include <ctype.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace dialog_test;

namespace {

std::string ManagerStrings() {
  std::string s;
  for (int n = 9694; n <= 9709; ++n) s += std::to_string(n) + " \"m" + std::to_string(n) + "\"\n";
  s += "9710 \"m9710 %1\"\n";
  return s;
}

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new texture_test::Environment(ManagerStrings()));

const char kCaption[] = "Texture Manager Dialog";

std::vector<std::string> Rows(HWND dialog, int list) { return ListBoxRows(GetDlgItem(dialog, list)); }

// A row chosen in a list as the user does: the focus, the selection and the notification.
void ChooseRow(HWND dialog, int listId, const std::string& text, WORD notify = LBN_SELCHANGE) {
  HWND list = GetDlgItem(dialog, listId);
  SetFocus(list);
  int row = (int)SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text.c_str());
  ASSERT_GE(row, 0) << text;
  SendMessageA(list, LB_SETCURSEL, (WPARAM)row, 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), (LPARAM)list);
  if (notify == LBN_DBLCLK)
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(listId, LBN_DBLCLK), (LPARAM)list);
}

void Command(HWND dialog, int id) { SendMessageA(dialog, WM_COMMAND, (WPARAM)id, 0); }

bool MenuEnabled(HWND dialog, int id) {
  return !(GetMenuState(GetMenu(dialog), (UINT)id, MF_BYCOMMAND) & MF_GRAYED);
}

bool FieldOpen(HWND dialog) { return IsWindowEnabled(GetDlgItem(dialog, kItemMgrLabelLeft)) != 0; }

class ManagerDialog : public texture_test::TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    UseTestIniFile();
    texture_test::ForgetTextureLibrary();
    ASSERT_GT(InitTextureLibrary(nullptr, KX_PROGRAM_DIR "\\Texture", nullptr, 0, 0), 0);
    ASSERT_EQ(1, SaveTextureLibraryCopy(folder.File(kTextureLibraryName).c_str()));
    texture_test::ForgetTextureLibrary();
    ASSERT_GT(InitTextureLibrary(nullptr, folder.File(kTextureLibraryName).c_str(), nullptr, 0, 0), 0);
    FreeTextureTree();
    ResetSurfSelState();
    SetOldTextureNames(0);
    CaseSensitive = 0;
  }
  void TearDown() override {
    ResetSurfSelState();
    SetOldTextureNames(0);
    TextureTest::TearDown();
  }
  int Run(std::function<void(HWND)> driver) {
    return RunDialog(kCaption, std::move(driver), [] {
      return OpenTextureManager(GetModuleHandleA(nullptr), nullptr, nullptr);
    });
  }
  std::string LibraryBytes() { return ReadWholeFile(folder.File(kTextureLibraryName)); }
};

TEST_F(ManagerDialog, BothPanesListTheTopLevelAndTheActivePanesPathIsShown) {
  EXPECT_EQ(0, Run([](HWND d) {
    std::vector<std::string> top = Rows(d, kItemMgrListLeft);
    top.resize(6);
    EXPECT_EQ((std::vector<std::string>{"[GLASS AND METAL]", "[GROUND AND WATER]",
                                        "[MASONRY AND STONE]", "[ROOFS]", "[WOOD]",
                                        "Default surface"}),
              top);
    EXPECT_EQ(Rows(d, kItemMgrListLeft), Rows(d, kItemMgrListRight));
    EXPECT_EQ("\\", std::string(ShownPathLine()));
    EXPECT_TRUE(ControlsFit(d));
    // Enter on a group opens it; Enter on a texture does nothing
    ChooseRow(d, kItemMgrListLeft, "[MASONRY AND STONE]");
    Command(d, IDOK);
    EXPECT_EQ("\\MASONRY AND STONE", std::string(ShownPathLine()));
    EXPECT_EQ("[..]", Rows(d, kItemMgrListLeft)[0]);
    ChooseRow(d, kItemMgrListLeft, "Red brick");
    Command(d, IDOK);
    EXPECT_EQ("\\MASONRY AND STONE", std::string(ShownPathLine()));
    EXPECT_TRUE(IsWindow(d));
    // the other list made active: the path line shows its level
    ChooseRow(d, kItemMgrListRight, "[WOOD]", LBN_DBLCLK);
    EXPECT_EQ(1, RightPaneActive);
    EXPECT_EQ("\\WOOD", std::string(ShownPathLine()));
    ChooseRow(d, kItemMgrListLeft, "Red brick");
    EXPECT_EQ(0, RightPaneActive);
    EXPECT_EQ("\\MASONRY AND STONE", std::string(ShownPathLine()));
    Shoot(d, "texture_manager_dialog.bmp");
  }));
}

TEST_F(ManagerDialog, TheMenuFollowsTheEntries) {
  Run([](HWND d) {
    ChooseRow(d, kItemMgrListRight, "[ROOFS]");
    ChooseRow(d, kItemMgrListLeft, "[WOOD]");
    EXPECT_FALSE(MenuEnabled(d, kMgrModify)) << "a group is not modified";
    EXPECT_FALSE(MenuEnabled(d, kMgrExportPart)) << "a top-level entry is no part";
    EXPECT_TRUE(MenuEnabled(d, kMgrRename));
    EXPECT_FALSE(MenuEnabled(d, kMgrCreateTexture)) << "the other pane has no texture";
    EXPECT_FALSE(MenuEnabled(d, kMgrImport)) << "only in the privileged access mode";
    EXPECT_FALSE(MenuEnabled(d, kMgrDropOldLibrary));
    ChooseRow(d, kItemMgrListLeft, "[WOOD]", LBN_DBLCLK);
    ChooseRow(d, kItemMgrListLeft, "Oak boards");
    EXPECT_TRUE(MenuEnabled(d, kMgrModify));
    EXPECT_TRUE(MenuEnabled(d, kMgrExportPart));
    ChooseRow(d, kItemMgrListRight, "Default surface");
    EXPECT_TRUE(MenuEnabled(d, kMgrCreateTexture)) << "the other pane shows a texture";
  });
}

TEST_F(ManagerDialog, TheNameFieldRefusesNamesOfTheColumnsLength) {
  const struct {
    int compatible;
    std::string name;
    bool refused;
  } cases[] = {
      {0, std::string(24, 'n'), true},
      {0, std::string(23, 'm'), false},
      {1, std::string(16, 'c'), true},
      {1, std::string(15, 'k'), false},
  };
  for (const auto& c : cases) {
    SetOldTextureNames(c.compatible);
    int status = -1;
    bool openAfter = false;
    std::vector<std::string> rows;
    Run([&](HWND d) {
      ChooseRow(d, kItemMgrListLeft, "[WOOD]");
      Command(d, kMgrCreateGroup);
      EXPECT_TRUE(FieldOpen(d));
      EXPECT_EQ(kStatusNewGroup, TextureManagerStatus);
      SetDlgItemTextA(d, kItemMgrLabelLeft, c.name.c_str());
      Command(d, IDOK);
      status = TextureManagerStatus;
      openAfter = FieldOpen(d);
      rows = Rows(d, kItemMgrListLeft);
      if (openAfter) Command(d, IDCANCEL);  // the field closed first
    });
    std::string row = "[" + c.name + "]";
    for (char& ch : row) ch = (char)toupper((unsigned char)ch);
    bool listed = std::find(rows.begin(), rows.end(), row) != rows.end();
    EXPECT_EQ(c.refused ? kStatusTooLong : 0, status) << c.name;
    EXPECT_EQ(c.refused, openAfter) << c.name;
    EXPECT_EQ(!c.refused, listed) << c.name;
  }
}

TEST_F(ManagerDialog, WhileTheFieldIsOpenCommandsBeepAndEscClosesItWithoutAChange) {
  const std::string before = LibraryBytes();
  BoxRecorder boxes;
  Run([](HWND d) {
    ChooseRow(d, kItemMgrListLeft, "[WOOD]");
    Command(d, kMgrRename);
    ASSERT_TRUE(FieldOpen(d));
    EXPECT_EQ("Wood", Text(d, kItemMgrLabelLeft)) << "the field opens with the shown name";
    Command(d, kItemMgrDelete);
    EXPECT_EQ(GetDlgItem(d, kItemMgrLabelLeft), GetFocus()) << "the focus goes back to the field";
    SetDlgItemTextA(d, kItemMgrLabelLeft, "Timber");
    Command(d, IDCANCEL);
    EXPECT_FALSE(FieldOpen(d));
    EXPECT_TRUE(IsWindow(d)) << "Esc closed the field, not the dialog";
    EXPECT_EQ(GetDlgItem(d, kItemMgrListLeft), GetFocus());
  });
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_TRUE(boxes.boxes[0].beep);
  EXPECT_EQ(before, LibraryBytes());
}

TEST_F(ManagerDialog, OpenModifyOnAStandardTextureAsksAndCancelKeepsTheManager) {
  BoxRecorder boxes({IDCANCEL});
  EXPECT_EQ(0, Run([](HWND d) {
    ChooseRow(d, kItemMgrListLeft, "[WOOD]", LBN_DBLCLK);
    ChooseRow(d, kItemMgrListLeft, "Oak boards");
    Click(d, kItemMgrOpen);
    EXPECT_TRUE(IsWindow(d));
    EXPECT_EQ("\\WOOD", std::string(ShownPathLine()));
  }));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_NE(std::string::npos, boxes.boxes[0].text.find("Oak boards")) << boxes.boxes[0].text;
}

std::vector<int>& HelpAsked() {
  static std::vector<int> asked;
  return asked;
}
int RecordHelp(HWND, HWND, int number, const POINT*, const RECT*) {
  HelpAsked().push_back(number);
  return 0;  // no help file: nothing is shown
}

// What-is-this mode: other keys beep, a click on a control asks for its help (which fails
// quietly without a help file) and ends the mode; the dialog goes on.
TEST_F(ManagerDialog, TheHelpModeShowsTheHelpOfTheClickedControlQuietly) {
  HelpAsked().clear();
  auto kept = CoreHooks.showPopupHelp;
  CoreHooks.showPopupHelp = RecordHelp;
  BoxRecorder boxes;
  EXPECT_EQ(0, Run([](HWND d) {
    PostMessageA(d, WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
    PostMessageA(d, WM_KEYDOWN, 'A', 0);
    PostMessageA(GetDlgItem(d, kItemMgrListRight), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  }));
  CoreHooks.showPopupHelp = kept;
  EXPECT_EQ(std::vector<int>{kItemMgrListRight}, HelpAsked());
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_TRUE(boxes.boxes[0].beep);
}

TEST_F(ManagerDialog, FindTypedIntoTheFieldSelectsTheFirstMatch) {
  Run([](HWND d) {
    Command(d, kMgrFind);
    ASSERT_TRUE(FieldOpen(d));
    SetDlgItemTextA(d, kItemMgrLabelLeft, "ric");
    Command(d, IDOK);
    EXPECT_FALSE(FieldOpen(d));
    EXPECT_EQ("\\MASONRY AND STONE", std::string(ShownPathLine()));
    int row = (int)SendDlgItemMessageA(d, kItemMgrListLeft, LB_GETCURSEL, 0, 0);
    ASSERT_GE(row, 0);
    EXPECT_EQ("Red brick", Rows(d, kItemMgrListLeft)[(size_t)row]);
    EXPECT_TRUE(MenuEnabled(d, kMgrFindNext));
  });
}

}  // namespace
