// The kxd exchange writer: the least form until the exchange writer is built. It writes
// nothing and says so, so that a conversion asked on the command line fails plainly.
#include "core/core.h"
#include "exchange/exchange.h"

int SaveKxd(int32_t file, int mode) {
  TraceToFile("SaveKxd (handle %d, mode %d): the exchange writer is not built yet\n", (int)file, mode);
  return 0;
}
