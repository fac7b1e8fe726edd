// The structure of the model written to the trace window ("Structure Info"): one line per
// element indented by its depth with its kind, layer, floor number, counts of what it holds
// and markers for what is current, selected or last picked. The labels come from the section
// "StructureStrings" of the menu ini file, with built-in defaults.
#include "model/model.h"
#include "model/sub_tool_codes.h"
#include "model/model_hooks.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

static const size_t kLabelSize = 32;   // 31 characters usable
static const size_t kHeaderSize = 72;  // 71 characters usable
static const size_t kLineSize = 1024;

// The labels in the order of the ini keys.
enum {
  kLabelHeader,
  kLabelCurrent,
  kLabelSelected,
  kLabelElements,
  kLabelPolygon,
  kLabelHole,
  kLabelConstructor,
  kLabelCnstrPoint,
  kLabelPp,
  kLabelPh,
  kLabelPv,
  kLabelLast,
  kLabelBuilding,
  kLabelFloor,
  kLabelSlab,
  kLabelWall,
  kLabelRoof,
  kLabelObject,
  kLabelCount
};
static const int kFirstKindLabel = kLabelBuilding;

static const char* const kKeys[kLabelCount] = {
    "Header", "Current",  "Selected", "elements", "Polygon", "Hole",
    "Constructor", "Constructor point", "pp", "ph", "pv", "Last",
    "Building", "Floor", "Slab", "Wall", "Roof", "Object"};
static const char* const kDefaults[kLabelCount] = {
    "<<< Structure of the Model >>>", "Current",  "Selected", "elements", "Polygon", "Hole",
    "Constructor", "Constructor point", "pp", "ph", "pv", "Last",
    "Building", "Floor", "Slab", "Wall", "Roof", "Object"};
static const char kDefaultLetters[6] = {'B', 'F', 'S', 'W', 'R', 'O'};

static char Header[kHeaderSize] = "<<< Structure of the Model >>>";
static char Labels[kLabelCount][kLabelSize];
static char Letters[6] = {'B', 'F', 'S', 'W', 'R', 'O'};
static bool LabelsReady = false;

// Descendant counts: buildings, floors, slabs, walls, roofs, objects.
static int Descendants[6];
// Part counts of one element's polygon chain.
static int PartPolys, PartHoles, PartVertices;

static char Line[kLineSize];

// Copies a value into a slot, cut at the slot's size.
static void SetSlot(char* slot, size_t size, const char* value) {
  snprintf(slot, size, "%s", value);
}

static void EnsureLabels() {
  if (LabelsReady) return;
  for (int i = 0; i < kLabelCount; ++i) SetSlot(Labels[i], kLabelSize, kDefaults[i]);
  SetSlot(Header, kHeaderSize, kDefaults[kLabelHeader]);
  memcpy(Letters, kDefaultLetters, sizeof Letters);
  LabelsReady = true;
}

static const char* Label(int index) {
  EnsureLabels();
  return index == kLabelHeader ? Header : Labels[index];
}

void ResetStructureStrings() {
  LabelsReady = false;
  EnsureLabels();
}

void LoadStructureStrings(const char* iniFile) {
  EnsureLabels();
  if (!iniFile) return;
  char value[260];
  for (int i = 0; i < kLabelCount; ++i) {
    value[0] = 0;
    GetPrivateProfileStringA("StructureStrings", kKeys[i], "", value, sizeof value, iniFile);
    if (!value[0]) continue;
    if (i == kLabelHeader) {
      SetSlot(Header, kHeaderSize, value);
    } else if (i < kFirstKindLabel) {
      SetSlot(Labels[i], kLabelSize, value);
    } else {
      Letters[i - kFirstKindLabel] = value[0];
      SetSlot(Labels[i], kLabelSize, value[1] == '+' ? value + 2 : value);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The line buffer
// ---------------------------------------------------------------------------------------------

__attribute__((format(printf, 1, 2))) static void Append(const char* format, ...) {
  size_t used = strlen(Line);
  if (used + 1 >= kLineSize) return;
  va_list args;
  va_start(args, format);
  vsnprintf(Line + used, kLineSize - used, format, args);
  va_end(args);
}

static void StartLine(int indent) {
  if (indent < 0) indent = 0;
  if ((size_t)indent >= kLineSize) indent = (int)kLineSize - 1;
  memset(Line, ' ', (size_t)indent);
  Line[indent] = 0;
}

static void WriteLine() { TraceToWindow("%s", Line); }

// ---------------------------------------------------------------------------------------------
// Counting
// ---------------------------------------------------------------------------------------------

static int CountKind(Node* node) {
  switch (NodeKind(node)) {
    case kKindBuild: ++Descendants[0]; break;
    case kKindFloor: ++Descendants[1]; break;
    case kKindSlab: ++Descendants[2]; break;
    case kKindWall: ++Descendants[3]; break;
    case kKindRoof: ++Descendants[4]; break;
    case kKindObjct: ++Descendants[5]; break;
    default: break;
  }
  return 1;
}

void CountDescendants(Node* node) {
  memset(Descendants, 0, sizeof Descendants);
  DoAllNodeStruct(node, CountKind, 0xFF, kWalkThisOnly);
}

static int CountCellsOf(const POLY* p) {
  int n = 0;
  for (const EDGE* e = p->edges; e; e = e->next) ++n;
  return n;
}

static int CountParts(Node* element) {
  POLY** chain = PolyChainOf(element);
  if (!chain) return 1;
  for (Node* n = *chain; n; n = NextSibling(n)) {
    POLY* p = static_cast<POLY*>(n);
    ++PartPolys;
    PartVertices += CountCellsOf(p);
    for (Node* h = p->chain; h; h = NextSibling(h)) {
      ++PartHoles;
      PartVertices += CountCellsOf(static_cast<POLY*>(h));
    }
  }
  return 1;
}

void AppendElemCounts(Node* node, int mode, int indent, int labelIndex, int kindMask) {
  if (labelIndex >= 0) {
    StartLine(indent);
    Append("%s", Label(labelIndex));
  }
  Append("(L%d)", node->attr);
  PartPolys = PartHoles = PartVertices = 0;
  DoAllNodeStruct(node, CountParts, kindMask, kWalkThisOnly);
  if (mode & kListHoleCounts)
    Append("(%s %d/%d)", Label(kLabelPh), PartPolys, PartHoles);
  else if (mode & kListVertexCounts)
    Append("(%s %d/%d)", Label(kLabelPv), PartPolys, PartVertices);
  else
    Append("(%s %d)", Label(kLabelPp), PartPolys);
}

// ---------------------------------------------------------------------------------------------
// The tree listing
// ---------------------------------------------------------------------------------------------

static void AppendCurrent(bool current) {
  if (current) Append(" %s", Label(kLabelCurrent));
}

// The line of one node; false for a kind without a line.
static bool BuildTreeLine(Node* node, int indent, int mode) {
  StartLine(indent);
  switch (NodeKind(node)) {
    case kKindBuild:
      CountDescendants(node);
      Append("%s [%c%d+%c%d+%c%d+%c%d+%c%d]", Label(kLabelBuilding), Letters[1],
             Descendants[1], Letters[2], Descendants[2], Letters[3], Descendants[3], Letters[4],
             Descendants[4], Letters[5], Descendants[5]);
      AppendCurrent(node == CurBuild);
      return true;
    case kKindFloor:
      CountDescendants(node);
      Append("%s(%d) [%c%d+%c%d+%c%d+%c%d]", Label(kLabelFloor),
             static_cast<FLOOR*>(node)->number, Letters[2], Descendants[2], Letters[3],
             Descendants[3], Letters[4], Descendants[4], Letters[5], Descendants[5]);
      AppendCurrent(node == CurFloor);
      return true;
    case kKindSlab:
      CountDescendants(node);
      AppendElemCounts(node, mode, indent, kLabelSlab, kMaskSlab);
      Append(" [%c%d+%c%d+%c%d]", Letters[3], Descendants[3], Letters[4], Descendants[4],
             Letters[5], Descendants[5]);
      AppendCurrent(node == CurSlab);
      return true;
    case kKindWall:
      AppendElemCounts(node, mode, indent, kLabelWall, kMaskWall);
      return true;
    case kKindRoof:
      AppendElemCounts(node, mode, indent, kLabelRoof, kMaskRoof);
      return true;
    case kKindObjct: {
      OBJCT* o = static_cast<OBJCT*>(node);
      Append("%s", Label(kLabelObject));
      if (o->libName && o->libName->item) Append(" %s", static_cast<const char*>(o->libName->item));
      AppendElemCounts(node, mode, indent, -1, kMaskObjct);
      return true;
    }
    case kKindCnstr:
      AppendElemCounts(node, mode, indent, kLabelConstructor, kMaskCnstr);
      return true;
    case kKindCvrtx: {
      int points = 0;
      for (LINK* l = static_cast<CVRTX*>(node)->points; l; l = l->next) ++points;
      Append("%s(vv %d)", Label(kLabelCnstrPoint), points);
      return true;
    }
    default:
      return false;
  }
}

void ListTree(Node* node, int indent, int mode) {
  EnsureLabels();
  for (Node* n = node; n; n = NextSibling(n)) {
    if (BuildTreeLine(n, indent, mode)) WriteLine();
    if (n->child) ListTree(n->child, indent + 2, mode & ~kListNodeAlone);
    if (mode & kListNodeAlone) break;
  }
}

// ---------------------------------------------------------------------------------------------
// The selection listing
// ---------------------------------------------------------------------------------------------

int ClearListMark(Node* polygon) {
  polygon->state &= (uint8_t)~kStateMark;
  return 0;
}

static const char* StructKindText(const Node* node) {
  switch (NodeKind(node)) {
    case kKindNull: return "Head  ";
    case kKindParcl: return "Parcel";
    case kKindBuild: return Label(kLabelBuilding);
    case kKindFloor: return Label(kLabelFloor);
    case kKindSlab: return Label(kLabelSlab);
    case kKindWall: return Label(kLabelWall);
    case kKindRoof: return Label(kLabelRoof);
    case kKindObjct: return Label(kLabelObject);
    case kKindCnstr: return Label(kLabelConstructor);
    case kKindCvrtx: return Label(kLabelCnstrPoint);
    case kKindPoly:
      return (node->attr & kPolyHole) ? Label(kLabelHole) : Label(kLabelPolygon);
    default: return "?";
  }
}

static const char* Marker(const Node* node) {
  if ((node->state & kStateSelected) && (node->state & kStateVrtxSelected)) return "->";
  if (node->state & kStateSelected) return "=>";
  return "";
}

int PrintStructLine(Node* node) {
  EnsureLabels();
  if (NodeKind(node) == kKindPoly && (node->state & kStateMark)) return 0;
  Node* pickNode = nullptr;
  POLY* pickPoly = nullptr;
  GetPickState(&pickNode, &pickPoly);
  char details[64] = "";
  bool last = false;
  int kind = NodeKind(node);
  if (kind == kKindPoly) {
    POLY* p = static_cast<POLY*>(node);
    last = p == pickPoly;
    if ((p->state & kStateSelected) && (p->state & kStateVrtxSelected)) {
      int selected = 0, all = 0;
      for (EDGE* e = p->edges; e; e = e->next, ++all)
        if (e->flags & kEdgeSelected) ++selected;
      snprintf(details, sizeof details, " (%d/%d)", selected, all);
    }
  } else {
    last = node == pickNode;
    const double* thickness = ElementThickness(node);
    if (kind == kKindFloor)
      snprintf(details, sizeof details, "(%d)", static_cast<FLOOR*>(node)->number);
    else if (thickness)
      snprintf(details, sizeof details, " (%.3lf)", *thickness);
  }
  int depth = 0;
  for (Node* f = GetFather(node); f; f = GetFather(f)) ++depth;
  const char* lastLabel = Label(kLabelLast);
  int lastWidth = (int)strlen(lastLabel);
  TraceToWindow("%2s %*s %*s%s%s", Marker(node), lastWidth, last ? lastLabel : "", depth * 2,
                " ", StructKindText(node), details);

  if (kind == kKindSlab || kind == kKindWall || kind == kKindRoof || kind == kKindObjct) {
    POLY* first = static_cast<ChainNode*>(node)->chain;
    if (first) {
      bool alike = true;
      for (Node* n = first; n; n = NextSibling(n))
        if ((n->state & kStateVrtxSelected) ||
            (n->state & kStateSelected) != (first->state & kStateSelected))
          alike = false;
      if (alike) {
        int count = 0;
        for (Node* n = first; n; n = NextSibling(n)) {
          ++count;
          n->state |= kStateMark;
        }
        TraceToWindow("%2s %*s %*s(%s %d)", (first->state & kStateSelected) ? "=>" : "",
                      lastWidth, "", depth * 2 + 2, " ", Label(kLabelPp), count);
      }
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// The command
// ---------------------------------------------------------------------------------------------

static void ListCurrent(Node* current, int kindLabel) {
  TraceToWindow("\n<<< %s %s >>>\n", Label(kLabelCurrent), Label(kindLabel));
  if (current) ListTree(current, 0, kListNodeAlone);
}

void PrintStructure() {
  EnsureLabels();
  int windowTrace = SetWindowTrace(1);
  switch (HookSubTool()) {
    case kSubPolygons:
    case kSubElements:
    case kSubVertices:
      TraceToWindow("\n<<< %s %s >>>\n", Label(kLabelSelected), Label(kLabelElements));
      DoAllPoly(nullptr, ClearListMark, kIterTree);
      DoAllElemPoly(nullptr, PrintStructLine, kIterTree);
      break;
    case kSubPickBuilding:
      ListCurrent(CurBuild, kLabelBuilding);
      break;
    case kSubPickFloor:
      ListCurrent(CurFloor, kLabelFloor);
      break;
    case kSubPickSlab:
      ListCurrent(CurSlab, kLabelSlab);
      break;
    default: {
      TraceToWindow("\n%s\n", Label(kLabelHeader));
      int mode = 0;
      bool withCnstr = false;
      if (HookSubTool() == kSubCnstrLine) {
        mode = 1;
        withCnstr = true;
      } else if (HookSubTool() == kSubCnstrPoints) {
        mode = 1 | kListVertexCounts;
        withCnstr = true;
      } else if (HookSubTool() == kSubHole) {
        mode = 1 | kListHoleCounts;
      }
      ListTree(ModelHead.child, 0, mode);
      if (withCnstr) ListTree(CnstrHead.child, 0, mode);
      break;
    }
  }
  SetWindowTrace(windowTrace);
}
