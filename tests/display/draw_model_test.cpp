// Whole pictures: a small model (a box with a window cut in its front face under a gable roof)
// saved, loaded back with LoadModel and drawn by DrawModel into the drawing bitmap of a view
// window in wire frame, hidden lines and shaded, each with the base plane and horizon of a
// perspective view. Each picture is written as a BMP file and compared by the hash of its bytes
// with the reference picture kept in the test data, so that a change of one pixel fails.
#include "tests/display/house_model.h"
#include "tests/display/view_picture_fixture.h"

#include "core/sys_check.h"

#include <math.h>
#include <stdio.h>

#include <string>
#include <vector>

using namespace model_test;
using namespace model_file_test;
using namespace display_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new LoadTestEnvironment);


class DrawModelTest : public ViewPictureTest {
 protected:
  void SetUp() override {
    ViewPictureTest::SetUp();
    keptSwitches = AccessorySwitches;
    AccessorySwitches.baseGrid = 1;
  }
  void TearDown() override {
    AccessorySwitches = keptSwitches;
    SetSmoothShading(0);
    ViewPictureTest::TearDown();
  }
  // The house saved and loaded back, and a display of the test window's size looking at it.
  void LoadHouseAndLook() {
    BuildHouse();
    LoadBackAndShow();
    if (HasFatalFailure()) return;
    ASSERT_NE(nullptr, BasePlane);
    ViewRecord v = HouseView();
    SetViewTransform(&v, 0, 0, kW, kH);
    DepthListOrdered = 0;
  }
  // The whole view is cleared and drawn again, as the view window asks for a new picture.
  void Draw() {
    GetDispRect16(&Disp.clr);
    DrawModel();
  }
  void ExpectPicture(const char* name) { ExpectReferencePicture(BufferAsBmp(), name); }
  // The picture drawn with the walk in one pass, and again split between threads: the same.
  void ExpectTheSplitDrawsThePictureOfOnePass();
  // The view turned by the angle (its eye `away` times as far) drawn with the walks in one
  // thread and split: the listed polygons' screen boxes and the pictures are the same, neither
  // empty nor full.
  void ExpectOrbitStepDrawsThePictureOfOnePass(double angle, double away = 1);
  // Pixels of the picture in a palette index.
  int CountIndex(int index) {
    int n = 0;
    for (int i = 0; i < Disp.bufferSize; ++i) n += Disp.drawPixels[i] == index;
    return n;
  }
  AccessorySwitchRecord keptSwitches;
};

// The draw modes with their reference pictures.
const struct DrawMode {
  const char* name;
  int shaded, hidden, contours;
} kDrawModes[] = {
    {"house_wire", 0, 0, 0},
    {"house_hidden", 0, 1, 0},
    {"house_shaded", 1, 1, 1},
    {"house_shaded_plain", 1, 1, 0},
};

TEST_F(DrawModelTest, EachDrawModeMatchesItsReferencePicture) {
  LoadHouseAndLook();
  for (const auto& m : kDrawModes) {
    SCOPED_TRACE(m.name);
    SetDisplayMode(m.shaded, m.hidden, 1, m.contours);
    Draw();
    EXPECT_EQ(0u, FlushRequest);
    EXPECT_EQ(1, LastFlush.copies) << "the picture reached the window";
    ExpectPicture(m.name);
  }
}

// The drawing walk split between threads (its checks, the polygons it passes over as wholly
// outside the view found first, and the shaded faces' fills queued and filled in bands of rows)
// draws the reference pictures, and in a close view, part of the model outside it, the very
// pictures of the walk in one pass with every triangle filled as it comes.
void SplitWalks(bool split) {
  DepthWalkSplitFrom = split ? 1 : ~(size_t)0;
  FillThreadsFrom = split ? 1 : ~(size_t)0;
}

void DrawModelTest::ExpectTheSplitDrawsThePictureOfOnePass() {
  SplitWalks(false);
  Draw();
  std::vector<uint8_t> onePass(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize);
  SplitWalks(true);
  Draw();
  std::vector<uint8_t> split(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize);
  EXPECT_EQ(onePass, split);
}

TEST_F(DrawModelTest, TheWalkSplitBetweenThreadsDrawsThePicturesOfTheWalkInOnePass) {
  LoadHouseAndLook();
  const size_t keptSplit = DepthWalkSplitFrom, keptFill = FillThreadsFrom;
  const uint32_t threadedBefore = QueuedFillsThreaded;
  SplitWalks(true);
  // the modes that draw with the depth buffer (all but the wire frame)
  const std::vector<DrawMode> modes(kDrawModes + 1, kDrawModes + 4);
  for (const auto& m : modes) {
    SCOPED_TRACE(m.name);
    SetDisplayMode(m.shaded, m.hidden, 1, m.contours);
    Draw();
    ExpectPicture(m.name);
  }
  // the house at the right edge of a narrow view: some faces lie wholly outside it
  ViewRecord v = MakeView(1, 0, Vec3{2, -12, 1.5}, Vec3{-2.5, 0, 1.5}, 20);
  v.farDistance = 400;
  SetViewTransform(&v, 0, 0, kW, kH);
  const uint32_t passedBefore = WalkPolysPassedOver;
  for (const auto& m : modes) {
    SCOPED_TRACE(m.name);
    SetDisplayMode(m.shaded, m.hidden, 1, m.contours);
    ExpectTheSplitDrawsThePictureOfOnePass();
    EXPECT_GT(CountIndex(PaletteToSystem[BgIndex]), 0);
    EXPECT_LT(CountIndex(PaletteToSystem[BgIndex]), Disp.bufferSize);
  }
  EXPECT_GT(WalkPolysPassedOver, passedBefore) << "faces outside the view were passed over";
  EXPECT_GT(QueuedFillsThreaded, threadedBefore) << "the shaded faces were filled in bands";
  DepthWalkSplitFrom = keptSplit;
  FillThreadsFrom = keptFill;
}

// With no worker thread to be had (the maker of the workers fails), the split walk does its
// parts on the drawing thread and draws the pictures of the walk in one pass.
HANDLE WINAPI NoThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD,
                       LPDWORD) {
  SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return nullptr;
}

TEST_F(DrawModelTest, WithoutWorkerThreadsTheSplitWalkDrawsThePicturesOfOnePass) {
  LoadHouseAndLook();
  const size_t keptSplit = DepthWalkSplitFrom, keptFill = FillThreadsFrom;
  EndSplitWorkers();
  SplitThreadMaker = NoThread;
  const long failuresBefore = SysFailureCount();
  const uint32_t threadedBefore = QueuedFillsThreaded;
  for (const auto& m : std::vector<DrawMode>(kDrawModes + 1, kDrawModes + 4)) {
    SCOPED_TRACE(m.name);
    SetDisplayMode(m.shaded, m.hidden, 1, m.contours);
    ExpectTheSplitDrawsThePictureOfOnePass();
    ExpectPicture(m.name);
  }
  EXPECT_EQ(0u, SplitWorkers());
  EXPECT_EQ(failuresBefore + 1, SysFailureCount()) << "the failed start is traced once";
  EXPECT_GT(QueuedFillsThreaded, threadedBefore) << "the shaded faces were filled in bands";
  SplitThreadMaker = CreateThread;
  DepthWalkSplitFrom = keptSplit;
  FillThreadsFrom = keptFill;
}

TEST_F(DrawModelTest, HiddenLinesHideTheBackEdgesThatTheWireFrameShows) {
  LoadHouseAndLook();
  uint8_t background = PaletteToSystem[BgIndex];
  SetDisplayMode(0, 0, 1, 0);
  Draw();
  std::vector<uint8_t> wire(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize);
  SetDisplayMode(0, 1, 1, 0);
  Draw();
  int hiddenOnly = 0, wireOnly = 0;
  for (int i = 0; i < Disp.bufferSize; ++i) {
    bool inWire = wire[i] != background, inHidden = Disp.drawPixels[i] != background;
    hiddenOnly += inHidden && !inWire;
    wireOnly += inWire && !inHidden;
  }
  EXPECT_EQ(0, hiddenOnly) << "hidden lines draw no pixel the wire frame leaves empty";
  EXPECT_GT(wireOnly, 50) << "the edges behind the faces are gone";
}

TEST_F(DrawModelTest, TheWindowInTheFrontFaceShowsTheBackWallBehindIt) {
  LoadHouseAndLook();
  SetDisplayMode(1, 1, 1, 0);
  Draw();
  uint8_t background = PaletteToSystem[BgIndex];
  // the centre of the window (1.6, 0, 1.3) and a point of the wall beside it (3.2, 0, 1.3)
  const Vec3 window = {1.6, 0, 1.3}, wall = {3.2, 0, 1.3};
  Vec3 a, b;
  ProjectPoint(&a, &window);
  ProjectPoint(&b, &wall);
  int ax = (int)(a.x + 0.5), ay = (int)(a.y + 0.5), bx = (int)(b.x + 0.5), by = (int)(b.y + 0.5);
  EXPECT_NE(background, PixelAt(ax, ay));
  EXPECT_NE(background, PixelAt(bx, by));
  int16_t depthInWindow = Disp.depthValues[BufferRow(ay) * Disp.rowBytes + ax];
  int16_t depthOnWall = Disp.depthValues[BufferRow(by) * Disp.rowBytes + bx];
  EXPECT_NEAR(b.z, depthOnWall, 40.0) << "the front face itself (a depth step of a row and a column)";
  EXPECT_GT(depthInWindow, a.z + 100) << "through the window: the back wall, farther away";
  // the ground net is drawn and the horizon crosses the view
  EXPECT_EQ(1, HorizonValid);
  EXPECT_GT(CountIndex(NetIndex), kW);
}

// With the depth buffer, two overlapping faces of one plane lie equally deep: the one drawn
// later shows. Bring to front and Send to back order the plane's faces, and the picture follows
// that order whatever the order of the depth list.
TEST_F(DrawModelTest, BringToFrontShowsAFaceOverItsPlaneNeighbourWhateverTheListOrder) {
  LoadHouseAndLook();
  SetDisplayMode(1, 1, 1, 0);
  const Vec3 centre = {3.2, 0, 1.0};
  Vec3 s;
  ProjectPoint(&s, &centre);
  const int x = (int)(s.x + 0.5), y = (int)(s.y + 0.5);
  Draw();
  const uint8_t wallOnly = PixelAt(x, y);
  POLY* patch =
      ShadedFace({{2.8, 0, 0.5}, {3.6, 0, 0.5}, {3.6, 0, 1.5}, {2.8, 0, 1.5}}, kRoofShade);
  PLANE* plane = patch->plane;
  ASSERT_NE(nullptr, plane);
  POLY* front = nullptr;  // the listed face of the house on the patch's plane
  for (LINK* m = plane->members; m; m = m->next) {
    POLY* q = static_cast<POLY*>(m->item);
    if (q != patch && q && NodeKind(q) == kKindPoly && !(q->attr & kPolyHole)) front = q;
  }
  ASSERT_NE(nullptr, front) << "the patch shares the plane of the front face";
  AppendDepthList(patch);
  DropDepthHash();  // a plain list: an appended polygon goes to its end
  const struct {
    int deepMode;      // 0: bring to front, 1: send to back
    bool patchListedLast;
    bool patchShows;
  } cases[] = {
      {0, true, true}, {0, false, true}, {1, true, false}, {1, false, false},
      {0, false, true},  // the same order again, the walk's kept order already made
  };
  const int keptMode = DeepMode;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "deep mode " << c.deepMode << ", patch listed "
                                    << (c.patchListedLast ? "last" : "first"));
    SetDeepMode(c.deepMode);
    SetDeepOrder(patch);
    POLY* moved = c.patchListedLast ? patch : front;
    RemoveDepthList(moved);
    AppendDepthList(moved);
    Draw();
    if (c.patchShows)
      EXPECT_NE(wallOnly, PixelAt(x, y));
    else
      EXPECT_EQ(wallOnly, PixelAt(x, y));
  }
  SetDeepMode(keptMode);
}

// Every cached projection of the model forgotten, as in a model whose nodes were never drawn:
// the points, the planes and the listed polygons with their holes.
void ForgetProjections() {
  for (VRTX* v = VrtxHead; v; v = v->next) v->viewStamp = 0;
  for (PLANE* q = PlaneHead; q; q = q->next) q->viewStamp = 0;
  for (LINK* c = DepthListHead; c; c = c->next) {
    POLY* p = static_cast<POLY*>(c->item);
    if (!p) continue;
    p->viewStamp = 0;
    for (Node* h = p->chain; h; h = NextSibling(h)) static_cast<POLY*>(h)->viewStamp = 0;
  }
}

// Draws the whole view now set up; the picture differs from the one before and equals the
// picture drawn again after forgetting every cached projection. The picture, for the next
// comparison.
std::vector<uint8_t> ExpectFreshPicture(const std::vector<uint8_t>& before) {
  GetDispRect16(&Disp.clr);
  DrawModel();
  std::vector<uint8_t> seen(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize);
  EXPECT_NE(before, seen) << "the view moved";
  ForgetProjections();
  GetDispRect16(&Disp.clr);
  DrawModel();
  std::vector<uint8_t> fresh(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize);
  EXPECT_EQ(fresh, seen);
  return seen;
}

// Orbit steps about the target: each new view projects the model again as the frame is drawn,
// and the picture equals the one drawn from projections made afresh for that view.
TEST_F(DrawModelTest, EachOrbitStepDrawsThePictureOfTheNewViewMadeAfresh) {
  LoadHouseAndLook();
  const struct {
    const char* name;
    int shaded, hidden, contours;
  } modes[] = {{"hidden lines", 0, 1, 0}, {"shaded", 1, 1, 1}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.name);
    SetDisplayMode(m.shaded, m.hidden, 1, m.contours);
    Draw();
    std::vector<uint8_t> before(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize);
    const Vec3 target = {2, 1.5, 1.5};
    for (int step = 1; step <= 3; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step);
      const double a = 0.35 * step, dx = 9, dy = -14.5;
      ViewRecord v = MakeView(1, 0,
                              Vec3{target.x + dx * cos(a) - dy * sin(a),
                                   target.y + dx * sin(a) + dy * cos(a), 7},
                              target, 45);
      v.farDistance = 400;
      SetViewTransform(&v, 0, 0, kW, kH);
      before = ExpectFreshPicture(before);
    }
  }
}

// A view of the house from the south-west, turned by the angle about the target, the eye
// `away` times as far from it.
ViewRecord TurnedView(double angle, double away = 1) {
  const Vec3 target = {2, 1.5, 1.5};
  const double dx = 9 * away, dy = -14.5 * away;
  ViewRecord v = MakeView(1, 0,
                          Vec3{target.x + dx * cos(angle) - dy * sin(angle),
                               target.y + dx * sin(angle) + dy * cos(angle),
                               target.z + (7 - target.z) * away},
                          target, 45);
  v.farDistance = 400 * away;
  return v;
}

// The screen boxes of the listed polygons, byte for byte.
std::vector<uint8_t> ListedScreenBoxes() {
  std::vector<uint8_t> boxes;
  for (LINK* c = DepthListHead; c; c = c->next) {
    const POLY* p = static_cast<const POLY*>(c->item);
    const uint8_t* at = reinterpret_cast<const uint8_t*>(&p->screenMin);
    boxes.insert(boxes.end(), at, at + sizeof p->screenMin);
    at = reinterpret_cast<const uint8_t*>(&p->screenMax);
    boxes.insert(boxes.end(), at, at + sizeof p->screenMax);
  }
  return boxes;
}

void DrawModelTest::ExpectOrbitStepDrawsThePictureOfOnePass(double angle, double away) {
  ViewRecord v = TurnedView(angle, away);
  std::vector<uint8_t> pictures[2], boxes[2];
  int32_t outlines[2];
  for (int split = 0; split < 2; ++split) {
    SplitWalks(split != 0);
    SetViewTransform(&v, 0, 0, kW, kH);  // a new view: every polygon projected again
    DepthListOrdered = 0;
    const int32_t before = Repaints.polyOutlines;
    Draw();
    outlines[split] = Repaints.polyOutlines - before;
    pictures[split].assign(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize);
    boxes[split] = ListedScreenBoxes();
  }
  EXPECT_EQ(outlines[0], outlines[1]);
  EXPECT_EQ(boxes[0], boxes[1]);
  EXPECT_EQ(pictures[0], pictures[1]);
  EXPECT_GT(CountIndex(PaletteToSystem[BgIndex]), 0);
  EXPECT_LT(CountIndex(PaletteToSystem[BgIndex]), Disp.bufferSize);
}

// Orbit steps, each view drawn with everything in one thread, and again split between the worker
// threads (the painter's pictures, which order the list anew for every view, with the polygons
// projected in parts first; the depth-buffer pictures with the walk and the fills split): the
// same screen boxes and the same pixels.
TEST_F(DrawModelTest, EachOrbitStepProjectedInPartsDrawsThePictureOfOnePass) {
  LoadHouseAndLook();
  const size_t keptSplit = DepthWalkSplitFrom, keptFill = FillThreadsFrom;
  const uint32_t projectedBefore = PolysProjectedInParts;
  const struct {
    const char* name;
    int shaded, hidden, depthBuffer, contours;
  } modes[] = {{"hidden lines", 0, 1, 1, 0},
               {"shaded", 1, 1, 1, 1},
               {"shaded without contours", 1, 1, 1, 0},
               {"painter's shaded", 1, 0, 0, 0}};
  const int32_t keptOrdering = DepthOrdering;
  SetDepthOrdering(1);  // the painter's order by the greatest depth, its overlaps repaired
  for (const auto& m : modes) {
    SCOPED_TRACE(m.name);
    SetDisplayMode(m.shaded, m.hidden, m.depthBuffer, m.contours);
    for (int step = 0; step < 6; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step);
      ExpectOrbitStepDrawsThePictureOfOnePass(0.45 * step);
    }
  }
  EXPECT_GT(PolysProjectedInParts, projectedBefore) << "polygons were projected in parts";
  SetDepthOrdering(keptOrdering);
  DepthWalkSplitFrom = keptSplit;
  FillThreadsFrom = keptFill;
}

// After each orbit step the worker threads project the polygons ahead of the drawing walk while
// it draws; where the walk and a worker meet on a polygon (a lead of none: the workers start
// where the walk starts) or a worker runs far ahead, the screen boxes and the picture are those
// of the walk projecting in one thread (the polygons a worker found to draw nothing, passed over
// by the walk, counted as outlines as the walk counts them; in the shaded picture with contours
// also the outlines its outline walk passed over), and every mode had polygons projected ahead.
// Each step is drawn near and from afar, where the small polygons' outlines fall within one
// pixel. Steps go on past the sixth until a frame had some (a worker may start after a short
// walk ended).
TEST_F(DrawModelTest, EachOrbitStepProjectedAheadOfTheWalkDrawsThePictureOfOnePass) {
  LoadHouseAndLook();
  const size_t keptSplit = DepthWalkSplitFrom, keptFill = FillThreadsFrom,
               keptLead = ProjectAheadLead;
  const struct {
    const char* name;
    int shaded, contours;
  } modes[] = {{"hidden lines", 0, 0}, {"shaded", 1, 1}, {"shaded without contours", 1, 0}};
  for (const auto& m : modes) {
    for (size_t lead : {(size_t)0, (size_t)1 << 13}) {
      SCOPED_TRACE(testing::Message() << m.name << ", lead " << lead);
      SetDisplayMode(m.shaded, 1, 1, m.contours);
      ProjectAheadLead = lead;
      ProjectAheadWaitsForWorkers = true;
      const uint32_t aheadBefore = PolysProjectedAhead,
                     outlinesBefore = WalkOutlinesFoundDrawingNothing;
      // in the shaded picture with contours, steps go on until the outline walk passed over
      // outlines too
      auto waiting = [&] {
        return PolysProjectedAhead == aheadBefore ||
               (m.contours && lead > 0 && WalkOutlinesFoundDrawingNothing == outlinesBefore);
      };
      for (int step = 0; step < 6 || (waiting() && step < 60); ++step) {
        SCOPED_TRACE(testing::Message() << "step " << step);
        ExpectOrbitStepDrawsThePictureOfOnePass(0.45 * step);
        ExpectOrbitStepDrawsThePictureOfOnePass(0.45 * step, 20);
      }
      EXPECT_GT(PolysProjectedAhead, aheadBefore) << "polygons were projected ahead of the walk";
      if (!m.contours) {
        EXPECT_EQ(WalkOutlinesFoundDrawingNothing, outlinesBefore) << "no outline walk";
      } else if (lead > 0) {
        EXPECT_GT(WalkOutlinesFoundDrawingNothing, outlinesBefore)
            << "the outline walk passed over outlines found to draw nothing";
      }
    }
  }
  ProjectAheadLead = keptLead;
  ProjectAheadWaitsForWorkers = false;
  DepthWalkSplitFrom = keptSplit;
  FillThreadsFrom = keptFill;
}

// The house drawn in one view, then the view changed in many ways without drawing; the picture
// of the view at the end equals the one drawn after forgetting every cached projection: no node
// counts as projected for it with a projection made for another view. Ways: many view changes
// in a row; a saved view restored and another one taken; the view numbers run out and start
// again (as after 2^31 changes).
TEST_F(DrawModelTest, ANodeNotDrawnForManyViewsIsProjectedAgain) {
  LoadHouseAndLook();
  SetDisplayMode(0, 1, 1, 0);
  enum Way { kChanges, kRestored, kNewRound };
  const struct {
    Way way;
    int changes;
  } cases[] = {{kChanges, 253}, {kChanges, 254}, {kChanges, 255}, {kChanges, 508},
               {kRestored, 0},  {kNewRound, 0}};
  const ViewRecord first = TurnedView(0), last = TurnedView(0.7), between = TurnedView(-0.5);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "way " << c.way << ", " << c.changes << " changes");
    ViewRecord v = first;
    if (c.way == kNewRound) ViewGenerationTop = kLastViewGeneration;
    SetViewTransform(&v, 0, 0, kW, kH);
    Draw();
    std::vector<uint8_t> before(Disp.drawPixels, Disp.drawPixels + Disp.bufferSize);
    if (c.way == kChanges) {
      for (int i = 0; i < c.changes; ++i) {
        v = last;
        SetViewTransform(&v, 0, 0, kW, kH);
      }
    } else if (c.way == kRestored) {
      SavedViewTransform block;
      SaveViewTransform(&block);
      v = between;
      SetViewTransform(&v, 0, 0, kW, kH);
      Draw();
      RestoreViewTransform(&block);
      v = last;
      SetViewTransform(&v, 0, 0, kW, kH);
    } else {
      ViewGenerationTop = kLastViewGeneration;
      v = last;
      SetViewTransform(&v, 0, 0, kW, kH);
      EXPECT_EQ(1, ViewGeneration);
    }
    ExpectFreshPicture(before);
  }
}

}  // namespace
