// The private object library carried with each model; it reads and writes the object library
// file records of library_file.h.
#pragma once

#include <windows.h>
#include <stdint.h>

#include "objects/library_file.h"

const int32_t kPrivateLibFormat = 200 + 65536;
const int kMsgLibDamaged = 9367, kMsgLibNoWorkFile = 9368, kMsgLibNotWritten = 9369;

// The private library of the current model: the companion name (the model's path with the
// extension lib), the work file ($ before the file name) and the entries of the work file.
struct PrivateLibrary {
  int32_t open;
  int32_t changed;  // an entry was added since the library was opened
  char companion[MAX_PATH];
  char work[MAX_PATH];
  LibEntry* entries;
};
extern PrivateLibrary PrivateLib;

// The length of a path, where its file name starts and where its last dot after that is (the
// length without one).
void SplitFileName(const char* path, int* length, int* nameAt, int* dotAt);
// C:\m\house.kxm gives C:\m\house.lib and C:\m\$house.lib; 0 for a path too long.
int MakePrivateLibNames(const char* modelPath, char* companion, char* work);
// Reads a library file's head and entry heads into a new list (later entries of one kind and
// name supersede earlier ones); 0 for a damaged file, with an empty list.
int ReadLibraryFile(int32_t file, LibEntry** list);
// A library head with the count, the private format number and the header text.
void FillLibHeader(LibFileHeader* head, int32_t count);
// A new, empty private library for the model path (an old work file deleted; the work file is
// made when the first entry arrives); its work path, or null for a path too long.
const char* StartPrivateLibrary(const char* modelPath);
// Starts the private library again under the same names (after Clear All); 0 without one.
int RestartPrivateLibrary();
// Deletes the work file and forgets the private library.
void ClosePrivateLibrary();
void DeletePrivateLibrary();  // the same, at program end
// The private library of a model file being opened: its section copied out into the work
// file, else the companion file, else an empty library. A damaged section or companion is
// reported by the file's name (message 9367) and the library starts empty; the model file
// itself is not touched. The work path, or
// null for a path too long.
const char* LoadModelLibrary(int32_t file, int32_t headerOffset, const char* modelPath);
// Counts each entry's uses by the model's objects (key, library and element name) and marks the
// groups of used elements; the number of entries to write.
int CountPrivateUses();
// Appends the used entries to the model file being saved (its writes handed to the system) as a
// library section and records it in the header; nothing when no entry is used. 1, or 0 when the
// section could not be written (reported).
int SaveModelLibrary(int32_t file, int32_t headerOffset);
// The name cut to 19 characters, and while a live entry of the kind in the private library has
// it (case ignored), "~0", "~1", ... in place of its end within the 19 characters.
void UniquePrivateName(const char* name, uint8_t kind, char* buffer);
// Copies the live element entry read from the library file sourceFile (whose path, for an entry
// without a parameter block, is libraryPath) into the private library: with its first source
// library and element name, the key of its parameter block (or one more than the highest key of
// earlier copies of the same source), in the private group named after the source library and
// under a unique name. 1 when added or there already (same source and date), else 0 (the work
// file cut back).
int AddPrivateEntryFrom(const char* sourceFile, const LibEntry* entry,
                        const char* libraryPath, uint8_t flags);
// The private section of a model file merged into the open model: each live element added to
// the current private library. 1 when merged; 0 without a private library or section, or for a
// damaged section (reported, nothing added).
int MergePrivateLibrary(int32_t file, int32_t headerOffset, const char* modelPath);

// The live private copy made for an instance: the same source library, element and key; null
// without one (library_names.cpp).
LibEntry* FindPrivateEntry(const char* library, const char* element, int32_t key);
// The entry's element read from the file (the library's, or the private work file) with the
// entry's origin frame and symbol flag; null when it cannot be read.
OpenedLibElem* ReadEntryElement(const char* file, const char* library, const char* element,
                                const LibEntry* entry);
