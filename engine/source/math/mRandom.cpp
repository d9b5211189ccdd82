/*
 * Holds the shared generator and rewinds it so later draws repeat.
 */
#include "math/mRandom.h"

MRandomLCG gRandGen;

void resetRandGen() { gRandGen.setSeed(MRandomLCG::DefaultSeed); }
