// Another tool group chosen while an outline is being drawn, as a user may do halfway through:
// the corners of an outline clicked with one group's tool, then another group's button and one
// of its sub tools clicked, then the outline closed on its first corner. The outline becomes
// the element of the tool that drew it (a wall, a slab), no element of the group chosen
// meanwhile, and no internal-check box shows. The clicks after that start the chosen group's
// tool, not the tool that drew the outline. A solid whose base was drawn before the change is
// built by the solid tool at its height click.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"

#include "tools/solid_tools.h"

#include <gtest/gtest.h>

namespace {

struct GroupChange {
  const char* name;
  int main, sub;            // the tool that draws the outline
  int otherMain, otherSub;  // chosen while it draws
};
const GroupChange kCases[] = {
    {"wall, then the terrain's net", 4392, 4467, 4388, 4432},
    {"slab, then the terrain's net", 4391, 4457, 4388, 4432},
    {"building, then the terrain's net", 4389, 4437, 4388, 4432},
};

std::string Kinds() {
  std::string out;
  const struct {
    int kind;
    const char* name;
  } kinds[] = {{kKindWall, "walls"}, {kKindSlab, "slabs"}, {kKindRoof, "roofs"}, {kKindParcl, "parcels"}};
  for (const auto& k : kinds)
    out += std::string(" ") + k.name + " " + std::to_string(e2e::ElementsOfKind(k.kind).elements.size());
  return out;
}

void DrawAcrossAGroupChange() {
  std::string out;
  int index = atoi(e2e::Env("KX_GROUP_CASE").c_str());
  const GroupChange& c = kCases[index];
  e2e::ClickItem(c.main);
  e2e::ClickItem(c.sub);
  const Vec3 corners[] = {{0, 0, 0}, {5, 0, 0}, {5, 3, 0}, {0, 3, 0}};
  for (const Vec3& p : corners) e2e::ClickModelPoint(p);
  e2e::ClickItem(c.otherMain);
  e2e::ClickItem(c.otherSub);
  e2e::ClickModelPoint(corners[0]);  // closes the outline
  e2e::Key(ViewWindow, VK_ESCAPE);
  if (e2e::Env("KX_GROUP_THEN") == "outline") {
    // the user goes on clicking a second outline, away from the first, with the chosen tool
    int chosen = ToolCodeOfPair(c.otherMain, c.otherSub, nullptr);
    out = " next tool chosen " + std::to_string(NextConstr == chosen);
    const Vec3 second[] = {{10, 0, 0}, {14, 0, 0}, {14, 3, 0}, {10, 3, 0}, {10, 0, 0}};
    e2e::ClickModelPoint(second[0]);
    out += ", started " + std::to_string(CurConstr == chosen || !ConstrActive);
    for (int i = 1; i < 5; ++i) e2e::ClickModelPoint(second[i]);
    e2e::Key(ViewWindow, VK_ESCAPE);
    e2e::Key(ViewWindow, VK_ESCAPE);
  }
  ChildReport(std::string(c.name) + ":" + out + Kinds() + " model check boxes " +
              std::to_string(e2e::ModelCheckBoxes()) + " boxes " + e2e::TakeBoxNotes());
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(GroupChange) {
  e2e::StartDriven(DrawAcrossAGroupChange);
}

// The elements the outline makes: the tool's own kind (the building tool: slab, walls, roof).
std::string Made(const GroupChange& c) {
  std::string made = c.main == 4392   ? " walls 1 slabs 0"
                     : c.main == 4391 ? " walls 0 slabs 1"
                                      : " walls 1 slabs 1";
  return made + (c.main == 4389 ? " roofs 1" : " roofs 0");
}

class GroupChangeTest : public ::testing::TestWithParam<int> {};

TEST_P(GroupChangeTest, TheOutlineBecomesTheElementOfTheToolThatDrewIt) {
  const GroupChange& c = kCases[GetParam()];
  ScratchFolder folder;
  SetEnvironmentVariableA("KX_GROUP_CASE", std::to_string(GetParam()).c_str());
  ChildResult r = e2e::RunChildIn(folder, "GroupChange");
  SetEnvironmentVariableA("KX_GROUP_CASE", nullptr);
  EXPECT_EQ(0u, r.exitCode) << c.name;
  EXPECT_EQ(std::string(c.name) + ":" + Made(c) + " parcels 0 model check boxes 0 boxes \nexit 0\n",
            r.report);
}

// After the outline, the next clicks draw with the group chosen while it was drawn: the first
// outline stays the one element made.
TEST_P(GroupChangeTest, TheNextClicksStartTheChosenGroupsTool) {
  const GroupChange& c = kCases[GetParam()];
  ScratchFolder folder;
  SetEnvironmentVariableA("KX_GROUP_CASE", std::to_string(GetParam()).c_str());
  SetEnvironmentVariableA("KX_GROUP_THEN", "outline");
  ChildResult r = e2e::RunChildIn(folder, "GroupChange");
  SetEnvironmentVariableA("KX_GROUP_THEN", nullptr);
  SetEnvironmentVariableA("KX_GROUP_CASE", nullptr);
  EXPECT_EQ(0u, r.exitCode) << c.name;
  EXPECT_EQ(std::string(c.name) + ": next tool chosen 1, started 1" + Made(c) +
                " parcels 0 model check boxes 0 boxes \nexit 0\n",
            r.report);
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupChangeTest,
                         ::testing::Range(0, (int)(sizeof kCases / sizeof kCases[0])));

// ---- a solid finished after a group change ------------------------------------------------

const int kButtonObject = 4395, kSubPrism = 4493, kButtonScene = 4397, kSubScene = 4553;

void FinishASolidAcrossAGroupChange() {
  e2e::ClickItem(kButtonObject);
  e2e::ClickItem(kSubPrism);
  const int kItemCloseOutline = 4176;  // the base closed by the drawing methods' switch
  if (!GetPanelItemState(kItemCloseOutline)) e2e::ClickItem(kItemCloseOutline);
  for (Vec3 c : {Vec3{0, 0, 0}, Vec3{6, 0, 0}, Vec3{6, 4, 0}, Vec3{0, 4, 0}, Vec3{0, 0, 0}})
    e2e::ClickModelPoint(c);
  std::string out = "base taken " + std::to_string(SolidToolInProgress() != 0);
  e2e::ClickItem(kButtonScene);
  e2e::ClickItem(kSubScene);
  // the height: the cursor runs up the line through the base's centre, a right click ends
  POINT up = e2e::PixelOf(Vec3{3, 2, 3});
  PostMessageA(ViewWindow, WM_MOUSEMOVE, 0, MAKELPARAM(up.x, up.y + 3));
  e2e::Pump();
  PostMessageA(ViewWindow, WM_MOUSEMOVE, 0, MAKELPARAM(up.x, up.y));
  e2e::Pump();
  e2e::Click(ViewWindow, (int)up.x, (int)up.y, true);
  out += ", objects " + std::to_string(e2e::ElementsOfKind(kKindObjct).elements.size()) + ", group kept " +
         std::to_string(CurMainTool == kButtonScene && CurSubTool == kSubScene);
  e2e::Key(ViewWindow, VK_ESCAPE);
  ChildReport(out + ", model check boxes " + std::to_string(e2e::ModelCheckBoxes()) + ", boxes " +
              e2e::TakeBoxNotes());
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(SolidAcrossAGroupChange) {
  e2e::StartDriven(FinishASolidAcrossAGroupChange);
}

TEST(GroupChange, ASolidWhoseBaseWasDrawnBeforeTheChangeIsBuiltAtItsHeightClick) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "SolidAcrossAGroupChange");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("base taken 1, objects 1, group kept 1, model check boxes 0, boxes \nexit 0\n", r.report);
}

}  // namespace
