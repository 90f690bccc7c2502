#pragma once
// What the New Score dialog decides, apart from its window: the kinds of
// system it offers in either mode, the numbers a chosen kind fills in, the
// custom kind's numbers kept in the application settings, the ranges the
// numbers must keep, and the description handed to the score on OK.
//
// The dialog runs for a new score, offering every kind, or for a new part of
// a score, offering only the first eight kinds that are marked for parts. A
// combo position is an index into GetOfferedTypes(); MapTypeIndex turns it
// into the index of the system template.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/application/SystemTemplates.h"
#include "formatting/newscore/SystemTypes.h"
#include "score/layout/PageLayout.h"
#include "score/layout/PageSetup.h"

class IPropertiesOwner;

// Everything a new score or part is built from.
struct TNewScoreChoice {
  TNewScoreInfo info;
  TSystemLayout systemLayout;
  TPageSetup pageSetup;
  TPageLayout pageLayout;
};

class CNewScoreRules {
 public:
  enum EMode : int { kNewPart = 0, kNewScore = 1 };
  // The application settings of the last chosen kind and the custom numbers.
  enum : int32_t {
    kSettingSystemType = 224,
    kSettingStaves = 225,
    kSettingSystems = 226,
    kSettingStaffSpacing = 227,
    kSettingSystemSpacing = 228,
    kSettingLineSpacing = 229,
    kSettingMeasures = 230,
  };
  // The numbers the dialog edits, each with its range.
  enum EField : int { kStaves, kSystems, kMeasures, kStaffSpacing, kSystemSpacing, kLineSpacing, kFieldCount };
  struct TFieldRange {
    EField field;
    int32_t lowest;
    int32_t highest;
  };
  // The custom kind's staves are kept to the description's per-staff tables.
  static const std::array<TFieldRange, kFieldCount>& Ranges();

  // Settings may be null: the kind and custom numbers then start from 0 and
  // the defaults and are not kept.
  CNewScoreRules(const CSystemTemplates& templates, IPropertiesOwner* settings);

  // Start-up in the mode; in new-part mode the score's title and composer.
  void Start(EMode mode, const std::string& title = std::string(), const std::string& composer = std::string());

  EMode GetMode() const { return m_mode; }
  // The kinds of the combo box, in its order: indices into SystemTypeCodes().
  const std::vector<int>& GetOfferedTypes() const { return m_offered; }
  const std::string& GetTypeName(int type) const { return m_entries.at(static_cast<size_t>(type)).name; }
  bool IsForParts(int type) const { return m_partFlags.at(static_cast<size_t>(type)); }
  // The combo position of the description's system type.
  int GetSelectedPosition() const { return m_position; }
  // The template index of a combo position.
  int MapTypeIndex(int position) const;
  // Whether the numbers are the user's own: the custom kind is chosen.
  bool AreNumbersEditable() const { return MapTypeIndex(m_position) == kCustomSystemType; }

  // A template's numbers into the description; the custom kind's only when
  // forced.
  void ApplySystemTemplate(int index, bool force);
  // The user chose another kind in the combo.
  void ChangeSystemType(int position);

  static int32_t& FieldValue(TPartInfo& part, EField field);
  // The first number outside its range, in the order of Ranges().
  std::optional<TFieldRange> FindOutOfRange() const;
  // OK with numbers in range: the system spacing at least the staff spacing,
  // the custom layout and its settings, the template index of a new part.
  void Finish();

  TNewScoreChoice& Choice() { return m_choice; }
  const TNewScoreChoice& Choice() const { return m_choice; }
  TNewScoreInfo& Info() { return m_choice.info; }
  const TNewScoreInfo& Info() const { return m_choice.info; }

 private:
  int32_t Setting(int32_t id) const;
  void KeepSetting(int32_t id, int32_t value);
  void ReadCustomNumbers();
  void BuildLayout(int index);

  const CSystemTemplates& m_templates;
  IPropertiesOwner* m_settings;
  EMode m_mode = kNewScore;
  std::array<TSystemTypeEntry, kSystemTypeCount> m_entries;
  std::array<bool, kSystemTypeCount> m_partFlags{};
  std::vector<int> m_offered;
  int m_position = 0;
  TNewScoreChoice m_choice;
};

// The description as the score's part builder reads it: the template index,
// the staves' instruments and brackets from the per-staff values, and start
// clefs (a piano's lower staff in the bass clef).
void CompletePartDescription(TNewScoreInfo& info);
