/*
 * Start must run first: it parses the kinds, sets the part flags and the offered list, and loads
 * the first numbers into the one TNewScoreChoice that the other methods work on. ChangeSystemType
 * then replaces the numbers with a template's or with the stored custom ones, FindOutOfRange
 * checks them, and Finish writes the settings and completes the description. Combo positions
 * become template indices through MapTypeIndex, whose answer depends on the mode and the part
 * flags.
 */
#include "formatting/newscore/NewScoreRules.h"

#include <algorithm>

#include "app/settings/PropertiesOwner.h"
#include "notation/ClefChunk.h"

const std::array<CNewScoreRules::TFieldRange, CNewScoreRules::kFieldCount>& CNewScoreRules::Ranges() {
  // Both ends of a range are allowed. The array size comes from kFieldCount, so a new field needs
  // its row here: a missing row would be all zeros, which reads as kStaves from 0 to 0 and would
  // reject every real staff count.
  static const std::array<TFieldRange, kFieldCount> kRanges = {{
      {kStaves, 1, TNewScoreInfo::kMaxStaves},
      {kSystems, 1, 32},
      {kMeasures, 1, 16},
      {kStaffSpacing, 72, 720},
      {kSystemSpacing, 120, 1200},
      {kLineSpacing, 18, 180},
  }};
  return kRanges;
}

CNewScoreRules::CNewScoreRules(const CSystemTemplates& templates, IPropertiesOwner* settings)
    : m_templates(templates), m_settings(settings) {}

int32_t CNewScoreRules::Setting(int32_t id) const { return m_settings ? m_settings->GetSettingInt(id) : 0; }

void CNewScoreRules::KeepSetting(int32_t id, int32_t value) {
  // A setting that cannot be written only starts the next dialog elsewhere.
  if (m_settings) (void)m_settings->SetSettingInt(id, value);
}

int32_t& CNewScoreRules::FieldValue(TPartInfo& part, EField field) {
  switch (field) {
    case kStaves: return part.staffCount;
    case kSystems: return part.lineCount;
    case kMeasures: return part.barsPerLine;
    case kStaffSpacing: return part.staffSpacing;
    case kSystemSpacing: return part.systemSpacing;
    case kLineSpacing:
    // Not a field; it shares the last return so that the switch names every enumerator and a
    // reference is still returned.
    case kFieldCount: break;
  }
  return part.lineSpacing;
}

void CNewScoreRules::ReadCustomNumbers() {
  TPartInfo& part = m_choice.info.part;
  // Stored values are taken as they are; FindOutOfRange is what reports one outside its range.
  part.staffCount = Setting(kSettingStaves);
  part.lineCount = Setting(kSettingSystems);
  part.barsPerLine = Setting(kSettingMeasures);
  part.staffSpacing = Setting(kSettingStaffSpacing);
  part.systemSpacing = Setting(kSettingSystemSpacing);
  part.lineSpacing = Setting(kSettingLineSpacing);
}

void CNewScoreRules::Start(EMode mode, const std::string& title, const std::string& composer) {
  m_mode = mode;
  m_choice = TNewScoreChoice();
  m_choice.info.ResetStaffValues();
  int type = Setting(kSettingSystemType);
  // A kind whose template is missing shows the user's own numbers.
  ReadCustomNumbers();
  for (int i = kSystemTypeCount - 1; i >= 0; --i) {
    const auto at = static_cast<size_t>(i);
    m_entries[at] = ParseSystemTypeCode(SystemTypeCodes()[at]);
    // The flags have to be set before the offered list is built and before MapTypeIndex counts
    // them.
    m_partFlags[at] = m_entries[at].forParts;
  }
  m_choice.pageSetup.InitLetter();
  // The paper kind is passed to the template build below, so the page setup has to come first.
  m_choice.pageSetup.PaperKind = kPaperLetter;
  m_choice.pageSetup.Orientation = kPortrait;
  m_offered.clear();
  if (mode == kNewScore) {
    // Every stored kind the combo holds stays chosen.
    if (type < 0 || type >= kSystemTypeCount) type = 0;
    for (int i = 0; i < kSystemTypeCount; ++i) m_offered.push_back(i);
    m_position = type;
  } else {
    type = 0;
    for (int i = 0; i < kPartSystemTypeRange; ++i) {
      if (m_partFlags[static_cast<size_t>(i)]) m_offered.push_back(i);
    }
    m_position = 0;
    m_choice.info.title = title;
    m_choice.info.composer = composer;
  }
  m_choice.info.part.systemType = type;
  const int index = MapTypeIndex(m_position);
  if (index == kCustomSystemType) {
    // Only the layout is built here, because ApplySystemTemplate would overwrite the custom
    // numbers just read from the settings.
    BuildLayout(index);
  } else {
    ApplySystemTemplate(index, true);
  }
}

int CNewScoreRules::MapTypeIndex(int position) const {
  if (m_mode == kNewScore) return position;
  // Counts the marked kinds up to the position. If kinds 0, 2 and 5 are marked, position 1 passes
  // 0, skips 1 and returns 2.
  int marked = 0;
  for (int j = 0; j < kPartSystemTypeRange; ++j) {
    if (!m_partFlags[static_cast<size_t>(j)]) continue;
    if (marked == position) return j;
    ++marked;
  }
  // Reached when the position lies past the marked kinds: with three marked, position 3 comes back
  // as 3; with none marked the answer is 0.
  return marked > 0 ? position : 0;
}

void CNewScoreRules::BuildLayout(int index) {
  // Without that template (a damaged or missing file) the layout stays as it was.
  (void)BuildSystemLayoutFromTemplate(m_choice.systemLayout, m_templates, index, m_choice.pageSetup.PaperKind);
}

void CNewScoreRules::ApplySystemTemplate(int index, bool force) {
  if (index == kCustomSystemType && !force) return;
  TSystemLayout layout;
  // The build goes into a local layout, so a failure leaves both the current layout and the
  // numbers untouched.
  if (!BuildSystemLayoutFromTemplate(layout, m_templates, index, m_choice.pageSetup.PaperKind)) return;
  m_choice.systemLayout = layout;
  TNewScoreInfo& info = m_choice.info;
  // The c of the last staff holds the system spacing, that of the first the staff spacing. With
  // three staves last is 2; a count of 0 is treated as 1, so the index cannot wrap around.
  const auto last = static_cast<size_t>(std::max<int>(layout.staffCount, 1) - 1);
  info.part.lineCount = layout.firstValue;
  info.part.staffCount = layout.staffCount;
  info.part.barsPerLine = layout.thirdValue;
  info.part.staffSpacing = layout.staves[0].c;
  info.part.systemSpacing = layout.staves[last].c;
  info.part.lineSpacing = layout.staves[0].a;
  // The whole table is copied, not just the staves in use, so that no value of the previous kind
  // stays behind.
  for (size_t i = 0; i < static_cast<size_t>(TNewScoreInfo::kMaxStaves); ++i) {
    info.staffValuesA[i] = layout.staves[i].e;
    info.staffValuesB[i] = layout.staves[i].f;
  }
}

void CNewScoreRules::ChangeSystemType(int position) {
  if (position < 0 || position >= static_cast<int>(m_offered.size())) return;
  m_position = position;
  // This is the combo position, not the template index; in new-part mode Finish replaces it with
  // the index.
  m_choice.info.part.systemType = position;
  KeepSetting(kSettingSystemType, position);
  const int index = MapTypeIndex(position);
  // For the custom kind this returns at once, since it is not forced, and the stored numbers are
  // read instead.
  ApplySystemTemplate(index, false);
  if (index == kCustomSystemType) ReadCustomNumbers();
}

std::optional<CNewScoreRules::TFieldRange> CNewScoreRules::FindOutOfRange() const {
  // FieldValue returns a mutable reference, so this const method looks at a copy.
  TPartInfo part = m_choice.info.part;
  for (const TFieldRange& range : Ranges()) {
    const int32_t value = FieldValue(part, range.field);
    if (value < range.lowest || value > range.highest) return range;
  }
  return std::nullopt;
}

void CNewScoreRules::Finish() {
  TNewScoreInfo& info = m_choice.info;
  TPartInfo& part = info.part;
  // Done before the custom branch so that the layout and the settings get the raised value: staff
  // spacing 300 with system spacing 200 gives 300 for both.
  part.systemSpacing = std::max(part.systemSpacing, part.staffSpacing);
  const int index = MapTypeIndex(m_position);
  if (index == kCustomSystemType) {
    TSystemLayout& layout = m_choice.systemLayout;
    const int staves = std::clamp(part.staffCount, 1, TNewScoreInfo::kMaxStaves);
    layout.firstValue = static_cast<int16_t>(part.lineCount);
    layout.staffCount = static_cast<uint16_t>(staves);
    for (int i = 0; i < staves; ++i) {
      TSystemLayoutStaff& staff = layout.staves[static_cast<size_t>(i)];
      // Three staves with staff spacing 200 and system spacing 400 get 200, 200 and 400, the same
      // arrangement ApplySystemTemplate reads back.
      staff.c = static_cast<int16_t>(i < staves - 1 ? part.staffSpacing : part.systemSpacing);
      staff.b = static_cast<uint8_t>(i);
    }
    KeepSetting(kSettingStaves, part.staffCount);
    KeepSetting(kSettingSystems, part.lineCount);
    KeepSetting(kSettingMeasures, part.barsPerLine);
    KeepSetting(kSettingStaffSpacing, part.staffSpacing);
    KeepSetting(kSettingSystemSpacing, part.systemSpacing);
    KeepSetting(kSettingLineSpacing, part.lineSpacing);
  }
  if (m_mode == kNewPart) part.systemType = index;
  info.pageLayout = m_choice.pageLayout;
  // Needs the final systemType, which it copies into templateIndex; the fallback to the custom
  // template must come after it or would be overwritten.
  CompletePartDescription(info);
  // Without the kind's template (its file damaged or missing) the score is
  // built from the numbers shown.
  if (index >= m_templates.GetCount()) info.templateIndex = TNewScoreInfo::kCustomTemplate;
}

// Clefs, template index and staff entries are rebuilt from scratch on each call, so nothing from
// an earlier call is left in them.
void CompletePartDescription(TNewScoreInfo& info) {
  TPartInfo& part = info.part;
  info.templateIndex = part.systemType;
  part.clefs.fill(CClefChunk::kTreble);
  if (part.systemType == TPartInfo::kPianoSystem) part.clefs[1] = CClefChunk::kBass;
  // The clamp keeps the loop inside the per-staff tables; a count of 0 or less gives no staff
  // entries.
  const auto staves = static_cast<size_t>(std::clamp(part.staffCount, 0, TNewScoreInfo::kMaxStaves));
  part.staves.assign(staves, TPartStaffEntry());
  for (size_t i = 0; i < staves; ++i) {
    // The staff entries keep the low bits of the template's values.
    part.staves[i].templateIndex = static_cast<uint8_t>(info.staffValuesA[i]);
    part.staves[i].bracketFlags = static_cast<uint16_t>(info.staffValuesB[i]);
  }
}
