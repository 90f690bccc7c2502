/*
 * Shows a plug-in's parameters as a column of rows and reuses the rows as the user scrolls. LayOut
 * finds how many rows fit, creates or destroys windows to match, points each row at a parameter
 * and reports the outcome through m_onLayout. A row reads its texts and slider position from the
 * effect in RefreshTexts and writes slider moves back in OnSlider. The rows keep a pointer to the
 * effect inside the plug-in, so the plug-in has to outlive their use of it.
 */
#include "playback/vst/ui/NativeEffectParamsPanel.h"

#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/gfx/GfxTypes.h"
#include "playback/vst/NativeEffectParamsLayout.h"
#include "playback/vst/VstEditor.h"
#include "playback/vst/VstEffect.h"
#include "playback/vst/VstPlugin.h"

namespace {

wxString Utf8(const std::string& text) { return wxString::FromUTF8(text); }

void PlacePiece(wxWindow* piece, const TGfxRect& rect) { piece->SetSize(rect.left, rect.top, rect.Width(), rect.Height()); }

// The toolkit's slider needs more height than a row has: it keeps its
// place's left and right, centred on its place, and the row clips it.
TGfxRect SliderPlace(const TGfxRect& place, int32_t needed) {
  // A place from 4 to 18 with 30 needed gives a top of 4 + (14 - 30) / 2 = -4 and a bottom of 26.
  // A smaller need leaves the place as it is.
  const int32_t height = std::max(place.Height(), needed);
  const int32_t top = place.top + (place.Height() - height) / 2;
  return TGfxRect{place.left, top, place.right, top + height};
}

// The notice a slider event stands for.
int32_t SliderNoticeOf(const wxEventType type) {
  if (type == wxEVT_SCROLL_THUMBTRACK) return kScrollThumbTrack;
  // A release and a settled change both count as the final position.
  if (type == wxEVT_SCROLL_THUMBRELEASE || type == wxEVT_SCROLL_CHANGED) return kScrollThumbPosition;
  if (type == wxEVT_SCROLL_TOP) return kScrollTop;
  if (type == wxEVT_SCROLL_BOTTOM) return kScrollBottom;
  if (type == wxEVT_SCROLL_LINEUP) return kScrollLineUp;
  if (type == wxEVT_SCROLL_LINEDOWN) return kScrollLineDown;
  if (type == wxEVT_SCROLL_PAGEUP) return kScrollPageUp;
  // Of the types the row binds, only page down gets this far.
  return kScrollPageDown;
}

}  // namespace

CNativeEffectParamControls::CNativeEffectParamControls(wxWindow* parent, int id, CVstEffect* effect)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(parent->GetClientSize().x, kParamRowHeight)), m_effect(effect) {
  SetFont(parent->GetFont());
  // The pieces use id + 1 to id + 6, so the ids of neighbouring rows must lie at least 7 apart.
  m_pName = new wxStaticText(this, id + 1, wxString(), wxDefaultPosition, wxDefaultSize,
                             wxALIGN_LEFT | wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
  m_pMinimum = new wxStaticText(this, id + 2, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
  m_pSlider = new wxSlider(this, id + 3, 0, 0, kParamSliderMaximum);
  m_pMaximum = new wxStaticText(this, id + 4, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxALIGN_LEFT | wxST_NO_AUTORESIZE);
  m_pValue = new wxTextCtrl(this, id + 5, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE);
  m_pUnit = new wxStaticText(this, id + 6, wxString(), wxDefaultPosition, wxDefaultSize,
                             wxALIGN_LEFT | wxST_NO_AUTORESIZE);
  for (wxWindow* piece : GetChildren()) piece->SetFont(GetFont());
  Bind(wxEVT_SIZE, &CNativeEffectParamControls::OnSize, this);
  for (const auto& type : {wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED,
                                 wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
                                 wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN}) {
    m_pSlider->Bind(type, &CNativeEffectParamControls::OnSlider, this);
  }
  // The row got its first size before the size handler was bound, so the pieces are placed here.
  Place();
}

void CNativeEffectParamControls::Place() {
  const TParamRowLayout layout = LayoutParamRow(GetClientSize().x, GetClientSize().y);
  PlacePiece(m_pName, layout.name);
  PlacePiece(m_pMinimum, layout.minimum);
  PlacePiece(m_pSlider, SliderPlace(layout.slider, m_pSlider->GetBestSize().y));
  PlacePiece(m_pMaximum, layout.maximum);
  PlacePiece(m_pValue, layout.value);
  PlacePiece(m_pUnit, layout.unit);
}

void CNativeEffectParamControls::OnSize(wxSizeEvent& event) {
  event.Skip();
  Place();
}

// Only stores the index; until RefreshTexts runs, the row still shows the previous parameter.
void CNativeEffectParamControls::SetParameter(int32_t index) { m_parameter = index; }

void CNativeEffectParamControls::RefreshTexts() {
  // A negative index means that the row has no parameter.
  if (!m_effect || m_parameter < 0) return;
  const TParamRowTexts texts = ReadParamRow(*m_effect, m_parameter);
  m_pName->SetLabel(Utf8(texts.name));
  m_pSlider->SetValue(texts.sliderPosition);
  // ChangeValue sends no text event, unlike SetValue.
  m_pValue->ChangeValue(Utf8(texts.display));
  m_pUnit->SetLabel(Utf8(texts.label));
  m_pMinimum->SetLabel(Utf8(texts.minimum));
  m_pMaximum->SetLabel(Utf8(texts.maximum));
}

void CNativeEffectParamControls::ShowDisplay() {
  std::string display;
  // When the display text cannot be read, the field keeps its old one.
  if (m_effect && m_effect->GetParameterDisplay(m_parameter, display)) m_pValue->ChangeValue(Utf8(display));
}

void CNativeEffectParamControls::ShowValue(float value) {
  // Maps 0 to 1 onto the slider's range, rounding to the nearest step. Setting the slider from
  // code sends no scroll event, so the value is not written back to the plug-in.
  m_pSlider->SetValue(static_cast<int>(std::lround(value * kParamSliderMaximum)));
  ShowDisplay();
}

void CNativeEffectParamControls::OnSlider(wxScrollEvent& event) {
  event.Skip();
  if (!m_effect || m_parameter < 0) return;
  // The line and page notices carry no position: the slider has already
  // moved by its step, and its position is what the parameter takes.
  const std::optional<int32_t> notified = SliderPositionOf(SliderNoticeOf(event.GetEventType()), event.GetPosition());
  const int32_t position = notified ? *notified : m_pSlider->GetValue();
  // Divides as a float to keep the fraction: a slider at half its range gives 0.5.
  m_effect->SetParameter(m_parameter, static_cast<float>(position) / kParamSliderMaximum);
  // The text is read back after the change, since the plug-in words its own values.
  ShowDisplay();
  // The plug-in's own editor redraws in its idle time.
  if (CVstEditor* editor = m_effect->GetEditor()) (void)editor->Idle();
}

CNativeEffectParamsPanel::CNativeEffectParamsPanel(wxWindow* parent, int id, CVstPlugin* plugin)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxTAB_TRAVERSAL), m_plugin(plugin) {
  Bind(wxEVT_SIZE, &CNativeEffectParamsPanel::OnSize, this);
}

CVstEffect* CNativeEffectParamsPanel::GetEffect() const { return m_plugin ? &m_plugin->GetEffect() : nullptr; }

int32_t CNativeEffectParamsPanel::CountParameters() const {
  const CVstEffect* effect = GetEffect();
  // An effect without a record counts as having no parameters, which leaves the panel without
  // rows.
  return effect && effect->GetRecord() ? effect->GetRecord()->numParams : 0;
}

void CNativeEffectParamsPanel::LayOut(int32_t first) {
  const int32_t count = CountParameters();
  m_first = std::max(0, first);
  const wxSize client = GetClientSize();
  const int32_t rows = CountParamRows(client.y, m_first, count);
  for (int32_t slot = 0; slot < rows; ++slot) {
    const wxRect place(0, slot * kParamRowHeight, client.x, kParamRowHeight);
    if (static_cast<size_t>(slot) < m_rows.size()) {
      // A row already in place is left alone, which spares it a resize and a new placing of its
      // pieces.
      if (m_rows[slot]->GetRect() != place) m_rows[slot]->SetSize(place);
    } else {
      // Ids go by slot, not by parameter, so they stay the same while the list scrolls.
      auto* row = new CNativeEffectParamControls(this, kParamRowFirstId + kParamRowIdStep * slot, GetEffect());
      row->SetSize(place);
      m_rows.push_back(row);
    }
  }
  while (m_rows.size() > static_cast<size_t>(rows)) {
    // The window is destroyed through the toolkit, as m_rows holds plain pointers; the entry goes
    // at once, so that FindRow cannot meet it.
    m_rows.back()->Destroy();
    m_rows.pop_back();
  }
  for (int32_t slot = 0; slot < rows; ++slot) {
    // With m_first at 5, slot 2 shows parameter 7. The index has to be set before the texts are
    // read.
    m_rows[slot]->SetParameter(m_first + slot);
    m_rows[slot]->RefreshTexts();
  }
  // Reported on each layout, even with no rows, so that the receiver can follow a changed size as
  // well as a scroll.
  if (m_onLayout) m_onLayout(count, rows, m_first);
}

CNativeEffectParamControls* CNativeEffectParamsPanel::FindRow(int32_t index) const {
  // Only rows on screen are searched, so null also means a parameter that is scrolled out of view.
  for (CNativeEffectParamControls* row : m_rows) {
    if (row->GetParameter() == index) return row;
  }
  return nullptr;
}

void CNativeEffectParamsPanel::OnSize(wxSizeEvent& event) {
  event.Skip();
  // Keeps the same first parameter while the number of rows follows the new height.
  LayOut(m_first);
}
