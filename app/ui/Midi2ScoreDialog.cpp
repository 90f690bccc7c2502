#include "app/ui/Midi2ScoreDialog.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include <string>

#include "import/midi/MidiToScoreOptions.h"
#include "midi/Midi.h"

CMidi2ScoreDialog::CMidi2ScoreDialog(CMidi* model, wxWindow* parent)
    : wxDialog(parent, kTemplateId, "MIDI To ZID") {
  const TMidiToScoreOptions defaults;
  const int32_t division = model ? model->GetDivision() : 120;
  m_nNoteOnGrid = MidiGridTicks(division, defaults.noteOnGrid);
  m_nDurationGrid = MidiGridTicks(division, defaults.durationGrid);
  m_nNoteLength = defaults.roundingMode;
  m_bInterpretTuplets = defaults.interpretTuplets;
  m_bByMidiChannel = defaults.byChannel;
  m_nMaxVoices = defaults.maxVoices;
  m_nMeasuresPerSystem = defaults.measuresPerSystem;
  if (const Preset preset = PresetHook().Get()) preset(*this);
}

CProgramHook<CMidi2ScoreDialog::Preset>& CMidi2ScoreDialog::PresetHook() {
  static CProgramHook<Preset> preset;
  return preset;
}

int CMidi2ScoreDialog::RunModal() {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  const std::string text = "NoteOn grid: " + std::to_string(m_nNoteOnGrid) +
                           " ticks\nNoteDuration grid: " + std::to_string(m_nDurationGrid) +
                           " ticks\nMaximum voices: " + std::to_string(m_nMaxVoices + 1);
  sizer->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(text)), 0, wxALL, 10);
  sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 10);
  SetSizerAndFit(sizer);
  return ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL;
}
