// The model store: what other subsystems call. The node records of the model and their kinds,
// the tag table and the live counters, the record allocators and frees, shared points with
// their two reference shares, LINK lists, the threaded element tree under ModelHead and
// CnstrHead, the reports of internal model errors with the SAFE checking switch, the walks
// and the model iterator, the polygon and vertex-list operations, the selection with its
// counts, lists and snapshots, planes with the plane hash, name strings, model contexts, and
// the start, reset and clearing of a model.
//
// The face includes one header per concern: nodes and kinds (nodes.h), the element tree
// (element_tree.h), planes and points (planes.h), the selection (selection.h), undo (undo.h)
// and structure (structure.h).
#pragma once

#include "model/nodes.h"
#include "model/element_tree.h"
#include "model/planes.h"
#include "model/selection.h"
#include "model/structure.h"
#include "model/undo.h"
