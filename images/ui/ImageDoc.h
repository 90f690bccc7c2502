#pragma once
// The image document of the window layer: the framework's document over the
// headless CImageDoc, which asks the user through this class.

#include <wx/docview.h>

#include <memory>

#include "images/document/ImageDoc.h"

class CPDFtoTIFFDlg;

class CImageDocument : public wxDocument, public IImageDocHost {
 public:
  CImageDocument();
  ~CImageDocument() override;

  bool OnOpenDocument(const wxString& path) override;
  bool OnSaveDocument(const wxString& path) override;
  // Saving goes through the document's own format checks and save dialog.
  bool Save() override;
  bool SaveAs() override;
  // Asks as AskToSaveModified does.
  bool OnSaveModified() override;
  bool DeleteContents() override;
  CImageDoc& GetImageDoc() { return *m_doc; }
  const CImageDoc& GetImageDoc() const { return *m_doc; }

  // IImageDocHost
  void ShowMessage(long stringId, bool warning) override;
  std::optional<TSaveDialogAnswer> AskSavePath(const TSaveDialogRequest& request) override;
  bool ConfirmOverwrite(const std::filesystem::path& path) override;
  void OpenDocumentFile(const std::filesystem::path& path) override;
  void UpdateAllViews() override { wxDocument::UpdateAllViews(); }
  void DropViewSelections() override;
  void SetWaitStatus(bool waiting) override;
  void ShowImageToolBars() override {}
  void AddToRecentFiles(const std::filesystem::path& path) override;
  EExistingTiff AskExistingTiff(const std::filesystem::path& tiffPath) override;
  void BeginProgress(const std::filesystem::path& pdfPath, const std::filesystem::path& tiffPath) override;
  void EndProgress() override;
  // The pages done, and the note's Cancel: false once it was pressed.
  bool ShowProgress(int pagesDone, int pageCount) override;
  void ShowError(long stringId, const std::string& detail) override;

 private:
  void OnPageCommand(wxCommandEvent& event);
  void OnEditCommand(wxCommandEvent& event);
  void OnTool(wxCommandEvent& event);
  void OnDialogCommand(wxCommandEvent& event);
  void ShowPageInfo();
  // The threshold dialog until OK or Cancel; Preview shows the page thresholded.
  void ConvertToBilevel();
  void OnPenOrWidth(wxCommandEvent& event);
  void OnUpdateCommand(wxUpdateUIEvent& event);
  bool SaveThrough(const std::filesystem::path& path);
  // The framework's modified flag follows the document's.
  void SyncModified();

  std::unique_ptr<CImageDoc> m_doc;
  // The window goes with Destroy once the conversion ends.
  CPDFtoTIFFDlg* m_progress = nullptr;

  wxDECLARE_DYNAMIC_CLASS(CImageDocument);
  wxDECLARE_EVENT_TABLE();
};
