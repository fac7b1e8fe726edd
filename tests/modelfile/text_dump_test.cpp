// The text dump: its header, note, mode and count lines, the exact lines of vertices, planes,
// elements, polygons with their edge lines, instances and the terrain, and the closing
// animation line.
#include "tests/modelfile/model_file_env.h"

#include <string.h>

using namespace model_test;
using namespace model_file_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_file_test::Environment);

class TextDump : public ModelFileTest {
 protected:
  void SetUp() override {
    ModelFileTest::SetUp();
    SaveMode = kSaveModeText;
  }
  void TearDown() override {
    CurrentTerrain = nullptr;
    ModelNote[0] = 0;
    ModelFileTest::TearDown();
  }
  std::string Dump(int parts) {
    int32_t file = CreateModelFileHandle(scratch.File("m.trc").c_str());
    EXPECT_TRUE(SaveModel(file, parts));
    CloseModelFileHandle(file);
    SetModelFile(-1);
    return ReadWholeFile(scratch.File("m.trc"));
  }
  // The line (without its CR LF) that begins with the prefix.
  static std::string LineOf(const std::string& text, const std::string& prefix) {
    size_t at = text.find("\r\n" + prefix);
    if (at == std::string::npos) return "(no line " + prefix + ")";
    at += 2;
    return text.substr(at, text.find("\r\n", at) - at);
  }
  ScratchFolder scratch;
};

TEST_F(TextDump, AnEmptyModelDumpsItsHeadCountsAndEndsWithoutAnimation) {
  strcpy(ModelNote, "first try");
  std::string text = Dump(kPartModel | kPartTexture);
  std::string counts;
  for (int type = 0; type < kIndexTypeCount; ++type) {
    char item[32];
    snprintf(item, sizeof item, "%s %3d      %s", CounterTag(type), type == kCountPlane ? 1 : 0,
             (type + 1) % 5 == 0 ? "\r\n" : "");
    counts += item;
  }
  std::string want = "Kormanexus v1.5     #15TXT\r\nNOTE:\r\nfirst try\r\nMODE: model texture \r\n" +
                     counts + "\r\nGetVersionQv: 15\r\n";
  EXPECT_EQ(want, text.substr(0, want.size()));
  EXPECT_EQ("MODELHEAD.child(NULL)", LineOf(text, "MODELHEAD"));
  EXPECT_EQ("CNSTRHEAD.child(NULL)", LineOf(text, "CNSTRHEAD"));
  const std::string end = "AnimHead: none\r\n";
  ASSERT_GE(text.size(), end.size());
  EXPECT_EQ(end, text.substr(text.size() - end.size()));
  EXPECT_EQ(std::string::npos, text.find("#VRTX")) << "no section tags";
}

TEST_F(TextDump, VerticesPlanesAndPolygonsHaveTheirLines) {
  POLY* p = PolyOn({{0, 0, 1}, {2, 0, 1}, {2, 3, 1}, {0, 3, 1}}, {0, 0, 1, -1});
  p->shade = 12;
  p->wire = 3;
  p->edges->point->undoRefs = 2;
  SLAB* slab = Elem(NewSlab(), &ModelHead, p);
  std::string text = Dump(kPartModel);
  ASSERT_EQ(1, CollectSaveNodes(kPartModel));
  int v0 = IndexFromAddr(p->edges->point, kCountVrtx);
  int v[4];
  int i = 0;
  for (EDGE* e = p->edges; e; e = e->next) v[i++] = IndexFromAddr(e->point, kCountVrtx);
  int plane = IndexFromAddr(p->plane, kCountPlane);
  FreeIndexTables();
  char line[200];
  snprintf(line, sizeof line, "VRTX %3d  (    0.0000,    0.0000,    1.0000) a:%2x cnt! 1[2]", v0,
           p->edges->point->flags);
  EXPECT_EQ(line, LineOf(text, std::string(line).substr(0, 9)));
  snprintf(line, sizeof line,
           "PLANE%3d  (    0.0000,    0.0000,    1.0000,   -1.0000) a:%2x cnt! 1", plane,
           p->plane->flags & ~kPlaneNamed);
  EXPECT_EQ(line, LineOf(text, std::string(line).substr(0, 9)));
  EXPECT_NE(std::string::npos, text.find("   base   (    0.0000,    0.0000,    1.0000)\r\n"));
  snprintf(line, sizeof line, "   num  1  \xBA py  0\r\n");
  EXPECT_NE(std::string::npos, text.find(line)) << "the plane's member list";
  snprintf(line, sizeof line, "POLY    0 next(%s  0) child(NULL  -1) hole( -1) pln(%3d) PSU LAST",
           KindTag(slab->kind), plane);
  EXPECT_EQ(line, LineOf(text, "POLY    0"));
  snprintf(line, sizeof line, "   n = 4 attr:%02x geom:%02x kind :00 shade 12 col  3", p->state,
           p->attr);
  EXPECT_EQ(line, LineOf(text, "   n = 4"));
  // four edges close their line after the fourth; no further line end
  snprintf(line, sizeof line,
           "Edges           \xBA 1. a: 0 v%3d \xBA 2. a: 0 v%3d \xBA 3. a: 0 v%3d \xBA 4. a: 0 v%3d\r\n"
           "AnimHead",
           v[0], v[1], v[2], v[3]);
  EXPECT_NE(std::string::npos, text.find(line)) << text;
  snprintf(line, sizeof line,
           "SLAB    0 next(MODELHEAD) child(NULL  -1) poly(  0) LAST");
  EXPECT_EQ(line, LineOf(text, "SLAB "));
}

TEST_F(TextDump, EdgeLinesBreakAfterTheFourthAndThenEveryFifthEdge) {
  POLY* p = NewPoly();
  for (int k = 0; k < 9; ++k) AppendNewVertex(p)->point->pos = Vec3{(double)k, k * 0.5, 0};
  Elem(NewSlab(), &ModelHead, p);
  std::string text = Dump(kPartModel);
  size_t at = text.find("Edges          ");
  ASSERT_NE(std::string::npos, at);
  std::string edges = text.substr(at, text.find("AnimHead", at) - at);
  // three lines: four edges, then five with three blanks in front, and no empty line
  size_t first = edges.find("\r\n");
  size_t second = edges.find("\r\n", first + 2);
  EXPECT_NE(std::string::npos, edges.find(" \xBA 4. a: 0 v"));
  EXPECT_EQ("   ", edges.substr(first + 2, 3));
  EXPECT_EQ(0u, edges.substr(first + 5).find(" \xBA 5."));
  EXPECT_EQ(edges.size() - 2, second) << edges;
}

TEST_F(TextDump, PointListsBreakAfterTheTwelfthPointAndThenEveryFifteenth) {
  struct Case {
    int points;
    std::vector<int> perLine;  // points on each line of the list
  };
  const Case cases[] = {{0, {0}}, {12, {12}}, {13, {12, 1}}, {27, {12, 15}}, {28, {12, 15, 1}}};
  for (const Case& c : cases) {
    ResetModel();
    ResetModelGlobals();
    CVRTX* set = NewCvrtx();
    for (int k = 0; k < c.points; ++k) {
      LINK* cell = NewLink();
      cell->item = NewVrtx();
      cell->next = set->points;
      set->points = cell;
    }
    LinkChild(&CnstrHead, set);
    std::string text = Dump(kPartModel);
    size_t at = text.find("\r\nCVRTX   0 next(CNSTRHEAD) pln( -1) LAST\r\n   Number");
    ASSERT_NE(std::string::npos, at) << c.points;
    std::string list = text.substr(at + 2, text.find("AnimHead", at) - at - 2);
    std::vector<std::string> lines;
    for (size_t from = list.find("\r\n") + 2, end; (end = list.find("\r\n", from)) != std::string::npos;
         from = end + 2)
      lines.push_back(list.substr(from, end - from));
    ASSERT_EQ(c.perLine.size(), lines.size()) << c.points << ":\n" << list;
    for (size_t l = 0; l < lines.size(); ++l) {
      std::string line = lines[l];
      std::string head = l == 0 ? "   Number" : "   ";
      EXPECT_EQ(0u, line.find(head)) << line;
      if (l == 0) line = line.substr(std::string("   Number 13:").size());
      else line = line.substr(3);
      // each point " %3d" and a blank after it, but for the point that ends a full line
      int k = c.perLine[l];
      bool full = k == (l == 0 ? 12 : 15);
      size_t width = 5 * k - (full ? 1 : 0);
      EXPECT_EQ(width, line.size()) << c.points << " line " << l << ": '" << line << "'";
    }
  }
}

TEST_F(TextDump, ALibraryInstanceHasNoPolygonFieldAndShowsItsNamesAndMatrix) {
  OBJCT* instance = NewObject();
  PutText("Chairs.lib", &instance->libName);
  PutText("Chair", &instance->elemName);
  instance->state = 0x04;
  Elem(instance, &ModelHead, Square(2));
  std::string text = Dump(kPartModel);
  std::string line = LineOf(text, "OBJECT");
  EXPECT_EQ("OBJECT  0 next(MODELHEAD) child(NULL  -1) prop:44  LAST", line)
      << "the state byte carries the done mark of the dump";
  EXPECT_NE(std::string::npos, text.find("\r\n   lib:Chairs.lib name:Chair\r\n"
                                         "    (    1.0000,    0.0000,    0.0000,    0.0000)\r\n"));
  EXPECT_NE(std::string::npos, text.find("POLY    0")) << "the dump lists the instance polygons";
}

TEST_F(TextDump, TheTerrainGivesTwoHeaderLinesAndNoGridPoints) {
  TRRN* terrain = NewTerrain();
  terrain->Nu = 2;
  terrain->Nv = 2;
  terrain->points = (TerrainPoint*)Allocate(4 * sizeof(TerrainPoint));
  memset(terrain->points, 0, 4 * sizeof(TerrainPoint));
  terrain->Ox = 1.5;
  terrain->DeltaV = 0.25;
  terrain->tflag = 3;
  CurrentTerrain = terrain;
  std::string text = Dump(kPartTerrain);
  EXPECT_EQ("TERRAIN next(trrn -1)  child(prcl -1) a:00 tflag:03 layer=0id=0 Nu=2 Nv=2",
            LineOf(text, "TERRAIN"));
  EXPECT_NE(std::string::npos,
            text.find("\r\n   Ox  =    1.5000 Oy  =    0.0000 cos   =    0.0000 sin   =    0.0000"
                      "\r\n   MaxU=    0.0000 MaxV=    0.0000 DeltaU=    0.0000 DeltaV=    0.2500"
                      "\r\nAnimHead: none\r\n"));
  EXPECT_EQ(std::string::npos, text.find("MODELHEAD")) << "no model part";
  FreeBlock(terrain->points);
  terrain->points = nullptr;
}

}  // namespace
