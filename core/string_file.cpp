// The numbered string file "Kormanex.str": its header check, the lookup of the first and
// second text of a number, and the label, tail and marked-line helpers built on it. Every
// text is read when it is asked for and handed over as a new block.
#include "core/core.h"

#include <string.h>

char StringSeparators[5];
static int StringHeaderChecked = 0;

const int kPiece = 256;

HFILE OpenStringFile() {
  OFSTRUCT of;
  HFILE file = OpenFile(kStringFileName, &of, OF_READ | OF_SHARE_DENY_NONE);
  if (file == HFILE_ERROR) return 0;
  if (!StringHeaderChecked) {
    char header[kStringHeaderSize];
    if (_lread(file, header, kStringHeaderSize) != (UINT)kStringHeaderSize ||
        memchr(header, 0, sizeof kStringFileMagic) == nullptr ||
        strcmp(header, kStringFileMagic) != 0) {
      _lclose(file);
      return 0;
    }
    memcpy(StringSeparators, header + 18, sizeof StringSeparators);
    StringHeaderChecked = 1;
  }
  return file;
}

void CloseStringFile(HFILE file) {
  if (file > 0) _lclose(file);
}

// Offset of the record of a number; 0 when it has none or the index cannot be read.
static uint32_t RecordOffset(HFILE file, int number) {
  if (file <= 0 || number < 0 || number >= kStringCount) return 0;
  LONG at = kStringIndexOffset + 4 * number;
  if (_llseek(file, at, FILE_BEGIN) != at) return 0;
  uint32_t offset = 0;
  if (_lread(file, &offset, 4) != 4) return 0;
  return offset;
}

// Reads the zero-terminated text at offset. Returns its length (-1 on a failed seek or
// read); when text is given and the length is above 0, *text is a new block with it.
static long ReadTextAt(HFILE file, uint32_t offset, char** text) {
  if (text) *text = nullptr;
  if (_llseek(file, (LONG)offset, FILE_BEGIN) != (LONG)offset) return -1;
  char piece[kPiece];
  long length = 0;
  bool firstPiece = true;
  for (;;) {
    UINT got = _lread(file, piece, kPiece);
    if (got == 0 || got == (UINT)HFILE_ERROR) return -1;
    char* zero = (char*)memchr(piece, 0, got);
    if (zero) {
      length += (long)(zero - piece);
      break;
    }
    length += (long)got;
    firstPiece = false;
  }
  if (!text || length == 0) return length;
  char* block = (char*)Allocate((size_t)length + 1);
  if (!block) return -1;
  if (firstPiece) {
    memcpy(block, piece, (size_t)length + 1);
  } else if (_llseek(file, (LONG)offset, FILE_BEGIN) != (LONG)offset ||
             _lread(file, block, (UINT)length + 1) != (UINT)length + 1) {
    Free(block);
    return -1;
  }
  block[length] = 0;
  *text = block;
  return length;
}

static void CutTrailingBlanks(char* text) {
  size_t n = strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = 0;
}

int ReadStringRecord(HFILE file, int number, char* buffer, int size, char** label, char** tail) {
  if (label) *label = nullptr;
  if (tail) *tail = nullptr;
  uint32_t offset = RecordOffset(file, number);
  if (!offset) return 0;
  char* text = nullptr;
  long length = ReadTextAt(file, offset, &text);
  if (length <= 0) return 0;
  if (buffer && size >= length + 1) {
    memcpy(buffer, text, (size_t)length + 1);
    if (label || tail) {
      char* sep = strchr(buffer, StringSeparators[kSepLabel]);
      char* rest = nullptr;
      if (sep && StringSeparators[kSepLabel]) {
        *sep = 0;
        rest = sep + 1;
        while (*rest == ' ') ++rest;
        CutTrailingBlanks(buffer);
      }
      if (label && buffer[0]) *label = buffer;
      if (tail && rest && *rest) *tail = rest;
    }
  }
  Free(text);
  return (int)length + 1;
}

// The first (which 0) or second (which 1) text of a number as a new block, or null.
static char* ReadText(int number, int which) {
  if (number < 0 || number >= kStringCount) return nullptr;
  HFILE file = OpenStringFile();
  if (!file) return nullptr;
  char* text = nullptr;
  uint32_t offset = RecordOffset(file, number);
  if (offset) {
    if (which == 0) {
      ReadTextAt(file, offset, &text);
    } else {
      long first = ReadTextAt(file, offset, nullptr);
      if (first >= 0) ReadTextAt(file, offset + (uint32_t)first + 1, &text);
    }
  }
  CloseStringFile(file);
  return text;
}

char* GetStringText(int number) { return ReadText(number, 0); }

char* GetStringText2(int number) { return ReadText(number, 1); }

char* GetStringLabel(int number) {
  char* text = ReadText(number, 0);
  if (!text) return nullptr;
  // without a separator the whole text is the label, as ReadStringRecord gives it
  char* sep = StringSeparators[kSepLabel] ? strchr(text, StringSeparators[kSepLabel]) : nullptr;
  if (sep) {
    *sep = 0;
    CutTrailingBlanks(text);
  }
  if (!text[0]) {
    Free(text);
    return nullptr;
  }
  return text;
}

static bool IsMarkedLine(const char* line) {
  return StringSeparators[kSepLineMarker] && *line == StringSeparators[kSepLineMarker];
}

char* GetStringText2Lines(int number) {
  char* text = ReadText(number, 1);
  if (!text) return nullptr;
  char* out = text;  // lines are only dropped: the text shrinks in place
  for (const char* p = text; *p;) {
    const char* e = strchr(p, '\n');
    size_t len = e ? (size_t)(e - p) + 1 : strlen(p);
    if (!IsMarkedLine(p)) {
      memmove(out, p, len);
      out += len;
    }
    p += len;
  }
  *out = 0;
  if (!text[0]) {
    Free(text);
    return nullptr;
  }
  return text;
}

char* GetStringText2Plain(int number) {
  char* text = ReadText(number, 1);
  if (!text) return nullptr;
  char* out = text;
  bool any = false;
  for (const char* p = text; *p;) {
    const char* e = strchr(p, '\n');
    size_t len = e ? (size_t)(e - p) : strlen(p);
    if (IsMarkedLine(p)) {
      const char* s = p + 1;
      while (*s == ' ' && s < p + len) ++s;
      size_t n = len - (size_t)(s - p);
      if (any) *out++ = '\n';
      memmove(out, s, n);
      out += n;
      any = true;
    }
    p += len + (e ? 1 : 0);
  }
  *out = 0;
  if (!any) {
    Free(text);
    return nullptr;
  }
  return text;
}

char* FormatStringId(char* format, uint32_t typeCodes, ...) {
  if (!format) return nullptr;
  va_list args;
  va_start(args, typeCodes);
  int filled = 0;
  char* text = FormatByPositionV(format, typeCodes, args, &filled);
  va_end(args);
  if (!text || filled == 0) {
    Free(text);
    return format;
  }
  Free(format);
  return text;
}
