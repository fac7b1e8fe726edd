// Bitmap files of the texture folder: the names of example and generated pictures, the check
// that the bitmaps of a record exist (one warning, one trace line per missing file), reading
// BMP files, unique "~N" names with their hidden tail and its restoration, the queue that
// copies a tree's bitmaps between folders, and the small file helpers the subsystem shares.
// Only plain names ever reach the texture folder's path buffer.
#include "textures/textures.h"

#include "core/core.h"
#include "core/sys_check.h"

#include <stdio.h>
#include <string.h>

// ---- names -----------------------------------------------------------------------------------

int IsPlainFileName(const char* name, int fieldSize) {
  if (!name) return 0;
  int n = 0;
  while (n < fieldSize && name[n]) ++n;
  if (n == 0 || n == fieldSize || n > kBitmapNameMax) return 0;
  for (int i = 0; i < n; ++i) {
    unsigned char c = (unsigned char)name[i];
    if (c < 32 || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' ||
        c == '<' || c == '>' || c == '|')
      return 0;
    if (c == '.' && i + 1 < n && name[i + 1] == '.') return 0;
  }
  if (strcmp(name, ".") == 0) return 0;
  return 1;
}

const char* TextureFilePath(const char* name) {
  if (!TextureLibrary.folderPath || !IsPlainFileName(name, kBitmapNameSize)) return nullptr;
  memcpy(TextureLibrary.appendPoint, name, strnlen(name, kBitmapNameMax) + 1);
  TextureLibrary.appendPoint[kBitmapNameMax] = 0;
  return TextureLibrary.folderPath;
}

void MakeTextureFileName(int id, int index, char* buffer) {
  int number = 0;
  if (TextureLibrary.libraryNumbers && index >= 0 && index < TextureLibrary.idCount &&
      index < TextureLibrary.idCapacity)
    number = TextureLibrary.libraryNumbers[index];
  snprintf(buffer, kBitmapNameSize, "_%1c%02x%04x.stk", id < TextureLibrary.firstUserId ? 's' : 'n',
           number & 0xFF, id & 0xFFFF);
}

void MakeBitmapFileName(int id, int variant, char* buffer) {
  snprintf(buffer, kBitmapNameSize, "_%04x%03x.STK", variant & 0xFFFF, id & 0xFFF);
}

// ---- file helpers ----------------------------------------------------------------------------

int FileExists(const char* path) {
  if (!path) return 0;
  DWORD a = GetFileAttributesA(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Callers remove only a file they found there.
void RemoveFile(const char* path) {
  if (path) KX_CHECK(DeleteFileA(path));
}

int CopyFileBytes(HANDLE source, HANDLE target, uint32_t n) {
  if (n == 0) return 1;
  if (source == INVALID_HANDLE_VALUE || target == INVALID_HANDLE_VALUE || !source || !target)
    return 0;
  char block[4096];
  while (n > 0) {
    DWORD want = n < sizeof block ? n : (DWORD)sizeof block, got = 0, put = 0;
    if (!KX_CHECK(ReadFile(source, block, want, &got, nullptr)) || got != want) return 0;
    if (!KX_CHECK(WriteFile(target, block, got, &put, nullptr)) || put != got) return 0;
    n -= got;
  }
  return 1;
}

int CopyFileReplace(const char* source, const char* target) {
  if (lstrcmpiA(source, target) == 0) return 1;
  if (FileExists(target)) KX_CHECK(DeleteFileA(target));
  return KX_CHECK(CopyFileA(source, target, FALSE)) ? 1 : 0;
}

// Every caller opens a file it has just found there.
static HANDLE OpenForReading(const char* path) {
  return KX_CHECK_NOT(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr),
                      INVALID_HANDLE_VALUE);
}

int SameFileContents(const char* a, const char* b) {
  if (lstrcmpiA(a, b) == 0) return 1;
  HANDLE fa = OpenForReading(a);
  if (fa == INVALID_HANDLE_VALUE) return 0;
  HANDLE fb = OpenForReading(b);
  if (fb == INVALID_HANDLE_VALUE) {
    KX_CHECK(CloseHandle(fa));
    return 0;
  }
  int same = KX_CHECK_NOT(GetFileSize(fa, nullptr), INVALID_FILE_SIZE) ==
             KX_CHECK_NOT(GetFileSize(fb, nullptr), INVALID_FILE_SIZE);
  char ba[4096], bb[4096];
  while (same) {
    DWORD na = 0, nb = 0;
    if (!KX_CHECK(ReadFile(fa, ba, sizeof ba, &na, nullptr)) ||
        !KX_CHECK(ReadFile(fb, bb, sizeof bb, &nb, nullptr)) || na != nb ||
        memcmp(ba, bb, na) != 0) {
      same = 0;
      break;
    }
    if (na == 0) break;
  }
  KX_CHECK(CloseHandle(fa));
  KX_CHECK(CloseHandle(fb));
  return same;
}

// ---- checking and reading --------------------------------------------------------------------

// The missing bitmaps reported in the current run: a run is one ReadSurfaceRecordsEx, or one
// call (or chain of calls) whose running count starts at 0. Each missing file gets one trace
// line per run and the run one warning box, however many records name the file.
const int kReportedMax = 64;
static char Reported[kReportedMax][kBitmapNameSize];
static int ReportedCount = 0;
static int ReportRun = 0;

void BeginBitmapReport() {
  ReportRun = 1;
  ReportedCount = 0;
}

void EndBitmapReport() {
  ReportRun = 0;
  ReportedCount = 0;
}

static bool AlreadyReported(const char* name) {
  for (int i = 0; i < ReportedCount; ++i)
    if (lstrcmpiA(Reported[i], name) == 0) return true;
  if (ReportedCount < kReportedMax) lstrcpynA(Reported[ReportedCount++], name, kBitmapNameSize);
  return false;
}

int CheckSurfaceBitmaps(const SurfaceRecord* record, int* missing) {
  const char* names[3] = {record->bumpBitmap, record->reflectBitmap, record->transpBitmap};
  int count = missing ? *missing : 0;
  if (!ReportRun && count == 0) ReportedCount = 0;
  int allThere = 1;
  for (const char* field : names) {
    char name[kBitmapNameSize + 1];
    memcpy(name, field, kBitmapNameSize);
    name[kBitmapNameSize] = 0;
    const char* path = TextureFilePath(name);
    if (path && FileExists(path)) continue;
    allThere = 0;
    ++count;
    bool first = ReportedCount == 0;
    if (AlreadyReported(name)) continue;
    int old = SetFileTrace(1);
    if (first) WarningBox(kMsgTextureCaption, kMsgTextureBitmapMissing);
    TraceToFile("    Missing texture-bitmap: %s (%s)\n", name,
                path ? path : "not a file name of the texture folder");
    SetFileTrace(old);
  }
  if (missing) *missing = count;
  return allThere;
}

void* ReadBmpFile(const char* path, size_t* size) {
  if (size) *size = 0;
  if (!path) return nullptr;
  HANDLE f = OpenForReading(path);
  if (f == INVALID_HANDLE_VALUE) return nullptr;
  DWORD length = KX_CHECK_NOT(GetFileSize(f, nullptr), INVALID_FILE_SIZE);
  char head[14];
  DWORD got = 0;
  void* block = nullptr;
  if (length != INVALID_FILE_SIZE && length > 14 &&
      KX_CHECK(ReadFile(f, head, 14, &got, nullptr)) && got == 14 && head[0] == 'B' &&
      head[1] == 'M') {
    block = Allocate(length - 14);
    if (block &&
        (!KX_CHECK(ReadFile(f, block, length - 14, &got, nullptr)) || got != length - 14)) {
      Free(block);
      block = nullptr;
    }
  }
  KX_CHECK(CloseHandle(f));
  if (block && size) *size = length - 14;
  return block;
}

void* LoadSurfacePicture(int id, int variant, const char* name, int* flag) {
  char file[kBitmapNameSize];
  if (name) {
    const char* path = TextureFilePath(name);
    return path && FileExists(path) ? ReadBmpFile(path, nullptr) : nullptr;
  }
  if (variant >= 0) {
    MakeBitmapFileName(id, variant, file);
    const char* path = TextureFilePath(file);
    if (path && FileExists(path)) {
      void* picture = ReadBmpFile(path, nullptr);
      if (picture && flag) *flag = 1;
      if (picture) return picture;
    }
  }
  MakeTextureFileName(id, id, file);
  const char* path = TextureFilePath(file);
  if (!path || !FileExists(path)) return nullptr;
  void* picture = ReadBmpFile(path, nullptr);
  if (picture && variant < 0 && flag) *flag = 1;
  return picture;
}

void DeleteExampleFiles(TextureGroupNode* node) {
  if (!node || !TextureLibrary.folderPath) return;
  char tail[16];
  snprintf(tail, sizeof tail, "%03x.stk", node->id & 0xFFF);
  lstrcpyA(TextureLibrary.appendPoint, "*");
  WIN32_FIND_DATAA found;
  HANDLE h = KX_CHECK_NOT(FindFirstFileA(TextureLibrary.folderPath, &found), INVALID_HANDLE_VALUE);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (strlen(found.cFileName) <= 5 || lstrcmpiA(found.cFileName + 5, tail) != 0) continue;
    const char* path = TextureFilePath(found.cFileName);
    if (!path) continue;
    TraceToFile("Deleting example file %s\n", path);
    KX_CHECK(DeleteFileA(path));
  } while (FindNextFileA(h, &found));
  KX_CHECK(FindClose(h));
}

// ---- unique names and their restoration ------------------------------------------------------

static bool IsStandardExampleName(const char* f) {
  return f[0] == '_' && (f[1] == 's' || f[1] == 'S') && strnlen(f, kBitmapNameSize) >= 12 &&
         _strnicmp(f + 8, ".stk", 4) == 0;
}

void RestoreBitmapName(char* field) {
  if (IsStandardExampleName(field)) {
    field[2] = '0';
    field[3] = '0';
    return;
  }
  int tilde = -1;
  for (int i = 0; i < kBitmapNameSize && field[i]; ++i)
    if (field[i] == '~') {
      tilde = i;
      break;
    }
  if (tilde < 0) return;
  int dot = -1;
  for (int i = tilde + 1; i <= 8 && i < kBitmapNameSize && field[i]; ++i)
    if (field[i] == '.') {
      dot = i;
      break;
    }
  if (dot < 0) return;
  char ext[kBitmapNameSize];
  int e = 0;
  for (int i = dot; i <= 11 && field[i]; ++i) ext[e++] = field[i];
  char out[kBitmapNameSize + 8];
  int o = 0;
  for (int i = 0; i < tilde; ++i) out[o++] = field[i];
  for (int i = tilde + 8; i <= 15 && field[i]; ++i) out[o++] = field[i];
  for (int i = 0; i < e; ++i) out[o++] = ext[i];
  if (o > kBitmapNameMax) return;  // a damaged tail: the name stays
  out[o] = 0;
  memcpy(field, out, (size_t)o + 1);
}

// Inserts c at position at of a name of n characters (the rest moves one place right).
static void InsertChar(char* name, int n, int at, char c) {
  memmove(name + at + 1, name + at, (size_t)(n - at) + 1);
  name[at] = c;
}

int MakeUniqueBitmapName(char* path, char* name, const char* comparePath) {
  int n = (int)strnlen(name, kBitmapNameSize);
  if (n > kBitmapNameMax || n == 0) return 0;
  const char* dotp = strchr(name, '.');
  int dot = dotp && dotp - name < n ? (int)(dotp - name) : n;
  if (dot > 8) return 0;
  // the displaced characters go behind the terminator, to be restored later
  if (name[13] == 0 && dot >= 6 && n < 13) {
    int from = dot - 3 > 5 ? dot - 3 : 5;
    int k = 13;
    for (int i = from; i < dot && k < 16; ++i) name[k++] = name[i];
    while (k < 16) name[k++] = 0;
  }
  char tail[3] = {name[13], name[14], name[15]};
  // '~' and one digit place
  if (dot >= 7) {
    name[6] = '~';
  } else {
    InsertChar(name, n, dot, '~');
    ++n;
    ++dot;
  }
  int digit;
  if (dot >= 8) {
    digit = 7;
  } else {
    InsertChar(name, n, dot, '1');
    ++n;
    ++dot;
    digit = dot - 1;
  }
  int tildeAt = digit - 1;
  for (int N = 1; N <= 99; ++N) {
    if (N == 10) {
      if (dot < 8) {
        InsertChar(name, n, dot, '0');
        ++n;
        ++dot;
        digit = dot - 1;
      } else {
        --tildeAt;
        name[tildeAt] = '~';
      }
    }
    name[digit] = (char)('0' + N % 10);
    if (N >= 10) name[digit - 1] = (char)('0' + N / 10);
    for (int i = n; i < 13; ++i) name[i] = 0;
    name[13] = tail[0];
    name[14] = tail[1];
    name[15] = tail[2];
    if (!FileExists(path)) return 1;
    if (comparePath && SameFileContents(path, comparePath)) return -1;
  }
  return 0;
}

// ---- the transfer queue ----------------------------------------------------------------------

struct BitmapTransfer {
  BitmapTransfer* next;
  char source[kBitmapNameSize];
  char target[kBitmapNameSize];
};

static BitmapTransfer* TransferQueue = nullptr;
static char* SourceFolder = nullptr;  // each ends with a backslash, 64 bytes of room behind it
static char* TargetFolder = nullptr;
static int RestoreNames = 0;

static void DropTransfers() {
  while (TransferQueue) {
    BitmapTransfer* next = TransferQueue->next;
    Free(TransferQueue);
    TransferQueue = next;
  }
}

void ClearBitmapTransfers() {
  DropTransfers();
  Free(SourceFolder);
  Free(TargetFolder);
  SourceFolder = TargetFolder = nullptr;
}

int CountBitmapTransfers() {
  int n = 0;
  for (BitmapTransfer* t = TransferQueue; t; t = t->next) ++n;
  return n;
}

// folder + name into buffer (MAX_PATH + 64); null for a name that is not plain.
static const char* InFolder(const char* folder, const char* name, char* buffer) {
  if (!folder || !IsPlainFileName(name, kBitmapNameSize)) return nullptr;
  snprintf(buffer, MAX_PATH + 64, "%s%.12s", folder, name);
  return buffer;
}

// A copy of the folder part of a path (up to and with its last backslash).
static char* FolderOf(const char* path) {
  const char* slash = strrchr(path, '\\');
  size_t n = slash ? (size_t)(slash - path) + 1 : 0;
  char* f = (char*)Allocate(n + 1 + 64);
  if (!f) return nullptr;
  memcpy(f, path, n);
  f[n] = 0;
  return f;
}

void QueueBitmapTransfer(const char* sourceName, char* field, int exact) {
  if (!sourceName || !sourceName[0] || !SourceFolder || !TargetFolder) return;
  char sourcePath[MAX_PATH + 64], targetPath[MAX_PATH + 64];
  if (!InFolder(SourceFolder, sourceName, sourcePath) || !FileExists(sourcePath)) return;
  char target[kBitmapNameSize];
  memcpy(target, field, kBitmapNameSize);
  if (!exact && RestoreNames && sourceName != field) RestoreBitmapName(target);
  if (!InFolder(TargetFolder, target, targetPath)) return;
  size_t folderLength = strlen(TargetFolder);
  memcpy(targetPath + folderLength, target, kBitmapNameSize);  // with the hidden tail
  if (!exact && FileExists(targetPath)) {
    if (SameFileContents(targetPath, sourcePath)) {
      memcpy(field, target, kBitmapNameSize);
      return;
    }
    int r = MakeUniqueBitmapName(targetPath, targetPath + folderLength, sourcePath);
    if (r == 0) return;
    memcpy(target, targetPath + folderLength, kBitmapNameSize);
    if (r < 0) {
      memcpy(field, target, kBitmapNameSize);
      return;
    }
  }
  bool queued = false;
  for (BitmapTransfer* t = TransferQueue; t; t = t->next)
    if (lstrcmpiA(t->source, sourceName) == 0 && lstrcmpiA(t->target, target) == 0) queued = true;
  if (!queued) {
    BitmapTransfer* t = (BitmapTransfer*)Allocate(sizeof(BitmapTransfer));
    if (!t) return;
    memset(t, 0, sizeof *t);
    lstrcpynA(t->source, sourceName, kBitmapNameMax + 1);
    memcpy(t->target, target, kBitmapNameSize);
    t->next = TransferQueue;
    TransferQueue = t;
  }
  memcpy(field, target, kBitmapNameSize);
}

static int QueueSurfaceFiles(TextureGroupNode* n) {
  if (n->exampleFile[0]) {
    char old[kBitmapNameSize];
    memcpy(old, n->exampleFile, kBitmapNameSize);
    old[kBitmapNameSize - 1] = 0;
    MakeTextureFileName(n->id, -1, n->exampleFile);
    QueueBitmapTransfer(old, n->exampleFile, 1);
  }
  char* fields[3] = {n->surface->bumpBitmap, n->surface->reflectBitmap, n->surface->transpBitmap};
  for (char* field : fields) {
    if (!field[0]) continue;
    char source[kBitmapNameSize];
    memcpy(source, field, kBitmapNameSize);
    source[kBitmapNameSize - 1] = 0;
    QueueBitmapTransfer(source, field, 0);
  }
  return 1;
}

int PrepareBitmapTransfer(const char* sourcePath, const char* targetPath, TextureGroupNode* tree,
                          int restoreNames) {
  ClearBitmapTransfers();
  SourceFolder = FolderOf(sourcePath);
  TargetFolder = FolderOf(targetPath);
  if (!SourceFolder || !TargetFolder) {
    ClearBitmapTransfers();
    WarningBox(kMsgTextureCaption, kMsgTransferNoMemory);
    return 0;
  }
  if (lstrcmpiA(SourceFolder, TargetFolder) == 0) return 0;
  RestoreNames = restoreNames;
  if (tree && tree->surface && tree->isLast == 0 && tree->next == nullptr) {
    QueueSurfaceFiles(tree);
  } else {
    ForEachSurface(tree, QueueSurfaceFiles);
  }
  return 1;
}

void CopyQueuedBitmaps() {
  while (TransferQueue) {
    BitmapTransfer* t = TransferQueue;
    char sourcePath[MAX_PATH + 64], targetPath[MAX_PATH + 64];
    if (InFolder(SourceFolder, t->source, sourcePath) &&
        InFolder(TargetFolder, t->target, targetPath) && FileExists(sourcePath) &&
        (!FileExists(targetPath) || !SameFileContents(sourcePath, targetPath))) {
      TraceToFile("  Copy bitmap %16s as %16s\n", t->source, t->target);
      CopyFileReplace(sourcePath, targetPath);
    }
    TransferQueue = t->next;
    Free(t);
  }
  ClearBitmapTransfers();
}
