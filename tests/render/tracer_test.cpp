// The ray tracer's own parts: the hierarchy against trying every triangle, both faces of a
// triangle, the pairs of opposite windings, the shadows of a box under a table of sun
// directions against the box's own geometry, a point light in a closed room, a mirror floor, a
// pane's tint, a checker texture laid on by its texture axes, the surface record's fields, the
// scene read from files, and the same picture from any number of workers.
#include "render/raytrace/tracer.h"

#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

TVec P(float x, float y, float z) { return {x, y, z}; }

// The nearest hit by trying every triangle (both faces), for comparison.
bool BruteNearest(const std::vector<TraceTriangle>& tris, TVec o, TVec d, float* best, int* which) {
  bool any = false;
  *best = 1e30f;
  for (size_t i = 0; i < tris.size(); ++i) {
    const TraceTriangle& t = tris[i];
    TVec e1 = t.b - t.a, e2 = t.c - t.a, p = Cross(d, e2);
    double det = Dot(e1, p);
    if (fabs(det) < 1e-20) continue;
    TVec s = o - t.a;
    double u = Dot(s, p) / det;
    TVec q = Cross(s, e1);
    double v = Dot(d, q) / det, dist = Dot(e2, q) / det;
    if (u < 0 || v < 0 || u + v > 1 || dist <= 1e-4 || dist >= *best) continue;
    *best = (float)dist;
    *which = (int)i;
    any = true;
  }
  return any;
}

// A closed box as twelve triangles with the texture-axis record given.
void AddBox(std::vector<TraceTriangle>* tris, TVec lo, TVec hi, int axes) {
  TVec c[8];
  for (int i = 0; i < 8; ++i) c[i] = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
  const int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
  for (const auto& f : faces) {
    tris->push_back({c[f[0]], c[f[1]], c[f[2]], axes});
    tris->push_back({c[f[0]], c[f[2]], c[f[3]], axes});
  }
}
void AddQuad(std::vector<TraceTriangle>* tris, TVec a, TVec b, TVec c, TVec d, int axes) {
  tris->push_back({a, b, c, axes});
  tris->push_back({a, c, d, axes});
}
RayTextureAxes Axes(int surface, TVec u, TVec v, TVec n, TVec o) {
  RayTextureAxes a = {};
  a.kind = kRayAxesKind;
  a.surface = (int16_t)surface;
  a.one = 1;
  const TVec in[4] = {u, v, n, o};
  float* out[4] = {a.u, a.v, a.normal, a.origin};
  for (int k = 0; k < 4; ++k) out[k][0] = in[k].x, out[k][1] = in[k].y, out[k][2] = in[k].z;
  return a;
}
TraceMaterial Matte(TVec colour) {
  TraceMaterial m;
  m.colour = colour;
  m.diffuse = 0.6f;
  m.plasticity = 0;
  m.mirror = 0;
  return m;
}
float Brightness(TVec c) { return (c.x + c.y + c.z) / 3; }

TEST(TracerBvh, TheNearestHitIsTheOneEveryTriangleTriedGives) {
  const int sizes[] = {1, 7, 500, 5000};
  for (int n : sizes) {
    SCOPED_TRACE(n);
    std::mt19937 rng(1234 + n);
    std::uniform_real_distribution<float> pos(-10, 10), off(-1.5f, 1.5f);
    std::vector<TraceTriangle> tris;
    for (int i = 0; i < n; ++i) {
      TVec a = P(pos(rng), pos(rng), pos(rng));
      tris.push_back({a, a + P(off(rng), off(rng), off(rng)), a + P(off(rng), off(rng), off(rng)), -1});
    }
    TraceBvh bvh;
    BuildTraceBvh(tris, &bvh);
    ASSERT_EQ((size_t)n, bvh.order.size());
    int hits = 0;
    for (int r = 0; r < 400; ++r) {
      TVec o = P(pos(rng), pos(rng), pos(rng)) * 1.5f;
      const TraceTriangle& aim = tris[rng() % n];
      TVec target = (aim.a + aim.b + aim.c) * (1.0f / 3);
      TVec d = r % 2 ? target - o : P(pos(rng), pos(rng), pos(rng));
      float best;
      int which = -1;
      bool brute = BruteNearest(tris, o, d, &best, &which);
      TraceHit h;
      bool found = TraceNearest(bvh, tris, o, d, 1e-4f, 1e30f, &h);
      ASSERT_EQ(brute, found) << r;
      ASSERT_EQ(brute, TraceBlocked(bvh, tris, o, d, 1e-4f, 1e30f)) << r;
      if (found) {
        ++hits;
        EXPECT_NEAR(best, h.t, 1e-4f * (1 + best)) << r;
      }
    }
    EXPECT_GT(hits, 150);  // the aimed half of the rays hits
  }
}

TEST(TracerBvh, ATriangleIsHitFromBothSidesAndAPairOfWindingsIsOneTriangle) {
  std::vector<TraceTriangle> tris = {{P(0, 0, 0), P(1, 0, 0), P(0, 1, 0), -1}};
  TraceBvh bvh;
  BuildTraceBvh(tris, &bvh);
  TraceHit h;
  EXPECT_TRUE(TraceNearest(bvh, tris, P(0.2f, 0.2f, 5), P(0, 0, -1), 0, 1e30f, &h));
  EXPECT_NEAR(5, h.t, 1e-5);
  EXPECT_TRUE(TraceNearest(bvh, tris, P(0.2f, 0.2f, -5), P(0, 0, 1), 0, 1e30f, &h));
  EXPECT_FALSE(TraceNearest(bvh, tris, P(0.8f, 0.8f, 5), P(0, 0, -1), 0, 1e30f, &h));

  auto item = [](int axes, TVec a, TVec b, TVec c) {
    RayTriangleItem it = {};
    it.axes = axes;
    it.triangle.minusOne = -1;
    const TVec in[3] = {a, b, c};
    for (int k = 0; k < 3; ++k)
      it.triangle.corner[k][0] = in[k].x, it.triangle.corner[k][1] = in[k].y, it.triangle.corner[k][2] = in[k].z;
    return it;
  };
  const TVec a = P(0, 0, 0), b = P(1, 0, 0), c = P(0, 1, 0), d = P(1, 1, 0);
  std::vector<RayTriangleItem> items = {item(0, a, b, c), item(0, a, c, b), item(1, b, d, c),
                                        item(1, b, c, d), item(1, a, b, d)};
  std::vector<TraceTriangle> joined;
  JoinTrianglePairs(items, &joined);
  ASSERT_EQ(3u, joined.size());  // two pairs and one without its twin
  EXPECT_EQ(0, joined[0].axes);
  EXPECT_EQ(1, joined[1].axes);
  EXPECT_EQ(d.x, joined[2].c.x);
}

// A ground of 40 x 40 and a box of 2 x 2 x 3 on it; the sun from several directions.
class TracerScene : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.width = scene.height = 8;
    scene.materials = {Matte(P(0.7f, 0.7f, 0.7f)), Matte(P(0.8f, 0.2f, 0.2f))};
    scene.axes = {Axes(0, P(1, 0, 0), P(0, 1, 0), P(0, 0, 1), P(0, 0, 0)),
                  Axes(1, P(1, 0, 0), P(0, 0, 1), P(0, -1, 0), P(0, 0, 0))};
    scene.sky = P(0.5f, 0.6f, 0.9f);
    scene.earth = P(0.3f, 0.3f, 0.2f);
  }
  void Build() { BuildTraceBvh(scene.tris, &scene.bvh); }
  TVec Look(TVec from, TVec to) { return TraceRay(scene, from, to - from, 0); }
  TraceScene scene;
};

// Whether the ray from a ground point toward the sun passes through the box (slab method).
bool BoxShades(TVec p, TVec sun, TVec lo, TVec hi) {
  float t0 = 0, t1 = 1e30f;
  const float o[3] = {p.x, p.y, p.z}, d[3] = {sun.x, sun.y, sun.z}, l[3] = {lo.x, lo.y, lo.z},
              h[3] = {hi.x, hi.y, hi.z};
  for (int k = 0; k < 3; ++k) {
    if (fabsf(d[k]) < 1e-9f) {
      if (o[k] < l[k] || o[k] > h[k]) return false;
      continue;
    }
    float a = (l[k] - o[k]) / d[k], b = (h[k] - o[k]) / d[k];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
  }
  return t0 <= t1;
}

TEST_F(TracerScene, TheBoxsShadowOnTheGroundIsWhereTheBoxHidesTheSun) {
  const TVec lo = P(-1, -1, 0), hi = P(1, 1, 3);
  AddQuad(&scene.tris, P(-20, -20, 0), P(20, -20, 0), P(20, 20, 0), P(-20, 20, 0), 0);
  AddBox(&scene.tris, lo, hi, 1);
  Build();
  const TVec suns[] = {P(1, 0, 1), P(-1, -1, 2), P(0.3f, 0.8f, 0.5f), P(0, 0, 1), P(-2, 0.5f, 1)};
  for (TVec s : suns) {
    scene.sun = Unit(s);
    SCOPED_TRACE(testing::Message() << s.x << "," << s.y << "," << s.z);
    int shaded = 0, checked = 0, wrong = 0;
    for (float y = -8.05f; y < 8; y += 0.25f)
      for (float x = -8.05f; x < 8; x += 0.25f) {
        TVec g = P(x, y, 0);
        if (x > -1.05f && x < 1.05f && y > -1.05f && y < 1.05f) continue;  // under the box
        // away from the shadow's border: the same answer a little to every side
        bool in = BoxShades(g, scene.sun, lo, hi);
        bool border = false;
        for (TVec e : {P(0.06f, 0, 0), P(-0.06f, 0, 0), P(0, 0.06f, 0), P(0, -0.06f, 0)})
          border |= BoxShades(g + e, scene.sun, lo, hi) != in;
        if (border) continue;
        TVec seen = Look(g + P(0, 0, 30) + scene.sun * 0.0f, g);
        // lit ground is the ambient share and the sun's; shaded ground the ambient share alone
        bool dark = Brightness(seen) < 0.7f * 0.25f * 0.6f + 0.05f;
        wrong += dark != in;
        shaded += in;
        ++checked;
      }
    EXPECT_EQ(0, wrong) << "of " << checked;
    if (s.x != 0 || s.y != 0) {
      EXPECT_GT(shaded, 4);
    }
  }
}

TEST_F(TracerScene, APointLightInAClosedRoomLightsOnlyWhatItSees) {
  // two rooms side by side, closed all round, a wall between them; a partition stands in the
  // first room between the lamp and a part of its floor
  AddBox(&scene.tris, P(0, 0, 0), P(10, 5, 3), 0);
  AddQuad(&scene.tris, P(5, 0, 0), P(5, 5, 0), P(5, 5, 3), P(5, 0, 3), 0);
  AddQuad(&scene.tris, P(3, 0, 0), P(3, 5, 0), P(3, 5, 1.5f), P(3, 0, 1.5f), 0);
  Build();
  scene.sun = Unit(P(0.3f, 0.2f, 1));
  TraceLight lamp;
  lamp.colour = P(1, 1, 1);
  lamp.position = P(4, 2.5f, 1);
  lamp.direction = P(0, 0, -1);
  lamp.cosInner = lamp.cosOuter = -1;
  scene.lights = {lamp};
  const TVec eye = P(4.5f, 2.5f, 2.9f);
  const float seenFloor = Brightness(Look(eye, P(4, 1, 0)));
  const float behindPartition = Brightness(Look(P(1.5f, 2.5f, 2.9f), P(1.5f, 2.5f, 0)));
  const float otherRoom = Brightness(Look(P(7.5f, 2.5f, 2.9f), P(7.5f, 2.5f, 0)));
  const float ambient = 0.7f * 0.25f * 0.6f;
  EXPECT_GT(seenFloor, ambient + 0.1f);
  EXPECT_NEAR(ambient, behindPartition, 0.01f);  // neither the lamp nor the sun reaches it
  EXPECT_NEAR(ambient, otherRoom, 0.01f);
  // a spot light's cone: inside it lit, outside as dark as with no lamp
  scene.lights[0].direction = P(0, 0, -1);
  scene.lights[0].cosInner = cosf(0.3f);
  scene.lights[0].cosOuter = cosf(0.4f);
  EXPECT_GT(Brightness(Look(eye, P(4, 2.5f, 0))), ambient + 0.1f);
  EXPECT_NEAR(ambient, Brightness(Look(eye, P(4, 0.5f, 0))), 0.01f);
}

TEST_F(TracerScene, AMirrorFloorShowsTheBoxAtItsMirroredPlace) {
  scene.materials[0].mirror = 0.9f;
  scene.materials[0].diffuse = 0.1f;
  scene.materials[0].colour = P(0.5f, 0.5f, 0.5f);
  scene.materials[1] = Matte(P(0.9f, 0.05f, 0.05f));
  AddQuad(&scene.tris, P(-20, -20, 0), P(20, -20, 0), P(20, 20, 0), P(-20, 20, 0), 0);
  AddBox(&scene.tris, P(-1, 8, 2), P(1, 10, 6), 1);
  Build();
  scene.sun = Unit(P(0, -1, 1));
  // from (0, -4, 4) the floor at (0, 2, 0) reflects the ray up to (0, 8, 4), the box's face
  TVec toMirror = Look(P(0, -4, 4), P(0, 2, 0));
  TVec beside = Look(P(0, -4, 4), P(6, 2, 0));  // reflects into the sky
  EXPECT_GT(toMirror.x, 2 * toMirror.z);
  EXPECT_GT(toMirror.x, 2 * toMirror.y);
  EXPECT_GT(beside.z, beside.x);
  // the box itself seen straight is where the reflection says
  TVec straight = Look(P(0, -4, 4), P(0, 8, 4));
  EXPECT_GT(straight.x, 2 * straight.y);
}

TEST_F(TracerScene, APaneTintsWhatLiesBehindItByItsShare) {
  AddQuad(&scene.tris, P(-5, 5, -5), P(5, 5, -5), P(5, 5, 5), P(-5, 5, 5), 1);  // a red wall
  Build();
  scene.sun = Unit(P(0, -1, 0.2f));
  const TVec bare = Look(P(0, -5, 0), P(0, 5, 0));
  AddQuad(&scene.tris, P(-2, 0, -2), P(2, 0, -2), P(2, 0, 2), P(-2, 0, 2), 2);  // the pane
  scene.axes.push_back(Axes(2, P(1, 0, 0), P(0, 0, 1), P(0, -1, 0), P(0, 0, 0)));
  Build();
  const float shares[] = {0.25f, 0.5f, 0.75f, 1.0f};
  for (float share : shares) {
    TraceMaterial pane = Matte(P(0, 0, 0));  // black: only what passes counts
    pane.diffuse = 0;
    pane.transparency = share;
    pane.transpColour = P(1, 0.5f, 1);
    scene.materials.resize(2);
    scene.materials.push_back(pane);
    scene.shadows = 0;  // the wall's light alike with and without the pane
    TVec through = Look(P(0, -5, 0), P(0, 5, 0));
    EXPECT_NEAR(bare.x * share, through.x, 0.01f) << share;
    EXPECT_NEAR(bare.y * share * 0.5f, through.y, 0.01f) << share;
  }
}

TEST_F(TracerScene, ACheckerTextureLandsWhereTheTextureAxesPutIt) {
  // a wall on y = 0 with a 2 x 2 checker bitmap, one repeat every 2 x 2 model units, axes
  // from (0.5, 0, 0.5)
  TraceTexture checker;
  checker.width = checker.height = 2;
  checker.bgr = {255, 255, 255, 0, 0, 0, 0, 0, 0, 255, 255, 255};  // bottom row white, black
  scene.textures = {checker};
  TraceMaterial wall = Matte(P(1, 1, 1));
  wall.colourMap = 0;
  wall.tileU = wall.tileV = 2;
  scene.materials = {wall};
  scene.axes = {Axes(0, P(1, 0, 0), P(0, 0, 1), P(0, -1, 0), P(0.5f, 0, 0.5f))};
  AddQuad(&scene.tris, P(-5, 0, -5), P(5, 0, -5), P(5, 0, 5), P(-5, 0, 5), 0);
  Build();
  scene.sun = Unit(P(0, -1, 0.5f));
  for (float x = -3.75f; x < 4; x += 0.5f)
    for (float z = -3.75f; z < 4; z += 0.5f) {
      int cell = (int)floorf((x - 0.5f) / 1) + (int)floorf((z - 0.5f) / 1);
      bool white = ((cell % 2) + 2) % 2 == 0;
      float b = Brightness(Look(P(x, -6, z), P(x, 0, z)));
      EXPECT_EQ(white, b > 0.4f) << x << "," << z << " " << b;
    }
}

TEST(TracerMaterial, TheSurfaceRecordsFieldsBecomeTheMaterial) {
  uint8_t r[140] = {};
  auto f32 = [&](int at, float v) { memcpy(r + at, &v, 4); };
  auto i32 = [&](int at, int32_t v) { memcpy(r + at, &v, 4); };
  f32(36, 0.7f);   // reflectivity share: transparency 0.3
  f32(44, 0.2f);   // plasticity
  f32(48, 0.5f);   // diffuse: mirror 0.3
  f32(52, 20.0f);  // High.t
  i32(40, 1);
  i32(64, 400 + 20 * 10 + 5);
  i32(108, 19 * 20);
  f32(88, 0.5f);
  f32(92, 0);
  memcpy(r + 68, "default.bmp", 12);
  std::vector<TraceTexture> textures;
  TraceMaterial m = MaterialFromRecord(r, "", nullptr, &textures);
  EXPECT_NEAR(0.3f, m.transparency, 1e-6);
  EXPECT_NEAR(0.3f, m.mirror, 1e-6);
  EXPECT_EQ(1, m.metal);
  EXPECT_EQ(-1, m.colourMap);
  EXPECT_EQ(0.5f, m.tileU);
  EXPECT_EQ(1.0f, m.tileV);  // no size: one unit
  EXPECT_EQ(21.0f, m.shininess);
  i32(32, 1);  // Mask: not split
  EXPECT_EQ(0.0f, MaterialFromRecord(r, "", nullptr, &textures).transparency);
  // lightness steps come reversed: step 15 in the file is the dark step 4
  TVec dark = FlippedCodeColour(15 * 20), light = FlippedCodeColour(4 * 20);  // greys
  EXPECT_LT(Brightness(dark), Brightness(light));
}

// ---- crease smoothing ------------------------------------------------------------------------

// Two triangles folded along the edge (0,0,0)-(0,1,0), each leaning the angle from the plane
// z = 0 to its own side: a symmetric ridge whose planes meet at twice the angle.
std::vector<TraceTriangle> Ridge(float degrees, bool turnSecond) {
  const float a = degrees * 3.14159265f / 180;
  const TVec l = P(-cosf(a), 0.5f, -sinf(a)), r = P(cosf(a), 0.5f, -sinf(a));
  std::vector<TraceTriangle> tris = {{P(0, 0, 0), l, P(0, 1, 0), -1},
                                     {P(0, 0, 0), P(0, 1, 0), r, -1}};
  if (turnSecond) std::swap(tris[1].b, tris[1].c);
  return tris;
}

TEST(TracerSmoothing, CornersOnACreaseBelowTheAngleShareTheirNormal) {
  struct Case {
    const char* what;
    float lean, crease;
    bool turn, shared;
  } cases[] = {
      {"a ridge of 20 degrees, creases from 30", 10, 0.52f, false, true},
      {"the same, the second triangle wound the other way", 10, 0.52f, true, true},
      {"a ridge of 40 degrees, creases from 30", 20, 0.52f, false, false},
      {"a flat pair", 0, 0.1f, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<TraceTriangle> tris = Ridge(c.lean, c.turn);
    std::vector<TVec> normals;
    SmoothTriangleNormals(tris, c.crease, &normals);
    ASSERT_EQ(6u, normals.size());
    std::vector<TVec> faces;
    for (const TraceTriangle& t : tris) faces.push_back(Unit(Cross(t.b - t.a, t.c - t.a)));
    // the corners off the ridge keep their faces' normals
    EXPECT_NEAR(1, Dot(normals[1], faces[0]), 1e-5f);
    EXPECT_NEAR(1, Dot(normals[c.turn ? 4 : 5], faces[1]), 1e-5f);
    // the ridge's corners: the bisector on each own side, or the faces' normals
    for (int t = 0; t < 2; ++t)
      for (int k : {0, t == 0 ? 2 : (c.turn ? 2 : 1)}) {
        const TVec n = normals[t * 3 + k];
        EXPECT_NEAR(1, Dot(n, n), 1e-5f);
        if (c.shared) {
          EXPECT_NEAR(0, n.x, 1e-5f) << t << " " << k;  // straight up or down the bisector
          EXPECT_GT(Dot(n, faces[t]), 0.98f);
        } else {
          EXPECT_NEAR(1, Dot(n, faces[t]), 1e-5f) << t << " " << k;
        }
      }
  }
  std::vector<TVec> none;
  SmoothTriangleNormals(Ridge(10, false), 0, &none);
  EXPECT_TRUE(none.empty()) << "no smoothing at 0";
}

// A roof ridge under a sun from one side: without smoothing the two roof faces meet with a jump
// in brightness; with a crease angle (0.5 rad) above the ridge's the shading runs on across it.
TEST_F(TracerScene, ASmoothedRidgeShadesWithoutAJump) {
  // the ridge along y: each face falls by 10 degrees, the planes meet at 20
  const float t = tanf(10 * 3.14159265f / 180);
  AddQuad(&scene.tris, P(-2, -2, -2 * t), P(0, -2, 0), P(0, 2, 0), P(-2, 2, -2 * t), 0);
  AddQuad(&scene.tris, P(0, -2, 0), P(2, -2, -2 * t), P(2, 2, -2 * t), P(0, 2, 0), 0);
  scene.sun = Unit(P(0.8f, 0, 1));
  scene.shadows = 0;
  Build();
  auto along = [&]() {
    std::vector<float> b;
    for (float x = -0.3f; x <= 0.3f; x += 0.05f)
      b.push_back(Brightness(Look(P(x, 0, 10), P(x, 0, 0))));
    return b;
  };
  auto biggestStep = [](const std::vector<float>& b) {
    float most = 0;
    for (size_t i = 1; i < b.size(); ++i) most = std::max(most, fabsf(b[i] - b[i - 1]));
    return most;
  };
  const float flatStep = biggestStep(along());
  SmoothTriangleNormals(scene.tris, 0.5f, &scene.normals);
  const std::vector<float> smooth = along();
  const float smoothStep = biggestStep(smooth);
  EXPECT_GT(flatStep, 0.05f) << "the faces differ";
  EXPECT_LT(smoothStep, flatStep / 4);
  // on the ridge the normal points straight up: the light of a level face
  scene.tris.clear();
  scene.normals.clear();
  AddQuad(&scene.tris, P(-2, -2, 0), P(2, -2, 0), P(2, 2, 0), P(-2, 2, 0), 0);
  Build();
  const float level = Brightness(Look(P(0.001f, 0, 10), P(0.001f, 0, 0)));
  EXPECT_NEAR(level, smooth[smooth.size() / 2], 0.02f);
}

// ---- stereo -------------------------------------------------------------------------------------

// A white square before a black background in a picture of 200 x 100 looking along +y from
// (0, -10, 0) at a focus 10 away (90 degrees across): the centres of its red and of its green
// in the middle row (columns weighted by the channel).
void StereoCentres(float squareY, int stereo, float* red, float* green) {
  TraceScene sc;
  sc.width = 200, sc.height = 100;
  sc.black = 1;
  sc.shadows = 0;
  sc.stereo = stereo;
  sc.samples = 4;  // the edges' pixels partly covered, for a centre finer than a pixel
  sc.sun = Unit(P(0, -1, 0.3f));
  sc.materials = {Matte(P(1, 1, 1))};
  sc.axes = {Axes(0, P(1, 0, 0), P(0, 0, 1), P(0, -1, 0), P(0, 0, 0))};
  AddQuad(&sc.tris, P(-0.5f, squareY, -0.5f), P(0.5f, squareY, -0.5f), P(0.5f, squareY, 0.5f),
          P(-0.5f, squareY, 0.5f), 0);
  BuildTraceBvh(sc.tris, &sc.bvh);
  sc.camera.eye = P(0, -10, 0);
  sc.camera.right = P(1, 0, 0);
  sc.camera.up = P(0, 0, 1);
  sc.camera.view = P(0, 1, 0);  // focal 1
  sc.camera.focus = 10;
  SetStereoBase(&sc);
  std::vector<uint8_t> rows;
  TraceProgress progress;
  ASSERT_TRUE(RenderTraceScene(sc, 2, &rows, &progress, nullptr));
  const size_t stride = (200 * 3 + 3) & ~3;
  const uint8_t* row = &rows[stride * 50];
  double sums[2] = {0, 0}, counts[2] = {0, 0};
  for (int i = 0; i < 200; ++i)
    for (int ch = 0; ch < 2; ++ch)
      sums[ch] += (i + 0.5) * row[3 * i + (ch ? 1 : 2)], counts[ch] += row[3 * i + (ch ? 1 : 2)];
  ASSERT_GT(counts[0], 0);
  ASSERT_GT(counts[1], 0);
  *red = (float)(sums[0] / counts[0]);
  *green = (float)(sums[1] / counts[1]);
}

TEST(TracerStereo, TheEyesAgreeOnTheFocusPlaneAndTheLeftSeesNearThingsFurtherRight) {
  // eyes 10 / 30 apart; a thing at distance z shows that base x (10 - z) / z on the focus
  // plane, seen 100 pixels a half width of 10
  const struct {
    float y;  // the square's place: distance 10 + y
    int stereo;
    float shift;
  } cases[] = {{0, 1, 0}, {-5, 1, 100.0f / 30}, {-7.5f, 1, 3 * 100.0f / 30}, {-5, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << " stereo " << c.stereo);
    float red = 0, green = 0;
    StereoCentres(c.y, c.stereo, &red, &green);
    EXPECT_NEAR(c.shift, red - green, 0.25f);
    EXPECT_NEAR(100, (red + green) / 2, 0.25f) << "the middle between the eyes";
  }
}

// ---- the files ----------------------------------------------------------------------------------

void WriteBytes(const std::string& path, const void* data, size_t n) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  ASSERT_EQ(n, fwrite(data, 1, n, f));
  fclose(f);
}

// A small scene's four files: a ground and a box under the camera, 48 x 32 pixels.
void WriteSmallScene(const ScratchFolder& folder, int aa) {
  RayMainInput m = {};
  m.width = 48;
  m.height = 32;
  strcpy(m.outputName, "image.bmp");
  m.sceneFlag = 1;
  const float right[3] = {1, 0, 0}, up[3] = {0, 0.6f, 0.8f}, view[3] = {0, 8, -6},
              eye[3] = {0, -8, 8};
  memcpy(m.right, right, 12);
  memcpy(m.up, up, 12);
  memcpy(m.view, view, 12);
  memcpy(m.eye, eye, 12);
  m.focal = 1.5f;
  m.cameraWord3 = -1;
  m.shadows = 1;
  m.aaLevel = aa;
  const float sun[3] = {0.4f, -0.3f, 0.8f};
  memcpy(m.sun, sun, 12);
  m.clouds = 2;
  m.colorMode = 2;
  m.earthColor = 1000;
  m.skyColor = 13000;
  WriteBytes(folder.File("mainput.dac"), &m, sizeof m);

  std::vector<TraceTriangle> tris;
  AddQuad(&tris, P(-6, -6, 0), P(6, -6, 0), P(6, 6, 0), P(-6, 6, 0), 0);
  size_t ground = tris.size();
  AddBox(&tris, P(-1, -1, 0), P(1, 1, 2), 1);
  std::vector<uint8_t> bytes;
  auto put = [&](const void* p, size_t n) {
    bytes.insert(bytes.end(), (const uint8_t*)p, (const uint8_t*)p + n);
  };
  for (size_t i = 0; i < tris.size(); ++i) {
    if (i == 0 || i == ground) {
      RayTextureAxes a = Axes(i == 0 ? 0 : 1, P(1, 0, 0), P(0, 1, 0), P(0, 0, 1), P(0, 0, 0));
      put(&a, sizeof a);
    }
    RayTriangle t = {};
    t.minusOne = -1;
    const TVec c[3] = {tris[i].a, tris[i].b, tris[i].c};
    for (int twin = 0; twin < 2; ++twin) {
      for (int k = 0; k < 3; ++k) {
        const TVec& v = c[twin && k ? 3 - k : k];
        t.corner[k][0] = v.x, t.corner[k][1] = v.y, t.corner[k][2] = v.z;
      }
      put(&t, sizeof t);
    }
  }
  WriteBytes(folder.File("trinp.dac"), bytes.data(), bytes.size());

  bytes.clear();
  RaySurfaceHead head = {};
  head.count = 2;
  put(&head, sizeof head);
  for (int s = 0; s < 2; ++s) {
    uint8_t r[140] = {};
    const float share = 1, diffuse = 0.6f, plastic = 0.3f;
    const int32_t colour = s ? 19 * 20 + 15 : 3 * 400 + 8 * 20 + 5;
    memcpy(r + 36, &share, 4);
    memcpy(r + 44, &plastic, 4);
    memcpy(r + 48, &diffuse, 4);
    memcpy(r + 64, &colour, 4);
    put(r, sizeof r);
  }
  WriteBytes(folder.File("surfinp.dac"), bytes.data(), bytes.size());
  WriteBytes(folder.File("lampinp.dac"), "", 0);
}

TEST(TracerFiles, TheSceneIsReadFromTheFourFiles) {
  ScratchFolder folder;
  WriteSmallScene(folder, 1);
  TraceScene s;
  std::string why;
  ASSERT_TRUE(LoadTraceScene(folder.path.c_str(), nullptr, &s, &why)) << why;
  EXPECT_EQ(520, s.mainForm);
  EXPECT_EQ(48, s.width);
  EXPECT_EQ(2, s.samples);
  EXPECT_EQ("image.bmp", s.output);
  EXPECT_EQ(28, s.triangleRecords);
  EXPECT_EQ(14u, s.tris.size());
  EXPECT_EQ(2, s.axisRecords);
  EXPECT_EQ(2u, s.materials.size());
  EXPECT_TRUE(s.sunVisible);
  // every file missing in turn refuses the scene
  for (const char* name : {"mainput.dac", "trinp.dac", "surfinp.dac", "lampinp.dac"}) {
    WriteSmallScene(folder, 1);
    DeleteFileA(folder.File(name).c_str());
    TraceScene t;
    EXPECT_FALSE(LoadTraceScene(folder.path.c_str(), nullptr, &t, &why)) << name;
    EXPECT_NE(std::string::npos, why.find(name)) << why;
  }
}

TEST(TracerFiles, ThePictureIsTheSameByteForByteFromOneTwoOrEightWorkers) {
  ScratchFolder folder;
  WriteSmallScene(folder, 2);
  TraceScene s;
  std::string why;
  ASSERT_TRUE(LoadTraceScene(folder.path.c_str(), nullptr, &s, &why)) << why;
  std::vector<uint8_t> pictures[3];
  const int workers[3] = {1, 2, 8};
  for (int i = 0; i < 3; ++i) {
    TraceProgress progress;
    ASSERT_TRUE(RenderTraceScene(s, workers[i], &pictures[i], &progress, nullptr));
    EXPECT_EQ(progress.tiles, progress.tilesDone.load());
  }
  EXPECT_TRUE(pictures[0] == pictures[1]);
  EXPECT_TRUE(pictures[0] == pictures[2]);
  // not one colour all over: the box, the ground and the sky differ
  std::vector<uint8_t> seen;
  for (size_t i = 0; i + 2 < pictures[0].size(); i += 3) seen.push_back(pictures[0][i + 2]);
  std::sort(seen.begin(), seen.end());
  EXPECT_GT(seen.back() - seen.front(), 60);
  // a stop asked before the first tile ends the run unfinished
  TraceProgress stopped;
  stopped.stop = 1;
  std::vector<uint8_t> rows;
  EXPECT_FALSE(RenderTraceScene(s, 2, &rows, &stopped, nullptr));
}

}  // namespace
