#pragma once
// "Begin Recognition": the pages to recognise, gathered from image files
// (added by the file dialog or dropped on the dialog; one line a page, a PDF
// file converted to TIFF first), removed, moved, or saved together as one
// TIFF file; a second tab holds the recognition options. On Begin
// Recognition the lines go, headed by an item that names the new score,
// into the page list the caller gave, and the options are stored; Cancel
// stores the options too.

#include <wx/dialog.h>

#include <memory>
#include <string>
#include <vector>

class CPdfConvertWindows;
class CPreviewWnd;
class CRecogItem;
class CRecogList;
class wxBookCtrlEvent;
class wxDropFilesEvent;
class wxListBox;
class wxNotebook;

class CRecognitionDlg : public wxDialog {
 public:
  static constexpr int kTemplateId = 11007;
  enum : int {
    kIdAddFiles = 1024,
    kIdRemove = 1025,
    kIdMoveUp = 1026,
    kIdMoveDown = 1027,
    kIdSaveAs = 1028,
    kIdGroup = 1029,
    kIdPreviewPage = 1040,
    kIdPreview = 1088,
    kIdOptionsNote = 1089,
    kIdPages = 1120,
    kIdTabs = 1167,
    kIdText = 1041,
    kIdTuplets = 1043,
    kIdHymnalFonts = 1046,
    kIdPedals = 1048,
    kIdBowings = 1049,
    kIdOutsideLyrics = 1051,
    kIdOssias = 1055,
    kIdSplitSystems = 1158,
    kIdJoinLabel = 1171,
    kIdLinkLabel = 1172,
    kIdStringsLabel = 1173,
    kIdJoinVoices = 1138,
    kIdPartLinking = 1139,
    kIdStrings = 1140,
    kIdDictionary = 2123,
    kIdTriplets = 2127,
    kIdNoLyrics = 2144,
    kIdNoChords = 2145,
    kIdInstrumentNames = 2181,
    kIdAutoRecognition = 2190,
    kIdPercussion = 2192,
  };
  // The tabs.
  static constexpr int kPreviewTab = 0;
  static constexpr int kOptionsTab = 1;
  // At most this many selected lines move at once.
  static constexpr size_t kMaxMovedLines = 128;

  explicit CRecognitionDlg(wxWindow* parent);
  ~CRecognitionDlg() override;

  // Files whose pages the next Begin Recognition dialog lists when it opens
  // (pages just scanned); each is offered once.
  static void OfferFilesNextTime(std::vector<std::string> files);

  // The list the pages go into on Begin Recognition; null for none.
  void SetOutputList(CRecogList* list) { m_pOutput = list; }
  // wxID_OK when the pages went to the output list, else wxID_CANCEL.
  int DoModal();

  // Every page of one file (a PDF file's TIFF file) as a line; the number
  // of pages added, 0 when none.
  int AddFile(const std::string& path);
  void LoadOptions();
  void SaveOptions();
  void UpdateButtons();

  void OnRemove();
  void OnMoveUp();
  void OnMoveDown();
  // Every listed page into one TIFF file at path (format 0 uncompressed, 1
  // CCITT Group 4), written beside it under a temporary name and renamed
  // over it once complete; then the list holds that file alone. False, the
  // list and any file already there kept, when nothing could be written.
  bool SaveListAs(const std::string& path, int format);
  void OnBeginRecognition();
  void OnCancelDialog();
  void SelectTab(int tab);

  wxListBox& GetPageList() const { return *m_pages; }
  size_t GetLineCount() const { return m_lines.size(); }
  std::string GetLineText(size_t line) const;
  const CRecogItem& GetLineItem(size_t line) const { return *m_lines[line]; }
  CPreviewWnd& GetPreview() const { return *m_preview; }

 private:
  void CreateOptionControls(wxWindow* page);
  void OnInitDialog(wxInitDialogEvent& event);
  void OnButton(wxCommandEvent& event);
  void OnAddFiles();
  void OnSaveAs();
  void OnSelectionChange();
  void OnTabChanged(wxBookCtrlEvent& event);
  void OnDropFiles(wxDropFilesEvent& event);
  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  // The selected lines, ascending.
  std::vector<size_t> SelectedLines() const;
  void AppendLine(std::unique_ptr<CRecogItem> item, const std::string& text);
  void ExchangeLines(size_t a, size_t b);
  void DeleteAllLines();
  // A converted PDF file opened in the image editor: the dialog ends.
  void OpenInImageEditor(const std::string& tiffPath);
  void ShowSelectedPage();
  bool IsChecked(int id) const;
  void SetChecked(int id, bool checked);
  void EnableControl(int id, bool enable);

  CRecogList* m_pOutput = nullptr;
  bool m_begun = false;
  // Each line's page, in the list's order.
  std::vector<std::unique_ptr<CRecogItem>> m_lines;
  wxNotebook* m_tabs = nullptr;
  wxListBox* m_pages = nullptr;
  CPreviewWnd* m_preview = nullptr;
  std::unique_ptr<CPdfConvertWindows> m_pdfHost;
};
