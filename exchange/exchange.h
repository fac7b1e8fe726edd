// The exchange formats: what other subsystems call. So far the exchange data blocks that the
// importers keep for the model, and the best-fit plane of a polygon.
//
// The face includes one narrow service header per concern; a lower layer includes only the
// service header it needs.
#pragma once

#include <stdint.h>

#include "model/model.h"

#include "exchange/exchange_data_service.h"

// Writes the model as a kxd exchange file into the open file with the mode's parts; 1 when
// written (kxd_writer.cpp).
int SaveKxd(int32_t file, int mode);
