// The layout of a text of glyph contours: characters placed one after the other on their
// lines, lines stacked downwards so that the last line's lowest point rests on y = 0, tab
// columns lined up across lines and right or centred lines moved into place. Works in place on
// the text records and fills their boxes.
#include "tools/text_objects.h"

#include <math.h>

#include "core/core.h"

namespace {

const double kEmpty = 1e10;
const double kTabTol = 1e-5;

void EmptyBox(double box[4]) {
  box[0] = box[1] = kEmpty;
  box[2] = box[3] = -kEmpty;
}

void UniteBox(double box[4], const double other[4]) {
  if (other[0] < box[0]) box[0] = other[0];
  if (other[1] < box[1]) box[1] = other[1];
  if (other[2] > box[2]) box[2] = other[2];
  if (other[3] > box[3]) box[3] = other[3];
}

void MoveChar(TextChar* ch, double dx, double dy) {
  for (int k = 0; k < ch->contourCount; ++k) {
    TextContour* c = CharContours(ch)[k];
    Vec2* p = ContourPoints(c);
    for (int i = 0; i < c->pointCount; ++i) {
      p[i].x += dx;
      p[i].y += dy;
    }
    c->box[0] += dx;
    c->box[2] += dx;
    c->box[1] += dy;
    c->box[3] += dy;
  }
}

}  // namespace

void FillTextBoxes(TextRecord* chain) {
  for (TextRecord* t = chain; t; t = t->next) {
    TraceToWindowMasked(kTextTraceMask, "Filling boxes ===============\n");
    EmptyBox(t->box);
    for (int l = 0; l < t->lineCount; ++l) {
      TextLine* line = TextLines(t)[l];
      int ascent = line->ascent, descent = line->descent;
      if (line->charCount > 0) {
        EmptyBox(line->box);
        ascent = descent = 0;
      } else {
        line->box[0] = line->box[1] = line->box[2] = 0;
        line->box[3] = line->ascent + line->descent;
      }
      for (int c = 0; c < line->charCount; ++c) {
        TextChar* ch = LineChars(line)[c];
        EmptyBox(ch->box);
        for (int k = 0; k < ch->contourCount; ++k) {
          TextContour* contour = CharContours(ch)[k];
          Vec2* p = ContourPoints(contour);
          EmptyBox(contour->box);
          for (int i = 0; i < contour->pointCount; ++i) {
            p[i].y += t->descentRatio;
            double pb[4] = {p[i].x, p[i].y, p[i].x, p[i].y};
            UniteBox(contour->box, pb);
          }
          UniteBox(ch->box, contour->box);
        }
        TraceToWindowMasked(kTextTraceMask, "     charbox=(%6.3lf,%6.3lf,%6.3lf,%6.3lf)\n", ch->box[0],
                    ch->box[1], ch->box[2], ch->box[3]);
        UniteBox(line->box, ch->box);
        if (ch->ascent > ascent) ascent = ch->ascent;
        if (ch->descent > descent) descent = ch->descent;
      }
      TraceToWindowMasked(kTextTraceMask, "  linebox=(%6.3lf,%6.3lf,%6.3lf,%6.3lf)\n", line->box[0],
                  line->box[1], line->box[2], line->box[3]);
      UniteBox(t->box, line->box);
      line->ascent = ascent;
      line->descent = descent;
    }
    TraceToWindowMasked(kTextTraceMask, "textbox=(%6.3lf,%6.3lf,%6.3lf,%6.3lf)\n", t->box[0], t->box[1],
                t->box[2], t->box[3]);
  }
  if (chain) TraceToWindowMasked(kTextTraceMask, "===============\n");
}

// A justified line of at least two characters, without a tab and at least four fifths as wide
// as the text: the gap to the text's right edge is spread evenly between its characters.
static void JustifyLine(TextRecord* t, TextLine* line) {
  int n = line->charCount;
  if (n < 2 || line->box[2] * 1.25 < t->box[2]) return;
  for (int c = 0; c < n; ++c)
    if (LineChars(line)[c]->kind == kTextCharTab) return;
  double step = (t->box[2] - line->box[2]) / (n - 1);
  for (int c = 1; c < n; ++c) ShiftLineChars(t, line, c, c + 1, step * c);
  line->box[2] = t->box[2];
}

void ShiftLineChars(TextRecord* text, TextLine* line, int first, int end, double dx) {
  for (int c = first; (end < 0 || c < end) && c < line->charCount; ++c) {
    TextChar* ch = LineChars(line)[c];
    MoveChar(ch, dx, 0);
    ch->box[0] += dx;
    ch->box[2] += dx;
    if (ch->box[2] > line->box[2]) line->box[2] = ch->box[2];
    if (line->box[2] > text->box[2]) text->box[2] = line->box[2];
    if (first == 0 && c == 0) {
      line->box[0] = ch->box[0];
      if (line->box[0] < text->box[0]) text->box[0] = line->box[0];
    }
  }
}

void LayoutText(TextRecord* chain) {
  double y0 = 0;
  for (TextRecord* t = chain; t; t = t->next) {
    for (int l = 1; l < t->lineCount; ++l)
      y0 += TextLines(t)[l - 1]->descent + TextLines(t)[l]->ascent;
    if (!t->next && t->lineCount > 0) y0 -= TextLines(t)[t->lineCount - 1]->box[1];
  }
  for (TextRecord* t = chain; t; t = t->next) {
    EmptyBox(t->box);
    for (int l = 0; l < t->lineCount; ++l) {
      TextLine* line = TextLines(t)[l];
      if (l > 0) y0 -= line->ascent;
      double pen = 0;
      for (int c = 0; c < line->charCount; ++c) {
        TextChar* ch = LineChars(line)[c];
        if (c == 0) pen = ch->contourCount > 0 ? -ch->box[0] : 0;
        ch->box[0] += pen;
        ch->box[2] += pen;
        ch->box[1] += y0;
        ch->box[3] += y0;
        if (ch->contourCount == 0) {
          ch->box[0] = pen;
          ch->box[2] = ch->kind == kTextCharReturn ? pen : pen + ch->blankAdvance;
          pen = ch->box[2];
        } else {
          MoveChar(ch, pen, y0);
          pen += ch->advance;
        }
      }
      line->box[0] = 0;
      line->box[2] = line->charCount > 0 ? LineChars(line)[line->charCount - 1]->box[2] : 0;
      line->box[1] += y0;
      line->box[3] += y0;
      UniteBox(t->box, line->box);
      y0 -= line->descent;
    }
    // tab columns
    int most = 0;
    for (int l = 0; l < t->lineCount; ++l) {
      TextLine* line = TextLines(t)[l];
      int n = 0;
      for (int c = 0; c < line->charCount; ++c)
        if (LineChars(line)[c]->kind == kTextCharTab) ++n;
      if (n > most) most = n;
    }
    for (int tab = 1; tab <= most; ++tab) {
      double column = 0;
      for (int l = 0; l < t->lineCount; ++l) {
        TextLine* line = TextLines(t)[l];
        int n = 0;
        for (int c = 0; c < line->charCount; ++c) {
          TextChar* ch = LineChars(line)[c];
          if (ch->kind == kTextCharTab && ++n == tab) {
            if (ch->box[2] > column) column = ch->box[2];
            break;
          }
        }
      }
      for (int l = 0; l < t->lineCount; ++l) {
        TextLine* line = TextLines(t)[l];
        int n = 0;
        for (int c = 0; c < line->charCount; ++c) {
          TextChar* ch = LineChars(line)[c];
          if (ch->kind == kTextCharTab && ++n == tab) {
            double dx = column - ch->box[2];
            if (c + 1 < line->charCount && fabs(dx) > kTabTol) ShiftLineChars(t, line, c + 1, -1, dx);
            break;
          }
        }
      }
    }
    // alignment
    for (int l = 0; l < t->lineCount; ++l) {
      TextLine* line = TextLines(t)[l];
      double gap = t->box[2] - line->box[2];
      if (gap <= 0) continue;
      if (line->alignment == kTextAlignRight)
        ShiftLineChars(t, line, 0, -1, gap);
      else if (line->alignment == kTextAlignCentre)
        ShiftLineChars(t, line, 0, -1, gap * 0.5);
      else if (line->alignment == kTextAlignJustified)
        JustifyLine(t, line);
    }
  }
}

void GetTextBounds(TextRecord* chain, double box[4]) {
  EmptyBox(box);
  for (TextRecord* t = chain; t; t = t->next) UniteBox(box, t->box);
}
