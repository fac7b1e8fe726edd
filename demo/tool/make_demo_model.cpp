// make_demo_model: the build tool that makes the demo model, Demo\Demo.kxm beside the program.
// It reads a readable listing of buildings (floors with their slab outlines, the walls raised
// on the outlines' edges and the roof faces, in their colours; demo/data/demo_model.txt),
// builds them in the program's own model store, writes the model with the program's own model
// writer and opens it again as the program opens a model, every polygon read back.
// Usage: make_demo_model LISTING MODEL_PATH
#include "colour/code_shades.h"
#include "colour/colour.h"
#include "core/build_tool_path.h"
#include "core/core.h"
#include "display/depth_list_service.h"
#include "model/model.h"
#include "modelfile/modelfile.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>

namespace {

int BoxCount = 0;

int PrintBox(HWND, const char* text, const char* caption, UINT) {
  if (!text && !caption) return IDOK;  // a beep
  fprintf(stderr, "make_demo_model: box \"%s\": %s\n", caption ? caption : "", text ? text : "");
  ++BoxCount;
  return IDOK;
}

bool Fail(int line, const char* what) {
  fprintf(stderr, "make_demo_model: line %d: %s\n", line, what);
  return false;
}

// The listing's model as it is built: the open building, floor and slab, the slab's outline.
struct Builder {
  std::map<int, int> shades;  // colour code -> shade entry
  BUILD* building = nullptr;
  FLOOR* floor = nullptr;
  SLAB* slab = nullptr;
  std::vector<Vec3> outline;
  int floors = 0;
  int polygons = 0;

  // A closed face through the points on the plane they fit, in the colour; null when they fit
  // no plane.
  POLY* Face(const std::vector<Vec3>& points, int code) {
    POLY* p = NewPoly();
    if (!p) return nullptr;
    EdgeCursor cells = StartEdges(p);
    for (const Vec3& v : points) AppendNewVertex(&cells)->point->pos = v;
    p->attr |= kPolyClosed;
    p->shade = (int16_t)ShadeOfColourCode(code, &shades);
    if (FitPolyPlane(p, 0) != 0) return nullptr;
    ++polygons;
    return p;
  }
};

// The colour "(r,g,b)" at the cursor as a colour code; the cursor moves past it.
bool ReadColour(const char** cursor, int* code) {
  *code = ParseColorTriple(cursor);
  return *cursor != nullptr && *code != 0;
}

// Points "a,b" or "a,b,c" separated by blanks, up to the end of the text.
bool ReadPoints(const char* text, int coordinates, std::vector<double>* values) {
  for (;;) {
    while (*text == ' ' || *text == '\t') ++text;
    if (!*text || *text == '\n' || *text == '\r') return !values->empty();
    for (int i = 0; i < coordinates; ++i) {
      char* end = nullptr;
      double v = strtod(text, &end);
      if (end == text) return false;
      values->push_back(v);
      text = end;
      if (i + 1 < coordinates) {
        if (*text != ',') return false;
        ++text;
      }
    }
  }
}

bool ReadListing(const char* path, Builder* b) {
  FILE* f = fopen(path, "r");
  if (!f) {
    fprintf(stderr, "make_demo_model: cannot read %s\n", path);
    return false;
  }
  char buffer[512];
  bool ok = true;
  for (int line = 1; ok && fgets(buffer, sizeof buffer, f); ++line) {
    char* hash = strchr(buffer, '#');
    if (hash) *hash = 0;
    char word[32] = "";
    int used = 0;
    if (sscanf(buffer, " %31s %n", word, &used) < 1) continue;
    const char* rest = buffer + used;
    if (strcmp(word, "building") == 0) {
      double height = 0;
      if (b->building)
        ok = Fail(line, "a building is not ended");
      else if (sscanf(rest, "%lf", &height) != 1 || !(height > 0))
        ok = Fail(line, "bad floor height");
      if (!ok) break;
      b->building = NewBuild();
      b->building->floorHeight = height;
      LinkChild(&ModelHead, b->building);
      b->floors = 0;
    } else if (strcmp(word, "floor") == 0 && b->building) {
      double base = 0;
      if (sscanf(rest, "%lf", &base) != 1) ok = Fail(line, "bad base level");
      if (!ok) break;
      b->floor = NewFloor();
      b->floor->number = (int16_t)++b->floors;
      b->floor->baseLevel = base;
      b->floor->height = b->building->floorHeight;
      LinkChild(b->building, b->floor);
      b->building->current = b->floor;
      b->slab = nullptr;
    } else if (strcmp(word, "slab") == 0 && b->floor) {
      double thickness = 0;
      int n = 0, code = 0;
      std::vector<double> xy;
      if (sscanf(rest, "%lf %n", &thickness, &n) < 1 || !(thickness > 0)) {
        ok = Fail(line, "bad slab thickness");
        break;
      }
      const char* cursor = rest + n;
      if (!ReadColour(&cursor, &code) || !ReadPoints(cursor, 2, &xy) || xy.size() < 6) {
        ok = Fail(line, "a slab is a thickness, a colour and three points or more");
        break;
      }
      b->outline.clear();
      for (size_t i = 0; i + 1 < xy.size(); i += 2)
        b->outline.push_back(Vec3{xy[i], xy[i + 1], b->floor->baseLevel});
      POLY* face = b->Face(b->outline, code);
      if (!face) {
        ok = Fail(line, "the slab's outline fits no plane");
        break;
      }
      b->slab = NewSlab();
      b->slab->thickness = thickness;
      AdoptPolys(b->slab, face);
      LinkChild(b->floor, b->slab);
      b->floor->curSlab = b->slab;
    } else if (strcmp(word, "walls") == 0 && b->slab) {
      double thickness = 0;
      int n = 0, code = 0;
      if (sscanf(rest, "%lf %n", &thickness, &n) < 1 || !(thickness > 0)) {
        ok = Fail(line, "bad wall thickness");
        break;
      }
      const char* cursor = rest + n;
      if (!ReadColour(&cursor, &code)) {
        ok = Fail(line, "walls are a thickness and a colour");
        break;
      }
      double top = b->floor->baseLevel + b->building->floorHeight;
      for (size_t i = 0; ok && i < b->outline.size(); ++i) {
        const Vec3& a = b->outline[i];
        const Vec3& c = b->outline[(i + 1) % b->outline.size()];
        POLY* face = b->Face({a, c, Vec3{c.x, c.y, top}, Vec3{a.x, a.y, top}}, code);
        if (!face) {
          ok = Fail(line, "a wall fits no plane");
          break;
        }
        WALL* wall = NewWall();
        wall->thickness = thickness;
        AdoptPolys(wall, face);
        LinkChild(b->slab, wall);
      }
    } else if (strcmp(word, "roof") == 0 && b->slab) {
      int code = 0;
      std::vector<double> xyz;
      const char* cursor = rest;
      if (!ReadColour(&cursor, &code) || !ReadPoints(cursor, 3, &xyz) || xyz.size() < 9) {
        ok = Fail(line, "a roof face is a colour and three points or more");
        break;
      }
      std::vector<Vec3> points;
      for (size_t i = 0; i + 2 < xyz.size(); i += 3)
        points.push_back(Vec3{xyz[i], xyz[i + 1], xyz[i + 2]});
      POLY* face = b->Face(points, code);
      if (!face) {
        ok = Fail(line, "a roof face fits no plane");
        break;
      }
      ROOF* roof = NewRoof();
      AdoptPolys(roof, face);
      LinkChild(b->slab, roof);
    } else if (strcmp(word, "end") == 0 && b->building) {
      if (!b->slab) ok = Fail(line, "a building without a slab");
      CurBuild = b->building;
      CurFloor = b->floor;
      CurSlab = b->slab;
      b->building = nullptr;
      b->floor = nullptr;
      b->slab = nullptr;
    } else {
      ok = Fail(line, "unknown line");
    }
  }
  fclose(f);
  if (ok && b->building) ok = Fail(0, "the last building is not ended");
  if (ok && !b->polygons) ok = Fail(0, "no building");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: make_demo_model LISTING MODEL_PATH\n");
    return 2;
  }
  BoxScript = PrintBox;
  AllocChecking = 0;
  std::string listing = WindowsPath(argv[1]);
  std::string path = WindowsPath(argv[2]);
  std::string ini = path + ".ini";
  StartBuildToolColours(ini);
  ResetModelGlobals();
  Builder builder;
  if (!ReadListing(listing.c_str(), &builder)) return 1;
  DeleteFileA(path.c_str());
  if (!SaveModelToPath(path.c_str(), kPartModel)) {
    fprintf(stderr, "make_demo_model: %s cannot be written\n", path.c_str());
    return 1;
  }

  // opened as the program opens a model, into an empty one
  ResetModelGlobals();
  int32_t file = OpenModelFileHandle(path.c_str());
  int loaded = file != -1 && file != (int32_t)HFILE_ERROR ? LoadModel(file) : 0;
  if (file != -1 && file != (int32_t)HFILE_ERROR) CloseModelFileHandle(file);
  long long read = CountLinks(DepthListHead);
  SetIniFile(nullptr);
  DeleteFileA(ini.c_str());
  if (loaded != 1 || read != builder.polygons || BoxCount) {
    fprintf(stderr, "make_demo_model: %lld of %d polygons read back\n", read, builder.polygons);
    return 1;
  }
  printf("make_demo_model: %d polygons in %s\n", builder.polygons, path.c_str());
  return 0;
}
