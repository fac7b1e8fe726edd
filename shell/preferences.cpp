// The Preferences property sheet.
#include "shell/setup_dialogs.h"
int ShowPreferences() { return 0; }
