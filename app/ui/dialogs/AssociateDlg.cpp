/*
 * Pairs pages of image files with pages of a score through two lists and a preview.
 * AssociateScoreImages copies the score's page images into m_records, runs the dialog modally and
 * writes the records back after OK; Cancel leaves the score as it was. The left list and
 * m_imageRecords run in parallel by index, while a row on the right carries its record's index as
 * item data. Associating moves an entry out of the left list into a record. Records and part count
 * must be set before ShowModal, which fills the right list from them.
 */
#include "app/ui/dialogs/AssociateDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/application/ProgramGlobals.h"
#include "app/application/Varentolio4App.h"
#include "images/gear/GearHandle.h"
#include "images/ui/PdfToTiffDialogs.h"
#include "images/ui/PreviewWnd.h"
#include "platform/paths/PathParts.h"
#include "platform/resources/RcDataResource.h"
#include "platform/strings/NumberedText.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/MessageBox.h"
#include "score/layout/PageImageList.h"
#include "score/model/Score.h"

namespace {

constexpr long kAssociateFilesTitle = 25;
constexpr long kAssociateZidColumn = 66;
// Read through CRcDataResource, unlike the ids around it, which are looked up as strings.
constexpr uint32_t kAssociateFilterResource = 67;
constexpr long kAssociateImageColumn = 68;
constexpr long kAssociatePartPageText = 24731;
constexpr long kAssociatePageText = 24732;
constexpr int kAssociatePreviewSize = 180;

wxString AssociateText(const std::string& text) { return wxString::FromUTF8(text); }

// The pages of a linked file whose image was not read; a file that cannot be
// read still is the page's image.
int32_t LinkedFilePages(const std::string& path) {
  int count = 0;
  // A failed count gives 1 and a count of 0 is raised to 1, so a linked file passes the pageCount
  // test that AssociateScoreImages makes after OK.
  if (CountImagePages(path.c_str(), &count) != 0) return 1;
  return std::max(count, 1);
}

}  // namespace

CAssociateDlg::CAssociateDlg(wxWindow* parent)
    : wxDialog(parent, kTemplateId, "Associate Image Files", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_pdfHost(std::make_unique<CPdfConvertWindows>(this)) {
  auto* images = new wxBoxSizer(wxVERTICAL);
  images->Add(new wxStaticText(this, wxID_ANY, "Select image page to associate:"), 0, wxBOTTOM, 4);
  // The list has no sort style, so entries stay in the order they were appended, which the shared
  // index with m_imageRecords depends on.
  m_imagePages = new wxListBox(this, kIdImagePages, wxDefaultPosition, wxSize(200, 260), 0, nullptr,
                               wxLB_SINGLE | wxLB_HSCROLL);
  images->Add(m_imagePages, 1, wxEXPAND | wxBOTTOM, 6);
  images->Add(new wxButton(this, kIdLoadImage, "&Load Image ->"));

  auto* middle = new wxBoxSizer(wxVERTICAL);
  m_preview = new CPreviewWnd(this, kIdPreviewWnd, wxSize(kAssociatePreviewSize, kAssociatePreviewSize));
  middle->Add(m_preview, 0, wxBOTTOM, 4);
  m_previewBox = new wxCheckBox(this, kIdPreview, "&Preview");
  middle->Add(m_previewBox, 0, wxBOTTOM, 30);
  m_associate = new wxButton(this, kIdAssociate, "&Associate");
  middle->Add(m_associate, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 6);
  middle->Add(new wxButton(this, kIdDisassociate, "Disassociate image to ZID"), 0, wxALIGN_CENTER_HORIZONTAL);

  auto* pages = new wxBoxSizer(wxVERTICAL);
  pages->Add(new wxStaticText(this, wxID_ANY, "Select ZID page to associate:"), 0, wxBOTTOM, 4);
  m_scorePages = new wxListCtrl(this, kIdScorePages, wxDefaultPosition, wxSize(260, 260),
                                wxLC_REPORT | wxLC_SINGLE_SEL);
  pages->Add(m_scorePages, 1, wxEXPAND);

  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(images, 1, wxEXPAND | wxALL, 10);
  top->Add(middle, 0, wxTOP | wxBOTTOM, 10);
  top->Add(pages, 1, wxEXPAND | wxALL, 10);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(top, 1, wxEXPAND);
  column->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
  SetSizerAndFit(column);

  Bind(wxEVT_BUTTON, &CAssociateDlg::OnLoadImage, this, kIdLoadImage);
  Bind(wxEVT_BUTTON, &CAssociateDlg::OnButton, this, kIdAssociate);
  Bind(wxEVT_BUTTON, &CAssociateDlg::OnButton, this, kIdDisassociate);
  // These handlers do not skip the event, so wxDialog's own closing does not run and each must
  // call EndModal itself.
  Bind(wxEVT_BUTTON, &CAssociateDlg::OnOK, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CAssociateDlg::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdatePreview(); }, kIdPreview);
  Bind(wxEVT_LISTBOX, &CAssociateDlg::OnImageSelection, this, kIdImagePages);
  Bind(wxEVT_PAINT, &CAssociateDlg::OnPaint, this);
}

// Defined here because the header only declares CPdfConvertWindows, and unique_ptr needs the
// complete type to delete it.
CAssociateDlg::~CAssociateDlg() = default;

void CAssociateDlg::AddRecord(const std::string& path, int32_t imagePage, int32_t pageCount, int32_t part,
                              int32_t page) {
  (void)m_records.AddItem(path, imagePage, pageCount, part, page);
}

// The list is filled here and not in the constructor, because the records arrive between the two.
// Call it once for a dialog object: FillPageList inserts columns and rows without clearing old
// ones.
int CAssociateDlg::ShowModal() {
  OnInitDialog();
  return wxDialog::ShowModal();
}

void CAssociateDlg::OnInitDialog() {
  m_previewBox->SetValue(g_pApp && g_pApp->GetSettingBool(kPreviewSetting));
  (void)FillPageList();  // a row that cannot be added ends the list there
}

bool CAssociateDlg::FillPageList() {
  m_scorePages->InsertColumn(0, AssociateText(LoadString(kAssociateZidColumn)), wxLIST_FORMAT_LEFT, 80);
  m_scorePages->InsertColumn(1, AssociateText(LoadString(kAssociateImageColumn)), wxLIST_FORMAT_LEFT,
                             m_scorePages->GetClientSize().x - 100);
  for (int32_t index = 0; index < m_records.GetCount(); ++index) {
    const CImgItem& record = *m_records.GetItem(index);
    // A score with one part shows the page alone, one with more shows both numbers. Part and slot
    // count from 0 and are shown from 1, so part 0, slot 2 reads as 1 and 3.
    const std::string text =
        m_nParts < 2 ? LoadStringWithNumbers(kAssociatePageText, {record.slot + 1})
                     : LoadStringWithNumbers(kAssociatePartPageText, {record.part + 1, record.slot + 1});
    const long row = m_scorePages->InsertItem(index, AssociateText(text));
    if (row < 0) return false;
    // OnAssociate and OnDisassociate find the record again through this index.
    m_scorePages->SetItemData(row, static_cast<wxUIntPtr>(index));
    SetRowImageText(row, record);
  }
  SelectRow(0);
  return true;
}

void CAssociateDlg::SetRowImageText(long row, const CImgItem& record) {
  const std::optional<std::string> text = ImgItemEntryText(record);
  if (text) m_scorePages->SetItem(row, 1, AssociateText(*text));
}

long CAssociateDlg::SelectedRow() const {
  return m_scorePages->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

// A row outside the list is ignored, so callers may pass 0 for an empty list or the row after the
// last one.
void CAssociateDlg::SelectRow(long row) {
  if (row < 0 || row >= m_scorePages->GetItemCount()) return;
  m_scorePages->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  m_scorePages->EnsureVisible(row);
}

void CAssociateDlg::OnLoadImage(wxCommandEvent& /*event*/) {
  const std::string filter = CRcDataResource(kAssociateFilterResource, nullptr, 0).GetText();
  wxFileDialog files(this, AssociateText(LoadString(kAssociateFilesTitle)), wxString(), wxString(),
                     AssociateText(filter), wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
  if (files.ShowModal() != wxID_OK) return;
  wxArrayString paths;
  files.GetPaths(paths);
  // The count before loading is the index of the first new entry: with 5 entries listed, the new
  // ones start at 5. When nothing was added, first equals the count and the selection stays.
  const int first = static_cast<int>(m_imagePages->GetCount());
  for (const wxString& path : paths) (void)AddImageFile(path.utf8_string());  // a file that cannot be read adds nothing
  if (first < static_cast<int>(m_imagePages->GetCount())) m_imagePages->SetSelection(first);
  // Selecting from code sends no list box event, so the preview is refreshed by hand.
  UpdatePreview();
}

bool CAssociateDlg::AddImageFile(const std::string& path) {
  std::filesystem::path file(path);
  if (IsPdfPath(file)) {
    std::filesystem::path tiff = TiffPathForPdf(file);
    // A TIFF file already there is used, or kept beside a new conversion.
    if (!ConvertPdfToTiff(file, tiff, *m_pdfHost)) return false;
    // From here on the TIFF stands for the PDF: the records and the list entries name it.
    file = tiff;
  }
  int count = 0;
  // Both lists are still untouched here, so a file that fails leaves no partial entries.
  if (CountImagePages(file.string().c_str(), &count) != 0 || count < 1) return false;
  for (int page = 1; page <= count; ++page) {
    // Pages count from 1 and each record carries the whole count: a file of three pages gives
    // pages 1, 2 and 3, each with pageCount 3.
    auto record = std::make_unique<CImgItem>(CImgItem{file.string(), page, count, 0, 0});
    m_imagePages->Append(AssociateText(*ImgItemEntryText(*record)));
    m_imageRecords.push_back(std::move(record));
  }
  return true;
}

void CAssociateDlg::OnButton(wxCommandEvent& event) {
  if (event.GetId() == kIdAssociate) {
    OnAssociate();
  } else {
    OnDisassociate();
  }
}

void CAssociateDlg::OnAssociate() {
  const int entry = m_imagePages->GetSelection();
  const long row = SelectedRow();
  if (entry == wxNOT_FOUND || row < 0) return;
  CImgItem* record = m_records.GetItem(static_cast<int32_t>(m_scorePages->GetItemData(row)));
  if (!record) return;
  // This reference ends with the erase below, so its fields are copied first. The target's part
  // and slot are left alone, as they say which score page it stands for.
  const CImgItem& image = *m_imageRecords[static_cast<size_t>(entry)];
  record->path = image.path;
  record->page = image.page;
  record->pageCount = image.pageCount;
  SetRowImageText(row, *record);
  // Entry and record go together, or later indexes would name the wrong image. Taking entry 1 of 3
  // leaves two, and index 1 is selected next; after taking the last entry no new one is selected.
  m_imagePages->Delete(static_cast<unsigned>(entry));
  m_imageRecords.erase(m_imageRecords.begin() + entry);
  // The next image page moves up into the place of the one given away.
  if (entry < static_cast<int>(m_imagePages->GetCount())) m_imagePages->SetSelection(entry);
  // Moving the selection down lets repeated clicks pair successive pages. After the last row
  // nothing is selected, and a further click returns early.
  m_scorePages->SetItemState(row, 0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  SelectRow(row + 1);
  UpdatePreview();
}

// Clears the link of every row, whatever is selected. Image pages given away earlier do not return
// to the left list.
void CAssociateDlg::OnDisassociate() {
  for (long row = 0; row < m_scorePages->GetItemCount(); ++row) {
    CImgItem* record = m_records.GetItem(static_cast<int32_t>(m_scorePages->GetItemData(row)));
    if (!record) continue;
    // The page count stays, so that OK takes the page's image away.
    record->page = 0;
    record->path.clear();
    SetRowImageText(row, *record);
  }
  UpdatePreview();
}

void CAssociateDlg::OnImageSelection(wxCommandEvent& /*event*/) { UpdatePreview(); }

void CAssociateDlg::UpdatePreview() {
  const int entry = m_imagePages->GetSelection();
  const CImgItem* image = entry == wxNOT_FOUND ? nullptr : m_imageRecords[static_cast<size_t>(entry)].get();
  if (image && image->pageCount != 0 && m_previewBox->GetValue()) {
    (void)m_preview->ShowFile(image->path.c_str(), image->page);  // a page that cannot be read shows nothing
  } else {
    m_preview->Clear();
  }
}

// m_records is left alone, since AssociateScoreImages still reads it after the dialog has closed.
void CAssociateDlg::FreeImagePages() {
  m_imageRecords.clear();
  m_imagePages->Clear();
}

void CAssociateDlg::OnOK(wxCommandEvent& /*event*/) {
  FreeImagePages();
  if (g_pApp) (void)g_pApp->SetSettingBool(kPreviewSetting, m_previewBox->GetValue());  // unkept, the old choice stays
  EndModal(wxID_OK);
}

void CAssociateDlg::OnCancel(wxCommandEvent& /*event*/) {
  FreeImagePages();
  EndModal(wxID_CANCEL);
}

// Draws an arrow from the right of the Associate button up towards the preview. For a button at x
// 100, y 200, 80 wide and 24 high, the line runs from (186, 212) to (140, 212) and up to (140,
// 180). The loop then fills the head from its tip at y 181 to its base at y 190, where it spans x
// 136 to 145.
void CAssociateDlg::OnPaint(wxPaintEvent& /*event*/) {
  wxPaintDC dc(this);
  dc.SetPen(*wxBLACK_PEN);
  const wxRect button = m_associate->GetRect();
  const int right = button.x + button.width;
  const int middle = (button.x + right) / 2;
  const int centre = button.y + button.height / 2;
  const int top = button.y;
  dc.DrawLine(right + 6, centre, middle, centre);
  dc.DrawLine(middle, centre, middle, top - 20);
  for (int i = 2; i <= 11; ++i) dc.DrawLine(middle - i / 2 + 1, top - 21 + i, middle + i / 2, top - 21 + i);
}

bool AssociateScoreImages(wxWindow* parent, CScore& score) {
  CAssociateDlg dialog(parent);
  std::vector<TPageImageRow> rows;
  score.ListPageImages(rows);
  for (const TPageImageRow& row : rows) {
    // The file is opened only when a path is set and its page count is not known. A page without
    // an image keeps its count, usually the mark that tells it from a page whose image was
    // removed.
    const int32_t count = row.path.empty() || row.pageCount >= 1 ? row.pageCount : LinkedFilePages(row.path);
    dialog.AddRecord(row.path, row.page, count, row.value, row.slot);
  }
  // Must come before ShowModal, because FillPageList picks the row texts by the part count.
  dialog.SetPartCount(score.GetPartCount());
  if (dialog.ShowModal() != wxID_OK) return false;
  const CImgList& records = dialog.GetRecords();
  for (int32_t i = 0; i < records.GetCount(); ++i) {
    const CImgItem& record = *records.GetItem(i);
    // A count of 0 means the page had no image and was given none, so the score is not touched. A
    // page cleared by OnDisassociate keeps its count and passes an empty path.
    if (record.pageCount >= 1) score.SetPartPageImage(record.part, record.slot, record.path, record.page);
  }
  return true;
}
