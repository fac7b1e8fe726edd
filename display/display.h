// The display pipeline: what other subsystems call. So far the depth list, the display list
// of the current model context that holds every polygon the view shows, with its pointer hash,
// the clear and redraw rectangles of the view, the model box, the view's working frame and the
// view direction that gives the eye side of a plane.
//
// The face includes one narrow service header per concern; a lower layer includes only the
// service header it needs.
#pragma once

#include "model/model.h"
#include "display/view_transform.h"

#include "display/depth_list_service.h"
#include "display/display_modes_service.h"
#include "display/picture_output.h"
#include "display/projection_service.h"
#include "display/redraw_service.h"
#include "display/unexpected_service.h"
#include "display/view_state_block_service.h"

#include "display/depth_order.h"

// Fills the model store's depth-list hooks: the list kept up to date as polygons are made,
// deleted, held and returned by undo, and a model context's share of it saved, restored, made
// and freed, and the list a model file's read left marked for ordering (start-up; also runs by
// itself).
void SetDepthListModelHooks();
// Fills the model files' hooks of polygon views, the full picture and the old view state block
// (start-up; also runs by itself).
void SetViewModelFileHooks();
// Register the display's parts of the model set aside while a model file is read: the depth
// list, the view state (start-up; each also runs by itself).
void RegisterDepthListKeptPart();
void RegisterViewStateKeptPart();
// Sets the hooks of the model store and the geometry kernel that the display serves (the view
// data of polygons, the redraw rectangles, the highlight layer, the drawing requests); start-up
// calls it, and each file that serves one of them runs it by itself when it is part of the
// program (view_projection.cpp).
void SetDisplayModelHooks();
