// An animation recorded from the menus: on a slab, the user opens "Animation Setup", chooses
// AVI output into the run's folder, a defined size of 64 x 48, a rate of 5 frames per second
// for 2 seconds and OpenGL frames, and closes the dialog; then "Calculate Animation" records
// it. The AVI file is there and reopens through the system's AVI library with one video stream
// of 10 frames of 64 x 48 at 5 per second, whose first frame shows the slab in its middle and
// the background at its corner; the work file is gone.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/dialog_hand.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/slab_view.h"

#include "render/render.h"

#include <gtest/gtest.h>

#include <vfw.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

const int kCommandAnimSetup = 276, kCommandAnimate = 559;

void TypeInto(HWND dialog, int id, const std::string& text) {
  e2e::ClickControl(dialog, id);
  e2e::RealKey(VK_HOME);
  e2e::RealKey(VK_END, e2e::kShift);
  e2e::RealType(text);
}

DWORD WINAPI SetUpTheAnimation(LPVOID) {
  HWND d = e2e::WaitForDialog("Animation Setup");
  if (!d) return 1;
  e2e::ClickControl(d, kItemAnimAvi);
  TypeInto(d, kItemAnimName, e2e::FolderOfRun() + "clip");
  e2e::ClickControl(d, kItemAnimDefinedSize);
  TypeInto(d, kItemAnimWidth, "64");
  TypeInto(d, kItemAnimHeight, "48");
  TypeInto(d, kItemAnimRate, "5");
  TypeInto(d, kItemAnimTime, "2");
  if (IsDlgButtonChecked(d, kItemAnimUseOgl) != BST_CHECKED) e2e::ClickControl(d, kItemAnimUseOgl);
  e2e::ClickControl(d, 1);  // Close
  return 0;
}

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
  HANDLE user = CreateThread(nullptr, 0, SetUpTheAnimation, nullptr, 0, nullptr);
  ChildReport("setup chosen " + std::to_string(e2e::ChooseInMenu(e2e::MenuPlaceOf(kCommandAnimSetup),
                                                                 kCommandAnimSetup)));
  WaitForSingleObject(user, 30000);
  CloseHandle(user);
  e2e::Pump();
  ChildReport(Settings());
  ChildReport("calculate chosen " + std::to_string(e2e::ChooseInMenu(e2e::MenuPlaceOf(kCommandAnimate),
                                                                     kCommandAnimate)));
  e2e::Pump();
  const std::string avi = e2e::FolderOfRun() + "clip.avi";
  ChildReport("file " + std::to_string(GetFileAttributesA(avi.c_str()) != INVALID_FILE_ATTRIBUTES) +
              ", work file " +
              std::to_string(GetFileAttributesA((e2e::FolderOfRun() + "clip.wrk").c_str()) !=
                             INVALID_FILE_ATTRIBUTES));
  ChildReport(ReopenTheFile(avi));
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

}  // namespace
