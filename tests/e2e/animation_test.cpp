// Animations recorded from the menus. On a slab, the user opens "Animation Setup", chooses AVI
// output into the run's folder, a defined size of 64 x 48, a rate of 5 frames per second for 2
// seconds and OpenGL frames, and closes the dialog; then "Calculate Animation" records it. The
// AVI file is there and reopens through the system's AVI library with one video stream of 10
// frames of 64 x 48 at 5 per second, whose first frame shows the slab in its middle and the
// background at its corner; the work file is gone. A recording stopped by a key in its output
// window (answered No to "go on?") keeps its work file; continued, it first asks whether to drop
// the model's changes (kept: nothing is loaded or recorded), then gives the same frames as an
// unbroken run in one stream. Rendered frames without OpenGL, made by the ray tracer, become a
// BMP sequence with its sequence file.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/animation_hand.h"
#include "tests/e2e/dialog_hand.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/slab_view.h"

#include "display/disp_device.h"
#include "render/render.h"
#include "shell/model_file_service.h"

#include <gtest/gtest.h>

#include <vfw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

using namespace e2e_anim;

std::string Settings() {
  char line[200];
  snprintf(line, sizeof line, "kind %d, size %dx%d, rate %g, time %d, OpenGL %d",
           AnimOutputKind(&AnimSetup), (int)AnimImageWidth(&AnimSetup),
           (int)AnimImageHeight(&AnimSetup), (double)AnimFrameRate(&AnimSetup),
           (int)AnimOutputTime(&AnimSetup), (AnimSetup.record[271] & kAnimOglBit) != 0);
  return line;
}

// The AVI file as the system's AVI library reads it back.
std::string ReopenTheFile(const std::string& path) {
  AVIFileInit();
  PAVIFILE file = nullptr;
  std::string report = "opened 0";
  if (AVIFileOpenA(&file, path.c_str(), OF_READ, nullptr) == 0) {
    AVIFILEINFOA info = {};
    AVIFileInfoA(file, &info, sizeof info);
    PAVISTREAM stream = nullptr;
    char line[200] = "";
    if (AVIFileGetStream(file, &stream, streamtypeVIDEO, 0) == 0) {
      AVISTREAMINFOA s = {};
      AVIStreamInfoA(stream, &s, sizeof s);
      LONG size = 0;
      AVIStreamRead(stream, 0, 1, nullptr, 0, &size, nullptr);
      std::vector<uint8_t> frame(size > 0 ? (size_t)size : 1);
      AVIStreamRead(stream, 0, 1, frame.data(), size, &size, nullptr);
      const int rowBytes = 64 * 3;
      auto pixel = [&](int x, int y) {
        const uint8_t* p = &frame[(size_t)y * rowBytes + 3 * x];
        return (int)p[0] << 16 | (int)p[1] << 8 | p[2];
      };
      const bool model = size == rowBytes * 48 && pixel(32, 24) != pixel(0, 0);
      snprintf(line, sizeof line,
               "opened 1, streams %d, frames %d, size %dx%d, rate %u/%u, slab in the middle %d",
               (int)info.dwStreams, (int)AVIStreamLength(stream),
               (int)(s.rcFrame.right - s.rcFrame.left), (int)(s.rcFrame.bottom - s.rcFrame.top),
               (unsigned)s.dwRate, (unsigned)s.dwScale, model);
      AVIStreamRelease(stream);
    }
    report = line;
    AVIFileRelease(file);
  }
  AVIFileExit();
  return report;
}

void RecordFromTheMenu() {
  e2e::DrawSlab(Vec3{-3, -2, 0}, Vec3{3, 2, 0});
  SetUp(Setup{"clip", "64", "48", "5", "2"});
  ChildReport(Settings());
  ChildReport("calculate chosen " + std::to_string(Calculate()));
  ChildReport("file " + std::to_string(There("clip.avi")) + ", work file " +
              std::to_string(There("clip.wrk")));
  ChildReport(ReopenTheFile(e2e::FolderOfRun() + "clip.avi"));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(RecordAnAnimationFromTheMenu) { e2e::StartDriven(RecordFromTheMenu); }

TEST(Animation, SetUpAndCalculatedFromTheMenuGivesAnAviOfTheFrameCount) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "RecordAnAnimationFromTheMenu");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("setup chosen 1\n"
            "kind 2, size 64x48, rate 5, time 2, OpenGL 1\n"
            "calculate chosen 1\n"
            "file 1, work file 0\n"
            "opened 1, streams 1, frames 10, size 64x48, rate 5/1, slab in the middle 1\n"
            "boxes \n"
            "exit 0\n",
            r.report);
}

// ---- stopping and continuing -------------------------------------------------------------------

void StopAndContinueAnAvi() { StopAndContinue(kItemAnimAvi); }

CHILD_SCENARIO(StopAndContinueARecording) { e2e::StartDriven(StopAndContinueAnAvi); }

TEST(Animation, AStoppedRecordingContinuedGivesTheFramesOfOneRun) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "StopAndContinueARecording");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(StopAndContinueReport(kItemAnimAvi), r.report);
}

// ---- rendered frames ------------------------------------------------------------------------------

void RecordRenderedFrames() {
  e2e::DrawSlab(Vec3{-3, -2, 0}, Vec3{3, 2, 0});
  CreateDirectoryA((e2e::FolderOfRun() + "frames").c_str(), nullptr);
  Setup setup{"frames", "64", "48", "2", "1"};
  setup.output = kItemAnimBmp;
  setup.viewMode = kItemAnimRendered;
  setup.ogl = false;
  SetUp(setup);
  ChildReport(Settings() + ", view mode " + std::to_string(AnimViewMode(&AnimSetup)));
  ChildReport("calculate chosen " + std::to_string(Calculate()));
  std::string frames;
  for (int f = 0; f < 3; ++f) {
    char name[40];
    snprintf(name, sizeof name, "frames\\ph%06d.bmp", f);
    DrawBitmap* frame = There(name) ? ReadFrameBmp((e2e::FolderOfRun() + name).c_str()) : nullptr;
    if (!frame) {
      frames += " none";
      continue;
    }
    const BITMAPINFOHEADER& h = frame->info->bmiHeader;
    const uint8_t* middle = frame->pixels + (h.biHeight / 2) * frame->rowBytes + (h.biWidth / 2) * 3;
    const uint8_t* corner = frame->pixels;
    frames += " " + std::to_string(h.biWidth) + "x" + std::to_string(h.biHeight) +
              (memcmp(middle, corner, 3) ? " slab" : " no slab");
    Free(frame);
  }
  ChildReport("frames" + frames);
  AnimWorkHead head = {};
  const bool sequence = ReadAnimWorkHead((e2e::FolderOfRun() + "frames\\ph.seq").c_str(), &head) != 0;
  ChildReport("sequence file " + std::to_string(sequence) + " of " + std::to_string(head.done) +
              " frames, work file " + std::to_string(There("frames\\ph.wrk")));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

std::string RenderingIni() {
  const std::string folder = e2e::RenderFolderWithPrograms("render folder\\");
  return e2e::WriteProgramIni(e2e::FolderOfRun(), "[Config]\r\nRenderingPath=" + folder + "\r\n");
}

CHILD_SCENARIO(RecordRenderedFrames) { e2e::StartDriven(RecordRenderedFrames, RenderingIni(), 200); }

TEST(Animation, RenderedFramesMakeABmpSequence) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "RecordRenderedFrames");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("setup chosen 1\n"
            "kind 1, size 64x48, rate 2, time 1, OpenGL 0, view mode 4\n"
            "calculate chosen 1\n"
            "frames 64x48 slab 64x48 slab none\n"
            "sequence file 1 of 2 frames, work file 0\n"
            "boxes \n"
            "exit 0\n",
            r.report);
}

}  // namespace
