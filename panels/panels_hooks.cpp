// The table of the panels' calls into higher subsystems; empty until they fill it.
#include "panels/panels_hooks.h"

PanelsHookTable PanelsHooks = {};
