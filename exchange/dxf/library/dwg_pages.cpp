// Reading the section pages of R2004-layout DWG drawings: the file header (decrypted and checked
// by its CRC), the page map and the section map (system pages), and every data page of a section
// (its header decrypted by the page's address, its check sums checked, its data decompressed
// into the place the page's offset gives).
#include "exchange/dxf/library/dwg_pages.h"

#include <string.h>

#include <set>
#include <vector>

namespace {

const size_t kMaxSystemPage = (size_t)1 << 24;   // decompressed page or section map
const size_t kMaxSections = (size_t)1 << 28;     // the decompressed sections together
const uint32_t kMaxPageLimit = 0x10000;          // largest decompressed data page accepted
const size_t kSystemHeader = 0x14, kDataHeader = 0x20;

uint32_t Long(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }
uint64_t LongLong(const uint8_t* p) { return Long(p) | ((uint64_t)Long(p + 4) << 32); }

// One page in the file: its address and size.
struct Page {
  uint64_t at = 0, size = 0;
};

// A system page (page map or section map) at a file address: checked and decompressed.
bool SystemPage(const std::string& data, uint64_t at, uint32_t type, std::vector<uint8_t>* out) {
  const uint8_t* bytes = (const uint8_t*)data.data();
  if (at > data.size() || data.size() - at < kSystemHeader) return false;
  const uint8_t* h = bytes + at;
  uint32_t decompressed = Long(h + 4), compressed = Long(h + 8), kind = Long(h + 12),
           sum = Long(h + 16);
  if (Long(h) != type || decompressed > kMaxSystemPage ||
      compressed > data.size() - at - kSystemHeader)
    return false;
  const uint8_t* body = h + kSystemHeader;
  // the check sum runs over the header (its sum field zero) and the data
  uint8_t head[kSystemHeader];
  memcpy(head, h, kSystemHeader);
  memset(head + 16, 0, 4);
  uint32_t headFirst = DwgPageCheckSum(DwgPageCheckSum(0, head, kSystemHeader), body, compressed);
  uint32_t dataFirst = DwgPageCheckSum(DwgPageCheckSum(0, body, compressed), head, kSystemHeader);
  if (sum != headFirst && sum != dataFirst) return false;
  out->assign(decompressed, 0);
  if (kind == 2) {
    size_t made = 0;
    return DwgDecompress(body, compressed, out->data(), decompressed, &made) && made == decompressed;
  }
  if (kind != 1 || compressed != decompressed) return false;
  if (compressed) memcpy(out->data(), body, compressed);
  return true;
}

}  // namespace

uint32_t DwgCrc32(uint32_t seed, const uint8_t* bytes, size_t size) {
  static uint32_t table[256];
  if (!table[1])
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
  uint32_t crc = ~seed;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

uint32_t DwgPageCheckSum(uint32_t seed, const uint8_t* bytes, size_t size) {
  uint32_t low = seed & 0xFFFF, high = seed >> 16;
  while (size) {
    size_t chunk = size < 0x15B0 ? size : 0x15B0;
    size -= chunk;
    for (size_t i = 0; i < chunk; ++i) {
      low += *bytes++;
      high += low;
    }
    low %= 0xFFF1;
    high %= 0xFFF1;
  }
  return (high << 16) | (low & 0xFFFF);
}

void DwgHeaderMask(uint8_t mask[kDwgPagedHeaderData]) {
  uint32_t seed = 1;
  for (size_t i = 0; i < kDwgPagedHeaderData; ++i) {
    seed = seed * 0x343FD + 0x269EC3;
    mask[i] = (uint8_t)(seed >> 16);
  }
}

bool DwgDecompress(const uint8_t* in, size_t size, uint8_t* out, size_t capacity, size_t* made) {
  size_t at = 0, put = 0;
  bool bad = false;
  auto next = [&]() -> uint32_t {
    if (at >= size) {
      bad = true;
      return 0x11;
    }
    return in[at++];
  };
  // The length of a run of literal bytes; 0 (and the byte left unread) before an opcode.
  auto literalLength = [&]() -> size_t {
    if (at >= size) return 0;
    uint32_t b = in[at];
    if (b >= 0x10) return 0;
    ++at;
    if (b) return b + 3;
    size_t total = 0x0F;
    while (!bad && (b = next()) == 0) total += 0xFF;
    return total + b + 3;
  };
  auto longCount = [&]() -> size_t {
    uint32_t b = next();
    size_t value = 0;
    if (b == 0) {
      value = 0xFF;
      while (!bad && (b = next()) == 0) value += 0xFF;
    }
    return value + b;
  };
  auto literals = [&](size_t n) {
    if (n > size - at || n > capacity - put) return false;
    memcpy(out + put, in + at, n);
    at += n;
    put += n;
    return true;
  };
  if (!literals(literalLength())) return false;
  while (!bad) {
    uint32_t op = next();
    if (bad) break;
    size_t count = 0, offset = 0, literalCount = 0;
    auto twoByteOffset = [&](size_t plus) {
      uint32_t first = next(), second = next();
      offset = ((first >> 2) | (second << 6)) + plus;
      literalCount = first & 3;
    };
    if (op == 0x11) {
      *made = put;
      return true;
    } else if (op >= 0x40) {
      count = (op >> 4) - 1;
      uint32_t second = next();
      offset = ((second << 2) | ((op & 0x0C) >> 2)) + 1;
      literalCount = op & 3;
    } else if (op >= 0x21) {
      count = op - 0x1E;
      twoByteOffset(1);
    } else if (op == 0x20) {
      count = longCount() + 0x21;
      twoByteOffset(1);
    } else if (op >= 0x12) {
      count = (op & 0x0F) + 2;
      twoByteOffset(0x3FFF);
    } else if (op == 0x10) {
      count = longCount() + 9;
      twoByteOffset(0x3FFF);
    } else {
      return false;
    }
    if (bad || offset > put || count > capacity - put) return false;
    for (size_t i = 0; i < count; ++i, ++put) out[put] = out[put - offset];
    if (literalCount == 0) literalCount = literalLength();
    if (bad || !literals(literalCount)) return false;
  }
  return false;
}

bool DwgPagedSections(const std::string& data, const std::set<std::string>& names,
                      std::map<std::string, std::string>* sections) {
  const uint8_t* bytes = (const uint8_t*)data.data();
  if (data.size() < kDwgPagedHeaderSize) return false;
  uint8_t head[kDwgPagedHeaderData], mask[kDwgPagedHeaderData];
  DwgHeaderMask(mask);
  for (size_t i = 0; i < kDwgPagedHeaderData; ++i) head[i] = bytes[kDwgPagedHeaderAt + i] ^ mask[i];
  if (memcmp(head, "AcFssFcAJMB", 12) != 0) return false;
  uint32_t crc = Long(head + 0x68);
  memset(head + 0x68, 0, 4);
  if (DwgCrc32(0, head, kDwgPagedHeaderData) != crc) return false;
  uint32_t pageMapId = Long(head + 0x50), sectionMapId = Long(head + 0x5C);
  uint64_t pageMapAt = LongLong(head + 0x54) + kDwgPagedHeaderSize;
  (void)pageMapId;

  // the page map: page numbers and sizes, the pages following each other from the header on
  std::vector<uint8_t> map;
  if (!SystemPage(data, pageMapAt, kDwgPageMapType, &map)) return false;
  std::map<int32_t, Page> pages;
  uint64_t address = kDwgPagedHeaderSize;
  for (size_t at = 0; at + 8 <= map.size();) {
    int32_t number = (int32_t)Long(&map[at]);
    uint32_t size = Long(&map[at + 4]);
    at += 8;
    if (number < 0) at += 16;  // a gap: its tree links
    else pages[number] = Page{address, size};
    address += size;
    if (address > data.size()) return false;
  }

  // the section map: each section's name, size and pages
  auto found = pages.find((int32_t)sectionMapId);
  std::vector<uint8_t> info;
  if (found == pages.end() || !SystemPage(data, found->second.at, kDwgSectionMapType, &info))
    return false;
  if (info.size() < 20) return false;
  uint32_t count = Long(&info[0]);
  size_t at = 20, total = 0;
  std::set<int32_t> used;  // every page serves one place of one section
  for (uint32_t s = 0; s < count; ++s) {
    if (info.size() - at < 32 + 64) return false;
    uint64_t sectionSize = LongLong(&info[at]);
    uint32_t pageCount = Long(&info[at + 8]), pageLimit = Long(&info[at + 12]),
             compressed = Long(&info[at + 20]), id = Long(&info[at + 24]),
             encrypted = Long(&info[at + 28]);
    char name[65] = {};
    memcpy(name, &info[at + 32], 64);
    at += 32 + 64;
    if (pageCount > (info.size() - at) / 16 || pageCount > pages.size() ||
        pageLimit > kMaxPageLimit || (uint64_t)pageCount * pageLimit < sectionSize)
      return false;
    std::string out;
    bool wanted = names.count(name) && sectionSize > 0;
    if (wanted) {
      if (encrypted != 0 || sectionSize > kMaxSections - total) return false;
      total += (size_t)sectionSize;
      out.assign((size_t)sectionSize, '\0');
    }
    for (uint32_t p = 0; p < pageCount; ++p, at += 16) {
      if (!wanted) continue;
      int32_t number = (int32_t)Long(&info[at]);
      uint64_t start = LongLong(&info[at + 8]);
      auto page = pages.find(number);
      if (page == pages.end() || !used.insert(number).second || page->second.size < kDataHeader ||
          page->second.size > data.size() - page->second.at)
        return false;
      // the page's header, decrypted by its address
      uint8_t h[kDataHeader];
      uint32_t pageMask = kDwgDataPageMask ^ (uint32_t)page->second.at;
      for (size_t k = 0; k < kDataHeader; k += 4) {
        uint32_t v = Long(bytes + page->second.at + k) ^ pageMask;
        for (int b = 0; b < 4; ++b) h[k + b] = (uint8_t)(v >> (8 * b));
      }
      uint32_t dataSize = Long(h + 8), pageSize = Long(h + 12), headSum = Long(h + 24),
               dataSum = Long(h + 28);
      uint64_t pageStart = LongLong(h + 16);
      const uint8_t* body = bytes + page->second.at + kDataHeader;
      if (Long(h) != kDwgDataPageType || Long(h + 4) != id || pageStart != start ||
          dataSize > page->second.size - kDataHeader || pageSize > pageLimit ||
          start > sectionSize)
        return false;
      memset(h + 24, 0, 4);
      if (DwgPageCheckSum(0, body, dataSize) != dataSum ||
          DwgPageCheckSum(dataSum, h, kDataHeader) != headSum)
        return false;
      std::vector<uint8_t> plain(pageSize);
      size_t made = 0;
      if (compressed == 2) {
        if (!DwgDecompress(body, dataSize, plain.data(), pageSize, &made)) return false;
      } else {
        if (dataSize > pageSize) return false;
        if (dataSize) memcpy(plain.data(), body, dataSize);
        made = dataSize;
      }
      size_t room = (size_t)(sectionSize - start);
      if (made > room) made = room;
      if (made) memcpy(&out[(size_t)start], plain.data(), made);
    }
    if (wanted) (*sections)[name] = std::move(out);
  }
  return true;
}
