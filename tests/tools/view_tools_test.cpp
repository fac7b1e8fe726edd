// KX_TEST_USES_DISPLAY (the rubber's pixels are read back from the window)
// The view tools through the view's clicks on a parallel view from above: Zoom rectangles
// below, at and above the smallest size in both drag directions, checked on the view record
// and on where model points land in pixels; Rect's picture rectangle and its Save Image
// command; Pan moving model points by the dragged offset; the working plane, snapping and the
// cursor override given back after an end or an escape; and the tools refusing to nest.
#include "tests/interaction/view_tool_env.h"

#include <math.h>
#include <string.h>

#include <vector>

#include "display/picture_output.h"
#include "shell/cursor_service.h"
#include "shell/file_dialog_service.h"
#include "shell/frame_service.h"
#include "shell/shell.h"
#include "tests/support/test_support.h"
#include "tests/support/test_views.h"
#include "tools/tools.h"

using namespace view_tool_test;

namespace {

std::string Source() {
  std::string s = StringSource();
  for (int n : {8390, 8391}) model_test::AddPlaceholderText(&s, n);
  return s;
}

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment(Source()));

int Beeps(const BoxRecorder& r) {
  int n = 0;
  for (const RecordedBox& b : r.boxes) n += b.beep ? 1 : 0;
  return n;
}

std::vector<int> Commands;
void RecordCommand(int command) { Commands.push_back(command); }
int Dialogs = 0;
void CancelDialog(HWND dialog, int) {
  ++Dialogs;
  AnswerFileDialog(dialog, nullptr);
}

// The window's pixels (0x00RRGGBB).
std::vector<uint32_t> CaptureWindow(HWND window) { return ClientPixels(window, kViewW, kViewH); }

typedef std::vector<std::pair<int, int>> PixelList;

// The pixels that differ between two captures, row by row.
PixelList Changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  PixelList out;
  for (int y = 0; y < kViewH; ++y)
    for (int x = 0; x < kViewW; ++x)
      if (a[(size_t)y * kViewW + x] != b[(size_t)y * kViewW + x]) out.push_back({x, y});
  return out;
}

// The outline of the rectangle between two corners (both included), row by row.
PixelList Outline(int x0, int y0, int x1, int y1) {
  PixelList out;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (y == y0 || y == y1 || x == x0 || x == x1) out.push_back({x, y});
  return out;
}

class ViewTools : public ViewToolTest {
 protected:
  void SetUp() override {
    ViewToolTest::SetUp();
    RegisterAidTools();
    SetCurPlane(BasePlane);
    // looking down the z axis
    // (the field of view the view steps give every view)
    CurView = MakeView(0, 3, Vec3{0, 0, 10}, Vec3{0, 0, 0}, GetPerspAngle());
    Rebuild();
    SetPictureRect(nullptr);
    Commands.clear();
    Dialogs = 0;
    FrameCommandHook = RecordCommand;
    FileDialogAnswerHook = CancelDialog;
    InitFileFilters(nullptr);
    lstrcpyA(ImageFileName, scratch.path.c_str());
  }
  void TearDown() override {
    if (CurProc == Zoom || CurProc == Rect || CurProc == Pan) EndRubber(0);
    FrameCommandHook = nullptr;
    FileDialogAnswerHook = nullptr;
    SetPictureRect(nullptr);
    ResetZoomPan();
    ImageFileName[0] = 0;
    ViewToolTest::TearDown();
  }
  // The view window's rebuild after a view change.
  static void Rebuild() { SetViewTransform(&CurView, 0, 0, kViewW, kViewH); }
  static Vec3 PixelOf(const Vec3& p) {
    Vec3 s;
    ProjectPoint(&s, &p);
    return s;
  }
  void Drag(int code, int x0, int y0, int x1, int y1) {
    CallRubber(code, 0, kWaitForClick);
    Pump();
    Click(x0, y0);
    Click(x1, y1);
    Rebuild();
  }
  ScratchFolder scratch;
};

struct ZoomCase {
  const char* what;
  int x0, y0, x1, y1;
  double factor;  // 0: the view stays
};

const ZoomCase kZoomCases[] = {
    {"three wide", 20, 30, 23, 60, 0},
    {"three high", 20, 30, 60, 33, 0},
    {"three wide backwards", 23, 60, 20, 30, 0},
    {"four by four", 100, 75, 104, 79, 37.5},
    {"four by four backwards", 104, 79, 100, 75, 37.5},
    {"twice as wide as high", 20, 30, 60, 50, 5},
    {"twice as wide as high backwards", 60, 50, 20, 30, 5},
    {"tall", 150, 10, 160, 110, 1.5},
};

class ZoomCases : public ViewTools, public ::testing::WithParamInterface<ZoomCase> {};

TEST_P(ZoomCases, TheRectangleFillsTheView) {
  const ZoomCase& c = GetParam();
  // the model point under the rectangle's centre, before the zoom
  Vec3 centre;
  ASSERT_EQ(1, ScreenPointOnPlane(&centre, BasePlane, (c.x0 + c.x1) / 2.0, (c.y0 + c.y1) / 2.0));
  Vec3 a = {0, 0, 0}, b = {1, 0, 0};
  double before = PixelOf(b).x - PixelOf(a).x;
  ViewRecord old = CurView;
  Drag(kToolZoom, c.x0, c.y0, c.x1, c.y1);
  EXPECT_NE(Zoom, CurProc);
  if (c.factor == 0) {
    EXPECT_EQ(0, memcmp(&old, &CurView, sizeof old)) << c.what;
    return;
  }
  EXPECT_NEAR(c.factor, CurView.zoom, 1e-5) << c.what;
  EXPECT_EQ(1, CurView.zoomOn);
  // pixels: the rectangle's centre lies in the view's centre, lengths grow by the factor
  Vec3 s = PixelOf(centre);
  EXPECT_NEAR(kViewW / 2.0, s.x, 1e-3) << c.what;
  EXPECT_NEAR(kViewH / 2.0, s.y, 1e-3) << c.what;
  EXPECT_NEAR(before * c.factor, PixelOf(b).x - PixelOf(a).x, 1e-3) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Rectangles, ZoomCases, ::testing::ValuesIn(kZoomCases),
                         [](const ::testing::TestParamInfo<ZoomCase>& i) {
                           std::string s = i.param.what;
                           for (char& ch : s)
                             if (!isalnum((unsigned char)ch)) ch = '_';
                           return s;
                         });

TEST_F(ViewTools, ZoomFreesTheCursorWhileItRunsAndGivesEverythingBack) {
  EXPECT_EQ(1, RubberSnapping);
  CallRubber(kToolZoom, 0, kWaitForClick);
  Pump();
  ASSERT_EQ(Zoom, CurProc);
  EXPECT_EQ(0, RubberSnapping);
  ASSERT_NE(nullptr, CurPlane);
  EXPECT_NE(BasePlane, CurPlane);
  // the cursor moves on a plane facing the viewer
  EXPECT_NEAR(-1, CurPlane->eq.c, 1e-12);
  EXPECT_EQ(kPromptZoom, AskRubber(HLP));
  Click(20, 20);
  EXPECT_EQ(kPromptZoom + 1, AskRubber(HLP));
  {
    BoxRecorder boxes;
    EXPECT_EQ(0, Zoom(INI, 0));  // no zoom inside the zoom
    EXPECT_EQ(1, Beeps(boxes));
  }
  ViewRecord old = CurView;
  EndRubber(0);  // escape: no zoom
  EXPECT_EQ(0, memcmp(&old, &CurView, sizeof old));
  EXPECT_EQ(BasePlane, CurPlane);
  EXPECT_EQ(1, RubberSnapping);
  // once ended it starts again
  Drag(kToolZoom, 20, 30, 60, 50);
  EXPECT_NEAR(5, CurView.zoom, 1e-5);
  EXPECT_EQ(BasePlane, CurPlane);
  EXPECT_EQ(1, RubberSnapping);
}

TEST_F(ViewTools, TheZoomRectangleIsDrawnOnItsOutlineAndErasedAgain) {
  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);
  CallRubber(kToolZoom, 0, kWaitForClick);
  Pump();
  Move(40, 30);
  std::vector<uint32_t> before = CaptureWindow(window);
  Click(40, 30);
  Move(90, 70);
  // (the rubber's lines lie one pixel right of and below their points)
  EXPECT_EQ(Outline(41, 31, 91, 71), Changed(before, CaptureWindow(window)));
  // dragged the other way round: the same kind of outline
  Move(12, 8);
  EXPECT_EQ(Outline(13, 9, 41, 31), Changed(before, CaptureWindow(window)));
  EndRubber(0);
  EXPECT_EQ(PixelList{}, Changed(before, CaptureWindow(window)));
}

struct RectCase {
  const char* what;
  int x0, y0, x1, y1;
  bool taken;
  ScreenRect rect;
};

TEST_F(ViewTools, RectSetsThePictureRectangleFromFourPixelsAndOpensSaveImage) {
  const RectCase cases[] = {
      {"four by four", 10, 20, 14, 24, true, {10, 20, 14, 24}},
      {"four by four backwards", 14, 24, 10, 20, true, {10, 20, 14, 24}},
      {"crossed", 60, 10, 20, 90, true, {20, 10, 60, 90}},
      {"three wide", 10, 20, 13, 60, false, {}},
      {"three high", 10, 20, 60, 23, false, {}},
      {"a point", 10, 20, 10, 20, false, {}},
  };
  for (const RectCase& c : cases) {
    SetPictureRect(nullptr);
    Commands.clear();
    Dialogs = 0;
    Drag(kToolRect, c.x0, c.y0, c.x1, c.y1);
    EXPECT_NE(Rect, CurProc) << c.what;
    ScreenRect got = {};
    EXPECT_EQ(c.taken ? 1 : 0, GetPictureRect(&got)) << c.what;
    EXPECT_EQ(c.taken ? std::vector<int>{kCmdSaveImage} : std::vector<int>{}, Commands) << c.what;
    EXPECT_EQ(c.taken ? 1 : 0, Dialogs) << c.what;  // the Save Image dialog, cancelled
    if (!c.taken) continue;
    EXPECT_EQ(c.rect.left, got.left) << c.what;
    EXPECT_EQ(c.rect.top, got.top) << c.what;
    EXPECT_EQ(c.rect.right, got.right) << c.what;
    EXPECT_EQ(c.rect.bottom, got.bottom) << c.what;
    EXPECT_EQ(BasePlane, CurPlane) << c.what;
    EXPECT_EQ(1, RubberSnapping) << c.what;
  }
}

TEST_F(ViewTools, PanMovesTheModelByTheDraggedOffset) {
  struct {
    int x0, y0, x1, y1;
  } drags[] = {{50, 50, 80, 40}, {120, 30, 20, 100}, {60, 60, 60, 60}};
  const Vec3 points[] = {{0, 0, 0}, {3, -2, 0}, {-5, 4, 1}};
  for (const auto& d : drags) {
    std::vector<Vec3> before;
    for (const Vec3& p : points) before.push_back(PixelOf(p));
    Drag(kToolPan, d.x0, d.y0, d.x1, d.y1);
    EXPECT_NE(Pan, CurProc);
    for (size_t i = 0; i < before.size(); ++i) {
      Vec3 s = PixelOf(points[i]);
      EXPECT_NEAR(before[i].x + d.x1 - d.x0, s.x, 1e-6) << i;
      EXPECT_NEAR(before[i].y + d.y1 - d.y0, s.y, 1e-6) << i;
    }
  }
  EXPECT_EQ(BasePlane, CurPlane);
}

TEST_F(ViewTools, PanShowsItsCursorAndRectAndPanExcludeEachOther) {
  HCURSOR mine = GetNamedCursor("ArrowCursor");
  SetCursorOverride(mine);
  CallRubber(kToolPan, 0, kWaitForClick);
  Pump();
  ASSERT_EQ(Pan, CurProc);
  EXPECT_EQ(1, RubberSnapping);  // Pan leaves snapping alone
  EXPECT_EQ(GetNamedCursor("HandCursor"), SetCursorOverride(GetNamedCursor("HandCursor")));
  EXPECT_EQ(0, Rect(INI, 0));
  EXPECT_EQ(0, Pan(INI, 0));
  EndRubber(0);
  EXPECT_EQ(mine, SetCursorOverride(nullptr));
  EXPECT_EQ(BasePlane, CurPlane);
  CallRubber(kToolRect, 0, kWaitForClick);
  Pump();
  ASSERT_EQ(Rect, CurProc);
  EXPECT_EQ(0, Pan(INI, 0));
  EndRubber(0);
  EXPECT_EQ(0, GetPictureRect(nullptr));
  EXPECT_EQ(1, RubberSnapping);
}

}  // namespace
