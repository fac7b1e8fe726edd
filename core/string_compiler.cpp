// The string compiler: the readable text source of the numbered texts in, the binary string
// file out. Built twice: into the program's library (tests build fixtures with it) and as a
// small host tool that writes Kormanex.str at build time.
#include "core/string_compiler.h"

#include <stdio.h>
#include <ctype.h>
#include <string.h>

#include <algorithm>

namespace {

const char kMagic[] = "Kormanexa Strings";
const size_t kHeaderBytes = 30;
const size_t kIndexCount = 10000;

bool ReadQuoted(const std::string& line, size_t& i, std::string& out, std::string& why) {
  if (i >= line.size() || line[i] != '"') {
    why = "a quoted text was expected";
    return false;
  }
  ++i;
  out.clear();
  while (i < line.size() && line[i] != '"') {
    char c = line[i++];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i >= line.size()) break;
    char e = line[i++];
    switch (e) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case '"': out += '"'; break;
      case '\\': out += '\\'; break;
      case 'x': {
        int v = 0, digits = 0;
        while (digits < 2 && i < line.size() && isxdigit((unsigned char)line[i])) {
          char h = line[i++];
          v = v * 16 + (isdigit((unsigned char)h) ? h - '0' : (tolower(h) - 'a' + 10));
          ++digits;
        }
        if (digits == 0 || v == 0) {
          why = "\\x needs one or two hexadecimal digits, not zero";
          return false;
        }
        out += (char)v;
        break;
      }
      default:
        why = std::string("unknown escape \\") + e;
        return false;
    }
  }
  if (i >= line.size()) {
    why = "the text is not closed";
    return false;
  }
  ++i;
  return true;
}

void SkipBlanks(const std::string& line, size_t& i) {
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
}

}  // namespace

bool ParseStringSource(const std::string& source, std::vector<StringEntry>& entries,
                       std::string& header, std::string& error) {
  entries.clear();
  header = std::string(5, '\0');
  std::vector<bool> seen(kIndexCount, false);
  size_t pos = 0;
  int lineNo = 0;
  while (pos <= source.size()) {
    size_t end = source.find('\n', pos);
    if (end == std::string::npos) end = source.size();
    std::string line = source.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t i = 0;
    SkipBlanks(line, i);
    if (i >= line.size() || line[i] == '#') {
      if (end == source.size()) break;
      continue;
    }
    std::string why;
    if (line.compare(i, 7, "@header") == 0) {
      i += 7;
      SkipBlanks(line, i);
      std::string chars;
      if (!ReadQuoted(line, i, chars, why)) {
      } else if (chars.size() != 5) {
        why = "@header takes five characters";
      } else {
        SkipBlanks(line, i);
        if (i < line.size() && line[i] != '#')
          why = "unexpected text after the header characters";
        else
          header = chars;
      }
    } else if (isdigit((unsigned char)line[i])) {
      long number = 0;
      while (i < line.size() && isdigit((unsigned char)line[i]) && number < 100000)
        number = number * 10 + (line[i++] - '0');
      StringEntry e;
      e.number = (int)number;
      SkipBlanks(line, i);
      if (number >= (long)kIndexCount) {
        why = "numbers run from 0 to 9999";
      } else if (seen[(size_t)number]) {
        why = "number " + std::to_string(number) + " is given twice";
      } else if (ReadQuoted(line, i, e.first, why)) {
        SkipBlanks(line, i);
        if (i < line.size() && line[i] != '#') ReadQuoted(line, i, e.second, why);
        SkipBlanks(line, i);
        if (why.empty() && i < line.size() && line[i] != '#') why = "unexpected text after the texts";
      }
      if (why.empty()) {
        seen[(size_t)number] = true;
        entries.push_back(e);
      }
    } else {
      why = "a line starts with a number, @header or #";
    }
    if (!why.empty()) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    }
    if (end == source.size()) break;
  }
  return true;
}

std::vector<uint8_t> BuildStringFile(const std::vector<StringEntry>& entries,
                                     const std::string& header) {
  std::vector<uint8_t> out(kHeaderBytes + 4 * kIndexCount, 0);
  memcpy(out.data(), kMagic, sizeof kMagic);  // 17 characters and the zero byte
  for (size_t k = 0; k < 5 && k < header.size(); ++k) out[18 + k] = (uint8_t)header[k];
  std::vector<StringEntry> sorted(entries);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const StringEntry& a, const StringEntry& b) { return a.number < b.number; });
  for (const StringEntry& e : sorted) {
    if (e.number < 0 || e.number >= (int)kIndexCount) continue;
    uint32_t offset = (uint32_t)out.size();
    for (int b = 0; b < 4; ++b) out[kHeaderBytes + 4 * (size_t)e.number + b] = (uint8_t)(offset >> (8 * b));
    out.insert(out.end(), e.first.begin(), e.first.end());
    out.push_back(0);
    out.insert(out.end(), e.second.begin(), e.second.end());
    out.push_back(0);
  }
  return out;
}

#ifdef KX_STRC_MAIN
int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: kxstrc SOURCE OUTPUT\n");
    return 2;
  }
  FILE* in = fopen(argv[1], "rb");
  if (!in) {
    fprintf(stderr, "kxstrc: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string source;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, in)) > 0) source.append(buf, n);
  fclose(in);
  std::vector<StringEntry> entries;
  std::string header, error;
  if (!ParseStringSource(source, entries, header, error)) {
    fprintf(stderr, "%s:%s\n", argv[1], error.c_str());
    return 1;
  }
  std::vector<uint8_t> bytes = BuildStringFile(entries, header);
  std::string tmp = std::string(argv[2]) + ".tmp";
  FILE* out = fopen(tmp.c_str(), "wb");
  if (!out || fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || fclose(out) != 0) {
    fprintf(stderr, "kxstrc: cannot write %s\n", argv[2]);
    return 1;
  }
  if (rename(tmp.c_str(), argv[2]) != 0) {
    remove(argv[2]);
    if (rename(tmp.c_str(), argv[2]) != 0) {
      fprintf(stderr, "kxstrc: cannot write %s\n", argv[2]);
      return 1;
    }
  }
  return 0;
}
#endif
