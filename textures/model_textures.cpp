// The texture block at the head of a model file's colour section. Writing it: the list length,
// standard textures by name, user textures whole with their bitmap files LZW-compressed (a
// texture whose bitmaps are missing goes by name, with a warning). Reading it: the whole block
// is read and checked first; only then are the stored bitmaps restored into the texture folder,
// the stored textures matched against the library or added once under "AUTOLOADED", and the
// table from the file's ids to the library's built. Skipping it. Owns the table of the model.
#include "textures/textures.h"

#include <string.h>

#include <string>
#include <vector>

#include "core/core.h"
#include "core/sys_check.h"
#include "modelfile/modelfile.h"

namespace {

const int16_t kTypeEnd = 0;
const int16_t kTypeList = -32767;
const int16_t kTypeStored = 1, kTypeMissing = 2, kTypeCopied = 3, kTypeRaw = 4,
              kTypePicture = 10;
const int kBitmapName = 16;
const uint32_t kTextureBlockTrace = 130;
const int kMsgTextureSavedByName = 9675;  // a user texture went by name: a bitmap is missing
const char kWorkFileName[] = "tmpbmp.wrk";
const char kAutoGroupName[] = "AUTOLOADED";
// A stored picture is at most this large: a damaged length does not make us allocate more.
const int32_t kMaxPictureSize = 64 * 1024 * 1024;

#pragma pack(push, 1)
// A user texture stored whole: the node's fields as in the library file, then its record.
struct StoredTextureFile {
  int16_t level;
  int32_t count;
  int32_t id;
  char name[kNodeNameSize];
  char longName[kNodeLongNameSize];
};
#pragma pack(pop)
static_assert(sizeof(StoredTextureFile) == 50, "stored texture node is 50 bytes");
const int kStoredSize = (int)sizeof(StoredTextureFile) + (int)sizeof(SurfaceRecord);
static_assert(kStoredSize == 190, "stored texture entry is 190 bytes");

// The table read with the current model file: the file's texture id -> the running id.
int16_t* ModelTable = nullptr;
int32_t ModelTableLength = 0;

// Moves count bytes on when they lie in the file; false for a count that does not.
bool SkipBytes(int64_t count) {
  if (count < 0 || count > ModelFileSize() - ModelFilePosition()) return false;
  return count == 0 || ModelSeek((int32_t)count) >= 0;
}

bool ReadI16(int16_t* value) { return ModelRead(sizeof *value, value) != 0; }
bool ReadI32(int32_t* value) { return ModelRead(sizeof *value, value) != 0; }
bool Write(const void* bytes, uint32_t n) { return ModelWrite(n, bytes) == (int)n; }
bool WriteI16(int16_t value) { return Write(&value, sizeof value); }
bool WriteI32(int32_t value) { return Write(&value, sizeof value); }
unsigned long Position() { return (unsigned long)ModelFilePosition(); }

// Reads n bytes that must lie in the file (no short-read box for a damaged length).
bool ReadBytes(int64_t n, std::vector<uint8_t>* out) {
  if (n < 0 || n > ModelFileSize() - ModelFilePosition()) return false;
  out->resize((size_t)n);
  return n == 0 || ModelRead((uint32_t)n, out->data()) != 0;
}

// Moves past the payload of one entry of the given type (not the list entry or a name entry).
bool SkipEntryPayload(int16_t type) {
  int32_t length = 0, stored = 0;
  switch (type) {
    case kTypeStored: return SkipBytes(kStoredSize);
    case kTypeMissing: return true;
    case kTypeCopied: return SkipBytes(2 * kBitmapName);
    case kTypeRaw: return SkipBytes(kBitmapName) && ReadI32(&length) && SkipBytes(length);
    case kTypePicture:
      return SkipBytes(kBitmapName) && ReadI32(&length) && ReadI32(&stored) && SkipBytes(stored);
    default: return false;
  }
}

std::string FieldText(const char* field) { return std::string(field, strnlen(field, kBitmapName)); }

// The whole file of a plain name in the texture folder; false when it cannot be read.
bool ReadBitmapFile(const char* field, std::vector<uint8_t>* out) {
  char name[kBitmapName + 1];
  memcpy(name, field, kBitmapName);
  name[kBitmapName] = 0;
  const char* path = TextureFilePath(name);
  if (!path || !FileExists(path)) return false;
  HANDLE f = KX_CHECK_NOT(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                          INVALID_HANDLE_VALUE);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD size = KX_CHECK_NOT(GetFileSize(f, nullptr), INVALID_FILE_SIZE);
  bool ok = size != INVALID_FILE_SIZE && size <= (DWORD)kMaxPictureSize;
  if (ok) {
    out->resize(size);
    DWORD got = 0;
    ok = size == 0 || (KX_CHECK(ReadFile(f, out->data(), size, &got, nullptr)) && got == size);
  }
  KX_CHECK(CloseHandle(f));
  return ok;
}

// The non-empty bitmap names of a record that cannot be stored (not plain, or no such file).
bool BitmapsStorable(const SurfaceRecord* r, std::string* missing) {
  const char* fields[3] = {r->bumpBitmap, r->reflectBitmap, r->transpBitmap};
  for (const char* field : fields) {
    if (!field[0]) continue;
    char name[kBitmapName + 1];
    memcpy(name, field, kBitmapName);
    name[kBitmapName] = 0;
    const char* path = TextureFilePath(name);
    if (!path || !FileExists(path)) {
      *missing = FieldText(field);
      return false;
    }
  }
  return true;
}

// ---- writing -------------------------------------------------------------------------------

struct BitmapToStore {
  char field[kBitmapName];
};

bool WriteNameEntry(int id, const TextureGroupNode* node) {
  int16_t n = (int16_t)strnlen(node->name, kNodeNameSize - 1);
  if (n == 0) return true;  // a surface without a name writes nothing
  TraceMasked(kTextureBlockTrace, "  Saving type-word=(%d) at %08lx\n", -id, Position());
  return WriteI16((int16_t)-id) && WriteI16(n) && Write(node->name, (uint32_t)n);
}

bool WriteStoredEntry(const TextureGroupNode* node, std::vector<BitmapToStore>* bitmaps) {
  TraceMasked(kTextureBlockTrace, "  Saving type-word=1 at %08lx\n", Position());
  StoredTextureFile rec;
  memset(&rec, 0, sizeof rec);
  rec.level = node->level;
  rec.count = node->count;
  rec.id = node->id;
  memcpy(rec.name, node->name, sizeof rec.name);
  memcpy(rec.longName, node->longName, sizeof rec.longName);
  TraceMasked(kTextureBlockTrace, "  Saving texture %16s at %08lx\n", node->name, Position());
  if (!WriteI16(kTypeStored) || !Write(&rec, sizeof rec) ||
      !Write(node->surface, sizeof(SurfaceRecord)))
    return false;
  const char* fields[3] = {node->surface->bumpBitmap, node->surface->reflectBitmap,
                           node->surface->transpBitmap};
  for (const char* field : fields) {
    if (!field[0]) continue;
    bool known = false;
    for (const BitmapToStore& b : *bitmaps)
      if (_strnicmp(b.field, field, kBitmapName) == 0) known = true;
    if (known) continue;
    BitmapToStore b;
    memcpy(b.field, field, kBitmapName);
    bitmaps->insert(bitmaps->begin(), b);  // newer names in front
  }
  return true;
}

// One bitmap entry: type 10 with the file, compressed when that makes it smaller; type 2 when
// the file cannot be read. False when a write failed or the file was missing.
bool WriteBitmapEntry(const BitmapToStore& b) {
  const unsigned long start = Position();
  std::string name = FieldText(b.field);
  const char* path = TextureFilePath(name.c_str());
  TraceMasked(kTextureBlockTrace, " > Storing bitmap %16s as %s from %08lx\n", name.c_str(),
              path ? path : "?", start);
  std::vector<uint8_t> file;
  int16_t type = kTypePicture;
  bool ok = true;
  if (!ReadBitmapFile(b.field, &file)) {
    type = kTypeMissing;  // the file went away since the texture was written
    WriteI16(type);
    ok = false;
  } else {
    const uint32_t length = (uint32_t)file.size();
    std::vector<uint8_t> packed(length ? length : 1);
    uint32_t stored = LzwCompress(file.data(), length, packed.data(), length);
    const bool compressed = stored >= 1 && stored < length;
    if (!compressed) stored = length;
    ok = WriteI16(type) && Write(b.field, kBitmapName) && WriteI32((int32_t)length) &&
         WriteI32((int32_t)stored) &&
         (stored == 0 || Write(compressed ? packed.data() : file.data(), stored));
  }
  TraceMasked(kTextureBlockTrace, " < Storing (type=%2d) ended  -> %2d, continue from %08lx\n",
              type, ok ? 0 : 1, Position());
  return ok;
}

// ---- reading -------------------------------------------------------------------------------

struct NameEntry {
  int id;
  char name[kBitmapName + 1];
};

struct PictureEntry {
  int16_t type;
  char field[kBitmapName];
  char source[kBitmapName];  // type 3: the file of the texture folder it copies
  std::vector<uint8_t> bytes;
};

struct BlockContents {
  bool hasList = false;
  int32_t listLength = 0;
  std::vector<NameEntry> names;
  std::vector<TextureGroupNode*> stored;  // in file order
  std::vector<PictureEntry> pictures;
  ~BlockContents() {
    for (TextureGroupNode* n : stored) FreeTreeList(n);
  }
};

bool PlainOrEmpty(const char* field) {
  return field[0] == 0 || IsPlainFileName(field, kBitmapName);
}

// Reads one entry into the block; 0 read, -1 broken, 1 the file ended.
int ReadEntry(int16_t type, BlockContents* block) {
  if (type == kTypeList) {
    int16_t length = 0;
    if (!ReadI16(&length)) return 1;
    TraceMasked(kTextureBlockTrace, "  texture tablen=%d\n", length);
    if (length < 0 || block->hasList) return -1;
    block->hasList = true;
    block->listLength = length;
    return 0;
  }
  if (type < 0) {
    int16_t n = 0;
    if (!ReadI16(&n)) return 1;
    if (n < 0) return -1;
    if (n >= kBitmapName) {
      TraceMasked(kTextureBlockTrace, "  texture-id= %d = ???\n", -type);
      return SkipBytes(n) ? 0 : 1;
    }
    NameEntry e;
    memset(&e, 0, sizeof e);
    e.id = -type;
    if (n > 0 && !ModelRead((uint32_t)n, e.name)) return 1;
    TraceMasked(kTextureBlockTrace, "  texture-id= %d = %s\n", e.id, e.name);
    block->names.push_back(e);
    return 0;
  }
  if (type == kTypeStored) {
    std::vector<uint8_t> bytes;
    const unsigned long at = Position();
    if (!ReadBytes(kStoredSize, &bytes)) return 1;
    StoredTextureFile rec;
    memcpy(&rec, bytes.data(), sizeof rec);
    TextureGroupNode* node = NewTreeNode();
    if (!node) return -1;
    node->surface = (SurfaceRecord*)Allocate(sizeof(SurfaceRecord));
    if (!node->surface) {
      Free(node);
      return -1;
    }
    memcpy(node->surface, bytes.data() + sizeof rec, sizeof(SurfaceRecord));
    memcpy(node->name, rec.name, sizeof node->name);
    memcpy(node->longName, rec.longName, sizeof node->longName);
    node->name[kNodeNameSize - 1] = 0;
    node->longName[kNodeLongNameSize - 1] = 0;
    node->level = 2;
    node->count = -1;
    node->id = rec.id;
    node->isLast = 1;
    block->stored.push_back(node);
    TraceMasked(kTextureBlockTrace, "  loaded texture %16s from %08lx\n", node->name, at);
    // a stored id must fit the 16-bit tables; its bitmaps must be names of the texture folder
    const SurfaceRecord* r = node->surface;
    if (rec.id < 0 || rec.id >= kMaxTextureId) return -1;
    if (!PlainOrEmpty(r->bumpBitmap) || !PlainOrEmpty(r->reflectBitmap) ||
        !PlainOrEmpty(r->transpBitmap))
      return -1;
    return 0;
  }
  if (type == kTypeMissing) return 0;
  if (type != kTypeCopied && type != kTypeRaw && type != kTypePicture) return -1;
  PictureEntry p;
  p.type = type;
  memset(p.source, 0, sizeof p.source);
  std::vector<uint8_t> field;
  if (!ReadBytes(kBitmapName, &field)) return 1;
  memcpy(p.field, field.data(), kBitmapName);
  if (!IsPlainFileName(p.field, kBitmapName)) return -1;
  if (type == kTypeCopied) {
    if (!ReadBytes(kBitmapName, &field)) return 1;
    memcpy(p.source, field.data(), kBitmapName);
    if (!IsPlainFileName(p.source, kBitmapName)) return -1;
  } else {
    int32_t length = 0, stored = 0;
    if (!ReadI32(&length)) return 1;
    if (type == kTypeRaw) {
      stored = length;
    } else if (!ReadI32(&stored)) {
      return 1;
    }
    if (length < 0 || stored < 0 || length > kMaxPictureSize) return -1;
    if (!ReadBytes(stored, &field)) return 1;
    if (stored == length) {
      p.bytes.swap(field);
    } else {
      p.bytes.resize((size_t)length);
      if (length == 0 || LzwDecompress(field.data(), (uint32_t)stored, p.bytes.data(),
                                        (uint32_t)length) != (uint32_t)length)
        return -1;
    }
  }
  block->pictures.push_back(std::move(p));
  return 0;
}

// Writes bytes to a new file; true when all were written.
bool WriteWorkFile(const char* path, const std::vector<uint8_t>& bytes) {
  HANDLE f = KX_CHECK_NOT(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr),
                          INVALID_HANDLE_VALUE);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  bool ok = bytes.empty() ||
            (KX_CHECK(WriteFile(f, bytes.data(), (DWORD)bytes.size(), &put, nullptr)) &&
             put == (DWORD)bytes.size());
  if (!KX_CHECK(CloseHandle(f))) ok = false;
  return ok;
}

// Puts one stored picture into the texture folder under its own name, or the name of a file
// with the same contents, or a free "~N" name; the stored textures naming it follow. False
// when the picture cannot be written or no name is left.
bool RestorePicture(const PictureEntry& p, BlockContents* block) {
  char work[MAX_PATH + 64];
  const char* w = TextureFilePath(kWorkFileName);
  if (!w) return false;
  lstrcpynA(work, w, sizeof work);
  if (FileExists(work)) RemoveFile(work);
  if (p.type == kTypeCopied) {
    char source[kBitmapName + 1];
    memcpy(source, p.source, kBitmapName);
    source[kBitmapName] = 0;
    const char* s = TextureFilePath(source);
    if (!s) return false;
    char sourcePath[MAX_PATH + 64];
    lstrcpynA(sourcePath, s, sizeof sourcePath);
    if (lstrcmpiA(sourcePath, work) != 0 && !CopyFileReplace(sourcePath, work)) return false;
  } else if (!WriteWorkFile(work, p.bytes)) {
    return false;
  }
  char field[kBitmapName];
  memcpy(field, p.field, kBitmapName);
  RestoreBitmapName(field);
  if (!TextureFilePath(field)) {
    RemoveFile(work);
    return false;
  }
  char* path = TextureLibrary.folderPath;
  memcpy(TextureLibrary.appendPoint, field, kBitmapName);
  if (FileExists(path)) {
    if (SameFileContents(path, work)) {
      TraceMasked(kTextureBlockTrace, "   Restored bitmap %12s already exist as %12s\n",
                  FieldText(p.field).c_str(), TextureLibrary.appendPoint);
      RemoveFile(work);
    } else {
      int found = MakeUniqueBitmapName(path, TextureLibrary.appendPoint, work);
      if (found != 1) {
        TraceMasked(kTextureBlockTrace, "   Restored bitmap %12s already exist as %12s\n",
                    FieldText(p.field).c_str(), TextureLibrary.appendPoint);
        RemoveFile(work);
        if (found == 0) return false;  // no "~N" name left
      }
    }
  }
  memcpy(field, TextureLibrary.appendPoint, kBitmapName);
  if (FileExists(work)) {
    char target[MAX_PATH + 64];
    lstrcpynA(target, path, sizeof target);
    if (!KX_CHECK(MoveFileA(work, target))) {
      RemoveFile(work);
      return false;
    }
    TraceMasked(kTextureBlockTrace, "   Restored bitmap %12s         saved as %12s\n",
                FieldText(p.field).c_str(), field);
  }
  for (TextureGroupNode* n : block->stored) {
    char* fields[3] = {n->surface->bumpBitmap, n->surface->reflectBitmap,
                       n->surface->transpBitmap};
    for (char* f : fields)
      if (f[0] && _strnicmp(f, p.field, kBitmapName - 1) == 0 &&
          lstrcmpiA(FieldText(f).c_str(), FieldText(p.field).c_str()) == 0)
        memcpy(f, field, kBitmapName);
  }
  return true;
}

// The walk that matches library textures against the stored ones.
TextureGroupNode* MatchGroup = nullptr;
int16_t* MatchTable = nullptr;
int32_t MatchLength = 0;

int MatchLibrarySurface(TextureGroupNode* library) {
  for (TextureGroupNode* x = MatchGroup->child; x; x = x->next) {
    if (SameSurface(library, x)) {
      if (x->id >= 0 && x->id < MatchLength) MatchTable[x->id] = (int16_t)library->id;
      DeleteTreeNode(x, 1, 0);
      break;
    }
    if (x->isLast) break;
  }
  return MatchGroup->child != nullptr;
}

bool InLibraryTopList(const TextureGroupNode* node) {
  for (TextureGroupNode* n = TextureLibrary.tree; n; n = n->next) {
    if (n == node) return true;
    if (n->isLast) break;
  }
  return false;
}

// The stored textures under "* ROOT *" > "AUTOLOADED", matched against the library (an equal
// one maps its id and is dropped), the rest added with new ids; the library saved. 0, or -1
// when the library could not take them (its file is then as it was).
int AddStoredTextures(BlockContents* block, int16_t* table, int32_t length) {
  TextureLibraryState& t = TextureLibrary;
  TextureGroupNode* root = NewTreeNode();
  TextureGroupNode* group = NewTreeNode();
  if (!root || !group) {
    Free(root);
    Free(group);
    return -1;
  }
  SetTreeNodeName(root, kRootGroupName);
  SetTreeNodeName(group, kAutoGroupName);
  root->isLast = 1;
  root->child = group;
  root->count = 1;
  group->level = 1;
  group->isLast = 1;
  group->next = root;
  TextureGroupNode* previous = nullptr;
  for (TextureGroupNode* n : block->stored) {
    n->level = 2;
    n->isLast = 1;
    n->next = group;
    if (previous) {
      previous->isLast = 0;
      previous->next = n;
    } else {
      group->child = n;
    }
    ++group->count;
    previous = n;
  }
  block->stored.clear();  // the new tree owns them now
  if (!t.tree && !LoadTextureTree()) {
    FreeTreeList(root);
    return -1;
  }
  const int32_t oldSurfaces = t.surfaceCount, oldIdCount = t.idCount;
  SetMergeSource(nullptr, 0);  // the bitmaps are in the texture folder already; names differ
  MatchGroup = group;
  MatchTable = table;
  MatchLength = length;
  ForEachSurface(t.tree, MatchLibrarySurface);
  MatchGroup = nullptr;
  int result = 0;
  if (group->child) {
    for (TextureGroupNode* x = group->child; x; x = x->next) {
      const int newId = t.idCount;
      if (newId >= kMaxTextureId) {
        result = -1;
        break;
      }
      if (x->id >= 0 && x->id < length) table[x->id] = (int16_t)newId;
      x->id = newId;
      ++t.surfaceCount;
      ++t.idCount;
      MakeTextureFileName(newId, -1, x->exampleFile);
      if (x->isLast) break;
    }
    if (result == 0) {
      RememberLoadedTextures(root);
      MergeTextureTree(root, t.tree);
      const int copy = SetTextureBitmapCopy(0);
      if (SaveTextureLibrary(nullptr))
        BuildTextureIdTable(t.tree, t.idCount);
      else
        result = -1;
      SetTextureBitmapCopy(copy);
    }
  }
  // what the merge did not take into the library is freed with the root
  const bool rootTaken = InLibraryTopList(root);
  if (result != 0) {
    t.surfaceCount = oldSurfaces;
    t.idCount = oldIdCount;
    FreeTextureTree();  // the library file on disk is the library as it was
  }
  if (!rootTaken) FreeTreeList(root);
  return result;
}

// The caller's table from the block: the list length (or the first user id without a list),
// grown to hold every stored id; none when the block has neither.
int16_t* MakeTable(const BlockContents& block, int32_t* length) {
  int32_t n = block.hasList ? block.listLength : TextureLibrary.firstUserId;
  for (const TextureGroupNode* s : block.stored)
    if (s->id + 1 > n) n = s->id + 1;
  *length = 0;
  if (!block.hasList && block.stored.empty()) return nullptr;
  if (n <= 0) return nullptr;
  int16_t* table = (int16_t*)Allocate((size_t)n * sizeof(int16_t));
  if (!table) return nullptr;
  for (int32_t i = 0; i < n; ++i) table[i] = -1;
  *length = n;
  return table;
}

}  // namespace

int SetSaveTextureBitmaps(int value) {
  int old = TextureLibrary.saveBitmaps;
  TextureLibrary.saveBitmaps = value < 0 ? TextureLibrary.saveBitmapsDefault : (value ? 1 : 0);
  return old;
}

int SaveModelTextures(int count, const int16_t* ids) {
  TextureLibraryState& t = TextureLibrary;
  TraceMasked(kTextureBlockTrace, ">> SaveTextures %d at %08lx\n", count, Position());
  int result = 0;
  const bool hadTree = t.tree != nullptr;
  if (count <= 0 || !ids) {
    result = t.saveBitmaps && count != 0 ? -1 : 0;
  } else if (!hadTree && !LoadTextureTree()) {
    result = -1;
  } else {
    int listLength = 0;
    std::vector<uint8_t> listed((size_t)(t.idCount > 0 ? t.idCount : 1), 0);
    for (int i = 0; i < count; ++i) {
      if (ids[i] >= 0 && ids[i] + 1 > listLength) listLength = ids[i] + 1;
      if (ids[i] >= 0 && ids[i] < t.idCount) listed[(size_t)ids[i]] = 1;
    }
    if (listLength > kMaxTextureId) listLength = kMaxTextureId;  // the length is an i16
    TraceMasked(kTextureBlockTrace, "  Saving listlen(%d) type-word=(%d) at %08lx\n", listLength,
                kTypeList, Position());
    bool ok = WriteI16(kTypeList) && WriteI16((int16_t)listLength);
    std::vector<BitmapToStore> bitmaps;
    int byName = 0;
    for (int f = 1; ok && f < t.idCount; ++f) {
      if (!listed[(size_t)f]) continue;
      TextureGroupNode* node = FindSurfaceNode(t.tree, f);
      if (!node || !node->surface) continue;
      std::string missing;
      if (IsStandardSurface(f) || !t.saveBitmaps) {
        ok = WriteNameEntry(f, node);
      } else if (!BitmapsStorable(node->surface, &missing)) {
        // this texture alone goes by name; the others keep their pictures
        TraceToFile("Texture %s of the model saved by name: bitmap %s is missing\n", node->name,
                    missing.c_str());
        if (byName++ == 0) WarningBox(kMsgTextureCaption, kMsgTextureSavedByName);
        ok = WriteNameEntry(f, node);
        result = -1;
      } else {
        ok = WriteStoredEntry(node, &bitmaps);
      }
    }
    for (size_t i = 0; ok && i < bitmaps.size(); ++i)
      if (!WriteBitmapEntry(bitmaps[i])) result = -1;
    if (!ok || ModelWriteFailed()) result = -1;
  }
  if (!hadTree) FreeTextureTree();
  TraceMasked(kTextureBlockTrace, "  Saving type-word=0 at %08lx\n", Position());
  if (!WriteI16(kTypeEnd)) result = 1;
  TraceMasked(kTextureBlockTrace, "<< SaveTextures -> %d\n", result);
  return result;
}

int SkipTextures() {
  TraceMasked(kTextureBlockTrace, ">> SkipTextures\n");
  int result = 1;
  for (;;) {
    int16_t type = 0, n = 0;
    if (!ReadI16(&type)) break;
    if (type == kTypeEnd) {
      result = 0;
      break;
    }
    if (type == kTypeList) {
      if (!SkipBytes(2)) break;
    } else if (type < 0) {
      if (!ReadI16(&n) || !SkipBytes(n)) break;
    } else if (!SkipEntryPayload(type)) {
      break;
    }
  }
  TraceMasked(kTextureBlockTrace, "<< SkipTextures %d\n", result);
  return result;
}

int LoadTextures(int32_t* count, int16_t** table) {
  *count = 0;
  *table = nullptr;
  if (!GetTextureFolder(nullptr)) {
    int result = SkipTextures();
    TraceMasked(kTextureBlockTrace, "<< LoadTextures %d\n", result);
    return result;
  }
  const bool hadTree = TextureLibrary.tree != nullptr;
  // the whole block is read and checked before anything of the library changes
  BlockContents block;
  int result = 1;
  for (;;) {
    int16_t type = 0;
    if (!ReadI16(&type)) break;  // the block ended before its terminator
    TraceMasked(kTextureBlockTrace, "  loading type-word=%d from %08lx\n", type,
                Position() - 2);
    if (type == kTypeEnd) {
      result = 0;
      break;
    }
    int entry = ReadEntry(type, &block);
    if (entry != 0) {
      result = entry;
      break;
    }
  }
  if (result == -1) SkipTextures();  // a broken entry: on to the terminator
  if (result == 0) {
    int32_t length = 0;
    int16_t* ids = MakeTable(block, &length);
    if (!ids && (block.listLength > 0 || !block.stored.empty())) result = -1;  // no memory
    if (ids && !block.names.empty()) {
      if (!TextureLibrary.tree) LoadTextureTree();
      for (const NameEntry& e : block.names)
        if (e.id < length && TextureLibrary.tree) ids[e.id] = (int16_t)GetSurfaceIdByName(e.name);
    }
    for (size_t i = 0; result == 0 && i < block.pictures.size(); ++i)
      if (!RestorePicture(block.pictures[i], &block)) result = -1;
    if (result == 0 && !block.stored.empty()) result = AddStoredTextures(&block, ids, length);
    *table = ids;
    *count = ids ? length : 0;
  }
  if (!hadTree) FreeTextureTree();
  TraceMasked(kTextureBlockTrace, "<< LoadTextures %d ended at %08lx\n", result, Position());
  return result;
}

void SetModelTextureTable(int16_t* table, int32_t count) {
  Free(ModelTable);
  ModelTable = table;
  ModelTableLength = table ? count : 0;
}

int GetModelTextureTable(const int16_t** table) {
  if (!ModelTable) TraceMasked(kTextureBlockTrace, "GetModelTextureTable: none was read\n");
  if (table) *table = ModelTable;
  return ModelTable ? ModelTableLength : 0;
}
