// The cursors: the indexes of the tool and selection tables, the grammar of the cursor ini
// (comments, the first line that begins with the name, empty parts, parts of another size,
// definitions that name themselves), the size check of .cur files, the tool cursors composed
// from the program's own cursor resources, and the override.
#include "tests/model/model_test_env.h"

#include <stdio.h>

#include <algorithm>

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

typedef std::vector<std::pair<int, int>> Pixels;

// A one-image .cur file of the given size: the listed pixels black (colour 0, mask 0), the rest
// transparent. Rows are padded to four bytes as the format has them, or row bytes long.
void WriteCur(const std::string& path, int w, int h, const Pixels& black, int row = 0) {
  if (row == 0) row = ((w + 31) / 32) * 4;
  std::vector<uint8_t> colour((size_t)row * h, 0), mask((size_t)row * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) mask[(size_t)y * row + x / 8] |= (uint8_t)(0x80 >> (x % 8));
  for (auto p : black) {
    int y = h - 1 - p.second;  // stored bottom row first
    mask[(size_t)y * row + p.first / 8] &= (uint8_t) ~(0x80 >> (p.first % 8));
  }
  uint32_t size = (uint32_t)(40 + 8 + 2 * row * h);
  std::vector<uint8_t> out;
  auto put16 = [&](unsigned v) {
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
  };
  auto put32 = [&](uint32_t v) {
    put16(v & 0xffff);
    put16(v >> 16);
  };
  put16(0);
  put16(2);
  put16(1);
  out.push_back((uint8_t)w);
  out.push_back((uint8_t)h);
  out.push_back(2);
  out.push_back(0);
  put16(3);
  put16(4);
  put32(size);
  put32(22);
  put32(40);
  put32((uint32_t)w);
  put32((uint32_t)(2 * h));
  put16(1);
  put16(1);
  put32(0);
  put32(0);
  put32(0);
  put32(0);
  put32(2);
  put32(0);
  put32(0);
  put32(0x00ffffff);
  out.insert(out.end(), colour.begin(), colour.end());
  out.insert(out.end(), mask.begin(), mask.end());
  FILE* f = fopen(path.c_str(), "wb");
  fwrite(out.data(), 1, out.size(), f);
  fclose(f);
}

// The black pixels of a shape (mask 0, colour 0), top row first.
Pixels BlackOf(const CursorShape* s) {
  Pixels p;
  int row = s->width / 8;
  for (int y = 0; y < s->height; ++y)
    for (int x = 0; x < s->width; ++x) {
      int bit = 0x80 >> (x % 8);
      if (!(s->mask[y * row + x / 8] & bit) && !(s->colour[y * row + x / 8] & bit))
        p.push_back({x, y});
    }
  return p;
}

bool SameShape(const CursorShape* a, const CursorShape* b) {
  if (!a || !b || a->width != b->width || a->height != b->height) return false;
  int plane = a->width / 8 * a->height;
  return memcmp(a->colour, b->colour, (size_t)plane) == 0 &&
         memcmp(a->mask, b->mask, (size_t)plane) == 0;
}

class Cursors : public ModelTest {
 protected:
  static void SetUpTestSuite() {
    folder = new ScratchFolder;
    WriteCur(folder->File("a.cur"), 32, 32, {{1, 1}});
    WriteCur(folder->File("b.cur"), 32, 32, {{2, 2}});
    WriteCur(folder->File("c.cur"), 32, 32, {{30, 29}});
    WriteCur(folder->File("big.cur"), 64, 64, {{3, 3}});
    WriteCur(folder->File("small.cur"), 16, 16, {{4, 4}});
    FILE* f = fopen(folder->File("test.ini").c_str(), "w");
    fputs(
        "// FreeCursor = b.cur\n"
        "  FreeCursorLonger = a.cur\n"
        "Plain = a.cur + b.cur\n"
        "Dropped = a.cur + + b.cur\n"
        "Trailing = a.cur + b.cur +\n"
        "NoEquals a.cur\n"
        "WaitCursor =\n"
        "Sized = a.cur + big.cur\n"
        "Small = small.cur\n"
        "Big = BIG.CUR\n"
        "Self = Self + a.cur\n"
        "Ring1 = Ring2 + a.cur\n"
        "Ring2 = b.cur + Ring1\n"
        "EdgeCursor = c.cur + EdgeCursor\n"
        "Missing = nothere.cur + b.cur\n"
        "Nested = Plain + c.cur\n",
        f);
    fclose(f);
    std::string ini = folder->File("Kormanex.ini");
    f = fopen(ini.c_str(), "w");
    fputs("[Config]\nUseMoveCursor=no\n", f);
    fclose(f);
    SetIniFile(ini.c_str());
  }
  static void TearDownTestSuite() {
    CloseCursorIni();
    SetIniFile(nullptr);
    delete folder;
  }
  static ScratchFolder* folder;
};
ScratchFolder* Cursors::folder = nullptr;

TEST_F(Cursors, TableIndexes) {
  struct Case {
    int t, d, f, k, index;
  };
  const Case tool[] = {{0, 0, 0, 0, 0},  {0, 0, 0, 1, 1},   {0, 0, 1, 0, 2},    {0, 1, 0, 0, 22},
                       {1, 0, 0, 0, 44}, {2, 1, 4, 1, 119}, {5, 1, 10, 1, 263}, {3, 0, 10, 0, 152}};
  for (const Case& c : tool) EXPECT_EQ(c.index, ToolCursorIndex(c.t, c.d, c.f, c.k));
  EXPECT_EQ(0, SelCursorIndex(0, 0, 0, 0));
  EXPECT_EQ(1, SelCursorIndex(0, 0, 0, 1));
  EXPECT_EQ(6, SelCursorIndex(0, 0, 3, 0));
  EXPECT_EQ(16, SelCursorIndex(0, 2, 0, 0));
  EXPECT_EQ(47, SelCursorIndex(1, 2, 3, 1));
}

TEST_F(Cursors, CurFilesOfTheWrongSizeAreRefused) {
  CursorShape* a = ReadCursorFile(folder->File("a.cur").c_str());
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(32, a->width);
  EXPECT_EQ(3, a->hotX);
  EXPECT_EQ(4, a->hotY);
  EXPECT_EQ((Pixels{{1, 1}}), BlackOf(a));
  FreeCursorShape(a);
  EXPECT_EQ(nullptr, ReadCursorFile(folder->File("small.cur").c_str()))
      << "16 pixels wide: rows padded to four bytes do not give the size of the header";
  EXPECT_EQ(nullptr, ReadCursorFile(folder->File("nothere.cur").c_str()));
  CursorShape* big = ReadCursorFile(folder->File("big.cur").c_str());
  ASSERT_NE(nullptr, big);
  EXPECT_EQ(64, big->width);
  FreeCursorShape(big);
}

// A file whose size follows the rows of width / 8 bytes that the size check counts is read
// by the same rows: every pixel where the file puts it, nothing read past the image.
TEST_F(Cursors, CurFilesAreReadByTheRowsTheirSizeIsCheckedBy) {
  struct Case {
    int w, h;
    Pixels black;
  } cases[] = {
      {16, 16, {{4, 4}, {15, 0}, {0, 15}}},
      {8, 4, {{7, 3}, {0, 0}}},
      {24, 3, {{23, 2}, {9, 1}}},
      {40, 2, {{39, 1}, {32, 0}}},
      {32, 5, {{31, 4}, {1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    std::string path = folder->File("rows.cur");
    WriteCur(path, c.w, c.h, c.black, c.w / 8);
    CursorShape* s = ReadCursorFile(path.c_str());
    ASSERT_NE(nullptr, s);
    Pixels expected = c.black;
    std::sort(expected.begin(), expected.end(),
              [](const std::pair<int, int>& a, const std::pair<int, int>& b) {
                return a.second != b.second ? a.second < b.second : a.first < b.first;
              });
    EXPECT_EQ(expected, BlackOf(s));
    FreeCursorShape(s);
  }
}

TEST_F(Cursors, TheGrammarOfTheCursorIni) {
  ASSERT_EQ(1, OpenCursorIni(folder->File("test.ini").c_str()));
  EXPECT_EQ(folder->path, std::string(CursorIniFolder()));
  struct Case {
    const char* name;
    int definitionOnly;
    bool found;
    Pixels black;
  };
  const Case cases[] = {
      {"FreeCursor", 0, true, {{1, 1}}},  // the comment is skipped; a longer name's line serves
      {"Plain", 0, true, {{1, 1}, {2, 2}}},
      {"Dropped", 0, true, {{2, 2}}},
      {"Trailing", 0, false, {}},
      {"NoEquals", 0, false, {}},
      {"WaitCursor", 1, false, {}},
      {"Sized", 0, false, {}},
      {"Small", 0, false, {}},
      {"Big", 0, true, {{3, 3}}},
      {"Missing", 0, true, {{2, 2}}},
      {"Nested", 0, true, {{1, 1}, {2, 2}, {30, 29}}},
      {"Self", 0, false, {}},
      {"Ring1", 0, false, {}},
      {"Ring2", 0, false, {}},
  };
  for (const Case& c : cases) {
    CursorShape* s = LookupCursorShape(c.name, c.definitionOnly);
    EXPECT_EQ(c.found, s != nullptr) << c.name;
    if (s) {
      Pixels black = BlackOf(s), expected = c.black;
      std::sort(black.begin(), black.end());
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(expected, black) << c.name;
    }
    FreeCursorShape(s);
  }
  CloseCursorIni();
}

TEST_F(Cursors, ADefinitionNamingItselfCountsAsUndefined) {
  // The lookups of a definition that names itself nest only to the limit; the name then falls
  // back to the program's resource as if the ini did not define it.
  ASSERT_EQ(1, OpenCursorIni(folder->File("test.ini").c_str()));
  CursorShape* edge = LookupCursorShape("EdgeCursor", 0);
  CloseCursorIni();
  CursorShape* resource = ReadCursorResource("EdgeCursor");
  ASSERT_NE(nullptr, resource);
  EXPECT_TRUE(SameShape(resource, edge));
  FreeCursorShape(edge);
  FreeCursorShape(resource);
}

TEST_F(Cursors, ResourcesAreThirtyTwoPixelsSquare) {
  const char* names[] = {
      "ArrowCursor",  "FreeCursor",      "EdgeCursor",       "VrtxCursor",     "DefVrtxCursor",
      "Add_3dCursor", "Add_BlockCursor", "Add_HorPlnCursor", "SelArrowCursor", "Add_SelDragCursor",
      "EyeCursor",    "TargetCursor",    "MoveCursor",       "CurLgo",         "CurRslide",
      "vvarcursor"};
  for (const char* n : names) {
    CursorShape* s = ReadCursorResource(n);
    ASSERT_NE(nullptr, s) << n;
    EXPECT_EQ(32, s->width) << n;
    EXPECT_EQ(32, s->height) << n;
    FreeCursorShape(s);
  }
  EXPECT_EQ(nullptr, ReadCursorResource("Add_DefineCursor"));
}

TEST_F(Cursors, AToolCursorIsItsPartsOverlaid) {
  // vertex snap, a tool drawing, 3D on, horizontal-plane fixing, a locked coordinate
  InitCursors();
  CursorShape* expected = ReadCursorResource("DefVrtxCursor");
  for (const char* part : {"Add_3dCursor", "Add_HorPlnCursor", "Add_BlockCursor"}) {
    CursorShape* p = ReadCursorResource(part);
    CursorShape* next = OverlayCursorShapes(expected, p);
    FreeCursorShape(expected);
    FreeCursorShape(p);
    expected = next;
  }
  ASSERT_NE(nullptr, expected);
  HCURSOR cursor = GetToolCursor(ToolCursorIndex(5, 1, 4, 1));
  ASSERT_NE(nullptr, cursor);
  ICONINFO info = {};
  ASSERT_TRUE(GetIconInfo(cursor, &info));
  uint8_t bits[4 * 64] = {};
  ASSERT_EQ((LONG)sizeof bits, GetBitmapBits(info.hbmMask, sizeof bits, bits));
  EXPECT_EQ(0, memcmp(bits, expected->mask, 128)) << "the AND plane";
  EXPECT_EQ(0, memcmp(bits + 128, expected->colour, 128)) << "the XOR plane";
  EXPECT_NE(GetToolCursor(ToolCursorIndex(5, 1, 4, 0)), cursor) << "the lock has its own cursor";
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  FreeCursorShape(expected);
  EXPECT_EQ(GetNamedCursor("ArrowCursor"), GetNamedCursor("MoveCursor"))
      << "UseMoveCursor=no: the Move cursor is the Arrow cursor";
  FreeCursors();
}

TEST_F(Cursors, TheOverrideComesFirstAndGoesBack) {
  InitCursors();
  HCURSOR eye = GetNamedCursor("EyeCursor");
  HCURSOR composed = ComposeCursor();
  EXPECT_EQ(GetToolCursor(ToolCursorIndex(0, 0, 0, 0)), composed);
  EXPECT_EQ(nullptr, SetCursorOverride(eye));
  EXPECT_EQ(eye, ComposeCursor());
  EXPECT_EQ(eye, SetCursorOverride(nullptr));
  EXPECT_EQ(composed, ComposeCursor());
  SetSelCursorMethod(1);
  SetSelCursorKind(2);
  SetSelCursorFlag(5);
  EXPECT_EQ(GetSelCursor(SelCursorIndex(0, 0, 2, 1)), ComposeCursor());
  SetSelCursorPaint(1);
  EXPECT_EQ(GetSelCursor(SelCursorIndex(0, 0, 3, 1)), ComposeCursor());
  SetSelCursorPaint(0);
  SetSelCursorMethod(0);
  SetSelCursorFlag(0);
  SetSelCursorKind(0);
  EXPECT_EQ(composed, ComposeCursor());
  LoadNavigatorCursors();
  EXPECT_NE(GetNamedCursor("ArrowCursor"), GetNavigatorCursor(0));
  EXPECT_EQ(GetNamedCursor("ArrowCursor"), GetNavigatorCursor(6));
  FreeCursors();
}

}  // namespace
