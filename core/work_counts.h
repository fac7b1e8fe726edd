// Counts of the steps the model's walks take: chain nodes passed, table slots probed, list
// cells passed. A benchmark reads them around an operation to show how its work grows with the
// model, apart from the time that memory adds. They are kept only in a build that defines
// KX_WORK_COUNTS (the counting benchmark compiles its own copy of the model code so); in every
// other build a count compiles to nothing.
#pragma once

#include <stdint.h>

enum WorkCount {
  kWorkChainNodes,   // nodes passed along sibling chains (polygon, hole and child chains)
  kWorkTableProbes,  // slots probed in the pointer tables (core/ptr_table.h)
  kWorkBucketSteps,  // buckets and cells passed in the plane hash and the depth list's hash
  kWorkListCells,    // cells passed along LINK lists (plane members, depth list, lists)
  kWorkCountKinds
};

#ifdef KX_WORK_COUNTS
extern uint64_t WorkCounts[kWorkCountKinds];
#define KX_COUNT_WORK(kind) (++WorkCounts[kind])
#else
#define KX_COUNT_WORK(kind) ((void)0)
#endif
