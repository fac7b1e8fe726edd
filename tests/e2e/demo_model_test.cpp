// The demo model and the demo's own view in the running program. The demo model built beside
// the program (Demo\Demo.kxm) is opened through the Open dialog and shown; a recording started
// with the model from the Demo menu carries it into the demo file, and playing that demo from
// the menu loads it again (and, KeepDemoResult being off, leaves with the demo). A recording
// started without the model runs with the demo's ini file: the view is drawn on the demo's
// background with the demo's home view and angle, whatever the user's ini file sets; when the
// recording ends the user's background and angle are back.
// KX_TEST_USES_DISPLAY
#include "tests/demo/demo_test_env.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/slab_view.h"

#include "demo/demo.h"
#include "display/depth_list_service.h"
#include "shell/view_service.h"
#include "core/options.h"

#include <gtest/gtest.h>

namespace {

// Whose background the view is drawn on: the user's (200,160,120), the demo's (225,225,225),
// both or none; and how many of its pixels show neither.
std::string Background(int* others = nullptr) {
  e2e::BringFrameForward();
  std::vector<uint32_t> pixels = e2e::ViewPixels();
  int users = 0, demos = 0;
  for (uint32_t p : pixels) users += p == 0xC8A078u, demos += p == 0xE1E1E1u;
  if (others) *others = (int)pixels.size() - users - demos;
  const int kSeen = (int)pixels.size() / 10;
  return users > kSeen && demos > kSeen ? "both"
         : users > kSeen                ? "the user's"
         : demos > kSeen                ? "the demo's"
                                        : "none";
}

std::string ViewSeen() {
  char text[96];
  snprintf(text, sizeof text, "angle %.0f eye %.0f,%.0f,%.0f", GetPerspAngle(), CurView.eye.x,
           CurView.eye.y, CurView.eye.z);
  return text;
}

// The number of boxes the steps since the last count answered.
std::string Boxes() {
  std::string n = std::to_string(e2e::BoxNotes().size());
  e2e::TakeBoxNotes();
  return n;
}

void EndWithCtrlBreak() {
  e2e::BringFrameForward();
  e2e::RealKey(VK_CANCEL, e2e::kCtrl);
  e2e::Dwell(300);
}

void DemoModelAndView() {
  const std::string folder = e2e::FolderOfRun();
  SetDemoWorkFolder(folder.c_str());
  demo_test::CopyDemoEnvironment(folder);
  int place = e2e::MenuPlaceOf(kMenuStartRecording);
  e2e::Command(kMenuRedraw);
  ChildReport("at the start: background " + Background() + ", " + ViewSeen());

  // recorded without the model: the demo's own view
  e2e::ChooseInMenu(place, kMenuDemoRecordFirst + 1);
  e2e::ChooseInMenu(place, kMenuStartRecording);
  e2e::Command(kMenuRedraw);
  ChildReport("recording " + std::to_string(GetDemoState() == 2) + ": background " + Background() +
              ", " + ViewSeen());
  EndWithCtrlBreak();
  e2e::Command(kMenuRedraw);
  ChildReport("after the recording: background " + Background() + ", " + ViewSeen() + ", boxes " +
              Boxes());

  // the demo model opened as any model is
  e2e::Open(folder + "Demo\\Demo.kxm");
  int drawn = 0;
  Background(&drawn);
  ChildReport("demo model opened: polygons " + std::to_string(CountLinks(DepthListHead)) +
              ", drawn " + std::to_string(drawn > 500) + ", boxes " + e2e::TakeBoxNotes());

  // recorded with the model from the Demo menu
  e2e::ChooseInMenu(place, kMenuDemoRecordFirst);
  e2e::ChooseInMenu(place, kMenuRecordWithModel);
  ChildReport("recording with the model " + std::to_string(GetDemoState() == 2) + ", polygons " +
              std::to_string(CountLinks(DepthListHead)));
  EndWithCtrlBreak();
  std::string bytes = ReadWholeFile(folder + "Demo\\withmodel.dem");
  DemoFileHeader header = {};
  if (bytes.size() >= sizeof header) memcpy(&header, bytes.data(), sizeof header);
  ChildReport("recorded: model section " + std::to_string(header.hasModel) + ", boxes " + Boxes());

  // played from the menu into an empty model: the demo's model comes from the file, and goes
  // with the demo
  NewModel();
  e2e::ChooseInMenu(place, kMenuPlayback);
  Background(&drawn);
  ChildReport("playing " + std::to_string(GetDemoState() == 1) + ": polygons " +
              std::to_string(CountLinks(DepthListHead)) + ", drawn " + std::to_string(drawn > 500));
  EndWithCtrlBreak();
  ChildReport("after playing: polygons " + std::to_string(CountLinks(DepthListHead)) + ", boxes " +
              Boxes());
  ModelModified = 0;
  SetDemoWorkFolder(nullptr);
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(DemoModelAndItsView) {
  const std::string folder = e2e::FolderOfRun();
  e2e::StartDriven(DemoModelAndView,
                   e2e::WriteProgramIni(
                       folder,
                       "[Demo]\r\nKeepDemoResult=no\r\nrecord1=withmodel.dem (With the model)\r\n"
                       "record2=plain.dem\r\n"
                       "[Preferences]\r\nBgColor=200,160,120\r\n"
                       "PerspAngle=50\r\nViewPos=40,-30,25\r\n"));
}

TEST(DemoModel, TheDemoModelIsRecordedAndPlayedAndADemoHasItsOwnView) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "DemoModelAndItsView");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "at the start: background the user's, angle 50 eye 40,-30,25\n"
      "recording 1: background the demo's, angle 30 eye 30,20,10\n"
      "after the recording: background the user's, angle 50 eye 40,-30,25, boxes 2\n"
      "demo model opened: polygons 20, drawn 1, boxes \n"
      "recording with the model 1, polygons 20\n"
      "recorded: model section 1, boxes 2\n"
      "playing 1: polygons 20, drawn 1\n"
      "after playing: polygons 0, boxes 1\n"
      "exit 0\n",
      r.report);
}

}  // namespace
