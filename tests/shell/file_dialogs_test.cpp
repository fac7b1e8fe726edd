// KX_TEST_USES_DISPLAY
// The file dialogs: the file-type list helpers and file names, and the system's Open and Save
// As dialogs run for real, answered from the test through the answer hook: the proposal split
// into folder and name, the typed extension and the chosen type kept in step, refused names
// (with a beep, the dialog staying open) and the question before a file is overwritten; an edit
// field filled by browsing; the number fields of dialogs in the program's units.
#include "shell/shell.h"

#include "core/core.h"
#include "core/shared_state.h"
#include "tests/support/test_support.h"

#include <commdlg.h>
#include <dlgs.h>

#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class Texts : public StringFileEnvironment {
 public:
  Texts()
      : StringFileEnvironment("9013 \"replace %1?\"\n9012 \"Saving a file\"\n"
                              "3659 \"Texture library to save\"\n3662 \"Texture text to open\"\n"
                              "9795 \"no type %1\"\n9796 \"File type\"\n") {}
};
const auto* const kTexts = ::testing::AddGlobalTestEnvironment(new Texts);

// The save list of the model front end, as the dialogs get it.
const char kSaveList[] =
    "KXM Kormanexus Models\0*.kxm\0KXD Convert for Kormane products\0*.kxd\0"
    "DXF AutoCAD ASCII-format\0*.dxf\0DWG AutoCAD binary-format\0*.dwg\0"
    "PKM Plotrik Model\0*.pkm\0BMP Image as Windows Bitmap\0*.bmp\0"
    "JPG Image as JPEG File\0*.jpg\0PNG Image as Portable Network Graphics\0*.png\0"
    "GIF Image in Compuserve Format\0*.gif\0TIF Image in Tagged Image File Format\0*.tif\0"
    "PCX Image for Zsoft Paintbrush\0*.pcx\0WRL VRML97 format\0*.wrl\0"
    "PLT Convert HPGL\0*.plt\0TRC Text for tracing\0*.trc\0TXT Terrain output\0*.txt\0"
    "*.* Show all files\0*.*\0";

// The descriptions of a list, one per line.
std::string Descriptions(const char* list) {
  std::string out;
  for (const char* p = list; *p;) {
    out += std::string(p) + "\n";
    p += strlen(p) + 1;
    p += strlen(p) + 1;
  }
  return out;
}

TEST(FilterList, PatternsAndIndicesByExtension) {
  EXPECT_STREQ("*.kxm", FilterPattern(kSaveList, 1));
  EXPECT_STREQ("*.txt", FilterPattern(kSaveList, 15));
  EXPECT_STREQ("*.*", FilterPattern(kSaveList, 16));
  EXPECT_EQ(nullptr, FilterPattern(kSaveList, 17));
  EXPECT_EQ(nullptr, FilterPattern(kSaveList, 0));
  EXPECT_EQ(nullptr, FilterPattern(kSaveList, -1));
  EXPECT_EQ(nullptr, FilterPattern(nullptr, 1));
  EXPECT_EQ(nullptr, FilterPattern("TRC trace\0trace.log\0", 1));  // not "*."
  EXPECT_EQ(16, FilterEntryCount(kSaveList));
  EXPECT_EQ(2, FindFilterIndex(kSaveList, "KXD"));
  EXPECT_EQ(14, FindFilterIndex(kSaveList, "trc"));
  EXPECT_EQ(16, FindFilterIndex(kSaveList, "*"));
  EXPECT_EQ(0, FindFilterIndex(kSaveList, "xyz"));
  EXPECT_EQ(0, FindFilterIndex(kSaveList, nullptr));
  EXPECT_EQ(0, FindFilterIndex(nullptr, "kxm"));
}

TEST(FilterList, RemovedEntriesMoveTheIndexDown) {
  struct Case {
    int index, want;
  };
  // BMP is entry 6, JPG 7: an index in front stays, one on or behind them moves down
  for (Case c : {Case{6, 6}, Case{8, 6}, Case{7, 6}, Case{5, 5}, Case{16, 14}, Case{1, 1}}) {
    int index = c.index;
    char* list = RemoveFilterEntries(kSaveList, &index, 2, 1, "BMP", 1, "JPG");
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(c.want, index) << c.index;
    EXPECT_EQ(14, FilterEntryCount(list));
    EXPECT_STREQ("*.png", FilterPattern(list, 6));
    EXPECT_EQ(0, FindFilterIndex(list, "bmp"));
    Free(list);
  }
  // a flag that is not set removes nothing; no flag set: no new list, the index unchanged
  int index = 8;
  char* list = RemoveFilterEntries(kSaveList, &index, 2, 0, "BMP", 1, "JPG");
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(7, index);
  EXPECT_EQ(6, FindFilterIndex(list, "bmp"));
  Free(list);
  index = 8;
  EXPECT_EQ(nullptr, RemoveFilterEntries(kSaveList, &index, 2, 0, "BMP", 0, "JPG"));
  EXPECT_EQ(8, index);
  // a code is compared over its own length, exactly
  index = 1;
  list = RemoveFilterEntries(kSaveList, &index, 1, 1, "*.*");
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(15, FilterEntryCount(list));
  Free(list);
  // the list cannot be had: null, the index unchanged
  index = 8;
  FailNthAllocation(1);
  EXPECT_EQ(nullptr, RemoveFilterEntries(kSaveList, &index, 1, 1, "BMP"));
  FailNthAllocation(0);
  EXPECT_EQ(8, index);
}

TEST(FilterList, TheSaveAsListKeepsTheModelAndExchangeTypes) {
  int index = 14;  // TRC
  char* list = RemoveFilterEntries(kSaveList, &index, 7, 1, "PLT", 1, "BMP", 1, "JPG", 1, "PNG",
                                   1, "GIF", 1, "TIF", 1, "PCX");
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(
      "KXM Kormanexus Models\nKXD Convert for Kormane products\nDXF AutoCAD ASCII-format\n"
      "DWG AutoCAD binary-format\nPKM Plotrik Model\nWRL VRML97 format\nTRC Text for tracing\n"
      "TXT Terrain output\n*.* Show all files\n",
      Descriptions(list));
  EXPECT_EQ(7, index);
  EXPECT_STREQ("*.trc", FilterPattern(list, index));
  Free(list);
}

TEST(FileNames, ReplaceExtension) {
  struct Case {
    const char* name;
    const char* want;
  };
  const Case cases[] = {
      {"house", "house.kxm"},
      {".hidden", ".hidden.kxm"},  // a point as the first character is no extension
      {"a.b.c", "a.b.kxm"},
      {"site.txt", "site.kxm"},
      {"C:\\models\\house.kxm", "C:\\models\\house.kxm"},
      {"C:\\my.models\\house", "C:\\my.models\\house.kxm"},  // a folder's point is no extension
      {"C:\\models\\.hidden", "C:\\models\\.hidden.kxm"},
      {"", ".kxm"},
  };
  for (const Case& c : cases) {
    char out[MAX_PATH];
    ReplaceExtension(out, c.name, "kxm");
    EXPECT_STREQ(c.want, out) << c.name;
  }
}

// ---- the dialogs, run for real ------------------------------------------------------------------

// What the test does with the dialog at each round (0: set up, then once per refused name).
std::function<void(HWND, int)> Answer;
int Rounds = 0;
std::string Field(HWND dialog) {
  char text[MAX_PATH] = "";
  SendMessageA(dialog, CDM_GETSPEC, sizeof text, (LPARAM)text);
  return text;
}
std::string Folder(HWND dialog) {
  char text[MAX_PATH] = "";
  SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof text, (LPARAM)text);
  std::string s = text;
  if (!s.empty() && s.back() != '\\') s += '\\';
  return s;
}
void AnswerFromTest(HWND dialog, int round) {
  Rounds = round + 1;
  if (Answer) Answer(dialog, round);
}

class FileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    FileDialogAnswerHook = AnswerFromTest;
    Rounds = 0;
  }
  void TearDown() override {
    FileDialogAnswerHook = nullptr;
    Answer = nullptr;
  }
  // Names typed one per round; a round past the list cancels.
  static void TypeNames(std::vector<std::string> names) {
    Answer = [names](HWND dialog, int round) {
      AnswerFileDialog(dialog, round < (int)names.size() ? names[round].c_str() : nullptr);
    };
  }
  char* Save(const std::string& proposal, int* index) {
    return SaveFileDlgHelp(nullptr, kHelpBaseSaveAs, "Save file as", kSaveList, index,
                           proposal.c_str(), nullptr, nullptr);
  }
  ScratchFolder scratch;
};

TEST_F(FileDialogs, TheProposalIsSplitIntoFolderAndName) {
  std::string seen;
  Answer = [&](HWND dialog, int) {
    seen = Folder(dialog) + "|" + Field(dialog);
    AnswerFileDialog(dialog, nullptr);
  };
  int index = 1;
  EXPECT_EQ(nullptr, Save(scratch.File("house.kxm"), &index));
  EXPECT_EQ(scratch.path + "|house.kxm", seen);
  EXPECT_EQ(1, index);  // a cancelled dialog does not write the type
  EXPECT_EQ(nullptr, Save(scratch.path, &index));
  EXPECT_EQ(scratch.path + "|", seen);  // a folder alone proposes no name
}

// A second dialog asked for while one is open (a command or the autosave timer reaching the
// program through the open dialog's message loop) is refused at once: the dialog on screen
// keeps its state and gives its own answer.
TEST_F(FileDialogs, ADialogAskedForWhileOneIsOpenIsRefused) {
  int nestedCalls = 0;
  bool nestedRefused = false;
  Answer = [&](HWND dialog, int round) {
    if (round == 0 && nestedCalls++ == 0) {
      int inner = 1;
      nestedRefused = Save(scratch.File("inner.kxm"), &inner) == nullptr;
      AnswerFileDialog(dialog, "outer");
    } else {
      AnswerFileDialog(dialog, "inner");  // the second dialog, had it opened
    }
  };
  int index = 1;
  char* chosen = Save(scratch.File("noname.kxm"), &index);
  EXPECT_TRUE(nestedRefused);
  EXPECT_EQ(1, nestedCalls) << "the hook saw one dialog only";
  ASSERT_NE(nullptr, chosen);
  EXPECT_EQ(scratch.File("outer.kxm"), std::string(chosen));
}

TEST_F(FileDialogs, ANameWithoutExtensionGetsTheChosenType) {
  TypeNames({"house"});
  int index = 1;
  char* chosen = Save(scratch.File("noname.kxm"), &index);
  ASSERT_NE(nullptr, chosen);
  EXPECT_EQ(scratch.File("house.kxm"), std::string(chosen));
  EXPECT_EQ(1, index);
}

TEST_F(FileDialogs, ATypedExtensionChoosesItsType) {
  TypeNames({"house.kxd"});
  int index = 1;
  char* chosen = Save(scratch.File("noname.kxm"), &index);
  ASSERT_NE(nullptr, chosen);
  EXPECT_EQ(scratch.File("house.kxd"), std::string(chosen));
  EXPECT_EQ(2, index);
  EXPECT_EQ(1, Rounds);
}

// An unknown extension is named in a message before the refusal's beep; a trailing point is
// refused with the beep alone.
TEST_F(FileDialogs, AnUnknownExtensionOrATrailingPointIsRefused) {
  const struct {
    const char* typed;
    std::vector<std::string> seen;  // caption|text of each box, "beep" for a beep
  } cases[] = {{"house.xyz", {"File type|no type xyz", "beep"}}, {"house.", {"beep"}}};
  for (const auto& c : cases) {
    BoxRecorder boxes;
    TypeNames({c.typed});  // refused; the next round cancels
    int index = 1;
    EXPECT_EQ(nullptr, Save(scratch.File("noname.kxm"), &index)) << c.typed;
    EXPECT_EQ(2, Rounds) << c.typed;
    std::vector<std::string> seen;
    for (const RecordedBox& b : boxes.boxes)
      seen.push_back(b.beep ? "beep" : b.caption + "|" + b.text);
    EXPECT_EQ(c.seen, seen) << c.typed;
    EXPECT_EQ(1, index);
  }
}

TEST_F(FileDialogs, OverwritingAsksAndNoKeepsTheDialogOpen) {
  WriteWholeFile(scratch.File("old.kxm"), "old");
  BoxRecorder boxes({IDNO, IDOK, IDYES});  // No, the beep of the refusal, then Yes
  TypeNames({"old.kxm", "old.kxm"});
  int index = 1;
  char* chosen = Save(scratch.File("noname.kxm"), &index);
  ASSERT_NE(nullptr, chosen);
  EXPECT_EQ(scratch.File("old.kxm"), std::string(chosen));
  EXPECT_EQ(2, Rounds);
  ASSERT_EQ(3u, boxes.boxes.size());
  EXPECT_EQ("Saving a file", boxes.boxes[0].caption);
  EXPECT_EQ("replace " + scratch.File("old.kxm") + "?", boxes.boxes[0].text);
  EXPECT_EQ((UINT)MB_YESNO, boxes.boxes[0].style & MB_TYPEMASK);
  EXPECT_TRUE(boxes.boxes[1].beep);
  EXPECT_EQ("replace " + scratch.File("old.kxm") + "?", boxes.boxes[2].text);
  EXPECT_EQ("old", ReadWholeFile(scratch.File("old.kxm")));  // the dialog writes nothing
}

TEST_F(FileDialogs, AChangedTypeChangesTheTypedExtension) {
  std::vector<std::string> fields;
  Answer = [&](HWND dialog, int) {
    SetWindowTextA(GetDlgItem(dialog, GetDlgItem(dialog, cmb13) ? cmb13 : edt1), "house.kxm");
    ChooseFileDialogType(dialog, 2);  // KXD
    fields.push_back(Field(dialog));
    ChooseFileDialogType(dialog, 16);  // all files: nothing changes
    fields.push_back(Field(dialog));
    AnswerFileDialog(dialog, nullptr);
  };
  int index = 1;
  EXPECT_EQ(nullptr, Save(scratch.File("noname.kxm"), &index));
  ASSERT_EQ(2u, fields.size());
  EXPECT_EQ("house.kxd", fields[0]);
  EXPECT_EQ("house.kxd", fields[1]);
}

TEST_F(FileDialogs, TheOpenDialogGivesAnExistingFileAndItsType) {
  WriteWholeFile(scratch.File("site.kxm"), "x");
  TypeNames({scratch.File("site.kxm")});
  int index = 0;
  char* chosen = OpenFileDlgHelp(nullptr, kHelpBaseOpen, "Open file", kSaveList, &index,
                                 scratch.File("other.kxm").c_str(), nullptr, nullptr);
  ASSERT_NE(nullptr, chosen);
  EXPECT_EQ(scratch.File("site.kxm"), std::string(chosen));
  EXPECT_EQ(1, index);
}

// ---- an edit field filled by browsing ---------------------------------------------------------------

// What a browse showed: the dialog's title, folder, proposed name and the types offered.
struct BrowseSeen {
  std::string title, folder, name, types;
};

class BrowseField : public FileDialogs {
 protected:
  void SetUp() override {
    FileDialogs::SetUp();
    dialog = CreateWindowExA(0, "STATIC", "Preferences", WS_OVERLAPPEDWINDOW, 0, 0, 300, 100,
                             nullptr, nullptr, nullptr, nullptr);
    CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 280, 20, dialog, (HMENU)kField, nullptr,
                    nullptr);
  }
  void TearDown() override {
    DestroyWindow(dialog);
    FileDialogs::TearDown();
  }
  // The dialog is looked at, then answered with typed (null: Cancel).
  void Answering(const char* typed) {
    std::string name = typed ? typed : "";
    bool cancel = typed == nullptr;
    Answer = [this, name, cancel](HWND d, int round) {
      if (round == 0) {
        char text[128] = "";
        GetWindowTextA(d, text, sizeof text);
        seen.title = text;
        seen.folder = Folder(d);
        seen.name = Field(d);
        HWND combo = GetDlgItem(d, cmb1);
        seen.types.clear();
        for (int i = 0; combo && i < (int)SendMessageA(combo, CB_GETCOUNT, 0, 0); ++i) {
          char type[128] = "";
          SendMessageA(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)type);
          seen.types += std::string(i ? "|" : "") + type;
        }
      }
      AnswerFileDialog(d, cancel || round > 0 ? nullptr : name.c_str());
    };
  }
  std::string FieldText() {
    char text[MAX_PATH] = "";
    GetDlgItemTextA(dialog, kField, text, sizeof text);
    return text;
  }
  static const int kField = 3660;
  HWND dialog = nullptr;
  BrowseSeen seen;
};

TEST_F(BrowseField, ASavedLibraryIsProposedAndTheNewNameGoesIntoTheField) {
  WriteWholeFile(scratch.File("old.tlb"), "x");
  SetDlgItemTextA(dialog, kField, scratch.File("old.tlb").c_str());
  int saveIndex = SaveFilterIndex, openIndex = OpenFilterIndex;
  Answering("new");
  EXPECT_TRUE(BrowseFileField(dialog, kField, 3659, 1, "TLB", "SRF"));
  EXPECT_EQ("Texture library to save", seen.title);
  EXPECT_EQ(scratch.path, seen.folder);
  EXPECT_EQ("old.tlb", seen.name);
  EXPECT_EQ("TLB Texture Library", seen.types) << "the excluded type is not offered";
  EXPECT_EQ(scratch.File("new.tlb"), FieldText()) << "the only type's extension is added";
  EXPECT_EQ(saveIndex, SaveFilterIndex) << "no remembered type changes";
  EXPECT_EQ(openIndex, OpenFilterIndex);
}

TEST_F(BrowseField, AFieldOfAnotherTypeNamesTheFolderToStartIn) {
  struct {
    std::string text;
    bool folderShown;  // the folder exists: the dialog starts in it
  } cases[] = {{scratch.path.substr(0, scratch.path.size() - 1), true},
               {scratch.File("lib.srf"), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SetDlgItemTextA(dialog, kField, c.text.c_str());
    seen = BrowseSeen{};
    Answering(nullptr);
    EXPECT_FALSE(BrowseFileField(dialog, kField, 3659, 1, "TLB", "SRF"));
    EXPECT_EQ(c.text, FieldText()) << "a cancelled browse leaves the field";
    EXPECT_EQ("", seen.name) << "a folder proposes no name";
    if (c.folderShown) {
      EXPECT_EQ(scratch.path, seen.folder);
    }
  }
}

TEST_F(BrowseField, OpeningTheTextFormOffersOnlyItAndTheSameNameChangesNothing) {
  WriteWholeFile(scratch.File("walls.srf"), "x");
  SetDlgItemTextA(dialog, kField, scratch.File("walls.srf").c_str());
  Answering(scratch.File("walls.srf").c_str());
  EXPECT_FALSE(BrowseFileField(dialog, kField, 3662, 0, "SRF", "TLB"))
      << "the name chosen is the one the field holds";
  EXPECT_EQ("Texture text to open", seen.title);
  EXPECT_EQ("SRF Ascii Form Texture Library", seen.types);
  EXPECT_EQ(scratch.File("walls.srf"), FieldText());
  WriteWholeFile(scratch.File("roofs.srf"), "x");
  Answering(scratch.File("ROOFS.SRF").c_str());
  EXPECT_TRUE(BrowseFileField(dialog, kField, 3662, 0, "SRF", "TLB"));
  EXPECT_EQ(0, lstrcmpiA(scratch.File("roofs.srf").c_str(), FieldText().c_str())) << FieldText();
}

}  // namespace

namespace {

// A window with one edit field of id 100, standing for a dialog.
struct FieldWindow {
  FieldWindow() {
    window = CreateWindowExA(0, "STATIC", "dialog", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                             nullptr, nullptr, nullptr);
    CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 100, 20, window, (HMENU)100, nullptr, nullptr);
  }
  ~FieldWindow() { DestroyWindow(window); }
  std::string Text() {
    char text[64] = "";
    GetDlgItemTextA(window, 100, text, sizeof text);
    return text;
  }
  HWND window;
};

TEST(NumberFields, ACountIsKeptWithinTwoAndNinetyNine) {
  FieldWindow f;
  struct Case {
    const char* typed;
    int32_t want;
  };
  for (Case c : {Case{"0", 2}, Case{"150", 99}, Case{"-5", 2}, Case{"abc", 2}, Case{"17", 17},
                 Case{"99", 99}, Case{"100", 99}, Case{"2", 2}}) {
    SetDlgItemTextA(f.window, 100, c.typed);
    int32_t value = -1;
    ReadCountField(f.window, 100, &value);
    EXPECT_EQ(c.want, value) << c.typed;
    EXPECT_EQ(std::to_string(c.want), f.Text()) << c.typed;
  }
}

// The length and angle fields go through the units of the program (here a stand-in that
// reads and writes millimetres and degrees with a suffix): what the user typed is read, at
// most 40 characters of it, and written back in the program's notation.
std::string ParsedText;
int ParseUnits(int kind, const char* text, double* value) {
  ParsedText = text;
  double v = 0;
  if (sscanf(text, "%lf", &v) != 1) {
    *value = 0;
    return 0;
  }
  *value = kind == kUnitLength ? v / 1000 : v;
  return 1;
}
int FormatUnits(int kind, char* buffer, double value) {
  if (kind == kUnitLength)
    snprintf(buffer, 32, "%.0f mm", value * 1000);
  else
    snprintf(buffer, 32, "%.1f deg", value);
  return 1;
}

TEST(NumberFields, LengthsAndAnglesAreReadInTheUnitsAndShownInTheirNotation) {
  FieldWindow f;
  CoreHookTable kept = CoreHooks;
  CoreHooks.parseItemValue = ParseUnits;
  CoreHooks.formatItemValue = FormatUnits;
  struct Case {
    bool angle;
    const char* typed;
    double want;
    const char* shown;
  };
  for (Case c : {Case{false, "2500", 2.5, "2500 mm"}, Case{false, " 12.4", 0.0124, "12 mm"},
                 Case{false, "wide", 0, "0 mm"}, Case{true, "45", 45, "45.0 deg"},
                 Case{true, "-7.25", -7.25, "-7.2 deg"}}) {
    SCOPED_TRACE(c.typed);
    SetDlgItemTextA(f.window, 100, c.typed);
    double value = -1;
    if (c.angle)
      ReadAngleField(f.window, 100, &value);
    else
      ReadLengthField(f.window, 100, &value);
    EXPECT_DOUBLE_EQ(c.want, value);
    EXPECT_EQ(c.shown, f.Text());
  }
  double length = 0.75, angle = 90;
  ShowLengthField(f.window, 100, &length);
  EXPECT_EQ("750 mm", f.Text());
  ShowAngleField(f.window, 100, &angle);
  EXPECT_EQ("90.0 deg", f.Text());
  // a long entry is read as its first 40 characters
  std::string typed = "1" + std::string(59, '0');
  SetDlgItemTextA(f.window, 100, typed.c_str());
  ReadLengthField(f.window, 100, &length);
  EXPECT_EQ(typed.substr(0, 40), ParsedText);
  CoreHooks = kept;
}

TEST(NumberFields, WholeNumbersAndThePlainSend) {
  FieldWindow f;
  int32_t value = -12;
  ShowIntField(f.window, 100, &value);
  EXPECT_EQ("-12", f.Text());
  HWND edit = GetDlgItem(f.window, 100);
  EXPECT_EQ(3, SendMessageTo(edit, WM_GETTEXTLENGTH, 0, 0));
  EXPECT_EQ(TRUE, SendMessageTo(edit, WM_SETTEXT, 0, (LPARAM) "typed"));
  EXPECT_EQ("typed", f.Text());
}

}  // namespace
