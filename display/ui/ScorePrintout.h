#pragma once
// The laid-out pages of a score on the printer, each as paper shows it: drawn
// at the printer's resolution as printing paints (no selection, cursor or
// error colours; texts in black unless the print-colours option is on), then
// fitted to the paper with its proportions and centred.

#include <wx/print.h>

#include <memory>

class CScore;
class CScorePages;

class CScorePrintout : public wxPrintout {
 public:
  // The score keeps its pages while the printout lives; the title names the
  // job in the print system's queue.
  explicit CScorePrintout(CScore& score, const wxString& title = "Score");
  ~CScorePrintout() override;
  void OnPreparePrinting() override;
  void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
  bool HasPage(int page) override;
  bool OnPrintPage(int page) override;
  // The laid-out pages of all the score's parts.
  static int CountPages(const CScore& score);

 private:

  CScore& m_score;
  // The pages drawn at the printer's resolution, once it is known.
  std::unique_ptr<CScorePages> m_pages;
};
