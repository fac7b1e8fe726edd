// The import of Struktor library-unit text files: each unit view becomes one constructor of
// flat lines, arcs, circles and polygons on the base plane (and, when asked, a group of points
// at the arc centres), the units laid out side by side along x. Owns the list of imported
// units, which the "Name of STK object" command searches.
//
// The file is read twice: the first pass measures the units and asks about every fault while
// the model is still untouched, so that a refused file leaves the model as it was; only then
// is the model cleared and the second pass builds the geometry.
#include "exchange/stk_import.h"
#include "exchange/exchange_model_hooks.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "core/core.h"
#include "core/shared_state.h"
#include "core/options.h"
#include "core/sys_check.h"
#include "display/redraw_service.h"
#include "geometry/geometry.h"
#include "interaction/drawing_service.h"
#include "model/model.h"
#include "shell/cursor_point_service.h"

StkObject* StkObjects = nullptr;
int32_t ObjNum = 0;
StkSettings StkImportSettings = {0, 15.0, 1.0, 0.1};

static const uint32_t kTraceStk = 0x4000000u;
static const int kUndoConvertElements = 4559;
static const int kMsgStkCaption = 9364, kMsgStkNoUnit = 9365, kMsgStkStopped = 9366;
static const int kPromptStkObject = 8134, kPromptNoStkObject = 8135;
static const int kLineMost = 125;
static const char kContinueTail[] = "   Continue?";
static const double kAngleEps = 1e-5;
// The largest coordinate or radius a file may give, the largest arc angle (two turns either
// way, in radians) and the most units: with the largest scale and the units laid side by side
// every point stays well within what a model file holds, and an arc within a few hundred points.
static const double kStkMostNumber = 1e6;
static const double kStkMostAngle = 4 * M_PI;
static const int kStkMostUnits = 10000;

// ---- reading the file byte by byte ---------------------------------------------------------------

struct StkReader {
  HFILE file;
  int pos, count;
  char buffer[512];
  int asking;    // 1 in the first pass: faults are asked about; 0 in the second: passed over
  int stopped;   // the user answered No, or the file gave a number out of range
};

static int GetByte(StkReader* r) {
  if (r->pos >= r->count) {
    UINT n = KX_CHECK_NOT(_lread(r->file, r->buffer, sizeof r->buffer), (UINT)HFILE_ERROR);
    if (n == (UINT)HFILE_ERROR || n == 0) return -1;
    r->count = (int)n;
    r->pos = 0;
  }
  return (unsigned char)r->buffer[r->pos++];
}

// The question about a fault of the file: No stops the import (the model is not yet touched
// in the first pass); the second pass meets only faults already answered.
static void AskFault(StkReader* r, const char* text, const char* caption) {
  if (!r->asking || r->stopped) return;
  char box[160];
  snprintf(box, sizeof box, "%s%s", text, kContinueTail);
  TraceMasked(kTraceStk, "\n%s: %s", text, caption);
  if (ShowSystemBox(MainFrameWindow, box, caption, MB_TASKMODAL | MB_ICONQUESTION | MB_YESNO) ==
      IDNO)
    r->stopped = 1;
}

static bool Begins(const char* line, const char* word) {
  return strncmp(line, word, strlen(word)) == 0;
}

// The text after a DXF-like record word: after the first '0' that follows it, else right
// after it.
static const char* AfterZero(const char* line, const char* word) {
  const char* after = line + strlen(word);
  const char* zero = strchr(after, '0');
  return zero ? zero + 1 : after;
}

// A unit line: 'N' with the name, 'E', or 0 when it names no view or neither Begin nor End.
static int UnitLine(StkReader* r, const char* line, char* rest) {
  const char* body = line + strlen("Library Unit: ");
  const char* view = strstr(body, "Top view");
  const char* word = "Top view";
  if (!view) {
    view = strstr(body, "Elevation view");
    word = "Elevation view";
  }
  if (!view) {
    AskFault(r, "NextLine", "Neither Top nor Elevation");
    return 0;
  }
  const char* after = view + strlen(word);
  if (strstr(after, "Begin")) {
    int n = (int)(view - body) - 1;  // the character before the view word is not part of it
    if (n < 0) n = 0;
    memcpy(rest, body, (size_t)n);
    rest[n] = 0;
    return 'N';
  }
  if (strstr(after, "End")) return 'E';
  AskFault(r, "NextLine", "Neither End nor Begin");
  return 0;
}

static int NextLine(StkReader* r, char* rest) {
  rest[0] = 0;
  for (;;) {
    int c = GetByte(r);
    while (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = GetByte(r);
    if (c < 0) return -1;
    char line[kLineMost + 1];
    int n = 0;
    bool tooLong = false;
    while (c >= 0 && c != '\r' && c != '\n') {
      if (n < kLineMost) {
        line[n++] = (char)c;
      } else {
        tooLong = true;
      }
      if (n == 7 && !tooLong && memcmp(line, "POLYGON", 7) == 0) {
        // the numbers follow in the file itself, after the next '0'
        do c = GetByte(r);
        while (c >= 0 && c != '0');
        return 'P';
      }
      c = GetByte(r);
    }
    line[n] = 0;
    if (tooLong) {
      AskFault(r, "NextLine", "The input line is too long");
      return 0;
    }
    if (Begins(line, "TextMiddle") || Begins(line, "SetHatch")) continue;
    struct Word {
      const char* word;
      int code;
    };
    static const Word kWords[] = {{"Line2D(", 'l'},         {"Arch2D(", 'c'},
                                  {"Circle2D(", 'f'},       {"StartPolygon", 's'},
                                  {"AddPolygonNode(", 'a'}, {"Poly2D", 'e'}};
    if (Begins(line, "Library Unit: ")) {
      int code = UnitLine(r, line, rest);
      if (code) return code;
    }
    if (Begins(line, "LINE")) {
      lstrcpynA(rest, AfterZero(line, "LINE"), kLineMost + 1);
      return 'L';
    }
    if (Begins(line, "CIRCLE")) {
      lstrcpynA(rest, AfterZero(line, "CIRCLE"), kLineMost + 1);
      return 'C';
    }
    for (const Word& w : kWords)
      if (Begins(line, w.word)) {
        lstrcpynA(rest, line + strlen(w.word), kLineMost + 1);
        return w.code;
      }
    return 0;
  }
}

static int ReadReal(StkReader* r, double* value) {
  int c = GetByte(r);
  while (c == ' ' || c == '\t') c = GetByte(r);
  if (c == '\r' || c == '\n') return 0;
  if (c < 0) {
    AskFault(r, "ReadReal", "EOF?");
    return 0;
  }
  if (c != '+' && c != '-' && (c < '0' || c > '9')) {
    AskFault(r, "ReadReal", "No REAL?");
    return 0;
  }
  char text[64];
  int n = 0;
  do {
    if (n < (int)sizeof text - 1) text[n++] = (char)c;
    c = GetByte(r);
  } while (c == '.' || (c >= '0' && c <= '9'));
  // the character that ended the number is consumed with it
  text[n] = 0;
  char* end = nullptr;
  *value = strtod(text, &end);
  if (end == text) {
    AskFault(r, "ReadReal", "No REAL?");
    return 0;
  }
  return 1;
}

// Numbers no unit can have (not finite, or beyond most) stop the import in the first pass,
// without a question: nothing of them could be drawn or saved.
static bool InRange(StkReader* r, const double* v, int n, double most, const char* record) {
  for (int i = 0; i < n; ++i)
    if (!isfinite(v[i]) || fabs(v[i]) > most) {
      TraceMasked(kTraceStk, "\n%s: number %d out of range", record, i + 1);
      r->stopped = 1;
      return false;
    }
  return true;
}

// ---- the units ---------------------------------------------------------------------------------

static void FreeUnitList(StkObject* list) {
  while (list) {
    StkObject* next = list->next;
    Free(list->name);
    Free(list);
    list = next;
  }
}

void FreeStkObjects() {
  FreeUnitList(StkObjects);
  StkObjects = nullptr;
  ObjNum = 0;
}

static StkObject* AppendStkObject(const char* name) {
  StkObject* unit = (StkObject*)Allocate(sizeof(StkObject));
  if (!unit) return nullptr;
  memset(unit, 0, sizeof *unit);
  size_t length = strlen(name) + 1;
  unit->name = (char*)Allocate(length);
  if (!unit->name) {
    Free(unit);
    return nullptr;
  }
  memcpy(unit->name, name, length);
  unit->min.x = unit->min.y = 1e10;
  unit->max.x = unit->max.y = -1e10;
  StkObject** end = &StkObjects;
  while (*end) end = &(*end)->next;
  *end = unit;
  ++ObjNum;
  return unit;
}

static void Widen(StkObject* unit, double x, double y) {
  if (!unit) return;
  double s = StkImportSettings.scale;
  x *= s;
  y *= s;
  if (x < unit->min.x) unit->min.x = x;
  if (y < unit->min.y) unit->min.y = y;
  if (x > unit->max.x) unit->max.x = x;
  if (y > unit->max.y) unit->max.y = y;
}

static void WidenCircle(StkObject* unit, double x, double y, double r) {
  Widen(unit, x - r, y);
  Widen(unit, x + r, y);
  Widen(unit, x, y - r);
  Widen(unit, x, y + r);
}

static double Clamp(double v, double low, double high) {
  return v < low ? low : v > high ? high : v;
}

void ReadStkSettings() {
  StkImportSettings.centres = STKcenteron.Get() ? 1 : 0;
  StkImportSettings.maxAlfa = Clamp(STKmaxalfa.Get(), 5.0, 45.0);
  StkImportSettings.scale = Clamp(STKscale.Get(), 0.1, 10.0);
  StkImportSettings.gapScale = Clamp(STKgapratio.Get(), 0.1, 1.0);
}

// The angles of a CIRCLE record are in radians, those of an Arch2D record in degrees.
static double ArcAngleUnit(int code) { return code == 'C' ? 1 : M_PI / 180; }

// The first pass: the units and their boxes, every fault asked about; deltaX gets the largest
// width of a unit (the height plays no part in the layout). 1 unless the user stopped.
static int MeasureUnits(StkReader* r, double* deltaX) {
  StkObject* unit = nullptr;
  bool polygonOpen = false;
  char rest[kLineMost + 1];
  double dx = -1e10;
  for (int code = NextLine(r, rest); code > 0 && !r->stopped; code = NextLine(r, rest)) {
    double v[5] = {0, 0, 0, 0, 0};
    switch (code) {
      case 'N':
        if (ObjNum >= kStkMostUnits) {
          TraceMasked(kTraceStk, "\nMeasureUnits: more than %d units", kStkMostUnits);
          return 0;
        }
        unit = AppendStkObject(rest);
        if (!unit) return 0;
        polygonOpen = false;
        break;
      case 'L':
      case 'l':
        if (sscanf(rest, code == 'L' ? " %lf %lf %lf %lf" : " %lf, %lf, %lf, %lf", &v[0], &v[1],
                   &v[2], &v[3]) == 4) {
          if (!InRange(r, v, 4, kStkMostNumber, "ReadLine")) break;
          Widen(unit, v[0], v[1]);
          Widen(unit, v[2], v[3]);
        } else {
          AskFault(r, "ReadLine", "sscanf");
        }
        break;
      case 'C':
      case 'c':
        if (sscanf(rest, code == 'C' ? " %lf %lf %lf %lf %lf" : " %lf, %lf, %lf, %lf, %lf",
                   &v[0], &v[1], &v[2], &v[3], &v[4]) == 5) {
          double angles[2] = {v[3] * ArcAngleUnit(code), v[4] * ArcAngleUnit(code)};
          if (!InRange(r, v, 3, kStkMostNumber, "ReadArc") ||
              !InRange(r, angles, 2, kStkMostAngle, "ReadArc"))
            break;
          WidenCircle(unit, v[0], v[1], v[2]);
        } else {
          AskFault(r, "ReadArc", "sscanf");
        }
        break;
      case 'f':
        if (sscanf(rest, " %lf, %lf, %lf", &v[0], &v[1], &v[2]) == 3) {
          if (InRange(r, v, 3, kStkMostNumber, "ReadCircle")) WidenCircle(unit, v[0], v[1], v[2]);
        } else {
          AskFault(r, "ReadCircle", "sscanf");
        }
        break;
      case 's':
        polygonOpen = true;
        break;
      case 'a':
        if (!polygonOpen) AskFault(r, "ConvertPoint", "ActPoly is NULL");
        if (sscanf(rest, " %lf, %lf", &v[0], &v[1]) == 2) {
          if (InRange(r, v, 2, kStkMostNumber, "ReadPoint")) Widen(unit, v[0], v[1]);
        } else {
          AskFault(r, "ReadPoint", "sscanf");
        }
        break;
      case 'e':
        if (!polygonOpen) AskFault(r, "EndPoly", "ActPoly is NULL");
        polygonOpen = false;
        break;
      case 'P':
        if (polygonOpen) AskFault(r, "ConvertPoly", "ActPoly is no NULL");
        polygonOpen = false;
        while (ReadReal(r, &v[0]) && ReadReal(r, &v[1]) &&
               InRange(r, v, 2, kStkMostNumber, "ReadReal"))
          Widen(unit, v[0], v[1]);
        break;
      case 'E':
        if (unit && unit->max.x - unit->min.x > dx) dx = unit->max.x - unit->min.x;
        polygonOpen = false;
        break;
    }
  }
  *deltaX = dx;
  return !r->stopped;
}

// ---- the second pass: the geometry --------------------------------------------------------------

struct StkBuild {
  Vec3 move;       // the offset of the current unit
  POLY* chain;     // the polygons of the current unit
  LINK* centres;   // the centre points of the current unit
  LINK* lastCentre;
  POLY* actPoly;   // the polygon between StartPolygon and Poly2D
  EdgeCursor act;
};

static void AppendPoint(EdgeCursor* cells, const StkBuild* b, double x, double y) {
  EDGE* e = AppendNewVertex(cells);
  if (!e) return;
  double s = StkImportSettings.scale;
  e->point->pos = Vec3{x * s + b->move.x, y * s + b->move.y, 0};
}

// Puts a finished polygon on the base plane and into the unit's chain; a polygon too short
// for its kind (no line, or a closed polygon of fewer than three points) is dropped.
static void KeepPoly(StkBuild* b, POLY* polygon, bool closed) {
  if (!polygon) return;
  if (closed) polygon = RemoveCollinearVrtx(polygon);
  if (!polygon || polygon->count < (closed ? 3 : 2)) {
    if (polygon) DeletePolyQuiet(polygon);
    return;
  }
  polygon->attr |= kPolyCnstr;
  if (closed) polygon->attr |= kPolyClosed;
  else polygon->attr &= (uint8_t)~kPolyClosed;
  InsertToPlane(polygon, BasePlane, 0);
  polygon->link = nullptr;
  b->chain = AppendPolyChain(b->chain, polygon);
}

static void AddCentre(StkBuild* b, double x, double y) {
  if (!StkImportSettings.centres) return;
  LINK* cell = NewLink();
  VRTX* v = NewVrtx();
  if (!cell || !v) {
    if (cell) FreeLink(cell);
    if (v) ReleaseVrtx(v);
    return;
  }
  double s = StkImportSettings.scale;
  v->pos = Vec3{x * s + b->move.x, y * s + b->move.y, 0};
  cell->item = v;
  if (b->lastCentre) b->lastCentre->next = cell;
  else b->centres = cell;
  b->lastCentre = cell;
}

static void MakeLine(StkBuild* b, const double* v) {
  POLY* p = NewPoly();
  if (!p) return;
  EdgeCursor cells = StartEdges(p);
  AppendPoint(&cells, b, v[0], v[1]);
  AppendPoint(&cells, b, v[2], v[3]);
  KeepPoly(b, p, false);
}

// The points of an arc from a1 to a2 (radians), counter-clockwise; both zero is a full circle.
// An end that does not lie beyond the start is taken one turn further, so that an arc from 0
// to 90 degrees runs from 0 to 90 and one from 270 to 0 runs on to 360.
void StkArcAngles(double a1, double a2, double maxAlfa, int* n, double* start, double* step,
                  double* end) {
  const double kTwoPi = 2 * M_PI;
  if (fabs(a1) > kAngleEps || fabs(a2) > kAngleEps) {
    if (a2 <= a1 + kAngleEps) a2 += kTwoPi;
    *n = (int)((a2 - a1) / (maxAlfa * M_PI / 180)) + 1;
    *start = a1;
    *step = (a2 - a1) / *n;
    *end = a2 + kAngleEps;
  } else {
    *n = (int)(360 / maxAlfa) + 1;
    *start = 0;
    *step = kTwoPi / *n;
    *end = kTwoPi + kAngleEps;
  }
}

static void MakeArc(StkBuild* b, double x, double y, double r, double a1, double a2) {
  int n = 0;
  double t = 0, step = 0, end = 0;
  StkArcAngles(a1, a2, StkImportSettings.maxAlfa, &n, &t, &step, &end);
  POLY* p = NewPoly();
  if (!p) return;
  EdgeCursor cells = StartEdges(p);
  // a step of zero would never end
  if (step > 0)
    for (int i = 0; t <= end && i <= n + 1; ++i, t += step)
      AppendPoint(&cells, b, x + r * cos(t), y + r * sin(t));
  KeepPoly(b, p, false);
  AddCentre(b, x, y);
}

static void MakeCircle(StkBuild* b, double x, double y, double r) {
  int n = (int)(360 / StkImportSettings.maxAlfa) + 1;
  double step = 2 * M_PI / n;
  POLY* p = NewPoly();
  if (!p) return;
  EdgeCursor cells = StartEdges(p);
  double t = 0;
  for (int i = 0; t <= 2 * M_PI + kAngleEps && i <= n + 1; ++i, t += step)
    AppendPoint(&cells, b, x + r * cos(t), y + r * sin(t));
  KeepPoly(b, p, false);
  AddCentre(b, x, y);
}

static void DropActPoly(StkBuild* b) {
  if (b->actPoly) DeletePolyQuiet(b->actPoly);
  b->actPoly = nullptr;
}

// The unit's chain becomes a constructor under CnstrHead, its centres a constructor point
// group; both recorded for undo.
static void FinishUnit(StkBuild* b) {
  DropActPoly(b);
  if (b->chain) {
    CNSTR* cnstr = NewCnstr();
    if (cnstr) {
      AdoptPolys(cnstr, b->chain);
      LinkChild(&CnstrHead, cnstr);
      SetUndoAction(kUndoConvertElements);
      if (UndoRecordingOn()) PushUndoElem(cnstr);
    } else {
      DeletePolyQuiet(b->chain);
    }
  }
  if (b->centres) {
    CVRTX* set = NewCvrtx();
    if (set) {
      set->points = b->centres;
      AddCvrtxToPlane(set, BasePlane);
      LinkChild(&CnstrHead, set);
      SetUndoAction(kUndoConvertElements);
      if (UndoRecordingOn()) PushUndoElem(set);
    } else {
      for (LINK* c = b->centres; c;) {
        LINK* next = c->next;
        ReleaseVrtx((VRTX*)c->item);
        FreeLink(c);
        c = next;
      }
    }
  }
  b->chain = nullptr;
  b->centres = b->lastCentre = nullptr;
}

static void TraceUnit(const char* name, const char* last, const StkBuild* b, double deltaX,
                      double gapX, double cx, double cy) {
  TraceMasked(kTraceStk, "\nTmpBuf = %s LastObj = %s", name, last);
  TraceMasked(kTraceStk, "\nObjMove  (%10.4lf,%10.4lf)", b->move.x, b->move.y);
  TraceMasked(kTraceStk, "\nObjDelta (%10.4lf,%10.4lf)", deltaX, 0.0);
  TraceMasked(kTraceStk, "\nObjGap   (%10.4lf,%10.4lf)", gapX, 0.0);
  TraceMasked(kTraceStk, "\ndelta    (%10.4lf,%10.4lf)", cx, cy);
}

static void BuildUnits(StkReader* r, double deltaX) {
  double gapX = deltaX * StkImportSettings.gapScale;
  StkBuild b;
  memset(&b, 0, sizeof b);
  StkObject* unit = nullptr;
  int k = -1;
  char rest[kLineMost + 1];
  for (int code = NextLine(r, rest); code > 0; code = NextLine(r, rest)) {
    if (code == 'N') {
      FinishUnit(&b);
      unit = unit ? unit->next : StkObjects;
      ++k;
      if (!unit) break;
      double cx = -(unit->min.x + unit->max.x) / 2, cy = -(unit->min.y + unit->max.y) / 2;
      b.move = Vec3{(deltaX + gapX) * k + cx, cy, 0};
      unit->min.x += b.move.x;
      unit->max.x += b.move.x;
      unit->min.y += b.move.y;
      unit->max.y += b.move.y;
      TraceUnit(rest, unit->name, &b, deltaX, gapX, cx, cy);
      continue;
    }
    if (!unit) continue;  // records outside a unit have no place
    double v[5] = {0, 0, 0, 0, 0};
    switch (code) {
      case 'L':
      case 'l':
        if (sscanf(rest, code == 'L' ? " %lf %lf %lf %lf" : " %lf, %lf, %lf, %lf", &v[0], &v[1],
                   &v[2], &v[3]) == 4)
          MakeLine(&b, v);
        break;
      case 'C':
      case 'c':
        if (sscanf(rest, code == 'C' ? " %lf %lf %lf %lf %lf" : " %lf, %lf, %lf, %lf, %lf",
                   &v[0], &v[1], &v[2], &v[3], &v[4]) == 5) {
          double k2 = ArcAngleUnit(code);
          MakeArc(&b, v[0], v[1], v[2], v[3] * k2, v[4] * k2);
        }
        break;
      case 'f':
        if (sscanf(rest, " %lf, %lf, %lf", &v[0], &v[1], &v[2]) == 3)
          MakeCircle(&b, v[0], v[1], v[2]);
        break;
      case 'P': {
        DropActPoly(&b);
        POLY* p = NewPoly();
        if (!p) break;
        EdgeCursor cells = StartEdges(p);
        while (ReadReal(r, &v[0]) && ReadReal(r, &v[1])) AppendPoint(&cells, &b, v[0], v[1]);
        KeepPoly(&b, p, true);
        break;
      }
      case 's':
        DropActPoly(&b);
        b.actPoly = NewPoly();
        if (b.actPoly) b.act = StartEdges(b.actPoly);
        break;
      case 'a':
        if (b.actPoly && sscanf(rest, " %lf, %lf", &v[0], &v[1]) == 2)
          AppendPoint(&b.act, &b, v[0], v[1]);
        break;
      case 'e':
        if (b.actPoly) KeepPoly(&b, b.actPoly, true);
        b.actPoly = nullptr;
        break;
      case 'E':
        FinishUnit(&b);
        break;
    }
  }
  FinishUnit(&b);
}

int ConvertFromSTK(int32_t* file, const char* name) {
  // the units of the last import stay for "Name of STK object" until this file is accepted
  StkObject* former = StkObjects;
  int32_t formerCount = ObjNum;
  StkObjects = nullptr;
  ObjNum = 0;
  ReadStkSettings();
  TraceMasked(kTraceStk, "\n\nConvertFromSTK: %s ObjNum = %d center %s", name, (int)ObjNum,
              StkImportSettings.centres ? "on" : "off");
  TraceMasked(kTraceStk, "\nMaxAlfa %10.4lf   ModelScale %10.4lf   GapScale %10.4lf",
              StkImportSettings.maxAlfa, StkImportSettings.scale, StkImportSettings.gapScale);
  StkReader r;
  memset(&r, 0, sizeof r);
  r.file = (HFILE)*file;
  r.asking = 1;
  double deltaX = -1e10;
  int measured = MeasureUnits(&r, &deltaX);
  if (!measured || ObjNum == 0) {
    // nothing of the model has been touched yet
    FreeStkObjects();
    StkObjects = former;
    ObjNum = formerCount;
    MessageByIdf(kMsgOk, kMsgStkCaption, measured ? kMsgStkNoUnit : kMsgStkStopped, 's', name);
    return 0;
  }
  // the second pass reads the file again from its start through a new handle
  KX_CHECK_NOT(_lclose((HFILE)*file), HFILE_ERROR);
  OFSTRUCT of;
  *file = KX_CHECK_NOT(OpenFile(name, &of, OF_READ | OF_SHARE_DENY_WRITE), HFILE_ERROR);
  if (*file == HFILE_ERROR) {
    FreeStkObjects();
    StkObjects = former;
    ObjNum = formerCount;
    MessageByIdf(kMsgOk, kMsgStkCaption, kMsgStkStopped, 's', name);
    return 0;
  }
  FreeUnitList(former);
  // clearing the model frees the unit list: the units just measured are kept aside meanwhile
  StkObject* units = StkObjects;
  int32_t count = ObjNum;
  StkObjects = nullptr;
  BrutalClearAll();
  StkObjects = units;
  ObjNum = count;
  CloseUndoStep();
  SetUndoAction(kUndoConvertElements);
  memset(&r, 0, sizeof r);
  r.file = (HFILE)*file;
  if (deltaX < 0) deltaX = 0;  // no unit drew anything
  int safe = VrtxCleanup;
  VrtxCleanup = 1;
  BuildUnits(&r, deltaX);
  VrtxCleanup = (uint8_t)safe;
  SetUndoAction(kUndoConvertElements);
  DrawFullPicture();
  return 1;
}

// ---- naming the unit under the point ---------------------------------------------------------------

const StkObject* FindStkObject(double x, double y) {
  if (ObjNum == 1) return StkObjects;
  for (const StkObject* u = StkObjects; u; u = u->next)
    if (u->min.x < x && x < u->max.x && u->min.y < y && y < u->max.y) return u;
  return nullptr;
}

void NameOfStkObject() {
  const StkObject* unit = FindStkObject(CursorModelPoint.x, CursorModelPoint.y);
  if (unit) PromptPrintf(kPromptStkObject, unit->name);
  else PromptPrintf(kPromptNoStkObject, "");
}

// the model store's hooks into this subsystem are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetExchangeModelHooks(), true);
