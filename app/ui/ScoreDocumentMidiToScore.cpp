// A MIDI document turned into a new score document: the model cleaned up by
// the "MIDI To ZID" dialog's passes, then converted by the new document that
// the application's New command makes.

#include <wx/docmdi.h>
#include <wx/utils.h>

#include <algorithm>

#include "app/application/ProgramGlobals.h"
#include "app/application/Varentolio4App.h"
#include "app/ui/Midi2ScoreDialog.h"
#include "app/ui/ScoreDocument.h"
#include "app/ui/VarentolioApp.h"
#include "display/ui/Varentolio4View.h"
#include "import/midi/MidiToScoreConverter.h"
#include "import/midi/MidiToScoreOptions.h"
#include "midi/Midi.h"
#include "score/model/Score.h"

TMidiEditPassParams MakeMidiToScorePassParams(int32_t gridA, int32_t gridB, bool tuplets, int32_t noteLength) {
  TMidiEditPassParams params;
  params.flags[0] = tuplets ? 1 : 0;
  params.tolerance = std::max(1, std::min(gridA, gridB) / 3);
  params.roundingMode = noteLength;
  return params;
}

bool CScoreDocument::CanConvertToScore() const {
  const CMidi* midi = GetMidi();
  return midi && !(HasScore() && midi->GetScore() == GetScore());
}

void CScoreDocument::OnMidiToScore() {
  CMidi* midi = GetMidi();
  if (!midi || !CanConvertToScore()) return;
  // The model holds still while it is cleaned up and converted.
  if (midi->IsPlaying()) midi->StopPlayback();
  CMidi2ScoreDialog dialog(midi, nullptr);
  if (dialog.RunModal() == wxID_OK) {
    const int32_t gridA = dialog.m_nNoteOnGrid;
    const int32_t gridB = dialog.m_nDurationGrid;
    const TMidiEditPassParams params =
        MakeMidiToScorePassParams(gridA, gridB, dialog.m_bInterpretTuplets, dialog.m_nNoteLength);
    // As the command line converts: tempo changes keep their ticks and every
    // strike stays a note.
    QuantizeForScore(params, *midi, dialog.m_nQuantizeKind == 1, gridA, gridB);
    if (dialog.m_nMaxVoices < 1) SingleVoicePass(params, *midi, 1);
    PrepareMidiForNotation(*midi, dialog.m_bByMidiChannel);
    UpdateAllViews();
    CMidiToScoreConverter converter;
    converter.Setup();
    converter.SetMidi(midi);
    TMidiToScoreOptions options;
    options.quantization = dialog.m_nQuantizeKind == 1 ? kMidiQuantizeNoteOnDuration : kMidiQuantizeNoteOnNoteOff;
    options.roundingMode = dialog.m_nNoteLength;
    options.byChannel = dialog.m_bByMidiChannel;
    options.interpretTuplets = dialog.m_bInterpretTuplets;
    options.maxVoices = dialog.m_nMaxVoices;
    options.measuresPerSystem = dialog.m_nMeasuresPerSystem;
    converter.SetOptions(options);
    if (g_pApp) g_pApp->m_nDocRequestFlags |= kRequestConvertMidi;
    // The new document says itself why it could not be made.
    (void)wxGetApp().NewDocument();
    if (g_pApp) g_pApp->m_nDocRequestFlags &= ~kRequestConvertMidi;
    converter.Cleanup();
  }
  UpdateAllViews();
}

int CScoreDocument::NewFromMidiConversion() {
  const wxBusyCursor wait;
  SetScore(std::make_unique<CScore>());
  CMidiToScoreConverter* converter = CMidiToScoreConverter::GetCurrent();
  // The score is built on the progress window's job while the windows go on
  // (the MIDI document's views, the playback console, this document's own
  // new window): none of them may read it until it stands.
  SetBusy(true);
  const int result = converter ? converter->Run(*this) : 0;
  SetBusy(false);
  (void)GetScore()->RebuildPages(nullptr);  // the layout counter is not needed here
  (void)GetScore()->RebuildPages(nullptr);
  if (g_pApp) g_pApp->m_nDocRequestFlags &= ~kRequestConvertMidi;
  return result;
}

void CScoreDocument::OnShowScoreOrConvert() {
  for (wxView* view : GetViewsVector()) {
    if (!dynamic_cast<CVarentolio4View*>(view)) continue;
    if (auto* frame = dynamic_cast<wxMDIChildFrame*>(view->GetFrame())) {
      frame->Show();
      frame->Activate();
    }
    return;
  }
  OnMidiToScore();
}
