// Named Plotrik pieces and the Plotrik object library: whether a named piece is saved into its
// library (the user asked once per new element, or once for all pieces of the file), the save
// of its faces and named children as the element, and the instance that then stands for it,
// fitted to the piece's size and placed by the piece's matrix.
#include "exchange/plotrik/plotrik_internal.h"

#include <string.h>

#include <string>
#include <vector>

#include "core/core.h"
#include "model/model.h"
#include "modelfile/modelfile.h"
#include "objects/library_file.h"
#include "objects/objects.h"

namespace {

const double kTiny = 1e-5;
// the group of the library that new elements of Plotrik files are saved into
const char kPlotrikGroup[] = "plotrik";
// the entry flags of an element saved by the reader
const uint8_t kPlotrikEntryFlags = 2;
const MsgFlags kAskFlags = kMsgYesNoCancel | kMsgIconQuestion | kMsgTrace;

// The piece gives up its name and library: it becomes a plain object.
void DropName(PlotrikPiece* piece) {
  piece->library.clear();
  piece->element.clear();
}

void WidenByObject(const OBJCT* object, Vec3* min, Vec3* max) {
  for (POLY* p = object->chain; p; p = NextSiblingPoly(p))
    for (EDGE* e = p->edges; e; e = e->next)
      if (e->point) WidenBox(min, max, &e->point->pos);
  for (Node* c = object->child; c; c = NextSibling(c))
    if (NodeKind(c) == kKindObjct) WidenByObject(static_cast<OBJCT*>(c), min, max);
}

}  // namespace

int DecideLibraryUse(PlotrikPiece* piece) {
  if (Rd->answerAll == kAnswerNoForAll) {
    DropName(piece);
    return kUsePlain;
  }
  int found = LookupLibElement(piece->library.c_str(), piece->element.c_str(), nullptr, nullptr,
                               nullptr);
  if (found == 1) return kUseInstance;
  while (Rd->answerAll != kAnswerYesForAll) {
    int answer = MessageByIdf(kAskFlags, kPkCaption, kPkAskSaveElem, 'ss', piece->element.c_str(),
                              piece->library.c_str());
    if (answer == IDYES) break;
    if (answer == IDCANCEL) {
      int all = MessageByIdf(kAskFlags, kPkCaption, kPkAskSaveAll, 0);
      if (all == IDCANCEL) continue;  // the question for this piece again
      if (all == IDYES) {
        Rd->answerAll = kAnswerYesForAll;
        break;
      }
      Rd->answerAll = kAnswerNoForAll;
    }
    DropName(piece);
    return kUsePlain;
  }
  // a name that the library holds as a group's cannot be an element's
  return found == -3 ? kUseNothing : kUseSave;
}

int SavePieceToLibrary(const PlotrikPiece* piece, OBJCT* made) {
  // the faces and the named children, in the piece's own frame
  LINK* children = nullptr;
  std::vector<Node*> kids;
  for (Node* c = made->child; c; c = NextSibling(c)) kids.push_back(c);
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) AddLinkUnique(&children, *it);
  const ORIGO frame = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  const char* current = GetCurLibraryName();
  std::string keptName = current ? current : "";
  OpenLib* keptLibrary = CurLibrary;
  int saved = StoreNodesAsLibElement(children, made->chain, piece->library.c_str(), kPlotrikGroup,
                                     piece->element.c_str(), kPlotrikEntryFlags, &frame);
  FreeLinkList(&children);
  // the user's current library stays the current one
  SetCurLibraryName(keptName.empty() ? nullptr : keptName.c_str());
  if (keptLibrary && keptLibrary != CurLibrary) MoveLibraryToFront(keptLibrary);
  return saved == 1;
}

OpenedLibElem* OpenPieceElement(const std::string& library, const std::string& element) {
  OBJCT scratch;
  memset(&scratch, 0, sizeof scratch);
  PutText(library.c_str(), &scratch.libName);
  PutText(element.c_str(), &scratch.elemName);
  OpenedLibElem* opened = OpenLibraryElem(&scratch);
  if (scratch.libName) ReleaseText(scratch.libName);
  if (scratch.elemName) ReleaseText(scratch.elemName);
  return opened && opened->root ? opened : nullptr;
}

int InstancePlacement(PlotrikPiece* piece, Matrix4* m) {
  OpenedLibElem* element = OpenPieceElement(piece->library, piece->element);
  if (!element) return 0;
  Vec3 min = {1e10, 1e10, 1e10}, max = {-1e10, -1e10, -1e10};
  WidenByObject(element->root, &min, &max);
  if (min.x > max.x) return 0;  // the element holds nothing to place
  // the element stretched to the piece's size on each axis that has one
  piece->scale = Vec3{1, 1, 1};
  const double* size = &piece->size.x;
  const double* low = &min.x;
  const double* high = &max.x;
  double* scale = &piece->scale.x;
  for (int k = 0; k < 3; ++k) {
    double extent = high[k] - low[k];
    if (extent >= kTiny && size[k] >= kTiny) scale[k] = size[k] / extent;
  }
  Matrix4 mirror, place;
  MirrorMatrix(&mirror, piece->mirror, min, max);
  PlacementMatrix(&place, piece->base, piece->angles, piece->scale);
  const Vec3& origin = element->context.origin.origin;
  place.m[3][0] -= origin.x;
  place.m[3][1] -= origin.y;
  place.m[3][2] -= origin.z;
  MatMultiply(m, &mirror, &place);
  return 1;
}

OBJCT* MakeInstanceObject(const std::string& library, const std::string& element,
                          const Matrix4& m) {
  OpenedLibElem* opened = OpenPieceElement(library, element);
  if (!opened) return nullptr;
  OBJCT* root = opened->root;
  Matrix4 kept = root->matrix;
  root->matrix = m;
  OBJCT* made = CopyInstance(opened);
  root->matrix = kept;
  return made;
}
