// What lower layers ask of the demo recorder about its state: while a demonstration is
// recorded or played back, lists keep an order that does not depend on the user's settings
// (the texture lists sort by the 16-character name).
#pragma once

// bit 0 playing, bit 1 recording; 0 while no demonstration runs.
int GetDemoState();
