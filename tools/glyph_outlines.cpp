// Glyph outlines to contours: every printable character the reader hands out becomes its
// TrueType outline, the quadratic splines flattened into polylines within a tolerance that
// follows the font's cell height; blanks, tabs and line ends become empty characters and line
// breaks. Owns the text records' building and freeing and the flattening's working state.
#include "tools/text_objects.h"

#include <math.h>
#include <string.h>

#include "core/core.h"
#include "core/hash_index.h"
#include "core/sys_check.h"
#include "tools/tools.h"

double FlattenTolerance = 0;

namespace {

static_assert(sizeof(TextContour) == 40, "contour head");
static_assert(sizeof(TextChar) == 56, "character head");
static_assert(sizeof(TextLine) == 48, "line head");
static_assert(sizeof(TextRecord) == 56, "text head");

Vec2 CurrentPoint;         // outline units, not multiplied by the size
Vec2 PieceP0, PieceB, PieceC;  // the quadratic piece being flattened
ChunkList ContourList;     // the points of the contour being built
void (*FlattenAppend)(const Vec2*) = nullptr;  // a test's own point list
int FlattenDepth = 0;
unsigned char* OutlineBuffer = nullptr;

void AppendPoint(const Vec2* p) {
  if (FlattenAppend)
    FlattenAppend(p);
  else if (ContourList)
    ChunkListAppend(ContourList, p);
}

Vec2 QuadPoint(double t) {
  // Q(t) = P0 + t^2 (P0 - 2B + C) + 2t (B - P0)
  Vec2 q;
  q.x = PieceP0.x + t * t * (PieceP0.x - 2 * PieceB.x + PieceC.x) + 2 * t * (PieceB.x - PieceP0.x);
  q.y = PieceP0.y + t * t * (PieceP0.y - 2 * PieceB.y + PieceC.y) + 2 * t * (PieceB.y - PieceP0.y);
  return q;
}

Vec2 FixedPoint(const POINTFX& p) {
  int32_t x, y;  // 16.16 fixed point
  memcpy(&x, &p.x, sizeof x);
  memcpy(&y, &p.y, sizeof y);
  Vec2 v;
  v.x = x / 65536.0;
  v.y = y / 65536.0;
  return v;
}

void AppendScaled(const Vec2* p, double size) {
  Vec2 s;
  Vec2Scale(&s, p, size);
  AppendPoint(&s);
}

}  // namespace

void SetFlattenPiece(const Vec2* p0, const Vec2* b, const Vec2* c, void (*append)(const Vec2*)) {
  PieceP0 = *p0;
  PieceB = *b;
  PieceC = *c;
  FlattenAppend = append;
  FlattenDepth = 0;
}

void FlattenQSplinePiece(double t0, double t1, const Vec2* start, const Vec2* end, double size) {
  double tm = (t0 + t1) * 0.5;
  Vec2 m = QuadPoint(tm);
  Vec2 chord, u, sm;
  Vec2Sub(&chord, end, start);
  Vec2Normalize(&u, &chord);
  Vec2Sub(&sm, &m, start);
  double d = fabs(u.x * sm.y - u.y * sm.x);
  // a zero tolerance (a cell of no height) would never end: the depth is bounded
  if (!(d >= FlattenTolerance) || FlattenDepth >= kFlattenDepthMost) {
    AppendScaled(&m, size);
    AppendScaled(end, size);
    CurrentPoint = *end;
    return;
  }
  ++FlattenDepth;
  Vec2 endCopy = *end;
  FlattenQSplinePiece(t0, tm, start, &m, size);
  FlattenQSplinePiece(tm, t1, &m, &endCopy, size);
  --FlattenDepth;
}

// Frees a block made from a chunk list (null ignored).
static void FreeRecord(void* p) {
  if (p) Free(p);
}

void FreeTextRecords(TextRecord* text) {
  if (!text) return;
  for (int l = 0; l < text->lineCount; ++l) {
    TextLine* line = TextLines(text)[l];
    if (!line) continue;
    for (int c = 0; c < line->charCount; ++c) {
      TextChar* ch = LineChars(line)[c];
      if (!ch) continue;
      for (int k = 0; k < ch->contourCount; ++k) FreeRecord(CharContours(ch)[k]);
      FreeRecord(ch);
    }
    FreeRecord(line);
  }
  FreeRecord(text);
}

void FreeTextChain(TextRecord* chain) {
  while (chain) {
    TextRecord* next = chain->next;
    FreeTextRecords(chain);
    chain = next;
  }
}

// Collects a pointer list into a record whose head has the given size; null when empty or
// out of memory.
static void* CollectRecord(ChunkList* list, int headSize, int* count) {
  void* block = nullptr;
  *count = ChunkListCollect(list, &block, headSize);
  return block;
}

// The failure of an outline query traced with the system's text for it.
static void TraceOutlineFailure(int character) {
  DWORD error = GetLastError();
  int wasOn = SetWindowTrace(1);
  TraceToWindowMasked(kTextTraceMask, "When processing '%c'(%02x) bsize=%d, ttph%sNULL",
                      character < 32 ? ' ' : character, character, 0, "==");
  char* message = nullptr;
  if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, error,
                     0x400, (char*)&message, 0, nullptr) &&
      message) {
    TraceToWindowMasked(kTextTraceMask, "%s", message);
    LocalFree(message);
  }
  SetWindowTrace(wasOn);
}

// The glyph of the character as a TextChar with its contours; null ends the text (failed is
// set) or drops nothing else.
static TextChar* BuildGlyph(HDC dc, int character, double size, const TEXTMETRICA& tm,
                            const SIZE& extent, const SIZE& blank, int* failed) {
  static const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  GLYPHMETRICS gm;
  memset(&gm, 0, sizeof gm);
  DWORD bytes = GetGlyphOutlineA(dc, (UINT)character, GGO_NATIVE, &gm, 0, nullptr, &identity);
  if (bytes == GDI_ERROR) {
    TraceOutlineFailure(character);
    *failed = 1;
    return nullptr;
  }
  if (OutlineBuffer) Free(OutlineBuffer);
  OutlineBuffer = nullptr;
  if (bytes > 0) {
    OutlineBuffer = (unsigned char*)Allocate(bytes);
    if (!OutlineBuffer) {
      *failed = 1;
      return nullptr;
    }
    memset(&gm, 0, sizeof gm);
    DWORD again = GetGlyphOutlineA(dc, (UINT)character, GGO_NATIVE, &gm, bytes, OutlineBuffer,
                                   &identity);
    if (again != bytes) {
      *failed = 1;
      return nullptr;
    }
  }
  ChunkList contours = NewChunkList(sizeof(TextContour*));
  DWORD at = 0;
  while (at + sizeof(TTPOLYGONHEADER) <= bytes) {
    const TTPOLYGONHEADER* header = (const TTPOLYGONHEADER*)(OutlineBuffer + at);
    DWORD left = bytes - at;
    TraceToWindowMasked(kTextTraceMask, "TTPYHEADER (%08x)\n", (unsigned)header->dwType);
    Vec2 start = FixedPoint(header->pfxStart);
    TraceToWindowMasked(kTextTraceMask, "    %2d: (%8.4lf) (%8.4lf)\n", 0, start.x, start.y);
    // a record of no size, or one larger than what is left, ends the walk
    if (header->cb > left || header->cb < sizeof(TTPOLYGONHEADER)) {
      TraceToWindowMasked(kTextTraceMask, "*** size error (%d>%d)\n", (int)header->cb, (int)left);
      break;
    }
    ContourList = NewChunkList(sizeof(Vec2));
    CurrentPoint = start;
    AppendScaled(&start, size);
    DWORD end = at + header->cb;
    DWORD c = at + sizeof(TTPOLYGONHEADER);
    while (c + 4 <= end) {
      const TTPOLYCURVE* curve = (const TTPOLYCURVE*)(OutlineBuffer + c);
      DWORD recordSize = 4 + 8 * (DWORD)curve->cpfx;
      if (c + recordSize > end) {
        TraceToWindowMasked(kTextTraceMask, "*** size error (%d>%d)\n", (int)recordSize, (int)(end - c));
        break;
      }
      TraceToWindowMasked(kTextTraceMask, "  TTPOLYCURVE: %s\n", curve->wType == TT_PRIM_LINE ? "poly" : "curve");
      const POINTFX* points = curve->apfx;
      int n = curve->cpfx;
      if (curve->wType == TT_PRIM_LINE) {
        for (int i = 0; i < n; ++i) {
          Vec2 p = FixedPoint(points[i]);
          TraceToWindowMasked(kTextTraceMask, "    %2d: (%8.4lf) (%8.4lf)\n", i + 1, p.x, p.y);
          AppendScaled(&p, size);
          CurrentPoint = p;
        }
      } else if (curve->wType == TT_PRIM_QSPLINE) {
        for (int i = 0; i < n; ++i) {
          Vec2 p = FixedPoint(points[i]);
          TraceToWindowMasked(kTextTraceMask, "    %2d: (%8.4lf) (%8.4lf)\n", i + 1, p.x, p.y);
        }
        Vec2 p0 = CurrentPoint;
        for (int i = 0; i + 1 < n; ++i) {
          Vec2 b = FixedPoint(points[i]);
          Vec2 next = FixedPoint(points[i + 1]);
          Vec2 cc;
          if (i == n - 2) {
            cc = next;
          } else {
            cc.x = (b.x + next.x) * 0.5;
            cc.y = (b.y + next.y) * 0.5;
          }
          PieceP0 = p0;
          PieceB = b;
          PieceC = cc;
          FlattenDepth = 0;
          FlattenQSplinePiece(0, 1, &p0, &cc, size);
          p0 = cc;
        }
        CurrentPoint = p0;
      }
      c += recordSize;
    }
    AppendScaled(&start, size);
    CurrentPoint = start;
    TraceToWindowMasked(kTextTraceMask, "--TTPOLYCURVE end\n");
    int count = 0;
    TextContour* contour = (TextContour*)CollectRecord(&ContourList, sizeof(TextContour), &count);
    if (contour) {
      contour->pointCount = count;
      ChunkListAppend(contours, &contour);
    }
    at = end;
  }
  ContourList = nullptr;
  TraceToWindowMasked(kTextTraceMask, "-Character end\n");
  int count = 0;
  TextChar* ch = (TextChar*)CollectRecord(&contours, sizeof(TextChar), &count);
  if (!ch) ch = (TextChar*)Allocate(sizeof(TextChar));  // a glyph without contours
  if (ch) {
    if (count == 0) memset(ch, 0, sizeof *ch);
    ch->contourCount = count;
    ch->kind = kTextCharGlyph;
    ch->ascent = (int32_t)(tm.tmAscent * size);
    ch->descent = (int32_t)(tm.tmDescent * size);
    ch->advance = (int32_t)(extent.cx * size);
    ch->blankAdvance = (int32_t)(blank.cx * size);
  }
  if (OutlineBuffer) Free(OutlineBuffer);
  OutlineBuffer = nullptr;
  return ch;
}

// The line's characters collected into a TextLine appended to the text's list.
static void EndTextLine(ChunkList* chars, ChunkList lines, int alignment, double size,
                        const TEXTMETRICA& tm) {
  int count = 0;
  TextLine* line = (TextLine*)CollectRecord(chars, sizeof(TextLine), &count);
  if (!line) line = (TextLine*)Allocate(sizeof(TextLine));
  if (!line) return;
  if (count == 0) memset(line, 0, sizeof *line);
  line->charCount = count;
  line->alignment = alignment;
  line->ascent = (int32_t)(tm.tmAscent * size);
  line->descent = (int32_t)(tm.tmDescent * size);
  ChunkListAppend(lines, &line);
}

TextRecord* GlyphOutlines(TextRecord* chain, TextCharState* chars) {
  HDC dc = KX_CHECK(GetDC(nullptr));
  if (!dc) return chain;
  int oldMode = SetMapMode(dc, MM_TEXT);
  UINT oldAlign = SetTextAlign(dc, TA_BASELINE);
  HGDIOBJ deviceFont = nullptr;
  BeginChunkLists();
  ChunkList lines = NewChunkList(sizeof(TextLine*));
  ChunkList lineChars = NewChunkList(sizeof(TextChar*));
  int lineCharsUsed = 0;
  char lineText[kTextLineBufferSize];
  int lineAt = 0;
  int lineAlignment = 0;
  double lineSize = 0;
  int previous = 0;
  int character = 0;
  int failed = 0;
  TEXTMETRICA tm;
  memset(&tm, 0, sizeof tm);
  for (;;) {
    character = TextPlainMode ? NextPlainChar(chars) : NextRichChar(chars);
    if (character == 0) break;
    HGDIOBJ before = chars->font ? SelectObject(dc, chars->font) : nullptr;
    if (!deviceFont) deviceFont = before;
    GetTextMetricsA(dc, &tm);
    SIZE blank = {0, 0}, extent = {0, 0};
    GetTextExtentPoint32A(dc, " ", 1, &blank);
    char one = (char)character;
    GetTextExtentPoint32A(dc, &one, 1, &extent);
    TraceToWindowMasked(kTextTraceMask, "======= '%c' ========\n", character);
    TraceToWindowMasked(kTextTraceMask, "size = (%ld,%ld)\n", (long)extent.cx, (long)extent.cy);
    TraceToWindowMasked(kTextTraceMask, "fontparams ----\n");
    TraceToWindowMasked(kTextTraceMask, "  tmHeight= %ld\n", (long)tm.tmHeight);
    TraceToWindowMasked(kTextTraceMask, "  tmAscent= %ld\n", (long)tm.tmAscent);
    TraceToWindowMasked(kTextTraceMask, "  tmDescent= %ld\n", (long)tm.tmDescent);
    TraceToWindowMasked(kTextTraceMask, "  tmInternalLeading= %ld\n", (long)tm.tmInternalLeading);
    TraceToWindowMasked(kTextTraceMask, "  tmExternalLeading= %ld\n", (long)tm.tmExternalLeading);
    TraceToWindowMasked(kTextTraceMask, "  tmAveCharWidth= %ld\n", (long)tm.tmAveCharWidth);
    TraceToWindowMasked(kTextTraceMask, "  tmMaxCharWidth= %ld\n", (long)tm.tmMaxCharWidth);
    TraceToWindowMasked(kTextTraceMask, "  tmWeight= %ld\n", (long)tm.tmWeight);
    TraceToWindowMasked(kTextTraceMask, "  tmOverhang= %ld\n", (long)tm.tmOverhang);
    TraceToWindowMasked(kTextTraceMask, "  tmItalic= %d\n", tm.tmItalic);
    TraceToWindowMasked(kTextTraceMask, "  tmUnderlined= %d\n", tm.tmUnderlined);
    TraceToWindowMasked(kTextTraceMask, "  tmStruckOut= %d\n", tm.tmStruckOut);
    TraceToWindowMasked(kTextTraceMask, "=====================\n");
    // the trace's copy of the line stops at its last place
    if (lineAt < kTextLineBufferSize - 1) lineText[lineAt] = (char)character;
    double size = chars->size;
    if (character > 32) {
      lineSize = size;
      lineAlignment = chars->alignment ? chars->alignment : kTextAlignLeft;
      FlattenTolerance = (tm.tmAscent + tm.tmDescent) * (GetTextTolerance() * 0.01);
      FlattenAppend = nullptr;
      TextChar* glyph = BuildGlyph(dc, character, size, tm, extent, blank, &failed);
      if (failed) {
        if (before) SelectObject(dc, before);
        break;
      }
      if (glyph) {
        ChunkListAppend(lineChars, &glyph);
        ++lineCharsUsed;
      }
    } else if (character == 10) {
      int end = lineAt < kTextLineBufferSize - 1 ? lineAt : kTextLineBufferSize - 1;
      lineText[end] = 0;
      EndTextLine(&lineChars, lines, lineAlignment, lineSize, tm);
      TraceToWindowMasked(kTextTraceMask, "End Line '%s'\n", lineText);
      lineAt = -1;  // the line feed itself does not count
      lineChars = NewChunkList(sizeof(TextChar*));
      lineCharsUsed = 0;
    } else if (character == 9 && previous == 9) {
      // a tab directly after a tab is dropped
    } else {
      TextChar* ch = (TextChar*)Allocate(sizeof(TextChar));
      if (ch) {
        memset(ch, 0, sizeof *ch);
        ch->kind = character == ' '  ? kTextCharBlank
                   : character == 9  ? kTextCharTab
                   : character == 13 ? kTextCharReturn
                                     : kTextCharGlyph;
        ch->ascent = (int32_t)(tm.tmAscent * size);
        ch->descent = (int32_t)(tm.tmDescent * size);
        ch->advance = ch->blankAdvance = (int32_t)(blank.cx * size);
        ChunkListAppend(lineChars, &ch);
        ++lineCharsUsed;
      }
    }
    if (before) SelectObject(dc, before);
    ++lineAt;
    previous = character;
  }
  if (chars->font) {
    HGDIOBJ before = SelectObject(dc, chars->font);
    if (!deviceFont) deviceFont = before;
  }
  GetTextMetricsA(dc, &tm);
  if (character != 0) TraceToWindowMasked(kTextTraceMask, "  Aborted!!!\n");
  if (lineCharsUsed > 0) EndTextLine(&lineChars, lines, lineAlignment, lineSize, tm);
  int lineCount = 0;
  TextRecord* text = (TextRecord*)CollectRecord(&lines, sizeof(TextRecord), &lineCount);
  if (text) {
    text->lineCount = lineCount;
    text->descentRatio = tm.tmHeight ? (double)tm.tmDescent / tm.tmHeight : 0;
    text->next = nullptr;
  } else {
    text = (TextRecord*)Allocate(sizeof(TextRecord));  // a text without lines
    if (text) memset(text, 0, sizeof *text);
  }
  if (lineChars) {
    // an empty list still goes back to the pool
    void* none = nullptr;
    ChunkListCollect(&lineChars, &none, (int)sizeof(void*));
    if (none) Free(none);
  }
  EndChunkLists();
  if (OutlineBuffer) Free(OutlineBuffer);
  OutlineBuffer = nullptr;
  SetTextAlign(dc, oldAlign);
  SetMapMode(dc, oldMode);
  if (deviceFont) SelectObject(dc, deviceFont);
  ReleaseDC(nullptr, dc);
  if (!text) return chain;
  if (!chain) return text;
  TextRecord* last = chain;
  while (last->next) last = last->next;
  last->next = text;
  return chain;
}
