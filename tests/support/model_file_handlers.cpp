// Gives every test program that is not core's own the whole table of model-file section
// handlers and hooks, as start-up gives the program: the model-file code no longer pulls the
// subsystems that register them into a test's link, and a test that saves or reads a model
// must see the same files as the program.
#include "shell/shell.h"

namespace {

const bool handlersSet = (SetModelFileHandlers(), true);

}  // namespace
