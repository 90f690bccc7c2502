/*
 * Creates the windows of documents and composes their titles. OpenForView builds the frame through
 * CreateFrame, ties it to its view, has the title set and then shows it. Titles are UTF-8 and
 * their limits count characters rather than bytes.
 */
#include "app/ui/ChildFrame.h"

#include "app/ui/MainFrame.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/TemplateMenus.h"

namespace {

// Cuts at a character boundary of the UTF-8 text, counting characters.
std::string FirstCharacters(const std::string& text, size_t count) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character, so only lead bytes are counted and the cut
    // falls just before one.
    if ((static_cast<unsigned char>(text[i]) & 0xc0) == 0x80) continue;
    if (characters == count) return text.substr(0, i);
    ++characters;
  }
  return text;
}

size_t CharacterCount(const std::string& text) {
  size_t count = 0;
  for (char c : text) count += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  return count;
}

}  // namespace

std::string ComposeFrameTitle(const std::string& documentTitle, int number, const std::string& suffix) {
  std::string title = FirstCharacters(documentTitle, CChildFrame::kMaxTitle);
  if (number > 0) {
    const std::string numbered = title + ":" + std::to_string(number);
    // The number is dropped rather than cut: a 513-character title takes ":2" and reaches 515,
    // while one of 514 would reach 516 and stays unnumbered. The suffix is not counted.
    if (CharacterCount(numbered) < CChildFrame::kMaxTitle) title = numbered;
  }
  return title + suffix;
}

bool CChildFrame::CreateFrame(wxDocument* document, wxView* view, wxMDIParentFrame* parent) {
  if (!Create(document, view, parent, wxID_ANY, wxString())) return false;
  (void)SetTemplateMenuBar(*this);  // without menus of its own the window shows the main window's
  if (OnCreateFrame() != 0) {
    // The window already exists here, so a failed contents step must destroy it.
    Destroy();
    return false;
  }
  return true;
}

bool CChildFrame::OpenForView(wxDocument* document, wxView* view, wxMDIParentFrame* parent) {
  if (!CreateFrame(document, view, parent)) return false;
  view->SetFrame(this);
  // A second window numbers the document's windows.
  if (auto* score = dynamic_cast<CScoreDocument*>(document)) {
    score->UpdateFrameCounts();
  } else {
    OnUpdateFrameTitle(true);
  }
  Show(true);
  return true;
}

int CChildFrame::OnCreateFrame() { return 0; }

void CChildFrame::DoGiveHelp(const wxString& text, bool show) {
  if (wxMDIParentFrame* main = GetMDIParent()) main->DoGiveHelp(text, show);
}

std::string CChildFrame::ComposeTitle() const {
  wxDocument* document = GetDocument();
  const std::string title = document ? document->GetUserReadableName().utf8_string() : GetTitle().utf8_string();
  return ComposeFrameTitle(title, m_nWindow, m_strTitleSuffix);
}

void CChildFrame::OnUpdateFrameTitle(bool addToTitle) {
  // The main window is told even when addToTitle is false; only this window's own title depends on
  // it.
  if (auto* main = dynamic_cast<CMainFrame*>(GetMDIParent())) main->OnUpdateFrameTitle(addToTitle);
  if (!addToTitle) return;
  SetTitle(wxString::FromUTF8(ComposeTitle()));
}
