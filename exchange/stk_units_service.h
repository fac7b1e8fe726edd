// The imported Struktor units as the model store sees them: their list is freed when the model
// globals are reset.
#pragma once

void FreeStkObjects();
