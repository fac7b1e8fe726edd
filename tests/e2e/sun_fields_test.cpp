// The sun panel's fields typed into as the user does it (Window > Sun, a click on the field,
// the keys and Enter, all through the system's input): the editor shows what is typed from its
// first character on, Enter takes it into the sun settings and closes the editor, and the panel
// on the screen is the one a fresh paint gives.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/screenshot.h"

#include <gtest/gtest.h>

#include <stdio.h>

namespace {

const int kCommandSunPanel = 7005;

std::string ItemText(int id) {
  char text[kValueTextSize + 1] = "";
  if (PanelItem* item = FindItem(id)) CallItem(item, kNotifyGetText, (intptr_t)text);
  return text;
}

bool DrawnAsAfresh(HWND panel) {
  int w = 0, h = 0;
  std::vector<uint32_t> shown = e2e::WindowPixels(panel, &w, &h);
  InvalidateRect(panel, nullptr, TRUE);
  UpdateWindow(panel);
  e2e::Pump();
  std::vector<uint32_t> afresh = e2e::WindowPixels(panel, &w, &h);
  return !shown.empty() && shown == afresh;
}

void TypeIntoTheSunPanel() {
  e2e::BringFrameForward();
  e2e::Command(kCommandSunPanel);
  PanelWindow* panel = SunPanelWindow();
  ChildReport("sun panel shown " + std::to_string(panel && IsPanelVisible(panel)));
  const struct {
    int item;
    const char* typed;
  } fields[] = {{kItemSunLatitude, "30"}, {kItemSunDate, "3/21"}, {kItemSunLongitude, "15"}};
  for (const auto& f : fields) {
    e2e::RealClickItem(f.item);
    e2e::Dwell(500);
    e2e::RealType(f.typed);
    HWND editor = FieldEditorWindow();
    char typed[64] = "";
    if (editor) GetWindowTextA(editor, typed, sizeof typed);
    short firstX = editor ? (short)LOWORD(SendMessageA(editor, EM_POSFROMCHAR, 0, 0)) : -1;
    ChildReport(std::string(" editor shows ") + typed + ", its first character in view " +
                std::to_string(firstX >= 0));
    e2e::RealKey(VK_RETURN);
    ChildReport(" field " + ItemText(f.item) + " editor open " +
                std::to_string(FieldEditorWindow() != nullptr) + " drawn afresh " +
                std::to_string(panel && DrawnAsAfresh(panel->window)));
  }
  char settings[96];
  snprintf(settings, sizeof settings, "latitude %.2f longitude %.2f day %d", SunSettings.latitude,
           SunSettings.longitude, (int)SunSettings.dayIndex);
  ChildReport(settings);
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(SunFields) {
  e2e::StartDriven(TypeIntoTheSunPanel);
}

TEST(SunFields, TypedValuesAreSeenWhileTypingAndTakenWithEnter) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "SunFields");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("sun panel shown 1\n"
            " editor shows 30, its first character in view 1\n"
            " field 30.00\xB0 editor open 0 drawn afresh 1\n"
            " editor shows 3/21, its first character in view 1\n"
            " field  3/21 editor open 0 drawn afresh 1\n"
            " editor shows 15, its first character in view 1\n"
            " field 15.00\xB0 editor open 0 drawn afresh 1\n"
            "latitude 30.00 longitude 15.00 day 79\n"
            "boxes \n"
            "exit 0\n",
            r.report);
}

}  // namespace
