#pragma once
// How the tool-mode commands change the palette's mode word: of the
// exclusive modes one is on at a time. Setting a mode clears the others.
// Toggling a mode on remembers the modes it replaced, and toggling it off
// goes back to them (insert mode when that would be the same mode again);
// one remembered value serves every toggle, so that Nudge pressed twice
// returns to the mode before it whatever was toggled in between.
//
// A click on the tool button of the mode that is on keeps that mode: the
// button stays chosen, as a chosen tool does, where a toggle would bring
// back a remembered delete mode that the next click on the score obeys.
// Only a key or a menu command turns a toggling mode off.

#include <cstdint>

#include "editing/controller/EditModes.h"

class CToolModeSwitch {
 public:
  // How the command came: a key or menu, or a click on a tool button that
  // showed its mode chosen.
  enum class ESource { kKeyOrMenu, kChosenButton };

  // The mode word after setting the mode.
  static uint32_t Set(uint32_t flags, uint32_t mode) { return (flags & ~TEditMode::kExclusive) | mode; }
  // The mode word after toggling the mode.
  uint32_t Toggle(uint32_t flags, uint32_t mode);
  // The mode word after a mode command: toggles for the toggling modes,
  // sets the others; a toggling mode that is on stays on for a click on its
  // chosen button.
  uint32_t Apply(uint32_t flags, uint32_t mode, bool toggles, ESource source);

  uint32_t GetSaved() const { return m_saved; }

 private:
  // The modes a toggle replaced; insert mode before any toggle.
  uint32_t m_saved = TEditMode::kInsert;
};
