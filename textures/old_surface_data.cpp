// The surface data of the time before texture library files: "surf.d02" (names of groups and
// surfaces) and "surf.d01" (the records) in the texture folder, both in blocks of 4096 bytes
// behind a head of 4100, converted into a library file with the table "Textconv.tab" from the
// old surface numbers to the new ids. Every number and id from the files is checked; a file
// that does not convert whole leaves the folder as it was.
#include "textures/textures.h"

#include "core/core.h"
#include "core/sys_check.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

const char kNamesFile[] = "surf.d02";
const char kRecordsFile[] = "surf.d01";
const char kConversionTable[] = "Textconv.tab";
const size_t kOldHead = 4100, kOldBlock = 4096;
const size_t kNameEntrySize = 42, kRecordEntrySize = 170;
const size_t kMaxTablePiece = 65534;

#pragma pack(push, 1)
struct OldNameEntry {
  int16_t used;
  int16_t second;
  uint8_t unread1[14];
  int32_t number;  // its high byte is the flags byte
  uint8_t unread2[3];
  char name[16];
  uint8_t unread3[1];
};
struct OldRecordEntry {
  int16_t used;
  int32_t newId;
  uint8_t unread[23];
  SurfaceRecord record;
  uint8_t tail[1];
};
#pragma pack(pop)
static_assert(sizeof(OldNameEntry) == kNameEntrySize, "old name entry is 42 bytes");
static_assert(offsetof(OldNameEntry, number) == 18, "old number at 18");
static_assert(offsetof(OldNameEntry, name) == 25, "old name at 25");
static_assert(sizeof(OldRecordEntry) == kRecordEntrySize, "old record entry is 170 bytes");
static_assert(offsetof(OldRecordEntry, record) == 29, "old record at 29");

bool ReadFileBytes(const std::string& path, std::string* out) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD size = KX_CHECK_NOT(GetFileSize(f, nullptr), INVALID_FILE_SIZE);
  bool ok = size != INVALID_FILE_SIZE && size < (64u << 20);
  if (ok) {
    out->assign(size, '\0');
    DWORD got = 0;
    ok = size == 0 || (KX_CHECK(ReadFile(f, &(*out)[0], size, &got, nullptr)) && got == size);
  }
  KX_CHECK(CloseHandle(f));
  return ok;
}

// Calls fn for every entry of the block scheme until it answers false; an entry for which
// endsBlock is true ends its block.
template <class Entry, class EndsBlock, class Fn>
void WalkBlocks(const std::string& bytes, EndsBlock endsBlock, Fn fn) {
  for (size_t block = kOldHead; block < bytes.size(); block += kOldBlock) {
    for (size_t at = block; at + sizeof(Entry) <= block + kOldBlock &&
                            at + sizeof(Entry) <= bytes.size();
         at += sizeof(Entry)) {
      Entry e;
      memcpy(&e, bytes.data() + at, sizeof e);
      if (endsBlock(e)) break;
      if (!fn(e)) return;
    }
  }
}

std::string FolderFile(const char* folder, const char* name) {
  std::string path = folder ? folder : "";
  if (!path.empty() && path.back() != '\\') path += '\\';
  return path + name;
}

bool WriteConversionTable(const char* folder, const std::vector<int16_t>& table) {
  const std::string path = FolderFile(folder, kConversionTable);
  HANDLE f = KX_CHECK_NOT(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr),
                          INVALID_HANDLE_VALUE);
  if (f == INVALID_HANDLE_VALUE) return false;
  std::string bytes(2 + table.size() * 2, '\0');
  const int16_t n = (int16_t)table.size();
  memcpy(&bytes[0], &n, 2);
  if (!table.empty()) memcpy(&bytes[2], table.data(), table.size() * 2);
  bool ok = true;
  for (size_t at = 0; ok && at < bytes.size(); at += kMaxTablePiece) {
    DWORD piece = (DWORD)std::min(kMaxTablePiece, bytes.size() - at), put = 0;
    ok = KX_CHECK(WriteFile(f, bytes.data() + at, piece, &put, nullptr)) && put == piece;
  }
  if (!KX_CHECK(CloseHandle(f))) ok = false;
  if (!ok) KX_CHECK(DeleteFileA(path.c_str()));
  return ok;
}

std::vector<TextureGroupNode*>* Collected = nullptr;
int Collect(TextureGroupNode* n) {
  Collected->push_back(n);
  return 1;
}

}  // namespace

int ReadOldSurfaceNames(const char* folder, std::vector<OldSurfaceGroup>* groups) {
  groups->clear();
  std::string bytes;
  if (!ReadFileBytes(FolderFile(folder, kNamesFile), &bytes)) return 0;
  WalkBlocks<OldNameEntry>(
      bytes, [](const OldNameEntry& e) { return e.used == 0 && e.second == 0; },
      [&](const OldNameEntry& e) {
        char name[kNodeNameSize];
        memcpy(name, e.name, sizeof name - 1);
        name[sizeof name - 1] = 0;
        if (e.used == 0 || !name[0]) return true;  // unused or nameless: passed over
        const uint8_t flags = (uint8_t)((uint32_t)e.number >> 24);
        if (flags & 0x0F) {
          groups->push_back(OldSurfaceGroup());
          lstrcpynA(groups->back().name, name, kNodeNameSize);
        } else if (!groups->empty()) {
          OldSurfaceName s;
          lstrcpynA(s.name, name, kNodeNameSize);
          s.number = e.number;
          groups->back().surfaces.push_back(s);
        }
        return true;
      });
  return 1;
}

TextureGroupNode* BuildOldSurfaceTree(const std::vector<OldSurfaceGroup>& groups) {
  TextureLibraryState& t = TextureLibrary;
  TextureGroupNode* root = NewTreeNode();
  if (!root) return nullptr;
  SetTreeNodeName(root, kRootGroupName);
  root->isLast = 1;
  int highest = 0, surfaces = 0;
  for (const OldSurfaceGroup& g : groups) {
    for (const OldSurfaceName& s : g.surfaces)
      if (s.number <= 0 || s.number >= kMaxTextureId) {
        TraceToFile("Old surface data: the surface %s has the number %ld\n", s.name,
                    (long)s.number);
        FreeTreeList(root);
        return nullptr;
      }
  }
  for (const OldSurfaceGroup& g : groups) {
    TextureGroupNode* group = NewTreeNode();
    if (!group) {
      FreeTreeList(root);
      return nullptr;
    }
    SetTreeNodeName(group, g.name);
    // linked by hand: the tree is not the library's yet
    group->level = 1;
    TextureGroupNode* last = nullptr;
    for (const OldSurfaceName& s : g.surfaces) {
      TextureGroupNode* n = NewTreeNode();
      SurfaceRecord* r = (SurfaceRecord*)Allocate(sizeof(SurfaceRecord));
      if (!n || !r) {
        Free(n);
        Free(r);
        FreeTreeList(root);
        return nullptr;
      }
      memset(r, 0, sizeof *r);
      SetTreeNodeName(n, s.name);
      n->surface = r;
      n->level = 2;
      n->count = -1;
      n->id = s.number;
      if (s.number > highest) highest = s.number;
      ++surfaces;
      if (last) {
        last->next = n;
      } else {
        group->child = n;
      }
      n->isLast = 1;
      n->next = group;
      if (last) last->isLast = 0;
      last = n;
      ++group->count;
    }
    TextureGroupNode* previous = root->child;
    while (previous && !previous->isLast) previous = previous->next;
    if (previous) {
      previous->isLast = 0;
      previous->next = group;
    } else {
      root->child = group;
    }
    group->isLast = 1;
    group->next = root;
    ++root->count;
  }
  t.firstUserId = t.idCount = highest + 1;
  t.surfaceCount = surfaces;
  return root;
}

int ReadOldSurfaceRecords(const char* folder) {
  TextureLibraryState& t = TextureLibrary;
  std::string bytes;
  if (!t.tree || !ReadFileBytes(FolderFile(folder, kRecordsFile), &bytes)) return 0;
  int number = 1, ok = 1;
  WalkBlocks<OldRecordEntry>(
      bytes, [](const OldRecordEntry& e) { return e.used == 0; },
      [&](const OldRecordEntry& e) {
        if (number >= t.firstUserId) return false;  // the numbers are used up
        TextureGroupNode* n = FindSurfaceNode(t.tree, number);
        if (!n || e.newId < 0 || e.newId >= kMaxTextureId) {
          TraceToFile("Old surface data: record %d %s\n", number,
                      n ? "names an id outside the id range" : "belongs to no surface");
          ok = 0;
          return false;
        }
        memcpy(n->surface, &e.record, sizeof(SurfaceRecord));
        for (char* field : {n->surface->bumpBitmap, n->surface->reflectBitmap,
                            n->surface->transpBitmap})
          field[kBitmapNameSize - 1] = 0;
        n->count = e.newId;  // kept here until every record is read
        MakeTextureFileName(e.newId, -1, n->exampleFile);
        ++number;
        return true;
      });
  return ok;
}

int ConvertOldSurfaceData(const char* folderPath) {
  TextureLibraryState& t = TextureLibrary;
  // a copy: the library's path buffer may be the caller's folder
  const std::string kept = folderPath ? folderPath : "";
  const char* folder = kept.c_str();
  std::vector<OldSurfaceGroup> groups;
  if (!ReadOldSurfaceNames(folder, &groups)) return 0;
  TextureGroupNode* tree = BuildOldSurfaceTree(groups);
  if (!tree) return 0;
  FreeTextureTree();
  t.tree = tree;
  if (!ReadOldSurfaceRecords(folder)) {
    FreeTextureTree();
    return 0;
  }
  std::vector<TextureGroupNode*> surfaces;
  Collected = &surfaces;
  ForEachSurface(t.tree, Collect);
  Collected = nullptr;
  std::vector<int16_t> table((size_t)t.firstUserId, 0);
  std::vector<bool> taken((size_t)kMaxTextureId, false);
  t.surfaceCount = t.defaultId = 0;
  int highest = -1;
  for (TextureGroupNode* s : surfaces) {
    // a surface without a record, or two surfaces on one new id, cannot be converted
    if (s->count < 0 || taken[(size_t)s->count]) {
      TraceToFile("Old surface data: the surface %s has %s\n", s->name,
                  s->count < 0 ? "no record" : "the new id of another");
      FreeTextureTree();
      return 0;
    }
    taken[(size_t)s->count] = true;
    table[(size_t)s->id] = (int16_t)s->count;
    s->id = s->count;
    s->count = -1;
    if (strcmp(s->name, kDefSurfaceName) == 0) t.defaultId = s->id;
    if (s->id > highest) highest = s->id;
    ++t.surfaceCount;
  }
  t.firstUserId = t.idCount = highest + 1;
  // the example names follow the final counters: every converted surface is standard
  for (TextureGroupNode* s : surfaces) MakeTextureFileName(s->id, -1, s->exampleFile);
  if (!WriteConversionTable(folder, table)) TraceToFile("Old surface data: no %s\n", kConversionTable);
  const int copy = SetTextureBitmapCopy(0);
  int ok = SaveTextureLibrary(nullptr);
  SetTextureBitmapCopy(copy);
  FreeTextureTree();
  return ok;
}
