// Saving while a view tool runs, as a user does who starts a zoom (Q) or a frame zoom (M) and
// then saves from the File menu: the tool's view-facing plane is the working plane meanwhile.
// Save As twice in a row writes two files, both open again in a second start with the wall,
// and no box is shown.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"

#include <gtest/gtest.h>

namespace {

const int kButtonWall = 4392;

int ViewToolKey() {
  char text[8] = "Q";
  GetEnvironmentVariableA("KX_VIEW_TOOL_KEY", text, sizeof text);
  return text[0];
}

void SaveTwiceDuringAViewTool() {
  e2e::ClickItem(kButtonWall);
  for (Vec3 c : {Vec3{0, 0, 0}, Vec3{5, 0, 0}, Vec3{5, 3, 0}, Vec3{0, 3, 0}, Vec3{0, 0, 0}})
    e2e::ClickModelPoint(c);
  e2e::Key(ViewWindow, ViewToolKey());
  ChildReport("a view tool runs " + std::to_string(ConstrActive != 0));
  e2e::SaveAs(e2e::FolderOfRun() + "first.kxm");
  e2e::SaveAs(e2e::FolderOfRun() + "second.kxm");
  e2e::Key(ViewWindow, VK_ESCAPE);
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

void OpenBoth() {
  for (const char* name : {"first.kxm", "second.kxm"}) {
    e2e::Open(e2e::FolderOfRun() + name);
    ChildReport(std::string(name) + ": walls " + std::to_string(e2e::ElementsOfKind(kKindWall).elements.size()) +
                " model check boxes " + std::to_string(e2e::ModelCheckBoxes()) + " boxes " + e2e::TakeBoxNotes());
  }
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(SaveDuringViewTool) {
  e2e::StartWatchdog(100);
  std::string folder = e2e::FolderOfRun();
  std::string ini = e2e::WriteProgramIni(folder, "[Config]\r\nModelPath=" + folder + "Models\r\n");
  ChildReport("exit " + std::to_string(e2e::RunProgramWith(ini, SaveTwiceDuringAViewTool)));
}

CHILD_SCENARIO(OpenBothSaves) {
  e2e::StartWatchdog(100);
  std::string folder = e2e::FolderOfRun();
  std::string ini = e2e::WriteProgramIni(folder, "[Config]\r\nModelPath=" + folder + "Models\r\n");
  ChildReport("exit " + std::to_string(e2e::RunProgramWith(ini, OpenBoth)));
}

class SaveDuringViewTool : public ::testing::TestWithParam<const char*> {};

TEST_P(SaveDuringViewTool, TwoSavesWriteTwoModelsThatOpenAgain) {
  ScratchFolder folder;
  SetEnvironmentVariableA("KX_E2E_FOLDER", folder.path.c_str());
  SetEnvironmentVariableA("KX_VIEW_TOOL_KEY", GetParam());
  ChildResult saved = RunChild("SaveDuringViewTool");
  ChildResult opened = RunChild("OpenBothSaves");
  SetEnvironmentVariableA("KX_VIEW_TOOL_KEY", nullptr);
  SetEnvironmentVariableA("KX_E2E_FOLDER", nullptr);
  for (const char* name : {"first.kxm", "second.kxm", "Models\\noname.kxm"}) DeleteFileA(folder.File(name).c_str());
  RemoveDirectoryA(folder.File("Models").c_str());
  EXPECT_EQ(0u, saved.exitCode);
  EXPECT_EQ("a view tool runs 1\nboxes \nexit 0\n", saved.report);
  EXPECT_EQ(0u, opened.exitCode);
  EXPECT_EQ(
      "first.kxm: walls 1 model check boxes 0 boxes \n"
      "second.kxm: walls 1 model check boxes 0 boxes \n"
      "exit 0\n",
      opened.report);
}

// Q starts the zoom, M the frame zoom
INSTANTIATE_TEST_SUITE_P(Keys, SaveDuringViewTool, ::testing::Values("Q", "M"));

}  // namespace
