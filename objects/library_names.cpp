// Finding the library element an instance names when its library moved, was renamed or
// vanished: the model's private copy, the translation file of standard library names, the
// library itself, the renames the user chose earlier (section ObjLibRenames of the ini file),
// the folder "lib" beside the program, and last the user's own choice. This is the library
// reader installed for OpenLibraryElem; it loads the element it finds.
#include "objects/library_file.h"

#include "objects/objects.h"
#include "objects/private_library.h"

#include <commdlg.h>
#include <string.h>

#include <string>
#include <string_view>

#include "core/core.h"
#include "core/options.h"
#include "core/sys_check.h"

static const uint32_t kResolveTrace = 16;
static const char kRenames[] = "ObjLibRenames";
static const int kMsgAskTitle = 9129, kMsgAskCaption = 9130, kMsgAskText = 9131;

static int TranslationLooked = 0;
static int LibrariesEnumerated = 0;
static char TranslationFile[MAX_PATH];
static char LastNewLibrary[MAX_PATH];

void ForgetLibraryTranslation() {
  TranslationLooked = 0;
  LibrariesEnumerated = 0;
  TranslationFile[0] = 0;
  LastNewLibrary[0] = 0;
}

static bool FileThere(const char* path) {
  DWORD a = GetFileAttributesA(path);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The element in the library: opened (it becomes CurLibrary) and a live entry of the kind.
static LibEntry* FindIn(const char* path, const char* element) {
  if (!OpenLibrary(path)) return nullptr;
  return FindEntryByName(element);
}

// ---- translation of standard library names ---------------------------------------------------------

static void LookUpTranslationFile() {
  TranslationLooked = 1;
  const char* path = ObjLibRenames.GetPath();
  if (!path || !FileThere(path)) return;
  lstrcpynA(TranslationFile, path, sizeof TranslationFile);
  char value[8] = "";
  GetPrivateProfileStringA("StandardLibraries", "CurLibrariesEnumerated", "no", value,
                           sizeof value, TranslationFile);
  LibrariesEnumerated = lstrcmpiA(value, "yes") == 0;
}

void TranslateDefaultNames(char* library, char* element) {
  if (!TranslationLooked) LookUpTranslationFile();
  if (!TranslationFile[0]) return;
  TraceMasked(kResolveTrace, "  TranslateDefaultNames: %s(%s) -> ", library, element);
  char base[MAX_PATH];
  lstrcpynA(base, PathTail(library), sizeof base);
  char* dot = strrchr(base, '.');
  if (dot) *dot = 0;
  char value[MAX_PATH] = "", rename[20] = "";
  GetPrivateProfileStringA("StandardLibraries", base, "-", value, sizeof value, TranslationFile);
  const char* standard = nullptr;
  if (strcmp(value, "-") == 0) {
    if (!LibrariesEnumerated) {
      // a library named as the standard name of another entry is standard under its own name
      char section[2048];
      DWORD n = GetPrivateProfileSectionA("StandardLibraries", section, sizeof section,
                                          TranslationFile);
      for (const char* p = section; n && *p; p += strlen(p) + 1) {
        const char* eq = strchr(p, '=');
        if (eq && lstrcmpiA(eq + 1, base) == 0) {
          standard = base;
          break;
        }
      }
    }
  } else if (!value[0]) {
    standard = base;
  } else {
    standard = value;
    GetPrivateProfileStringA(base, element, "", rename, sizeof rename, TranslationFile);
  }
  if (standard) {
    char path[MAX_PATH];
    const char* folder = GetProgramFolder();
    if (strlen(folder) + strlen(standard) + 8 < sizeof path) {
      strcpy(path, folder);
      strcat(path, "lib\\");
      strcat(path, standard);
      strcat(path, ".lib");
      if (lstrcmpiA(path, library) != 0) {
        lstrcpynA(library, path, MAX_PATH);
        TraceMasked(kResolveTrace, "%s", library);
      }
    }
  }
  if (rename[0]) {
    lstrcpynA(element, rename, 20);
    TraceMasked(kResolveTrace, "(%s)", element);
  }
  TraceMasked(kResolveTrace, "\n");
}

// ---- stored renames, the program's folder, the user -------------------------------------------------

LibEntry* TrySubstituteLibrary(char* library, const char* element, int* skipped) {
  *skipped = 0;
  if (IsSkipped(library, element)) {
    TraceMasked(kResolveTrace, "  TrySubstituteLibrary: %s(%s) SKIPPED\n", library, element);
    *skipped = 1;
    return nullptr;
  }
  const char* ini = GetIniFileName();
  if (!ini) return nullptr;
  char value[MAX_PATH] = "";
  GetPrivateProfileStringA(kRenames, library, "", value, sizeof value, ini);
  if (!value[0]) return nullptr;
  TraceMasked(kResolveTrace, "  TrySubstituteLibrary: %s -> %s\n", library, value);
  LibEntry* entry = FindIn(value, element);
  if (entry) {
    TraceMasked(kResolveTrace, "  SubstituteLibrary has been found");
    lstrcpynA(library, value, MAX_PATH);
  }
  return entry;
}

LibEntry* TryRelativeLibrary(char* library, const char* element) {
  const char* from = nullptr;
  for (const char* p = library; p[0] && p[1] && p[2] && p[3] && p[4]; ++p)
    if (p[0] == '\\' && (p[1] | 0x20) == 'l' && (p[2] | 0x20) == 'i' && (p[3] | 0x20) == 'b' &&
        p[4] == '\\') {
      from = p + 1;
      break;
    }
  if (!from) return nullptr;
  const char* folder = GetProgramFolder();
  if (strlen(folder) + strlen(from) >= MAX_PATH) return nullptr;
  char path[MAX_PATH];
  strcpy(path, folder);
  strcat(path, from);
  TraceMasked(kResolveTrace, "  TryRelativeLibrary: %s -> %s\n", library, path);
  LibEntry* entry = FindIn(path, element);
  if (entry) {
    TraceMasked(kResolveTrace, "  RelativeLibrary has been found\n");
    lstrcpynA(library, path, MAX_PATH);
  }
  return entry;
}

// The open-file dialog of the question: owned by the frame, the title naming the library.
static const char* AskWithFileDialog(const char* title) {
  static char file[MAX_PATH];
  lstrcpynA(file, LastNewLibrary, sizeof file);
  OPENFILENAMEA ofn;
  memset(&ofn, 0, sizeof ofn);
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = MainFrameWindow;
  ofn.lpstrFilter = "Library (*.lib)\0*.lib\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrTitle = title;
  ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  return GetOpenFileNameA(&ofn) ? file : nullptr;
}

LibFileAskProc AskLibraryFile = AskWithFileDialog;

LibEntry* TryNewLibrary(char* library, const char* element) {
  char* format = GetMessageText(kMsgAskTitle);
  char title[MAX_PATH + 64];
  if (format) {
    // the title names the library and the element in place of %1 and %2
    std::string_view f(format);
    std::string t;
    for (size_t i = 0; i < f.size(); ++i) {
      if (f[i] == '%' && i + 1 < f.size() && (f[i + 1] == '1' || f[i + 1] == '2')) {
        t += f[i + 1] == '1' ? library : element;
        ++i;
      } else {
        t += f[i];
      }
    }
    lstrcpynA(title, t.c_str(), sizeof title);
    Free(format);
  } else {
    lstrcpynA(title, library, sizeof title);
  }
  const char* chosen = AskLibraryFile ? AskLibraryFile(title) : nullptr;
  if (!chosen) return nullptr;
  lstrcpynA(LastNewLibrary, chosen, sizeof LastNewLibrary);
  TraceMasked(kResolveTrace, "  TryNewLibrary: %s(%s) -> %s\n", library, element, LastNewLibrary);
  return FindIn(LastNewLibrary, element);
}

void SaveLibrarySubstitution(const char* library, const char* chosen) {
  const char* ini = GetIniFileName();
  if (!ini) return;
  KX_CHECK(WritePrivateProfileStringA(kRenames, library, chosen, ini));
  TraceMasked(kResolveTrace, "  SaveLibrarySubstitution: %s=%s\n", library, chosen);
}

// ---- the reader -----------------------------------------------------------------------------------

// The live private copy made for the instance: same source library, element and key.
LibEntry* FindPrivateEntry(const char* library, const char* element, int32_t key) {
  if (!PrivateLib.open) return nullptr;
  for (LibEntry* e = PrivateLib.entries; e; e = e->next)
    if (e->head.status && !(e->head.kind & kLibGroupKind) && e->key == key &&
        lstrcmpiA(e->sourcePath, library) == 0 && lstrcmpiA(e->sourceName, element) == 0)
      return e;
  return nullptr;
}

// Reads the entry's element from the file.
OpenedLibElem* ReadEntryElement(const char* file, const char* library, const char* element,
                                const LibEntry* entry) {
  HFILE h = OpenLibFile(file, OF_READ);
  if (h == HFILE_ERROR) return nullptr;
  OpenedLibElem* result = nullptr;
  LONG at = entry->head.offset + (LONG)sizeof(LibEntryHead);
  if (KX_CHECK_NOT(_llseek(h, at, FILE_BEGIN), HFILE_ERROR) == at)
    result = ReadLibraryElem(h, library, element, entry);
  KX_CHECK_NOT(_lclose(h), HFILE_ERROR);
  if (result) {
    ORIGO origin;
    memcpy(&origin, entry->head.origin, sizeof origin);
    result->context.origin = origin;
    result->root->flags = entry->head.kind == kLibSymbols ? 0x80000000u : 0;
  }
  return result;
}

OpenedLibElem* ReadElementFromLibraries(const char* storedLibrary, const char* storedElement) {
  int32_t key = LibElemLookup.key;
  int copyToPrivate = LibElemLookup.copyToPrivate;
  OpenLib* first = CurLibrary;
  char library[MAX_PATH], element[20];
  lstrcpynA(library, storedLibrary, sizeof library);
  lstrcpynA(element, storedElement, sizeof element);
  LibEntry* privateCopy = FindPrivateEntry(library, element, key);
  TranslateDefaultNames(library, element);
  LibEntry* entry = FindIn(library, element);
  int skipped = 0;
  if (!entry) entry = TrySubstituteLibrary(library, element, &skipped);
  if (!entry && !skipped) entry = TryRelativeLibrary(library, element);
  bool fromPrivate = false;
  if (!entry && !skipped && privateCopy) {
    entry = privateCopy;
    fromPrivate = true;
    lstrcpynA(library, storedLibrary, sizeof library);
    lstrcpynA(element, storedElement, sizeof element);
  }
  if (!entry && !skipped) {
    char asked[MAX_PATH];
    lstrcpynA(asked, library, sizeof asked);
    for (;;) {
      int answer = MessageByIdf(kMsgYesNoCancel | kMsgIconQuestion | kMsgTrace, kMsgAskCaption,
                                kMsgAskText, 'ss', library, element);
      if (answer == IDNO) {
        AddSkipEntry(library, nullptr);
        break;
      }
      if (answer == IDCANCEL) {
        AddSkipEntry(library, element);
        break;
      }
      if (answer != IDYES) break;
      entry = TryNewLibrary(library, element);
      if (entry) {
        SaveLibrarySubstitution(asked, LastNewLibrary);
        lstrcpynA(library, LastNewLibrary, sizeof library);
        break;
      }
    }
  }
  OpenedLibElem* result = nullptr;
  const char* how = "loaded";
  bool cached = false;
  if (entry) {
    if (copyToPrivate && !fromPrivate && CurLibrary) {
      char file[MAX_PATH];
      lstrcpynA(file, CurLibrary->path, sizeof file);
      int n = (int)strlen(file);
      if (entry->inCompanion && n >= 3) memcpy(file + n - 3, "new", 3);
      AddPrivateEntryFrom(file, entry, library, 0);
    }
    result = FindOpenedLibElem(key, library, element);
    if (result && result->root && result->root->params && result->root->params->changeCount) {
      DropOpenedLibElem(key, library, element);
      result = nullptr;
    }
    if (result) {
      cached = true;
      how = "found";
    } else if (fromPrivate) {
      how = "loaded as private";
      result = ReadEntryElement(PrivateLib.work, library, element, entry);
    } else {
      char file[MAX_PATH];
      lstrcpynA(file, CurLibrary->path, sizeof file);
      int n = (int)strlen(file);
      if (entry->inCompanion && n >= 3) memcpy(file + n - 3, "new", 3);
      result = ReadEntryElement(file, library, element, entry);
    }
  }
  MoveLibraryToFront(first);
  // the answer, set after every nested opening the reading made
  LibElemLookup.cached = cached;
  LibElemLookup.how = how;
  LibElemLookup.renamed =
      lstrcmpiA(library, storedLibrary) != 0 || lstrcmpiA(element, storedElement) != 0;
  lstrcpynA(LibElemLookup.library, library, sizeof LibElemLookup.library);
  lstrcpynA(LibElemLookup.element, element, sizeof LibElemLookup.element);
  return result;
}
