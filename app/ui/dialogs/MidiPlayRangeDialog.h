#pragma once
// The modeless playback-range dialog, one for the whole program or none,
// bound to one MIDI model at a time: the bars playback covers (From and To,
// counted from 1) and whether it loops. Play applies the range and plays,
// Close applies it and closes, Cancel makes the range the whole piece.

#include <wx/dialog.h>

class CMidi;
class wxCheckBox;
class wxSpinButton;
class wxTextCtrl;

class CMidiPlayRangeDialog : public wxDialog {
 public:
  enum : int {
    kIdFrom = 1152,
    kIdTo = 1153,
    kIdFromSpin = 1168,
    kIdToSpin = 1169,
    kIdFirst = 1024,
    kIdLast = 1025,
    kIdLoop = 1040,
    kIdPlay = 1,
    kIdClose = 1026,
    kIdCancel = 1027,
  };

  CMidiPlayRangeDialog(CMidi* midi, wxWindow* parent);
  ~CMidiPlayRangeDialog() override;

  static CMidiPlayRangeDialog* GetInstance();
  CMidi* GetMidi() const { return m_pMidi; }
  // Binds the dialog to the model and shows its range; null closes it.
  void SetMidi(CMidi* midi);
  // The controls' range into the model, then the document rewinds; false,
  // with a message, for a value out of range.
  bool Apply();

  int GetFrom() const { return m_from; }
  int GetTo() const { return m_to; }
  int GetHighest() const { return m_highest; }

 private:
  void ShowValues();
  void OnPlay();
  void OnCancel();
  void Rewind();

  CMidi* m_pMidi = nullptr;
  int m_highest = 1;
  int m_from = 1;
  int m_to = 1;
  wxTextCtrl* m_fromEdit = nullptr;
  wxTextCtrl* m_toEdit = nullptr;
  wxSpinButton* m_fromSpin = nullptr;
  wxSpinButton* m_toSpin = nullptr;
  wxCheckBox* m_loop = nullptr;
};
