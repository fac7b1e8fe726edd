// Bevel and Round as a user works with them in the running program: a slab drawn with its tool
// button and the mouse, then the modifier group's Bevel (or Round) button clicked, a distance
// (or radius) typed into the field of the tool's panel and taken with Enter, and the slab's
// corner clicked twice (picked, then the cut taken). The slab's outline then has the corner cut
// by exactly the typed distance, or rounded by an arc of exactly the typed radius.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"

#include "tools/tool_panels.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

namespace {

const int kButtonSlab = 4391, kSubSlab = 4457, kButtonModifier = 4398;

struct CornerCase {
  const char* name;
  int sub;       // the sub tool button of the modifier group
  int field;     // the value field of the tool's panel
  int lock;      // the lock the typed value presses
  const char* typed;
};
const CornerCase kCases[] = {
    {"Bevel", 4535, 5071, 5070, "0.5"},
    {"Round", 4536, 5074, 5073, "1.5"},
};

std::string Point(const Vec3& p) {
  char t[64];
  snprintf(t, sizeof t, "(%.4f %.4f)", p.x + 0.0, p.y + 0.0);
  return t;
}

const CornerCase* RunCase() {
  char name[32] = "";
  GetEnvironmentVariableA("KX_CORNER_CASE", name, sizeof name);
  for (const CornerCase& c : kCases)
    if (!strcmp(c.name, name)) return &c;
  return nullptr;
}

void CutACorner() {
  const CornerCase& c = *RunCase();
  e2e::ClickItem(kButtonSlab);
  e2e::ClickItem(kSubSlab);
  const Vec3 drawn[] = {{0, 0, 0}, {6, 0, 0}, {6, 4, 0}, {0, 4, 0}};
  for (const Vec3& p : drawn) e2e::ClickModelPoint(p);
  e2e::ClickModelPoint(drawn[0]);  // closes the outline
  ChildReport("slabs " + std::to_string(e2e::ElementsOfKind(kKindSlab).polys.size()));

  bool mainClicked = e2e::ClickItem(kButtonModifier);
  ChildReport("modifier chosen " + std::to_string(mainClicked && CurMainTool == kButtonModifier));
  bool clicked = mainClicked && e2e::ClickItem(c.sub);
  ChildReport(std::string(c.name) + " chosen " + std::to_string(clicked && CurSubTool == c.sub) +
              " panel " + (CurToolPanel && CurToolPanel->name ? CurToolPanel->name : "none"));
  bool field = e2e::ClickItem(c.field);
  HWND editor = GetFocus();
  ChildReport("field clicked " + std::to_string(field) + " editor " +
              std::to_string(editor && editor != ViewWindow));
  e2e::Type(editor, c.typed);
  e2e::Key(editor, VK_RETURN);
  ChildReport("lock pressed " + std::to_string(GetPanelItemState(c.lock) != 0));

  // the corner at (6, 0): picked by the first click, the cut taken by the second
  e2e::ClickModelPoint(Vec3{6, 0, 0});
  e2e::ClickModelPoint(Vec3{6, 0, 0});
  e2e::WalkedElements slabs = e2e::ElementsOfKind(kKindSlab);
  ChildReport("slabs " + std::to_string(slabs.elements.size()) + " polygons " +
              std::to_string(slabs.polys.size()));
  if (slabs.polys.size() == 1) {
    std::string corners;
    std::vector<Vec3> arc;
    const double r = atof(c.typed);
    for (EDGE* e = slabs.polys[0]->edges; e; e = e->next) {
      const Vec3& p = e->point->pos;
      bool kept = false;
      for (const Vec3& k : drawn) kept = kept || (fabs(p.x - k.x) < 1e-9 && fabs(p.y - k.y) < 1e-9);
      bool tangent = (fabs(p.y) < 1e-9 && fabs(p.x - (6 - r)) < 1e-9) ||
                     (fabs(p.x - 6) < 1e-9 && fabs(p.y - r) < 1e-9);
      if (kept || tangent)
        corners += " " + Point(p);
      else
        arc.push_back(p);
    }
    ChildReport("outline" + corners);
    // the points between the tangent points lie on the circle about (6 - r, r)
    double worst = 0;
    for (const Vec3& p : arc) worst = fmax(worst, fabs(hypot(p.x - (6 - r), p.y - r) - r));
    char t[96];
    snprintf(t, sizeof t, "arc points %s, off the radius by at most %.6f",
             arc.empty() ? "none" : arc.size() > 2 ? "several" : "too few", worst);
    ChildReport(t);
  }
  ChildReport("undo steps " + std::to_string(Undo.steps));
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(CornerTool) {
  e2e::StartDriven(CutACorner);
}

ChildResult RunCornerCase(const char* name) {
  ScratchFolder folder;
  SetEnvironmentVariableA("KX_E2E_FOLDER", folder.path.c_str());
  SetEnvironmentVariableA("KX_CORNER_CASE", name);
  ChildResult r = RunChild("CornerTool");
  SetEnvironmentVariableA("KX_E2E_FOLDER", nullptr);
  SetEnvironmentVariableA("KX_CORNER_CASE", nullptr);
  return r;
}

TEST(CornerTools, BevelCutsTheClickedCornerByTheTypedDistance) {
  ChildResult r = RunCornerCase("Bevel");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "slabs 1\n"
      "modifier chosen 1\n"
      "Bevel chosen 1 panel bevel\n"
      "field clicked 1 editor 1\n"
      "lock pressed 1\n"
      "slabs 1 polygons 1\n"
      "outline (0.0000 0.0000) (5.5000 0.0000) (6.0000 0.5000) (6.0000 4.0000) (0.0000 4.0000)\n"
      "arc points none, off the radius by at most 0.000000\n"
      "undo steps 2\n"
      "model check boxes 0\n"
      "boxes \n"
      "exit 0\n",
      r.report);
}

TEST(CornerTools, RoundFilletsTheClickedCornerWithTheTypedRadius) {
  ChildResult r = RunCornerCase("Round");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "slabs 1\n"
      "modifier chosen 1\n"
      "Round chosen 1 panel round\n"
      "field clicked 1 editor 1\n"
      "lock pressed 1\n"
      "slabs 1 polygons 1\n"
      "outline (0.0000 0.0000) (4.5000 0.0000) (6.0000 1.5000) (6.0000 4.0000) (0.0000 4.0000)\n"
      "arc points several, off the radius by at most 0.000000\n"
      "undo steps 2\n"
      "model check boxes 0\n"
      "boxes \n"
      "exit 0\n",
      r.report);
}

}  // namespace
