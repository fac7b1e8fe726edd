// The reader of three-dimensional text and the glyph outlines: formatted text put on the
// clipboard in the registered rich-text format is read back from the system's rich-text control
// character by character (line ends once each, never a line again), with its face, size,
// effects and alignment; the plain reader; glyph contours of the Liberation fonts with their
// counts and turning, flattened within the tolerance; and the layout of lines, tabs and
// alignment. KX_TEST_USES_DISPLAY: the clipboard is the display's.
#include "tests/model/builders_test_env.h"

#include "tools/tools.h"

#include <richedit.h>

#include <math.h>

#include <string>
#include <vector>

namespace {

std::string TextStrings() {
  std::string s = builders_test::StringSource();
  s += "9248 \"m9248\"\n9249 \"m9249\"\n";
  return s;
}
class TextEnvironment : public model_test::Environment {
 public:
  TextEnvironment() : model_test::Environment(TextStrings()) {}
};
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new TextEnvironment);

// The rich text on the clipboard in the registered format.
void PutRichText(const std::string& rtf) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  UINT format = RegisterClipboardFormatA("Rich Text Format");
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, rtf.size() + 1);
  memcpy(GlobalLock(block), rtf.c_str(), rtf.size() + 1);
  GlobalUnlock(block);
  SetClipboardData(format, block);
  CloseClipboard();
}

std::string Rtf(const std::string& body) {
  return "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}{\\f1 Liberation Serif;}}" + body + "}";
}

struct ReadChar {
  int character;
  int size;
  int effects;
  int alignment;
  std::string face;
};

std::vector<ReadChar> ReadClipboard() {
  std::vector<ReadChar> out;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  EXPECT_EQ(1, OpenTextWindow(instance, &TextChars));
  for (int i = 0; i < 2000; ++i) {
    int c = NextRichChar(&TextChars);
    if (c == 0) break;
    out.push_back({c, TextChars.size, TextChars.effects, TextChars.alignment, TextChars.faceName});
  }
  EXPECT_EQ(0, NextRichChar(&TextChars));  // the end stays
  CloseTextWindow(instance, &TextChars);
  EXPECT_EQ(nullptr, TextWindow);
  EXPECT_EQ(nullptr, TextRichEditLibrary);
  return out;
}

std::string Characters(const std::vector<ReadChar>& read) {
  std::string s;
  for (const ReadChar& r : read) s += (char)r.character;
  return s;
}

// The text read from the clipboard as glyph contours, boxes filled and laid out when asked.
TextRecord* BuildText(const std::string& rtf, bool layout) {
  PutRichText(Rtf(rtf));
  HINSTANCE instance = GetModuleHandleA(nullptr);
  EXPECT_EQ(1, OpenTextWindow(instance, &TextChars));
  TextRecord* text = GlyphOutlines(nullptr, &TextChars);
  CloseTextWindow(instance, &TextChars);
  if (text && layout) {
    FillTextBoxes(text);
    LayoutText(text);
  }
  return text;
}

double SignedArea(TextContour* c) {
  double a = 0;
  Vec2* p = ContourPoints(c);
  for (int i = 0; i + 1 < c->pointCount; ++i) a += p[i].x * p[i + 1].y - p[i + 1].x * p[i].y;
  return a / 2;
}

class TextReader : public builders_test::BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    SetTextTolerance(1);
    TextPlainMode = 0;
  }
  void TearDown() override {
    SetTextTolerance(1);
    TextPlainMode = 0;
    BuildersTest::TearDown();
  }
};

TEST_F(TextReader, LineEndsComeOnceAndFormatsFollowTheText) {
  PutRichText(Rtf("\\plain\\f0\\fs40 Ab\\tab\\tab c\\par\\par\\pard\\qc\\plain\\b\\f1\\fs24 X y"
                  "\\par\\pard\\qr\\plain\\i\\f0\\fs20 z\\par\\pard\\qj\\plain\\f0\\fs20 j\\par"));
  std::vector<ReadChar> read = ReadClipboard();
  // every line once: the selection at a line end is empty, and lines never repeat
  EXPECT_EQ(std::string("Ab\t\tc\n\nX y\nz\nj\n"), Characters(read));
  ASSERT_EQ(15u, read.size());
  struct Expect {
    size_t at;
    int size, effects, alignment;
    const char* face;
  };
  const Expect cases[] = {{0, 400, 0, kTextAlignLeft, "Liberation Sans"},
                          {2, 400, 0, kTextAlignLeft, "Liberation Sans"},
                          {7, 240, kTextEffectBold, kTextAlignCentre, "Liberation Serif"},
                          {8, 240, kTextEffectBold, kTextAlignCentre, "Liberation Serif"},
                          {11, 200, kTextEffectItalic, kTextAlignRight, "Liberation Sans"},
                          // the control of this format knows no justified paragraphs
                          {13, 200, 0, kTextAlignLeft, "Liberation Sans"}};
  for (const Expect& e : cases) {
    EXPECT_EQ(e.size, read[e.at].size) << e.at;
    EXPECT_EQ(e.effects, read[e.at].effects) << e.at;
    EXPECT_EQ(e.alignment, read[e.at].alignment) << e.at;
    EXPECT_EQ(std::string(e.face), read[e.at].face) << e.at;
  }
}

TEST_F(TextReader, EmptyLinesBeforeTheTextGiveNoLineFeedAfterItOneEach) {
  const struct {
    const char* rtf;
    const char* read;
  } cases[] = {{"\\plain\\f0\\par\\par Q\\par\\par R", "Q\n\nR"},
               {"\\plain\\f0 plain", "plain"},
               {"", ""}};
  for (const auto& c : cases) {
    PutRichText(Rtf(c.rtf));
    EXPECT_EQ(std::string(c.read), Characters(ReadClipboard())) << c.rtf;
  }
}

TEST_F(TextReader, FontsAreTheEnumeratedStyleOrBuiltAtTheCharacterHeight) {
  PutRichText(Rtf("\\plain\\f1\\fs30\\b\\i B\\plain\\f1\\fs30\\b\\i\\ul U"));
  HINSTANCE instance = GetModuleHandleA(nullptr);
  ASSERT_EQ(1, OpenTextWindow(instance, &TextChars));
  LOGFONTA font;
  ASSERT_EQ('B', NextRichChar(&TextChars));
  ASSERT_NE(nullptr, TextChars.font);
  ASSERT_NE(0, GetObjectA(TextChars.font, sizeof font, &font));
  EXPECT_EQ(FW_BOLD, font.lfWeight);
  EXPECT_NE(0, font.lfItalic);
  EXPECT_NE(300, font.lfHeight);  // the enumerated style's own height
  EXPECT_EQ(std::string("Liberation Serif"), font.lfFaceName);
  ASSERT_EQ('U', NextRichChar(&TextChars));
  ASSERT_NE(0, GetObjectA(TextChars.font, sizeof font, &font));
  EXPECT_EQ(300, font.lfHeight);  // no underlined style: built at the character's height
  EXPECT_EQ(1, font.lfUnderline);
  EXPECT_EQ(kTextEffectBold | kTextEffectItalic | kTextEffectUnderline, TextChars.effects);
  CloseTextWindow(instance, &TextChars);
  EXPECT_EQ(nullptr, TextChars.font);
  HFONT bold = CreateTextFont("Liberation Sans", 1, 0, 0, 0);
  EXPECT_NE(nullptr, bold);
  if (bold) DeleteObject(bold);
  EXPECT_EQ(nullptr, CreateTextFont("Liberation Sans", 0, 0, 1, 0));
}

TEST_F(TextReader, PlainReaderGivesItsLettersWithSizeTenAndABoldFont) {
  TextCharState chars;
  lstrcpyA(TextPlainBuffer, "Hi");
  TextPlainMode = 1;
  ResetPlainReader(&chars);
  EXPECT_EQ('H', NextPlainChar(&chars));
  EXPECT_EQ(10, chars.size);
  EXPECT_EQ(kTextAlignLeft, chars.alignment);
  EXPECT_NE(nullptr, chars.font);
  EXPECT_EQ(kTextEffectBold, chars.effects);
  EXPECT_EQ('i', NextPlainChar(&chars));
  EXPECT_EQ(0, NextPlainChar(&chars));
  EXPECT_EQ(0, NextPlainChar(&chars));
  DeleteCharFont(&chars);
}

// ---- glyph outlines ------------------------------------------------------------------------

TEST_F(TextReader, GlyphsHaveTheirContoursTurningOutwardAndInward) {
  // letters with no, one and two holes, in both weights
  const struct {
    const char* rtf;
    int contours, holes;
  } cases[] = {{"\\plain\\f0\\fs24 l", 1, 0}, {"\\plain\\f0\\fs24 o", 2, 1},
               {"\\plain\\f0\\fs24 B", 3, 2}, {"\\plain\\b\\f0\\fs24 B", 3, 2},
               {"\\plain\\f1\\fs24 A", 2, 1}, {"\\plain\\b\\f1\\fs24 8", 3, 2}};
  for (const auto& c : cases) {
    TextRecord* text = BuildText(c.rtf, false);
    ASSERT_NE(nullptr, text) << c.rtf;
    ASSERT_EQ(1, text->lineCount) << c.rtf;
    TextLine* line = TextLines(text)[0];
    ASSERT_EQ(1, line->charCount) << c.rtf;
    TextChar* ch = LineChars(line)[0];
    EXPECT_EQ(kTextCharGlyph, ch->kind);
    EXPECT_EQ(c.contours, ch->contourCount) << c.rtf;
    int inward = 0, outward = 0;
    for (int k = 0; k < ch->contourCount; ++k) {
      TextContour* contour = CharContours(ch)[k];
      Vec2* p = ContourPoints(contour);
      EXPECT_EQ(p[0].x, p[contour->pointCount - 1].x);  // closed by repetition
      EXPECT_EQ(p[0].y, p[contour->pointCount - 1].y);
      double a = SignedArea(contour);
      (a < 0 ? outward : inward)++;  // outlines turn clockwise, holes counter-clockwise
    }
    EXPECT_EQ(c.holes, inward) << c.rtf;
    EXPECT_EQ(c.contours - c.holes, outward) << c.rtf;
    EXPECT_GT(ch->advance, 0);
    FreeTextRecords(text);
  }
}

TEST_F(TextReader, BlanksTabsAndLineFeedsBecomeEmptyCharactersAndLines) {
  TextRecord* text = BuildText("\\plain\\f0\\fs24 a b\\par A\\tab\\tab B\\par\\par c\\par", false);
  ASSERT_NE(nullptr, text);
  // ending in a line feed gives no empty last line; two in a row give an empty one
  ASSERT_EQ(4, text->lineCount);
  const int kinds0[] = {kTextCharGlyph, kTextCharBlank, kTextCharGlyph};
  const int kinds1[] = {kTextCharGlyph, kTextCharTab, kTextCharGlyph};
  TextLine* l0 = TextLines(text)[0];
  TextLine* l1 = TextLines(text)[1];
  ASSERT_EQ(3, l0->charCount);
  ASSERT_EQ(3, l1->charCount);  // the second tab is dropped
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(kinds0[i], LineChars(l0)[i]->kind) << i;
    EXPECT_EQ(kinds1[i], LineChars(l1)[i]->kind) << i;
  }
  EXPECT_EQ(0, LineChars(l0)[1]->contourCount);
  EXPECT_EQ(LineChars(l0)[1]->blankAdvance, LineChars(l0)[1]->advance);
  EXPECT_EQ(0, TextLines(text)[2]->charCount);
  EXPECT_EQ(1, TextLines(text)[3]->charCount);
  EXPECT_GT(text->descentRatio, 0);
  EXPECT_LT(text->descentRatio, 0.5);
  FreeTextRecords(text);
}

TEST_F(TextReader, ALineLongerThanTheTraceBufferIsReadWhole) {
  std::string line(300, 'i');
  TextRecord* text = BuildText("\\plain\\f0\\fs24 " + line, false);
  ASSERT_NE(nullptr, text);
  ASSERT_EQ(1, text->lineCount);
  EXPECT_EQ(300, TextLines(text)[0]->charCount);
  FreeTextRecords(text);
}

// The flattened points of one quadratic piece.
std::vector<Vec2>& Flattened() {
  static std::vector<Vec2> points;
  return points;
}
void CollectFlattened(const Vec2* p) { Flattened().push_back(*p); }

double DistanceToPolyline(const Vec2& q, const std::vector<Vec2>& line) {
  double best = 1e30;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    double dx = line[i + 1].x - line[i].x, dy = line[i + 1].y - line[i].y;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((q.x - line[i].x) * dx + (q.y - line[i].y) * dy) / len2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    double ex = line[i].x + t * dx - q.x, ey = line[i].y + t * dy - q.y;
    best = fmin(best, sqrt(ex * ex + ey * ey));
  }
  return best;
}

TEST_F(TextReader, FlatteningStaysWithinTheTolerance) {
  const Vec2 p0 = {0, 0}, b = {50, 120}, c = {100, 0};
  const struct {
    double tolerance;
    size_t leastPoints, mostPoints;
  } cases[] = {{25, 3, 5}, {1, 8, 64}, {0.1, 32, 256}, {0.01, 64, 2048}};
  for (const auto& k : cases) {
    Flattened().clear();
    Flattened().push_back(p0);
    SetFlattenPiece(&p0, &b, &c, CollectFlattened);
    FlattenTolerance = k.tolerance;
    FlattenQSplinePiece(0, 1, &p0, &c, 1);
    EXPECT_GE(Flattened().size(), k.leastPoints) << k.tolerance;
    EXPECT_LE(Flattened().size(), k.mostPoints) << k.tolerance;
    EXPECT_EQ(c.x, Flattened().back().x);
    double worst = 0;
    for (int i = 0; i <= 1000; ++i) {
      double t = i / 1000.0, s = 1 - t;
      Vec2 q = {s * s * p0.x + 2 * s * t * b.x + t * t * c.x,
                s * s * p0.y + 2 * s * t * b.y + t * t * c.y};
      worst = fmax(worst, DistanceToPolyline(q, Flattened()));
    }
    EXPECT_LE(worst, k.tolerance) << k.tolerance;
  }
  // a straight piece gives its middle and its end; a zero tolerance still ends
  const Vec2 straight = {50, 0};
  Flattened().clear();
  SetFlattenPiece(&p0, &straight, &c, CollectFlattened);
  FlattenTolerance = 1;
  FlattenQSplinePiece(0, 1, &p0, &c, 2);
  ASSERT_EQ(2u, Flattened().size());
  EXPECT_EQ(100, Flattened()[0].x);
  EXPECT_EQ(200, Flattened()[1].x);
  Flattened().clear();
  SetFlattenPiece(&p0, &b, &c, CollectFlattened);
  FlattenTolerance = 0;
  FlattenQSplinePiece(0, 1, &p0, &c, 1);
  EXPECT_EQ(2u << kFlattenDepthMost, Flattened().size());
  SetFlattenPiece(&p0, &b, &c, nullptr);
}

TEST_F(TextReader, GlyphPointsFollowTheToleranceOfTheCellHeight) {
  size_t counts[2];
  const double percents[2] = {25, 0.1};
  for (int i = 0; i < 2; ++i) {
    SetTextTolerance(percents[i]);
    TextRecord* text = BuildText("\\plain\\f0\\fs24 O", false);
    ASSERT_NE(nullptr, text);
    TextChar* ch = LineChars(TextLines(text)[0])[0];
    counts[i] = 0;
    for (int k = 0; k < ch->contourCount; ++k) counts[i] += CharContours(ch)[k]->pointCount;
    FreeTextRecords(text);
  }
  EXPECT_LT(counts[0] * 3, counts[1]);
}

// ---- layout --------------------------------------------------------------------------------

TEST_F(TextReader, LettersFollowOneAnotherAndTheLastLineRestsOnZero) {
  TextRecord* before = BuildText("\\plain\\f0\\fs24 ab\\par\\fs48 c", false);
  ASSERT_NE(nullptr, before);
  FillTextBoxes(before);
  TextChar* a0 = LineChars(TextLines(before)[0])[0];
  TextChar* b0 = LineChars(TextLines(before)[0])[1];
  TextChar* c0 = LineChars(TextLines(before)[1])[0];
  double aMin = a0->box[0], bMin = b0->box[0], aAdvance = a0->advance;
  double aBottom = a0->box[1], cBottom = c0->box[1];
  int descent0 = TextLines(before)[0]->descent, ascent1 = TextLines(before)[1]->ascent;
  FreeTextRecords(before);
  TextRecord* text = BuildText("\\plain\\f0\\fs24 ab\\par\\fs48 c", true);
  ASSERT_NE(nullptr, text);
  TextLine* l0 = TextLines(text)[0];
  TextLine* l1 = TextLines(text)[1];
  TextChar* a = LineChars(l0)[0];
  TextChar* b = LineChars(l0)[1];
  TextChar* c = LineChars(l1)[0];
  EXPECT_NEAR(0, a->box[0], 1e-9);  // the first ink edge at x = 0
  EXPECT_NEAR(-aMin + aAdvance + bMin, b->box[0], 1e-9);
  EXPECT_NEAR(0, l0->box[0], 1e-9);
  EXPECT_NEAR(b->box[2], l0->box[2], 1e-9);
  EXPECT_NEAR(0, text->box[1], 1e-9);  // the lowest point of the last line on y = 0
  EXPECT_NEAR(0, c->box[1], 1e-9);
  double y0 = c->box[1] - cBottom;  // the last baseline
  double y1 = a->box[1] - aBottom;  // the first
  EXPECT_NEAR(descent0 + ascent1, y1 - y0, 1e-9);
  double bounds[4];
  GetTextBounds(text, bounds);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(text->box[i], bounds[i]);
  FreeTextRecords(text);
}

TEST_F(TextReader, TabColumnsLineUpAndAlignmentMovesLines) {
  TextRecord* text =
      BuildText("\\plain\\f0\\fs24 a\\tab b\\par wwwwww\\tab c\\par\\pard\\qc\\plain\\f0\\fs24 "
                "i\\par\\pard\\qr\\plain\\f0\\fs24 i\\par",
                false);
  ASSERT_NE(nullptr, text);
  FillTextBoxes(text);
  std::vector<double> minX;
  for (int l = 0; l < 4; ++l)
    minX.push_back(LineChars(TextLines(text)[l])[TextLines(text)[l]->charCount - 1]->box[0]);
  LayoutText(text);
  TextChar* b = LineChars(TextLines(text)[0])[2];
  TextChar* c = LineChars(TextLines(text)[1])[TextLines(text)[1]->charCount - 1];
  // the b and the c start at the same pen position
  EXPECT_NEAR(b->box[0] - minX[0], c->box[0] - minX[1], 1e-9);
  double wide = text->box[2];
  EXPECT_NEAR(fmax(TextLines(text)[0]->box[2], TextLines(text)[1]->box[2]), wide, 1e-9);
  TextLine* centred = TextLines(text)[2];
  TextLine* right = TextLines(text)[3];
  double width = LineChars(right)[0]->box[2] - LineChars(right)[0]->box[0];
  EXPECT_NEAR(wide, right->box[2], 1e-9);
  EXPECT_NEAR((wide - width) / 2 + width, centred->box[2], 1e-6);
  FreeTextRecords(text);
}

// The rich-text control of this system reports justified paragraphs as left-aligned, so the
// paragraphs are marked justified here, after the reading: a line nearly as wide as the text
// is spread to its full width, each character moved by its number of even gaps; a short line,
// a line with a tab and a line of one character stay as they are.
TEST_F(TextReader, JustifiedLinesAreSpreadToTheWidthOfTheText) {
  const char* rtf = "\\plain\\f0\\fs24 wwwwwwww\\par wwwwwwwi\\par ww\\par wwwww\\tab i\\par w\\par";
  TextRecord* left = BuildText(rtf, true);
  TextRecord* justified = BuildText(rtf, false);
  ASSERT_NE(nullptr, left);
  ASSERT_NE(nullptr, justified);
  ASSERT_EQ(left->lineCount, justified->lineCount);
  ASSERT_GE(justified->lineCount, 5);
  for (int l = 0; l < justified->lineCount; ++l)
    TextLines(justified)[l]->alignment = kTextAlignJustified;
  FillTextBoxes(justified);
  LayoutText(justified);
  const double wide = left->box[2];
  EXPECT_NEAR(wide, justified->box[2], 1e-9);
  const struct {
    int line;
    bool spread;
  } cases[] = {{0, false}, {1, true}, {2, false}, {3, false}, {4, false}};
  for (const auto& k : cases) {
    TextLine* before = TextLines(left)[k.line];
    TextLine* after = TextLines(justified)[k.line];
    ASSERT_EQ(before->charCount, after->charCount) << k.line;
    int n = after->charCount;
    double gap = n > 1 ? (wide - before->box[2]) / (n - 1) : 0;
    for (int c = 0; c < n; ++c) {
      double moved = LineChars(after)[c]->box[0] - LineChars(before)[c]->box[0];
      EXPECT_NEAR(k.spread ? gap * c : 0, moved, 1e-9) << k.line << " " << c;
    }
    EXPECT_NEAR(k.spread ? wide : before->box[2], after->box[2], 1e-9) << k.line;
  }
  // the widest line needs no spreading; the spread line ends at the text's right edge
  TextLine* spread = TextLines(justified)[1];
  EXPECT_NEAR(wide, LineChars(spread)[spread->charCount - 1]->box[2], 1e-9);
  FreeTextRecords(left);
  FreeTextRecords(justified);
}

}  // namespace

namespace {

// A paragraph the control reports as justified (set through the control itself, since the
// format's reader of this system takes justified paragraphs as left-aligned) is read with
// the justified alignment, and the layout spreads its line to the width of the text; the
// paragraphs around it stay left-aligned.
TEST_F(TextReader, AParagraphTheControlReportsJustifiedIsSpreadToTheTextWidth) {
  PutRichText(Rtf("\\plain\\f0\\fs24 wwwwwwww\\par wwwwwwwi\\par ww\\par"));
  HINSTANCE instance = GetModuleHandleA(nullptr);
  ASSERT_EQ(1, OpenTextWindow(instance, &TextChars));
  LRESULT start = SendMessageA(TextRichEdit, EM_LINEINDEX, 1, 0);
  ASSERT_GT(start, 0);
  CHARRANGE range = {(LONG)start, (LONG)start + 1};
  SendMessageA(TextRichEdit, EM_EXSETSEL, 0, (LPARAM)&range);
  PARAFORMAT pf = {};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_ALIGNMENT;
  pf.wAlignment = PFA_JUSTIFY;
  SendMessageA(TextRichEdit, EM_SETPARAFORMAT, 0, (LPARAM)&pf);
  TextRecord* text = GlyphOutlines(nullptr, &TextChars);
  CloseTextWindow(instance, &TextChars);
  ASSERT_NE(nullptr, text);
  ASSERT_EQ(3, text->lineCount);
  const int alignments[] = {kTextAlignLeft, kTextAlignJustified, kTextAlignLeft};
  for (int l = 0; l < 3; ++l) EXPECT_EQ(alignments[l], TextLines(text)[l]->alignment) << l;
  TextRecord* left = BuildText("\\plain\\f0\\fs24 wwwwwwww\\par wwwwwwwi\\par ww\\par", true);
  ASSERT_NE(nullptr, left);
  FillTextBoxes(text);
  LayoutText(text);
  const double wide = left->box[2];
  TextLine* spread = TextLines(text)[1];
  ASSERT_LT(TextLines(left)[1]->box[2], wide - 1);  // narrower before the spreading
  EXPECT_NEAR(wide, spread->box[2], 1e-9);
  EXPECT_NEAR(wide, LineChars(spread)[spread->charCount - 1]->box[2], 1e-9);
  EXPECT_NEAR(TextLines(left)[2]->box[2], TextLines(text)[2]->box[2], 1e-9);
  FreeTextRecords(left);
  FreeTextRecords(text);
}

}  // namespace
