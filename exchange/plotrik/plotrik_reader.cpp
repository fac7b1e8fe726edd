// The reader of Plotrik model and library files: lines read byte by byte, the record word
// turned into its code and dispatched, the colour record, the orientation and number fields,
// and the numbered error list in the trace window (or its message boxes).
#include "exchange/plotrik/plotrik_internal.h"

#include <ctype.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "colour/colour.h"
#include "colour/current_colour_service.h"
#include "core/core.h"
#include "core/options.h"
#include "display/redraw_service.h"
#include "shell/item_state_service.h"
#include "shell/startup.h"
#include "textures/textures.h"

PlotrikReader* Rd = nullptr;
PlotrikErrorLog PlotrikErrors;

namespace {

const int kLineStep = 256;
const double kLargestNumber = 1e6;
const uint8_t kShadeNoCode = 0x40;  // a colour without a code of its own
const int kItemInsertDone = 4410, kItemShapesRead = 4021;

const char* const kErrorTexts[] = {
    "  %3d: Other bug",
    "  %3d: No buffer is allocated",
    "  %3d: Buffer extension failed",
    "  %3d: Wrong Arc position",
    "  %3d: Wrong Arc radius",
    "  %3d: Wrong command",
    "  %3d: Unnamed pieces cannot have unnamed child",
    "  %3d: Wrong parameters",
    "  %3d: Wrong prism header",
    "  %3d: Missing vertex for prism",
    "  %3d: Wrong number of sides for shape",
    "  %3d: Previous shape is not finished",
    "  %3d: Invalid shape command",
    "  %3d: Unexpected shape segment",
    "  %3d: Wrong shape segment",
    "  %3d: Reference to an undefined texure",
    "  %3d: Wrong prism or shape",
    "  %3d: Error during save into the library",
    "  %3d: Prism and shape shouldn't have child object",
    "  %3d: Object name already occurs in the given library",
    "  %3d: Wrong level of hierarchy",
    "  %3d: Invalid box",
    "  %3d: Object name has been truncated to '%s'",
    "  %3d: Profile is expected inside shapes",
    "  %3d: Wrong profile",
    "  %3d: Suspicious profile definitions (selfintersection was found)",
    "  %3d: Profile definition must start at zero height",
    "  %3d: The height of consequtive profile positions must not decrease",
    "  %3d: Unexpected non-planar profile side (solved by subdivision)",
    "  %3d: Unexpected non-planar profile side",
    "  %3d: Unexpected offset-error during profile side generation",
    "  %3d: Hole must follow a shape definition",
    "  %3d: Thickness for hole is unnecessary and disregarded",
    "  %3d: Hole may not be moved along Z direction",
    "  %3d: Hole may only be rotated around Z-axis",
};
const int kErrorCount = (int)(sizeof kErrorTexts / sizeof kErrorTexts[0]);
const char kSolvedText[] = "  %3d: Suspicious profile definitions (selfintersections has been solved)";

// The file's bytes, read whole before the model changes, and the reading position.
struct Source {
  std::string bytes;
  size_t at;
  bool ended;
};

int NextByte(Source* s) {
  if (s->at >= s->bytes.size()) {
    s->ended = true;
    return -1;
  }
  return (unsigned char)s->bytes[s->at++];
}

bool ReadWholeSource(int32_t file, Source* s) {
  char chunk[4096];
  for (;;) {
    UINT n = _lread((HFILE)file, chunk, sizeof chunk);
    if (n == (UINT)HFILE_ERROR) return false;
    if (n == 0) return true;
    s->bytes.append(chunk, n);
  }
}

// Whether any line of the data is a record the reader knows: a file without one is not a
// Plotrik file (or holds nothing but comments).
bool HoldsRecords(const std::string& bytes, bool* anyLine);

// Reads one physical line into the buffer (carriage returns dropped): 1, or 0 at the end of
// the data. A line that does not fit into a buffer that cannot grow is read to its end and
// comes back empty (error 2).
int ReadLine(Source* s, char** buffer, int* size) {
  int c = NextByte(s);
  if (c < 0) return 0;
  int used = 0;
  bool lost = false;
  while (c >= 0 && c != '\n' && c != 0) {
    if (c != '\r' && !lost) {
      if (used + 1 >= *size) {
        char* grown = (char*)Allocate((size_t)*size + kLineStep);
        if (!grown) {
          lost = true;
        } else {
          memcpy(grown, *buffer, (size_t)used);
          FreeBlock(*buffer);
          *buffer = grown;
          *size += kLineStep;
        }
      }
      if (!lost) (*buffer)[used++] = (char)c;
    }
    c = NextByte(s);
  }
  (*buffer)[lost ? 0 : used] = 0;
  ++Rd->line;
  if (lost) ReportPlotrikError(2, nullptr);
  return 1;
}

// The surface of that name in the surface tree, or -1 when there is none.
int FindSurfaceByName(const char* name) {
  int id = GetSurfaceIdByName(name);
  if (id != TextureLibrary.defaultId) return id;
  const char* own = GetSurfaceName(id);
  return own && lstrcmpiA(own, name) == 0 ? id : -1;
}

bool StartsWithWord(const char* s, const char* word) {
  size_t n = strlen(word);
  return _strnicmp(s, word, n) == 0;
}

// The colour record: ",[-]colour[,] texture".
void ReadColourRecord(const char* s) {
  while (*s == ' ' || *s == '\t') ++s;
  if (*s != ',') return;  // without the first comma the record is ignored
  ++s;
  while (*s == ' ' || *s == '\t') ++s;
  int flags = 0;
  if (*s == '-') flags |= kShadeNoCode;
  if (*s == '-' || *s == '+') ++s;
  while (*s == ' ' || *s == '\t') ++s;
  int v[3] = {0, 0, 0};
  bool rgb = false, have = false;
  if (*s == ',') {
    flags |= kShadeNoCode;  // an empty colour
  } else {
    char open = *s;
    const char* p = s;
    if (open == '(' || open == '[') ++p;
    int taken = 0;
    int k = 0;
    for (; k < 3; ++k) {
      if (k > 0) {
        while (*p == ' ' || *p == '\t') ++p;
        if (*p != ',') break;
        ++p;
      }
      taken = ScanInt(p, &v[k]);
      if (!taken) break;
      p += taken;
    }
    if (k == 3) {
      have = true;
      rgb = open == '(';
      while (*p == ' ' || *p == '\t') ++p;
      if ((open == '(' && *p == ')') || (open == '[' && *p == ']')) ++p;
      else if (open == '(' || open == '[') have = false;
      s = p;
    }
    if (!have) {
      // no colour: the current colour code is used, no texture name is looked up
      return;
    }
  }
  while (*s == ' ' || *s == '\t') ++s;
  if (*s == ',' || *s == ';') ++s;
  while (*s == ' ' || *s == '\t') ++s;
  std::string texture = s;
  while (!texture.empty() && (texture.back() == ' ' || texture.back() == '\t')) texture.pop_back();
  int code = ShadeTable && Rd->shade >= 0 && Rd->shade < ShadeEntries ? ShadeTable[Rd->shade].code : 0;
  int contour =
      ShadeTable && Rd->shade >= 0 && Rd->shade < ShadeEntries ? ShadeTable[Rd->shade].contourCode : 0;
  int surface = ShadeTable && Rd->shade >= 0 && Rd->shade < ShadeEntries
                    ? ShadeTable[Rd->shade].texture
                    : 0;
  if (have) {
    ColorCode found = 0;
    if (rgb) {
      int hue = 0, t = 0, vv = 0;
      double lin[3];
      int c3[3] = {v[0] < 0 ? 0 : v[0] > 255 ? 255 : v[0], v[1] < 0 ? 0 : v[1] > 255 ? 255 : v[1],
                   v[2] < 0 ? 0 : v[2] > 255 ? 255 : v[2]};
      if (RGBToColoroid(c3, &hue, &t, &vv, &found, lin)) code = (int)found;
    } else if (ColoroidCodeFromHue(&found, v[0], v[1], v[2])) {
      code = (int)found;
    }
  }
  if (!texture.empty()) {
    int id = FindSurfaceByName(texture.c_str());
    if (id < 0)
      ReportPlotrikError(15, nullptr);
    else
      surface = id;
  }
  int shade = FindOrAddShade(code, contour, surface, flags, -1);
  if (shade >= 0) Rd->shade = shade;
}

}  // namespace

// The message box that stands for a listed error when the list is off.
void PlotrikErrorBox(int code) {
  int text = code == 5 ? kPkMsgWrongCommand : code == 8 ? kPkMsgWrongPrismHeader
                                                        : kPkMsgMissingVertex;
  MessageByIdf((MsgFlags)Rd->msgFlags, kPkCaption, text, 'd', Rd->line);
}

bool PlotrikListOff() { return Plotrik.preferMsgWarning || GetBatchMode(); }

namespace {

// P, S and H records are pieces; the others add to the open shape or the state.
enum RecordKind { kNone, kWrong, kEnd, kColour, kPiece, kShape, kHole, kLine, kArc, kProfile };

RecordKind Classify(const char* s, const char** fields) {
  *fields = s + 1;
  if (s[0] == '/' && s[1] == '/') return kEnd;
  if (StartsWithWord(s, "profile")) return *fields = s + 7, kProfile;
  switch (toupper((unsigned char)s[0])) {
    case 'A': return kArc;
    case 'L': return kLine;
    case 'P': return kPiece;
    case 'E': return StartsWithWord(s, "ellipse") ? (*fields = s + 7, kArc) : kArc;
    case 'S': return StartsWithWord(s, "shape") ? (*fields = s + 5, kShape) : kShape;
    case 'C': return kColour;
    case 'H': return StartsWithWord(s, "hole") ? (*fields = s + 4, kHole) : kWrong;
    default: return kWrong;
  }
}

// A P record: a box or a prism with its level right after the letter.
PlotrikPiece* ReadPieceRecord(const char* fields, int* level) {
  *level = 0;
  const char* comma = strchr(fields, ',');
  if (!comma) {
    ReportPlotrikError(5, nullptr);
    if (PlotrikListOff()) PlotrikErrorBox(5);
    return nullptr;
  }
  const char* after = comma + 1;
  while (*after == ' ' || *after == '\t') ++after;
  PlotrikPiece* piece = *after == '+' ? ReadPrismRecord(fields) : ReadBoxRecord(fields);
  if (piece) *level = piece->level;
  else ScanInt(fields, level);
  return piece;
}

bool HoldsRecords(const std::string& bytes, bool* anyLine) {
  size_t start = 0;
  *anyLine = false;
  while (start < bytes.size()) {
    size_t end = start;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != 0) ++end;
    std::string line = bytes.substr(start, end - start);
    start = end + 1;
    line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    *anyLine = true;
    const char* fields = nullptr;
    RecordKind kind = Classify(line.c_str() + first, &fields);
    if (kind == kEnd) return true;
    if (kind != kWrong) return true;
  }
  return false;
}

}  // namespace

const char* PlotrikErrorText(int code) {
  if (code == 25 && Plotrik.solveSelfIntersection) return kSolvedText;
  return code > 0 && code < kErrorCount ? kErrorTexts[code] : kErrorTexts[0];
}

int ReportPlotrikError(int code, const char* text) {
  int line = code == 1 ? 0 : Rd ? Rd->line : 0;
  if (PlotrikErrors.count < kPlotrikMaxErrorLog) {
    PlotrikErrors.code[PlotrikErrors.count] = code;
    PlotrikErrors.line[PlotrikErrors.count] = line;
    ++PlotrikErrors.count;
  }
  if (PlotrikListOff()) return 0;
  int was = SetWindowTrace(1);
  if (Rd && !Rd->listStarted) {
    TraceToWindow("Errors in Plotrik file %s\n", Rd->name ? Rd->name : "");
    Rd->listStarted = 1;
  }
  char out[400];
  snprintf(out, sizeof out, PlotrikErrorText(code), line, text ? text : "");
  TraceToWindow("%s\n", out);
  SetWindowTrace(was);
  return 1;
}

int ScanInt(const char* s, int* value) {
  int n = 0;
  if (sscanf(s, "%d%n", value, &n) != 1) return 0;
  return n;
}

int ScanDouble(const char* s, double* value) {
  int n = 0;
  if (sscanf(s, "%lf%n", value, &n) != 1) return 0;
  // a number beyond 1 km (or 1e6 degrees) is no measure of a Plotrik piece: the field is wrong
  if (!isfinite(*value) || fabs(*value) > kLargestNumber) return 0;
  return n;
}

const char* SkipFields(const char* s, int n) {
  for (int i = 0; i < n; ++i) {
    s = strchr(s, ',');
    if (!s) return nullptr;
    ++s;
  }
  return s;
}

const char* ReadOrientation(const char* s, Vec3* angles, int* valuesRead) {
  while (*s == ' ' || *s == '\t') ++s;
  char open = *s;
  double v[3] = {0, 0, 0};
  int k = 0;
  const char* p = s + ((open == '[' || open == '(') ? 1 : 0);
  for (; k < 3; ++k) {
    if (k > 0) {
      while (*p == ' ' || *p == '\t') ++p;
      if (*p != ',') break;
      ++p;
    }
    int n = ScanDouble(p, &v[k]);
    if (!n) break;
    p += n;
  }
  *valuesRead = k;
  if (k < 3) return nullptr;
  if (open == '(') OtherOrderToStoredAngles(Vec3{v[0], v[1], v[2]}, angles);
  else *angles = Vec3{v[0], v[1], v[2]};
  if (open == '[' || open == '(') {
    const char* close = strchr(p, open == '[' ? ']' : ')');
    if (!close) return nullptr;
    return SkipFields(close, 1);
  }
  // the bare form: past the third number to the next field
  return SkipFields(s, 3);
}

int LoadPlotrik(int32_t file, int insert, const char* name) {
  PlotrikErrors.count = 0;
  PlotrikReader reader;
  reader.insert = insert;
  reader.name = name ? name : "";
  Rd = &reader;
  int size = kLineStep;
  char* buffer = (char*)Allocate((size_t)size);
  if (!buffer) {
    ReportPlotrikError(1, nullptr);
    Rd = nullptr;
    return 0;
  }
  Source src = {std::string(), 0, false};
  bool anyLine = false;
  if (!ReadWholeSource(file, &src) || (!HoldsRecords(src.bytes, &anyLine) && anyLine)) {
    // not a Plotrik file: its lines are listed as wrong commands, the model stays as it was
    ReadPlotrikOptions();
    if (!PlotrikListOff()) {
      Source lines = src;
      while (ReadLine(&lines, &buffer, &size)) {
        const char* t = buffer;
        while (*t == ' ' || *t == '\t') ++t;
        if (*t && *t != '#') ReportPlotrikError(5, nullptr);
      }
    }
    FreeBlock(buffer);
    Rd = nullptr;
    return 0;
  }
  if (!insert) NewModel();
  ReadPlotrikOptions();
  reader.shade = CurShadeNumber();
  CloseUndoStep();
  SetPlotrikLibPath(nullptr);
  reader.msgFlags = GetBatchMode() ? 0x340 : 0x140;

  while (ReadLine(&src, &buffer, &size)) {
    char* s = buffer;
    while (*s == ' ' || *s == '\t') ++s;
    if (!*s || *s == '#') continue;
    const char* fields = nullptr;
    RecordKind kind = Classify(s, &fields);
    if (kind == kEnd) break;
    bool segment = kind == kLine || kind == kArc || kind == kProfile || kind == kColour;
    // a shape whose segments are all read is finished; another record finishes it early
    if (reader.openShape && (reader.openShape->sides <= 0 || !segment))
      FinishOpenShape(reader.openShape->sides > 0);
    switch (kind) {
      case kWrong:
        ReportPlotrikError(5, nullptr);
        if (PlotrikListOff()) PlotrikErrorBox(5);
        break;
      case kColour: ReadColourRecord(fields); break;
      case kLine: ReadLineSegment(fields); break;
      case kArc: ReadArcSegment(fields); break;
      case kProfile: ReadProfileRecord(fields); break;
      case kShape: ReadShapeHeader(fields, false); break;
      case kHole: ReadShapeHeader(fields, true); break;
      case kPiece: {
        int level = 0;
        PlotrikPiece* piece = ReadPieceRecord(fields, &level);
        reader.sinceLastP = 0;
        reader.lastShape = nullptr;
        if (piece) {
          ReadNameReference(fields, piece);
          CheckUnnamedSize(piece);
        }
        if (piece && piece->level == 0) {
          FreePieceTree(piece);  // a prism of level 0 is discarded
          piece = nullptr;
        }
        if (piece || level == 1) PlacePiece(piece, level);
        break;
      }
      default: break;
    }
    if (reader.openShape && reader.openShape->sides == 0) FinishOpenShape(false);
  }
  if (reader.openShape) FinishOpenShape(reader.openShape->sides > 0);
  PlacePiece(nullptr, 1);
  FreeReaderProfiles();
  FreeBlock(buffer);

  // the outlines of flat shapes become one constructor
  if (!reader.flatOutlines.empty()) {
    CNSTR* cnstr = NewCnstr();
    if (cnstr) {
      std::vector<POLY*>& o = reader.flatOutlines;
      for (size_t i = 0; i < o.size(); ++i) o[i]->link = i + 1 < o.size() ? o[i + 1] : nullptr;
      AdoptPolys(cnstr, o[0]);
      LinkChild(&CnstrHead, cnstr);
      if (insert) reader.madeObjects.push_back(cnstr);
    } else {
      for (POLY* p : reader.flatOutlines) DeletePolyQuiet(p);
    }
  }
  if (insert) {
    DeselectAll();
    for (Node* object : reader.madeObjects) SelectNode(object, object, 1);
    PressPanelItem(kItemInsertDone);
  }
  ClearUndoRedo();
  DrawFullPicture();
  if (reader.shapeHeaders) PressPanelItem(kItemShapesRead);
  Rd = nullptr;
  return 1;
}
