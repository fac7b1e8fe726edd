// Animation frames of the program's own display, set up in the Animation Setup dialog without
// OpenGL and recorded from the menu. Each view mode - wire-frame, hidden lines, shaded and
// shadowed - gives a BMP sequence of two 64 x 48 frames that differ from those of the same
// camera over the empty model, and an AVI file whose frames are those of the sequence; the view
// is drawn as before afterwards. The
// moving sun shades the faces of the slab differently in the first and the last frame, with
// OpenGL frames and with frames of the program's display. A BMP sequence stopped by the user's
// key and continued holds the frames of one unbroken run.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/animation_hand.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/slab_view.h"

#include "display/disp_device.h"
#include "render/render.h"
#include "shell/model_file_service.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

using namespace e2e_anim;

struct ViewMode {
  const char* name;
  int item;
};
const ViewMode kModes[] = {{"wire", kItemAnimWire},
                           {"hidden", kItemAnimHidden},
                           {"shaded", kItemAnimShaded},
                           {"shadowed", kItemAnimShadowed}};

// The run's output "seq" (a sequence folder, or "seq.avi") recorded in the view mode without
// OpenGL and renamed to the name given; the first run also sets the name, the size (64 x 48) and
// the time (2 frames).
void Record(int output, int viewMode, const std::string& renamed, bool first) {
  const std::string run = e2e::FolderOfRun();
  const bool bmp = output == kItemAnimBmp;
  if (bmp) CreateDirectoryA((run + "seq").c_str(), nullptr);
  Setup setup{first ? "seq" : "", first ? "64" : "", first ? "48" : "", first ? "2" : "",
              first ? "1" : ""};
  setup.output = output;
  setup.viewMode = viewMode;
  setup.ogl = false;
  SetUp(setup);
  Calculate();
  const std::string made = bmp ? "seq" : "seq.avi";
  if (There(bmp ? "seq\\ph.wrk" : "seq.wrk")) ChildReport(renamed + ": work file left");
  MoveFileA((run + made).c_str(), (run + renamed).c_str());
}

std::string SizeOf(const std::string& path) {
  DrawBitmap* frame = ReadFrameBmp(path.c_str());
  if (!frame) return "none";
  const std::string size = std::to_string(frame->info->bmiHeader.biWidth) + "x" +
                           std::to_string(frame->info->bmiHeader.biHeight) + " of " +
                           std::to_string(frame->info->bmiHeader.biBitCount) + " bits";
  Free(frame);
  return size;
}

void RecordEveryViewMode() {
  // the camera's frames over the empty model first
  bool first = true;
  for (const ViewMode& m : kModes) {
    Record(kItemAnimBmp, m.item, std::string("empty_") + m.name, first);
    first = false;
  }
  e2e::DrawSlab(Vec3{-3, -2, 0}, Vec3{3, 2, 0});
  const std::vector<uint32_t> view = e2e::ViewPixels();
  for (const ViewMode& m : kModes) {
    const std::string name = m.name;
    Record(kItemAnimBmp, m.item, name, false);
    Record(kItemAnimAvi, m.item, name + ".avi", false);
    const auto empty = SequenceFrames(e2e::FolderOfRun() + "empty_" + name);
    const auto frames = SequenceFrames(e2e::FolderOfRun() + name);
    int streams = 0;
    const auto avi = FramesOf(e2e::FolderOfRun() + name + ".avi", &streams);
    const bool shown = frames.size() == 2 && empty.size() == 2 && frames[0] != empty[0] &&
                       frames[1] != empty[1];
    ChildReport(name + ": frames " + std::to_string(frames.size()) + " of " +
                SizeOf(e2e::FolderOfRun() + name + "\\ph000000.bmp") + ", the slab shown " +
                std::to_string(shown) + ", sequence file " +
                std::to_string(There(name + "\\ph.seq")) + ", avi frames " +
                std::to_string(avi.size()) + " as the sequence's " + std::to_string(avi == frames));
  }
  // the display given back: the view drawn as it was
  ChildReport("the view as before " + std::to_string(e2e::ViewPixels() == view));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(RecordEveryViewModeWithoutOpenGL) { e2e::StartDriven(RecordEveryViewMode, "", 110); }

TEST(AnimationFrames, EveryViewModeWithoutOpenGLShowsTheModelInBmpAndAvi) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "RecordEveryViewModeWithoutOpenGL");
  EXPECT_EQ(0u, r.exitCode);
  std::string expected;
  for (int i = 0; i < 4; ++i) expected += "setup chosen 1\n";
  for (const ViewMode& m : kModes)
    expected += std::string("setup chosen 1\nsetup chosen 1\n") + m.name +
                ": frames 2 of 64x48 of " + (strcmp(m.name, "shadowed") ? "8" : "24") +
                " bits, the slab shown 1, sequence file 1, avi frames 2 as the sequence's 1\n";
  EXPECT_EQ(expected + "the view as before 1\nboxes \nexit 0\n", r.report);
}

// ---- the moving sun ------------------------------------------------------------------------------

// The brightness of the 8 x 8 pixels around the middle of a frame read back from an AVI file
// (24-bit rows, or 8-bit rows of the colour table the sequence's first BMP frame carries).
int MiddleBrightness(const std::vector<uint8_t>& frame, int width, int height,
                     const RGBQUAD* colours) {
  const int bytes = colours ? 1 : 3;
  const int rowBytes = ((width * bytes * 8 + 31) & ~31) / 8;
  int sum = 0;
  for (int y = height / 2 - 4; y < height / 2 + 4; ++y)
    for (int x = width / 2 - 4; x < width / 2 + 4; ++x) {
      const uint8_t* p = &frame[(size_t)y * rowBytes + (size_t)x * bytes];
      if (colours)
        sum += colours[*p].rgbRed + colours[*p].rgbGreen + colours[*p].rgbBlue;
      else
        sum += p[0] + p[1] + p[2];
    }
  return sum;
}

void RecordUnderTheMovingSun() {
  e2e::DrawSlab(Vec3{-3, -2, 0}, Vec3{3, 2, 0});
  for (bool ogl : {true, false}) {
    const std::string name = ogl ? "sun_ogl" : "sun_display";
    // half a day in the second of the recording, four frames; the sequence for its colours
    // (the fields typed once keep their values)
    Setup setup{name, ogl ? "64" : "", ogl ? "48" : "", ogl ? "4" : "", ogl ? "1" : ""};
    setup.ogl = ogl;
    setup.movingSun = true;
    setup.timeScale = ogl ? "43200" : "";
    setup.output = kItemAnimBmp;
    CreateDirectoryA((e2e::FolderOfRun() + name).c_str(), nullptr);
    SetUp(setup);
    Calculate();
    setup = Setup{"", "", "", "", ""};
    setup.ogl = ogl;
    setup.movingSun = true;
    SetUp(setup);
    Calculate();
    int streams = 0;
    const auto frames = FramesOf(e2e::FolderOfRun() + name + ".avi", &streams);
    DrawBitmap* first = ReadFrameBmp((e2e::FolderOfRun() + name + "\\ph000000.bmp").c_str());
    const RGBQUAD* colours =
        first && first->info->bmiHeader.biBitCount == 8 ? first->info->bmiColors : nullptr;
    std::string line = name + ": frames " + std::to_string(frames.size());
    if (frames.size() == 4 && first) {
      const int a = MiddleBrightness(frames[0], 64, 48, colours);
      const int b = MiddleBrightness(frames[3], 64, 48, colours);
      line += ", the slab shaded otherwise at the end " + std::to_string(a != b);
    }
    if (first) Free(first);
    ChildReport(line);
  }
  ChildReport("boxes " + e2e::TakeBoxNotes());
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(RecordUnderTheMovingSun) { e2e::StartDriven(RecordUnderTheMovingSun, "", 200); }

TEST(AnimationFrames, TheMovingSunShadesTheFacesOfEachFrame) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "RecordUnderTheMovingSun");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("setup chosen 1\nsetup chosen 1\n"
            "sun_ogl: frames 4, the slab shaded otherwise at the end 1\n"
            "setup chosen 1\nsetup chosen 1\n"
            "sun_display: frames 4, the slab shaded otherwise at the end 1\n"
            "boxes \n"
            "exit 0\n",
            r.report);
}

// ---- a BMP sequence stopped and continued --------------------------------------------------------

void StopAndContinueASequence() { StopAndContinue(kItemAnimBmp); }

CHILD_SCENARIO(StopAndContinueABmpSequence) { e2e::StartDriven(StopAndContinueASequence); }

TEST(AnimationFrames, AStoppedBmpSequenceContinuedGivesTheFramesOfOneRun) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "StopAndContinueABmpSequence");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(StopAndContinueReport(kItemAnimBmp), r.report);
}

}  // namespace
