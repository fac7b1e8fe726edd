// The application of a cut's pieces to the model: the pieces of the side that the cutting
// panel's items choose replace the faces they were cut from (one undo step), the others are
// deleted, and faces the cut took over without replacing have their library link cut. Owns
// ApplyCutLists and ApplyCutResult, which the projection tools call with their two lists, and
// the replacement of faces by their pieces that the dormer uses.
#include "tools/tools.h"

#include <vector>

#include "core/core.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "panels/panels.h"

namespace {

const int kItemSide1 = 4838, kItemSide2 = 4839, kItemBothSides = 4840, kItemDropLeftovers = 4841;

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

// Takes the pieces off a list: each piece's sibling link names its face.
void GroupPieces(LINK** list, int side, std::vector<FacePieces>* faces) {
  for (LINK* l = *list; l; l = l->next) {
    POLY* piece = static_cast<POLY*>(l->item);
    if (!piece) continue;
    POLY* face = static_cast<POLY*>(piece->link);
    piece->link = nullptr;
    PiecesOf(faces, face)->side[side].push_back(piece);
  }
  FreeLinkList(list);
}

void DeletePieces(std::vector<POLY*>* pieces) {
  for (POLY* p : *pieces) DeletePolyQuiet(p);
  pieces->clear();
}

// The face replaced by the pieces (chained in order), which take over its looks; the element
// it belonged to, or null when it could not be replaced.
Node* ReplaceFace(POLY* face, std::vector<POLY*>* pieces) {
  Node* element = face ? GetFather(face) : nullptr;
  if (!element || pieces->empty()) {
    DeletePieces(pieces);
    return nullptr;
  }
  for (size_t i = 0; i + 1 < pieces->size(); ++i) (*pieces)[i]->link = (*pieces)[i + 1];
  POLY* chain = pieces->front();
  CopyPolyLooks(face, chain);
  pieces->clear();
  InsertPolysInModel(face, chain);
  return element;
}

}  // namespace

int ApplyCutLists(LINK* side1, LINK* side2) {
  CloseUndoStep();
  std::vector<FacePieces> faces;
  GroupPieces(&side1, 0, &faces);
  GroupPieces(&side2, 1, &faces);
  // which side remains; side 1 when the panel says nothing (its group default)
  int mode = GetPanelItemState(kItemBothSides) ? 2 : GetPanelItemState(kItemSide2) ? 1 : 0;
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
    Node* element = ReplaceFace(f.face, pieces);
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
