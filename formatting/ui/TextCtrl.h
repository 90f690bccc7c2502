#pragma once
// The preview of the text-styles dialog: a sample text, or the style's name
// when there is none, drawn in one style of a style array at the style's own
// height on white.

#include <wx/window.h>

#include <string>

class CETextStyleMgr;

class CTextCtrl : public wxWindow {
 public:
  CTextCtrl(wxWindow* parent, int id, wxSize size);

  // The text is UTF-8; the array is the caller's and outlives the preview.
  void SetStyles(const std::string& previewText, const CETextStyleMgr* styles);
  void ShowStyle(int style);
  int GetShownStyle() const { return m_style; }

 private:
  void OnPaint(wxPaintEvent& event);

  std::string m_text;
  const CETextStyleMgr* m_styles = nullptr;
  int m_style = 0;
};
