// Switching tools as a user does for an hour: every main tool's button in the tool panel
// clicked, and in the group panel it shows every sub tool's button, three rounds over the
// whole configuration (some three hundred switches). Each switch makes the chosen tool's
// fields the keyboard-focus list, so the list never outgrows a panel and no box is shown.
// Dialogs a sub tool opens are closed with Cancel as they open.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <vector>

namespace {

const int kRounds = 3;

// The items whose buttons the named panel shows, in the panel's order.
std::vector<int32_t> ButtonsOf(const char* panelName) {
  std::vector<std::pair<std::pair<int, int>, int32_t>> found;  // (top, left) -> item
  for (PanelItem* item = Config.items; item; item = item->next)
    for (PanelButton* b = item->controls; b; b = b->nextControl)
      if (b->panel && strcmp(b->panel->name, panelName) == 0)
        found.push_back({{b->top, b->left}, item->id});
  std::sort(found.begin(), found.end());
  std::vector<int32_t> ids;
  for (const auto& f : found) ids.push_back(f.second);
  return ids;
}

// The panel the frame of the tool groups shows now.
const char* ShownGroupPanel() {
  PanelSet* set = Config.displayedSet;
  for (int i = 0; set && i < set->frameCount; ++i)
    if (strcmp(set->frames[i].name, "tool_groups") == 0 && set->frames[i].shown)
      return static_cast<PanelWindow*>(set->frames[i].shown)->name;
  return "";
}

HHOOK DialogHook = nullptr;
int DialogsClosed = 0;
LRESULT CALLBACK CloseDialogs(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    char name[32] = "";
    GetClassNameA((HWND)wParam, name, sizeof name);
    if (strcmp(name, "#32770") == 0) {
      ++DialogsClosed;
      PostMessageA((HWND)wParam, WM_COMMAND, IDCANCEL, 0);
    }
  }
  return CallNextHookEx(DialogHook, code, wParam, lParam);
}

void SwitchEveryTool() {
  DialogHook = SetWindowsHookExA(WH_CBT, CloseDialogs, nullptr, GetCurrentThreadId());
  std::vector<int32_t> mains = ButtonsOf("maintools");
  int switches = 0, notClicked = 0, longest = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (int32_t main : mains) {
      notClicked += e2e::ClickItem(main) ? 0 : 1;
      ++switches;
      if (Focus.count > longest) longest = Focus.count;
      for (int32_t sub : ButtonsOf(ShownGroupPanel())) {
        notClicked += e2e::ClickItem(sub) ? 0 : 1;
        e2e::Key(ViewWindow, VK_ESCAPE);  // a tool that started ends
        ++switches;
        if (Focus.count > longest) longest = Focus.count;
      }
    }
  }
  UnhookWindowsHookEx(DialogHook);
  ChildReport("main tools " + std::to_string(mains.size()) + " more than 300 switches " +
              std::to_string(switches > 300) + " buttons not found " + std::to_string(notClicked));
  ChildReport("focus list at most " + std::to_string(longest) + " fields");
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(SwitchTools) {
  e2e::StartWatchdog(200);
  std::string ini = e2e::WriteProgramIni(e2e::FolderOfRun());
  ChildReport("exit " + std::to_string(e2e::RunProgramWith(ini, SwitchEveryTool)));
}

TEST(ToolSwitches, ThreeRoundsOverEveryToolAndSubToolShowNoBox) {
  ScratchFolder folder;
  SetEnvironmentVariableA("KX_E2E_FOLDER", folder.path.c_str());
  ChildResult r = RunChild("SwitchTools", 240000);
  SetEnvironmentVariableA("KX_E2E_FOLDER", nullptr);
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "main tools 14 more than 300 switches 1 buttons not found 0\n"
      "focus list at most 9 fields\n"
      "boxes \n"
      "exit 0\n",
      r.report);
}

}  // namespace
