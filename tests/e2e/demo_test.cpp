// A demo recorded from the Demo menu of the running program: with the ini file's Demo section
// listing a record and a play entry the Demo menu is the last of the menu bar and the play
// entry sits in the Help menu; the user chooses the record item and Start Recording with the
// mouse (the info line shows the recorder's red), moves the mouse over the view and ends the
// recording with Ctrl+Break. The demo file is
// then read back by the program's own reader: its events (under Wine the journal sees the
// pointer's moves and the Ctrl key's press, not its release), the last event block and the
// closing empty head, and no Ctrl+Break; Playback and the Help menu's play entry have become
// available. Playback then started from the menu installs its hooks (under Wine 8 the
// journal-playback hook is never called, so nothing is played) and Ctrl+Break ends it; Generate
// Demo writes its capture list while the view is drawn; Karaokee (reached by its command: it is
// greyed without a wave-output device) replaces the demo with the new file, the old one kept.
// The Help menu's play entry plays the demo too; F11 and F12 start and end a recording.
// KX_TEST_USES_DISPLAY
#include "tests/demo/demo_test_env.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/screenshot.h"

#include "demo/demo.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Whether the info line shows the recorder's red (the tool-code field's text while recording).
std::string InfoLineRed() {
  HWND info = FindWindowExA(MainFrameWindow, nullptr, "kxInfoClass", nullptr);
  int w = 0, h = 0;
  int red = 0;
  for (uint32_t pixel : e2e::WindowPixels(info, &w, &h)) red += pixel == 0xC00000u;
  return red ? "red" : "not red";
}

std::string ItemState(HMENU menu, int id) {
  UINT state = GetMenuState(menu, (UINT)id, MF_BYCOMMAND);
  if (state == (UINT)-1) return "missing";
  return std::string(state & MF_GRAYED ? "grayed" : "enabled") +
         (state & MF_CHECKED ? " checked" : "");
}

HMENU HelpMenu() {
  HMENU bar = GetMenu(MainFrameWindow);
  for (int i = 0; i < GetMenuItemCount(bar); ++i) {
    char text[32] = "";
    GetMenuStringA(bar, (UINT)i, text, sizeof text, MF_BYPOSITION);
    if (std::string(text) == "&Help") return GetSubMenu(bar, i);
  }
  return nullptr;
}

// What the demo file holds, read by the program's reader: its records by kind, and its end.
std::string ReadBack() {
  if (!OpenDemoFile(kDemoPlay, "e2e.dem", 0)) return "not readable";
  // the layout section first: its end offset, then the panel layout
  uint32_t sectionEnd = 0;
  DWORD got = 0;
  ReadFile(DemoIn.handle, &sectionEnd, 4, &got, nullptr);
  SetFilePointer(DemoIn.handle, (LONG)sectionEnd, nullptr, FILE_BEGIN);
  int mice = 0, breaks = 0;
  std::set<int> keys;
  DemoEventRecord r;
  while (NextDemoRecord(&r)) {
    if (r.message >= WM_MOUSEMOVE && r.message <= WM_MBUTTONDBLCLK) ++mice;
    if (r.message < WM_KEYDOWN || r.message > WM_SYSDEADCHAR) continue;
    keys.insert((int)(r.paramL & 0xFF));
    if ((r.paramL & 0xFF) == VK_CANCEL) ++breaks;
  }
  std::string keyList;
  for (int k : keys) keyList += " " + std::to_string(k);
  std::string end = DemoIn.lastEvents && !DBErr ? "last block read" : "no last block";
  CloseInFile();
  RestoreDemoDoubleClickTime();
  std::string bytes = ReadWholeFile(e2e::FolderOfRun() + "Demo\\e2e.dem");
  bool closed =
      bytes.size() > 7 && bytes.substr(bytes.size() - 7) == std::string("\xBF\0\0\0\0\0\0", 7);
  return "mouse events " + std::string(mice > 0 ? "some" : "none") + ", keys" + keyList +
         ", breaks " + std::to_string(breaks) + ", " + end +
         (closed ? ", closing head" : ", no closing head");
}

void RecordFromTheMenu() {
  const std::string folder = e2e::FolderOfRun();
  SetDemoWorkFolder(folder.c_str());
  demo_test::CopyDemoEnvironment(folder);
  int place = e2e::MenuPlaceOf(kMenuStartRecording);
  HMENU bar = GetMenu(MainFrameWindow);
  char title[32] = "";
  GetMenuStringA(bar, (UINT)place, title, sizeof title, MF_BYPOSITION);
  ChildReport("demo menu " + std::string(title) + " last " +
              std::to_string(place == GetMenuItemCount(bar) - 1));
  HMENU demo = GetSubMenu(bar, place);
  ChildReport("play entry " + ItemState(HelpMenu(), kMenuDemoPlayBase + 1) + ", sound items " +
              ItemState(demo, kMenuSoundAtStart) + " / " + ItemState(demo, kMenuSoundRecording));

  e2e::ChooseInMenu(place, kMenuDemoRecordFirst);
  ChildReport("record item " + ItemState(demo, kMenuDemoRecordFirst) + ", playback " +
              ItemState(demo, kMenuPlayback));
  e2e::ChooseInMenu(place, kMenuStartRecording);
  ChildReport("recording " + std::to_string(GetDemoState() == 2) + ", journal hook " +
              std::to_string(JournalRecordHandle != nullptr) + ", info line " + InfoLineRed());
  e2e::BringFrameForward();
  RECT client;
  GetClientRect(ViewWindow, &client);
  for (int i = 1; i <= 4; ++i)
    e2e::RealMove(ViewWindow, POINT{client.right * i / 6, client.bottom * i / 6});
  e2e::RealKey(VK_CANCEL, e2e::kCtrl);
  e2e::Dwell(300);
  ChildReport("after Ctrl+Break recording " + std::to_string(GetDemoState() == 2) + ", info line " +
              InfoLineRed());
  ChildReport("boxes " + e2e::TakeBoxNotes());
  ChildReport("file: " + ReadBack());
  ChildReport("after recording: playback " + ItemState(demo, kMenuPlayback) + ", play entry " +
              ItemState(HelpMenu(), kMenuDemoPlayBase + 1));

  // the recorded demo played from the menu: its hooks install, and Ctrl+Break ends it
  e2e::ChooseInMenu(place, kMenuPlayback);
  ChildReport("playing " + std::to_string(GetDemoState() == 1) + ", journal hook " +
              std::to_string(JournalPlaybackHandle != nullptr));
  e2e::BringFrameForward();
  e2e::RealKey(VK_CANCEL, e2e::kCtrl);
  e2e::Dwell(300);
  ChildReport("after Ctrl+Break playing " + std::to_string(GetDemoState() == 1) + ", hooks left " +
              std::to_string(JournalPlaybackHandle || CallWndHookHandle));
  ChildReport("boxes " + e2e::TakeBoxNotes());

  // Generate Demo plays it writing the capture list beside it: a line for each flush of the view
  const std::string capture = folder + "Demo\\e2e.mpg";
  ChildReport("generate demo " + ItemState(demo, kMenuGenerateDemo));
  e2e::ChooseInMenu(place, kMenuGenerateDemo);
  ChildReport("capturing " + std::to_string(GetDemoState() == 1 && DemoCapture));
  e2e::Command(kMenuRedraw);
  e2e::Dwell(200);
  std::string lines = ReadWholeFile(capture);
  ChildReport("capture lines " + std::to_string(lines.rfind("Capture(0) at ", 0) == 0) + " " +
              std::to_string(lines.find("\n") != std::string::npos));
  e2e::BringFrameForward();
  e2e::RealKey(VK_CANCEL, e2e::kCtrl);
  e2e::Dwell(300);
  ChildReport("after Ctrl+Break capturing " + std::to_string(DemoCapture) + " boxes " +
              e2e::TakeBoxNotes());

  // the Help menu's play entry plays the same file from the DemoPath folder
  e2e::ChooseInMenu(e2e::MenuPlaceOf(kMenuDemoPlayBase + 1), kMenuDemoPlayBase + 1);
  ChildReport("help entry playing " + std::to_string(GetDemoState() == 1));
  e2e::BringFrameForward();
  e2e::RealKey(VK_CANCEL, e2e::kCtrl);
  e2e::Dwell(300);
  ChildReport("after Ctrl+Break playing " + std::to_string(GetDemoState() == 1) + " boxes " +
              e2e::TakeBoxNotes());

  // Karaokee (greyed here: no wave-output device) records new sound over a played demo into a
  // new file, which replaces the demo once its copy to .bak is made
  const std::string demoFile = folder + "Demo\\e2e.dem";
  const std::string before = ReadWholeFile(demoFile);
  e2e::Command(kMenuKaraoke);
  ChildReport("karaoke " + std::to_string(GetDemoState() == 3));
  e2e::BringFrameForward();
  e2e::RealKey(VK_CANCEL, e2e::kCtrl);
  e2e::Dwell(300);
  std::string after = ReadWholeFile(demoFile);
  DemoFileHeader header = {};
  if (after.size() >= sizeof header) memcpy(&header, after.data(), sizeof header);
  ChildReport("after karaoke: state " + std::to_string(GetDemoState()) + ", old kept as .bak " +
              std::to_string(ReadWholeFile(folder + "Demo\\e2e.bak") == before) + ", replaced " +
              std::to_string(after != before) + ", sound flag " + std::to_string(header.hasSound) +
              ", temporary file gone " +
              std::to_string(GetFileAttributesA((folder + "Demo\\_tmp_.dem").c_str()) ==
                             INVALID_FILE_ATTRIBUTES) +
              ", boxes " + e2e::TakeBoxNotes());

  // the keys: F11 starts a recording of the checked item (whose file exists: the question is
  // answered No, nothing records), then of the second item; F12 ends it
  e2e::BringFrameForward();
  e2e::RealKey(VK_F11);
  ChildReport("F11 over an existing file: recording " + std::to_string(GetDemoState() == 2) +
              " boxes " + e2e::TakeBoxNotes());
  e2e::ChooseInMenu(place, kMenuDemoRecordFirst + 1);
  e2e::BringFrameForward();
  e2e::RealKey(VK_F11);
  ChildReport("F11: recording " + std::to_string(GetDemoState() == 2));
  e2e::RealKey(VK_F12);
  e2e::Dwell(200);
  ChildReport("F12: recording " + std::to_string(GetDemoState() == 2) + ", file " +
              std::to_string(GetFileAttributesA((folder + "Demo\\keys.dem").c_str()) !=
                             INVALID_FILE_ATTRIBUTES) +
              ", boxes " + std::to_string(e2e::BoxNotes().size()));
  e2e::TakeBoxNotes();
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(RecordFromTheDemoMenu) {
  const std::string folder = e2e::FolderOfRun();
  e2e::StartDriven(RecordFromTheMenu,
                   e2e::WriteProgramIni(folder,
                                        "[Demo]\r\nrecord1=e2e.dem (End to end)\r\n"
                                        "record2=keys.dem\r\n"
                                        "play1=e2e.dem (The recorded demo)\r\n"
                                        "DemoPath=" +
                                            folder + "Demo\r\n"));
}

TEST(DemoMenu, ARecordingStartedFromTheMenuWritesADemoFile) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "RecordFromTheDemoMenu");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "demo menu Dem&o last 1\n"
      "play entry grayed, sound items grayed checked / grayed\n"
      "record item enabled checked, playback grayed\n"
      "recording 1, journal hook 1, info line red\n"
      "after Ctrl+Break recording 0, info line not red\n"
      "boxes Demo|The recording starts when you close this box. Everything you type and do "
      "with the mouse is recorded; press Ctrl+Break or F12 to end it, and Pause to switch "
      "sound recording on and off.\n"
      "Demo|The recording has ended and the demo file is written.\n\n"
      "file: mouse events some, keys 17, breaks 0, last block read, closing head\n"
      "after recording: playback enabled, play entry enabled\n"
      "playing 1, journal hook 1\n"
      "after Ctrl+Break playing 0, hooks left 0\n"
      "boxes Demo|The demo has ended.\n\n"
      "generate demo enabled\n"
      "capturing 1\n"
      "capture lines 1 1\n"
      "after Ctrl+Break capturing 0 boxes Demo|The demo has ended.\n\n"
      "help entry playing 1\n"
      "after Ctrl+Break playing 0 boxes Demo|The demo has ended.\n\n"
      "karaoke 1\n"
      "after karaoke: state 0, old kept as .bak 1, replaced 1, sound flag 1, temporary file "
      "gone 1, boxes Demo|The demo has ended.\n\n"
      "F11 over an existing file: recording 0 boxes Demo|The demo file " +
          folder.path +
          "Demo\\e2e.dem exists. Replace it with the new recording?\n\n"
          "F11: recording 1\n"
          "F12: recording 0, file 1, boxes 2\n"
          "exit 0\n",
      r.report);
}

}  // namespace
