/*
 * Keeps one shared drum style for the whole program in a function-local slot, so getting never
 * yields null: setting null stores a new empty style.
 */
#include "app/document/CurrentDrumStyle.h"

#include <utility>

#include "instruments/drums/DrumStyle.h"

namespace {

// Reached from the user-interface thread only.
std::shared_ptr<CDrumStyle>& CurrentStyleSlot() {
  static std::shared_ptr<CDrumStyle> style = std::make_shared<CDrumStyle>();
  return style;
}

}  // namespace

std::shared_ptr<CDrumStyle> GetCurrentDrumStyle() { return CurrentStyleSlot(); }

void SetCurrentDrumStyle(std::shared_ptr<CDrumStyle> style) {
  CurrentStyleSlot() = style ? std::move(style) : std::make_shared<CDrumStyle>();
}
