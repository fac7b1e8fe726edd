// Terrains from surveyed points: reading a terrain text file and generating its grid, for
// 1,000, 10,000 and 100,000 points lying on a turned survey grid (about one node a point) and
// for as many scattered points (a column and a row a point: 1,000 make a grid of about a
// million nodes, more are refused before any grid is made, so memory stays bounded). The grid
// size chosen is printed with each. Goal: 100,000 points in under 10 s.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <random>
#include <string>
#include <vector>

#include "benchmarks/bench_harness.h"
#include "benchmarks/wall_model.h"
#include "panels/config_compiler.h"
#include "panels/panels.h"
#include "terrain/terrain.h"

// The length unit of the coordinate field, as the program's configuration gives it.
static const char kConfig[] = R"(config id 1
unittype length id 6000 display "Length"
  unit metres key 6012 display "m" codes 4
format length id 1 type 6000
  entry key 6012 precision 3 template "<1.3> m"
item 4773 value group 6000
)";

static bool LoadUnits() {
  ConfigWriter w = {};
  char error[256] = "";
  if (!CompileConfigText(kConfig, sizeof kConfig - 1, &w, error, sizeof error)) {
    printf("configuration: %s\n", error);
    return false;
  }
  bool ok = LoadConfigBytes((const char*)w.data, w.size) == kConfigLoaded;
  FreeConfigWriter(&w);
  SetPanelCoreHooks();
  return ok;
}

// n points on a turned grid of about sqrt(n) x sqrt(n), 2 m apart, over rolling ground.
static std::string SurveyText(int n) {
  int side = (int)ceil(sqrt((double)n));
  std::string s = "# survey\n";
  char line[96];
  for (int i = 0; i < n; ++i) {
    int c = i % side, r = i / side;
    double u = 2.0 * c, w = 2.0 * r;
    snprintf(line, sizeof line, "%.4f\t%.4f\t%.3f\n", u * 0.8 - w * 0.6, u * 0.6 + w * 0.8,
             10 + 5 * sin(c * 0.05) * cos(r * 0.04));
    s += line;
  }
  return s;
}

static std::string ScatteredText(int n) {
  std::mt19937 rng(1000 + n);
  std::uniform_real_distribution<double> d(0, 1000);
  std::string s;
  char line[96];
  for (int i = 0; i < n; ++i) {
    double x = d(rng), y = d(rng);
    snprintf(line, sizeof line, "%.4f %.4f %.3f\n", x, y, 10 + 5 * sin(x * 0.01) * cos(y * 0.02));
    s += line;
  }
  return s;
}

static void Run(const char* kind, int n, const std::string& text) {
  std::string readName = std::string("read the text: ") + kind;
  std::string makeName = std::string("generate the grid: ") + kind;
  bench::Measure(readName.c_str(), n, "points", [&] {
    int ok = ReadTerrainText(text.data(), text.size(), "bench.txt");
    FreeTerrainInput();
    return ok == 1;
  });
  ReadTerrainText(text.data(), text.size(), "bench.txt");
  std::vector<Vec3> points(TerrainInputPoints, TerrainInputPoints + TerrainInputCount);
  FreeTerrainInput();
  int nu = 0, nv = 0;
  bench::Measure(makeName.c_str(), n, "points", [&] {
    std::vector<Vec3> hull;
    TRRN* grid = GenerateTerrainNet(points.data(), (int)points.size(), &hull);
    nu = grid ? grid->Nu : 0;
    nv = grid ? grid->Nv : 0;
    FreeTerrain(grid);
    return true;
  });
  if (nu)
    printf("    grid chosen: %d x %d nodes\n", nu, nv);
  else
    printf("    grid refused: more than %d nodes\n", kMaxNetPoints);
}

int main(int argc, char** argv) {
  bench::StartBenchModel();
  if (!LoadUnits()) return 1;
  int most = argc > 1 ? atoi(argv[1]) : 100000;
  for (int n : {1000, 10000, 100000}) {
    if (n > most) break;
    printf("\n%d points\n", n);
    Run("survey grid", n, SurveyText(n));
    Run("scattered", n, ScatteredText(n));
  }
  bench::PrintGrowthTable();
  return 0;
}
