// The command line: split in place into at most four words, the switches (/c, /o, /ir<d>, /rl,
// /l) and the checks of the file word, and the start facts other parts ask (run state, batch
// mode, the exchange pair). Everything here is decided before any window exists.
#include "core/core.h"
#include "core/sys_check.h"
#include "shell/shell.h"

#include <ctype.h>
#include <string.h>

StartArgs StartState;
static int AppState = kAppStarting;

int SetAppState(int state) {
  int old = AppState;
  AppState = state;
  return old;
}
int GetAppState() { return AppState; }
int GetStartArgCount() { return StartState.count; }
int GetBatchMode() { return StartState.batch; }
int GetExchangePairMode() { return StartState.exchangePair; }
const char* GetExchangePairFile() { return StartState.exchangeFile; }
const char* GetExchangePairModel() { return StartState.exchangeModel; }

void StoreTexturePath(const char* path) {
  const char* ini = GetIniFileName();
  if (ini && ini[0]) KX_CHECK(WritePrivateProfileStringA("textures", "TexturePath", path, ini));
}

int SplitCommandLine(char* line, char* words[kMaxStartWords]) {
  if (!line) return 0;
  int n = 0;
  char* p = line;
  for (;;) {
    while (*p == ' ') ++p;
    if (!*p) break;
    if (n == kMaxStartWords) return 0;  // a fifth word: the whole line is ignored
    if (*p == '"') {
      words[n++] = ++p;
      while (*p && *p != '"') ++p;
      if (*p) {
        *p++ = 0;
        if (*p) ++p;  // the character after the closing quote goes too
      }
    } else {
      words[n++] = p;
      while (*p && *p != ' ') ++p;
      if (*p) *p++ = 0;
    }
  }
  return n;
}

static int FileExists(const char* name) {
  DWORD a = GetFileAttributesA(name);
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The extension after the last point; null when there is none or the point comes first.
static const char* Extension(const char* name) {
  const char* dot = strrchr(name, '.');
  if (!dot || dot == name) return nullptr;
  return dot + 1;
}

static int IsExtension(const char* name, const char* ext) {
  const char* e = Extension(name);
  return e && lstrcmpiA(e, ext) == 0;
}

// One switch word (after its slash or minus); 0 when it is not recognised.
static int TakeSwitch(const char* s, StartArgs* a) {
  char c1 = (char)tolower((unsigned char)s[0]), c2 = (char)tolower((unsigned char)s[1]);
  if (c1 == 'c') {
    a->batch = a->convert = 1;
  } else if (c1 == 'o') {
    a->openNavigator = 1;
  } else if (c1 == 'i') {
    if (c2 != 'r' || s[2] < '0' || s[2] > '7') return 0;
    a->optionLists = s[2] - '0';
  } else if (c1 == 'r' && c2 == 'l') {
    a->batch = a->rewriteLibrary = 1;
  } else if (c1 == 'l') {
    a->exchangePair = 1;
  } else {
    return 0;
  }
  return 1;
}

// The file word checks of a start with a file; 0 ends start-up.
static int CheckFileWord(StartArgs* a) {
  if (a->fileWord < 0) return 0;
  const char* file = a->word[a->fileWord];
  if (!a->exchangePair && !FileExists(file)) return 0;
  if (!Extension(file)) return 0;
  if (a->exchangePair) {
    if (!IsExtension(file, "kxd")) return 0;
    lstrcpynA(a->exchangeFile, file, kStartPathSize);
    if (a->count > 0) --a->count;
    int next = a->fileWord + 1;
    if (next >= a->words || !IsExtension(a->word[next], "kxm")) return 0;
    lstrcpynA(a->exchangeModel, a->word[next], kStartPathSize);
    if (!FileExists(a->exchangeModel)) {
      a->count = 0;
      a->pairModelMissing = 1;
    }
    return 1;
  }
  static const char* const kKnown[] = {"kxm", "pkm", "lib", "dxf", "dwg"};
  int known = 0;
  for (const char* ext : kKnown) known |= IsExtension(file, ext);
  if (!known) return 0;
  if (a->convert && !IsExtension(file, "kxm") && !IsExtension(file, "pkm")) return 0;
  if (a->rewriteLibrary != IsExtension(file, "lib")) return 0;
  return 1;
}

int ParseStartArgs(char* line, StartArgs* a) {
  memset(a, 0, sizeof *a);
  a->fileWord = -1;
  a->words = a->count = SplitCommandLine(line, a->word);
  int i = 0;
  for (; i < a->words && (a->word[i][0] == '/' || a->word[i][0] == '-'); ++i) {
    if (!TakeSwitch(a->word[i] + 1, a)) return 0;
    if (a->count > 0) --a->count;
  }
  if (i < a->words) a->fileWord = i;
  // a batch switch has nothing to do without a file: it would leave a window that nobody closes
  if (a->count == 0) return a->batch ? 0 : 1;
  return CheckFileWord(a);
}
