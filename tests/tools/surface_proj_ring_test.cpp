// The ring of trim nodes a projected outline leaves, cleaned as the projection tool cleans it:
// parameters within a tenth of a 1/1024 step of a step are snapped onto it and those farther
// off are kept, a node off the grid right beside a grid-line node goes, a node on one grid
// line that is snapped onto a second takes that line's flag, and a node snapped onto its
// neighbour goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/model/model_test_env.h"
#include "surfaces/surfaces.h"
#include "tools/surface_tools.h"

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new model_test::Environment);

struct Node {
  double u, v;
  uint8_t flags;
};

// A closed ring through the nodes in order, all on one patch.
TrimNode* Ring(SurfacePatch* patch, const std::vector<Node>& nodes) {
  TrimNode* ring = nullptr;
  TrimNode* last = nullptr;
  for (size_t k = nodes.size(); k-- > 0;) {
    ring = NewTrimNode(ring, patch, nodes[k].u, nodes[k].v, nodes[k].flags, nullptr);
    if (!last) last = ring;
  }
  last->next = ring;
  return ring;
}

std::vector<Node> Walk(TrimNode* ring) {
  std::vector<Node> out;
  TrimNode* n = ring;
  do {
    out.push_back(Node{n->u, n->v, n->flags});
    n = n->next;
  } while (n != ring);
  return out;
}

void FreeRing(TrimNode* ring) {
  TrimNode* n = ring->next;
  while (n != ring) {
    TrimNode* next = n->next;
    Free(n);
    n = next;
  }
  Free(ring);
}

TEST(ProjectedRing, NodesNearAStepSnapAndTheOthersAreKept) {
  const uint8_t U = kTrimOnULine, V = kTrimOnVLine;
  struct {
    const char* name;
    std::vector<Node> in, out;
  } cases[] = {
      {"within a tenth of a step: onto it; farther: kept",
       {{0.50005, 0.3, 0}, {0.5003, 0.45, 0}, {1.2, 0.7, 0}},
       {{0.5, 0.3, 0}, {0.5003, 0.45, 0}, {1.2, 0.7, 0}}},
      {"beside a grid-line node: gone",
       {{1, 0.3, U}, {1.00005, 0.30002, 0}, {1.5, 0.8, 0}, {0.7, 0.6, 0}},
       {{1, 0.3, U}, {1.5, 0.8, 0}, {0.7, 0.6, 0}}},
      {"a u-line node snapped onto a v line takes its flag",
       {{1, 0.99996, U}, {1.6, 0.3, 0}, {0.6, 0.3, 0}},
       {{1, 1, U | V}, {1.6, 0.3, 0}, {0.6, 0.3, 0}}},
      {"snapped onto its neighbour: gone",
       {{0.25, 0.25, 0}, {0.25003, 0.25002, 0}, {1.3, 0.7, 0}, {0.8, 0.6, 0}},
       {{0.25, 0.25, 0}, {1.3, 0.7, 0}, {0.8, 0.6, 0}}},
  };
  SurfacePatch* patch = NewSurfacePatch(2, 2);
  for (auto& c : cases) {
    TrimNode* ring = CleanProjectedRing(Ring(patch, c.in));
    std::vector<Node> got = Walk(ring);
    ASSERT_EQ(c.out.size(), got.size()) << c.name;
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(c.out[k].u, got[k].u) << c.name << " node " << k;
      EXPECT_EQ(c.out[k].v, got[k].v) << c.name << " node " << k;
      EXPECT_EQ(c.out[k].flags, got[k].flags) << c.name << " node " << k;
    }
    FreeRing(ring);
  }
  FreeSurfacePatches(patch);
}

}  // namespace
