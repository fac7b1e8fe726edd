// The text forms of the texture library: the one-file text layer (a 514-byte line buffer filled
// 512 bytes at a time), the ascii form's writer and reader with the linking of its flat node
// list into a tree, the text listing, and the menu commands 131 and 134 that export them. The
// exports write a work file that replaces the target in one step only when every line was
// written.
#include "textures/textures.h"

#include "core/core.h"
#include "core/sys_check.h"
#include "textures/textures_hooks.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

namespace {

// ---- the text file layer -----------------------------------------------------------------------

HANDLE TextFile = INVALID_HANDLE_VALUE;
char* LineBuffer = nullptr;  // kTextLineRoom bytes
int Have = 0;                // bytes of the file in the buffer
int Taken = 0;               // bytes of them handed out already
bool AtEnd = false;
bool Reading = false;

void FillBuffer() {
  if (Taken > 0) {
    memmove(LineBuffer, LineBuffer + Taken, (size_t)(Have - Taken));
    Have -= Taken;
    Taken = 0;
  }
  while (!AtEnd && Have < kTextReadChunk) {
    DWORD got = 0;
    if (!KX_CHECK(ReadFile(TextFile, LineBuffer + Have, (DWORD)(kTextReadChunk - Have), &got,
                           nullptr)) ||
        got == 0) {
      AtEnd = true;
      break;
    }
    Have += (int)got;
  }
}

// ---- the ascii form's fields ---------------------------------------------------------------------

enum FieldKind { kFloat, kInt, kName };
struct RecordField {
  size_t offset;
  FieldKind kind;
};
#define KX_FIELD(member, kind) {offsetof(SurfaceRecord, member), kind}
const RecordField kRecordFields[] = {
    KX_FIELD(bumpHeight, kFloat),       KX_FIELD(bumpBitmap, kName),
    KX_FIELD(bumpBitmapTag, kInt),      KX_FIELD(bumpSizeX, kFloat),
    KX_FIELD(bumpSizeY, kFloat),        KX_FIELD(surfaceFlags, kInt),
    KX_FIELD(reflectShare, kFloat),     KX_FIELD(metal, kInt),
    KX_FIELD(plasticity, kFloat),       KX_FIELD(diffuse, kFloat),
    KX_FIELD(highT, kFloat),            KX_FIELD(reflectMode, kInt),
    KX_FIELD(reflectColorShare, kFloat), KX_FIELD(reflectColor, kInt),
    KX_FIELD(reflectBitmap, kName),     KX_FIELD(reflectBitmapTag, kInt),
    KX_FIELD(reflectSizeX, kFloat),     KX_FIELD(reflectSizeY, kFloat),
    KX_FIELD(transpRatio, kFloat),      KX_FIELD(transpMode, kInt),
    KX_FIELD(transpColorShare, kFloat), KX_FIELD(transpColor, kInt),
    KX_FIELD(transpBitmap, kName),      KX_FIELD(transpBitmapTag, kInt),
    KX_FIELD(transpSizeX, kFloat),      KX_FIELD(transpSizeY, kFloat),
};
#undef KX_FIELD
static_assert(sizeof kRecordFields / sizeof kRecordFields[0] == 26, "26 record fields");

int WriteRecordLine(const TextureGroupNode* n) {
  const uint8_t* r = (const uint8_t*)n->surface;
  char line[kTextLineRoom] = "";
  size_t used = 0;
  for (const RecordField& f : kRecordFields) {
    char field[64];
    if (f.kind == kFloat) {
      float v;
      memcpy(&v, r + f.offset, sizeof v);
      snprintf(field, sizeof field, "%10.6f, ", (double)v);
    } else if (f.kind == kInt) {
      int32_t v;
      memcpy(&v, r + f.offset, sizeof v);
      snprintf(field, sizeof field, "%ld, ", (long)v);
    } else {
      snprintf(field, sizeof field, "%.15s, ", (const char*)(r + f.offset));
    }
    size_t n2 = strlen(field);
    if (used + n2 >= sizeof line) return 1;
    memcpy(line + used, field, n2 + 1);
    used += n2;
  }
  return TextPrintf("%s%.15s\r\n", line, n->exampleFile);
}

const char* SkipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// A name field into a buffer of room bytes (at most room - 1 characters, else broken); the
// cursor moves behind its comma. Empty names are broken unless allowed.
bool ReadNameField(const char** cursor, char* out, int room, bool allowEmpty) {
  const char* p = SkipBlanks(*cursor);
  const char* end = p;
  while (*end && *end != ',') ++end;
  const char* last = end;
  while (last > p && (last[-1] == ' ' || last[-1] == '\t')) --last;
  int n = (int)(last - p);
  memset(out, 0, (size_t)room);
  if ((n == 0 && !allowEmpty) || n >= room) return false;
  memcpy(out, p, (size_t)n);
  *cursor = *end ? end + 1 : end;
  return true;
}

// The comma behind a number (after blanks), or the line end.
bool FieldEnd(const char** cursor) {
  const char* p = SkipBlanks(*cursor);
  if (*p == ',') {
    *cursor = p + 1;
    return true;
  }
  *cursor = p;
  return *p == 0;
}

bool ReadRecordLine(const char* line, TextureGroupNode* node) {
  uint8_t* r = (uint8_t*)node->surface;
  const char* p = line;
  for (const RecordField& f : kRecordFields) {
    if (f.kind == kName) {
      if (!ReadNameField(&p, (char*)(r + f.offset), kBitmapNameSize, false)) return false;
      continue;
    }
    const char* start = SkipBlanks(p);
    char* end = nullptr;
    if (f.kind == kFloat) {
      float v = (float)strtod(start, &end);
      memcpy(r + f.offset, &v, sizeof v);
    } else {
      int32_t v = (int32_t)strtoll(start, &end, 10);
      memcpy(r + f.offset, &v, sizeof v);
    }
    if (end == start) return false;
    p = end;
    if (!FieldEnd(&p)) return false;
  }
  // the example file closes the line; a line without one leaves it empty
  return ReadNameField(&p, node->exampleFile, kBitmapNameSize, true);
}

// A node line: count, level, name and (new-style) long name.
bool ReadNodeLine(const char* line, TextureGroupNode* node) {
  char* end = nullptr;
  long count = strtol(line, &end, 10);
  if (end == line || !*end) return false;
  const char* p = end + 1;
  long level = strtol(p, &end, 10);
  if (end == p || !*end) return false;
  if (count < -kMaxTextureId - 1 || count > kMaxTextureId || level < 0 || level > kMaxTreeDepth) return false;
  p = SkipBlanks(end + 1);
  const char* nameEnd = p;
  while (*nameEnd && *nameEnd != ',') ++nameEnd;
  int n = (int)(nameEnd - p);
  if (n > kNodeNameSize - 1) n = kNodeNameSize - 1;
  memset(node->name, 0, sizeof node->name);
  memcpy(node->name, p, (size_t)n);
  memset(node->longName, 0, sizeof node->longName);
  if (*nameEnd == ',')
    lstrcpynA(node->longName, SkipBlanks(nameEnd + 1), kNodeLongNameSize);
  else
    lstrcpynA(node->longName, node->name, kNodeLongNameSize);
  node->count = (int32_t)count;
  node->level = (int16_t)level;
  node->id = 0;
  return true;
}

// ---- the export ---------------------------------------------------------------------------------

int WriteNodeLines(TextureGroupNode* list, int depth, bool onlyFirst) {
  int failed = 0;
  const bool oldNames = TextureLibrary.oldNames != 0;
  for (TextureGroupNode* n = list; n && !failed; n = n->next) {
    if (oldNames)
      failed |= TextPrintf("%5ld,%5d, %s\r\n", (long)n->count, depth, n->name);
    else
      failed |= TextPrintf("%5ld,%5d, %s, %s\r\n", (long)n->count, depth, n->name, n->longName);
    if (n->surface && !failed) failed |= WriteRecordLine(n);
    if (n->child && !failed) failed |= WriteNodeLines(n->child, depth + 1, false);
    if (onlyFirst || n->isLast) break;
  }
  return failed;
}

// The library tree loaded for an operation, with one already loaded set aside meanwhile.
struct BorrowedTree {
  TextureGroupNode* kept = nullptr;
  bool loaded = false;
  bool Load() {
    kept = TextureLibrary.tree;
    TextureLibrary.tree = nullptr;
    loaded = LoadTextureTree() != nullptr;
    return loaded;
  }
  void Give() {
    FreeTextureTree();
    TextureLibrary.tree = kept;
  }
};

int ExportFailed(const char* path) {
  MessageByIdf(kMsgWarning, kMsgExportCaption, kMsgExportFailed, 's', path);
  return 0;
}

// A menu command's file dialog on the texture folder; the chosen path, or none.
const char* ChooseTextureFile(bool save, const char* title, const char* filter, const char* ext) {
  const char* folder = GetTextureFolder(nullptr);
  if (!folder) return nullptr;
  char start[MAX_PATH + 64];
  lstrcpynA(start, folder, sizeof start);
  return save ? HookTexSaveFileDlg(MainFrameWindow, title, filter, ext, start, nullptr, nullptr)
              : HookTexOpenFileDlg(MainFrameWindow, title, filter, ext, start, nullptr, nullptr);
}

}  // namespace

// ---- the text file layer -------------------------------------------------------------------------

int TextOpen(const char* path, int mode) {
  if (TextFile != INVALID_HANDLE_VALUE || !path) return 0;
  LineBuffer = (char*)Allocate(kTextLineRoom);
  if (!LineBuffer) return 0;
  Reading = mode == kTextRead;
  TextFile = KX_CHECK_NOT(
      CreateFileA(path, Reading ? GENERIC_READ : GENERIC_WRITE, Reading ? FILE_SHARE_READ : 0,
                  nullptr, Reading ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr),
      INVALID_HANDLE_VALUE);
  if (TextFile == INVALID_HANDLE_VALUE) {
    Free(LineBuffer);
    LineBuffer = nullptr;
    return 0;
  }
  Have = Taken = 0;
  AtEnd = false;
  if (Reading) FillBuffer();
  return 1;
}

void TextClose() {
  if (TextFile != INVALID_HANDLE_VALUE) KX_CHECK(CloseHandle(TextFile));
  TextFile = INVALID_HANDLE_VALUE;
  Free(LineBuffer);
  LineBuffer = nullptr;
  Have = Taken = 0;
}

const char* TextReadLine() {
  if (TextFile == INVALID_HANDLE_VALUE || !Reading) return nullptr;
  FillBuffer();
  if (Have == 0) return nullptr;
  char* line = LineBuffer;
  char* newline = (char*)memchr(line, '\n', (size_t)Have);
  int length;
  if (newline) {
    length = (int)(newline - line);
    Taken = length + 1;
  } else {
    length = Have;  // a piece of a long line, or the last line without its end
    Taken = Have;
  }
  // the terminator goes behind the bytes handed out (the buffer has room behind a full fill);
  // the next fill moves the rest to the front first
  line[length] = 0;
  if (length > 0 && line[length - 1] == '\r') line[--length] = 0;
  return length > 0 ? line : nullptr;
}

int TextPrintf(const char* format, ...) {
  if (TextFile == INVALID_HANDLE_VALUE || Reading) return 1;
  va_list args;
  va_start(args, format);
  int n = vsnprintf(LineBuffer, kTextLineRoom, format, args);
  va_end(args);
  if (n < 0 || n >= kTextLineRoom) return 1;
  DWORD put = 0;
  return KX_CHECK(WriteFile(TextFile, LineBuffer, (DWORD)n, &put, nullptr)) && put == (DWORD)n
             ? 0
             : 1;
}

int TextPrintIndented(int level, const char* format, ...) {
  if (TextFile == INVALID_HANDLE_VALUE || Reading) return 1;
  int blanks = 2 * (level < 0 ? 0 : level);
  if (blanks >= kTextLineRoom) return 1;
  memset(LineBuffer, ' ', (size_t)blanks);
  va_list args;
  va_start(args, format);
  int n = vsnprintf(LineBuffer + blanks, (size_t)(kTextLineRoom - blanks), format, args);
  va_end(args);
  if (n < 0 || n >= kTextLineRoom - blanks) return 1;
  n += blanks;
  DWORD put = 0;
  return KX_CHECK(WriteFile(TextFile, LineBuffer, (DWORD)n, &put, nullptr)) && put == (DWORD)n
             ? 0
             : 1;
}

// ---- the ascii form -------------------------------------------------------------------------------

int ExportTextureText(const char* path, TextureGroupNode* node) {
  if (!GetTextureFolder(nullptr) || !path) return 0;
  BorrowedTree borrowed;
  int variant = kTextVariantPart;
  if (!node) {
    if (!borrowed.Load()) {
      borrowed.Give();
      return ExportFailed(path);
    }
    node = TextureLibrary.tree;
    variant = TextureLibrary.oldNames ? kTextVariantOldNames : kTextVariantWhole;
  }
  char work[MAX_PATH + 64];
  MakeTextureWorkFileName(path, work, sizeof work);
  if (FileExists(work)) KX_CHECK(DeleteFileA(work));
  if (!TextOpen(work, kTextCreate)) {
    // said to the user as every other failure of the export is
    if (borrowed.loaded || borrowed.kept) borrowed.Give();
    return ExportFailed(path);
  }
  // the bitmaps of the node's subtree go beside the file (the node cut off from its siblings)
  TextureGroupNode* next = node->next;
  const uint8_t isLast = node->isLast;
  node->next = nullptr;
  node->isLast = 1;
  char library[MAX_PATH + 64];
  lstrcpynA(library, GetTextureLibraryPath(nullptr), sizeof library);
  PrepareBitmapTransfer(library, path, node, 1);
  node->next = next;
  node->isLast = isLast;
  int failed = TextPrintf("%s%d\r\n", kTextLibraryHeader, variant);
  if (!failed) failed = WriteNodeLines(node, node->level, true);
  TextClose();
  int ok = !failed;
  if (ok && !KX_CHECK(MoveFileExA(work, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)))
    ok = 0;
  if (ok) {
    CopyQueuedBitmaps();
  } else {
    ClearBitmapTransfers();
    if (FileExists(work)) KX_CHECK(DeleteFileA(work));
  }
  if (borrowed.loaded || borrowed.kept) borrowed.Give();
  return ok ? 1 : ExportFailed(path);
}

TextureGroupNode* LinkTextTree(TextureGroupNode* p, TextureGroupNode* previous, int* errors) {
  TextureGroupNode* after = p->next;  // the flat list's order
  if (p->count <= 0) {
    if (previous) previous->next = p;
    return after;
  }
  TextureGroupNode* first = nullptr;
  TextureGroupNode* last = nullptr;
  int taken = 0;
  TextureGroupNode* c = after;
  while (c && taken < p->count && c->level == p->level + 1) {
    TextureGroupNode* behind = c->count > 0 ? LinkTextTree(c, nullptr, errors) : c->next;
    if (*errors) return nullptr;
    if (last) {
      last->next = c;
      last->isLast = 0;
    } else {
      first = c;
    }
    last = c;
    ++taken;
    c = behind;
  }
  if (taken < p->count || (c && c->level > p->level)) {
    ++*errors;
    return nullptr;
  }
  if (previous) previous->next = p;
  last->isLast = 1;
  last->next = p;
  p->child = first;
  p->next = c;
  return c;
}

TextureGroupNode* ReadTextureText(const char* path) {
  if (!TextOpen(path, kTextRead)) return nullptr;
  std::vector<TextureGroupNode*> nodes;
  const char* line = TextReadLine();
  bool ok = line && strncmp(line, kTextLibraryHeader, kTextLibraryHeaderLength) == 0;
  while (ok && (line = TextReadLine()) != nullptr) {
    TextureGroupNode* n = NewTreeNode();
    if (!n) {
      ok = false;
      break;
    }
    if (!ReadNodeLine(line, n)) {
      Free(n);
      break;  // a line that is no node line ends the file for the reader
    }
    if (n->count < 0) {
      n->surface = (SurfaceRecord*)Allocate(sizeof(SurfaceRecord));
      const char* record = n->surface ? TextReadLine() : nullptr;
      if (n->surface) memset(n->surface, 0, sizeof(SurfaceRecord));
      if (!record || !ReadRecordLine(record, n)) {
        TraceToFile("ReadTextureText: broken record of %s in %s\n", n->name, path);
        Free(n->surface);
        Free(n);
        break;  // reading stops; the broken node is dropped
      }
    }
    if (!nodes.empty()) nodes.back()->next = n;
    nodes.push_back(n);
  }
  TextClose();
  int errors = ok ? 0 : 1;
  TextureGroupNode* previous = nullptr;
  for (TextureGroupNode* p = nodes.empty() ? nullptr : nodes[0]; p && !errors;) {
    TextureGroupNode* behind = LinkTextTree(p, previous, &errors);
    previous = p;
    if (!behind) {
      if (!errors) {
        p->isLast = 1;
        p->next = nullptr;
      }
      break;
    }
    p = behind;
  }
  if (errors || nodes.empty()) {
    if (!nodes.empty()) TraceToFile("ReadTextureText: %s is no tree of groups\n", path);
    for (TextureGroupNode* n : nodes) {
      Free(n->surface);
      Free(n);
    }
    return nullptr;
  }
  return nodes[0];
}

// ---- the text listing -------------------------------------------------------------------------------

namespace {

int ListNodes(TextureGroupNode* list) {
  int failed = 0;
  for (TextureGroupNode* n = list; n && !failed; n = n->next) {
    if (n->surface)
      failed |= TextPrintIndented(n->level, " %16s n=%4ld id=%4ld level=%2d exam=%s\r\n", n->name,
                                  (long)n->count, (long)n->id, n->level, n->exampleFile);
    else
      failed |= TextPrintIndented(n->level, "[%s] n=%4ld id=%4ld level=%2d\r\n", n->name,
                                  (long)n->count, (long)n->id, n->level);
    if (n->child && !failed) failed |= ListNodes(n->child);
    if (n->isLast) break;
  }
  return failed;
}

}  // namespace

int WriteTextureListing(const char* path) {
  if (!TextOpen(path, kTextCreate)) return 0;
  int failed = 0;
  BorrowedTree borrowed;
  if (borrowed.Load()) failed |= ListNodes(TextureLibrary.tree);
  const TextureLibraryState& t = TextureLibrary;
  if (!failed) failed |= TextPrintf("Default= %4ld\r\n", (long)t.defaultId);
  if (!failed) failed |= TextPrintf("Userdef= %4ld\r\n", (long)t.firstUserId);
  if (!failed) failed |= TextPrintf("Undef=   %4ld\r\n", (long)t.idCount);
  borrowed.Give();
  TextClose();
  return !failed;
}

// ---- menu commands 131 and 134 ------------------------------------------------------------------

void ExportTextureTextCmd() {
  const char* chosen = ChooseTextureFile(true, "Export Texture Library",
                                         "Ascii Form Texture Library (*.srf)\0*.srf\0", "srf");
  if (!chosen) return;
  char path[MAX_PATH];
  lstrcpynA(path, chosen, sizeof path);
  HookTexBeginBusy();
  ExportTextureText(path, nullptr);
  HookTexEndBusy();
}

void ExportTextureListingCmd() {
  const char* chosen = ChooseTextureFile(true, "Export Texture Library",
                                         "Text Form Texture Library (*.txt)\0*.txt\0", "txt");
  if (!chosen) return;
  char path[MAX_PATH];
  lstrcpynA(path, chosen, sizeof path);
  HookTexBeginBusy();
  WriteTextureListing(path);
  HookTexEndBusy();
}
