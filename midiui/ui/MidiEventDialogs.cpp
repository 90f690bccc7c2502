/*
 * Lets the user edit the parameters of one MIDI event, or rename a track and add a new one. The
 * event dialog creates a parameter object and an editor per value, and OK checks the number
 * fields, writes the editors back through ApplyEventParams and destroys them before closing.
 * EditMidiEvent wraps that dialog and ends or aborts the caller's transaction according to the
 * result. The track dialog builds its controls once, from the track set beforehand, and its own
 * buttons all finish through OnOk, which renames the track and refreshes the views.
 */
#include "midiui/ui/MidiEventDialogs.h"

#include <wx/button.h>
#include <wx/docview.h>
#include <wx/scrolbar.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "app/document/Varentolio4Doc.h"
#include "app/ui/ScoreDocument.h"
#include "editing/operations/InstrumentEdits.h"
#include "editing/undo/EditTransaction.h"
#include "midi/Midi.h"
#include "midi/MidiChannelEvents.h"
#include "midi/MidiGridTexts.h"
#include "midi/MidiParam.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"
#include "midiui/MidiDialogRules.h"
#include "midiui/MidiEventServices.h"
#include "midiui/ui/MidiParamEditors.h"
#include "platform/ui/MessageBeep.h"
#include "platform/ui/NumberField.h"

namespace {

// A row is 28 pixels high in a pitch of 34, which leaves 6 pixels between rows.
constexpr int kMargin = 10;
constexpr int kRowPitch = 34;
constexpr int kRowHeight = 28;
constexpr int kLabelWidth = 120;
constexpr int kEditorWidth = 220;
constexpr int kButtonHeight = 34;
constexpr unsigned kEventDialogBeep = 0xFFFFFFFFu;

// Gives the status name alone for an event without text, otherwise the status name, a colon and
// the text.
std::string EventDescription(const CMidiTrackEvent& event) {
  std::string text = StatusName(event.GetStatusField());
  const std::string name = event.GetText();
  if (!name.empty()) text += ": " + name;
  return text;
}

}  // namespace

// A null model, a model without a document and a document that is no wxDocument all end in a null
// pointer here, so callers need no checks of their own.
void UpdateMidiDocumentViews(CMidi* midi) {
  CVarentolio4Doc* document = midi ? midi->GetDocument() : nullptr;
  if (auto* views = dynamic_cast<wxDocument*>(document)) views->UpdateAllViews();
}

// The event dialog.

CMidiEventDialog::CMidiEventDialog(CMidiTrackEvent* event, wxWindow* parent, bool deletable)
    : wxDialog(parent, kTemplateId, "MIDI Event"), m_event(event), m_deletable(deletable) {
  // Building in the constructor makes the rows and editors available before RunModal, which merely
  // shows them.
  Build();
}

// OnOk and OnCancel have already done this, and a second call finds just null pointers. After
// Delete, or when the dialog was never run, this is where the editors and parameters go.
CMidiEventDialog::~CMidiEventDialog() { DestroyEditors(); }

// Rows count from 1: row 1 starts at y = 10 and row 2 at y = 44, both at x = 130, right of the
// labels.
wxRect CMidiEventDialog::GetRowRect(int row) const {
  return {kMargin + kLabelWidth, kMargin + (row - 1) * kRowPitch, kEditorWidth, kRowHeight};
}

// The index is that of the parameter, not of the row. It gives null when out of range and for a
// parameter without an editor, such as index 0.
wxWindow* CMidiEventDialog::GetEditor(int index) const {
  return index >= 0 && index < kSlotCount ? m_editors[static_cast<size_t>(index)] : nullptr;
}

void CMidiEventDialog::Build() {
  if (m_event) SetTitle(wxString::FromUTF8(EventDescription(*m_event)));
  const int count = m_event ? std::min(m_event->GetParamCount(), kSlotCount) : 0;
  for (int i = 0; i < count; ++i) {
    // Slot 0 gets its parameter too but no row; OnOk still hands it to ApplyEventParams with the
    // others.
    m_params[static_cast<size_t>(i)] = m_event->CreateParam(i);
    CMidiParam* param = m_params[static_cast<size_t>(i)].get();
    if (i < 1 || i > kRowCount || !param) continue;
    // The rows in use follow each other without gaps.
    const int shown = ++m_rowsInUse;
    // Screen rows and parameter slots can differ: if parameter 2 is missing, parameter 3 appears
    // in row 2 with the ids of row 2, while its editor stays in m_editors[3]. OnOk depends on
    // editors and parameters sharing the slot index.
    const wxRect rect = GetRowRect(shown);
    const size_t row = static_cast<size_t>(shown - 1);
    new wxStaticText(this, kFrameIds[row], wxEmptyString, rect.GetPosition(), rect.GetSize());
    new wxStaticText(this, kLabelIds[row], wxString::FromUTF8(m_event->GetColumnTitle(i)),
                     wxPoint(kMargin, rect.y + 4), wxSize(kLabelWidth - 8, kRowHeight - 4));
    wxWindow* editor = CreateEditor(*param, this, i + 3, rect);
    m_editors[static_cast<size_t>(i)] = editor;
    // A number with bounds, typed as a plain number, is checked against
    // them before OK takes it; a percentage is of its range already.
    const auto* bound = dynamic_cast<const CMidiNumericBoundParam*>(param);
    // The cast to wxTextCtrl also fails for a null editor, which keeps SetValidator from being
    // called on one.
    if (bound && bound->GetRadix() == 10 && !bound->ShowsPercent() && dynamic_cast<wxTextCtrl*>(editor)) {
      // The upper bound is raised to the lower one if it lies below it, so the validator never
      // gets an inverted range: 5 and 3 become 5 to 5.
      editor->SetValidator(CNumberValidator(m_event->GetColumnTitle(i), bound->GetMinimum(),
                                            std::max(bound->GetMinimum(), bound->GetMaximum())));
    }
  }
  // The dialog ends below the lowest row in use.
  const int buttonsTop = kMargin + std::max(m_rowsInUse, 1) * kRowPitch;
  int x = kMargin;
  auto* ok = new wxButton(this, wxID_OK, "OK", wxPoint(x, buttonsTop), wxSize(90, kButtonHeight - 6));
  x += 100;
  (void)new wxButton(this, wxID_CANCEL, "Cancel", wxPoint(x, buttonsTop), wxSize(90, kButtonHeight - 6));
  x += 100;
  auto* remove = new wxButton(this, kDeleteId, "Delete", wxPoint(x, buttonsTop), wxSize(90, kButtonHeight - 6));
  remove->Show(m_deletable);
  ok->SetDefault();
  // With three rows the buttons start at 10 + 3 * 34 = 112 and the client area is 360 wide and 112
  // + 34 + 10 = 156 high. An event without rows is measured as if it had one.
  SetClientSize(kMargin * 2 + kLabelWidth + kEditorWidth, buttonsTop + kButtonHeight + kMargin);
  Bind(wxEVT_BUTTON, &CMidiEventDialog::OnOk, this, wxID_OK);
  // Cancel has its own handler so that the editors are gone before the modal loop ends.
  Bind(wxEVT_BUTTON, &CMidiEventDialog::OnCancel, this, wxID_CANCEL);
  // Nothing is written back on Delete; whatever was typed is dropped, and the caller acts on the
  // returned id.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(kDeleteId); }, kDeleteId);
}

void CMidiEventDialog::DestroyEditors() {
  // Editors go before the parameters that created them, so no editor is left whose parameter has
  // been freed. Setting the pointers to null makes repeated calls harmless.
  for (wxWindow*& editor : m_editors) {
    if (editor) editor->Destroy();
    editor = nullptr;
  }
  for (std::unique_ptr<CMidiParam>& param : m_params) param.reset();
}

int CMidiEventDialog::RunModal() { return ShowModal(); }

void CMidiEventDialog::OnOk(wxCommandEvent& event) {
  (void)event;
  // A failed check leaves the dialog open with nothing written to the event.
  if (!CheckNumberFields(*this)) return;
  CMidi* midi = m_event ? m_event->GetMidi() : nullptr;
  std::vector<CMidiParam*> params;
  // All ten slots are passed, null ones included, so positions in this vector match the parameter
  // indices.
  for (const std::unique_ptr<CMidiParam>& param : m_params) params.push_back(param.get());
  // The callback receives just a parameter, so it finds the slot by address to reach the editor. A
  // parameter without an editor keeps its value.
  m_changed = ApplyEventParams(m_event, params, [this](CMidiParam& param) {
    for (size_t i = 0; i < m_params.size(); ++i) {
      if (m_params[i].get() == &param && m_editors[i]) (void)CommitFromEditor(param, m_editors[i]);
    }
  });
  // This has to wait until ApplyEventParams has returned, because its callback reads the editors.
  DestroyEditors();
  if (m_changed) UpdateMidiDocumentViews(midi);
  EndModal(wxID_OK);
}

void CMidiEventDialog::OnCancel(wxCommandEvent& event) {
  (void)event;
  DestroyEditors();
  EndModal(wxID_CANCEL);
}

// The transaction may be null, for an event that was not just inserted; OK and Cancel then have
// nothing to close.
void EditMidiEvent(CMidi* midi, CMidiTrackEvent* event, wxWindow* parent, CEditTransaction* transaction,
                   bool allowDelete) {
  if (!midi || !event) return;
  const auto* change = dynamic_cast<const CMidiProgramChange*>(event);
  // The cast gives null for anything but a program change, so other events never offer Delete,
  // whatever allowDelete says.
  const bool deletable = allowDelete && change && !change->FollowsInstrument();
  CMidiEventDialog dialog(event, parent, deletable);
  const int result = dialog.RunModal();
  if (result == wxID_OK) {
    if (transaction) transaction->End();
    // The dialog updates the views just when a parameter changed. An inserted event accepted as it
    // stands has to appear as well, hence this update in any case.
    UpdateMidiDocumentViews(midi);
  } else if (result == wxID_CANCEL) {
    if (transaction) transaction->Abort();
  } else if (result == CMidiEventDialog::kDeleteId) {
    if (transaction) transaction->Abort();
    CVarentolio4Doc* document = midi->GetDocument();
    if (!document) return;
    DeleteMidiEvent(document->GetTransaction(), *event);
    UpdateMidiDocumentViews(midi);
  }
}

// The track dialog.

CMidiTrackDialog::CMidiTrackDialog(wxWindow* parent) : wxDialog(parent, kTemplateId, "MIDI Track") {}

// SetTrack has to come before this: Prepare reads the name and the button states from the track
// once and does not refresh them later.
int CMidiTrackDialog::RunModal() {
  Prepare();
  return ShowModal();
}

void CMidiTrackDialog::Prepare() {
  // The name edit doubles as the mark that the controls exist, so a second call adds nothing.
  if (m_name) return;
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
  nameRow->Add(new wxStaticText(this, wxID_ANY, "Name:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  m_name = new wxTextCtrl(this, kNameId, m_track ? wxString::FromUTF8(m_track->GetName()) : wxString(),
                          wxDefaultPosition, wxSize(240, -1));
  nameRow->Add(m_name, 1, wxEXPAND);
  sizer->Add(nameRow, 0, wxALL | wxEXPAND, 8);
  auto* offsetRow = new wxBoxSizer(wxHORIZONTAL);
  auto* offsetLabel = new wxStaticText(this, kOffsetLabelId, "Offset:");
  m_offset = new wxTextCtrl(this, kOffsetId, "0", wxDefaultPosition, wxSize(60, -1));
  m_offsetBar = new wxScrollBar(this, kOffsetBarId, wxDefaultPosition, wxSize(-1, 28), wxSB_VERTICAL);
  // The 129 positions 0 to 128 stand for the offsets -64 to 64, so position 64 is offset 0.
  m_offsetBar->SetScrollbar(64, 1, 129, 1);
  offsetRow->Add(offsetLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  offsetRow->Add(m_offset, 0, wxRIGHT, 2);
  offsetRow->Add(m_offsetBar);
  sizer->Add(offsetRow, 0, wxLEFT | wxRIGHT, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* newTrack = new wxButton(this, kNewTrackId, "New Track");
  auto* b20485 = new wxButton(this, kButton20485, "Properties");
  auto* pianoRoll = new wxButton(this, kPianoRollId, "Piano Roll");
  auto* eventList = new wxButton(this, kEventListId, "Event List");
  auto* b20488 = new wxButton(this, kButton20488, "Output");
  for (wxButton* button : {newTrack, b20485, pianoRoll, eventList, b20488}) buttons->Add(button, 0, wxRIGHT, 4);
  sizer->Add(buttons, 0, wxALL, 8);
  sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 8);
  SetSizerAndFit(sizer);

  // A missing track or part leaves this null, which also switches New Track off below.
  const CMidi* midi = m_track && m_track->GetPart() ? m_track->GetPart()->GetMidi() : nullptr;
  pianoRoll->Enable(m_track && !m_track->IsFirstTrack());
  newTrack->Enable(midi && midi->GetTracksSplit() != 0);
  for (wxWindow* off : {static_cast<wxWindow*>(b20485), static_cast<wxWindow*>(b20488),
                        static_cast<wxWindow*>(m_offset), static_cast<wxWindow*>(offsetLabel),
                        static_cast<wxWindow*>(m_offsetBar)}) {
    off->Disable();
  }
  // The selection is made after the focus event is over, since the control's own focus handling
  // could otherwise undo it. Skip lets that handling run.
  m_name->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    event.Skip();
    CallAfter([this] { m_name->SelectAll(); });
  });
  m_offset->Bind(wxEVT_TEXT, &CMidiTrackDialog::OnOffsetText, this);
  // The upper arrow raises the offset and the lower one reduces it.
  m_offsetBar->Bind(wxEVT_SCROLL_LINEUP, [this](wxScrollEvent&) { OnOffsetScroll(1); });
  m_offsetBar->Bind(wxEVT_SCROLL_LINEDOWN, [this](wxScrollEvent&) { OnOffsetScroll(-1); });
  Bind(wxEVT_BUTTON, &CMidiTrackDialog::OnNewTrack, this, kNewTrackId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnView(0); }, kPianoRollId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnView(1); }, kEventListId);
  for (const int id : {kButton20485, kButton20488}) {
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
      wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
      OnOk(ok);
    }, id);
  }
  Bind(wxEVT_BUTTON, &CMidiTrackDialog::OnOk, this, wxID_OK);
}

// Accepted text becomes the fallback; refused text beeps and is replaced by the last accepted one.
void CMidiTrackDialog::OnOffsetText(wxCommandEvent& event) {
  (void)event;
  if (m_settingOffset) return;
  const std::string text = m_offset->GetValue().utf8_string();
  if (IsOffsetTyping(text)) {
    m_lastOffset = text;
    return;
  }
  MessageBeep(kEventDialogBeep);
  // The flag keeps OnOffsetText from treating the dialog's own write as typing.
  m_settingOffset = true;
  m_offset->ChangeValue(wxString::FromUTF8(m_lastOffset));
  m_settingOffset = false;
}

void CMidiTrackDialog::OnOffsetScroll(int delta) {
  // std::atoi gives 0 for an empty text or a lone minus sign, so a step up from there gives 1. The
  // clamp holds the ends: 64 plus 1 stays 64.
  const int value = std::clamp(std::atoi(m_lastOffset.c_str()) + delta, -64, 64);
  m_lastOffset = std::to_string(value);
  m_settingOffset = true;
  m_offset->ChangeValue(wxString::FromUTF8(m_lastOffset));
  m_settingOffset = false;
}

void CMidiTrackDialog::OnNewTrack(wxCommandEvent& event) {
  CMidiPart* part = m_track ? m_track->GetPart() : nullptr;
  CMidi* midi = part ? part->GetMidi() : nullptr;
  CVarentolio4Doc* document = midi ? midi->GetDocument() : nullptr;
  if (document) {
    const std::string name = m_name->GetValue().utf8_string();
    // The track count as index puts the new track after the last one. m_track then moves to it, so
    // the OnOk below applies the typed name to the new track and the old one keeps its name.
    if (CMidiTrack* added = InsertMidiTrack(document->GetTransaction(), part, part->GetTrackCount(), name)) {
      m_track = added;
    }
  }
  OnOk(event);
}

void CMidiTrackDialog::OnView(int kind) {
  // Recorded before the attempt to open, so GetRequestedView tells what was asked for even when no
  // view appears.
  m_requestedView = kind;
  CMidiPart* part = m_track ? m_track->GetPart() : nullptr;
  CMidi* midi = part ? part->GetMidi() : nullptr;
  if (auto* document = dynamic_cast<CScoreDocument*>(midi ? midi->GetDocument() : nullptr)) {
    // No view of these kinds is registered: nothing opens.
    (void)document->OpenMidiView(kind, part, m_track);
  }
  // Asking for a view also accepts the dialog, including a changed name.
  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  OnOk(ok);
}

void CMidiTrackDialog::OnOk(wxCommandEvent& event) {
  (void)event;
  CMidiPart* part = m_track ? m_track->GetPart() : nullptr;
  CMidi* midi = part ? part->GetMidi() : nullptr;
  CVarentolio4Doc* document = midi ? midi->GetDocument() : nullptr;
  const std::string name = m_name ? m_name->GetValue().utf8_string() : std::string();
  if (m_track && document) (void)RenameTrack(document->GetTransaction(), *m_track, name);  // the same name is no step
  UpdateMidiDocumentViews(midi);
  // EndModal is allowed just for a dialog run with ShowModal. After Prepare alone, the handlers
  // store the result as return code and leave the window as it is.
  if (IsModal()) {
    EndModal(wxID_OK);
  } else {
    SetReturnCode(wxID_OK);
  }
}
