// The selection listed to the trace window: whether something is selected, then one line per
// node of both heads (holes included, elements before what they hold) with its selection bits,
// whether it is the pick's node or polygon, its mark, its kind and, for slabs, walls and roofs,
// the thickness; a polygon selected by vertices adds a line of its cells' selected flags.
#include "model/model.h"

#include <stdio.h>
#include <string.h>

static const char* KindLabel(const Node* node) {
  switch (NodeKind(node)) {
    case kKindNull:
      return "Head  ";
    case kKindParcl:
      return "Parcel";
    case kKindBuild:
      return "Build ";
    case kKindFloor:
      return "Floor ";
    case kKindSlab:
      return "Slab  ";
    case kKindWall:
      return "Wall  ";
    case kKindRoof:
      return "Roof  ";
    case kKindObjct:
      return "Object";
    case kKindPoly:
      return "Poly  ";
    case kKindCnstr:
      return "Cnstr ";
    case kKindCvrtx:
      return "Cvrtx ";
    default:
      return nullptr;
  }
}

static void ListVertexLine(const POLY* p, int indent) {
  char line[kTraceLineSize];
  size_t at = (size_t)snprintf(line, sizeof line, "%*s", indent, "");
  for (EDGE* e = p->edges; e && at + 3 < sizeof line; e = e->next)
    at += (size_t)snprintf(line + at, sizeof line - at, "%1d,", (e->flags & kEdgeSelected) ? 1 : 0);
  TraceToWindow("%s", line);
}

static void ListLine(const Node* node, int level) {
  int indent = 2 * level;
  const char* label = KindLabel(node);
  if (!label) {
    TraceToWindow("       %*s ?????", indent, "");
    return;
  }
  char thickness[32] = "";
  int kind = IsHead(node) ? kKindNull : NodeKind(node);
  const double* field = kind == kKindNull ? nullptr : ElementThickness(node);
  if (field) snprintf(thickness, sizeof thickness, "%6.3lf", *field);
  TraceToWindow("%1d %1d %1c%1c %1c %*s %s %s", (node->state & kStateSelected) ? 1 : 0,
                (node->state & kStateVrtxSelected) ? 1 : 0, node == SelNode ? 'N' : ' ',
                node == SelPoly ? 'P' : ' ', (node->state & kStateMark) ? 'D' : ' ', indent, "",
                label, thickness);
  if (kind == kKindPoly && (node->state & kStateVrtxSelected))
    ListVertexLine(static_cast<const POLY*>(node), indent);
}

static void ListNode(Node* node, int level) {
  ListLine(node, level);
  POLY** chain = IsHead(node) ? nullptr : PolyChainOf(node);
  if (chain)
    for (Node* p = *chain; p; p = NextSibling(p)) ListNode(p, level + 1);
  for (Node* c = node->child; c; c = NextSibling(c)) ListNode(c, level + 1);
}

void ListSelection() {
  TraceToWindow("-------------- Selection exists: %s", CountSelAll() ? "yes" : "no");
  ListNode(&ModelHead, 0);
  ListNode(&CnstrHead, 0);
}
