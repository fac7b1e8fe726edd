// The list of the faces with a triangle mesh that picking looks at: kept by the writer of the
// mesh, right while a face is deleted, held for undo, brought back and redone, when the undo
// history goes, when the model is cleared; and the pick finding a face through it only while
// the face is in the depth list, with the depth hash and with a plain depth list.
#include "tests/support/mesh_records.h"
#include "tests/model/undo_fixture.h"
#include "tests/shell/cursor_fixture.h"

#include "surfaces/surfaces.h"

namespace {

using namespace undo_test;

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

// A mesh over wall polygon a1 (the square (0,0)-(4,3) at z = 0): in the top view of the cursor
// tests its triangles cover the pixels (100,100)-(140,130).
struct Mesh {
  SurfaceVertex A = MeshVertex({0, 0, 0}, 0), B = MeshVertex({4, 0, 0}, 0),
                C = MeshVertex({4, 3, 0}, 0), D = MeshVertex({0, 3, 0}, 0);
  SurfaceTriangle acd = MeshTriangle(nullptr, &A, &C, &D);
  SurfaceTriangle abc = MeshTriangle(&acd, &A, &B, &C);
};
const int kOverA1X = 130, kOverA1Y = 110;

std::vector<POLY*> ListedFaces() {
  std::vector<POLY*> faces;
  for (int32_t i = 0; i < MeshFaceCount(); ++i) faces.push_back(MeshFaceAt(i));
  return faces;
}

class MeshFacesTest : public UndoFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    UndoFixture::SetUp();
    UseTestIniFile();
    SetViewMatrix(&cursor_test::kTopView);
    // with the hash the pick asks it; without, the depth list is walked
    if (GetParam()) {
      if (!DepthHash.buckets) InitDepthHash(&DepthHash);
      ClearDepthList();
    } else {
      DropDepthHash();
    }
    walls = BuildTwoWalls();
    ASSERT_EQ(GetParam() ? 1 : 0, DepthHash.ready);
  }
  void TearDown() override {
    ClearGravity();
    for (POLY* p : ListedFaces()) SetSurfaceTriangles(p, nullptr);
    SetViewMatrix(&cursor_test::kIdentityView);
    UndoFixture::TearDown();
  }
  // The surface face picked at the pixel over a1, or null.
  POLY* PickedFace() {
    PickPolyAt(kOverA1X, kOverA1Y);
    return GetCurSurfacePoly();
  }
  Mesh mesh;
  TwoWalls walls;
};

// A copy of the triangle list in blocks of its own, for a face that is freed with its mesh (the
// attachment frees the triangles; the vertices stay the test's).
SurfaceTriangle* Owned(const SurfaceTriangle* list) {
  SurfaceTriangle* head = nullptr;
  SurfaceTriangle** tail = &head;
  for (const SurfaceTriangle* t = list; t; t = t->next) {
    SurfaceTriangle* c = AllocTessTriangle();
    *c = *t;
    c->next = nullptr;
    *tail = c;
    tail = &c->next;
  }
  return head;
}

TEST_P(MeshFacesTest, TheWriterOfTheMeshKeepsTheList) {
  EXPECT_EQ(0, MeshFaceCount());
  ASSERT_EQ(1, SetSurfaceTriangles(walls.a1, &mesh.abc));
  ASSERT_EQ(1, SetSurfaceTriangles(walls.a1, &mesh.acd));  // listed once
  ASSERT_EQ(1, SetSurfaceTriangles(walls.b1, Owned(&mesh.abc)));
  EXPECT_EQ((std::vector<POLY*>{walls.a1, walls.b1}), ListedFaces());
  EXPECT_EQ(&mesh.acd, walls.a1->surface->triangles);
  SetSurfaceTriangles(walls.a1, nullptr);  // the mesh dropped, the attachment stays
  EXPECT_EQ((std::vector<POLY*>{walls.b1}), ListedFaces());
  EXPECT_NE(nullptr, walls.a1->surface);
  SetSurfaceTriangles(walls.a1, &mesh.abc);
  FreeSurfaceData(walls.b1);  // the attachment goes with its mesh
  EXPECT_EQ((std::vector<POLY*>{walls.a1}), ListedFaces());
  EXPECT_EQ(1, SetSurfaceTriangles(walls.a2, nullptr));  // none, and no attachment made
  EXPECT_EQ(nullptr, walls.a2->surface);
  EXPECT_EQ(0, SetSurfaceTriangles(nullptr, &mesh.abc));
}

TEST_P(MeshFacesTest, TheFaceIsPickedOnlyWhileItIsInTheDepthList) {
  EXPECT_EQ(nullptr, PickedFace()) << "no face has a mesh";
  SetSurfaceTriangles(walls.a1, &mesh.abc);
  EXPECT_EQ(walls.a1, PickedFace());
  EXPECT_EQ(nullptr, LastSelPoly);
  EXPECT_TRUE(IsSurfaceTempPlane(LastSelPlane));
  RemoveDepthList(walls.a1);
  EXPECT_EQ(nullptr, PickedFace()) << "listed with a mesh, but not shown";
  AppendDepthList(walls.a1);
  EXPECT_EQ(walls.a1, PickedFace());
  walls.a1->state |= kStateHidden;
  EXPECT_EQ(nullptr, PickedFace());
  walls.a1->state &= (uint8_t)~kStateHidden;
  SetSurfaceTriangles(walls.a1, nullptr);
  EXPECT_EQ(nullptr, PickedFace());
}

TEST_P(MeshFacesTest, DeleteUndoRedoAndTheEndOfTheHistoryKeepTheListRight) {
  SetSurfaceTriangles(walls.a1, Owned(&mesh.abc));
  int saved = CurMainTool;
  CurMainTool = 0;
  walls.a1->state |= kStateSelected;
  SetSelDirty();
  DeleteSelection();
  CurMainTool = saved;
  EXPECT_EQ((std::vector<POLY*>{walls.a1}), ListedFaces()) << "held for undo with its mesh";
  EXPECT_EQ(nullptr, PickedFace()) << "a deleted face is not picked";
  UndoStep();
  EXPECT_EQ(walls.a1, PickedFace()) << "undo brings it back into the depth list";
  RedoStep();
  EXPECT_EQ(nullptr, PickedFace());
  ClearUndoRedo();
  EXPECT_EQ(0, MeshFaceCount()) << "freed with the history";
}

TEST_P(MeshFacesTest, ClearingTheModelEmptiesTheList) {
  BrutalClearAll();  // the walls without meshes
  int blocksLeft = LiveBlocks();
  walls = BuildTwoWalls();
  SetSurfaceTriangles(walls.a1, Owned(&mesh.abc));
  SetSurfaceTriangles(walls.b1, Owned(&mesh.acd));
  BrutalClearAll();
  EXPECT_EQ(0, MeshFaceCount());
  EXPECT_EQ(nullptr, PickedFace());
  EXPECT_EQ(blocksLeft, LiveBlocks()) << "the attachments go with their polygons and meshes";
}

INSTANTIATE_TEST_SUITE_P(DepthHash, MeshFacesTest, ::testing::Bool());

}  // namespace
