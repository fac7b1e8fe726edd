// Name strings beyond interning (tested with the objects that free them): texts that leave the
// field alone, a retained reference, the release of a string in the middle of TextHead, and
// the trace listing of TextHead with its mask.
#include "tests/model/store_test_env.h"

using namespace model_test;
using namespace store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class NameStrings : public ModelTest {
 protected:
  void TearDown() override {
    ModelTraceMask = 0;
    SetTraceMask(0);
    ModelTest::TearDown();
  }
};

std::vector<std::string> Texts() {
  std::vector<std::string> texts;
  for (LINK* c = TextHead; c; c = c->next) texts.push_back(GetTextStr(c));
  return texts;
}

TEST_F(NameStrings, DoorInternedForTwoObjectsIsOneStringThatDOORFinds) {
  OBJCT* a = NewObject();
  OBJCT* b = NewObject();
  PutText("Door", &a->elemName);
  PutText("Door", &b->elemName);
  EXPECT_EQ(a->elemName, b->elemName);
  EXPECT_EQ(2, a->elemName->value);
  EXPECT_EQ(1, LiveCounters[kCountStrng]);
  LINK* found = nullptr;
  PutText("DOOR", &found);
  EXPECT_EQ(a->elemName, found);
  EXPECT_STREQ("Door", GetTextStr(found));
  EXPECT_EQ(3, found->value);
  EXPECT_EQ(1, CountLinks(TextHead));
}

TEST_F(NameStrings, NullOrEmptyTextLeavesTheFieldAsItWas) {
  LINK* field = nullptr;
  PutText("Door", &field);
  LINK* door = field;
  PutText(nullptr, &field);
  PutText("", &field);
  EXPECT_EQ(door, field);
  EXPECT_EQ(1, door->value);
  EXPECT_EQ(1, LiveCounters[kCountStrng]);
}

TEST_F(NameStrings, RetainTextAddsAReferenceInTheField) {
  LINK* a = nullptr;
  LINK* b = nullptr;
  PutText("Chair", &a);
  RetainText(a, &b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(2, a->value);
  EXPECT_EQ(1, LiveCounters[kCountStrng]);
  RetainText(nullptr, &b);
  EXPECT_EQ(nullptr, b);
}

TEST_F(NameStrings, TheLastReleaseFreesTheTextAndTakesTheCellOut) {
  LINK *a = nullptr, *b = nullptr, *c = nullptr, *again = nullptr;
  PutText("Door", &a);
  PutText("Window", &b);
  PutText("Stair", &c);
  PutText("window", &again);
  EXPECT_EQ((std::vector<std::string>{"Stair", "Window", "Door"}), Texts());
  ReleaseText(b);
  EXPECT_EQ((std::vector<std::string>{"Stair", "Window", "Door"}), Texts());
  EXPECT_EQ(1, b->value);
  ReleaseText(b);
  EXPECT_EQ((std::vector<std::string>{"Stair", "Door"}), Texts());
  EXPECT_EQ(2, LiveCounters[kCountStrng]);
  ReleaseText(a);
  ReleaseText(c);
  ReleaseText(nullptr);
  EXPECT_EQ(nullptr, TextHead);
  EXPECT_EQ(0, LiveCounters[kCountStrng]);
  EXPECT_EQ(blocksAtStart, LiveBlocks());
}

TEST_F(NameStrings, TraceTextHeadListsEveryStringWhenTheModelMaskAsks) {
  LINK *a = nullptr, *b = nullptr, *c = nullptr;
  PutText("Door", &a);
  PutText("door", &b);
  PutText("Window", &c);
  SetTraceMask(kTraceTextHeadMask);
  TakeTraceText();
  TraceTextHead("test");
  EXPECT_EQ("", TakeTraceText()) << "the model's mask is off";
  ModelTraceMask = kTraceTextHeadMask;
  TraceTextHead("test");
  EXPECT_EQ(
      "*** TraceTextHead at test ***\r\n"
      "  Window [1]\r\n"
      "  Door [2]\r\n"
      "End TraceTextHead at test ***\r\n",
      TakeTraceText());
  TraceTextHead(nullptr);
  EXPECT_EQ(
      "*** TraceTextHead at NULL ***\r\n"
      "  Window [1]\r\n"
      "  Door [2]\r\n"
      "End TraceTextHead at NULL ***\r\n",
      TakeTraceText());
  SetTraceMask(0);
  TraceTextHead("test");
  EXPECT_EQ("", TakeTraceText()) << "the trace file's mask is off";
}

}  // namespace
