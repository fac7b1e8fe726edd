// Edge profile tables: built from the profiles of a face's edges with their numbering, written
// into the per-polygon block of model files byte for byte, read back, skipped and copied by
// file version, dropped when the polygon no longer fits, and refused or skipped when their
// counts do not fit their bytes.
#include "exchange/plotrik/plotrik.h"

#include "exchange/exchange.h"
#include "modelfile/modelfile.h"
#include "surfaces/surfaces.h"
#include "tests/model/model_test_env.h"

#include <string.h>

#include <string>
#include <vector>

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment);

class EdgeProfileTable : public model_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    RestoringFlag = 0;
  }
  void TearDown() override {
    file.Close();
    FreeProfiles();
    FreeExchangeBlocks();
    ModelTest::TearDown();
  }
  ProfileBlock* Profile(std::vector<float> pairs) {
    int32_t n = (int32_t)pairs.size() / 2;
    ProfileBlock* b = (ProfileBlock*)Allocate(ProfileBytes(n));
    b->n = n;
    memcpy(&b->pair[0][0], pairs.data(), pairs.size() * sizeof(float));
    ProfileCell* cell = (ProfileCell*)Allocate(sizeof(ProfileCell));
    cell->profile = b;
    cell->number = 0;
    cell->next = list;
    list = cell;
    return b;
  }
  void FreeProfiles() { FreeProfileList(&list); }
  POLY* Square() { return model_test::MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}); }
  std::string Table(const POLY* p) {
    const EdgeProfileHead* h = EdgeProfileTableOf(p);
    return h ? std::string((const char*)h, sizeof *h + (size_t)h->length) : std::string();
  }
  std::string Write(const POLY* p) {
    file.BeginWrite();
    SavePolyBlock(p);
    return file.EndWrite();
  }
  ProfileCell* list = nullptr;
  ModelFileScratch file;
};

std::string Ints(std::initializer_list<int32_t> values) {
  std::string s;
  for (int32_t v : values) s.append((const char*)&v, 4);
  return s;
}
std::string Floats(std::initializer_list<float> values) {
  std::string s;
  for (float v : values) s.append((const char*)&v, 4);
  return s;
}

TEST_F(EdgeProfileTable, TablesAreBuiltByteForByteWithProfilesNumberedByFirstUse) {
  ProfileBlock* a = Profile({0, 0, 10, 200});
  ProfileBlock* b = Profile({0, 0, 5, 50, 0, 100});
  struct Case {
    const char* what;
    std::vector<ProfileBlock*> edges;
    int built;
    std::string bytes;
  } cases[] = {
      {"the same profile on all four edges", {a, a, a, a}, 1,
       Ints({16 + 4 + 8 * 2, 4, 1, 1, 1, 1, 1, 2}) + Floats({0, 0, 10, 200})},
      {"two profiles, the second used first", {nullptr, b, a, b}, 1,
       Ints({16 + 20 + 28, 4, 2, 0, 1, 2, 1, 3}) + Floats({0, 0, 5, 50, 0, 100}) + Ints({2}) +
           Floats({0, 0, 10, 200})},
      {"no edge with a profile", {nullptr, nullptr, nullptr, nullptr}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    POLY* p = Square();
    EXPECT_EQ(c.built, BuildEdgeProfileTable(p, c.edges.data(), 4, list));
    EXPECT_EQ(c.bytes, Table(p));
    // unpacked, each edge gets a profile of the same points back
    std::vector<ProfileBlock*> back(4, nullptr);
    ProfileCell* unpacked = UnpackEdgeProfiles(p, back.data(), 4);
    EXPECT_EQ(c.built != 0, unpacked != nullptr);
    for (int k = 0; k < 4 && unpacked; ++k) {
      ASSERT_EQ(c.edges[(size_t)k] != nullptr, back[(size_t)k] != nullptr) << k;
      if (back[(size_t)k]) {
        EXPECT_EQ(0, memcmp(back[(size_t)k], c.edges[(size_t)k], ProfileBytes(c.edges[(size_t)k]->n)));
      }
    }
    FreeProfileList(&unpacked);
    DropEdgeProfileTable(p);
    EXPECT_EQ(nullptr, p->surface);
    DeletePoly(p);
  }
}

TEST_F(EdgeProfileTable, TablesTravelThroughModelFilesOfEachVersion) {
  ProfileBlock* a = Profile({0, 0, 10, 200});
  std::vector<ProfileBlock*> edges = {a, nullptr, a, nullptr};
  POLY* p = Square();
  ASSERT_EQ(1, BuildEdgeProfileTable(p, edges.data(), 4, list));
  std::string table = Table(p);
  // this version: the flag byte, the attachment word, its empty mapping and data, the table
  std::string bytes = Write(p);
  ASSERT_EQ(1 + 4 + 1 + 2 + table.size(), bytes.size());
  EXPECT_EQ(0x05, (uint8_t)bytes[0]);
  EXPECT_EQ(table, bytes.substr(8));
  struct Case {
    const char* what;
    int count;  // the vertex count of the polygon read into
    bool kept;
  } cases[] = {{"the same polygon", 4, true}, {"a polygon of another vertex count", 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    POLY* q = NewPoly();
    q->count = (uint16_t)c.count;
    file.BeginRead(bytes);
    EXPECT_EQ(1, ReadPolyBlock(q, kSaveVersion));
    EXPECT_EQ(0, file.Left());
    EXPECT_EQ(c.kept ? table : std::string(), Table(q));
    // the copy of the surface data carries a copy of the table
    EdgeProfileHead* copy = CopyEdgeProfileTable(q);
    EXPECT_EQ(c.kept, copy != nullptr);
    if (copy) {
      EXPECT_EQ(table, std::string((const char*)copy, table.size()));
    }
    FreeBlock(copy);
    q->count = 0;
    file.Close();
    FreeSurfaceData(q);
  }
  // skipped where no attachment can be had: exactly its bytes
  file.BeginRead(table + "x");
  EXPECT_EQ(1, SkipExchangeData(kSaveVersion));
  EXPECT_EQ(1, file.Left());
  file.Close();
  // files before version 15 keep a sized run of bytes there, read and skipped as before
  std::string old = Ints({6}) + "abcdef";
  file.BeginRead(old);
  EXPECT_EQ(1, SkipExchangeData(14));
  EXPECT_EQ(0, file.Left());
  file.Close();
  POLY* r = NewPoly();
  r->surface = NewSurfaceAttachment();
  file.BeginRead(old);
  EXPECT_EQ(1, LoadExchangeData(r, 14));
  ASSERT_NE(nullptr, r->surface->exchangeData);
  EXPECT_EQ(6u, ((ExchangeBlock*)r->surface->exchangeData)->size);
  EXPECT_EQ(nullptr, EdgeProfileTableOf(r));  // no table in those bytes
  file.Close();
  FreeSurfaceData(r);
  FreeSurfaceData(p);
  DeletePoly(p);
}

TEST_F(EdgeProfileTable, CountsThatDoNotFitTheirBytesAreRefusedOrSkipped) {
  const std::string profile = Ints({2}) + Floats({0, 0, 1, 1});
  struct Case {
    const char* what;
    std::string bytes;
    int result;  // of LoadExchangeData
    bool table;
  } cases[] = {
      {"whole", Ints({16 + 20, 4, 1, 1, 0, 0, 1}) + profile, 1, true},
      {"a length beyond the file", Ints({1 << 20, 4, 1}) + profile, 0, false},
      {"a negative length", Ints({-8, 4, 1}), 0, false},
      {"more edges than bytes", Ints({8, 4, 0}) + Ints({0, 0}), 0, false},
      {"a profile number beyond the count", Ints({16 + 20, 4, 1, 1, 0, 0, 2}) + profile, 1, false},
      {"a profile of one point", Ints({16 + 20, 4, 1, 1, 0, 0, 0}) + Ints({1}) + Floats({0, 0, 1, 1}),
       1, false},
      {"profile points beyond the length", Ints({16 + 20, 4, 1, 1, 0, 0, 0}) + Ints({3}) +
                                               Floats({0, 0, 1, 1}),
       1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GoOnBoxes boxes;  // the damaged-data warning of a refused head
    POLY* q = NewPoly();
    q->count = 4;
    q->surface = NewSurfaceAttachment();
    file.BeginRead(c.bytes);
    EXPECT_EQ(c.result, LoadExchangeData(q, kSaveVersion));
    EXPECT_EQ(c.table, EdgeProfileTableOf(q) != nullptr);
    if (c.result) {
      EXPECT_EQ(0, file.Left());
    }
    file.Close();
    q->count = 0;
    FreeSurfaceData(q);
  }
}

}  // namespace
