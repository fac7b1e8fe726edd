// The info window: prompts with their newline, the over-long format and the over-long text
// (cut to 255 characters, the program goes on), messages that leave the prompt, the short tool
// codes, the field layout of a narrow and a wide frame, the file name in the caption or in its
// field, the help texts of the fields under the mouse and the wait for a key with its skip
// count.
// KX_TEST_USES_DISPLAY
#include "core/core.h"
#include "core/options.h"
#include "interaction/interaction.h"
#include "model/model.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string.h>
#include <string>

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(
    new StringFileEnvironment("@header \"^<>|~\"\n3500 \"Prompt help\"\n3501 \"Selected help\"\n"
                              "3502 \"Active contours help\"\n3503 \"Polygons help\"\n"
                              "3504 \"File help\"\n3505 \"Tool help\"\n"));

class InfoWindow : public ::testing::Test {
 protected:
  void SetUp() override { MakeFrame(800); }
  void TearDown() override {
    DestroyInfoWindow();
    MainFrameWindow = nullptr;
    DestroyWindow(frame);
    SetAppState(kAppStarting);
    FileInTitle.Set(true);
    SetInfoWaitSkip(0);
  }
  void MakeFrame(int width) {
    frame = CreateWindowA("STATIC", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width, 300,
                          nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, frame);
    MainFrameWindow = frame;
    ASSERT_TRUE(RegisterInfoClass());
    ASSERT_NE(nullptr, CreateInfoWindow(22, (HFONT)GetStockObject(DEFAULT_GUI_FONT), 3, 0,
                                        RGB(192, 192, 192), RGB(0, 0, 0)));
  }
  std::string Caption() {
    char text[200] = "";
    GetWindowTextA(frame, text, sizeof text);
    return text;
  }
  HWND frame = nullptr;
};

TEST_F(InfoWindow, APromptGetsItsNewlineAndAnEmptyFormatClearsIt) {
  ShowPrompt("Pick the %s corner", "first");
  EXPECT_STREQ("Pick the first corner\n", GetInfoPrompt());
  EXPECT_STREQ("Pick the first corner", PromptFieldText);
  ShowPrompt("Two\nlines\n");
  EXPECT_STREQ("Two\nlines\n", GetInfoPrompt());
  ShowPrompt(nullptr);
  EXPECT_STREQ("", GetInfoPrompt());
  ShowPrompt("again");
  ShowPrompt("");
  EXPECT_STREQ("", PromptFieldText);
}

TEST_F(InfoWindow, AFormatOf256CharactersIsRefusedWithTheBox) {
  BoxRecorder boxes;
  std::string format(256, 'x');
  ShowPrompt("kept");
  ShowPrompt(format.c_str());
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("Too long information", boxes.boxes[0].text);
  EXPECT_EQ("", boxes.boxes[0].caption);
  EXPECT_STREQ("", GetInfoPrompt());
  std::string fits(255, 'y');
  ShowPrompt(fits.c_str());
  EXPECT_EQ(fits + "\n", GetInfoPrompt());
  EXPECT_EQ(1u, boxes.boxes.size());
}

// A formatted text of 256 characters or more used to end the program: it is cut and the
// program goes on (the child would end with -1 otherwise).
CHILD_SCENARIO(LongFormattedPrompt) {
  HWND frame = CreateWindowA("STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 600, 200, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
  MainFrameWindow = frame;
  RegisterInfoClass();
  BoxScript = ReportBoxToParent;
  std::string long300(300, 'z');
  ShowPrompt("%s and more", long300.c_str());
  ChildReport("prompt " + std::to_string(strlen(GetInfoPrompt())));
  ShowInfo("Message: %s", long300.c_str());
  ChildReport("message " + std::to_string(strlen(InfoText)));
  ChildReport("still running");
}

TEST(InfoWindowChild, AFormattedTextOf256CharactersIsCutAndTheProgramGoesOn) {
  ChildResult r = RunChild("LongFormattedPrompt");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("prompt 256\nmessage 255\nstill running\n", r.report);
}

TEST_F(InfoWindow, AMessageShowsOnceAndLeavesThePrompt) {
  ShowPrompt("the prompt");
  ShowInfo("Checking %d planes", 3);
  EXPECT_STREQ("Checking 3 planes", InfoText);
  EXPECT_STREQ("the prompt\n", GetInfoPrompt());
  EXPECT_EQ(1, EnableInfoText(0));
  ShowInfo("not drawn");
  EXPECT_STREQ("not drawn", InfoText);
  EXPECT_EQ(0, EnableInfoText(1));
}

TEST_F(InfoWindow, ShortToolCodes) {
  struct Case {
    int mainTool, subTool;
    const char* code;
  } cases[] = {{4387, 4423, "A1\n"}, {4387, 4419, "A12\n"}, {4387, 4420, "A12\n"},
               {4387, 4422, "A13\n"}, {4388, 4433, "T6\n"},  {4390, 4452, "F6\n"},
               {4393, 4481, "R8\n"},  {4395, 4492, "O12\n"}, {4397, 4422, "E4\n"},
               {4398, 4421, "M8\n"},  {4399, 4503, "o3\n"},  {4400, 4581, "G11\n"},
               {4392, 4999, "W?\n"},  {4999, 4423, "??\n"},  {0, 0, "??\n"}};
  for (const Case& c : cases) {
    char code[8];
    GetShortHelpCode(c.mainTool, c.subTool, code);
    EXPECT_STREQ(c.code, code) << c.mainTool << " " << c.subTool;
  }
}

// The code field follows the tool after every command; the object tool's solid sub tool shows
// the remembered solid's own code.
TEST_F(InfoWindow, TheToolCodeFieldNamesTheRememberedSolidOfTheObjectTool) {
  int keptMain = CurMainTool, keptSub = CurSubTool, keptSolid = SolidChoice;
  const struct {
    int mainTool, subTool, solid;
    const char* code;
  } cases[] = {{4392, 4467, 4501, "W2\n"},
               {4395, 4493, 4502, "O1\n"},
               {4395, 4399, 4502, "o2\n"},
               {4395, 4399, 4503, "o3\n"},
               {4387, 4423, 4503, "A1\n"}};
  for (const auto& c : cases) {
    CurMainTool = c.mainTool;
    CurSubTool = c.subTool;
    SolidChoice = (int16_t)c.solid;
    RefreshInfoFields();
    char code[8];
    GetInfoToolCode(code);
    EXPECT_STREQ(c.code, code) << c.mainTool << " " << c.subTool << " " << c.solid;
  }
  CurMainTool = keptMain;
  CurSubTool = keptSub;
  SolidChoice = (int16_t)keptSolid;
}

TEST_F(InfoWindow, AWideFrameGivesEveryFieldItsPlace) {
  int e[kInfoFieldCount + 1];
  GetInfoFieldEdges(e);
  for (int i = 0; i < kInfoFieldCount; ++i)
    if (i != 4) {
      EXPECT_LT(e[i], e[i + 1]) << i;
    }
  EXPECT_EQ(e[4], e[5]) << "the file name is in the caption: field 4 is empty";
  EXPECT_GT(e[1] - e[0], 300);
  FileInTitle.Set(false);
  SetFileInTitle(0);
  GetInfoFieldEdges(e);
  EXPECT_LT(e[4], e[5]) << "the file name in the window: field 4 has room";
  EXPECT_GT(e[1] - e[0], 300);
}

TEST_F(InfoWindow, ANarrowFrameShowsOnlyThePromptAndTheToolCode) {
  DestroyInfoWindow();
  DestroyWindow(frame);
  MakeFrame(330);
  int e[kInfoFieldCount + 1];
  GetInfoFieldEdges(e);
  EXPECT_LT(e[0], e[1]);
  EXPECT_EQ(e[1], e[5]) << "fields 1 to 4 are empty";
  EXPECT_LT(e[5], e[6]);
}

TEST_F(InfoWindow, TheFileNameGoesToTheCaptionOrToItsField) {
  lstrcpynA(AppTitle, "Kormanexus", sizeof AppTitle);
  SetFileInTitle(1);
  SetTitleFileName("C:\\m\\house.kxm");
  EXPECT_EQ("Kormanexus  -  C:\\m\\house.kxm", Caption());
  SetTitleFileName(nullptr);
  EXPECT_EQ("Kormanexus", Caption());
  SetFileInTitle(0);
  SetTitleFileName("C:\\m\\house.kxm");
  EXPECT_EQ("Kormanexus", Caption());
  EXPECT_STREQ("C:\\m\\house.kxm\n", GetInfoFileText());
  lstrcpynA(AppTitle, "-Silent", sizeof AppTitle);
  SetFileInTitle(1);
  SetTitleFileName("a.kxm");
  EXPECT_EQ("a.kxm", Caption());
  SetTitleFileName("");
  EXPECT_EQ("", Caption());
  lstrcpynA(AppTitle, "Kormanexus", sizeof AppTitle);
}

TEST_F(InfoWindow, TheMouseOverAFieldShowsItsHelpText) {
  int e[kInfoFieldCount + 1];
  GetInfoFieldEdges(e);
  HWND info = GetInfoWindow();
  RECT r;
  GetClientRect(info, &r);
  int y = r.bottom / 2;
  SetInfoHelpMark(0);
  SendMessageA(info, WM_MOUSEMOVE, 0, MAKELPARAM((e[2] + e[3]) / 2, y));
  EXPECT_STREQ("Active contours help", InfoText);
  SendMessageA(info, WM_MOUSEMOVE, 0, MAKELPARAM((e[5] + e[6]) / 2, y));
  EXPECT_STREQ("Tool help", InfoText);
  SendMessageA(info, WM_MOUSEMOVE, 0, MAKELPARAM(e[6] + 5, y));
  EXPECT_STREQ("", InfoText) << "no field under the mouse: an empty text";
}

// Posts a key to the info window once the wait has begun.
WPARAM KeyToPress = '3';
void CALLBACK PressKey(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  PostMessageA(GetInfoWindow(), WM_KEYDOWN, KeyToPress, 0);
}

TEST_F(InfoWindow, AWaitEndsWithAKeyAndADigitLetsThatManyWaitsPass) {
  SetAppState(kAppRunning);
  SetInfoWaitSkip(0);
  ShowPrompt("kept");
  KeyToPress = '3';
  SetTimer(nullptr, 0, 50, PressKey);
  DWORD start = GetTickCount();
  WaitInfoMessage("Step %d", 1);
  EXPECT_LT(GetTickCount() - start, 5000u);
  EXPECT_STREQ("kept\n", GetInfoPrompt());
  EXPECT_STREQ("Step 1", InfoText);
  EXPECT_EQ(3, SetInfoWaitSkip(3));
  for (int i = 0; i < 3; ++i) WaitInfoMessage("passes %d", i);  // no key: no wait
  EXPECT_EQ(0, SetInfoWaitSkip(0));
  KeyToPress = VK_SPACE;
  SetTimer(nullptr, 0, 50, PressKey);
  WaitInfoMessage("Step %d", 2);
  EXPECT_EQ(-1, SetInfoWaitSkip(-1)) << "Space disables every later wait";
  WaitInfoMessage("never waits");
}

TEST_F(InfoWindow, TheCountsFollowTheModel) {
  NewModel();
  RefreshInfoFields();
  EXPECT_EQ(0, UpdateInfoActiveCount());
}

}  // namespace
