#pragma once
// The texts that name the steps of the Undo and Redo lists, by the command id
// that opened the step.

#include <cstdint>

// The label of a command id; an empty text for an id without one.
const char* GetUndoLabel(uint32_t commandId);
