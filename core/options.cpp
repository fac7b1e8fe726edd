// The option base: the global option list grouped by section, the lazy read of a value from
// the ini file with the comment behind it, writing a value back at the comment's column, the
// look-up by section and key, and the dump of options to the trace file.
#include "core/core.h"
#include "core/sys_check.h"

#include <stdlib.h>
#include <string.h>

Option* OptionList = nullptr;
char OptionText[kOptionTextSize];

static const char kNotInitialisedText[] = "Referenced option before initialization";
static const char kNotInitialisedCaption[] = "Option Handling";

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Option texts live as long as the options, which are made before the allocator's mode is
// decided and freed after it: they are lasting blocks.
Option::Option(const char* sectionName, const char* keyName, const char* commentText)
    : loaded(0),
      found(0),
      modified(0),
      key(keyName),
      section(sectionName),
      comment(CopyLastingText(commentText)),
      next(nullptr) {
  Link();
}

Option::~Option() {
  Unlink();
  FreeLasting(comment);
  comment = nullptr;
}

// After the last option of the same section text; at the end when the section is new.
void Option::Link() {
  Option* last = nullptr;
  Option* tail = nullptr;
  for (Option* o = OptionList; o; o = o->next) {
    if (o->section == section) last = o;
    tail = o;
  }
  Option* after = last ? last : tail;
  if (!after) {
    next = OptionList;
    OptionList = this;
  } else {
    next = after->next;
    after->next = this;
  }
}

void Option::Unlink() {
  for (Option** p = &OptionList; *p; p = &(*p)->next) {
    if (*p == this) {
      *p = next;
      break;
    }
  }
  next = nullptr;
}

void Option::Read() {
  if (loaded || modified) {
    loaded = 1;
    return;
  }
  const char* ini = GetIniFileName();
  if (!ini) {
    ShowSystemBox(nullptr, kNotInitialisedText, kNotInitialisedCaption,
                  MB_OK | MB_ICONWARNING);
    return;
  }
  // one character more than a value may have, to tell an over-long value from a full one
  char text[kOptionTextSize + 1];
  DWORD n = GetPrivateProfileStringA(section, key, "", text, sizeof text, ini);
  loaded = 1;
  if (n >= (DWORD)kOptionTextSize) {
    TraceToFile("Option [%s] %s: value longer than %d characters, default kept\n", section, key,
                kOptionTextSize - 1);
    return;
  }
  char* hash = strchr(text, '#');
  if (hash && hash > text && IsBlank(hash[-1])) {
    FreeLasting(comment);
    comment = CopyLastingText(hash);
    while (hash > text && IsBlank(hash[-1])) --hash;
    *hash = 0;
  }
  if (text[0]) {
    found = 1;
    if (!FromText(text)) TraceToFile("Option [%s] %s: bad value '%s'\n", section, key, text);
  }
}

int Option::IsFound() {
  Read();
  return found;
}

char* Option::FormatLine() {
  char* text = ToText();
  if (!comment) return text;
  size_t length = strlen(text);
  size_t column = length < 35 ? (size_t)kOptionCommentColumn : 10 * ((length + 3) / 10 + 1);
  size_t commentLength = strlen(comment);
  if (column + commentLength >= (size_t)kOptionTextSize) return text;
  memset(text + length, ' ', column - length);
  memcpy(text + column, comment, commentLength + 1);
  return text;
}

int Option::Write() {
  if (!modified) return 0;
  const char* ini = GetIniFileName();
  if (!ini) return 0;
  if (!KX_CHECK(WritePrivateProfileStringA(section, key, FormatLine(), ini))) return 0;
  modified = 0;
  found = 1;
  return 1;
}

Option* FindOption(const char* sectionName, const char* keyName) {
  if (!sectionName || !keyName) return nullptr;
  for (Option* o = OptionList; o; o = o->next) {
    if (lstrcmpiA(o->section, sectionName) == 0 && lstrcmpiA(o->key, keyName) == 0) {
      o->Read();
      return o;
    }
  }
  return nullptr;
}

void ForEachOption(OptionVisitor function, int noRead) {
  for (Option* o = OptionList; o;) {
    Option* following = o->next;  // the function may destroy the option it is given
    if (!noRead) o->Read();
    if (!function(o)) return;
    o = following;
  }
}

// One group of the dump: the title, then every option the filter lets through, each section
// introduced by its name whenever it changes.
static void DumpGroup(const char* title, bool (*take)(Option*), int readFirst,
                      const char* sectionLine) {
  TraceToFile("%s", title);
  const char* lastSection = nullptr;
  for (Option* o = OptionList; o; o = o->next) {
    if (readFirst) o->Read();
    if (!take(o)) continue;
    if (o->section != lastSection) {
      TraceToFile(sectionLine, o->section);
      lastSection = o->section;
    }
    TraceToFile("%s = %s\n", o->key, o->FormatLine());
  }
}

static bool IsLoaded(Option* o) { return o->loaded != 0; }
static bool IsModified(Option* o) { return o->modified != 0; }
static bool Always(Option*) { return true; }

void DumpOptions(int flags) {
  if (!(flags & (kDumpUsed | kDumpModified | kDumpExisting))) return;
  int old = SetFileTrace(1);
  if (flags & kDumpUsed)
    DumpGroup("\n========= Used Options ============\n", IsLoaded, 0, "[%s]\n");
  if (flags & kDumpModified)
    DumpGroup("\n========= Modified Options ============\n", IsModified, 0, "[%s]\n");
  if (flags & kDumpExisting)
    DumpGroup("\n========= Exisiting Options ============\n", Always, 1, "\n[%s]\n");
  SetFileTrace(old);
}
