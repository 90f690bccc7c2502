#pragma once
// A text that works as a link: underlined blue on its parent's background,
// with the hand cursor. A click (press and release inside it) opens the
// link's target; without one, the text itself, as a mail address when it
// holds an '@'.

#include <wx/control.h>

#include <string>

class CLinkStatic : public wxControl {
 public:
  static constexpr int kHandCursor = 219;

  CLinkStatic(wxWindow* parent, wxWindowID id, const wxString& text, const wxPoint& position = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);

  void SetLink(const std::string& target) { m_strLink = target; }
  const std::string& GetLink() const { return m_strLink; }
  // What a click opens now.
  std::string GetOpenTarget() const;
  bool IsPressed() const { return m_bPressed; }

 private:
  void OnPaint(wxPaintEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  wxSize DoGetBestSize() const override;

  std::string m_strLink;
  bool m_bPressed = false;
};
