// The model store's hooks that the exchange formats serve (model/model_hooks.h).
#pragma once

// Fills the model store's hooks into the exchange formats (the data blocks and the units freed
// with the model); start-up calls it, and each file that serves one of them runs it by itself
// when it is part of the program (exchange_data.cpp).
void SetExchangeModelHooks();
