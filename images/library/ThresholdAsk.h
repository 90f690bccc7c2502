#pragma once
// The loaders can let the user pick the threshold of a grey page. The user
// interface installs the dialog here; without it the automatic level stands.

// Takes the starting level and returns the level to use.
using TThresholdAsk = int (*)(int initialLevel);

extern TThresholdAsk AskThresholdHook;

// The installed hook's answer, or the starting level when none is installed.
int AskThresholdLevel(int initialLevel);
