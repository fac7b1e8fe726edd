// The per-polygon block: its bytes for each combination of attachment, matrix, exchange data
// and curve, reading it back into a polygon, files older than version 10, damaged blocks, and
// the extra matrix of importers.
#include "modelfile/modelfile.h"

#include "colour/colour.h"
#include "exchange/exchange.h"
#include "tests/model/model_test_env.h"

#include <string.h>

#include <string>

namespace {

::testing::Environment* const Environment =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment);

class PolyBlock : public model_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    RestoringFlag = 0;
  }
  void TearDown() override {
    file.Close();
    ModelTest::TearDown();
  }
  std::string Write(const POLY* polygon) {
    file.BeginWrite();
    SavePolyBlock(polygon);
    return file.EndWrite();
  }
  ModelFileScratch file;
};

Matrix4 TestMatrix() {
  Matrix4 m;
  for (int i = 0; i < 16; ++i) m.m[i / 4][i % 4] = i + 0.5;
  return m;
}

CurveRecord* TestCurve() {
  CurveRecord* c = NewCurve(2);
  for (int i = 0; i <= 2; ++i) {
    c->nodes[i].position = Vec3{(double)i, 1, 2};
    c->nodes[i].outgoing = Vec3{0, 0, (double)i};
  }
  return c;
}

TEST_F(PolyBlock, EachPartAddsItsBytes) {
  struct Case {
    const char* name;
    bool texture, matrix, exchange, curve;
    uint8_t flags;
    size_t size;
  };
  // flags byte; with the attachment: word 4, texture 1 (+40), surface record 2; matrix 128;
  // exchange: an edge profile table of 12 + 32 bytes; curve 4 + 3 x 72.
  const Case cases[] = {
      {"nothing", false, false, false, false, 0x00, 1},
      {"curve only", false, false, false, true, 0x10, 1 + 4 + 216},
      {"texture", true, false, false, false, 0x01, 1 + 4 + 41 + 2},
      {"matrix", false, true, false, false, 0x03, 1 + 4 + 1 + 2 + 128},
      {"exchange", false, false, true, false, 0x05, 1 + 4 + 1 + 2 + 44},
      {"all", true, true, true, true, 0x17, 1 + 4 + 41 + 2 + 128 + 44 + 220},
  };
  for (const Case& c : cases) {
    POLY* p = model_test::MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    if (c.texture || c.matrix || c.exchange) {
      p->surface = NewSurfaceAttachment();
      p->surface->attachFlags = 0xA5;
    }
    if (c.texture) {
      p->surface->texMapping = Allocate(kTexMappingSize);
      memset(p->surface->texMapping, 0x3C, kTexMappingSize);
    }
    Matrix4 m = TestMatrix();
    if (c.matrix) {
      ASSERT_EQ(1, SetObjectExtraMatrix(p, &m));
    }
    // a table of the triangle: its first edge with a profile of two points
    const int32_t table[11] = {32, 3, 1, 1, 0, 0, 2, 0, 0, 0x3F800000, 0x3F800000};
    if (c.exchange) {
      ExchangeBlock* block = NewExchangeBlock(sizeof table);
      memcpy(block + 1, table, sizeof table);
      p->surface->exchangeData = block;
    }
    if (c.curve) p->curve = TestCurve();
    std::string b = Write(p);
    EXPECT_EQ(c.size, b.size()) << c.name;
    EXPECT_EQ(c.flags, (uint8_t)b[0]) << c.name;
    if (c.texture || c.matrix || c.exchange) {
      uint32_t word;
      memcpy(&word, b.data() + 1, 4);
      EXPECT_EQ(0xA5u, word) << c.name;
    }

    POLY* q = NewPoly();
    file.BeginRead(b);
    q->count = 3;
    EXPECT_EQ(1, ReadPolyBlock(q, kSaveVersion)) << c.name;
    q->count = 0;
    EXPECT_EQ(0, file.Left()) << c.name;
    EXPECT_EQ(c.texture || c.matrix || c.exchange, q->surface != nullptr) << c.name;
    if (c.texture) {
      EXPECT_EQ(0, memcmp(q->surface->texMapping, p->surface->texMapping, 40));
    }
    if (c.matrix) {
      EXPECT_EQ(0, memcmp(q->surface->extraMatrix, &m, sizeof m)) << c.name;
    }
    if (c.exchange) {
      ExchangeBlock* read = (ExchangeBlock*)q->surface->exchangeData;
      ASSERT_NE(nullptr, read);
      EXPECT_EQ(sizeof table, read->size);
      EXPECT_EQ(0, memcmp(read + 1, table, sizeof table));
    }
    EXPECT_EQ(c.curve, q->curve != nullptr) << c.name;
    if (c.curve) {
      EXPECT_EQ(2, q->curve->n);
      EXPECT_EQ(2.0, q->curve->nodes[2].position.x);
      EXPECT_EQ(2.0, q->curve->nodes[2].outgoing.z);
    }
    file.Close();
    FreeSurfaceData(p);
    FreeSurfaceData(q);
  }
  FreeExchangeBlocks();
}

TEST_F(PolyBlock, FilesBeforeVersionTenHaveNoBlock) {
  file.BeginRead(std::string("\x10", 1));
  POLY* q = NewPoly();
  EXPECT_EQ(1, ReadPolyBlock(q, 9));
  EXPECT_EQ(1, file.Left());
  EXPECT_EQ(nullptr, q->curve);
}

TEST_F(PolyBlock, DamagedBlocksAreReportedWithoutCrashing) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"curve beyond the file", std::string("\x10\x64\0\0\0", 5)},
      {"huge curve size", std::string("\x10\xff\xff\xff\x7f", 5)},
      {"texture size 7", std::string("\x01\0\0\0\0\x07", 6)},
      {"surface patches", std::string("\x01\0\0\0\0\0\x01", 7)},
      {"huge exchange data", std::string("\x05\0\0\0\0\0\0\0\xff\xff\xff\xff", 12)},
  };
  for (const Case& c : cases) {
    ClearModelFileErrors();
    file.BeginRead(c.bytes + std::string(64, '\0'));
    POLY* q = NewPoly();
    BoxRecorder boxes;
    EXPECT_EQ(0, ReadPolyBlock(q, 14)) << c.name;
    EXPECT_TRUE(ModelReadFailed()) << c.name;
    ASSERT_EQ(1u, boxes.boxes.size()) << c.name;
    EXPECT_EQ("m9007", boxes.boxes[0].text) << c.name;
    EXPECT_EQ(nullptr, q->curve) << c.name;
    file.Close();
    FreeSurfaceData(q);
  }
}

TEST_F(PolyBlock, CurvesOfNoSegmentAreReadPastAndLeaveNoCurve) {
  struct Case {
    int32_t n;
    size_t nodesAfter;  // node bytes the record holds
  };
  const Case cases[] = {{0, 72}, {-1, 0}, {-5, 0}};
  for (const Case& c : cases) {
    std::string b("\x10", 1);
    b.append((const char*)&c.n, 4);
    b.append(c.nodesAfter, '\x11');
    b.append("tail");
    file.BeginRead(b);
    POLY* q = NewPoly();
    q->curve = TestCurve();
    EXPECT_EQ(1, ReadPolyBlock(q, 14)) << c.n;
    EXPECT_EQ(nullptr, q->curve) << c.n;
    EXPECT_EQ(4, file.Left()) << c.n;
    file.Close();
  }
  POLY* p = NewPoly();
  p->curve = NewCurve(0);
  EXPECT_EQ(1u + 4 + 72, Write(p).size()) << "a curve of no segment is written whole";
}

TEST_F(PolyBlock, ACutBlockAsksAndLeavesThePolygonWithoutTheCurve) {
  POLY* p = NewPoly();
  p->curve = TestCurve();
  std::string b = Write(p);
  file.BeginRead(b.substr(0, 100));
  POLY* q = NewPoly();
  BoxRecorder boxes({IDCANCEL});
  EXPECT_EQ(0, ReadPolyBlock(q, 14));
  EXPECT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ(nullptr, q->curve);
}

TEST_F(PolyBlock, ExtraMatrixIsGivenOnceAndReplaced) {
  POLY* p = NewPoly();
  Matrix4 m = TestMatrix();
  ASSERT_EQ(1, SetObjectExtraMatrix(p, &m));
  ASSERT_NE(nullptr, p->surface);
  Matrix4* kept = p->surface->extraMatrix;
  m.m[3][3] = -1;
  ASSERT_EQ(1, SetObjectExtraMatrix(p, &m));
  EXPECT_EQ(kept, p->surface->extraMatrix);
  EXPECT_EQ(-1.0, p->surface->extraMatrix->m[3][3]);
  EXPECT_EQ(0, SetObjectExtraMatrix(p, nullptr));
  FreeSurfaceData(p);
}

TEST_F(PolyBlock, ColoursAreConvertedOnlyWhileAModelIsRestored) {
  // Without conversion tables a shade beyond the running table becomes 0, and only then.
  POLY* q = NewPoly();
  q->shade = (int16_t)(ShadeCount() + 5);
  RestoringFlag = 1;
  file.BeginRead("");
  EXPECT_EQ(1, ReadPolyBlock(q, 9));
  EXPECT_EQ(ShadeCount() + 5, q->shade);
  RestoringFlag = 2;
  EXPECT_EQ(1, ReadPolyBlock(q, 9));
  EXPECT_EQ(0, q->shade);
  RestoringFlag = 0;
}

}  // namespace
