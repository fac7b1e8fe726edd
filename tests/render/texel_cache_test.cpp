// The texel cache: the MD5 digest and its 26-letter names (checked against the system's own
// md5sum of the same key bytes), cache files found again by their key, files of the wrong
// length left unused, and trimming to the limit oldest first, a touched file kept.
#include "render/render.h"

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/core.h"
#include "textures/textures.h"
#include "tests/support/test_support.h"

namespace {

std::string NameOf(const std::string& bytes) {
  MD5Context c;
  MD5Init(&c);
  MD5Update(&c, bytes.data(), bytes.size());
  uint8_t digest[16];
  char name[27];
  MD5Final(digest, &c, name);
  return name;
}

std::string Hex(const uint8_t* d, int n) {
  std::string s;
  char two[3];
  for (int i = 0; i < n; ++i) {
    snprintf(two, sizeof two, "%02x", d[i]);
    s += two;
  }
  return s;
}

// The digest md5sum prints for a file, run as a program of the host system beside this one;
// the file lies in the build's artefact folder, which both see (Z: is the root).
std::string HostMd5(const std::string& bytes, const char* name) {
  const std::string folder = KX_ARTEFACT_DIR;
  CreateDirectoryA(folder.c_str(), nullptr);
  const std::string file = folder + "/" + name, out = file + ".md5";
  WriteWholeFile(file, bytes);
  DeleteFileA(out.c_str());
  if (!RunHostShell("/usr/bin/md5sum " + HostPath(file) + " > " + HostPath(out), out))
    return "md5sum not run";
  return ReadWholeFile(out).substr(0, 32);
}

TEST(Md5, TheNamesOfKnownDigests) {
  EXPECT_EQ("eqafijqpgsj4ynnfr5puuoc51s", NameOf("abc"));
  struct Case {
    const char* text;
    const char* digest;  // RFC 1321's test suite
  } cases[] = {{"", "d41d8cd98f00b204e9800998ecf8427e"},
               {"a", "0cc175b9c0f1b6a831c399e269772661"},
               {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
               {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
                "57edf4a22be3c955ac49da2e2107b67a"}};
  for (const Case& c : cases) {
    MD5Context ctx;
    MD5Init(&ctx);
    // fed in uneven pieces, the way the key is
    const size_t n = strlen(c.text);
    for (size_t at = 0; at < n; at += 7) MD5Update(&ctx, c.text + at, n - at < 7 ? n - at : 7);
    uint8_t digest[16];
    MD5Final(digest, &ctx, nullptr);
    EXPECT_EQ(c.digest, Hex(digest, 16)) << c.text;
  }
}

TEST(Md5, DigitsAreLettersThenDigitsMostSignificantFirst) {
  uint8_t zero[16] = {}, ones[16];
  memset(ones, 0xFF, sizeof ones);
  char name[27];
  DigestName(zero, name);
  EXPECT_STREQ("aaaaaaaaaaaaaaaaaaaaaaaaaa", name);
  DigestName(ones, name);
  EXPECT_STREQ("h5555555555555555555555555", name) << "two zero bits and three ones, then 31s";
  uint8_t last[16] = {};
  last[15] = 26;
  DigestName(last, name);
  EXPECT_STREQ("aaaaaaaaaaaaaaaaaaaaaaaaa0", name);
}

// ---- the cache in a texture folder of its own ------------------------------------------------------

class TexelCache : public TraceWindowSuite {
 protected:
  void SetUp() override {
    TraceWindowSuite::SetUp();
    SetTextureLibraryPath(scratch.File("Kormanex.tlb").c_str());
    oglGetPref(&kept);
    OglPrefs p = kept;
    p.cacheSize = 10 << 20;
    p.exactCacheCheck = 0;
    oglSetPref(&p);
    OglTexInput = OglTextureInput{"brick.bmp", nullptr, nullptr, nullptr, 0};
  }
  void TearDown() override {
    oglSetPref(&kept);
    OglTexInput = OglTextureInput{};
    FreeImage(picture);
  }
  std::string CacheFolder() const { return scratch.path + "Cache\\"; }
  std::vector<std::string> CacheFiles() const {
    std::vector<std::string> names;
    WIN32_FIND_DATAA f;
    HANDLE h = FindFirstFileA((CacheFolder() + "*").c_str(), &f);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
      if (!(f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(f.cFileName);
    } while (FindNextFileA(h, &f));
    FindClose(h);
    return names;
  }
  RgbImage* Picture(int w, int h, uint8_t seed) {
    FreeImage(picture);
    picture = NewImage(w, h, 3);
    for (int i = 0; i < w * h * 3; ++i) picture->pixels[i] = (uint8_t)(seed + i * 7);
    return picture;
  }
  // Texels through the cache, freed; the name of the file they are kept in.
  int Fetch(RgbImage* colour, TexelRequest* r) {
    *r = TexelRequest{0, nullptr, kGradientNone, 0, 0, nullptr, 0, 0};
    return GetCachedTexels(colour, nullptr, nullptr, 0, r);
  }
  std::string KeyName(RgbImage* colour) {
    TexelRequest r = {0, nullptr, kGradientNone, 0, 0, nullptr, 0, 0};
    MD5Context c;
    MD5Init(&c);
    TexelCacheKey(&c, colour, nullptr, nullptr, 0, &r);
    uint8_t d[16];
    char name[27];
    MD5Final(d, &c, name);
    return name;
  }
  void SetCreation(const std::string& name, int secondsAgo) {
    HANDLE f = CreateFileA((CacheFolder() + name).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, f);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= (ULONGLONG)secondsAgo * 10000000;
    FILETIME then = {t.LowPart, t.HighPart};
    EXPECT_TRUE(SetFileTime(f, &then, &then, &then));
    CloseHandle(f);
  }
  ScratchFolder scratch;
  OglPrefs kept;
  RgbImage* picture = nullptr;
};

TEST_F(TexelCache, TheKeyBytesGiveTheDigestTheHostsMd5sumGives) {
  const uint8_t pixels[6] = {1, 2, 3, 4, 5, 6};
  RgbImage colour = {2, 1, 3, const_cast<uint8_t*>(pixels)};
  const double surface[3] = {0.25, 0.5, 1};
  const float weight = 0.375f;
  OglTexInput = OglTextureInput{"wood.jpg", "holes.bmp", nullptr, nullptr, 0.5};
  for (int exact : {0, 1}) {
    OglPrefs p;
    oglGetPref(&p);
    p.exactCacheCheck = (uint8_t)exact;
    oglSetPref(&p);
    TexelRequest r = {0.25f, &weight, kGradientNone, 0, 0, nullptr, 0, 0};
    // the key's bytes as its description lists them, written out here by hand
    std::string key = "wood.jpg";
    key += std::string("\0\0\0\0", 4);  // no transparency picture is given
    key += std::string("\0\0\0\0", 4);  // no bump picture
    key.append((const char*)surface, 24);
    const double shift = 0.5;
    const int32_t tint = 1;
    const float t = 0.25f;
    key.append((const char*)&shift, 8);
    key.append((const char*)&tint, 4);
    key.append((const char*)&t, 4);
    key.append((const char*)&tint, 4);
    key += (char)OglScene.colorStereo;
    key += (char)OglScene.keepColorsInStereo;
    key.append((const char*)&weight, 4);
    if (exact) key.append((const char*)pixels, 6);
    MD5Context c;
    MD5Init(&c);
    TexelCacheKey(&c, &colour, nullptr, surface, 1, &r);
    uint8_t digest[16];
    char name[27];
    MD5Final(digest, &c, name);
    EXPECT_EQ(HostMd5(key, exact ? "texel_key_exact" : "texel_key"), Hex(digest, 16))
        << "exact " << exact;
    EXPECT_EQ(NameOf(key), name);
  }
}

TEST_F(TexelCache, ASecondFetchReadsTheFileTheFirstWrote) {
  RgbImage* colour = Picture(24, 16, 3);
  TexelRequest first, second;
  ASSERT_EQ(1, Fetch(colour, &first));
  const std::string name = KeyName(colour);
  ASSERT_EQ(std::vector<std::string>{name}, CacheFiles());
  const std::string bytes = ReadWholeFile(CacheFolder() + name);
  EXPECT_EQ(16u + 32 * 16 * 3, bytes.size());
  ASSERT_EQ(1, Fetch(colour, &second));
  EXPECT_EQ(first.width, second.width);
  EXPECT_EQ(first.components, second.components);
  EXPECT_EQ(0x80E0u, second.format);
  EXPECT_EQ(0, memcmp(first.texels, second.texels, 32 * 16 * 3));
  Free(first.texels);
  Free(second.texels);
}

TEST_F(TexelCache, AFileOfTheWrongLengthIsNotUsedAndStays) {
  RgbImage* colour = Picture(8, 8, 1);
  const std::string path = CacheFolder() + KeyName(colour);
  TexelRequest r;
  ASSERT_EQ(1, Fetch(colour, &r));
  Free(r.texels);
  std::string bytes = ReadWholeFile(path);
  for (size_t cut : {bytes.size() - 1, bytes.size() + 1, (size_t)16}) {
    std::string damaged = bytes;
    damaged.resize(cut, 'x');
    WriteWholeFile(path, damaged);
    EXPECT_EQ(0, Fetch(colour, &r)) << cut;
    EXPECT_EQ(nullptr, r.texels);
    EXPECT_EQ(damaged, ReadWholeFile(path)) << "the file stays";
  }
}

TEST_F(TexelCache, NoLimitNoFolderNoFiles) {
  OglPrefs p;
  oglGetPref(&p);
  p.cacheSize = 0;
  oglSetPref(&p);
  TexelRequest r;
  ASSERT_EQ(1, Fetch(Picture(8, 8, 1), &r));
  Free(r.texels);
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(CacheFolder().c_str()));
}

TEST_F(TexelCache, TrimmingDeletesTheOldestFirstAndKeepsTheNewOne) {
  // three files of 16 + 8 x 8 x 3 = 208 bytes made at known times, then a fourth fetched
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    OglTexInput.colourName = i == 0 ? "a.bmp" : i == 1 ? "b.bmp" : "c.bmp";
    RgbImage* colour = Picture(8, 8, (uint8_t)i);
    TexelRequest r;
    ASSERT_EQ(1, Fetch(colour, &r));
    Free(r.texels);
    names.push_back(KeyName(colour));
  }
  SetCreation(names[0], 300);  // b oldest, then a, then c
  SetCreation(names[1], 400);
  SetCreation(names[2], 200);
  OglPrefs p;
  oglGetPref(&p);
  p.cacheSize = 2 * 208;
  oglSetPref(&p);
  OglTexInput.colourName = "d.bmp";
  TexelRequest r;
  RgbImage* colour = Picture(8, 8, 9);
  ASSERT_EQ(1, Fetch(colour, &r));
  Free(r.texels);
  std::vector<std::string> left = CacheFiles();
  std::sort(left.begin(), left.end());
  std::vector<std::string> want = {names[2], KeyName(colour)};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(want, left) << "b and a went, oldest first";
  EXPECT_EQ("2 of 4 cached texel files have been deleted (416 bytes)", TraceWindowLines().back());
}

TEST_F(TexelCache, ATouchedFileSurvivesTrimming) {
  std::vector<std::string> names;
  std::vector<RgbImage*> pictures;
  for (int i = 0; i < 3; ++i) {
    OglTexInput.colourName = i == 0 ? "a.bmp" : i == 1 ? "b.bmp" : "c.bmp";
    TexelRequest r;
    ASSERT_EQ(1, Fetch(Picture(8, 8, (uint8_t)i), &r));
    Free(r.texels);
    names.push_back(KeyName(picture));
  }
  SetCreation(names[0], 500);
  SetCreation(names[1], 400);
  SetCreation(names[2], 300);
  // a is used again: read from its file, which is touched
  OglTexInput.colourName = "a.bmp";
  TexelRequest r;
  ASSERT_EQ(1, Fetch(Picture(8, 8, 0), &r));
  Free(r.texels);
  OglPrefs p;
  oglGetPref(&p);
  p.cacheSize = 2 * 208;
  oglSetPref(&p);
  OglTexInput.colourName = "d.bmp";
  ASSERT_EQ(1, Fetch(Picture(8, 8, 9), &r));
  Free(r.texels);
  std::vector<std::string> left = CacheFiles();
  EXPECT_EQ(2u, left.size());
  EXPECT_NE(left.end(), std::find(left.begin(), left.end(), names[0])) << "a was touched";
  EXPECT_EQ(left.end(), std::find(left.begin(), left.end(), names[1]));
  EXPECT_EQ(left.end(), std::find(left.begin(), left.end(), names[2]));
}

TEST_F(TexelCache, ALimitOfOneByteDeletesEveryFileTheNewOneLast) {
  for (int i = 0; i < 2; ++i) {
    OglTexInput.colourName = i ? "b.bmp" : "a.bmp";
    TexelRequest r;
    ASSERT_EQ(1, Fetch(Picture(8, 8, (uint8_t)i), &r));
    Free(r.texels);
  }
  OglPrefs p;
  oglGetPref(&p);
  p.cacheSize = 1;
  oglSetPref(&p);
  OglTexInput.colourName = "c.bmp";
  TexelRequest r;
  ASSERT_EQ(1, Fetch(Picture(8, 8, 5), &r)) << "the texels are still handed out";
  Free(r.texels);
  EXPECT_TRUE(CacheFiles().empty());
  EXPECT_EQ("3 of 3 cached texel files have been deleted (624 bytes)", TraceWindowLines().back());
}

}  // namespace
