// Mapped files: MapFile opens a file and maps it as a whole, UnmapFile gives the view, the
// mapping and the file back, cutting a written file at the length the caller kept.
#include "core/core.h"
#include "core/sys_check.h"

static void CloseAndClear(HANDLE* h) {
  if (*h) KX_CHECK(CloseHandle(*h));
  *h = nullptr;
}

int MapFile(const char* name, DWORD access, DWORD disposition, MappedFile* file) {
  if (!file) return 0;
  file->file = nullptr;
  file->mapping = nullptr;
  file->data = nullptr;
  file->size = 0;
  if (!name) return 0;
  bool writing = (access & GENERIC_WRITE) != 0;
  HANDLE h = CreateFileA(name, access, writing ? 0 : FILE_SHARE_READ, nullptr, disposition,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 0;
  file->file = h;
  // a file of length 0 cannot be mapped: the system refuses it
  file->mapping = CreateFileMappingA(h, nullptr, writing ? PAGE_READWRITE : PAGE_READONLY, 0, 0,
                                     nullptr);
  if (!file->mapping) {
    CloseAndClear(&file->file);
    return 0;
  }
  file->data = (char*)KX_CHECK(
      MapViewOfFile(file->mapping, writing ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0, 0));
  if (!file->data) {
    CloseAndClear(&file->mapping);
    CloseAndClear(&file->file);
    return 0;
  }
  return 1;
}

void UnmapFile(MappedFile* file) {
  if (!file) return;
  if (file->data) KX_CHECK(UnmapViewOfFile(file->data));
  file->data = nullptr;
  CloseAndClear(&file->mapping);
  if (file->file && file->size != 0) {
    LARGE_INTEGER at;
    at.QuadPart = file->size;
    if (SetFilePointerEx(file->file, at, nullptr, FILE_BEGIN))
      SetEndOfFile(file->file);  // fails, and changes nothing, on a file opened for reading
  }
  CloseAndClear(&file->file);
}
