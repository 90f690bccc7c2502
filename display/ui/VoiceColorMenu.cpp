/*
 * Paints a small picture for each voice, puts the pictures into a pop-up menu and returns the id
 * the user picks. Track builds the menu on its stack, lets Fill add the items and passes it to the
 * function held by TrackerHook, which by default shows the menu and waits. Colours are read from
 * the settings at each Fill, so a changed colour shows the next time the menu opens.
 */
#include "display/ui/VoiceColorMenu.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/window.h>

#include <algorithm>

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/strings/StringTable.h"

namespace {

constexpr long kVoiceText = 24696;
// The colours of voices 1 to 4 follow this option.
constexpr int32_t kVoiceColorBase = 1553;
constexpr int kFallbackItemHeight = 20;

// Voices count from 1, so voice 1 reads option 1554; without settings the colour value is 0.
wxColour VoiceColour(int voice) {
  const IPropertiesOwner* settings = GetAppSettings();
  const COLORREF colour = settings ? settings->GetPropDword(kVoiceColorBase + voice) : 0;
  return wxColour(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

// The item's picture: a check mark on the left for the current voice, the
// voice's colour in a sunken square on the right.
wxBitmap VoiceItemBitmap(int voice, bool checked, int height) {
  wxBitmap bitmap(CVoiceColorMenu::kItemWidth, height);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_MENU)));
  dc.Clear();
  if (checked) {
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_MENUTEXT), 2));
    // The strokes scale with the height: at 20 they run from (3, 10) to (7, 15) and up to (17, 4).
    dc.DrawLine(3, height / 2, height / 3 + 1, height - 5);
    dc.DrawLine(height / 3 + 1, height - 5, height - 3, 4);
  }
  const wxRect square(CVoiceColorMenu::kItemWidth - height, 0, height, height);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(VoiceColour(voice)));
  dc.DrawRectangle(wxRect(square).Deflate(2));
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW)));
  dc.DrawLine(square.GetLeft(), square.GetBottom(), square.GetLeft(), square.GetTop());
  dc.DrawLine(square.GetLeft(), square.GetTop(), square.GetRight(), square.GetTop());
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT)));
  dc.DrawLine(square.GetRight(), square.GetTop(), square.GetRight(), square.GetBottom());
  dc.DrawLine(square.GetRight(), square.GetBottom(), square.GetLeft(), square.GetBottom());
  // The bitmap must leave the context before it is used elsewhere.
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

int ShowPopup(wxWindow& window, wxMenu& menu, wxPoint at) { return window.GetPopupMenuSelectionFromUser(menu, at); }

}  // namespace

CProgramHook<CVoiceColorMenu::TTracker>& CVoiceColorMenu::TrackerHook() {
  static CProgramHook<TTracker> hook{TTracker(ShowPopup)};
  return hook;
}

void CVoiceColorMenu::Fill(wxMenu& menu) const {
  const int metric = wxSystemSettings::GetMetric(wxSYS_MENU_Y);
  // An unknown metric is negative and gives 20. The upper bound of 32 keeps the square within the
  // right half of the item.
  const int height = std::clamp(metric > 0 ? metric : kFallbackItemHeight, 8, kItemWidth / 2);
  for (int voice = 1; voice <= kVoiceCount; ++voice) {
    auto* item = new wxMenuItem(&menu, kFirstItemId + voice - 1,
                                wxString::Format(wxString::FromUTF8(LoadString(kVoiceText)), voice));
    // The picture is set before Append, since some ports do not take a later one. Append gives the
    // menu ownership of the item.
    item->SetBitmap(VoiceItemBitmap(voice, voice == m_current, height));
    menu.Append(item);
  }
}

int CVoiceColorMenu::Track(wxWindow& window, wxPoint at) const {
  wxMenu menu;
  Fill(menu);
  const TTracker tracker = TrackerHook().Get();
  // An empty tracker answers like a menu closed without a choice.
  return tracker ? tracker(window, menu, at) : wxID_NONE;
}
