#pragma once
// How a step of a page's recognition ended.

enum class EStepResult : int { kFailed = 0, kDone = 1 };
