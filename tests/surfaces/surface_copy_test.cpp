// Copies of surface attachments: without a matrix only the attachment's own blocks follow;
// with the identity and with a general matrix the patches (nodes, nets, pole normals, loops with
// their rings, join groups in reverse order) and the mesh (every vertex copied once, triangles in
// reverse order, planes carried) follow, and the extra matrix holds the copy's matrix; a copy's
// own mapping is carried by the matrix when the source has none.
#include "colour/colour.h"
#include "exchange/exchange_copy_service.h"
#include "modelfile/modelfile.h"
#include "tests/model/model_test_env.h"
#include "tests/surfaces/surface_samples.h"

#include <map>
#include <string>
#include <vector>

using namespace model_test;
using namespace surface_samples;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

Matrix4 Identity() {
  Matrix4 m = {};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1;
  return m;
}

// A turn about z by 30 degrees, a stretch of 2 along x, a mirror in y and a shift.
Matrix4 General() {
  Matrix4 m = {};
  double c = cos(M_PI / 6), s = sin(M_PI / 6);
  m.m[0][0] = 2 * c;
  m.m[0][1] = 2 * s;
  m.m[1][0] = s;
  m.m[1][1] = -c;
  m.m[2][2] = 1;
  m.m[3][0] = 5;
  m.m[3][1] = -3;
  m.m[3][2] = 1.5;
  m.m[3][3] = 1;
  return m;
}

Vec3 Carried(const Vec3& p, const Matrix4& m) {
  Vec3 out;
  MatTransformPoint(&out, &m, &p);
  return out;
}
Vec3 CarriedDir(const Vec3& v, const Matrix4& m) {
  Vec3 out;
  MatTransformDir(&out, &m, &v);
  return out;
}

void ExpectNear(const Vec3& a, const Vec3& b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-9) << what;
  EXPECT_NEAR(a.y, b.y, 1e-9) << what;
  EXPECT_NEAR(a.z, b.z, 1e-9) << what;
}

class SurfaceCopy : public ModelTest {
 protected:
  void TearDown() override {
    for (POLY* p : polys) FreeSurfaceData(p);
    ModelTest::TearDown();
  }
  POLY* Poly() {
    POLY* p = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    polys.push_back(p);
    return p;
  }
  std::vector<POLY*> polys;
};

std::vector<TessTriangle*> Triangles(const SurfaceAttachment* s) {
  std::vector<TessTriangle*> list;
  for (TessTriangle* t = s->triangles; t; t = t->next) list.push_back(t);
  return list;
}

TEST_F(SurfaceCopy, WithoutAMatrixOnlyTheAttachmentsOwnBlocksFollow) {
  POLY* a = Poly();
  Features f;
  f.patches = 2;
  GiveSurface(a, SampleSurface(f), 0.05);
  a->surface->attachFlags = 0x21;
  a->surface->texMapping = Allocate(kTexMappingSize);
  memset(a->surface->texMapping, 0x5A, kTexMappingSize);
  Matrix4 extra = General();
  ASSERT_EQ(1, SetObjectExtraMatrix(a, &extra));
  POLY* b = Poly();
  EXPECT_EQ(1, CopySurfaceData(a, b, nullptr));
  ASSERT_NE(nullptr, b->surface);
  EXPECT_EQ(0x21u, b->surface->attachFlags);
  EXPECT_EQ(0.05, b->surface->tessTolerance);
  EXPECT_EQ(0, memcmp(a->surface->texMapping, b->surface->texMapping, kTexMappingSize));
  EXPECT_NE(a->surface->texMapping, b->surface->texMapping);
  ASSERT_NE(nullptr, b->surface->extraMatrix);
  EXPECT_EQ(0, memcmp(&extra, b->surface->extraMatrix, sizeof extra));
  EXPECT_EQ(nullptr, b->surface->patches);
  EXPECT_EQ(nullptr, b->surface->triangles);
}

// A copy carried by a matrix whose source keeps no mapping of its own keeps its own mapping,
// carried by the matrix as the mapping code carries a moved polygon's mapping; a source with a
// mapping replaces it.
TEST_F(SurfaceCopy, TheTargetsOwnMappingIsCarriedWhenTheSourceHasNone) {
  const Matrix4 m = General();
  PLANE floor = {};
  floor.eq = PlaneEq{0, 0, 1, -1.5};
  const TexMapping own = {{0.5, 0.25, 2, -1, 30}};
  POLY* source = Poly();
  ASSERT_NE(nullptr, source->surface = NewSurfaceAttachment());
  source->surface->tessTolerance = 0.05;
  POLY* copies[2];
  for (POLY*& c : copies) {
    c = MakePoly({Carried({0, 0, 0}, m), Carried({1, 0, 0}, m), Carried({1, 1, 0}, m)});
    polys.push_back(c);
    c->plane = &floor;
    ASSERT_EQ(1, SetPolyTexMapping(c, &own, 0, 0));
  }
  ASSERT_EQ(1, TransformTexMapping(copies[1], &m));
  EXPECT_EQ(1, CopySurfaceData(source, copies[0], &m));
  const TexMapping* got = static_cast<const TexMapping*>(copies[0]->surface->texMapping);
  const TexMapping* expected = static_cast<const TexMapping*>(copies[1]->surface->texMapping);
  ASSERT_NE(nullptr, got);
  EXPECT_EQ(0.05, copies[0]->surface->tessTolerance);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(expected->part[i], got->part[i], 1e-12) << i;
  EXPECT_FALSE(SameTexMapping(&own, got, 0)) << "the mapping moved with the copy";
  // with a mapping of the source's, the source's (fitted to the copy) is taken instead
  const TexMapping sources = {{0, 0, 1, 1, 0}};
  ASSERT_EQ(1, SetPolyTexMapping(copies[1], &own, 0, 0));
  PLANE base = {};
  base.eq = PlaneEq{0, 0, 1, 0};
  source->plane = &base;
  ASSERT_EQ(1, SetPolyTexMapping(source, &sources, 0, 0));
  EXPECT_EQ(1, CopySurfaceData(source, copies[1], &m));
  got = static_cast<const TexMapping*>(copies[1]->surface->texMapping);
  EXPECT_NEAR(2, fabs(got->part[2]), 1e-12);  // the source's scale, stretched twice along x
  for (POLY* c : copies) c->plane = nullptr;
  source->plane = nullptr;
}

// The exchange data an importer kept go with every copy, as a block of the copy's own: the
// source's block stays the source's, and a source without one leaves the copy without one.
TEST_F(SurfaceCopy, ExchangeDataFollowAsABlockOfTheCopysOwn) {
  const Matrix4 general = General();
  const struct {
    const char* name;
    const Matrix4* m;
    bool sourceHasData;
  } cases[] = {{"no matrix", nullptr, true},
               {"a matrix", &general, true},
               {"no matrix, no data", nullptr, false},
               {"a matrix, no data", &general, false}};
  for (const auto& c : cases) {
    POLY* a = Poly();
    Features f;
    GiveSurface(a, SampleSurface(f), 0.05);
    const char data[] = "imported";
    ExchangeBlock* block = nullptr;
    if (c.sourceHasData) {
      block = NewExchangeBlock(sizeof data);
      ASSERT_NE(nullptr, block);
      memcpy(block + 1, data, sizeof data);
      a->surface->exchangeData = block;
    }
    // the target held data of its own before
    POLY* b = Poly();
    ASSERT_EQ(1, CopySurfaceData(a, b, nullptr));
    ExchangeBlock* old = NewExchangeBlock(3);
    ASSERT_NE(nullptr, old);
    b->surface->exchangeData = old;
    int32_t blocks = ExchangeBlockCount;
    ASSERT_EQ(1, CopySurfaceData(a, b, c.m)) << c.name;
    ExchangeBlock* copied = (ExchangeBlock*)b->surface->exchangeData;
    if (!c.sourceHasData) {
      EXPECT_EQ(nullptr, copied) << c.name;
      EXPECT_EQ(blocks, ExchangeBlockCount) << c.name;
      continue;
    }
    ASSERT_NE(nullptr, copied) << c.name;
    EXPECT_NE(block, copied) << c.name;
    EXPECT_NE(old, copied) << c.name;
    EXPECT_EQ(blocks + 1, ExchangeBlockCount) << c.name;
    ASSERT_EQ(block->size, copied->size) << c.name;
    EXPECT_EQ(0, memcmp(block + 1, copied + 1, block->size)) << c.name;
    EXPECT_EQ(block, a->surface->exchangeData) << c.name;
  }
}

TEST_F(SurfaceCopy, WithAMatrixPatchesLoopsJoinsAndMeshAreCarried) {
  struct Case {
    const char* name;
    Matrix4 m;
  };
  const Case cases[] = {{"identity", Identity()}, {"general", General()}};
  for (const Case& c : cases) {
    POLY* a = Poly();
    Features f;
    f.patches = 2;
    f.pole = true;
    f.linkedLoop = true;
    f.trimPoints = true;
    f.joinGroups = 3;
    GiveSurface(a, SampleSurface(f), 0.05);
    Matrix4 extra = Identity();
    ASSERT_EQ(1, SetObjectExtraMatrix(a, &extra));
    a->attr |= kPolyCnstr;
    POLY* b = Poly();
    b->attr |= kPolyCnstr;
    ASSERT_EQ(1, CopySurfaceData(a, b, &c.m)) << c.name;
    EXPECT_FALSE(b->attr & kPolyCnstr) << c.name;
    ASSERT_NE(nullptr, b->surface->extraMatrix);
    EXPECT_EQ(0, memcmp(&c.m, b->surface->extraMatrix, sizeof c.m)) << c.name;

    // patches
    SurfacePatch *s = a->surface->patches, *d = b->surface->patches;
    ASSERT_NE(nullptr, d) << c.name;
    std::map<const SurfacePatch*, SurfacePatch*> copyOf;
    for (; s && d; s = s->next, d = d->next) {
      copyOf[s] = d;
      EXPECT_EQ(b->surface->patches, d->first) << c.name;
      EXPECT_EQ(b, d->poly) << c.name;
      EXPECT_EQ(s->shapeFlags, d->shapeFlags) << c.name;
      EXPECT_EQ(s->surfFlags, d->surfFlags) << c.name;
      ASSERT_NE(nullptr, d->net) << c.name;
      size_t points = (size_t)(3 * s->nu + 1) * (size_t)(3 * s->nv + 1);
      for (size_t k = 0; k < points; k += 5) ExpectNear(Carried(s->net[k], c.m), d->net[k], c.name);
      const CurveNode* sn = s->uIsoCurves[0].nodes;
      const CurveNode* dn = d->uIsoCurves[0].nodes;
      for (int k = 0; k < 2 * (s->nu + 1) * (s->nv + 1); k += 3) {
        ExpectNear(Carried(sn[k].position, c.m), dn[k].position, c.name);
        ExpectNear(CarriedDir(sn[k].outgoing, c.m), dn[k].outgoing, c.name);
        ExpectNear(CarriedDir(sn[k].incoming, c.m), dn[k].incoming, c.name);
      }
    }
    EXPECT_EQ(s == nullptr, d == nullptr) << c.name;
    SurfacePatch* sf = a->surface->patches;
    SurfacePatch* df = b->surface->patches;
    ExpectNear(CarriedDir(sf->poleNormals[kPoleU0], c.m), df->poleNormals[kPoleU0], c.name);
    // loops: the unlinked ones own copied rings, the linked one shares its partner's copy
    TrimLoop* third = df->loops->next->next;
    TrimLoop* linked = df->next->loops;
    ASSERT_NE(nullptr, linked);
    EXPECT_TRUE(linked->flags & kLoopLinked);
    EXPECT_EQ(third, linked->partner) << c.name;
    EXPECT_EQ(third->ring, linked->ring) << c.name;
    EXPECT_NE(sf->loops->next->next->ring, linked->ring) << c.name << ": not the source ring";
    ExpectNear(CarriedDir(sf->next->loops->direction, c.m), linked->direction, c.name);
    const TrimNode* sr = sf->loops->ring;
    const TrimNode* dr = df->loops->ring;
    do {
      EXPECT_EQ(sr->u, dr->u);
      EXPECT_EQ(df, dr->patch);
      ExpectNear(Carried(sr->point, c.m), dr->point, c.name);
      sr = sr->next;
      dr = dr->next;
    } while (sr != sf->loops->ring);
    EXPECT_EQ(df->loops->ring, dr) << c.name << ": the copied ring closes where the source's does";
    int indexed = 0;
    for (int32_t i = 0; i <= df->nu; ++i)
      for (TrimNode* n = df->uLineNodes[i]; n; n = n->nextOnULine) ++indexed;
    EXPECT_GT(indexed, 0) << c.name << ": the copied rings are indexed";
    // join groups in reverse order, their patches the copies, their curves carried
    std::vector<PatchJoinGroup*> sg, dg;
    for (PatchJoinGroup* g = sf->joinGroups; g; g = g->next) sg.push_back(g);
    for (PatchJoinGroup* g = df->joinGroups; g; g = g->next) dg.push_back(g);
    ASSERT_EQ(sg.size(), dg.size()) << c.name;
    for (size_t k = 0; k < sg.size(); ++k) {
      PatchJoinGroup* from = sg[sg.size() - 1 - k];
      PatchJoinGroup* to = dg[k];
      ASSERT_EQ(from->count, to->count) << c.name;
      ExpectNear(Carried(from->curve->nodes[1].position, c.m), to->curve->nodes[1].position, c.name);
      for (int32_t j = 0; j < from->count; ++j) {
        PatchJoin *x = GroupJoins(from)[j], *y = GroupJoins(to)[j];
        EXPECT_EQ(copyOf[x->a], y->a) << c.name;
        EXPECT_EQ(x->b ? copyOf[x->b] : nullptr, y->b) << c.name;
        EXPECT_EQ(0, memcmp(JoinCells(x), JoinCells(y), 6 * (size_t)x->count)) << c.name;
      }
    }
    // mesh: triangles reversed, each vertex copied once, counts as in the source
    std::vector<TessTriangle*> st = Triangles(a->surface), dt = Triangles(b->surface);
    ASSERT_EQ(st.size(), dt.size()) << c.name;
    ASSERT_FALSE(st.empty());
    std::map<const TessVertex*, const TessVertex*> vertexCopy;
    for (size_t k = 0; k < st.size(); ++k) {
      TessTriangle* x = st[st.size() - 1 - k];
      TessTriangle* y = dt[k];
      EXPECT_EQ(copyOf[x->patch], y->patch) << c.name;
      EXPECT_EQ(x->edges, y->edges) << c.name;
      EXPECT_NEAR(1.0, VecLength(&y->normal), 1e-9) << c.name;
      for (int i = 0; i < 3; ++i)  // the carried plane holds the carried corners
        EXPECT_NEAR(0.0, VecDot(&y->normal, &y->corner[i]->pos) + y->d, 1e-7) << c.name;
      for (int i = 0; i < 3; ++i) {
        auto known = vertexCopy.find(x->corner[i]);
        if (known == vertexCopy.end())
          vertexCopy[x->corner[i]] = y->corner[i];
        else
          EXPECT_EQ(known->second, y->corner[i]) << c.name << ": a shared vertex is copied once";
        ExpectNear(Carried(x->corner[i]->pos, c.m), y->corner[i]->pos, c.name);
        EXPECT_EQ(x->corner[i]->flags, y->corner[i]->flags);
        EXPECT_EQ(x->corner[i]->uf, y->corner[i]->uf);
      }
    }
    int sourceVertices = 0, copyVertices = 0;
    std::map<const TessVertex*, int> used;
    for (TessVertex* v = a->surface->vertices; v; v = v->next) ++sourceVertices;
    for (TessVertex* v = b->surface->vertices; v; v = v->next) ++copyVertices;
    EXPECT_EQ((int)vertexCopy.size(), copyVertices) << c.name << ": only vertices in use";
    EXPECT_LE(copyVertices, sourceVertices);
    for (TessTriangle* t : st)
      for (int i = 0; i < 3; ++i) used[t->corner[i]]++;
    for (auto& [from, to] : vertexCopy)
      EXPECT_EQ(used[from], to->refs) << c.name << ": one count per triangle that uses it";
    EXPECT_EQ(b, MeshFaceAt(MeshFaceCount() - 1)) << c.name << ": the copy is a face with a mesh";
  }
}

TEST_F(SurfaceCopy, ASourceWithOnlyAMeshGivesACarriedMesh) {
  POLY* a = Poly();
  GiveSurface(a, SampleSurface(Features()), 0.05);
  SurfacePatch* patches = a->surface->patches;
  a->surface->patches = nullptr;
  POLY* b = Poly();
  Matrix4 m = General();
  ASSERT_EQ(1, CopySurfaceData(a, b, &m));
  EXPECT_EQ(nullptr, b->surface->patches);
  ASSERT_EQ(Triangles(a->surface).size(), Triangles(b->surface).size());
  for (TessTriangle* t : Triangles(b->surface)) EXPECT_EQ(nullptr, t->patch);
  ExpectNear(Carried(a->surface->triangles->corner[0]->pos, m),
             Triangles(b->surface).back()->corner[0]->pos, "mesh only");
  a->surface->patches = patches;
}

TEST_F(SurfaceCopy, ASourceWithoutMeshIsTessellatedInItsCopy) {
  POLY* a = Poly();
  GiveSurface(a, SampleSurface(Features()), 0.05, false);
  POLY* b = Poly();
  Matrix4 m = General();
  ASSERT_EQ(1, CopySurfaceData(a, b, &m));
  ASSERT_NE(nullptr, b->surface->patches);
  EXPECT_NE(nullptr, b->surface->triangles);
  EXPECT_EQ(nullptr, a->surface->triangles) << "the source stays as it was";
}

}  // namespace
