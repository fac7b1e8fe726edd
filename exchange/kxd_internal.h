// The shared state of one kxd export and the helpers its three files use: the writer of the
// header, model block and element records (kxd_writer.cpp), the terrain block
// (kxd_terrain.cpp) and the readable listing beside the file (kxd_listing.cpp). Nothing here
// is called from outside the exchange folder.
#pragma once

#include <stdint.h>

#include <unordered_map>
#include <vector>

#include "model/model.h"

// One used shade entry of the block being written.
struct KxdSurfaceEntry {
  int16_t code;     // the entry's colour code with its lightness reversed
  char name[16];    // the texture library's surface name, not terminated at 16 characters
  int16_t number;   // the surface's number in the block, -1 while not numbered
};

struct KxdExport {
  int oldVariant;   // "old": no check records, no texture bases
  int shape;        // "NewWithShape" or "NewWithHoledShape": object shape numbers are written
  int holed;        // "NewWithHoledShape"
  int listing;      // the readable listing is written
  // the surface table of the block being written and the shade-to-entry map
  std::vector<KxdSurfaceEntry> surfaces;
  std::vector<int16_t> shadeMap;
  int16_t surfaceCount;
  // the point numbers of the model block: the place of each point in the order first met
  std::unordered_map<const VRTX*, int32_t> pointNumbers;
  int32_t pointCount;
  SLAB* curSlab;    // the slab whose polygons were written last in this floor
  uint8_t attr;     // the layer byte of the element being written
  int shapeCounter;
};
extern KxdExport Kxd;

// Little-endian fields of the exchange file, through the checked model-file writes.
void KxdByte(uint8_t value);
void KxdI16(int16_t value);
void KxdI32(int32_t value);
void KxdF32(float value);
void KxdF64(double value);
// At most limit characters of text (limit 0: all of it), then a 0 byte.
void KxdText(const char* text, int limit);

// The surface table of a block: the used shade entries in shade-table order with their codes
// and names and the map from every shade entry to its place; numbers are all -1. The entries
// used are marked beforehand with KxdMarkShade.
void KxdStartSurfaces();
void KxdMarkShade(int shade);
void KxdMakeSurfaceTable();
// The entry of a shade index, or null when the table holds none for it.
KxdSurfaceEntry* KxdSurfaceOf(int shade);
// The surface names of numbers 0 .. count - 1, each at most 16 characters and a 0 byte, with
// their listing lines; the listing's prefix is "T" for the model block, "TX" for the terrain.
void KxdWriteSurfaceNames(const char* prefix);
// The group record of a run of count polygons or triangles of the shade; basis: 12 floats or
// null.
void KxdWriteGroup(int shade, int count, const float* basis);
// The check value of a block from its point count and surface count: the receiving program
// computes the same float from the counts it read, P + T / 65536.
float KxdCheckValue(int32_t points, int32_t surfaces);
// The terrain block of the current terrain (kxd_terrain.cpp).
void WriteKxdTerrain(TRRN* terrain);

// The listing (kxd_listing.cpp). KxdOpenListing creates it empty beside name (extension trc):
// 0 when it cannot be created. KxdList appends a formatted text while the listing is on and
// not failed; KxdCloseListing forgets it.
int KxdOpenListing(const char* name);
void KxdList(const char* format, ...);
void KxdCloseListing();
const char* KxdListingName();
