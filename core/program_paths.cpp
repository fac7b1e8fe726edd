// Program-relative paths: paths of the settings are kept so that an installation can be moved
// (".\" + rest inside the program folder, relative paths from the program folder, "cd:\" on
// the CD-ROM drives) and resolved to full paths here. Owns the program folder and the name of
// the ini file that every option reads from and writes to.
#include "core/core.h"
#include "core/sys_check.h"

#include <stdlib.h>
#include <string.h>

#include <string>

static char ProgramFolder[MAX_PATH + 1];
static std::string IniFile;  // empty while none is set; outlives the allocator's mode

const char* GetProgramFolder() {
  if (!ProgramFolder[0]) {
    char path[MAX_PATH + 1];
    DWORD n = KX_CHECK(GetModuleFileNameA(nullptr, path, MAX_PATH));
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

// prefix + rest (+ a backslash).
static std::string Join(const char* prefix, const char* rest, int trailingBackslash) {
  std::string r = std::string(prefix) + rest;
  if (trailingBackslash && (r.empty() || r.back() != '\\')) r += '\\';
  return r;
}

// "cd:\" + rest on the first CD-ROM drive where it exists; empty when there is none.
static std::string FindOnCdDrives(const char* rest) {
  DWORD drives = GetLogicalDrives();
  for (int i = 0; i < 26; ++i) {
    if (!(drives & (1u << i))) continue;
    char root[4] = {(char)('A' + i), ':', '\\', 0};
    if (GetDriveTypeA(root) != DRIVE_CDROM) continue;
    std::string candidate = Join(root, rest, 0);
    if (Exists(candidate.c_str())) return candidate;
  }
  return std::string();
}

// The resolved path; empty where ResolvePathEx gives null.
static std::string Resolve(const char* path, int deferRelative, int trailingBackslash) {
  if (!path) return std::string();
  std::string r;
  if (_strnicmp(path, "cd:\\", 4) == 0) {
    r = FindOnCdDrives(path + 4);
    if (r.empty()) r = path;
  } else if (path[0] == '.' && path[1] == '\\') {
    if (deferRelative) return std::string();
    r = Join(GetProgramFolder(), path + 2, 0);
  } else if (IsDriveAbsolute(path) || IsUncPath(path)) {
    r = path;
  } else {
    r = Join(GetProgramFolder(), path, 0);
  }
  if (!r.empty() && trailingBackslash) r = Join(r.c_str(), "", 1);
  return r;
}

// Hands a result over into buffer when it fits, else into a block of the allocator; null for
// an empty result.
static char* HandOver(const std::string& result, char* buffer, size_t size) {
  if (result.empty()) return nullptr;
  size_t n = result.size() + 1;
  char* out = buffer && n <= size ? buffer : (char*)Allocate(n);
  if (out) memcpy(out, result.c_str(), n);
  return out;
}

char* ResolvePathEx(const char* path, char* buffer, size_t size, int deferRelative,
                    int trailingBackslash) {
  return HandOver(Resolve(path, deferRelative, trailingBackslash), buffer, size);
}

char* ResolvePath(const char* path) { return ResolvePathEx(path, nullptr, 0, 0, 0); }

char* ResolvePathTo(const char* path, char* buffer, size_t size) {
  return ResolvePathEx(path, buffer, size, 0, 0);
}

char* MakeProgramRelative(const char* path, char* buffer, size_t size) {
  if (!path) return nullptr;
  const char* folder = GetProgramFolder();
  size_t n = strlen(folder);
  std::string r;
  if ((IsDriveAbsolute(path) || IsUncPath(path)) && strncmp(path, folder, n) == 0)
    r = Join(".\\", path + n, 0);
  else
    r = path;
  return HandOver(r, buffer, size);
}

int IsFolder(const char* path) {
  if (!path || !path[0]) return 0;
  std::string test = path;
  size_t n = test.size();
  // the trailing backslash is not part of the name, except for a drive's root
  if (n > 1 && test[n - 1] == '\\' && !(n == 3 && test[1] == ':')) test.resize(n - 1);
  DWORD a = GetFileAttributesA(test.c_str());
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
  IniFile = Resolve(name, 0, 0);
}

void SetDefaultIniFile(const char* name) {
  if (name && name[0]) {
    SetIniFile(name);
    return;
  }
  IniFile = Resolve(kIniFileName, 0, 0);
}

const char* GetIniFileName() { return IniFile.empty() ? nullptr : IniFile.c_str(); }
