// Internal error reporting of the model store: the SAFE checking switch.
#include "model/model.h"

int SafeChecking = 0;
