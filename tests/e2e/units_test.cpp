// Feet and inches as a user sets them: Options > Units > Length > feet and inches, then a wall
// drawn with its first edge's length typed into the status line's distance field (a click on
// the field opens its editor, the keys type the text, Enter takes it): the wall's first edge
// has that length, and the field writes lengths in feet and inches.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

namespace {

const int kCommandFeetInches = 6019, kButtonWall = 4392, kFieldDistance = 4014;

void TypeALength() {
  e2e::Command(kCommandFeetInches);
  char text[96] = "";
  FormatItemValue(kFieldDistance, text, 3.81);
  ChildReport(std::string("3.81 m is written ") + text);
  ChildReport("feet and inches checked " +
              std::to_string((GetMenuState(GetMenu(MainFrameWindow), kCommandFeetInches, MF_BYCOMMAND) &
                              MF_CHECKED) != 0));
  e2e::ClickItem(kButtonWall);
  e2e::ClickModelPoint(Vec3{0, 0, 0});
  bool opened = e2e::ClickItem(kFieldDistance);
  HWND field = GetFocus();
  ChildReport("distance field clicked " + std::to_string(opened) + " focus in a panel " +
              std::to_string(field && field != ViewWindow));
  // the editor starts with the shown value selected: the typed text replaces it
  e2e::Type(field, "12'6\"");
  e2e::Key(field, VK_RETURN);
  // the next corner near the x axis: the typed distance holds it on its circle
  e2e::ClickModelPoint(Vec3{4.5, 0, 0});
  for (Vec3 c : {Vec3{4, 3, 0}, Vec3{0, 3, 0}, Vec3{0, 0, 0}}) e2e::ClickModelPoint(c);
  ChildReport("outline closed " + std::to_string(ConstrActive == 0));
  e2e::WalkedElements walls = e2e::ElementsOfKind(kKindWall);
  ChildReport("walls " + std::to_string(walls.elements.size()));
  if (walls.polys.size() == 1) {
    // the edge from the first clicked corner to the next
    POLY* p = walls.polys[0];
    double best = -1;
    for (EDGE* e = p->edges; e; e = e->next) {
      const Vec3& a = e->point->pos;
      const Vec3& b = (e->next ? e->next : p->edges)->point->pos;
      if (fabs(a.x) < 1e-9 && fabs(a.y) < 1e-9) best = hypot(b.x - a.x, b.y - a.y);
      if (fabs(b.x) < 1e-9 && fabs(b.y) < 1e-9 && best < 0) best = hypot(b.x - a.x, b.y - a.y);
    }
    char t[96];
    snprintf(t, sizeof t, "%.4f", best);  // within the geometry's tolerance of 1e-5
    ChildReport(std::string("first edge ") + t + " m");
  }
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(FeetAndInches) {
  e2e::StartDriven(TypeALength);
}

TEST(Units, ALengthTypedInFeetAndInchesIsTheLengthOfTheWall) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "FeetAndInches");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "3.81 m is written 12'-6\"\n"
      "feet and inches checked 1\n"
      "distance field clicked 1 focus in a panel 1\n"
      "outline closed 1\n"
      "walls 1\n"
      "first edge 3.8100 m\n"
      "model check boxes 0\n"
      "boxes \n"
      "exit 0\n",
      r.report);
}

}  // namespace
