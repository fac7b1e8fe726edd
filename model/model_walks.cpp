// Recursive walks of the element tree: RecurPoly and its variants call a function for every
// polygon below a node, DoAllNode for every element chosen by a kind mask; and the small walks
// over sibling chains, LINK lists of polygons and their points, with the flag callbacks that
// walks pass around. Kinds a recursive walk does not know are put to the user.
#include "model/model.h"
#include "model/model_hooks.h"

#include <stdio.h>

static int FlaggedObject = 0;

int InFlaggedObject() { return FlaggedObject; }

static void UnknownType(Node* n, const char* title) {
  char text[64];
  snprintf(text, sizeof text, "Unknown type %d (%s)!", NodeKind(n), KindTag(NodeKind(n)));
  AbortError(text, title);
}

void ForEachSibling(Node* chain, WalkProc fn, int flags) {
  for (Node* n = chain; n; n = NextSibling(n)) {
    fn(n);
    // the polygons of the objects placed on the node
    if ((flags & kWalkDescend) && n->child && NodeKind(n->child) == kKindObjct) {
      for (Node* o = n->child; o; o = NextSibling(o))
        if (NodeKind(o) == kKindObjct) ForEachSibling(static_cast<OBJCT*>(o)->chain, fn, flags);
    }
    if ((flags & kWalkHoles) && NodeKind(n) == kKindPoly)
      ForEachSibling(static_cast<POLY*>(n)->chain, fn, 0);
  }
}

// RecurPoly (all false) and RecurPolyAll (all true: holes and placed objects always, every
// child walked with flags 0).
static void RecurWalk(Node* node, WalkProc fn, int flags, bool all) {
  int polyFlags = all ? kWalkDescend | kWalkHoles : flags;
  bool descend = all || (flags & kWalkDescend);
  int childFlags = all ? 0 : flags & ~kWalkThisOnly;
  for (Node* n = node; n; n = (flags & kWalkThisOnly) ? nullptr : NextSibling(n)) {
    if (IsHead(n)) {
      RecurWalk(n->child, fn, childFlags, all);
      continue;
    }
    switch (NodeKind(n)) {
      case kKindParcl:
      case kKindSlab:
      case kKindWall:
      case kKindRoof:
      case kKindCnstr:
        ForEachSibling(static_cast<ChainNode*>(n)->chain, fn, polyFlags);
        if (descend) RecurWalk(n->child, fn, childFlags, all);
        break;
      case kKindBuild:
      case kKindFloor:
        if (descend) RecurWalk(n->child, fn, childFlags, all);
        break;
      case kKindObjct: {
        int saved = FlaggedObject;
        if (static_cast<OBJCT*>(n)->flags & kObjctFlaggedWalk) FlaggedObject = 1;
        ForEachSibling(static_cast<OBJCT*>(n)->chain, fn, polyFlags);
        if (descend) RecurWalk(n->child, fn, childFlags, all);
        FlaggedObject = saved;
        break;
      }
      case kKindGroup: {
        GROUP* g = reinterpret_cast<GROUP*>(n);
        if (g->groupType == kGroupOfElement)
          fn(static_cast<Node*>(g->item));
        else
          RecurWalk(g->child, fn, flags, all);
        break;
      }
      case kKindPoly:
        fn(n);
        break;
      case kKindCvrtx:
        break;
      default:
        UnknownType(n, "RecurPoly");
        break;
    }
  }
}

void RecurPoly(Node* node, WalkProc fn, int flags) { RecurWalk(node, fn, flags, false); }

void RecurPolyAll(Node* node, WalkProc fn, int flags) {
  RecurWalk(node, fn, flags & kWalkThisOnly, true);
}

void RecurPolyOne(Node* node, WalkProc fn) { RecurPolyAll(node, fn, kWalkThisOnly); }

// DoAllNode (structWalk false) and DoAllNodeStruct. Each sibling chain has its own continue
// value: 1 at the start, then the last result of fn at that level; buildings, floors and slabs
// are descended only while it is non-zero. The structure walk ends at the first zero result.
static int StructResult;

static int NodeWalk(Node* node, WalkProc fn, int mask, int flags, bool structWalk) {
  int goOn = 1;
  int childFlags = flags & ~kWalkThisOnly;
  for (Node* n = node; n; n = (flags & kWalkThisOnly) ? nullptr : NextSibling(n)) {
    if (IsHead(n)) {
      if (!NodeWalk(n->child, fn, mask, flags, structWalk)) return 0;
      continue;
    }
    int bit;
    int below;  // the mask bits that make the walk go below a matched or passed node
    switch (NodeKind(n)) {
      case kKindBuild:
        bit = kMaskBuild;
        below = mask & ~kMaskBuild;
        break;
      case kKindFloor:
        bit = kMaskFloor;
        below = mask & ~(kMaskFloor | kMaskBuild);
        break;
      case kKindSlab:
        bit = kMaskSlab;
        below = mask & (kMaskWall | kMaskRoof | kMaskObjct);
        break;
      case kKindWall:
        bit = kMaskWall;
        below = 0;
        break;
      case kKindRoof:
        bit = kMaskRoof;
        below = 0;
        break;
      case kKindCnstr:
        bit = kMaskCnstr;
        below = 0;
        break;
      case kKindCvrtx:
        bit = kMaskCvrtx;
        below = 0;
        break;
      case kKindObjct:
        bit = kMaskObjct;
        below = 0;
        break;
      default:
        UnknownType(n, "DoAllNode");
        continue;
    }
    if (mask & bit) {
      goOn = fn(n);
      if (structWalk) {
        StructResult = goOn;
        if (!goOn) return 0;
      }
    }
    bool down = NodeKind(n) == kKindObjct ? (flags & kWalkDescend) != 0 : goOn && below;
    if (down && !NodeWalk(n->child, fn, mask, childFlags, structWalk)) return 0;
  }
  return 1;
}

void DoAllNode(Node* node, WalkProc fn, int mask, int flags) {
  NodeWalk(node, fn, mask, flags, false);
}

int DoAllNodeStruct(Node* node, WalkProc fn, int mask, int flags) {
  StructResult = 1;
  NodeWalk(node, fn, mask, flags, true);
  return StructResult;
}

void ForEachPolyLink(LINK* list, int once, WalkProc fn) {
  for (LINK* c = list; c; c = c->next) {
    Node* p = static_cast<Node*>(c->item);
    if (!p || NodeKind(p) != kKindPoly) continue;
    if (once) {
      if (p->state & kStateMark) continue;
      p->state |= kStateMark;
    }
    fn(p);
  }
}

void ForEachPolyPoint(LINK* list, int once, PointProc fn) {
  for (LINK* c = list; c; c = c->next) {
    Node* p = static_cast<Node*>(c->item);
    if (!p || NodeKind(p) != kKindPoly) continue;
    for (EDGE* e = static_cast<POLY*>(p)->edges; e; e = e->next) {
      VRTX* point = e->point;
      if (!point) continue;
      if (once) {
        if (point->flags & kVrtxMark) continue;
        point->flags |= kVrtxMark;
      }
      fn(point);
    }
  }
}

void ClearPolyMarks(POLY* polygon) {
  polygon->state &= (uint8_t)~kStateMark;
  if (polygon->plane) polygon->plane->flags &= (uint8_t)~kPlaneMark;
  for (EDGE* e = polygon->edges; e; e = e->next) {
    e->flags &= (uint8_t)~kEdgeMark;
    if (e->point) e->point->flags &= (uint8_t)~kVrtxMark;
  }
  for (Node* h = polygon->chain; h; h = NextSibling(h)) ClearPolyMarks(static_cast<POLY*>(h));
}

int PolyInLasso(POLY* polygon) {
  if (!HookIsInLassoBox(polygon->screenMin.x, polygon->screenMin.y) &&
      !HookIsInLassoBox(polygon->screenMax.x, polygon->screenMax.y))
    return 0;
  for (EDGE* e = polygon->edges; e; e = e->next)
    if (!HookIsInsideLasso(e->point->proj.x, e->point->proj.y)) return 0;
  return 1;
}

int SetActiveBit(Node* node) {
  node->state |= kStateActive;
  return 0;
}

int ClearActiveBit(Node* node) {
  node->state &= (uint8_t)~kStateActive;
  return 0;
}

int SetMarkBit(Node* node) {
  node->state |= kStateMark;
  return 0;
}

int ClearMarkBit(Node* node) {
  node->state &= (uint8_t)~kStateMark;
  return 0;
}
