// KX_TEST_USES_DISPLAY
// The model file front end on real files in a scratch folder: the numbered backups over
// repeated saves, saves that fail for real (the save itself, a locked work file, a read-only
// model) leaving the file on disk whole and the model marked as changed, the save-changes
// questions, opening and merging with the current name, the all-files type of Save As, the
// recent-file list and its File menu items at their limits, the file-type lists, and a model
// saved, opened again and saved once more byte for byte. Dialogs are answered by the test.
#include "shell/shell.h"

#include "colour/colour.h"
#include "core/core.h"
#include "exchange/plotrik/plotrik.h"
#include "model/model.h"
#include "modelfile/modelfile.h"
#include "tests/modelfile/model_file_env.h"
#include "tests/objects/lib_file_bytes.h"
#include "render/render.h"
#include "terrain/terrain.h"
#include "tools/tool_panels.h"
#include "tests/support/test_support.h"

#include <commdlg.h>
#include <dlgs.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using model_file_test::Elem;
using model_file_test::Square;

std::string Texts() {
  std::string s = model_file_test::LoadStringSource();
  for (int n : {9013, 9018, 9019, 9020})
    s += std::to_string(n) + " \"m" + std::to_string(n) + " %1\"\n";
  s += "9021 \"m9021 %1 %2\"\n";
  for (int n : {9014, 9140, 9141, 9142, 9143, 9144, 9145, 9146, 9147, 9149, 9017, 9623, 9630, 9631})
    model_test::AddPlaceholderText(&s, n);
  return s;
}
const auto* const kTexts = ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(Texts()));

// What the test does with a dialog at each round (0: set up, then once per refused name).
std::function<void(HWND, int)> Answer;
int Rounds = 0;
void AnswerFromTest(HWND dialog, int round) {
  Rounds = round + 1;
  if (Answer) Answer(dialog, round);
  else AnswerFileDialog(dialog, nullptr);
}
// Names typed one per round; a round past the list cancels.
void TypeNames(std::vector<std::string> names) {
  Answer = [names](HWND dialog, int round) {
    AnswerFileDialog(dialog, round < (int)names.size() ? names[round].c_str() : nullptr);
  };
}

class FrontEnd : public model_file_test::ModelFileTest {
 protected:
  void SetUp() override {
    ModelFileTest::SetUp();
    ini = scratch.File("test.ini");
    WriteWholeFile(ini, "");
    SetIniFile(ini.c_str());
    RecentFiles.backups = 1;
    RecentFiles.maxFiles = 4;
    ModelModified = 0;
    AskBeforeSaving = 0;
    SetSaveParts(kPartModel | kPartTerrain);
    SaveFilterIndex = 1;
    OpenFilterIndex = 0;
    ImportType = kImportModel;
    ModelFileTrace = 0;
    ModelNote[0] = 0;
    InitFileFilters(nullptr);
    FileDialogAnswerHook = AnswerFromTest;
    Answer = nullptr;
    Rounds = 0;
    SetName(scratch.File("house.kxm"));
    RefreshCommandStates();  // the tool states as start-up leaves them, as a new model does
  }
  void TearDown() override {
    FileDialogAnswerHook = nullptr;
    Answer = nullptr;
    if (MainFrameWindow) DestroyWindow(MainFrameWindow);
    MainFrameWindow = nullptr;
    UseTestIniFile();
    GetDefaultModelName()[0] = 0;
    ModelModified = 0;
    ModelNote[0] = 0;
    ModelFileTrace = 0;
    FreeFileFilters();
    ModelFileTest::TearDown();
  }
  static void SetName(const std::string& name) { strcpy(GetDefaultModelName(), name.c_str()); }
  static std::string Name() { return GetDefaultModelName(); }
  // One save under the current name with the note "save n" in the file.
  void SaveNumbered(int n) {
    snprintf(ModelNote, sizeof ModelNote, "save %d", n);
    SetModelModified();
    ASSERT_EQ(1, SaveDialog(kSaveModeBinary, 0)) << n;
  }
  // The files of the folder (the ini file left out), sorted, each with the note of the save it
  // holds: "house.bak=save 1 house.kxm=save 2".
  std::string Files() { return Files(scratch.path); }
  static std::string Files(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        std::string name = found.cFileName;
        if (name == "." || name == ".." || name == "test.ini") continue;
        names.push_back(name + "=" + Note(folder + name));
      } while (FindNextFileA(h, &found));
      FindClose(h);
    }
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
  }
  static std::string Note(const std::string& path) {
    std::string bytes = ReadWholeFile(path);
    size_t at = bytes.find("save ");
    if (at == std::string::npos) return bytes.size() < 16 ? bytes : "?";
    return bytes.substr(at, bytes.find('\0', at) - at);
  }
  static std::string Recent(int key) {
    char value[MAX_PATH] = "";
    GetPrivateProfileStringA("LastUsed", std::to_string(key).c_str(), "", value, sizeof value,
                             GetIniFileName());
    return value;
  }
  // A model with content: a building with a floor and a slab, a wall and a roof.
  static void BuildHouse() {
    BUILD* building = Elem(NewBuild(), &ModelHead);
    FLOOR* floor = Elem(NewFloor(), building);
    SLAB* slab = Elem(NewSlab(), floor, Square(0));
    Elem(NewWall(), slab, Square(1.5));
    Elem(NewRoof(), slab, Square(3));
  }
  // The command line's exchange pair: the exchange file named, the house as the pair's
  // modified model.
  void StartExchangePair(const char* exchangeName) {
    StartState.exchangePair = 1;
    lstrcpynA(StartState.exchangeFile, scratch.File(exchangeName).c_str(), kStartPathSize);
    lstrcpynA(StartState.exchangeModel, scratch.File("pair.kxm").c_str(), kStartPathSize);
    SetName(scratch.File("pair.kxm"));
    BuildHouse();
    SetModelModified();
  }
  ScratchFolder scratch;
  std::string ini;
};

// ---- backups ------------------------------------------------------------------------------------

TEST_F(FrontEnd, BackupsOverRepeatedSaves) {
  struct Case {
    int backups;
    std::vector<std::string> after;  // the folder after each save
  };
  const Case cases[] = {
      {0,
       {"house.kxm=save 1", "house.kxm=save 2", "house.kxm=save 3"}},
      {1,
       {"house.kxm=save 1", "house.bak=save 1 house.kxm=save 2",
        "house.bak=save 2 house.kxm=save 3"}},
      {3,
       {"house.kxm=save 1", "house.bak=save 1 house.kxm=save 2",
        "house.bak=save 2 house.kxm=save 3 house.~00=save 1",
        "house.bak=save 3 house.kxm=save 4 house.~00=save 1 house.~01=save 2",
        "house.bak=save 4 house.kxm=save 5 house.~00=save 2 house.~01=save 3"}},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    SetName(folder.File("house.kxm"));
    RecentFiles.backups = c.backups;
    BoxRecorder boxes;
    for (size_t i = 0; i < c.after.size(); ++i) {
      SaveNumbered((int)i + 1);
      EXPECT_EQ(c.after[i], Files(folder.path)) << "BakSaving " << c.backups << ", save " << i + 1;
      EXPECT_EQ(0, ModelModified);
    }
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
  }
}

TEST_F(FrontEnd, ABackupFillsTheFirstFreeNumberedSlot) {
  RecentFiles.backups = 4;
  WriteWholeFile(scratch.File("house.kxm"), "save 3");
  WriteWholeFile(scratch.File("house.bak"), "save 2");
  WriteWholeFile(scratch.File("house.~01"), "save 1");
  SaveNumbered(4);
  EXPECT_EQ("house.bak=save 3 house.kxm=save 4 house.~00=save 2 house.~01=save 1", Files());
}

// ---- saves that fail ------------------------------------------------------------------------------

TEST_F(FrontEnd, AFailedSaveKeepsTheFileOnDiskAndTheChangedMark) {
  SaveNumbered(1);
  std::string old = ReadWholeFile(scratch.File("house.kxm"));
  ModelNote[0] = 0;
  BuildHouse();
  SetModelModified();
  // the save itself fails: its trace file cannot be made where a folder stands
  ModelFileTrace = 1;
  ASSERT_TRUE(CreateDirectoryA(scratch.File("house.trc").c_str(), nullptr));
  {
    BoxRecorder boxes;
    EXPECT_EQ(0, SaveDialog(kSaveModeBinary, 0));
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ("m9018 " + scratch.File("house.kxm"), boxes.boxes.back().text);
  }
  RemoveDirectoryA(scratch.File("house.trc").c_str());
  ModelFileTrace = 0;
  EXPECT_EQ(old, ReadWholeFile(scratch.File("house.kxm")));
  EXPECT_EQ(1, ModelModified);
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(scratch.File("house.bak").c_str()));

  // the work file is locked by another writer: it cannot be created
  HANDLE lock = CreateFileA(scratch.File("house.wrk").c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, lock);
  {
    BoxRecorder boxes;
    EXPECT_EQ(0, SaveDialog(kSaveModeBinary, 0));
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("m9005", boxes.boxes[0].text);
    EXPECT_EQ("m9109", boxes.boxes[0].caption);
  }
  CloseHandle(lock);
  EXPECT_EQ(old, ReadWholeFile(scratch.File("house.kxm")));
  EXPECT_EQ(1, ModelModified);

  // a read-only model that may not be replaced (no backups): it stays, the new model is in
  // the work file
  RecentFiles.backups = 0;
  SetFileAttributesA(scratch.File("house.kxm").c_str(), FILE_ATTRIBUTE_READONLY);
  {
    BoxRecorder boxes;
    EXPECT_EQ(0, SaveDialog(kSaveModeBinary, 0));
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ("m9021 " + scratch.File("house.kxm") + " " + scratch.File("house.wrk"),
              boxes.boxes.back().text);
  }
  SetFileAttributesA(scratch.File("house.kxm").c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(old, ReadWholeFile(scratch.File("house.kxm")));
  EXPECT_EQ(1, ModelModified);
  // the work file holds the whole new model: it loads
  NewModel();
  int32_t file = OpenModelFileHandle(scratch.File("house.wrk").c_str());
  ASSERT_NE(HFILE_ERROR, file);
  EXPECT_EQ(1, LoadModel(file));
  CloseModelFileHandle(file);
  SetModelFile(-1);
  EXPECT_TRUE(HasPoly(&ModelHead));
  EXPECT_EQ("", Recent(2));  // only the first, successful save is a recent file
}

// ---- questions --------------------------------------------------------------------------------------

TEST_F(FrontEnd, YesToSavingGoesOnOnlyWhenTheModelWasSaved) {
  BuildHouse();
  SetModelModified();
  struct Case {
    int answer;
    const char* typed;  // into the Save As dialog; null: it is cancelled
    int want;
  };
  const Case cases[] = {
      {IDYES, nullptr, 0}, {IDCANCEL, nullptr, 0}, {IDNO, nullptr, 1}, {IDYES, "saved", 1}};
  for (const Case& c : cases) {
    BoxRecorder boxes({c.answer});
    TypeNames(c.typed ? std::vector<std::string>{c.typed} : std::vector<std::string>{});
    EXPECT_EQ(c.want, QuerySaveModel(0)) << c.answer << (c.typed ? c.typed : "");
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ("m9141", boxes.boxes[0].text);
    EXPECT_EQ((UINT)MB_YESNOCANCEL, boxes.boxes[0].style & MB_TYPEMASK);
  }
  EXPECT_EQ(scratch.File("saved.kxm"), Name());
  EXPECT_EQ(0, ModelModified);
  // an unchanged model, or one without content, is not asked about
  BoxRecorder boxes;
  EXPECT_EQ(1, QuerySaveModel(0));
  NewModel();
  SetModelModified();
  EXPECT_EQ(1, QuerySaveModel(0));
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(FrontEnd, AutosaveAsksWithANegativeIntervalAndSavesOnYes) {
  BuildHouse();
  SavingTime.Set(-5);
  {
    BoxRecorder boxes;
    AutoSaveModel();  // unchanged: nothing
    EXPECT_TRUE(boxes.boxes.empty());
  }
  SetModelModified();
  {
    BoxRecorder boxes({IDNO});
    AutoSaveModel();
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("m9155 5", boxes.boxes[0].text);
  }
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(scratch.File("house.kxm").c_str()));
  {
    BoxRecorder boxes({IDYES});
    AutoSaveModel();
  }
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(scratch.File("house.kxm").c_str()));
  EXPECT_EQ(0, ModelModified);
  SavingTime.Set(0);
  StopAutoSaveTimer();
}

// ---- saving under names -----------------------------------------------------------------------------

TEST_F(FrontEnd, AnUnnamedModelIsSavedThroughTheDialogAndAnotherTypeAsModel) {
  SetName(scratch.File("noname.kxm"));
  TypeNames({"garden"});
  FileSaveCommand();
  EXPECT_EQ(1, Rounds);
  EXPECT_EQ(scratch.File("garden.kxm"), Name());
  EXPECT_EQ(Name(), Recent(1));
  // a model opened from another type saves as a model file of its name
  SetName(scratch.File("site.txt"));
  Rounds = 0;
  FileSaveCommand();
  EXPECT_EQ(0, Rounds);
  EXPECT_EQ(scratch.File("site.kxm"), Name());
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(scratch.File("site.kxm").c_str()));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(scratch.File("site.txt").c_str()));
}

TEST_F(FrontEnd, SaveAsRefusesTheAllFilesTypeAndEmptiesNoFile) {
  WriteWholeFile(scratch.File("notes"), "keep me");
  BoxRecorder boxes({IDOK});
  Answer = [&](HWND dialog, int round) {
    if (round == 0) ChooseFileDialogType(dialog, 10);  // "*.* Show all files"
    AnswerFileDialog(dialog, round == 0 ? "notes" : nullptr);
  };
  EXPECT_EQ(0, SaveDialog(-1, 1));
  EXPECT_EQ(2, Rounds);  // refused, then cancelled
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_TRUE(boxes.boxes[0].beep);
  EXPECT_EQ("keep me", ReadWholeFile(scratch.File("notes")));
  EXPECT_EQ(scratch.File("house.kxm"), Name());
}

// ---- opening -----------------------------------------------------------------------------------------

TEST_F(FrontEnd, AFailedOpenKeepsTheNameAndTheModel) {
  BuildHouse();
  WriteWholeFile(scratch.File("damaged.kxm"), "not a model file at all");
  for (const char* name : {"missing.kxm", "damaged.kxm"}) {
    GoOnBoxes boxes;
    EXPECT_EQ(0, OpenModelFile(scratch.File(name).c_str())) << name;
    EXPECT_GE(boxes.count, 1) << name;
    EXPECT_EQ(scratch.File("house.kxm"), Name()) << name;
    EXPECT_TRUE(HasPoly(&ModelHead)) << name;
  }
  GoOnBoxes boxes;
  EXPECT_EQ(0, OpenModelFile(scratch.File("noextension").c_str()));
  EXPECT_EQ("|Wrong file-extension: " + scratch.File("noextension"), boxes.last);
  EXPECT_EQ(scratch.File("house.kxm"), Name());
  EXPECT_EQ("", Recent(1));
}

TEST_F(FrontEnd, ASavedModelOpensAsItselfAndSavesBackByteForByte) {
  BuildHouse();
  SetModelModified();
  SaveNumbered(1);
  std::string saved = ReadWholeFile(scratch.File("house.kxm"));
  FileNewCommand();  // unchanged since the save: no question
  EXPECT_NE(std::string::npos, Name().find("noname.kxm"));
  EXPECT_FALSE(HasPoly(&ModelHead));
  ASSERT_EQ(1, OpenModelFile(scratch.File("house.kxm").c_str()));
  EXPECT_EQ(scratch.File("house.kxm"), Name());
  EXPECT_EQ(0, ModelModified);
  SetPtrProbing(1);
  {
    BoxRecorder boxes;
    CheckModel();
    EXPECT_TRUE(boxes.boxes.empty());
  }
  SetPtrProbing(0);
  SetName(scratch.File("again.kxm"));
  SetModelModified();
  ASSERT_EQ(1, SaveDialog(kSaveModeBinary, 0));
  EXPECT_EQ(saved, ReadWholeFile(scratch.File("again.kxm")));
}

TEST_F(FrontEnd, OpenAsksAboutChangesAndMergeKeepsTheName) {
  BuildHouse();
  SetModelModified();
  SaveNumbered(1);
  std::string other = scratch.File("other.kxm");
  ASSERT_TRUE(CopyFileA(scratch.File("house.kxm").c_str(), other.c_str(), FALSE));
  SetModelModified();
  int polys = LiveCounters[kCountPoly];
  {
    // No at the question keeps the model and its name
    BoxRecorder boxes({IDNO});
    TypeNames({other});
    EXPECT_EQ(0, OpenDialog(-1));
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("m9148", boxes.boxes[0].caption);
    EXPECT_EQ("m9149", boxes.boxes[0].text);
  }
  EXPECT_EQ(scratch.File("house.kxm"), Name());
  EXPECT_EQ(polys, LiveCounters[kCountPoly]);
  {
    // Merge asks nothing, adds the file's model and keeps the current name
    BoxRecorder boxes;
    TypeNames({other});
    EXPECT_EQ(1, MergeDialog());
    EXPECT_TRUE(boxes.boxes.empty());
  }
  EXPECT_EQ(scratch.File("house.kxm"), Name());
  EXPECT_EQ(2 * polys, LiveCounters[kCountPoly]);
  EXPECT_EQ(1, ModelModified);
  EXPECT_EQ(kImportModel, ImportType);
  {
    // Yes opens the other model in place of this one under its name
    BoxRecorder boxes({IDYES});
    TypeNames({other});
    EXPECT_EQ(1, OpenDialog(-1));
  }
  EXPECT_EQ(other, Name());
  EXPECT_EQ(polys, LiveCounters[kCountPoly]);
  EXPECT_EQ(other, Recent(1));
}

// The Open dialog's own Merge button: the chosen file is merged without a question.
BOOL CALLBACK FindMergeButton(HWND window, LPARAM found) {
  if (GetDlgCtrlID(window) != 13) return TRUE;
  *(HWND*)found = window;
  return FALSE;
}

TEST_F(FrontEnd, TheMergeButtonOfTheOpenDialogMerges) {
  BuildHouse();
  SaveNumbered(1);
  SetModelModified();
  int polys = LiveCounters[kCountPoly];
  std::string file = scratch.File("house.kxm");
  bool pressed = false;
  Answer = [&](HWND dialog, int round) {
    HWND merge = nullptr;
    EnumChildWindows(dialog, FindMergeButton, (LPARAM)&merge);
    if (round > 0 || !merge || !IsWindowEnabled(merge)) return AnswerFileDialog(dialog, nullptr);
    pressed = true;
    SetWindowTextA(GetDlgItem(dialog, GetDlgItem(dialog, cmb13) ? cmb13 : edt1), file.c_str());
    PostMessageA(merge, BM_CLICK, 0, 0);
  };
  BoxRecorder boxes;
  EXPECT_EQ(1, OpenDialog(-1));
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(2 * polys, LiveCounters[kCountPoly]);
  EXPECT_EQ(file, Name());
  EXPECT_EQ(kImportModel, ImportType);
}

// The exchange pair of the command line: Save writes the exchange file and the pair's model
// without a dialog; an exchange file that cannot be created is reported.
TEST_F(FrontEnd, TheExchangePairReportsAFileItCannotCreate) {
  StartArgs kept = StartState;
  StartExchangePair("missing\\pair.kxd");
  {
    BoxRecorder boxes;
    EXPECT_EQ(0, SaveDialog(kSaveModeBinary, 0));
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("m9005", boxes.boxes[0].text);
    EXPECT_EQ("m9109", boxes.boxes[0].caption);
  }
  EXPECT_EQ(0, Rounds);
  EXPECT_EQ(scratch.File("pair.kxm"), Name());
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(scratch.File("pair.kxm").c_str()));
  EXPECT_EQ("", Recent(1));
  StartState = kept;
}

// "Convert to STK" (117) offers the exchange type: the file is written under the name typed,
// records that name (not its work file's) and holds the model block; the model takes the name.
// A shade table of the given entries while it lives: the exchange file names the surfaces.
struct ShadeTableFixture {
  SHADE_ENTRY entries[4] = {};
  ShadeTableFixture() {
    ShadeTable = entries;
    ShadeEntries = 4;
  }
  ~ShadeTableFixture() {
    ShadeTable = nullptr;
    ShadeEntries = 0;
  }
};

TEST_F(FrontEnd, ConvertToStkWritesTheExchangeFile) {
  ShadeTableFixture shades;
  BuildHouse();
  CurBuild = nullptr;
  SetModelModified();
  TypeNames({"exchange"});
  BoxRecorder boxes;
  ASSERT_EQ(1, SaveDialog(2, 1));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(1, Rounds);
  std::string target = scratch.File("exchange.kxd");
  EXPECT_EQ(target, Name());
  std::string bytes = ReadWholeFile(target);
  std::string head = "Kormanexus v1.5     #01KXD" + std::string(1, '\0') + target +
                     std::string(1, '\0') + "B";
  EXPECT_EQ(head, bytes.substr(0, head.size()));
  // 12 points: three squares of four
  int32_t points = 0;
  memcpy(&points, bytes.data() + head.size(), 4);
  EXPECT_EQ(12, points);
  EXPECT_EQ('#', bytes.back());
  EXPECT_EQ(1, ModelModified);  // the model file itself was not written
}

// The exchange pair writes the exchange file before the model.
TEST_F(FrontEnd, TheExchangePairWritesBothFiles) {
  ShadeTableFixture shades;
  StartArgs kept = StartState;
  StartExchangePair("pair.kxd");
  {
    BoxRecorder boxes;  // the single-building question is never asked in this mode
    EXPECT_EQ(1, SaveDialog(kSaveModeBinary, 0));
    EXPECT_TRUE(boxes.boxes.empty());
  }
  std::string bytes = ReadWholeFile(scratch.File("pair.kxd"));
  std::string head = "Kormanexus v1.5     #01KXD" + std::string(1, '\0') + scratch.File("pair.kxd");
  EXPECT_EQ(head, bytes.substr(0, head.size()));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(scratch.File("pair.kxm").c_str()));
  EXPECT_EQ(0, ModelModified);
  StartState = kept;
}

// ---- recent files ----------------------------------------------------------------------------------

// The texts of the File menu's recent-file items in their order, and whether the command that
// follows their numbers (146) is still there.
std::string RecentItems() {
  HMENU file = GetSubMenu(GetMenu(MainFrameWindow), 0);
  std::string out;
  for (int i = 0; i < GetMenuItemCount(file); ++i) {
    UINT id = GetMenuItemID(file, i);
    if (id < 137 || id > 146) continue;
    char text[MAX_PATH + 8] = "";
    GetMenuStringA(file, (UINT)i, text, sizeof text, MF_BYPOSITION);
    out += std::to_string(id) + ":" + text + "|";
  }
  return out;
}

TEST_F(FrontEnd, TheRecentFileListAtItsLimits) {
  for (int i = 1; i <= 10; ++i) AddRecentFile(("m" + std::to_string(i) + ".kxm").c_str());
  std::string keys;
  for (int k = 1; k <= 10; ++k) keys += Recent(k) + " ";
  EXPECT_EQ("m10.kxm m9.kxm m8.kxm m7.kxm m6.kxm m5.kxm m4.kxm m3.kxm m2.kxm  ", keys);
  AddRecentFile("M10.KXM");  // already the newest: nothing changes
  EXPECT_EQ("m10.kxm", Recent(1));
  AddRecentFile("m6.kxm");  // moves to the front, no second entry
  keys.clear();
  for (int k = 1; k <= 10; ++k) keys += Recent(k) + " ";
  EXPECT_EQ("m6.kxm m10.kxm m9.kxm m8.kxm m7.kxm m5.kxm m4.kxm m3.kxm m2.kxm  ", keys);

  HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), "FrameMenu");
  ASSERT_NE(nullptr, menu);
  MainFrameWindow = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                                    nullptr, menu, nullptr, nullptr);
  ASSERT_NE(nullptr, MainFrameWindow);
  const std::string homonymous = "146:Replace Homon&ymous Objects|";
  RecentFiles.maxFiles = 4;
  RefreshRecentFiles(0);
  EXPECT_EQ(homonymous + "137:&1 m6.kxm|138:&2 m10.kxm|139:&3 m9.kxm|140:&4 m8.kxm|",
            RecentItems());
  // the items stand between the two separators in front of Exit
  HMENU file = GetSubMenu(GetMenu(MainFrameWindow), 0);
  int count = GetMenuItemCount(file);
  EXPECT_EQ(125u, GetMenuItemID(file, count - 1));
  EXPECT_EQ(0u, GetMenuItemID(file, count - 2));  // a separator
  EXPECT_EQ(140u, GetMenuItemID(file, count - 3));
  EXPECT_EQ(0u, GetMenuItemID(file, count - 7));
  RecentFiles.maxFiles = 9;
  RefreshRecentFiles(0);
  std::string nine = RecentItems();
  EXPECT_EQ(homonymous, nine.substr(0, homonymous.size()));
  EXPECT_NE(std::string::npos, nine.find("145:&9 m2.kxm|"));
  // a count beyond the nine commands shows nine and keeps the command behind them
  RecentFiles.maxFiles = 10;
  RefreshRecentFiles(0);
  EXPECT_EQ(nine, RecentItems());
  RefreshRecentFiles(kRecentOnlyRemove);
  EXPECT_EQ(homonymous, RecentItems());
}

// ---- the file-type lists --------------------------------------------------------------------------

std::string Entries(const char* list) {
  std::string out;
  for (int i = 1; i <= FilterEntryCount(list); ++i) {
    const char* d = list;
    for (int k = 1; k < i; ++k) {
      d += strlen(d) + 1;
      d += strlen(d) + 1;
    }
    out += std::string(d) + "=" + (d + strlen(d) + 1) + "|";
  }
  return out;
}

TEST_F(FrontEnd, TheFileTypeListsFollowTheMenuFileAndTheTerrainExtension) {
  std::string menu = scratch.File("menu.mnu");
  WriteWholeFile(menu, "[FileExtensions]\r\nKXM=Models of this program\r\n");
  TerrainExtension.Set("trn");
  InitFileFilters(menu.c_str());
  EXPECT_EQ(
      "KXM Models of this program=*.kxm|STK Convert from Struktor=*.stk|"
      "DXF AutoCAD ASCII-format=*.dxf|DWG AutoCAD binary-format=*.dwg|PKM Plotrik Model=*.pkm|"
      "BMP Device-independent=*.bmp|TRN Terrain input=*.trn|*.* Show all files=*.*|",
      Entries(OpenFilterList));
  EXPECT_EQ(16, FilterEntryCount(SaveFilterList));
  EXPECT_EQ("KXM Models of this program=*.kxm|", Entries(SaveFilterList).substr(0, 33));
  EXPECT_NE(std::string::npos, Entries(SaveFilterList).find("|TRN Terrain output=*.trn|"));
  EXPECT_STREQ("TRN", TerrainTypeCode);
  EXPECT_EQ("SRF Ascii Form Texture Library=*.srf|TLB Texture Library=*.tlb|",
            Entries(TextureFilterList));
  TerrainExtension.Set("txt");  // (a text equal but for case is kept as it was)
  TerrainExtension.Set("TRN");  // only "trn" exactly
  InitFileFilters(nullptr);
  EXPECT_NE(std::string::npos, Entries(OpenFilterList).find("|TXT Terrain input=*.txt|"));
  EXPECT_STREQ("TXT", TerrainTypeCode);
  TerrainExtension.Set("txt");
}

// The parts switches as a bit word; the keep flags leave a switch alone.
TEST_F(FrontEnd, SavePartsAsABitWord) {
  EXPECT_EQ(3, SetSaveParts(-1));
  EXPECT_EQ(3, SetSaveParts(kPartTexture));
  EXPECT_EQ(4, SetSaveParts(0x10 | kPartTerrain));  // Model kept (off)
  EXPECT_EQ(2, SetSaveParts(0x20 | 0x40 | kPartModel));
  EXPECT_EQ(3, SetSaveParts(-1));
}

// ---- the private object library -----------------------------------------------------------------

TEST_F(FrontEnd, ThePrivateLibraryTravelsInTheModelFile) {
  using namespace lib_file_bytes;
  ClosePrivateLibrary();
  OBJCT* door = NewObject();
  PutText("C:\\lib\\house.lib", &door->libName);
  PutText("door", &door->elemName);
  door->params = (InstParams*)Allocate(sizeof(InstParams));
  memset(door->params, 0, sizeof(InstParams));
  door->params->version = 2;
  door->params->flags = kInstFromFile;
  LinkChild(&ModelHead, door);
  SaveNumbered(1);
  // opened with a companion library beside it: its entries become the private library
  std::string library = Library({kGroupDoors, kGroupChairs, kDoor, kChair});
  WriteWholeFile(scratch.File("house.lib"), library);
  FileNewCommand();
  ASSERT_EQ(1, OpenModelFile(scratch.File("house.kxm").c_str()));
  EXPECT_EQ(library, ReadWholeFile(scratch.File("$house.lib")));
  SaveNumbered(2);
  std::string saved = ReadWholeFile(scratch.File("house.kxm"));
  std::string section = Head(2);
  section += Entry(kGroupDoors, (int32_t)section.size());
  section += Entry(kDoor, (int32_t)section.size());
  EXPECT_EQ(saved.size() - section.size(), saved.rfind(section));
  // a new model deletes the work file; opened again without the companion, the section is
  // copied out, and the model saves byte for byte as before
  DeleteFileA(scratch.File("house.lib").c_str());
  FileNewCommand();
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(scratch.File("$house.lib").c_str()));
  ASSERT_EQ(1, OpenModelFile(scratch.File("house.kxm").c_str()));
  EXPECT_EQ(section, ReadWholeFile(scratch.File("$house.lib")));
  SetName(scratch.File("again.kxm"));
  SetModelModified();
  ASSERT_EQ(1, SaveDialog(kSaveModeBinary, 0));
  EXPECT_EQ(saved, ReadWholeFile(scratch.File("again.kxm")));
  ClosePrivateLibrary();
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(scratch.File("$again.lib").c_str()));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(scratch.File("$house.lib").c_str()));
}

// ---- the Plotrik and plot types ----------------------------------------------------------------

// A Plotrik model file and a plot file replace the file there and the model takes their name:
// the house without objects is the Plotrik end line alone, and a plot file is left empty.
TEST_F(FrontEnd, PlotrikAndPlotFilesAreWrittenInPlaceOfTheFileThere) {
  BuildHouse();
  const struct {
    const char *name, *content;
  } cases[] = {{"site.pkm", "//"}, {"site.plt", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetModelModified();
    WriteWholeFile(scratch.File(c.name), "replace me");
    BoxRecorder boxes({IDYES});  // yes, replace the file there
    TypeNames({c.name});
    EXPECT_EQ(1, SaveDialog(-1, 1));
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ(c.content, ReadWholeFile(scratch.File(c.name)));
    EXPECT_EQ(scratch.File(c.name), Name());
  }
}

// A 2 x 2 picture of 24 bits as a BMP file holds it.
std::string SmallBmp() {
  std::string b(70, '\0');
  auto put32 = [&](size_t at, uint32_t v) { memcpy(&b[at], &v, 4); };
  auto put16 = [&](size_t at, uint16_t v) { memcpy(&b[at], &v, 2); };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, 70);
  put32(10, 54);
  put32(14, 40);
  put32(18, 2);
  put32(22, 2);
  put16(26, 1);
  put16(28, 24);
  put32(34, 16);
  for (size_t i = 54; i < 70; ++i) b[i] = (char)0x80;
  return b;
}

// A file its subsystem's reader refuses (a Plotrik file without one record: its lines are
// listed as wrong commands) changes nothing: the model and its name stay and a box says that
// the type cannot be read. A picture chosen in the Open dialog is shown in the picture window,
// the model untouched.
TEST_F(FrontEnd, ATypeWithoutAReaderYetKeepsTheModelAndAPictureIsShown) {
  BuildHouse();
  const struct {
    const char *name, *box;
    int errors;
  } cases[] = {{"site.pkm", "m9020 PKM", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteWholeFile(scratch.File(c.name), "keep me");
    BoxRecorder boxes;
    TakeTraceText();
    EXPECT_EQ(0, OpenModelFile(scratch.File(c.name).c_str()));
    // its one line is listed as a wrong command
    ASSERT_EQ(c.errors, PlotrikErrors.count);
    EXPECT_EQ(5, PlotrikErrors.code[0]);
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ(c.box, boxes.boxes[0].text);
    EXPECT_EQ(scratch.File("house.kxm"), Name());
    EXPECT_TRUE(HasPoly(&ModelHead));
  }
  // the terrain type, chosen in the Open dialog: a file that is not terrain text is refused by
  // the terrain reader with its own box; the model stays
  WriteWholeFile(scratch.File("ground.txt"), "see the plan\n");
  {
    BoxRecorder boxes;
    TypeNames({"ground.txt"});
    TakeTraceText();
    EXPECT_EQ(0, OpenDialog(-1));
    EXPECT_NE(std::string::npos, TakeTraceText().find("TerrainConvert(0, '"));
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("m9631", boxes.boxes[0].text);
    EXPECT_EQ(nullptr, CurrentTerrain);
    EXPECT_EQ(scratch.File("house.kxm"), Name());
    EXPECT_TRUE(HasPoly(&ModelHead));
  }
  // Save As in the terrain type without a terrain: nothing to write, the file there stays
  WriteWholeFile(scratch.File("ground.txt"), "keep me");
  {
    BoxRecorder boxes({IDYES});  // yes, replace the file there
    TypeNames({"ground.txt"});
    EXPECT_EQ(0, SaveDialog(-1, 1));
    ASSERT_EQ(2u, boxes.boxes.size());
    EXPECT_EQ("m9623", boxes.boxes[1].text);
    EXPECT_EQ("keep me", ReadWholeFile(scratch.File("ground.txt")));
    EXPECT_EQ(scratch.File("house.kxm"), Name());
  }
  WriteWholeFile(scratch.File("picture.bmp"), SmallBmp());
  BoxRecorder boxes;
  TypeNames({"picture.bmp"});
  EXPECT_EQ(1, OpenDialog(-1));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_NE(nullptr, GetPictureWindow());
  ClosePictureWindow();
  EXPECT_EQ(scratch.File("house.kxm"), Name());
  EXPECT_TRUE(HasPoly(&ModelHead));
  EXPECT_EQ("", Recent(1)) << "only models enter the recent list";
}

}  // namespace
