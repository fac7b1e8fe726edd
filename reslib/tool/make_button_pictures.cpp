// The button picture compiler: a host tool run at build time that draws the numbered pictures
// of the resource library from their readable source (reslib/button_pictures.txt: symbols as
// drawing commands, and which symbols each look shows) and writes the resource scripts that
// bind them: one group of four state pictures for every look the panel configuration uses.
//
//   make_button_pictures <button_pictures.txt> <panel_config.txt> <output folder>
//
// Output: one .bmp per picture, reslib.rc (the library's bitmaps and its "BIRMAP" resource),
// program_pictures.rc (the program's own close-box and default button pictures) and
// contact_sheet.bmp (the up picture of every look, 20 a row, to look them over together).
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// ---- source lines -----------------------------------------------------------------------------

struct Source {
  std::string name;
  int line = 0;
};

[[noreturn]] void Fail(const Source& src, const std::string& what) {
  fprintf(stderr, "%s:%d: %s\n", src.name.c_str(), src.line, what.c_str());
  exit(1);
}

std::vector<std::string> ReadLines(const char* path) {
  FILE* f = fopen(path, "rb");
  if (!f) {
    fprintf(stderr, "make_button_pictures: cannot open %s\n", path);
    exit(1);
  }
  std::vector<std::string> lines;
  std::string line;
  int c;
  while ((c = fgetc(f)) != EOF) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += (char)c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  fclose(f);
  return lines;
}

// Words separated by blanks; a quoted text is one word (kept with its quotes).
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size() || line[i] == '#') break;
    size_t start = i;
    if (line[i] == '"') {
      ++i;
      while (i < line.size() && line[i] != '"') ++i;
      ++i;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    }
    words.push_back(line.substr(start, i - start));
  }
  return words;
}

int Number(const Source& src, const std::string& word) {
  char* end;
  long v = strtol(word.c_str(), &end, 0);
  if (word.empty() || *end) Fail(src, "a number was expected: " + word);
  return (int)v;
}

// ---- colours ----------------------------------------------------------------------------------

struct Rgb {
  uint8_t r, g, b;
};
// The sixteen colours every picture uses (the 4-bit pictures have only these); the 8-bit
// pictures add a ramp of greys for the button face.
const Rgb kColours[16] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                          {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                          {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                          {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
const char* const kColourNames[16] = {"black", "maroon", "green",  "olive", "navy",  "purple",
                                      "teal",  "silver", "grey",   "red",   "lime",  "yellow",
                                      "blue",  "fuchsia", "aqua",  "white"};
const int kBlack = 0, kSilver = 7, kGrey = 8, kFuchsia = 13, kWhite = 15;
const int kRampFirst = 16, kRampCount = 16;  // 8-bit only: greys from 232 down to 192
// 8-bit only: a scale of greys from black to white in the rest of the palette, for the
// pictures that show grey levels (the gamma pictures)
const int kScaleFirst = kRampFirst + kRampCount, kScaleCount = 256 - kScaleFirst;

Rgb ColourOf(int index) {
  if (index < 16) return kColours[index];
  if (index >= kScaleFirst) {
    uint8_t v = (uint8_t)((index - kScaleFirst) * 255 / (kScaleCount - 1));
    return {v, v, v};
  }
  uint8_t v = (uint8_t)(232 - (index - kRampFirst) * 40 / (kRampCount - 1));
  return {v, v, v};
}

// The index of the scale grey nearest to the level (0..1).
int ScaleGrey(double level) {
  return kScaleFirst + (int)lround(level * (kScaleCount - 1));
}

// ---- symbols: drawing commands in design units (0-100 across the drawing area) ---------------

struct Command {
  std::string op;
  std::vector<int> args;
  int colour;
};
struct Symbol {
  std::vector<Command> commands;
};

// A picture's pixels as colour indexes, -1 where nothing is drawn.
struct Layer {
  int width, height;
  std::vector<int> px;
  Layer(int w, int h) : width(w), height(h), px((size_t)w * h, -1) {}
  void Set(int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < width && y < height) px[(size_t)y * width + x] = c;
  }
  int Get(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height ? px[(size_t)y * width + x] : -1;
  }
};

// The drawing area of a picture: its inner part (inside the button edges), shifted when the
// button is pressed.
struct Area {
  int left, top, width, height;
  int X(int u) const { return left + (int)lround(u * (width - 1) / 100.0); }
  int Y(int v) const { return top + (int)lround(v * (height - 1) / 100.0); }
};

void DrawLine(Layer& l, int x0, int y0, int x1, int y1, int c, bool dashed = false) {
  int dx = abs(x1 - x0), dy = -abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy, n = 0;
  for (;;) {
    if (!dashed || (n / 2) % 2 == 0) l.Set(x0, y0, c);
    ++n;
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// Fills a polygon by pixel centres (even-odd), then draws its outline so thin shapes show.
void FillPolygon(Layer& l, const std::vector<int>& xs, const std::vector<int>& ys, int c) {
  size_t n = xs.size();
  int minY = l.height, maxY = -1;
  for (int y : ys) {
    if (y < minY) minY = y;
    if (y > maxY) maxY = y;
  }
  for (int y = minY; y <= maxY; ++y) {
    double cy = y + 0.5;
    std::vector<double> cross;
    for (size_t i = 0; i < n; ++i) {
      double ax = xs[i] + 0.5, ay = ys[i] + 0.5;
      double bx = xs[(i + 1) % n] + 0.5, by = ys[(i + 1) % n] + 0.5;
      if ((ay <= cy && by > cy) || (by <= cy && ay > cy))
        cross.push_back(ax + (cy - ay) * (bx - ax) / (by - ay));
    }
    std::sort(cross.begin(), cross.end());
    for (size_t i = 0; i + 1 < cross.size(); i += 2)
      for (int x = (int)ceil(cross[i] - 0.5); x + 0.5 <= cross[i + 1]; ++x) l.Set(x, y, c);
  }
  for (size_t i = 0; i < n; ++i)
    DrawLine(l, xs[i], ys[i], xs[(i + 1) % n], ys[(i + 1) % n], c);
}

void DrawCircle(Layer& l, const Area& a, int cu, int cv, int r, int c, bool filled) {
  double cx = a.left + cu * (a.width - 1) / 100.0, cy = a.top + cv * (a.height - 1) / 100.0;
  double rx = r * (a.width - 1) / 100.0, ry = r * (a.height - 1) / 100.0;
  if (filled) {
    for (int y = (int)floor(cy - ry); y <= (int)ceil(cy + ry); ++y)
      for (int x = (int)floor(cx - rx); x <= (int)ceil(cx + rx); ++x) {
        double u = (x - cx) / (rx + 0.3), v = (y - cy) / (ry + 0.3);
        if (u * u + v * v <= 1.0) l.Set(x, y, c);
      }
    return;
  }
  int steps = 64;
  int px = -1, py = -1;
  for (int i = 0; i <= steps; ++i) {
    double t = 2 * M_PI * i / steps;
    int x = (int)lround(cx + rx * cos(t)), y = (int)lround(cy + ry * sin(t));
    if (i > 0) DrawLine(l, px, py, x, y, c);
    px = x;
    py = y;
  }
}

void DrawSymbol(Layer& l, const Area& a, const Symbol& s) {
  for (const Command& cmd : s.commands) {
    const std::vector<int>& v = cmd.args;
    int c = cmd.colour;
    if (cmd.op == "line" || cmd.op == "loop" || cmd.op == "dots") {
      for (size_t i = 0; i + 3 < v.size(); i += 2)
        DrawLine(l, a.X(v[i]), a.Y(v[i + 1]), a.X(v[i + 2]), a.Y(v[i + 3]), c, cmd.op == "dots");
      if (cmd.op == "loop")
        DrawLine(l, a.X(v[v.size() - 2]), a.Y(v.back()), a.X(v[0]), a.Y(v[1]), c);
    } else if (cmd.op == "shape") {
      std::vector<int> xs, ys;
      for (size_t i = 0; i + 1 < v.size(); i += 2) {
        xs.push_back(a.X(v[i]));
        ys.push_back(a.Y(v[i + 1]));
      }
      FillPolygon(l, xs, ys, c);
    } else if (cmd.op == "box" || cmd.op == "fill") {
      int x0 = a.X(v[0]), y0 = a.Y(v[1]), x1 = a.X(v[2]), y1 = a.Y(v[3]);
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
          if (cmd.op == "fill" || y == y0 || y == y1 || x == x0 || x == x1) l.Set(x, y, c);
    } else if (cmd.op == "ring" || cmd.op == "disc") {
      DrawCircle(l, a, v[0], v[1], v[2], c, cmd.op == "disc");
    }
  }
}

// ---- labels: a 3 x 5 pixel font for the letters and digits that tell similar pictures apart --

const char* Glyph(char ch) {
  switch (ch) {
    case '0': return "111101101101111";
    case '1': return "010110010010111";
    case '2': return "111001111100111";
    case '3': return "111001111001111";
    case '4': return "101101111001001";
    case '5': return "111100111001111";
    case '6': return "111100111101111";
    case '7': return "111001010010010";
    case '8': return "111101111101111";
    case '9': return "111101111001111";
    case 'A': return "010101111101101";
    case 'B': return "110101110101110";
    case 'C': return "011100100100011";
    case 'D': return "110101101101110";
    case 'E': return "111100110100111";
    case 'F': return "111100110100100";
    case 'G': return "011100101101011";
    case 'H': return "101101111101101";
    case 'I': return "111010010010111";
    case 'K': return "101101110101101";
    case 'L': return "100100100100111";
    case 'M': return "101111111101101";
    case 'N': return "110101101101101";
    case 'O': return "010101101101010";
    case 'P': return "110101110100100";
    case 'R': return "110101110101101";
    case 'S': return "011100010001110";
    case 'T': return "111010010010010";
    case 'U': return "101101101101111";
    case 'V': return "101101101101010";
    case 'W': return "101101111111101";
    case 'X': return "101101010101101";
    case 'Y': return "101101010010010";
    case 'Z': return "111001010100111";
    case '+': return "000010111010000";
    case '-': return "000000111000000";
    default: return nullptr;
  }
}

// The label in black on a white patch at the bottom right of the drawing area.
void DrawLabel(Layer& l, const Area& a, const std::string& text) {
  if (text.empty()) return;
  int w = 4 * (int)text.size() + 1, h = 7;
  int x0 = a.left + a.width - w, y0 = a.top + a.height - h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) l.Set(x0 + x, y0 + y, kWhite);
  for (size_t i = 0; i < text.size(); ++i) {
    const char* g = Glyph(text[i]);
    for (int k = 0; g && k < 15; ++k)
      if (g[k] == '1') l.Set(x0 + 1 + 4 * (int)i + k % 3, y0 + 1 + k / 3, kBlack);
  }
}

// ---- pictures ---------------------------------------------------------------------------------

struct Size {
  int width, height, depth;
};

struct PictureSpec {
  Size size;
  std::vector<std::string> symbols;
  std::string label;
  int line;
  // a cell of a grid of owner-drawn cells: the grid's columns and rows, the cell shown and its
  // colour (cols 0: no grid)
  int cellCols = 0, cellRows = 0, cellIndex = -1, cellColour = kBlack;
};

struct GammaSpec {
  Size size;
  int tenths;  // the gamma x 10
  int line;
};

std::map<std::string, Symbol> Symbols;
std::map<std::string, Size> Sizes;

// The map of a row or grid of cells at the bottom right of the drawing area (cells of at most
// 3 pixels, so that a small map leaves the symbols above it in view): every cell white, the one
// the button stands for in its colour.
void DrawCellMap(Layer& l, const Area& a, const PictureSpec& spec) {
  if (spec.cellCols <= 0) return;
  int cw = std::min(3, a.width / spec.cellCols), ch = std::min(3, a.height / spec.cellRows);
  int x0 = a.left + a.width - cw * spec.cellCols;
  int y0 = a.top + a.height - ch * spec.cellRows;
  for (int r = 0; r < spec.cellRows; ++r)
    for (int c = 0; c < spec.cellCols; ++c) {
      int colour = r * spec.cellCols + c == spec.cellIndex ? spec.cellColour : kWhite;
      for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) l.Set(x0 + c * cw + x, y0 + r * ch + y, colour);
    }
}

// One state picture of a button (state 0 up, 1 pressed, 2 held, 3 disabled) as colour indexes.
Layer DrawButton(const PictureSpec& spec, int state, const Source& src) {
  int w = spec.size.width, h = spec.size.height;
  bool sunken = state == 1 || state == 2;
  Layer symbol(w, h);
  Area area{3 + (sunken ? 1 : 0), 3 + (sunken ? 1 : 0), w - 6, h - 6};
  for (const std::string& name : spec.symbols) {
    auto it = Symbols.find(name);
    if (it == Symbols.end()) Fail(src, "no symbol named " + name);
    DrawSymbol(symbol, area, it->second);
  }
  DrawCellMap(symbol, area, spec);
  DrawLabel(symbol, area, spec.label);

  Layer out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int face = kSilver;
      if (spec.size.depth == 8) face = kRampFirst + y * (kRampCount - 1) / (h - 1);
      if (state == 1 && (x + y) % 2 == 0) face = kWhite;  // the pressed toggle's light pattern
      int s = symbol.Get(x, y);
      if (state == 3) {
        if (s >= 0) s = kGrey;
        else if (symbol.Get(x - 1, y - 1) >= 0) s = kWhite;
      }
      out.Set(x, y, s >= 0 ? s : face);
    }
  // the edges: raised (light top left, dark bottom right) or sunken
  for (int x = 0; x < w; ++x) {
    out.Set(x, 0, sunken ? kBlack : kWhite);
    out.Set(x, h - 1, sunken ? kWhite : kBlack);
    if (x > 0 && x < w - 1) out.Set(x, sunken ? 1 : h - 2, kGrey);
  }
  for (int y = 0; y < h; ++y) {
    out.Set(0, y, sunken ? kBlack : kWhite);
    out.Set(w - 1, y, sunken ? kWhite : kBlack);
    if (y > 0 && y < h - 1) out.Set(sunken ? 1 : w - 2, y, kGrey);
  }
  return out;
}

// A plain picture (render set-up, file pictures): the symbols on a white ground with a frame.
Layer DrawPlain(const PictureSpec& spec, const Source& src) {
  int w = spec.size.width, h = spec.size.height;
  Layer out(w, h);
  Area area{2, 2, w - 4, h - 4};
  for (const std::string& name : spec.symbols) {
    auto it = Symbols.find(name);
    if (it == Symbols.end()) Fail(src, "no symbol named " + name);
    DrawSymbol(out, area, it->second);
  }
  DrawLabel(out, area, spec.label);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (out.Get(x, y) < 0) out.Set(x, y, kWhite);
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1) out.Set(x, y, kGrey);
    }
  return out;
}

// A gamma picture: a wedge of grey steps from black to white as the display gamma shows it
// (level = step^(1/gamma)), in a black frame with a ring of the transparent colour around it.
Layer DrawGamma(const Size& size, int gammaTenths) {
  const int kSteps = 16;
  int w = size.width, h = size.height;
  Layer out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int c = kBlack;
      if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
        c = kFuchsia;
      } else if (x > 1 && y > 1 && x < w - 2 && y < h - 2) {
        int step = (x - 2) * kSteps / (w - 4);
        c = ScaleGrey(pow(step / (double)(kSteps - 1), 10.0 / gammaTenths));
      }
      out.Set(x, y, c);
    }
  return out;
}

int SymbolPixels(const PictureSpec& spec, const Source& src) {
  Layer l(spec.size.width, spec.size.height);
  Area area{3, 3, spec.size.width - 6, spec.size.height - 6};
  for (const std::string& name : spec.symbols) {
    auto it = Symbols.find(name);
    if (it == Symbols.end()) Fail(src, "no symbol named " + name);
    DrawSymbol(l, area, it->second);
  }
  int n = 0;
  for (int p : l.px) n += p >= 0;
  return n;
}

// ---- bitmap files -----------------------------------------------------------------------------

void Put16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(v & 0xff);
  out.push_back((v >> 8) & 0xff);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

// An uncompressed bitmap file: 14-byte file header, 40-byte information header, colour table
// (16 entries for 4 bits; for 8 bits the 32 used entries, or all 256 when the grey scale is
// used, named by the colours-used count), pixel rows bottom up.
std::vector<uint8_t> BitmapFile(const Layer& l, int depth) {
  int colours = depth == 4 ? 16 : kRampFirst + kRampCount;
  if (depth == 8 && *std::max_element(l.px.begin(), l.px.end()) >= kScaleFirst) colours = 256;
  int rowBytes = (l.width * depth + 31) / 32 * 4;
  uint32_t bitsAt = 14 + 40 + 4 * colours;
  uint32_t imageSize = (uint32_t)(rowBytes * l.height);
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, bitsAt + imageSize);
  Put32(out, 0);
  Put32(out, bitsAt);
  Put32(out, 40);
  Put32(out, (uint32_t)l.width);
  Put32(out, (uint32_t)l.height);
  Put16(out, 1);
  Put16(out, (unsigned)depth);
  Put32(out, 0);  // BI_RGB
  Put32(out, imageSize);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, depth == 4 ? 0 : (uint32_t)colours);  // colours used
  Put32(out, 0);
  for (int i = 0; i < colours; ++i) {
    Rgb c = ColourOf(i);
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(0);
  }
  for (int y = l.height - 1; y >= 0; --y) {
    std::vector<uint8_t> row((size_t)rowBytes, 0);
    for (int x = 0; x < l.width; ++x) {
      int c = l.Get(x, y);
      if (depth == 8) row[(size_t)x] = (uint8_t)c;
      else row[(size_t)x / 2] |= (uint8_t)(x % 2 == 0 ? c << 4 : c);
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0) {
    fprintf(stderr, "make_button_pictures: cannot write %s\n", path.c_str());
    exit(1);
  }
}

// ---- the looks of the panel configuration -----------------------------------------------------

// The looks of the configuration's buttons (items of types button and toggle) below 10000.
std::set<int> ConfiguredLooks(const char* path) {
  std::set<int> looks;
  Source src{path, 0};
  for (const std::string& line : ReadLines(path)) {
    ++src.line;
    std::vector<std::string> w = Words(line);
    if (w.size() < 3 || w[0] != "item" || (w[2] != "button" && w[2] != "toggle")) continue;
    int look = Number(src, w[1]);
    for (size_t i = 3; i + 1 < w.size(); ++i)
      if (w[i] == "look") look = Number(src, w[i + 1]);
    if (look >= 0 && look < 10000) looks.insert(look);
  }
  return looks;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: make_button_pictures <button_pictures.txt> <panel_config.txt> <out>\n");
    return 2;
  }
  std::string outDir = argv[3];
  std::set<int> configured = ConfiguredLooks(argv[2]);

  Source src{argv[1], 0};
  std::map<int, PictureSpec> looks;          // by look
  std::map<int, PictureSpec> groups;         // four state pictures from an identifier
  std::map<int, PictureSpec> plainPictures;  // one picture
  std::map<int, GammaSpec> gammaPictures;    // one grey wedge
  std::vector<std::pair<std::string, std::pair<int, PictureSpec>>> program;  // name, state
  PictureSpec birmap;
  bool haveBirmap = false;
  std::vector<std::string> lines = ReadLines(argv[1]);
  Symbol* current = nullptr;
  int colour = kBlack;
  for (const std::string& line : lines) {
    ++src.line;
    std::vector<std::string> w = Words(line);
    if (w.empty()) continue;
    const std::string& kind = w[0];
    if (current) {
      if (kind == "end") {
        current = nullptr;
        continue;
      }
      if (kind == "colour") {
        if (w.size() != 2) Fail(src, "colour NAME");
        colour = -1;
        for (int i = 0; i < 16; ++i)
          if (w[1] == kColourNames[i]) colour = i;
        if (colour < 0) Fail(src, "unknown colour " + w[1]);
        continue;
      }
      static const std::map<std::string, int> kArgs = {{"line", -4}, {"loop", -6}, {"dots", 4},
                                                       {"shape", -6}, {"box", 4}, {"fill", 4},
                                                       {"ring", 3}, {"disc", 3}};
      auto it = kArgs.find(kind);
      if (it == kArgs.end()) Fail(src, "unknown drawing command " + kind);
      Command cmd{kind, {}, colour};
      for (size_t i = 1; i < w.size(); ++i) cmd.args.push_back(Number(src, w[i]));
      int n = (int)cmd.args.size();
      bool ok = it->second > 0 ? n == it->second : n >= -it->second && n % 2 == 0;
      if (!ok) Fail(src, "wrong number of coordinates for " + kind);
      current->commands.push_back(cmd);
      continue;
    }
    if (kind == "symbol") {
      if (w.size() != 2) Fail(src, "symbol NAME");
      if (Symbols.count(w[1])) Fail(src, "symbol " + w[1] + " defined twice");
      current = &Symbols[w[1]];
      colour = kBlack;
      continue;
    }
    if (kind == "size") {
      if (w.size() != 5) Fail(src, "size NAME WIDTH HEIGHT DEPTH");
      Size s{Number(src, w[2]), Number(src, w[3]), Number(src, w[4])};
      if (s.width < 12 || s.height < 12 || (s.depth != 4 && s.depth != 8))
        Fail(src, "sizes are at least 12 x 12 with 4 or 8 bits");
      Sizes[w[1]] = s;
      continue;
    }
    if (kind == "gamma") {  // gamma ID TENTHS size NAME
      if (w.size() != 5 || w[3] != "size") Fail(src, "gamma ID TENTHS size NAME");
      if (!Sizes.count(w[4])) Fail(src, "no size named " + w[4]);
      GammaSpec g{Sizes[w[4]], Number(src, w[2]), src.line};
      if (g.tenths <= 0) Fail(src, "the gamma in tenths must be above 0");
      if (g.size.depth != 8) Fail(src, "a gamma picture needs 8 bits");
      gammaPictures[Number(src, w[1])] = g;
      continue;
    }
    // picture lines: KIND [ID [ID2]] [size NAME] SYMBOL... ["LABEL"]
    size_t at = 1;
    int first = 0, last = 0, state = 0;
    std::string programName;
    if (kind == "look" || kind == "group" || kind == "picture") {
      if (w.size() < 3) Fail(src, kind + " ID SYMBOL...");
      first = last = Number(src, w[at++]);
    } else if (kind == "looks") {
      if (w.size() < 4) Fail(src, "looks FROM TO SYMBOL...");
      first = Number(src, w[at++]);
      last = Number(src, w[at++]);
    } else if (kind == "program") {
      if (w.size() < 4) Fail(src, "program NAME STATE SYMBOL...");
      programName = w[at++];
      state = Number(src, w[at++]);
    } else if (kind != "birmap") {
      Fail(src, "unknown line kind " + kind);
    }
    PictureSpec spec;
    spec.line = src.line;
    spec.size = Sizes.count("small") ? Sizes["small"] : Size{24, 22, 4};
    for (; at < w.size(); ++at) {
      if (w[at] == "size" && at + 1 < w.size()) {
        if (!Sizes.count(w[at + 1])) Fail(src, "no size named " + w[at + 1]);
        spec.size = Sizes[w[++at]];
      } else if (w[at] == "cells" && kind == "looks" && at + 3 < w.size()) {
        spec.cellCols = Number(src, w[++at]);
        spec.cellRows = Number(src, w[++at]);
        const std::string& name = w[++at];
        spec.cellColour = -1;
        for (int i = 0; i < 16; ++i)
          if (name == kColourNames[i]) spec.cellColour = i;
        if (spec.cellColour < 0) Fail(src, "unknown colour " + name);
        if (spec.cellCols <= 0 || spec.cellRows <= 0 ||
            last - first + 1 > spec.cellCols * spec.cellRows)
          Fail(src, "the cells must hold the range");
      } else if (w[at][0] == '"') {
        spec.label = w[at].substr(1, w[at].size() - 2);
        for (char ch : spec.label)
          if (!Glyph(ch)) Fail(src, std::string("no glyph for ") + ch);
      } else {
        if (!Symbols.count(w[at])) Fail(src, "no symbol named " + w[at]);
        spec.symbols.push_back(w[at]);
      }
    }
    if (spec.symbols.empty()) Fail(src, "a picture needs a symbol");
    if (kind == "looks" && (spec.cellCols <= 0 || !spec.label.empty()))
      Fail(src, "a range draws the cells of a grid: cells COLUMNS ROWS COLOUR, no label");
    if (kind == "look" || kind == "looks") {
      for (int look = first; look <= last; ++look) {
        if (!configured.count(look) || (kind == "looks" && looks.count(look))) continue;
        if (kind == "look" && looks.count(look)) Fail(src, "look given twice");
        PictureSpec s = spec;
        if (s.cellCols > 0) s.cellIndex = look - first;
        looks[look] = s;
      }
    } else if (kind == "group") {
      groups[first] = spec;
    } else if (kind == "picture") {
      plainPictures[first] = spec;
    } else if (kind == "program") {
      program.push_back({programName, {state, spec}});
    } else {
      birmap = spec;
      haveBirmap = true;
    }
  }
  if (current) Fail(src, "symbol without end");

  for (int look : configured)
    if (!looks.count(look)) {
      fprintf(stderr, "%s: look %d of the panel configuration has no picture\n", argv[1], look);
      return 1;
    }
  for (auto& [look, spec] : looks) {
    if (groups.count(look * 4 - 12000)) {
      fprintf(stderr, "%s: look %d takes the identifiers of a group\n", argv[1], look);
      return 1;
    }
    groups[look * 4 - 12000] = spec;
  }

  // every up picture shows something and no two are the same; the up pictures of the looks go
  // on a contact sheet, in rows of kSheetColumns by look, to be looked over together
  const int kSheetColumns = 20, kTileWidth = 52, kTileHeight = 40;
  Layer sheet(kSheetColumns * kTileWidth,
              ((int)looks.size() + kSheetColumns - 1) / kSheetColumns * kTileHeight);
  std::fill(sheet.px.begin(), sheet.px.end(), kWhite);
  int tile = 0;
  std::map<std::vector<int>, int> seen;
  FILE* rc = fopen((outDir + "/reslib.rc").c_str(), "wb");
  if (!rc) {
    fprintf(stderr, "make_button_pictures: cannot write %s/reslib.rc\n", outDir.c_str());
    return 1;
  }
  fprintf(rc, "// Drawn by make_button_pictures from reslib/button_pictures.txt; do not edit.\n");
  for (auto& [id, spec] : groups) {
    src.line = spec.line;
    if (SymbolPixels(spec, src) < 8) Fail(src, "the picture is (nearly) blank");
    for (int k = 0; k < 4; ++k) {
      Layer l = DrawButton(spec, k, src);
      if (k == 0) {
        auto [it, added] = seen.insert({l.px, id});
        if (!added) Fail(src, "the picture of " + std::to_string(id) + " equals that of " +
                                  std::to_string(it->second));
        if (looks.count((id + 12000) / 4) && (id + 12000) % 4 == 0) {
          int tx = tile % kSheetColumns * kTileWidth + 2;
          int ty = tile / kSheetColumns * kTileHeight + 2;
          for (int y = 0; y < l.height; ++y)
            for (int x = 0; x < l.width; ++x) sheet.Set(tx + x, ty + y, l.Get(x, y));
          ++tile;
        }
      }
      std::string file = outDir + "/" + std::to_string(id + k) + ".bmp";
      WriteBytes(file, BitmapFile(l, spec.size.depth));
      fprintf(rc, "%d BITMAP \"%s\"\n", id + k, file.c_str());
    }
  }
  for (auto& [id, spec] : plainPictures) {
    src.line = spec.line;
    if (groups.count(id - id % 4) ) Fail(src, "the picture's identifier is taken by a group");
    std::string file = outDir + "/" + std::to_string(id) + ".bmp";
    WriteBytes(file, BitmapFile(DrawPlain(spec, src), spec.size.depth));
    fprintf(rc, "%d BITMAP \"%s\"\n", id, file.c_str());
  }
  for (auto& [id, g] : gammaPictures) {
    src.line = g.line;
    if (groups.count(id - id % 4) || plainPictures.count(id))
      Fail(src, "the gamma picture's identifier is taken");
    std::string file = outDir + "/" + std::to_string(id) + ".bmp";
    WriteBytes(file, BitmapFile(DrawGamma(g.size, g.tenths), 8));
    fprintf(rc, "%d BITMAP \"%s\"\n", id, file.c_str());
  }
  WriteBytes(outDir + "/contact_sheet.bmp", BitmapFile(sheet, 8));
  if (!haveBirmap) Fail(src, "no birmap line");
  std::string birmapFile = outDir + "/birmap.bmp";
  WriteBytes(birmapFile, BitmapFile(DrawPlain(birmap, src), birmap.size.depth));
  fprintf(rc, "7949 BIRMAP \"%s\"\n", birmapFile.c_str());
  fclose(rc);

  FILE* prc = fopen((outDir + "/program_pictures.rc").c_str(), "wb");
  if (!prc) return 1;
  fprintf(prc, "// Drawn by make_button_pictures from reslib/button_pictures.txt; do not edit.\n");
  for (auto& [name, entry] : program) {
    std::string file = outDir + "/" + name + ".bmp";
    WriteBytes(file, BitmapFile(DrawButton(entry.second, entry.first, src), entry.second.size.depth));
    fprintf(prc, "%s BITMAP \"%s\"\n", name.c_str(), file.c_str());
  }
  fclose(prc);
  return 0;
}
