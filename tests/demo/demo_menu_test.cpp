// KX_TEST_USES_DISPLAY
// The Demo menu built from the ini file's Demo section on a frame menu of its own: no record
// entry, no Demo menu; record entries make it with its fixed items in order, the language items
// named by the system, the sound items greyed without a wave-input device; play entries go into
// the Help menu; a sampling size or rate between the standard ones is rounded as the options
// say; choosing a record item grays or enables Karaokee and Playback by its file.
#include "tests/demo/demo_test_env.h"

#include "core/options.h"
#include "display/disp_device.h"
#include "objects/library_file.h"

#include <string.h>

using namespace demo_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(ProgramTexts()));

std::string ItemText(HMENU menu, int position) {
  char text[128] = "";
  GetMenuStringA(menu, (UINT)position, text, sizeof text, MF_BYPOSITION);
  return text;
}

// A frame window with a File and a Help menu, and a Demo section of the ini file.
class DemoMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    WritePrivateProfileStringA("Demo", nullptr, nullptr, GetIniFileName());
    frame = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                            nullptr, nullptr, nullptr);
    HMENU bar = CreateMenu(), file = CreatePopupMenu(), help = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, 101, "&New");
    AppendMenuA(help, MF_STRING, 437, "&Help Topics");
    AppendMenuA(help, MF_STRING, 434, "&About");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)file, "&File");
    AppendMenuA(bar, MF_POPUP, (UINT_PTR)help, "&Help");
    SetMenu(frame, bar);
    keptFrame = MainFrameWindow;
    MainFrameWindow = frame;
  }
  void TearDown() override {
    MainFrameWindow = keptFrame;
    DestroyWindow(frame);
    WritePrivateProfileStringA("Demo", nullptr, nullptr, GetIniFileName());
    ForgetOptions();
    BuildDemoMenu();  // the options' own defaults again
  }
  void Set(const char* key, const char* value) {
    WritePrivateProfileStringA("Demo", key, value, GetIniFileName());
    ForgetOptions();
  }
  // The options of the section are read again from the ini file.
  static void ForgetOptions() {
    for (Option* o :
         {(Option*)&Languages, (Option*)&SamplingRate, (Option*)&SamplingSize, (Option*)&Channels})
      o->loaded = 0;
  }
  HMENU Bar() const { return GetMenu(frame); }
  HWND frame = nullptr, keptFrame = nullptr;
  DemoFolder folder;
};

TEST_F(DemoMenu, WithoutRecordEntriesThereIsNoDemoMenu) {
  Set("play1", "tour.dem (A short tour)");
  BuildDemoMenu();
  EXPECT_EQ(nullptr, GetDemoMenu());
  EXPECT_EQ(2, GetMenuItemCount(Bar()));
  HMENU help = GetSubMenu(Bar(), 1);
  ASSERT_EQ(5, GetMenuItemCount(help)) << "the play entry between two column breaks";
  EXPECT_EQ("A short tour", ItemText(help, 2));
  EXPECT_EQ(450, (int)GetMenuItemID(help, 2));
  EXPECT_TRUE(GetMenuState(help, 2, MF_BYPOSITION) & MF_GRAYED) << "its file does not exist";
  EXPECT_EQ("&About", ItemText(help, 4));
  // the hot keys still reach the recorder, which finds no record item
  BoxRecorder boxes;
  DemoCommand(kMenuStartRecording);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ(0u, boxes.boxes[0].text.find("No demo file is chosen"));
  EXPECT_EQ(0, GetDemoState());
}

TEST_F(DemoMenu, RecordEntriesMakeTheDemoMenu) {
  Set("record1", "first.dem (First steps)");
  Set("record2", "second.dem");
  BuildDemoMenu();
  HMENU demo = GetDemoMenu();
  ASSERT_NE(nullptr, demo);
  ASSERT_EQ(3, GetMenuItemCount(Bar()));
  EXPECT_EQ("Dem&o", ItemText(Bar(), 2));
  EXPECT_EQ(demo, GetSubMenu(Bar(), 2));
  const struct {
    int id;
    const char* text;
    bool grayed;
  } items[] = {
      {-1, nullptr, false},  // the language submenu
      {kMenuSoundAtStart, "Sound Recording &At Start", true},
      {0, "", false},
      {kMenuKaraoke, "&Karaokee", true},
      {kMenuPlayback, "&Playback", true},
      {kMenuGenerateDemo, "&Generate Demo", true},
      {0, "", false},
      {kMenuSoundRecording, "&Sound Recording Enabled", true},
      {kMenuContinueRecording, "&Continue Recording", true},
      {kMenuRecordWithModel, "Start Recording With &Model", false},
      {kMenuStartRecording, "Start &Recording", false},
      {0, "", false},
      {495, "First steps", false},
      {496, "second.dem", false},
  };
  ASSERT_EQ((int)(sizeof items / sizeof items[0]), GetMenuItemCount(demo));
  for (int i = 0; i < GetMenuItemCount(demo); ++i) {
    if (items[i].id < 0) continue;
    EXPECT_EQ(items[i].id, (int)GetMenuItemID(demo, i)) << i;
    EXPECT_EQ(items[i].text, ItemText(demo, i)) << i;
    if (items[i].id) {
      EXPECT_EQ(items[i].grayed, (GetMenuState(demo, i, MF_BYPOSITION) & MF_GRAYED) != 0) << i;
    }
  }
  EXPECT_EQ(0u, WaveInDevices) << "this machine has no sound device";
  EXPECT_TRUE(GetMenuState(demo, 1, MF_BYPOSITION) & MF_CHECKED) << "SoundAtStart is on";
  EXPECT_FALSE(GetMenuState(demo, 7, MF_BYPOSITION) & MF_CHECKED) << "SoundRecording is off";

  // a record item whose file does not exist leaves Playback grayed; once it exists it is enabled
  SelectRecordItem(495, 0);
  EXPECT_EQ(495, GetSelectedRecordItem());
  EXPECT_TRUE(GetMenuState(demo, kMenuPlayback, MF_BYCOMMAND) & MF_GRAYED);
  WriteAll(folder.File("first.dem"), "x");
  SelectRecordItem(495, 0);
  EXPECT_FALSE(GetMenuState(demo, kMenuPlayback, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(demo, kMenuKaraoke, MF_BYCOMMAND) & MF_GRAYED)
      << "no wave-output device: no karaoke";
  SelectRecordItem(520, 0);  // no such item: nothing changes
  EXPECT_EQ(495, GetSelectedRecordItem());
}

TEST_F(DemoMenu, LanguageEntriesMapToTheirItems) {
  const struct {
    const char* languages;
    std::vector<int> ids;
    std::vector<std::string> names;
  } cases[] = {
      {"040E", {0x040E}, {"Hungarian (Hungary)"}},
      {"0409, 040C", {0x0409, 0x040C}, {"English (United States)", "French (France)"}},
      {"0407,0000,0410", {0x0407, 0x0410}, {"German (Germany)", "Italian (Italy)"}},
  };
  for (const auto& c : cases) {
    SetUp();
    Set("Languages", c.languages);
    Set("record1", "a.dem");
    BuildDemoMenu();
    HMENU demo = GetDemoMenu();
    ASSERT_NE(nullptr, demo);
    HMENU languages = GetSubMenu(demo, 0);
    ASSERT_EQ((int)c.ids.size(), GetMenuItemCount(languages)) << c.languages;
    for (size_t i = 0; i < c.ids.size(); ++i) {
      EXPECT_EQ(kMenuDemoLast - (int)i, (int)GetMenuItemID(languages, (int)i));
      EXPECT_EQ(c.names[i], ItemText(languages, (int)i)) << c.languages;
    }
    EXPECT_EQ(c.ids[0], DemoLanguage.load()) << "the first is the current language";
    EXPECT_EQ(c.names[0], ItemText(demo, 0)) << "the submenu's title";
    if (c.ids.size() > 1) {
      SetDemoMenuOption(kMenuDemoLast - 1, 0);
      EXPECT_EQ(c.ids[1], DemoLanguage.load());
      EXPECT_EQ(c.names[1], ItemText(demo, 0));
    }
    SetDemoMenuOption(kMenuDemoLast - 5, 0);  // no such language: nothing changes
    EXPECT_EQ(c.ids.size() > 1 ? c.ids[1] : c.ids[0], DemoLanguage.load());
    TearDown();
  }
}

// The format a recording's header carries: the options rounded to the standard values.
TEST_F(DemoMenu, TheSoundFormatIsRoundedToTheStandardValues) {
  const struct {
    const char *rate, *size, *channels;
    int32_t wantRate, wantBits, wantChannels;
  } cases[] = {
      {"8000", "12", "1", 11025, 16, 1},  {"16537", "11", "2", 11025, 8, 2},
      {"16538", "8", "3", 22050, 8, 2},   {"33075", "16", "0", 22050, 16, 1},
      {"33076", "24", "1", 44100, 16, 1}, {"22050", "4", "1", 22050, 8, 1},
  };
  for (const auto& c : cases) {
    Set("SamplingRate", c.rate);
    Set("SamplingSize", c.size);
    Set("Channels", c.channels);
    BuildDemoMenu();
    DemoFileHeader h;
    FillDemoHeader(&h, true, false);
    EXPECT_EQ(c.wantRate, h.samplesPerSec) << c.rate;
    EXPECT_EQ(c.wantBits, h.bitsPerSample) << c.size;
    EXPECT_EQ(c.wantChannels, h.channels) << c.channels;
    EXPECT_EQ((int32_t)DemoBufferSize(true, c.wantRate, c.wantBits, c.wantChannels), h.bufferSize);
  }
}

// Built, the recorder tells the object library's lists (which keep file order during a demo)
// and the display's flush (which writes capture lines) about itself.
TEST_F(DemoMenu, TheLowerLayersAreToldOfTheRecorder) {
  BuildDemoMenu();
  ASSERT_NE(nullptr, LibDemoRunning);
  EXPECT_EQ(0, LibDemoRunning());
  DemoPlaying = true;
  EXPECT_EQ(1, LibDemoRunning());
  DemoRecording = true;
  EXPECT_EQ(3, LibDemoRunning());
  DemoPlaying = DemoRecording = false;
  EXPECT_EQ(&Capture, DemoCaptureHook);
}

TEST(DemoEntries, AnEntryIsAFileNameAndALabel) {
  const struct {
    const char *value, *name, *label;
  } cases[] = {
      {"tour.dem", "tour.dem", ""},
      {"tour.dem(A tour)", "tour.dem", "A tour"},
      {"tour.dem (A tour) more", "tour.dem", "A tour"},
      {"tour.dem(An open label", "tour.dem", "An open label"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    char name[64], label[64];
    SplitDemoEntry(c.value, name, sizeof name, label, sizeof label);
    EXPECT_STREQ(c.name, name) << c.value;
    EXPECT_STREQ(c.label, label) << c.value;
  }
}

}  // namespace
