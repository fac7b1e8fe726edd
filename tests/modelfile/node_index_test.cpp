// Node index tables: what a save collects (origins shared by two parcels, planes kept only
// where the loader cannot fit them again, library instances without their polygons, named
// planes and the working plane in every save), the index search with its once-per-save
// report, the reference list forms, and the load side: nodes made from the header counts,
// NodeRefs and typed indices turned back into pointers, reference lists read back.
#include "tests/modelfile/lower_file_env.h"

using namespace model_test;
using namespace model_file_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_file_test::Environment);

class NodeIndex : public LowerFileTest {};

TEST_F(NodeIndex, AnEmptyModelGivesEmptyTablesAndTheHeadsTheirSpecialIndices) {
  BoxRecorder boxes;
  ASSERT_EQ(1, CollectSaveNodes(kPartModel));
  for (int type = 0; type < kIndexTypeCount; ++type)
    EXPECT_EQ(type == kCountPlane ? 1 : 0, Count(type)) << CounterTag(type);
  EXPECT_EQ(CurPlane, IndexTables[kCountPlane].nodes[0]) << "the working plane is always kept";
  EXPECT_EQ(kIndexModelHead, IndexFromNode(&ModelHead));
  EXPECT_EQ(kIndexCnstrHead, IndexFromNode(&CnstrHead));
  EXPECT_EQ(kIndexNone, IndexFromNode(nullptr));
  NodeRef head = MakeNodeRef(&ModelHead);
  EXPECT_EQ(0, head.kind);
  EXPECT_EQ(-99, head.index);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(NodeIndex, TwoParcelsSharingAnOriginEnterItOnce) {
  ORIGO* shared = NewOrigo();
  PARCL* a = NewParcel();
  PARCL* b = NewParcel();
  a->origin = b->origin = shared;
  LinkChild(&ModelHead, Chain({a, b}));
  ASSERT_EQ(1, CollectSaveNodes(kPartModel));
  EXPECT_EQ(2, Count(kCountParcl));
  EXPECT_EQ(1, Count(kCountOrigo));
  EXPECT_EQ(0, IndexFromAddr(shared, kCountOrigo));
}

// Which planes a polygon brings into the binary save and the text dump.
struct PlaneCase {
  const char* name;
  int mode;
  int points;      // 2: a line, 4: a square
  bool named;      // the plane has a working-plane name
  bool animation;  // draw-flag bit 0x04
  bool kept;
};

class PlaneKept : public NodeIndex, public ::testing::WithParamInterface<PlaneCase> {};

TEST_P(PlaneKept, OnlyPlanesTheLoaderCannotFitAgainAreKept) {
  const PlaneCase& c = GetParam();
  SaveMode = c.mode;
  POLY* p = c.points == 2 ? Line(3) : Square(3);
  PLANE* plane = p->plane;
  if (c.named) HookAddPlaneName(plane, "Attic");
  if (c.animation) p->drawFlags |= kDrawAnimPath;
  Elem(NewSlab(), &ModelHead, p);
  ASSERT_EQ(1, CollectSaveNodes(kPartModel));
  EXPECT_EQ(1, Count(kCountPoly));
  EXPECT_EQ(c.points, Count(kCountVrtx));
  EXPECT_EQ(c.kept, InTable(kCountPlane, plane));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlaneKept,
    ::testing::Values(PlaneCase{"SquareBinary", kSaveModeBinary, 4, false, false, false},
                      PlaneCase{"LineBinary", kSaveModeBinary, 2, false, false, true},
                      PlaneCase{"NamedSquareBinary", kSaveModeBinary, 4, true, false, true},
                      PlaneCase{"SquareText", kSaveModeText, 4, false, false, true},
                      PlaneCase{"AnimLineBinary", kSaveModeBinary, 2, false, true, false},
                      PlaneCase{"AnimSquareText", kSaveModeText, 4, false, true, false}),
    [](const ::testing::TestParamInfo<PlaneCase>& info) { return info.param.name; });

TEST_F(NodeIndex, ALibraryInstanceEntersItsNamesButNoPolygonsOrChildren) {
  OBJCT* instance = NewObject();
  PutText("Chairs.lib", &instance->libName);
  PutText("Chair", &instance->elemName);
  OBJCT* part = NewObject();
  Elem(part, nullptr, Square(1));
  Elem(instance, &ModelHead, Square(2));
  LinkChild(instance, part);
  OBJCT* plain = Elem(NewObject(), &ModelHead, Square(4));
  PutText("Lamps.lib", &plain->libName);  // no element name: not an instance
  ASSERT_EQ(1, CollectSaveNodes(kPartModel));
  EXPECT_EQ(2, Count(kCountStrng));
  EXPECT_TRUE(InTable(kCountStrng, instance->libName));
  EXPECT_TRUE(InTable(kCountStrng, instance->elemName));
  EXPECT_EQ(2, Count(kCountObjct)) << "the instance and the plain object, not the part";
  EXPECT_FALSE(InTable(kCountObjct, part));
  EXPECT_EQ(1, Count(kCountPoly)) << "only the plain object's square";
  EXPECT_EQ(4, Count(kCountVrtx));
  // the string marks are bit 31 of the count; the next collection starts from clear marks
  FreeIndexTables();
  ASSERT_EQ(1, CollectSaveNodes(kPartModel));
  EXPECT_EQ(2, Count(kCountStrng));
}

TEST_F(NodeIndex, TheTextDumpCollectsTheInstancePolygons) {
  SaveMode = kSaveModeText;
  OBJCT* instance = Elem(NewObject(), &ModelHead, Square(2));
  PutText("Chairs.lib", &instance->libName);
  PutText("Chair", &instance->elemName);
  ASSERT_EQ(1, CollectSaveNodes(kPartModel));
  EXPECT_EQ(1, Count(kCountPoly));
}

TEST_F(NodeIndex, AnUnreachedNodeIsIndexMinusOneAfterOneQuestionPerSave) {
  Elem(NewSlab(), &ModelHead, Square(1));
  POLY* outside = Square(2);  // counted, but in no tree
  ASSERT_EQ(1, CollectSaveNodes(kPartModel));
  BoxRecorder boxes({IDYES, IDYES});
  EXPECT_EQ(-1, IndexFromAddr(outside, kCountPoly));
  EXPECT_EQ(-1, IndexFromAddr(outside, kCountPoly));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("IndexFromAddr", boxes.boxes[0].caption);
  EXPECT_EQ(0u, boxes.boxes[0].text.find("Index error at type 1 (POLY )!"));
  EXPECT_EQ(0, IndexFromAddr(IndexTables[kCountPoly].nodes[0], kCountPoly));
}

TEST_F(NodeIndex, ATypeWithoutCounterAnswersMinusOneSilently) {
  ASSERT_EQ(0, LiveCounters[kCountTrrn]);
  ASSERT_EQ(1, CollectSaveNodes(kPartModel));
  BoxRecorder boxes;
  int32_t dummy = 0;
  EXPECT_EQ(-1, IndexFromAddr(&dummy, kCountTrrn));
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(NodeIndex, SortedTablesAreSearchedByAddress) {
  SLAB* slab = Elem(NewSlab(), &ModelHead, (POLY*)Chain({Square(1), Square(2), Square(3)}));
  (void)slab;
  ASSERT_EQ(1, CollectSaveNodes(kPartModel));
  const NodeIndexTable& t = IndexTables[kCountPoly];
  ASSERT_EQ(3u, t.count);
  EXPECT_EQ(1, t.sorted);
  for (uint32_t i = 0; i < t.count; ++i) {
    if (i) {
      EXPECT_LT((uintptr_t)t.nodes[i - 1], (uintptr_t)t.nodes[i]);
    }
    EXPECT_EQ((int32_t)i, IndexFromAddr(t.nodes[i], kCountPoly));
  }
}

TEST_F(NodeIndex, NamedPlanesAndTheWorkingPlaneAreKeptInEverySave) {
  PlaneEq eq = {0, 0, 1, -7};
  PLANE* named = FindPlane(&eq, nullptr);
  HookAddPlaneName(named, "Roof line");
  for (int save = 0; save < 2; ++save) {
    ASSERT_EQ(1, CollectSaveNodes(kPartModel));
    EXPECT_TRUE(InTable(kCountPlane, named)) << "save " << save;
    EXPECT_TRUE(InTable(kCountPlane, CurPlane)) << "save " << save;
    FreeIndexTables();
  }
}

TEST_F(NodeIndex, AnObjectPlacedOnAPolygonIsCollectedInEverySave) {
  POLY* floor = Square(0.5);
  Elem(NewSlab(), &ModelHead, floor);
  POLY* hole = Square(0.5);
  hole->attr |= kPolyHole;
  floor->chain = hole;
  hole->link = floor;
  hole->kind |= kLastSibling;
  OBJCT* onFloor = Elem(NewObject(), nullptr, Square(2));
  OBJCT* onHole = Elem(NewObject(), nullptr, Square(3));
  LinkChild(floor, onFloor);
  LinkChild(hole, onHole);
  for (int save = 0; save < 2; ++save) {
    ASSERT_EQ(1, CollectSaveNodes(kPartModel));
    EXPECT_EQ(2, Count(kCountObjct)) << "save " << save;
    EXPECT_EQ(4, Count(kCountPoly)) << "save " << save;
    FreeIndexTables();
  }
}

TEST_F(NodeIndex, AFullTableIsReportedOnceAndTheNodeLeftOut) {
  Elem(NewSlab(), &ModelHead, Square(1));
  LiveCounters[kCountPoly] = 0;  // the counter says there is no polygon
  LiveCounters[kCountSlab] = 1;
  LiveCounters[kCountVrtx] = 2;  // room for two of the four points
  BoxRecorder boxes({IDYES});
  ASSERT_EQ(1, CollectSaveNodes(kPartModel));
  EXPECT_EQ(2, Count(kCountVrtx));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("MemoryToIndexQ", boxes.boxes[0].caption);
  EXPECT_EQ(0u, boxes.boxes[0].text.find("Buffer overflow for type 0!"));
}

TEST_F(NodeIndex, ConstructorPointsEnterTheirPointsAndPlane) {
  SaveMode = kSaveModeBinary;
  CVRTX* set = NewCvrtx();
  PlaneEq eq = {1, 0, 0, -2};
  set->plane = FindPlane(&eq, nullptr);
  for (int i = 0; i < 3; ++i) {
    LINK* cell = NewLink();
    cell->item = NewVrtx();
    cell->next = set->points;
    set->points = cell;
  }
  LinkChild(&CnstrHead, set);
  ASSERT_EQ(1, CollectSaveNodes(kPartModel));
  EXPECT_EQ(1, Count(kCountCvrtx));
  EXPECT_EQ(3, Count(kCountVrtx));
  EXPECT_TRUE(InTable(kCountPlane, set->plane));
}

// ---- the load side -------------------------------------------------------------------------

class NodePointers : public LowerFileTest {
 protected:
  void Prepare(std::initializer_list<std::pair<int, int32_t>> counts, int version = 14) {
    memset(LoadCounts, 0, sizeof LoadCounts);
    for (auto& c : counts) LoadCounts[c.first] = c.second;
    LoadVersion = version;
    ASSERT_EQ(1, PreparePointers());
  }
};

TEST_F(NodePointers, NodesAreMadeFromTheHeaderCountsAndPlanesOnlyGetTheirArray) {
  Prepare({{kCountVrtx, 3}, {kCountPoly, 2}, {kCountStrng, 1}, {kCountPlane, 4},
           {kCountBuild, 1}, {kCountOrigo, 1}});
  for (int i = 0; i < 3; ++i) {
    VRTX* v = (VRTX*)IndexToAddr(kCountVrtx, i);
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(0u, v->modelRefs);
  }
  EXPECT_EQ(kKindPoly, NodeKind((Node*)IndexToAddr(kCountPoly, 1)));
  EXPECT_EQ(kKindBuild, NodeKind((Node*)IndexToAddr(kCountBuild, 0)));
  EXPECT_EQ(TextHead, IndexToAddr(kCountStrng, 0));
  EXPECT_EQ(nullptr, IndexToAddr(kCountPlane, 3)) << "filled by the plane section";
  EXPECT_NE(nullptr, IndexTables[kCountPlane].nodes);
  EXPECT_EQ(nullptr, IndexTables[kCountCvrtx].nodes);
}

struct BadIndex {
  int type;
  int32_t index;
  const char* caption;
  const char* text;
};

TEST_F(NodePointers, IndicesOutsideTheCountsAreReportedAndGiveNull) {
  Prepare({{kCountPoly, 2}});
  const BadIndex cases[] = {
      {kCountPoly, 2, "IndexToAddr", "Index 2 over/underflow at type 1 (POLY )!"},
      {kCountPoly, -5, "IndexToAddr", "Index -5 over/underflow at type 1 (POLY )!"},
      {kCountVrtx, 0, "IndexToAddr", "Index 0 over/underflow at type 0 (VRTX )!"},
      {21, 0, "MemoryFromIndex", "Unknown type 21!"},
  };
  for (const BadIndex& c : cases) {
    BoxRecorder boxes({IDYES});
    EXPECT_EQ(nullptr, IndexToAddr(c.type, c.index));
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ(c.caption, boxes.boxes[0].caption);
    EXPECT_EQ(0u, boxes.boxes[0].text.find(c.text)) << boxes.boxes[0].text;
  }
  BoxRecorder quiet;
  EXPECT_EQ(nullptr, IndexToAddr(kCountPoly, -1));
  EXPECT_EQ(nullptr, IndexToAddr(kCountPoly, -99));
  EXPECT_TRUE(quiet.boxes.empty());
}

TEST_F(NodePointers, NodeRefsFindTheirTables) {
  Prepare({{kCountPoly, 2}, {kCountCnstr, 3}, {kCountCvrtx, 1}});
  BoxRecorder boxes({IDYES});
  EXPECT_EQ(IndexToAddr(kCountPoly, 1), GetNode(0x8C, 1)) << "last-sibling bit ignored";
  EXPECT_EQ(&ModelHead, GetNode(0, -99));
  EXPECT_EQ(&CnstrHead, GetNode(0, -98));
  EXPECT_EQ(nullptr, GetNode(0x0C, -1));
  EXPECT_EQ(nullptr, GetNode(0, 0));
  EXPECT_EQ(IndexToAddr(kCountCvrtx, 0), GetNode(kKindCvrtx, 0));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(nullptr, GetNode(kKindGroup, 0));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("GetNode", boxes.boxes[0].caption);
}

TEST_F(NodePointers, InVersionThreeAConstructorPointRefNamesAConstructor) {
  Prepare({{kCountCnstr, 3}, {kCountCvrtx, 2}}, 3);
  EXPECT_EQ(nullptr, IndexTables[kCountCvrtx].nodes[0]) << "no points made before version 4";
  EXPECT_EQ(IndexToAddr(kCountCnstr, 2), GetNode(kKindCvrtx, 2));
  EXPECT_EQ(kKindCnstr, NodeKind(GetNode(kKindCvrtx, 2)));
}

TEST_F(NodePointers, ReferenceListsReadBackInFileOrder) {
  Prepare({{kCountPoly, 3}});
  ScratchFolder scratch;
  std::string bytes;
  auto word = [&](int32_t v) { bytes.append((const char*)&v, 4); };
  word(3);
  for (int i : {2, 0, -1}) {
    bytes += (char)(i < 0 ? 0 : kKindPoly);
    word(i);
  }
  word(-1);  // an empty list reads nothing more
  word(77);
  WriteWholeFile(scratch.File("l.bin"), bytes);
  SetModelFile(OpenModelFileHandle(scratch.File("l.bin").c_str()));
  LINK* list = ReadLinkList();
  ASSERT_EQ(3, CountLinks(list));
  EXPECT_EQ(IndexToAddr(kCountPoly, 2), list->item);
  EXPECT_EQ(IndexToAddr(kCountPoly, 0), list->next->item);
  EXPECT_EQ(nullptr, list->next->next->item);
  EXPECT_EQ(nullptr, ReadLinkList());
  int32_t after = 0;
  EXPECT_EQ(1, ModelRead(4, &after));
  EXPECT_EQ(77, after);
  FreeLinkList(&list);
  CloseModelFileHandle(GetModelFile());
  SetModelFile(-1);
}

TEST_F(NodePointers, ADamagedCountIsRefusedBeforeAnyCellIsMade) {
  Prepare({{kCountPoly, 1}});
  ScratchFolder scratch;
  std::string bytes;
  int32_t count = 1000000;
  bytes.append((const char*)&count, 4);
  bytes += (char)kKindPoly;
  int32_t zero = 0;
  bytes.append((const char*)&zero, 4);
  WriteWholeFile(scratch.File("l.bin"), bytes);
  SetModelFile(OpenModelFileHandle(scratch.File("l.bin").c_str()));
  BoxRecorder boxes({IDCANCEL});
  LINK* list = ReadLinkList();
  EXPECT_EQ(0, CountLinks(list));
  ASSERT_EQ(1u, boxes.boxes.size()) << "one damaged-file box, no short read";
  EXPECT_EQ(GetStringText(9008), boxes.boxes[0].caption);
  EXPECT_TRUE(ModelReadFailed());
  ClearModelFileErrors();
  FreeLinkList(&list);
  CloseModelFileHandle(GetModelFile());
  SetModelFile(-1);
}

// ---- reference lists written -------------------------------------------------------------

class LinkListText : public LowerFileTest {
 protected:
  // The text of a reference list of n polygons written in the text mode.
  std::string Written(int n) {
    std::vector<POLY*> polys;
    LINK* list = nullptr;
    for (int i = 0; i < n; ++i) {
      LINK* cell = NewLink();
      cell->item = NewPoly();
      cell->next = list;
      list = cell;
    }
    IndexTables[kCountPoly].nodes = new void*[n ? n : 1];
    IndexTables[kCountPoly].capacity = n;
    int i = 0;
    for (LINK* c = list; c; c = c->next) IndexTables[kCountPoly].nodes[i++] = c->item;
    IndexTables[kCountPoly].count = (uint32_t)n;
    SetModelFile(CreateModelFileHandle(scratch.File("t.txt").c_str()));
    SaveMode = kSaveModeText;
    WriteLinkList(list);
    CloseModelFileHandle(GetModelFile());
    SetModelFile(-1);
    delete[] IndexTables[kCountPoly].nodes;
    IndexTables[kCountPoly] = NodeIndexTable{};
    FreeLinkList(&list);
    return ReadWholeFile(scratch.File("t.txt"));
  }
  ScratchFolder scratch;
};

std::string Items(int from, int to) {
  std::string s;
  char item[16];
  for (int i = from; i <= to; ++i) {
    snprintf(item, sizeof item, " \xBA py%3d", i);
    s += item;
  }
  return s;
}

TEST_F(LinkListText, LinesEndAfterTheEighthItemAndThenEveryTenth) {
  EXPECT_EQ("   num  0 \r\n", Written(0));
  EXPECT_EQ("   num  3 " + Items(0, 2) + "\r\n", Written(3));
  EXPECT_EQ("   num  8 " + Items(0, 7) + "\r\n   \r\n", Written(8));
  EXPECT_EQ("   num 19 " + Items(0, 7) + "\r\n   " + Items(8, 17) + "\r\n   " + Items(18, 18) +
                "\r\n",
            Written(19));
}

TEST_F(LinkListText, TheBinaryFormIsACountAndNodeRefs) {
  Elem(NewSlab(), &ModelHead, (POLY*)Chain({Square(1), Square(2)}));
  ASSERT_EQ(1, CollectSaveNodes(kPartModel));
  LINK* list = nullptr;
  for (int i = 0; i < 2; ++i) {
    LINK* cell = NewLink();
    cell->item = IndexTables[kCountPoly].nodes[i];
    cell->next = list;
    list = cell;
  }
  LINK* empty = NewLink();  // a cell without item
  empty->next = list;
  list = empty;
  SetModelFile(CreateModelFileHandle(scratch.File("b.bin").c_str()));
  WriteLinkList(list);
  CloseModelFileHandle(GetModelFile());
  SetModelFile(-1);
  uint8_t second = (uint8_t)((Node*)IndexTables[kCountPoly].nodes[1])->kind;
  uint8_t first = (uint8_t)((Node*)IndexTables[kCountPoly].nodes[0])->kind;
  std::string want("\x03\0\0\0" "\0\xff\xff\xff\xff", 9);
  want += std::string(1, (char)second) + std::string("\x01\0\0\0", 4);
  want += std::string(1, (char)first) + std::string("\0\0\0\0", 4);
  EXPECT_EQ(want, ReadWholeFile(scratch.File("b.bin")));
  FreeLinkList(&list);
}

}  // namespace
