#pragma once
// The small dialogs around scanning: a preview without an image, the next
// page of a run, what to do with the scanned pages, and the advice before a
// scanner is chosen.

#include <wx/dialog.h>

class IPropertiesOwner;
class wxCheckBox;
class wxStaticText;

// Answers of the companions beyond OK (the first button) and Cancel.
enum TScanAnswer : int {
  kAnswerScanBilevel = 4,
  kAnswerFinish = 1024,
  kAnswerOpenInEditor = 1024,
  kAnswerScanNextPage = 1025,
};

// "No image detected": Select driver (OK), Scan in B/W, Cancel.
class CScanBlankPageDlg : public wxDialog {
 public:
  explicit CScanBlankPageDlg(wxWindow* parent);
};

// "Place next page into scanner.": Next Page (OK), Finish, Cancel.
class CScanNextPage : public wxDialog {
 public:
  CScanNextPage(wxWindow* parent, int pagesScanned);
};

// After scanning with the dialog: Save As and Begin Recognition (OK), Open
// Pages in Image Editor, Cancel.
class CPostScanDlg : public wxDialog {
 public:
  explicit CPostScanDlg(wxWindow* parent);
};

// After scanning with the scanner's own window: as CPostScanDlg, and Scan
// Next Page.
class CPostScanUIDlg : public wxDialog {
 public:
  explicit CPostScanUIDlg(wxWindow* parent);
};

// The advice before a scanner is chosen, with "Never show this again".
class CSelectScannerDlg : public wxDialog {
 public:
  explicit CSelectScannerDlg(wxWindow* parent);
  bool NeverShowAgain() const;

 private:
  wxCheckBox* m_never;
};

// Shows the advice when option 214 asks for it, then lets the user pick a
// scanner from those the scanner library lists (kept by name for the
// following scans); scans are made in grey again. 0.
int SelectScanner(IPropertiesOwner& settings, wxWindow* mainWindow);
// Lets the user choose among the scanners SANE lists; true when one was
// chosen (kept by name for the following scans).
bool TWAIN_SelectImageSource(wxWindow* window);
// The choice of scanner itself. 0.
int GearSelectSource(wxWindow* window);
