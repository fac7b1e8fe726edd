// KX_TEST_USES_DISPLAY
// The recorder's short runs with OpenGL frames of a small model, for every output kind: a BMP
// sequence (its numbered frames, their size and the sequence file with the final counts, no
// work file left), an AVI file (its frame count, size and rate) and the quick preview (no file
// at all); a sequence made into an AVI file afterwards (BMP -> AVI) holds the same frames; a
// camera path moves the camera, the navigator's playback of a path gives the positions of its
// time, and a finished picture is shown as it is with DrawDib and without.
#include "render/render.h"

#include <gtest/gtest.h>

#include <vfw.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "display/disp_device.h"
#include "display/display.h"
#include "display/view_record.h"
#include "model/model.h"
#include "tests/model/model_test_env.h"
#include "tests/render/render_folder_test.h"
#include "tests/support/test_support.h"
#include "interaction/tool_settings_service.h"
#include "tools/model_lists_service.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment());

class Recorder : public render_test::RenderFolderTest {
 protected:
  void SetUp() override {
    SetUpFolder(0, 8, 1, 10);
    keptAnim = AnimSetup;
    keptView = CurView;
    InitAnimSetup();
    AppendDepthList(ShadedFace({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, 3));
    CurView.eye = Vec3{0, -6, 8};
    CurView.target = Vec3{0, 0, 0};
    CurView.up = Vec3{0, 0, 1};
    CurView.fieldOfView = 40;
    FreeCameraPath();
    InitVideoServices();  // as the program's start-up does
  }
  void TearDown() override {
    ExitVideoServices();
    for (const RecordedBox& b : boxes.boxes) ADD_FAILURE() << b.caption << ": " << b.text;
    FreeCameraPath();
    AnimSetup = keptAnim;
    CurView = keptView;
    RenderFolderTest::TearDown();
  }
  // The settings of a run: the output, 64 x 48 (from 66 x 50), 5 frames a second for 2 seconds,
  // OpenGL frames, full frames.
  void Settings(int kind, const std::string& name) {
    snprintf((char*)AnimSetup.record, kAnimNameSize, "%s", (folder.path + name).c_str());
    AnimSetup.record[268] = (uint8_t)kind;
    AnimSetup.record[271] |= kAnimOglBit;
    const int32_t seconds = 2, width = 66, height = 50;
    const float rate = 5;
    memcpy(AnimSetup.record + 255, &seconds, 4);
    memcpy(AnimSetup.record + 259, &rate, 4);
    memcpy(AnimSetup.record + 275, &width, 4);
    memcpy(AnimSetup.record + 279, &height, 4);
    memcpy(AnimSetup.compressor + 4, "DIB ", 4);
  }
  bool There(const std::string& name) { return FileExists((folder.path + name).c_str()); }
  BoxRecorder boxes;
  AnimSetupRecord keptAnim;
  ViewRecord keptView;
};

// The pixels of a frame BMP of the sequence; empty when it cannot be read.
std::vector<uint8_t> FramePixels(const std::string& path, int* width, int* height) {
  DrawBitmap* frame = ReadFrameBmp(path.c_str());
  if (!frame) return {};
  *width = frame->info->bmiHeader.biWidth;
  *height = frame->info->bmiHeader.biHeight;
  std::vector<uint8_t> pixels(frame->pixels, frame->pixels + (size_t)frame->rowBytes * *height);
  Free(frame);
  return pixels;
}

std::vector<std::vector<uint8_t>> AviFrames(const std::string& path, AVISTREAMINFOA* info) {
  std::vector<std::vector<uint8_t>> frames;
  AVIFileInit();
  PAVIFILE file = nullptr;
  PAVISTREAM stream = nullptr;
  if (AVIFileOpenA(&file, path.c_str(), OF_READ, nullptr) == 0 &&
      AVIFileGetStream(file, &stream, streamtypeVIDEO, 0) == 0) {
    AVIStreamInfoA(stream, info, sizeof *info);
    for (LONG i = AVIStreamStart(stream); i < AVIStreamEnd(stream); ++i) {
      LONG size = 0;
      AVIStreamRead(stream, i, 1, nullptr, 0, &size, nullptr);
      std::vector<uint8_t> frame((size_t)(size > 0 ? size : 0));
      if (size > 0) AVIStreamRead(stream, i, 1, frame.data(), size, &size, nullptr);
      frames.push_back(frame);
    }
    AVIStreamRelease(stream);
  }
  if (file) AVIFileRelease(file);
  AVIFileExit();
  return frames;
}

TEST_F(Recorder, ABmpSequenceHoldsEveryFrameAndItsSequenceFile) {
  Settings(kAnimOutputBmp, "frames");
  ASSERT_EQ(0, CreateFolderPath((folder.path + "frames").c_str()) == 0);
  ASSERT_EQ(1, RecordAnimation(kAnimRunFrames));
  std::vector<std::vector<uint8_t>> frames;
  for (int f = 0; f < 10; ++f) {
    char name[32];
    snprintf(name, sizeof name, "frames\\ph%06d.bmp", f);
    int w = 0, h = 0;
    frames.push_back(FramePixels(folder.path + name, &w, &h));
    EXPECT_EQ(64, w) << f;
    EXPECT_EQ(48, h) << f;
  }
  EXPECT_FALSE(There("frames\\ph000010.bmp"));
  EXPECT_FALSE(There("frames\\ph.wrk"));
  AnimWorkHead head;
  ASSERT_EQ(1, ReadAnimWorkHead((folder.path + "frames\\ph.seq").c_str(), &head));
  EXPECT_EQ(10, head.total);
  EXPECT_EQ(10, head.done);
  EXPECT_EQ(64, head.width);
  EXPECT_EQ(48, head.height);
  EXPECT_EQ(kWorkRenderStateByOffset | kWorkOpenGL, head.flags);
  // the square in the middle, the background at the corner; the camera circles the target
  const std::vector<uint8_t>& first = frames[0];
  const size_t middle = (size_t)(24 * 64 * 3 + 32 * 3);
  EXPECT_NE(0, memcmp(&first[middle], &first[0], 3));
  EXPECT_NE(first, frames[9]);
  // the same frames as an AVI file: BMP -> AVI on the AVI name of the same base name
  Settings(kAnimOutputAvi, "frames");
  ASSERT_EQ(1, RecordAnimation(kAnimRunPictures));
  AVISTREAMINFOA info = {};
  const auto avi = AviFrames(folder.path + "frames.avi", &info);
  EXPECT_EQ(frames, avi);
  EXPECT_EQ(5u, info.dwRate);
  EXPECT_EQ(1u, info.dwScale);
}

TEST_F(Recorder, AnAviFileAndAPreviewOfTheSameSettings) {
  Settings(kAnimOutputAvi, "clip");
  ASSERT_EQ(1, RecordAnimation(kAnimRunFrames));
  AVISTREAMINFOA info = {};
  const auto frames = AviFrames(folder.path + "clip.avi", &info);
  EXPECT_EQ(10u, frames.size());
  EXPECT_EQ(64, info.rcFrame.right - info.rcFrame.left);
  EXPECT_EQ(48, info.rcFrame.bottom - info.rcFrame.top);
  EXPECT_FALSE(There("clip.wrk"));
  EXPECT_EQ(0, GetAnimRecordState()) << "not recording after the run";
  EXPECT_EQ(0, CurView.eye.x);
  EXPECT_EQ(-6, CurView.eye.y) << "the view given back";
  // the quick preview writes nothing
  Settings(kAnimOutputPreview, "preview");
  ASSERT_EQ(1, RecordAnimation(kAnimRunFrames));
  EXPECT_FALSE(There("preview.avi") || There("preview.wrk") || There("preview"));
}

// Two polygons of points along x: the eyes, and the targets on its link.
POLY* PathOf(const std::vector<double>& xs) {
  POLY* polys[2] = {NewPoly(), NewPoly()};
  for (int k = 0; k < 2; ++k)
    for (double x : xs) AppendNewVertex(polys[k])->point->pos = Vec3{x, k ? 0.0 : -6.0, k ? 0.0 : 8.0};
  polys[0]->link = polys[1];
  return polys[0];
}

TEST_F(Recorder, ACameraPathMovesTheFramesCamera) {
  // along a path the frames follow it: the first and the last differ from those of the circle
  Settings(kAnimOutputAvi, "path");
  LINK* cell = NewLink();
  cell->item = PathOf({-4, 0, 4});
  AnimHead = cell;
  ASSERT_EQ(1, RecordAnimation(kAnimRunFrames));
  AVISTREAMINFOA info = {};
  const auto frames = AviFrames(folder.path + "path.avi", &info);
  ASSERT_EQ(10u, frames.size());
  // the camera moves along x over the square: it is in the middle only half way
  const size_t middle = (size_t)(24 * 64 * 3 + 32 * 3);
  std::string seen;
  for (const auto& f : frames) seen += memcmp(&f[middle], &f[0], 3) ? "square " : "ground ";
  EXPECT_EQ("ground ground ground ground square square ground ground ground ground ", seen);
}

TEST_F(Recorder, TheMovingSunLightsTheFramesOfAFixedCamera) {
  Settings(kAnimOutputAvi, "sun");
  AnimSetup.record[270] = 1;
  const float scale = 6 * 3600;  // six hours of the day a second: twelve over the run
  memcpy(AnimSetup.record + 263, &scale, 4);
  RenderSetup.extra[2] |= 0x40;  // the real sun
  const SunSettingsRecord keptSettings = SunSettings;
  SunSettings.minutes = 6 * 60;
  SunSettings.latitude = 45;
  const int keptMinutes = SunSettings.minutes;
  ASSERT_EQ(1, RecordAnimation(kAnimRunFrames));
  AVISTREAMINFOA info = {};
  const auto frames = AviFrames(folder.path + "sun.avi", &info);
  ASSERT_EQ(10u, frames.size());
  // the ground's colour follows the sun; the square stays in the middle of a fixed camera
  const size_t middle = (size_t)(24 * 64 * 3 + 32 * 3);
  EXPECT_NE(0, memcmp(&frames[0][0], &frames[4][0], 3)) << "the ground under another sun";
  EXPECT_NE(0, memcmp(&frames[4][0], &frames[4][middle], 3)) << "the square in the middle";
  EXPECT_EQ(0, memcmp(&frames[0][middle], &frames[4][middle], 3)) << "the camera does not move";
  EXPECT_EQ(keptMinutes, SunSettings.minutes) << "the sun given back";
  EXPECT_EQ(0, GetAnimRecordState());
  SunSettings = keptSettings;
}

// A finished picture (shadowed, rendered, read from a sequence) is shown at the window's top left
// in its own size, through DrawDib when the recorder has a handle and by the bits otherwise.
TEST_F(Recorder, AFinishedPictureIsShownAsItIsWithAndWithoutDrawDib) {
  const int w = 16, h = 8;
  DrawBitmap* picture = CreateDrawBitmap(w, h, 24, 0, 0);
  ASSERT_NE(nullptr, picture);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = picture->pixels + (size_t)y * picture->rowBytes + 3 * x;
      p[0] = (uint8_t)(200 - 20 * y), p[1] = (uint8_t)(15 * x), p[2] = (uint8_t)(x * y);
    }
  HWND window = MakePlainWindow("kxShownFrame", "", 10, 10, 40, 30, WS_POPUP | WS_VISIBLE);
  ASSERT_NE(nullptr, window);
  HDRAWDIB drawDib = DrawDibOpen();
  ASSERT_NE(nullptr, drawDib);
  for (HDRAWDIB with : {(HDRAWDIB) nullptr, drawDib}) {
    HDC dc = GetDC(window);
    RECT all = {0, 0, 40, 30};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    ShowAnimFrame(dc, with, picture);
    ReleaseDC(window, dc);
    const std::vector<uint32_t> shown = ClientPixels(window, w + 1, h + 1);
    int wrong = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = picture->pixels + (size_t)(h - 1 - y) * picture->rowBytes + 3 * x;
        const uint32_t expected = (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
        if (shown[(size_t)y * (w + 1) + x] != expected) ++wrong;
      }
    EXPECT_EQ(0, wrong) << (with ? "DrawDib" : "bits");
    EXPECT_EQ(0xffffffu & 0xffffff, shown[(size_t)h * (w + 1) + w]) << "nothing beyond its size";
  }
  DrawDibClose(drawDib);
  DestroyWindow(window);
  Free(picture);
}

TEST_F(Recorder, PlaybackOfAPathGivesTheCameraOfItsTime) {
  POLY* open = PathOf({0, 4});
  const struct {
    double t, eye;
    int answer;
  } times[] = {{0, 0, 1}, {0.5, 1, 1}, {1, 2, 1}, {1.5, 3, 1}, {2.5, 4, 1}, {3, 0, 0}};
  const int32_t seconds = 2;
  memcpy(AnimSetup.record + 255, &seconds, 4);
  AnimSetup.record[269] = 0;
  ASSERT_EQ(1, StartPathPlayback(open));
  for (const auto& c : times) {
    ViewRecord view = CurView;
    view.eye = Vec3{99, 99, 99};
    EXPECT_EQ(c.answer, PathCameraAtTime(&view, c.t)) << c.t;
    if (c.answer) {
      EXPECT_NEAR(c.eye, view.eye.x, 1e-3) << c.t;
      EXPECT_NEAR(c.eye, view.target.x, 1e-3) << c.t;
    }
  }
  // no target path, or no time: refused
  POLY* alone = NewPoly();
  EXPECT_EQ(0, StartPathPlayback(alone));
  const int32_t none = 0;
  memcpy(AnimSetup.record + 255, &none, 4);
  EXPECT_EQ(0, StartPathPlayback(open));
  DeletePoly(alone);
  POLY* target = static_cast<POLY*>(open->link);
  open->link = nullptr;
  DeletePoly(open);
  DeletePoly(target);
}

}  // namespace
