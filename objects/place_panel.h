// The placement panel of library elements: its reset for a newly chosen element and when the
// command states are refreshed.
#pragma once

#include <stdint.h>

// Puts the placement tool's panel values and items back to their starting state. The
// placement tool and its panel are not built yet: the call is traced.
void InitPlaceLibElem();

// The item procedure of the placement panels ("putlibobj", "pathlibobj"), bound by name with
// the tool panels. Not built yet: each call is traced and changes nothing.
int32_t Dyn_PutLibObj(int32_t id, int32_t notification, intptr_t data);

// The placement tool's direction follows the working plane's normal, negated when the plane's
// side flag is set; when that flag changes during a placement the tool takes its direction
// again and redraws its rubber. Not built yet: the call is traced.
void PlaceLibElemSideChanged(int negated);
