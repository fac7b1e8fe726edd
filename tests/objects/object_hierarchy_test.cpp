// The object hierarchy text in the trace window: one line for an object alone, the tree from
// the topmost object for a nested one (two blanks more per level, the library after the element
// name in the 41st column or right behind a longer name), unnamed objects, and the indentation
// stopping at 63 blanks.
#include "tests/model/model_test_env.h"

#include <string>
#include <vector>

#include "objects/objects.h"

using namespace model_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(model_test::StringSource()));

class Hierarchy : public TraceWindowSuite {
 protected:
  void SetUp() override {
    TraceWindowSuite::SetUp();
    ResetModel();
  }
  // An object with the names (none for null), under the father.
  static OBJCT* Object(Node* father, const char* element, const char* library = "C:\\lib\\yard.lib") {
    OBJCT* o = NewObject();
    if (element) {
      PutText(element, &o->elemName);
      PutText(library, &o->libName);
    }
    LinkChild(father, o);
    return o;
  }
  // The window's lines without the empty ones.
  static std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const std::string& l : TraceWindowLines())
      if (!l.empty()) out.push_back(l);
    return out;
  }
  static std::string Pad(const std::string& s) { return s + std::string(s.size() < 40 ? 40 - s.size() : 0, ' '); }
};

TEST_F(Hierarchy, ALoneObjectPrintsOnlyItsNameLine) {
  OBJCT* bench = Object(&ModelHead, "bench");
  ShowObjectHierarchy(bench);
  EXPECT_EQ((std::vector<std::string>{"name:bench     library:C:\\lib\\yard.lib"}), Lines());
}

TEST_F(Hierarchy, ANestedObjectPrintsTheTreeFromItsTopmostObject) {
  OBJCT* house = Object(&ModelHead, "house", "C:\\lib\\town.lib");
  OBJCT* kitchen = Object(house, "kitchen");
  OBJCT* stove = Object(kitchen, "stove");
  Object(kitchen, nullptr);
  Object(house, "a name of twenty-nine letters", "C:\\x.lib");
  ShowObjectHierarchy(stove);
  std::vector<std::string> expected = {
      "name:stove     library:C:\\lib\\yard.lib",
      "Object hierarchy",
      Pad("  house") + "C:\\lib\\town.lib",
      // children are chained newest first
      Pad("    a name of twenty-nine letters") + "C:\\x.lib",
      Pad("    kitchen") + "C:\\lib\\yard.lib",
      Pad("      Unnamed object"),
      Pad("      stove") + "C:\\lib\\yard.lib",
  };
  EXPECT_EQ(expected, Lines());
}

TEST_F(Hierarchy, ALongNamePushesTheLibraryRightAndTheIndentStopsAt63Blanks) {
  Node* father = &ModelHead;
  OBJCT* deepest = nullptr;
  for (int level = 1; level <= 33; ++level) deepest = Object(father, "e"), father = deepest;
  ShowObjectHierarchy(deepest);
  std::vector<std::string> lines = Lines();
  ASSERT_EQ(2u + 33u, lines.size());
  EXPECT_EQ(Pad("  e") + "C:\\lib\\yard.lib", lines[2]);
  // past 40 columns the library follows the name without a blank
  EXPECT_EQ(std::string(62, ' ') + "e" + "C:\\lib\\yard.lib", lines[2 + 30]) << "level 31";
  EXPECT_EQ(std::string(63, ' ') + "e" + "C:\\lib\\yard.lib", lines[2 + 31]) << "level 32";
  EXPECT_EQ(std::string(63, ' ') + "e" + "C:\\lib\\yard.lib", lines[2 + 32]) << "level 33";
}

}  // namespace
