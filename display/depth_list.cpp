// The depth list: the display list of the current model context, one LINK cell for each
// polygon the view shows, with the pointer hash over its cells. While the hash is ready the
// list is kept in the hash's order, so that a polygon is found and taken out through its
// bucket instead of by walking the list. Polygons leave it before they are deleted or
// changed; a model clearing empties it before any node is freed.
#include "display/display.h"

#include "core/ptr_table.h"
#include "model/model_hooks.h"

#include <string.h>

#include <vector>

#include "modelfile/modelfile.h"

LINK* DepthListHead = nullptr;
int32_t DepthListOrdered = 0;
PtrHash DepthHash = {};

static void* NewDepthCell() { return NewLink(); }
static void FreeDepthCell(void* cell) { FreeLink((LINK*)cell); }

// Every bucket empty; the hash is ready again only for an empty list.
static void EmptyDepthBuckets() { PtrHashEmpty(&DepthHash); }

// LINK begins with its next pointer: the address of DepthListHead is the list's sentinel in
// whatever model context is current. A hash made over an empty list is ready at once.
int InitDepthHash(PtrHash* hash) {
  int made = InitPtrHash(hash, &DepthListHead, 1, NewDepthCell, FreeDepthCell);
  // the hash of another context is made for that context's list, which starts empty
  hash->ready = made && (hash != &DepthHash || !DepthListHead);
  return made;
}

static bool HashInUse() { return DepthHash.buckets && DepthHash.ready; }

void DropDepthHash() {
  EmptyDepthBuckets();
  DepthHash.ready = 0;
}

// A polygon projected for a view has a screen box there that must be cleared.
static void MarkClear(const POLY* polygon) {
  if (polygon->viewStamp) AddToClearRect(&polygon->screenMin, &polygon->screenMax);
}

// Removals of a batch: the polygons leave the list together when the outermost batch ends.
static int RemovalBatches = 0;
static PtrTable<char> BatchRemovals;
static std::vector<const POLY*> BatchRemovalOrder;  // as they came; some may be taken back

static void ForgetBatchRemovals() {
  PtrTableClear(&BatchRemovals);
  BatchRemovalOrder.clear();
}
// Up to this many removals of a batch go one by one through the hash; more, in one pass.
const size_t kRemovalsOneByOne = 64;
// The pass looks up the table slot of the cell this many ahead before it needs it: the slots of
// neighbouring cells lie apart in a large table, and each would keep the pass waiting.
const int kRemovalLookAhead = 8;

static void FetchRemovalSlot(const LINK* cell) {
  __builtin_prefetch(&BatchRemovals.slots[PtrTableFirstSlot(&BatchRemovals, cell->item)]);
}

static void RemoveNow(POLY* polygon) {
  if (HashInUse())
    PtrHashRemove(&DepthHash, polygon);  // not listed: nothing happens
  else
    RemoveLinkOf(&DepthListHead, polygon);
}

void RemoveDepthList(POLY* polygon) {
  if (!polygon) return;
  MarkClear(polygon);
  if (RemovalBatches > 0) {
    bool added = false;
    PtrTablePut(&BatchRemovals, polygon, &added);
    if (added) BatchRemovalOrder.push_back(polygon);
  } else
    RemoveNow(polygon);
}

void BeginDepthRemovals() { ++RemovalBatches; }

void EndDepthRemovals() {
  if (RemovalBatches == 0 || --RemovalBatches > 0) return;
  if (BatchRemovals.keys == 0) {
    ForgetBatchRemovals();
    return;
  }
  if (BatchRemovals.keys <= kRemovalsOneByOne) {
    for (const POLY* p : BatchRemovalOrder)
      if (PtrTableFind(&BatchRemovals, p)) RemoveNow(const_cast<POLY*>(p));
  } else {
    LINK* ahead = DepthListHead;
    for (int k = 0; ahead && k < kRemovalLookAhead; ++k) ahead = ahead->next;
    for (LINK** at = &DepthListHead; *at;) {
      KX_COUNT_WORK(kWorkListCells);
      if (ahead) {
        FetchRemovalSlot(ahead);
        ahead = ahead->next;
      }
      LINK* cell = *at;
      if (PtrTableFind(&BatchRemovals, cell->item)) {
        *at = cell->next;
        FreeLink(cell);
      } else {
        at = &cell->next;
      }
    }
    // the order stays; the buckets are set anew
    if (HashInUse() && !PtrHashRebuild(&DepthHash)) DropDepthHash();
  }
  ForgetBatchRemovals();
}

// The polygon's projection is brought up to date and its screen box redrawn; the model box
// takes the corners of its model box.
void AppendDepthList(POLY* polygon) {
  if (!polygon) return;
  UpdatePolyView(polygon);
  AddToRedrawRect(&polygon->screenMin, &polygon->screenMax);
  // a removal not yet made is taken back: the polygon is still in the list
  if (RemovalBatches > 0 && PtrTableTake(&BatchRemovals, polygon)) {
    ExtendModelBoxBy(polygon);
    return;
  }
  if (HashInUse())
    PtrHashAdd(&DepthHash, polygon);  // a polygon listed already stays as it is
  else
    AppendLinkUnique(&DepthListHead, polygon);
  DepthListOrdered = 0;
  ExtendModelBoxBy(polygon);
}

void ClearDepthList() {
  ForgetBatchRemovals();
  FreeLinkList(&DepthListHead);
  EmptyDepthBuckets();
  if (DepthHash.buckets) DepthHash.ready = 1;
}

// ---- the model store's calls (ModelHooks) ------------------------------------------------------

// From this many returned polygons on, a batch is linked at once and the list put in order
// again.
const int32_t kReturnedBatch = 256;

// The polygons linked behind the list's last cell, in order.
static void LinkAtEnd(void* const* polygons, int32_t count) {
  LINK** tail = &DepthListHead;
  while (*tail) KX_COUNT_WORK(kWorkListCells), tail = &(*tail)->next;
  for (int32_t i = 0; i < count; ++i) {
    LINK* cell = NewLink();
    if (!cell) continue;
    cell->item = polygons[i];
    *tail = cell;
    tail = &cell->next;
  }
}

// Polygons returned from undo storage, none of them listed. While the hash is ready a large
// batch goes into its order at once, sorted by bucket and merged in without a walk over the
// list (a few polygons go in one by one); without the hash the batch is linked at the end.
static void AppendReturnedPolys(void* const* polygons, int32_t count) {
  if (count <= 0) return;
  if (HashInUse() && count < kReturnedBatch) {
    for (int32_t i = 0; i < count; ++i) AppendDepthList(static_cast<POLY*>(polygons[i]));
  } else if (!HashInUse()) {
    LinkAtEnd(polygons, count);
  } else if (!PtrHashAddMany(&DepthHash, polygons, count)) {
    // short of memory: linked at the end, and the list is put in order as a whole
    LinkAtEnd(polygons, count);
    if (!PtrHashRebuild(&DepthHash)) DropDepthHash();
  }
  DepthListOrdered = 0;  // as for a polygon appended alone: the new cells are not in depth order
}

// A model context carries the list and its hash while another context is live.
static void SaveDepthShare(ModelContext* ctx) {
  ctx->depthList = DepthListHead;
  ctx->depthHash = DepthHash;
}
static void RestoreDepthShare(const ModelContext* ctx) {
  DepthListHead = ctx->depthList;
  DepthHash = ctx->depthHash;
}

void SetDepthListModelHooks() {
  ModelHooks.depthInsert = InsertDepthList;
  ModelHooks.depthAppend = AppendDepthList;
  ModelHooks.depthAppendMany = AppendReturnedPolys;
  ModelHooks.depthRemove = RemoveDepthList;
  ModelHooks.depthRemoveListed = [](POLY* polygon) {
    if (DepthListHead) RemoveDepthList(polygon);
  };
  ModelHooks.depthBeginRemovals = BeginDepthRemovals;
  ModelHooks.depthEndRemovals = EndDepthRemovals;
  ModelHooks.depthClear = [] {
    ClearDepthList();
    DepthListOrdered = 1;
  };
  ModelHooks.depthStart = [] { InitDepthHash(&DepthHash); };
  ModelHooks.depthSave = SaveDepthShare;
  ModelHooks.depthRestore = RestoreDepthShare;
  ModelHooks.depthNewContext = [](ModelContext* ctx) { InitDepthHash(&ctx->depthHash); };
  ModelHooks.depthFreeLive = [] {
    FreeLinkList(&DepthListHead);
    FreePtrHash(&DepthHash);
  };
  ModelHooks.depthUnordered = [] { DepthListOrdered = 0; };
}
static const bool DepthListHooksSet = (SetDepthListModelHooks(), true);

// ---- the model set aside while a file is read ---------------------------------------------------

// The list and its hash travel with the model context; the order flag is kept here.
static int32_t KeptDepthOrder[kKeptSlotCount];

static void SetDepthListAside(int slot) {
  KeptDepthOrder[slot] = DepthListOrdered;
  memset(&DepthHash, 0, sizeof DepthHash);  // the kept context holds them
  DepthListHead = nullptr;
  DepthListOrdered = 1;  // an empty list is in order
}

static void DiscardEmptyDepthList() {
  ClearDepthList();
  FreePtrHash(&DepthHash);
}

static void PutDepthListBack(int slot) { DepthListOrdered = KeptDepthOrder[slot]; }

void RegisterDepthListKeptPart() {
  RegisterKeptModelPart(kKeptDepthList, {"depth list", nullptr, SetDepthListAside,
                                         DiscardEmptyDepthList, nullptr, nullptr,
                                         PutDepthListBack});
}
static const bool DepthListKeptPartSet = (RegisterDepthListKeptPart(), true);
