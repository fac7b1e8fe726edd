// The current library element and the library state of layout files: choosing an entry of the
// sample library makes its element current (the one before freed, one node on the opened
// list), resetting forgets element and entry, an element set from outside is listed once; the
// library state is written with lengths that count the names' zeros and the kind with the
// "Save Textures" choice, and reading it back opens the library and makes the named entry the
// current element; an entry's polygons follow the order of its planes; the selection saved as an
// element supersedes the entry of its name and outlives the rewrite.
#include "tests/modelfile/lib_elem_env.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "colour/colour.h"
#include "model/selection.h"
#include "modelfile/modelfile.h"
#include "objects/library_file.h"
#include "objects/objects.h"
#include "objects/private_library.h"

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(lib_elem_test::LibraryTexts()));

const double kGammaOne[3] = {1, 1, 1};

std::string SamplePath() { return std::string(KX_PROGRAM_DIR) + "\\lib\\Sample.lib"; }

int OpenedCount() {
  int n = 0;
  for (OpenedLibElemNode* e = OpenedLibElems; e; e = e->next) ++n;
  return n;
}

// How many nodes of the opened list hold the element.
int NodesOf(const OpenedLibElem* element) {
  int n = 0;
  for (OpenedLibElemNode* e = OpenedLibElems; e; e = e->next) n += e->element == element;
  return n;
}

const char* RootName(const OpenedLibElem* element) {
  return element && element->root ? GetTextStr(element->root->elemName) : "";
}

class CurrentElemTest : public lib_elem_test::LibElemTest {
 protected:
  void SetUp() override {
    LibElemTest::SetUp();
    UseTestIniFile();
    InitColoroidSystem(nullptr, nullptr, kGammaOne);
    InitColorTables();
    CloseLibraries();
    LibraryMode = kLibObjects;
    ClearModelFileErrors();
  }
  void TearDown() override {
    ForceFreeOpenedLibElems();
    CurLibEntry = nullptr;
    CloseLibraries();
    memset(&LibSelection, 0, sizeof LibSelection);
    GetSaveTextures(1);
    SetModelFile(-1);
    ClearModelFileErrors();
    FreeColorTables();
    LibElemTest::TearDown();
  }
};

TEST_F(CurrentElemTest, ChoosingAnEntryMakesItsElementCurrentAndFreesTheOneBefore) {
  ASSERT_TRUE(OpenLibrary(SamplePath().c_str()));
  LibEntry* table = FindEntryByName("Table");
  LibEntry* chair = FindEntryByName("chair");
  ASSERT_TRUE(table && chair);
  struct Step {
    LibEntry* entry;
    const char* element;
  } steps[] = {{table, "table"}, {chair, "chair"}, {chair, "chair"}, {table, "table"}};
  for (const Step& s : steps) {
    EXPECT_EQ(1, SelectLibEntry(s.entry)) << s.element;
    ASSERT_NE(nullptr, CurLibElem) << s.element;
    EXPECT_STREQ(s.element, RootName(CurLibElem));
    // the elements opened before are freed: the current one stands alone on the list, once
    EXPECT_EQ(1, OpenedCount()) << s.element;
    EXPECT_EQ(1, NodesOf(CurLibElem)) << s.element;
  }
  CurLibEntry = table;
  ResetCurLibElem();
  EXPECT_EQ(nullptr, CurLibElem);
  EXPECT_EQ(nullptr, CurLibEntry);
  EXPECT_EQ(0, OpenedCount());
  EXPECT_EQ(0, SelectLibEntry(nullptr));
}

TEST_F(CurrentElemTest, AnElementSetFromOutsideIsListedOnceAndReleasedWhenReplaced) {
  ASSERT_TRUE(OpenLibrary(SamplePath().c_str()));
  OpenedLibElem* loaded = LoadLibraryEntry(FindEntryByName("bed"));
  ASSERT_NE(nullptr, loaded);
  ASSERT_EQ(1, NodesOf(loaded));
  SetCurLibElem(loaded);  // already on the list: no second node
  EXPECT_EQ(loaded, CurLibElem);
  EXPECT_EQ(1, NodesOf(loaded));
  SetCurLibElem(loaded);  // the same element changes nothing
  EXPECT_EQ(1, OpenedCount());
  OpenedLibElem* drawn = NewOpenedLibElem();  // as a drawing shown as an element
  ASSERT_NE(nullptr, drawn);
  SetCurLibElem(drawn);
  EXPECT_EQ(drawn, CurLibElem);
  EXPECT_EQ(1, NodesOf(drawn)) << "put on the list";
  EXPECT_EQ(0, NodesOf(loaded)) << "the element before is released";
  EXPECT_EQ(1, OpenedCount());
  SetCurLibElem(nullptr);
  EXPECT_EQ(0, OpenedCount());
}

// The state block written for the names and the switch, and its bytes.
std::string StateBytes() {
  SetModelFile(MemoryModelFile(1));
  SaveLibraryState();
  const char* bytes = nullptr;
  uint32_t n = MemoryModelFileBytes(&bytes);
  return std::string(bytes, n);
}

std::string U16(int v) { return std::string{(char)(v & 0xff), (char)(v >> 8)}; }

TEST_F(CurrentElemTest, TheLibraryStateCountsTheNamesZerosAndCarriesKindAndTextureChoice) {
  const struct {
    const char* library;
    const char* element;
    int saveTextures;
    int kind;
    std::string expected;
  } cases[] = {
      {"", "", 1, kLibObjects, U16(0) + U16(0) + U16(1)},
      {"C:\\lib\\a.lib", "door", 1, kLibObjects,
       U16(13) + std::string("C:\\lib\\a.lib", 13) + U16(5) + std::string("door", 5) + U16(1)},
      {"x.lib", "", 0, kLibSymbols, U16(6) + std::string("x.lib", 6) + U16(0) + U16(0x102)},
  };
  for (const auto& c : cases) {
    lstrcpynA(LibSelection.library, c.library, sizeof LibSelection.library);
    lstrcpynA(LibSelection.element, c.element, sizeof LibSelection.element);
    GetSaveTextures(c.saveTextures);
    LibraryMode = c.kind;
    EXPECT_EQ(c.expected, StateBytes()) << c.library;
  }
  LibraryMode = kLibObjects;
}

// Reads a state block back from memory and applies it.
void ReadState(const std::string& bytes) {
  SetModelFile(MemoryModelFile(1));
  ModelWrite((uint32_t)bytes.size(), bytes.data());
  SetModelFile(MemoryModelFile(0));
  ASSERT_EQ(1, LoadLibraryState());
  LoadCurrentEntry();
}

TEST_F(CurrentElemTest, ReadingTheStateBackOpensTheLibraryAndMakesItsEntryTheCurrentElement) {
  std::string sample = SamplePath();
  const struct {
    std::string library;
    const char* element;
    int word;
    const char* current;  // the current element's name, or "" for none
    int saveTextures;
  } cases[] = {
      {sample, "Chair", kLibObjects, "chair", 1},
      {sample, "bed", kLibObjects | kLibStateNoTextures, "bed", 0},
      {sample, "no such element", kLibObjects, "", 1},
      {"C:\\nowhere\\gone.lib", "chair", kLibObjects, "", 1},
  };
  for (const auto& c : cases) {
    ForceFreeOpenedLibElems();
    CloseLibraries();
    GetSaveTextures(c.saveTextures ? 0 : 1);
    std::string bytes = U16((int)c.library.size() + 1) + c.library + std::string(1, '\0') +
                        U16((int)strlen(c.element) + 1) + c.element + std::string(1, '\0') +
                        U16(c.word);
    ReadState(bytes);
    EXPECT_EQ(c.library, std::string(LibSelection.library));
    EXPECT_EQ(c.saveTextures, GetSaveTextures(-1)) << c.element;
    EXPECT_STREQ(c.current, RootName(CurLibElem)) << c.element;
    EXPECT_EQ(c.current[0] != 0, CurLibEntry != nullptr) << c.element;
    if (CurLibEntry) {
      EXPECT_STREQ(c.current, CurLibEntry->head.name);
    }
    std::string lower = c.library;
    CharLowerA(&lower[0]);
    EXPECT_STREQ(lower.c_str(), GetCurLibraryName()) << "kept in lower case";
  }
  EXPECT_FALSE(ModelReadFailed());
}

// While a demo environment is put in place, the library the layout names is not applied: the
// demo's own library stays the current one, and the element name and the word of the block go
// to it.
TEST_F(CurrentElemTest, WhileADemoIsPreparedTheLayoutsLibraryNameIsNotApplied) {
  std::string sample = SamplePath();
  ForceFreeOpenedLibElems();
  CloseLibraries();
  SetCurLibraryName(sample.c_str());
  static int prepared = 0;
  LibDemoPrepared = []() { return prepared; };
  for (int demo : {1, 0}) {
    prepared = demo;
    GetSaveTextures(1);
    const std::string other = "C:\\elsewhere\\other.lib";
    ReadState(U16((int)other.size() + 1) + other + std::string(1, '\0') + U16(4) + "bed" +
              std::string(1, '\0') + U16(kLibObjects | kLibStateNoTextures));
    std::string current = GetCurLibraryName() ? GetCurLibraryName() : "";
    EXPECT_EQ(demo != 0, PathTail(current.c_str()) == std::string("sample.lib") ||
                             PathTail(current.c_str()) == std::string("Sample.lib"))
        << current;
    EXPECT_EQ(0, GetSaveTextures(-1)) << "the word is read in either case";
    EXPECT_STREQ(demo ? "bed" : "", CurLibEntry ? CurLibEntry->head.name : "") << demo;
  }
  LibDemoPrepared = nullptr;
  prepared = 0;
  EXPECT_FALSE(ModelReadFailed());
}

// The root's polygons in chain order; the last must link back to the root.
std::vector<POLY*> Chain(OBJCT* root, bool* closed) {
  std::vector<POLY*> out;
  POLY* last = nullptr;
  for (POLY* p = root->chain; p; p = NextSiblingPoly(p)) out.push_back(last = p);
  *closed = last && IsLastSibling(last) && last->link == root;
  return out;
}

TEST_F(CurrentElemTest, AnEntrysPolygonsFollowItsPlanesWhateverTheirOrderBefore) {
  ASSERT_TRUE(OpenLibrary(SamplePath().c_str()));
  for (const char* name : {"table", "bed", "car"}) {
    OpenedLibElem* element = LoadLibraryEntry(FindEntryByName(name));
    ASSERT_NE(nullptr, element) << name;
    bool closed = false;
    std::vector<POLY*> loaded = Chain(element->root, &closed);
    ASSERT_TRUE(closed) << name;
    ASSERT_FALSE(loaded.empty()) << name;
    // the planes' order, each polygon once, taken in reverse (no constructor polygons here)
    std::vector<POLY*> byPlanes;
    for (PLANE* plane = element->context.planeHead; plane; plane = plane->next)
      for (LINK* m = plane->members; m; m = m->next) {
        Node* n = static_cast<Node*>(m->item);
        if (n && NodeKind(n) == kKindPoly &&
            std::find(byPlanes.begin(), byPlanes.end(), n) == byPlanes.end() &&
            std::find(loaded.begin(), loaded.end(), n) != loaded.end())
          byPlanes.insert(byPlanes.begin(), static_cast<POLY*>(n));
      }
    EXPECT_EQ(byPlanes, loaded) << name;
    // reversed by hand and ordered again: the same order, nothing lost, no mark left
    std::vector<POLY*> reversed(loaded.rbegin(), loaded.rend());
    for (size_t i = 0; i < reversed.size(); ++i) {
      reversed[i]->kind &= (uint16_t)~kLastSibling;
      reversed[i]->link = i + 1 < reversed.size() ? reversed[i + 1] : nullptr;
    }
    reversed.back()->kind |= kLastSibling;
    reversed.back()->link = element->root;
    element->root->chain = reversed.front();
    ReorderLibelemPolys(element);
    EXPECT_EQ(loaded, Chain(element->root, &closed)) << name;
    EXPECT_TRUE(closed) << name;
    for (POLY* p : loaded) EXPECT_EQ(0, p->state & kStateMark) << name;
  }
}

int PolygonsOf(const OpenedLibElem* element) {
  int n = 0;
  if (element && element->root)
    for (POLY* p = element->root->chain; p; p = NextSiblingPoly(p)) ++n;
  return n;
}

TEST_F(CurrentElemTest, TheSelectionSavedAsAnElementSupersedesItsNameAndOutlivesTheRewrite) {
  const std::string path = scratch.File("saved.lib");
  SetCurLibraryName(path.c_str());
  struct Step {
    const char* name;
    const char* group;
    int polygons;
    std::vector<std::string> listing;
  } steps[] = {
      {"Box", "", 2, {"box:0"}},
      // the same name in another case, into a new group: the first group gets number 2
      {"BOX", "Crates", 1, {"box:2", "[crates]:2"}},
  };
  for (const Step& s : steps) {
    std::vector<Node*> polys;
    for (int i = 0; i < s.polygons; ++i) {
      POLY* p = model_file_test::Square(i);
      p->shade = 1;
      polys.push_back(p);
    }
    SelPolyHead = lib_elem_test::ListOf(polys);
    lstrcpynA(LibElemNameBuffer, s.name, sizeof LibElemNameBuffer);
    lstrcpynA(LibGroupNameBuffer, s.group, sizeof LibGroupNameBuffer);
    EXPECT_EQ(1, SaveSelectionToLibrary(0)) << s.name;
    FreeSelLists();
    EXPECT_EQ(s.listing, lib_elem_test::LibraryListing()) << s.name;
    ASSERT_NE(nullptr, CurLibEntry) << s.name;
    EXPECT_STREQ("box", CurLibEntry->head.name);
    EXPECT_EQ(s.polygons, PolygonsOf(CurLibElem)) << "the new entry is the current element";
  }
  ForceFreeOpenedLibElems();
  CurLibEntry = nullptr;
  CloseLibraries();  // the rewrite merges X.new, keeping X.old
  EXPECT_EQ(0u, GetFileAttributesA(scratch.File("saved.new").c_str()) != INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(scratch.File("saved.old").c_str()));
  ASSERT_TRUE(OpenLibrary(path.c_str()));
  EXPECT_EQ(steps[1].listing, lib_elem_test::LibraryListing());
  EXPECT_EQ(1, PolygonsOf(LoadLibraryEntry(FindEntryByName("box"))));
  SetCurLibraryName(nullptr);
}

// Nodes saved without the dialog, as a model import does: the arguments checked first, then the
// entry written with the flags byte and origin frame given, which a lookup gives back; the next
// save of the selection writes flags 0 and the model's own origin again.
TEST_F(CurrentElemTest, NodesStoredWithoutTheDialogCarryTheGivenFlagsAndOrigin) {
  const std::string path = scratch.File("import.lib");
  ASSERT_TRUE(CreateLibraryFile(path.c_str()));
  SetCurLibraryName(nullptr);
  POLY* square = model_file_test::Square(0);
  square->shade = 1;
  LINK* nodes = lib_elem_test::ListOf(std::vector<Node*>{square});
  ORIGO frame = {{4, 5, 6}, {0, 1, 0}, {0, 0, 1}};
  struct Case {
    LINK* nodes;
    const char* library;
    const char* group;
    const char* element;
    int result;
  } cases[] = {
      {nullptr, path.c_str(), "imported", "crate", -1},
      {nodes, nullptr, "imported", "crate", -2},  // no library open, none given
      {nodes, path.c_str(), "", "crate", -3},
      {nodes, path.c_str(), "a group of twenty ch", "crate", -3},
      {nodes, path.c_str(), "imported", "", -4},
      {nodes, path.c_str(), "imported", "an element of twenty", -4},
      {nodes, path.c_str(), "Imported", "Crate", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.result, StoreNodesAsLibElement(c.nodes, nullptr, c.library, c.group, c.element,
                                               2, &frame))
        << c.element << " in " << c.group;
  EXPECT_EQ(nullptr, CurLibElem) << "the current element is released";
  EXPECT_EQ(0, NewEntryFlags);
  EXPECT_EQ(nullptr, NewEntryOrigin);
  char group[20] = "";
  uint8_t flags = 0;
  ORIGO origin = {};
  EXPECT_EQ(1, LookupLibElement(path.c_str(), "crate", group, &flags, &origin));
  EXPECT_STREQ("imported", group);
  EXPECT_EQ(2, flags);
  EXPECT_EQ(0, memcmp(&frame, &origin, sizeof frame))
      << origin.origin.x << " " << origin.origin.y << " " << origin.xAxis.y << " " << origin.zAxis.z;
  // a save of the selection afterwards: flags 0, the model's origin
  SelPolyHead = lib_elem_test::ListOf(std::vector<Node*>{model_file_test::Square(1)});
  lstrcpynA(LibElemNameBuffer, "plain", sizeof LibElemNameBuffer);
  LibGroupNameBuffer[0] = 0;
  EXPECT_EQ(1, SaveSelectionToLibrary(0));
  FreeSelLists();
  EXPECT_EQ(1, LookupLibElement(path.c_str(), "plain", group, &flags, &origin));
  EXPECT_EQ(0, flags);
  EXPECT_EQ(0, memcmp(&CurOrigo, &origin, sizeof origin));
  FreeLinkList(&nodes);
  SetCurLibraryName(nullptr);
}

// The colour runs of a library object saved within an element go through the save's colour
// conversion: after an element was read (which sets up the numbering of its file) the runs are
// not renumbered by what that read left, and read back the run names the same colour as the
// face saved with that shade.
TEST_F(CurrentElemTest, AnInstancesColourRunsAreSavedInTheElementsNumbering) {
  const std::string path = scratch.File("runs.lib");
  SetCurLibraryName(path.c_str());
  int shade = ShadeCount() - 1;  // far up the table: the element's own numbering is shorter
  ASSERT_GT(shade, 2);
  POLY* face = model_file_test::Square(0);
  face->shade = (int16_t)shade;
  OBJCT* instance = NewObject();
  ASSERT_NE(nullptr, instance);
  PutText(path.c_str(), &instance->libName);
  PutText("inner", &instance->elemName);
  AdoptPolys(instance, model_file_test::Square(1));
  instance->params = (InstParams*)Allocate(sizeof(InstParams));
  memset(instance->params, 0, sizeof(InstParams));
  instance->params->version = 1;
  instance->params->colours = (InstColor*)Allocate(sizeof(InstColor));
  instance->params->colours[0] = InstColor{0, (uint16_t)shade, 0, 0};
  instance->params->colourCount = 1;
  // an element saved and read first: reading it leaves the colour numbering of its file
  POLY* other = model_file_test::Square(2);
  other->shade = 1;
  SelPolyHead = lib_elem_test::ListOf(std::vector<Node*>{other});
  lstrcpynA(LibElemNameBuffer, "first", sizeof LibElemNameBuffer);
  LibGroupNameBuffer[0] = 0;
  ASSERT_EQ(1, SaveSelectionToLibrary(0));
  FreeSelLists();
  ASSERT_NE(nullptr, CurLibElem);
  SelPolyHead = lib_elem_test::ListOf(std::vector<Node*>{face});
  SelNodeHead = lib_elem_test::ListOf(std::vector<Node*>{instance});
  lstrcpynA(LibElemNameBuffer, "with runs", sizeof LibElemNameBuffer);
  ASSERT_EQ(1, SaveSelectionToLibrary(0));
  FreeSelLists();
  // the element keeps the model's numbering: no table left from the element read before
  // renumbers the run
  EXPECT_EQ(shade, instance->params->colours[0].shade);
  OpenedLibElem* read = CurLibElem;
  ASSERT_TRUE(read && read->root);
  POLY* readFace = read->root->chain;
  OBJCT* readInstance = nullptr;
  for (Node* n = read->root->child; n; n = NextSibling(n))
    if (NodeKind(n) == kKindObjct) readInstance = static_cast<OBJCT*>(n);
  ASSERT_TRUE(readFace && readInstance && readInstance->params &&
              readInstance->params->colourCount == 1);
  EXPECT_EQ(readFace->shade, (int16_t)readInstance->params->colours[0].shade);
  SetCurLibraryName(nullptr);
}

// A private element exported into another library: it lands in the group named after the
// library it was copied from, under its source name (also when asked under another name), and
// the library and name it takes are handed back.
TEST_F(CurrentElemTest, APrivateElementIsExportedInTheGroupOfItsSourceLibraryUnderItsSourceName) {
  const std::string source = scratch.File("furniture.lib"), target = scratch.File("export.lib");
  const std::string pending = scratch.File("furniture.new");  // where new entries wait
  SetCurLibraryName(source.c_str());
  ASSERT_NE(nullptr, StartPrivateLibrary(scratch.File("room.kxm").c_str()));
  POLY* top = model_file_test::Square(2);
  top->shade = 1;
  SelPolyHead = lib_elem_test::ListOf(std::vector<Node*>{top});
  lstrcpynA(LibElemNameBuffer, "stand", sizeof LibElemNameBuffer);
  LibGroupNameBuffer[0] = 0;
  ASSERT_EQ(1, SaveSelectionToLibrary(0));
  FreeSelLists();
  ASSERT_EQ(1, AddPrivateEntryFrom(pending.c_str(), CurLibEntry, source.c_str(), 0));
  ASSERT_TRUE(CreateLibraryFile(target.c_str()));
  ASSERT_TRUE(OpenLibrary(target.c_str()));
  LibEntry* entry = FindPrivateEntry(source.c_str(), "stand", 0);
  ASSERT_NE(nullptr, entry);
  OpenedLibElem* element = ReadEntryElement(PrivateLib.work, source.c_str(), "stand", entry);
  ASSERT_TRUE(element && element->root);
  std::string library = source, name = "asked name";
  EXPECT_EQ(1, ExportPrivateElement(entry, element, &library, &name));
  EXPECT_STREQ("export.lib", PathTail(library.c_str()));
  EXPECT_EQ("stand", name);
  char group[20] = "";
  EXPECT_EQ(1, LookupLibElement(target.c_str(), "stand", group, nullptr, nullptr));
  EXPECT_STREQ("furniture", group);
  FreeOpenedLibElem(element);
  ClosePrivateLibrary();
  SetCurLibraryName(nullptr);
}

}  // namespace
