// Loading the site parts of a model file and the repairs of a load: parcels and a terrain come
// back the same with the model part, the terrain part or both (the whole text dump and the
// saved bytes compared before and after); parcels saved without their records are rebuilt;
// holes without plane end on their father's plane; equal plane records give one plane; a
// polygon of one vertex is dropped; damaged terrain sections are refused with their messages.
#include "tests/modelfile/saved_model_support.h"

#include <math.h>
#include <string.h>

#include <vector>

#include "display/display.h"
#include "shell/shell.h"
#include "terrain/terrain.h"

using namespace model_test;
using namespace model_file_test;
using namespace saved_model_test;

namespace {

std::string SiteStringSource() {
  std::string s = model_file_test::StringSource();
  for (int n = 9080; n <= 9117; ++n)
    model_test::AddPlaceholderText(&s, n);
  for (int n : {9006, 9007, 9148})
    model_test::AddPlaceholderText(&s, n);
  return s;
}

class SiteEnvironment : public StringFileEnvironment {
 public:
  SiteEnvironment() : StringFileEnvironment(SiteStringSource()) {}
};

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new SiteEnvironment);

std::string Word(int32_t v) { return std::string((const char*)&v, 4); }
std::string Short(int16_t v) { return std::string((const char*)&v, 2); }
std::string Double(double v) { return std::string((const char*)&v, 8); }

// A text of a chain and everything under it in tree order, with the fields that a file keeps
// (of a grid point's visibility byte the diagonal bits) and no addresses: the same for a model and its copy read back, whatever memory each got.
// A chain whose last node does not link back to its father says so.
std::string Num(double v) {
  char text[40];
  snprintf(text, sizeof text, "%.6g", v);
  return text;
}

std::string ChainText(const Node* first, const Node* father, int depth);

std::string PolyText(const POLY* p, int depth) {
  std::string t = std::string(depth * 2, ' ') + "POLY n=" + std::to_string(p->count) +
                  " state=" + std::to_string(p->state) + " attr=" + std::to_string(p->attr) +
                  " draw=" + std::to_string(p->drawFlags) + " shade=" + std::to_string(p->shade) +
                  " wire=" + std::to_string(p->wire) + " depth=" + std::to_string(p->depth);
  if (p->plane)
    t += " plane(" + Num(p->plane->eq.a) + "," + Num(p->plane->eq.b) + "," +
         Num(p->plane->eq.c) + "," + Num(p->plane->eq.d) + ")";
  for (EDGE* e = p->edges; e; e = e->next)
    t += " (" + Num(e->point->pos.x) + "," + Num(e->point->pos.y) + "," + Num(e->point->pos.z) +
         " w" + std::to_string(e->word) + " f" + std::to_string(e->flags) + ")";
  t += "\n";
  t += ChainText(p->chain, p, depth + 1);
  t += ChainText(p->child, p, depth + 1);
  return t;
}

std::string ChainText(const Node* first, const Node* father, int depth) {
  std::string t;
  for (const Node* n = first; n; n = IsLastSibling(n) ? nullptr : n->link) {
    if (!IsLastSibling(n) && !n->link) t += "(chain without end)\n";
    if (IsLastSibling(n) && n->link != father) t += "(last node links elsewhere)\n";
    if (NodeKind(n) == kKindPoly) {
      t += PolyText(static_cast<const POLY*>(n), depth);
      continue;
    }
    t += std::string(depth * 2, ' ') + KindTag(NodeKind(n)) + " state=" +
         std::to_string(n->state) + " attr=" + std::to_string(n->attr);
    if (NodeKind(n) == kKindBuild) t += " height=" + Num(static_cast<const BUILD*>(n)->floorHeight);
    if (NodeKind(n) == kKindSlab) t += " thick=" + Num(static_cast<const SLAB*>(n)->thickness);
    t += "\n";
    if (NodeKind(n) == kKindParcl || NodeKind(n) == kKindSlab)
      t += ChainText(static_cast<const ChainNode*>(n)->chain, n, depth + 1);
    t += ChainText(n->child, n, depth + 1);
  }
  return t;
}

std::string TerrainText(const TRRN* t) {
  if (!t) return "no terrain\n";
  std::string s = "TRRN state=" + std::to_string(t->state) + " attr=" + std::to_string(t->attr) +
                  " tflag=" + std::to_string(t->tflag) + " id=" + std::to_string(t->id) +
                  " Nu=" + std::to_string(t->Nu) + " Nv=" + std::to_string(t->Nv);
  for (double v : {t->Ox, t->Oy, t->cos, t->sin, t->MaxU, t->MaxV, t->DeltaU, t->DeltaV})
    s += " " + Num(v);
  s += t->link ? " next!" : "";
  s += "\n";
  if (t->points)
    for (int k = 0; k < t->Nu * t->Nv; ++k) {
      const TerrainPoint& p = t->points[k];
      s += "  (" + Num(p.pos.x) + "," + Num(p.pos.y) + "," + Num(p.pos.z) + ") e" +
           std::to_string(p.attr) + " f" + std::to_string(p.vattr & kTerrainDiagonalBits) +
           " " + std::to_string(p.cols[0]) + "/" + std::to_string(p.cols[1]) + "\n";
    }
  s += ChainText(t->walls, t, 1);
  s += ChainText(t->child, t, 1);
  return s;
}

// The model part and the terrain part of the model, and the count lines of the text dump.
std::string SiteText(int parts) {
  std::string s;
  if (parts & kPartModel) s += ChainText(ModelHead.child, &ModelHead, 0);
  if (parts & kPartTerrain) s += TerrainText(CurrentTerrain);
  return s;
}

int VrtxCount() {
  int n = 0;
  for (VRTX* v = VrtxHead; v; v = v->next) ++n;
  return n;
}

class LoadSite : public ModelFileTest {
 protected:
  void SetUp() override {
    ModelFileTest::SetUp();
    ResetLayers();
    // the terrain shown, shaded, whole, without density lines: its walls are drawn
    PressPanelItem(kItemTerrainShown);
    TerrainDisplay = 0;
  }
  void TearDown() override {
    ReleasePanelItem(kItemTerrainShown);
    TerrainDisplay = 0;
    SetPtrProbing(0);
    ModelNote[0] = 0;
    ResetLayers();
    LoadMode = kLoadModeModel;
    NewModel();
    ModelFileTest::TearDown();
  }
  std::string Save(int parts, int mode, const char* name) {
    SaveMode = mode;
    std::string bytes = SavedModelBytes(scratch, parts, name);
    SaveMode = kSaveModeBinary;
    return bytes;
  }
  std::string Bytes(int parts) { return Save(parts, kSaveModeBinary, "m.kxm"); }
  std::string Dump(int parts) { return Save(parts, kSaveModeText, "m.trc"); }
  int Load(const std::string& bytes) { return LoadModelBytes(scratch, bytes); }
  void Clear() {
    NewModel();
    ModelNote[0] = 0;
    ASSERT_EQ(nullptr, ModelHead.child);
    ASSERT_EQ(nullptr, CurrentTerrain);
  }

  // A terrain of 3 x 2 grid points with a side wall and a parcel (with its outline and a
  // building) under it; under ModelHead two parcels, the first with its outline and a
  // building with a slab, the second with its outline only, then a building of its own.
  void BuildSite() {
    TRRN* t = NewTerrain();
    t->Nu = 3;
    t->Nv = 2;
    t->id = 2;
    t->state = 0x05;
    t->attr = 3;
    t->tflag = 0x40;
    t->Ox = 10;
    t->Oy = -4;
    t->cos = 1;
    t->MaxU = 20;
    t->MaxV = 10;
    t->DeltaU = t->DeltaV = 10;
    t->points = (TerrainPoint*)Allocate(6 * sizeof(TerrainPoint));
    memset(t->points, 0, 6 * sizeof(TerrainPoint));
    for (int k = 0; k < 6; ++k) {
      TerrainPoint& p = t->points[k];
      p.pos = Vec3{10.0 * (k % 3), 10.0 * (k / 3), 0.5 * k};
      p.attr = (uint8_t)k;
      p.vattr = k % 2 ? 0x04 : 0x08;
      p.cols[0] = (uint16_t)(100 + k);
      p.cols[1] = (uint16_t)(200 + k);
    }
    POLY* wall = PolyOn({{0, 0, 0}, {20, 0, 0}, {20, 0, -1}, {0, 0, -1}}, {0, 1, 0, 0});
    wall->drawFlags |= kDrawTerrainPoly;
    t->walls = wall;  // the terrain's polygon chain ends at the terrain
    wall->link = t;
    wall->kind |= kLastSibling;
    PARCL* onTerrain = Elem(NewParcel(), nullptr, Square(0.5));
    onTerrain->attr = 6;
    LinkChild(t, onTerrain);
    CurrentTerrain = t;

    PARCL* first = Elem(NewParcel(), nullptr, Square(0));
    first->attr = 5;
    PARCL* second = Elem(NewParcel(), nullptr, Square(0.25));
    BUILD* alone = NewBuild();
    alone->floorHeight = 4.5;
    LinkChild(&ModelHead, Chain({first, second, alone}));
    BUILD* inParcel = Elem(NewBuild(), first);
    inParcel->floorHeight = 3.25;
    Elem(NewSlab(), inParcel, Square(1))->thickness = 0.2;
  }
  ScratchFolder scratch;
};

TEST_F(LoadSite, ParcelsAndTheTerrainLoadBackTheSameWithEachPart) {
  struct Case {
    const char* what;
    int parts;
  };
  const Case cases[] = {
      {"both parts", kPartModel | kPartTerrain},
      {"terrain part", kPartTerrain},
      {"model part", kPartModel},
  };
  for (const Case& c : cases) {
    Clear();
    BuildSite();
    const std::string before = Dump(c.parts);
    const std::string site = SiteText(c.parts);
    const std::string bytes = Bytes(c.parts);
    Clear();
    BoxRecorder boxes;
    ASSERT_EQ(1, Load(bytes)) << c.what;
    EXPECT_TRUE(boxes.boxes.empty()) << c.what << ": " << boxes.boxes[0].text;
    // The dump's tables are in address order, which memory reused from earlier models
    // changes from one load to the next: the dump's count lines are compared, and every record
    // through the tree walk; saved again, the file has the same length.
    const std::string after = Dump(c.parts);
    EXPECT_EQ(before.substr(0, before.find("GetVersionQv")),
              after.substr(0, after.find("GetVersionQv")))
        << c.what;
    EXPECT_EQ(before.size(), after.size()) << c.what;
    std::string want = site;
    // a parcel without record in the file comes back with the attribute of a new parcel
    if (!(c.parts & kPartTerrain)) want.replace(want.find("attr=5"), 6, "attr=0");
    EXPECT_EQ(want, SiteText(c.parts)) << c.what;
    EXPECT_NE(std::string::npos, site.find("PARCL")) << c.what;
    EXPECT_EQ(bytes.size(), Bytes(c.parts).size()) << c.what;
    if (c.parts & kPartTerrain) {
      TRRN* t = CurrentTerrain;
      ASSERT_NE(nullptr, t) << c.what;
      EXPECT_EQ(nullptr, t->link);
      EXPECT_EQ(3, t->Nu);
      EXPECT_EQ(2, t->Nv);
      EXPECT_EQ(0x40, t->tflag);
      ASSERT_NE(nullptr, t->points);
      EXPECT_EQ(2.5, t->points[5].pos.z);
      EXPECT_EQ(205, t->points[5].cols[1]);
      ASSERT_NE(nullptr, t->child);
      EXPECT_EQ(kKindParcl, NodeKind(t->child));
      EXPECT_EQ(6, t->child->attr);
      EXPECT_EQ(t->child, GetFather(static_cast<PARCL*>(t->child)->chain));
      ASSERT_NE(nullptr, t->walls);
      EXPECT_EQ(static_cast<Node*>(t), GetFather(t->walls));
    } else {
      EXPECT_EQ(nullptr, CurrentTerrain) << c.what;
    }
    if (!(c.parts & kPartModel)) {
      EXPECT_EQ(nullptr, ModelHead.child) << c.what;
      continue;
    }
    // the model's parcels, whether their records were in the file or not
    Node* first = ModelHead.child;
    ASSERT_NE(nullptr, first) << c.what;
    ASSERT_EQ(kKindParcl, NodeKind(first)) << c.what;
    ASSERT_NE(nullptr, first->child) << c.what;
    EXPECT_EQ(3.25, static_cast<BUILD*>(first->child)->floorHeight) << c.what;
    EXPECT_EQ(first, GetFather(first->child)) << c.what;
    POLY* outline = static_cast<PARCL*>(first)->chain;
    ASSERT_NE(nullptr, outline) << c.what;
    EXPECT_EQ(first, GetFather(outline)) << c.what;
    Node* second = first->link;
    ASSERT_NE(nullptr, second) << c.what;
    ASSERT_EQ(kKindParcl, NodeKind(second)) << c.what;
    EXPECT_NE(nullptr, static_cast<PARCL*>(second)->chain) << c.what;
    EXPECT_EQ(nullptr, second->child) << c.what;
    Node* alone = second->link;
    ASSERT_NE(nullptr, alone) << c.what;
    ASSERT_EQ(kKindBuild, NodeKind(alone)) << c.what;
    EXPECT_TRUE(IsLastSibling(alone)) << c.what;
    EXPECT_EQ(&ModelHead, alone->link) << c.what;
  }
}

TEST_F(LoadSite, ParcelsSavedWithTheModelPartAloneAreCountedButHaveNoRecords) {
  BuildSite();
  std::string bytes = Bytes(kPartModel);
  EXPECT_EQ(std::string::npos, bytes.find("#PARCEL"));
  EXPECT_EQ(std::string::npos, bytes.find("#TERRAIN"));
  size_t table = bytes.find('\0', kHeaderLineSize) + 1 + 4;
  EXPECT_EQ(Word(2), bytes.substr(table + 4 * kCountParcl, 4));
  Clear();
  BoxRecorder boxes;
  EXPECT_EQ(1, Load(bytes));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(2, LiveCounters[kCountParcl]);
}

// Chains under ModelHead with parcels in several places, saved with the model part alone: each
// parcel gets its outline and children back and the chain its order.
TEST_F(LoadSite, ParcelsWithoutRecordsAreRebuiltWhereverTheyStandInTheChain) {
  const char* const layouts[] = {"P", "BP", "PB", "BPBP", "PBBP"};
  for (const char* layout : layouts) {
    Clear();
    std::vector<Node*> chain;
    double height = 0;
    for (const char* k = layout; *k; ++k) {
      height += 1;
      if (*k == 'P') {
        PARCL* parcel = Elem(NewParcel(), nullptr, Square(height));
        Elem(NewBuild(), parcel)->floorHeight = height;
        chain.push_back(parcel);
      } else {
        BUILD* building = NewBuild();
        building->floorHeight = height;
        chain.push_back(building);
      }
    }
    Node* first = chain[0];
    for (size_t i = 0; i + 1 < chain.size(); ++i) chain[i]->link = chain[i + 1];
    LinkChild(&ModelHead, first);
    const std::string bytes = Bytes(kPartModel);  // the save marks what it saved
    const std::string want = SiteText(kPartModel);
    ASSERT_EQ(std::string::npos, bytes.find("#PARCEL")) << layout;
    Clear();
    BoxRecorder boxes;
    ASSERT_EQ(1, Load(bytes)) << layout;
    EXPECT_TRUE(boxes.boxes.empty()) << layout;
    Dump(kPartModel);  // the same save marks as before
    EXPECT_EQ(want, SiteText(kPartModel)) << layout;
  }
}

// A terrain part alone cannot hold buildings that stand on the terrain's parcels: such a file
// is refused before the model is touched.
TEST_F(LoadSite, ATerrainPartWithBuildingsOnItsParcelsIsRefused) {
  BuildSite();
  Elem(NewBuild(), CurrentTerrain->child);
  const std::string bytes = Bytes(kPartTerrain);
  const std::string before = Dump(kPartModel | kPartTerrain);
  BoxRecorder boxes;
  EXPECT_EQ(0, Load(bytes));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ(GetStringText(9080), boxes.boxes[0].caption);
  EXPECT_EQ(GetStringText(9116), boxes.boxes[0].text);
  EXPECT_EQ(before, Dump(kPartModel | kPartTerrain));
}

// A parcel record of another kind is reported and read on as a parcel: its node was made
// for a parcel, and a node of a larger kind would be read and written beyond it.
TEST_F(LoadSite, AParcelRecordOfAnotherKindIsReportedAndStaysAParcel) {
  BuildSite();
  std::string bytes = Bytes(kPartModel | kPartTerrain);
  const std::string want = SiteText(kPartModel | kPartTerrain);
  size_t record = bytes.find("#PARCEL") + 7;
  bytes[record] = (char)((bytes[record] & 0xF0) | kKindObjct);
  Clear();
  BoxRecorder boxes;
  ASSERT_EQ(1, Load(bytes));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ(GetStringText(9086), boxes.boxes[0].caption);
  EXPECT_EQ(GetStringText(9089), boxes.boxes[0].text);
  Dump(kPartModel | kPartTerrain);
  EXPECT_EQ(want, SiteText(kPartModel | kPartTerrain));
}

TEST_F(LoadSite, OnlyTheDiagonalBitsOfAGridPointSurvive) {
  TerrainDisplay = kTerrainDensityLines;  // nothing is hidden by the display flags
  BuildSite();
  std::string bytes = Bytes(kPartTerrain);
  size_t grid = bytes.find("#TERRAIN") + 8 + sizeof(TerrainFileRecord);
  bytes[grid + 30 + 25] = (char)0xFF;  // point flags of the second point
  Clear();
  ASSERT_EQ(1, Load(bytes));
  ASSERT_NE(nullptr, CurrentTerrain);
  EXPECT_EQ(0x0C, CurrentTerrain->points[1].vattr);
  EXPECT_EQ(0x08, CurrentTerrain->points[0].vattr);
}

// A loaded terrain comes back with its derived data made for the current view (normals and
// planes of the positions read, the visibility bits from the marks, the stored diagonals), its
// work fields cleared, and the terrain display in line with the status item.
TEST_F(LoadSite, ALoadedTerrainHasItsGridDataMadeAndItsDisplayInLine) {
  BuildSite();
  for (int k = 0; k < 6; ++k) {
    CurrentTerrain->points[k].flag = 0x77;
    CurrentTerrain->points[k].par = 0.5;
  }
  // the file's state blocks carry the status item with them
  const std::string shownBytes = Bytes(kPartTerrain);
  ReleasePanelItem(kItemTerrainShown);
  const std::string hiddenBytes = Bytes(kPartTerrain);
  for (bool shown : {true, false}) {
    Clear();
    TerrainDisplay = shown ? kTerrainHidden : 0;
    ASSERT_EQ(1, Load(shown ? shownBytes : hiddenBytes)) << shown;
    TRRN* t = CurrentTerrain;
    ASSERT_NE(nullptr, t);
    // the grid is the plane z = 0.05 x + 0.15 y
    Vec3 n = {-0.05, -0.15, 1};
    VecNormalize(&n, &n);
    for (int k = 0; k < 6; ++k) {
      const TerrainPoint& p = t->points[k];
      EXPECT_EQ(ViewGeneration, p.stamp) << k;
      EXPECT_EQ(0, p.flag) << k;
      EXPECT_EQ(0.0, p.par) << k;
      EXPECT_NEAR(n.x, p.normal.x, 1e-12) << k;
      EXPECT_NEAR(n.y, p.normal.y, 1e-12) << k;
      EXPECT_NEAR(n.z, p.normal.z, 1e-12) << k;
    }
    for (int cell : {0, 1}) {
      EXPECT_NEAR(n.y, t->points[cell].plane1[1], 1e-12) << cell;
      EXPECT_NEAR(n.z, t->points[cell].plane2[2], 1e-12) << cell;
    }
    // the attr bytes 0 to 5 mark density lines, hidden with the display's density lines
    const uint8_t vattr[] = {0x08, 0x04 | kGridHiddenU, 0x08 | kGridHiddenV,
                             0x04 | kGridHiddenU | kGridHiddenV, 0x08, 0x04 | kGridHiddenU};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(vattr[k], t->points[k].vattr) << k;
    EXPECT_EQ(shown ? 0 : kTerrainHidden, TerrainDisplay);
    EXPECT_EQ(shown ? 0 : kTerrainWallOff, t->walls->state & kTerrainWallOff);
  }
}

TEST_F(LoadSite, DamagedSiteSectionsAreRefusedWithTheirMessages) {
  BuildSite();
  const std::string good = Bytes(kPartModel | kPartTerrain);
  const size_t terrain = good.find("#TERRAIN");
  const size_t record = terrain + 8;
  const size_t grid = record + sizeof(TerrainFileRecord);
  const size_t parcels = good.find("#PARCEL") + 7;
  const size_t table = good.find('\0', kHeaderLineSize) + 1 + 4;
  auto patched = [&](size_t at, const std::string& bytes) {
    std::string s = good;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  struct Case {
    const char* what;
    std::string file;
    int caption, text;
    bool atHeader;  // refused before the model is touched
  };
  const Case cases[] = {
      {"negative row length", patched(record + 16, Short(-3)), 9008, 9114, false},
      {"negative row count", patched(record + 18, Short(-1)), 9008, 9114, false},
      {"more grid points than the file holds", patched(record + 16, Short(30000)), 9008, 9114,
       false},
      {"file cut in the grid", good.substr(0, grid + 45), 9008, 9114, false},
      {"origin not a number", patched(record + 20, Double(NAN)), 9008, 9115, false},
      {"grid step infinite", patched(record + 20 + 7 * 8, Double(INFINITY)), 9008, 9115, false},
      {"grid point far out", patched(grid + 30 + 16, Double(1e300)), 9008, 9115, false},
      {"terrain tag", patched(terrain + 1, "X"), 9088, 9098, false},
      {"parcel tag", patched(parcels - 2, "X"), 9088, 9089, false},
      {"parcel polygon out of range", patched(parcels + 12, Word(100000)), 9008, 9007, false},
      {"terrain's parcel out of range", patched(record + 5, Word(7)), 9008, 9007, false},
      {"two terrains counted", patched(table + 4 * kCountTrrn, Word(2)), 9008, 9114, true},
  };
  for (const Case& c : cases) {
    Clear();
    BuildSite();
    strcpy(ModelNote, "site");
    const std::string before = Dump(kPartModel | kPartTerrain);
    BoxRecorder boxes;
    EXPECT_EQ(0, Load(c.file)) << c.what;
    ASSERT_FALSE(boxes.boxes.empty()) << c.what;
    EXPECT_EQ(GetStringText(c.caption), boxes.boxes[0].caption) << c.what;
    EXPECT_NE(std::string::npos, boxes.boxes[0].text.find(GetStringText(c.text)))
        << c.what << ": " << boxes.boxes[0].text;
    // refused at the header or in a later section, the model stays as it was
    EXPECT_STREQ("site", ModelNote) << c.what;
    EXPECT_EQ(before, Dump(kPartModel | kPartTerrain)) << c.what;
  }
}

// A file refused after its terrain became the model's (in its tail or its layer table, or cut
// where one of their parts begins): the terrain is freed once with its parcels, and the model in force comes back whole. The
// checking allocator would show a second free of a parcel as its "Free" box.
TEST_F(LoadSite, AFileRefusedAfterItsTerrainWasTakenFreesItOnce) {
  // parcels on the terrain, each with its outline and a building: a second walk through them
  // once freed reads what the allocator has made of their memory meanwhile
  auto buildSite = [this] {
    BuildSite();
    for (int i = 0; i < 24; ++i) {
      PARCL* parcel = Elem(NewParcel(), nullptr, Square(1 + i));
      Elem(NewBuild(), parcel)->floorHeight = 3 + i;
      LinkChild(CurrentTerrain, parcel);
    }
  };
  buildSite();
  const std::string good = Bytes(kPartModel | kPartTerrain);
  const size_t layers = good.size() - 2 - 256 * 9;  // the layer table ends the file
  const size_t context = layers - 4 - 4 - 5 * 4;    // no active element, no animation pair
  ASSERT_EQ(std::string("\xff\xff\xff\xff", 4), good.substr(layers - 4, 4)) << "pairs end";
  ASSERT_EQ(Word(0), good.substr(layers - 8, 4)) << "empty active list";
  struct Case {
    const char* what;
    std::string file;
    int text;
  };
  const Case cases[] = {
      // refused with the warning of a file cut short, never the stop box that ends the program
      {"cut in the layer table", good.substr(0, good.size() - 100), 9006},
      // a current file always carries its whole tail: one cut where a part of it begins is
      // still a file cut short
      {"cut before the tail", good.substr(0, context), 9006},
      {"cut behind the current context", good.substr(0, context + 5 * 4), 9006},
      {"cut behind the active list", good.substr(0, layers - 4), 9006},
      {"cut before the layer table", good.substr(0, layers), 9006},
      {"current plane out of range", good.substr(0, context) + Word(5000) +
                                         good.substr(context + 4),
       9007},
  };
  for (const Case& c : cases) {
    Clear();
    buildSite();
    strcpy(ModelNote, "site");
    const std::string before = Dump(kPartModel | kPartTerrain);
    const int blocks = LiveBlocks();
    const std::vector<int32_t> counters = Counters();
    GoOnBoxes boxes;
    EXPECT_EQ(0, Load(c.file)) << c.what;
    EXPECT_EQ(counters, Counters()) << c.what;
    EXPECT_EQ(blocks, LiveBlocks()) << c.what << ": nothing of the file stays allocated";
    EXPECT_EQ(1, boxes.count) << c.what << ": " << boxes.last;
    EXPECT_EQ(std::string(GetStringText(9008)) + "|" + GetStringText(c.text), boxes.last)
        << c.what;
    EXPECT_STREQ("site", ModelNote) << c.what;
    EXPECT_EQ(before, Dump(kPartModel | kPartTerrain)) << c.what;
  }
}

// A current file cut anywhere in its tail or its layer table, between two of their parts or
// inside one (the active list's references included), is refused with one box, and the model in
// force stays as it was.
TEST_F(LoadSite, ACurrentFileCutAnywhereInItsTailIsRefusedWithOneBox) {
  auto buildSite = [this] {
    BuildSite();
    for (int i = 0; i < 2; ++i) {
      PARCL* parcel = Elem(NewParcel(), nullptr, Square(1 + i));
      BUILD* build = Elem(NewBuild(), parcel);
      LinkChild(CurrentTerrain, parcel);
      build->state |= kStateActive;
      LINK* cell = NewLink();
      cell->item = build;
      cell->next = ActiveHead;
      ActiveHead = cell;
    }
  };
  buildSite();
  const std::string good = Bytes(kPartModel | kPartTerrain);
  const size_t layers = good.size() - 2 - 256 * 9;
  const size_t context = layers - 4 - (4 + 2 * 5) - 5 * 4;  // two active references of 5 bytes
  ASSERT_EQ(Word(2), good.substr(context + 5 * 4, 4)) << "two active elements";
  {
    Clear();
    GoOnBoxes boxes;
    ASSERT_EQ(1, Load(good));
    ASSERT_EQ(0, boxes.count) << boxes.last;
  }
  std::vector<size_t> cuts;
  for (size_t cut = context; cut < layers + 16; ++cut) cuts.push_back(cut);
  for (size_t cut = layers + 16; cut < good.size(); cut += 97) cuts.push_back(cut);
  for (size_t cut : cuts) {
    Clear();
    buildSite();
    strcpy(ModelNote, "site");
    const std::string before = Dump(kPartModel | kPartTerrain);
    GoOnBoxes boxes;
    EXPECT_EQ(0, Load(good.substr(0, cut))) << "cut at " << cut;
    EXPECT_EQ(1, boxes.count) << "cut at " << cut << ": " << boxes.last;
    EXPECT_STREQ("site", ModelNote) << "cut at " << cut;
    EXPECT_EQ(before, Dump(kPartModel | kPartTerrain)) << "cut at " << cut;
  }
}

// A wall face with two holes: one stored off the face's plane (parallel to it, 0.5 away, and
// in the active list), one on it sharing two points with a reveal polygon of the wall.
TEST_F(LoadSite, AHoleWithoutPlaneEndsOnItsFathersPlane) {
  POLY* face = PolyOn({{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}}, {0, 1, 0, 0});
  POLY* off = PolyOn({{1, 0.5, 1}, {2, 0.5, 1}, {2, 0.5, 2}, {1, 0.5, 2}}, {0, 1, 0, -0.5});
  off->attr |= kPolyHole;
  off->shade = 9;
  off->edges->word = 0xABCD;
  POLY* on = PolyOn({{3, 0, 1}, {3.5, 0, 1}, {3.5, 0, 2}, {3, 0, 2}}, {0, 1, 0, 0});
  on->attr |= kPolyHole;
  AdoptPolys(face, off);
  AdoptPolys(face, on);
  POLY* reveal = NewPoly();
  EdgeCursor cells = StartEdges(reveal);
  AppendEdge(&cells)->point = RetainVrtx(on->edges->point);
  AppendEdge(&cells)->point = RetainVrtx(on->edges->next->point);
  PlaneEq level = {0, 0, 1, -1};
  InsertToPlane(reveal, FindPlane(&level, nullptr), 0);
  WALL* wall = Elem(NewWall(), &ModelHead, static_cast<POLY*>(Chain({face, reveal})));
  off->state |= kStateActive;
  ActiveHead = NewLink();
  ActiveHead->item = off;
  const int points = VrtxCount();
  std::string bytes = Bytes(kPartModel);
  Clear();
  BoxRecorder boxes;
  ASSERT_EQ(1, Load(bytes));
  EXPECT_TRUE(boxes.boxes.empty());

  wall = static_cast<WALL*>(ModelHead.child);
  ASSERT_NE(nullptr, wall);
  POLY* loadedFace = nullptr;
  POLY* loadedReveal = nullptr;
  for (Node* p = wall->chain; p; p = IsLastSibling(p) ? nullptr : p->link)
    (static_cast<POLY*>(p)->count == 4 ? loadedFace : loadedReveal) = static_cast<POLY*>(p);
  ASSERT_NE(nullptr, loadedFace);
  ASSERT_NE(nullptr, loadedReveal);
  ASSERT_NE(nullptr, loadedFace->plane);
  POLY* projected = nullptr;
  POLY* kept = nullptr;
  int holes = 0;
  for (Node* h = loadedFace->chain; h; h = IsLastSibling(h) ? nullptr : h->link, ++holes)
    (static_cast<POLY*>(h)->shade == 9 ? projected : kept) = static_cast<POLY*>(h);
  EXPECT_EQ(2, holes);
  ASSERT_NE(nullptr, projected);
  ASSERT_NE(nullptr, kept);
  // the hole off the plane: projected onto it, with its colour and vertex words
  EXPECT_EQ(loadedFace->plane, projected->plane);
  EXPECT_TRUE(projected->attr & kPolyHole);
  EXPECT_EQ(loadedFace, GetFather(projected));
  EXPECT_EQ(4, projected->count);
  for (EDGE* e = projected->edges; e; e = e->next) {
    EXPECT_NEAR(0.0, e->point->pos.y, 1e-9);
    EXPECT_TRUE(e->point->pos.x == 1 || e->point->pos.x == 2);
    EXPECT_TRUE(e->point->pos.z == 1 || e->point->pos.z == 2);
  }
  bool word = false;
  for (EDGE* e = projected->edges; e; e = e->next) word = word || e->word == 0xABCD;
  EXPECT_TRUE(word);
  // later indices of the file reach the new hole
  ASSERT_NE(nullptr, ActiveHead);
  EXPECT_EQ(projected, ActiveHead->item);
  // the hole on the plane: joined it, its points still shared with the reveal
  EXPECT_EQ(loadedFace->plane, kept->plane);
  EXPECT_EQ(kept->edges->point, loadedReveal->edges->point);
  EXPECT_EQ(kept->edges->next->point, loadedReveal->edges->next->point);
  // the old hole's points went with it; the projection brought as many
  EXPECT_EQ(points, VrtxCount());
}

TEST_F(LoadSite, EqualPlaneRecordsGiveOnePlaneAtTwoIndices) {
  // two lines on planes z = 1 and z = 2 (lines store their planes)
  POLY* low = PolyOn({{0, 0, 1}, {1, 0, 1}}, {0, 0, 1, -1});
  POLY* high = PolyOn({{0, 1, 1}, {1, 1, 1}}, {0, 0, 1, -2});
  Elem(NewCnstr(), &CnstrHead, low);
  Elem(NewCnstr(), &CnstrHead, high);
  std::string bytes = Bytes(kPartModel);
  // the plane records, one after the other (named ones carry their names behind)
  size_t table = bytes.find('\0', kHeaderLineSize) + 1 + 4;
  int32_t planes = 0;
  memcpy(&planes, bytes.data() + table + 4 * kCountPlane, 4);
  size_t at = bytes.find("#PLANE") + 6;
  size_t one = 0, two = 0;
  for (int32_t i = 0; i < planes; ++i) {
    PlaneFileRecord r;
    memcpy(&r, bytes.data() + at, sizeof r);
    if (r.normal[2] == 1 && r.d == -1) one = at;
    if (r.normal[2] == 1 && r.d == -2) two = at;
    at += sizeof r;
    if (r.flags & kPlaneNamed) {
      int32_t n = 0;
      memcpy(&n, bytes.data() + at, 4);
      at += 4 + n;
    }
  }
  ASSERT_NE(0u, one);
  ASSERT_NE(0u, two);
  bytes.replace(two, sizeof(PlaneFileRecord), bytes.substr(one, sizeof(PlaneFileRecord)));
  Clear();
  const size_t planesBefore = Planes().size();
  ASSERT_EQ(1, Load(bytes));
  POLY* first = static_cast<CNSTR*>(CnstrHead.child)->chain;
  POLY* second = static_cast<CNSTR*>(CnstrHead.child->link)->chain;
  ASSERT_NE(nullptr, first->plane);
  EXPECT_EQ(first->plane, second->plane);
  EXPECT_EQ(-1, first->plane->eq.d);
  int onPlane = 0;
  for (PLANE* p : Planes()) onPlane += p->eq.c == 1 && p->eq.d == -1;
  EXPECT_EQ(1, onPlane);
  EXPECT_EQ(planesBefore + 1, Planes().size());
  EXPECT_EQ(2, CountLinks(first->plane->members));
}

TEST_F(LoadSite, APolygonOfOneVertexOrNoneIsDropped) {
  POLY* kept = Square(0);
  POLY* dot = MakePoly({{5, 5, 5}});
  POLY* empty = NewPoly();
  Elem(NewSlab(), &ModelHead, static_cast<POLY*>(Chain({kept, dot, empty})));
  std::string bytes = Bytes(kPartModel);
  Clear();
  BoxRecorder boxes;
  ASSERT_EQ(1, Load(bytes));
  EXPECT_TRUE(boxes.boxes.empty());
  SLAB* slab = static_cast<SLAB*>(ModelHead.child);
  ASSERT_NE(nullptr, slab->chain);
  EXPECT_EQ(4, slab->chain->count);
  EXPECT_TRUE(IsLastSibling(slab->chain));
  EXPECT_EQ(1, LiveCounters[kCountPoly]);
  for (VRTX* v = VrtxHead; v; v = v->next) EXPECT_NE(5.0, v->pos.x);
  EXPECT_EQ(4, VrtxCount());
}

TEST_F(LoadSite, TheModelIsCheckedAfterTheRepairsAndAtTheEnd) {
  BuildSite();
  std::string bytes = Bytes(kPartModel | kPartTerrain);
  Clear();
  SetPtrProbing(1);
  TakeTraceText();
  BoxRecorder boxes;
  ASSERT_EQ(1, Load(bytes));
  std::string trace = TakeTraceText();
  SetPtrProbing(0);
  EXPECT_TRUE(boxes.boxes.empty()) << trace;
  // the model as repaired and at the end of the load (the model it replaces may be checked
  // as it is put aside and freed)
  size_t checks = 0;
  for (size_t at = trace.find("Check Model"); at != std::string::npos;
       at = trace.find("Check Model", at + 1))
    ++checks;
  EXPECT_LE(2u, checks) << trace;
  EXPECT_EQ(std::string::npos, trace.find("when checking")) << trace;
}

}  // namespace
