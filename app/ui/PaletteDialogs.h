#pragma once
// The dialogs of the palette tools that carry numbers: the measure count of
// a multiple-measure rest, a custom time signature and a custom rhythmic
// group. Each shows its values in spin fields; Cancel keeps the old ones.

#include <wx/dialog.h>

#include <cstdint>

class CSpinNumberField;

class CPalCustomDialog : public wxDialog {
 public:
  static constexpr int kIdFirst = 1152;
  static constexpr int kIdSecond = 1153;

  // OK takes the numbers only within the fields' range.
  bool Validate() override;
  int16_t GetFirst() const;
  int16_t GetSecond() const;

 protected:
  // titleId and the labels' ids are strings; a second label of 0 makes a
  // dialog of one value. The spin fields run from low to high.
  CPalCustomDialog(wxWindow* parent, long titleId, long firstLabel, long secondLabel, int first, int second,
                   int low, int high);

 private:
  CSpinNumberField* m_first = nullptr;
  CSpinNumberField* m_second = nullptr;
};

// Dialog 146: the measure count, 1 to 127.
class CPalCustomRestDlg : public CPalCustomDialog {
 public:
  CPalCustomRestDlg(wxWindow* parent, int measures);
};

// Dialog 147: numerator and denominator, 1 to 64.
class CPalCustomTimeSignatureDlg : public CPalCustomDialog {
 public:
  CPalCustomTimeSignatureDlg(wxWindow* parent, int numerator, int denominator);
};

// Dialog 148: divisions and value, 1 to 64.
class CPalCustomRhytmicGroupDlg : public CPalCustomDialog {
 public:
  CPalCustomRhytmicGroupDlg(wxWindow* parent, int divisions, int value);
};
