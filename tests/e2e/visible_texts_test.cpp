// Every text the running program shows on its panels and in its menus is finished: the menu
// bar's items at every depth, the title of every panel and frame, the text of every value
// field and the entries of every combo box of the panels, the tool tip and the information text
// of every item the panels show. None holds a format code ("%d", "%3d", "%s" ...), the label
// separator "|" of the string file, or is a bare number where a word belongs (titles, menus,
// tool tips and combo entries of the lists that name things); a panel's title is no internal
// name. Each fault is listed with where it shows.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"

#include <gtest/gtest.h>

#include <ctype.h>
#include <string.h>

#include <set>
#include <string>

namespace {

std::string FolderOfRun() {
  char folder[MAX_PATH] = "";
  GetEnvironmentVariableA("KX_E2E_FOLDER", folder, sizeof folder);
  return folder;
}

bool HasFormatCode(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '%') continue;
    size_t j = i + 1;
    while (j < text.size() && (isdigit((unsigned char)text[j]) || strchr("-+ .#*l", text[j]))) ++j;
    if (j < text.size() && strchr("dusfxXcegi", text[j])) return true;
  }
  return false;
}

// Digits alone (blanks and a sign around them): a number where a word belongs. The precision
// choices ".0", ".00" of the Units menu are words of their own.
bool IsBareNumber(const std::string& text) {
  bool digit = false;
  for (char c : text) {
    if (isdigit((unsigned char)c)) digit = true;
    else if (c != ' ' && c != '-') return false;
  }
  return digit;
}

std::string& Faults() {
  static std::string faults;
  return faults;
}
int& Checked() {
  static int checked = 0;
  return checked;
}

// where: what shows the text; words: whether the text must be words (not a bare number).
void Check(const std::string& where, const std::string& text, bool words) {
  ++Checked();
  if (HasFormatCode(text)) Faults() += where + ": format code in \"" + text + "\"\n";
  if (text.find('|') != std::string::npos) Faults() += where + ": separator in \"" + text + "\"\n";
  if (words && IsBareNumber(text)) Faults() += where + ": bare number \"" + text + "\"\n";
}

void CheckMenu(HMENU menu, const std::string& path) {
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    char text[256] = "";
    GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
    std::string item = text;
    if (!item.empty()) Check("menu " + path + item, item.substr(0, item.find('\t')), true);
    if (HMENU sub = GetSubMenu(menu, i)) CheckMenu(sub, path + item + " > ");
  }
}

std::string StringOf(int number, bool second) {
  char* text = number > 0 ? (second ? GetStringText2(number) : GetStringText(number)) : nullptr;
  std::string out = text ? text : "";
  if (text) Free(text);
  return out;
}

void CheckPanel(PanelWindow* p, const char* kind) {
  std::string name = p->name ? p->name : "";
  const PanelWindow* holder = p->frame && !p->isFrame ? (const PanelWindow*)p->frame : p;
  std::string title = holder->helpText ? holder->helpText : "";
  std::string where = std::string(kind) + " " + name;
  Check(where + " title", title, true);
  if (p->menuText) Check(where + " menu text", p->menuText, true);
  if (title.empty() || title == name || title.find('_') != std::string::npos ||
      islower((unsigned char)title[0]))
    Faults() += where + ": title \"" + title + "\" is no name for the user\n";
  if (p->window && (p->flags & kPanelVisible)) {
    char caption[256] = "";
    GetWindowTextA(p->window, caption, sizeof caption);
    Check(where + " caption", caption, true);
    if (name == caption) Faults() += where + ": caption is the internal name\n";
  }
  for (PanelRow* r = p->rows; r; r = r->next)
    for (PanelButton* b = r->buttons; b; b = b->next) {
      PanelItem* item = b->item;
      if (!item) continue;
      std::string at = where + " item " + std::to_string(item->id);
      if (item->help > 0) {
        Check(at + " tool tip", StringOf(item->help, false), true);
        Check(at + " information", StringOf(item->help, true), false);
      }
      if (item->type == kItemValue && item->slot && item->slot->procedure) {
        char text[kValueTextSize + 1] = "";
        CallItem(item, kNotifyGetText, (intptr_t)text);
        Check(at + " field", text, false);
      }
      if (item->type == kItemCombo && b->controls[0]) {
        int n = (int)SendMessageA(b->controls[0], CB_GETCOUNT, 0, 0);
        for (int i = 0; i < n && i < 400; ++i) {
          char text[256] = "";
          if ((int)SendMessageA(b->controls[0], CB_GETLBTEXTLEN, (WPARAM)i, 0) < (int)sizeof text)
            SendMessageA(b->controls[0], CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
          Check(at + " combo entry " + std::to_string(i), text, false);
        }
      }
    }
}

void ListTheTexts() {
  CheckMenu(GetMenu(MainFrameWindow), "");
  PanelSet* set = Config.displayedSet;
  for (PanelWindow* p = set ? set->panels : nullptr; p; p = p->nextInSet) CheckPanel(p, "panel");
  for (PanelWindow* f = set ? set->frames : nullptr; f; f = f->nextInSet) CheckPanel(f, "frame");
  ChildReport("texts checked " + std::string(Checked() > 1000 ? "over 1000" : std::to_string(Checked())));
  ChildReport("faults\n" + Faults());
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(VisibleTexts) {
  e2e::StartWatchdog(100);
  std::string ini = e2e::WriteProgramIni(FolderOfRun());
  ChildReport("exit " + std::to_string(e2e::RunProgramWith(ini, ListTheTexts)));
}

TEST(VisibleTexts, NoPanelOrMenuTextHoldsAFormatCodeASeparatorOrABareNumber) {
  ScratchFolder folder;
  SetEnvironmentVariableA("KX_E2E_FOLDER", folder.path.c_str());
  ChildResult r = RunChild("VisibleTexts");
  SetEnvironmentVariableA("KX_E2E_FOLDER", nullptr);
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ(
      "texts checked over 1000\n"
      "faults\n"
      "\n"
      "boxes \n"
      "exit 0\n",
      r.report);
}

}  // namespace
