// The surface data files of the time before texture libraries, "surf.d02" (names) and
// "surf.d01" (records), and their conversion into a library file with the table "Textconv.tab"
// (old_surface_data.cpp). Part of the face (textures.h).
#pragma once

#include <stdint.h>

#include <vector>

struct TextureGroupNode;

struct OldSurfaceName {
  char name[16];
  int32_t number;  // the old surface number
};
struct OldSurfaceGroup {
  char name[16];
  std::vector<OldSurfaceName> surfaces;
};

// Reads the names file of the folder into groups with their surfaces; 0 when it cannot be read.
int ReadOldSurfaceNames(const char* folder, std::vector<OldSurfaceGroup>* groups);
// The tree "* ROOT *" > groups > surfaces (ids: the old numbers, records still empty); the
// counters set from it. None when memory runs out or a number is outside 1..32766.
TextureGroupNode* BuildOldSurfaceTree(const std::vector<OldSurfaceGroup>& groups);
// Fills the records of the loaded tree from the records file; 0 when the file cannot be read
// or an entry belongs to no surface or names an id outside the id range.
int ReadOldSurfaceRecords(const char* folder);
// The whole conversion: the library file and "Textconv.tab" written in the folder; 1 when the
// library was written.
int ConvertOldSurfaceData(const char* folder);
