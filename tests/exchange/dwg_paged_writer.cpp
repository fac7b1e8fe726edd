// Laying out the sections of a drawing as an R2004 DWG file, for the tests: each section in
// pages of the largest decompressed page size but its last, each page one literal run; the section map and the
// page map as system pages after them; the file header encrypted in front and repeated at the
// end. The damages of PagedDamage are made here, before the check sums are taken.
#include "tests/exchange/dwg_paged_writer.h"

#include "exchange/dxf/library/dwg_pages.h"

#include <math.h>
#include <string.h>

#include <string>

namespace {

void Long(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(v >> (8 * i)));
}
void LongLong(std::vector<uint8_t>& out, uint64_t v) {
  Long(out, (uint32_t)v);
  Long(out, (uint32_t)(v >> 32));
}
void SetLong(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = (uint8_t)(v >> (8 * i));
}
size_t Aligned(size_t n) { return (n + 31) & ~(size_t)31; }

}  // namespace

std::vector<uint8_t> LiteralRunLength(size_t n) {
  std::vector<uint8_t> out;
  if (n <= 18) {
    out.push_back((uint8_t)(n - 3));
  } else {
    out.push_back(0);
    size_t rest = n - 18;
    while (rest > 255) out.push_back(0), rest -= 255;
    out.push_back((uint8_t)rest);
  }
  return out;
}

namespace {

// The data as one literal run and the end code (at least 4 bytes).
std::vector<uint8_t> Compressed(const std::vector<uint8_t>& data, PagedDamage damage) {
  std::vector<uint8_t> out =
      LiteralRunLength(data.size() + (damage == kCompressedLongLiteral ? 1000 : 0));
  out.insert(out.end(), data.begin(), data.end());
  if (damage == kCompressedBackReference) {
    out.push_back(0x12);  // copy 4 bytes from 0x7FFE back
    out.push_back(0xFC);
    out.push_back(0xFF);
  }
  if (damage != kCompressedNoEnd) out.push_back(0x11);
  return out;
}

// A system page: header with its check sum, the compressed data, padding.
std::vector<uint8_t> SystemPage(uint32_t type, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> body = Compressed(data, kPagedSound), page;
  Long(page, type);
  Long(page, (uint32_t)data.size());
  Long(page, (uint32_t)body.size());
  Long(page, 2);
  Long(page, 0);
  uint32_t sum = DwgPageCheckSum(DwgPageCheckSum(0, page.data(), page.size()), body.data(), body.size());
  SetLong(page, 16, sum);
  page.insert(page.end(), body.begin(), body.end());
  page.resize(Aligned(page.size()), 0);
  return page;
}

struct Section {
  const char* name;
  const std::vector<uint8_t>* data;
  uint32_t id;
  std::vector<uint32_t> pages;  // page numbers
};

}  // namespace

std::vector<uint8_t> PagedDwgFile(const dwg_format::PagedSections& s, PagedDamage damage) {
  std::vector<Section> sections = {{"AcDb:Header", &s.header, 1, {}},
                                   {"AcDb:Classes", &s.classes, 2, {}},
                                   {"AcDb:Handles", &s.handles, 3, {}},
                                   {"AcDb:AcDbObjects", &s.objects, 4, {}}};
  std::vector<uint8_t> file(kDwgPagedHeaderSize, 0);
  std::vector<uint32_t> pageSizes;  // by page number - 1
  uint32_t number = 0;
  // the data pages: the last section (the objects) carries the damages of its pages
  for (Section& section : sections) {
    bool damaged = &section == &sections.back();
    const std::vector<uint8_t>& data = *section.data;
    for (size_t start = 0; start < data.size() || start == 0; start += kDwgMaxPageSize) {
      // the last page holds what is left (at least the 4 bytes a literal run needs)
      size_t n = data.size() - start < kDwgMaxPageSize ? data.size() - start : kDwgMaxPageSize;
      std::vector<uint8_t> plain(n < 4 ? 4 : n, 0);
      if (n) memcpy(plain.data(), &data[start], n);
      std::vector<uint8_t> body = Compressed(plain, damaged ? damage : kPagedSound);
      uint32_t address = (uint32_t)file.size();
      std::vector<uint8_t> h;
      Long(h, kDwgDataPageType);
      Long(h, section.id);
      Long(h, (uint32_t)body.size());
      Long(h, damaged && damage == kPageSizeHuge ? kDwgMaxPageSize * 4 : (uint32_t)plain.size());
      LongLong(h, damaged && damage == kPageOffsetHuge ? start + 0x10000000u : start);
      Long(h, 0);
      uint32_t dataSum = DwgPageCheckSum(0, body.data(), body.size());
      if (damaged && damage == kDataCheckSumBroken) dataSum ^= 1;
      Long(h, dataSum);
      SetLong(h, 24, DwgPageCheckSum(dataSum, h.data(), h.size()));
      uint32_t mask = kDwgDataPageMask ^ address;
      for (size_t k = 0; k < h.size(); k += 4) {
        uint32_t v = (h[k] | (h[k + 1] << 8) | (h[k + 2] << 16) | ((uint32_t)h[k + 3] << 24)) ^ mask;
        SetLong(h, k, v);
      }
      h.insert(h.end(), body.begin(), body.end());
      h.resize(Aligned(h.size()), 0);
      file.insert(file.end(), h.begin(), h.end());
      pageSizes.push_back((uint32_t)h.size());
      section.pages.push_back(++number);
      if (data.empty()) break;
    }
  }
  // the section map
  std::vector<uint8_t> info;
  Long(info, (uint32_t)sections.size());
  Long(info, 2);
  Long(info, kDwgMaxPageSize);
  Long(info, 0);
  Long(info, (uint32_t)sections.size());
  for (const Section& section : sections) {
    bool damaged = &section == &sections.back();
    uint64_t size = section.data->size();
    if (damaged && damage == kSectionSizeHuge) size += (uint64_t)kDwgMaxPageSize * 8;
    LongLong(info, size);
    Long(info, (uint32_t)section.pages.size() + (damaged && damage == kSectionPagesHuge ? 50000 : 0));
    Long(info, kDwgMaxPageSize);
    Long(info, 1);
    Long(info, 2);  // compressed
    Long(info, section.id);
    Long(info, 0);  // not encrypted
    char name[64] = {};
    strncpy(name, section.name, sizeof name - 1);
    info.insert(info.end(), name, name + 64);
    for (size_t p = 0; p < section.pages.size(); ++p) {
      uint32_t page = section.pages[p];
      if (damaged && damage == kPageMapNumberMissing) page += 1000;
      Long(info, page);
      Long(info, pageSizes[section.pages[p] - 1]);
      LongLong(info, (uint64_t)p * kDwgMaxPageSize);
    }
  }
  uint32_t sectionMapId = ++number;
  uint64_t sectionMapAt = file.size();
  std::vector<uint8_t> sectionMap = SystemPage(kDwgSectionMapType, info);
  file.insert(file.end(), sectionMap.begin(), sectionMap.end());
  pageSizes.push_back((uint32_t)sectionMap.size());
  (void)sectionMapAt;
  // the page map, itself one of its pages
  uint32_t pageMapId = ++number;
  uint64_t pageMapAt = file.size();
  std::vector<uint8_t> map;
  for (uint32_t i = 1; i <= number; ++i) {
    Long(map, i);
    Long(map, 0);
  }
  pageSizes.push_back((uint32_t)SystemPage(kDwgPageMapType, map).size());
  map.clear();
  for (uint32_t i = 1; i <= number; ++i) {
    Long(map, i);
    uint32_t size = pageSizes[i - 1];
    if (damage == kPageMapSizeHuge && i == 1) size = 0x7FFFFFF0;
    Long(map, size);
  }
  std::vector<uint8_t> pageMap = SystemPage(kDwgPageMapType, map);
  file.insert(file.end(), pageMap.begin(), pageMap.end());

  // the file header: plain part, then the encrypted data with their CRC
  std::vector<uint8_t> plain;
  plain.insert(plain.end(), s.release.begin(), s.release.end());
  plain.resize(6, 0);
  plain.resize(0x0B, 0);
  plain.push_back(0);     // maintenance release
  plain.push_back(3);
  Long(plain, 0);         // no preview
  plain.push_back(0x19);  // writing release
  plain.push_back(0);
  plain.push_back(30);    // code page ANSI 1252
  plain.push_back(0);
  plain.resize(0x28, 0);  // security flags, summary info, VBA project: none
  Long(plain, 0x80);
  plain.resize(0x80, 0);
  std::vector<uint8_t> head;
  const char magic[12] = "AcFssFcAJMB";
  head.insert(head.end(), magic, magic + 12);
  Long(head, 0);
  Long(head, 0x6C);
  Long(head, 4);
  Long(head, 0);  // gaps of the page tree
  Long(head, 0);
  Long(head, 0);
  Long(head, 1);
  Long(head, number);  // last page
  LongLong(head, file.size() - kDwgPagedHeaderSize);
  LongLong(head, file.size());  // the repeated header
  Long(head, 0);                // no gaps
  Long(head, number);
  Long(head, 0x20);
  Long(head, 0x80);
  Long(head, 0x40);
  Long(head, pageMapId);
  LongLong(head, pageMapAt - kDwgPagedHeaderSize + (damage == kPageMapAddressHuge ? 0x40000000u : 0));
  Long(head, sectionMapId);
  Long(head, number);
  Long(head, 0);
  Long(head, 0);
  uint32_t crc = DwgCrc32(0, head.data(), head.size());
  if (damage == kHeaderCrcBroken) crc ^= 0x100;
  SetLong(head, 0x68, crc);
  uint8_t mask[kDwgPagedHeaderData];
  DwgHeaderMask(mask);
  for (size_t i = 0; i < kDwgPagedHeaderData; ++i) head[i] ^= mask[i];
  plain.insert(plain.end(), head.begin(), head.end());
  plain.resize(kDwgPagedHeaderSize, 0);
  memcpy(file.data(), plain.data(), kDwgPagedHeaderSize);
  file.insert(file.end(), plain.begin(), plain.end());
  return file;
}

std::vector<uint8_t> FacesDwg(bool r2004, const std::vector<DxfFaceRecord>& faces,
                              const std::vector<DxfLineRecord>& lines,
                              const std::vector<int>& numbers, const std::vector<int32_t>& rgbs,
                              PagedDamage damage, int r2010) {
  using namespace dwg_format;
  enum : uint64_t { hLayer0 = hFirstFree, hBlock, hBlockStart, hFirst };
  const uint64_t n = faces.size() + lines.size(), hEnd = hFirst + n, hInsert = hEnd + 1;
  Drawing d;
  d.r2004 = r2004;
  d.r2010 = r2004 ? r2010 : 0;
  d.Tables({hLayer0}, {"0"}, {7}, {hBlock}, hInsert, hInsert);
  const double zero[3] = {0, 0, 0}, up[3] = {0, 0, 1};
  d.Block(hBlock, hBlockStart, hEnd, "DRAWING", zero, n ? (uint64_t)hFirst : 0, n ? hFirst + n - 1 : 0,
          hInsert);
  double low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
  for (uint64_t i = 0; i < n; ++i) {
    const bool face = i < faces.size();
    const double(*p)[3] = face ? faces[i].corner : nullptr;
    double line[2][3];
    if (!face) {
      memcpy(line[0], lines[i - faces.size()].from, sizeof line[0]);
      memcpy(line[1], lines[i - faces.size()].to, sizeof line[1]);
      p = line;
    }
    for (int k = 0; k < (face ? 3 : 2); ++k)
      for (int c = 0; c < 3; ++c) low[c] = fmin(low[c], p[k][c]), high[c] = fmax(high[c], p[k][c]);
    ObjectWriter o(face ? (int)kFace : (int)kLine, hFirst + i, false, r2004, d.r2010);
    o.Entity(hBlock, numbers[i], r2004 ? rgbs[i] : -1);
    if (face) {
      o.w.B(1);  // no invisible edges
      o.w.B(0);  // with z
      for (int c = 0; c < 3; ++c) o.w.RD(p[0][c]);
      for (int k = 1; k < 4; ++k)
        for (int c = 0; c < 3; ++c) o.w.DD(p[k < 3 ? k : 2][c], p[k - 1 < 3 ? k - 1 : 2][c]);
    } else {
      o.w.B(0);
      for (int c = 0; c < 3; ++c) o.w.RD(p[0][c]), o.w.DD(p[1][c], p[0][c]);
      o.w.BT(0);
      o.w.BE(up);
    }
    o.EntityHandles(hLayer0);
    d.Add(hFirst + i, o);
  }
  ObjectWriter o(kInsert, hInsert, false, r2004, d.r2010);
  o.Entity(0, 256);
  o.w.B3D(zero);
  o.w.BB(3);  // scale 1, 1, 1
  o.w.BD(0);
  o.w.B3D(up);
  o.w.B(0);
  o.EntityHandles(hLayer0);
  o.w.H(kHardPointer, hBlock);
  d.Add(hInsert, o);
  if (r2004) return PagedDwgFile(AssemblePagedSections(d, hInsert + 1, hLayer0, low, high), damage);
  return AssembleFile(d, hInsert + 1, hLayer0, low, high);
}
