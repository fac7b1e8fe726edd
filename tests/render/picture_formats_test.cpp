// The picture types the converter program writes from a BMP, run by ConvertImageFile: PNG, GIF,
// TIF, PCX and RGB files read back here by readers of each format (chunk checksums, the zlib
// stream and its Adler sum, the LZW codes, the TIF directory, the PCX runs) and compared with the
// source pixel by pixel, for 8-bit and 24-bit pictures of odd and even widths; a true-colour GIF
// of more than 256 colours takes the colour cube; the extension picks the converter's switch
// (case and trailing blanks ignored) and an unknown extension is named with message 9111, making
// no file; the converter's answers for a source it cannot identify (9111) or convert (9112),
// read from its output file; a missing converter makes nothing and says nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

#include "display/disp_device.h"
#include "render/render.h"
#include "tests/render/converter_path.h"
#include "tests/support/test_support.h"

namespace {

const auto* const kTexts = ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(
    "9009 \"Writing a file\"\n9012 \"Saving a file\"\n9026 \"not written: %1\"\n9111 \"no type %1\"\n"
    "9112 \"cannot convert\"\n"));

typedef std::vector<uint8_t> Bytes;

// Pixels as 0xRRGGBB, top row first.
struct Rgb {
  int width = 0, height = 0;
  std::vector<uint32_t> px;
};

uint32_t Pack(int r, int g, int b) { return (uint32_t)r << 16 | (uint32_t)g << 8 | (uint32_t)b; }

// 8-bit: a table of 256 distinct colours, pixels (x * 7 + y * 13) % 256; 24-bit: few colours
// (x % 3, y % 4) or a gradient of many.
DrawBitmap* Sample(int w, int h, int bits, bool many = false) {
  DrawBitmap* b = CreateDrawBitmap(w, h, bits, bits == 8 ? 256 : 0, 0);
  for (int i = 0; i < (bits == 8 ? 256 : 0); ++i)
    b->info->bmiColors[i] = RGBQUAD{(BYTE)(255 - i), (BYTE)(i * 3), (BYTE)(i ^ 0x5A), 0};
  for (int y = 0; y < h; ++y) {
    uint8_t* row = b->pixels + (size_t)y * b->rowBytes;
    for (int x = 0; x < w; ++x) {
      if (bits == 8) {
        row[x] = (uint8_t)((x * 7 + y * 13) % 256);
      } else if (many) {
        row[3 * x] = (uint8_t)(x * 5);
        row[3 * x + 1] = (uint8_t)(y * 3);
        row[3 * x + 2] = (uint8_t)(x + y);
      } else {
        row[3 * x] = (uint8_t)(40 * (x % 3));
        row[3 * x + 1] = (uint8_t)(60 * (y % 4));
        row[3 * x + 2] = 200;
      }
    }
  }
  return b;
}

Rgb Expected(const DrawBitmap* b) {
  Rgb e;
  e.width = b->width;
  e.height = b->height;
  bool indexed = b->info->bmiHeader.biBitCount == 8;
  for (int y = 0; y < b->height; ++y) {
    const uint8_t* row = b->pixels + (size_t)(b->height - 1 - y) * b->rowBytes;
    for (int x = 0; x < b->width; ++x) {
      if (indexed) {
        const RGBQUAD& q = b->info->bmiColors[row[x]];
        e.px.push_back(Pack(q.rgbRed, q.rgbGreen, q.rgbBlue));
      } else {
        e.px.push_back(Pack(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
      }
    }
  }
  return e;
}

Bytes ReadBytes(const std::string& path) {
  std::string s = ReadWholeFile(path);
  return Bytes(s.begin(), s.end());
}

uint32_t BE32(const Bytes& b, size_t at) {
  return (uint32_t)b[at] << 24 | (uint32_t)b[at + 1] << 16 | (uint32_t)b[at + 2] << 8 | b[at + 3];
}
uint32_t BE16(const Bytes& b, size_t at) { return (uint32_t)b[at] << 8 | b[at + 1]; }
uint32_t LE16(const Bytes& b, size_t at) { return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8; }
uint32_t LE32(const Bytes& b, size_t at) { return LE16(b, at) | LE16(b, at + 2) << 16; }

// ---- PNG ------------------------------------------------------------------------------------

uint32_t BitwiseCrc(const uint8_t* d, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= d[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

// Reads a PNG of stored deflate blocks (what the writer makes), checking every chunk's CRC, the
// zlib header and the Adler sum.
Rgb ReadPng(const Bytes& f) {
  Rgb r;
  const uint8_t sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  EXPECT_TRUE(f.size() > 8 && memcmp(f.data(), sig, 8) == 0);
  size_t at = 8;
  Bytes idat;
  std::vector<uint32_t> palette;
  int type = -1;
  bool ended = false;
  while (at + 12 <= f.size() && !ended) {
    uint32_t n = BE32(f, at);
    std::string name(f.begin() + (long)at + 4, f.begin() + (long)at + 8);
    EXPECT_EQ(BE32(f, at + 8 + n), BitwiseCrc(f.data() + at + 4, n + 4)) << name;
    size_t d = at + 8;
    if (name == "IHDR") {
      r.width = (int)BE32(f, d);
      r.height = (int)BE32(f, d + 4);
      EXPECT_EQ(8, f[d + 8]);
      type = f[d + 9];
      EXPECT_EQ(0, f[d + 10] | f[d + 11] | f[d + 12]);
    } else if (name == "PLTE") {
      for (uint32_t i = 0; i + 2 < n; i += 3) palette.push_back(Pack(f[d + i], f[d + i + 1], f[d + i + 2]));
    } else if (name == "IDAT") {
      idat.insert(idat.end(), f.begin() + (long)d, f.begin() + (long)(d + n));
    } else if (name == "IEND") {
      ended = true;
    }
    at += 12 + n;
  }
  EXPECT_TRUE(ended);
  EXPECT_EQ(at, f.size());
  if (idat.size() < 6) return Rgb();
  EXPECT_EQ(0x78, idat[0]);
  EXPECT_EQ(0u, (idat[0] * 256u + idat[1]) % 31);
  Bytes raw;
  size_t p = 2;
  for (bool last = false; !last && p + 5 <= idat.size();) {
    last = idat[p] & 1;
    EXPECT_EQ(0, idat[p] >> 1) << "stored blocks";
    uint32_t len = LE16(idat, p + 1), nlen = LE16(idat, p + 3);
    EXPECT_EQ(0xFFFFu, len ^ nlen);
    raw.insert(raw.end(), idat.begin() + (long)p + 5, idat.begin() + (long)(p + 5 + len));
    p += 5 + len;
  }
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
  EXPECT_EQ((b << 16) | a, BE32(idat, p));
  EXPECT_EQ(p + 4, idat.size());
  int samples = type == 3 ? 1 : 3;
  size_t rowBytes = (size_t)r.width * samples + 1;
  EXPECT_EQ(rowBytes * r.height, raw.size());
  if (rowBytes * r.height != raw.size()) return Rgb();
  for (int y = 0; y < r.height; ++y) {
    const uint8_t* row = raw.data() + y * rowBytes;
    EXPECT_EQ(0, row[0]) << "filter";
    for (int x = 0; x < r.width; ++x) {
      if (type == 3)
        r.px.push_back(row[1 + x] < palette.size() ? palette[row[1 + x]] : 0xFFFFFFFFu);
      else
        r.px.push_back(Pack(row[1 + 3 * x], row[2 + 3 * x], row[3 + 3 * x]));
    }
  }
  return r;
}

// ---- GIF ------------------------------------------------------------------------------------

Rgb ReadGif(const Bytes& f) {
  Rgb r;
  EXPECT_EQ("GIF89a", std::string(f.begin(), f.begin() + 6));
  r.width = (int)LE16(f, 6);
  r.height = (int)LE16(f, 8);
  EXPECT_EQ(0xF7, f[10]);
  std::vector<uint32_t> palette;
  for (int i = 0; i < 256; ++i) palette.push_back(Pack(f[13 + 3 * i], f[14 + 3 * i], f[15 + 3 * i]));
  size_t at = 13 + 768;
  EXPECT_EQ(0x2C, f[at]);
  EXPECT_EQ((uint32_t)r.width, LE16(f, at + 5));
  EXPECT_EQ((uint32_t)r.height, LE16(f, at + 7));
  EXPECT_EQ(0, f[at + 9]);
  at += 10;
  int minSize = f[at++];
  EXPECT_EQ(8, minSize);
  Bytes data;
  while (at < f.size() && f[at] != 0) {
    data.insert(data.end(), f.begin() + (long)at + 1, f.begin() + (long)(at + 1 + f[at]));
    at += 1 + f[at];
  }
  EXPECT_EQ(0x3B, f[at + 1]);
  EXPECT_EQ(at + 2, f.size());
  // the LZW reader
  const int clear = 256, end = 257;
  std::vector<Bytes> table;
  auto reset = [&] {
    table.clear();
    for (int i = 0; i < 258; ++i) table.push_back(Bytes(1, (uint8_t)i));
  };
  reset();
  int size = 9, prev = -1;
  size_t bit = 0;
  Bytes out;
  bool ended = false;
  while (!ended && bit + size <= data.size() * 8) {
    int code = 0;
    for (int k = 0; k < size; ++k, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << k;
    if (code == clear) {
      reset();
      size = 9;
      prev = -1;
      continue;
    }
    if (code == end) {
      ended = true;
      break;
    }
    Bytes entry;
    if (code < (int)table.size()) {
      entry = table[code];
      if (prev >= 0) {
        Bytes grown = table[prev];
        grown.push_back(entry[0]);
        table.push_back(grown);
      }
    } else {
      EXPECT_EQ((int)table.size(), code);
      if (prev < 0 || code != (int)table.size()) return Rgb();
      entry = table[prev];
      entry.push_back(table[prev][0]);
      table.push_back(entry);
    }
    out.insert(out.end(), entry.begin(), entry.end());
    prev = code;
    if ((int)table.size() == (1 << size) && size < 12) ++size;
  }
  EXPECT_TRUE(ended) << "the end code";
  EXPECT_EQ((size_t)r.width * r.height, out.size());
  for (uint8_t i : out) r.px.push_back(palette[i]);
  return r;
}

// ---- TIF ------------------------------------------------------------------------------------

Rgb ReadTif(const Bytes& f) {
  Rgb r;
  EXPECT_EQ(std::string("II*\0", 4), std::string(f.begin(), f.begin() + 4));
  uint32_t ifd = LE32(f, 4);
  uint32_t n = LE16(f, ifd);
  std::map<int, std::pair<uint32_t, uint32_t>> tags;  // count, value
  int lastTag = 0;
  for (uint32_t i = 0; i < n; ++i) {
    size_t e = ifd + 2 + 12 * i;
    int tag = (int)LE16(f, e), type = (int)LE16(f, e + 2);
    EXPECT_GT(tag, lastTag) << "tags ascending";
    lastTag = tag;
    uint32_t count = LE32(f, e + 4);
    uint32_t value = type == 3 && count == 1 ? LE16(f, e + 8) : LE32(f, e + 8);
    tags[tag] = {count, value};
  }
  EXPECT_EQ(0u, LE32(f, ifd + 2 + 12 * n));
  r.width = (int)tags[256].second;
  r.height = (int)tags[257].second;
  EXPECT_EQ(1u, tags[259].second);
  uint32_t photometric = tags[262].second, samples = tags[277].second;
  EXPECT_EQ((uint32_t)r.height, tags[278].second);
  EXPECT_EQ(1u, tags[284].second);
  EXPECT_EQ(72u, LE32(f, tags[282].second));
  EXPECT_EQ(1u, LE32(f, tags[282].second + 4));
  uint32_t strip = tags[273].second, bytes = tags[279].second;
  EXPECT_EQ((uint32_t)r.width * r.height * samples, bytes);
  EXPECT_EQ(strip + bytes, f.size());
  if (strip + bytes > f.size()) return Rgb();
  if (photometric == 3) {
    EXPECT_EQ(1u, samples);
    EXPECT_EQ(8u, tags[258].second);
    uint32_t map = tags[320].second;
    EXPECT_EQ(768u, tags[320].first);
    for (uint32_t i = 0; i < bytes; ++i) {
      uint8_t v = f[strip + i];
      uint32_t rr = LE16(f, map + 2 * v), gg = LE16(f, map + 512 + 2 * v),
               bb = LE16(f, map + 1024 + 2 * v);
      EXPECT_EQ(0u, rr % 257 + gg % 257 + bb % 257);
      r.px.push_back(Pack(rr / 257, gg / 257, bb / 257));
    }
  } else {
    EXPECT_EQ(2u, photometric);
    EXPECT_EQ(3u, samples);
    EXPECT_EQ(3u, tags[258].first);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(8u, LE16(f, tags[258].second + 2 * c));
    for (uint32_t i = 0; i < bytes; i += 3) r.px.push_back(Pack(f[strip + i], f[strip + i + 1], f[strip + i + 2]));
  }
  return r;
}

// ---- PCX ------------------------------------------------------------------------------------

Rgb ReadPcx(const Bytes& f) {
  Rgb r;
  EXPECT_EQ(10, f[0]);
  EXPECT_EQ(5, f[1]);
  EXPECT_EQ(1, f[2]);
  EXPECT_EQ(8, f[3]);
  r.width = (int)LE16(f, 8) - (int)LE16(f, 4) + 1;
  r.height = (int)LE16(f, 10) - (int)LE16(f, 6) + 1;
  int planes = f[65], line = (int)LE16(f, 66);
  EXPECT_EQ(0, line % 2);
  EXPECT_GE(line, r.width);
  size_t total = (size_t)planes * line * r.height;
  Bytes out;
  size_t at = 128;
  while (out.size() < total && at < f.size()) {
    uint8_t v = f[at++];
    if (v >= 0xC0) {
      int run = v & 0x3F;
      uint8_t w = f[at++];
      out.insert(out.end(), (size_t)run, w);
    } else {
      out.push_back(v);
    }
  }
  EXPECT_EQ(total, out.size());
  if (out.size() != total) return Rgb();
  std::vector<uint32_t> palette;
  if (planes == 1) {
    EXPECT_EQ(at + 769, f.size());
    EXPECT_EQ(0x0C, f[at]);
    for (int i = 0; i < 256; ++i) palette.push_back(Pack(f[at + 1 + 3 * i], f[at + 2 + 3 * i], f[at + 3 + 3 * i]));
  } else {
    EXPECT_EQ(3, planes);
    EXPECT_EQ(at, f.size());
  }
  for (int y = 0; y < r.height; ++y) {
    const uint8_t* row = out.data() + (size_t)y * planes * line;
    for (int x = 0; x < r.width; ++x)
      r.px.push_back(planes == 1 ? palette[row[x]] : Pack(row[x], row[line + x], row[2 * line + x]));
  }
  return r;
}

// ---- RGB image file -------------------------------------------------------------------------

Rgb ReadSgi(const Bytes& f) {
  Rgb r;
  EXPECT_EQ(474u, BE16(f, 0));
  EXPECT_EQ(0, f[2]);
  EXPECT_EQ(1, f[3]);
  EXPECT_EQ(3u, BE16(f, 4));
  r.width = (int)BE16(f, 6);
  r.height = (int)BE16(f, 8);
  EXPECT_EQ(3u, BE16(f, 10));
  EXPECT_EQ(255u, BE32(f, 16));
  size_t plane = (size_t)r.width * r.height;
  EXPECT_EQ(512 + 3 * plane, f.size());
  if (512 + 3 * plane != f.size()) return Rgb();
  for (int y = 0; y < r.height; ++y) {
    size_t row = (size_t)(r.height - 1 - y) * r.width;  // rows from the bottom
    for (int x = 0; x < r.width; ++x)
      r.px.push_back(Pack(f[512 + row + x], f[512 + plane + row + x], f[512 + 2 * plane + row + x]));
  }
  return r;
}

// ---- the tests --------------------------------------------------------------------------------

struct TypeCase {
  const char* ext;
  Rgb (*read)(const Bytes&);
};
const TypeCase kTypes[] = {{"png", ReadPng}, {"gif", ReadGif}, {"tif", ReadTif},
                           {"pcx", ReadPcx}, {"rgb", ReadSgi}};

class PictureFormatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestIniFile();
    UseProgramConverter();
  }
  // The BMP work file of a sample, converted into the type; the file read back.
  Rgb Convert(DrawBitmap* b, const std::string& ext, Bytes* file = nullptr) {
    std::string source = scratch.File("source.wrk");
    EXPECT_EQ(1, WriteBmpFile(source.c_str(), b));
    std::string target = scratch.File(("picture." + ext).c_str());
    EXPECT_EQ(1, ConvertImageFile(source.c_str(), target.c_str()));
    Bytes bytes = ReadBytes(target);
    if (file) *file = bytes;
    for (const TypeCase& t : kTypes)
      if (_stricmp(t.ext, ext.c_str()) == 0 && !bytes.empty()) return t.read(bytes);
    return Rgb();
  }
  ScratchFolder scratch;
};

TEST_F(PictureFormatsTest, EveryTypeReadsBackPixelForPixel) {
  const struct {
    int w, h, bits;
  } sizes[] = {{1, 1, 8}, {5, 3, 8}, {8, 6, 8}, {7, 4, 24}, {6, 5, 24}, {301, 220, 8}};
  for (const TypeCase& t : kTypes) {
    for (const auto& s : sizes) {
      SCOPED_TRACE(std::string(t.ext) + " " + std::to_string(s.w) + "x" + std::to_string(s.h) +
                   "x" + std::to_string(s.bits));
      DrawBitmap* b = Sample(s.w, s.h, s.bits);
      Rgb got = Convert(b, t.ext);
      Rgb want = Expected(b);
      EXPECT_EQ(want.width, got.width);
      EXPECT_EQ(want.height, got.height);
      EXPECT_TRUE(want.px == got.px);
      Free(b);
    }
  }
}

// Many colours: every type but GIF keeps them; a GIF takes the nearest colour of the cube.
TEST_F(PictureFormatsTest, ATrueColourPictureOfManyColours) {
  DrawBitmap* b = Sample(120, 90, 24, true);
  Rgb want = Expected(b);
  for (const TypeCase& t : kTypes) {
    SCOPED_TRACE(t.ext);
    Rgb got = Convert(b, t.ext);
    ASSERT_EQ(want.px.size(), got.px.size());
    if (strcmp(t.ext, "gif") != 0) {
      EXPECT_TRUE(want.px == got.px);
      continue;
    }
    int wrong = 0;
    for (size_t i = 0; i < want.px.size(); ++i) {
      uint32_t cube = 0;
      for (int c = 2; c >= 0; --c) {
        int v = (int)(want.px[i] >> (8 * c)) & 0xFF;
        cube = cube << 8 | (uint32_t)(51 * ((v + 25) / 51));
      }
      wrong += got.px[i] != cube;
    }
    EXPECT_EQ(0, wrong);
  }
  Free(b);
}

// A noisy picture fills the LZW table, so the GIF writer starts it again with clear codes.
TEST_F(PictureFormatsTest, AGifLongerThanItsCodeTable) {
  DrawBitmap* b = Sample(400, 300, 8);
  uint32_t seed = 7;
  for (int i = 0; i < b->rowBytes * b->height; ++i) {
    seed = seed * 1103515245u + 12345u;
    b->pixels[i] = (uint8_t)(seed >> 16);
  }
  Bytes file;
  Rgb got = Convert(b, "gif", &file);
  EXPECT_TRUE(Expected(b).px == got.px);
  EXPECT_GT(file.size(), 4096u * 2);
  Free(b);
}

// Debian's ImageMagick, a reader of its own, reads every type we write as the source's pixels.
TEST_F(PictureFormatsTest, AnIndependentReaderReadsEveryTypeAsTheSource) {
  const std::string folder = std::string(KX_ARTEFACT_DIR) + "/converted";
  CreateDirectoryA(KX_ARTEFACT_DIR, nullptr);
  CreateDirectoryA(folder.c_str(), nullptr);
  const struct {
    const char* ext;
    const char* coder;  // ImageMagick's name of the type (.rgb is raw RGB to it, SGI to us)
  } types[] = {{"png", "png"}, {"gif", "gif"}, {"tif", "tiff"}, {"pcx", "pcx"}, {"rgb", "sgi"}};
  const struct {
    int w, h, bits;
  } sizes[] = {{5, 3, 8}, {7, 4, 24}, {64, 33, 8}};
  for (const auto& t : types)
    for (const auto& z : sizes) {
      const std::string name = std::string("picture") + std::to_string(z.w) + "x" +
                               std::to_string(z.h) + "x" + std::to_string(z.bits);
      SCOPED_TRACE(name + "." + t.ext);
      DrawBitmap* b = Sample(z.w, z.h, z.bits);
      const std::string source = folder + "/" + name + ".wrk";
      const std::string target = folder + "/" + name + "." + t.ext, raw = target + ".raw";
      ASSERT_EQ(1, WriteBmpFile(source.c_str(), b));
      ASSERT_EQ(1, ConvertImageFile(source.c_str(), target.c_str()));
      DeleteFileA(raw.c_str());
      ASSERT_TRUE(RunHostShell("/usr/bin/convert " + std::string(t.coder) + ":" +
                               HostPath(target) + " -depth 8 rgb:" + HostPath(raw), raw));
      const std::string got = ReadWholeFile(raw);
      const Rgb want = Expected(b);
      std::string bytes;
      for (uint32_t p : want.px) {
        bytes += (char)(p >> 16);
        bytes += (char)(p >> 8);
        bytes += (char)p;
      }
      EXPECT_EQ(bytes.size(), got.size());
      EXPECT_TRUE(bytes == got) << "the pixels ImageMagick read differ";
      Free(b);
    }
}

// A converter that does not end is given up after 8 s and ended: nothing is made and nothing
// said, and the next conversion reads its answer again.
TEST_F(PictureFormatsTest, AConverterThatHangsIsGivenUpAfterItsWait) {
  DrawBitmap* b = Sample(9, 4, 24);
  std::string source = scratch.File("source.wrk");
  ASSERT_EQ(1, WriteBmpFile(source.c_str(), b));
  Free(b);
  // a program in its place that ends only after 12 s (beside the test programs)
  char here[MAX_PATH];
  GetModuleFileNameA(nullptr, here, sizeof here);
  std::string folder(here);
  UseConverterAt(folder.substr(0, folder.find_last_of("\\/") + 1) + "slow_converter.exe");
  std::string target = scratch.File("out.png");
  BoxRecorder boxes;
  const DWORD start = GetTickCount();
  EXPECT_EQ(0, ConvertImageFile(source.c_str(), target.c_str()));
  const DWORD waited = GetTickCount() - start;
  EXPECT_GE(waited, 7900u);
  EXPECT_LT(waited, 20000u);
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(target.c_str()));
  UseProgramConverter();
  EXPECT_EQ(1, ConvertImageFile(source.c_str(), target.c_str()));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(target.c_str()));
  WriteWholeFile(scratch.File("text.wrk"), "this is no picture");
  EXPECT_EQ(1, ConvertImageFile(scratch.File("text.wrk").c_str(), scratch.File("b.png").c_str()));
  ASSERT_EQ(1u, boxes.boxes.size()) << "the answer is read from the output file again";
  EXPECT_EQ("no type png", boxes.boxes[0].text);
}

TEST_F(PictureFormatsTest, TheExtensionChoosesTheType) {
  DrawBitmap* b = Sample(9, 4, 24);
  std::string source = scratch.File("source.wrk");
  ASSERT_EQ(1, WriteBmpFile(source.c_str(), b));
  const struct {
    const char* name;  // as given
    const char* made;  // the file made
    const char* head;  // its first bytes
  } cases[] = {
      {"a.PNG", "a.PNG", "\x89PNG"},   {"b.png ", "b.png", "\x89PNG"}, {"c.Gif", "c.Gif", "GIF8"},
      {"d.tiff", "d.tiff", "II*"},     {"e.TIF  ", "e.TIF", "II*"},    {"f.pcx", "f.pcx", "\x0A\x05"},
      {"g.rgb", "g.rgb", "\x01\xDA"},  {"h.BMP", "h.BMP", "BM"},       {"i.jpeg", "i.jpeg", "\xFF\xD8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(1, ConvertImageFile(source.c_str(), scratch.File(c.name).c_str()));
    std::string bytes = ReadWholeFile(scratch.File(c.made));
    EXPECT_EQ(c.head, bytes.substr(0, strlen(c.head)));
  }
  Free(b);
}

TEST_F(PictureFormatsTest, AnUnknownExtensionIsNamedAndMakesNoFile) {
  DrawBitmap* b = Sample(9, 4, 24);
  std::string source = scratch.File("source.wrk");
  ASSERT_EQ(1, WriteBmpFile(source.c_str(), b));
  Free(b);
  const struct {
    const char* name;
    const char* text;
  } cases[] = {{"picture.xyz", "no type xyz"}, {"picture", "no type "}, {"picture.p ng", "no type p"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BoxRecorder boxes;
    EXPECT_EQ(1, ConvertImageFile(source.c_str(), scratch.File(c.name).c_str()));
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ(c.text, boxes.boxes[0].text);
    EXPECT_EQ("Saving a file", boxes.boxes[0].caption);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(scratch.File(c.name).c_str()));
  }
}

TEST_F(PictureFormatsTest, TheConvertersAnswersAreReadFromItsOutput) {
  const struct {
    const char* name;
    std::string bytes;  // the source
    const char* box;    // the message, "" for none
  } cases[] = {
      {"text.wrk", "this is no picture", "Saving a file|no type png"},
      {"missing.wrk", "", "Saving a file|no type png"},
      // a known picture it cannot convert: 4 bits a pixel
      {"four.wrk", std::string("BM", 2) + std::string(52, '\0'), "Saving a file|cannot convert"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string source = scratch.File(c.name);
    if (!c.bytes.empty()) {
      std::string bytes = c.bytes;
      if (bytes.size() >= 54) {  // header of 40 bytes, 2 x 2 pixels of 4 bits
        bytes[14] = 40;
        bytes[18] = 2;
        bytes[22] = 2;
        bytes[26] = 1;
        bytes[28] = 4;
      }
      WriteWholeFile(source, bytes);
    }
    std::string target = scratch.File("out.png");
    BoxRecorder boxes;
    EXPECT_EQ(1, ConvertImageFile(source.c_str(), target.c_str()));
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ(c.box, boxes.boxes[0].caption + "|" + boxes.boxes[0].text);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(target.c_str()));
  }
  // the output file stays in the current folder
  char here[MAX_PATH];
  GetCurrentDirectoryA(sizeof here, here);
  EXPECT_NE(std::string::npos, ReadWholeFile(std::string(here) + "\\StdOutput").find("You can't do t"));
}

TEST_F(PictureFormatsTest, WithoutTheConverterNothingIsMadeAndNothingSaid) {
  DrawBitmap* b = Sample(9, 4, 24);
  std::string source = scratch.File("source.wrk");
  ASSERT_EQ(1, WriteBmpFile(source.c_str(), b));
  Free(b);
  UseConverterAt(scratch.File("no converter.exe"));
  std::string target = scratch.File("out.gif");
  BoxRecorder boxes;
  EXPECT_EQ(0, ConvertImageFile(source.c_str(), target.c_str()));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(target.c_str()));
  // another program in its place ends without an answer of the converter's and makes nothing:
  // not made (the save dialog then says so)
  UseConverterAt(std::string(KX_PROGRAM_DIR) + "\\Render\\raytrace.exe");
  EXPECT_EQ(0, ConvertImageFile(source.c_str(), target.c_str()));
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(target.c_str()));
}

}  // namespace
