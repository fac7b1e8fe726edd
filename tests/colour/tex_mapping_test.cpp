// Texture axes of polygons on the planes that matter (each axis, tilted faces), comparing
// mappings within their tolerances, giving and taking a polygon's mapping whole or by parts,
// refitting a copied mapping so that the texture stays where it lay (a moved copy, a scaled
// copy, a turned mapping, the refusals without planes or mappings), carrying a moved polygon's
// own mapping with it (corners keep their texture coordinates), turning vertex normals,
// and the mapping's record in model files with its absent form.
#include "colour/colour.h"
#include "modelfile/modelfile.h"

#include "tests/model/model_test_env.h"

#include <math.h>

#include <vector>

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class TexMappingTest : public PlaneHashTest {};

POLY* OnPlane(std::initializer_list<Vec3> points) {
  POLY* p = MakePoly(points);
  EXPECT_EQ(0, FitPolyPlane(p, 0));
  return p;
}

void GiveMapping(POLY* p, const TexMapping& m) { ASSERT_EQ(1, SetPolyTexMapping(p, &m, 0, 0)); }

const TexMapping& MappingOf(const POLY* p) {
  return *static_cast<const TexMapping*>(p->surface->texMapping);
}

TEST_F(TexMappingTest, AxesOfHorizontalAndVerticalPlanes) {
  struct Case {
    PlaneEq eq;
    Vec3 u, v;
  };
  const Case cases[] = {
      {{0, 0, 1, 0}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, -1, 0}, {1, 0, 0}, {0, -1, 0}},
      {{0, -1, 0, 0}, {1, 0, 0}, {0, 0, 1}},  // a wall facing -y
      {{0, 1, 0, 0}, {-1, 0, 0}, {0, 0, 1}},  // a wall facing +y
      {{1, 0, 0, 0}, {0, 1, 0}, {0, 0, 1}},   // a wall facing +x
      {{-1, 0, 0, 0}, {0, -1, 0}, {0, 0, 1}},  // a wall facing -x
      // a roof rising towards +y (normal up and back): u along x, v up the slope
      {{0, -0.6, 0.8, 0}, {1, 0, 0}, {0, 0.8, 0.6}},
      // an overhang facing down and towards +y: v still climbs, u turns round
      {{0, 0.6, -0.8, 0}, {-1, 0, 0}, {0, 0.8, 0.6}},
      // a face tilted in x and y alike
      {{0.48, 0.64, 0.6, 0}, {-0.8, 0.6, 0}, {-0.36, -0.48, 0.8}},
  };
  POLY* p = MakePoly({{3, 0, 0}, {4, 0, 0}, {4, 0, 1}});
  for (const Case& c : cases) {
    PLANE plane = {};
    plane.eq = c.eq;
    p->plane = &plane;
    Vec3 o, u, v;
    TexAxes(p, &o, &u, &v);
    p->plane = nullptr;
    EXPECT_TRUE(Near(Vec3{3, 0, 0}, o));
    EXPECT_TRUE(Near(c.u, u, 1e-12));
    EXPECT_TRUE(Near(c.v, v, 1e-12));
  }
  Vec3 o, u, v;
  TexAxes(p, &o, &u, &v);  // no plane: the origin and the base plane's axes
  EXPECT_TRUE(Near(Vec3{0, 0, 0}, o));
}

TEST_F(TexMappingTest, ACopyElsewhereKeepsTheTextureWhereItLay) {
  POLY* source = OnPlane({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
  POLY* copy = OnPlane({{2, 3, 0}, {6, 3, 0}, {6, 7, 0}, {2, 7, 0}});
  GiveMapping(source, TexMapping{{0.5, 0.25, 2, 1, 0}});
  GiveMapping(copy, MappingOf(source));
  EXPECT_EQ(1, FitTexMapping(source, copy, nullptr));
  const TexMapping& m = MappingOf(copy);
  EXPECT_NEAR(0.5 - 2, m.part[0], 1e-12);
  EXPECT_NEAR(0.25 - 3, m.part[1], 1e-12);
  EXPECT_NEAR(2, m.part[2], 1e-12);
  EXPECT_NEAR(1, m.part[3], 1e-12);
  EXPECT_NEAR(0, m.part[4], 1e-9);
}

TEST_F(TexMappingTest, AScaledCopyScalesTheTextureAndATurnedMappingStaysTurned) {
  POLY* source = OnPlane({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}});
  POLY* copy = OnPlane({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}});
  GiveMapping(source, TexMapping{{0, 0, 1, -1, 30}});
  GiveMapping(copy, MappingOf(source));
  const Matrix4 twice = {{{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}}};
  EXPECT_EQ(1, FitTexMapping(source, copy, &twice));
  const TexMapping& m = MappingOf(copy);
  EXPECT_NEAR(2, m.part[2], 1e-12);
  EXPECT_NEAR(-2, m.part[3], 1e-12);  // still mirrored along v
  EXPECT_NEAR(30, m.part[4], 1e-9);
  // the texture origin (1, 1) went to (2, 2): one unit along u and, v being mirrored, minus one
  // unit along v from the copy's origin
  EXPECT_NEAR(1, m.part[0], 1e-12);
  EXPECT_NEAR(-1, m.part[1], 1e-12);
}

TEST_F(TexMappingTest, WithoutAMappingOrAPlaneNothingIsFitted) {
  POLY* source = OnPlane({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  POLY* copy = OnPlane({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  EXPECT_EQ(0, FitTexMapping(source, copy, nullptr));
  GiveMapping(copy, TexMapping{{7, 7, 7, 7, 7}});
  EXPECT_EQ(0, FitTexMapping(source, copy, nullptr));  // the source has none
  GiveMapping(source, TexMapping{{0, 0, 1, 1, 0}});
  POLY* loose = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  GiveMapping(loose, TexMapping{{7, 7, 7, 7, 7}});
  EXPECT_EQ(0, FitTexMapping(source, loose, nullptr));
  EXPECT_EQ(7, MappingOf(loose).part[0]);
}

TEST_F(TexMappingTest, ATranslatedCopyKeepsTheTextureOnThePolygon) {
  POLY* source = OnPlane({{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}});  // a wall facing -y
  POLY* copy = OnPlane({{5, 2, 1}, {9, 2, 1}, {9, 2, 4}, {5, 2, 4}});
  const TexMapping given = {{0.5, 0.25, 2, -1.5, 20}};
  GiveMapping(source, given);
  GiveMapping(copy, MappingOf(source));
  const Matrix4 moved = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {5, 2, 1, 1}}};
  EXPECT_EQ(1, FitTexMapping(source, copy, &moved));
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(given.part[i], MappingOf(copy).part[i], 1e-9) << i;
}

TEST_F(TexMappingTest, VertexNormalsTurnWithTheCopy) {
  POLY* p = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  const Vec3 up = {0, 0, 1}, x = {1, 0, 0};
  p->edges->word = PackNormal(&up);
  p->edges->next->word = PackNormal(&x);
  const Matrix4 quarter = {{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {7, 7, 7, 1}}};
  TransformVertexNormals(p, &quarter);
  Vec3 a, b;
  UnpackNormal(p->edges->word, &a);
  UnpackNormal(p->edges->next->word, &b);
  EXPECT_TRUE(Near(up, a, 1e-3));
  EXPECT_TRUE(Near(Vec3{0, 1, 0}, b, 1e-3));
  EXPECT_EQ(0u, p->edges->next->next->word) << "a vertex without a normal keeps none";
}

TEST_F(TexMappingTest, MappingsAreComparedWithinTheirTolerances) {
  const TexMapping base = {{0, 0, 1, 1, 0}};
  struct Case {
    TexMapping other;
    int mask, same;
  };
  const Case cases[] = {
      {{{0.00005, 0, 1.0009, 1, 0.0009}}, 0, 1},
      {{{0.0002, 0, 1, 1, 0}}, 0, 0},
      {{{0.0002, 0, 1, 1, 0}}, kTexMaskOffsetU, 1},
      {{{0, -0.0002, 1, 1, 0}}, kTexMaskOffsetU, 0},
      {{{0, 0, 1.002, 1, 0}}, 0, 0},
      {{{0, 0, 1, 0.998, 0}}, kTexMaskScaleV, 1},
      {{{0, 0, 1, 1, 0.002}}, kTexMaskScaleU | kTexMaskScaleV, 0},
      {{{0, 0, 1, 1, 45}}, kTexMaskAngle, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.same, SameTexMapping(&base, &c.other, c.mask)) << c.mask;
}

// Where a model point of the polygon falls in the texture, computed from the mapping's parts
// on their own: the texture's origin and axes on the polygon, the axes turned by the angle,
// lengths along them divided by the scales.
Vec2 TextureCoord(const POLY* p, const Vec3& x) {
  const TexMapping& m = MappingOf(p);
  Vec3 o, u, v;
  TexAxes(p, &o, &u, &v);
  if (m.part[2] < 0) VecScale(&u, &u, -1);
  if (m.part[3] < 0) VecScale(&v, &v, -1);
  Vec3 origin = {o.x + m.part[0] * u.x + m.part[1] * v.x, o.y + m.part[0] * u.y + m.part[1] * v.y,
                 o.z + m.part[0] * u.z + m.part[1] * v.z};
  LineRecord axis = {};
  axis.direction = Vec3{p->plane->eq.a, p->plane->eq.b, p->plane->eq.c};
  RotateVectorAboutAxis(&axis, m.part[4] * M_PI / 180, &u, &u);
  RotateVectorAboutAxis(&axis, m.part[4] * M_PI / 180, &v, &v);
  Vec3 w;
  VecSub(&w, &x, &origin);
  return Vec2{VecDot(&w, &u) / fabs(m.part[2]), VecDot(&w, &v) / fabs(m.part[3])};
}

std::vector<Vec3> PointsOf(const POLY* p) {
  std::vector<Vec3> points;
  const EDGE* e = p->edges;
  for (int k = 0; k < p->count; ++k, e = e->next) points.push_back(e->point->pos);
  return points;
}

POLY* CarriedPoly(const POLY* p, const Matrix4& m) {
  std::vector<Vec3> points = PointsOf(p);
  for (Vec3& x : points) MatTransformPoint(&x, &m, &x);
  POLY* q = MakePoly({points[0], points[1], points[2], points[3]});
  EXPECT_EQ(0, FitPolyPlane(q, 0));
  return q;
}

Matrix4 Turn(int axis, double degrees, Vec3 shift, double scale) {
  double c = cos(degrees * M_PI / 180) * scale, s = sin(degrees * M_PI / 180) * scale;
  int a = (axis + 1) % 3, b = (axis + 2) % 3;
  Matrix4 m = {};
  m.m[axis][axis] = scale;
  m.m[a][a] = c;
  m.m[a][b] = s;
  m.m[b][a] = -s;
  m.m[b][b] = c;
  m.m[3][0] = shift.x;
  m.m[3][1] = shift.y;
  m.m[3][2] = shift.z;
  m.m[3][3] = 1;
  return m;
}

// A polygon already carried by a matrix, still holding the mapping measured where it lay,
// gets the mapping under which the texture lies on it as it lay there: every corner keeps its
// texture coordinates, and the result is the refitting of the same mapping from the polygon
// before the move.
TEST_F(TexMappingTest, AMovedPolygonsOwnMappingIsCarriedWithIt) {
  struct Case {
    const char* what;
    std::initializer_list<Vec3> polygon;
    TexMapping mapping;
    Matrix4 matrix;
  };
  const Case cases[] = {
      {"a floor shifted", {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}, {{0.5, 0.25, 2, 1, 0}},
       Turn(2, 0, {5, -2, 1}, 1)},
      {"a floor turned about z", {{1, 1, 0}, {4, 1, 0}, {4, 3, 0}, {1, 3, 0}},
       {{0.5, -1, 1.5, -2, 25}}, Turn(2, 40, {2, 3, 0}, 1)},
      {"a wall turned about z", {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}},
       {{0.3, 0.2, 2, -1.5, 20}}, Turn(2, 120, {1, 1, 1}, 1)},
      {"a wall tilted about x", {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}},
       {{1, 2, 1, 1, -35}}, Turn(0, 30, {0, 0, 2}, 1)},
      {"a roof turned about y and doubled", {{0, 0, 0}, {4, 0, 0}, {4, 3, 2}, {0, 3, 2}},
       {{0.5, 0.5, 1, 3, 10}}, Turn(1, 15, {3, 0, 0}, 2)},
  };
  for (const Case& c : cases) {
    POLY* before = OnPlane(c.polygon);
    GiveMapping(before, c.mapping);
    POLY* after = CarriedPoly(before, c.matrix);
    GiveMapping(after, c.mapping);
    ASSERT_EQ(1, TransformTexMapping(after, &c.matrix)) << c.what;
    for (const Vec3& x : PointsOf(before)) {
      Vec3 y;
      MatTransformPoint(&y, &c.matrix, &x);
      Vec2 s = TextureCoord(before, x), t = TextureCoord(after, y);
      EXPECT_NEAR(s.x, t.x, 1e-9) << c.what;
      EXPECT_NEAR(s.y, t.y, 1e-9) << c.what;
    }
    POLY* refitted = CarriedPoly(before, c.matrix);
    GiveMapping(refitted, c.mapping);
    ASSERT_EQ(1, FitTexMapping(before, refitted, &c.matrix));
    for (int i = 0; i < 5; ++i)
      EXPECT_NEAR(MappingOf(refitted).part[i], MappingOf(after).part[i], 1e-9) << c.what << i;
  }
}

TEST_F(TexMappingTest, WithoutAMappingOrForAFlatteningMatrixNothingIsCarried) {
  POLY* p = OnPlane({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  const Matrix4 shift = Turn(2, 0, {1, 2, 3}, 1);
  EXPECT_EQ(0, TransformTexMapping(p, &shift));  // no mapping
  EXPECT_EQ(nullptr, p->surface);
  const TexMapping given = {{0.5, 0.25, 2, 1, 10}};
  GiveMapping(p, given);
  Matrix4 flat = shift;
  flat.m[2][2] = 0;  // everything pressed onto z = 3
  EXPECT_EQ(0, TransformTexMapping(p, &flat));
  EXPECT_EQ(0, TransformTexMapping(p, nullptr));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(given.part[i], MappingOf(p).part[i]) << i;
}

TEST_F(TexMappingTest, GivingAndTakingAPolygonsMapping) {
  POLY* p = OnPlane({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  TexMapping out;
  EXPECT_EQ(0, GetPolyTexMapping(p, &out));
  EXPECT_EQ(1, SameTexMapping(&out, DefaultTexMapping(), 0));
  EXPECT_EQ(0, SetPolyTexMapping(p, DefaultTexMapping(), 1, 0)) << "nothing to take";
  GiveMapping(p, TexMapping{{1, 2, 3, 4, 5}});
  EXPECT_EQ(1, GetPolyTexMapping(p, &out));
  EXPECT_EQ(0, SetPolyTexMapping(p, &out, 0, 0)) << "the same mapping changes nothing";
  // with the angle locked, offsets and scales are copied and the angle stays
  const TexMapping next = {{6, 7, 8, 9, 10}};
  EXPECT_EQ(1, SetPolyTexMapping(p, &next, 0, kTexMaskAngle));
  EXPECT_EQ(6, MappingOf(p).part[0]);
  EXPECT_EQ(9, MappingOf(p).part[3]);
  EXPECT_EQ(5, MappingOf(p).part[4]);
  // taking it with the angle locked: the angle is not the default's, so it stays and the other
  // parts become the default's
  EXPECT_EQ(1, SetPolyTexMapping(p, DefaultTexMapping(), 1, kTexMaskAngle));
  ASSERT_NE(nullptr, p->surface);
  EXPECT_EQ((TexMapping{{0, 0, 1, 1, 5}}).part[3], MappingOf(p).part[3]);
  EXPECT_EQ(0, MappingOf(p).part[0]);
  EXPECT_EQ(5, MappingOf(p).part[4]);
  // taken whole, the attachment goes with it when nothing else is kept there
  EXPECT_EQ(1, SetPolyTexMapping(p, nullptr, 1, 0));
  EXPECT_EQ(nullptr, p->surface);
  // an attachment that holds other data stays
  GiveMapping(p, next);
  Matrix4 extra = {};
  p->surface->extraMatrix = (Matrix4*)Allocate(sizeof extra);
  EXPECT_EQ(1, SetPolyTexMapping(p, nullptr, 1, 0));
  ASSERT_NE(nullptr, p->surface);
  EXPECT_EQ(nullptr, p->surface->texMapping);
  FreeSurfaceData(p);
}

// The record of model files, written and read through a scratch model file.
class TexMappingFile : public TexMappingTest {
 protected:
  void TearDown() override {
    file.Close();
    TexMappingTest::TearDown();
  }
  std::string Write(const POLY* p) {
    file.BeginWrite();
    WritePolyTexMapping(p);
    return file.EndWrite();
  }
  ModelFileScratch file;
};

TEST_F(TexMappingFile, TheRecordIsWrittenAndReadBack) {
  POLY* p = OnPlane({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  const TexMapping given = {{0.5, -2.25, 3, -0.125, 170}};
  GiveMapping(p, given);
  std::string bytes = Write(p);
  ASSERT_EQ(41u, bytes.size());
  EXPECT_EQ(40, (uint8_t)bytes[0]);
  EXPECT_EQ(0, memcmp(bytes.data() + 1, given.part, 40)) << "five doubles in record order";
  POLY* q = NewPoly();
  q->surface = NewSurfaceAttachment();
  file.BeginRead(bytes);
  EXPECT_EQ(1, ReadPolyTexMapping(q));
  EXPECT_EQ(0, file.Left());
  TexMapping read;
  EXPECT_EQ(1, GetPolyTexMapping(q, &read));
  EXPECT_EQ(0, memcmp(read.part, given.part, 40));
  file.Close();
  // read past by the skipping form, and by a polygon without an attachment
  file.BeginRead(bytes + "z");
  EXPECT_EQ(1, SkipPolyTexMapping());
  EXPECT_EQ(1, file.Left());
  file.Close();
  POLY* bare = NewPoly();
  file.BeginRead(bytes + "z");
  EXPECT_EQ(1, ReadPolyTexMapping(bare));
  EXPECT_EQ(1, file.Left()) << "the 40 bytes are read past";
  EXPECT_EQ(nullptr, bare->surface);
  FreeSurfaceData(q);
}

TEST_F(TexMappingFile, APolygonWithoutAMappingWritesOneZeroByte) {
  POLY* p = OnPlane({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  EXPECT_EQ(std::string(1, '\0'), Write(p));
  p->surface = NewSurfaceAttachment();  // an attachment without a mapping: the same
  EXPECT_EQ(std::string(1, '\0'), Write(p));
  POLY* q = NewPoly();
  q->surface = NewSurfaceAttachment();
  file.BeginRead(std::string(1, '\0') + "z");
  EXPECT_EQ(1, ReadPolyTexMapping(q));
  EXPECT_EQ(1, file.Left());
  EXPECT_EQ(nullptr, q->surface->texMapping);
  file.Close();
  FreeSurfaceData(p);
  FreeSurfaceData(q);
}

TEST_F(TexMappingFile, ALengthOtherThanFortyIsDamagedData) {
  POLY* q = NewPoly();
  q->surface = NewSurfaceAttachment();
  for (int length : {1, 39, 41, 255}) {
    ClearModelFileErrors();
    file.BeginRead(std::string(1, (char)length) + std::string(64, 'x'));
    BoxRecorder boxes;
    EXPECT_EQ(0, ReadPolyTexMapping(q)) << length;
    EXPECT_EQ(1u, boxes.boxes.size()) << length;
    EXPECT_EQ(nullptr, q->surface->texMapping) << length;
    file.Close();
    file.BeginRead(std::string(1, (char)length) + std::string(64, 'x'));
    BoxRecorder skipBoxes;
    EXPECT_EQ(0, SkipPolyTexMapping()) << length;
    file.Close();
  }
  ClearModelFileErrors();
  FreeSurfaceData(q);
}

}  // namespace
