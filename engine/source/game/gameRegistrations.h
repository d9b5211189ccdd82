#pragma once
// The game's part of the platform's game initialisation: the resource loaders by file extension
// and the console variables the scripts read, the $TypeMasks:: constants above all.

// The loaders for ".dif", ".ter", ".dts", ".md2" and ".atlas", in that order.
void registerResourceExtensions();
// Every $TypeMasks:: constant as a signed 32-bit integer: the platform's masks, then the game's
// ClimableItem, Plank and Rope masks (the rope mask reads "-2147483648"). The last step of game
// initialisation.
void registerGameVariables();
