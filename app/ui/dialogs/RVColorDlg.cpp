/*
 * Opens the toolkit's colour dialog with the program-wide custom colours and converts between its
 * colours and 32-bit numbers. The constructor adds the opening colour to the shared table and then
 * copies the table into the dialog's data. OK adds the chosen colour as well, while Cancel leaves
 * just the opening one added.
 */
#include "app/ui/dialogs/RVColorDlg.h"

#include "app/application/CustomColorTable.h"

namespace {

constexpr uint32_t kColourBits = 0xFFFFFF;

// The dialog's own copy of the table: free entries show white.
wxColourData ChooserData(uint32_t colour, long flags) {
  wxColourData data;
  data.SetColour(CRVColorDlg::ToColour(colour));
  data.SetChooseFull((flags & CRVColorDlg::kFullOpen) != 0);
  const TCustomColors& table = GetCustomColors();
  for (int i = 0; i < kCustomColorCount; ++i) {
    const uint32_t entry = table[static_cast<size_t>(i)];
    // A free entry is a marker and not a colour, so it must not go through ToColour.
    data.SetCustomColour(i, entry == kFreeCustomColor ? *wxWHITE : CRVColorDlg::ToColour(entry));
  }
  return data;
}

}  // namespace

// The top byte is masked off first, so that 0xFF0000FF and 0x000000FF both enter the table as the
// same red. The colour is added before ChooserData reads the table; otherwise the dialog would
// open without it.
CRVColorDlg::CRVColorDlg(uint32_t colour, long flags, wxWindow* parent)
    : m_initial(colour & kColourBits) {
  (void)AddCustomColor(m_initial);
  // The table as it is with the opening colour in it.
  wxColourData data = ChooserData(m_initial, flags);
  (void)Create(parent, &data);
}

int CRVColorDlg::ShowModal() {
  const int answer = wxColourDialog::ShowModal();
  if (answer == wxID_OK) OnOK();
  return answer;
}

void CRVColorDlg::OnOK() { (void)AddCustomColor(GetColor()); }

uint32_t CRVColorDlg::GetColor() {
  const wxColour chosen = GetColourData().GetColour();
  // An invalid colour from the toolkit falls back to the opening colour.
  return chosen.IsOk() ? FromColour(chosen) : m_initial;
}

// Red is the low byte: 0x102030 has red 0x30, green 0x20 and blue 0x10. FromColour is the exact
// inverse for 24-bit values.
wxColour CRVColorDlg::ToColour(uint32_t colour) {
  return wxColour(static_cast<unsigned char>(colour & 0xFF), static_cast<unsigned char>((colour >> 8) & 0xFF),
                  static_cast<unsigned char>((colour >> 16) & 0xFF));
}

uint32_t CRVColorDlg::FromColour(const wxColour& colour) {
  return static_cast<uint32_t>(colour.Red()) | (static_cast<uint32_t>(colour.Green()) << 8) |
         (static_cast<uint32_t>(colour.Blue()) << 16);
}
