#pragma once
// "Generate Automatic Drumtrack Pattern": a name, a category, the track the
// drum notes come from (or all of them) and a range of measures of a MIDI
// model; Generate writes the drum style made of them to the user's styles.

#include <wx/dialog.h>

#include <cstdint>
#include <string>

class CMidi;
class CMidiTrack;
class wxChoice;
class CSpinNumberField;
class wxTextCtrl;

class CDrumPatternDialog : public wxDialog {
 public:
  enum : int {
    IDC_NAME = 1172,
    IDC_CATEGORY = 1171,
    IDC_TRACK = 20996,
    IDC_BEGIN = 1167,
    IDC_LENGTH = 1169,
  };

  // A length of 0 keeps the dialog's own default of one measure.
  CDrumPatternDialog(wxWindow* parent, CMidi* midi, const std::string& name, int32_t category, int32_t length);

  const std::string& GetStyleName() const { return m_name; }
  int32_t GetCategory() const { return m_category; }

  // What Generate does; true when the style was written and the dialog ends.
  bool Generate();

 private:
  CMidiTrack* SelectedTrack() const;
  // clampShown: the numbers shown are brought into the track's measures.
  void UpdateLimits(bool clampShown);

  CMidi* m_midi;
  std::string m_name;
  int32_t m_category = 0;
  bool m_initialised = false;
  wxTextCtrl* m_nameEdit = nullptr;
  wxChoice* m_categories = nullptr;
  wxChoice* m_tracks = nullptr;
  CSpinNumberField* m_begin = nullptr;
  CSpinNumberField* m_length = nullptr;
};
