// Mapped files: a text file that is parsed from start to end is mapped into memory as a whole
// and the parser walks its bytes directly. Included by core/core.h.
#pragma once

#include <windows.h>
#include <stdint.h>

// Owned by the caller. The mapping is not terminated by a zero byte: the caller stores the
// file's length in size after mapping and parses at most that many bytes.
struct MappedFile {
  HANDLE file;     // null when not open
  HANDLE mapping;  // null when not mapped
  char* data;      // first byte of the mapped file, null when not mapped
  uint32_t size;
};

// Opens and maps a whole file: GENERIC_READ with OPEN_EXISTING maps it shared for reading and
// read-only; an access with GENERIC_WRITE maps it for writing. 1 when mapped; else 0 with
// every handle closed and every field null (a missing file, an empty file, a null record).
int MapFile(const char* name, DWORD access, DWORD disposition, MappedFile* file);
// Unmaps and closes; with size not 0 the file is first cut at size (a file opened for
// reading stays unchanged). Harmless on a record that is not mapped.
void UnmapFile(MappedFile* file);
