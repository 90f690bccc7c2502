/*
 * Holds the program's live tool selection: checked and enabled tools, mode flags and custom
 * values. Toggle changes the checks, then lets ApplyEnablingRules work out the beams and the grace
 * note again; ChooseCursor turns the tool and flags into a cursor id. SaveSelection and
 * RestoreSelection set a selection aside and bring it back through the caller's select function,
 * while CaptureInto and ApplyFrom copy the state to and from a CPaletteState record.
 */
#include "app/document/ToolTable.h"

#include <algorithm>

#include "editing/undo/CommandIds.h"

namespace {

static_assert(CToolTable::kEntryCount == static_cast<int>(CPaletteState::kToolCount));

// Both ends of a range belong to it. The rows below follow one another without a gap from 16400 to
// 16573, 174 ids in all.
struct TToolRange {
  int first, last;
  int palette;
  bool exclusive;
  bool enabled;
};

// Every id of the tools in order, with its palette, whether it is an
// exclusive tool and whether it starts enabled.
constexpr TToolRange kToolRanges[] = {
    {16400, 16409, 0, true, true},   // notes 2/1 to 1/128, cluster
    {16410, 16413, 0, false, false}, // right, middle and left beam, grace note
    {16414, 16420, 0, true, true},   // ties, accidentals
    {16421, 16421, 0, false, true},  // parenthesis
    {16422, 16433, 0, true, true},   // rests, multiple-measure rest, dots
    {16434, 16446, 3, true, true},   // articulations, tremolos
    {16447, 16455, 2, true, true},   // clefs
    {16456, 16473, 1, true, true},   // barlines, repeats, jumps, endings
    {16474, 16497, 2, true, true},   // time and key signatures
    {16498, 16503, 0, true, true},   // tuplets
    {16504, 16517, 4, true, true},   // hairpins, dynamics
    {16518, 16528, 5, true, true},   // tempo
    {16529, 16545, 6, true, true},   // texts, pedals, rehearsal marks
    {16546, 16547, 2, true, true},   // ottava signs
    {16548, 16548, 3, true, true},   // turn
    {16549, 16551, 6, true, true},   // bowings, breath
    {16552, 16552, 5, true, true},   // decel.
    {16553, 16553, 2, true, true},   // percussion clef
    {16554, 16555, 4, true, true},   // pppp, ffff
    {16556, 16557, 3, true, true},   // arpeggio, glissando
    {16558, 16558, 4, true, true},   // fortepiano
    {16559, 16560, 1, true, true},   // da capo, dal segno
    {16561, 16561, 0, true, true},   // septuplet
    {16562, 16562, 5, true, true},   // a tempo
    {16563, 16567, 3, true, true},   // expression, tremolos
    {16568, 16573, 0, false, true},  // spare entries
};

const TToolRange* FindToolRange(int id) {
  for (const TToolRange& range : kToolRanges) {
    if (id >= range.first && id <= range.last) return &range;
  }
  return nullptr;
}

// Leaves out 16400 and 16422, the first note and the first rest, so choosing a dot unchecks those
// two.
bool IsNoteOrRestDuration(int id) { return (id >= 16401 && id <= 16408) || (id >= 16423 && id <= 16430); }
bool IsDotTool(int id) { return id == 16432 || id == 16433; }

// Cursors of the program's cursor set that the flags choose.
constexpr int kCursorAlternativeOverride = 221;
constexpr int kCursorPick = 20607;
constexpr int kCursorSuppressedUpdate = 20021;
constexpr int kCursorDelete = 20602;
constexpr int kCursorZoom = 20603;
constexpr int kCursorPaste = 165;
constexpr int kCursorSelect = 19353;
constexpr int kCursorHand = 342;
constexpr int kCursorHandVariant = 343;
constexpr int kCursorNudge = 212;

// Moves an id to another block and keeps its place there: 16538 becomes 20013. The second block is
// the first plus 512, the shift ChooseCursor adds for flag 0x40, so 17050 becomes 20003.
int RehearsalStyleCursor(int id) {
  if (id >= 16536 && id <= 16545) return id - 16536 + 20011;
  if (id >= 17048 && id <= 17057) return id - 17048 + 20001;
  if (id >= 16792 && id <= 16801) return id - 16792 + 16818;
  return id;
}

}  // namespace

CToolTable::CToolTable() { Reset(); }

void CToolTable::Reset() {
  m_live = CPaletteState();
  m_live.modeFlags = kInitialFlags;
  m_live.customValues = {2, 4, 4, 3, 1};
  // The pointer is used untested, so each id of cmd::kTools needs a row in kToolRanges.
  for (int id = cmd::kTools.first; id <= cmd::kTools.last; ++id) m_enabled[Slot(id)] = FindToolRange(id)->enabled ? 1 : 0;
  m_lastDurationTool = cmd::kToolNote1_4;
  m_rehearsalStyle = false;
  m_savedFlags = 0;
  m_savedTool = 0;
  m_savedBeam = 0;
  m_savedDot = 0;
}

int CToolTable::GetPaletteIndex(int id) {
  const TToolRange* range = FindToolRange(id);
  return range ? range->palette : -1;
}

bool CToolTable::IsExclusiveTool(int id) {
  const TToolRange* range = FindToolRange(id);
  return range && range->exclusive;
}

bool CToolTable::IsChecked(int id) const { return IsToolId(id) && m_live.checked[Slot(id)] != 0; }

bool CToolTable::IsEnabled(int id) const { return IsToolId(id) && m_enabled[Slot(id)] != 0; }

void CToolTable::SetChecked(int id, bool checked) {
  if (IsToolId(id)) m_live.checked[Slot(id)] = checked ? 1 : 0;
}

// Reports exclusive tools only, lowest id first, so a note is returned before its dot.
int CToolTable::GetCheckedTool() const {
  for (int id = cmd::kTools.first; id <= cmd::kTools.last; ++id) {
    if (IsExclusiveTool(id) && IsChecked(id)) return id;
  }
  return 0;
}

int CToolTable::FindCheckedTool(int first, int last) const {
  for (int id = std::max(first, cmd::kTools.first); id <= std::min(last, cmd::kTools.last); ++id) {
    if (IsChecked(id)) return id;
  }
  return 0;
}

bool CToolTable::IsToolCheckedAndEnabled(int id) const { return IsChecked(id) && IsEnabled(id); }

void CToolTable::UncheckTools(bool all) {
  for (int id = cmd::kTools.first; id <= cmd::kTools.last; ++id) {
    if (all || IsExclusiveTool(id)) SetChecked(id, false);
  }
}

uint32_t CToolTable::ModifyFlags(uint32_t clear, uint32_t set) {
  m_live.modeFlags = (m_live.modeFlags & ~clear) | set;
  return m_live.modeFlags;
}

bool CToolTable::Toggle(int id) {
  if (!IsToolId(id)) return false;
  // Taken before the loop, which may uncheck id itself. With note 16403 and dot 16432 checked,
  // choosing 16433 keeps the note and drops the first dot; choosing 16404 drops both; choosing
  // 16403 again drops the note and keeps the dot.
  const bool wasChecked = IsChecked(id);
  if (IsExclusiveTool(id)) {
    for (int other = cmd::kTools.first; other <= cmd::kTools.last; ++other) {
      if (!IsExclusiveTool(other) || !IsChecked(other)) continue;
      // A dot stays with a duration chosen again, and durations stay when
      // a dot is chosen: the dot belongs to the duration.
      const bool keepDot = IsDotTool(other) && IsNoteOrRestDuration(id) && wasChecked;
      const bool keepDuration = IsDotTool(id) && IsNoteOrRestDuration(other);
      if (other == id || !(keepDot || keepDuration)) SetChecked(other, false);
    }
  }
  SetChecked(id, !wasChecked);
  // The beams are a group of which one is checked.
  if (!IsExclusiveTool(id) && cmd::kToolBeams.Contains(id) && IsChecked(id)) {
    for (int beam = cmd::kToolBeams.first; beam <= cmd::kToolBeams.last; ++beam) SetChecked(beam, false);
    SetChecked(id, true);
  }
  ApplyEnablingRules();
  // Recorded whichever way the toggle went; the cluster, 16409, and the multiple-measure rest,
  // 16431, do not count as durations.
  if ((id >= 16400 && id <= 16408) || (id >= 16422 && id <= 16430)) m_lastDurationTool = id;
  return true;
}

// Changes only what is enabled: a beam left without a flagged note stays checked, but
// IsToolCheckedAndEnabled no longer counts it.
void CToolTable::ApplyEnablingRules() {
  // Beams need a flagged note; a grace note one of 1/8 to 1/32, unless a
  // beam is checked.
  const bool flagged = AnyChecked(16404, 16408);
  const bool beamChecked = AnyChecked(cmd::kToolBeams.first, cmd::kToolBeams.last);
  for (int beam = cmd::kToolBeams.first; beam <= cmd::kToolBeams.last; ++beam) m_enabled[Slot(beam)] = flagged ? 1 : 0;
  // With 16407 checked, the grace note is enabled only if a beam is checked too.
  const bool grace = beamChecked ? flagged : AnyChecked(16404, 16406);
  m_enabled[Slot(cmd::kToolGraceNote)] = grace ? 1 : 0;
}

int16_t CToolTable::GetCustomValue(ECustomValue which) const {
  return static_cast<int16_t>(m_live.customValues[static_cast<size_t>(which)]);
}

void CToolTable::SetCustomValue(ECustomValue which, int16_t value) {
  m_live.customValues[static_cast<size_t>(which)] = static_cast<uint16_t>(value);
}

int CToolTable::GetCustomDialog(int id) const {
  // While RestoreSelection runs, its flag keeps a tool selected again from asking for its dialog.
  if ((GetFlags() & kFlagRestoring) != 0 || !IsExclusiveTool(id) || !IsChecked(id)) return 0;
  switch (id) {
    case cmd::kToolMultipleMeasureRest: return kDialogMultiRest;
    case cmd::kToolTimeSignature: return kDialogTimeSignature;
    case cmd::kToolCustomRhythmicGroup: return kDialogRhythmicGroup;
    default: return 0;
  }
}

// Beam and dot are saved apart, since GetCheckedTool passes over beams and stops at a note before
// its dot.
void CToolTable::SaveSelection() {
  m_savedTool = GetCheckedTool();
  m_savedBeam = FindCheckedTool(cmd::kToolBeams.first, cmd::kToolBeams.last);
  m_savedDot = FindCheckedTool(16432, 16433);
  m_savedFlags = GetFlags() & kSelectionFlags;
}

// Everything is unchecked first, so a select that toggles turns each tool on. The tool goes before
// the beam, which only a flagged note enables. For the tool, select is called with 0 when none was
// saved.
void CToolTable::RestoreSelection(const std::function<void(int)>& select) {
  m_live.modeFlags = (m_live.modeFlags & ~kSelectionFlags) | m_savedFlags | kFlagRestoring;
  UncheckTools(true);
  select(m_savedTool);
  if (m_savedBeam != 0) select(m_savedBeam);
  // If the dot was itself the saved tool, it may be checked by now, and a second toggle would take
  // it off.
  if (m_savedDot != 0 && !AnyChecked(16432, 16433)) select(m_savedDot);
  ModifyFlags(kFlagRestoring, 0);
}

bool CToolTable::CheckTemporaryTool(bool shiftDown, bool capsLockOn, const std::function<void(int)>& select) {
  if ((GetFlags() & kFlagTemporaryTool) != 0 && !shiftDown) {
    RestoreSelection(select);
    // Cleared after the restore, so that no restored flag can leave it set.
    ModifyFlags(kFlagTemporaryTool, 0);
  }
  return (GetFlags() & kFlagTemporaryTool) != 0 || capsLockOn;
}

// Returns a cursor id that hasCursor accepts, or 0. A 0 with kFlagArrowCursor set means nothing
// was found; an override without alternative, and the flags 0x100400, give 0 with it clear. The
// branches are tried in order, so 0x40 without a tool wins over 0x800, and that over the rest.
int CToolTable::ChooseCursor(int toolId, bool override, bool alternative, bool variant,
                             const std::function<bool(int)>& hasCursor) {
  ModifyFlags(kFlagArrowCursor, 0);
  const auto program = [&](int id) { return hasCursor(id) ? id : 0; };
  if (override) {
    if (!alternative) return 0;
    const int cursor = program(kCursorAlternativeOverride);
    if (cursor == 0) ModifyFlags(0, kFlagArrowCursor);
    return cursor;
  }
  const uint32_t flags = GetFlags();
  int cursorId = toolId;
  int found = 0;
  bool arrowTaken = false;
  if ((flags & 0x10000) != 0 && toolId == 0) found = program(kCursorPick);
  if ((flags & 0x1000000) != 0) cursorId = kCursorSuppressedUpdate;
  if ((flags & 0x40) != 0 && toolId == 0) {
    found = program(kCursorDelete);
  } else if ((flags & 0x800) != 0) {
    found = program(kCursorZoom);
    // Set even when the zoom cursor is found.
    ModifyFlags(0, kFlagArrowCursor);
  } else if ((flags & 0x3000) != 0) {
    found = program(kCursorPaste);
  } else if ((flags & 0x300) != 0) {
    found = program(kCursorSelect);
  } else if ((flags & 0x100400) != 0) {
    arrowTaken = true;
    found = 0;
  } else if ((flags & 0x200000) != 0) {
    found = program(variant ? kCursorHandVariant : kCursorHand);
  } else if ((flags & 0x8000) != 0) {
    found = program(kCursorNudge);
  } else if (cursorId != 0) {
    if ((flags & 0x40) != 0) cursorId += 512;
    // Without 0x40, tool 16404 under flags 0x12 becomes 18452; the second beam then adds 768 + 64,
    // giving 19284.
    if (toolId >= 16402 && toolId <= 16408 && (flags & 0x12) == 0x12) cursorId += 2048;
    if (toolId >= 16404 && toolId <= 16408) {
      const int beam = FindCheckedTool(cmd::kToolBeams.first, cmd::kToolBeams.last);
      if (beam != 0) cursorId += 768 + 64 * (beam - cmd::kToolBeams.first);
    }
    // Comes after the shift by 512, because the mapping has a block for the shifted ids.
    if (m_rehearsalStyle) cursorId = RehearsalStyleCursor(cursorId);
    if (const int loaded = program(cursorId)) found = loaded;
  }
  if (found == 0 && !arrowTaken) ModifyFlags(0, kFlagArrowCursor);
  return found;
}

// Copies the tools' part only; the record's palettes and flyouts stay as they were.
void CToolTable::CaptureInto(CPaletteState& record) const {
  record.checked = m_live.checked;
  record.customValues = m_live.customValues;
  record.modeFlags = m_live.modeFlags;
  record.SetValid(true);
}

void CToolTable::ApplyFrom(const CPaletteState& record) {
  for (size_t i = 0; i < record.checked.size(); ++i) m_live.checked[i] = record.checked[i] != 0 ? 1 : 0;
  m_live.customValues = record.customValues;
  m_live.modeFlags = record.modeFlags;
  // The record holds no enabled states, so those of the beams and the grace note are worked out
  // from its checks.
  ApplyEnablingRules();
}

CToolTable& TheToolTable() {
  static CToolTable table;
  return table;
}
