// The program's cursors: monochrome shapes read from the program's cursor resources, from .cur
// files and from the definitions of the cursor ini kxcursor.ini, overlaid into the named
// cursors, the 264 tool cursors and the 48 selection cursors at start-up; the View Navigator's
// cursors; the override and the selection state, and the choice of the cursor shown.
#include "shell/shell.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/core.h"
#include "core/options.h"
#include "core/sys_check.h"
#include "interaction/interaction.h"
#include "shell/coord_input_service.h"

const int kItemLockLast = kItemLockFirst + kCoordCount - 1;
const int kCursorIniLine = 128;  // a line holds at most 127 characters

// ---- shapes ---------------------------------------------------------------------------------

static int PlaneBytes(int width, int height) { return width / 8 * height; }

CursorShape* NewCursorShape(int width, int height, int hotX, int hotY) {
  if (width <= 0 || height <= 0 || width % 8) return nullptr;
  int plane = PlaneBytes(width, height);
  CursorShape* s = static_cast<CursorShape*>(Allocate(sizeof(CursorShape) + 2 * (size_t)plane));
  if (!s) return nullptr;
  s->width = (uint16_t)width;
  s->height = (uint16_t)height;
  s->hotX = (uint16_t)hotX;
  s->hotY = (uint16_t)hotY;
  s->colour = reinterpret_cast<uint8_t*>(s + 1);
  s->mask = s->colour + plane;
  memset(s->colour, 0, (size_t)plane);
  memset(s->mask, 0xff, (size_t)plane);
  return s;
}

CursorShape* CopyCursorShape(const CursorShape* shape) {
  if (!shape) return nullptr;
  CursorShape* s = NewCursorShape(shape->width, shape->height, shape->hotX, shape->hotY);
  if (!s) return nullptr;
  int plane = PlaneBytes(shape->width, shape->height);
  memcpy(s->colour, shape->colour, (size_t)plane);
  memcpy(s->mask, shape->mask, (size_t)plane);
  return s;
}

void FreeCursorShape(CursorShape* shape) {
  if (shape) Free(shape);
}

CursorShape* OverlayCursorShapes(const CursorShape* a, const CursorShape* b) {
  if (!a || !b || a->width != b->width || a->height != b->height) return nullptr;
  CursorShape* s = CopyCursorShape(a);
  if (!s) return nullptr;
  int plane = PlaneBytes(a->width, a->height);
  for (int i = 0; i < plane; ++i) {
    s->colour[i] |= b->colour[i];
    s->mask[i] &= b->mask[i];
  }
  return s;
}

// Lays b over *shape in place, dropping both when the sizes differ; a null b changes nothing.
static void LayOver(CursorShape** shape, const CursorShape* b) {
  if (!b || !*shape) return;
  CursorShape* result = OverlayCursorShapes(*shape, b);
  FreeCursorShape(*shape);
  *shape = result;
}

// The rows of a cursor resource's planes are padded to four bytes; those of a .cur file are
// width / 8 bytes, the rule its size is checked by (the same for widths of a multiple of 32).
static int PaddedRowBytes(int width) { return ((width + 31) / 32) * 4; }
static int CurFileRowBytes(int width) { return width / 8; }

// The two planes of a two-colour image, stored bottom row first with rows of stored bytes,
// turned top row first. The caller has checked that both planes lie within its bytes.
static CursorShape* ShapeFromPlanes(const uint8_t* planes, int stored, int width, int height,
                                    int hotX, int hotY) {
  CursorShape* s = NewCursorShape(width, height, hotX, hotY);
  if (!s) return nullptr;
  int row = width / 8;
  const uint8_t* colour = planes;
  const uint8_t* mask = planes + stored * height;
  for (int y = 0; y < height; ++y) {
    memcpy(s->colour + y * row, colour + (height - 1 - y) * stored, (size_t)row);
    memcpy(s->mask + y * row, mask + (height - 1 - y) * stored, (size_t)row);
  }
  return s;
}

static uint16_t Get16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }
static uint32_t Get32(const uint8_t* p) {
  return (uint32_t)Get16(p) | (uint32_t)Get16(p + 2) << 16;
}

const int kCurFileHeader = 6, kCurDirEntry = 16, kBitmapHeader = 40, kTwoColours = 8;
const uint16_t kCursorType = 2;

CursorShape* ReadCursorFile(const char* path) {
  FILE* f = fopen(path, "rb");
  if (!f) return nullptr;
  std::vector<uint8_t> bytes;
  uint8_t buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
    bytes.insert(bytes.end(), buffer, buffer + n);
  fclose(f);
  return ReadCursorBytes(bytes.data(), bytes.size(), path);
}

CursorShape* ReadCursorBytes(const uint8_t* p, size_t length, const char* path) {
  if (!p || length < (size_t)(kCurFileHeader + kCurDirEntry)) return nullptr;
  if (Get16(p + 2) != kCursorType || Get16(p + 4) < 1) return nullptr;
  const uint8_t* entry = p + kCurFileHeader;
  int width = entry[0], height = entry[1];
  int hotX = Get16(entry + 4), hotY = Get16(entry + 6);
  uint32_t size = Get32(entry + 8), offset = Get32(entry + 12);
  if (width == 0 || height == 0 || width % 8) return nullptr;
  const int stored = CurFileRowBytes(width);
  if (size != (uint32_t)(kBitmapHeader + kTwoColours + 2 * stored * height)) {
    TraceMasked(0x1000, "Cursor file '%s': image of %u bytes for %dx%d, refused\n", path,
                (unsigned)size, width, height);
    return nullptr;
  }
  if (offset > length || length - offset < size) return nullptr;
  const uint8_t* image = p + offset;
  uint32_t headerSize = Get32(image);
  if (headerSize != (uint32_t)kBitmapHeader) return nullptr;
  return ShapeFromPlanes(image + kBitmapHeader + kTwoColours, stored, width, height, hotX, hotY);
}

static HMODULE ResourceModule() { return AppInstance ? AppInstance : GetModuleHandleA(nullptr); }

static const uint8_t* ResourceBytes(const char* name, LPCSTR type, DWORD* size) {
  HMODULE module = ResourceModule();
  HRSRC found = FindResourceA(module, name, type);
  if (!found) return nullptr;
  HGLOBAL loaded = LoadResource(module, found);
  if (!loaded) return nullptr;
  *size = SizeofResource(module, found);
  return static_cast<const uint8_t*>(LockResource(loaded));
}

const int kGroupHeader = 6, kGroupEntry = 14;

CursorShape* ReadCursorResource(const char* name) {
  DWORD size = 0;
  const uint8_t* group = ResourceBytes(name, MAKEINTRESOURCEA(12), &size);  // RT_GROUP_CURSOR
  const uint8_t* image = nullptr;
  if (group && size >= (DWORD)(kGroupHeader + kGroupEntry) && Get16(group + 2) == kCursorType &&
      Get16(group + 4) >= 1) {
    uint16_t id = Get16(group + kGroupHeader + 12);
    image = ResourceBytes(MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(1), &size);  // RT_CURSOR
  } else {
    image = ResourceBytes(name, MAKEINTRESOURCEA(1), &size);
  }
  if (!image || size < (DWORD)(4 + kBitmapHeader + kTwoColours)) return nullptr;
  int hotX = Get16(image), hotY = Get16(image + 2);
  const uint8_t* header = image + 4;
  int width = (int)Get32(header + 4), height = (int)Get32(header + 8) / 2;
  int bits = Get16(header + 14);
  if (bits != 1 || width <= 0 || height <= 0 || width % 8) return nullptr;  // two colours only
  int stored = PaddedRowBytes(width);
  if (size < (DWORD)(4 + kBitmapHeader + kTwoColours + 2 * stored * height)) return nullptr;
  return ShapeFromPlanes(header + kBitmapHeader + kTwoColours, stored, width, height, hotX, hotY);
}

HCURSOR CreateShapeCursor(const CursorShape* shape) {
  if (!shape) return nullptr;
  return KX_CHECK(CreateCursor(ResourceModule(), shape->hotX, shape->hotY, shape->width,
                               shape->height, shape->mask, shape->colour));
}

// ---- the cursor ini --------------------------------------------------------------------------

static char IniPath[kCursorIniLine] = "";
static char IniFolder[kCursorIniLine] = "";
static std::vector<std::string> IniLines;
static bool IniOpen = false;
static int Nesting = 0;
static int NestingFault = 0;

const char* CursorIniPath() { return IniPath; }
const char* CursorIniFolder() { return IniFolder; }

int OpenCursorIni(const char* path) {
  CloseCursorIni();
  IniPath[0] = IniFolder[0] = 0;
  char found[MAX_PATH] = "";
  if (path) {
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return 0;
    if (!GetFullPathNameA(path, sizeof found, found, nullptr)) return 0;
  } else {
    OFSTRUCT of = {};
    if (OpenFile("kxcursor.ini", &of, OF_EXIST) == HFILE_ERROR) return 0;
    snprintf(found, sizeof found, "%s", of.szPathName);
  }
  if (strlen(found) >= sizeof IniPath) return 0;
  FILE* f = fopen(found, "r");
  if (!f) return 0;
  snprintf(IniPath, sizeof IniPath, "%s", found);
  snprintf(IniFolder, sizeof IniFolder, "%s", found);
  char* slash = strrchr(IniFolder, '\\');
  if (slash)
    slash[1] = 0;
  else
    IniFolder[0] = 0;
  IniOpen = true;
  char line[kCursorIniLine];
  while (fgets(line, sizeof line, f)) {
    size_t n = strlen(line);
    if (n && line[n - 1] == '\n') line[--n] = 0;
    if (n && line[n - 1] == '\r') line[--n] = 0;
    IniLines.push_back(line);
  }
  fclose(f);
  return 1;
}

void CloseCursorIni() {
  IniLines.clear();
  IniOpen = false;
}

static std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && isspace((unsigned char)s[a])) ++a;
  while (b > a && isspace((unsigned char)s[b - 1])) --b;
  return s.substr(a, b - a);
}

// The definition line of a name: the first line that is no comment and begins with the name
// after its leading blanks. Null when there is none.
static const std::string* DefinitionLine(const char* name) {
  if (!IniOpen) return nullptr;
  size_t length = strlen(name);
  for (const std::string& line : IniLines) {
    size_t a = 0;
    while (a < line.size() && isspace((unsigned char)line[a])) ++a;
    if (line.compare(a, 2, "//") == 0) continue;
    if (line.compare(a, length, name) == 0) return &line;
  }
  return nullptr;
}

static bool EndsWithCur(const std::string& part) {
  return part.size() > 4 && _stricmp(part.c_str() + part.size() - 4, ".cur") == 0;
}

static CursorShape* ReadPartFile(const std::string& file) {
  std::string inFolder = std::string(IniFolder) + file;
  CursorShape* s = ReadCursorFile(inFolder.c_str());
  if (!s) s = ReadCursorFile((std::string(GetProgramFolder()) + file).c_str());
  return s;
}

static CursorShape* LookupName(const char* name, int definitionOnly);

// The definition of a name built part by part; null when the name is undefined.
static CursorShape* BuildDefinition(const char* name, int definitionOnly, bool* defined) {
  *defined = false;
  const std::string* line = DefinitionLine(name);
  if (!line) return nullptr;
  size_t equals = line->find('=');
  if (equals == std::string::npos) return nullptr;
  *defined = true;
  std::vector<std::string> parts;
  std::string rest = line->substr(equals + 1);
  size_t start = 0;
  for (;;) {
    size_t plus = rest.find('+', start);
    parts.push_back(
        Trim(rest.substr(start, plus == std::string::npos ? std::string::npos : plus - start)));
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  CursorShape* shape = nullptr;
  for (size_t i = 0; i < parts.size() && !NestingFault; ++i) {
    const std::string& part = parts[i];
    if (part.empty()) {  // an empty part drops what was built before it
      FreeCursorShape(shape);
      shape = nullptr;
      continue;
    }
    bool last = i + 1 == parts.size();
    CursorShape* next = EndsWithCur(part)
                            ? ReadPartFile(part)
                            : LookupName(part.c_str(), definitionOnly && last && !shape);
    if (!next) continue;
    if (!shape) {
      shape = next;
    } else {
      LayOver(&shape, next);
      FreeCursorShape(next);
    }
  }
  if (NestingFault) {
    FreeCursorShape(shape);
    return nullptr;
  }
  return shape;
}

static CursorShape* LookupName(const char* name, int definitionOnly) {
  if (Nesting >= kCursorNestingLimit) {
    if (!NestingFault) TraceMasked(0x1000, "Cursor definition of '%s' nests too deep\n", name);
    NestingFault = 1;
    return nullptr;
  }
  ++Nesting;
  bool defined;
  CursorShape* shape = BuildDefinition(name, definitionOnly, &defined);
  --Nesting;
  if (NestingFault) return nullptr;
  if (shape || definitionOnly) return shape;
  return ReadCursorResource(name);
}

CursorShape* LookupCursorShape(const char* name, int definitionOnly) {
  NestingFault = 0;
  Nesting = 0;
  CursorShape* shape = LookupName(name, definitionOnly);
  if (NestingFault) {  // the whole definition counts as undefined
    NestingFault = 0;
    shape = definitionOnly ? nullptr : ReadCursorResource(name);
  }
  return shape;
}

// ---- the cursor tables -----------------------------------------------------------------------

enum NamedCursorId {
  kWait,
  kArrow,
  kInvalid,
  kText,
  kHand,
  kEye,
  kSun,
  kSunPath,
  kNorth,
  kZenith,
  kMs98Zenith,
  kEyeUp,
  kTarget,
  kTargetUp,
  kLassoAdd,
  kLassoSub,
  kOk,
  kHelpArrow,
  kPaint,
  kLight,
  kMove,
  kHsize,
  kHvsize,
  kHvar,
  kVsize,
  kVvsize,
  kVvar,
  kCut,
  kNamedCount
};

static const char* const kNamedCursorNames[kNamedCount] = {
    "WaitCursor",       "ArrowCursor", "InvalidCursor",   "TextCursor",     "HandCursor",
    "EyeCursor",        "SunCursor",   "SunPathCursor",   "NorthCursor",    "ZenithCursor",
    "MS98ZenithCursor", "EyeUpCursor", "TargetCursor",    "TargetUpCursor", "LassoAddCursor",
    "LassoSubCursor",   "OkCursor",    "HelpArrowCursor", "PaintCursor",    "LightCursor",
    "MoveCursor",       "HsizeCursor", "HvsizeCursor",    "HvarCursor",     "VsizeCursor",
    "VvsizeCursor",     "VvarCursor",  "CutCursor"};

static const char* const kTargetNames[6] = {"FreeCursor",    "EdgeCursor",    "VrtxCursor",
                                            "DefFreeCursor", "DefEdgeCursor", "DefVrtxCursor"};
static const char* const kFixingNames[11] = {nullptr,
                                             "Add_ArbPlnCursor",
                                             "Add_PrpPlnCursor",
                                             "Add_VerPlnCursor",
                                             "Add_HorPlnCursor",
                                             "Add_ParPlnCursor",
                                             "Add_ArbLineCursor",
                                             "Add_PrpLineCursor",
                                             "Add_VerLineCursor",
                                             "Add_HorLineCursor",
                                             "Add_ParLineCursor"};
static const char* const kSelBaseNames[4] = {"SelArrowCursor", "SelLassoAddCursor",
                                             "SelLassoSubCursor", "SelPaintCursor"};
static const char* const kSelTargetNames[3] = {"Add_SelNullCursor", "Add_SelLineCursor",
                                               "Add_SelVrtxCursor"};
static const char* const kNavigatorNames[6] = {"CurLgo",   "CurRgo",    "CurLtilt",
                                               "CurRtilt", "CurLslide", "CurRslide"};

struct CursorPictures {
  HCURSOR start;
  HCURSOR named[kNamedCount];
  bool namedOwned[kNamedCount];  // made by the program (destroyed at exit)
  HCURSOR tool[kToolCursorCount];
  HCURSOR sel[kSelCursorCount];
  HCURSOR override;
  int32_t selMethod, selPaint, selDrag, selKind;
  HCURSOR navigator[6];
  int navigatorLoaded;
  int built;
};
static CursorPictures Cursors = {};
int (*CursorFixingHook)() = nullptr;

int ToolCursorIndex(int target, int threeD, int fixing, int lock) {
  return ((target * 2 + threeD) * 11 + fixing) * 2 + lock;
}

int SelCursorIndex(int threeD, int target, int base, int drag) {
  return threeD * 24 + target * 8 + base * 2 + drag;
}

HCURSOR GetToolCursor(int index) {
  return index >= 0 && index < kToolCursorCount ? Cursors.tool[index] : nullptr;
}
HCURSOR GetSelCursor(int index) {
  return index >= 0 && index < kSelCursorCount ? Cursors.sel[index] : nullptr;
}

static HCURSOR SystemCursor(LPCSTR id) { return KX_CHECK(LoadCursorA(nullptr, id)); }

// A named cursor: its shape, else (for the first four) a system cursor.
static void BuildNamedCursor(int id) {
  const char* name = kNamedCursorNames[id];
  bool definitionOnly = id == kWait || id == kArrow || id == kInvalid || id == kText;
  CursorShape* shape = LookupCursorShape(name, definitionOnly ? 1 : 0);
  if (!shape && definitionOnly && id != kWait && id != kText) shape = ReadCursorResource(name);
  HCURSOR cursor = CreateShapeCursor(shape);
  FreeCursorShape(shape);
  Cursors.namedOwned[id] = cursor != nullptr;
  if (!cursor) {
    switch (id) {
      case kWait: cursor = SystemCursor(IDC_WAIT); break;
      case kArrow:
      case kInvalid: cursor = SystemCursor(IDC_ARROW); break;
      case kText: cursor = SystemCursor(IDC_IBEAM); break;
      default: break;
    }
  }
  Cursors.named[id] = cursor;
}

static void BuildModeCursors() {
  CursorShape* targets[6];
  for (int t = 0; t < 6; ++t) targets[t] = LookupCursorShape(kTargetNames[t], 0);
  CursorShape* define = LookupCursorShape("Add_DefineCursor", 1);
  CursorShape* threeD = LookupCursorShape("Add_3dCursor", 0);
  CursorShape* block = LookupCursorShape("Add_BlockCursor", 0);
  CursorShape* fixings[11] = {};
  for (int f = 1; f <= 10; ++f) fixings[f] = LookupCursorShape(kFixingNames[f], 0);
  for (int t = 3; t < 6; ++t) {
    if (!targets[t]) targets[t] = CopyCursorShape(targets[t - 3]);
    LayOver(&targets[t], define);
  }
  for (int t = 0; t < 6; ++t)
    for (int d = 0; d < 2; ++d) {
      CursorShape* base = CopyCursorShape(targets[t]);
      if (d == 1) LayOver(&base, threeD);
      for (int f = 0; f <= 10; ++f) {
        CursorShape* shape = CopyCursorShape(base);
        if (f > 0) LayOver(&shape, fixings[f]);
        HCURSOR plain = CreateShapeCursor(shape);
        Cursors.tool[ToolCursorIndex(t, d, f, 0)] = plain;
        if (block) {
          LayOver(&shape, block);
          Cursors.tool[ToolCursorIndex(t, d, f, 1)] = CreateShapeCursor(shape);
        } else {
          Cursors.tool[ToolCursorIndex(t, d, f, 1)] = plain;
        }
        FreeCursorShape(shape);
      }
      FreeCursorShape(base);
    }
  for (CursorShape* s : targets) FreeCursorShape(s);
  for (CursorShape* s : fixings) FreeCursorShape(s);
  FreeCursorShape(define);
  FreeCursorShape(threeD);
  FreeCursorShape(block);
}

static void BuildSelCursors() {
  CursorShape* drag = LookupCursorShape("Add_SelDragCursor", 0);
  CursorShape* threeD = LookupCursorShape("Add_Sel3dCursor", 0);
  for (int b = 0; b < 4; ++b) {
    CursorShape* base = LookupCursorShape(kSelBaseNames[b], 0);
    for (int o = 0; o < 3; ++o) {
      CursorShape* overlay = LookupCursorShape(kSelTargetNames[o], 0);
      CursorShape* shape = CopyCursorShape(base);
      LayOver(&shape, overlay);
      for (int d = 0; d < 2; ++d)
        for (int g = 0; g < 2; ++g) {
          CursorShape* cell = CopyCursorShape(shape);
          if (g) LayOver(&cell, drag);
          if (d) LayOver(&cell, threeD);
          Cursors.sel[SelCursorIndex(d, o, b, g)] = CreateShapeCursor(cell);
          FreeCursorShape(cell);
        }
      FreeCursorShape(shape);
      FreeCursorShape(overlay);
    }
    FreeCursorShape(base);
  }
  FreeCursorShape(drag);
  FreeCursorShape(threeD);
}

void InitCursors() {
  if (Cursors.built) return;
  Cursors.start = GetCursor();
  OpenCursorIni(nullptr);
  TraceMasked(0x1000, "CursorIni='%s'\n", IniPath);
  TraceMasked(0x1000, "CursorPath='%s'\n", IniFolder);
  for (int id = 0; id < kNamedCount; ++id) {
    if (id == kMove && !UseMoveCursor.Get()) {
      Cursors.named[kMove] = Cursors.named[kArrow];
      Cursors.namedOwned[kMove] = false;
      continue;
    }
    BuildNamedCursor(id);
  }
  BuildModeCursors();
  BuildSelCursors();
  CloseCursorIni();
  Cursors.built = 1;
}

static void DestroyOwned(HCURSOR cursor) {
  if (cursor) KX_CHECK(DestroyCursor(cursor));
}

void FreeCursors() {
  if (!Cursors.built) return;
  SetCursor(Cursors.start);
  for (int id = 0; id < kNamedCount; ++id) {
    if (!Cursors.namedOwned[id]) continue;
    if (id == kSun && Cursors.named[kSun] == Cursors.named[kLight]) continue;
    if (id == kMove && Cursors.named[kMove] == Cursors.named[kArrow]) continue;
    DestroyOwned(Cursors.named[id]);
  }
  for (int i = 0; i < kToolCursorCount; ++i) {
    // a lock cell without its own shape shares the handle of its plain cell
    if (i % 2 == 1 && Cursors.tool[i] == Cursors.tool[i - 1]) continue;
    DestroyOwned(Cursors.tool[i]);
  }
  for (HCURSOR c : Cursors.sel) DestroyOwned(c);
  if (Cursors.navigatorLoaded)
    for (HCURSOR c : Cursors.navigator) DestroyOwned(c);
  Cursors = CursorPictures{};
}

HCURSOR GetNamedCursor(const char* name) {
  for (int id = 0; id < kNamedCount; ++id)
    if (_stricmp(name, kNamedCursorNames[id]) == 0 && Cursors.named[id]) return Cursors.named[id];
  return ProgramArrowCursor();
}

HCURSOR ProgramArrowCursor() {
  return Cursors.named[kArrow] ? Cursors.named[kArrow] : SystemCursor(IDC_ARROW);
}

// ---- the cursor shown -------------------------------------------------------------------------

// The snap target of the last gravity hit: 0 free, 1 edge, 2 vertex.
static int SnapTarget() {
  switch (GravityHit.kind) {
    case 1:
    case 4:
    case 6: return 1;
    case 2:
    case 3:
    case 5: return 2;
    default: return 0;
  }
}

HCURSOR ComposeCursor() {
  if (Cursors.override) return Cursors.override;
  int threeD = GetPanelItemState(kItem3DCursor) ? 1 : 0;
  int target = SnapTarget();
  if (Cursors.selMethod || Cursors.selPaint) {
    int base = Cursors.selPaint ? 3 : Cursors.selKind;
    return GetSelCursor(SelCursorIndex(threeD, target, base, Cursors.selDrag));
  }
  if (ConstrActive && CurSubTool != kSubPolygons && CurSubTool != kSubElements) target += 3;
  int fixing = CursorFixingHook ? CursorFixingHook() : 0;
  if (fixing < 0 || fixing > 10) fixing = 0;
  int lock = 0;
  for (int id = kItemLockFirst; id <= kItemLockLast; ++id)
    if (GetPanelItemState(id)) lock = 1;
  return GetToolCursor(ToolCursorIndex(target, threeD, fixing, lock));
}

void ShowComposedCursor() {
  HCURSOR cursor = ComposeCursor();
  if (cursor) SetCursor(cursor);
}

HCURSOR SetCursorOverride(HCURSOR cursor) {
  HCURSOR previous = Cursors.override;
  Cursors.override = cursor;
  ShowComposedCursor();
  return previous;
}

void SetSelCursorMethod(int value) {
  Cursors.selMethod = value;
  ShowComposedCursor();
}
void SetSelCursorPaint(int value) {
  Cursors.selPaint = value;
  ShowComposedCursor();
}
void SetSelCursorFlag(int value) {
  Cursors.selDrag = value ? 1 : 0;
  ShowComposedCursor();
}
void SetSelCursorKind(int kind) {
  if (kind < 0 || kind > 2) kind = 0;
  Cursors.selKind = kind;
  ShowComposedCursor();
}

// ---- the View Navigator's cursors ------------------------------------------------------------

void LoadNavigatorCursors() {
  if (Cursors.navigatorLoaded) return;
  for (int i = 0; i < 6; ++i) {
    CursorShape* shape = ReadCursorResource(kNavigatorNames[i]);
    Cursors.navigator[i] = CreateShapeCursor(shape);
    FreeCursorShape(shape);
  }
  Cursors.navigatorLoaded = 1;
}

HCURSOR GetNavigatorCursor(int index) {
  if (index < 0 || index > 5 || !Cursors.navigator[index]) return GetNamedCursor("ArrowCursor");
  return Cursors.navigator[index];
}
