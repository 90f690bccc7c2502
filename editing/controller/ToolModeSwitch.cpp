#include "editing/controller/ToolModeSwitch.h"

uint32_t CToolModeSwitch::Toggle(uint32_t flags, uint32_t mode) {
  if ((flags & mode) == 0) {
    m_saved = flags & TEditMode::kExclusive;
    return Set(flags, mode);
  }
  const uint32_t restored = Set(flags, m_saved);
  // The saved modes may hold this one: leaving it then ends in insert mode.
  return (restored & mode) != 0 ? Set(flags, TEditMode::kInsert) : restored;
}

uint32_t CToolModeSwitch::Apply(uint32_t flags, uint32_t mode, bool toggles, ESource source) {
  if (!toggles) return Set(flags, mode);
  if (source == ESource::kChosenButton && (flags & mode) != 0) return flags;
  return Toggle(flags, mode);
}
