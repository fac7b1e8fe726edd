// Cutting a roof under a horizontal plane: the faces are cut by the plane into pieces below,
// above and in it, each marked with its side, and the section polygons that close the cut are
// made; the roof keeps the pieces below, closed by the section as a flat top, or with the
// section as constructor polygons of their own. A plane that passes by the roof leaves it whole.
#include "tools/tools.h"

#include "display/display.h"
#include "geometry/geometry.h"
#include "interaction/interaction.h"

#include <math.h>

#include <vector>

namespace {

const uint8_t kStateKept = 0x87;  // the state bits a piece takes from its face

std::vector<POLY*> ChainList(POLY* chain) {
  std::vector<POLY*> out;
  for (POLY* p = chain; p; p = static_cast<POLY*>(p->link)) out.push_back(p);
  return out;
}

POLY* ListChain(const std::vector<POLY*>& polys) {
  for (size_t i = 0; i < polys.size(); ++i)
    polys[i]->link = i + 1 < polys.size() ? polys[i + 1] : nullptr;
  return polys.empty() ? nullptr : polys[0];
}

void DeleteEach(const std::vector<POLY*>& polys) {
  for (POLY* p : polys) {
    p->link = nullptr;
    DeletePoly(p);
  }
}

int16_t SideOf(const POLY* p) { return p->edges ? (int16_t)(p->edges->attr & kEdgeSideOn) : 0; }

// A piece of a face: the face's state, flags and the kind of its edge, every vertex marked with
// its side of the plane and the first with the piece's side.
void TakeFaceLooks(POLY* piece, const POLY* face, const PlaneEq* plane, int16_t side) {
  piece->state = (uint8_t)(face->state & kStateKept);
  const uint8_t winding = kPolyWindingA | kPolyWindingB;
  piece->attr = (uint8_t)((face->attr & ~winding) | (piece->attr & winding));
  ClassifyPolyByPlane(piece, plane);
  int16_t kind = face->edges ? (int16_t)(face->edges->attr & kEdgeKindMask) : 0;
  piece->edges->attr =
      (int16_t)((piece->edges->attr & ~(kEdgeSideOn | kEdgeKindMask)) | side | kind);
}

// A section polygon: closed, every vertex marked as lying in the plane, its direction settled.
POLY* SettleSection(POLY* section, const PlaneEq* plane) {
  section->attr |= kPolyClosed;
  for (EDGE* e = section->edges; e; e = e->next)
    e->attr = (int16_t)((e->attr & ~kEdgeSideOn) | kEdgeSideOn);
  int left = RemoveDuplicateVrtx(section->edges);
  if (left < 3) {
    DeletePoly(section);
    return nullptr;
  }
  section->count = left;
  // it faces the way the plane's normal points (up for a roof's flat top)
  double nx = 0, ny = 0, nz = 0;
  for (EDGE* e = section->edges; e; e = e->next) {
    const Vec3& a = e->point->pos;
    const Vec3& b = (e->next ? e->next : section->edges)->point->pos;
    nx += (a.y - b.y) * (a.z + b.z);
    ny += (a.z - b.z) * (a.x + b.x);
    nz += (a.x - b.x) * (a.y + b.y);
  }
  if (nx * plane->a + ny * plane->b + nz * plane->c < 0) section = ReversePoly(section);
  return CleanPolyDirection(section);
}

}  // namespace

POLY* FitRoofOverOutline(LINK* polygons, const PlaneEq* plane) {
  if (!polygons || !plane) return nullptr;
  LINK* cut = CutPolysByPlane(polygons, plane);
  std::vector<POLY*> pieces, sections;
  for (LINK* c = cut; c; c = c->next) {
    POLY* p = static_cast<POLY*>(c->item);
    POLY* face = static_cast<POLY*>(p->link);  // the face it was cut from; none: a section
    p->link = nullptr;
    if (!p->edges) {
      DeletePoly(p);
      continue;
    }
    if (face) {
      TakeFaceLooks(p, face, plane, SideOf(p));
      pieces.push_back(p);
    } else if ((p = SettleSection(p, plane)) != nullptr) {
      sections.push_back(p);
    }
  }
  FreeLinkList(&cut);
  pieces.insert(pieces.end(), sections.begin(), sections.end());
  return ListChain(pieces);
}

POLY* CutRoofUnderPlane(POLY* faces, const PlaneEq* plane, int cover, POLY** sections) {
  if (sections) *sections = nullptr;
  if (!faces || !plane) return faces;
  LINK* list = nullptr;
  std::vector<POLY*> uncut = ChainList(faces);
  for (size_t i = uncut.size(); i-- > 0;) {
    LINK* cell = NewLink();
    if (!cell) {
      FreeLinkList(&list);
      return faces;
    }
    cell->item = uncut[i];
    cell->next = list;
    list = cell;
  }
  POLY* fitted = FitRoofOverOutline(list, plane);
  FreeLinkList(&list);
  std::vector<POLY*> below, above, on;
  for (POLY* p : ChainList(fitted)) {
    int16_t side = SideOf(p);
    if (side == kEdgeSideBelow) {
      below.push_back(p);
    } else if (side == kEdgeSideAbove) {
      above.push_back(p);
    } else if (side == kEdgeSideOn) {
      on.push_back(p);
    } else {
      Unexpected(kMsgRoofUnexpectedPiece);
      p->link = nullptr;
      DeletePoly(p);
    }
  }
  if (below.empty() || above.empty() || on.empty()) {
    // the plane passes by the roof: it stays whole
    DeleteEach(below);
    DeleteEach(above);
    DeleteEach(on);
    return faces;
  }
  DeleteEach(uncut);
  DeleteEach(above);
  std::vector<POLY*> kept;
  for (POLY* p : below) {
    if (p->edges && (p->edges->attr & kEdgeKindMask) == kEdgeKindNoFace) {
      p->link = nullptr;
      DeletePoly(p);
    } else {
      kept.push_back(p);
    }
  }
  if (cover) {
    kept.insert(kept.end(), on.begin(), on.end());
  } else if (sections) {
    *sections = ListChain(on);
  } else {
    DeleteEach(on);
  }
  return ListChain(kept);
}

void MakeSectionCnstrs(POLY* sections) {
  for (POLY* p : ChainList(sections)) {
    p->link = nullptr;
    p->state &= (uint8_t)~kStateActive;
    Node* cnstr = NewCnstrFromPoly(p);
    if (!cnstr) continue;
    if (UndoRecordingOn()) PushUndoElem(cnstr);
    AppendDepthList(p);
  }
}

POLY* CollectRoofOutline(POLY* faces) {
  double height = BuildDefaults.roofFitCut;
  if ((RoofTool.cut & kRoofCutRelative) && RoofTool.base && RoofTool.base->edges) {
    const PLANE* plane = RoofTool.base->plane;
    if (plane && fabs(plane->eq.c) > 1e-5)
      height += -plane->eq.d / plane->eq.c;
    else
      height += RoofTool.base->edges->point->pos.z;
  }
  PlaneEq cut = {0, 0, 1, -height};
  bool cover = (RoofTool.cut & kRoofCutCover) != 0;
  POLY* sections = nullptr;
  POLY* kept = CutRoofUnderPlane(faces, &cut, cover, &sections);
  // without a flat top each section becomes a constructor of its own, made active
  MakeSectionCnstrs(sections);
  return kept;
}
