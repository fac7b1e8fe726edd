// The encoders of the picture types: each makes the whole file in memory from the picture.
#include "render/convert/picture_encoders.h"

#include <string.h>

#include <unordered_map>

namespace {

typedef std::vector<uint8_t> Bytes;

// Row y counted from the top; the pictures keep their rows bottom-up.
const uint8_t* TopRow(const Picture& p, int y) {
  return p.pixels + (size_t)(p.height - 1 - y) * p.rowBytes;
}

void RgbOf(const Picture& p, const uint8_t* row, int x, uint8_t rgb[3]) {
  if (p.indexed) {
    memcpy(rgb, p.palette[row[x]], 3);
  } else {
    rgb[0] = row[3 * x + 2];
    rgb[1] = row[3 * x + 1];
    rgb[2] = row[3 * x];
  }
}

// ---- bytes -------------------------------------------------------------------------------------

void Put8(Bytes* b, unsigned v) { b->push_back((uint8_t)v); }
void Put16LE(Bytes* b, unsigned v) {
  Put8(b, v & 0xFF);
  Put8(b, (v >> 8) & 0xFF);
}
void Put32LE(Bytes* b, uint32_t v) {
  Put16LE(b, v & 0xFFFF);
  Put16LE(b, v >> 16);
}
void Put16BE(Bytes* b, unsigned v) {
  Put8(b, (v >> 8) & 0xFF);
  Put8(b, v & 0xFF);
}
void Put32BE(Bytes* b, uint32_t v) {
  Put16BE(b, v >> 16);
  Put16BE(b, v & 0xFFFF);
}

// ---- PNG: the pixel rows in stored (uncompressed) deflate blocks ---------------------------------

uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
  static uint32_t table[256];
  static bool made = false;
  if (!made) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    made = true;
  }
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void PngChunk(Bytes* out, const char* type, const Bytes& data) {
  Put32BE(out, (uint32_t)data.size());
  size_t start = out->size();
  out->insert(out->end(), type, type + 4);
  out->insert(out->end(), data.begin(), data.end());
  Put32BE(out, Crc32(out->data() + start, out->size() - start));
}

bool EncodePng(const Picture& p, Bytes* out) {
  const uint8_t signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  out->assign(signature, signature + 8);
  Bytes head;
  Put32BE(&head, (uint32_t)p.width);
  Put32BE(&head, (uint32_t)p.height);
  Put8(&head, 8);                   // bits per sample
  Put8(&head, p.indexed ? 3 : 2);   // palette or RGB
  Put8(&head, 0);                   // deflate
  Put8(&head, 0);                   // adaptive filters (each row says "none")
  Put8(&head, 0);                   // not interlaced
  PngChunk(out, "IHDR", head);
  if (p.indexed) {
    Bytes plte(&p.palette[0][0], &p.palette[0][0] + 3 * 256);
    PngChunk(out, "PLTE", plte);
  }
  // the filtered rows: a filter byte 0 and the samples
  size_t rowBytes = (size_t)p.width * (p.indexed ? 1 : 3);
  Bytes raw;
  raw.reserve((rowBytes + 1) * (size_t)p.height);
  for (int y = 0; y < p.height; ++y) {
    const uint8_t* row = TopRow(p, y);
    raw.push_back(0);
    for (int x = 0; x < p.width; ++x) {
      if (p.indexed) {
        raw.push_back(row[x]);
      } else {
        uint8_t rgb[3];
        RgbOf(p, row, x, rgb);
        raw.insert(raw.end(), rgb, rgb + 3);
      }
    }
  }
  Bytes z;
  Put8(&z, 0x78);  // deflate, 32K window
  Put8(&z, 0x01);  // no dictionary, fastest; (0x7801 % 31 == 0)
  size_t at = 0;
  do {
    size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
    Put8(&z, at + n == raw.size() ? 1 : 0);  // final flag, block type 0 (stored)
    Put16LE(&z, (unsigned)n);
    Put16LE(&z, (unsigned)(~n & 0xFFFF));
    z.insert(z.end(), raw.begin() + (long)at, raw.begin() + (long)(at + n));
    at += n;
  } while (at < raw.size());
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Put32BE(&z, (b << 16) | a);
  PngChunk(out, "IDAT", z);
  PngChunk(out, "IEND", Bytes());
  return true;
}

// ---- GIF: 256 colours, LZW ------------------------------------------------------------------

// The picture's colours as indexes into a table of at most 256: an indexed picture keeps its
// own; a true-colour picture with at most 256 colours gets a table of exactly them (in the
// order met from the top row), otherwise every pixel takes the nearest colour of the
// 6 x 6 x 6 cube of levels 0, 51, ..., 255.
void IndexPixels(Picture* p, Bytes* indexes) {
  indexes->resize((size_t)p->width * (size_t)p->height);
  uint8_t* to = indexes->data();
  if (p->indexed) {
    for (int y = 0; y < p->height; ++y, to += p->width) memcpy(to, TopRow(*p, y), (size_t)p->width);
    return;
  }
  std::unordered_map<uint32_t, int> seen;
  bool fits = true;
  for (int y = 0; y < p->height && fits; ++y) {
    const uint8_t* row = TopRow(*p, y);
    for (int x = 0; x < p->width; ++x) {
      uint8_t rgb[3];
      RgbOf(*p, row, x, rgb);
      uint32_t key = (uint32_t)rgb[0] << 16 | (uint32_t)rgb[1] << 8 | rgb[2];
      auto it = seen.find(key);
      int index;
      if (it != seen.end()) {
        index = it->second;
      } else {
        if (seen.size() == 256) {
          fits = false;
          break;
        }
        index = (int)seen.size();
        seen.emplace(key, index);
        memcpy(p->palette[index], rgb, 3);
      }
      to[(size_t)y * p->width + x] = (uint8_t)index;
    }
  }
  if (fits) {
    p->colours = (int)seen.size();
    return;
  }
  for (int i = 0; i < 216; ++i) {
    p->palette[i][0] = (uint8_t)(51 * (i / 36));
    p->palette[i][1] = (uint8_t)(51 * (i / 6 % 6));
    p->palette[i][2] = (uint8_t)(51 * (i % 6));
  }
  memset(p->palette + 216, 0, sizeof p->palette - 216 * sizeof p->palette[0]);
  p->colours = 216;
  for (int y = 0; y < p->height; ++y) {
    const uint8_t* row = TopRow(*p, y);
    for (int x = 0; x < p->width; ++x) {
      uint8_t rgb[3];
      RgbOf(*p, row, x, rgb);
      int level[3];
      for (int c = 0; c < 3; ++c) level[c] = (rgb[c] + 25) / 51;
      to[(size_t)y * p->width + x] = (uint8_t)(level[0] * 36 + level[1] * 6 + level[2]);
    }
  }
}

// Codes packed from the low bit up, in data sub-blocks of at most 255 bytes.
struct CodeWriter {
  Bytes* out;
  Bytes block;
  uint32_t bits = 0;
  int count = 0;
  void Byte(uint8_t v) {
    block.push_back(v);
    if (block.size() == 255) Flush();
  }
  void Flush() {
    if (block.empty()) return;
    Put8(out, (unsigned)block.size());
    out->insert(out->end(), block.begin(), block.end());
    block.clear();
  }
  void Code(int code, int size) {
    bits |= (uint32_t)code << count;
    count += size;
    while (count >= 8) {
      Byte((uint8_t)(bits & 0xFF));
      bits >>= 8;
      count -= 8;
    }
  }
  void End() {
    if (count > 0) Byte((uint8_t)(bits & 0xFF));
    bits = 0;
    count = 0;
    Flush();
  }
};

void EncodeLzw(const Bytes& pixels, Bytes* out) {
  const int kMinCodeSize = 8, kClear = 256, kEnd = 257, kFirst = 258, kLimit = 4096;
  Put8(out, kMinCodeSize);
  CodeWriter w;
  w.out = out;
  std::unordered_map<uint32_t, int> table;
  int size = kMinCodeSize + 1, next = kFirst;
  w.Code(kClear, size);
  int prefix = pixels[0];
  for (size_t i = 1; i < pixels.size(); ++i) {
    uint8_t k = pixels[i];
    uint32_t key = (uint32_t)prefix << 8 | k;
    auto it = table.find(key);
    if (it != table.end()) {
      prefix = it->second;
      continue;
    }
    w.Code(prefix, size);
    if (next < kLimit) {
      table.emplace(key, next++);
      // the reader widens its codes one code later than the table grows here
      if (next > (1 << size) && size < 12) ++size;
    } else {
      w.Code(kClear, size);
      table.clear();
      size = kMinCodeSize + 1;
      next = kFirst;
    }
    prefix = k;
  }
  w.Code(prefix, size);
  w.Code(kEnd, size);
  w.End();
  Put8(out, 0);  // the block terminator
}

bool EncodeGif(Picture p, Bytes* out) {
  if (p.width > 65535 || p.height > 65535) return false;
  Bytes indexes;
  IndexPixels(&p, &indexes);
  const char* signature = "GIF89a";
  out->assign(signature, signature + 6);
  Put16LE(out, (unsigned)p.width);
  Put16LE(out, (unsigned)p.height);
  Put8(out, 0xF7);  // a global table of 256 entries, 8 bits a primary
  Put8(out, 0);     // background index
  Put8(out, 0);     // no aspect ratio
  out->insert(out->end(), &p.palette[0][0], &p.palette[0][0] + 3 * 256);
  Put8(out, 0x2C);  // image descriptor
  Put16LE(out, 0);
  Put16LE(out, 0);
  Put16LE(out, (unsigned)p.width);
  Put16LE(out, (unsigned)p.height);
  Put8(out, 0);  // no local table, not interlaced
  EncodeLzw(indexes, out);
  Put8(out, 0x3B);  // trailer
  return true;
}

// ---- TIF: baseline, uncompressed, one strip ---------------------------------------------------------

const uint16_t kTifShort = 3, kTifLong = 4, kTifRational = 5;

struct TifEntry {
  uint16_t tag, type;
  uint32_t count, value;  // a SHORT value lies in the low half
};

bool EncodeTif(const Picture& p, Bytes* out) {
  const uint32_t samples = p.indexed ? 1 : 3;
  const uint32_t stripBytes = (uint32_t)p.width * (uint32_t)p.height * samples;
  const uint32_t entries = p.indexed ? 14 : 13;
  const uint32_t ifd = 8, ifdBytes = 2 + 12 * entries + 4;
  // after the directory: the resolution, the bits of the three samples or the colour map,
  // then the pixels
  const uint32_t resolution = ifd + ifdBytes;
  const uint32_t extra = resolution + 8;
  const uint32_t extraBytes = p.indexed ? 3 * 256 * 2 : 3 * 2;
  const uint32_t pixels = extra + extraBytes;
  const TifEntry common[] = {
      {256, kTifLong, 1, (uint32_t)p.width},
      {257, kTifLong, 1, (uint32_t)p.height},
      {258, kTifShort, samples, p.indexed ? 8u : extra},
      {259, kTifShort, 1, 1},                      // no compression
      {262, kTifShort, 1, p.indexed ? 3u : 2u},    // palette or RGB
      {273, kTifLong, 1, pixels},                  // the strip
      {277, kTifShort, 1, samples},
      {278, kTifLong, 1, (uint32_t)p.height},      // one strip
      {279, kTifLong, 1, stripBytes},
      {282, kTifRational, 1, resolution},          // 72 per inch
      {283, kTifRational, 1, resolution},
      {284, kTifShort, 1, 1},                      // samples of a pixel together
      {296, kTifShort, 1, 2},                      // inches
      {320, kTifShort, 3 * 256, extra},            // the colour map (palette only)
  };
  out->clear();
  Put8(out, 'I');
  Put8(out, 'I');
  Put16LE(out, 42);
  Put32LE(out, ifd);
  Put16LE(out, entries);
  for (uint32_t i = 0; i < entries; ++i) {
    const TifEntry& e = common[i];
    Put16LE(out, e.tag);
    Put16LE(out, e.type);
    Put32LE(out, e.count);
    Put32LE(out, e.value);
  }
  Put32LE(out, 0);  // no further directory
  Put32LE(out, 72);
  Put32LE(out, 1);
  if (p.indexed) {
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 256; ++i) Put16LE(out, p.palette[i][c] * 257u);
  } else {
    for (int c = 0; c < 3; ++c) Put16LE(out, 8);
  }
  for (int y = 0; y < p.height; ++y) {
    const uint8_t* row = TopRow(p, y);
    for (int x = 0; x < p.width; ++x) {
      if (p.indexed) {
        Put8(out, row[x]);
      } else {
        uint8_t rgb[3];
        RgbOf(p, row, x, rgb);
        out->insert(out->end(), rgb, rgb + 3);
      }
    }
  }
  return out->size() == pixels + stripBytes;
}

// ---- PCX: version 5, run-length rows, 8-bit with its palette behind or 24-bit in three planes -------

void PcxRuns(const uint8_t* line, int n, Bytes* out) {
  for (int i = 0; i < n;) {
    uint8_t v = line[i];
    int run = 1;
    while (i + run < n && run < 63 && line[i + run] == v) ++run;
    if (run > 1 || v >= 0xC0) Put8(out, 0xC0 | run);
    Put8(out, v);
    i += run;
  }
}

bool EncodePcx(const Picture& p, Bytes* out) {
  if (p.width > 65535 || p.height > 65535) return false;
  const int planes = p.indexed ? 1 : 3;
  const int lineBytes = (p.width + 1) & ~1;  // even
  out->assign(128, 0);
  (*out)[0] = 10;  // maker
  (*out)[1] = 5;   // version
  (*out)[2] = 1;   // run-length
  (*out)[3] = 8;   // bits a pixel and plane
  Bytes head;
  Put16LE(&head, 0);
  Put16LE(&head, 0);
  Put16LE(&head, (unsigned)p.width - 1);
  Put16LE(&head, (unsigned)p.height - 1);
  Put16LE(&head, 72);
  Put16LE(&head, 72);
  memcpy(out->data() + 4, head.data(), head.size());
  (*out)[65] = (uint8_t)planes;
  (*out)[66] = (uint8_t)(lineBytes & 0xFF);
  (*out)[67] = (uint8_t)(lineBytes >> 8);
  (*out)[68] = 1;  // colour
  Bytes line((size_t)lineBytes, 0);
  for (int y = 0; y < p.height; ++y) {
    const uint8_t* row = TopRow(p, y);
    for (int plane = 0; plane < planes; ++plane) {
      for (int x = 0; x < p.width; ++x) {
        if (p.indexed) {
          line[(size_t)x] = row[x];
        } else {
          uint8_t rgb[3];
          RgbOf(p, row, x, rgb);
          line[(size_t)x] = rgb[plane];
        }
      }
      PcxRuns(line.data(), lineBytes, out);
    }
  }
  if (p.indexed) {
    Put8(out, 0x0C);
    out->insert(out->end(), &p.palette[0][0], &p.palette[0][0] + 3 * 256);
  }
  return true;
}

// ---- RGB image file: three channels, verbatim, rows from the bottom ------------------------------

bool EncodeRgb(const Picture& p, Bytes* out) {
  if (p.width > 65535 || p.height > 65535) return false;
  out->clear();
  Put16BE(out, 474);  // magic
  Put8(out, 0);       // verbatim
  Put8(out, 1);       // one byte a sample
  Put16BE(out, 3);    // dimensions
  Put16BE(out, (unsigned)p.width);
  Put16BE(out, (unsigned)p.height);
  Put16BE(out, 3);  // channels
  Put32BE(out, 0);  // smallest sample
  Put32BE(out, 255);
  out->resize(512, 0);  // unused word, name, colour map 0 (normal), padding
  for (int c = 0; c < 3; ++c) {
    for (int y = p.height - 1; y >= 0; --y) {
      const uint8_t* row = TopRow(p, y);
      for (int x = 0; x < p.width; ++x) {
        uint8_t rgb[3];
        RgbOf(p, row, x, rgb);
        Put8(out, rgb[c]);
      }
    }
  }
  return true;
}

}  // namespace

bool EncodePicture(const Picture& p, PictureType type, std::vector<uint8_t>* out) {
  if (p.width <= 0 || p.height <= 0 || !p.pixels) return false;
  switch (type) {
    case kPicturePng: return EncodePng(p, out);
    case kPictureGif: return EncodeGif(p, out);
    case kPictureTif: return EncodeTif(p, out);
    case kPicturePcx: return EncodePcx(p, out);
    case kPictureRgb: return EncodeRgb(p, out);
  }
  return false;
}
