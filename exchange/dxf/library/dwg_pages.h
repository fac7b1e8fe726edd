// The section pages of R2004 DWG drawings (and of the later releases that share their layout):
// the encrypted file header, the system pages (page map and section map), the data pages with
// their encrypted headers and check sums, and the decompression of their data. The sections
// come out by name, whole and decompressed; every read stays inside the file and every output
// inside the size the maps give, so that a damaged drawing is refused, never misread.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <map>
#include <set>
#include <string>

// The sizes and magic numbers of the layout.
const size_t kDwgPagedHeaderSize = 0x100, kDwgPagedHeaderData = 0x6C, kDwgPagedHeaderAt = 0x80;
const uint32_t kDwgPageMapType = 0x41630E3B, kDwgSectionMapType = 0x4163003B,
               kDwgDataPageType = 0x4163043B, kDwgDataPageMask = 0x4164536B;
const uint32_t kDwgMaxPageSize = 0x7400;  // decompressed size of a data page

// The standard 32-bit CRC of the file header, from seed.
uint32_t DwgCrc32(uint32_t seed, const uint8_t* bytes, size_t size);
// The page check sum (two running sums modulo 65521) over size bytes, from seed.
uint32_t DwgPageCheckSum(uint32_t seed, const uint8_t* bytes, size_t size);
// The byte sequence the file header's data are combined with (to encrypt and to decrypt).
void DwgHeaderMask(uint8_t mask[kDwgPagedHeaderData]);
// Decompresses size bytes into at most capacity bytes at out, the count made into *made; false
// for a stream that reads or writes out of bounds, refers before its start or has no end code.
bool DwgDecompress(const uint8_t* in, size_t size, uint8_t* out, size_t capacity, size_t* made);

// The decompressed sections of a paged drawing that are named in names ("AcDb:Header", ...), by
// name. False for a file whose header, maps, pages, check sums or compressed data do not hold.
bool DwgPagedSections(const std::string& data, const std::set<std::string>& names,
                      std::map<std::string, std::string>* sections);
