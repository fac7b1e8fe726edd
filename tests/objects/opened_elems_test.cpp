// Opened library elements: an instance finds the element opened for the same key and names
// (case ignored) without reading it again, a recoloured element is read afresh, an element
// whose reading is under way is not read again from inside itself, and freeing keeps the
// element being edited.
#include "tests/modelfile/lib_elem_env.h"

#include <string.h>

using namespace model_test;
using namespace model_file_test;
using namespace lib_elem_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new lib_elem_test::Environment);

int Reads = 0;
OBJCT* Inner = nullptr;  // opened from inside the reader when set
OpenedLibElem* InnerResult = nullptr;

OpenedLibElem* CountingReader(const char* library, const char* element) {
  ++Reads;
  if (Inner) {
    OBJCT* inner = Inner;
    Inner = nullptr;
    InnerResult = OpenLibraryElem(inner);
  }
  return NewOpenedLibElem();
}

class OpenedElemsTest : public LibElemTest {
 protected:
  void SetUp() override {
    LibElemTest::SetUp();
    Reads = 0;
    Inner = nullptr;
    InnerResult = nullptr;
    LibElemReader = CountingReader;
  }
  OBJCT* Instance(const char* library, const char* element, int32_t key = 0) {
    OBJCT* o = NewObject();
    PutText(library, &o->libName);
    PutText(element, &o->elemName);
    if (key) {
      o->params = (InstParams*)Allocate(sizeof(InstParams));
      memset(o->params, 0, sizeof(InstParams));
      o->params->key = key;
    }
    objects.push_back(o);
    return o;
  }
  void TearDown() override {
    for (OBJCT* o : objects) FreeObject(o);
    LibElemTest::TearDown();
  }
  std::vector<OBJCT*> objects;
};

TEST_F(OpenedElemsTest, TheSameKeyAndNamesFindTheOpenedElement) {
  OpenedLibElem* a = OpenLibraryElem(Instance("lib.lib", "Door"));
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(a, OpenLibraryElem(Instance("LIB.lib", "door")));
  EXPECT_EQ(1, Reads);
  OpenedLibElem* keyed = OpenLibraryElem(Instance("lib.lib", "Door", 5));
  EXPECT_NE(a, keyed);
  EXPECT_EQ(2, Reads);
  EXPECT_EQ(a, FindOpenedLibElem(0, "lib.lib", "DOOR"));
  EXPECT_EQ(nullptr, OpenLibraryElem(Instance("lib.lib", "")));  // no element name
  EXPECT_EQ(2, Reads);
}

TEST_F(OpenedElemsTest, ARecolouredElementIsReadAgain) {
  OpenedLibElem* a = OpenLibraryElem(Instance("lib.lib", "Door"));
  ASSERT_NE(nullptr, a);
  a->root->params = (InstParams*)Allocate(sizeof(InstParams));
  memset(a->root->params, 0, sizeof(InstParams));
  a->root->params->changeCount = 1;
  OpenedLibElem* b = OpenLibraryElem(Instance("lib.lib", "Door"));
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(2, Reads);
  EXPECT_EQ(b, OpenedLibElems->element);
  EXPECT_EQ(nullptr, OpenedLibElems->next);  // the recoloured one is gone
}

TEST_F(OpenedElemsTest, AnElementIsNotReadAgainFromInsideItsOwnReading) {
  Inner = Instance("lib.lib", "Door");
  ASSERT_NE(nullptr, OpenLibraryElem(Instance("lib.lib", "Door")));
  EXPECT_EQ(1, Reads);
  EXPECT_EQ(nullptr, InnerResult);
}

TEST_F(OpenedElemsTest, FreeingKeepsTheElementBeingEdited) {
  OpenedLibElem* a = OpenLibraryElem(Instance("lib.lib", "Door"));
  OpenedLibElem* b = OpenLibraryElem(Instance("lib.lib", "Window"));
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, b);
  CurLibElem = b;
  FreeOpenedLibElems();
  ASSERT_NE(nullptr, OpenedLibElems);
  EXPECT_EQ(b, OpenedLibElems->element);
  EXPECT_EQ(nullptr, OpenedLibElems->next);
  CurLibElem = nullptr;
  FreeOpenedLibElems();
  EXPECT_EQ(nullptr, OpenedLibElems);
}

}  // namespace

namespace {

TEST_F(OpenedElemsTest, SkippedLibrariesAndElementsAreNotSoughtUntilTheListIsFreed) {
  AddSkipEntry("old.lib", "Door");          // one element of a library
  AddSkipEntry("gone.lib", nullptr);        // a whole library
  AddSkipEntry("gone.lib", "Window");       // stays skipped as a whole
  AddSkipEntry("OLD.LIB", "door");          // already there, case ignored
  struct Case {
    const char* library;
    const char* element;
    int skipped;
  } cases[] = {{"old.lib", "Door", 1},  {"Old.Lib", "DOOR", 1}, {"old.lib", "Window", 0},
               {"gone.lib", "Door", 1}, {"GONE.lib", "x", 1},   {"other.lib", "Door", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.skipped, ::IsSkipped(c.library, c.element)) << c.library << " " << c.element;
    Reads = 0;
    OpenedLibElem* found = OpenLibraryElem(Instance(c.library, c.element));
    EXPECT_EQ(c.skipped ? 0 : 1, Reads) << c.library << " " << c.element;
    EXPECT_EQ(c.skipped != 0, found == nullptr) << c.library << " " << c.element;
  }
  // the whole library after single elements
  AddSkipEntry("old.lib", nullptr);
  EXPECT_EQ(1, ::IsSkipped("old.lib", "Window"));
  FreeSkipList();
  EXPECT_EQ(0, ::IsSkipped("old.lib", "Door"));
  EXPECT_EQ(0, ::IsSkipped("gone.lib", "Door"));
}

}  // namespace
