#pragma once
// The window in which the score view shows its pages: one page below the
// other on a grey ground, at 100 % (the screen's own resolution), drawn by
// the score painter on the paint event's Cairo context.

#include <wx/scrolwin.h>

#include <memory>

class CScoreDocument;
class CScorePages;

class CScoreCanvas : public wxScrolledWindow {
 public:
  // Space around and between pages, in pixels.
  static constexpr int kPageGap = 16;

  CScoreCanvas(wxWindow* parent, CScoreDocument& document);
  ~CScoreCanvas() override;

  // Publishes the score's pages, as the document laid them out, at the
  // screen's resolution.
  void Rebuild();
  // Null while the document holds no score.
  CScorePages* GetPages() const { return m_pages.get(); }
  // Page i's top left corner in the scrolled area (unscrolled pixels).
  wxPoint GetPageOrigin(int i) const;
  double GetDpi() const { return m_dpi; }

 private:
  void OnPaint(wxPaintEvent& event);

  CScoreDocument& m_document;
  std::unique_ptr<CScorePages> m_pages;
  double m_dpi;
};
