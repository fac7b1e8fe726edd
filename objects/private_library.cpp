// The private object library that travels with each model: copies of the library elements its
// instances were made from, kept in a work file beside the model ($name.lib) while the model is
// open, appended to the model file as a section when it is saved (only the entries the model's
// objects use) and copied out again when the model is opened. Owns the private library's
// names, its entry list and the object library file records it reads and writes.
#include "objects/private_library.h"

#include "objects/objects.h"

#include <stdio.h>
#include <string.h>
#include <time.h>

#include "core/core.h"
#include "core/sys_check.h"
#include "modelfile/modelfile.h"

PrivateLibrary PrivateLib;

static const char kLibHeaderText[] = "Kormanexa ObjLib 1.10";

// ---- checked file primitives ---------------------------------------------------------------------

// A short read (the end of a damaged file) is the caller's to judge; only the calls' own
// failures are traced.
static bool ReadBytes(HFILE h, void* buffer, UINT count) {
  return KX_CHECK_NOT(_lread(h, buffer, count), (UINT)HFILE_ERROR) == count;
}
static bool WriteBytes(HFILE h, const void* buffer, UINT count) {
  return KX_CHECK_NOT(_lwrite(h, (LPCCH)buffer, count), (UINT)HFILE_ERROR) == count;
}
static LONG Seek(HFILE h, LONG offset, int origin) {
  return KX_CHECK_NOT(_llseek(h, offset, origin), HFILE_ERROR);
}
static LONG FileEnd(HFILE h) {
  LONG here = Seek(h, 0, FILE_CURRENT);
  LONG end = Seek(h, 0, FILE_END);
  Seek(h, here, FILE_BEGIN);
  return end;
}
static void Close(HFILE h) { KX_CHECK_NOT(_lclose(h), HFILE_ERROR); }

int CopyLibBytes(int32_t from, int32_t to, int32_t count) {
  char buffer[512];
  while (count > 0) {
    UINT piece = count < (int32_t)sizeof buffer ? (UINT)count : (UINT)sizeof buffer;
    if (!ReadBytes((HFILE)from, buffer, piece) || !WriteBytes((HFILE)to, buffer, piece)) return 0;
    count -= (int32_t)piece;
  }
  return 1;
}

// ---- file names --------------------------------------------------------------------------------

void SplitFileName(const char* path, int* length, int* nameAt, int* dotAt) {
  int n = (int)strlen(path), start = 0;
  for (int i = 0; i < n; ++i)
    if (path[i] == '\\') start = i + 1;
  if (start == 0 && n >= 2 && path[1] == ':') start = 2;
  int dot = n;
  for (int i = start; i < n; ++i)
    if (path[i] == '.') dot = i;
  *length = n;
  *nameAt = start;
  *dotAt = dot;
}

int MakePrivateLibNames(const char* modelPath, char* companion, char* work) {
  int length = 0, nameAt = 0, dotAt = 0;
  SplitFileName(modelPath, &length, &nameAt, &dotAt);
  if (dotAt + 5 >= MAX_PATH) return 0;
  memcpy(companion, modelPath, (size_t)dotAt);
  strcpy(companion + dotAt, ".lib");
  memcpy(work, modelPath, (size_t)nameAt);
  work[nameAt] = '$';
  memcpy(work + nameAt + 1, modelPath + nameAt, (size_t)(dotAt - nameAt));
  strcpy(work + dotAt + 1, ".lib");
  return 1;
}

// ---- the entry list ------------------------------------------------------------------------------

static void FreeEntries(LibEntry* e) {
  while (e) {
    LibEntry* next = e->next;
    Free(e);
    e = next;
  }
}

void ClosePrivateLibrary() {
  if (PrivateLib.work[0]) DeleteFileA(PrivateLib.work);
  FreeEntries(PrivateLib.entries);
  memset(&PrivateLib, 0, sizeof PrivateLib);
}

void DeletePrivateLibrary() { ClosePrivateLibrary(); }

void FillLibHeader(LibFileHeader* head, int32_t count) {
  memset(head, 0, sizeof *head);
  memcpy(head->tag, "HEAD", 4);
  head->count = count;
  head->format = kPrivateLibFormat;
  strcpy(head->text, kLibHeaderText);
}

// Reads the library file open in h (its head and every entry head to the end) into a new
// entry list; 1, or 0 for a file that is not a sound library (the list is then empty).
int ReadLibraryFile(int32_t file, LibEntry** list) {
  HFILE h = (HFILE)file;
  *list = nullptr;
  LONG end = FileEnd(h);
  LibFileHeader head;
  if (end < (LONG)sizeof head || Seek(h, 0, FILE_BEGIN) != 0 || !ReadBytes(h, &head, sizeof head) ||
      memcmp(head.tag, "HEAD", 4) != 0) {
    TraceToFile("Liberror: InvalidLib\n");
    return 0;
  }
  char text[sizeof head.text + 1];
  memcpy(text, head.text, sizeof head.text);
  text[sizeof head.text] = 0;
  if (!LibHeaderTextAccepted(text)) {
    TraceToFile("Liberror: InvalidLib\n");
    return 0;
  }
  int32_t count = 0, id = 0;
  const char* fault = ReadEntryHeads(h, (LONG)sizeof head, end, list, 0, &id, &count);
  if (!fault && count != head.count) fault = "Entry-number Error";
  if (fault) {
    TraceToFile("Liberror: %s\n", fault);
    FreeEntries(*list);
    *list = nullptr;
    return 0;
  }
  return 1;
}

// ---- starting, loading ------------------------------------------------------------------------------

// The work file is made when the first entry arrives: a model without private entries leaves
// no file beside it.
const char* StartPrivateLibrary(const char* modelPath) {
  ClosePrivateLibrary();
  if (!modelPath || !MakePrivateLibNames(modelPath, PrivateLib.companion, PrivateLib.work)) {
    memset(&PrivateLib, 0, sizeof PrivateLib);
    return nullptr;
  }
  DeleteFileA(PrivateLib.work);
  PrivateLib.open = 1;
  return PrivateLib.work;
}

int RestartPrivateLibrary() {
  if (!PrivateLib.open) {
    TraceToFile("Restarting Private Library failed!!!\n");
    return 0;
  }
  char companion[MAX_PATH];
  lstrcpynA(companion, PrivateLib.companion, MAX_PATH);
  return StartPrivateLibrary(companion) != nullptr;
}

// Copies count bytes at offset of the open file into a new file at path; 1 when copied.
static int CopyOut(HFILE from, LONG offset, int32_t count, const char* path) {
  OFSTRUCT of;
  HFILE to = KX_CHECK_NOT(OpenFile(path, &of, OF_CREATE | OF_WRITE), HFILE_ERROR);
  if (to == HFILE_ERROR) return 0;
  int ok = Seek(from, offset, FILE_BEGIN) == offset && CopyLibBytes(from, to, count);
  Close(to);
  if (!ok) KX_CHECK(DeleteFileA(path));
  return ok;
}

// Opens the work file as the private library: 1, or 0 for a damaged file (reported).
static int OpenWorkFile() {
  OFSTRUCT of;
  HFILE h = KX_CHECK_NOT(OpenFile(PrivateLib.work, &of, OF_READ), HFILE_ERROR);
  LibEntry* list = nullptr;
  int ok = h != HFILE_ERROR && ReadLibraryFile(h, &list);
  if (h != HFILE_ERROR) Close(h);
  if (!ok) return 0;
  for (LibEntry* e = list; e; e = e->next) e->head.flags |= kLibEntryPrivate;
  PrivateLib.entries = list;
  PrivateLib.open = 1;
  return 1;
}

const char* LoadModelLibrary(int32_t file, int32_t headerOffset, const char* modelPath) {
  ClosePrivateLibrary();
  if (!modelPath || !MakePrivateLibNames(modelPath, PrivateLib.companion, PrivateLib.work)) {
    memset(&PrivateLib, 0, sizeof PrivateLib);
    return nullptr;
  }
  DeleteFileA(PrivateLib.work);
  HFILE h = (HFILE)file;
  bool copied = false, damaged = false;
  int32_t offset = 0, length = 0;
  if (file != HFILE_ERROR && ReadModelHeader(file, headerOffset, &offset, &length) != 0) {
    LONG here = Seek(h, 0, FILE_CURRENT);
    LONG end = FileEnd(h);
    // a section that does not lie inside the file is damaged
    if (offset <= headerOffset || length < (int32_t)sizeof(LibFileHeader) || offset > end ||
        length > end - offset)
      damaged = true;
    else
      copied = CopyOut(h, offset, length, PrivateLib.work) != 0;
    Seek(h, here, FILE_BEGIN);
  }
  const char* source = modelPath;  // where the library was taken from, for the message
  if (!copied && !damaged) {
    OFSTRUCT of;
    if (OpenFile(PrivateLib.companion, &of, OF_EXIST) != HFILE_ERROR) {
      copied = KX_CHECK(CopyFileA(PrivateLib.companion, PrivateLib.work, FALSE)) != 0;
      source = PrivateLib.companion;
    }
  }
  if (copied && !OpenWorkFile()) damaged = true;
  if (damaged) {
    // the model itself is read all the same; its objects look for their elements elsewhere
    MessageByIdf(kMsgWarning, kMsgLibCaption, kMsgLibDamaged, 's', source);
    DeleteFileA(PrivateLib.work);
    copied = false;
  }
  PrivateLib.open = 1;
  return PrivateLib.work;
}

// ---- saving -------------------------------------------------------------------------------------

static int CountObjectUse(Node* node) {
  OBJCT* o = static_cast<OBJCT*>(node);
  if (!o->libName || !o->elemName) return 1;
  const char* lib = GetTextStr(o->libName);
  const char* elem = GetTextStr(o->elemName);
  int32_t key = o->params ? o->params->key : 0;
  for (LibEntry* e = PrivateLib.entries; e; e = e->next)
    if (e->head.status && !(e->head.kind & kLibGroupKind) && e->key == key &&
        lstrcmpiA(e->sourcePath, lib) == 0 && lstrcmpiA(e->sourceName, elem) == 0) {
      ++e->uses;
      break;
    }
  return 1;
}

int CountPrivateUses() {
  for (LibEntry* e = PrivateLib.entries; e; e = e->next) e->uses = 0;
  DoAllNode(&ModelHead, CountObjectUse, kMaskObjct, kWalkDescend);
  int used = 0;
  for (LibEntry* e = PrivateLib.entries; e; e = e->next) {
    if (!e->uses || (e->head.kind & kLibGroupKind)) continue;
    ++used;
    for (LibEntry* g = PrivateLib.entries; g; g = g->next)
      if (g->head.status && (g->head.kind & kLibGroupKind) && g->head.group == e->head.group) {
        if (!g->uses++) ++used;
        break;
      }
  }
  return used;
}

int SaveModelLibrary(int32_t file, int32_t headerOffset) {
  if (!PrivateLib.open) return 1;
  int used = CountPrivateUses();
  // a model that uses no private element carries no section: its header words stay 0
  if (!used) return 1;
  HFILE out = (HFILE)file;
  OFSTRUCT of;
  HFILE in = KX_CHECK_NOT(OpenFile(PrivateLib.work, &of, OF_READ), HFILE_ERROR);
  if (in == HFILE_ERROR) {
    MessageByIdf(kMsgWarning, kMsgLibCaption, kMsgLibNoWorkFile, 's', PrivateLib.work);
    return 0;
  }
  LONG start = Seek(out, 0, FILE_END);
  LibFileHeader head;
  FillLibHeader(&head, used);
  int ok = start != HFILE_ERROR && WriteBytes(out, &head, sizeof head);
  for (LibEntry* e = PrivateLib.entries; e && ok; e = e->next) {
    if (!e->uses) continue;
    LibEntryHead h = e->head;
    memcpy(h.tag, "ELEM", 4);
    h.flags = (uint8_t)(h.flags & ~kLibEntryPrivate);
    h.offset = Seek(out, 0, FILE_CURRENT) - start;
    ok = WriteBytes(out, &h, sizeof h);
    int32_t rest = e->head.length - (int32_t)sizeof h;
    if (ok && rest > 0)
      ok = Seek(in, e->head.offset + (LONG)sizeof h, FILE_BEGIN) ==
               e->head.offset + (LONG)sizeof h &&
           CopyLibBytes(in, file, rest);
  }
  Close(in);
  LONG length = ok ? Seek(out, 0, FILE_END) - start : 0;
  if (ok) ok = PatchModelHeader(file, headerOffset, start, length);
  if (!ok) {
    MessageByIdf(kMsgWarning, kMsgLibCaption, kMsgLibNotWritten, 's', PrivateLib.work);
    return 0;
  }
  return 1;
}

// ---- adding entries -----------------------------------------------------------------------------

// The file name of a path without folder and extension, cut to 19 characters.
static void LibraryTitle(const char* path, char* title) {
  int length = 0, nameAt = 0, dotAt = 0;
  SplitFileName(path, &length, &nameAt, &dotAt);
  int n = dotAt - nameAt;
  if (n > 19) n = 19;
  memcpy(title, path + nameAt, (size_t)n);
  title[n] = 0;
}

static bool LiveNameTaken(uint8_t kind, const char* name) {
  for (LibEntry* e = PrivateLib.entries; e; e = e->next)
    if (e->head.status && e->head.kind == kind && lstrcmpiA(e->head.name, name) == 0) return true;
  return false;
}

void UniquePrivateName(const char* name, uint8_t kind, char* buffer) {
  lstrcpynA(buffer, name, 20);
  char base[20];
  lstrcpynA(base, buffer, sizeof base);
  for (int n = 0; LiveNameTaken(kind, buffer); ++n) {
    char suffix[16];
    snprintf(suffix, sizeof suffix, "~%d", n);
    size_t keep = strlen(base);
    if (keep + strlen(suffix) > 19) keep = 19 - strlen(suffix);
    memcpy(buffer, base, keep);
    strcpy(buffer + keep, suffix);
  }
}

// Links a new node into the entry list after the last entry whose name sorts before its name.
static void LinkByName(LibEntry* node) {
  LibEntry** at = &PrivateLib.entries;
  LibEntry** after = at;
  for (LibEntry* e = PrivateLib.entries; e; e = e->next) {
    if (lstrcmpiA(e->head.name, node->head.name) < 0) after = &e->next;
  }
  node->next = *after;
  *after = node;
}

static int32_t NextPrivateId() {
  int32_t id = 0;
  for (LibEntry* e = PrivateLib.entries; e; e = e->next)
    if (e->id >= id) id = e->id + 1;
  return id;
}

// Appends one entry (head, then its parameter block when path is given, then count bytes of
// the open source file from its position) to the work file, made with an empty head when it
// does not exist, and counts it in the head. The new node, or null (the file cut back).
static LibEntry* AppendToWorkFile(const LibEntryHead* head, int32_t key, const char* path,
                                      const char* sourceName, HFILE source, int32_t count) {
  OFSTRUCT of;
  HFILE h =
      OpenFile(PrivateLib.work, &of, OF_EXIST) != HFILE_ERROR
          ? KX_CHECK_NOT(OpenFile(PrivateLib.work, &of, OF_READWRITE), HFILE_ERROR)
          : KX_CHECK_NOT(OpenFile(PrivateLib.work, &of, OF_CREATE | OF_READWRITE), HFILE_ERROR);
  if (h == HFILE_ERROR) {
    MessageByIdf(kMsgWarning, kMsgLibCaption, kMsgLibNoWorkFile, 's', PrivateLib.work);
    return nullptr;
  }
  LibFileHeader fileHead;
  LONG end = Seek(h, 0, FILE_END);
  if (end < (LONG)sizeof fileHead) {
    // a new work file: its head first
    FillLibHeader(&fileHead, 0);
    Seek(h, 0, FILE_BEGIN);
    if (!WriteBytes(h, &fileHead, sizeof fileHead)) {
      Close(h);
      KX_CHECK(DeleteFileA(PrivateLib.work));
      return nullptr;
    }
    end = (LONG)sizeof fileHead;
  }
  LibEntry* node = (LibEntry*)Allocate(sizeof(LibEntry));
  bool ok = node != nullptr;
  if (node) {
    memset(node, 0, sizeof *node);
    node->head = *head;
    node->head.offset = end;
    node->key = key;
    if (path) lstrcpynA(node->sourcePath, path, sizeof node->sourcePath);
    if (sourceName) lstrcpynA(node->sourceName, sourceName, sizeof node->sourceName);
    ok = Seek(h, end, FILE_BEGIN) == end && WriteBytes(h, &node->head, sizeof node->head);
    if (ok && path) {
      int32_t blockLength = (int32_t)strlen(node->sourcePath) + 1 + 24;
      ok = WriteBytes(h, &blockLength, 4) && WriteBytes(h, &key, 4) &&
           WriteBytes(h, node->sourcePath, (UINT)strlen(node->sourcePath) + 1) &&
           WriteBytes(h, node->sourceName, sizeof node->sourceName);
    }
    if (ok && count > 0) ok = CopyLibBytes(source, h, count) != 0;
    // the head counts every entry of the file, so that the work file stays a library
    int32_t entries = 0;
    if (ok)
      ok = Seek(h, 8, FILE_BEGIN) == 8 && ReadBytes(h, &entries, 4) && ++entries > 0 &&
           Seek(h, 8, FILE_BEGIN) == 8 && WriteBytes(h, &entries, 4);
  }
  Close(h);
  if (!ok) {
    CutLibFile(PrivateLib.work, end);
    Free(node);
    return nullptr;
  }
  node->head.flags |= kLibEntryPrivate;
  node->id = NextPrivateId();
  LinkByName(node);
  return node;
}

// The private group of the library whose path is given: the first group of that name, else a
// new one with the next group number; its number, or 0 on failure.
static int32_t PrivateGroup(const char* libraryPath, uint8_t kind) {
  char title[20];
  LibraryTitle(libraryPath, title);
  int32_t highest = 1;
  for (LibEntry* e = PrivateLib.entries; e; e = e->next) {
    if (!e->head.status || !(e->head.kind & kLibGroupKind)) continue;
    if (e->head.kind == (uint8_t)(kind | kLibGroupKind) && lstrcmpiA(e->head.name, title) == 0)
      return e->head.group;
    if (e->head.group > highest) highest = e->head.group;
  }
  LibEntryHead head;
  memset(&head, 0, sizeof head);
  memcpy(head.tag, "ELEM", 4);
  head.kind = (uint8_t)(kind | kLibGroupKind);
  head.status = 1;
  head.group = highest + 1;
  head.format = 200;
  head.length = (int32_t)sizeof head;
  head.date = (int32_t)time(nullptr);
  memcpy(head.name, title, strlen(title) + 1);
  return AppendToWorkFile(&head, 0, nullptr, nullptr, HFILE_ERROR, 0) ? highest + 1 : 0;
}

int AddPrivateEntryFrom(const char* sourceFile, const LibEntry* entry, const char* libraryPath,
                        uint8_t flags) {
  if (!PrivateLib.open || !entry || (entry->head.flags & kLibEntryPrivate) ||
      (entry->head.kind & kLibGroupKind) || !entry->head.status)
    return 0;
  // the first source of an element copied from another private copy stays its source
  char path[MAX_PATH], name[20];
  if (entry->head.flags & kLibEntryParams) {
    lstrcpynA(path, entry->sourcePath, sizeof path);
    lstrcpynA(name, entry->sourceName, sizeof name);
  } else {
    char companion[MAX_PATH], work[MAX_PATH];
    if (!MakePrivateLibNames(libraryPath, companion, work)) return 0;
    lstrcpynA(path, companion, sizeof path);
    lstrcpynA(name, entry->head.name, sizeof name);
  }
  TraceToFile("AddPrivateEntry(%s of %s)\n", name, path);
  int32_t key = 0;
  for (LibEntry* e = PrivateLib.entries; e; e = e->next) {
    if (e->head.kind != entry->head.kind || lstrcmpiA(e->sourcePath, path) != 0 ||
        lstrcmpiA(e->sourceName, name) != 0)
      continue;
    if (e->head.date == entry->head.date) {
      TraceToFile("AddPrivateEntry: already added\n");
      return 1;
    }
    if (e->key + 1 > key) key = e->key + 1;
  }
  int32_t group = PrivateGroup(path, (uint8_t)(entry->head.kind & ~kLibGroupKind));
  if (!group) return 0;
  OFSTRUCT of;
  HFILE source = KX_CHECK_NOT(OpenFile(sourceFile, &of, OF_READ), HFILE_ERROR);
  if (source == HFILE_ERROR) {
    MessageByIdf(kMsgWarning, kMsgLibCaption, kMsgLibNoWorkFile, 's', sourceFile);
    return 0;
  }
  LONG bodyAt = entry->head.offset + (LONG)sizeof(LibEntryHead);
  int32_t body = entry->head.length - (int32_t)sizeof(LibEntryHead);
  bool ok = Seek(source, bodyAt, FILE_BEGIN) == bodyAt;
  if (ok && (entry->head.flags & kLibEntryParams)) {
    int32_t blockLength = 0, sourceKey = 0;
    ok = ReadBytes(source, &blockLength, 4) && ReadBytes(source, &sourceKey, 4) &&
         blockLength >= 4 && blockLength <= body - 4 &&
         Seek(source, blockLength - 4, FILE_CURRENT) != HFILE_ERROR;
    body -= 4 + blockLength;
    key = sourceKey;
  }
  LibEntry* added = nullptr;
  if (ok) {
    LibEntryHead head = entry->head;
    memcpy(head.tag, "ELEM", 4);
    head.status = 1;
    head.flags = (uint8_t)(head.flags | flags | kLibEntryParams | kLibEntryPrivate);
    head.group = group;
    head.length = body + (int32_t)sizeof head + 28 + (int32_t)strlen(path) + 1;
    char unique[20];
    UniquePrivateName(entry->head.name, entry->head.kind, unique);
    memset(head.name, 0, sizeof head.name);
    memcpy(head.name, unique, strlen(unique) + 1);
    added = AppendToWorkFile(&head, key, path, name, source, body);
  }
  Close(source);
  if (!added) return 0;
  PrivateLib.changed = 1;
  TraceToFile("AddPrivateEntry: added as %s of %s\n", added->head.name, path);
  return 1;
}

int MergePrivateLibrary(int32_t file, int32_t headerOffset, const char* modelPath) {
  if (!PrivateLib.open || file == HFILE_ERROR || !modelPath) return 0;
  int32_t offset = 0, length = 0;
  if (!ReadModelHeader(file, headerOffset, &offset, &length)) return 0;
  HFILE h = (HFILE)file;
  LONG here = Seek(h, 0, FILE_CURRENT);
  LONG end = FileEnd(h);
  char temp[MAX_PATH];
  int length0 = 0, nameAt = 0, dotAt = 0;
  SplitFileName(modelPath, &length0, &nameAt, &dotAt);
  if ((size_t)nameAt + sizeof "TempPrivLib.lib" > sizeof temp) return 0;
  memcpy(temp, modelPath, (size_t)nameAt);
  strcpy(temp + nameAt, "TempPrivLib.lib");
  DeleteFileA(temp);
  bool copied = offset > headerOffset && length >= (int32_t)sizeof(LibFileHeader) &&
                offset <= end && length <= end - offset && CopyOut(h, offset, length, temp);
  Seek(h, here, FILE_BEGIN);
  LibEntry* list = nullptr;
  if (copied) {
    OFSTRUCT of;
    HFILE t = KX_CHECK_NOT(OpenFile(temp, &of, OF_READ), HFILE_ERROR);
    copied = t != HFILE_ERROR && ReadLibraryFile(t, &list);
    if (t != HFILE_ERROR) Close(t);
  }
  if (!copied) {
    DeleteFileA(temp);
    MessageByIdf(kMsgWarning, kMsgLibCaption, kMsgLibDamaged, 's', modelPath);
    return 0;
  }
  for (LibEntry* e = list; e; e = e->next)
    if (e->head.status && !(e->head.kind & kLibGroupKind)) AddPrivateEntryFrom(temp, e, temp, 0);
  FreeEntries(list);
  KX_CHECK(DeleteFileA(temp));
  return 1;
}
