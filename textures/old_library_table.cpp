// The conversion table from the texture ids of an older library to the ids of the loaded
// library: each old texture equal to a current one (record and bitmap contents, names not
// compared) maps to it, the others to the default surface. The colour readers of old model
// files map their texture numbers through it. Owns the table.
#include "textures/textures.h"

#include "core/core.h"

#include <string.h>

static int16_t* OldTable = nullptr;
static int OldTableLength = 0;

static TextureGroupNode* OldTree = nullptr;
static int HighestOldId = -1;
static int SequenceNumber = 0;

static int NoteOldId(TextureGroupNode* n) {
  if (n->id > HighestOldId) HighestOldId = n->id;
  return 1;
}

static int NumberInSequence(TextureGroupNode* n) {
  n->id = SequenceNumber++;
  return 1;
}

// The first old texture equal to the library texture gives its entry the library's id.
static TextureGroupNode* CurrentTexture = nullptr;
static int EnterEqual(TextureGroupNode* x) {
  if (x->id < 0 || x->id >= OldTableLength || !SameSurface(CurrentTexture, x)) return 1;
  OldTable[x->id] = (int16_t)CurrentTexture->id;
  return 0;
}

static int MapCurrent(TextureGroupNode* l) {
  CurrentTexture = l;
  ForEachSurface(OldTree, EnterEqual);
  return 1;
}

int SetOldTextureLibrary(const char* path) {
  Free(OldTable);
  OldTable = nullptr;
  OldTableLength = 0;
  if (!path || !path[0] || !TextureLibrary.tree) return 0;
  char folder[MAX_PATH + 64] = "";
  lstrcpynA(folder, path, MAX_PATH);
  char* slash = strrchr(folder, '\\');
  if (slash) slash[1] = 0;
  else folder[0] = 0;
  const int32_t keptVersion = TextureLibrary.fileVersion;
  LibraryHeader h;
  int32_t version = 1;
  OldTree = ReadTextureLibrary(path, &h);
  if (OldTree) CheckLibraryHeader(&h, &version);
  else OldTree = ReadTextureText(path);  // an ascii library counts as version 1.1
  if (!OldTree) {
    TraceToFile("Old texture library %s not read\n", path);
    return 0;
  }
  if (version == 0) {
    SequenceNumber = 0;
    ForEachSurface(OldTree, NumberInSequence);
  }
  HighestOldId = -1;
  ForEachSurface(OldTree, NoteOldId);
  int built = 0;
  // ids live in 16-bit tables; a file whose ids do not fit makes no table
  if (HighestOldId >= 0 && HighestOldId <= kMaxTextureId) {
    OldTableLength = HighestOldId + 1;
    OldTable = (int16_t*)Allocate((size_t)OldTableLength * sizeof(int16_t));
    if (OldTable) {
      for (int i = 0; i < OldTableLength; ++i) OldTable[i] = (int16_t)TextureLibrary.defaultId;
      SetMergeSource(folder[0] ? folder : ".\\", 0);
      ForEachSurface(TextureLibrary.tree, MapCurrent);
      SetMergeSource(nullptr, 0);
      built = 1;
    } else {
      OldTableLength = 0;
    }
  }
  FreeTreeList(OldTree);
  OldTree = nullptr;
  TextureLibrary.fileVersion = keptVersion;
  return built;
}

int GetOldLibraryTable(int* length, const int16_t** table) {
  if (length) *length = OldTable ? OldTableLength : 0;
  if (table) *table = OldTable;
  return OldTable ? 1 : 0;
}
