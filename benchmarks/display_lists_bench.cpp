// Compiling the model into OpenGL display lists: the benchmarks' wall model (quadrilaterals,
// two triangles each) at 100,000 and 1,000,000 triangles (argument: the largest count) on the
// seed library's default surface, compiled by GenDispList into an off-screen context of the
// system's software OpenGL, shaded with plain OpenGL lighting and with the program's own
// lighting through the feedback pass, and in line mode (one list a polygon); beside each time,
// the working set the lists hold after the run; and as many one-triangle lists as line mode
// makes, compiled alone, for the share of the system's OpenGL.
#include <windows.h>
#include <psapi.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "benchmarks/bench_harness.h"
#include "benchmarks/gl_target.h"
#include "benchmarks/wall_model.h"
#include "colour/colour.h"
#include "core/core.h"
#include "display/display.h"
#include "render/render.h"
#include "textures/textures.h"

#include <GL/gl.h>

static size_t WorkingSet() {
  PROCESS_MEMORY_COUNTERS c = {};
  c.cb = sizeof c;
  K32GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
  return c.WorkingSetSize;
}

static void OnShadeZero() {
  for (LINK* cell = DepthListHead; cell; cell = cell->next)
    static_cast<POLY*>(cell->item)->shade = 0;
}

int main(int argc, char** argv) {
  BoxScript = bench::BenchBox;
  AllocChecking = 0;
  if (!bench::ResetWithSeedTextures()) return 1;
  GLTarget target;
  if (!OpenGLTarget(&target, 256, 256)) {
    printf("no OpenGL target\n");
    return 1;
  }
  oglInitialize(nullptr);
  oglBuildGammaTables();
  OglPrefs prefs;
  oglGetPref(&prefs);
  prefs.cacheSize = 0;
  oglSetPref(&prefs);
  long long most = argc > 1 ? atoll(argv[1]) : 1000000;
  for (long long triangles = 100000; triangles <= most; triangles *= 10) {
    InitModel();
    if (!bench::BuildWallModel(bench::WallModelShape(triangles / 2))) {
      printf("the wall model of %lld triangles could not be built\n", triangles);
      return 1;
    }
    OnShadeZero();
    struct Mode {
      const char* name;
      uint8_t lineMode, ownLighting;
    } modes[] = {{"lists, OpenGL lighting", 0, 0},
                 {"lists, own lighting through feedback", 0, 1},
                 {"lists, line mode", 1, 0}};
    for (const Mode& m : modes) {
      OglScene.lineMode = m.lineMode;
      OglScene.ownLighting = m.ownLighting;
      // the memory of one compilation, from a scene without lists
      FreeDispLists();
      const size_t before = WorkingSet();
      GenDispList();
      const size_t held = WorkingSet();
      FreeDispLists();
      bench::Measure(
          m.name, triangles, "triangles", [] { FreeDispLists(); },
          [&] { return GenDispList() == 1 && OglRun.triangles == triangles; }, [] {});
      printf("%-40s %12lld triangles  lists hold %.1f MB of the working set\n", m.name,
             triangles, ((double)held - (double)before) / 1048576);
      FreeDispLists();
    }
    // beside line mode: as many lists of one triangle each, with nothing of the model, so that
    // the share of the system's OpenGL in its time shows
    const long long lists = triangles / 2;
    GLuint first = 0;
    bench::Measure(
        "one-triangle lists alone", triangles, "triangles",
        [&] { first = glGenLists((GLsizei)lists); },
        [&] {
          for (long long i = 0; i < lists; ++i) {
            glNewList(first + (GLuint)i, GL_COMPILE);
            glBegin(GL_TRIANGLES);
            glVertex3d(0, 0, 0);
            glVertex3d(1, 0, 0);
            glVertex3d(0, 1, 0);
            glEnd();
            glEndList();
          }
          return first != 0;
        },
        [&] { glDeleteLists(first, (GLsizei)lists); });
    BrutalClearAll();
  }
  bench::PrintGrowthTable();
  CloseGLTarget(&target);
  return bench::BenchBoxCount() ? 1 : 0;
}
