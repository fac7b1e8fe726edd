// Copies of element nodes (the floor copy and Move to Current share them): each polygon of the
// copy has new points at the source's places with the source's cell and point flags, its holes
// and the objects placed on it, stands on the source's plane and is shown; a constructor point
// set's copy has new points (position, projection and flags alike) in reverse order and joins
// the source's plane. The source is left as it was and the model check passes with the copy.
#include "tests/model/builders_test_env.h"

#include <stdio.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace model_test;
using namespace builders_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new builders_test::Environment);

// A closed face through the points on the plane they fit, shown as a model's faces are.
POLY* Face(std::initializer_list<Vec3> points) {
  POLY* p = ShadedFace(points, 7);
  InsertDepthList(p);
  return p;
}

POLY* Square(double x, double y, double z, double side) {
  return Face({{x, y, z}, {x + side, y, z}, {x + side, y + side, z}, {x, y + side, z}});
}

// The hole becomes the last (and only) hole of the face.
void AddHole(POLY* face, POLY* hole) {
  hole->attr |= kPolyHole;
  RemoveDepthList(hole);
  face->chain = hole;
  hole->link = face;
  hole->kind |= kLastSibling;
}

// An object of one face placed on the polygon.
void PlaceObject(POLY* polygon, POLY* face) {
  OBJCT* o = NewObject();
  RemoveDepthList(face);
  AdoptPolys(o, face);
  polygon->child = o;
  o->link = polygon;
  o->kind |= kLastSibling;
}

// The cells' flags and their points' flags, cell by cell from the first.
void FlagCells(POLY* p, std::initializer_list<uint8_t> cells,
               std::initializer_list<uint8_t> points) {
  EDGE* e = p->edges;
  for (auto f = cells.begin(); e && f != cells.end(); e = e->next, ++f) e->flags = *f;
  e = p->edges;
  for (auto f = points.begin(); e && f != points.end(); e = e->next, ++f) e->point->flags = *f;
}

Node* Linked(Node* head, Node* element) {
  LinkChild(head, element);
  return element;
}

// ---- the sources ----------------------------------------------------------------------------

Node* WallOfFlaggedFace() {
  WALL* w = NewWall();
  POLY* face = Face({{0, 0, 0}, {2, 0, 0}, {2, 0, 3}, {0, 0, 3}});
  FlagCells(face, {kEdgeSelected, 0, kEdgeWeld, kEdgeSelected | kEdgeWeld},
            {0, kVrtxDuplicated, 0, kVrtxDuplicated});
  AdoptPolys(w, face);
  return Linked(&ModelHead, w);
}

Node* SlabOfHoledFace() {
  SLAB* s = NewSlab();
  POLY* face = Square(0, 0, 1, 4);
  POLY* hole = Square(1, 1, 1, 1);
  FlagCells(hole, {kEdgeWeld, 0, 0, 0}, {kVrtxDuplicated, 0, 0, 0});
  AddHole(face, hole);
  AdoptPolys(s, face);
  return Linked(&ModelHead, s);
}

Node* RoofWithPlacedObject() {
  ROOF* r = NewRoof();
  POLY* first = Square(0, 0, 5, 2);
  POLY* second = Face({{2, 0, 5}, {4, 0, 6}, {4, 2, 6}, {2, 2, 5}});
  POLY* placed = Square(0.5, 0.5, 5, 1);
  FlagCells(placed, {kEdgeSelected, 0, 0, 0}, {});
  PlaceObject(second, placed);
  first->link = second;
  AdoptPolys(r, first);
  return Linked(&ModelHead, r);
}

Node* PlainObject() {
  OBJCT* o = NewObject();
  POLY* face = Face({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  FlagCells(face, {0, kEdgeWeld, 0}, {kVrtxDuplicated, 0, 0});
  AdoptPolys(o, face);
  return Linked(&ModelHead, o);
}

Node* ConstructorOutline() {
  CNSTR* c = NewCnstr();
  POLY* outline = Square(3, 3, 0, 1);
  outline->attr |= kPolyCnstr;
  FlagCells(outline, {kEdgeSelected, 0, 0, 0}, {0, 0, kVrtxDuplicated, 0});
  AdoptPolys(c, outline);
  return Linked(&CnstrHead, c);
}

// A set of constructor points on the plane, each with a projection, a view stamp and flags of
// its own.
CVRTX* Points(PLANE* plane, std::initializer_list<Vec3> at) {
  CVRTX* set = NewCvrtx();
  LINK* last = nullptr;
  int i = 0;
  for (const Vec3& v : at) {
    VRTX* p = NewVrtx();
    p->pos = v;
    p->proj = {100.0 + i, 50.0 - i, 0.25 * i};
    p->viewStamp = 7 + i;
    p->flags = i % 2 ? kVrtxDuplicated : 0;
    LINK* cell = NewLink();
    cell->item = p;
    (last ? last->next : set->points) = cell;
    last = cell;
    ++i;
  }
  AddCvrtxToPlane(set, plane);
  LinkChild(&CnstrHead, set);
  return set;
}

Node* PointsOnThePlane() { return Points(BasePlane, {{0, 0, 0}, {1, 2, 0}, {3, 1, 0}}); }
Node* PointsOffPlanes() { return Points(HyperPlane, {{0, 0, 4}, {1, 1, 5}}); }

// ---- what is compared -----------------------------------------------------------------------

// One line per polygon (holes and placed objects below it, indented): flags, shade, plane and
// each cell's position with the cell's and the point's flags.
void Describe(POLY* chain, const std::string& indent, std::string* out) {
  for (Node* n = chain; n; n = NextSibling(n)) {
    POLY* p = static_cast<POLY*>(n);
    char text[128];
    snprintf(text, sizeof text, "%sattr %02x shade %d plane %p:", indent.c_str(), p->attr, p->shade,
             (void*)p->plane);
    *out += text;
    for (EDGE* e = p->edges; e; e = e->next) {
      const Vec3& v = e->point->pos;
      snprintf(text, sizeof text, " (%g %g %g cell %02x point %02x)", v.x, v.y, v.z, e->flags,
               e->point->flags);
      *out += text;
    }
    *out += "\n";
    Describe(p->chain, indent + "  hole ", out);
    for (Node* o = p->child; o; o = NextSibling(o)) {
      *out += indent + "  placed " + std::to_string(NodeKind(o)) + "\n";
      Describe(static_cast<OBJCT*>(o)->chain, indent + "    ", out);
    }
  }
}

std::string Describe(Node* element) {
  std::string out;
  POLY** chain = PolyChainOf(element);
  Describe(chain ? *chain : nullptr, "", &out);
  return out;
}

// The point lines of a constructor point set, in list order.
std::vector<std::string> PointLines(const CVRTX* set) {
  std::vector<std::string> out;
  for (LINK* c = set->points; c; c = c->next) {
    const VRTX* p = static_cast<const VRTX*>(c->item);
    char text[160];
    snprintf(text, sizeof text, "(%g %g %g) proj (%g %g %g) stamp %d flags %02x", p->pos.x,
             p->pos.y, p->pos.z, p->proj.x, p->proj.y, p->proj.z, (int)p->viewStamp, p->flags);
    out.push_back(text);
  }
  return out;
}

// Every point the element's polygons, holes, placed objects or point list hold.
void CollectPoints(POLY* chain, std::set<VRTX*>* out) {
  for (Node* n = chain; n; n = NextSibling(n)) {
    POLY* p = static_cast<POLY*>(n);
    for (EDGE* e = p->edges; e; e = e->next) out->insert(e->point);
    CollectPoints(p->chain, out);
    for (Node* o = p->child; o; o = NextSibling(o))
      CollectPoints(static_cast<OBJCT*>(o)->chain, out);
  }
}
std::set<VRTX*> PointsOf(Node* element) {
  std::set<VRTX*> out;
  if (NodeKind(element) == kKindCvrtx) {
    for (LINK* c = static_cast<CVRTX*>(element)->points; c; c = c->next)
      out.insert(static_cast<VRTX*>(c->item));
  } else {
    POLY** chain = PolyChainOf(element);
    CollectPoints(chain ? *chain : nullptr, &out);
  }
  return out;
}

struct CopyCase {
  const char* name;
  Node* (*make)();
  size_t points;  // the points the copy holds
};

class ElementCopy : public BuildersTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(ElementCopy, TheCopyMatchesTheSourceWithPointsOfItsOwn) {
  const CopyCase& c = GetParam();
  Node* source = c.make();
  // the source lies on layer 5 while layer 2 is current
  source->attr = 5;
  CurLayer = 2;
  const bool points = NodeKind(source) == kKindCvrtx;
  const std::string before = Describe(source);
  const std::vector<std::string> pointsBefore =
      points ? PointLines(static_cast<CVRTX*>(source)) : std::vector<std::string>{};
  const std::set<VRTX*> sourcePoints = PointsOf(source);
  std::vector<uint32_t> holders;
  for (VRTX* v : sourcePoints) holders.push_back(v->modelRefs);
  PLANE* plane = points ? static_cast<CVRTX*>(source)->plane : nullptr;
  const int planeRefs = plane ? plane->refs : 0;

  BoxRecorder boxes;
  Node* copy = CopyElemNode(source);
  ASSERT_NE(copy, nullptr) << c.name;
  EXPECT_TRUE(Shown(boxes).empty());
  EXPECT_EQ(NodeKind(copy), NodeKind(source));
  EXPECT_EQ(copy->attr, 5) << "the copy keeps the source's layer";
  EXPECT_EQ(copy->link, nullptr);
  EXPECT_EQ(copy->child, nullptr);

  // the source is as it was, and shares no point with the copy
  EXPECT_EQ(Describe(source), before);
  std::vector<uint32_t> holdersAfter;
  for (VRTX* v : sourcePoints) holdersAfter.push_back(v->modelRefs);
  EXPECT_EQ(holdersAfter, holders);
  const std::set<VRTX*> copyPoints = PointsOf(copy);
  EXPECT_EQ(copyPoints.size(), c.points);
  for (VRTX* v : copyPoints) {
    EXPECT_EQ(sourcePoints.count(v), 0u) << "a point shared with the source";
    EXPECT_EQ(v->modelRefs, 1u);
  }

  if (points) {
    CVRTX* set = static_cast<CVRTX*>(copy);
    std::vector<std::string> reversed = pointsBefore;
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(PointLines(set), reversed);
    EXPECT_EQ(PointLines(static_cast<CVRTX*>(source)), pointsBefore);
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(set->plane, plane);
    EXPECT_NE(FindLink(plane->members, set), nullptr) << "the copy is listed on the plane";
    EXPECT_EQ(plane->refs, planeRefs + 1);
  } else {
    EXPECT_EQ(Describe(copy), before);
    for (POLY* p : PolysOf(copy)) {
      EXPECT_EQ(GetFather(p), copy);
      EXPECT_NE(FindLink(DepthListHead, p), nullptr) << "the copied face is shown";
    }
  }
  LinkChild(points || NodeKind(source) == kKindCnstr ? &CnstrHead : &ModelHead, copy);
  EXPECT_EQ(CheckTrace(), "");
}

const CopyCase kCopyCases[] = {
    {"WallOfAFaceWithFlaggedCellsAndPoints", WallOfFlaggedFace, 4},
    {"SlabOfAFaceWithAHole", SlabOfHoledFace, 8},
    {"RoofOfTwoFacesOneWithAPlacedObject", RoofWithPlacedObject, 12},
    {"ObjectOfAFace", PlainObject, 3},
    {"ConstructorOutline", ConstructorOutline, 4},
    {"ConstructorPointsOnAPlane", PointsOnThePlane, 3},
    {"ConstructorPointsOnTheHyperPlane", PointsOffPlanes, 2},
};

// A floor copied with its children: the floor and every child copy stay on the layer of their
// own source, whichever layer is current.
using FloorCopy = BuildersTest;

TEST_F(FloorCopy, WithItsChildrenKeepsEachSourcesLayer) {
  FLOOR* floor = NewFloor();
  ASSERT_NE(floor, nullptr);
  LinkChild(&ModelHead, floor);
  Node* wall = WallOfFlaggedFace();
  UnlinkChild(&ModelHead, wall);
  LinkChild(floor, wall);
  Node* slab = SlabOfHoledFace();
  UnlinkChild(&ModelHead, slab);
  LinkChild(floor, slab);
  floor->attr = 4;
  wall->attr = 6;
  slab->attr = 7;
  CurLayer = 1;

  Node* copy = CopyElemNode(floor);
  ASSERT_NE(copy, nullptr);
  CopyElemSubtree(floor, copy, 1);
  EXPECT_EQ(copy->attr, 4);
  std::vector<int> layers;
  for (Node* n = copy->child; n; n = NextSibling(n)) layers.push_back(n->attr);
  std::vector<int> sourceLayers;
  for (Node* n = floor->child; n; n = NextSibling(n)) sourceLayers.push_back(n->attr);
  EXPECT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers, sourceLayers);
  LinkChild(&ModelHead, copy);
  EXPECT_EQ(CheckTrace(), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ElementCopy, ::testing::ValuesIn(kCopyCases),
                         [](const ::testing::TestParamInfo<CopyCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
