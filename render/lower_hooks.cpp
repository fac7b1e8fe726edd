// The render subsystem's entries in the hook tables of the lower subsystems.
#include "render/lower_hooks.h"

#include "render/preview_batch_service.h"
#include "render/setup_service.h"

#include "colour/colour_hooks.h"

void SetRenderColourHooks() {
  ColourHooks.setRenderDialogColour = SetRenderDlgColor;
  ColourHooks.beginPreviewBatch = BeginPreviewBatch;
  ColourHooks.renderBatchPreview = RenderBatchPreview;
  ColourHooks.endPreviewBatch = EndPreviewBatch;
}
