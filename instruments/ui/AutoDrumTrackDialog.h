#pragma once
// "Automatic Drum Track": the style files in a list, the entries of a
// working copy of the score's drum track, the buttons that lay styles over
// measures and the Begin and End of the selected entry, and the part that
// plays the track. The caller reads the working copy and the part after OK.

#include <wx/dialog.h>

#include <cstdint>
#include <string>
#include <vector>

#include "instruments/drums/DrumTrackEditor.h"

class wxButton;
class wxChoice;
class wxListBox;
class wxListCtrl;
class CSpinNumberField;
class wxStaticText;

class CAutoDrumTrackDialog : public wxDialog {
 public:
  enum : int {
    IDC_STYLES = 1173,
    IDC_FROM = 2022,
    IDC_INSERT = 2012,
    IDC_INSERT_SILENCE = 2015,
    IDC_ENTRIES = 2019,
    IDC_CLEAR = 3,
    IDC_DELETE_ALL = 1306,
    IDC_SWAP_PREVIOUS = 2016,
    IDC_SWAP_NEXT = 2017,
    IDC_BEGIN = 2027,
    IDC_END = 2028,
    IDC_PART = 2076,
    IDC_PART_LABEL = 2077,
    IDC_MODIFY = 2125,
    IDC_NEW_PATTERN = 2126,
  };

  CAutoDrumTrackDialog(wxWindow* parent, const CAutoDrumTrack& track, const std::vector<std::string>& parts,
                       int32_t partIndex);

  const CAutoDrumTrack& GetTrack() const { return m_editor.GetTrack(); }
  int32_t GetPartIndex() const { return m_partIndex; }
  const std::vector<TDrumPatternInfo>& GetStyles() const { return m_styles; }
  // OK takes the entries only with their numbers in range.
  bool Validate() override;

 private:
  void FillStyles();
  void RefreshEntries();
  void UpdateControls();
  std::string SelectedStyle() const;
  void OnInsert(bool silence);
  void OnBegin(wxCommandEvent& event);
  void OnEnd(wxCommandEvent& event);
  void OnColumnClick(int column);

  CDrumTrackEditor m_editor;
  std::vector<TDrumPatternInfo> m_styles;
  int32_t m_partIndex = 0;
  bool m_initialised = false;
  wxListCtrl* m_list = nullptr;
  CSpinNumberField* m_from = nullptr;
  wxListBox* m_entries = nullptr;
  CSpinNumberField* m_begin = nullptr;
  CSpinNumberField* m_end = nullptr;
  wxButton* m_swapPrevious = nullptr;
  wxButton* m_swapNext = nullptr;
  wxChoice* m_part = nullptr;
};
