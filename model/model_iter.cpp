// The model iterator: a resumable walk that yields the polygons (and, when asked, the holes)
// of a subtree one at a time in tree order, elements before what they hold, under a polygon
// filter, an element callback and the selected-only switch; and the apply-to-all runs that
// hand every polygon to an action instead. The iterator being stepped is published so that a
// filter can ask for the element that owns the polygon it receives.
#include "model/model.h"

ModelIter* CurModelIter = nullptr;

Node* IterElement() { return CurModelIter ? CurModelIter->element : nullptr; }

// The test of a polygon or hole. In apply-to-all mode a polygon that passes the selected-only
// test goes to the filter as the action and is never taken.
static bool Take(ModelIter* it, Node* n) {
  if (it->selectedOnly && !(n->state & kStateSelected)) return false;
  if (it->applyAll) {
    if (it->filter) it->filter(n);
    return false;
  }
  return !it->filter || it->filter(n) != 0;
}

// One polygon of a scanned chain: the polygon itself, else (with holes) its first hole that
// passes. The node taken becomes the current node; null when none is taken.
static Node* ScanPoly(ModelIter* it, Node* p) {
  if (Take(it, p)) {
    it->node = p;
    return p;
  }
  if (!it->holes) return nullptr;
  for (Node* h = static_cast<POLY*>(p)->chain; h; h = NextSibling(h)) {
    if (Take(it, h)) {
      it->node = h;
      it->inHoles = 1;
      return h;
    }
  }
  return nullptr;
}

POLY* IterStep(ModelIter* it, int resume) {
  CurModelIter = it;
  Node* n = it->node;
  bool callbacks = !resume;
  while (n) {
    bool refused = false;
    bool leaf = false;
    if (!IsHead(n)) {
      switch (NodeKind(n)) {
        case kKindParcl:
        case kKindSlab:
        case kKindWall:
        case kKindRoof:
        case kKindObjct:
        case kKindCnstr:
          it->element = n;
          if (!callbacks) break;
          if (it->elementProc && it->elementProc(n)) {
            refused = true;
            break;
          }
          for (Node* p = static_cast<ChainNode*>(n)->chain; p; p = NextSibling(p))
            if (ScanPoly(it, p)) return static_cast<POLY*>(it->node);
          break;
        case kKindBuild:
        case kKindFloor:
          it->element = n;
          if (callbacks && it->elementProc && it->elementProc(n)) refused = true;
          break;
        case kKindCvrtx:
          it->element = n;
          if (callbacks && it->elementProc) it->elementProc(n);
          leaf = true;
          break;
        case kKindPoly:
          if (callbacks && ScanPoly(it, n)) return static_cast<POLY*>(it->node);
          break;
        default:
          it->node = nullptr;
          return nullptr;
      }
    }
    // moving on: down to the first child, else to the next sibling, climbing out of chains
    // that end, never above the root
    Node* next = nullptr;
    if (it->descend && !refused && !leaf && n->child) {
      next = n->child;
    } else {
      Node* m = n;
      while (m != it->root) {
        if (!IsLastSibling(m)) {
          next = m->link;
          break;
        }
        m = m->link;
      }
    }
    n = next;
    it->node = n;
    callbacks = true;
  }
  it->node = nullptr;
  return nullptr;
}

POLY* IterFirst(ModelIter* it, Node* root, WalkProc filter, WalkProc elementProc, int flags) {
  it->root = it->element = it->node = root;
  it->filter = filter;
  it->elementProc = elementProc;
  it->descend = (flags & kIterDescend) != 0;
  it->holes = (flags & kIterHoles) != 0;
  it->selectedOnly = (flags & kIterSelected) != 0;
  it->inHoles = root && NodeKind(root) == kKindPoly && (root->attr & kPolyHole);
  it->applyAll = 0;
  if (!root) return nullptr;
  return IterStep(it, 0);
}

POLY* IterNext(ModelIter* it) {
  CurModelIter = it;
  Node* n = it->node;
  if (!n) return nullptr;
  for (;;) {
    Node* reached = nullptr;
    if (it->holes && !it->inHoles && static_cast<POLY*>(n)->chain) {
      reached = static_cast<POLY*>(n)->chain;
      it->inHoles = 1;
    } else {
      for (;;) {
        if (n == it->root) {
          it->node = nullptr;
          return nullptr;
        }
        if (!IsLastSibling(n)) {
          reached = n->link;
          break;
        }
        if (!it->inHoles) {  // the element of a finished polygon chain: walk on from there
          it->node = n->link;
          return IterStep(it, 1);
        }
        it->inHoles = 0;  // back from the holes to their polygon
        n = n->link;
      }
      if (!reached) {  // the end of a loose chain
        it->node = nullptr;
        return nullptr;
      }
    }
    n = reached;
    if (Take(it, n)) {
      it->node = n;
      return static_cast<POLY*>(n);
    }
  }
}

void DoAllPolyIter(Node* root, WalkProc filter, WalkProc elementProc, int flags) {
  if (!root) return;
  ModelIter* saved = CurModelIter;
  ModelIter it;
  it.root = it.element = it.node = root;
  it.filter = filter;
  it.elementProc = elementProc;
  it.descend = (flags & kIterDescend) != 0;
  it.holes = (flags & kIterHoles) != 0;
  it.selectedOnly = (flags & kIterSelected) != 0;
  it.inHoles = NodeKind(root) == kKindPoly && (root->attr & kPolyHole);
  it.applyAll = 1;
  IterStep(&it, 0);
  CurModelIter = saved;
}

void DoAllPoly(Node* node, WalkProc action, int flags) {
  if (node) {
    DoAllPolyIter(node, action, nullptr, flags);
    return;
  }
  DoAllPolyIter(&ModelHead, action, nullptr, flags);
  DoAllPolyIter(&CnstrHead, action, nullptr, flags);
}

void DoAllElemPoly(Node* node, WalkProc action, int flags) {
  if (node) {
    DoAllPolyIter(node, action, action, flags);
    return;
  }
  DoAllPolyIter(&ModelHead, action, action, flags);
  DoAllPolyIter(&CnstrHead, action, action, flags);
}

void DoAllPolyHoles(Node* node, WalkProc action) {
  DoAllPoly(node, action, kIterTree);
}

void DoAllElemPolyHoles(Node* node, WalkProc action) {
  DoAllElemPoly(node, action, kIterTree);
}
