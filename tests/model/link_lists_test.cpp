// LINK lists: each operation on small lists of named items, with the list afterwards, the
// cell it returns and the LINK counter.
#include "tests/model/store_test_env.h"

using namespace model_test;
using namespace store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// Items are the letters of this text; a list is written as its letters in order.
char Items[] = "ABCDEFGH";
void* Item(char c) { return &Items[c - 'A']; }

LINK* MakeList(const char* letters) {
  LINK* head = nullptr;
  for (size_t i = strlen(letters); i-- > 0;) {
    LINK* cell = NewLink();
    cell->item = Item(letters[i]);
    cell->next = head;
    head = cell;
  }
  return head;
}

std::string Letters(const LINK* list) {
  std::string s;
  for (; list; list = list->next) s += *(char*)list->item;
  return s;
}

class LinkLists : public ModelTest {};

struct AddCase {
  const char* list;
  char item;
  bool append;
  const char* after;
  int cellAt;  // position of the returned cell in the list afterwards
  int newCells;
};

const AddCase kAddCases[] = {
    {"AB", 'C', false, "CAB", 0, 1},  {"AB", 'B', false, "AB", 1, 0},
    {"", 'A', false, "A", 0, 1},      {"AB", 'C', true, "ABC", 2, 1},
    {"AB", 'A', true, "AB", 0, 0},    {"", 'D', true, "D", 0, 1},
};

TEST_F(LinkLists, AddingAnItemOnce) {
  for (const AddCase& c : kAddCases) {
    LINK* list = MakeList(c.list);
    int before = LiveCounters[kCountLink];
    LINK* cell = c.append ? AppendLinkUnique(&list, Item(c.item)) : AddLinkUnique(&list, Item(c.item));
    EXPECT_EQ(c.after, Letters(list)) << c.list << c.item;
    LINK* at = list;
    for (int i = 0; i < c.cellAt; ++i) at = at->next;
    EXPECT_EQ(at, cell) << c.list << c.item;
    EXPECT_EQ(before + c.newCells, LiveCounters[kCountLink]) << c.list << c.item;
    FreeLinkList(&list);
    EXPECT_EQ(nullptr, list);
  }
  EXPECT_EQ(0, LiveCounters[kCountLink]);
  EXPECT_EQ(blocksAtStart, LiveBlocks());
}

struct FindCase {
  const char* list;
  char item;
  const char* after;
  bool found;
  char prev;  // 0: none
};

const FindCase kFindCases[] = {
    {"ABC", 'B', "AC", true, 'A'}, {"ABC", 'A', "BC", true, 0}, {"ABC", 'C', "AB", true, 'B'},
    {"ABC", 'D', "ABC", false, 0}, {"", 'A', "", false, 0},
};

TEST_F(LinkLists, FindLinkPrevUnlinksTheCellAndGivesItsPredecessor) {
  for (const FindCase& c : kFindCases) {
    LINK* list = MakeList(c.list);
    LINK* prev = (LINK*)1;
    LINK* cell = FindLinkPrev(&list, &prev, Item(c.item));
    EXPECT_EQ(c.after, Letters(list)) << c.list << c.item;
    if (c.found) {
      ASSERT_NE(nullptr, cell);
      EXPECT_EQ(Item(c.item), cell->item);
      EXPECT_EQ(nullptr, cell->next);
      FreeLink(cell);
    } else {
      EXPECT_EQ(nullptr, cell);
    }
    if (c.prev)
      EXPECT_EQ(Item(c.prev), prev ? prev->item : nullptr) << c.list << c.item;
    else
      EXPECT_EQ(nullptr, prev) << c.list << c.item;
    FreeLinkList(&list);
  }
  EXPECT_EQ(0, LiveCounters[kCountLink]);
}

TEST_F(LinkLists, RemovingCellsAndItems) {
  LINK* list = MakeList("ABCD");
  RemoveLinkOf(&list, Item('C'));
  EXPECT_EQ("ABD", Letters(list));
  EXPECT_EQ(3, LiveCounters[kCountLink]);
  RemoveLinkOf(&list, Item('H'));  // absent: nothing
  EXPECT_EQ("ABD", Letters(list));
  RemoveLink(&list, list);
  EXPECT_EQ("BD", Letters(list));
  EXPECT_EQ(2, LiveCounters[kCountLink]);
  LINK* second = list->next;
  EXPECT_EQ(1, UnlinkCell(&list, second));
  EXPECT_EQ("B", Letters(list));
  EXPECT_EQ(2, LiveCounters[kCountLink]) << "unlinking does not free";
  EXPECT_EQ("", TakeTraceText());
  EXPECT_EQ(0, UnlinkCell(&list, second));
  EXPECT_EQ(ErrorLine(1, 14), TakeTraceText());
  RemoveLink(&list, second);  // absent: reported, not freed
  EXPECT_EQ(ErrorLine(1, 14), TakeTraceText());
  EXPECT_EQ(2, LiveCounters[kCountLink]);
  FreeLink(second);
  FreeLinkList(&list);
  EXPECT_EQ(0, LiveCounters[kCountLink]);
  EXPECT_EQ(blocksAtStart, LiveBlocks());
}

struct ShapeCase {
  const char* list;
  const char* tail;
  const char* appended;
  const char* reversed;
};

const ShapeCase kShapeCases[] = {
    {"ABC", "DE", "ABCDE", "CBA"},
    {"", "DE", "DE", ""},
    {"A", "", "A", "A"},
    {"", "", "", ""},
};

TEST_F(LinkLists, CopyAppendAndReverse) {
  for (const ShapeCase& c : kShapeCases) {
    LINK* list = MakeList(c.list);
    LINK* copy = CopyLinkList(list);
    EXPECT_EQ(c.reversed, Letters(copy)) << c.list << ": a copy is reversed";
    EXPECT_EQ(c.list, Letters(list)) << c.list;
    EXPECT_EQ(2 * (int)strlen(c.list), LiveCounters[kCountLink]) << c.list;
    ReverseList(&copy);
    EXPECT_EQ(c.list, Letters(copy)) << c.list;
    LINK* joined = AppendList(list, MakeList(c.tail));
    EXPECT_EQ(c.appended, Letters(joined)) << c.list << "+" << c.tail;
    EXPECT_EQ((int)strlen(c.appended), CountLinks(joined));
    FreeLinkList(&joined);
    FreeLinkList(&copy);
    EXPECT_EQ(0, LiveCounters[kCountLink]) << c.list;
  }
  EXPECT_EQ(blocksAtStart, LiveBlocks());
}

}  // namespace
