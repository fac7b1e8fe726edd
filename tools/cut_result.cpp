// The application of a cut's pieces to the model: the pieces of the side that the cutting
// panel's items choose replace the faces they were cut from (one undo step), the others are
// deleted, faces the cut took over without replacing have their library link cut, and the
// cover pieces become a new element, join the element of the remaining pieces or become
// constructor polygons as the cover panel says. Owns ApplyCut, ApplyCutLists and
// ApplyCutResult, and the replacement of faces by their pieces that the dormer uses.
#include "tools/tools.h"

#include <vector>

#include "colour/colour.h"
#include "core/core.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "panels/panels.h"

namespace {

// The pieces of one face, by side, in the order the lists hold them.
struct FacePieces {
  POLY* face;
  std::vector<POLY*> side[2];
};

FacePieces* PiecesOf(std::vector<FacePieces>* faces, POLY* face) {
  for (FacePieces& f : *faces)
    if (f.face == face) return &f;
  faces->push_back(FacePieces{face, {}});
  return &faces->back();
}

// A piece entering the model carries no side marks of the cut any more.
void ClearSideMarks(POLY* piece) {
  if (piece->edges) piece->edges->attr &= (int16_t)~kEdgeSideOn;
}

// Takes the pieces off a list: each piece's sibling link names its face.
void GroupPieces(LINK** list, int side, std::vector<FacePieces>* faces) {
  for (LINK* l = *list; l; l = l->next) {
    POLY* piece = static_cast<POLY*>(l->item);
    if (!piece) continue;
    POLY* face = static_cast<POLY*>(piece->link);
    piece->link = nullptr;
    ClearSideMarks(piece);
    PiecesOf(faces, face)->side[side].push_back(piece);
  }
  FreeLinkList(list);
}

void DeletePieces(std::vector<POLY*>* pieces) {
  for (POLY* p : *pieces) DeletePolyQuiet(p);
  pieces->clear();
}

// Chains the polygons through their sibling links, in order; the first, or null.
POLY* Chain(const std::vector<POLY*>& polys) {
  for (size_t i = 0; i + 1 < polys.size(); ++i) polys[i]->link = polys[i + 1];
  if (!polys.empty()) polys.back()->link = nullptr;
  return polys.empty() ? nullptr : polys.front();
}

// The face replaced by the pieces (chained in order), which take over its looks, followed by
// the extra polygons (which keep theirs; they join the face's element with it); the element
// it belonged to, or null when it could not be replaced.
Node* ReplaceFace(POLY* face, std::vector<POLY*>* pieces, std::vector<POLY*>* extra = nullptr) {
  Node* element = face ? GetFather(face) : nullptr;
  if (!element || pieces->empty()) {
    DeletePieces(pieces);
    return nullptr;
  }
  POLY* chain = Chain(*pieces);
  CopyPolyLooks(face, chain);
  if (extra && !extra->empty()) {
    pieces->back()->link = Chain(*extra);
    extra->clear();
  }
  pieces->clear();
  InsertPolysInModel(face, chain);
  return element;
}

// The cover panel's element kinds: item, the new element's kind.
struct CoverKind {
  int item;
  int kind;
};
const CoverKind kCoverKinds[] = {{kItemCoverSlab, kKindSlab},
                                 {kItemCoverWall, kKindWall},
                                 {kItemCoverRoof, kKindRoof},
                                 {kItemCoverObject, kKindObjct}};

int16_t DefaultShadeOf(int kind) {
  switch (kind) {
    case kKindSlab: return BuildDefaults.slabShade;
    case kKindWall: return BuildDefaults.wallShade;
    case kKindRoof: return BuildDefaults.roofShade;
    default: return BuildDefaults.objectShade;
  }
}

Node* NewElementOfKind(int kind) {
  switch (kind) {
    case kKindSlab: return NewSlab();
    case kKindWall: return NewWall();
    case kKindRoof: return NewRoof();
    default: return NewObject();
  }
}

// The covers become the polygons of a new element of the kind, each with its kind's shade.
void CoversToNewElement(std::vector<POLY*>* covers, int kind) {
  if (covers->empty()) return;
  Node* element = NewElementOfKind(kind);
  if (!element) {
    DeletePieces(covers);
    return;
  }
  for (POLY* c : *covers) {
    c->shade = DefaultShadeOf(kind);
    c->wire = (uint8_t)PolyWireIndex(c);
    InsertDepthList(c);
  }
  AdoptPolys(element, Chain(*covers));
  covers->clear();
  RegisterAndLink(element);
}

// The covers become the polygons of a new constructor under CnstrHead.
void CoversToConstructor(std::vector<POLY*>* covers) {
  if (covers->empty()) return;
  CNSTR* cnstr = NewCnstr();
  if (!cnstr) {
    DeletePieces(covers);
    return;
  }
  for (POLY* c : *covers) c->attr |= kPolyCnstr;
  AdoptPolys(cnstr, Chain(*covers));
  covers->clear();
  LinkChild(&CnstrHead, cnstr);
  RegisterNewElem(cnstr);
}

POLY* FirstPolyOf(Node* element) {
  POLY** chain = element ? PolyChainOf(element) : nullptr;
  return chain ? *chain : nullptr;
}

}  // namespace

int ApplyCut(LINK* side1, LINK* side2, LINK* covers) {
  CloseUndoStep();
  // which side remains; side 1 when the panel says nothing (its group default)
  int mode = GetPanelItemState(kItemBothSides) ? 2 : GetPanelItemState(kItemSide2) ? 1 : 0;
  bool makeCovers = covers && !GetPanelItemState(kItemCoverNone);
  std::vector<POLY*> elementCovers, cnstrCovers;
  for (LINK* l = covers; l; l = l->next) {
    POLY* cover = static_cast<POLY*>(l->item);
    if (!cover) continue;
    if (!makeCovers) {
      cover->link = nullptr;
      DeletePolyQuiet(cover);
      l->item = nullptr;
      continue;
    }
    if (cover->link) {
      // a selected face lying in the plane: it goes with the side that remains
      LINK* cell = NewLink();
      if (!cell) {
        cover->link = nullptr;
        DeletePolyQuiet(cover);
        l->item = nullptr;
        continue;
      }
      cell->item = cover;
      LINK** list = mode == 0 ? &side1 : &side2;
      cell->next = *list;
      *list = cell;
      l->item = nullptr;
      continue;
    }
    ClearSideMarks(cover);
    if (GetPanelItemState(kItemCoverCnstr) || !(cover->attr & kPolyClosed)) {
      cnstrCovers.push_back(cover);
    } else {
      elementCovers.push_back(cover);
    }
    l->item = nullptr;
  }
  FreeLinkList(&covers);
  if (!elementCovers.empty() || !cnstrCovers.empty()) SetActive(nullptr);

  std::vector<FacePieces> faces;
  GroupPieces(&side1, 0, &faces);
  GroupPieces(&side2, 1, &faces);
  int keep = mode == 0 ? 0 : 1;
  // covers joining the element of the remaining pieces, when those come from one element
  Node* joined = nullptr;
  if (!elementCovers.empty() && GetPanelItemState(kItemCoverJoin)) {
    bool several = false;
    for (FacePieces& f : faces) {
      if (f.side[keep].empty() || !f.face) continue;
      Node* element = GetFather(f.face);
      if (joined && element != joined) several = true;
      if (!joined) joined = element;
    }
    POLY* first = several ? nullptr : FirstPolyOf(joined);
    if (!first) {
      joined = nullptr;
      CoversToNewElement(&elementCovers, kKindObjct);
    } else {
      for (POLY* c : elementCovers) {
        c->shade = first->shade;
        c->wire = first->wire;
      }
    }
  } else {
    for (const CoverKind& k : kCoverKinds)
      if (GetPanelItemState(k.item)) CoversToNewElement(&elementCovers, k.kind);
    if (!elementCovers.empty()) CoversToNewElement(&elementCovers, kKindObjct);
  }
  CoversToConstructor(&cnstrCovers);

  bool dropLeftovers = GetPanelItemState(kItemDropLeftovers) != 0;
  // the faces that the cut takes over: the collected selection, unless leftovers are dropped
  LINK* taken = nullptr;
  if (!dropLeftovers) {
    taken = SelPolyHead;
    SelPolyHead = nullptr;
  }
  Node* lastElement = nullptr;
  int replaced = 0;
  auto replace = [&](FacePieces& f, std::vector<POLY*>* pieces) {
    Node* owner = f.face ? GetFather(f.face) : nullptr;
    std::vector<POLY*>* extra = joined && owner == joined ? &elementCovers : nullptr;
    Node* element = ReplaceFace(f.face, pieces, extra);
    if (!element) return;
    lastElement = element;
    ++replaced;
    RemoveLinkOf(&taken, f.face);
    RemoveLinkOf(&SelPolyHead, f.face);  // a replaced face is no longer in the model
  };
  if (mode == 2) {
    for (FacePieces& f : faces) {
      if (f.side[0].empty()) continue;
      f.side[0].insert(f.side[0].end(), f.side[1].begin(), f.side[1].end());
      f.side[1].clear();
      replace(f, &f.side[0]);
    }
    for (FacePieces& f : faces)
      if (!f.side[1].empty()) replace(f, &f.side[1]);
  } else {
    for (FacePieces& f : faces) {
      if (!f.side[mode].empty()) replace(f, &f.side[mode]);
      DeletePieces(&f.side[1 - mode]);
    }
  }
  DeletePieces(&elementCovers);  // covers whose element took no piece (not expected)
  // any piece left is deleted; faces taken over but not replaced lose their library link
  for (FacePieces& f : faces) {
    DeletePieces(&f.side[0]);
    DeletePieces(&f.side[1]);
  }
  for (LINK* l = taken; l; l = l->next)
    if (l->item) CutLibLinkUndoable(static_cast<Node*>(l->item));
  FreeLinkList(&taken);
  if (lastElement) WeldModelPoints(lastElement);
  SetHilightColor(0);
  ShowHilight();
  return replaced;
}

int ApplyCutLists(LINK* side1, LINK* side2) { return ApplyCut(side1, side2, nullptr); }

Node* ReplaceFacesByPieces(LINK** list, int* replaced) {
  std::vector<FacePieces> faces;
  GroupPieces(list, 0, &faces);
  Node* lastElement = nullptr;
  for (FacePieces& f : faces) {
    Node* element = ReplaceFace(f.face, &f.side[0]);
    if (!element) continue;
    lastElement = element;
    if (replaced) ++*replaced;
    RemoveLinkOf(&SelPolyHead, f.face);
  }
  return lastElement;
}

int ApplyCutResult(int flag, LINK* inside, LINK* outside) {
  (void)flag;  // the cut option of the projection panel changes nothing here
  return ApplyCutLists(inside, outside);
}
