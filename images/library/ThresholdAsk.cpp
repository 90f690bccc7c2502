/*
 * Passes the level through a global hook, read at each call.
 */
#include "images/library/ThresholdAsk.h"

TThresholdAsk AskThresholdHook = nullptr;

int AskThresholdLevel(int initialLevel) { return AskThresholdHook ? AskThresholdHook(initialLevel) : initialLevel; }
