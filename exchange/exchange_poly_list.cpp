// The polygon list of an exchange writer: the polygons of the model (and of object trees) that
// the writer converts, gathered at its front and counted.
#include "exchange/exchange.h"

LINK* ExchangePolyList = nullptr;
uint16_t ExchangePolyCount = 0;

void FreeExchangePolyList() {
  FreeLinkList(&ExchangePolyList);
  ExchangePolyCount = 0;
}
