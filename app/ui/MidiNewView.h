#pragma once
// The new-view chooser of a MIDI document: which kind of MIDI view to open
// (piano roll, event list or overview) and on which track or part. A kind
// change starts again from the kind's first eligible track; OK keeps the
// choice, Cancel nothing.

#include <wx/dialog.h>

class CMidiTrack;
class CVarentolio4Doc;
class wxChoice;
class wxCommandEvent;
class wxListBox;

class CMidiNewView : public wxDialog {
 public:
  static constexpr int kTemplateId = 20777;
  static constexpr int kListId = 20890;
  static constexpr int kComboId = 20889;

  // The document whose tracks the dialog offers.
  CMidiNewView(CVarentolio4Doc* document, wxWindow* parent);

  // wxID_OK or wxID_CANCEL.
  int RunModal();

  // The kind preselected before the dialog runs, and chosen after OK.
  int m_nKind = 0;
  // The chosen track; null for none.
  CMidiTrack* m_pTrack = nullptr;
  // The chosen entry of the list; -1 for none.
  int m_nSelected = -1;

  wxChoice* GetKindCombo() const { return m_combo; }
  wxListBox* GetList() const { return m_list; }

 private:
  void InitDialog();
  void OnKindChange(wxCommandEvent& event);
  void OnOk(wxCommandEvent& event);
  void ReadSelections();
  void FillList();

  CVarentolio4Doc* m_document;
  wxChoice* m_combo = nullptr;
  wxListBox* m_list = nullptr;
};
