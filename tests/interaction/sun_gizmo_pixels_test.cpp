// The sun gizmos on the screen: every line the tools draw in exclusive-or is taken off again.
// After a session of hovering, drags in nested copies, an escaped drag and the final Escape, the
// view's pixels are those before the tool started, and while the gizmo is up it shows. Reads
// pixels back from the screen: KX_TEST_USES_DISPLAY.
#include "tests/interaction/view_tool_env.h"

#include "interaction/interaction.h"

#include <vector>

using namespace view_tool_test;

namespace {

std::string Source() {
  std::string s = StringSource();
  for (int n = 8300; n <= 8314; ++n) model_test::AddPlaceholderText(&s, n);
  for (int n = 8420; n <= 8424; ++n) model_test::AddPlaceholderText(&s, n);
  return s;
}
::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment(Source()));

std::vector<uint32_t> CaptureWindow(HWND window) {
  int w, h;
  return ClientPixels(window, &w, &h);
}

int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

class SunGizmoPixels : public ViewToolTest {
 protected:
  void SetUp() override {
    ViewToolTest::SetUp();
    kept = SunSettings;
    keptVector = SunVector;
    for (int id : {kItemSunLatitudeFixed, kItemSunDateFixed, kItemSunTimeFixed})
      ReleasePanelItem(id);
    SunSettings = SunSettingsRecord{172, 720, 47.5, 19, {0, 1, 0}};
    SunVector.distance = 1000;
    UpdateSun();
    SunGizmo = SunGizmoRecord{};
    ExtendedSunGravityOn = 0;
    HDC dc = GetDC(window);
    RECT r = {0, 0, kViewW, kViewH};
    FillRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
    ReleaseDC(window, dc);
  }
  void TearDown() override {
    if (ConstrActive) EndRubber(0);
    SunGizmo = SunGizmoRecord{};
    SunSettings = kept;
    SunVector = keptVector;
    NextConstr = 0;
    ViewToolTest::TearDown();
  }
  SunSettingsRecord kept;
  SunVectorRecord keptVector;
};

TEST_F(SunGizmoPixels, ASunSessionLeavesNoLineBehind) {
  std::vector<uint32_t> before = CaptureWindow(window);
  NextConstr = kToolSun;
  Click(100, 75);
  ASSERT_EQ(1, SunGizmo.shown);
  std::vector<uint32_t> shown = CaptureWindow(window);
  EXPECT_LT(300, Differing(before, shown)) << "globe, path and marker are drawn";
  Move(30, 120);
  Move(100, 110);  // the meridian
  EXPECT_EQ(shown, CaptureWindow(window)) << "hovering changes nothing on the screen";
  Click(100, 110);  // a latitude drag
  Move(100, 125);
  Key(VK_ESCAPE);   // escaped: back to the top level
  EXPECT_EQ(1, RubberState);
  EXPECT_EQ(shown, CaptureWindow(window)) << "the escaped drag put everything back";
  int markerY = (int)(75 - 150 * 0.4067 + 0.5);
  Click(100, markerY);  // a time drag
  ASSERT_EQ(2, RubberState);
  Move(130, 20);
  Move(70, 25);
  Click(70, 25);
  Click(100, 270);  // a north drag
  ASSERT_EQ(4, RubberState);
  Move(200, 120);
  Click(200, 120);
  Move(10, 10);
  Key(VK_ESCAPE);
  EXPECT_EQ(0, SunGizmo.shown);
  EXPECT_EQ(0, Differing(before, CaptureWindow(window)));
}

TEST_F(SunGizmoPixels, AGlobSunSessionLeavesNoLineBehind) {
  SunDirection = Vec3{0.6, 0, 0.8};
  std::vector<uint32_t> before = CaptureWindow(window);
  NextConstr = kToolGlobSun;
  Click(100, 75);
  ASSERT_EQ(1, SunGizmo.shown);
  EXPECT_LT(200, Differing(before, CaptureWindow(window)));
  Click(190, 75);  // the marker
  ASSERT_EQ(2, RubberState);
  Move(150, 120);
  Move(120, 130);
  Click(120, 130);
  EXPECT_EQ(1, RubberState);
  Key(VK_ESCAPE);
  EXPECT_EQ(0, Differing(before, CaptureWindow(window)));
}

}  // namespace

// KX_TEST_USES_DISPLAY
