// The texture block at the head of a model file's colour section: reading it (the list of the
// file's texture ids and the names they stand for, mapped to the ids of the current library),
// skipping it, and writing it. Writing textures by name or whole with their pictures, and
// restoring stored pictures into the library, are not built here yet: the writer puts down
// the empty block and the reader passes stored textures and pictures over, each with a trace
// line. Owns the table read with the current model file.
#include "textures/textures.h"

#include <string.h>

#include "core/core.h"
#include "modelfile/modelfile.h"

namespace {

const int16_t kTypeEnd = 0;
const int16_t kTypeList = -32767;
const int16_t kTypeStored = 1, kTypeMissing = 2, kTypeCopied = 3, kTypeRaw = 4,
              kTypePicture = 10;
const int kStoredSize = 50 + 140;  // the tree node's fields and the surface record
const int kBitmapName = 16;
const uint32_t kTextureBlockTrace = 130;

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

}  // namespace

int SetSaveTextureBitmaps(int value) {
  int old = TextureLibrary.saveBitmaps;
  TextureLibrary.saveBitmaps = value < 0 ? TextureLibrary.saveBitmapsDefault : (value ? 1 : 0);
  return old;
}

int SaveModelTextures(int count, const int16_t* ids) {
  TraceMasked(kTextureBlockTrace, ">> SaveTextures %d at %08lx\n", count,
              (unsigned long)ModelFilePosition());
  if (count > 0 && ids)
    TraceMasked(kTextureBlockTrace,
                "SaveTextures: %d textures not written, the block is left empty (names and "
                "pictures are not stored yet)\n",
                count);
  int16_t end = kTypeEnd;
  int result = count > 0 && ids ? -1 : 0;
  if (ModelWrite(sizeof end, &end) != (int)sizeof end) result = 1;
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
  // the names are looked up in the library's tree, which is not left loaded
  const bool hadTree = TextureLibrary.tree != nullptr;
  int result = 1;
  for (;;) {
    int16_t type = 0, n = 0;
    if (!ReadI16(&type)) break;  // the block ended before its terminator
    TraceMasked(kTextureBlockTrace, "  loading type-word=%d from %08lx\n", type,
                (unsigned long)(ModelFilePosition() - 2));
    if (type == kTypeEnd) {
      result = 0;
      break;
    }
    if (type == kTypeList) {
      int16_t length = 0;
      if (!ReadI16(&length)) break;
      TraceMasked(kTextureBlockTrace, "  texture tablen=%d\n", length);
      if (length < 0 || *table) {
        result = -1;
        break;
      }
      *table = length ? (int16_t*)Allocate((size_t)length * sizeof(int16_t)) : nullptr;
      if (length && !*table) {
        result = -1;
        break;
      }
      for (int i = 0; i < length; ++i) (*table)[i] = -1;
      *count = length;
      continue;
    }
    if (type < 0) {
      int id = -type;
      if (!ReadI16(&n) || n < 0) {
        result = -1;
        break;
      }
      if (n >= kBitmapName) {
        TraceMasked(kTextureBlockTrace, "  texture-id= %d = ???\n", id);
        if (!SkipBytes(n)) break;
        continue;
      }
      char name[kBitmapName + 1] = {};
      if (!ModelRead((uint32_t)n, name)) break;
      TraceMasked(kTextureBlockTrace, "  texture-id= %d = %s\n", id, name);
      if (*table && id < *count) {
        if (!TextureLibrary.tree) LoadTextureTree();
        (*table)[id] = (int16_t)GetSurfaceIdByName(name);
      }
      continue;
    }
    if (type == kTypeStored || type == kTypeCopied || type == kTypeRaw || type == kTypePicture)
      TraceMasked(kTextureBlockTrace,
                  "LoadTextures: entry type %d passed over (stored textures and pictures are "
                  "not restored yet)\n",
                  type);
    if (type != kTypeStored && type != kTypeMissing && type != kTypeCopied && type != kTypeRaw &&
        type != kTypePicture) {
      result = -1;  // a broken entry
      break;
    }
    if (!SkipEntryPayload(type)) break;
  }
  if (!hadTree) FreeTextureTree();
  TraceMasked(kTextureBlockTrace, "<< LoadTextures %d ended at %08lx\n", result,
              (unsigned long)ModelFilePosition());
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
