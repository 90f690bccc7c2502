/*
 * Shows the dialog that picks the MIDI tracks for a recording, or the single track of the virtual
 * drum kit. Both forms build the same controls and hide those they don't need. Handlers write each
 * choice straight into the caller's CMidiNewTrackDialog, so there is no separate copy to collect
 * on OK. FillLists derives the track lists from the document's model and runs again after a track
 * is inserted. With the split off, the second track follows the first.
 */
#include "app/ui/dialogs/MidiNewTrackDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

#include "app/ui/ScoreDocument.h"
#include "midi/Midi.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "platform/strings/StringTable.h"

namespace {

constexpr long kNewTrackNameString = 44187;
constexpr int kNotes = 128;

// Twelve notes make an octave, and note 0 lies in octave -1. So 60 gives 60 % 12 = 0 and 60 / 12 -
// 1 = 4, which reads C4, while 127 reads G9. The note must not be negative, as the remainder
// indexes the table.
std::string NoteName(int note) {
  static constexpr const char* kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  return std::string(kNames[note % 12]) + std::to_string(note / 12 - 1);
}

std::string TrackText(const CMidiTrack& track) {
  const std::string name = track.GetName();
  // An unnamed track is shown by its global number counted from 1, so number 0 reads "Track 1".
  return name.empty() ? "Track " + std::to_string(track.GetGlobalTrackNumber() + 1) : name;
}

class CMidiNewTrackWindow : public wxDialog {
 public:
  // Keeps a reference to the data object, which must outlive the window. The selections are set
  // before the handlers are bound, so the handlers run for later choices.
  explicit CMidiNewTrackWindow(CMidiNewTrackDialog& data)
      : wxDialog(data.m_pParent, wxID_ANY, "Recording Track", wxDefaultPosition, wxDefaultSize,
                 wxDEFAULT_DIALOG_STYLE),
        m_data(data) {
    const bool full = data.m_nMode == CMidiNewTrackDialog::kRecord;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* drumText = new wxStaticText(this, CMidiNewTrackDialog::kIdDrumKitText, "Track of the virtual drum kit:");
    auto* firstText = new wxStaticText(this, CMidiNewTrackDialog::kIdFirstText, "Record into:");
    m_tracks = new wxChoice(this, CMidiNewTrackDialog::kIdTrackList);
    m_split = new wxCheckBox(this, CMidiNewTrackDialog::kIdSplit, "&Split the keyboard");
    auto* splitText = new wxStaticText(this, CMidiNewTrackDialog::kIdSplitText, "Highest note of the first track:");
    m_notes = new wxChoice(this, CMidiNewTrackDialog::kIdNoteList);
    auto* secondText = new wxStaticText(this, CMidiNewTrackDialog::kIdSecondText, "Keys above it into:");
    m_second = new wxChoice(this, CMidiNewTrackDialog::kIdSecondList);
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    m_name = new wxTextCtrl(this, CMidiNewTrackDialog::kIdName, LoadString(kNewTrackNameString));
    auto* newTrack = new wxButton(this, CMidiNewTrackDialog::kIdNewTrack, "&New track");
    nameRow->Add(m_name, 1, wxRIGHT, 6);
    nameRow->Add(newTrack, 0);
    for (wxWindow* control : std::initializer_list<wxWindow*>{drumText, firstText, m_tracks, m_split, splitText,
                                                               m_notes, secondText, m_second}) {
      sizer->Add(control, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
    }
    sizer->Add(nameRow, 0, wxEXPAND | wxALL, 8);
    sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
    if (full) {
      drumText->Hide();
      // The list runs from the highest note down, so a list position is 127 minus the note: split
      // key 60 stands at position 67. The handler below turns a position back into a note by the
      // same subtraction.
      for (int note = kNotes - 1; note >= 0; --note) m_notes->Append(NoteName(note));
      m_notes->SetSelection(kNotes - 1 - std::clamp(data.m_nSplitKey, 0, kNotes - 1));
    } else {
      // The short form: the track list takes the place of both lists.
      for (wxWindow* hidden : std::initializer_list<wxWindow*>{firstText, splitText, secondText, m_notes, m_split,
                                                              m_second}) {
        hidden->Hide();
      }
    }
    m_split->SetValue(data.m_bTwoTracks);
    SetSizerAndFit(sizer);
    FillLists();
    EnableSplit();
    m_tracks->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnTrackChosen(); });
    m_second->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { m_data.m_pTrack2 = TrackAt(*m_second); });
    m_notes->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
      if (m_notes->GetSelection() != wxNOT_FOUND) m_data.m_nSplitKey = kNotes - 1 - m_notes->GetSelection();
    });
    m_split->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSplit(); });
    newTrack->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNewTrack(); });
  }

 private:
  // Null without a document; Tracks then answers an empty list and FillLists leaves both choices
  // empty.
  CMidi* Model() const { return m_data.m_pDocument ? m_data.m_pDocument->GetMidi() : nullptr; }

  // The document's tracks in order.
  std::vector<CMidiTrack*> Tracks() const {
    std::vector<CMidiTrack*> tracks;
    const CMidi* model = Model();
    for (CMidiTrack* track = model ? model->GetFirstTrack() : nullptr; track; track = model->GetNextTrack(track)) {
      tracks.push_back(track);
    }
    return tracks;
  }

  // The client data of the entries are the track pointers that FillLists appended. The lists don't
  // own them, and an entry must not be read after its track is gone.
  CMidiTrack* TrackAt(const wxChoice& list) const {
    const int at = list.GetSelection();
    return at == wxNOT_FOUND ? nullptr : static_cast<CMidiTrack*>(list.GetClientData(static_cast<unsigned>(at)));
  }

  // Chooses default tracks where none are set yet, then rebuilds both lists and selects the
  // entries of the current tracks. Tracks already chosen are kept, so it can run again after an
  // insertion.
  void FillLists() {
    const std::vector<CMidiTrack*> tracks = Tracks();
    const CMidi* model = Model();
    if (!m_data.m_pTrack1 && !tracks.empty()) {
      m_data.m_pTrack1 = tracks.front();
      // In a score each part leads with a track of its own; the recording
      // goes into a staff's track.
      if (model && model->GetScore()) {
        for (CMidiTrack* track : tracks) {
          // If every track of the score answers true here, the first track of the model remains
          // the choice.
          if (!track->IsFirstTrack()) {
            m_data.m_pTrack1 = track;
            break;
          }
        }
      }
    }
    // Must follow the choice of the first track, from which the second takes its default.
    if (!m_data.m_pTrack2) m_data.m_pTrack2 = m_data.m_pTrack1;
    m_tracks->Clear();
    m_second->Clear();
    for (CMidiTrack* track : tracks) {
      m_tracks->Append(TrackText(*track), track);
      m_second->Append(TrackText(*track), track);
      // The entry just appended is the last one, so its position is the count less one. Clear
      // dropped the old selection, so it has to be set anew.
      if (track == m_data.m_pTrack1) m_tracks->SetSelection(static_cast<int>(m_tracks->GetCount()) - 1);
      if (track == m_data.m_pTrack2) m_second->SetSelection(static_cast<int>(m_second->GetCount()) - 1);
    }
  }

  void EnableSplit() {
    m_notes->Enable(m_data.m_bTwoTracks);
    m_second->Enable(m_data.m_bTwoTracks);
  }

  void OnSplit() {
    m_data.m_bTwoTracks = m_split->GetValue();
    EnableSplit();
    if (!m_data.m_bTwoTracks) {
      // Turning the split off discards the second track chosen before; turning it on again starts
      // from the first track.
      m_data.m_pTrack2 = m_data.m_pTrack1;
      m_second->SetSelection(m_tracks->GetSelection());
    }
  }

  void OnTrackChosen() {
    m_data.m_pTrack1 = TrackAt(*m_tracks);
    if (!m_data.m_bTwoTracks) {
      m_data.m_pTrack2 = m_data.m_pTrack1;
      m_second->SetSelection(m_tracks->GetSelection());
    }
  }

  // Inserts a track with the typed name right behind the current first track, in the same part. If
  // no track is chosen it goes behind the model's last one, and with no tracks at all nothing
  // happens, since the part is taken from a neighbour.
  void OnNewTrack() {
    const std::vector<CMidiTrack*> tracks = Tracks();
    CMidiTrack* after = m_data.m_pTrack1 ? m_data.m_pTrack1 : (tracks.empty() ? nullptr : tracks.back());
    if (!after || !m_data.m_pDocument) return;
    CMidiPart* part = after->GetPart();
    CMidiTrack* track = InsertMidiTrack(m_data.m_pDocument->GetTransaction(), part, after->GetIndex() + 1,
                                        m_name->GetValue().utf8_string());
    if (!track) return;
    // The new track becomes the recording target before FillLists runs, so that the rebuilt lists
    // select it. A separately chosen second track stays as it was while the split is on.
    m_data.m_pTrack1 = track;
    if (!m_data.m_bTwoTracks) m_data.m_pTrack2 = track;
    FillLists();
    track->FlushPendingUpdates(true);
    m_data.m_pDocument->UpdateAllViews();
  }

  CMidiNewTrackDialog& m_data;
  wxChoice* m_tracks = nullptr;
  wxChoice* m_second = nullptr;
  wxChoice* m_notes = nullptr;
  wxCheckBox* m_split = nullptr;
  wxTextCtrl* m_name = nullptr;
};

}  // namespace

bool CMidiNewTrackDialog::RunModal() {
  // An installed runner takes the window's place. The check comes first because the runner
  // template answers false when none is installed, which would cancel the dialog instead of
  // showing this window.
  if (CModalRunner<CMidiNewTrackDialog>::Hook().Get()) return CModalRunner<CMidiNewTrackDialog>::Run(*this);
  CMidiNewTrackWindow window(*this);
  return window.ShowModal() == wxID_OK;
}
