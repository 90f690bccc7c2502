#pragma once
// The MIDI event dialog, which edits the parameters of one event with the
// controls they bring (a row each), and the MIDI track dialog, which renames
// a track and offers a new track and the track's other views.

#include <wx/dialog.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CEditTransaction;
class CMidi;
class CMidiParam;
class CMidiTrack;
class CMidiTrackEvent;
class wxButton;
class wxScrollBar;
class wxStaticText;
class wxTextCtrl;

// Every view of the model's document is told of a change.
void UpdateMidiDocumentViews(CMidi* midi);

class CMidiEventDialog : public wxDialog {
 public:
  static constexpr int kTemplateId = 20600;
  static constexpr int kDeleteId = 2016;
  static constexpr int kSlotCount = 10;
  static constexpr int kRowCount = 9;
  // The frame and label statics of the rows 1 to 9.
  static constexpr std::array<int, kRowCount> kFrameIds = {20960, 20961, 20963, 20964, 20966,
                                                          20968, 20970, 20972, 20974};
  static constexpr std::array<int, kRowCount> kLabelIds = {20883, 20962, 20881, 20886, 20965,
                                                          20967, 20969, 20971, 20973};

  CMidiEventDialog(CMidiTrackEvent* event, wxWindow* parent, bool deletable);
  ~CMidiEventDialog() override;

  // wxID_OK, wxID_CANCEL or kDeleteId.
  int RunModal();
  // The rows in use and the rectangle of a row (1 to 9), in client pixels.
  int GetRowsInUse() const { return m_rowsInUse; }
  wxRect GetRowRect(int row) const;
  wxWindow* GetEditor(int index) const;
  // Whether OK changed the event.
  bool HasChanged() const { return m_changed; }

 private:
  void Build();
  void OnOk(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void DestroyEditors();

  CMidiTrackEvent* m_event;
  bool m_deletable;
  std::array<std::unique_ptr<CMidiParam>, kSlotCount> m_params;
  std::array<wxWindow*, kSlotCount> m_editors{};
  int m_rowsInUse = 0;
  bool m_changed = false;
};

// Runs the event dialog for the event: OK closes the given transaction (the
// one that inserted the event), Cancel aborts it, Delete deletes the event
// as one step of its own. Delete is offered only when allowed and the event
// is a program change that does not follow its instrument.
void EditMidiEvent(CMidi* midi, CMidiTrackEvent* event, wxWindow* parent, CEditTransaction* transaction,
                   bool allowDelete);

class CMidiTrackDialog : public wxDialog {
 public:
  static constexpr int kTemplateId = 20594;
  static constexpr int kNameId = 20928;
  static constexpr int kOffsetId = 20935;
  static constexpr int kOffsetLabelId = 20934;
  static constexpr int kOffsetBarId = 20942;
  static constexpr int kNewTrackId = 20484;
  static constexpr int kButton20485 = 20485;
  static constexpr int kPianoRollId = 20486;
  static constexpr int kEventListId = 20487;
  static constexpr int kButton20488 = 20488;

  explicit CMidiTrackDialog(wxWindow* parent);
  void SetTrack(CMidiTrack* track) { m_track = track; }
  CMidiTrack* GetTrack() const { return m_track; }
  int RunModal();
  // Builds the controls for the track; RunModal does it when needed.
  void Prepare();
  // Which view kind a button asked for (0 piano roll, 1 event list), -1
  // for none; the document's opener decides whether one opens.
  int GetRequestedView() const { return m_requestedView; }
  wxTextCtrl* GetNameEdit() const { return m_name; }
  wxTextCtrl* GetOffsetEdit() const { return m_offset; }

 private:
  void OnOffsetText(wxCommandEvent& event);
  void OnOffsetScroll(int delta);
  void OnNewTrack(wxCommandEvent& event);
  void OnView(int kind);
  void OnOk(wxCommandEvent& event);

  CMidiTrack* m_track = nullptr;
  wxTextCtrl* m_name = nullptr;
  wxTextCtrl* m_offset = nullptr;
  wxScrollBar* m_offsetBar = nullptr;
  std::string m_lastOffset = "0";
  bool m_settingOffset = false;
  int m_requestedView = -1;
};
