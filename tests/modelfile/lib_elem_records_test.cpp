// Library element records: an element written from model polygons reads back with the same
// polygons, holes, shared points and planes in a context of its own while the model stays as
// it was; sub-objects come back with their matrices and names and are filled from their own
// elements; an empty element is refused; damaged or foreign elements are refused with a
// message and change nothing.
#include "tests/modelfile/lib_elem_env.h"

#include "tests/modelfile/file_bytes.h"
#include "tests/modelfile/saved_model_support.h"

#include <string.h>

using namespace model_test;
using namespace model_file_test;
using namespace lib_elem_test;
using namespace saved_model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new lib_elem_test::Environment);

// Everything of the model that an element load must leave as it was.
struct ModelState {
  VRTX* points;
  PLANE* planes;
  PLANE* hyper;
  Node* child;
  std::vector<int32_t> counters;
  int live;
  // withBlocks: also the allocator's live blocks (a refused element leaves none behind)
  std::string Diff(const ModelState& o, bool withBlocks = true) const {
    std::string d;
    if (points != o.points) d += " points";
    if (planes != o.planes) d += " planes";
    if (hyper != o.hyper) d += " hyper";
    if (child != o.child) d += " child";
    for (int i = 0; i < kLiveCounterCount; ++i)
      if (counters[i] != o.counters[i])
        d += " counter" + std::to_string(i) + ":" + std::to_string(counters[i]) + "/" +
             std::to_string(o.counters[i]);
    if (withBlocks && live != o.live) d += " live";
    return d;
  }
  bool operator==(const ModelState& o) const {
    return points == o.points && planes == o.planes && hyper == o.hyper && child == o.child &&
           counters == o.counters && live == o.live;
  }
};
ModelState Snapshot() {
  std::vector<int32_t> c = Counters();
  c[kCountStrng] = 0;  // the names are shared and may grow
  return ModelState{VrtxHead, PlaneHead, HyperPlane, ModelHead.child, c, LiveBlocks()};
}

using LibElemRecordsTest = LibElemTest;

TEST_F(LibElemRecordsTest, AnElementReadsBackWithItsPolygonsHolesPointsAndPlanes) {
  std::vector<POLY*> faces = SampleFaces();
  std::vector<std::string> expected = DescribeList(faces);
  std::string bytes = WriteElement("box", Nodes(faces));
  // head, 12 distinct points, the line's plane only, three polygons and a hole with their
  // edges and one-byte blocks, the sub-object count
  EXPECT_EQ(10u + 12 * 25 + 1 * 105 + 4 * 28 + (4 + 4 + 4 + 2) * 9 + 4 * 1 + 4, bytes.size());
  LibElemHead head;
  memcpy(&head, bytes.data(), sizeof head);
  EXPECT_EQ(kSaveVersion, head.vers);
  EXPECT_EQ(0, head.refnum);
  EXPECT_EQ(12, head.pntnum);
  EXPECT_EQ(4, head.polynum);
  EXPECT_EQ(1, head.plnnum);

  ModelState before = Snapshot();
  BoxRecorder boxes;
  OpenedLibElem* e = ReadElement(bytes, "box");
  ASSERT_NE(nullptr, e);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ("", before.Diff(Snapshot(), false));
  EXPECT_EQ(kLoadModeModel, LoadMode);
  EXPECT_EQ(kSaveModeBinary, SaveMode);  // the writer puts the mode back

  EXPECT_EQ(expected, DescribeChain(e->root->chain));
  EXPECT_EQ(12, CountPoints(e->context.vrtxHead));
  EXPECT_STREQ("lib.lib", GetTextStr(e->root->libName));
  EXPECT_STREQ("box", GetTextStr(e->root->elemName));
  EXPECT_EQ(nullptr, e->root->child);
  // roots without last-sibling bits but the chain's end, the wall sharing the floor's points
  int roots = 0;
  POLY* floor = nullptr;
  POLY* wall = nullptr;
  for (Node* n = e->root->chain; n; n = IsLastSibling(n) ? nullptr : n->link) {
    ++roots;
    POLY* p = static_cast<POLY*>(n);
    EXPECT_EQ(0, p->attr & kPolyHole);
    if (p->chain) floor = p;
    if (p->shade == 5) wall = p;
    if (IsLastSibling(n)) {
      EXPECT_EQ(e->root, n->link);
    }
  }
  EXPECT_EQ(3, roots);
  ASSERT_NE(nullptr, floor);
  ASSERT_NE(nullptr, wall);
  POLY* hole = floor->chain;
  EXPECT_NE(0, hole->attr & kPolyHole);
  EXPECT_EQ(floor, hole->link);
  EXPECT_TRUE(IsLastSibling(hole));
  EXPECT_EQ(floor->edges->point, wall->edges->next->next->point);
  EXPECT_EQ(floor->edges->next->point, wall->edges->next->next->next->point);
  EXPECT_EQ(2u, floor->edges->point->modelRefs);
  // the element's planes are its own
  for (PLANE* p = e->context.planeHead; p; p = p->next)
    for (PLANE* m = PlaneHead; m; m = m->next) EXPECT_NE(m, p);
}

TEST_F(LibElemRecordsTest, SubObjectsComeBackWithMatricesAndNamesAndAreFilled) {
  std::vector<POLY*> inner = {Square(0)};
  WriteElement("inner", Nodes(inner));
  OBJCT* placed = NewObject();
  PutText("lib.lib", &placed->libName);
  PutText("inner", &placed->elemName);
  placed->matrix.m[3][2] = 4;  // lifted by 4
  placed->params = (InstParams*)Allocate(sizeof(InstParams));
  memset(placed->params, 0, sizeof(InstParams));
  placed->params->key = 7;
  OBJCT* nameless = NewObject();  // a library name of length 0
  PutText("inner", &nameless->elemName);
  std::vector<POLY*> own = {Line(1)};
  std::string bytes = WriteElement("outer", Nodes(own), {placed, nameless});

  LibElemReader = ReadElementFile;
  ModelState before = Snapshot();
  OpenedLibElem* e = ReadElement(bytes, "outer");
  ASSERT_NE(nullptr, e);
  EXPECT_EQ("", before.Diff(Snapshot(), false));
  std::vector<OBJCT*> subs;
  for (Node* n = e->root->child; n; n = IsLastSibling(n) ? nullptr : n->link)
    subs.push_back(static_cast<OBJCT*>(n));
  ASSERT_EQ(2u, subs.size());
  // chained newest first: the nameless one (read last) comes first; without a library name it
  // finds no element and loses its element name too
  EXPECT_EQ(nullptr, subs[0]->libName);
  EXPECT_EQ(nullptr, subs[0]->elemName);
  EXPECT_EQ(nullptr, subs[0]->chain);
  EXPECT_STREQ("lib.lib", GetTextStr(subs[1]->libName));
  EXPECT_STREQ("inner", GetTextStr(subs[1]->elemName));
  EXPECT_EQ(4.0, subs[1]->matrix.m[3][2]);
  ASSERT_NE(nullptr, subs[1]->params);
  EXPECT_EQ(7, subs[1]->params->key);
  EXPECT_EQ(kInstFromFile, subs[1]->params->flags);
  // its polygons are copies of the inner element, lifted, in the outer element's context
  ASSERT_NE(nullptr, subs[1]->chain);
  EXPECT_EQ(std::vector<std::string>{"n4 a0 s-1 pl0.0000,0.0000,1.0000,-4.0000(0.0000,0.0000,4.0000)"
                                     "(1.0000,0.0000,4.0000)(1.0000,1.0000,4.0000)(0.0000,1.0000,4.0000)"},
            DescribeChain(subs[1]->chain));
  bool inContext = false;
  for (PLANE* p = e->context.planeHead; p; p = p->next) inContext |= p == subs[1]->chain->plane;
  EXPECT_TRUE(inContext);
  FreeObject(placed);
  FreeObject(nameless);
}

TEST_F(LibElemRecordsTest, NothingToWriteGivesTheWarningAndAnEmptyFile) {
  BoxRecorder boxes;
  int result = -1;
  std::string bytes = WriteElement("none", {}, {}, &result);
  EXPECT_EQ(0, result);
  EXPECT_EQ("", bytes);
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("m9106", boxes.boxes[0].caption);
  EXPECT_EQ("m9107", boxes.boxes[0].text);
}

TEST_F(LibElemRecordsTest, CountedStringsKeepTheirLengthAndRefuseLongOnes) {
  std::string path = scratch.File("names.bin");
  int32_t file = CreateModelFileHandle(path.c_str());
  SetModelFile(file);
  WriteCountedString("Door");
  WriteCountedString("");
  WriteCountedString(nullptr);
  CloseModelFileHandle(file);
  std::string bytes = ReadWholeFile(path);
  EXPECT_EQ(std::string("\x05\0\0\0Door\0\0\0\0\0\0\0\0\0", 17), bytes);
  Bytes longName;
  longName.I32(300).Text(std::string(300, 'x'));
  WriteWholeFile(path, bytes + longName.b);
  file = OpenModelFileHandle(path.c_str());
  SetModelFile(file);
  char buffer[kCountedStringMax + 1];
  EXPECT_EQ(5, ReadCountedString(buffer));
  EXPECT_STREQ("Door", buffer);
  EXPECT_EQ(0, ReadCountedString(buffer));
  EXPECT_STREQ("", buffer);
  EXPECT_EQ(0, ReadCountedString(buffer));
  BoxRecorder boxes;
  EXPECT_EQ(-1, ReadCountedString(buffer));
  EXPECT_EQ(1u, boxes.boxes.size());
  CloseModelFileHandle(file);
  SetModelFile(-1);
}

// Byte offsets in the sample element: head, points, plane, first polygon record.
const size_t kPoints = 10, kPlanes = kPoints + 12 * 25, kPolys = kPlanes + 105;

struct Damage {
  const char* what;
  void (*apply)(std::string* b);
  const char* text;  // the message expected
};

void PutI16(std::string* b, size_t at, int16_t v) { memcpy(&(*b)[at], &v, 2); }
void PutI32(std::string* b, size_t at, int32_t v) { memcpy(&(*b)[at], &v, 4); }

const Damage kDamages[] = {
    {"more points than the file holds", [](std::string* b) { PutI16(b, 4, 30000); }, "m9114"},
    {"a negative polygon count", [](std::string* b) { PutI16(b, 6, -2); }, "m9114"},
    {"an element version of 0", [](std::string* b) { PutI16(b, 0, 0); }, "m9126"},
    {"a later element version", [](std::string* b) { PutI16(b, 0, kSaveVersion + 1); }, "m9126"},
    {"a point that is not a number",
     [](std::string* b) { memset(&(*b)[kPoints + 1], 0xFF, 8); }, "m9115"},
    {"a plane index beyond the table", [](std::string* b) { PutI32(b, kPolys + 15, 5); }, "m9114"},
    {"a hole index beyond the table", [](std::string* b) { PutI32(b, kPolys + 11, 4); }, "m9114"},
    {"an edge point beyond the table",
     [](std::string* b) { PutI32(b, kPolys + 28 + 5, 12); }, "m9114"},
    {"a polygon of another kind", [](std::string* b) { (*b)[kPolys] = 8; }, "m9114"},
    {"the file cut inside the polygons", [](std::string* b) { b->resize(kPolys + 40); }, "m9114"},
    {"the file cut before a polygon's block",
     [](std::string* b) {
       // the first polygon's count of edges made to reach exactly the end of the file
       uint16_t n = 0;
       memcpy(&n, &(*b)[kPolys + 19], 2);
       b->resize(kPolys + 28 + 9 * n);
       PutI16(b, 6, 1);  // one polygon
       PutI16(b, 8, 0);  // and no plane: the line's plane index goes too
       PutI32(b, kPolys + 15, -1);
       PutI32(b, kPolys + 2, -1);   // no next polygon
       PutI32(b, kPolys + 11, -1);  // and no hole
       b->erase(kPlanes, 105);
     },
     "m9114"},
    {"a sub-object count beyond the file",
     [](std::string* b) { PutI32(b, b->size() - 4, 1000); }, "m9114"},
    {"a sub-object with an overlong name",
     [](std::string* b) {
       PutI32(b, b->size() - 4, 1);
       Bytes s;
       for (int i = 0; i < 16; ++i) s.F64(i % 5 == 0 ? 1 : 0);
       s.I32(400).Text(std::string(400, 'n')).I32(0);
       s.Text(std::string(292, '\0'));
       b->append(s.b);
     },
     "m9114"},
};

TEST_F(LibElemRecordsTest, DamagedElementsAreRefusedAndChangeNothing) {
  std::vector<POLY*> faces = SampleFaces();
  std::string good = WriteElement("box", Nodes(faces));
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.what);
    std::string bytes = good;
    d.apply(&bytes);
    ModelState before = Snapshot();
    BoxRecorder boxes;
    EXPECT_EQ(nullptr, ReadElement(bytes, "box"));
    EXPECT_EQ("", before.Diff(Snapshot()));
    ASSERT_GE(boxes.boxes.size(), 1u);
    EXPECT_EQ(d.text, boxes.boxes[0].text);
    EXPECT_EQ(kLoadModeModel, LoadMode);
    EXPECT_FALSE(ModelReadFailed());
    ClearModelFileErrors();
  }
  // the good element still reads
  EXPECT_NE(nullptr, ReadElement(good, "box"));
}

TEST_F(LibElemRecordsTest, AnElementReadDuringAModelLoadKeepsTheLoadsTables) {
  std::vector<POLY*> faces = SampleFaces();
  std::string bytes = WriteElement("box", Nodes(faces));
  LoadCounts[kCountPoly] = 3;
  int32_t points = LoadCounts[kCountVrtx];
  LoadVersion = 12;
  void* table[3] = {faces[0], faces[1], faces[2]};
  IndexTables[kCountPoly].nodes = (void**)AllocMem(sizeof table);
  memcpy(IndexTables[kCountPoly].nodes, table, sizeof table);
  IndexTables[kCountPoly].count = 3;
  IndexTables[kCountPoly].capacity = 3;
  void** nodes = IndexTables[kCountPoly].nodes;
  LoadMode = kLoadModeMerge;
  ASSERT_NE(nullptr, ReadElement(bytes, "box"));
  EXPECT_EQ(nodes, IndexTables[kCountPoly].nodes);
  EXPECT_EQ(0, memcmp(table, IndexTables[kCountPoly].nodes, sizeof table));
  EXPECT_EQ(3, LoadCounts[kCountPoly]);
  EXPECT_EQ(points, LoadCounts[kCountVrtx]);
  EXPECT_EQ(12, LoadVersion);
  EXPECT_EQ(kLoadModeMerge, LoadMode);
}

// ---- elements of older versions ------------------------------------------------------------

// An element of an old head version: one unit square at height z (shade 5) in the point and
// polygon records of the version's file version, then tail (its sub-object block, if any).
// One old polygon record without plane, with its vertex entries and (from version 10) block.
void OldPoly(Bytes& b, int version, int kind, NodeRef next, int32_t hole, uint8_t flags,
             const std::vector<int32_t>& points) {
  b.U8(kind).Ref(next.kind, next.index).Ref(kKindObjct, -1).I32(hole);
  if (version <= 4) b.I32(0);  // bytes not used
  b.I32(-1).Raw<uint16_t>((uint16_t)points.size()).U8(0).U8(flags);  // no plane, state, flags
  if (version >= 7) b.U8(0);                                         // draw flags
  b.U8(0);                                                           // depth
  if (version <= 4)
    b.U8(5).U8(1);  // u8 shade, wire
  else
    b.I16(5).U8(1);
  for (int32_t v : points) {
    if (version >= 5) b.Raw<uint32_t>(0);
    b.U8(0).I32(v);
  }
  if (version >= 10) b.U8(0);  // the per-polygon block: nothing attached
}

// loneHole: the square gets a hole of one point.
std::string OldElement(int vers, double z, const std::string& tail, bool loneHole = false) {
  const int version = LibElemFileVersion(vers);
  Bytes b;
  b.I16((int16_t)vers).I16(0).I16(4).I16(loneHole ? 2 : 1).I16(0);
  for (Vec3 p : {Vec3{0, 0, z}, Vec3{1, 0, z}, Vec3{1, 1, z}, Vec3{0, 1, z}}) b.OldVrtx(0, p);
  OldPoly(b, version, kKindPoly, NodeRef{0, -1}, loneHole ? 1 : -1, 0, {0, 1, 2, 3});
  if (loneHole) OldPoly(b, version, 0x80 | kKindPoly, NodeRef{kKindPoly, 0}, -1, kPolyHole, {0});
  return b.b + tail;
}

// One old sub-object record: its f32 matrix (lifted by lift), element name, library name and,
// from file version 9, its instance parameters with the key.
std::string OldChild(int version, float lift, const std::string& elem, const std::string& lib,
                     int32_t key = 0) {
  Bytes b;
  for (int m = 0; m < 16; ++m) b.F32(m == 14 ? lift : (m % 5 == 0));
  b.I32((int32_t)elem.size() + 1).Text(elem + '\0');
  b.I32((int32_t)lib.size() + 1).Text(lib + '\0');
  if (version >= 9) {
    b.U8(2).U8(0).U8(0).U8(0).I32(key);
    b.Text(std::string(292 - 8, '\0'));
  }
  return b.b;
}

std::string I32Bytes(int32_t v) { return std::string((const char*)&v, 4); }

std::vector<OBJCT*> SubObjects(const OpenedLibElem* e) {
  std::vector<OBJCT*> subs;
  for (Node* n = e->root->child; n; n = IsLastSibling(n) ? nullptr : n->link)
    subs.push_back(static_cast<OBJCT*>(n));
  return subs;
}

class OldElemTest : public LibElemTest {
 protected:
  void TearDown() override {
    SetTempLibVersionsFlag(0);
    LibElemTest::TearDown();
  }
};

TEST_F(OldElemTest, OldElementsReadTheirPolygonsInTheLayoutOfTheirVersion) {
  for (int vers : {1, 2, 3, 6, 10}) {
    SCOPED_TRACE(vers);
    // elements from head version 5 on carry a sub-object block: here none
    std::string tail = vers >= 5 ? I32Bytes(0) : std::string();
    ModelState before = Snapshot();
    BoxRecorder boxes;
    OpenedLibElem* e = ReadElement(OldElement(vers, 1, tail));
    ASSERT_NE(nullptr, e);
    EXPECT_TRUE(boxes.boxes.empty()) << (boxes.boxes.empty() ? "" : boxes.boxes[0].text);
    EXPECT_EQ("", before.Diff(Snapshot(), false));
    EXPECT_EQ(std::vector<std::string>{"n4 a0 s5 pl0.0000,0.0000,1.0000,-1.0000(0.0000,0.0000,1.0000)"
                                       "(1.0000,0.0000,1.0000)(1.0000,1.0000,1.0000)(0.0000,1.0000,1.0000)"},
              DescribeChain(e->root->chain));
    EXPECT_EQ(nullptr, e->root->child);
    EXPECT_STREQ("elem", GetTextStr(e->root->elemName));
    EXPECT_EQ(kLoadModeModel, LoadMode);
  }
}

TEST_F(OldElemTest, AHoleOfOnePointStaysTheHoleOfItsRoot) {
  for (int vers : {1, 10}) {
    SCOPED_TRACE(vers);
    BoxRecorder boxes;
    OpenedLibElem* e = ReadElement(OldElement(vers, 0, vers >= 5 ? I32Bytes(0) : "", true));
    ASSERT_NE(nullptr, e);
    EXPECT_TRUE(boxes.boxes.empty());
    POLY* root = e->root->chain;
    ASSERT_NE(nullptr, root);
    EXPECT_TRUE(IsLastSibling(root) || !root->link);
    ASSERT_NE(nullptr, root->chain);
    const POLY* hole = static_cast<const POLY*>(root->chain);
    EXPECT_EQ(1, hole->count);
    EXPECT_EQ(kPolyHole, hole->attr);
    EXPECT_EQ(static_cast<Node*>(root), hole->link);
  }
}

TEST_F(OldElemTest, OldSubObjectsComeBackNamedPlacedAndFilled) {
  std::vector<POLY*> inner = {Square(0)};
  WriteElement("inner", Nodes(inner));
  DeletePoly(inner[0]);
  LibElemReader = ReadElementFile;
  struct Case {
    int vers;
    int32_t key;
  };
  for (const Case& c : {Case{6, 0}, Case{10, 31}}) {
    SCOPED_TRACE(c.vers);
    const int version = LibElemFileVersion(c.vers);
    std::string tail = I32Bytes(2) + OldChild(version, 4, "inner", "lib.lib", c.key) +
                       OldChild(version, 1, "gone", "lib.lib");
    BoxRecorder boxes;
    OpenedLibElem* e = ReadElement(OldElement(c.vers, 0, tail), "outer");
    ASSERT_NE(nullptr, e);
    EXPECT_TRUE(boxes.boxes.empty()) << (boxes.boxes.empty() ? "" : boxes.boxes[0].text);
    std::vector<OBJCT*> subs = SubObjects(e);
    ASSERT_EQ(2u, subs.size());
    // newest first: the one whose element cannot be had loses its names
    EXPECT_EQ(nullptr, subs[0]->elemName);
    EXPECT_EQ(nullptr, subs[0]->chain);
    EXPECT_STREQ("inner", GetTextStr(subs[1]->elemName));
    EXPECT_STREQ("lib.lib", GetTextStr(subs[1]->libName));
    EXPECT_EQ(4.0, subs[1]->matrix.m[3][2]);
    ASSERT_NE(nullptr, subs[1]->params);
    EXPECT_EQ(c.key, subs[1]->params->key);
    ASSERT_NE(nullptr, subs[1]->chain);
    EXPECT_EQ(4.0, subs[1]->chain->edges->point->pos.z) << "filled from its element, lifted";
    FreeOpenedLibElems();
  }
}

TEST_F(OldElemTest, AVersionFourElementCarriesSubObjectsOnlyWithTheOption) {
  std::vector<POLY*> inner = {Square(0)};
  WriteElement("inner", Nodes(inner));
  DeletePoly(inner[0]);
  LibElemReader = ReadElementFile;
  const std::string child = I32Bytes(1) + OldChild(9, 2, "inner", "lib.lib", 5);
  struct Case {
    const char* what;
    int option;
    std::string tail;
    size_t children;
  };
  const Case cases[] = {
      {"without the option the block is not read", 0, child, 0},
      {"with the option it is", 1, child, 1},
      {"with the option an element ending at the count has none", 1, "", 0},
      {"\"ELEM\" in place of the count means none", 1, "ELEM", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetTempLibVersionsFlag(c.option);
    BoxRecorder boxes;
    OpenedLibElem* e = ReadElement(OldElement(4, 0, c.tail), "outer");
    ASSERT_NE(nullptr, e);
    EXPECT_TRUE(boxes.boxes.empty()) << (boxes.boxes.empty() ? "" : boxes.boxes[0].text);
    ASSERT_EQ(c.children, SubObjects(e).size());
    if (c.children) {
      EXPECT_EQ(5, SubObjects(e)[0]->params->key);
    }
    FreeOpenedLibElems();
  }
}

TEST_F(OldElemTest, DamagedOldElementsAreRefusedAndChangeNothing) {
  struct Case {
    const char* what;
    int vers;
    std::string bytes;
  };
  std::string cutPoly = OldElement(6, 0, I32Bytes(0));
  cutPoly.resize(10 + 4 * 13 + 20);
  std::string badPoint = OldElement(6, 0, I32Bytes(0));
  memset(&badPoint[10 + 1], 0xFF, 4);  // a coordinate that is not a number
  std::string nanMatrix = OldChild(6, NAN, "inner", "lib.lib");
  std::string longName = OldChild(6, 0, std::string(300, 'n'), "lib.lib");
  const Case cases[] = {
      {"the file cut inside the polygons", 6, cutPoly},
      {"a point that is not a number", 6, badPoint},
      {"no sub-object count without the option", 6, OldElement(6, 0, "")},
      {"a negative sub-object count", 6, OldElement(6, 0, I32Bytes(-1))},
      {"a sub-object count beyond the file", 6, OldElement(6, 0, I32Bytes(1000))},
      {"a sub-object cut in its parameters", 10,
       OldElement(10, 0, I32Bytes(1) + OldChild(10, 0, "inner", "lib.lib").substr(0, 200))},
      {"a sub-object matrix that is not a number", 6, OldElement(6, 0, I32Bytes(1) + nanMatrix)},
      {"a sub-object name too long", 6, OldElement(6, 0, I32Bytes(1) + longName)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ModelState before = Snapshot();
    BoxRecorder boxes;
    EXPECT_EQ(nullptr, ReadElement(c.bytes));
    EXPECT_EQ("", before.Diff(Snapshot()));
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ(GetStringText(9008), boxes.boxes[0].caption);
    EXPECT_TRUE(boxes.boxes[0].text == "m9114" || boxes.boxes[0].text == "m9115")
        << boxes.boxes[0].text;
    EXPECT_EQ(kLoadModeModel, LoadMode);
    EXPECT_FALSE(ModelReadFailed());
    ClearModelFileErrors();
  }
}

TEST_F(LibElemRecordsTest, ElementVersionsNameFileVersions) {
  const int kCases[][2] = {{1, 3}, {2, 5}, {3, 7}, {4, 9}, {5, 5}, {11, 11}, {14, 14}};
  for (const auto& c : kCases) EXPECT_EQ(c[1], LibElemFileVersion(c[0])) << c[0];
}

}  // namespace
