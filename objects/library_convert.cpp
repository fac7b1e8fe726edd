// The conversion of a whole object library into the current element layout (the command-line
// switch /rl): every live entry of X.lib and X.new is written in id order into the companion
// X.xxx, each element read and written again. The library's own files are only read.
#include "objects/library_file.h"

#include "objects/objects.h"

#include <string.h>
#include <time.h>

#include "colour/colour.h"
#include "core/core.h"
#include "core/sys_check.h"
#include "model/selection.h"

static void PathWithExt(const OpenLib* library, const char* extension, char* out) {
  lstrcpynA(out, library->path, MAX_PATH);
  size_t n = strlen(out);
  if (n >= 3) memcpy(out + n - 3, extension, 3);
}

static bool IsFile(const char* path) {
  DWORD a = GetFileAttributesA(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

static LONG Seek(HFILE file, LONG offset, int origin) {
  return KX_CHECK_NOT(_llseek(file, offset, origin), HFILE_ERROR);
}

static void Close(HFILE file) {
  if (file != HFILE_ERROR) KX_CHECK_NOT(_lclose(file), HFILE_ERROR);
}

// The element whose body follows the head just read, written anew into the scratch file; its
// length, or -1.
static int32_t WriteElementAgain(HFILE in, const OpenLib* library, const LibEntry* entry,
                                 const char* scratch) {
  OpenedLibElem* element = ReadLibraryElem(in, library->path, entry->head.name, entry);
  if (!element || !element->root) {
    if (element) FreeOpenedLibElem(element);
    return -1;
  }
  memcpy(&element->context.origin, entry->head.origin, sizeof element->context.origin);
  element->root->flags = entry->head.kind == kLibSymbols ? 0x80000000u : 0;
  SwapModelContext(&element->context);
  // the root is written as the element itself, not as an instance of it
  LINK* libName = element->root->libName;
  element->root->libName = nullptr;
  CollectSelNodesOf(element->root);
  int written = WriteSelectionBody(scratch, library->path, entry->head.name);
  FreeSelLists();
  element->root->libName = libName;
  SwapModelContext(&element->context);
  ClearLibColors(element, 1);
  FreeOpenedLibElem(element);
  if (!written) return -1;
  HFILE body = OpenLibFile(scratch, OF_READ);
  if (body == HFILE_ERROR) return -1;
  LONG end = Seek(body, 0, FILE_END);
  Close(body);
  return end == HFILE_ERROR ? -1 : (int32_t)end;
}

// Appends the entry's head (and, for an element, the body in the scratch file) to the output.
static int WriteConverted(HFILE out, LibEntryHead head, const char* scratch, int32_t bodyLength) {
  head.zero7 = 0;
  head.format = kLibFormat;
  head.date = (int32_t)time(nullptr);
  head.offset = Seek(out, 0, FILE_CURRENT);
  if (bodyLength >= 0) head.length = bodyLength + (int32_t)sizeof head;
  if (!WriteLibBytes(out, &head, sizeof head)) return 0;
  if (bodyLength <= 0) return 1;
  HFILE body = OpenLibFile(scratch, OF_READ);
  if (body == HFILE_ERROR) return 0;
  int ok = CopyLibBytes(body, out, bodyLength);
  Close(body);
  return ok;
}

struct ConvertTarget {
  OpenLib* library;
  HFILE out;
  const char* scratch;
};

// A live entry written into the converted library: an element read and written again.
static int ConvertLiveEntry(HFILE in, LibEntryHead* head, LibEntry* entry, const char* source,
                            void* data) {
  ConvertTarget* t = static_cast<ConvertTarget*>(data);
  int32_t body = -1;
  if (!(head->kind & kLibGroupKind) && head->length > (int32_t)sizeof *head) {
    body = WriteElementAgain(in, t->library, entry, t->scratch);
    if (body < 0) {
      ReportLibError("Element", source);
      return 0;
    }
  }
  if (WriteConverted(t->out, *head, t->scratch, body)) return 1;
  ++LibErrorCount;
  return 0;
}

static int ConvertEntries(OpenLib* library, HFILE out, const char* lib, const char* news,
                          const char* scratch) {
  HFILE in = OpenLibFile(lib, OF_READ);
  if (in == HFILE_ERROR) return 0;
  LibFileHeader head;
  if (ReadLibBytes(in, &head, sizeof head, lib)) {
    if (!CheckLibHeader(library, &head)) ReportLibError("InvalidLib", lib);
    // a model's private library is no library to convert
    else if (head.format & 0x10000) ReportLibError("Private library", lib);
  }
  int live = 0;
  for (LibEntry* e = library->entries; e; e = e->next) live += e->head.status != 0;
  head.count = live;
  if (!LibErrorCount) {
    WriteLibBytes(out, &head, sizeof head);
    ConvertTarget target = {library, out, scratch};
    ReadEntryHeadsAgain(library, &in, lib, news, ConvertLiveEntry, &target);
  }
  Close(in);
  return !LibErrorCount;
}

int ConvertLibraryFile(const char* path) {
  LibErrorCount = 0;
  if (!path || !OpenLibrary(path)) {
    TraceToFile("ConvertLibraryFile: '%s' cannot be opened as a library\n", path ? path : "");
    return 0;
  }
  OpenLib* library = CurLibrary;
  char lib[MAX_PATH], news[MAX_PATH], scratch[MAX_PATH], output[MAX_PATH];
  PathWithExt(library, "lib", lib);
  PathWithExt(library, "new", news);
  PathWithExt(library, "tmp", scratch);
  PathWithExt(library, "xxx", output);
  int live = OrderEntriesById(library);
  if (IsFile(output)) KX_CHECK(DeleteFileA(output));
  HFILE out = OpenLibFile(output, OF_CREATE | OF_WRITE);
  if (out == HFILE_ERROR) return 0;
  int ok = ConvertEntries(library, out, lib, news, scratch);
  Close(out);
  if (IsFile(scratch)) KX_CHECK(DeleteFileA(scratch));
  // an unfinished conversion leaves no output that could pass for a library
  if (!ok && IsFile(output)) KX_CHECK(DeleteFileA(output));
  TraceToFile("ConvertLibraryFile(%s): %d live entries, %s\n", lib, live,
              ok ? "converted" : "not converted");
  return ok;
}
