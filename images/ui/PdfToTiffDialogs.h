#pragma once
// The two dialogs of a PDF conversion: the note shown while it runs, and the
// question asked when the TIFF file is already there.

#include <wx/dialog.h>

#include <string>

class wxRadioButton;

// Modeless: shown and painted before the conversion blocks the program.
class CPDFtoTIFFDlg : public wxDialog {
 public:
  CPDFtoTIFFDlg(wxWindow* parent, const std::string& pdfPath, const std::string& tiffPath);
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
