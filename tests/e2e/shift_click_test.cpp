// A Shift click in the view as a user gives it right after choosing a tool group: the group's
// button clicked (the keyboard stays with the panel, so Shift's key goes there), Shift held, a
// click on a wall in the view. The press starts the lasso, as every Shift click with no running
// tool does, and the lasso hands the click on as a Shift click: the wall is toggled into the
// selection, or a warning names the element the group misses; no internal-check box shows.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"

#include "tools/tools.h"

#include <gtest/gtest.h>

namespace {

const int kButtonSelect = 4387, kButtonWall = 4392;
const int kMainTools[] = {4392, 4391, 4393, 4389, 4395, 4398};

// Shift pressed while the keyboard is still with the panel whose button was clicked last (its
// key goes to the panel, not to the view), then a click in the view, Shift let go after it.
void ShiftHeldFromThePanel(int button, const Vec3& at) {
  HWND panel = nullptr;
  POINT onButton = {0, 0};
  e2e::FindButton(button, &panel, &onButton);
  POINT p = e2e::PixelOf(at);
  LPARAM where = MAKELPARAM(p.x, p.y);
  e2e::SetModifiers(e2e::kShift);
  if (panel) PostMessageA(panel, WM_KEYDOWN, VK_SHIFT, e2e::KeyLParam(VK_SHIFT, false, 0));
  e2e::Pump();
  PostMessageA(ViewWindow, WM_MOUSEMOVE, MK_SHIFT, where);
  PostMessageA(ViewWindow, WM_LBUTTONDOWN, MK_SHIFT | MK_LBUTTON, where);
  PostMessageA(ViewWindow, WM_LBUTTONUP, MK_SHIFT, where);
  e2e::Pump();
  e2e::SetModifiers(0);
  if (panel) PostMessageA(panel, WM_KEYUP, VK_SHIFT, e2e::KeyLParam(VK_SHIFT, true, 0));
  e2e::Pump();
}

void ShiftClicks() {
  e2e::ClickItem(kButtonWall);
  for (Vec3 c : {Vec3{0, 0, 0}, Vec3{5, 0, 0}, Vec3{5, 3, 0}, Vec3{0, 3, 0}, Vec3{0, 0, 0}})
    e2e::ClickModelPoint(c);
  for (int main : kMainTools) {
    e2e::ClickItem(kButtonSelect);
    e2e::Command(185);  // Deselect All
    e2e::ClickItem(main);
    ShiftHeldFromThePanel(main, Vec3{2.5, 0, 0});  // on the wall's first edge
    ChildReport(std::to_string(main) + ": main tool " + std::to_string(CurMainTool == main) +
                " lasso done " + std::to_string(ConstrActive == 0) + " selected " +
                std::to_string(SelectedPolyCount() > 0) + " boxes " + e2e::TakeBoxNotes());
  }
  ChildReport("model check boxes " + std::to_string(e2e::ModelCheckBoxes()));
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(ShiftClicks) {
  e2e::StartDriven(ShiftClicks);
}

TEST(ShiftClick, AShiftClickAfterAGroupsButtonSelectsAsAShiftClickInEveryGroup) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "ShiftClicks");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("4392: main tool 1 lasso done 1 selected 1 boxes \n"
            "4391: main tool 1 lasso done 1 selected 0 boxes Selection|The polygon belongs to no slab.\n\n"
            "4393: main tool 1 lasso done 1 selected 0 boxes Selection|The polygon belongs to no roof.\n\n"
            "4389: main tool 1 lasso done 1 selected 1 boxes \n"
            "4395: main tool 1 lasso done 1 selected 0 boxes Selection|The polygon belongs to no object.\n\n"
            "4398: main tool 1 lasso done 1 selected 1 boxes \n"
            "model check boxes 0\n"
            "exit 0\n",
            r.report);
}

}  // namespace
