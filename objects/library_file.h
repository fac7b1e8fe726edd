// Object library files: the file head and entry head records, the entry node kept in memory,
// the open libraries with the current library, entry and kind, and the operations that open,
// list, append to, delete from, rewrite and close library files (X.lib with its companions
// X.new, X.tmp and X.old) and read element bodies.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "model/model.h"

#pragma pack(push, 1)
// The head of a library file: "HEAD", the number of entries that follow, the format number and
// the header text.
struct LibFileHeader {
  char tag[4];
  int32_t zero4;
  int32_t count;
  int32_t zero12;
  int32_t format;
  char zero20[9];
  char text[22];
};
// The head of one entry: kind (bit 0x80 a group), status (1 live), flags, group number, format,
// the length of the whole entry, its offset in its file, the date, the element's origin frame and
// view, and the name.
struct LibEntryHead {
  char tag[4];
  uint8_t kind;
  uint8_t status;
  uint8_t flags;
  uint8_t zero7;
  int32_t group;
  int32_t zero12;
  int32_t zero16;
  int32_t format;
  int32_t zero24;
  int32_t length;
  int32_t offset;
  int32_t date;
  uint8_t origin[72];
  uint8_t view[156];
  char name[20];
};
#pragma pack(pop)
static_assert(sizeof(LibFileHeader) == 51, "a library file head is 51 bytes");
static_assert(sizeof(LibEntryHead) == 288, "a library entry head is 288 bytes");

const int32_t kLibFormat = 200;
const uint8_t kLibEntryImported = 0x02, kLibEntryParams = 0x04, kLibEntryKeyed = 0x08,
              kLibEntryPrivate = 0x10, kLibGroupKind = 0x80;
const uint8_t kLibObjects = 1, kLibSymbols = 2;
const int kLibNameChars = 19;  // element and group names, without the terminating zero
const int kMsgLibCaption = 9137, kMsgLibMemory = 9001, kMsgLibWrite = 9004, kMsgLibOpen = 9005,
          kMsgLibElemCaption = 9124, kMsgLibNotRewritten = 9125, kMsgLibDamagedFile = 9370;

// One entry of a library in memory: a copy of its head (status 0 once superseded or deleted),
// where it lives (X.new or X.lib), its order of reading, its place in the lists (-1 unlisted),
// its uses while a private library is saved, and the key, source path and source name of its
// parameter block.
struct LibEntry {
  LibEntry* next;
  LibEntryHead head;
  uint8_t inCompanion;
  int32_t id;
  int32_t listIndex;
  int32_t uses;
  int32_t key;
  char sourcePath[MAX_PATH];
  char sourceName[20];
};

// One open library: its entries, the count read and appended (the next id), the live elements
// of the current kind, the head's format number and text (checked again by a rewrite), its
// path (the last three characters switched between lib, new, tmp and old) and whether changes
// wait in X.new.
struct OpenLib {
  OpenLib* next;
  LibEntry* entries;
  int32_t entryCount;
  int32_t kindCount;
  int32_t format;
  int32_t pathLength;
  char* path;
  int32_t pending;
  char headerText[23];
};

extern OpenLib* CurLibrary;    // the first of the open libraries
extern LibEntry* CurLibEntry;  // the entry of CurLibrary chosen by the user
extern int LibraryMode;        // the element kind worked on: 1 objects, 2 symbols
extern int LibErrorCount;      // read and format errors since the last reset
// Set by the demo recorder: non-zero while a demonstration plays or is recorded, when the
// lists keep file order.
extern int (*LibDemoRunning)();
// Non-zero while a demonstration environment is put in place (the sections of a demo file are
// read): the library name a layout brings is then not applied. Filled by the shell.
extern int (*LibDemoPrepared)();

// ---- checked primitives ----------------------------------------------------------------------

// The open styles of OpenLibFile: OF_READ, OF_WRITE, OF_CREATE | OF_WRITE, OF_EXIST. A failure
// other than an existence test is reported (9137/9005).
HFILE OpenLibFile(const char* path, UINT style);
// A short read with a file name given is a library error ("Reading" in that file).
int ReadLibBytes(HFILE file, void* buffer, int32_t count, const char* fileName);
int WriteLibBytes(HFILE file, const void* buffer, int32_t count);  // short: 9137/9004
void* AllocLibMemory(size_t size);                                 // failure: 9137/9001
// Traces "Liberror: %s in %s", tells the user that the library is damaged (9137/9370 with the
// file and the error) and counts the error.
void ReportLibError(const char* text, const char* fileName);
// Copies count bytes between open files in 512-byte pieces; 1, or 0 on a short read or write.
int CopyLibBytes(int32_t from, int32_t to, int32_t count);
// "lib", "tmp", "old" or "new" over the last three characters of CurLibrary's path; the path
// (an empty text without a library).
const char* SetLibPathExt(const char* extension);

// ---- reading entry heads -----------------------------------------------------------------------

// Reads entry heads from pos to end of the open file onto the end of *list, with ids from
// *nextId: a later entry of the same kind and name (case ignored) supersedes an earlier one.
// Each entry's length must cover its head (and its parameter block, whose path and name are
// bounded and terminated) and stay within the file. The error text ("Reading", "Entry Error",
// "Offset error", "Length Error", "Memory"), or null when every entry was read; the entries
// read before an error stay on the list. *added counts the new nodes.
const char* ReadEntryHeads(HFILE file, LONG pos, LONG end, LibEntry** list, uint8_t inCompanion,
                           int32_t* nextId, int32_t* added);
// Whether the head text is that of a library of this program or of the sibling product (the
// first 17 characters compared).
bool LibHeaderTextAccepted(const char* text);
// Reads entry heads from the file's position to its end into CurLibrary, counting the live
// entries of LibraryMode; errors are reported.
void ReadLibraryEntries(HFILE file, uint8_t inCompanion);
// Whether a head read back belongs to the open library; a sibling-product text is turned into
// this program's.
bool CheckLibHeader(const OpenLib* library, LibFileHeader* head);

// ---- order and lookups -----------------------------------------------------------------------

void SortLibEntries(OpenLib* library);
void NumberLibEntries(int32_t group);
int OrderEntriesById(OpenLib* library);  // the live entries counted
void SetLibraryMode(int kind);
LibEntry* FindEntryByName(const char* name);  // a live element of LibraryMode in CurLibrary
LibEntry* FindGroupByName(const char* name);  // a live group of LibraryMode
LibEntry* FindEntryByIndex(int32_t index);
LibEntry* FindGroupByIndex(int32_t index);
int32_t GroupNumberOfIndex(int32_t index);

// ---- changing a library -------------------------------------------------------------------------

// Creates a library file with an empty head at the path (an existing file is left alone: 0).
int CreateLibraryFile(const char* path);
// Cuts a library file back to size bytes (an append that failed half-way).
void CutLibFile(const char* path, LONG size);
// Appends an entry to the file CurLibrary's path names now (callers set it to X.new); with a
// body, the body is the whole of X.tmp. The new node, or null (the file cut back).
LibEntry* WriteLibEntry(const char* name, uint8_t kind, int32_t group, uint8_t status,
                        int withBody);
// The flags byte and origin frame of the entries WriteLibEntry appends: 0 and (for elements)
// the model's current origin, except while StoreNodesAsLibElement runs with its caller's.
extern uint8_t NewEntryFlags;
extern const ORIGO* NewEntryOrigin;
// The view field of the element entries WriteLibEntry appends: the bytes of NewEntryView when
// set (the element dialog's Save... keeps the view of the entry it saves from), else the
// current view record through the hook the view's owner sets, else zero.
const int kLibEntryViewBytes = 156;
extern const uint8_t* NewEntryView;
extern void (*CurrentViewBytesHook)(uint8_t out[kLibEntryViewBytes]);
// Saves the given nodes (a list, and/or every node of a sibling chain: polygons and library
// objects) as an object element of the library (the current one without a path) under the
// group and element names, with the entry's flags byte and origin frame given (the model's
// origin without one): 1 saved (the current element released), 0 a failed save (names and the
// current library name as they were), -1 no nodes, -2 no library, -3 a group name empty or of
// 20 characters or more, -4 the same for the element name.
int StoreNodesAsLibElement(LINK* nodes, Node* chain, const char* library, const char* group,
                           const char* element, uint8_t flags, const ORIGO* origin);
// The names of the element and group that SaveSelectionToLibrary saves (the group empty for
// none); stored in lower case.
extern char LibElemNameBuffer[20];
extern char LibGroupNameBuffer[20];
// Saves the collected selection (SelPolyHead, SelNodeHead) as an element of the library of the
// current library name (created when missing): its body through X.tmp, a group of a new name
// appended first, the entry of the same name superseded, the entry appended to X.new. Unless
// keepOpen, the new entry becomes the current entry and element. 1 when saved.
int SaveSelectionToLibrary(int keepOpen);
// Saves a library element read into memory as an element of the current library name's
// library (SaveSelectionToLibrary, the library kept open) under the names of the two buffers:
// its own context is the live model meanwhile and its root is written as the element itself.
// 1 when saved.
int SaveElementToLibrary(OpenedLibElem* element);
// Writes the collected selection (SelPolyHead, SelNodeHead) as an element body into the scratch
// file: the colours, the lights and the element record. 1 when the element record was written.
int WriteSelectionBody(const char* scratch, const char* library, const char* name);
// Writes the library at path anew into its companion X.xxx, entry by entry in id order: every
// live entry with the current format, date and offset, each element read and written again in
// the current element layout, deleted entries left out. X.lib and X.new are never changed. A
// private library, a damaged file or an entry that does not match its head is a library error
// (reported); the unfinished X.xxx is then removed. 1 when every entry was converted.
int ConvertLibraryFile(const char* path);
// Appends a group entry of the current kind with a new number; the number, or 0.
int32_t AppendLibGroup(const char* name);
// Appends a deletion record of the entry to X.new and marks it deleted; its opened element goes.
int DeleteLibEntry(LibEntry* entry);
// Whether a head read back from a library file is the entry's: "ELEM", kind, length and name.
bool SameEntryHead(const LibEntryHead& read, const LibEntry* entry);
// Reads the head of every entry of the library again in list order, from X.lib (*in, open) and,
// from the first entry of the companion on, from X.new (*in switched to it; HFILE_ERROR when it
// could not be opened, counted as an error), each checked against its entry (a library error
// when it differs). visit gets each live entry with the head read back, the file just after
// it; an answer of 0 stops. Stops at the first library error. The number of heads sought.
typedef int (*LiveEntryProc)(HFILE in, LibEntryHead* head, LibEntry* entry, const char* source,
                             void* data);
int ReadEntryHeadsAgain(OpenLib* library, HFILE* in, const char* lib, const char* news,
                        LiveEntryProc visit, void* data);
// Merges X.lib and X.new of CurLibrary into a new X.lib, keeping the last one as X.old; 1 when
// done. A failed rewrite (9124/9125) leaves X.lib and X.new as they were.
int RewriteLibrary();

// ---- open libraries (open_libraries.cpp) ---------------------------------------------------------

// Makes the library CurLibrary, opening it when it is not open; 0 for no path, a missing file,
// another extension than .lib, or a damaged file (reported; nothing on disk changed).
int OpenLibrary(const char* path);
// Moves an open library to the front of the list.
void MoveLibraryToFront(OpenLib* library);
// The number of open libraries (for the tests and the state dump).
int CountOpenLibraries();
const char* GetCurLibraryName();
int SetCurLibraryName(const char* name);
// Whether a library (the path, opened when needed, or CurLibrary; the current library stays in
// front) holds a live object element of the name (or CurLibEntry's): 1 with its group's name
// (empty without a group; 20 bytes), its flags byte and its origin frame copied where asked;
// -3 when the name is a group's or has 20 characters or more; 0 when nothing has it; -1
// without a library.
int LookupLibElement(const char* library, const char* element, char* group, uint8_t* flags,
                     ORIGO* origin);
// The element of an entry of CurLibrary, reusing one already opened.
OpenedLibElem* LoadLibraryEntry(LibEntry* entry);
// Puts the root's polygons in the order of the element's planes (constructor polygons first);
// polygons on no plane follow the others.
void ReorderLibelemPolys(OpenedLibElem* element);
// The entry's element made the current element: the other opened elements are freed first
// (not while the dialog saves), an element other than the current one replaces it, and the
// open dialog's colour grid is reset. 1 when an element was loaded.
int SelectLibEntry(LibEntry* entry);
// Reads the body of an element entry from a file positioned just after its head.
OpenedLibElem* ReadLibraryElem(HFILE file, const char* libraryPath, const char* elementName,
                               const LibEntry* entry);
// The text after the last backslash.
const char* PathTail(const char* path);
// Writes the library state to the trace window.
void LibState(const char* text);

// ---- name resolution (library_names.cpp) ----------------------------------------------------------

// The lookup of the element an instance names, installed as the library reader: the private
// copy, the translation file, the library itself, a stored rename, the program's "lib" folder,
// then the user. The names it settled on are kept for OpenLibraryElem.
OpenedLibElem* ReadElementFromLibraries(const char* library, const char* element);
// The resolution steps; each may replace the library path (and the element name) in the
// buffers (MAX_PATH and 20 characters).
void TranslateDefaultNames(char* library, char* element);
LibEntry* TrySubstituteLibrary(char* library, const char* element, int* skipped);
LibEntry* TryRelativeLibrary(char* library, const char* element);
LibEntry* TryNewLibrary(char* library, const char* element);
void SaveLibrarySubstitution(const char* library, const char* chosen);
// Forgets the translation file looked up once per run (tests, a new ini file).
void ForgetLibraryTranslation();
// The asking step's dialog, replaceable by tests: the chosen library path or null.
typedef const char* (*LibFileAskProc)(const char* title);
extern LibFileAskProc AskLibraryFile;
