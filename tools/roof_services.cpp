// The roof services of the modelling tools that the element builders call besides the roof
// generator (roof_generator.cpp) and the roof tools (roof_tools.cpp): the welding of a list of
// elements.
#include "tools/tools.h"

#include <vector>

double GableRoofPitch = 45.0;
double ShedRoofPitch = 30.0;

void WeldListPoints(LINK* list) {
  int n = CountLinks(list);
  if (n <= 0) return;
  std::vector<Node*> nodes;
  nodes.reserve((size_t)n);
  for (LINK* c = list; c; c = c->next)
    if (c->item) nodes.push_back((Node*)c->item);
  WeldNodesPoints(nodes.data(), (int)nodes.size());
}
