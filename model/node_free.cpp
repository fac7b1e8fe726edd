// Freeing nodes by kind: each element leaves the lists that name it (selection, active, saved
// active, hidden), frees what it owns (its polygons, its names and instance parameters, its
// constructor points), forgets the current-element pointer that named it, and is counted down;
// the terrain goes with its parcels, walls, point array and second terrain.
#include "model/model.h"
#include "model/delete_batch.h"
#include "model/member_upkeep.h"
#include "model/model_hooks.h"
#include "model/current_terrains.h"

void FreeParcel(PARCL* parcel) {
  ForgetElemInLists(parcel);
  DeletePoly(parcel->chain);
  parcel->chain = nullptr;
  if (CurParcel == parcel) CurParcel = nullptr;
  FreeCounted(kCountParcl, parcel);
}

void FreeBuild(BUILD* building) {
  ForgetElemInLists(building);
  if (CurBuild == building) CurBuild = nullptr;
  FreeCounted(kCountBuild, building);
}

void FreeFloor(FLOOR* floor) {
  ForgetElemInLists(floor);
  if (CurFloor == floor) CurFloor = nullptr;
  FreeCounted(kCountFloor, floor);
}

void FreeSlab(SLAB* slab) {
  ForgetElemInLists(slab);
  DeletePoly(slab->chain);
  slab->chain = nullptr;
  if (CurSlab == slab) CurSlab = nullptr;
  FreeCounted(kCountSlab, slab);
}

void FreeWall(WALL* wall) {
  ForgetElemInLists(wall);
  DeletePoly(wall->chain);
  wall->chain = nullptr;
  FreeCounted(kCountWall, wall);
}

void FreeRoof(ROOF* roof) {
  ForgetElemInLists(roof);
  DeletePoly(roof->chain);
  roof->chain = nullptr;
  FreeCounted(kCountRoof, roof);
}

void FreeCnstr(CNSTR* constructor) {
  ForgetElemInLists(constructor);
  DeletePoly(constructor->chain);
  constructor->chain = nullptr;
  FreeCounted(kCountCnstr, constructor);
}

// The child objects form a sibling chain that ends in the last-sibling bit.
void FreeObject(OBJCT* object) {
  if (!object) return;
  ForgetElemInLists(object);
  Node* c = object->child;
  while (c) {
    Node* next = NextSibling(c);
    FreeObject(static_cast<OBJCT*>(c));
    c = next;
  }
  object->child = nullptr;
  RemoveLinkOf(&ObjectList, object);
  DeletePoly(object->chain);
  object->chain = nullptr;
  ReleaseText(object->libName);
  ReleaseText(object->elemName);
  object->libName = object->elemName = nullptr;
  HookFreeInstParams(object);
  FreeCounted(kCountObjct, object);
}

void FreeCvrtx(CVRTX* points) {
  ForgetElemInLists(points);
  if (points->plane) RemoveFromPlane(points, points->plane);
  for (LINK* c = points->points; c; c = c->next) ReleaseVrtx((VRTX*)c->item);
  FreeLinkList(&points->points);
  FreeCounted(kCountCvrtx, points);
}

void FreeTerrain(TRRN* terrain) {
  if (!terrain) return;
  if (terrain->link) WarnOrBeep(9278);
  ForgetElemInLists(terrain);
  Node* c = terrain->child;
  terrain->child = nullptr;
  FreeSiblingChain(c);
  DeletePoly(terrain->walls);  // each wall leaves the depth list on the way
  terrain->walls = nullptr;
  FreeBlock(terrain->points);
  terrain->points = nullptr;
  TRRN* second = terrain->backup;
  terrain->backup = nullptr;
  FreeTerrain(second);
  if (CurrentTerrain == terrain) CurrentTerrain = nullptr;
  if (SecondTerrain == terrain) SecondTerrain = nullptr;
  FreeCounted(kCountTrrn, terrain);
}

void FreeGroupChain(GROUP* head) {
  Node* n = AsNode(head);
  while (n) {
    Node* next = NextSibling(n);
    FreeCounted(kCountGroup, n);
    n = next;
  }
}

void FreePlaneMem(PLANE* plane) {
  ForgetPlaneMarks(plane);
  FreeCounted(kCountPlane, plane);
}

void FreeOrigo(ORIGO* origin) { FreeCounted(kCountOrigo, origin); }

void FreeNodeByKind(Node* node) {
  if (!node) return;
  if (node->child) {
    ReportModelError(kModelErrHasChildren, kModelAtFreeNode);
    ClearSubtree(node);
    return;
  }
  switch (NodeKind(node)) {
    case kKindParcl:
      FreeParcel(static_cast<PARCL*>(node));
      break;
    case kKindBuild:
      FreeBuild(static_cast<BUILD*>(node));
      break;
    case kKindFloor:
      FreeFloor(static_cast<FLOOR*>(node));
      break;
    case kKindSlab:
      FreeSlab(static_cast<SLAB*>(node));
      break;
    case kKindWall:
      FreeWall(static_cast<WALL*>(node));
      break;
    case kKindRoof:
      FreeRoof(static_cast<ROOF*>(node));
      break;
    case kKindObjct:
      FreeObject(static_cast<OBJCT*>(node));
      break;
    case kKindCnstr:
      FreeCnstr(static_cast<CNSTR*>(node));
      break;
    case kKindCvrtx:
      FreeCvrtx(static_cast<CVRTX*>(node));
      break;
    default:
      if (SafeChecking) WarningNumber(9542, NodeKind(node));
      break;
  }
}

// The live counter of an element kind freed with its tree, or -1 for the kinds freed apart.
int ElementCounterOfKind(int kind) {
  return kind >= 0 && kind <= kKindMask ? KindOf(kind).counter : -1;
}
