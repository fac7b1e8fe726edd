// The library upkeep commands on libraries written by the program's own writers: replacing the
// model's objects by the current library's elements of the same names (which objects, with
// and without a selection, the enclosing objects' names cut or kept), updating the instances of
// the current element, each undone in one step back to the model's bytes; the names of the
// objects around an edited part cut and given back by undo; and the conversion
// of a whole library into its companion X.xxx (live and deleted entries, the count written, a
// private library and damaged files refused with the library's message, the library's own
// files untouched).
#include "tests/modelfile/lib_elem_env.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "colour/colour.h"
#include "core/options.h"
#include "model/undo.h"
#include "objects/library_file.h"
#include "objects/objects.h"
#include "objects/private_library.h"
#include "tests/objects/lib_file_bytes.h"

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(lib_elem_test::LibraryTexts()));

const double kGammaOne[3] = {1, 1, 1};

// Two model files alike, or where they first differ.
::testing::AssertionResult SameBytes(const std::string& a, const std::string& b) {
  if (a == b) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  std::string around;
  for (size_t i = at > 24 ? at - 24 : 0; i < at + 24 && i < a.size() && i < b.size(); ++i) {
    char t[16];
    snprintf(t, sizeof t, "%02x/%02x%s ", (unsigned char)a[i], (unsigned char)b[i],
             (a[i] >= 32 && a[i] < 127) ? std::string(1, a[i]).c_str() : "");
    around += t;
  }
  return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size()
                                       << ", first difference at byte " << at << ": " << around;
}

class LibraryUpkeep : public lib_elem_test::LibElemTest, public model_file_test::ModelFiles {
 protected:
  void SetUp() override {
    LibElemTest::SetUp();
    UseTestIniFile();
    InitColoroidSystem(nullptr, nullptr, kGammaOne);
    InitColorTables();
    CloseLibraries();
    LibraryMode = kLibObjects;
    KeepLibReferences.Set(false);
  }
  void TearDown() override {
    ClearUndoRedo();
    Undo.recording = 0;
    ForceFreeOpenedLibElems();
    CloseLibraries();
    ClosePrivateLibrary();
    KeepLibReferences.Set(false);
    FreeColorTables();
    LibElemTest::TearDown();
  }
  void StartRecording() {
    ClearUndoRedo();
    Undo = UndoStateRecord{};
    Undo.recording = 1;
    Undo.levels = 16;
    Undo.pendingStep = kUndoStepStart;
  }
  std::string Lib(const char* name) { return LibElemTest::scratch.File(name); }
  // A new model and no library files: the scratch folder's libraries deleted.
  void FreshModel() {
    ClearUndoRedo();
    Undo.recording = 0;
    ForceFreeOpenedLibElems();
    CloseLibraries();
    NewModel();
    for (const char* name : {"old", "new"})
      for (const char* ext : {".lib", ".new", ".old", ".tmp"})
        DeleteFileA(Lib((std::string(name) + ext).c_str()).c_str());
  }
  // Appends elements, each one square of the given height, to the library (created when it is
  // not there) and leaves it open.
  void WriteLibrary(const std::string& path, std::vector<std::pair<const char*, double>> squares) {
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
      ASSERT_TRUE(CreateLibraryFile(path.c_str()));
    }
    ASSERT_TRUE(OpenLibrary(path.c_str()));
    std::string tmp = path.substr(0, path.size() - 3) + "tmp";
    for (const auto& s : squares) {
      POLY* face = model_file_test::Square(s.second);
      face->shade = 1;
      LINK* polys = lib_elem_test::ListOf({face});
      int32_t file = CreateModelFileHandle(tmp.c_str());
      POLY* list[] = {face};
      SaveLibColors(file, list, 1);
      SaveLights(file, 0);
      ASSERT_TRUE(SaveLibraryElem(file, polys, nullptr, path.c_str(), s.first));
      RestoreLibColors(list, 1);
      CloseModelFileHandle(file);
      FreeLinkList(&polys);
      DeletePoly(face);
      SetLibPathExt("new");
      ASSERT_NE(nullptr, WriteLibEntry(s.first, kLibObjects, 0, 1, 1));
      SetLibPathExt("lib");
    }
  }
  // An instance of the open library's element placed at x, linked into the model.
  OBJCT* Place(const char* name, double x) {
    LibEntry* entry = FindEntryByName(name);
    EXPECT_NE(nullptr, entry) << name;
    OpenedLibElem* element = entry ? LoadLibraryEntry(entry) : nullptr;
    if (!element) return nullptr;
    Matrix4 kept = element->root->matrix;
    element->root->matrix.m[3][0] = x;
    OBJCT* made = CopyInstanceObject(element);
    if (NewElemHead) LinkNewElems(0);
    element->root->matrix = kept;
    CloseUndoStep();
    return made;
  }
  // The model's objects in chain order, nested ones after their father: "lib:element@x".
  static void Describe(Node* first, std::vector<std::string>* out) {
    for (Node* n = first; n; n = NextSibling(n)) {
      if (NodeKind(n) != kKindObjct) continue;
      OBJCT* o = static_cast<OBJCT*>(n);
      const char* lib = GetTextStr(o->libName);
      const char* elem = GetTextStr(o->elemName);
      char line[160];
      snprintf(line, sizeof line, "%s:%s@%.0f", lib ? PathTail(lib) : "-", elem ? elem : "-",
               o->matrix.m[3][0]);
      out->push_back(line);
      Describe(o->child, out);
    }
  }
  static std::vector<std::string> Objects() {
    std::vector<std::string> out;
    Describe(ModelHead.child, &out);
    std::sort(out.begin(), out.end());
    return out;
  }
  // The object put inside a group object that names an element "room" of old.lib.
  void NestInRoom(OBJCT* object) {
    OBJCT* outer = NewObject();
    PutText(Lib("old.lib").c_str(), &outer->libName);
    PutText("room", &outer->elemName);
    UnlinkChild(GetFather(object), object);
    LinkChild(&ModelHead, outer);
    LinkChild(outer, object);
  }
  // The objects of the model's first level that name the element.
  static std::vector<OBJCT*> InstancesOf(const char* element) {
    std::vector<OBJCT*> found;
    for (Node* n = ModelHead.child; n; n = NextSibling(n)) {
      if (NodeKind(n) != kKindObjct) continue;
      const char* name = GetTextStr(static_cast<OBJCT*>(n)->elemName);
      if (name && lstrcmpiA(name, element) == 0) found.push_back(static_cast<OBJCT*>(n));
    }
    return found;
  }
  // The height of the first polygon of the element's first instance (the element's shape).
  static double HeightOf(const char* element) {
    std::vector<OBJCT*> found = InstancesOf(element);
    if (found.empty() || !found[0]->chain) return -1;
    return static_cast<POLY*>(found[0]->chain)->edges->point->pos.z;
  }
};

// An old library of chair, table and bench at height 0; the new one holds chair and bench at
// height 2 and no table.
TEST_F(LibraryUpkeep, ReplacingTakesTheObjectsWhoseNamesTheLibraryHoldsAndOneUndoGivesThemBack) {
  const struct {
    const char* what;
    std::vector<const char*> selected;
    std::vector<std::string> after;
    int replaced;
  } cases[] = {
      {"chair and table selected", {"chair", "table"},
       {"new.lib:chair@1", "old.lib:bench@5", "old.lib:table@3"}, 1},
      {"nothing selected: every object", {},
       {"new.lib:bench@5", "new.lib:chair@1", "old.lib:table@3"}, 2},
      {"the table alone selected", {"table"},
       {"old.lib:bench@5", "old.lib:chair@1", "old.lib:table@3"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshModel();
    WriteLibrary(Lib("old.lib"), {{"chair", 0}, {"table", 0}, {"bench", 0}});
    OBJCT* chair = Place("chair", 1);
    OBJCT* table = Place("table", 3);
    Place("bench", 5);
    WriteLibrary(Lib("new.lib"), {{"chair", 2}, {"bench", 2}});
    for (const char* name : c.selected) SelectElem(lstrcmpA(name, "chair") == 0 ? chair : table);
    StartRecording();
    // the elements opened hold references to the names, which the file counts: none is open
    ForceFreeOpenedLibElems();
    std::string before = SaveBytes();
    BoxRecorder boxes;
    EXPECT_EQ(c.replaced, ReplaceHomonymousObjects());
    EXPECT_EQ(c.after, Objects());
    if (c.replaced) {
      EXPECT_DOUBLE_EQ(2, HeightOf("chair")) << "the new element's shape";
    }
    EXPECT_TRUE(boxes.boxes.empty());
    if (c.replaced) {
      EXPECT_EQ(1, Undo.steps);
      EXPECT_STREQ("Replace", UndoActionName(Undo.undoChain->action));
      UndoStep();
      RedoStep();
      EXPECT_EQ(c.after, Objects());
      UndoStep();
      // the new objects the redo chain holds keep references to their names, and so do the
      // elements the command opened: they go first
      DiscardRedoChain();
      ForceFreeOpenedLibElems();
      EXPECT_TRUE(SameBytes(before, SaveBytes())) << "one undo gives back the model byte for byte";
    } else {
      EXPECT_TRUE(SameBytes(before, SaveBytes()));
    }
  }
}

TEST_F(LibraryUpkeep, ANestedReplacementCutsTheEnclosingNamesUnlessTheyAreKept) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "cut");
    FreshModel();
    KeepLibReferences.Set(keep);
    WriteLibrary(Lib("old.lib"), {{"chair", 0}});
    OBJCT* chair = Place("chair", 1);
    NestInRoom(chair);  // the chair stands inside an object that names an element of its own
    WriteLibrary(Lib("new.lib"), {{"chair", 2}});
    StartRecording();
    SelectElem(chair);
    ForceFreeOpenedLibElems();
    std::string before = SaveBytes();
    EXPECT_EQ(1, ReplaceHomonymousObjects());
    const std::vector<std::string> kept = {"new.lib:chair@1", "old.lib:room@0"};
    const std::vector<std::string> cut = {"-:-@0", "new.lib:chair@1"};
    EXPECT_EQ(keep ? kept : cut, Objects());
    UndoStep();
    DiscardRedoChain();
    ForceFreeOpenedLibElems();
    EXPECT_TRUE(SameBytes(before, SaveBytes())) << "the names come back with the old chair";
  }
}

TEST_F(LibraryUpkeep, UpdatingReplacesTheInstancesOfTheCurrentElementOnly) {
  WriteLibrary(Lib("lib.lib"), {{"chair", 0}, {"table", 0}});
  Place("chair", 1);
  OBJCT* second = Place("chair", 2);
  Place("table", 3);
  const struct {
    bool selectSecond;
    int updated;
  } cases[] = {{true, 1}, {false, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selectSecond ? "the second chair selected" : "nothing selected");
    StartRecording();
    // the current element is the chair
    LibEntry* entry = FindEntryByName("chair");
    ASSERT_TRUE(SelectLibEntry(entry));
    CurLibEntry = entry;
    if (c.selectSecond) SelectElem(second);
    std::vector<std::string> objects = Objects();
    std::string before = SaveBytes();
    std::vector<OBJCT*> chairsBefore = InstancesOf("chair");
    OBJCT* tableBefore = InstancesOf("table")[0];
    EXPECT_EQ(c.updated, UpdateLibraryObjects());
    EXPECT_EQ(objects, Objects()) << "the same instances in the same places";
    int fresh = 0;
    for (OBJCT* o : InstancesOf("chair"))
      fresh += std::find(chairsBefore.begin(), chairsBefore.end(), o) == chairsBefore.end();
    EXPECT_EQ(c.updated, fresh) << "new instances in place of the old";
    EXPECT_EQ(tableBefore, InstancesOf("table")[0]) << "another element's instance stays";
    ASSERT_NE(nullptr, Undo.undoChain);
    EXPECT_STREQ("Refresh", UndoActionName(Undo.undoChain->action));
    UndoStep();
    DiscardRedoChain();
    EXPECT_TRUE(SameBytes(before, SaveBytes()));
    DeselectAll();
    second = nullptr;
    for (OBJCT* o : InstancesOf("chair"))
      if (o->matrix.m[3][0] == 2) second = o;
    ASSERT_NE(nullptr, second);
  }
  // without a current element nothing happens
  SetCurLibElem(nullptr);
  EXPECT_EQ(0, UpdateLibraryObjects());
}

TEST_F(LibraryUpkeep, EditingAPartCutsTheLinksAroundItAndOneUndoGivesThemBack) {
  const struct {
    const char* what;
    bool wholeSelection;  // the menu's cut of every wholly selected instance
  } cases[] = {{"a polygon of the chair edited", false}, {"the selected chair cut", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FreshModel();
    WriteLibrary(Lib("old.lib"), {{"chair", 0}});
    OBJCT* chair = Place("chair", 1);
    NestInRoom(chair);
    ForceFreeOpenedLibElems();
    StartRecording();
    if (c.wholeSelection) SelectElem(chair);
    std::string before = SaveBytes();
    LINK* kept = chair->libName;
    CloseUndoStep();
    if (c.wholeSelection)
      CutLibLink(nullptr);
    else
      CutLibLink(chair->chain);
    CloseUndoStep();
    EXPECT_EQ((std::vector<std::string>{"-:-@0", "-:-@1"}), Objects());
    UndoStep();
    EXPECT_EQ((std::vector<std::string>{"old.lib:chair@1", "old.lib:room@0"}), Objects());
    EXPECT_EQ(kept, chair->libName) << "the very name cell comes back";
    RedoStep();
    EXPECT_EQ((std::vector<std::string>{"-:-@0", "-:-@1"}), Objects());
    UndoStep();
    DiscardRedoChain();
    EXPECT_TRUE(SameBytes(before, SaveBytes()));
  }
}

// ---- converting a library ----------------------------------------------------------------------

TEST_F(LibraryUpkeep, AConvertedLibraryHoldsTheLiveEntriesAndItsOwnFilesStayAsTheyWere) {
  const std::string path = Lib("garden.lib");
  WriteLibrary(path, {{"tree", 0}, {"hedge", 1}, {"pond", 0}, {"gone", 0}, {"shed", 3}});
  CloseLibraries();  // rewritten into X.lib
  // a group, two deletions and one more element wait in X.new
  ASSERT_TRUE(OpenLibrary(path.c_str()));
  AppendLibGroup("plants");
  ASSERT_TRUE(DeleteLibEntry(FindEntryByName("gone")));
  ASSERT_TRUE(DeleteLibEntry(FindEntryByName("pond")));
  WriteLibrary(path, {{"bench", 2}});
  std::string lib = ReadWholeFile(path);
  std::string news = ReadWholeFile(path.substr(0, path.size() - 3) + "new");
  BoxRecorder boxes;
  ASSERT_EQ(1, ConvertLibraryFile(path.c_str()));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(lib, ReadWholeFile(path));
  EXPECT_EQ(news, ReadWholeFile(path.substr(0, path.size() - 3) + "new"));
  std::string out = ReadWholeFile(path.substr(0, path.size() - 3) + "xxx");
  ASSERT_GE(out.size(), sizeof(LibFileHeader));
  LibFileHeader head;
  memcpy(&head, out.data(), sizeof head);
  EXPECT_EQ(5, head.count) << "tree, hedge, shed, the group and bench";
  // every entry where its head says, with the current format; each element reads back
  std::vector<std::string> names;
  size_t at = sizeof head;
  while (at + sizeof(LibEntryHead) <= out.size()) {
    LibEntryHead h;
    memcpy(&h, out.data() + at, sizeof h);
    EXPECT_EQ((int32_t)at, h.offset);
    EXPECT_EQ(kLibFormat, h.format);
    EXPECT_EQ(1, h.status);
    names.push_back(h.name);
    at += (size_t)h.length;
  }
  EXPECT_EQ(out.size(), at);
  EXPECT_EQ((std::vector<std::string>{"tree", "hedge", "shed", "plants", "bench"}), names);
  CloseLibraries();
  std::string copy = Lib("copy.lib");
  WriteWholeFile(copy, out);
  ASSERT_TRUE(OpenLibrary(copy.c_str()));
  for (const char* name : {"tree", "hedge", "shed", "bench"}) {
    LibEntry* e = FindEntryByName(name);
    ASSERT_NE(nullptr, e) << name;
    EXPECT_NE(nullptr, LoadLibraryEntry(e)) << name;
  }
}

TEST_F(LibraryUpkeep, APrivateOrDamagedLibraryIsNotConvertedAndLeavesNoOutput) {
  using namespace lib_file_bytes;
  const EntrySpec kBench = {1, "bench", 0, "no element record", nullptr, nullptr, 0, 1};
  std::string good = Library({kBench});
  memcpy(&good[16], &kLibFormat, 4);
  std::string shortHead = good.substr(0, 40);
  std::string badTag = good;
  badTag[51] = 'X';
  const struct {
    const char* what;
    std::string bytes;
    const char* message;  // in the last box's text
  } cases[] = {
      {"a private library", Library({kBench}), "m9370"},
      {"an element body that is no element", good, "m9370"},
      {"a head cut short", shortHead, "bad.lib"},
      {"an entry that is no entry", badTag, "bad.lib"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = Lib("bad.lib");
    WriteWholeFile(path, c.bytes);
    DeleteFileA(Lib("bad.xxx").c_str());
    GoOnBoxes boxes;
    EXPECT_EQ(0, ConvertLibraryFile(path.c_str()));
    EXPECT_LE(1, boxes.count) << "the library's message by number";
    EXPECT_NE(std::string::npos, boxes.last.find(c.message)) << boxes.last;
    EXPECT_EQ(c.bytes, ReadWholeFile(path)) << "the library's file is untouched";
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(Lib("bad.xxx").c_str()))
        << "no unfinished output";
    CloseLibraries();
  }
  EXPECT_EQ(0, ConvertLibraryFile(Lib("missing.lib").c_str()));
}

}  // namespace
