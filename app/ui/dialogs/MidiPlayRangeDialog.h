#pragma once
// The modeless playback-range dialog, one for the whole program or none,
// bound to one MIDI model at a time. Its range controls belong to the MIDI
// editing windows; until they exist it holds the model it is bound to.

#include <wx/dialog.h>

class CMidi;

class CMidiPlayRangeDialog : public wxDialog {
 public:
  CMidiPlayRangeDialog(CMidi* midi, wxWindow* parent);
  ~CMidiPlayRangeDialog() override;

  static CMidiPlayRangeDialog* GetInstance();
  CMidi* GetMidi() const { return m_pMidi; }
  void SetMidi(CMidi* midi) { m_pMidi = midi; }

 private:
  CMidi* m_pMidi;
};
