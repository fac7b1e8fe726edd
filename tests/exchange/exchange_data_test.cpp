// Exchange data of the model: the best-fit plane of a polygon from the normals of its vertex
// pairs, what gives none, and the exchange data blocks freed with their count.
#include "exchange/exchange.h"
#include "tests/model/model_test_env.h"

#include <math.h>

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

class ExchangeData : public ModelTest {};

TEST_F(ExchangeData, BestFitPlaneOfThePolygonsVertices) {
  const double r = M_SQRT1_2;
  struct Case {
    const char* what;
    std::initializer_list<Vec3> points;
    int result;
    PlaneEq eq;
  } cases[] = {
      {"square above the ground", {{0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}}, 1, {0, 0, 1, -2}},
      {"clockwise square", {{0, 0, 2}, {0, 1, 2}, {1, 1, 2}, {1, 0, 2}}, 1, {0, 0, -1, 2}},
      {"leaning wall", {{0, 0, 0}, {4, 0, 0}, {4, 1, 1}, {0, 1, 1}}, 1, {0, -r, r, 0}},
      {"triangle", {{1, 0, 0}, {1, 3, 0}, {1, 0, 3}}, 1, {1, 0, 0, -1}},
      {"a vertex 1e-4 off", {{0, 0, 2}, {1, 0, 2}, {1, 1, 2.0001}, {0, 1, 2}}, 0, {9, 9, 9, 9}},
      {"collinear", {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}, 0, {9, 9, 9, 9}},
      {"two vertices", {{0, 0, 0}, {1, 0, 0}}, 0, {9, 9, 9, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    POLY* p = MakePoly(c.points);
    PlaneEq eq = {9, 9, 9, 9};
    EXPECT_EQ(c.result, BestFitPlane(p, &eq));
    EXPECT_NEAR(c.eq.a, eq.a, kExact);
    EXPECT_NEAR(c.eq.b, eq.b, kExact);
    EXPECT_NEAR(c.eq.c, eq.c, kExact);
    EXPECT_NEAR(c.eq.d, eq.d, kExact);
    DeletePoly(p);
  }
  PlaneEq eq = {9, 9, 9, 9};
  EXPECT_EQ(0, BestFitPlane(nullptr, &eq));
}

TEST_F(ExchangeData, FreeExchangeBlocksFreesTheListAndItsCount) {
  for (int i = 0; i < 5; ++i) {
    ExchangeBlock* block = (ExchangeBlock*)Allocate(40);
    block->next = ExchangeBlocks;
    ExchangeBlocks = block;
  }
  ExchangeBlockCount = 5;
  FreeExchangeBlocks();
  EXPECT_EQ(nullptr, ExchangeBlocks);
  EXPECT_EQ(0, ExchangeBlockCount);
  EXPECT_EQ(blocksAtStart, LiveBlocks());
  FreeExchangeBlocks();
}

}  // namespace
