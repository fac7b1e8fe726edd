// Instance refresh: an instance made from an element holds moved copies of its polygons on
// model planes with shared points moved once, is linked under the element that holds the
// placement polygon, takes new polygons when its element changes, builds its sub-objects with
// their combined matrices, and an element that contains itself does not run away; a model
// with instances saves and loads them back from their library.
#include "tests/modelfile/lib_elem_env.h"
#include "tests/modelfile/saved_model_support.h"

#include <math.h>
#include <stdlib.h>
#include <stddef.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "objects/library_file.h"
#include "tools/tools.h"

using namespace model_test;
using namespace model_file_test;
using namespace lib_elem_test;
using namespace saved_model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new lib_elem_test::Environment);

Matrix4 Translation(double x, double y, double z) {
  Matrix4 m = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
  return m;
}

// Frees the polygons that were written into an element file, so that the model is empty.
void DropFromModel(const std::vector<POLY*>& polys) {
  for (POLY* p : polys) DeletePoly(p);
}

int ModelRefsOf(const VRTX* point, const POLY* chain) {
  int n = 0;
  for (const Node* c = chain; c; c = IsLastSibling(c) ? nullptr : c->link) {
    const POLY* p = static_cast<const POLY*>(c);
    for (const EDGE* e = p->edges; e; e = e->next) n += e->point == point;
    for (const Node* h = p->chain; h; h = IsLastSibling(h) ? nullptr : h->link)
      for (const EDGE* e = static_cast<const POLY*>(h)->edges; e; e = e->next)
        n += e->point == point;
  }
  return n;
}

class InstRefreshTest : public LibElemTest {
 protected:
  // The sample faces written as element "box", read back (through the reader) and the model
  // emptied again.
  OpenedLibElem* BoxElement() {
    std::vector<POLY*> faces = SampleFaces();
    std::string bytes = WriteElement("box", Nodes(faces));
    DropFromModel(faces);
    return ReadElement(bytes, "box");
  }
};

TEST_F(InstRefreshTest, TransformPlaneCarriesTheEquation) {
  struct Case {
    PlaneEq plane;
    Matrix4 matrix;
    PlaneEq expected;
  };
  Matrix4 turn = {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};  // x to y
  const Case cases[] = {
      {{0, 0, 1, 0}, Translation(0, 0, 5), {0, 0, 1, -5}},
      {{1, 0, 0, -2}, Translation(3, 0, 0), {1, 0, 0, -5}},
      {{1, 0, 0, -2}, turn, {0, 1, 0, -2}},
      {{0, 1, 0, 1}, Translation(0, 0, 9), {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    PlaneEq out;
    TransformPlane(&out, &c.matrix, &c.plane);
    EXPECT_NEAR(c.expected.a, out.a, 1e-12);
    EXPECT_NEAR(c.expected.b, out.b, 1e-12);
    EXPECT_NEAR(c.expected.c, out.c, 1e-12);
    EXPECT_NEAR(c.expected.d, out.d, 1e-12);
  }
}

TEST_F(InstRefreshTest, AnInstanceHoldsMovedCopiesOnModelPlanes) {
  OpenedLibElem* e = BoxElement();
  ASSERT_NE(nullptr, e);
  std::vector<std::string> elementFaces = DescribeChain(e->root->chain);
  e->root->matrix = Translation(10, 0, 5);
  OBJCT* object = CopyInstance(e);
  ASSERT_NE(nullptr, object);
  EXPECT_EQ(nullptr, GetFather(object));  // CopyInstance does not link
  EXPECT_STREQ("box", GetTextStr(object->elemName));
  EXPECT_STREQ("lib.lib", GetTextStr(object->libName));
  // the element is unchanged; the copies lie 10 along x and 5 up, on planes of the model
  EXPECT_EQ(elementFaces, DescribeChain(e->root->chain));
  int polys = 0;
  POLY* floor = nullptr;
  POLY* wall = nullptr;
  for (Node* n = object->chain; n; n = IsLastSibling(n) ? nullptr : n->link) {
    POLY* p = static_cast<POLY*>(n);
    ++polys;
    ASSERT_NE(nullptr, p->plane);
    bool inModel = false;
    for (PLANE* m = PlaneHead; m; m = m->next) inModel |= m == p->plane;
    EXPECT_TRUE(inModel);
    EXPECT_NE(nullptr, FindLink(p->plane->members, p));
    if (p->chain) floor = p;
    if (p->shade == 5) wall = p;
  }
  EXPECT_EQ(3, polys);
  ASSERT_NE(nullptr, floor);
  ASSERT_NE(nullptr, wall);
  EXPECT_NEAR(-5.0, floor->plane->eq.d * floor->plane->eq.c, 1e-9);
  EXPECT_EQ("(10.0000,0.0000,5.0000)", Pos(floor->edges->point->pos));
  EXPECT_EQ("(10.5000,0.5000,5.0000)", Pos(floor->chain->edges->point->pos));
  // the shared points are shared by the copies and moved once
  VRTX* shared = floor->edges->point;
  EXPECT_EQ(shared, wall->edges->next->next->point);
  EXPECT_EQ((uint32_t)ModelRefsOf(shared, object->chain), shared->modelRefs);
  for (VRTX* v = VrtxHead; v; v = v->next) {
    EXPECT_EQ((uint32_t)ModelRefsOf(v, object->chain), v->modelRefs) << Pos(v->pos);
    EXPECT_EQ(0, v->flags & kVrtxMark);
  }
  EXPECT_EQ(12, CountPoints(VrtxHead));
  FreeObject(object);
  EXPECT_EQ(nullptr, VrtxHead);
}

TEST_F(InstRefreshTest, CopyInstanceObjectLinksUnderTheSlabOfThePlacementPolygon) {
  OpenedLibElem* e = BoxElement();
  ASSERT_NE(nullptr, e);
  BUILD* building = Elem(NewBuild(), &ModelHead);
  FLOOR* floor = Elem(NewFloor(), building);
  POLY* target = Square(0);
  SLAB* slab = Elem(NewSlab(), floor, target);
  PlacementTarget = target;
  OBJCT* object = CopyInstanceObject(e);
  ASSERT_NE(nullptr, object);
  EXPECT_EQ(slab, GetFather(object));
  PlacementTarget = nullptr;
  OBJCT* loose = CopyInstanceObject(e);  // no placement polygon: registered as a new element
  ASSERT_NE(nullptr, loose);
  EXPECT_NE(nullptr, FindLink(NewElemHead, loose));
}

TEST_F(InstRefreshTest, AnElementWithNothingToCopyGivesNoInstance) {
  OpenedLibElem* e = NewOpenedLibElem();
  opened.push_back(e);
  SwapModelContext(&e->context);
  OBJCT* sub = NewObject();  // a sub-object only, and no point
  LinkChild(e->root, sub);
  SwapModelContext(&e->context);
  OBJCT* object = NewObject();
  EXPECT_EQ(0, UpdateObject(e, object, 0));
  EXPECT_EQ(nullptr, object->chain);
  EXPECT_EQ(nullptr, CopyInstanceObject(e));
  EXPECT_EQ(nullptr, CopyInstance(e));
  // a null element takes the names away
  PutText("lib.lib", &object->libName);
  PutText("gone", &object->elemName);
  EXPECT_EQ(0, UpdateObject(nullptr, object, 0));
  EXPECT_EQ(nullptr, object->libName);
  EXPECT_EQ(nullptr, object->elemName);
  FreeObject(object);
}

TEST_F(InstRefreshTest, ALineOnTheHyperPlaneStaysOnIt) {
  POLY* line = model_test::MakePoly({{0, 0, 0}, {1, 2, 3}});
  InsertToPlane(line, HyperPlane, 0);
  std::string bytes = WriteElement("line", {line});
  DeletePoly(line);
  OpenedLibElem* e = ReadElement(bytes, "line");
  ASSERT_NE(nullptr, e);
  e->root->matrix = Translation(1, 1, 1);
  OBJCT* object = CopyInstance(e);
  ASSERT_NE(nullptr, object);
  ASSERT_NE(nullptr, object->chain);
  EXPECT_EQ(HyperPlane, object->chain->plane);
  EXPECT_EQ("(2.0000,3.0000,4.0000)", Pos(object->chain->edges->next->point->pos));
  FreeObject(object);
}

TEST_F(InstRefreshTest, ARefreshAfterTheElementChangedReplacesTheCopies) {
  OpenedLibElem* e = BoxElement();
  ASSERT_NE(nullptr, e);
  // its first polygon recoloured as the library dialog does it, on the polygons in the order
  // of their planes as a chosen entry has them
  ReorderLibelemPolys(e);
  e->root->chain->shade = 7;
  e->root->chain->drawFlags |= kDrawColourChanged;
  OBJCT* object = CopyInstance(e);
  ASSERT_NE(nullptr, object);
  int32_t polysBefore = LiveCounters[kCountPoly];
  // the element becomes a single triangle under the same names
  POLY* triangle = PolyOn({{0, 0, 0}, {3, 0, 0}, {0, 3, 0}}, {0, 0, 1, 0});
  std::string bytes = WriteElement("box", {triangle});
  DeletePoly(triangle);
  OpenedLibElem* changed = ReadElement(bytes, "box");
  ASSERT_NE(nullptr, changed);
  object->matrix = Translation(0, 0, 1);
  EXPECT_EQ(1, UpdateObject(changed, object, 0));
  // the instance's own colour run for its first polygon still applies
  EXPECT_EQ(std::vector<std::string>{"n3 a0 s7 pl0.0000,0.0000,1.0000,-1.0000(0.0000,0.0000,1.0000)"
                                     "(3.0000,0.0000,1.0000)(0.0000,3.0000,1.0000)"},
            DescribeChain(object->chain));
  EXPECT_EQ(polysBefore - 4 + 1, LiveCounters[kCountPoly]);
  EXPECT_EQ(3, CountPoints(VrtxHead));
  FreeObject(object);
}

TEST_F(InstRefreshTest, SubObjectsArePlacedByTheirMatrixTimesTheInstances) {
  POLY* unit = Square(0);
  WriteElement("tile", {unit});
  DeletePoly(unit);
  OBJCT* placed = NewObject();
  PutText("lib.lib", &placed->libName);
  PutText("tile", &placed->elemName);
  placed->matrix = Translation(0, 0, 2);
  POLY* base = Line(0);
  std::string bytes = WriteElement("stack", {base}, {placed});
  DeletePoly(base);
  FreeObject(placed);
  LibElemReader = ReadElementFile;
  OpenedLibElem* e = ReadElement(bytes, "stack");
  ASSERT_NE(nullptr, e);
  e->root->matrix = Translation(5, 0, 0);
  OBJCT* object = CopyInstance(e);
  ASSERT_NE(nullptr, object);
  ASSERT_NE(nullptr, object->child);
  OBJCT* sub = static_cast<OBJCT*>(object->child);
  EXPECT_STREQ("tile", GetTextStr(sub->elemName));
  EXPECT_EQ(5.0, sub->matrix.m[3][0]);
  EXPECT_EQ(2.0, sub->matrix.m[3][2]);
  ASSERT_NE(nullptr, sub->chain);
  EXPECT_EQ("(5.0000,0.0000,2.0000)", Pos(sub->chain->edges->point->pos));
  FreeObject(object);
}

TEST_F(InstRefreshTest, AnElementThatContainsItselfIsCopiedOnce) {
  OpenedLibElem* e = BoxElement();
  ASSERT_NE(nullptr, e);
  // the element names itself as its own sub-object
  SwapModelContext(&e->context);
  OBJCT* self = NewObject();
  PutText("lib.lib", &self->libName);
  PutText("box", &self->elemName);
  LinkChild(e->root, self);
  SwapModelContext(&e->context);
  AddOpenedLibElem(e, 0, e->root->libName, e->root->elemName);
  opened.erase(std::find(opened.begin(), opened.end(), e));
  OBJCT* object = CopyInstance(e);
  ASSERT_NE(nullptr, object);
  ASSERT_NE(nullptr, object->child);
  EXPECT_EQ(nullptr, static_cast<OBJCT*>(object->child)->chain);
  FreeObject(object);
}

TEST_F(InstRefreshTest, CollectMergePolysTakesTheMarkedPolygons) {
  OBJCT* object = NewObject();
  POLY* a = Square(0);
  POLY* b = Square(1);
  POLY* c = Square(2);
  POLY* hole = Square(2);
  hole->attr |= kPolyHole;
  hole->drawFlags |= 0x08;
  AdoptPolys(c, hole);
  b->attr |= kPolyCnstr;
  b->drawFlags |= 0x08;  // a marked constructor polygon leaves the chain
  a->drawFlags |= 0x08;
  AdoptPolys(object, static_cast<POLY*>(Chain({a, b, c})));
  CollectMergePolys(object);
  std::vector<void*> merged;
  for (LINK* l = MergeList; l; l = l->next) merged.push_back(l->item);
  EXPECT_EQ((std::vector<void*>{a, b, hole}), merged);
  EXPECT_EQ(a, object->chain);
  EXPECT_EQ(c, a->link);
  EXPECT_TRUE(IsLastSibling(c));
  EXPECT_EQ(object, c->link);
  EXPECT_EQ(nullptr, b->link);
  FreeLinkList(&MergeList);
  DeletePoly(b);
}

TEST_F(InstRefreshTest, AMarkedConstructorCopyCutsAndGoes) {
  POLY* face = Square(0);
  POLY* cutter = PolyOn({{5, 5, 0}, {6, 5, 0}, {6, 6, 0}, {5, 6, 0}}, {0, 0, 1, 0});
  cutter->attr |= kPolyCnstr;
  cutter->drawFlags |= 0x08;  // merged into what it overlaps after placement
  std::string bytes = WriteElement("cut", {face, cutter});
  DeletePoly(face);
  DeletePoly(cutter);
  OpenedLibElem* e = ReadElement(bytes, "cut");
  ASSERT_NE(nullptr, e);
  int32_t polys = LiveCounters[kCountPoly];
  OBJCT* object = CopyInstanceObject(e);
  ASSERT_NE(nullptr, object);
  EXPECT_EQ(1u, DescribeChain(object->chain).size());
  EXPECT_EQ(0, object->chain->attr & kPolyCnstr);
  EXPECT_EQ(polys + 1, LiveCounters[kCountPoly]);  // the cutter's copy did not stay behind
  EXPECT_EQ(nullptr, MergeList);
}

TEST_F(InstRefreshTest, TheObjFileHoldsTheSelectionAndIsPlacedOnce) {
  std::string path = scratch.File("sel.obj");
  // nothing selected: the warning and an empty file
  {
    BoxRecorder boxes;
    int32_t file = CreateModelFileHandle(path.c_str());
    EXPECT_EQ(0, SaveTestLibraryElem(file, "sel.obj"));
    CloseModelFileHandle(file);
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("m9107", boxes.boxes[0].text);
    EXPECT_EQ("", ReadWholeFile(path));
  }
  POLY* face = Square(0);
  Elem(NewSlab(), &ModelHead, face);
  face->state |= kStateSelected;
  SetSelDirty();
  int32_t file = CreateModelFileHandle(path.c_str());
  EXPECT_EQ(1, SaveTestLibraryElem(file, "sel.obj"));
  CloseModelFileHandle(file);
  EXPECT_EQ(nullptr, SelPolyHead);
  file = OpenModelFileHandle(path.c_str());
  OBJCT* object = LoadTestLibraryElem(file, "sel.obj");
  CloseModelFileHandle(file);
  ASSERT_NE(nullptr, object);
  EXPECT_STREQ("TEST", GetTextStr(object->libName));
  EXPECT_STREQ("sel.obj", GetTextStr(object->elemName));
  EXPECT_EQ(DescribeChain(face), DescribeChain(object->chain));
  EXPECT_EQ(nullptr, OpenedLibElems);
}

TEST_F(InstRefreshTest, AMergedFilesNamesMoveIntoTheModelsList) {
  // the model's list holds "lib.lib" for an object of its own
  OBJCT* own = NewObject();
  PutText("lib.lib", &own->libName);
  LINK* modelNames = TextHead;
  // the file's list as the reader leaves it: cells with count 0 that the instance names
  TextHead = nullptr;
  OBJCT* instance = NewObject();
  LINK* fileLib = nullptr;
  LINK* fileElem = nullptr;
  PutText("LIB.LIB", &fileLib);
  PutText("box", &fileElem);
  fileLib->value = fileElem->value = 0;
  instance->libName = fileLib;
  instance->elemName = fileElem;
  AppendLinkUnique(&LoadedInstances, instance);
  int32_t strings = LiveCounters[kCountStrng];
  BoxRecorder boxes;
  RefreshLoadedInstances(1, modelNames);  // no library reader: the names stay
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(nullptr, LoadedInstances);
  EXPECT_EQ(own->libName, instance->libName);  // interned once, case ignored
  EXPECT_EQ(2, own->libName->value);
  EXPECT_STREQ("box", GetTextStr(instance->elemName));
  EXPECT_EQ(1, instance->elemName->value);
  EXPECT_EQ(2, CountLinks(TextHead));
  EXPECT_EQ(strings - 1, LiveCounters[kCountStrng]);
  EXPECT_EQ(0, LibElemLoading);
  FreeObject(instance);
  FreeObject(own);
  EXPECT_EQ(nullptr, TextHead);
}

// ---- models with instances ---------------------------------------------------------------

class InstanceModelTest : public InstRefreshTest {
 protected:
  void TearDown() override {
    ResetLayers();
    InstRefreshTest::TearDown();
  }
  std::string Save() { return SavedModelBytes(scratch, kPartModel); }
  int Load(const std::string& bytes) { return LoadModelBytes(scratch, bytes); }
  // A slab with one face and an instance of "box" lifted by 3 under it; with recolour, the
  // element's first polygon is recoloured to shade 9 first, as the library dialog does.
  OBJCT* BuildModel(bool recolour = false) {
    std::vector<POLY*> faces = SampleFaces();
    WriteElement("box", Nodes(faces));
    DropFromModel(faces);
    LibElemReader = ReadElementFile;
    BUILD* building = Elem(NewBuild(), &ModelHead);
    FLOOR* floor = Elem(NewFloor(), building);
    POLY* target = Square(0);
    Elem(NewSlab(), floor, target);
    PlacementTarget = target;
    OBJCT probe = {};
    PutText("lib.lib", &probe.libName);
    PutText("box", &probe.elemName);
    OpenedLibElem* e = OpenLibraryElem(&probe);
    ReleaseText(probe.libName);
    ReleaseText(probe.elemName);
    EXPECT_NE(nullptr, e);
    if (!e) return nullptr;
    e->root->matrix = Translation(0, 0, 3);
    if (recolour) {
      ReorderLibelemPolys(e);  // as a chosen entry has its polygons
      e->root->chain->shade = 9;
      e->root->chain->drawFlags |= kDrawColourChanged;
    }
    OBJCT* object = CopyInstanceObject(e);
    PlacementTarget = nullptr;
    return object;
  }
  struct InstanceView {
    std::string names;
    std::vector<std::string> faces;
    std::vector<double> matrix;
    int32_t colours;
    bool operator==(const InstanceView& o) const {
      return names == o.names && faces == o.faces && matrix == o.matrix && colours == o.colours;
    }
  };
  InstanceView View(OBJCT* o) {
    InstanceView v;
    v.names = std::string(GetTextStr(o->libName) ? GetTextStr(o->libName) : "-") + "/" +
              (GetTextStr(o->elemName) ? GetTextStr(o->elemName) : "-");
    v.faces = DescribeChain(o->chain);
    v.matrix.assign(&o->matrix.m[0][0], &o->matrix.m[0][0] + 16);
    v.colours = o->params ? o->params->colourCount : -1;
    return v;
  }
  OBJCT* FindInstance() {
    OBJCT* found = nullptr;
    for (LINK* c = ObjectList; c; c = c->next)
      if (static_cast<OBJCT*>(c->item)->elemName) found = static_cast<OBJCT*>(c->item);
    return found;
  }
};

// Colour runs as earlier versions wrote them: every polygon of the instance in its own walk
// order, neighbours of equal colours in one run.
void OlderFormRuns(OBJCT* object) {
  struct Runs {
    std::vector<InstColor> runs;
  } r;
  ForEachInstPoly(object, [](POLY* p, int number, void* data) {
    std::vector<InstColor>& v = static_cast<Runs*>(data)->runs;
    if (!v.empty() && v.back().shade == (uint16_t)p->shade && v.back().wire == p->wire &&
        v.back().polyind + v.back().repetition + 1 == number && v.back().repetition < 255)
      ++v.back().repetition;
    else
      v.push_back(InstColor{(uint16_t)number, (uint16_t)p->shade, p->wire, 0});
    return 0;
  }, &r);
  FreeBlock(object->params->colours);
  object->params->colours = (InstColor*)Allocate(r.runs.size() * sizeof(InstColor));
  memcpy(object->params->colours, r.runs.data(), r.runs.size() * sizeof(InstColor));
  object->params->colourCount = (int32_t)r.runs.size();
}

// An instance coloured by runs saves and loads with its colours: runs of the element's
// recoloured polygons, and runs of every polygon as files of earlier versions hold them.
TEST_F(InstanceModelTest, AModelWithAnInstanceSavesAndLoadsIt) {
  for (bool older : {false, true}) {
    const char* what = older ? "older form" : "recoloured polygons";
    OBJCT* object = BuildModel(!older);
    ASSERT_NE(nullptr, object) << what;
    ASSERT_NE(nullptr, object->params) << what;
    if (older) {
      EXPECT_EQ(0, object->params->colourCount) << what << ": nothing recoloured";
      object->chain->shade = 9;  // the copy recoloured, kept by runs of every polygon
      OlderFormRuns(object);
    } else {
      EXPECT_EQ(1, object->params->colourCount) << what;
    }
    EXPECT_EQ(1, std::count_if(object->params->colours,
                               object->params->colours + object->params->colourCount,
                               [](const InstColor& c) { return c.shade == 9; }))
        << what;
    InstanceView before = View(object);
    std::string bytes = Save();
    NewModel();
    FreeOpenedLibElems();
    ASSERT_EQ(nullptr, FindInstance()) << what;
    BoxRecorder boxes;
    int loadedOk = Load(bytes);
    for (const RecordedBox& b : boxes.boxes) ADD_FAILURE() << b.caption << ": " << b.text;
    ASSERT_EQ(1, loadedOk) << what;
    OBJCT* loaded = FindInstance();
    ASSERT_NE(nullptr, loaded) << what;
    EXPECT_TRUE(before == View(loaded)) << what;
    std::vector<std::string> faces = DescribeChain(loaded->chain);
    EXPECT_EQ(1, std::count_if(faces.begin(), faces.end(), [](const std::string& f) {
                size_t at = f.find(" s");  // the shade follows the count and attributes
                return at != std::string::npos && atoi(f.c_str() + at + 2) == 9;
              })) << what << ": the recoloured face is in shade 9 again";
    EXPECT_EQ(kKindSlab, NodeKind(GetFather(loaded))) << what;
    // the opened elements are freed after the load; the names have one holder each
    EXPECT_EQ(nullptr, OpenedLibElems) << what;
    EXPECT_EQ(1, loaded->elemName->value) << what;
    EXPECT_EQ(1, loaded->libName->value) << what;
    NewModel();
    FreeOpenedLibElems();
  }
}

TEST_F(InstanceModelTest, AnInstanceWhoseLibraryIsMissingKeepsItsNames) {
  OBJCT* object = BuildModel();
  ASSERT_NE(nullptr, object);
  std::string bytes = Save();
  NewModel();
  LibElemReader = nullptr;
  BoxRecorder boxes;
  ASSERT_EQ(1, Load(bytes));
  OBJCT* loaded = FindInstance();
  ASSERT_NE(nullptr, loaded);
  EXPECT_STREQ("box", GetTextStr(loaded->elemName));
  EXPECT_STREQ("lib.lib", GetTextStr(loaded->libName));
  EXPECT_EQ(nullptr, loaded->chain);
  // with the library back, the next load brings the polygons again
  std::string again = Save();
  NewModel();
  LibElemReader = ReadElementFile;
  ASSERT_EQ(1, Load(again));
  ASSERT_NE(nullptr, FindInstance());
  EXPECT_EQ(3u, DescribeChain(FindInstance()->chain).size());
}

TEST_F(InstanceModelTest, AMergedInstanceSharesTheModelsNamesAndARefusedMergeKeepsThem) {
  OBJCT* object = BuildModel();
  ASSERT_NE(nullptr, object);
  std::string bytes = Save();
  ASSERT_EQ(2, CountLinks(TextHead));
  LINK* names = TextHead;
  int32_t strings = LiveCounters[kCountStrng];
  // a merge cut in its name strings is refused: the model's list is as it was
  std::string cut = bytes.substr(0, bytes.find("#TEXT") + 12);
  LoadMode = kLoadModeMerge;
  {
    BoxRecorder boxes;
    EXPECT_EQ(0, Load(cut));
    EXPECT_FALSE(boxes.boxes.empty());
  }
  EXPECT_EQ(names, TextHead);
  EXPECT_EQ(2, CountLinks(TextHead));
  EXPECT_EQ(strings, LiveCounters[kCountStrng]);
  EXPECT_EQ(1, object->elemName->value);
  // the whole file merged: its instance takes the model's strings, which count both holders
  LoadMode = kLoadModeMerge;
  BoxRecorder boxes;
  ASSERT_EQ(1, Load(bytes));
  for (const RecordedBox& b : boxes.boxes) ADD_FAILURE() << b.caption << ": " << b.text;
  EXPECT_EQ(2, CountLinks(TextHead));
  EXPECT_EQ(strings, LiveCounters[kCountStrng]);
  OBJCT* merged = nullptr;
  for (LINK* c = ObjectList; c; c = c->next) {
    OBJCT* o = static_cast<OBJCT*>(c->item);
    if (o != object && o->elemName) merged = o;
  }
  ASSERT_NE(nullptr, merged);
  EXPECT_EQ(object->elemName, merged->elemName);
  EXPECT_EQ(object->libName, merged->libName);
  EXPECT_EQ(2, object->elemName->value);
  EXPECT_EQ(2, object->libName->value);
  EXPECT_EQ(3u, DescribeChain(merged->chain).size());
  LoadMode = kLoadModeModel;
}

// An instance stored with an empty element name, loaded or merged, never keeps a library name
// alone (which its save would not hold, as the writer names instances only); loaded, it keeps
// both names (its element cannot be had). No box shows, and its save loads back the same way.
class EmptyElementNameTest : public InstanceModelTest {
 protected:
  void LoadAndCheck(int mode) {
    OBJCT* object = BuildModel();
    ASSERT_NE(nullptr, object);
    static_cast<char*>(object->elemName->item)[0] = 0;  // the element name stored empty
    std::string bytes = Save();
    NewModel();
    FreeOpenedLibElems();
    LoadMode = mode;
    BoxRecorder boxes;
    ASSERT_EQ(1, Load(bytes));
    LoadMode = kLoadModeModel;
    for (const RecordedBox& b : boxes.boxes) ADD_FAILURE() << b.caption << ": " << b.text;
    // checked as loaded, and again after its save is loaded
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "as loaded" : "its save loaded");
      int objects = 0;
      for (LINK* c = ObjectList; c; c = c->next) {
        OBJCT* o = static_cast<OBJCT*>(c->item);
        ++objects;
        EXPECT_FALSE(o->libName && !o->elemName) << "a library name alone";
        if (mode == kLoadModeModel) {
          EXPECT_STREQ("lib.lib", GetTextStr(o->libName));
          EXPECT_STREQ("", GetTextStr(o->elemName));
        }
      }
      EXPECT_EQ(1, objects);
      if (pass == 1) break;
      std::string again = Save();
      NewModel();
      FreeOpenedLibElems();
      BoxRecorder quiet;
      ASSERT_EQ(1, Load(again));
      EXPECT_TRUE(quiet.boxes.empty());
    }
  }
};

TEST_F(EmptyElementNameTest, ALoadedInstanceKeepsBothNames) { LoadAndCheck(kLoadModeModel); }

TEST_F(EmptyElementNameTest, AMergedInstanceKeepsNoLibraryNameAlone) {
  LoadAndCheck(kLoadModeMerge);
}

TEST_F(InstanceModelTest, DamagedInstanceRecordsRefuseTheFile) {
  OBJCT* object = BuildModel();
  ASSERT_NE(nullptr, object);
  std::string bytes = Save();
  size_t text = bytes.find("#TEXT");
  ASSERT_NE(std::string::npos, text);
  size_t objects = bytes.find("#OBJECT");
  ASSERT_NE(std::string::npos, objects);
  // the only object record, then its instance parameters with the colour count at 20
  size_t colours = objects + 7 + sizeof(ObjectFileRecord) + 20;
  struct Case {
    const char* what;
    size_t at;
    int32_t value;
  };
  // the first name string: its count, then its length
  const Case cases[] = {{"a name longer than the file", text + 5 + 4, 1 << 30},
                        {"a name of length 0", text + 5 + 4, 0},
                        {"colour runs beyond the file", colours, 1 << 20},
                        {"a negative count of colour runs", colours, -3},
                        {"a name index beyond the table", objects + 7 + 11 + 1 + 4 + 1 + 4 + 4, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string damaged = bytes;
    memcpy(&damaged[c.at], &c.value, 4);
    NewModel();
    BoxRecorder boxes;
    EXPECT_EQ(0, Load(damaged));
    EXPECT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(nullptr, ModelHead.child);
    EXPECT_EQ(nullptr, LoadedInstances);
    ClearModelFileErrors();
  }
}

// The text dump of the model in force.
std::string TextDump() {
  SaveMode = kSaveModeText;
  EXPECT_TRUE(SaveModel(MemoryModelFile(1), kPartModel));
  SetModelFile(-1);
  SaveMode = kSaveModeBinary;
  const char* bytes = nullptr;
  uint32_t n = MemoryModelFileBytes(&bytes);
  return std::string(bytes ? bytes : "", n);
}

// The placement of an instance carries its element's polygons onto the model's planes: a
// matrix value that is not finite or beyond any measure refuses the file, whether or not its
// element can be had, and the model in force stays as it was.
TEST_F(InstanceModelTest, AnInstanceMatrixThatIsNoMeasureRefusesTheFile) {
  OBJCT* object = BuildModel();
  ASSERT_NE(nullptr, object);
  const std::string bytes = Save();
  const size_t objects = bytes.find("#OBJECT");
  ASSERT_NE(std::string::npos, objects);
  const size_t matrix = objects + 7 + offsetof(ObjectFileRecord, matrix);
  double stored = 0;
  memcpy(&stored, &bytes[matrix + 14 * 8], 8);
  ASSERT_EQ(3.0, stored) << "row 4 holds the lift";
  struct Case {
    const char* what;
    int at;  // the value's place in the matrix, row by row
    double value;
  };
  const Case cases[] = {{"not a number", 0, NAN},
                        {"an infinite scale", 5, INFINITY},
                        {"a negative infinite lift", 14, -INFINITY},
                        {"a huge scale", 10, 1e300},
                        {"a huge shift", 12, -1e200}};
  for (bool withElement : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (withElement ? " (element found)" : " (no element)"));
      std::string damaged = bytes;
      memcpy(&damaged[matrix + c.at * 8], &c.value, 8);
      NewModel();
      Elem(NewSlab(), &ModelHead, Square(7));
      const std::string before = TextDump();
      LibElemReader = withElement ? ReadElementFile : nullptr;
      BoxRecorder boxes;
      EXPECT_EQ(0, Load(damaged));
      ASSERT_EQ(1u, boxes.boxes.size());
      EXPECT_EQ(GetStringText(9008), boxes.boxes[0].caption);
      EXPECT_EQ(GetStringText(9115), boxes.boxes[0].text);
      EXPECT_EQ(before, TextDump());
      EXPECT_EQ(nullptr, LoadedInstances);
      FreeOpenedLibElems();
      ClearModelFileErrors();
    }
  }
  // the sound file still loads its instance
  NewModel();
  LibElemReader = ReadElementFile;
  BoxRecorder boxes;
  ASSERT_EQ(1, Load(bytes));
  ASSERT_NE(nullptr, FindInstance());
  EXPECT_EQ(3u, DescribeChain(FindInstance()->chain).size());
}

// Copies of two instances whose faces lie within the plane tolerance of each other share one
// plane. A placement that tilts a face by 1e-4 (within half a degree of the other's plane)
// must give the same model whichever object record holds it: the writer numbers the records
// by address, so a save and load does not keep their order. The two files below differ only
// in which record holds which placement; each is loaded, saved and loaded again.
TEST_F(InstanceModelTest, InstancesOnPlanesWithinTheToleranceLoadAlikeInAnyRecordOrder) {
  POLY* face = Square(0);
  WriteElement("box", {face});
  DeletePoly(face);
  LibElemReader = ReadElementFile;
  BUILD* building = Elem(NewBuild(), &ModelHead);
  FLOOR* floor = Elem(NewFloor(), building);
  POLY* target = Square(0);
  Elem(NewSlab(), floor, target);
  for (double x : {0.0, 3.0}) {
    PlacementTarget = target;
    OBJCT probe = {};
    PutText("lib.lib", &probe.libName);
    PutText("box", &probe.elemName);
    OpenedLibElem* e = OpenLibraryElem(&probe);
    ReleaseText(probe.libName);
    ReleaseText(probe.elemName);
    ASSERT_NE(nullptr, e);
    e->root->matrix = Translation(x, 0, 3);
    ASSERT_NE(nullptr, CopyInstanceObject(e));
  }
  PlacementTarget = nullptr;
  FreeOpenedLibElems();
  std::string a = Save();
  // the placement shifted by 0 is tilted: its y axis gains a rise, the face's far edge lies
  // 1e-4 higher than its near edge
  const Matrix4 level = Translation(0, 0, 3), shifted = Translation(3, 0, 3);
  const size_t at = a.find(std::string((const char*)level.m, sizeof level.m));
  const size_t other = a.find(std::string((const char*)shifted.m, sizeof shifted.m));
  ASSERT_NE(std::string::npos, at);
  ASSERT_NE(std::string::npos, other);
  const double tilt = 1e-4;
  memcpy(&a[at + (1 * 4 + 2) * sizeof(double)], &tilt, sizeof tilt);
  std::string b = a;  // the same placements in the other records
  b.replace(at, sizeof level.m, a, other, sizeof level.m);
  b.replace(other, sizeof level.m, a, at, sizeof level.m);
  // the faces of every instance, sorted
  auto describe = [] {
    std::vector<std::string> faces;
    for (LINK* c = ObjectList; c; c = c->next) {
      const OBJCT* o = static_cast<const OBJCT*>(c->item);
      if (!o->elemName) continue;
      for (const std::string& d : DescribeChain(o->chain)) faces.push_back(d);
    }
    std::sort(faces.begin(), faces.end());
    std::string s;
    for (const std::string& f : faces) s += f + "\n";
    return s;
  };
  std::string first;
  for (const std::string* bytes : {&a, &b}) {
    SCOPED_TRACE(bytes == &a ? "first file" : "second file");
    for (int run = 0; run < 3; ++run) {
      NewModel();
      BoxRecorder boxes;
      ASSERT_EQ(1, Load(*bytes));
      const std::string loaded = describe();
      EXPECT_EQ(2u, (size_t)std::count(loaded.begin(), loaded.end(), '\n'));
      if (first.empty()) first = loaded;
      EXPECT_EQ(first, loaded) << "run " << run;
      const std::string again = Save();
      NewModel();
      ASSERT_EQ(1, Load(again));
      EXPECT_EQ(loaded, describe()) << "run " << run;
      EXPECT_TRUE(boxes.boxes.empty());
    }
  }
}

}  // namespace
