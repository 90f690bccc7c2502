/*
 * Works out where a combo box's list pops up and which rows it shows, and finds the entry that
 * typed text stands for.
 */
#include "midiui/ComboPopUpPlacement.h"

#include <algorithm>
#include <cctype>

TComboPopUpPlace PlaceComboPopUp(const TGfxRect& combo, int32_t clientWidth, int32_t count, int32_t selection,
                                 int32_t itemHeight, const TGfxRect& workArea) {
  TComboPopUpPlace place;
  count = std::max(count, 0);
  place.scrolling = count > kComboPopUpRows;
  place.rows = place.scrolling ? kComboPopUpRows : count;
  place.sliderMax = place.scrolling ? count - kComboPopUpRows : 0;
  const int32_t height = place.rows * itemHeight + 2;
  const int32_t comboCentre = (combo.top + combo.bottom) / 2;
  int32_t top = (combo.top + combo.bottom - height) / 2;
  // A selection outside the list counts as none, and the popup is then centred on the combo.
  const bool selected = selection >= 0 && selection < count;
  // Half the nine rows above the choice, whatever the rows shown; a list
  // scrolls no further than its last full page.
  if (selected) place.topIndex = std::clamp(selection - kComboPopUpRows / 2, 0, place.sliderMax);
  if (selected) {
    const int32_t itemTop = (selection - place.topIndex) * itemHeight;
    // Puts the chosen row's centre on the combo's: with centre 110, rows 16 high and the choice in
    // the fifth visible row, itemTop is 64 and top is 110 - 72 = 38.
    top = comboCentre - (itemTop + itemTop + itemHeight) / 2;
  }
  // Staying within the work area takes precedence over that alignment.
  if (top < workArea.top) top = workArea.top;
  else if (top + height > workArea.bottom) top = workArea.bottom - height;
  const int32_t width = clientWidth + (place.scrolling ? kComboPopUpSliderWidth : 0);
  place.rect = {combo.left, top, combo.left + width, top + height};
  return place;
}

namespace {

std::string Folded(const std::string& text) {
  std::string folded;
  // The cast matters because tolower is undefined for negative char values.
  for (const char c : text) folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const size_t first = folded.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : folded.substr(first);
}

}  // namespace

int32_t FindTypedComboEntry(const std::vector<std::string>& entries, const std::string& typed) {
  const std::string wanted = Folded(typed);
  // Every entry starts with an empty string, so blank input would otherwise pick the first.
  if (wanted.empty()) return -1;
  for (size_t k = 0; k < entries.size(); ++k) {
    if (Folded(entries[k]) == wanted) return static_cast<int32_t>(k);
  }
  // Prefixes come second, so typing "10" finds "10" even when "100" stands before it.
  for (size_t k = 0; k < entries.size(); ++k) {
    if (Folded(entries[k]).starts_with(wanted)) return static_cast<int32_t>(k);
  }
  return -1;
}
