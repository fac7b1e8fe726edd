// The copy of a polygon's exchange data that the copies of its surface attachment take.
#pragma once

#include "exchange/exchange_data_service.h"

// A new block holding a copy of the polygon's exchange data, for a copy of the polygon: null
// when the polygon has none or memory runs out. Like every block it is listed in
// ExchangeBlocks and lives until the model is reset.
ExchangeBlock* MakeExchangeData(const POLY* polygon);
