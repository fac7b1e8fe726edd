// The resource library Kormanex.dll: a group of four state pictures for every look of the
// panel configuration, none blank and no two looks alike; the groups and pictures it names
// besides; missing identifiers; stretched drawing; and the library's code over a script of
// damaged bitmaps (reslib_damaged_pictures.dll), which it refuses without reading past them.
#include "reslib/reslib.h"

#include "tests/panels/panel_config_test.h"

#include <map>
#include <set>
#include <string>
#include <vector>

using namespace panel_test;

namespace {

using Surface = DibSurface;

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP b = {};
  GetObjectA(bitmap, sizeof b, &b);
  return SIZE{b.bmWidth, b.bmHeight};
}

// The looks of the repository's panel configuration that take their pictures from the library.
std::vector<int32_t> ConfiguredLooks() {
  EXPECT_EQ(kConfigLoaded, Load(Compile(RepositorySource())));
  std::set<int32_t> looks = LibraryLooks();
  InitPanelSystem();
  return std::vector<int32_t>(looks.begin(), looks.end());
}

const char* Id(int id) { return MAKEINTRESOURCEA(id); }

TEST(ResourceLibrary, EveryConfiguredLookHasFourStatePictures) {
  std::vector<int32_t> looks = ConfiguredLooks();
  ASSERT_GT(looks.size(), 400u);
  Surface s(32, 30);
  for (int32_t look : looks) {
    int group = PictureGroupOfLook(look);
    for (int k = kPictureUp; k <= kPictureDisabled; ++k) {
      HBITMAP b = dllLoadBitmap(nullptr, Id(group + k));
      ASSERT_NE(nullptr, b) << "look " << look << " picture " << k;
      SIZE size = BitmapSize(b);
      EXPECT_TRUE((size.cx == 24 && size.cy == 22) || (size.cx == 32 && size.cy == 30))
          << "look " << look << ": " << size.cx << " x " << size.cy;
      DeleteObject(b);
      EXPECT_EQ(1, dllResourceStretchDIBits(s.dc, 0, 0, 32, 30, DIB_RGB_COLORS, SRCCOPY,
                                            group + k))
          << "look " << look << " picture " << k;
    }
  }
}

// The up picture of every look shows a symbol (its inside is not one colour almost everywhere)
// and differs from every other look's; the four states of a look differ from one another.
TEST(ResourceLibrary, NoPictureIsBlankOrTheSameAsAnother) {
  std::vector<int32_t> looks = ConfiguredLooks();
  std::map<std::vector<uint32_t>, int32_t> seen;
  for (int32_t look : looks) {
    int group = PictureGroupOfLook(look);
    HBITMAP probe = dllLoadBitmap(nullptr, Id(group));
    ASSERT_NE(nullptr, probe);
    SIZE size = BitmapSize(probe);
    DeleteObject(probe);
    std::vector<std::vector<uint32_t>> states;
    for (int k = kPictureUp; k <= kPictureDisabled; ++k) {
      Surface s(size.cx, size.cy);
      ASSERT_EQ(1, dllResourceStretchDIBits(s.dc, 0, 0, size.cx, size.cy, DIB_RGB_COLORS,
                                            SRCCOPY, group + k));
      states.push_back(s.Pixels());
    }
    // the inside: count the pixels that differ from its most common colour
    std::map<uint32_t, int> counts;
    int inside = 0;
    for (int y = 3; y < size.cy - 3; ++y)
      for (int x = 3; x < size.cx - 3; ++x, ++inside) ++counts[states[0][y * size.cx + x]];
    int most = 0;
    for (auto& c : counts) most = c.second > most ? c.second : most;
    EXPECT_GE(inside - most, 8) << "look " << look << " is (nearly) blank";
    auto [at, added] = seen.insert({states[0], look});
    EXPECT_TRUE(added) << "look " << look << " shows the picture of look " << at->second;
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b)
        EXPECT_NE(states[a], states[b]) << "look " << look << " states " << a << " and " << b;
  }
}

TEST(ResourceLibrary, GroupsAndPicturesBesidesTheLooks) {
  Surface s(48, 36);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(1, dllResourceStretchDIBits(s.dc, 0, 0, 24, 22, DIB_RGB_COLORS, SRCCOPY,
                                          kRangeItemGroup + k));
  }
  for (int i = 0; i < 8; ++i) {
    HBITMAP b = dllLoadBitmap(nullptr, Id(kRenderSetupPictures + i));
    ASSERT_NE(nullptr, b) << i;
    DeleteObject(b);
  }
  // the "BIRMAP" resource holds a whole bitmap file
  HMODULE library = GetModuleHandleA("Kormanex.dll");
  ASSERT_NE(nullptr, library);
  HRSRC found = FindResourceA(library, Id(kBirmapId), kBirmapType);
  ASSERT_NE(nullptr, found);
  DWORD size = SizeofResource(library, found);
  const uint8_t* bytes = (const uint8_t*)LockResource(LoadResource(library, found));
  ASSERT_NE(nullptr, bytes);
  ASSERT_GT(size, 54u);
  EXPECT_EQ('B', bytes[0]);
  EXPECT_EQ('M', bytes[1]);
  uint32_t fileSize;
  memcpy(&fileSize, bytes + 2, 4);
  EXPECT_EQ(size, fileSize);
}

TEST(ResourceLibrary, MissingIdentifiers) {
  Surface s(24, 22);
  // 4044: the group of 4011, a value field; 3999: between the render pictures and group 4000
  for (int id : {PictureGroupOfLook(4011), 3999, 3976, 0, -5, 40000, 7949 + 4 * 1000}) {
    EXPECT_EQ(0, dllResourceStretchDIBits(s.dc, 0, 0, 24, 22, DIB_RGB_COLORS, SRCCOPY, id)) << id;
    EXPECT_EQ(nullptr, dllLoadBitmap(nullptr, Id(id))) << id;
  }
  EXPECT_EQ(0x123456u, s.At(5, 5));  // nothing drawn
  EXPECT_EQ(nullptr, dllLoadBitmap(nullptr, "NoSuchPicture"));
}

TEST(ResourceLibrary, DrawsStretchedIntoTheRectangle) {
  int group = PictureGroupOfLook(4041);
  Surface natural(24, 22), doubled(60, 50);
  ASSERT_EQ(1, dllResourceStretchDIBits(natural.dc, 0, 0, 24, 22, DIB_RGB_COLORS, SRCCOPY, group));
  ASSERT_EQ(1, dllResourceStretchDIBits(doubled.dc, 6, 3, 48, 44, DIB_RGB_COLORS, SRCCOPY, group));
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x < 24; ++x)
      ASSERT_EQ(natural.At(x, y), doubled.At(6 + 2 * x + 1, 3 + 2 * y + 1)) << x << "," << y;
  EXPECT_EQ(0x123456u, doubled.At(5, 3));
  EXPECT_EQ(0x123456u, doubled.At(54, 46));
}

// ---- the library's code over damaged bitmaps ---------------------------------------------------

typedef int32_t (*StretchFn)(HDC, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t, int32_t);
typedef HBITMAP (*LoadFn)(HINSTANCE, const char*);

class DamagedPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    library = LoadLibraryA("reslib_damaged_pictures.dll");
    ASSERT_NE(nullptr, library);
    stretch = (StretchFn)GetProcAddress(library, "dllResourceStretchDIBits");
    load = (LoadFn)GetProcAddress(library, "dllLoadBitmap");
    ASSERT_NE(nullptr, stretch);
    ASSERT_NE(nullptr, load);
  }
  void TearDown() override {
    if (library) FreeLibrary(library);
  }
  HMODULE library = nullptr;
  StretchFn stretch = nullptr;
  LoadFn load = nullptr;
};

struct DamagedCase {
  int id;
  const char* what;
  int drawn;     // the drawing's result
  bool loaded;   // a bitmap object comes back
  uint32_t topLeft, bottomLeft;  // 0xRRGGBB of the 2 x 2 picture drawn at its size; 0: unchecked
};

TEST_F(DamagedPictures, Table) {
  const DamagedCase cases[] = {
      {5000, "sound 4 bits", 1, true, 0x0000FF, 0xFF0000},
      {5001, "24 bits without a count", 0, true, 0, 0},
      {5002, "24 bits with a count of 2", 1, true, 0x00FF00, 0x00FF00},
      {5003, "8 bits with a count of 2", 1, true, 0xFFFF00, 0xFFFF00},
      {5004, "12-byte header", 0, false, 0, 0},
      {5005, "cut off in the colour table", 0, false, 0, 0},
      {5006, "count beyond any table", 0, false, 0, 0},
      {5007, "width 0", 0, false, 0, 0},
      {5008, "shorter than a header", 0, false, 0, 0},
      {5009, "compressed", 0, false, 0, 0},
      {5010, "sound 1 bit", 1, true, 0xFFFFFF, 0x000000},
      {5011, "16 bits without a count", 0, true, 0, 0},
      {5012, "more rows than the resource holds", 0, false, 0, 0},
      {4999, "missing", 0, false, 0, 0},
  };
  for (const DamagedCase& c : cases) {
    Surface s(2, 2);
    EXPECT_EQ(c.drawn, stretch(s.dc, 0, 0, 2, 2, DIB_RGB_COLORS, SRCCOPY, c.id)) << c.what;
    if (c.drawn && c.topLeft) {
      EXPECT_EQ(c.topLeft, s.At(0, 0)) << c.what;
      EXPECT_EQ(c.bottomLeft, s.At(0, 1)) << c.what;
    }
    if (!c.drawn) {
      EXPECT_EQ(0x123456u, s.At(0, 0)) << c.what;
    }
    HBITMAP b = load(nullptr, Id(c.id));
    EXPECT_EQ(c.loaded, b != nullptr) << c.what;
    if (b) DeleteObject(b);
  }
}

}  // namespace
