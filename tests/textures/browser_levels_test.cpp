// The sorted walk of a level of the texture tree, as the manager's searches use it: groups
// first, then textures, each in the order of the names shown (equal names keep their sibling
// order), the children of a group right after it when asked, and the walk stopped by its
// callback.
#include "textures/textures.h"

#include "demo/demo_recorder.h"
#include "tests/textures/texture_test_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new texture_test::Environment);

std::string& Visited() {
  static std::string v;
  return v;
}
int Note(TextureGroupNode* n) {
  Visited() += std::string(n->name) + " ";
  return 1;
}
int StopAtY(TextureGroupNode* n) {
  Note(n);
  return strcmp(n->name, "Y") != 0;
}

class BrowserLevels : public texture_test::TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    SetOldTextureNames(1);  // the 16-character names are shown
    TextureGroupNode* root = texture_test::Group(kRootGroupName);
    TextureLibrary.tree = root;
    b = texture_test::Group("b");
    AppendTreeChild(root, texture_test::Surface(70, "z"));
    AppendTreeChild(root, b);
    AppendTreeChild(root, texture_test::Surface(71, "Y"));
    AppendTreeChild(root, texture_test::Group("A"));
    AppendTreeChild(root, texture_test::Surface(72, "y"));
    AppendTreeChild(b, texture_test::Surface(73, "inner"));
    SetTreeLevels(TextureLibrary.tree, 0);
    texture_test::SetCounts(74, 64, 0);
    Visited().clear();
  }
  TextureGroupNode* b = nullptr;
};

TEST_F(BrowserLevels, GroupsComeFirstThenTexturesEachSortedByName) {
  EXPECT_EQ(1, SortedLevel(TextureLibrary.tree->child, Note, 0));
  EXPECT_EQ("A b Y y z ", Visited()) << "equal names keep their sibling order";
}

TEST_F(BrowserLevels, AGroupsChildrenFollowItWhenAsked) {
  EXPECT_EQ(1, SortedLevel(TextureLibrary.tree->child, Note, 1));
  EXPECT_EQ("A b inner Y y z ", Visited());
}

TEST_F(BrowserLevels, TheCallbackStopsTheWalk) {
  EXPECT_EQ(0, SortedLevel(TextureLibrary.tree->child, StopAtY, 1));
  EXPECT_EQ("A b inner Y ", Visited());
}

// Long names in the other order than the 16-character names: the long names are shown and
// sort the level, except while a demo is recorded or played back, when the 16-character names
// do, so that a demo finds its rows where they were recorded.
TEST_F(BrowserLevels, WhileADemoRunsTheLevelSortsByTheShortName) {
  SetOldTextureNames(0);
  const char* longNames[][2] = {{"z", "a first"}, {"Y", "b second"}, {"y", "c third"}};
  for (TextureGroupNode* n = TextureLibrary.tree->child; n; n = n->isLast ? nullptr : n->next)
    for (const auto& l : longNames)
      if (n->surface && strcmp(n->name, l[0]) == 0) lstrcpynA(n->longName, l[1], kNodeLongNameSize);
  const struct {
    bool recording, playing;
    const char* order;
  } cases[] = {{false, false, "A b z Y y "}, {true, false, "A b Y y z "}, {false, true, "A b Y y z "}};
  for (const auto& c : cases) {
    DemoRecording = c.recording;
    DemoPlaying = c.playing;
    Visited().clear();
    EXPECT_EQ(1, SortedLevel(TextureLibrary.tree->child, Note, 0));
    EXPECT_EQ(c.order, Visited()) << "recording " << c.recording << ", playing " << c.playing;
  }
  DemoRecording = DemoPlaying = false;
}

}  // namespace
