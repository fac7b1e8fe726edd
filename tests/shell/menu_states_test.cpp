// The frame menu's customisation and states: texts replaced from the menu ini file (fixed,
// changing, the tab escape, the right-alignment mark, OEM texts), the Temporary menu, the
// Structure Info item and the About text of ApplyMenuIni, the start-up marks of
// InitMenuStates, and the search, check and enable operations on commands that are not there.
#include "core/core.h"
#include "core/options.h"
#include "display/disp_device.h"
#include "interaction/interaction.h"
#include "model/model.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(
    new StringFileEnvironment("@header \"^<>|~\"\n9730 \"Menus\"\n"
                              "9731 \"Missing menu %1\"\n9341 \"Not removed\"\n"));

class MenuStates : public ::testing::Test {
 protected:
  void SetUp() override {
    menu = LoadMenuA(GetModuleHandleA(nullptr), "FrameMenu");
    ASSERT_NE(nullptr, menu);
    frame = CreateWindowA("STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, menu,
                          GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, frame);
    MainFrameWindow = frame;
    lstrcpynA(AppTitle, "Kormanexus", sizeof AppTitle);
  }
  void TearDown() override {
    SetMenuIniPath("");
    MainFrameWindow = nullptr;
    DestroyWindow(frame);
    Temporary.Set("off");
    StructureInfo.Set(false);
    MenuDict.Set("Kormanex.mnu");
  }
  // A menu ini file in the scratch folder, used from now on.
  void UseIni(const std::string& text) {
    ini = scratch.File("menu.mnu");
    WriteWholeFile(ini, text);
    SetMenuIniPath(ini.c_str());
  }
  std::string TextOf(int id) {
    char text[100] = "";
    GetMenuStringA(menu, (UINT)id, text, sizeof text, MF_BYCOMMAND);
    return text;
  }
  std::string TopNames() {
    std::string names;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      char text[40] = "";
      GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
      names += std::string(i ? "," : "") + text;
    }
    return names;
  }
  UINT State(int id) { return GetMenuState(menu, (UINT)id, MF_BYCOMMAND); }
  ScratchFolder scratch;
  std::string ini;
  HMENU menu = nullptr;
  HWND frame = nullptr;
};

TEST_F(MenuStates, TheFixedSectionReplacesExactlyTheTextsItNames) {
  UseIni("[fixed]\r\n&Open...=&Ouvrir...\r\n&Save\\tCtrl+S=&Enregistrer\\tCtrl+S\r\n"
         "&File=&Fichier\r\n&Wire-Frame=&Fil de fer\r\nSave &As...=\r\n");
  CheckMenuCmd(241, kMenuChecked);
  EnableMenuCmd(241, kMenuGreyed);
  TranslateMenu(menu, 1);
  EXPECT_EQ("&Ouvrir...", TextOf(127));
  EXPECT_EQ("&Enregistrer\tCtrl+S", TextOf(109)) << "the escaped tab is a tab again";
  EXPECT_EQ("Save &As...", TextOf(128)) << "an empty value leaves the text";
  EXPECT_EQ("&New\tCtrl+N", TextOf(101)) << "a text the file does not name stays";
  EXPECT_EQ("&Fil de fer", TextOf(241));
  EXPECT_TRUE(State(241) & MF_CHECKED) << "a command keeps its state bits";
  EXPECT_TRUE(State(241) & MF_GRAYED);
  EXPECT_EQ("&Fichier", TopNames().substr(0, 8));
  int position;
  EXPECT_NE(nullptr, FindTopSubMenu("&Fichier", &position)) << "a popup keeps its submenu";
  EXPECT_EQ(0, position);
  EXPECT_EQ(0, CheckMenuCmd(127, kMenuChecked)) << "a command keeps its identifier";
}

TEST_F(MenuStates, ChangingTextsRightAlignedTextsAndOemTexts) {
  // 0x82 is e-acute in the DOS character set, 0xE9 in the Windows one
  UseIni("[option]\r\nConvertDOStoWIN=yes\r\n[changing]\r\nNo &Undo\\tU=Pas d'annulation\\tU\r\n"
         "[fixed]\r\n&Help=&Aide\r\nEnregistr\x82=Saved\x82\r\n");
  int position;
  HMENU edit = FindMenuItemById(menu, 157, &position);
  ASSERT_NE(nullptr, edit);
  EXPECT_TRUE(ModifyMenuText(edit, (UINT)position, MF_BYPOSITION | MF_STRING, 157, "No &Undo\tU"));
  EXPECT_EQ("Pas d'annulation\tU", TextOf(157));
  EXPECT_TRUE(ModifyMenuText(edit, (UINT)position, MF_BYPOSITION | MF_STRING, 157, "&Undo\tU"));
  EXPECT_EQ("&Undo\tU", TextOf(157)) << "a text the section lacks is set as it is";
  char out[81] = "";
  GetFixedMenuText("\b&Help", out);
  EXPECT_STREQ("\b&Aide", out) << "the right-alignment mark stays in front";
  GetFixedMenuText("Enregistr\x82", out);
  EXPECT_STREQ("Saved\xE9", out) << "OEM texts are converted";
  GetFixedMenuText("&Nothing", out);
  EXPECT_STREQ("&Nothing", out);
  GetFixedMenuText(nullptr, out);  // nothing happens
  GetFixedMenuText("&Help", nullptr);
}

TEST_F(MenuStates, TheFileExtensionsSectionNamesFileTypesByTheirCode) {
  UseIni("[FileExtensions]\r\nKXM=Kormanex-Modell\r\nSTK=\r\n");
  char out[300];
  EXPECT_EQ(1, GetFileExtensionName("KXM Kormanex model", out, sizeof out));
  EXPECT_STREQ("KXM Kormanex-Modell", out);
  EXPECT_EQ(0, GetFileExtensionName("STK Struktor", out, sizeof out));
  EXPECT_EQ(0, GetFileExtensionName("DX", out, sizeof out));
  SetMenuIniPath("");
  EXPECT_EQ(0, GetFileExtensionName("KXM Kormanex model", out, sizeof out));
}

TEST_F(MenuStates, ApplyMenuIniHidesTheTemporaryMenuAndStructureInfoByDefault) {
  UseIni("[fixed]\r\n&Open...=&Ouvrir...\r\n");
  MenuDict.Set(ini.c_str());
  BoxRecorder boxes;
  ApplyMenuIni();
  EXPECT_EQ("&File,&Edit,&Select,St&ructure,&View,&Display,&Options,&Window,&Help", TopNames());
  EXPECT_EQ(-1, CheckMenuCmd(536, kMenuChecked)) << "a removed command answers -1";
  EXPECT_EQ(-1, EnableMenuCmd(554, kMenuGreyed));
  int position;
  HMENU structure = FindMenuItemById(menu, 193, &position);
  ASSERT_NE(nullptr, structure) << "the second 193 (Model Info) stays";
  EXPECT_EQ("Model In&fo...", TextOf(193));
  EXPECT_EQ("A&bout Kormanexus...", TextOf(126));
  EXPECT_EQ("&Ouvrir...", TextOf(127));
  EXPECT_STREQ(ini.c_str(), GetMenuIniPath());
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(MenuStates, ApplyMenuIniKeepsTheTemporaryMenuWhenAskedAndNamesTheTitle) {
  UseIni("");
  MenuDict.Set(ini.c_str());
  Temporary.Set("on");
  StructureInfo.Set(true);
  lstrcpynA(AppTitle, "Archi", sizeof AppTitle);
  int safe = SafeChecking;
  SafeChecking = 1;
  ApplyMenuIni();
  SafeChecking = safe;
  EXPECT_NE(std::string::npos, TopNames().find("&Temporary"));
  EXPECT_TRUE(State(536) & MF_CHECKED);
  EXPECT_EQ("Structure &Info", TextOf(193));
  EXPECT_EQ("A&bout Archi...", TextOf(126));
}

TEST_F(MenuStates, ATitleBeginningWithAMinusLeavesTheAboutItem) {
  UseIni("");
  MenuDict.Set(ini.c_str());
  lstrcpynA(AppTitle, "-Archi", sizeof AppTitle);
  ApplyMenuIni();
  EXPECT_EQ("A&bout Kormanexus...", TextOf(126));
}

TEST_F(MenuStates, InitMenuStatesSetsTheStartingMarks) {
  BoxRecorder boxes;
  uint8_t aux = DispCfg.useAuxForZBuffer, extra = DispCfg.useExtraZBuffer;
  DispCfg.useAuxForZBuffer = DispCfg.useExtraZBuffer = 0;
  InitMenuStates();
  EXPECT_TRUE(State(243) & MF_GRAYED) << "no depth buffer: no hidden lines";
  EXPECT_TRUE(State(242) & MF_CHECKED);
  EXPECT_TRUE(State(244) & MF_CHECKED);
  EXPECT_TRUE(State(246) & MF_CHECKED);
  EXPECT_TRUE(State(315) & MF_CHECKED);
  EXPECT_FALSE(State(241) & MF_GRAYED);
  EXPECT_TRUE(State(SetPolyDrawStyle(-1)) & MF_CHECKED);
  EXPECT_TRUE(State(SetOneClickFixing(-1) ? 363 : 364) & MF_CHECKED);
  EXPECT_FALSE(State(SetOneClickFixing(-1) ? 364 : 363) & MF_CHECKED);
  DispCfg.useExtraZBuffer = 1;
  InitMenuStates();
  EXPECT_FALSE(State(243) & MF_GRAYED);
  DispCfg.useAuxForZBuffer = aux;
  DispCfg.useExtraZBuffer = extra;
  EXPECT_TRUE(boxes.boxes.empty()) << "every top-level menu was found";
}

TEST_F(MenuStates, AMissingTopLevelMenuIsReportedByName) {
  int position;
  FindTopSubMenu("&Window", &position);
  ASSERT_GE(position, 0);
  DeleteMenu(menu, (UINT)position, MF_BYPOSITION);
  BoxRecorder boxes;
  InitMenuStates();
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("Menus", boxes.boxes[0].caption);
  EXPECT_EQ("Missing menu &Window", boxes.boxes[0].text);
}

TEST_F(MenuStates, FindingMenusAndCommands) {
  int position = 99;
  EXPECT_EQ(nullptr, FindTopSubMenu("&file", &position)) << "the search is case-sensitive";
  EXPECT_EQ(-1, position);
  HMENU view = FindTopSubMenu("&View", &position);
  ASSERT_NE(nullptr, view);
  HMENU target = FindSubMenuByText(menu, "&Target", &position);
  ASSERT_NE(nullptr, target);
  EXPECT_EQ(target, FindMenuItemById(menu, 296, &position));
  EXPECT_EQ(6, position);
  EXPECT_EQ(nullptr, FindMenuItemById(menu, 7777, &position));
  EXPECT_EQ(-1, position);
  EXPECT_EQ(-1, CheckMenuCmd(7777, kMenuChecked));
  EXPECT_EQ(-1, EnableMenuCmd(7777, kMenuGreyed));
  EXPECT_EQ(0, EnableMenuCmd(296, kMenuDisabled));
  EXPECT_TRUE(State(296) & MF_DISABLED);
  CheckMenuRadio(188, 190, 189);
  EXPECT_FALSE(State(188) & MF_CHECKED);
  EXPECT_TRUE(State(189) & MF_CHECKED);
  EXPECT_FALSE(State(190) & MF_CHECKED);
  MainFrameWindow = nullptr;
  EXPECT_EQ(-1, CheckMenuCmd(188, kMenuChecked)) << "no frame: nothing";
}

TEST_F(MenuStates, TheSelectMenuIsGreyedForTool4388WhileThePictureDoesNotMarkTheSelection) {
  CurMainTool = 4388;
  SetSelectionMarked(0);
  EnableSelectMenu(1);
  EXPECT_TRUE(GetTopMenuState() & MF_GRAYED);
  SetSelectionMarked(1);  // the display's word alone brings the menu back
  EXPECT_FALSE(GetTopMenuState() & MF_GRAYED);
  EnableSelectMenu(0);
  EXPECT_TRUE(GetTopMenuState() & MF_GRAYED);
  SetSelectionMarked(0);
  SetSelectionMarked(1);
  EXPECT_TRUE(GetTopMenuState() & MF_GRAYED) << "the switch last given still greys it";
  CurMainTool = 0;
  SetSelectionMarked(0);
  EnableSelectMenu(1);
  EXPECT_FALSE(GetTopMenuState() & MF_GRAYED) << "other tools do not need the marks";
  SetSelectionMarked(1);
}

}  // namespace

namespace {

// The sample menu ini file written beside the program: every text of the frame menu is a key
// of section fixed with an empty value, so the menu stays as it is until the user fills it in.
TEST_F(MenuStates, TheSampleMenuIniNamesEveryMenuTextAndChangesNone) {
  std::string sample = std::string(KX_PROGRAM_DIR) + "/Kormanex.mnu";
  for (char& c : sample)
    if (c == '/') c = '\\';
  std::string text = ReadWholeFile(sample);
  ASSERT_FALSE(text.empty()) << sample;
  for (const char* section : {"[option]", "[fixed]", "[changing]", "[FileExtensions]",
                              "[StructureStrings]"})
    EXPECT_NE(std::string::npos, text.find(section)) << section;
  EXPECT_NE(std::string::npos, text.find("\n&Save\\tCtrl+S=\n"));
  EXPECT_NE(std::string::npos, text.find("\nRendering && OpenG&L Navigation Setup...=\n"));
  EXPECT_EQ(std::string::npos, text.find("(unit types)"));
  std::string before = TopNames() + TextOf(109) + TextOf(378) + TextOf(296);
  SetMenuIniPath(sample.c_str());
  TranslateMenu(menu, 1);
  EXPECT_EQ(before, TopNames() + TextOf(109) + TextOf(378) + TextOf(296));
  char out[81];
  GetFixedMenuText("&Select", out);
  EXPECT_STREQ("&Select", out);
}

}  // namespace
