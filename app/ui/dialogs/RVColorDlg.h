#pragma once
// The program's colour chooser: the toolkit's colour dialog offering the
// program-wide custom colours, to which both the colour it opens with and the
// colour chosen are added, so that recent colours are at hand wherever a
// colour is picked next.

#include <wx/colordlg.h>

#include <cstdint>

class CRVColorDlg : public wxColourDialog {
 public:
  // The dialog opens with every choice of colour shown, not the basic ones
  // alone.
  static constexpr long kFullOpen = 0x2;

  // colour: 32-bit, red in the low byte (its top byte is not looked at).
  CRVColorDlg(uint32_t colour, long flags, wxWindow* parent);

  // wxID_OK with the colour chosen, which joins the custom colours.
  int ShowModal() override;
  // The colour chosen (or the one the dialog opened with), red in the low
  // byte.
  uint32_t GetColor();

  static wxColour ToColour(uint32_t colour);
  static uint32_t FromColour(const wxColour& colour);

 private:
  void OnOK();

  uint32_t m_initial;
};
