#pragma once
// "Associate Image Files": which page of which scanned image file belongs
// to which page of the score. The opener fills the score pages' records;
// the user loads image files (a PDF file is converted to TIFF first), and
// moves their pages onto score pages one by one, or takes every image away.
// After OK the opener hands the records back to the score.

#include <wx/dialog.h>

#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formatting/associate/ImgList.h"
#include "images/pdf/PdfToTiff.h"

class CPdfConvertWindows;
class CPreviewWnd;
class CScore;
class wxCheckBox;
class wxListBox;
class wxListCtrl;
class wxListEvent;

class CAssociateDlg : public wxDialog {
 public:
  static constexpr int kTemplateId = 207;
  enum : int {
    kIdLoadImage = 1024,
    kIdAssociate = 1025,
    kIdDisassociate = 1026,
    kIdPreview = 1040,
    kIdPreviewWnd = 1119,
    kIdImagePages = 1120,
    kIdScorePages = 1121,
  };
  // The application setting that keeps the Preview box.
  static constexpr int32_t kPreviewSetting = 96;

  explicit CAssociateDlg(wxWindow* parent);
  ~CAssociateDlg() override;

  // A score page's record: (path, image page, page count, part, page).
  void AddRecord(const std::string& path, int32_t imagePage, int32_t pageCount, int32_t part, int32_t page);
  void ClearRecords() { m_records.ClearItems(); }
  const CImgList& GetRecords() const { return m_records; }
  void SetPartCount(int32_t count) { m_nParts = count; }

  int ShowModal() override;

  // Lists every page of the file (a PDF file's TIFF file); false when
  // nothing was added.
  bool AddImageFile(const std::string& path);
  void OnAssociate();
  void OnDisassociate();
  void UpdatePreview();

  wxListCtrl& GetScorePages() const { return *m_scorePages; }
  wxListBox& GetImagePages() const { return *m_imagePages; }
  CPreviewWnd& GetPreview() const { return *m_preview; }

 private:
  void OnInitDialog();
  // One row for each record; false when a row could not be added.
  bool FillPageList();
  void SetRowImageText(long row, const CImgItem& record);
  void OnLoadImage(wxCommandEvent& event);
  void OnButton(wxCommandEvent& event);
  void OnImageSelection(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnPaint(wxPaintEvent& event);
  void FreeImagePages();
  long SelectedRow() const;
  void SelectRow(long row);

  CImgList m_records;
  int32_t m_nParts = 1;
  // One record for each entry of the image page list, in its order.
  std::vector<std::unique_ptr<CImgItem>> m_imageRecords;
  wxListCtrl* m_scorePages;
  wxListBox* m_imagePages;
  CPreviewWnd* m_preview;
  wxCheckBox* m_previewBox;
  wxWindow* m_associate;
  // The PDF conversion's questions and notes.
  std::unique_ptr<CPdfConvertWindows> m_pdfHost;
};

// The score view's "Associate Image Files": the dialog with every page of
// every part, and after OK every record that names an image file's pages
// set as its page's image link (an empty path takes the link away). True
// for OK.
bool AssociateScoreImages(wxWindow* parent, CScore& score);
