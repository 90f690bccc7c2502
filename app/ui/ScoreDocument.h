#pragma once
// The document of the score and MIDI templates: the score document itself,
// opened from its file by the file's extension, with its windows numbered
// when it has more than one.

#include <wx/docview.h>

#include <memory>
#include <string>

class CVarentolio4Doc;

class CScoreDocument : public wxDocument {
 public:
  CScoreDocument();
  ~CScoreDocument() override;

  CVarentolio4Doc& GetDoc() { return *m_doc; }

  // By the lower-cased extension: "mid", "midi" and "rmi" as a MIDI file,
  // "zid" as a score file, "xml" as MusicXML; anything else fails without a
  // message (a reader of its own shows why it failed).
  bool OnOpenDocument(const wxString& path) override;
  bool DoSaveDocument(const wxString& path) override;
  void OnChangedViewList() override;
  // Numbers the document's windows 1, 2, ... when there are several, 0 when
  // there is one, and sets their titles again.
  void UpdateFrameCounts();
  // A long job runs on the document: its windows show that they wait.
  bool IsBusy() const;
  void SetBusy(bool busy);
  // The text the view's window adds after its title (the MIDI views name
  // their part or track so).
  void SetViewTitleSuffix(wxView* view, const std::string& suffix);

 private:
  [[nodiscard]] bool OpenByExtension(const std::string& path);

  std::unique_ptr<CVarentolio4Doc> m_doc;

  wxDECLARE_DYNAMIC_CLASS(CScoreDocument);
};
