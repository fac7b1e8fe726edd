// Saving and loading a model of free-form faces: every polygon of the wall model of the
// benchmarks (benchmarks/wall_model.h) of 1,000, 2,000, 5,000 and 10,000 polygons (or up to the
// polygons given as the argument) gets a surface of one curved cell, trimmed by no loop, with
// its mesh. Measured: the save into the model file in memory, and the load into an empty model,
// which reads every surface record and tessellates each surface; and the tessellation of every
// loaded face again alone, the share of the load that the mesh takes. Then the loaded model is
// checked for a mesh on every face.
#include "benchmarks/wall_model.h"
#include "modelfile/modelfile.h"
#include "tests/surfaces/surface_samples.h"

#include <stdio.h>

static int GiveSurfaces(Node* n) {
  POLY* p = static_cast<POLY*>(n);
  surface_samples::GiveSurface(p, surface_samples::SheetPatch(1, 1, p->edges->point->pos), 0.05);
  return 0;
}

static int Retessellate(Node* n) {
  POLY* p = static_cast<POLY*>(n);
  if (!p->surface || !p->surface->patches) return 0;
  TessVertex* vertices = nullptr;
  TessTriangle* triangles = TessellateSurfacePoly(p->surface->patches, 0.05, &vertices);
  SetSurfaceMesh(p, triangles, vertices);
  return 0;
}

static bool LoadFromMemory() {
  LoadMode = kLoadModeModel;
  bool loaded = LoadModel(MemoryModelFile(0));
  SetModelFile(-1);
  return loaded;
}

int main(int argc, char** argv) {
  bench::StartBenchModel();
  SaveMode = kSaveModeBinary;
  long long most = argc > 1 ? atoll(argv[1]) : 10000;
  for (long long n : {1000LL, 2000LL, 5000LL, 10000LL}) {
    if (n > most) break;
    bench::WallModelSize size = bench::WallModelShape(n);
    if (!bench::RebuildWallModel(size)) return 1;
    DoAllPoly(&ModelHead, GiveSurfaces, kIterTree);
    long long faces = size.Polygons();
    bool ok = bench::Measure("save faces to memory", faces, "faces", [&] {
      SetModelFile(MemoryModelFile(1));
      bool saved = SaveModel(kMemoryModelFile, kPartModel);
      SetModelFile(-1);
      return saved;
    });
    const char* bytes = nullptr;
    printf("  model file of %lld free-form faces: %.2f MB\n", faces,
           MemoryModelFileBytes(&bytes) / (1024.0 * 1024.0));
    ok = ok && bench::Measure(
                   "load and tessellate faces", faces, "faces", [] { bench::ClearWallModel(); },
                   [] { return LoadFromMemory(); }, [] {});
    ok = ok && bench::Measure("tessellate faces again", faces, "faces", [] {
      DoAllPoly(&ModelHead, Retessellate, kIterTree);
      return true;
    });
    if (!ok || MeshFaceCount() != faces) {
      printf("the model was not loaded back with its meshes (%d of %lld)\n", (int)MeshFaceCount(),
             faces);
      return 1;
    }
  }
  bench::PrintGrowthTable();
  return 0;
}
