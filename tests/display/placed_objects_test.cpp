// What the polygon drawing adds to a polygon: the objects placed on it (its child objects, and
// the objects inside them, drawn with it although they are not in the depth list, also when
// the polygon itself lies outside the view; hidden ones not), and the smooth curve of a
// constructor polygon that shows its curve, drawn instead of its straight edges. Whole pictures
// are compared by hash with the reference BMPs in tests/display/data.
#include "tests/display/buffer_picture_fixture.h"

#include "surfaces/surface_attachment_service.h"

using namespace model_test;
using namespace display_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

const uint16_t kCurveShown = 0x0020;

// A box of faces from (x0, y0, z0) to (x1, y1, z1), its faces chained, in one shade.
POLY* BoxFaces(Vec3 a, Vec3 b, int shade) {
  std::vector<POLY*> f = {
      ShadedFace({{a.x, a.y, a.z}, {a.x, b.y, a.z}, {b.x, b.y, a.z}, {b.x, a.y, a.z}}, shade),
      ShadedFace({{a.x, a.y, b.z}, {b.x, a.y, b.z}, {b.x, b.y, b.z}, {a.x, b.y, b.z}}, shade),
      ShadedFace({{a.x, a.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}, {a.x, a.y, b.z}}, shade),
      ShadedFace({{b.x, a.y, a.z}, {b.x, b.y, a.z}, {b.x, b.y, b.z}, {b.x, a.y, b.z}}, shade),
      ShadedFace({{b.x, b.y, a.z}, {a.x, b.y, a.z}, {a.x, b.y, b.z}, {b.x, b.y, b.z}}, shade),
      ShadedFace({{a.x, b.y, a.z}, {a.x, a.y, a.z}, {a.x, a.y, b.z}, {a.x, b.y, b.z}}, shade),
  };
  for (size_t i = 0; i + 1 < f.size(); ++i) f[i]->link = f[i + 1];
  return f[0];
}

// An object holding the chain, placed on the polygon (first in its child chain).
OBJCT* PlaceObject(POLY* host, POLY* chain) {
  OBJCT* object = NewObject();
  AdoptPolys(object, chain);
  LinkChild(host, object);
  return object;
}

class PlacedObjects : public BufferPictureTest {
 protected:
  void SetUp() override {
    BufferPictureTest::SetUp();
    InitPlaneHash(&PlaneHash, kPlaneHashBuckets, kPlaneHashLow, kPlaneHashHigh);
    LookFrom(Vec3{6.5, -5.5, 5.5}, Vec3{2, 2, 0.6}, 40);
  }
  // The depth list drawn on a cleared view: shaded with the depth buffer, or wire frame.
  void Draw(int shaded, int contours = 0) {
    SetDisplayMode(shaded, 1, 1, contours);
    SetHiddenPass(0);
    ClearView();
    BeginShadedLines();
    DrawDepthList();
    EndShadedLines();
  }
  int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  }
};

// A ground slab with a box standing on it as an object of the slab's face; only the face is
// in the depth list.
TEST_F(PlacedObjects, AnObjectOnAPolygonIsDrawnWithIt) {
  POLY* ground = ShadedFace({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, 2);
  AppendDepthList(ground);
  Draw(1);
  std::vector<uint8_t> bare = Pixels();
  OBJCT* object = PlaceObject(ground, BoxFaces({1, 1, 0}, {2.5, 2.5, 1.5}, 3));
  Draw(1);
  EXPECT_GT(Differing(bare, Pixels()), 300) << "the box shows on the slab";
  ExpectPicture("placed_object_shaded");
  Draw(1, 1);
  ExpectPicture("placed_object_contours");
  Draw(0);
  ExpectPicture("placed_object_wire");

  // an object inside the placed object is drawn too
  OBJCT* inner = NewObject();
  AdoptPolys(inner, BoxFaces({3, 0.5, 0}, {3.6, 1.1, 2.5}, 5));
  LinkChild(object, inner);
  std::vector<uint8_t> before = Pixels();
  Draw(0);
  EXPECT_GT(Differing(before, Pixels()), 40) << "the inner object's outline shows";

  // hidden polygons of an object are not
  for (Node* n = object->chain; n; n = NextSibling(n)) n->state |= kStateHidden;
  for (Node* n = inner->chain; n; n = NextSibling(n)) n->state |= kStateHidden;
  Draw(1);
  EXPECT_EQ(0, Differing(bare, Pixels()));
}

// The host polygon lies outside the view; the tall object standing on it reaches into it.
TEST_F(PlacedObjects, AnObjectReachingIntoTheViewFromAHostOutsideItIsDrawn) {
  ViewRecord v = MakeView(1, 0, Vec3{0, -12, 14}, Vec3{0, 0, 14}, 40);
  v.farDistance = 200;
  SetViewTransform(&v, 0, 0, kW, kH);
  POLY* ground = ShadedFace({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}, 2);
  AppendDepthList(ground);
  Draw(1);
  std::vector<uint8_t> bare = Pixels();
  for (uint8_t p : bare) ASSERT_EQ(background, p) << "the host is outside the view";
  PlaceObject(ground, BoxFaces({-0.5, -0.5, 0}, {0.5, 0.5, 20}, 3));
  Draw(1);
  EXPECT_GT(Differing(bare, Pixels()), 200) << "the mast shows";
}

// A closed constructor polygon of four points whose curve is shown: the curve bulges out of
// the square between the points, where the straight outline draws nothing.
TEST_F(PlacedObjects, AConstructorPolygonShowingItsCurveIsDrawnAsTheCurve) {
  POLY* square = ShadedFace({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, 2);
  square->attr |= kPolyCnstr;
  AppendDepthList(square);
  Draw(0);
  std::vector<uint8_t> straight = Pixels();
  ASSERT_EQ(1, MakePolyCurve(square, 0));
  Draw(0);
  EXPECT_EQ(0, Differing(straight, Pixels())) << "a curve not shown leaves the edges straight";
  square->drawFlags |= kCurveShown;
  Draw(0);
  std::vector<uint8_t> curved = Pixels();
  EXPECT_GT(Differing(straight, curved), 60);
  ExpectPicture("constructor_curve_wire");
  // the middle of the first side's curve lies outside the square, where no straight edge is
  Vec3 outside;
  CurveNode& a = square->curve->nodes[0];
  CurveNode& b = square->curve->nodes[1];
  Vec3 mid = {(a.position.x + b.position.x) / 2 + (a.outgoing.x - b.incoming.x) / 8,
              (a.position.y + b.position.y) / 2 + (a.outgoing.y - b.incoming.y) / 8, 0};
  ProjectPoint(&outside, &mid);
  int x = (int)(outside.x + 0.5), y = (int)(outside.y + 0.5), found = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      found += PixelAt(x + dx, y + dy) != background;
      EXPECT_EQ(background, straight[BufferRow(y + dy) * Disp.rowBytes + x + dx]);
    }
  EXPECT_GT(found, 0) << "the curve passes its own middle";
  // shaded without contours the constructor polygon keeps its curve outline and no fill
  Draw(1);
  EXPECT_EQ(0, Differing(curved, Pixels()));
}

}  // namespace
