// The parameters frame as a user sees it after choosing tools with the mouse: the main tool's
// button, then the sub tool's button in its group panel. Each chosen tool shows its panel in
// the frame with every item of it on the screen (the move panel's copy count and vector with
// its locks, the point measure's eleven locked values, the light's kind, angles and direction,
// the offset's switches and locked distances, the stairs' five locked sizes and step values),
// and the frame's picture is that of the reference picture in tests/e2e/data (compared pixel
// for pixel through the pictures' 8-bit run-length form); each picture is also written as an
// artefact (e2e_parameters_<panel>.bmp). KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/panel_checks.h"
#include "tests/e2e/screenshot.h"
#include "tests/panels/panel_pixels_test.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

const int kButtonSelect = 4387, kButtonObject = 4395, kButtonScene = 4397, kButtonModifiers = 4398,
          kButtonSolids = 4399;

struct ChosenTool {
  int mainButton, subButton;
  const char* panel;
  std::vector<int32_t> items;
};

const ChosenTool kTools[] = {
    {kButtonSelect, 4410, "move", {5307, 4767, 4769, 4770, 4773, 4771, 4774, 4772, 4775}},
    {kButtonSelect,
     4420,
     "measure1",
     {5308, 4850, 4851, 4852, 4853, 4854, 4855, 4856, 4857, 4858, 4859, 4860, 4861,
      4862, 4863, 4864, 4865, 4866, 4867, 4868, 4869, 4870, 4871, 4872, 4873}},
    {kButtonScene,
     4554,
     "light",
     {4267, 4268, 4269, 4271, 4277, 4272, 4278, 4273, 4279, 4274, 4280, 4275, 4281, 4276, 4282}},
    {kButtonModifiers, 4533, "offset", {5062, 5063, 5064, 5065, 5066, 5067, 5068}},
    {kButtonSolids,
     4502,
     "stairs",
     {5326, 5108, 5107, 5110, 5109, 5112, 5111, 5114, 5113, 5115,
      5116, 5117, 5118, 5122, 5119, 5123, 5120, 5124, 5121, 5125}},
    {kButtonObject, 4500, "sphere", {5327, 5132, 5133, 5134, 5135}},
};

// The items of the list that are not on the screen, each after a blank; " none" when all are.
std::string ItemsOffScreen(const std::vector<int32_t>& items) {
  std::string missing;
  for (int32_t id : items)
    if (!e2e::ItemOnScreen(id)) missing += " " + std::to_string(id);
  return missing.empty() ? " none" : missing;
}

// The picture of the panel's client area kept as an artefact and compared with the reference
// of the same name: "as the reference", "differs", "has no reference" or, when the run-length
// form cannot hold its colours exactly, "has too many colours".
std::string CompareWithReference(HWND window, const std::string& name) {
  panel_test::Pixels got = panel_test::GrabClient(window);
  std::set<uint32_t> colours(got.px.begin(), got.px.end());
  std::string bytes = e2e::Rle8Bmp(got.px, got.width, got.height);
  CreateDirectoryA(KX_ARTEFACT_DIR, nullptr);
  WriteWholeFile(std::string(KX_ARTEFACT_DIR) + "/e2e_" + name + ".bmp", bytes);
  if (colours.size() > 256) return "has too many colours";
  std::string reference = ReadWholeFile(std::string(KX_TEST_DATA_DIR) + "/e2e/data/" + name + ".bmp");
  if (reference.empty()) return "has no reference";
  return reference == bytes ? "as the reference" : "differs";
}

void ChooseTheTools() {
  for (const ChosenTool& tool : kTools) {
    bool clicked = e2e::ClickItem(tool.mainButton) && e2e::ClickItem(tool.subButton);
    ChildReport(std::string(tool.panel) + " chosen " + std::to_string(clicked) +
                ", the parameters show " + e2e::FrameShows("drawing_params"));
    ChildReport("  items off the screen:" + ItemsOffScreen(tool.items));
    RedrawWindow(MainFrameWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    HWND window = nullptr;
    POINT at;
    bool found = e2e::FindButton(tool.items[0], &window, &at);
    ChildReport("  picture " + (found ? CompareWithReference(window, std::string("parameters_") +
                                                                         tool.panel)
                                      : std::string("not found")));
    e2e::Key(ViewWindow, VK_ESCAPE);
  }
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(ChooseToolsWithParameters) {
  e2e::StartDriven(ChooseTheTools);
}

TEST(ParameterPanels, ToolsChosenByTheMouseShowEveryItemOfTheirPanelsInTheFrame) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "ChooseToolsWithParameters");
  EXPECT_EQ(0u, r.exitCode);
  std::string expected;
  for (const ChosenTool& tool : kTools)
    expected += std::string(tool.panel) + " chosen 1, the parameters show " + tool.panel +
                " on screen\n  items off the screen: none\n  picture as the reference\n";
  EXPECT_EQ(expected + "boxes \nexit 0\n", r.report) << r.report;
}

}  // namespace
