/*
 * Turns the pages, groups and controls declared in a property set into one dialog, with a list of
 * page titles at the left and a title band above the page. The constructor sizes the dialog from
 * the declared groups, derives m_origin from the header, places list and buttons, builds the item
 * controls, then binds handlers and fills everything in OnInit. All pages' windows exist at once;
 * a page change shows one set and hides the rest. List entries, m_pageWindows and m_groupBoxes
 * share one index, because each is filled by walking the set's pages in the same order.
 */
#include "app/ui/preferences/DialogPropertiesManager.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dcbuffer.h>
#include <wx/listbox.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "app/settings/PropertiesOwner.h"
#include "app/settings/PropertyGridPage.h"
#include "app/settings/PropertyItem.h"
#include "app/settings/PropertyItemKinds.h"
#include "app/settings/PropertySet.h"
#include "app/ui/preferences/PageRows.h"
#include "app/ui/preferences/SpinArrows.h"
#include "app/ui/preferences/ValueStatic.h"
#include "platform/gfx/GfxFont.h"
#include "platform/strings/StringTable.h"
#include "platform/ui/NumberField.h"

namespace {

constexpr int kGridStringCaption = 30501;
constexpr int kGridStringOk = 30502;
constexpr int kGridStringApply = 30503;
constexpr int kGridStringCancel = 30504;
constexpr int kGridStringRestore = 30505;

constexpr int kGridMargin = 7;
constexpr int kGridListWidth = 130;
constexpr int kGridHeaderHeight = 28;
// The page origin lies this far beyond the list's width and the header's height.
constexpr int kOriginBeyondList = 23;
constexpr int kOriginBelowHeader = 15;
constexpr int kGridButtonWidth = 110;
// The title stands this far inside the header.
constexpr int kGridTitleX = 9;
constexpr int kGridTitleY = 8;

wxString GridText(int id) { return wxString::FromUTF8(LoadString(id)); }

// An edit of a number option is a number field: its label names it, the
// range of the spin beside it (where it has one) bounds it.
void MakePropertyNumberField(const CPropertyItem& item, const TPropertyControl& edit, wxTextCtrl& field) {
  const bool whole = item.GetKind() == CPropertyItem_int::kKind;
  if (!whole && item.GetKind() != CPropertyItem_double::kKind) return;
  // The label on the edit's row names it; without one, the shortest text.
  wxString name;
  // A label that overlaps the edit vertically beats one that doesn't, and among equals the shorter
  // text wins. For an edit from 10 to 22, a label from 12 to 20 is on the row, one from 22 to 30
  // is not.
  bool onRow = false;
  for (const TPropertyControl& control : item.GetControls()) {
    if (control.kind != TPropertyControl::kStaticText || control.texts.empty() || control.texts.front().empty())
      continue;
    const wxString text = wxString::FromUTF8(control.texts.front());
    const bool row = control.rect.top < edit.rect.bottom && control.rect.bottom > edit.rect.top;
    if (name.empty() || (row && !onRow) || (row == onRow && text.length() < name.length())) {
      name = text;
      onRow = row;
    }
  }
  name.Replace("&", wxString());
  name.Trim().Trim(false);
  if (name.EndsWith(":")) name.RemoveLast();
  if (name.empty()) name = "The value";
  const bool spin = edit.companion == TPropertyControl::kSpin && edit.maximum > edit.minimum;
  // A spin's range counts only if its maximum exceeds its minimum; otherwise a whole number gets
  // the int32_t range and a real one plus or minus 1e9.
  const double low = spin ? edit.minimum : whole ? std::numeric_limits<int32_t>::min() : -1.0e9;
  const double high = spin ? edit.maximum : whole ? std::numeric_limits<int32_t>::max() : 1.0e9;
  field.SetValidator(CNumberValidator(name.utf8_string(), low, high, whole ? 0 : 3));
}

// The page header: the selected page's title in white on navy in a black frame.
class CGridPageHeader : public wxWindow {
 public:
  // Paint reaches the title through the dialog's page list, which is created after this header, so
  // no paint may be dispatched before the dialog's constructor has made the list.
  CGridPageHeader(CDialogPropertiesManager& dialog, const wxPoint& position, const wxSize& size)
      : wxWindow(&dialog, CDialogPropertiesManager::kIdHeader, position, size, wxBORDER_NONE), m_dialog(dialog) {
    // wxAutoBufferedPaintDC requires this style. The background is then not erased beforehand, so
    // Paint has to cover the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) { Paint(); });
  }

 private:
  void Paint() {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(wxColour(0, 0, 128)));
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetFont(GetFont());
    dc.SetTextForeground(*wxWHITE);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(wxString::FromUTF8(m_dialog.GetHeaderTitle()), kGridTitleX, kGridTitleY);
  }

  CDialogPropertiesManager& m_dialog;
};

wxPoint GridCorner(const TControlRect& rect, wxPoint origin) {
  return wxPoint(rect.left + origin.x, rect.top + origin.y);
}
wxSize GridExtent(const TControlRect& rect) { return wxSize(rect.right - rect.left, rect.bottom - rect.top); }

// Scales both edges rather than left edge and width, so controls that shared an edge still share
// it. Fractions are cut off: at 0.5, edges 11 and 60 become 5 and 30. Heights stay as declared.
TControlRect Squeezed(const TControlRect& rect, double squeeze) {
  const auto across = [squeeze](int32_t x) { return static_cast<int32_t>(x * squeeze); };
  return {across(rect.left), rect.top, across(rect.right), rect.bottom};
}

// The share of their declared width the group's controls get: the lines of
// a group are declared as wide as a whole page, and a group half as wide
// would show half of them over its neighbour.
double GroupSqueeze(const CPropertyGridGroup& group) {
  const TControlRect& box = group.GetRect();
  // Control rectangles count from the inset corner, so their right edges compare directly with
  // this inner width. A box 218 wide leaves 200 after two insets of 9; if the widest control ends
  // at 400, the squeeze is 0.5. Groups that fit keep 1.0.
  const int32_t inner = box.right - box.left - 2 * CDialogPropertiesManager::kGroupInsetX;
  int32_t widest = 0;
  for (const auto& [id, item] : group.GetItems()) {
    for (const TPropertyControl& control : item->GetControls()) {
      widest = std::max({widest, control.rect.right, control.companionRect.right});
    }
  }
  return widest > inner && inner > 0 ? static_cast<double>(inner) / widest : 1.0;
}

}  // namespace

CDialogPropertiesManager::CDialogPropertiesManager(wxWindow* parent, IPropertiesOwner& owner, wxEvtHandler* target,
                                                   bool documentFlag, int32_t startPage)
    : m_owner(owner),
      m_set(*owner.GetPropertySet()),
      m_target(target),
      m_documentFlag(documentFlag),
      m_startPage(startPage),
      m_controlFont(wxFontInfo(wxSize(0, kControlFontHeight)).Family(wxFONTFAMILY_SWISS).FaceName(kControlFontFace)),
      m_behavior(std::make_unique<CDPMExceptionalBehavior>(*this)) {
  const std::string title = m_set.GetTitle().empty() ? LoadString(kGridStringCaption) : m_set.GetTitle();
  // The window is created here and not in the initializer list because its title comes from m_set,
  // which has to be initialized first.
  Create(parent, wxID_ANY, wxString::FromUTF8(title), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
  SetFont(m_controlFont);
  // The pages' extent sets the dialog's size.
  int right = 0;
  int bottom = 0;
  for (const auto& [number, page] : m_set.GetPages()) {
    for (const auto& group : page->GetGroups()) {
      right = std::max(right, group->GetRect().right);
      bottom = std::max(bottom, group->GetRect().bottom);
    }
  }
  // The margin cancels out, which puts the header at x = 153, the same as m_origin.x, so it lines
  // up with the page below it.
  m_header =
      new CGridPageHeader(*this, wxPoint(kGridMargin + kGridListWidth + kOriginBeyondList - kGridMargin, kGridMargin),
                          wxSize(std::max(right, 300), kGridHeaderHeight));
  m_header->SetFont(m_controlFont);
  // The origin comes from the two windows' sizes, as they are on the screen.
  m_origin = wxPoint(kGridListWidth + kOriginBeyondList, m_header->GetSize().y + kOriginBelowHeader);
  const int buttonsTop = m_origin.y + bottom + 10;
  m_pageList = new wxListBox(this, kIdPageList, wxPoint(kGridMargin, kGridMargin),
                             wxSize(kGridListWidth, buttonsTop - 2 * kGridMargin));
  m_pageList->SetFont(m_controlFont);
  const int width = m_origin.x + std::max(right, 300) + 12;
  // The row of buttons is set from the right edge. The minimum page width of 300 is what makes it
  // fit: the width is then 153 + 300 + 12 = 465, and four buttons with their gaps take 464, so x
  // starts at 1.
  int x = width - 4 * (kGridButtonWidth + 6);
  int buttonHeight = 0;
  const std::pair<int, int> buttons[] = {{wxID_OK, kGridStringOk},
                                         {wxID_APPLY, kGridStringApply},
                                         {wxID_CANCEL, kGridStringCancel},
                                         {kIdRestoreDefault, kGridStringRestore}};
  for (const auto& [id, text] : buttons) {
    auto* button = new wxButton(this, id, GridText(text), wxPoint(x, buttonsTop), wxSize(kGridButtonWidth, -1));
    button->SetFont(m_controlFont);
    buttonHeight = button->GetSize().y;
    x += kGridButtonWidth + 6;
  }
  SetClientSize(width, buttonsTop + buttonHeight + kGridMargin);
  SetEscapeId(wxID_CANCEL);
  // Rows spread apart for controls taller than their grid: the buttons go
  // below them.
  if (const int grow = BuildWindows() + 10 - buttonsTop; grow > 0) {
    // With buttonsTop at 353 and a lowest box ending at 365, grow is 22. Buttons, list and client
    // area all take the same amount, which keeps the margins. The buttons were made before the
    // item controls, so the search by id meets them first.
    for (const auto& [id, text] : buttons) {
      if (wxWindow* button = FindWindow(id)) button->Move(button->GetPosition() + wxPoint(0, grow));
    }
    m_pageList->SetSize(m_pageList->GetSize() + wxSize(0, grow));
    SetClientSize(GetClientSize() + wxSize(0, grow));
  }
  // These events propagate from child to parent, so one handler on the dialog serves the controls
  // of every page.
  Bind(wxEVT_BUTTON, &CDialogPropertiesManager::OnButton, this);
  Bind(wxEVT_SPIN, &CDialogPropertiesManager::OnSpin, this);
  Bind(wxEVT_SLIDER, &CDialogPropertiesManager::OnSlider, this);
  Bind(wxEVT_CHOICE, &CDialogPropertiesManager::OnChoice, this);
  m_pageList->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) {
    ShowSelectedPage();
    Refresh();
  });
  OnInit();
  CentreOnParent();
}

// The window pointers kept in the vectors are not owned by them: wxWidgets destroys the children
// together with the dialog.
CDialogPropertiesManager::~CDialogPropertiesManager() = default;

// Every page window has to pass through here: it starts hidden, and ShowSelectedPage can switch it
// only if it is in the page's vector.
void CDialogPropertiesManager::Place(wxWindow* window, std::vector<wxWindow*>& page) {
  window->SetFont(m_controlFont);
  window->Hide();
  page.push_back(window);
}

int CDialogPropertiesManager::BuildWindows() {
  int bottom = 0;
  for (const auto& [number, page] : m_set.GetPages()) {
    // Both references hold only until the next emplace_back on their vector, so they must not be
    // used beyond this page's turn of the loop.
    std::vector<wxWindow*>& windows = m_pageWindows.emplace_back();
    std::vector<wxWindow*>& boxes = m_groupBoxes.emplace_back();
    std::vector<TPageGroup> groups;
    for (const auto& group : page->GetGroups()) {
      const TControlRect& rect = group->GetRect();
      auto* box =
          new wxStaticBox(this, wxID_ANY, GridText(group->GetTitle()), GridCorner(rect, m_origin), GridExtent(rect));
      Place(box, windows);
      boxes.push_back(box);
      // An index and not an iterator, since BuildControl appends to the vector and may reallocate
      // it. It is taken after the box was added, so the slice below holds the group's controls
      // without their box.
      const size_t firstControl = windows.size();
      const wxPoint corner = GridCorner(rect, m_origin) + wxPoint(kGroupInsetX, kGroupInsetY);
      const double squeeze = GroupSqueeze(*group);
      for (const auto& [id, item] : group->GetItems()) {
        for (const TPropertyControl& control : item->GetControls()) BuildControl(*item, control, corner, squeeze, windows);
      }
      groups.push_back({box, std::vector<wxWindow*>(windows.begin() + static_cast<ptrdiff_t>(firstControl), windows.end())});
    }
    bottom = std::max(bottom, SpreadPageRows(groups));
  }
  return bottom;
}

void CDialogPropertiesManager::BuildControl(CPropertyItem& item, const TPropertyControl& control, wxPoint corner,
                                            double squeeze, std::vector<wxWindow*>& page) {
  const TControlRect rect = Squeezed(control.rect, squeeze);
  const TControlRect companionRect = Squeezed(control.companionRect, squeeze);
  const wxPoint at = GridCorner(rect, corner);
  const wxSize size = GridExtent(rect);
  const wxString text = control.texts.empty() ? wxString() : wxString::FromUTF8(control.texts.front());
  const bool decoration =
      control.controlId == TPropertyControl::kNoStaticId || control.controlId == TPropertyControl::kNoControlId;
  const int id = decoration ? wxID_ANY : control.controlId;
  switch (control.kind) {
    case TPropertyControl::kStaticText: {
      const bool display = control.controlId == item.GetId() + TPropertyControl::kValueDisplayIdOffset;
      if (control.colourBox || display) {
        auto* field = new CValueStatic(this, id, text, at, size);
        Place(field, page);
        // Stores addresses, not copies: the item and its declaration must stay where they are
        // while the dialog lives.
        m_displays.push_back({field, &item, &control});
        break;
      }
      auto* label = new wxStaticText(this, id, text, at, size);
      Place(label, page);
      label->Wrap(size.x);
      break;
    }
    case TPropertyControl::kButton: Place(new wxButton(this, id, text, at, size), page); break;
    case TPropertyControl::kCheckBox: Place(new wxCheckBox(this, id, text, at, size), page); break;
    case TPropertyControl::kEditBox: {
      wxSize editSize = size;
      // A companion is made only when the declaration has texts. The edit itself starts empty, as
      // the first text serves as the companion button's label; OnInit fills in the value later.
      const bool spin = control.companion == TPropertyControl::kSpin && !control.texts.empty();
      const bool button = control.companion == TPropertyControl::kCompanionButton && !control.texts.empty();
      // The arrows take the right end of the box.
      if (spin) editSize.x = std::max(8, companionRect.left - rect.left);
      auto* edit = new wxTextCtrl(this, id, wxString(), at, editSize, wxTE_LEFT);
      Place(edit, page);
      MakePropertyNumberField(item, control, *edit);
      if (spin) {
        // A companion takes the id after its edit's, so a declaration must leave that id free.
        Place(new CSpinArrows(this, id + 1, GridCorner(companionRect, corner), GridExtent(companionRect),
                              control.minimum, control.maximum),
              page);
      } else if (button) {
        Place(new wxButton(this, id + 1, text, GridCorner(companionRect, corner), GridExtent(companionRect)),
              page);
      }
      break;
    }
    case TPropertyControl::kDropDownList: {
      wxArrayString entries;
      for (const std::string& entry : control.texts) entries.Add(wxString::FromUTF8(entry));
      // A list declared without entries for a text option chooses a font face.
      if (entries.empty() && item.GetKind() == 's') {
        std::vector<std::string> faces;
        EnumFontFaceNames(faces);
        for (const std::string& face : faces) entries.Add(wxString::FromUTF8(face));
      }
      // The declared height is dropped in favour of the toolkit's own, one reason why rows may
      // need spreading afterwards. With sorting on, a position in the list need not match the
      // position in control.texts.
      Place(new wxChoice(this, id, at, wxSize(size.x, -1), entries, control.sorted ? wxCB_SORT : 0), page);
      break;
    }
    case TPropertyControl::kSlider: {
      // The upper end is raised to the minimum if declared lower: 5 and 0 give a range of 5 to 5.
      Place(new wxSlider(this, id, control.minimum, control.minimum, std::max(control.minimum, control.maximum), at,
                         size),
            page);
      if (control.companion == TPropertyControl::kValueText) {
        Place(new wxStaticText(this, id + 1, wxString(), GridCorner(companionRect, corner),
                               GridExtent(companionRect)),
              page);
      }
      break;
    }
    default: break;
  }
}

void CDialogPropertiesManager::OnInit() {
  for (const auto& [number, page] : m_set.GetPages()) m_pageList->Append(GridText(page->GetTitle()));
  if (!m_pageList->IsEmpty()) m_pageList->SetSelection(0);
  if (m_startPage > 0) {
    const wxString start = GridText(m_startPage);
    // Exact: FindString ignores case.
    for (unsigned i = 0; i < m_pageList->GetCount(); ++i) {
      // The first page with this title wins; without a match the first page stays selected.
      if (m_pageList->GetString(i) == start) {
        m_pageList->SetSelection(static_cast<int>(i));
        break;
      }
    }
  }
  // Selecting from code sends no list event, so the page must be shown explicitly.
  ShowSelectedPage();
  RefreshValueDisplays();
  (void)ExchangeData(false);  // filling cannot fail
  // Runs after the controls are filled, so that the unit recorded is the stored one and filling
  // doesn't count as a change of unit.
  m_behavior->Run(true);
}

int CDialogPropertiesManager::GetSelectedPage() const { return m_pageList->GetSelection(); }

void CDialogPropertiesManager::SelectPage(int index) {
  m_pageList->SetSelection(index);
  ShowSelectedPage();
  Refresh();
}

void CDialogPropertiesManager::ShowSelectedPage() {
  const int selected = GetSelectedPage();
  // With nothing selected the index is wxNOT_FOUND, which is -1 and matches no page, so all of
  // them are hidden.
  for (size_t page = 0; page < m_pageWindows.size(); ++page) {
    for (wxWindow* window : m_pageWindows[page]) window->Show(static_cast<int>(page) == selected);
  }
  m_header->Refresh();
}

// Indexes follow the order of the set's pages and of each page's groups; one out of range gives
// null.
wxWindow* CDialogPropertiesManager::GetGroupBox(int page, int group) const {
  if (page < 0 || static_cast<size_t>(page) >= m_groupBoxes.size()) return nullptr;
  const std::vector<wxWindow*>& boxes = m_groupBoxes[static_cast<size_t>(page)];
  return group >= 0 && static_cast<size_t>(group) < boxes.size() ? boxes[static_cast<size_t>(group)] : nullptr;
}

std::string CDialogPropertiesManager::GetHeaderTitle() const {
  const int selected = GetSelectedPage();
  return selected == wxNOT_FOUND ? std::string() : m_pageList->GetString(static_cast<unsigned>(selected)).utf8_string();
}
