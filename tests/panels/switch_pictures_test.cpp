// The pictures of the tool panels' switches: every toggle and button that a panel of the
// parameters frame shows has a look line of its own in the picture source
// (reslib/button_pictures.txt), drawn by what it does, not a numbered stand-in of a `looks`
// range nor a bare number as label; no button or switch of the whole configuration is told apart
// by letters or digits (a label) or drawn by a numbered range, except the owner-drawn cells of a
// grid, whose range draws each cell's place in the grid; and no two look lines of the source
// draw the same symbols with the same label.
#include "panels/panels.h"

#include "tests/panels/panel_config_test.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Range {
  int from, to;
  std::string picture;  // symbols, label, cell map
};

struct PictureSource {
  std::map<int, std::string> looks;  // look id: its symbols and label
  std::vector<std::pair<int, int>> ranges;  // the numbered stand-ins of `looks` lines
  std::vector<Range> rangeLines;
};

PictureSource ReadPictureSource() {
  PictureSource out;
  std::istringstream in(ReadWholeFile(KX_TEST_DATA_DIR "/../reslib/button_pictures.txt"));
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "look") {
      int id = 0;
      words >> id;
      std::string rest;
      std::getline(words, rest);
      out.looks[id] = rest.substr(rest.find_first_not_of(' '));
    } else if (kind == "looks") {
      int from = 0, to = 0;
      words >> from >> to;
      out.ranges.push_back({from, to});
      std::string rest;
      std::getline(words, rest);
      out.rangeLines.push_back({from, to, rest});
    }
  }
  return out;
}

// Whether the look line's label is only a number ("look 4770 stairs \"3\"").
bool LabelIsANumber(const std::string& picture) {
  size_t open = picture.find('"');
  if (open == std::string::npos) return false;
  std::string label = picture.substr(open + 1, picture.rfind('"') - open - 1);
  return !label.empty() && label.find_first_not_of("0123456789#") == std::string::npos;
}

class SwitchPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    InitPanelSystem();
    ASSERT_EQ(kConfigLoaded, panel_test::Load(panel_test::Compile(panel_test::RepositorySource())));
  }
  void TearDown() override { InitPanelSystem(); }
};

// The toggles and buttons of the panels that the frame holds: look id, with the panel named.
std::map<int, std::string> SwitchesOfFrame(const char* frameName) {
  std::map<int, std::string> out;
  PanelSet* set = Config.sets;
  PanelWindow* frame = nullptr;
  for (int i = 0; set && i < set->frameCount; ++i)
    if (strcmp(set->frames[i].name, frameName) == 0) frame = &set->frames[i];
  if (!frame) return out;
  for (PanelRef* ref = static_cast<PanelRef*>(frame->frame); ref; ref = ref->next) {
    if (!ref->panel) continue;
    for (PanelRow* r = ref->panel->rows; r; r = r->next)
      for (PanelButton* b = r->buttons; b; b = b->next) {
        PanelItem* item = b->item;
        if (!item || (item->type != kItemToggle && item->type != kItemMomentary)) continue;
        int look = item->look >= 4000 && item->look < 10000 ? item->look : item->id;
        out[look] = ref->panel->name;
      }
  }
  return out;
}

TEST_F(SwitchPictures, EverySwitchOfTheToolPanelsHasAPictureOfItsOwn) {
  std::map<int, std::string> switches = SwitchesOfFrame("drawing_params");
  ASSERT_GT(switches.size(), 120u);
  PictureSource source = ReadPictureSource();
  std::string faults;
  for (const auto& [look, panel] : switches) {
    std::string at = panel + " " + std::to_string(look) + ": ";
    auto it = source.looks.find(look);
    if (it == source.looks.end()) {
      bool inRange = false;
      for (const auto& r : source.ranges) inRange = inRange || (look >= r.first && look <= r.second);
      faults += at + (inRange ? "a numbered stand-in\n" : "no picture\n");
    } else if (LabelIsANumber(it->second)) {
      faults += at + "labelled with a number: " + it->second + "\n";
    }
  }
  EXPECT_EQ("", faults);
}

// Every button and switch of the configuration whose pictures come from the picture source: its
// look, the look line (or range line) that draws it, and what is wrong with that.
TEST_F(SwitchPictures, NoButtonOfTheConfigurationIsToldApartByLettersOrANumberedRange) {
  PictureSource source = ReadPictureSource();
  std::set<int> looks;
  for (PanelItem* item = Config.items; item; item = item->next)
    if ((item->type == kItemToggle || item->type == kItemMomentary) && item->look >= 0 &&
        item->look < kFirstConfigItem)
      looks.insert(item->look);
  ASSERT_GT(looks.size(), 600u);
  std::string faults;
  for (int look : looks) {
    std::string at = std::to_string(look) + ": ";
    auto it = source.looks.find(look);
    if (it != source.looks.end()) {
      if (it->second.find('"') != std::string::npos)
        faults += at + "told apart by a label: " + it->second + "\n";
      continue;
    }
    const Range* range = nullptr;
    for (const Range& r : source.rangeLines)
      if (!range && look >= r.from && look <= r.to) range = &r;
    if (!range) {
      faults += at + "no picture\n";
    } else if (range->picture.find('"') != std::string::npos ||
               range->picture.find(" cells ") == std::string::npos) {
      faults += at + "a numbered stand-in of the range " + std::to_string(range->from) + "-" +
                std::to_string(range->to) + "\n";
    }
  }
  EXPECT_EQ("", faults);
}

TEST_F(SwitchPictures, NoTwoLookLinesDrawTheSamePicture) {
  PictureSource source = ReadPictureSource();
  ASSERT_GT(source.looks.size(), 300u);
  std::map<std::string, int> drawnBy;
  std::string faults;
  for (const auto& [look, picture] : source.looks) {
    auto [it, added] = drawnBy.insert({picture, look});
    if (!added)
      faults += std::to_string(look) + " draws what " + std::to_string(it->second) + " draws: " +
                picture + "\n";
  }
  EXPECT_EQ("", faults);
}

}  // namespace
