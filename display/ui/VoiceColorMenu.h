#pragma once
// The pop-up menu of the Voice Color command: one item for each of the four
// voices, "Voice 1" to "Voice 4", each with a square of its colour, the
// current voice checked. Choosing one sends its command (300 to 303) to the
// window the menu was shown over.

#include <wx/gdicmn.h>

#include <cstdint>
#include <functional>

#include "platform/hooks/ProgramHook.h"

class wxMenu;
class wxWindow;

class CVoiceColorMenu {
 public:
  static constexpr int kFirstItemId = 300;
  static constexpr int kVoiceCount = 4;
  // The whole item: the check place, then the colour square.
  static constexpr int kItemWidth = 64;

  // Shows the menu over the window at the point (client pixels) until the
  // user chooses or closes it: the id chosen, or wxID_NONE. The program's
  // shows the menu; tests answer in its place.
  using TTracker = std::function<int(wxWindow&, wxMenu&, wxPoint)>;
  static CProgramHook<TTracker>& TrackerHook();

  explicit CVoiceColorMenu(int32_t currentVoice) : m_current(currentVoice) {}
  void Fill(wxMenu& menu) const;
  int Track(wxWindow& window, wxPoint at) const;

 private:
  int32_t m_current;
};
