// The binary texture library file: the header check (two header texts, versions 1.0 and 1.1),
// reading the group tree and the record slots with every id, count, depth and name checked,
// reading single records by id, the writer that builds the whole file in memory and replaces
// the target through a work file only when everything was written, and the opening of the
// library at start-up (InitTextureLibrary) with menu command 129.
#include "textures/textures.h"

#include "core/core.h"
#include "core/sys_check.h"
#include "textures/textures_hooks.h"

#include <stdio.h>
#include <string.h>

#include <vector>

static int CopyBitmaps = 1;           // SaveTextureLibrary queues the bitmaps of the tree
static char LastError[160] = "";      // why the last read failed

const char* GetTextureLibraryError() { return LastError; }

static void SetError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(LastError, sizeof LastError, format, args);
  va_end(args);
}

int SetTextureBitmapCopy(int on) {
  int old = CopyBitmaps;
  CopyBitmaps = on;
  return old;
}

// ---- the header ------------------------------------------------------------------------------

int CheckLibraryHeader(const LibraryHeader* header, int32_t* version) {
  size_t n = strnlen(header->text, sizeof header->text);
  if (n == 0 || n == sizeof header->text) {
    if (version) *version = 0;
    return 0;
  }
  char digit = header->text[n - 1];
  if (version) *version = digit - '0';
  bool known = (n == 30 && strncmp(header->text, kTextureHeaderText, 29) == 0) ||
               (n == 27 && strncmp(header->text, kSiblingHeaderText, 26) == 0);
  return known && (digit == '0' || digit == '1');
}

// The counts of a header that a library can have: 0 <= default id < idCount <= 32767, the
// first user id within the id space (standard ids may be reserved beyond the ones in use), no
// negative surface count (the tree's own surfaces are counted as it is read).
static int CheckLibraryCounts(const LibraryHeader* h) {
  if (h->idCount < 1 || h->idCount > kMaxTextureId) {
    SetError("the id count %ld is out of range", (long)h->idCount);
    return 0;
  }
  if (h->surfaceCount < 0) {
    SetError("the surface count %ld is out of range", (long)h->surfaceCount);
    return 0;
  }
  if (h->defaultId < 0 || h->defaultId >= h->idCount) {
    SetError("the default id %ld is out of range", (long)h->defaultId);
    return 0;
  }
  if (h->firstUserId < 0 || h->firstUserId > kMaxTextureId + 1) {
    SetError("the first user id %ld is out of range", (long)h->firstUserId);
    return 0;
  }
  return 1;
}

// ---- reading ---------------------------------------------------------------------------------

struct LibraryReader {
  const uint8_t* bytes;
  size_t size;
  size_t at;
  int version;
  int32_t slots;
  int32_t idCount;
  int32_t sequence;  // surfaces met so far in tree order
  std::vector<bool> idTaken;  // ids of the surfaces met so far
};

static void TerminateField(char* field, size_t size) {
  if (strnlen(field, size) == size) field[size - 1] = 0;
}

static void TerminateRecordNames(SurfaceRecord* r) {
  TerminateField(r->bumpBitmap, kBitmapNameSize);
  TerminateField(r->reflectBitmap, kBitmapNameSize);
  TerminateField(r->transpBitmap, kBitmapNameSize);
}

// Reads count nodes (count < 0: until the end of the file, at top level) behind parent.
static int ReadTreeNodes(LibraryReader* r, TextureGroupNode* parent, int count, int depth,
                         TextureGroupNode** head) {
  if (depth > kMaxTreeDepth) {
    SetError("the groups are nested deeper than %d levels", kMaxTreeDepth);
    return 0;
  }
  TextureGroupNode* last = nullptr;
  for (int i = 0; count < 0 || i < count; ++i) {
    if (r->size - r->at < (size_t)kTreeNodeRecordSize) {
      if (count < 0) break;  // the top level ends with the file
      SetError("the file ends inside the group tree");
      return 0;
    }
    TreeNodeRecord rec;
    memcpy(&rec, r->bytes + r->at, sizeof rec);
    r->at += sizeof rec;
    TextureGroupNode* n = NewTreeNode();
    if (!n) {
      SetError("there is not enough memory");
      return 0;
    }
    n->level = (int16_t)depth;
    n->count = rec.count;
    n->id = rec.id;
    memcpy(n->name, rec.name, sizeof n->name);
    memcpy(n->longName, rec.longName, sizeof n->longName);
    memcpy(n->exampleFile, rec.exampleFile, sizeof n->exampleFile);
    TerminateField(n->name, sizeof n->name);
    TerminateField(n->longName, sizeof n->longName);
    TerminateField(n->exampleFile, sizeof n->exampleFile);
    n->isLast = 1;
    n->next = parent;
    if (last) {
      last->isLast = 0;
      last->next = n;
    } else {
      *head = n;
    }
    last = n;
    if (n->count < 0) {
      if (n->id < 0 || n->id >= r->idCount) {
        SetError("a surface has the id %ld, outside 0 to %ld", (long)n->id,
                 (long)r->idCount - 1);
        return 0;
      }
      // the writer keeps one record slot per id: a second surface of an id would come back
      // from a save with the first one's record
      if (r->idTaken[(size_t)n->id]) {
        SetError("two surfaces have the id %ld", (long)n->id);
        return 0;
      }
      r->idTaken[(size_t)n->id] = true;
      n->surface = (SurfaceRecord*)Allocate(sizeof(SurfaceRecord));
      if (!n->surface) {
        SetError("there is not enough memory");
        return 0;
      }
      memset(n->surface, 0, sizeof(SurfaceRecord));
      ++r->sequence;
    } else if (n->count > 0) {
      // every child takes a node record: a larger count cannot be right
      if ((size_t)n->count > (r->size - r->at) / kTreeNodeRecordSize) {
        SetError("a group counts %ld children, more than the file holds", (long)n->count);
        return 0;
      }
      if (!ReadTreeNodes(r, n, n->count, depth + 1, &n->child)) return 0;
    }
  }
  return 1;
}

static LibraryReader* FillReader;  // walk parameter of FillRecord
static int FillFailed;

static int FillRecord(TextureGroupNode* n) {
  LibraryReader* r = FillReader;
  int32_t slot = r->version == 1 ? n->id : ~n->count;
  if (slot < 0 || slot >= r->slots) {
    SetError("a surface's record slot %ld is outside 0 to %ld", (long)slot, (long)r->slots - 1);
    FillFailed = 1;
    return 0;
  }
  memcpy(n->surface, r->bytes + kLibraryHeaderSize + (size_t)slot * sizeof(SurfaceRecord),
         sizeof(SurfaceRecord));
  TerminateRecordNames(n->surface);
  if (r->version == 0) n->count = -1;
  return 1;
}

TextureGroupNode* ParseTextureLibrary(const uint8_t* bytes, size_t size, LibraryHeader* header) {
  LastError[0] = 0;
  if (size < (size_t)kLibraryHeaderSize) {
    SetError("the file is shorter than a library header");
    return nullptr;
  }
  LibraryHeader h;
  memcpy(&h, bytes, sizeof h);
  if (header) *header = h;
  int32_t version = 0;
  if (!CheckLibraryHeader(&h, &version)) {
    SetError("the header text is not one of a texture library of version 1.0 or 1.1");
    return nullptr;
  }
  if (!CheckLibraryCounts(&h)) return nullptr;
  LibraryReader r = {bytes, size, 0, version, 0, h.idCount, 0, {}};
  r.idTaken.assign((size_t)h.idCount, false);
  r.slots = r.version == 1 ? h.idCount : h.surfaceCount;
  // compared by division: the slot count times 140 may not fit a 32-bit size
  if ((size_t)r.slots > (size - kLibraryHeaderSize) / sizeof(SurfaceRecord)) {
    SetError("the file ends inside the surface records");
    return nullptr;
  }
  r.at = kLibraryHeaderSize + (size_t)r.slots * sizeof(SurfaceRecord);
  TextureGroupNode* tree = nullptr;
  if (!ReadTreeNodes(&r, nullptr, -1, 0, &tree)) {
    FreeTreeList(tree);
    return nullptr;
  }
  if (!tree) {
    SetError("the file holds no group tree");
    return nullptr;
  }
  FillReader = &r;
  FillFailed = 0;
  ForEachSurface(tree, FillRecord);
  if (FillFailed) {
    FreeTreeList(tree);
    return nullptr;
  }
  return tree;
}

// The whole file in a block of the allocator; none when it cannot be read.
static uint8_t* ReadWholeLibrary(const char* path, size_t* size) {
  // not checked: a library asked for may well not exist, which the caller is told as such
  HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) {
    SetError("the file cannot be opened");
    return nullptr;
  }
  DWORD length = KX_CHECK_NOT(GetFileSize(f, nullptr), INVALID_FILE_SIZE);
  // the largest library: every id's record and a node for each, with room for groups
  const DWORD kLargest = kLibraryHeaderSize + (kMaxTextureId + 1) * (140 + 4 * 66);
  uint8_t* block = nullptr;
  if (length == INVALID_FILE_SIZE || length > kLargest) {
    SetError("the file is larger than any texture library");
  } else {
    block = (uint8_t*)Allocate(length ? length : 1);
    DWORD got = 0;
    if (!block) {
      SetError("there is not enough memory");
    } else if (length && (!KX_CHECK(ReadFile(f, block, length, &got, nullptr)) || got != length)) {
      SetError("the file cannot be read");
      Free(block);
      block = nullptr;
    }
  }
  KX_CHECK(CloseHandle(f));
  *size = length;
  return block;
}

TextureGroupNode* ReadTextureLibrary(const char* path, LibraryHeader* header) {
  size_t size = 0;
  uint8_t* bytes = ReadWholeLibrary(path, &size);
  if (!bytes) return nullptr;
  TextureGroupNode* tree = ParseTextureLibrary(bytes, size, header);
  Free(bytes);
  return tree;
}

TextureGroupNode* LoadTextureTree() {
  const char* path = GetTextureLibraryPath(nullptr);
  if (!path) return nullptr;
  LibraryHeader h;
  TextureGroupNode* tree = ReadTextureLibrary(path, &h);
  if (!tree) {
    TraceToFile("Texture library %s not read: %s\n", path, LastError);
    return nullptr;
  }
  FreeTextureTree();
  TextureLibrary.tree = tree;
  CheckLibraryHeader(&h, &TextureLibrary.fileVersion);
  TextureLibrary.surfaceCount = h.surfaceCount;
  TextureLibrary.defaultId = h.defaultId;
  TextureLibrary.firstUserId = h.firstUserId;
  TextureLibrary.idCount = h.idCount;
  return tree;
}

// ---- records by id ---------------------------------------------------------------------------

SurfaceRecord* ReadSurfaceRecordsEx(int n, const int* ids, int fallback) {
  if (n <= 0 || !ids || !TextureLibrary.folderPath || !TextureLibrary.idTable) return nullptr;
  const char* path = GetTextureLibraryPath(nullptr);
  size_t size = 0;
  uint8_t* bytes = ReadWholeLibrary(path, &size);
  if (!bytes) return nullptr;
  LibraryHeader h;
  // the whole file is parsed: a version-1.0 file finds a record through its tree node
  TextureGroupNode* tree = ParseTextureLibrary(bytes, size, &h);
  SurfaceRecord* out = tree ? (SurfaceRecord*)Allocate((size_t)n * sizeof(SurfaceRecord)) : nullptr;
  int32_t version = 0;
  CheckLibraryHeader(&h, &version);
  // the record slots the file holds: one per id in version 1.1, one per surface in 1.0
  const int32_t slots = version == 1 ? h.idCount : h.surfaceCount;
  int missing = 0, read = 0;
  BeginBitmapReport();
  for (int i = 0; out && i < n; ++i) {
    int id = ids[i];
    if (id < 0 || id >= h.idCount) break;
    const SurfaceRecord* from = nullptr;
    if (version == 1) {
      from = (const SurfaceRecord*)(bytes + kLibraryHeaderSize + (size_t)id * sizeof(SurfaceRecord));
    } else {
      TextureGroupNode* node = FindSurfaceNode(tree, id);
      if (!node) break;
      from = node->surface;
    }
    memcpy(&out[i], from, sizeof(SurfaceRecord));
    TerminateRecordNames(&out[i]);
    int before = missing;
    if (!CheckSurfaceBitmaps(&out[i], &missing) && fallback) {
      missing = before;
      TextureGroupNode* def = FindSurfaceNode(tree, h.defaultId);
      if (version == 1 || !def) {
        // the default's slot by its id, which a version-1.0 file need not hold
        if (h.defaultId >= slots) break;
        memcpy(&out[i], bytes + kLibraryHeaderSize + (size_t)h.defaultId * sizeof(SurfaceRecord),
               sizeof(SurfaceRecord));
      } else {
        memcpy(&out[i], def->surface, sizeof(SurfaceRecord));
      }
      TerminateRecordNames(&out[i]);
      CheckSurfaceBitmaps(&out[i], &missing);
    }
    ++read;
  }
  EndBitmapReport();
  FreeTreeList(tree);
  Free(bytes);
  if (!out || read != n || missing != 0) {
    Free(out);
    return nullptr;
  }
  return out;
}

SurfaceRecord* ReadSurfaceRecords(int n, const int* ids) { return ReadSurfaceRecordsEx(n, ids, 0); }

SurfaceRecord* ReadSurfaceRecordsOrDefault(int n, const int* ids) {
  return ReadSurfaceRecordsEx(n, ids, 1);
}

// ---- writing ---------------------------------------------------------------------------------

struct LibraryWriter {
  uint8_t* bytes;
  size_t at;
  int32_t sequence;
};

static void WriteTreeNodes(LibraryWriter* w, TextureGroupNode* list) {
  for (TextureGroupNode* n = list; n; n = n->next) {
    TreeNodeRecord rec;
    memset(&rec, 0, sizeof rec);
    rec.level = n->level;
    rec.count = n->surface ? ~w->sequence++ : n->count;
    rec.id = n->id;
    memcpy(rec.name, n->name, sizeof rec.name);
    memcpy(rec.longName, n->longName, sizeof rec.longName);
    memcpy(rec.exampleFile, n->exampleFile, sizeof rec.exampleFile);
    memcpy(w->bytes + w->at, &rec, sizeof rec);
    w->at += sizeof rec;
    if (n->surface) n->count = -1;
    if (n->child) WriteTreeNodes(w, n->child);
    if (n->isLast) break;
  }
}

static int CountTreeNodes(TextureGroupNode* list) {
  int n = 0;
  for (TextureGroupNode* p = list; p; p = p->next) {
    ++n;
    if (p->child) n += CountTreeNodes(p->child);
    if (p->isLast) break;
  }
  return n;
}

// Group counts follow the children actually linked, so that the file reads back as written.
static void FixGroupCounts(TextureGroupNode* list) {
  for (TextureGroupNode* p = list; p; p = p->next) {
    if (!p->surface) {
      int children = 0;
      for (TextureGroupNode* c = p->child; c; c = c->next) {
        ++children;
        if (c->isLast) break;
      }
      p->count = children;
      FixGroupCounts(p->child);
    }
    if (p->isLast) break;
  }
}

static TextureGroupNode* SlotNodes[kMaxTextureId + 1];

static int EnterSlot(TextureGroupNode* n) {
  if (n->id >= 0 && n->id < TextureLibrary.idCount && !SlotNodes[n->id]) SlotNodes[n->id] = n;
  return 1;
}

uint8_t* BuildTextureLibraryBytes(size_t* size) {
  TextureLibraryState& t = TextureLibrary;
  *size = 0;
  if (!t.tree || t.idCount < 1 || t.idCount > kMaxTextureId) return nullptr;
  int surfaces = CountTreeSurfaces(t.tree);
  if (surfaces != t.surfaceCount) {
    TraceToWindow("TextureNum Error");
    t.surfaceCount = surfaces;
  }
  FixGroupCounts(t.tree);
  size_t total = kLibraryHeaderSize + (size_t)t.idCount * sizeof(SurfaceRecord) +
                 (size_t)CountTreeNodes(t.tree) * kTreeNodeRecordSize;
  uint8_t* bytes = (uint8_t*)Allocate(total);
  if (!bytes) return nullptr;
  memset(bytes, 0, total);
  LibraryHeader h;
  memset(&h, 0, sizeof h);
  memcpy(h.text, kTextureHeaderText, sizeof kTextureHeaderText);
  h.surfaceCount = t.surfaceCount;
  h.defaultId = t.defaultId;
  h.firstUserId = t.firstUserId;
  h.idCount = t.idCount;
  memcpy(bytes, &h, sizeof h);
  memset(SlotNodes, 0, sizeof SlotNodes);
  ForEachSurface(t.tree, EnterSlot);
  for (int id = 0; id < t.idCount; ++id)
    if (SlotNodes[id])
      memcpy(bytes + kLibraryHeaderSize + (size_t)id * sizeof(SurfaceRecord),
             SlotNodes[id]->surface, sizeof(SurfaceRecord));
  LibraryWriter w = {bytes, kLibraryHeaderSize + (size_t)t.idCount * sizeof(SurfaceRecord), 0};
  WriteTreeNodes(&w, t.tree);
  *size = total;
  return bytes;
}

void MakeTextureWorkFileName(const char* target, char* buffer, size_t size) {
  lstrcpynA(buffer, target, (int)size);
  // only the last path component's extension is replaced: a dot in a folder name stays
  char* name = buffer;
  for (char* p = buffer; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
  char* dot = strrchr(name, '.');
  if (dot && dot > name) *dot = 0;
  size_t n = strlen(buffer);
  if (n + 5 <= size) memcpy(buffer + n, ".wrk", 5);
}

// Writes the bytes to a new file; 1 when every byte was written and the file closed.
static int WriteNewFile(const char* path, const uint8_t* bytes, size_t size) {
  HANDLE f = KX_CHECK_NOT(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr),
                          INVALID_HANDLE_VALUE);
  if (f == INVALID_HANDLE_VALUE) return 0;
  DWORD put = 0;
  int ok = KX_CHECK(WriteFile(f, bytes, (DWORD)size, &put, nullptr)) && put == (DWORD)size;
  if (!KX_CHECK(CloseHandle(f))) ok = 0;
  return ok;
}

int SaveTextureLibrary(const char* target) {
  TextureLibraryState& t = TextureLibrary;
  if (!t.folderPath || !t.tree || t.surfaceCount == 0) return 0;
  char targetPath[MAX_PATH + 64];
  if (!target) {
    const char* own = GetTextureLibraryPath(nullptr);
    if (!own) return 0;
    lstrcpynA(targetPath, own, sizeof targetPath);
  } else {
    lstrcpynA(targetPath, target, sizeof targetPath);
  }
  char work[MAX_PATH + 64];
  MakeTextureWorkFileName(targetPath, work, sizeof work);
  if (FileExists(work)) KX_CHECK(DeleteFileA(work));
  if (CopyBitmaps) {
    const char* own = GetTextureLibraryPath(nullptr);
    char source[MAX_PATH + 64];
    lstrcpynA(source, own ? own : "", sizeof source);
    PrepareBitmapTransfer(source, targetPath, t.tree, 1);
  }
  size_t size = 0;
  uint8_t* bytes = BuildTextureLibraryBytes(&size);
  int ok = bytes && WriteNewFile(work, bytes, size);
  Free(bytes);
  // the target is replaced in one step and only by a complete work file
  if (ok && !KX_CHECK(MoveFileExA(work, targetPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))) {
    TraceToFile("Texture library %s not replaced: error %lu\n", targetPath,
                (unsigned long)GetLastError());
    ok = 0;
  }
  if (ok)
    CopyQueuedBitmaps();
  else
    ClearBitmapTransfers();
  if (!ok) {
    if (FileExists(work)) KX_CHECK(DeleteFileA(work));
    MessageByIdf(kMsgIconWarning, kMsgTextureCaption, kMsgTextureSaveFailed, 's', targetPath);
    return 0;
  }
  return 1;
}

// ---- the library's folder and file -----------------------------------------------------------

const char* GetTextureLibraryPath(int* length) {
  if (!TextureLibrary.folderPath) {
    if (length) *length = 0;
    return nullptr;
  }
  lstrcpyA(TextureLibrary.appendPoint, TextureLibrary.fileName);
  if (length) *length = (int)strlen(TextureLibrary.folderPath);
  return TextureLibrary.folderPath;
}

const char* GetTextureFolder(int* appendOffset) {
  if (!TextureLibrary.folderPath) {
    if (appendOffset) *appendOffset = 0;
    return nullptr;
  }
  TextureLibrary.appendPoint[0] = 0;
  if (appendOffset) *appendOffset = (int)(TextureLibrary.appendPoint - TextureLibrary.folderPath);
  return TextureLibrary.folderPath;
}

void ResetTextureLibrary() {
  Free(TextureLibrary.folderPath);
  TextureLibrary.folderPath = nullptr;
  TextureLibrary.appendPoint = nullptr;
  Free(TextureLibrary.idTable);
  Free(TextureLibrary.libraryNumbers);
  TextureLibrary.idTable = nullptr;
  TextureLibrary.libraryNumbers = nullptr;
  TextureLibrary.idCapacity = 0;
  TextureLibrary.surfaceCount = 0;
}

// Sets the folder (and, for a path that names a file, the file name) from a path.
static int SetLibraryPath(const char* path, char* previousName) {
  size_t n = strlen(path);
  char* folder = (char*)Allocate(n + 2 + 64);
  if (!folder) return 0;
  memcpy(folder, path, n + 1);
  char* slash = strrchr(folder, '\\');
  if (slash && slash[1] && !IsFolder(folder)) {
    if (strlen(slash + 1) > 63) {
      Free(folder);
      return 0;
    }
    lstrcpyA(previousName, TextureLibrary.fileName);
    lstrcpyA(TextureLibrary.fileName, slash + 1);
    slash[1] = 0;
  }
  n = strlen(folder);
  if (n == 0 || folder[n - 1] != '\\') lstrcatA(folder, "\\");
  TextureLibrary.folderPath = folder;
  TextureLibrary.appendPoint = folder + strlen(folder);
  return 1;
}

int SetTextureLibraryPath(const char* path) {
  Free(TextureLibrary.folderPath);
  TextureLibrary.folderPath = TextureLibrary.appendPoint = nullptr;
  if (!TextureLibrary.fileName[0]) lstrcpyA(TextureLibrary.fileName, kTextureLibraryName);
  char previousName[64];
  return path && path[0] && SetLibraryPath(path, previousName);
}

int InitTextureLibrary(HINSTANCE instance, const char* path, const char* importFile,
                       int saveFlag, int accessFlag) {
  TextureLibraryState& t = TextureLibrary;
  if (!t.fileName[0]) lstrcpyA(t.fileName, kTextureLibraryName);
  // a switch to another library keeps the old one until the new one is open
  TextureGroupNode* oldTree = nullptr;
  char* oldFolder = nullptr;
  int oldIdCount = 0, oldFirstUserId = 0;
  bool switching = t.tree && path;
  if (switching) {
    oldTree = t.tree;
    oldFolder = t.folderPath;
    oldIdCount = t.idCount;
    oldFirstUserId = t.firstUserId;
    t.tree = nullptr;
    t.folderPath = nullptr;
  } else {
    FreeTextureTree();
  }
  ResetTextureLibrary();
  t.loadedListsMade = 1;
  if (saveFlag >= 0) t.saveBitmaps = t.saveBitmapsDefault = saveFlag;
  if (accessFlag >= 0) t.accessMode = accessFlag;
  const char* program = nullptr;
  if (!path) {
    program = GetProgramFolder();
    if (!program || !program[0]) FatalError(kMsgTextureStartCaption, kMsgNoTextureLibrary);
    path = program;
  }
  t.surfaceCount = 0;
  char previousName[64] = "";
  int ok = path[0] && SetLibraryPath(path, previousName);
  for (int attempt = 0; ok && attempt < 2; ++attempt) {
    if (LoadTextureTree()) {
      ok = BuildTextureIdTable(t.tree, t.idCount + 16);
      // after a switch the surface colours follow equal textures of the new library
      if (ok && switching && oldTree) {
        SetKeptTextureLibrary(oldTree, oldFolder, oldIdCount);
        RemapShadesToNewLibrary();
        SetKeptTextureLibrary(nullptr, nullptr, 0);
      }
      FreeTextureTree();
      break;
    }
    if (attempt == 1 || switching) {
      ok = 0;
      break;
    }
    // a folder without a library: made from the configured ascii library, or converted from
    // the surface data files of old, then read again
    if (!importFile || !importFile[0]) {
      TraceToFile("Texture library: converting old surface data in %s\n", t.folderPath);
      ok = ConvertOldSurfaceData(GetTextureFolder(nullptr));
      continue;
    }
    TraceToFile("Texture library: made from %s in %s\n", importFile, t.folderPath);
    ok = ImportTextureText(importFile, -1, nullptr);
  }
  if (ok && t.surfaceCount > 0) {
    FreeTreeList(oldTree);
    Free(oldFolder);
    (void)oldIdCount;
    (void)oldFirstUserId;
    TraceToFile("Texture library %s: %ld surfaces, %ld ids\n", GetTextureLibraryPath(nullptr),
                (long)t.surfaceCount, (long)t.idCount);
    return t.surfaceCount;
  }
  const char* where = GetTextureLibraryPath(nullptr);
  TraceToFile("Texture library %s not opened: %s\n", where ? where : path,
              LastError[0] ? LastError : "no library");
  ResetTextureLibrary();
  if (previousName[0]) lstrcpyA(t.fileName, previousName);
  FreeTreeList(oldTree);
  Free(oldFolder);
  MessageById(kMsgTrace | kMsgIconStop, kMsgTextureStartCaption, kMsgNoTextureLibrary);
  return 0;
}

// ---- menu command 129 ------------------------------------------------------------------------

int SaveTextureLibraryCopy(const char* target) {
  if (!target || !LoadTextureTree()) return 0;
  int ok = SaveTextureLibrary(target);
  FreeTextureTree();
  return ok;
}

void SaveTextureLibraryCmd() {
  const char* folder = GetTextureFolder(nullptr);
  if (!folder) return;
  char current[MAX_PATH + 64];
  lstrcpynA(current, GetTextureLibraryPath(nullptr), sizeof current);
  // the dialog opens on the texture folder
  char start[MAX_PATH + 64];
  lstrcpynA(start, GetTextureFolder(nullptr), sizeof start);
  const char* chosen = HookTexSaveFileDlg(MainFrameWindow, "Save Texture Library",
                                          "Binary Form Texture Library (*.tlb)\0*.tlb\0",
                                          "tlb", start, nullptr, nullptr);
  if (!chosen || lstrcmpiA(chosen, current) == 0) return;
  char target[MAX_PATH];
  lstrcpynA(target, chosen, sizeof target);
  HookTexBeginBusy();
  SaveTextureLibraryCopy(target);
  HookTexEndBusy();
}

int TextureMenuCommand(int command) {
  if (command != kMenuSaveTextureLibrary) return 0;
  SaveTextureLibraryCmd();
  return 1;
}
