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

const int kCommandAnimSetup = 276, kCommandAnimate = 559;

void TypeInto(HWND dialog, int id, const std::string& text) {
  e2e::ClickControl(dialog, id);
  e2e::RealKey(VK_HOME);
  e2e::RealKey(VK_END, e2e::kShift);
  e2e::RealType(text);
}

// What the user types into the dialog.
struct Setup {
  std::string name, width, height, rate, time;
  int output = kItemAnimAvi, viewMode = kItemAnimShaded;
  bool ogl = true;
};

DWORD WINAPI SetUpTheAnimation(LPVOID param) {
  const Setup* setup = static_cast<const Setup*>(param);
  HWND d = e2e::WaitForDialog("Animation Setup");
  if (!d) return 1;
  e2e::ClickControl(d, setup->output);
  TypeInto(d, kItemAnimName, e2e::FolderOfRun() + setup->name);
  e2e::ClickControl(d, kItemAnimDefinedSize);
  TypeInto(d, kItemAnimWidth, setup->width);
  TypeInto(d, kItemAnimHeight, setup->height);
  TypeInto(d, kItemAnimRate, setup->rate);
  TypeInto(d, kItemAnimTime, setup->time);
  if ((IsDlgButtonChecked(d, kItemAnimUseOgl) == BST_CHECKED) != setup->ogl)
    e2e::ClickControl(d, kItemAnimUseOgl);
  e2e::ClickControl(d, setup->viewMode);
  e2e::ClickControl(d, 1);  // Close
  return 0;
}

// Animation Setup chosen in the menu and filled in by the user's hand.
void SetUp(const Setup& setup) {
  HANDLE user = CreateThread(nullptr, 0, SetUpTheAnimation, const_cast<Setup*>(&setup), 0, nullptr);
  ChildReport("setup chosen " + std::to_string(e2e::ChooseInMenu(e2e::MenuPlaceOf(kCommandAnimSetup),
                                                                 kCommandAnimSetup)));
  WaitForSingleObject(user, 30000);
  CloseHandle(user);
  e2e::Pump();
}

bool Calculate() {
  bool chosen = e2e::ChooseInMenu(e2e::MenuPlaceOf(kCommandAnimate), kCommandAnimate);
  e2e::Pump();
  return chosen;
}

bool There(const std::string& name) {
  return GetFileAttributesA((e2e::FolderOfRun() + name).c_str()) != INVALID_FILE_ATTRIBUTES;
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

// The frames of an AVI file's first video stream, and its stream count.
std::vector<std::vector<uint8_t>> FramesOf(const std::string& path, int* streams) {
  std::vector<std::vector<uint8_t>> frames;
  *streams = 0;
  AVIFileInit();
  PAVIFILE file = nullptr;
  if (AVIFileOpenA(&file, path.c_str(), OF_READ, nullptr) == 0) {
    AVIFILEINFOA info = {};
    AVIFileInfoA(file, &info, sizeof info);
    *streams = (int)info.dwStreams;
    PAVISTREAM stream = nullptr;
    if (AVIFileGetStream(file, &stream, streamtypeVIDEO, 0) == 0) {
      for (LONG i = AVIStreamStart(stream); i < AVIStreamEnd(stream); ++i) {
        LONG size = 0;
        AVIStreamRead(stream, i, 1, nullptr, 0, &size, nullptr);
        std::vector<uint8_t> frame(size > 0 ? (size_t)size : 0);
        if (size > 0) AVIStreamRead(stream, i, 1, frame.data(), size, &size, nullptr);
        frames.push_back(frame);
      }
      AVIStreamRelease(stream);
    }
    AVIFileRelease(file);
  }
  AVIFileExit();
  return frames;
}

// The user's answers: "Go on recording?" No (the recording stops), the question whether to
// continue the interrupted recording Yes, the question whether to drop the model's changes as
// LoseChanges() says; the rest as the driver answers.
bool& LoseChanges() {
  static bool lose = false;
  return lose;
}
volatile LONG StopAnswered = 0;
int StopThenContinue(HWND owner, const char* text, const char* caption, UINT style) {
  int answer = e2e::AnswerBox(owner, text, caption, style);
  if (caption && strcmp(caption, "Recording") == 0) {
    InterlockedExchange(&StopAnswered, 1);
    return IDNO;
  }
  if ((style & MB_TYPEMASK) == MB_YESNOCANCEL) return IDYES;
  if ((style & MB_TYPEMASK) == MB_YESNO) return LoseChanges() ? IDYES : IDNO;
  return answer;
}

// The user presses a key while the output window shows the frames, until asked.
DWORD WINAPI PressWhileRecording(LPVOID) {
  HWND window = nullptr;
  for (int i = 0; i < 1000 && !window; ++i) {
    window = FindWindowA("kxAnimWndClass", nullptr);
    if (!window) Sleep(5);
  }
  for (int i = 0; i < 400 && window && IsWindow(window) && !StopAnswered; ++i) {
    e2e::SendKeyEvent(VK_SHIFT, false);
    e2e::SendKeyEvent(VK_SHIFT, true);
    Sleep(15);
  }
  return 0;
}

int32_t FramesDone(const std::string& workFile) {
  AnimWorkHead head = {};
  return ReadAnimWorkHead((e2e::FolderOfRun() + workFile).c_str(), &head) ? head.done : -1;
}

void StopAndContinue() {
  e2e::DrawSlab(Vec3{-3, -2, 0}, Vec3{3, 2, 0});
  // the whole recording in one run
  SetUp(Setup{"whole", "96", "72", "25", "6"});
  ChildReport("whole run " + std::to_string(Calculate()));
  // the same recording stopped by the user
  SetUp(Setup{"part", "96", "72", "25", "6"});
  e2e::TakeBoxNotes();
  BoxScript = StopThenContinue;
  HANDLE hand = CreateThread(nullptr, 0, PressWhileRecording, nullptr, 0, nullptr);
  Calculate();
  WaitForSingleObject(hand, 20000);
  CloseHandle(hand);
  const int32_t stopped = FramesDone("part.wrk");
  const std::string asked = e2e::TakeBoxNotes();
  const bool askedOnce =
      asked.find("Recording|") == 0 && asked.find("Recording|", 1) == std::string::npos;
  ChildReport("stopped partway " + std::to_string(stopped > 0 && stopped < 150) +
              ", asked whether to go on " + std::to_string(askedOnce) +
              (askedOnce ? std::string() : " [boxes: " + asked + "]"));
  // continued: the model's changes kept at the question, so nothing is loaded or recorded
  LoseChanges() = false;
  const std::string counts = e2e::Counts();
  Calculate();
  ChildReport("changes kept: the model as it was " + std::to_string(counts == e2e::Counts()) +
              ", frames done the same " + std::to_string(FramesDone("part.wrk") == stopped));
  std::string boxes = e2e::TakeBoxNotes();
  ChildReport("asked to continue, then about the changes " +
              std::to_string(boxes.find("Animation output|") == 0 &&
                             boxes.find("\n", boxes.find("\n") + 1) == boxes.rfind("\n")));
  // continued with the changes dropped: the work file's model is loaded and the rest recorded
  LoseChanges() = true;
  Calculate();
  BoxScript = e2e::AnswerBox;
  e2e::TakeBoxNotes();
  ChildReport("work file left " + std::to_string(There("part.wrk")) + ", continuation file left " +
              std::to_string(There("part~.avi")));
  int wholeStreams = 0, partStreams = 0;
  const auto whole = FramesOf(e2e::FolderOfRun() + "whole.avi", &wholeStreams);
  const auto part = FramesOf(e2e::FolderOfRun() + "part.avi", &partStreams);
  ChildReport("frames " + std::to_string(whole.size()) + " and " + std::to_string(part.size()) +
              ", streams " + std::to_string(wholeStreams) + " and " + std::to_string(partStreams) +
              ", the same frames " + std::to_string(whole == part) + ", frames differ " +
              std::to_string(whole.size() > 1 && whole.front() != whole.back()));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(StopAndContinueARecording) { e2e::StartDriven(StopAndContinue); }

TEST(Animation, AStoppedRecordingContinuedGivesTheFramesOfOneRun) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "StopAndContinueARecording");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("setup chosen 1\n"
            "whole run 1\n"
            "setup chosen 1\n"
            "stopped partway 1, asked whether to go on 1\n"
            "changes kept: the model as it was 1, frames done the same 1\n"
            "asked to continue, then about the changes 1\n"
            "work file left 0, continuation file left 0\n"
            "frames 150 and 150, streams 1 and 1, the same frames 1, frames differ 1\n"
            "boxes \n"
            "exit 0\n",
            r.report);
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
