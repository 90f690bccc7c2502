#pragma once
// The two dialogs of a PDF conversion: the note shown while it runs, and the
// question asked when the TIFF file is already there; and the host that shows
// them for a window that converts.

#include <wx/dialog.h>

#include <string>

#include "images/pdf/PdfToTiff.h"

class wxGauge;
class wxRadioButton;

// Modeless, with the pages done and a Cancel button, while the pages render
// on a worker thread.
class CPDFtoTIFFDlg : public wxDialog {
 public:
  CPDFtoTIFFDlg(wxWindow* parent, const std::string& pdfPath, const std::string& tiffPath);
  void ShowPages(int pagesDone, int pageCount);
  bool IsCancelled() const { return m_cancelled; }

 private:
  wxGauge* m_pages = nullptr;
  bool m_cancelled = false;
};

class CPdfToTiffFileExistDlg : public wxDialog {
 public:
  static constexpr int kConvertAgain = 0;
  static constexpr int kUseExisting = 1;

  CPdfToTiffFileExistDlg(wxWindow* parent, const std::string& tiffPath);
  // The radio group's value after the dialog ends.
  int GetChoice() const;

 private:
  wxRadioButton* m_useExisting = nullptr;
};

// A conversion's questions, note and errors as windows over the parent.
class CPdfConvertWindows : public IPdfConvertHost {
 public:
  explicit CPdfConvertWindows(wxWindow* parent) : m_parent(parent) {}
  ~CPdfConvertWindows() override { EndProgress(); }
  CPdfConvertWindows(const CPdfConvertWindows&) = delete;
  CPdfConvertWindows& operator=(const CPdfConvertWindows&) = delete;

  EExistingTiff AskExistingTiff(const std::filesystem::path& tiffPath) override;
  void BeginProgress(const std::filesystem::path& pdfPath, const std::filesystem::path& tiffPath) override;
  void EndProgress() override;
  void ShowError(long stringId, const std::string& detail) override;
  // Shows the pages done and lets the note's Cancel button work; false once
  // it was pressed.
  bool ShowProgress(int pagesDone, int pageCount) override;

 private:
  wxWindow* m_parent;
  CPDFtoTIFFDlg* m_progress = nullptr;
};
