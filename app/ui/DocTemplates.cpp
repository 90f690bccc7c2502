/*
 * Matches files to document templates and runs operations over the open documents. Each template
 * cuts its filter, extensions and type name out of one newline-separated string, and MatchDocType
 * compares a path with its open documents first and its extensions second. FindTemplateForPath and
 * GetTemplateByMask walk the manager's templates in their stored order and stop at the first hit,
 * so that order decides ties. The remaining functions go through the manager's documents or its
 * current view, using casts to pass over kinds they do not handle.
 */
#include "app/ui/DocTemplates.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>

#include "app/document/Varentolio4Doc.h"
#include "app/ui/PlaybackOutputRefresh.h"
#include "app/ui/ScoreDocument.h"
#include "display/ui/Varentolio4View.h"
#include "images/ui/ImageView.h"
#include "midiui/ui/MidiOverView.h"
#include "platform/ui/MessageBox.h"
#include "playback/PlaybackConsoleLink.h"
#include "score/model/Score.h"

namespace {

constexpr long kStringCannotCreateDocument = 61700;

// Lines count from 0: in "a\nb\nc" index 1 skips one newline, starts at offset 2 and ends before
// offset 3, giving "b". An index past the last line gives an empty string.
std::string NthLine(const std::string& text, int index) {
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    start = text.find('\n', start);
    if (start == std::string::npos) return {};
    ++start;
  }
  const size_t end = text.find('\n', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// From the last dot of the file name, the dot included; empty without one.
std::string ExtensionOf(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

// The file dialogs' pattern of the extensions (".zid;.x" gives "*.zid;*.x").
std::string PatternOf(const std::string& extensions) {
  std::string pattern;
  size_t start = 0;
  // For ".zid;.x" (size 7) the pieces start at 0 and 5. The last end is clamped to 7, which moves
  // start to 8 and ends the loop. Empty pieces add nothing.
  while (start <= extensions.size()) {
    const size_t end = std::min(extensions.find(';', start), extensions.size());
    const std::string piece = extensions.substr(start, end - start);
    if (!piece.empty()) pattern += (pattern.empty() ? "*" : ";*") + piece;
    start = end + 1;
  }
  return pattern;
}

// The dialogs add the pattern to the description themselves: a pattern
// the description already ends with is left out of it.
std::string DescriptionOf(const std::string& filterName) {
  // "ZID Files (*.zid)" becomes "ZID Files", while "Image Files" has no closing parenthesis and
  // stays whole.
  const size_t open = filterName.rfind(" (");
  if (open == std::string::npos || filterName.empty() || filterName.back() != ')') return filterName;
  return filterName.substr(0, open);
}

// The first extension without its dot, which a name typed without one gets.
std::string DefaultExtensionOf(const std::string& extensions) {
  std::string first = extensions.substr(0, extensions.find(';'));
  if (!first.empty() && first.front() == '.') first.erase(0, 1);
  return first;
}

// Visits the templates of this class and skips others the manager may hold; the visitor returns
// false to stop the walk.
template <typename Visit>
void ForEachTemplate(wxDocManager& manager, Visit visit) {
  for (wxDocTemplate* object : manager.GetTemplatesVector()) {
    if (auto* docTemplate = dynamic_cast<CMultiExtDocTemplate*>(object)) {
      if (!visit(*docTemplate)) return;
    }
  }
}

}  // namespace

CMultiExtDocTemplate::CMultiExtDocTemplate(wxDocManager* manager, int resourceId, const std::string& docStrings,
                                           wxClassInfo* document, wxClassInfo* view, int mask)
    : wxDocTemplate(manager, wxString::FromUTF8(DescriptionOf(NthLine(docStrings, 3))),
                    wxString::FromUTF8(PatternOf(NthLine(docStrings, 4))), wxString(),
                    wxString::FromUTF8(DefaultExtensionOf(NthLine(docStrings, 4))),
                    wxString::FromUTF8(NthLine(docStrings, 5)), wxString::FromUTF8(NthLine(docStrings, 5)), document,
                    view),
      m_resourceId(resourceId),
      m_docStrings(docStrings),
      m_mask(mask) {}

std::string CMultiExtDocTemplate::GetDocString(int index) const { return NthLine(m_docStrings, index); }

int CMultiExtDocTemplate::MatchDocType(const std::string& path, wxDocument** document) {
  if (document) *document = nullptr;
  // Open documents are checked before extensions, so a file opened under this template is
  // recognised even when its extension is not in the list.
  for (wxDocument* open : GetDocumentManager()->GetDocumentsVector()) {
    if (open->GetDocumentTemplate() != this) continue;
    if (strcasecmp(open->GetFilename().utf8_str().data(), path.c_str()) == 0) {
      if (document) *document = open;
      return kAlreadyOpen;
    }
  }
  const std::string extensions = GetDocString(4);
  if (extensions.empty()) return kMaybeForeign;
  const std::string extension = ExtensionOf(path);
  size_t start = 0;
  for (;;) {
    const size_t end = extensions.find(';', start);
    const std::string piece = extensions.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // A path without an extension must not match: an empty piece, as in ".a;;.b", would otherwise
    // equal it.
    if (!extension.empty() && strcasecmp(piece.c_str(), extension.c_str()) == 0) return kExtensionMatch;
    if (end == std::string::npos) return kMaybeForeign;
    start = end + 1;
  }
}

bool CMultiExtDocTemplate::FileMatchesTemplate(const wxString& path) {
  // Only an extension match (4) or an open document (5) counts; kMaybeForeign (3) does not.
  return MatchDocType(path.utf8_string(), nullptr) > kMaybeForeign;
}

CScoreDocument* CVarentolioMultiDocTemplate::CreateDocumentFrom(CScoreDocument& source, const CPart* part) {
  wxDocument* made = DoCreateDocument();
  auto* document = dynamic_cast<CScoreDocument*>(made);
  // Copied before its window exists, which then shows the copy at once.
  if (!document || !document->InitAsCopy(source, part)) {
    // Deletes made and not document, because document is null when the cast failed; deleting a
    // null pointer does nothing.
    delete made;
    ShowMessageId(kStringCannotCreateDocument, EMessageIcon::kExclamation);
    return nullptr;
  }
  // A window that cannot be made takes the document with it.
  if (!InitDocument(document, wxString(), wxDOC_NEW)) {
    ShowMessageId(kStringCannotCreateDocument, EMessageIcon::kExclamation);
    return nullptr;
  }
  // Counted only once the window exists, so a failed attempt uses up no number. With
  // kZidDocStrings a count of 1 gives the title "ZID1".
  ++m_nUntitledCount;
  document->SetTitle(wxString::FromUTF8(GetDocString(1)) << m_nUntitledCount);
  // The copy starts with no changes of its own, yet is marked as never saved because no file holds
  // it.
  document->Modify(false);
  document->SetDocumentSaved(false);
  document->UpdateFrameCounts();
  document->UpdateAllViews();
  return document;
}

CMultiExtDocTemplate* FindTemplateForPath(wxDocManager& manager, const std::string& path) {
  CMultiExtDocTemplate* first = nullptr;
  CMultiExtDocTemplate* found = nullptr;
  ForEachTemplate(manager, [&](CMultiExtDocTemplate& docTemplate) {
    if (!first) first = &docTemplate;
    // The first template above kMaybeForeign wins, so an earlier one that matches by extension is
    // taken before a later one that has the file open.
    if (docTemplate.MatchDocType(path, nullptr) > CMultiExtDocTemplate::kMaybeForeign) {
      found = &docTemplate;
      return false;
    }
    return true;
  });
  return found ? found : first;
}

CMultiExtDocTemplate* GetTemplateByMask(wxDocManager& manager, int mask) {
  CMultiExtDocTemplate* found = nullptr;
  ForEachTemplate(manager, [&](CMultiExtDocTemplate& docTemplate) {
    if (docTemplate.GetMask() & mask) found = &docTemplate;
    return found == nullptr;
  });
  return found;
}

int CountOpenDocuments(wxDocManager& manager, int mask) {
  int count = 0;
  for (wxDocument* document : manager.GetDocumentsVector()) {
    auto* docTemplate = dynamic_cast<CMultiExtDocTemplate*>(document->GetDocumentTemplate());
    // The mask may join several bits: 5 counts score and image documents but leaves out MIDI ones.
    if (docTemplate && (docTemplate->GetMask() & mask)) ++count;
  }
  return count;
}

void UpdateAllDocuments(wxDocManager& manager, wxObject* hint) {
  // The null sender means that no view is left out of the update.
  for (wxDocument* document : manager.GetDocumentsVector()) document->UpdateAllViews(nullptr, hint);
}

void RefreshScoreDocumentsLayout(wxDocManager& manager) {
  for (wxDocument* document : manager.GetDocumentsVector()) {
    auto* score = dynamic_cast<CScoreDocument*>(document);
    // A document without a score is skipped, since there is no layout to bring up to date.
    if (score && score->GetDoc().HasScore()) score->GetDoc().GetScore()->UpdateAllSystemManagers();
  }
}

void RefreshScoreDocumentsPlayback(wxDocManager& manager) {
  for (wxDocument* document : manager.GetDocumentsVector()) {
    // Whether the sound host plays is the console's to show, not ours.
    if (auto* score = dynamic_cast<CScoreDocument*>(document)) (void)RefreshPlaybackOutput(score->GetDoc());
  }
  (void)NotifyPlaybackConsole(nullptr, 0, nullptr);  // a console that is not open has nothing to show
}

wxView* GetActiveView(wxDocManager& manager) { return manager.GetCurrentView(); }

int GetActiveViewKind(wxDocManager& manager, int mask) {
  // Without an active view all the casts below give null and the result is 0. With mask 3 a MIDI
  // view gives 2 and an image view gives 0.
  wxView* view = GetActiveView(manager);
  if (dynamic_cast<CVarentolio4View*>(view)) return mask & kScoreTemplateMask;
  if (dynamic_cast<CImageView*>(view)) return mask & kImageTemplateMask;
  if (dynamic_cast<CMidiOverView*>(view)) return mask & kMidiTemplateMask;
  return 0;
}
