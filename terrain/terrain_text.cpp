// Terrain text files: surveyed points read from a text file of x, y and z lines into the
// terrain input list (which net generation turns into a grid), and the current grid written
// as such a file. Owns the input list. Values are read and written in the unit and format of
// the coordinate field 4773; a file is checked whole before anything of the model changes.
#include "terrain/terrain.h"

#include <string.h>

#include <string>
#include <vector>

#include "core/core.h"
#include "modelfile/modelfile.h"
#include "shell/busy_service.h"

Vec3* TerrainInputPoints = nullptr;
int TerrainInputCount = 0;
int TerrainInputMerge = 0;
char TerrainInputName[MAX_PATH] = "";

void FreeTerrainInput() {
  Free(TerrainInputPoints);
  TerrainInputPoints = nullptr;
  TerrainInputCount = 0;
}

namespace {

// A line as the file holds it: its text (at most kTerrainLineMax characters) and the number of
// the file's line it starts on.
struct TextLine {
  std::string text;
  int number;
};

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsBlankChar(char c) { return c == ' ' || c == '\t'; }
bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// The reader of the file's bytes: data lines one after the other, blank lines, leading blanks
// and comment lines skipped, over-long lines cut with one warning per file.
struct LineReader {
  const char* at;
  const char* end;
  int line = 1;
  bool warned = false;

  void SkipLineEnd() {
    if (at < end && *at == '\r') {
      ++at;
      if (at < end && *at == '\n') ++at;
      ++line;
    } else if (at < end && *at == '\n') {
      ++at;
      ++line;
    }
  }
  // The next data line; false at the end of the file.
  bool Next(TextLine* out) {
    for (;;) {
      while (at < end && (IsBlankChar(*at) || IsLineEnd(*at))) {
        if (IsLineEnd(*at))
          SkipLineEnd();
        else
          ++at;
      }
      if (at >= end) return false;
      if (*at != '#') break;
      while (at < end && !IsLineEnd(*at)) ++at;
    }
    out->number = line;
    const char* start = at;
    while (at < end && !IsLineEnd(*at) && at - start < kTerrainLineMax) ++at;
    out->text.assign(start, (size_t)(at - start));
    if (at < end && !IsLineEnd(*at) && !warned) {
      // the rest of the line is read as the next one
      warned = true;
      WarningBox(kCaptionTerrainText, kMsgTerrainLineLong);
    }
    return true;
  }
};

// A blank-separated word that continues the value before it: a unit name ("1.500 m") or the
// fraction of inches ("3'-4 1/2\"").
bool ContinuesValue(const std::string& word) {
  char c = word[0];
  if (!IsDigitChar(c) && c != '+' && c != '-' && c != '.') return true;
  size_t i = 0;
  while (i < word.size() && IsDigitChar(word[i])) ++i;
  if (i == 0 || i >= word.size() || word[i] != '/') return false;
  size_t j = i + 1;
  while (j < word.size() && IsDigitChar(word[j])) ++j;
  return j > i + 1;
}

// The fields of a line: split at tabs when it has any, else at runs of blanks (a word that
// continues a value joined to it).
std::vector<std::string> SplitFields(const std::string& text) {
  std::vector<std::string> fields;
  if (text.find('\t') != std::string::npos) {
    size_t from = 0;
    for (;;) {
      size_t tab = text.find('\t', from);
      std::string f = text.substr(from, tab == std::string::npos ? std::string::npos : tab - from);
      size_t a = f.find_first_not_of(' '), b = f.find_last_not_of(' ');
      fields.push_back(a == std::string::npos ? std::string() : f.substr(a, b - a + 1));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    while (!fields.empty() && fields.back().empty()) fields.pop_back();
    return fields;
  }
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    size_t j = i;
    while (j < text.size() && text[j] != ' ') ++j;
    std::string word = text.substr(i, j - i);
    if (!fields.empty() && ContinuesValue(word))
      fields.back() += " " + word;
    else
      fields.push_back(word);
    i = j;
  }
  return fields;
}

// The number format of the file from its first data line: after its first character and the
// digits that follow, a comma means decimal commas.
bool DecimalCommas(const std::string& first) {
  size_t i = 1;
  while (i < first.size() && IsDigitChar(first[i])) ++i;
  return i < first.size() && first[i] == ',';
}

// One data line read into a point: false when a field is not a value of the coordinate field's
// unit, or the line has more than three fields.
bool ReadPointLine(std::string text, bool commas, Vec3* point) {
  if (text.find('\0') != std::string::npos) return false;
  if (commas) {
    int n = 0;
    for (char& c : text)
      if (c == ',' && n < 3) {
        c = '.';
        ++n;
      }
  }
  size_t hash = text.find('#');
  if (hash != std::string::npos) text.resize(hash);  // a comment after the values
  std::vector<std::string> fields = SplitFields(text);
  if (fields.empty() || fields.size() > 3 || fields[0].empty()) return false;
  double v[3] = {0, 0, 0};
  for (size_t k = 0; k < fields.size(); ++k) {
    if (fields[k].empty()) continue;  // a missing field gives 0
    if (!HookParseItemValue(kItemTerrainCoords, fields[k].c_str(), &v[k])) return false;
  }
  point->x = v[0];
  point->y = v[1];
  point->z = v[2];
  return true;
}

void RefuseLine(const char* name, int line) {
  MessageByIdf(kMsgOk | kMsgIconWarning, kCaptionTerrainText, kMsgNotTerrainText, 'sd',
               name ? name : "", line);
}

}  // namespace

int ReadTerrainText(const char* data, size_t size, const char* name) {
  FreeTerrainInput();
  LineReader reader{data, data + size};
  TextLine line;
  if (!reader.Next(&line)) {
    MessageByIdf(kMsgOk | kMsgIconWarning, kCaptionTerrainText, kMsgNoTerrainPoints, 's',
                 name ? name : "");
    return 0;
  }
  char first = line.text[0];
  if (!IsDigitChar(first) && first != '+' && first != '-') {
    RefuseLine(name, line.number);
    return 0;
  }
  const bool commas = DecimalCommas(line.text);
  std::vector<Vec3> points;
  do {
    Vec3 p;
    if (!ReadPointLine(line.text, commas, &p)) {
      RefuseLine(name, line.number);
      return 0;
    }
    points.push_back(p);
    BusyTick(0);
  } while (reader.Next(&line));
  // the list comes out newest first: the last line of the file is the first point
  Vec3* list = (Vec3*)Allocate(points.size() * sizeof(Vec3));
  if (!list) return 0;
  for (size_t i = 0; i < points.size(); ++i) list[i] = points[points.size() - 1 - i];
  TerrainInputPoints = list;
  TerrainInputCount = (int)points.size();
  return 1;
}

int TerrainConvert(int32_t file, int merge, const char* name) {
  TraceToFile("TerrainConvert(%d, '%s')\n", merge, name ? name : "");
  lstrcpynA(TerrainInputName, name ? name : "", MAX_PATH);
  TerrainInputMerge = merge;
  int32_t kept = SetModelFile(file);
  int64_t size = ModelFileSize();
  int read = 0;
  if (size >= 0 && size < kTerrainTextMaxBytes) {
    char* bytes = (char*)Allocate((size_t)size + 1);
    if (bytes) {
      ModelSeek(0);
      if (size == 0 || ModelRead((uint32_t)size, bytes))
        read = ReadTerrainText(bytes, (size_t)size, name);
      Free(bytes);
    }
  } else {
    MessageByIdf(kMsgOk | kMsgIconWarning, kCaptionTerrainText, kMsgNoTerrainPoints, 's',
                 name ? name : "");
  }
  SetModelFile(kept);
  return read;
}

int ExportTerrainText(int32_t file) {
  TRRN* t = CurrentTerrain;
  if (!t || !t->points) return 0;
  int32_t kept = SetModelFile(file);
  CurrentTerrainToWorld();
  const int n = t->Nu * t->Nv;
  for (int i = 0; i < n; ++i) {
    const Vec3& p = t->points[i].pos;
    char x[96], y[96], z[96];
    if (!HookFormatItemValue(kItemTerrainCoords, x, p.x) ||
        !HookFormatItemValue(kItemTerrainCoords, y, p.y) ||
        !HookFormatItemValue(kItemTerrainCoords, z, p.z))
      continue;
    // a value the unit cannot show is written as a row of '#': the point is left out
    if (x[0] == '#' || y[0] == '#' || z[0] == '#') continue;
    char line[3 * 96 + 8];
    int len = snprintf(line, sizeof line, "%s\t%s\t%s\r\n", x, y, z);
    ModelWrite((uint32_t)len, line);
  }
  SetModelFile(kept);
  return ModelWriteFailed() ? 0 : 1;
}
