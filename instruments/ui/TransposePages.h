#pragma once
// The two pages of the transposition sheet: "Type" chooses clef, key or
// pitch and how notes move, "Limits" the measures, staff and voice. The
// choices are remembered between uses in the application's settings.

#include <wx/panel.h>

#include <cstdint>

class CEditController;
class CPart;
class CThumbKey;
class CTransposeRangePage;
class CTransposeTypePage;
class IPropertiesOwner;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxScrollBar;
class wxScrollEvent;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;

// The choices remembered in settings 784 to 789.
struct TTransposeSettings {
  static constexpr int32_t kFlagsSetting = 784;
  static constexpr int32_t kKindSetting = 785;
  static constexpr int32_t kDirectionSetting = 786;
  static constexpr int32_t kSemitonesSetting = 787;
  static constexpr int32_t kOctavesSetting = 788;
  static constexpr int32_t kStrategySetting = 789;
  static constexpr int32_t kEnharmonicBit = 1;
  static constexpr int32_t kAdjustStemsBit = 2;
  static constexpr int32_t kTransposeSymbolsBit = 4;
  static constexpr int32_t kAskChordBit = 8;
  static constexpr int32_t kMoveRestsBit = 16;

  int32_t kind = 1;
  int32_t direction = 2;
  int32_t semitones = 0;
  bool enharmonic = false;
  int32_t octaves = 0;
  bool adjustStems = false;
  bool transposeSymbols = true;
  bool askChord = false;
  bool moveRests = false;
  int32_t strategy = 1;

  void Load(const IPropertiesOwner& settings);
  void Save(IPropertiesOwner& settings) const;
  void WriteToPage(CTransposeTypePage& page) const;
  void ReadFromPage(const CTransposeTypePage& page);
};

class CTransposeTypePage : public wxPanel {
 public:
  static constexpr int kTemplateId = 156;
  enum : int {
    kIdMoveNotes = 1040,
    kIdEnharmonic = 1041,
    kIdAdjustStems = 1042,
    kIdTransposeSymbols = 1043,
    kIdAskChord = 1044,
    kIdMoveRests = 1045,
    kIdClef = 1056,
    kIdKey = 1057,
    kIdPitch = 1058,
    kIdUp = 1059,
    kIdDown = 1060,
    kIdClosest = 1061,
    kIdThumb = 1088,
    kIdMajor = 1089,
    kIdMinor = 1090,
    kIdStrategy = 1136,
    kIdSemitones = 1152,
    kIdOctaves = 1153,
    kIdScroll = 1168,
    kIdSemitoneSpin = 1169,
    kIdOctaveSpin = 1170,
  };
  static constexpr int32_t kClef = 0;
  static constexpr int32_t kKey = 1;
  static constexpr int32_t kPitch = 2;

  CTransposeTypePage(wxWindow* parent, CTransposeRangePage* limits);
  ~CTransposeTypePage() override;
  CTransposeTypePage(const CTransposeTypePage&) = delete;
  CTransposeTypePage& operator=(const CTransposeTypePage&) = delete;
  // The one Type page in existence, or null.
  static CTransposeTypePage* GetCurrent();

  // The controls take the fields; the Limits page must be set up first.
  void OnInitDialog();
  // The fields take the controls, held to their ranges.
  void ReadControls();

  int32_t m_semitones = 0;
  bool m_enharmonic = false;
  int32_t m_octaves = 0;
  bool m_adjustStems = true;
  bool m_transposeSymbols = true;
  bool m_askChord = false;
  bool m_moveRests = false;
  int32_t m_strategy = 1;
  int32_t m_kind = kKey;
  int32_t m_direction = 1;
  int32_t m_key = 0;
  int32_t m_clefKind = 1;
  // As the reference measure had them.
  int32_t m_measureClef = 1;
  int32_t m_measureKey = 0;
  // The last choice of each kind, with the staff chosen with it.
  int32_t m_lastKey = 0;
  int32_t m_lastClef = 1;
  int32_t m_keyStaff = 0;
  int32_t m_clefStaff = 0;

  CThumbKey* GetThumb() const { return m_thumb; }
  int32_t GetScrollValue() const { return m_scrollValue; }

 private:
  void OnKind(wxCommandEvent& event);
  void OnMoveNotes(wxCommandEvent& event);
  void OnTransposeSymbols(wxCommandEvent& event);
  void OnScroll(wxScrollEvent& event);
  void SetScrollForKind();
  void ApplyScrollValue(int32_t value);
  void ShowKeyNames();
  void EnableControls();
  int32_t ReadDirection();

  CTransposeRangePage* m_limits;
  wxRadioButton* m_kinds[3]{};
  wxStaticText* m_major;
  wxStaticText* m_minor;
  CThumbKey* m_thumb;
  wxScrollBar* m_scroll;
  int32_t m_scrollMin = -7;
  int32_t m_scrollMax = 7;
  int32_t m_scrollValue = 0;
  wxCheckBox* m_moveNotes;
  wxRadioButton* m_closest;
  wxRadioButton* m_up;
  wxRadioButton* m_down;
  wxTextCtrl* m_semitoneEdit;
  wxSpinButton* m_semitoneSpin;
  wxCheckBox* m_enharmonicBox;
  wxTextCtrl* m_octaveEdit;
  wxSpinButton* m_octaveSpin;
  wxCheckBox* m_stemsBox;
  wxCheckBox* m_restsBox;
  wxCheckBox* m_symbolsBox;
  wxCheckBox* m_askChordBox;
  wxChoice* m_strategyList;
};

class CTransposeRangePage : public wxPanel {
 public:
  static constexpr int kTemplateId = 155;
  enum : int {
    kIdEntireScore = 1056,
    kIdSelectedArea = 1057,
    kIdMeasure = 1058,
    kIdStaff = 1136,
    kIdVoice = 1137,
    kIdFrom = 1152,
    kIdThrough = 1153,
    kIdFromSpin = 1168,
    kIdThroughSpin = 1169,
  };
  static constexpr int32_t kEntireScore = 0;
  static constexpr int32_t kSelectedArea = 1;
  static constexpr int32_t kMeasureRange = 2;

  // "Selected Area" is offered only when there is a selection.
  CTransposeRangePage(wxWindow* parent, CEditController* controller, bool hasSelection);

  void OnInitDialog();
  void ReadControls();
  void WriteControls();
  void EnableControls();
  // The last measure may not lie before the first: its range starts at
  // the first typed.
  void LimitThrough();
  // The staff list's entry: 0 "All Parts", then staff index + 1.
  void SelectStaff(int32_t entry);
  int32_t GetStaffEntry();

  int32_t m_range = kEntireScore;
  int32_t m_from = 1;
  int32_t m_through = 1;
  int32_t m_staff = 0;
  int32_t m_voice = 0;
  int32_t m_lastNumber = 1;
  int32_t m_firstNumber = 1;
  CEditController* m_controller;
  bool m_hasSelection;

 private:
  void OnRange(wxCommandEvent& event);
  void OnStaff(wxCommandEvent& event);
  CPart* Part() const;

  wxRadioButton* m_ranges[3]{};
  wxTextCtrl* m_fromEdit;
  wxTextCtrl* m_throughEdit;
  wxSpinButton* m_fromSpin;
  wxSpinButton* m_throughSpin;
  wxChoice* m_staffList;
  wxChoice* m_voiceList;
};
