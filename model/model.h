// The model store: what other subsystems call.
#pragma once

// SAFE checking: internal errors are shown as boxes and further consistency checks run.
// Read from the "test" option Safe at model start.
extern int SafeChecking;
