// The plain drop-down of undo and redo steps: the names in a list under the
// button, until the list loses the mouse.

#include <wx/listbox.h>
#include <wx/popupwin.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include <algorithm>

#include "app/ui/MainFrameServices.h"

namespace {

constexpr int kUndoRedoVisibleRows = 15;

class CPlainUndoRedoList : public IUndoRedoList {
 public:
  // The list is a child of owner and goes with it.
  explicit CPlainUndoRedoList(wxWindow* owner) : m_owner(owner) {}

  void ShowList(int command, const std::vector<std::string>& lines, std::size_t count, const wxRect& button) override {
    (void)command;  // the lines already are those of the command
    if (!m_popup.get()) Make();
    if (m_popup->IsShown()) m_popup->Dismiss();
    m_list->Clear();
    for (std::size_t i = 0; i < lines.size() && i < count; ++i) m_list->Append(wxString::FromUTF8(lines[i]));
    const int rows = static_cast<int>(std::min<std::size_t>(std::max<std::size_t>(count, 1), kUndoRedoVisibleRows));
    m_list->SetMinClientSize(wxSize(200, rows * m_list->GetCharHeight() * 3 / 2));
    m_popup->GetSizer()->Fit(m_popup);
    m_popup->Position(button.GetBottomLeft(), wxSize(0, 0));
    m_popup->Popup();
  }
  bool IsListShown() const override { return m_popup.get() && m_popup->IsShown(); }

 private:
  void Make() {
    m_popup = new wxPopupTransientWindow(m_owner, wxBORDER_SIMPLE);
    m_list = new wxListBox(m_popup, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_list, 1, wxEXPAND);
    m_popup->SetSizer(sizer);
  }

  wxWindow* m_owner;
  wxWeakRef<wxPopupTransientWindow> m_popup;
  wxListBox* m_list = nullptr;
};

}  // namespace

std::unique_ptr<IUndoRedoList> MakePlainUndoRedoList(wxWindow* owner) {
  return std::make_unique<CPlainUndoRedoList>(owner);
}
