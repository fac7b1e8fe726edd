// Program-relative paths: paths of the settings are kept so that an installation can be moved
// (".\" + rest inside the program folder, relative paths from the program folder, "cd:\" on
// the CD-ROM drives) and resolved to full paths here. Owns the program folder and the name of
// the ini file that every option reads from and writes to.
#include "core/core.h"

#include <stdlib.h>
#include <string.h>

static char ProgramFolder[MAX_PATH + 1];
static char* IniFile = nullptr;  // from the run time's heap: it outlives the allocator's mode

const char* GetProgramFolder() {
  if (!ProgramFolder[0]) {
    char path[MAX_PATH + 1];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) {
      lstrcpynA(ProgramFolder, ".\\", sizeof ProgramFolder);
    } else {
      path[n] = 0;
      char* slash = strrchr(path, '\\');
      if (slash) slash[1] = 0;
      else lstrcpynA(path, ".\\", sizeof path);
      lstrcpynA(ProgramFolder, path, sizeof ProgramFolder);
    }
  }
  return ProgramFolder;
}

static bool IsDriveAbsolute(const char* p) {
  return ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':' &&
         p[2] == '\\';
}

static bool IsUncPath(const char* p) { return p[0] == '\\' && p[1] == '\\'; }

static bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// prefix + rest (+ a backslash), in a block of the run time's heap.
static char* Join(const char* prefix, const char* rest, int trailingBackslash) {
  size_t a = strlen(prefix), b = strlen(rest);
  char* r = (char*)malloc(a + b + 2);
  if (!r) return nullptr;
  memcpy(r, prefix, a);
  memcpy(r + a, rest, b + 1);
  if (trailingBackslash && (a + b == 0 || r[a + b - 1] != '\\')) {
    r[a + b] = '\\';
    r[a + b + 1] = 0;
  }
  return r;
}

// "cd:\" + rest on the first CD-ROM drive where it exists; null when there is none.
static char* FindOnCdDrives(const char* rest) {
  DWORD drives = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    if (!(drives & (1u << i))) continue;
    char root[4] = {(char)('A' + i), ':', '\\', 0};
    if (GetDriveTypeA(root) != DRIVE_CDROM) continue;
    char* candidate = Join(root, rest, 0);
    if (candidate && Exists(candidate)) return candidate;
    free(candidate);
  }
  return nullptr;
}

// The resolved path in a block of the run time's heap; null as ResolvePathEx.
static char* ResolveToHeap(const char* path, int deferRelative, int trailingBackslash) {
  if (!path) return nullptr;
  char* r;
  if (_strnicmp(path, "cd:\\", 4) == 0) {
    r = FindOnCdDrives(path + 4);
    if (!r) r = Join(path, "", 0);
  } else if (path[0] == '.' && path[1] == '\\') {
    if (deferRelative) return nullptr;
    r = Join(GetProgramFolder(), path + 2, 0);
  } else if (IsDriveAbsolute(path) || IsUncPath(path)) {
    r = Join(path, "", 0);
  } else {
    r = Join(GetProgramFolder(), path, 0);
  }
  if (r && trailingBackslash) {
    char* withSlash = Join(r, "", 1);
    free(r);
    r = withSlash;
  }
  if (r && !r[0]) {
    free(r);
    return nullptr;
  }
  return r;
}

// Hands a heap result over into buffer when it fits, else into a block of the allocator.
static char* HandOver(char* result, char* buffer, size_t size) {
  if (!result) return nullptr;
  size_t n = strlen(result) + 1;
  char* out = buffer && n <= size ? buffer : (char*)Allocate(n);
  if (out) memcpy(out, result, n);
  free(result);
  return out;
}

char* ResolvePathEx(const char* path, char* buffer, size_t size, int deferRelative,
                    int trailingBackslash) {
  return HandOver(ResolveToHeap(path, deferRelative, trailingBackslash), buffer, size);
}

char* ResolvePath(const char* path) { return ResolvePathEx(path, nullptr, 0, 0, 0); }

char* ResolvePathTo(const char* path, char* buffer, size_t size) {
  return ResolvePathEx(path, buffer, size, 0, 0);
}

char* MakeProgramRelative(const char* path, char* buffer, size_t size) {
  if (!path) return nullptr;
  const char* folder = GetProgramFolder();
  size_t n = strlen(folder);
  char* r;
  if ((IsDriveAbsolute(path) || IsUncPath(path)) && strncmp(path, folder, n) == 0)
    r = Join(".\\", path + n, 0);
  else
    r = Join(path, "", 0);
  return HandOver(r, buffer, size);
}

int IsFolder(const char* path) {
  if (!path || !path[0]) return 0;
  char* test = Join(path, "", 0);
  if (!test) return 0;
  size_t n = strlen(test);
  // the trailing backslash is not part of the name, except for a drive's root
  if (n > 1 && test[n - 1] == '\\' && !(n == 3 && test[1] == ':')) test[n - 1] = 0;
  DWORD a = GetFileAttributesA(test);
  free(test);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

char* StrDup(const char* text) {
  if (!text) return nullptr;
  size_t n = strlen(text) + 1;
  char* copy = (char*)Allocate(n);
  if (copy) memcpy(copy, text, n);
  return copy;
}

void SetIniFile(const char* name) {
  free(IniFile);
  IniFile = ResolveToHeap(name, 0, 0);
}

void SetDefaultIniFile(const char* name) {
  if (name && name[0]) {
    SetIniFile(name);
    return;
  }
  char* own = ResolveToHeap(kIniFileName, 0, 0);
  SetIniFile(own);
  free(own);
}

const char* GetIniFileName() { return IniFile; }
