#pragma once
// "Dealers & Distributors": a long list of the program's sellers, each with
// a link to its web or mail address, shown in a panel that a scroll bar
// moves up and down inside a fixed area of the dialog.

#include <wx/dialog.h>
#include <wx/panel.h>

#include <array>

class CLinkStatic;
class wxScrollBar;
class wxScrollEvent;

// The list itself: one link for each seller of the string table.
class CDealersTextDlg : public wxPanel {
 public:
  static constexpr int kTemplateId = 297;
  static constexpr int kFirstLink = 2000;
  static constexpr int kLinkCount = 50;
  // The sellers' texts ("name\nplace\naddress"), one string each from here.
  static constexpr long kFirstDealer = 3200;

  explicit CDealersTextDlg(wxWindow* parent);

  // Whether the link of that id is one of the list's.
  static bool IsBoundLink(int id);
  CLinkStatic* GetLink(int id) const;

 private:
  // One slot for each id; null for ids the list does not use.
  std::array<CLinkStatic*, kLinkCount> m_links{};
};

class CDealersDlg : public wxDialog {
 public:
  static constexpr int kTemplateId = 202;
  enum : int { kIdArea = 1214, kIdScrollBar = 1215, kIdText = 1152 };
  static constexpr int kLine = 4;
  static constexpr int kPage = 100;

  explicit CDealersDlg(wxWindow* parent);
  ~CDealersDlg() override;

  // What a scroll request does: a line or a page up or down, or the thumb
  // (at the position it gives) sets the position directly. The list moves
  // up by the position.
  enum class EScroll { kLineUp, kLineDown, kPageUp, kPageDown, kThumb, kTop, kBottom };
  void OnVScroll(EScroll code, int thumbPosition);

  int GetScrollPosition() const { return m_nPosition; }
  int GetScrollMaximum() const { return m_nMaximum; }
  CDealersTextDlg* GetText() const { return m_pText; }

 private:
  void OnScrollEvent(wxScrollEvent& event);

  wxWindow* m_area = nullptr;
  CDealersTextDlg* m_pText = nullptr;
  wxScrollBar* m_pScrollBar = nullptr;
  int m_nPosition = 0;
  int m_nMaximum = 0;
};

// The dealers list without a parent window, modal.
void RunDealersList();
