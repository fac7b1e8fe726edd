// Shared set-up of the texture library tests: a string file with placeholder texts for the
// library's messages and file tracing on, a fixture with a scratch texture folder that leaves
// the library state empty after each test, and builders of small trees and their files.
#pragma once

#include "textures/textures.h"

#include "core/core.h"
#include "tests/support/test_support.h"

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace texture_test {

// The id of the library's texture of the name (the last one of it), else -1; the tree is
// read for it and let go again.
inline int TextureIdNamed(const char* name) {
  if (!LoadTextureTree()) return -1;
  int id = -1;
  for (int i = 0; i < GetTextureIdCount(); ++i) {
    TextureGroupNode* n = FindSurfaceNode(TextureLibrary.tree, i);
    if (n && strcmp(n->name, name) == 0) id = i;
  }
  FreeTextureTree();
  return id;
}

inline std::string StringSource() {
  std::string s = "@header \"^<>|~\"\n";
  for (int n : {9001, 9670, 9671, 9677, 9711, 9730})
    s += std::to_string(n) + " \"m" + std::to_string(n) + "\"\n";
  s += "9674 \"m9674 %1\"\n";
  for (int n : {9672, 9673})
    s += std::to_string(n) + " \"m" + std::to_string(n) + " %1\"\n";
  for (int n : {9686, 9689}) s += std::to_string(n) + " \"m" + std::to_string(n) + "\"\n";
  return s;
}

// The string file of StringSource and the test's own lines, with the file trace on.
class Environment : public StringFileEnvironment {
 public:
  explicit Environment(const std::string& more = "")
      : StringFileEnvironment(StringSource() + more) {}
  void SetUp() override {
    StringFileEnvironment::SetUp();
    SetFileTrace(1);
  }
};

// Everything of the library state back to nothing (the tables and the folder freed).
inline void ForgetTextureLibrary() {
  ClearBitmapTransfers();
  FreeTextureTree();
  ResetTextureLibrary();
  for (LoadedTextureList& l : TextureLibrary.loadedLists) Free(l.ids);
  memset(&TextureLibrary, 0, sizeof TextureLibrary);
  SetTextureBitmapCopy(1);
}

inline void SetField(char* field, int size, const char* text) {
  memset(field, 0, (size_t)size);
  lstrcpynA(field, text, size);
}

// A surface node with a record whose three bitmaps are the given names and whose floats and
// words are made from the id, so that records of different ids differ.
inline TextureGroupNode* Surface(int id, const char* name, const char* bitmap = "default.bmp",
                                 const char* bump = "default.bmp") {
  TextureGroupNode* n = NewTreeNode();
  n->surface = (SurfaceRecord*)Allocate(sizeof(SurfaceRecord));
  memset(n->surface, 0, sizeof(SurfaceRecord));
  SurfaceRecord* r = n->surface;
  r->bumpHeight = 0.01f * id;
  SetField(r->bumpBitmap, kBitmapNameSize, bump);
  r->bumpBitmapTag = id * 3;
  r->bumpSizeX = 1.5f;
  r->bumpSizeY = 0.25f * (id + 1);
  r->surfaceFlags = (int32_t)0x80000001u;
  r->reflectShare = 0.75f;
  r->metal = id % 2;
  r->plasticity = 0.2f;
  r->diffuse = 0.6f;
  r->highT = 12.5f;
  r->reflectMode = 1;
  r->reflectColorShare = 0.125f;
  r->reflectColor = 1000 + id;
  SetField(r->reflectBitmap, kBitmapNameSize, bitmap);
  r->reflectSizeX = 2;
  r->reflectSizeY = 3;
  r->transpRatio = 0.5f;
  r->transpColor = 2000 + id;
  SetField(r->transpBitmap, kBitmapNameSize, "default.bmp");
  r->transpSizeX = 4;
  r->transpSizeY = 5;
  n->id = id;
  n->count = -1;
  SetTreeNodeName(n, name);
  snprintf(n->longName, sizeof n->longName, "%s long", name);
  MakeTextureFileName(id, -1, n->exampleFile);
  return n;
}

inline TextureGroupNode* Group(const char* name) {
  TextureGroupNode* n = NewTreeNode();
  SetTreeNodeName(n, name);
  return n;
}

// The library state for a tree just built: counts set from its surfaces.
inline void SetCounts(int idCount, int firstUserId, int defaultId) {
  TextureLibrary.idCount = idCount;
  TextureLibrary.firstUserId = firstUserId;
  TextureLibrary.defaultId = defaultId;
  TextureLibrary.surfaceCount = CountTreeSurfaces(TextureLibrary.tree);
}

// Root group with the surfaces of the ids, every fourth in a subgroup "sub" of the root.
inline void BuildTree(const std::vector<int>& ids) {
  TextureGroupNode* root = Group(kRootGroupName);
  AppendTreeChild(nullptr, root);
  TextureGroupNode* sub = Group("sub");
  AppendTreeChild(root, sub);
  for (size_t i = 0; i < ids.size(); ++i) {
    char name[16];
    snprintf(name, sizeof name, "S%d", ids[i]);
    AppendTreeChild(i % 4 == 3 ? sub : root, Surface(ids[i], name));
  }
}

// One line per node in walking order: level, kind, count sign, id, names, example file.
inline std::string TreeText(TextureGroupNode* list) {
  std::string s;
  for (TextureGroupNode* n = list; n; n = n->next) {
    char line[160];
    snprintf(line, sizeof line, "%d %s %d %d %s|%s|%s\n", n->level, n->surface ? "S" : "G",
             n->surface ? -1 : n->count, n->id, n->name, n->longName, n->exampleFile);
    s += line;
    if (n->surface) s += std::string((const char*)n->surface, sizeof(SurfaceRecord));
    if (n->child) s += TreeText(n->child);
    if (n->isLast) break;
  }
  return s;
}

class TextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetTextureLibrary();
    ASSERT_TRUE(SetTextureLibraryPath(folder.path.c_str()));
    TakeTraceText();
  }
  void TearDown() override { ForgetTextureLibrary(); }
  // The bytes of the tree as the writer writes them.
  std::string Bytes() {
    size_t size = 0;
    uint8_t* b = BuildTextureLibraryBytes(&size);
    std::string s(b ? (const char*)b : "", b ? size : 0);
    Free(b);
    return s;
  }
  ScratchFolder folder;
};

// The names in a folder (given with its closing backslash), sorted; "." and ".." among them.
inline std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((folder + "*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do names.push_back(fd.cFileName);
  while (FindNextFileA(h, &fd));
  FindClose(h);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace texture_test
