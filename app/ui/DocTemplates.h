#pragma once
// The document templates and the functions that walk them. A template claims
// files by the extensions of its filter string, several of them at once;
// templates are asked in the order they were made (score, MIDI, image), and
// each has a bit of that order for the mask functions.

#include <wx/docview.h>

#include <string>

class CPart;
class CScoreDocument;

class CMultiExtDocTemplate : public wxDocTemplate {
 public:
  // The confidence of MatchDocType.
  static constexpr int kMaybeForeign = 3;
  static constexpr int kExtensionMatch = 4;
  static constexpr int kAlreadyOpen = 5;

  // docStrings: window title, document name, new-file name, filter name,
  // filter extensions (";" between them), file type id, file type name,
  // separated by '\n'. mask: the template's bit (1 score, 2 MIDI, 4 image).
  CMultiExtDocTemplate(wxDocManager* manager, int resourceId, const std::string& docStrings, wxClassInfo* document,
                       wxClassInfo* view, int mask);

  // kAlreadyOpen with the open document of that path (case ignored),
  // kExtensionMatch when the path's extension is one of the template's, else
  // kMaybeForeign; document is null unless the file is open.
  virtual int MatchDocType(const std::string& path, wxDocument** document);
  // One of the document strings; empty when there is no such string.
  std::string GetDocString(int index) const;
  int GetResourceId() const { return m_resourceId; }
  int GetMask() const { return m_mask; }

  // The frames of documents of a template are made by their views.
  bool FileMatchesTemplate(const wxString& path) override;

 private:
  int m_resourceId;
  std::string m_docStrings;
  int m_mask;
};

// The score template.
class CVarentolioMultiDocTemplate : public CMultiExtDocTemplate {
 public:
  using CMultiExtDocTemplate::CMultiExtDocTemplate;

  // A new score document in a window of its own, a copy of the source's
  // score (only the part, when one is given) with its options, titled as
  // an untitled document; null, after telling the user, when it cannot be
  // made.
  CScoreDocument* CreateDocumentFrom(CScoreDocument& source, const CPart* part);

  // Untitled documents made so far; the next is numbered one more.
  int m_nUntitledCount = 0;
};

// The document strings of the three templates.
inline constexpr char kZidDocStrings[] = "\nZID\nZID\nZID Files (*.zid)\n.zid\nzidfile\nVovavivo Ruzidove Zadara";
inline constexpr char kMidiDocStrings[] = "\n Mid\nMid Document\nMIDI (*.mid;*.rmi)\n.mid;.midi;.rmi\nMid.Document\nMidi Document";
inline constexpr char kImageDocStrings[] = "\n Image\nImage\nImage Files\n.tif;.tiff;.bmp;.pdf\nImage.Document\nImage Document";
// Their bits.
inline constexpr int kScoreTemplateMask = 1;
inline constexpr int kMidiTemplateMask = 2;
inline constexpr int kImageTemplateMask = 4;

// The first template that claims the path's extension (or has it open); the
// first template when none does; null when there is none at all.
CMultiExtDocTemplate* FindTemplateForPath(wxDocManager& manager, const std::string& path);
// The first template whose bit is in the mask; null when none.
CMultiExtDocTemplate* GetTemplateByMask(wxDocManager& manager, int mask);
// Open documents of the templates whose bits are in the mask.
int CountOpenDocuments(wxDocManager& manager, int mask);
// Every view of every open document updated with the hint.
void UpdateAllDocuments(wxDocManager& manager, wxObject* hint);
// Every open score brings its bar columns' layout up to date.
void RefreshScoreDocumentsLayout(wxDocManager& manager);
// After the playback devices changed: every open score document checks its
// instruments' channels again and plays through the sound host now in use;
// then the playback console is told.
void RefreshScoreDocumentsPlayback(wxDocManager& manager);
// The active view, or null.
wxView* GetActiveView(wxDocManager& manager);
// The mask's bit of the active view's kind (1 score, 2 MIDI, 4 image); 0
// when no view is active or its kind is not in the mask.
int GetActiveViewKind(wxDocManager& manager, int mask);
