// What a load checks so that an accepted file is a model the program can keep: an accepted
// file saves back and loads again as the same model (a header version of 11 or 12 over a body
// in the current layout, a polygon stored with a plane it does not lie on), and the polygons
// of animation pairs are checked as the tree's nodes are (what is placed on them, their holes).
#include "tests/modelfile/file_layout.h"
#include "tests/modelfile/model_file_env.h"

#include <stdio.h>
#include <string.h>

#include <vector>

using namespace model_test;
using namespace model_file_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new LoadTestEnvironment);

std::string Word(int32_t v) { return std::string((const char*)&v, 4); }

std::string Num(double v) {
  char text[40];
  snprintf(text, sizeof text, "%.6g", v == 0 ? 0.0 : v);
  return text;
}

std::string PlaneText(const PLANE* plane) {
  if (!plane) return " no plane";
  std::string t = " plane(" + Num(plane->eq.a) + "," + Num(plane->eq.b) + "," +
                  Num(plane->eq.c) + "," + Num(plane->eq.d) + ")";
  if (plane == HyperPlane) t += " hyper";
  if (PlaneNameOf(plane)) t += std::string(" named ") + PlaneNameOf(plane);
  return t;
}

std::string ChainText(const Node* first, const Node* father, int depth);

std::string PolyText(const POLY* p, int depth) {
  std::string t = std::string(depth * 2, ' ') + "POLY n=" + std::to_string(p->count) +
                  " state=" + std::to_string(p->state & ~kStateMark) +
                  " attr=" + std::to_string(p->attr) + " draw=" + std::to_string(p->drawFlags) +
                  " shade=" + std::to_string(p->shade) + " wire=" + std::to_string(p->wire) +
                  " depth=" + std::to_string(p->depth) + PlaneText(p->plane) +
                  (p->curve ? " curve" : "");
  for (EDGE* e = p->edges; e; e = e->next)
    t += " (" + Num(e->point->pos.x) + "," + Num(e->point->pos.y) + "," + Num(e->point->pos.z) +
         " v" + std::to_string(e->point->flags & ~kVrtxMark) + " w" + std::to_string(e->word) +
         " f" + std::to_string(e->flags & ~kEdgeMark) + ")";
  t += "\n";
  t += ChainText(p->chain, p, depth + 1);
  t += ChainText(p->child, p, depth + 1);
  return t;
}

// A chain and everything under it in tree order, with the fields a file keeps (without the
// done marks that a save sets and clears) and no addresses: the same for a model and its copy
// read back, whatever memory each got.
std::string ChainText(const Node* first, const Node* father, int depth) {
  std::string t;
  for (const Node* n = first; n; n = IsLastSibling(n) ? nullptr : n->link) {
    if (IsLastSibling(n) && n->link != father) t += "(last node links elsewhere)\n";
    if (NodeKind(n) == kKindPoly) {
      t += PolyText(static_cast<const POLY*>(n), depth);
      continue;
    }
    t += std::string(depth * 2, ' ') + KindTag(NodeKind(n)) + " state=" +
         std::to_string(n->state & ~kStateMark) + " attr=" + std::to_string(n->attr);
    if (NodeKind(n) == kKindCvrtx) {
      const CVRTX* c = static_cast<const CVRTX*>(n);
      for (LINK* cell = c->points; cell; cell = cell->next) {
        const VRTX* v = static_cast<const VRTX*>(cell->item);
        t += " (" + Num(v->pos.x) + "," + Num(v->pos.y) + "," + Num(v->pos.z) + ")";
      }
      t += PlaneText(c->plane);
    }
    t += "\n";
    if (POLY** chain = PolyChainOf(const_cast<Node*>(n))) t += ChainText(*chain, n, depth + 1);
    t += ChainText(n->child, n, depth + 1);
  }
  return t;
}

// The whole model as a file keeps it: the trees, the animation pairs and the working plane.
std::string ModelText() {
  std::string t = ChainText(ModelHead.child, &ModelHead, 0) + "--\n" +
                  ChainText(CnstrHead.child, &CnstrHead, 0);
  for (LINK* cell = AnimHead; cell; cell = cell->next) {
    const POLY* path = static_cast<const POLY*>(cell->item);
    t += "pair\n" + PolyText(path, 1);
    if (path->link) t += PolyText(static_cast<const POLY*>(path->link), 1);
  }
  t += "working" + PlaneText(CurPlane) + "\n";
  return t;
}

class LoadChecks : public LoadedFileTest {};

// The small model with what the masks of the older versions touch: a point flag 0x80, an edge
// flag 0x10, polygon states and draw flags, a constructor polygon, and an animation pair.
void BuildMaskedModel() {
  BuildSmallModel();
  SLAB* slab = static_cast<SLAB*>(ModelHead.child->child->child);
  POLY* face = slab->chain;
  face->edges->point->flags |= 0x80;
  face->edges->next->flags |= 0x10;
  face->state |= 0x22;
  face->drawFlags |= 0x02;
  POLY* line = static_cast<CNSTR*>(CnstrHead.child)->chain;
  line->attr |= kPolyCnstr;
  POLY* path = Line(5);
  POLY* target = Line(6);
  path->link = target;
  target->link = nullptr;
  LINK* entry = NewLink();
  entry->item = path;
  AnimHead = entry;
}

// A file accepted by the loader saves back, and the saved file loads as the same model; a
// file the loader cannot take so is refused with a message.
void ExpectRoundTripOrRefusal(ModelFiles* files, const std::string& bytes, const char* what,
                              bool* accepted = nullptr) {
  GoOnBoxes boxes;
  int ok = files->Load(bytes);
  if (accepted) *accepted = ok != 0;
  if (!ok) {
    EXPECT_GT(boxes.count, 0) << what << ": refused without a message";
    return;
  }
  const std::string first = ModelText();
  BoxRecorder asked({IDYES, IDYES, IDYES});
  const std::string again = files->SaveBytes();
  EXPECT_TRUE(asked.boxes.empty()) << what << ": the save asked " << asked.boxes[0].caption
                                   << ": " << asked.boxes[0].text;
  NewModel();
  ASSERT_EQ(1, files->Load(again)) << what;
  EXPECT_EQ(first, ModelText()) << what << ": saved again, it loads as another model";
}

TEST_F(LoadChecks, AFileSavedByTheProgramLoadsAndSavesBackTheSame) {
  BuildMaskedModel();
  const std::string built = ModelText();
  const std::string bytes = SaveBytes();
  NewModel();
  bool accepted = false;
  ExpectRoundTripOrRefusal(this, bytes, "as saved", &accepted);
  EXPECT_TRUE(accepted);
}

// A header version of 11 or 12 before a body that the current writer made: the masks and the
// old state byte of those versions turn it into another model than the one it describes,
// which must still save back as itself, or the file is refused.
TEST_F(LoadChecks, AnOlderHeaderVersionOverACurrentBodySavesBackAsItselfOrIsRefused) {
  BuildMaskedModel();
  const std::string bytes = SaveBytes();
  for (const char* version : {"11", "12", "13"}) {
    NewModel();
    std::string older = bytes;
    older.replace(21, 2, version);
    ExpectRoundTripOrRefusal(this, older, version);
  }
}

// The offset of polygon record i in the "#POLY" section (each record followed by its edge
// entries and a per-polygon block of one flag byte 0).
size_t PolyRecordAt(const std::string& file, int32_t i) {
  size_t at = file.find("#POLY") + 5;
  for (int32_t k = 0; k < i; ++k) {
    uint16_t n = 0;
    memcpy(&n, &file[at + 19], 2);
    at += sizeof(PolyFileRecord) + n * sizeof(EdgeFileRecord);
    EXPECT_EQ(0, file[at]) << "a per-polygon block with nothing attached";
    at += 1;
  }
  return at;
}

// A count of the header table.
int32_t HeaderCount(const std::string& file, int type) {
  size_t table = file.find('\0', kHeaderLineSize) + 1 + 4;
  int32_t n = 0;
  memcpy(&n, &file[table + 4 * type], 4);
  return n;
}

// A polygon stored with a plane index: a line keeps the plane it was drawn on, a polygon on a
// named plane its name. One whose vertices do not lie on the plane named is put on the plane
// of its vertices, as a reload of its save would.
TEST_F(LoadChecks, APolygonStoredWithAPlaneItDoesNotLieOnSavesBackAsItselfOrIsRefused) {
  BuildMaskedModel();
  const std::string bytes = SaveBytes();
  const int32_t polys = HeaderCount(bytes, kCountPoly);
  const int32_t planes = HeaderCount(bytes, kCountPlane);
  int tried = 0;
  for (int32_t i = 0; i < polys; ++i) {
    size_t at = PolyRecordAt(bytes, i);
    int32_t plane = 0;
    memcpy(&plane, &bytes[at + 15], 4);
    uint16_t n = 0;
    memcpy(&n, &bytes[at + 19], 2);
    if (n < 3) continue;
    // every plane of the file in turn
    for (int32_t p = 0; p < planes; ++p) {
      if (p == plane) continue;
      std::string damaged = bytes;
      damaged.replace(at + 15, 4, Word(p));
      std::string what = "polygon " + std::to_string(i) + " on plane " + std::to_string(p);
      NewModel();
      ExpectRoundTripOrRefusal(this, damaged, what.c_str());
      ++tried;
    }
  }
  EXPECT_GE(tried, 4);
}

// A set of constructor points stored without a plane takes the HyperPlane: the model passes
// the check, saves back and loads again as the same model.
TEST_F(LoadChecks, ASetOfConstructorPointsStoredWithoutAPlaneTakesTheHyperPlane) {
  BuildMaskedModel();
  CVRTX* points = NewCvrtx();
  LINK* a = NewLink();
  a->item = NewVrtx();
  static_cast<VRTX*>(a->item)->pos = Vec3{1, 2, 3};
  static_cast<VRTX*>(a->item)->modelRefs = 1;
  points->points = a;
  LinkChild(&CnstrHead, points);
  PlaneEq eq = {0, 0, 1, -3};
  AddCvrtxToPlane(points, FindPlane(&eq, nullptr));
  const std::string bytes = SaveBytes();
  FileLayout layout = WalkLayout(bytes);
  ASSERT_TRUE(layout.ok) << layout.error;
  size_t at = 0;
  for (const Field& f : layout.fields)
    if (strcmp(f.name, "CVRTX plane") == 0) at = f.at;
  ASSERT_NE(0u, at);
  std::string damaged = bytes;
  damaged.replace(at, 4, Word(-1));
  NewModel();
  {
    BoxRecorder boxes;
    ASSERT_EQ(1, Load(damaged));
  }
  ASSERT_NE(nullptr, CnstrHead.child);
  CVRTX* loaded = nullptr;
  for (Node* n = CnstrHead.child; n; n = IsLastSibling(n) ? nullptr : n->link)
    if (NodeKind(n) == kKindCvrtx) loaded = static_cast<CVRTX*>(n);
  ASSERT_NE(nullptr, loaded);
  EXPECT_EQ(HyperPlane, loaded->plane);
  GoOnBoxes answers;
  SetPtrProbing(1);  // the model check runs only with probing on
  CheckModel();
  SetPtrProbing(0);
  EXPECT_EQ(0, MemErrorCount);
  NewModel();
  ExpectRoundTripOrRefusal(this, damaged, "a set of points without a plane");
}

// With a set of constructor points on the HyperPlane the file holds the HyperPlane: a face
// stored with it is placed as its save is read again, on the plane its points give, and saves
// back as itself.
TEST_F(LoadChecks, AFaceStoredOnTheHyperPlaneSavesBackAsItself) {
  BuildMaskedModel();
  CVRTX* points = NewCvrtx();
  LINK* a = NewLink();
  a->item = NewVrtx();
  static_cast<VRTX*>(a->item)->pos = Vec3{1, 2, 3};
  static_cast<VRTX*>(a->item)->modelRefs = 1;
  points->points = a;
  LinkChild(&CnstrHead, points);
  AddCvrtxToPlane(points, HyperPlane);
  const std::string bytes = SaveBytes();
  const int32_t polys = HeaderCount(bytes, kCountPoly);
  const int32_t planes = HeaderCount(bytes, kCountPlane);
  int tried = 0;
  for (int32_t i = 0; i < polys; ++i) {
    size_t at = PolyRecordAt(bytes, i);
    uint16_t n = 0;
    memcpy(&n, &bytes[at + 19], 2);
    if (n < 3) continue;
    for (int32_t p = 0; p < planes; ++p) {  // the HyperPlane's index among them
      std::string damaged = bytes;
      damaged.replace(at + 15, 4, Word(p));
      std::string what = "polygon " + std::to_string(i) + " on plane " + std::to_string(p);
      NewModel();
      ExpectRoundTripOrRefusal(this, damaged, what.c_str());
      ++tried;
    }
  }
  EXPECT_GE(tried, 4);
}

// An object record that names a library but no element: only an instance keeps names (and
// only an instance is saved with them), so the object is read as a plain object with its
// polygons. The name string that it alone named leaves the name list: no string stays that
// nothing holds, and a merge has no name left over to report. Loaded into an empty model or
// merged, the file is accepted without a box and the model saves back as itself.
TEST_F(LoadChecks, AnObjectNamingALibraryWithoutAnElementIsReadAsAPlainObject) {
  BuildSmallModel();
  SLAB* slab = static_cast<SLAB*>(ModelHead.child->child->child);
  Elem(NewObject(), slab, Square(1));
  const std::string saved = SaveBytes();
  const FileLayout layout = WalkLayout(saved);
  ASSERT_TRUE(layout.ok) << layout.error;
  ASSERT_EQ(0, layout.counts[kCountStrng]);
  ASSERT_EQ(1, layout.counts[kCountObjct]);
  // one name string, and the object's library-name index naming it
  std::string bytes = saved;
  bytes.replace(layout.table + 4 * kCountStrng, 4, Word(1));
  const size_t object = bytes.find("#OBJECT") + 7;
  ASSERT_EQ(kIndexNone, *(const int32_t*)&bytes[object + 21]);
  ASSERT_EQ(kIndexNone, *(const int32_t*)&bytes[object + 25]);
  bytes.replace(object + 21, 4, Word(0));
  const size_t text = bytes.find("#TEXT") + 5;
  bytes.insert(text, Word(0) + Word(8) + std::string("lib.lib", 8));
  for (int mode : {kLoadModeModel, kLoadModeMerge}) {
    SCOPED_TRACE(mode == kLoadModeMerge ? "merged" : "loaded");
    NewModel();
    if (mode == kLoadModeMerge) BuildSmallModel();
    LoadMode = mode;
    GoOnBoxes boxes;
    ASSERT_EQ(1, Load(bytes));
    LoadMode = kLoadModeModel;
    EXPECT_EQ(0, boxes.count) << boxes.last;
    int objects = 0;
    for (LINK* c = ObjectList; c; c = c->next) {
      OBJCT* o = static_cast<OBJCT*>(c->item);
      ++objects;
      EXPECT_EQ(nullptr, o->libName);
      EXPECT_EQ(nullptr, o->elemName);
      ASSERT_NE(nullptr, o->chain);
      EXPECT_EQ(4, o->chain->count);
    }
    EXPECT_EQ(1, objects);
    EXPECT_EQ(nullptr, TextHead) << GetTextStr(TextHead) << " held by " << TextHead->value;
    EXPECT_EQ(0, LiveCounters[kCountStrng]);
    SetPtrProbing(1);
    CheckModel();
    SetPtrProbing(0);
    EXPECT_EQ(0, MemErrorCount);
    if (mode == kLoadModeModel) {
      const std::string loaded = ModelText();
      const std::string again = SaveBytes();
      NewModel();
      ExpectRoundTripOrRefusal(this, again, "its save");
      EXPECT_EQ(loaded, ModelText());
    }
  }
}

// A polygon of the tree stored as a path member (draw flag 0x04) with a plane: no writer
// stores a plane with a path member, and its save would not, so the file is refused.
TEST_F(LoadChecks, APathMemberStoredWithAPlaneIsRefused) {
  BuildMaskedModel();
  const std::string bytes = SaveBytes();
  const int32_t polys = HeaderCount(bytes, kCountPoly);
  int tried = 0;
  for (int32_t i = 0; i < polys; ++i) {
    size_t at = PolyRecordAt(bytes, i);
    int32_t plane = 0;
    memcpy(&plane, &bytes[at + 15], 4);
    if (plane < 0) continue;
    std::string damaged = bytes;
    damaged[at + 23] = (char)(damaged[at + 23] | kDrawAnimPath);
    NewModel();
    BuildSmallModel();
    const std::string before = Dump();
    BoxRecorder boxes;
    EXPECT_EQ(0, Load(damaged)) << i;
    ASSERT_EQ(1u, boxes.boxes.size()) << i;
    EXPECT_EQ(GetStringText(9008), boxes.boxes[0].caption) << i;
    EXPECT_EQ(GetStringText(9007), boxes.boxes[0].text) << i;
    EXPECT_EQ(before, Dump()) << i;
    ++tried;
  }
  EXPECT_EQ(2, tried) << "the roof on the named plane and the constructor line";
}

// The polygons of an animation pair stand outside the trees; what hangs on them is checked as
// a tree's nodes are. Nothing may be placed on them (the writer collects no objects of a
// pair), their holes are polygons of the file held once, and both are marked as path
// members. A file that breaks this is refused and the model in force stays as it was.
TEST_F(LoadChecks, ThePolygonsOfAnAnimationPairAreCheckedAsTreeNodesAre) {
  BuildMaskedModel();
  const std::string bytes = SaveBytes();
  const size_t layers = bytes.size() - 2 - 256 * 9;  // the layer table ends the file
  int32_t pair[3];
  memcpy(pair, &bytes[layers - 12], 12);
  ASSERT_EQ(-1, pair[2]) << "one pair, then the end of the pairs";
  int32_t tree = 0;  // a polygon of the tree
  while (tree == pair[0] || tree == pair[1]) ++tree;
  const size_t first = PolyRecordAt(bytes, pair[0]), second = PolyRecordAt(bytes, pair[1]);
  ASSERT_EQ(-1, *(const int32_t*)&bytes[first + 11]) << "no hole";
  auto patched = [&](size_t at, const std::string& with) {
    std::string s = bytes;
    s.replace(at, with.size(), with);
    return s;
  };
  auto ref = [](int kind, int32_t index) { return std::string(1, (char)kind) + Word(index); };
  struct Case {
    const char* what;
    std::string file;
  };
  const Case cases[] = {
      {"the path's child is the model's head", patched(first + 6, ref(0, kIndexModelHead))},
      {"the target's child is the constructor head", patched(second + 6, ref(0, kIndexCnstrHead))},
      {"a polygon of the tree placed on the path", patched(first + 6, ref(kKindPoly, tree))},
      {"a polygon of the tree as the path's hole", patched(first + 11, Word(tree))},
      {"the target as the path's hole", patched(first + 11, Word(pair[1]))},
      {"the path as its own hole", patched(first + 11, Word(pair[0]))},
      {"a path not marked as a path member",
       patched(first + 23, std::string(1, (char)(bytes[first + 23] & ~kDrawAnimPath)))},
  };
  for (const Case& c : cases) {
    NewModel();
    BuildSmallModel();
    const std::string before = Dump();
    const std::vector<int32_t> counters = Counters();
    GoOnBoxes boxes;
    EXPECT_EQ(0, Load(c.file)) << c.what;
    EXPECT_EQ(counters, Counters()) << c.what;
    EXPECT_EQ(1, boxes.count) << c.what << ": " << boxes.last;
    EXPECT_EQ(std::string(GetStringText(9008)) + "|" + GetStringText(9007), boxes.last)
        << c.what;
    EXPECT_EQ(before, Dump()) << c.what;
  }
  // the sound file keeps its pair
  NewModel();
  GoOnBoxes boxes;
  ASSERT_EQ(1, Load(bytes));
  EXPECT_EQ(0, boxes.count) << boxes.last;
  ASSERT_NE(nullptr, AnimHead);
  POLY* path = static_cast<POLY*>(AnimHead->item);
  ASSERT_NE(nullptr, path->link);
  EXPECT_EQ(kPolyCnstr, path->attr & kPolyCnstr);
  EXPECT_EQ(kDrawAnimPath, path->drawFlags & kDrawAnimPath);
}

}  // namespace
