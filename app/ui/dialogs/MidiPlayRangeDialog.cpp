/*
 * Edits the range of bars that playback covers and its loop flag, in a modeless window reachable
 * through one program-wide pointer. SetMidi loads the model's range into the controls, and Apply
 * checks the fields and writes them back, which Play and Close both go through. The model counts
 * bars from 0 and the dialog from 1, so each crossing adds or subtracts one. Cancel skips Apply
 * and resets the model to the whole piece.
 */
#include "app/ui/dialogs/MidiPlayRangeDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>

#include "app/ui/ScoreDocument.h"
#include "midi/Midi.h"
#include "platform/ui/NumberField.h"

namespace {

CMidiPlayRangeDialog* g_playRangeDialog = nullptr;

// Null when there is no model or when its document is of another class; callers then leave out the
// rewind or the start of playback.
CScoreDocument* DocumentOf(CMidi* midi) { return midi ? dynamic_cast<CScoreDocument*>(midi->GetDocument()) : nullptr; }

}  // namespace

CMidiPlayRangeDialog::CMidiPlayRangeDialog(CMidi* midi, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Set Playback Range", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW) {
  // Registered before anything else, so GetInstance finds the dialog as soon as it is being built.
  g_playRangeDialog = this;
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* range = new wxBoxSizer(wxHORIZONTAL);
  // The limits of 1 to 1 are placeholders until SetMidi knows the number of bars.
  m_fromEdit = MakeNumberField(new wxTextCtrl(this, kIdFrom, "1", wxDefaultPosition, wxSize(60, -1)), "From", 1, 1);
  m_fromSpin = new wxSpinButton(this, kIdFromSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  m_toEdit = MakeNumberField(new wxTextCtrl(this, kIdTo, "1", wxDefaultPosition, wxSize(60, -1)), "To", 1, 1);
  m_toSpin = new wxSpinButton(this, kIdToSpin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  range->Add(new wxButton(this, kIdFirst, "|<", wxDefaultPosition, wxSize(36, -1)), 0, wxRIGHT, 4);
  range->Add(new wxStaticText(this, wxID_ANY, "&From"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  range->Add(m_fromEdit, 0, wxALIGN_CENTER_VERTICAL);
  range->Add(m_fromSpin, 0, wxRIGHT, 8);
  range->Add(new wxStaticText(this, wxID_ANY, "&to"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  range->Add(m_toEdit, 0, wxALIGN_CENTER_VERTICAL);
  range->Add(m_toSpin, 0, wxRIGHT, 4);
  range->Add(new wxStaticText(this, wxID_ANY, "measure"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
  range->Add(new wxButton(this, kIdLast, ">|", wxDefaultPosition, wxSize(36, -1)), 0);
  sizer->Add(range, 0, wxALL, 8);
  m_loop = new wxCheckBox(this, kIdLoop, "&Loop");
  sizer->Add(m_loop, 0, wxLEFT | wxRIGHT, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* play = new wxButton(this, kIdPlay, "Play");
  buttons->Add(play, 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, kIdClose, "Close"), 0, wxRIGHT, 6);
  buttons->Add(new wxButton(this, kIdCancel, "Cancel"), 0);
  sizer->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 8);
  SetSizerAndFit(sizer);

  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPlay(); }, kIdPlay);
  // Close destroys the window only if the range was accepted; a refused value keeps it open for
  // correction.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (Apply()) Destroy();
  }, kIdClose);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, kIdCancel);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_fromEdit->ChangeValue("1"); }, kIdFirst);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_toEdit->ChangeValue(std::to_string(m_highest)); }, kIdLast);
  m_fromSpin->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) { m_fromEdit->ChangeValue(std::to_string(event.GetPosition())); });
  m_toSpin->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) { m_toEdit->ChangeValue(std::to_string(event.GetPosition())); });
  // The space bar plays, from either number too.
  for (wxTextCtrl* edit : {m_fromEdit, m_toEdit}) {
    edit->Bind(wxEVT_KEY_DOWN, [this, play](wxKeyEvent& event) {
      // Other keys are skipped on to the edit control so that typing works. The space is not, so
      // it starts playback without entering the number.
      if (event.GetKeyCode() != WXK_SPACE) {
        event.Skip();
        return;
      }
      play->SetFocus();
      OnPlay();
    });
  }
  // Comes last because it fills the controls and their validators, which must exist by now.
  SetMidi(midi);
}

CMidiPlayRangeDialog::~CMidiPlayRangeDialog() {
  // The pointer is cleared only if it still names this dialog. A newer one may have registered
  // itself before this one was deleted.
  if (g_playRangeDialog == this) g_playRangeDialog = nullptr;
}

CMidiPlayRangeDialog* CMidiPlayRangeDialog::GetInstance() { return g_playRangeDialog; }

void CMidiPlayRangeDialog::SetMidi(CMidi* midi) {
  m_pMidi = midi;
  if (!midi) {
    Destroy();
    return;
  }
  // At least 1, so that the ranges set below remain valid for a piece without bars.
  m_highest = std::max(midi->GetBarCount(), 1);
  const bool whole = midi->IsWholePiece();
  // The two stored bars may come in either order, so the smaller becomes From and the larger To.
  // Stored bars 7 and 3 in a piece of 20 show as 4 to 8. Bars past the end are held to the highest
  // one.
  m_from = std::min(whole ? 1 : std::min(midi->GetPlayRangeBarA(), midi->GetPlayRangeBarB()) + 1, m_highest);
  m_to = std::min(whole ? m_highest : std::max(midi->GetPlayRangeBarA(), midi->GetPlayRangeBarB()) + 1, m_highest);
  m_loop->SetValue(midi->IsLoop());
  m_fromSpin->SetRange(1, m_highest);
  m_toSpin->SetRange(1, m_highest);
  GetNumberValidator(m_fromEdit)->SetRange(1, m_highest);
  GetNumberValidator(m_toEdit)->SetRange(1, m_highest);
  ShowValues();
}

// Brings the edits and the spin buttons to the same numbers; ChangeValue sends no text event.
void CMidiPlayRangeDialog::ShowValues() {
  m_fromEdit->ChangeValue(std::to_string(m_from));
  m_toEdit->ChangeValue(std::to_string(m_to));
  m_fromSpin->SetValue(m_from);
  m_toSpin->SetValue(m_to);
}

// From's limits are set first and To's lower limit is then taken from From's value: with 20 bars
// and From at 5, To must lie in 5 to 20. Nothing reaches m_from, m_to or the model until both
// fields pass, so GetFrom and GetTo report the last accepted range and not what is being typed.
bool CMidiPlayRangeDialog::Apply() {
  if (!m_pMidi) return false;
  GetNumberValidator(m_fromEdit)->SetRange(1, m_highest);
  // The last bar played is the first or one after it.
  GetNumberValidator(m_toEdit)->SetRange(static_cast<double>(NumberFieldValue(*m_fromEdit, 1)), m_highest);
  if (!CheckNumberFields(*this)) return false;
  const int from = static_cast<int>(NumberFieldValue(*m_fromEdit));
  const int to = static_cast<int>(NumberFieldValue(*m_toEdit));
  m_from = from;
  m_to = to;
  m_pMidi->SetPlayRangeBars(from - 1, to - 1);
  // A range from 1 to the highest bar counts as the whole piece, which makes SetMidi ignore the
  // stored bars the next time.
  m_pMidi->SetWholePiece(from == 1 && to == m_highest);
  m_pMidi->SetLoop(m_loop->GetValue());
  Rewind();
  return true;
}

void CMidiPlayRangeDialog::Rewind() {
  if (CScoreDocument* document = DocumentOf(m_pMidi)) document->OnRewind();
}

void CMidiPlayRangeDialog::OnPlay() {
  if (!m_pMidi) return;
  // Read before Apply, which rewinds the document, so the decision rests on the state at the key
  // press. During playback the command applies the new range without asking the document to play
  // again.
  const bool playing = m_pMidi->IsPlaying();
  if (!Apply() || playing) return;
  if (CScoreDocument* document = DocumentOf(m_pMidi)) document->OnPlay();
}

// The fields are not checked here, so an invalid number cannot hold the dialog open.
void CMidiPlayRangeDialog::OnCancel() {
  if (m_pMidi) {
    m_pMidi->SetPlayRangeBars(0, m_highest - 1);
    m_pMidi->SetWholePiece(true);
    m_pMidi->SetLoop(false);
    Rewind();
  }
  Destroy();
}
