// make_seed_library: the build tool that makes the texture library shipped with the program.
// It reads the readable listing of groups and surfaces (textures/seed_library.txt), draws
// every named bitmap and example picture from simple procedural patterns (brick, stone, wood,
// grass, roof tiles, glass, water, ...) as 24-bit BMP files, builds the group tree and writes
// Kormanex.tlb with the program's own library writer, then opens it again as the program does.
// Usage: make_seed_library LISTING OUTPUT_FOLDER
#include "core/build_tool_path.h"
#include "colour/colour.h"
#include "core/core.h"
#include "textures/textures.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

const int kBitmapSide = 128;   // texture bitmaps
const int kExampleSide = 64;   // example pictures of the texture browser

int BoxCount = 0;

int PrintBox(HWND, const char* text, const char* caption, UINT) {
  if (!text && !caption) return IDOK;  // a beep
  fprintf(stderr, "make_seed_library: box \"%s\": %s (last library error: %s)\n",
          caption ? caption : "", text ? text : "", GetTextureLibraryError());
  ++BoxCount;
  return IDOK;
}

// ---- pictures --------------------------------------------------------------------------------

struct Picture {
  int w, h;
  std::vector<uint8_t> rgb;  // rows top first, r g b
  void Set(int x, int y, double r, double g, double b) {
    auto clamp = [](double v) { return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v + 0.5); };
    uint8_t* p = &rgb[((size_t)y * w + x) * 3];
    p[0] = clamp(r);
    p[1] = clamp(g);
    p[2] = clamp(b);
  }
};

uint32_t Hash(int x, int y, int seed) {
  uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + (uint32_t)seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

double Rand(int x, int y, int seed) { return (Hash(x, y, seed) & 0xFFFF) / 65535.0; }

// Smooth value noise that repeats every `period` cells, so that the bitmaps tile.
double Noise(double x, double y, int period, int seed) {
  int x0 = (int)floor(x), y0 = (int)floor(y);
  double fx = x - x0, fy = y - y0;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  auto at = [&](int i, int j) {
    return Rand(((i % period) + period) % period, ((j % period) + period) % period, seed);
  };
  double a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}

// Noise of several octaves over a tile of side kBitmapSide, 0..1.
double Fractal(double x, double y, int cells, int seed) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int o = 0; o < 4; ++o) {
    double scale = (double)(cells << o) / kBitmapSide;
    sum += amp * Noise(x * scale, y * scale, cells << o, seed + o);
    norm += amp;
    amp *= 0.5;
  }
  return sum / norm;
}

// Brightness factor (about 1) and mortar/joint marks of each pattern at a pixel.
double Pattern(const std::string& name, int x, int y) {
  const double n = Fractal(x, y, 8, 7);
  if (name == "brick" || name == "tiles" || name == "parquet" || name == "slate" ||
      name == "stone" || name == "cobble") {
    if (name == "brick") {
      int row = y / 16, off = (row % 2) * 16;
      int bx = (x + off) % 32, by = y % 16;
      if (bx < 2 || by < 2) return 0.55 + 0.1 * n;  // mortar
      return 0.85 + 0.3 * Rand((x + off) / 32, row, 3) + 0.2 * (n - 0.5);
    }
    if (name == "tiles") {
      int row = y / 16, off = (row % 2) * 8;
      double bx = (x + off) % 16 - 8.0, by = y % 16;
      double edge = by - 10 - 6 * sqrt(1 - (bx / 8) * (bx / 8));
      if (edge > 0) return 0.6;  // the shadow under the round end
      return 0.8 + 0.35 * by / 16 + 0.15 * (n - 0.5);
    }
    if (name == "parquet") {
      int cx = x / 32, cy = y / 32;
      bool across = (cx + cy) % 2 == 0;
      int along = across ? x % 32 : y % 32, side = across ? y % 32 : x % 32;
      if (side % 8 == 0 || along == 0) return 0.55;
      double grain = sin((across ? y : x) * 1.7 + 6 * Noise(along / 8.0, side / 2.0, 64, 5));
      return 0.9 + 0.1 * grain + 0.25 * (Rand(cx * 4 + side / 8, cy, 11) - 0.5);
    }
    if (name == "slate") {
      int row = y / 21, off = (row % 2) * 16;
      int bx = (x + off) % 32, by = y % 21;
      if (bx < 1 || by < 2) return 0.45;
      return 0.8 + 0.25 * Rand((x + off) / 32, row, 9) + 0.3 * (Fractal(x, y, 16, 4) - 0.5);
    }
    // stone and cobble: cells around jittered points (a Voronoi pattern that tiles)
    int cells = name == "cobble" ? 6 : 4;
    double size = (double)kBitmapSide / cells;
    double best = 1e9, second = 1e9;
    int bestId = 0;
    for (int j = -1; j <= cells; ++j)
      for (int i = -1; i <= cells; ++i) {
        int ci = (i + cells) % cells, cj = (j + cells) % cells;
        double px = (i + 0.2 + 0.6 * Rand(ci, cj, 21)) * size;
        double py = (j + 0.2 + 0.6 * Rand(ci, cj, 22)) * size;
        double d = hypot(x - px, y - py);
        if (d < best) {
          second = best;
          best = d;
          bestId = cj * cells + ci;
        } else if (d < second) {
          second = d;
        }
      }
    if (second - best < 2.5) return 0.45 + 0.1 * n;  // the joint
    double shade = name == "cobble" ? 1.0 - 0.25 * best / size : 1.0;
    return shade * (0.8 + 0.35 * Rand(bestId, 0, 23) + 0.25 * (Fractal(x, y, 16, 2) - 0.5));
  }
  if (name == "wood") {
    double warp = 10 * Fractal(x, y, 4, 31);
    double ring = sin((y + warp) * 0.35 + 3 * sin(x * 2 * M_PI / kBitmapSide));
    if (y % 32 == 0) return 0.5;  // joints of the boards
    return 0.9 + 0.12 * ring + 0.2 * (Fractal(x, y, 32, 33) - 0.5);
  }
  if (name == "grass") {
    double blades = Rand(x, y / 3, 41) * 0.5 + Rand(x / 2, y / 5, 42) * 0.3;
    return 0.65 + blades + 0.3 * (n - 0.5);
  }
  if (name == "glass") {
    double streak = 0.08 * sin((x + y) * 2 * M_PI / kBitmapSide * 3);
    return 0.95 + streak + 0.15 * (1.0 - fabs(x - y) / kBitmapSide);
  }
  if (name == "water") {
    double w = sin(2 * M_PI * (x * 2 + 8 * Fractal(x, y, 4, 51)) / kBitmapSide * 4) +
               sin(2 * M_PI * (y * 3 + 6 * Fractal(y, x, 4, 52)) / kBitmapSide * 2);
    return 0.9 + 0.12 * w;
  }
  if (name == "marble") {
    double v = sin(2 * M_PI * (x + y) / kBitmapSide * 2 + 12 * Fractal(x, y, 4, 61));
    return 1.0 - 0.35 * pow(1 - fabs(v), 8) - 0.05 * n;
  }
  if (name == "concrete" || name == "plaster" || name == "asphalt" || name == "sand") {
    double speck = Rand(x, y, 71);
    double grain = name == "sand" ? 0.25 : name == "asphalt" ? 0.45 : 0.12;
    double cloud = name == "plaster" ? 0.15 : 0.25;
    return 0.95 + cloud * (Fractal(x, y, 8, 72) - 0.5) + grain * (speck - 0.5);
  }
  if (name == "gravel") {
    double v = Fractal(x, y, 32, 81);
    return 0.6 + 0.8 * (v - 0.3) + 0.2 * (Rand(x / 3, y / 3, 82) - 0.5);
  }
  if (name == "metal") {
    return 0.95 + 0.12 * (Noise(x / 64.0, y * 4.0, 512, 91) - 0.5) + 0.05 * sin(y * 0.2);
  }
  return 1.0;  // plain
}

Picture DrawTexture(const std::string& pattern, const int colour[3], bool grey) {
  Picture p{kBitmapSide, kBitmapSide, std::vector<uint8_t>((size_t)kBitmapSide * kBitmapSide * 3)};
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      double f = Pattern(pattern, x, y);
      if (grey)
        p.Set(x, y, 160 * f, 160 * f, 160 * f);
      else
        p.Set(x, y, colour[0] * f, colour[1] * f, colour[2] * f);
    }
  return p;
}

// The example picture: the texture on a lit sphere (or flat, a lit square) on white.
Picture DrawExample(const Picture& texture, bool flat) {
  Picture p{kExampleSide, kExampleSide, std::vector<uint8_t>((size_t)kExampleSide * kExampleSide * 3)};
  const double r = kExampleSide / 2.0 - 2;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      double dx = (x + 0.5 - kExampleSide / 2.0) / r, dy = (y + 0.5 - kExampleSide / 2.0) / r;
      double light = 1.0;
      int tx = x * 2, ty = y * 2;
      if (!flat) {
        double d2 = dx * dx + dy * dy;
        if (d2 > 1) {
          p.Set(x, y, 255, 255, 255);
          continue;
        }
        double dz = sqrt(1 - d2);
        light = 0.25 + 0.75 * fmax(0.0, (-0.4 * dx - 0.5 * dy + 0.77 * dz));
        tx = (int)((atan2(dx, dz) / M_PI + 0.5) * kBitmapSide) & (kBitmapSide - 1);
        ty = (int)((asin(dy) / M_PI + 0.5) * kBitmapSide) & (kBitmapSide - 1);
      } else {
        light = 1.0 - 0.2 * (dx + dy + 2) / 4;
      }
      const uint8_t* t = &texture.rgb[((size_t)ty * texture.w + tx) * 3];
      p.Set(x, y, t[0] * light, t[1] * light, t[2] * light);
    }
  return p;
}

bool WriteBmp(const std::string& path, const Picture& p) {
  int rowBytes = (p.w * 3 + 3) & ~3;
  uint32_t pixels = (uint32_t)rowBytes * p.h;
  std::vector<uint8_t> file(54 + pixels, 0);
  auto put32 = [&](size_t at, uint32_t v) { memcpy(&file[at], &v, 4); };
  auto put16 = [&](size_t at, uint16_t v) { memcpy(&file[at], &v, 2); };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, (uint32_t)file.size());
  put32(10, 54);
  put32(14, 40);
  put32(18, (uint32_t)p.w);
  put32(22, (uint32_t)p.h);
  put16(26, 1);
  put16(28, 24);
  put32(34, pixels);
  put32(38, 2835);
  put32(42, 2835);
  for (int y = 0; y < p.h; ++y)  // bottom row first, b g r
    for (int x = 0; x < p.w; ++x) {
      const uint8_t* s = &p.rgb[((size_t)(p.h - 1 - y) * p.w + x) * 3];
      uint8_t* d = &file[54 + (size_t)y * rowBytes + (size_t)x * 3];
      d[0] = s[2];
      d[1] = s[1];
      d[2] = s[0];
    }
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  bool ok = WriteFile(f, file.data(), (DWORD)file.size(), &put, nullptr) && put == file.size();
  return CloseHandle(f) && ok;
}

// ---- the listing -----------------------------------------------------------------------------

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t bar = s.find('|', start);
    parts.push_back(Trim(s.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return parts;
}

struct Seed {
  std::string folder;  // ends with a backslash
  std::vector<TextureGroupNode*> open;  // the groups being filled, innermost last
  int maxId = -1;
  int surfaces = 0;
  std::vector<std::string> drawn;  // bitmaps already drawn
};

bool Fail(int line, const char* what) {
  fprintf(stderr, "make_seed_library: line %d: %s\n", line, what);
  return false;
}

bool Drawn(Seed* seed, const std::string& name) {
  for (const std::string& d : seed->drawn)
    if (lstrcmpiA(d.c_str(), name.c_str()) == 0) return true;
  seed->drawn.push_back(name);
  return false;
}

void SetName(char* field, const std::string& name) {
  memset(field, 0, kBitmapNameSize);
  lstrcpynA(field, name.c_str(), kBitmapNameSize);
}

bool AddSurface(Seed* seed, const std::string& rest, int line) {
  std::vector<std::string> f = Split(rest);
  if (f.size() < 5) return Fail(line, "a surface needs id and name, long name, bitmap, pattern, size");
  int id = 0;
  char name[64] = "";
  if (sscanf(f[0].c_str(), "%d %63[^\n]", &id, name) != 2 || id < 0 || id > kMaxTextureId)
    return Fail(line, "bad surface id or name");
  std::string bitmap = f[2];
  char pattern[32];
  int colour[3];
  if (sscanf(f[3].c_str(), "%31s %d %d %d", pattern, &colour[0], &colour[1], &colour[2]) != 4)
    return Fail(line, "bad pattern");
  float sx, sy;
  if (sscanf(f[4].c_str(), "%f %f", &sx, &sy) != 2) return Fail(line, "bad size");
  if (!IsPlainFileName(bitmap.c_str(), kBitmapNameSize)) return Fail(line, "bad bitmap name");
  if (seed->open.empty()) return Fail(line, "a surface outside every group");

  SurfaceRecord* r = (SurfaceRecord*)Allocate(sizeof(SurfaceRecord));
  TextureGroupNode* n = NewTreeNode();
  if (!r || !n) return Fail(line, "out of memory");
  memset(r, 0, sizeof *r);
  std::string bump = "default.bmp";
  float transp = 0;
  bool flat = false;
  for (size_t i = 5; i < f.size(); ++i) {
    if (f[i].rfind("bump=", 0) == 0) bump = f[i].substr(5);
    else if (f[i].rfind("transp=", 0) == 0) transp = (float)atof(f[i].c_str() + 7);
    else if (f[i] == "metal") r->metal = 1;
    else if (f[i] == "flat") flat = true;
    else return Fail(line, "unknown option");
  }
  if (!IsPlainFileName(bump.c_str(), kBitmapNameSize)) return Fail(line, "bad bump name");
  r->bumpHeight = bump == "default.bmp" ? 0.0f : 0.2f;
  SetName(r->bumpBitmap, bump);
  r->bumpSizeX = sx;
  r->bumpSizeY = sy;
  r->surfaceFlags = flat ? (int32_t)0x80000000u : 0;
  r->reflectShare = 1.0f - transp;
  r->plasticity = r->metal ? 0.1f : 0.3f;
  r->diffuse = r->metal ? 0.3f : 0.6f;
  r->highT = r->metal ? 60.0f : 10.0f;
  r->reflectMode = 1;
  r->reflectColorShare = 0.0f;
  int hue, t, v;
  ColorCode code = 0;
  double lin[3];
  if (RGBToColoroid(colour, &hue, &t, &v, &code, lin)) r->reflectColor = FlipCodeLightness(code);
  SetName(r->reflectBitmap, bitmap);
  r->reflectSizeX = sx;
  r->reflectSizeY = sy;
  r->transpRatio = transp;
  r->transpMode = 0;
  r->transpColorShare = 1.0f;
  r->transpColor = r->reflectColor;
  SetName(r->transpBitmap, "default.bmp");
  r->transpSizeX = sx;
  r->transpSizeY = sy;

  n->surface = r;
  n->id = id;
  n->count = -1;
  lstrcpynA(n->name, name, kNodeNameSize);
  lstrcpynA(n->longName, f[1].c_str(), kNodeLongNameSize);
  MakeTextureFileName(id, -1, n->exampleFile);
  AppendTreeChild(seed->open.back(), n);
  if (id > seed->maxId) seed->maxId = id;
  ++seed->surfaces;

  // the pictures: the colour bitmap, the bump bitmap (grey) and the example
  Picture texture = DrawTexture(pattern, colour, false);
  if (!Drawn(seed, bitmap) && !WriteBmp(seed->folder + bitmap, texture))
    return Fail(line, "the bitmap cannot be written");
  if (bump != "default.bmp" && !Drawn(seed, bump) &&
      !WriteBmp(seed->folder + bump, DrawTexture(pattern, colour, true)))
    return Fail(line, "the bump bitmap cannot be written");
  if (!WriteBmp(seed->folder + n->exampleFile, DrawExample(texture, flat)))
    return Fail(line, "the example picture cannot be written");
  return true;
}

bool ReadListing(Seed* seed, const char* path) {
  FILE* f = fopen(path, "rb");
  if (!f) {
    fprintf(stderr, "make_seed_library: cannot open %s\n", path);
    return false;
  }
  char buffer[512];
  int line = 0;
  bool ok = true;
  while (ok && fgets(buffer, sizeof buffer, f)) {
    ++line;
    std::string s = Trim(buffer);
    if (s.empty() || s[0] == '#') continue;
    size_t space = s.find(' ');
    std::string word = s.substr(0, space), rest = space == std::string::npos ? "" : Trim(s.substr(space));
    if (word == "firstuser") {
      TextureLibrary.firstUserId = atoi(rest.c_str());
    } else if (word == "default") {
      TextureLibrary.defaultId = atoi(rest.c_str());
    } else if (word == "group") {
      std::vector<std::string> names = Split(rest);
      TextureGroupNode* g = NewTreeNode();
      if (!g) ok = Fail(line, "out of memory");
      else {
        lstrcpynA(g->name, names[0].c_str(), kNodeNameSize);
        lstrcpynA(g->longName, (names.size() > 1 ? names[1] : names[0]).c_str(), kNodeLongNameSize);
        AppendTreeChild(seed->open.empty() ? nullptr : seed->open.back(), g);
        seed->open.push_back(g);
      }
    } else if (word == "end") {
      if (seed->open.empty()) ok = Fail(line, "\"end\" without a group");
      else seed->open.pop_back();
    } else if (word == "surface") {
      ok = AddSurface(seed, rest, line);
    } else {
      ok = Fail(line, "unknown line");
    }
  }
  fclose(f);
  if (ok && !seed->open.empty()) ok = Fail(line, "a group is not closed");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    fprintf(stderr, "usage: make_seed_library LISTING OUTPUT_FOLDER [LIBRARY_NAME]\n");
    return 2;
  }
  BoxScript = PrintBox;
  AllocChecking = 0;
  std::string listing = WindowsPath(argv[1]);
  Seed seed;
  seed.folder = WindowsPath(argv[2]);
  if (seed.folder.empty() || seed.folder.back() != '\\') seed.folder += '\\';
  CreateDirectoryA(seed.folder.c_str(), nullptr);
  // the library's file: Kormanex.tlb unless named
  const std::string library = seed.folder + (argc == 4 ? argv[3] : kTextureLibraryName);
  if (!SetTextureLibraryPath(library.c_str())) return 1;

  if (!ReadListing(&seed, listing.c_str())) return 1;
  if (!Drawn(&seed, "default.bmp")) {
    const int grey[3] = {200, 200, 200};
    WriteBmp(seed.folder + "default.bmp", DrawTexture("plain", grey, false));
  }
  TextureLibrary.idCount = seed.maxId + 1;
  TextureLibrary.surfaceCount = seed.surfaces;
  if (!FindSurfaceNode(TextureLibrary.tree, TextureLibrary.defaultId)) {
    fprintf(stderr, "make_seed_library: the default surface %d is not listed\n",
            (int)TextureLibrary.defaultId);
    return 1;
  }
  SetTextureBitmapCopy(0);
  if (!SaveTextureLibrary(nullptr) || BoxCount) {
    fprintf(stderr, "make_seed_library: the library was not written\n");
    return 1;
  }
  FreeTextureTree();

  // opened as the program opens it, every bitmap of every record present
  int count = InitTextureLibrary(nullptr, library.c_str(), nullptr, 1, 0);
  std::vector<int> ids;
  if (count > 0 && LoadTextureTree()) {
    for (int id = 0; id < TextureLibrary.idCount; ++id)
      if (FindSurfaceNode(TextureLibrary.tree, id)) ids.push_back(id);
    FreeTextureTree();
  }
  SurfaceRecord* records =
      ids.empty() ? nullptr : ReadSurfaceRecords((int)ids.size(), ids.data());
  if (count != seed.surfaces || !records || BoxCount) {
    fprintf(stderr, "make_seed_library: the written library does not read back\n");
    return 1;
  }
  Free(records);
  printf("make_seed_library: %d surfaces in %s\n", count, library.c_str());
  return 0;
}
