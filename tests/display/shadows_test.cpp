// KX_TEST_USES_DISPLAY
// The shadowed picture: a box standing on the base plane, saved and loaded back, seen in a
// perspective view and lit by the sun from a table of directions. Each picture is compared by
// the hash of its BMP file with the reference picture in the test data; the ground behind the
// box (away from the sun) must show the shadow colour and the ground in front of it the lit
// one, the box's top its lit colour. Axis views and an eye below the ground give no picture.
#include "tests/display/view_picture_fixture.h"

#include <math.h>

#include <string>
#include <vector>

#include "render/render.h"
#include "shell/shell.h"

using namespace model_test;
using namespace model_file_test;
using namespace display_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new LoadTestEnvironment);

const int kBoxShade = 3;

// A box of 2 x 2 x 2 standing on the base plane at the origin.
void BuildBox() {
  BUILD* building = Elem(NewBuild(), &ModelHead);
  FLOOR* floor = Elem(NewFloor(), building);
  SLAB* slab = Elem(NewSlab(), floor);
  Node* faces = Chain({
      ShadedFace({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}, kBoxShade),
      ShadedFace({{2, 0, 0}, {2, 2, 0}, {2, 2, 2}, {2, 0, 2}}, kBoxShade),
      ShadedFace({{2, 2, 0}, {0, 2, 0}, {0, 2, 2}, {2, 2, 2}}, kBoxShade),
      ShadedFace({{0, 2, 0}, {0, 0, 0}, {0, 0, 2}, {0, 2, 2}}, kBoxShade),
      ShadedFace({{0, 0, 2}, {2, 0, 2}, {2, 2, 2}, {0, 2, 2}}, kBoxShade),
  });
  Elem(NewWall(), slab, static_cast<POLY*>(faces));
}

class ShadowsTest : public ViewPictureTest {
 protected:
  void SetUp() override {
    ViewPictureTest::SetUp();
    if (HasFatalFailure()) return;
    keptView = CurView;
    keptSunDirection = SunDirection;
    keptSunPosition = SunPosition;
    BuildBox();
    BuildMore();
    LoadBackAndShow();
    if (HasFatalFailure()) return;
    SetDisplayMode(1, 1, 1, 0);
    Look(MakeView(1, 0, Vec3{-6, -7, 6}, Vec3{1, 1, 1}, 45));
  }
  void TearDown() override {
    CurView = keptView;
    SunDirection = keptSunDirection;
    SunPosition = keptSunPosition;
    ViewPictureTest::TearDown();
  }
  virtual void BuildMore() {}
  void Look(ViewRecord v) {
    v.farDistance = 400;
    CurView = v;
    SetViewTransform(&CurView, 0, 0, kW, kH);
    DepthListOrdered = 0;
  }
  void Sun(Vec3 direction) {
    VecNormalize(&SunDirection, &direction);
    VecScale(&SunPosition, &SunDirection, 1000);
  }
  // The colour of the picture (0x00BBGGRR) where a model point shows in the current view.
  uint32_t ColourAt(const DrawBitmap* picture, Vec3 point) {
    Vec3 s;
    ProjectPoint(&s, &point);
    int x = (int)(s.x + 0.5), y = (int)(s.y + 0.5);
    EXPECT_TRUE(x >= 0 && x < kW && y >= 0 && y < kH) << x << "," << y;
    const uint8_t* p = picture->pixels + (size_t)(kH - 1 - y) * picture->rowBytes + 3 * x;
    return p[2] | (uint32_t)p[1] << 8 | (uint32_t)p[0] << 16;
  }
  // The picture as the program writes it to a BMP file, compared with its reference.
  void ExpectReference(const DrawBitmap* picture, const std::string& name) {
    CreateDirectoryA(KX_ARTEFACT_DIR, nullptr);
    std::string shot = std::string(KX_ARTEFACT_DIR) + "/display_" + name + ".bmp";
    ASSERT_EQ(1, WriteBmpFile(shot.c_str(), picture));
    std::string got = ReadWholeFile(shot);
    ExpectReferencePicture(std::vector<uint8_t>(got.begin(), got.end()), name);
  }
  ViewRecord keptView;
  Vec3 keptSunDirection, keptSunPosition;
};

TEST_F(ShadowsTest, TheBoxCastsItsShadowAwayFromTheSun) {
  const struct {
    const char* name;
    Vec3 sun;
    Vec3 shadowed;  // a ground point in the box's shadow
    Vec3 lit;       // a ground point in the sun
  } cases[] = {
      {"shadow_sun_east", {1, 0, 1}, {-1, 1, 0}, {1, -2, 0}},
      {"shadow_sun_north", {0, 1, 1}, {1, -1, 0}, {-2, 1, 0}},
      {"shadow_sun_north_east_low", {1, 1, 0.6}, {-2, -2.5, 0}, {3.5, -1, 0}},
      {"shadow_sun_high", {0.6, 0.3, 3}, {-0.2, 1, 0}, {-1, -1, 0}},
  };
  const uint32_t ground = ShadeRGB(BuildDefaults.parcelShade, 0);  // in shadow
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sun(c.sun);
    DrawBitmap* picture = RenderShadowedPicture();
    ASSERT_NE(nullptr, picture);
    EXPECT_EQ(kW, picture->width);
    EXPECT_EQ(kH, picture->height);
    EXPECT_EQ(24, picture->info->bmiHeader.biBitCount);
    EXPECT_EQ(ground, ColourAt(picture, c.shadowed)) << "the ground in the shadow";
    Vec3 origin = {0, 0, 0}, up = {0, 0, 1};
    uint32_t lit = ShadeRGB(BuildDefaults.parcelShade, PointLightIntensity(&origin, &up));
    EXPECT_NE(ground, lit);
    EXPECT_EQ(lit, ColourAt(picture, c.lit)) << "the ground in the sun";
    // the top of the box is lit: the light's depth map saw it
    Vec3 top = {1, 1, 2}, n = {0, 0, 1};
    EXPECT_EQ(GammaRGB(ShadeRGB(kBoxShade, PointLightIntensity(&top, &n))), ColourAt(picture, top));
    ExpectReference(picture, c.name);
    Free(picture);
  }
}

TEST_F(ShadowsTest, ASideAwayFromTheSunIsUnlit) {
  Sun(Vec3{1, 0, 1});
  DrawBitmap* picture = RenderShadowedPicture();
  ASSERT_NE(nullptr, picture);
  // the face x = 0 looks toward the eye and away from the sun
  EXPECT_EQ(GammaRGB(ShadeRGB(kBoxShade, 0)), ColourAt(picture, Vec3{0, 1, 1}));
  Free(picture);
}

TEST_F(ShadowsTest, AxisViewsAndAnEyeBelowTheGroundGiveNoPicture) {
  Sun(Vec3{1, 1, 1});
  Look(MakeView(0, 3, Vec3{1, 1, 50}, Vec3{1, 1, 0}, 45));  // plan
  EXPECT_EQ(nullptr, RenderShadowedPicture());
  Look(MakeView(0, -2, Vec3{1, -50, 1}, Vec3{1, 1, 1}, 45));  // elevation
  EXPECT_EQ(nullptr, RenderShadowedPicture());
  Look(MakeView(1, 0, Vec3{-8, -10, -1}, Vec3{1, 1, 1}, 45));  // below the ground
  EXPECT_EQ(nullptr, RenderShadowedPicture());
}

TEST_F(ShadowsTest, TheViewAndTheSwitchesArePutBack) {
  Sun(Vec3{1, 0, 1});
  ViewRecord before = CurView;
  SetDisplayMode(0, 1, 1, 1);
  DrawBitmap* picture = RenderShadowedPicture();
  ASSERT_NE(nullptr, picture);
  Free(picture);
  EXPECT_EQ(0, memcmp(&before.eye, &CurView.eye, sizeof before.eye));
  EXPECT_EQ(0, memcmp(&before.target, &CurView.target, sizeof before.target));
  EXPECT_EQ(0, Disp.shaded);
  EXPECT_EQ(1, Disp.hidden);
  EXPECT_EQ(1, Disp.contours);
  EXPECT_EQ(nullptr, RenderTargetSpan);
  int marked = 0;
  for (PLANE* p = PlaneHead; p; p = p->next)
    for (LINK* l = p->members; l; l = l->next)
      if (NodeKind(static_cast<Node*>(l->item)) == kKindPoly)
        marked += (static_cast<POLY*>(l->item)->state & kStateMark) != 0;
  EXPECT_EQ(0, marked) << "no polygon keeps the light's mark";
}

}  // namespace

namespace {

TEST_F(ShadowsTest, TheSmoothedPictureKeepsItsBorderAndAveragesTheInside) {
  Sun(Vec3{1, 0, 1});
  DrawBitmap* plain = RenderShadowedPicture();
  ASSERT_NE(nullptr, plain);
  SmoothBufferOn = 1;
  DrawBitmap* smooth = RenderShadowedPicture();
  SmoothBufferOn = 0;
  ASSERT_NE(nullptr, smooth);
  const int rb = plain->rowBytes;
  auto at = [rb](const DrawBitmap* b, int row, int byte) { return b->pixels[row * rb + byte]; };
  int borderDiffers = 0, insideDiffers = 0, wrongMeans = 0;
  for (int r = 0; r < kH; ++r)
    for (int i = 0; i < 3 * kW; ++i) {
      bool border = r == 0 || r == kH - 1 || i < 3 || i >= 3 * (kW - 1);
      if (border) {
        borderDiffers += at(plain, r, i) != at(smooth, r, i);
        continue;
      }
      int sum = 0;
      for (int dr = -1; dr <= 1; ++dr)
        for (int di = -3; di <= 3; di += 3) sum += at(plain, r + dr, i + di);
      wrongMeans += at(smooth, r, i) != sum / 9;
      insideDiffers += at(plain, r, i) != at(smooth, r, i);
    }
  EXPECT_EQ(0, borderDiffers);
  EXPECT_EQ(0, wrongMeans);
  EXPECT_GT(insideDiffers, 0) << "the edges of the box and its shadow are softened";
  Free(plain);
  Free(smooth);
}

TEST_F(ShadowsTest, TheShadowedPictureCommandWritesAndShowsTheFile) {
  Sun(Vec3{0, 1, 1});
  DeleteFileA("shadowed.bmp");
  ASSERT_EQ(1, SaveShadowedPicture());
  DrawBitmap* back = ReadBmpFile("shadowed.bmp");
  ASSERT_NE(nullptr, back);
  EXPECT_EQ(kW, back->width);
  EXPECT_EQ(kH, back->height);
  EXPECT_EQ(24, back->info->bmiHeader.biBitCount);
  Free(back);
  HWND shown = GetPictureWindow();
  ASSERT_NE(nullptr, shown);
  char title[64] = "";
  GetWindowTextA(shown, title, sizeof title);
  EXPECT_STREQ("Shadowed Picture", title);
  EXPECT_EQ(1, FullRedrawPending) << "the view is drawn anew";
  EXPECT_EQ(0, KeepMarks);
  FullRedrawPending = 0;
  ClosePictureWindow();
  DeleteFileA("shadowed.bmp");
  // a view that gives no picture writes nothing
  Look(MakeView(0, 3, Vec3{1, 1, 50}, Vec3{1, 1, 0}, 45));
  EXPECT_EQ(0, SaveShadowedPicture());
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("shadowed.bmp"));
}

}  // namespace

namespace {

int LiveBlocks() {
  int n = 0;
  for (BlockHeader* b = AllocChainHead; b; b = b->link) ++n;
  return n;
}

// The user's Cancel (here the progress dialog's, which the busy tick reads) ends the picture:
// nothing is returned, the picture is freed and the view, switches and marks are put back.
TEST_F(ShadowsTest, CancelEndsThePictureAndPutsTheStateBack) {
  Sun(Vec3{1, 0, 1});
  LoadBusyCursors();  // a busy period needs its cursor
  BoxRecorder boxes;
  ASSERT_EQ(1, OpenProgressDlg(1, kProgressCaptionText, 0));
  SendMessageA(GetProgressDlg(), WM_COMMAND, IDCANCEL, 0);
  ViewRecord before = CurView;
  int live = LiveBlocks();
  EXPECT_EQ(nullptr, RenderShadowedPicture());
  CloseProgressDlg();
  EXPECT_TRUE(boxes.boxes.empty()) << "a Cancel asks nothing";
  if (AllocChainHead) {
    EXPECT_EQ(live, LiveBlocks()) << "the picture was freed";
  }
  EXPECT_EQ(0, memcmp(&before.eye, &CurView.eye, sizeof before.eye));
  EXPECT_EQ(1, Disp.shaded);
  EXPECT_EQ(nullptr, RenderTargetSpan);
  for (PLANE* p = PlaneHead; p; p = p->next)
    for (LINK* l = p->members; l; l = l->next)
      if (NodeKind(static_cast<Node*>(l->item)) == kKindPoly) {
        EXPECT_EQ(0, static_cast<POLY*>(l->item)->state & kStateMark);
      }
  // and the next picture is made as usual
  DrawBitmap* picture = RenderShadowedPicture();
  EXPECT_NE(nullptr, picture);
  if (picture) Free(picture);
}

}  // namespace

namespace {

// A plate floating over half of the box: its shadow falls on the box's top, which the light's
// depth map then finds hidden.
class PlateShadowTest : public ShadowsTest {
 protected:
  void BuildMore() override {
    BUILD* building = Elem(NewBuild(), &ModelHead);
    FLOOR* floor = Elem(NewFloor(), building);
    SLAB* slab = Elem(NewSlab(), floor);
    Elem(NewWall(), slab, ShadedFace({{0, 0, 3}, {1, 0, 3}, {1, 2, 3}, {0, 2, 3}}, kBoxShade));
  }
};

TEST_F(PlateShadowTest, APlateShadowsTheTopOfTheBox) {
  Sun(Vec3{0.05, 0.02, 1});
  DrawBitmap* picture = RenderShadowedPicture();
  ASSERT_NE(nullptr, picture);
  Vec3 shaded = {0.5, 1, 2}, lit = {1.5, 1, 2}, n = {0, 0, 1};
  EXPECT_EQ(GammaRGB(ShadeRGB(kBoxShade, 0)), ColourAt(picture, shaded));
  EXPECT_EQ(GammaRGB(ShadeRGB(kBoxShade, PointLightIntensity(&lit, &n))), ColourAt(picture, lit));
  Free(picture);
}

}  // namespace
