/*
 * Maps kind numbers and palette tools to positions in one array of signed bytes, and sets, clears,
 * queries and stores the marks there. In bytes 0 to 6 the sign is the side, negative above and
 * positive below, with zero for no mark; bytes 7 to 9 hold a value that tells apart the kinds
 * sharing them. Kinds and tools have separate tables that lead to the same bytes, so a mark set by
 * kind is found again by tool. Read and Write must keep the same byte order.
 */
#include "notation/Articulations.h"

#include <iterator>

#include "app/settings/AppSettings.h"
#include "editing/undo/CommandIds.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

namespace {

// Settings of the percentages, with the defaults they are declared with.
constexpr int kSettingStaccato = 1068;
constexpr int kSettingTenuto = 1064;
constexpr int kSettingAccent = 1065;

// A negative setting counts as unset and gives the fallback. The result has to fit a signed byte,
// so 127 is the highest usable percentage.
int8_t Percent(int setting, int fallback) {
  const int value = GetAppSettingInt(setting);
  return static_cast<int8_t>(value < 0 ? fallback : value);
}

// Entries by kind of mark; a side value of 0 means "by the side asked".
struct TKindEntry {
  int byte;
  int8_t value;
};

// Kinds 1 to 15.
constexpr TKindEntry kKindEntries[] = {{0, 0},  {4, 0},  {1, 0},  {2, 0}, {7, 1},  {7, 2},  {7, 3}, {7, 4},
                                       {8, -1}, {8, -2}, {9, 2},  {9, 1}, {3, 0},  {5, 0},  {6, 0}};
constexpr int kKindCount = static_cast<int>(std::size(kKindEntries));
// Kinds from here up are the ornaments, held in bytes 3, 5 and 6.
constexpr int kTurn = 13;
// The bytes a turn or mordent clears besides its own: the other two and the
// auxiliary accidentals.
constexpr int kOrnamentBytes[] = {3, 5, 6, 13, 14};

bool IsKnownKind(int kind) { return kind >= 1 && kind <= kKindCount; }

}  // namespace

// Kinds count from 1, so kind k is entry k - 1. Kind 2 with side -1 writes -1 to byte 4, while
// kind 9 writes -1 to byte 8 whatever the side.
bool TArticulations::SetKind(int kind, int side) {
  if (!IsKnownKind(kind)) return false;
  const TKindEntry& entry = kKindEntries[kind - 1];
  // Clearing comes before the write below, since the list includes the byte about to be set.
  if (kind >= kTurn) {
    for (int b : kOrnamentBytes) bytes[static_cast<size_t>(b)] = 0;
  }
  // A side of 0 counts as below and stores 1.
  bytes[static_cast<size_t>(entry.byte)] = entry.value != 0 ? entry.value : static_cast<int8_t>(side < 0 ? -1 : 1);
  return true;
}

bool TArticulations::ClearKind(int kind) {
  if (!IsKnownKind(kind)) return false;
  // Kinds that share a byte go together: clearing kind 5 also removes the strokes set by kind 8,
  // both being in byte 7.
  bytes[static_cast<size_t>(kKindEntries[kind - 1].byte)] = 0;
  return true;
}

bool TArticulations::HasKind(int kind) const {
  if (!IsKnownKind(kind)) return false;
  const TKindEntry& entry = kKindEntries[kind - 1];
  const int8_t current = bytes[static_cast<size_t>(entry.byte)];
  // A shared byte must match exactly: with 3 in byte 7, kind 7 is present and kind 5 is not. For
  // sided marks either sign will do.
  return entry.value != 0 ? current == entry.value : current != 0;
}

TArticulations::TArticulations() {
  bytes[kStaccatoPercent] = Percent(kSettingStaccato, 50);
  bytes[kTenutoPercent] = Percent(kSettingTenuto, 30);
  bytes[kAccentPercent] = Percent(kSettingAccent, 25);
}

void TArticulations::Read(CZidReader& reader) {
  for (int i = 0; i <= 8; ++i) bytes[static_cast<size_t>(i)] = static_cast<int8_t>(reader.ReadU8());
  // Bytes an older file lacks are set to 0, so a record that is read into again keeps no earlier
  // mark.
  bytes[9] = reader.GetVersion() > 512 ? static_cast<int8_t>(reader.ReadU8()) : 0;
  for (int i : {kAccentPercent, kStaccatoPercent, kTenutoPercent}) {
    bytes[static_cast<size_t>(i)] = static_cast<int8_t>(reader.ReadU8());
  }
  const bool auxiliary = reader.GetVersion() >= 517;
  bytes[13] = auxiliary ? static_cast<int8_t>(reader.ReadU8()) : 0;
  bytes[14] = auxiliary ? static_cast<int8_t>(reader.ReadU8()) : 0;
}

void TArticulations::Write(CZidWriter& writer) const {
  // All fifteen bytes are written without regard to version, which is the layout Read expects from
  // version 517 on.
  for (int i = 0; i <= 9; ++i) writer.WriteU8(static_cast<uint8_t>(bytes[static_cast<size_t>(i)]));
  for (int i : {kAccentPercent, kStaccatoPercent, kTenutoPercent, 13, 14}) {
    writer.WriteU8(static_cast<uint8_t>(bytes[static_cast<size_t>(i)]));
  }
}

namespace {

// The marks that stand on either side: bytes 0..6.
constexpr int kSidedMarks = 7;

// Palette tools of the sided marks, by the byte they set, in the order the
// feedback looks for them.
struct TSidedTool {
  int byte;
  uint32_t tool;
};
constexpr TSidedTool kSidedTools[] = {{0, 16434}, {4, 16435}, {1, 16437}, {2, 16438},
                                      {5, 16441}, {6, 16442}, {3, 16548}};

}  // namespace

int TArticulations::ByteOfTool(uint32_t tool) {
  for (const TSidedTool& entry : kSidedTools) {
    if (entry.tool == tool) return entry.byte;
  }
  // A whole range of tools leads to one byte here, so the byte found does not tell which tool was
  // meant.
  if (cmd::kToolTremolos.Contains(tool)) return TArticulations::kTremoloStrokes;
  if (tool == cmd::kToolSforzato || tool == cmd::kToolSforzando) return TArticulations::kSforzando;
  if (tool == cmd::kToolDownBow || tool == cmd::kToolUpBow) return TArticulations::kBowing;
  return -1;
}

bool TArticulations::HasMarksAbove() const {
  for (int i = 0; i < kSidedMarks; ++i) {
    if (bytes[static_cast<size_t>(i)] < 0) return true;
  }
  // Tremolo strokes in byte 7 count for neither side.
  return bytes[kBowing] < 0 || bytes[kSforzando] != 0;
}

bool TArticulations::HasMarksBelow() const {
  for (int i = 0; i < kSidedMarks; ++i) {
    if (bytes[static_cast<size_t>(i)] > 0) return true;
  }
  return false;
}

void TArticulations::ClearMarksAbove() {
  for (int i = 0; i < kSidedMarks; ++i) {
    if (bytes[static_cast<size_t>(i)] < 0) bytes[static_cast<size_t>(i)] = 0;
  }
  bytes[kBowing] = 0;
  bytes[kSforzando] = 0;
}

void TArticulations::ClearMarksBelow() {
  for (int i = 0; i < kSidedMarks; ++i) {
    if (bytes[static_cast<size_t>(i)] > 0) bytes[static_cast<size_t>(i)] = 0;
  }
}

// The order of the tests decides which mark shows: sided marks in table order, then bowing,
// fermata and sforzando. With byte 0 at -1 and a bowing also set, the answer is 16434.
uint32_t TArticulations::GetToolAbove(int fermata) const {
  for (const TSidedTool& entry : kSidedTools) {
    if (bytes[static_cast<size_t>(entry.byte)] < 0) return entry.tool;
  }
  if (bytes[kBowing] == -1) return cmd::kToolDownBow;
  if (bytes[kBowing] == -2) return cmd::kToolUpBow;
  if (fermata < 0) return cmd::kToolFermata;
  if (bytes[kSforzando] == 1) return cmd::kToolSforzato;
  if (bytes[kSforzando] == 2) return cmd::kToolSforzando;
  return 0;
}

uint32_t TArticulations::GetToolBelow(int fermata) const {
  for (const TSidedTool& entry : kSidedTools) {
    if (bytes[static_cast<size_t>(entry.byte)] > 0) return entry.tool;
  }
  return fermata > 0 ? cmd::kToolFermata : 0;
}

bool TArticulations::IsArticulationTool(uint32_t tool) { return tool == cmd::kToolFermata || ByteOfTool(tool) >= 0; }

bool TArticulations::HasToolMark(uint32_t tool, int fermata) const {
  if (tool == cmd::kToolFermata) return fermata != 0;
  const int byte = ByteOfTool(tool);
  // Tools that share a byte answer alike: with two strokes stored, each tremolo tool gives true.
  return byte >= 0 && bytes[static_cast<size_t>(byte)] != 0;
}
