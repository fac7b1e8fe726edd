// Alt+F4, which the File menu names beside Exit, ends the program from the keyboard as Exit
// does: at once with an unchanged model, after the question about unsaved changes otherwise.
// The keys come through the system's input to the window with the focus.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"

#include <gtest/gtest.h>

namespace {

const int kButtonSlab = 4391;

void PressAltF4() {
  char changed[8] = "";
  GetEnvironmentVariableA("KX_E2E_CHANGED", changed, sizeof changed);
  e2e::BringFrameForward();
  if (changed[0] == '1') {
    e2e::ClickItem(kButtonSlab);
    for (Vec3 c : {Vec3{0, 0, 0}, Vec3{4, 0, 0}, Vec3{4, 3, 0}, Vec3{0, 3, 0}, Vec3{0, 0, 0}})
      e2e::ClickModelPoint(c);
    e2e::BringFrameForward();
  }
  ChildReport("modified " + std::to_string(ModelModified));
  e2e::RealKey(VK_F4, e2e::kAlt);
  ChildReport("ended by the keys " + std::to_string(e2e::QuitSeen()));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  if (!e2e::QuitSeen()) {
    ModelModified = 0;
    PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
  }
}

CHILD_SCENARIO(AltF4) {
  e2e::StartWatchdog(100);
  char folder[MAX_PATH] = "";
  GetEnvironmentVariableA("KX_E2E_FOLDER", folder, sizeof folder);
  std::string ini = e2e::WriteProgramIni(folder);
  ChildReport("exit " + std::to_string(e2e::RunProgramWith(ini, PressAltF4)));
}

TEST(CloseKeys, AltF4EndsTheProgramAsExitDoes) {
  const struct {
    const char* changed;
    const char* report;
  } cases[] = {
      {"0",
       "modified 0\n"
       "ended by the keys 1\n"
       "boxes \n"
       "exit 0\n"},
      {"1",
       "modified 1\n"
       "ended by the keys 1\n"
       "boxes Unsaved changes|The model has changed since it was last saved. Do you want to save "
       "it first?\n\n"
       "exit 0\n"},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    SetEnvironmentVariableA("KX_E2E_FOLDER", folder.path.c_str());
    SetEnvironmentVariableA("KX_E2E_CHANGED", c.changed);
    ChildResult r = RunChild("AltF4");
    EXPECT_EQ(0u, r.exitCode);
    EXPECT_EQ(c.report, r.report) << "changed " << c.changed;
  }
  SetEnvironmentVariableA("KX_E2E_FOLDER", nullptr);
  SetEnvironmentVariableA("KX_E2E_CHANGED", nullptr);
}

}  // namespace
