// Three-dimensional text: the clipboard text reader with its fonts (text_window.cpp), glyph
// outlines flattened into contours (glyph_outlines.cpp), the layout of those contours
// (text_layout.cpp), their placement as model polygons with "Paste Text" and the credits text
// (text_polygons.cpp), and the text tools 112 and 113 (text_tool.cpp).
#pragma once

#include <windows.h>

#include <stdint.h>

#include "core/vector_math.h"

struct POLY;
struct PLANE;

// ---- the reader (text_window.cpp) -----------------------------------------------------------

// What the reader hands out with each character. Effects: bit 0 bold, 1 italic, 2 underline,
// 3 strike-out. Alignment: 1 left, 2 right, 4 centred, 0 other. Size: the character height in
// twips as the rich-text control reports it (10 for the plain reader).
struct TextCharState {
  uint8_t character;  // 0: the text has ended
  uint8_t effects;
  uint8_t alignment;
  char faceName[32];
  HFONT font;  // owned; null while none is made
  int32_t size;
};
const int kTextEffectBold = 1, kTextEffectItalic = 2, kTextEffectUnderline = 4,
          kTextEffectStrikeOut = 8;
const int kTextAlignLeft = 1, kTextAlignRight = 2, kTextAlignCentre = 4;
// Justified: a line nearly as wide as the text (at least four fifths of it, no tab) has its
// characters spread to the text's full width.
const int kTextAlignJustified = 8;
const int kTextPlainMax = 23;  // characters of the plain buffer

extern TextCharState TextChars;    // the reading of the tools and of "Paste Text"
extern int TextPlainMode;          // non-zero: the plain buffer is read
extern char TextPlainBuffer[kTextPlainMax + 1];
extern HWND TextWindow, TextRichEdit;
extern HMODULE TextRichEditLibrary;

// Opens a reading of the clipboard's formatted text: the rich-text library loaded from the
// system folder, the hidden window of class "Text2dClass" with the control, the clipboard
// pasted into it. 1, or 0 when a step failed (what was made is left for CloseTextWindow).
int OpenTextWindow(HINSTANCE instance, TextCharState* chars);
void CloseTextWindow(HINSTANCE instance, TextCharState* chars);
LRESULT CALLBACK Text2dWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int NextRichChar(TextCharState* chars);
int NextPlainChar(TextCharState* chars);
void ResetPlainReader(TextCharState* chars);
void DeleteCharFont(TextCharState* chars);
// The TrueType style of the face that matches the effects exactly, at the height the font
// enumeration reports for it; null when the face has no such style.
HFONT CreateTextFont(const char* face, int bold, int italic, int underline, int strikeOut);

// ---- glyph outlines (glyph_outlines.cpp) ----------------------------------------------------

// A text of contours. Every record is one block: its head followed by its array.
const int kTextCharGlyph = 0, kTextCharBlank = 32, kTextCharTab = 33, kTextCharReturn = 34;
struct TextContour {
  int32_t pointCount;
  int32_t pad;
  double box[4];  // minimum x, minimum y, maximum x, maximum y
};
struct TextChar {
  int32_t contourCount;
  int32_t kind;
  int32_t ascent, descent;
  int32_t advance, blankAdvance;
  double box[4];
};
struct TextLine {
  int32_t charCount;
  int32_t alignment;
  int32_t ascent, descent;
  double box[4];
};
struct TextRecord {
  TextRecord* next;
  int32_t lineCount;
  int32_t pad;
  double descentRatio;
  double box[4];
};
inline Vec2* ContourPoints(TextContour* c) { return (Vec2*)(c + 1); }
inline TextContour** CharContours(TextChar* c) { return (TextContour**)(c + 1); }
inline TextChar** LineChars(TextLine* l) { return (TextChar**)(l + 1); }
inline TextLine** TextLines(TextRecord* t) { return (TextLine**)(t + 1); }

const int kTextTraceMask = 0x8000;
const int kTextLineBufferSize = 256;   // the trace's copy of a line
const int kFlattenDepthMost = 10;      // the flattening's recursion stops this deep

// Reads the whole text through the reader the plain-mode flag chooses and appends its record
// to the chain; the new chain (null when nothing could be made).
TextRecord* GlyphOutlines(TextRecord* chain, TextCharState* chars);
void FreeTextRecords(TextRecord* text);  // one record, not the chain
void FreeTextChain(TextRecord* chain);
// The flattening tolerance of the glyph being built (outline units).
extern double FlattenTolerance;
// Flattens the quadratic piece (p0, b, c) from t0 to t1 into the point list being built.
void FlattenQSplinePiece(double t0, double t1, const Vec2* start, const Vec2* end, double size);
// Test access: the quadratic piece's control points and the list the flattening appends to.
void SetFlattenPiece(const Vec2* p0, const Vec2* b, const Vec2* c, void (*append)(const Vec2*));

// ---- layout (text_layout.cpp) ---------------------------------------------------------------

void FillTextBoxes(TextRecord* chain);
void LayoutText(TextRecord* chain);
void ShiftLineChars(TextRecord* text, TextLine* line, int first, int end, double dx);
void GetTextBounds(TextRecord* chain, double box[4]);

// ---- model polygons (text_polygons.cpp) -----------------------------------------------------

// The back path, when there is one, runs beside the target edge for edge at the depth: the
// path's letters are then solid, their backs on the back path's planes (backPlane, the text x
// range backFrom .. backTo of the edge being built) and moved by the extrusion.
struct TextPlacementRecord {
  POLY* target;
  POLY* backPath;
  PLANE* backPlane;
  Matrix4 matrix;
  double backFrom, backTo;
  double height, depth;
  Vec3 extrusion;  // unit direction from the front faces to the back faces
  Vec3 up;
  Vec3 depthDirection;
};
extern TextPlacementRecord TextPlacement;
extern TextRecord* CurrentText;  // the text of the running reading

const int kMsgTextCaption = 9248, kMsgTextBadTarget = 9249;  // the fit has no finite map

POLY* NestContourPolys(POLY* chain);
// The polygons made into one object element (asObject) or adopted by a new constructor
// element, as one undo step.
void PlaceTextPolys(POLY* polys, int asObject);
POLY* BuildTextInQuad(TextRecord* text, const double bounds[4]);
POLY* BuildTextAlongPath(TextRecord* text, const double bounds[4]);
// The path beside the given one at the depth, toward up x (its second vertex - its first):
// every edge moved sideways by the depth, the corners where the moved edges meet. A new
// polygon, or null.
POLY* OffsetTextPath(POLY* path, const Vec3& up, double depth);
POLY* BuildTextRange(TextRecord* text, int constructor, POLY* chain, PLANE* front, double a,
                     double b);
// The credits text 0, 1 or 2 (any other number: 0) as a flat object 6 wide and 2 high in the
// plane y = 0, centred on x = 0; one undo step.
void DrawCreditsText(int which);
extern const char* const CreditTexts[3];

// ---- the text tools (text_tool.cpp) ---------------------------------------------------------

const int kToolText = 112, kToolTextLines = 113, kToolTextInput = 115;
const int kCmdTextObject = 4492, kCmdTextLines = 4523;
const int kItemTextHeightLock = 5158, kItemTextHeight = 5159, kItemTextDepthLock = 5160,
          kItemTextDepth = 5161, kItemTrsurfConstrain = 4967;
const int kPromptTextPath = 8430, kPromptTextQuad = 8431, kPromptTextHeight = 8432,
          kPromptTextDepth = 8433;
int32_t Text(int32_t msg, int32_t arg);
int32_t TextObjTool(int32_t msg, int32_t arg);
POLY* BuildTextFromWindow(POLY* input);
void UpdateTextPreview();
// Binds Text and TextObjTool to their tool codes; start-up calls it.
void SetTextTools();
