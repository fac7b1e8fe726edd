// Every text the running program shows on its panels and in its menus is finished: the menu
// bar's items at every depth, the title of every panel and frame, the text of every value
// field and the entries of every combo box of the panels, the tool tip and the information text
// of every item the panels show. None holds a format code ("%d", "%3d", "%s" ...), the label
// separator "|" of the string file, or is a bare number where a word belongs (titles, menus,
// tool tips and combo entries of the lists that name things); a panel's title is no internal
// name. The dialogs that the menus open (and those their "..." buttons open in turn) are read
// the same way, control by control: no push button is empty or a bare number, no text shows
// the number of a string instead of the string, and no combo box is left empty. Each fault is
// listed with where it shows.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"

#include <gtest/gtest.h>

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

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

// ---- the dialogs ------------------------------------------------------------------------------
// Each command of the menus that opens a dialog (its menu text ends in "...") is given; when the
// dialog is up, a timer of the test reads every control it shows (captions, labels, buttons,
// fields, the entries of combo and list boxes) and then cancels it, as a user who has looked.
// The system's own file dialogs are answered with Cancel and not read.

const std::set<int> kNotTheProgramsDialogs = {127, 128, 122, 123, 126};  // file, print, About

std::set<std::string> DialogsRead;
HHOOK DialogHook = nullptr;

std::string ClassOf(HWND w) {
  char name[64] = "";
  GetClassNameA(w, name, sizeof name);
  return name;
}

std::string WindowText(HWND w) {
  char text[512] = "";
  GetWindowTextA(w, text, sizeof text);
  return text;
}

// A label, button or group box that shows text (not a picture, frame or owner-drawn button).
bool ShowsText(HWND control, const std::string& cls) {
  LONG style = GetWindowLongA(control, GWL_STYLE);
  if (cls == "Static") {
    LONG type = style & SS_TYPEMASK;
    return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_LEFTNOWORDWRAP ||
           type == SS_SIMPLE;
  }
  if (cls == "Button") {
    LONG type = style & BS_TYPEMASK;
    return type != BS_OWNERDRAW && !(style & (BS_BITMAP | BS_ICON));
  }
  return false;
}

struct DialogRead {
  std::string where;
};
BOOL CALLBACK ReadControl(HWND control, LPARAM param) {
  const std::string& where = reinterpret_cast<DialogRead*>(param)->where;
  if (!IsWindowVisible(control)) return TRUE;
  std::string cls = ClassOf(control), text = WindowText(control);
  std::string at = where + " control " + std::to_string(GetDlgCtrlID(control)) + " (" + cls + ")";
  if (cls == "Static" || cls == "Button") {
    if (!ShowsText(control, cls)) return TRUE;
    std::string shown = text;
    for (char& c : shown)
      if (c == '&') c = ' ';
    // a push button or a group box names something; a label or a check box may show a value
    LONG type = GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK;
    bool names = cls == "Button" && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON ||
                                     type == BS_GROUPBOX);
    Check(at, text, names);
    if (IsBareNumber(text) && atoi(text.c_str()) >= 100 && !StringOf(atoi(text.c_str()), false).empty())
      Faults() += at + ": the number of a text, not the text: \"" + text + "\"\n";
    if (names && type != BS_GROUPBOX && shown.find_first_not_of(' ') == std::string::npos)
      Faults() += at + ": empty label\n";
  } else if (cls == "Edit") {
    Check(at, text, false);
  } else if (cls == "ComboBox" || cls == "ListBox") {
    bool combo = cls == "ComboBox";
    int n = (int)SendMessageA(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    // a combo with its own edit field takes a typed text (a new group's name) when its list
    // has nothing to offer yet
    bool typed = combo && (GetWindowLongA(control, GWL_STYLE) & 3) == CBS_DROPDOWN;
    if (combo && n <= 0 && !typed && IsWindowEnabled(control)) Faults() += at + ": empty combo\n";
    for (int i = 0; i < n && i < 400; ++i) {
      char entry[256] = "";
      int length = (int)SendMessageA(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, (WPARAM)i, 0);
      LONG style = GetWindowLongA(control, GWL_STYLE);
      bool strings = combo ? !(style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) || (style & CBS_HASSTRINGS)
                           : !(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (style & LBS_HASSTRINGS);
      if (!strings || length < 0 || length >= (int)sizeof entry) continue;
      SendMessageA(control, combo ? CB_GETLBTEXT : LB_GETTEXT, (WPARAM)i, (LPARAM)entry);
      Check(at + " entry " + std::to_string(i), entry, false);
    }
  }
  return TRUE;
}

// A push button of the dialog whose label ends in "...": it opens a dialog of its own.
BOOL CALLBACK NoteOpener(HWND control, LPARAM openers) {
  std::string text = WindowText(control);
  LONG type = GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK;
  if (ClassOf(control) == "Button" && IsWindowVisible(control) &&
      (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) && text.size() > 3 &&
      text.compare(text.size() - 3, 3, "...") == 0)
    reinterpret_cast<std::vector<HWND>*>(openers)->push_back(control);
  return TRUE;
}

// The timer's look at a dialog that is up (the timer belongs to the dialog's window): read once,
// then Cancel (a caption read before is only cancelled); a dialog that stays after Cancel is
// ended.
const UINT_PTR kLookTimer = 0x7E57;
std::map<HWND, int> DialogTicks;
void CALLBACK LookAtTheDialog(HWND dialog, UINT, UINT_PTR, DWORD) {
  int ticks = DialogTicks[dialog]++;
  if (ticks == 0 && DialogsRead.count(WindowText(dialog))) {
    // read already (a dialog that opens itself again after one of its buttons): only Cancel
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  } else if (ticks == 0) {
    std::string caption = WindowText(dialog);
    DialogsRead.insert(caption);
    DialogRead read{"dialog \"" + caption + "\""};
    Check(read.where + " caption", caption, true);
    if (caption.empty()) Faults() += read.where + ": no caption\n";
    EnumChildWindows(dialog, ReadControl, (LPARAM)&read);
    // the dialogs this one opens by its buttons named "...": each read in turn
    std::vector<HWND> openers;
    EnumChildWindows(dialog, NoteOpener, (LPARAM)&openers);
    for (HWND opener : openers)
      if (IsWindow(dialog) && IsWindowEnabled(opener)) SendMessageA(opener, BM_CLICK, 0, 0);
    if (IsWindow(dialog)) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  } else if (ticks > 10) {
    KillTimer(dialog, kLookTimer);
    EndDialog(dialog, IDCANCEL);
  }
}

LRESULT CALLBACK WatchDialogs(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND w = (HWND)wParam;
    const int kFileTypeList = 0x470;  // the system's file dialogs
    if (ClassOf(w) == "#32770" && GetDlgItem(w, kFileTypeList)) {
      PostMessageA(w, WM_COMMAND, IDCANCEL, 0);  // one the program opens without the service
    } else if (ClassOf(w) == "#32770" && !DialogTicks.count(w)) {
      DialogTicks[w] = 0;
      SetTimer(w, kLookTimer, 300, LookAtTheDialog);
    }
  }
  return CallNextHookEx(DialogHook, code, wParam, lParam);
}

void CancelFileDialogs(HWND dialog, int) { AnswerFileDialog(dialog, nullptr); }

void DialogCommands(HMENU menu, std::vector<int>* out) {
  for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
    if (HMENU sub = GetSubMenu(menu, i)) {
      DialogCommands(sub, out);
      continue;
    }
    char text[256] = "";
    GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION);
    int id = (int)GetMenuItemID(menu, i);
    UINT state = GetMenuState(menu, (UINT)i, MF_BYPOSITION);
    std::string item = text;
    if (item.find("...") == std::string::npos || kNotTheProgramsDialogs.count(id) ||
        (state & (MF_GRAYED | MF_DISABLED)))
      continue;
    bool known = false;
    for (int k : *out) known = known || k == id;
    if (!known) out->push_back(id);
  }
}

void OpenTheDialogs() {
  // a wall drawn and selected: the information dialogs have something to show
  const int kButtonWall = 4392, kCommandSelectAll = 184;
  e2e::ClickItem(kButtonWall);
  for (Vec3 c : {Vec3{0, 0, 0}, Vec3{5, 0, 0}, Vec3{5, 3, 0}, Vec3{0, 3, 0}, Vec3{0, 0, 0}})
    e2e::ClickModelPoint(c);
  e2e::Command(kCommandSelectAll);
  std::vector<int> commands;
  DialogCommands(GetMenu(MainFrameWindow), &commands);
  FileDialogAnswerHook = CancelFileDialogs;
  DialogHook = SetWindowsHookExA(WH_CBT, WatchDialogs, nullptr, GetCurrentThreadId());
  for (int id : commands) {
    e2e::Command(id);
    e2e::Dwell(100);
    DialogTicks.clear();
  }
  UnhookWindowsHookEx(DialogHook);
  FileDialogAnswerHook = nullptr;
  ChildReport("menu commands with dialogs " + std::to_string(commands.size()));
  std::string read;
  for (const std::string& caption : DialogsRead) read += " \"" + caption + "\"";
  ChildReport("dialogs read" + read);
  ChildReport("faults\n" + Faults());
  // a folder named in a box by its last part: the test's folder differs from run to run
  std::string boxes = e2e::TakeBoxNotes();
  size_t from = boxes.find("The folder "), to = boxes.find(" does not exist");
  if (from != std::string::npos && to != std::string::npos && to > from) {
    size_t last = boxes.rfind('\\', to);
    if (last != std::string::npos && last > from) boxes.erase(from + 11, last + 1 - (from + 11));
  }
  ChildReport("boxes " + boxes);
  ModelModified = 0;
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(DialogTexts) {
  e2e::StartDriven(OpenTheDialogs);
}

TEST(VisibleTexts, NoDialogOfTheMenusShowsAFormatCodeABareNumberAnEmptyLabelOrAnEmptyCombo) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "DialogTexts");
  EXPECT_EQ(0u, r.exitCode);
  // the other commands named "..." open the system's file dialogs, ask a question first (Save
  // Image: whether to make its folder; the texture manager's Open/Modify on a standard
  // texture)
  EXPECT_EQ("menu commands with dialogs 19\n"
            "dialogs read \"Animation Setup\" \"Auto Save\" \"Final Image Setup\" \"Grid and Snap Setup\" \"Layer\" "
            "\"Preferences\" \"Save Library Element\" \"Selection Info\" \"Selection in Detail\" "
            "\"Struktor Parameters\" \"Texture Manager Dialog\"\n"
            "faults\n"
            "\n"
            "boxes Folder of pictures|The folder Images does not exist. Do you want to create it?\n"
            "Modify Texture|Default surface is a standard texture. Changes to it change every model "
            "that uses it. Open it all the same?\n"
            "\n"
            "exit 0\n",
            r.report);
}

CHILD_SCENARIO(VisibleTexts) {
  e2e::StartDriven(ListTheTexts);
}

TEST(VisibleTexts, NoPanelOrMenuTextHoldsAFormatCodeASeparatorOrABareNumber) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "VisibleTexts");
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
