#pragma once
// The "MIDI To ZID" dialog: the settings with which a MIDI document is
// cleaned up and converted into a score. Until its controls exist it offers
// fixed settings, the dialog's defaults at the model's division, which the
// preset hook may replace: OK takes them, Cancel converts nothing.

#include <wx/dialog.h>

#include <cstdint>
#include <functional>

#include "platform/hooks/ProgramHook.h"

class CMidi;

class CMidi2ScoreDialog : public wxDialog {
 public:
  static constexpr int kTemplateId = 178;

  CMidi2ScoreDialog(CMidi* model, wxWindow* parent);

  // wxID_OK or wxID_CANCEL.
  int RunModal();

  // The grids in ticks of the model.
  int32_t m_nNoteOnGrid = 0;
  int32_t m_nDurationGrid = 0;
  // 0 NoteOn / NoteOff, 1 NoteOn / NoteDuration.
  int32_t m_nQuantizeKind = 0;
  // 0 Shorten, 1 Lengthen, 2 Justify.
  int32_t m_nNoteLength = 2;
  bool m_bInterpretTuplets = false;
  bool m_bByMidiChannel = true;
  // Indices of the lists: at most 1 to 4 voices; "Auto", then 1, 2, ...
  // measures a line.
  int32_t m_nMaxVoices = 0;
  int32_t m_nMeasuresPerSystem = 3;

  // What changes the fixed settings before the dialog runs.
  using Preset = std::function<void(CMidi2ScoreDialog&)>;
  static CProgramHook<Preset>& PresetHook();
};
