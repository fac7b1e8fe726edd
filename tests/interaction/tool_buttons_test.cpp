// Every sub tool button of the tool groups starts the tool that its tool tip and its picture
// name: in the running program each group's main button and then each of its sub tool buttons
// is clicked, and the tool code chosen, the tool tip, the information text, the prompt of the
// tool and the symbols of the button's picture are compared with the table of the tools
// (tool_buttons.txt beside this file). The table also lists every button once: a button of the
// configuration that the table lacks, or the other way round, is a fault.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ToolButton {
  int item = 0, main = 0, code = 0;
  std::string tip, prompt, picture;
};

// A quoted text of a table line; the position moves behind it.
std::string Quoted(const std::string& line, size_t* at) {
  size_t open = line.find('"', *at);
  size_t close = open == std::string::npos ? open : line.find('"', open + 1);
  if (close == std::string::npos) {
    ADD_FAILURE() << "tool_buttons.txt: " << line;
    *at = line.size();
    return "";
  }
  *at = close + 1;
  return line.substr(open + 1, close - open - 1);
}

// Lines: button ITEM MAIN CODE "tool tip" "prompt head" picture SYMBOL...
std::vector<ToolButton> Table() {
  std::vector<ToolButton> out;
  std::istringstream in(ReadWholeFile(KX_TEST_DATA_DIR "/interaction/tool_buttons.txt"));
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, 7, "button ") != 0) continue;
    ToolButton b;
    std::istringstream words(line.substr(7));
    words >> b.item >> b.main >> b.code;
    size_t at = line.find('"');
    b.tip = Quoted(line, &at);
    b.prompt = Quoted(line, &at);
    size_t picture = line.find(" picture ", at);
    b.picture = picture == std::string::npos ? "" : line.substr(picture + 9);
    out.push_back(b);
  }
  return out;
}

// The symbols of an item's picture in the picture source: the words of its look line behind
// the identifier, its label included.
std::map<int, std::string> PictureLines() {
  std::map<int, std::string> out;
  std::istringstream in(ReadWholeFile(KX_TEST_DATA_DIR "/../reslib/button_pictures.txt"));
  for (std::string line; std::getline(in, line);) {
    if (line.compare(0, 5, "look ") != 0) continue;
    std::istringstream words(line.substr(5));
    int id = 0;
    words >> id;
    std::string rest;
    std::getline(words, rest);
    out[id] = rest.substr(rest.find_first_not_of(' '));
  }
  return out;
}

std::string FolderOfRun() {
  char folder[MAX_PATH] = "";
  GetEnvironmentVariableA("KX_E2E_FOLDER", folder, sizeof folder);
  return folder;
}

std::string TextOf(int number, bool second) {
  char* text = number > 0 ? (second ? GetStringText2(number) : GetStringText(number)) : nullptr;
  std::string out = text ? text : "";
  if (text) Free(text);
  return out;
}

// Each button of one group's panel (the group given to the child), clicked after the group's
// main button: its item, main tool, the tool code it chose, tip, information and the prompt of
// that tool. Each group runs in a program of its own.
void ClickTheGroupsButtons() {
  char group[16] = "";
  GetEnvironmentVariableA("KX_TOOL_GROUP", group, sizeof group);
  const int main = atoi(group);
  for (PanelItem* item = Config.items; item; item = item->next) {
    std::string proc = item->slot && item->slot->name ? item->slot->name : "";
    if (proc.compare(0, 3, "Sub") != 0 || item->type != kItemToggle) continue;
    if (item->group != main || !item->controls) continue;
    e2e::ClickItem(main);
    bool clicked = e2e::ClickItem(item->id);
    int code = CurSubTool == item->id ? NextConstr : -1;
    int prompt = code > 0 ? GetToolProc(code)(ASK, HLP) : 0;
    std::string promptText = prompt > 0 ? TextOf(prompt, false) : "-";
    ChildReport(std::to_string(item->id) + " " + std::to_string(main) + " " +
                std::to_string(clicked ? code : -2) + " \"" + TextOf(item->help, false) + "\" \"" +
                promptText.substr(0, promptText.find(':') + 1) + "\" info " +
                std::to_string(!TextOf(item->help, true).empty()));
  }
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(ToolGroupButtons) {
  e2e::StartWatchdog(100);
  std::string ini = e2e::WriteProgramIni(FolderOfRun());
  ChildReport("exit " + std::to_string(e2e::RunProgramWith(ini, ClickTheGroupsButtons)));
}

TEST(ToolButtons, EachButtonStartsTheToolItsTipPromptAndPictureName) {
  std::vector<ToolButton> table = Table();
  ASSERT_GT(table.size(), 90u);
  std::string expected, seen, rest;
  for (const ToolButton& b : table)
    expected += std::to_string(b.item) + " " + std::to_string(b.main) + " " +
                std::to_string(b.code) + " \"" + b.tip + "\" \"" + b.prompt + "\" info 1\n";
  for (int main = 4387; main <= 4400; ++main) {
    ScratchFolder folder;
    SetEnvironmentVariableA("KX_E2E_FOLDER", folder.path.c_str());
    SetEnvironmentVariableA("KX_TOOL_GROUP", std::to_string(main).c_str());
    ChildResult r = RunChild("ToolGroupButtons");
    SetEnvironmentVariableA("KX_E2E_FOLDER", nullptr);
    SetEnvironmentVariableA("KX_TOOL_GROUP", nullptr);
    EXPECT_EQ(0u, r.exitCode) << main;
    std::istringstream in(r.report);
    for (std::string line; std::getline(in, line);) {
      if (line.compare(0, 6, "boxes ") == 0 || line.compare(0, 5, "exit ") == 0) {
        if (line != "boxes " && line != "exit 0") rest += std::to_string(main) + ": " + line + "\n";
      } else {
        seen += line + "\n";
      }
    }
  }
  EXPECT_EQ(expected, seen);
  EXPECT_EQ("", rest);

  // the pictures: each button's look line draws the table's symbols, and no two buttons of the
  // tool groups share a picture
  std::map<int, std::string> pictures = PictureLines();
  std::string wrong;
  std::set<std::string> used;
  for (const ToolButton& b : table) {
    if (pictures[b.item] != b.picture)
      wrong += std::to_string(b.item) + " draws '" + pictures[b.item] + "'\n";
    if (!used.insert(pictures[b.item]).second)
      wrong += std::to_string(b.item) + " shares its picture\n";
  }
  EXPECT_EQ("", wrong);
}

}  // namespace
