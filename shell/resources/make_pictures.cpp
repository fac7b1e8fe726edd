// The picture compiler: a host tool run at build time that turns the readable picture sources
// of the shell (shell/resources/pictures.txt: pixel drawings and drawing commands) into the
// icon, cursor and bitmap files that the resource script names, and writes the script part
// that binds each file to its resource name.
//
//   make_pictures <pictures.txt> <output folder>
//
// Output: one .ico, .cur or .bmp per picture and pictures.rc listing them by full path.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct Rgb {
  uint8_t r, g, b;
  bool operator<(const Rgb& o) const {
    return r != o.r ? r < o.r : g != o.g ? g < o.g : b < o.b;
  }
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct Source {
  FILE* file;
  std::string name;
  int line = 0;
};

[[noreturn]] void Fail(const Source& src, const char* what) {
  fprintf(stderr, "%s:%d: %s\n", src.name.c_str(), src.line, what);
  exit(1);
}

bool ReadLine(Source& src, std::string& out) {
  char buffer[1024];
  if (!fgets(buffer, sizeof buffer, src.file)) return false;
  ++src.line;
  out = buffer;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return true;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

int Number(const Source& src, const std::string& word) {
  char* end;
  long v = strtol(word.c_str(), &end, 10);
  if (*end || word.empty()) Fail(src, "a number was expected");
  return (int)v;
}

// ---- little-endian writers --------------------------------------------------------------------

void Put16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(v & 0xff);
  out.push_back((v >> 8) & 0xff);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || fclose(f) != 0) {
    fprintf(stderr, "cannot write %s\n", path.c_str());
    exit(1);
  }
}

// The 40-byte BITMAPINFOHEADER.
void PutInfoHeader(std::vector<uint8_t>& out, int width, int height, int bits, int colours,
                   uint32_t imageBytes) {
  Put32(out, 40);
  Put32(out, (uint32_t)width);
  Put32(out, (uint32_t)height);
  Put16(out, 1);
  Put16(out, (unsigned)bits);
  Put32(out, 0);  // BI_RGB
  Put32(out, imageBytes);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, (uint32_t)colours);
  Put32(out, 0);
}

// ---- a picture in RGB, reduced to a palette when written ---------------------------------------

struct Picture {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  std::vector<uint8_t> transparent;  // cursors and icons: 1 where the mask shows through
  void Resize(int w, int h) {
    width = w;
    height = h;
    pixels.assign((size_t)w * h, Rgb{0, 0, 0});
    transparent.assign((size_t)w * h, 0);
  }
  void Set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    pixels[(size_t)y * width + x] = c;
    transparent[(size_t)y * width + x] = 0;
  }
};

// The 8-bit palette of a picture: its distinct colours in order of first use.
std::vector<Rgb> PaletteOf(const Source& src, const Picture& p, std::map<Rgb, int>& index) {
  std::vector<Rgb> palette;
  for (const Rgb& c : p.pixels)
    if (!index.count(c)) {
      index[c] = (int)palette.size();
      palette.push_back(c);
    }
  if (palette.size() > 256) Fail(src, "more than 256 colours in one picture");
  return palette;
}

void PutPalette(std::vector<uint8_t>& out, const std::vector<Rgb>& palette, size_t entries) {
  for (size_t i = 0; i < entries; ++i) {
    Rgb c = i < palette.size() ? palette[i] : Rgb{0, 0, 0};
    out.push_back(c.b);
    out.push_back(c.g);
    out.push_back(c.r);
    out.push_back(0);
  }
}

// The AND mask rows of an icon or cursor, bottom-up, 32-bit aligned.
void PutMask(std::vector<uint8_t>& out, const Picture& p) {
  int rowBytes = ((p.width + 31) / 32) * 4;
  for (int y = p.height - 1; y >= 0; --y) {
    std::vector<uint8_t> row((size_t)rowBytes, 0);
    for (int x = 0; x < p.width; ++x)
      if (p.transparent[(size_t)y * p.width + x]) row[(size_t)x / 8] |= (uint8_t)(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
}

// An 8-bit bitmap file (BITMAPFILEHEADER, header, used colours, rows bottom-up).
std::vector<uint8_t> BitmapFile(const Source& src, const Picture& p) {
  std::map<Rgb, int> index;
  std::vector<Rgb> palette = PaletteOf(src, p, index);
  int rowBytes = (p.width + 3) & ~3;
  uint32_t image = (uint32_t)(rowBytes * p.height);
  uint32_t offset = 14 + 40 + 4 * (uint32_t)palette.size();
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + image);
  Put32(out, 0);
  Put32(out, offset);
  PutInfoHeader(out, p.width, p.height, 8, (int)palette.size(), image);
  PutPalette(out, palette, palette.size());
  for (int y = p.height - 1; y >= 0; --y) {
    for (int x = 0; x < p.width; ++x) out.push_back((uint8_t)index[p.pixels[(size_t)y * p.width + x]]);
    for (int x = p.width; x < rowBytes; ++x) out.push_back(0);
  }
  return out;
}

// An icon file with one 8-bit image and its mask.
std::vector<uint8_t> IconFile(const Source& src, const Picture& p) {
  std::map<Rgb, int> index;
  std::vector<Rgb> palette = PaletteOf(src, p, index);
  int rowBytes = (p.width + 3) & ~3;
  int maskBytes = ((p.width + 31) / 32) * 4 * p.height;
  uint32_t imageBytes = (uint32_t)(40 + 4 * 256 + rowBytes * p.height + maskBytes);
  std::vector<uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);  // icon
  Put16(out, 1);
  out.push_back((uint8_t)p.width);
  out.push_back((uint8_t)p.height);
  out.push_back(0);  // 256 colours
  out.push_back(0);
  Put16(out, 1);   // planes
  Put16(out, 8);   // bits
  Put32(out, imageBytes);
  Put32(out, 6 + 16);
  PutInfoHeader(out, p.width, p.height * 2, 8, 256, 0);
  PutPalette(out, palette, 256);
  for (int y = p.height - 1; y >= 0; --y) {
    for (int x = 0; x < p.width; ++x) out.push_back((uint8_t)index[p.pixels[(size_t)y * p.width + x]]);
    for (int x = p.width; x < rowBytes; ++x) out.push_back(0);
  }
  PutMask(out, p);
  return out;
}

// A monochrome cursor file: black and white pixels on a transparent ground.
std::vector<uint8_t> CursorFile(const Picture& p, int hotX, int hotY) {
  int rowBytes = ((p.width + 31) / 32) * 4;
  uint32_t imageBytes = (uint32_t)(40 + 8 + 2 * rowBytes * p.height);
  std::vector<uint8_t> out;
  Put16(out, 0);
  Put16(out, 2);  // cursor
  Put16(out, 1);
  out.push_back((uint8_t)p.width);
  out.push_back((uint8_t)p.height);
  out.push_back(2);
  out.push_back(0);
  Put16(out, (unsigned)hotX);
  Put16(out, (unsigned)hotY);
  Put32(out, imageBytes);
  Put32(out, 6 + 16);
  PutInfoHeader(out, p.width, p.height * 2, 1, 2, 0);
  PutPalette(out, {Rgb{0, 0, 0}, Rgb{255, 255, 255}}, 2);
  for (int y = p.height - 1; y >= 0; --y) {
    std::vector<uint8_t> row((size_t)rowBytes, 0);
    for (int x = 0; x < p.width; ++x) {
      size_t i = (size_t)y * p.width + x;
      if (!p.transparent[i] && p.pixels[i].r > 127) row[(size_t)x / 8] |= (uint8_t)(0x80 >> (x % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  PutMask(out, p);
  return out;
}

// ---- drawing ---------------------------------------------------------------------------------

std::map<char, Rgb> Colours;  // the pixel letters of the drawings

// Reads `height` rows of a pixel drawing; '.' is transparent. Each letter covers scale x scale
// pixels with its top left at (x, y).
void ReadArt(Source& src, Picture& p, int x, int y, int scale, int rows) {
  std::string line;
  for (int r = 0; r < rows; ++r) {
    if (!ReadLine(src, line)) Fail(src, "the drawing ends early");
    for (size_t c = 0; c < line.size(); ++c) {
      char ch = line[c];
      if (ch == '.' || ch == ' ') continue;
      auto it = Colours.find(ch);
      if (it == Colours.end()) Fail(src, "a letter without a colour");
      for (int dy = 0; dy < scale; ++dy)
        for (int dx = 0; dx < scale; ++dx) p.Set(x + (int)c * scale + dx, y + r * scale + dy, it->second);
    }
  }
}

void FillTriangle(Picture& p, int x0, int y0, int x1, int y1, int x2, int y2, Rgb c) {
  auto edge = [](int ax, int ay, int bx, int by, int px, int py) {
    return (long)(bx - ax) * (py - ay) - (long)(by - ay) * (px - ax);
  };
  long area = edge(x0, y0, x1, y1, x2, y2);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      long a = edge(x0, y0, x1, y1, x, y), b = edge(x1, y1, x2, y2, x, y),
           d = edge(x2, y2, x0, y0, x, y);
      if (area > 0 ? (a >= 0 && b >= 0 && d >= 0) : (a <= 0 && b <= 0 && d <= 0)) p.Set(x, y, c);
    }
}

// The commands of a bitmap's drawing, up to "end".
void DrawCommands(Source& src, Picture& p) {
  std::string line;
  while (ReadLine(src, line)) {
    std::vector<std::string> w = Words(line);
    if (w.empty() || w[0][0] == '#') continue;
    auto n = [&](size_t i) { return i < w.size() ? Number(src, w[i]) : (Fail(src, "too few values"), 0); };
    auto rgb = [&](size_t i) { return Rgb{(uint8_t)n(i), (uint8_t)n(i + 1), (uint8_t)n(i + 2)}; };
    if (w[0] == "end") return;
    if (w[0] == "rect") {
      Rgb c = rgb(5);
      for (int y = n(2); y < n(2) + n(4); ++y)
        for (int x = n(1); x < n(1) + n(3); ++x) p.Set(x, y, c);
    } else if (w[0] == "gradient") {  // gradient y0 y1 steps r0 g0 b0 r1 g1 b1
      int y0 = n(1), y1 = n(2), steps = n(3);
      Rgb a = rgb(4), b = rgb(7);
      for (int y = y0; y < y1; ++y) {
        int s = (y - y0) * steps / (y1 - y0);
        Rgb c{(uint8_t)(a.r + (b.r - a.r) * s / steps), (uint8_t)(a.g + (b.g - a.g) * s / steps),
              (uint8_t)(a.b + (b.b - a.b) * s / steps)};
        for (int x = 0; x < p.width; ++x) p.Set(x, y, c);
      }
    } else if (w[0] == "triangle") {
      FillTriangle(p, n(1), n(2), n(3), n(4), n(5), n(6), rgb(7));
    } else if (w[0] == "art") {  // art x y scale rows, then the rows
      ReadArt(src, p, n(1), n(2), n(3), n(4));
    } else {
      Fail(src, "unknown drawing command");
    }
  }
  Fail(src, "missing end");
}

// ---- cursors drawn by commands ----------------------------------------------------------------

// A 3 x 5 pixel font for the labels of the cursors: each glyph is five rows of three bits.
const char* Glyph(char c) {
  static const char* const kGlyphs[][2] = {
      {"0", "111101101101111"}, {"1", "010110010010111"}, {"2", "111001111100111"},
      {"3", "111001111001111"}, {"4", "101101111001001"}, {"5", "111100111001111"},
      {"6", "111100111101111"}, {"7", "111001001001001"}, {"8", "111101111101111"},
      {"9", "111101111001111"}, {"A", "010101111101101"}, {"B", "110101110101110"},
      {"C", "011100100100011"}, {"D", "110101101101110"}, {"E", "111100110100111"},
      {"F", "111100110100100"}, {"G", "011100101101011"}, {"H", "101101111101101"},
      {"I", "111010010010111"}, {"J", "001001001101010"}, {"K", "101101110101101"},
      {"L", "100100100100111"}, {"M", "101111111101101"}, {"N", "110101101101101"},
      {"O", "010101101101010"}, {"P", "110101110100100"}, {"Q", "010101101110011"},
      {"R", "110101110101101"}, {"S", "011100010001110"}, {"T", "111010010010010"},
      {"U", "101101101101111"}, {"V", "101101101101010"}, {"W", "101101111111101"},
      {"X", "101101010101101"}, {"Y", "101101010010010"}, {"Z", "111001010100111"},
      {"+", "000010111010000"}, {"-", "000000111000000"}, {"?", "111001011000010"},
      {"!", "010010010000010"}, {"=", "000111000111000"}};
  for (const auto& g : kGlyphs)
    if (g[0][0] == c) return g[1];
  return nullptr;
}

std::map<std::string, Picture> Cursors;  // the cursors drawn so far, for "use"

Rgb Letter(const Source& src, const std::string& word) {
  auto it = Colours.find(word[0]);
  if (word.size() != 1 || it == Colours.end()) Fail(src, "a colour letter was expected");
  return it->second;
}

void DrawLine(Picture& p, int x0, int y0, int x1, int y1, Rgb c) {
  int dx = abs(x1 - x0), dy = -abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    p.Set(x0, y0, c);
    if (x0 == x1 && y0 == y1) return;
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
}

// The commands of a cursor's drawing, up to "end": art, line, box, fill, circle, text, use and
// halo (every transparent pixel next to a black one turns white).
void CursorCommands(Source& src, Picture& p) {
  std::string line;
  while (ReadLine(src, line)) {
    std::vector<std::string> w = Words(line);
    if (w.empty() || w[0][0] == '#') continue;
    auto n = [&](size_t i) {
      if (i >= w.size()) Fail(src, "too few values");
      return Number(src, w[i]);
    };
    auto c = [&](size_t i) {
      if (i >= w.size()) Fail(src, "too few values");
      return Letter(src, w[i]);
    };
    if (w[0] == "end") return;
    if (w[0] == "art") {
      ReadArt(src, p, n(1), n(2), n(3), n(4));
    } else if (w[0] == "line") {  // line x0 y0 x1 y1 colour
      DrawLine(p, n(1), n(2), n(3), n(4), c(5));
    } else if (w[0] == "box") {  // box x y w h colour: the outline
      int x = n(1), y = n(2), bw = n(3), bh = n(4);
      Rgb col = c(5);
      DrawLine(p, x, y, x + bw - 1, y, col);
      DrawLine(p, x, y + bh - 1, x + bw - 1, y + bh - 1, col);
      DrawLine(p, x, y, x, y + bh - 1, col);
      DrawLine(p, x + bw - 1, y, x + bw - 1, y + bh - 1, col);
    } else if (w[0] == "fill") {  // fill x y w h colour
      Rgb col = c(5);
      for (int y = n(2); y < n(2) + n(4); ++y)
        for (int x = n(1); x < n(1) + n(3); ++x) p.Set(x, y, col);
    } else if (w[0] == "circle") {  // circle cx cy r colour: the outline
      int cx = n(1), cy = n(2), r = n(3);
      Rgb col = c(4);
      for (int y = -r; y <= r; ++y)
        for (int x = -r; x <= r; ++x) {
          int d = x * x + y * y;
          if (d <= r * r + r && d >= r * r - r) p.Set(cx + x, cy + y, col);
        }
    } else if (w[0] == "text") {  // text x y colour WORD in the 3 x 5 font
      int x = n(1), y = n(2);
      Rgb col = c(3);
      if (w.size() < 5) Fail(src, "text x y colour word");
      for (char ch : w[4]) {
        const char* g = Glyph(ch);
        if (!g) Fail(src, "a letter the font does not have");
        for (int i = 0; i < 15; ++i)
          if (g[i] == '1') p.Set(x + i % 3, y + i / 3, col);
        x += 4;
      }
    } else if (w[0] == "use") {  // use Name: the drawn pixels of an earlier cursor
      if (w.size() < 2 || !Cursors.count(w[1])) Fail(src, "use names no earlier cursor");
      const Picture& q = Cursors[w[1]];
      for (int y = 0; y < q.height && y < p.height; ++y)
        for (int x = 0; x < q.width && x < p.width; ++x)
          if (!q.transparent[(size_t)y * q.width + x])
            p.Set(x, y, q.pixels[(size_t)y * q.width + x]);
    } else if (w[0] == "halo") {
      Picture q = p;
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
          if (!q.transparent[(size_t)y * p.width + x]) continue;
          bool near = false;
          for (int dy = -1; dy <= 1 && !near; ++dy)
            for (int dx = -1; dx <= 1 && !near; ++dx) {
              int xx = x + dx, yy = y + dy;
              if (xx < 0 || yy < 0 || xx >= p.width || yy >= p.height) continue;
              size_t i = (size_t)yy * p.width + xx;
              near = !q.transparent[i] && q.pixels[i].r < 128;
            }
          if (near) p.Set(x, y, Rgb{255, 255, 255});
        }
    } else {
      Fail(src, "unknown cursor drawing command");
    }
  }
  Fail(src, "missing end");
}

// The busy cursor frames: the drawing marks the upper chamber with 'u' and the lower with 'l';
// frame k of n shows the upper chamber's sand draining and the lower one's filling.
void SandFrame(Picture& p, const std::vector<std::pair<int, int>>& upper,
               const std::vector<std::pair<int, int>>& lower, int k, int n) {
  size_t keepUpper = upper.size() * (size_t)(n - 1 - k) / (size_t)(n - 1);
  size_t fillLower = lower.size() * (size_t)k / (size_t)(n - 1);
  // upper cells are listed bottom row first, lower cells bottom row first
  for (size_t i = 0; i < upper.size(); ++i)
    p.Set(upper[i].first, upper[i].second, i < keepUpper ? Rgb{0, 0, 0} : Rgb{255, 255, 255});
  for (size_t i = 0; i < lower.size(); ++i)
    p.Set(lower[i].first, lower[i].second, i < fillLower ? Rgb{0, 0, 0} : Rgb{255, 255, 255});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: make_pictures <pictures.txt> <output folder>\n");
    return 2;
  }
  Source src;
  src.name = argv[1];
  src.file = fopen(argv[1], "r");
  if (!src.file) {
    fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  std::string folder = argv[2];
  std::string script = "// Made by make_pictures from shell/resources/pictures.txt: do not edit.\n";
  std::string line;
  while (ReadLine(src, line)) {
    std::vector<std::string> w = Words(line);
    if (w.empty() || w[0][0] == '#') continue;
    if (w[0] == "colour" && w.size() == 5) {  // colour <letter> r g b
      Colours[w[1][0]] = Rgb{(uint8_t)Number(src, w[2]), (uint8_t)Number(src, w[3]),
                             (uint8_t)Number(src, w[4])};
      continue;
    }
    if (w.size() < 4) Fail(src, "a picture needs a kind, a name and a size");
    Picture p;
    p.Resize(Number(src, w[2]), Number(src, w[3]));
    std::string path = folder + "/" + w[1];
    if (w[0] == "icon") {  // icon name w h, then h rows
      std::fill(p.transparent.begin(), p.transparent.end(), 1);
      ReadArt(src, p, 0, 0, 1, p.height);
      path += ".ico";
      WriteFile(path, IconFile(src, p));
      script += w[1] + " ICON \"" + path + "\"\n";
    } else if (w[0] == "bitmap") {  // bitmap name w h, then drawing commands up to end
      DrawCommands(src, p);
      path += ".bmp";
      WriteFile(path, BitmapFile(src, p));
      script += w[1] + " BITMAP \"" + path + "\"\n";
    } else if (w[0] == "cursor") {  // cursor name w h hotx hoty, then drawing commands up to end
      if (w.size() != 6) Fail(src, "cursor name w h hotx hoty");
      std::fill(p.transparent.begin(), p.transparent.end(), 1);
      CursorCommands(src, p);
      Cursors[w[1]] = p;
      path += ".cur";
      WriteFile(path, CursorFile(p, Number(src, w[4]), Number(src, w[5])));
      script += w[1] + " CURSOR \"" + path + "\"\n";
    } else if (w[0] == "sandglass") {  // sandglass name w h frames hotx hoty, then h rows
      if (w.size() != 7) Fail(src, "sandglass name w h frames hotx hoty");
      int frames = Number(src, w[4]), hx = Number(src, w[5]), hy = Number(src, w[6]);
      std::fill(p.transparent.begin(), p.transparent.end(), 1);
      std::vector<std::string> rows;
      for (int r = 0; r < p.height; ++r) {
        if (!ReadLine(src, line)) Fail(src, "the drawing ends early");
        rows.push_back(line);
      }
      std::vector<std::pair<int, int>> upper, lower;
      for (int y = p.height - 1; y >= 0; --y)
        for (int x = 0; x < (int)rows[(size_t)y].size(); ++x) {
          char ch = rows[(size_t)y][(size_t)x];
          if (ch == '#') p.Set(x, y, Rgb{0, 0, 0});
          if (ch == 'o') p.Set(x, y, Rgb{255, 255, 255});
          if (ch == 'u') upper.push_back({x, y});
          if (ch == 'l') lower.push_back({x, y});
        }
      if (frames < 2 || upper.empty() || lower.empty()) Fail(src, "a sandglass needs both chambers");
      for (int k = 0; k < frames; ++k) {
        SandFrame(p, upper, lower, k, frames);
        std::string name = w[1] + std::to_string(k);
        std::string file = folder + "/" + name + ".cur";
        WriteFile(file, CursorFile(p, hx, hy));
        script += name + " CURSOR \"" + file + "\"\n";
      }
    } else {
      Fail(src, "unknown picture kind");
    }
  }
  fclose(src.file);
  std::vector<uint8_t> bytes(script.begin(), script.end());
  WriteFile(folder + "/pictures.rc", bytes);
  return 0;
}
