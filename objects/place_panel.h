// The placement panel of library elements: its reset for a newly chosen element and when the
// command states are refreshed.
#pragma once

// Puts the placement tool's panel values and items back to their starting state. The
// placement tool and its panel are not built yet: the call is traced.
void InitPlaceLibElem();
