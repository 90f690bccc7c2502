/*
 * Lists the steps that can be undone or redone and carries out as many as are selected. The
 * drop-down is made at its first showing, then filled, placed and shown in that order, since Place
 * uses the width that Fill works out. Hovering rewrites the status line, while a list selection
 * runs the history, rebuilds the pages and updates the views. A choice and a loss of activation
 * both end in EndDropDown, which hides the window but keeps it for the next showing.
 */
#include "app/ui/DialogUndoRedo.h"

#include <wx/stattext.h>
#include <wx/weakref.h>

#include <algorithm>

#include "app/document/Varentolio4Doc.h"
#include "app/ui/MenuListBox.h"
#include "app/ui/ScoreDocument.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/UndoHistory.h"
#include "platform/strings/StringTable.h"
#include "score/model/Score.h"

namespace {

constexpr long kStringUndoOne = 61602;
constexpr long kStringRedoOne = 61603;
constexpr long kStringUndoMany = 61600;
constexpr long kStringRedoMany = 61601;

std::string UndoListStatusText(int command, int line) {
  const bool undo = command == static_cast<int>(cmd::kUndo);
  if (line == 0) return LoadString(undo ? kStringUndoOne : kStringRedoOne);
  std::string text = LoadString(undo ? kStringUndoMany : kStringRedoMany);
  const size_t at = text.find("%i");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(line + 1));
  return text;
}

// Fills, places and shows the drop-down for the main window.
class CUndoRedoDropDown : public IUndoRedoList {
 public:
  CUndoRedoDropDown(wxWindow* owner, std::function<CScoreDocument*()> currentDocument)
      : m_owner(owner), m_currentDocument(std::move(currentDocument)) {}

  void ShowList(int command, const std::vector<std::string>& lines, std::size_t count, const wxRect& button) override {
    // The owner destroys the drop-down with its other children.
    if (!m_dropDown.get()) m_dropDown = new CDialogUndoRedo(m_owner, m_currentDocument);
    m_dropDown->Fill(lines, command);
    m_dropDown->Place(button, count);
    m_dropDown->Show();
    m_dropDown->Raise();
  }
  bool IsListShown() const override { return m_dropDown.get() && m_dropDown->IsShown(); }

 private:
  wxWindow* m_owner;
  std::function<CScoreDocument*()> m_currentDocument;
  // Becomes null by itself when the owner destroys the dialog, so ShowList then makes a new one
  // instead of using a dangling pointer.
  wxWeakRef<CDialogUndoRedo> m_dropDown;
};

}  // namespace

std::unique_ptr<IUndoRedoList> MakeUndoRedoDropDown(wxWindow* owner, std::function<CScoreDocument*()> currentDocument) {
  return std::make_unique<CUndoRedoDropDown>(owner, std::move(currentDocument));
}

CDialogUndoRedo::CDialogUndoRedo(wxWindow* parent, std::function<CScoreDocument*()> currentDocument)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(kWidth, 100),
               wxBORDER_SIMPLE | wxFRAME_NO_TASKBAR | wxFRAME_FLOAT_ON_PARENT),
      m_currentDocument(std::move(currentDocument)),
      m_list(new CMenuListBox(this, kListId)),
      m_text(new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                              wxST_NO_AUTORESIZE)) {
  m_list->SetOwner(this);
  Bind(EVT_MENU_LIST_HOVER, &CDialogUndoRedo::OnHoverEvent, this, kListId);
  Bind(wxEVT_LISTBOX, &CDialogUndoRedo::OnListEvent, this, kListId);
  Bind(wxEVT_ACTIVATE, &CDialogUndoRedo::OnActivate, this);
}

void CDialogUndoRedo::Fill(std::vector<std::string> lines, int command) {
  m_command = command;
  // As wide as the longest step's name (with the list's margins and a
  // scroll bar), the status line's longest text, and at least kWidth.
  m_width = kWidth;
  const auto widen = [this](const wxWindow& window, const std::string& text) {
    m_width = std::max(m_width, window.GetTextExtent(wxString::FromUTF8(text)).x + kTextMargins);
  };
  for (const std::string& line : lines) widen(*m_list, line);
  // The last line gives the highest number the status can show: 12 lines are measured with index
  // 11, which reads as 12. An empty list is clamped to index 0.
  widen(*m_text, UndoListStatusText(command, std::max(static_cast<int>(lines.size()) - 1, 0)));
  m_width = std::min(m_width, kWidestList);
  m_list->SetLines(std::move(lines));
  m_text->SetLabel(wxString());
}

void CDialogUndoRedo::Place(const wxRect& button, size_t count) {
  const int rows = static_cast<int>(std::min(count, kMaxRows));
  const int height = m_list->GetLineHeight();
  // With a line height of 16 and 4 rows the window is 16 * 5 + 19 = 99 high, the list takes the
  // first 64, and the text starts at 72.
  SetSize(button.GetLeft(), button.GetBottom() + 1, m_width, height * (rows + 1) + 19);
  m_list->SetSize(0, 0, m_width, height * rows);
  m_text->SetSize(0, height * rows + 8, m_width, 14);
}

wxString CDialogUndoRedo::GetStatusText() const { return m_text->GetLabel(); }

void CDialogUndoRedo::OnItemHover(int line) {
  m_text->SetLabel(line < 0 ? wxString() : wxString::FromUTF8(UndoListStatusText(m_command, line)));
}

bool CDialogUndoRedo::OnSelectionChange() {
  CScoreDocument* document = m_currentDocument ? m_currentDocument() : nullptr;
  const int count = m_list->CountSelected();
  if (!document || count <= 0) return false;
  CVarentolio4Doc& doc = document->GetDoc();
  CUndoHistory& history = doc.GetUndoHistory();
  const bool undo = m_command == static_cast<int>(cmd::kUndo);
  for (int step = 0; step < count; ++step) {
    // A step that cannot be applied stays where it is, and so do the
    // steps behind it.
    if (!(undo ? history.Undo() : history.Redo())) break;
  }
  // One rebuild after the loop serves all the steps, and it precedes the view update so that the
  // views are told once the pages are new.
  if (doc.HasScore()) (void)doc.GetScore()->RebuildPages(nullptr);  // always 1
  document->UpdateAllViews();
  EndDropDown(kClosedChosen);
  return true;
}

void CDialogUndoRedo::OnDeactivated() {
  m_list->TellLeft();
  EndDropDown(kClosedDeactivated);
}

void CDialogUndoRedo::EndDropDown(int code) {
  // The toolkit expects ReleaseMouse only from the window that holds the capture, hence the test.
  if (HasCapture()) ReleaseMouse();
  SetReturnCode(code);
  Hide();
}

void CDialogUndoRedo::OnHoverEvent(wxCommandEvent& event) { OnItemHover(event.GetInt()); }

void CDialogUndoRedo::OnListEvent(wxCommandEvent& /*event*/) { (void)OnSelectionChange(); }  // without a document nothing is to be done

void CDialogUndoRedo::OnActivate(wxActivateEvent& event) {
  // A drop-down that is already hidden is not ended again, so a deactivation arriving after a
  // choice cannot overwrite its return code.
  if (!event.GetActive() && IsShown()) OnDeactivated();
  event.Skip();
}
