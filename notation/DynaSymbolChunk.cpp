/*
 * Keeps a dynamic mark's level, volume and optional name, and the back references to the measures
 * and columns that point at it. A fixed table, indexed by level, supplies the default volume,
 * palette command, insert label and width; an application setting can override the volume. The
 * references are bare pointers kept in step from both sides, so the destructor has to tell each
 * holder to let go. A name, when present, replaces the level's symbol in drawing and decides the
 * width.
 */
#include "notation/DynaSymbolChunk.h"

#include "notation/DynamicsLevels.h"

#include <algorithm>

#include "app/settings/AppSettings.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/PasteAssociationsMap.h"
#include "platform/text/TextConvert.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/layout/ScorePainter.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

namespace {

struct TLevel {
  int32_t volume;       // the declared value of the level's volume option
  uint32_t command;     // the palette command
  uint32_t insertLabel; // 0: the palette does not insert the level
  int32_t width;        // 0: the width stays as it is
};

// Levels 0 to 15; the volume options are 1031 + level.
constexpr int kFirstVolumeOption = 1031;
// The row number is the level, so rows cannot be reordered. Levels 0 to 2, 11 and 12 have no label
// or width and share command 16513 with level 8, so a command does not identify one level.
constexpr TLevel kLevels[CDynaSymbolChunk::kHighestLevel + 1] = {
    {0, 16513, 0, 0},        {0, 16513, 0, 0},        {0, 16513, 0, 0},        {45, 16508, 44018, 3},
    {55, 16509, 44019, 2},   {65, 16510, 44020, 1},   {75, 16511, 44021, 3},   {85, 16512, 44023, 3},
    {95, 16513, 44024, 1},   {105, 16514, 44025, 2},  {115, 16515, 44026, 2},  {110, 16513, 0, 0},
    {110, 16513, 0, 0},      {35, 16554, 44017, 4},   {125, 16555, 44027, 3},  {80, 16558, 44022, 2},
};

const TLevel& Level(int32_t level) { return kLevels[std::clamp(level, 0, CDynaSymbolChunk::kHighestLevel)]; }

// A negative setting means no override, while 0 is a real volume. Level 4 reads option 1035 and
// falls back to 55.
int32_t LevelVolume(int32_t level) {
  const int value = GetAppSettingInt(kFirstVolumeOption + level);
  return value < 0 ? Level(level).volume : value;
}

}  // namespace

int32_t DeclaredDynamicsVolume(int32_t level) { return Level(level).volume; }

// The volume is looked up from GetValue(), after the base has stored the clamped kind, so an
// out-of-range kind gets the volume of the nearest level.
CDynaSymbolChunk::CDynaSymbolChunk(uint32_t id, int32_t kind)
    : CSimpleMeasureChunk(id, tags::kDynamics, std::clamp(kind, 0, kHighestLevel)), m_volume(LevelVolume(GetValue())) {
  UpdateWidth();
}

CDynaSymbolChunk::~CDynaSymbolChunk() {
  // Both loops run over copies, so a holder may take itself out of the member list while it is
  // being told.
  for (int role : {0, 1}) {
    for (CMeasure* measure : std::vector<CMeasure*>(m_roles[role].GetMeasures())) measure->ForgetDynamic(this);
  }
  for (CVerticalEventChunk* column : std::vector<CVerticalEventChunk*>(m_columns)) column->SetDynamic(nullptr);
}

void CDynaSymbolChunk::SetUncommonName(const std::string& name) {
  m_name = name;
  UpdateWidth();
}

void CDynaSymbolChunk::AddMeasureRef(CMeasure* measure, int which) {
  if (measure && (which == 0 || which == 1)) m_roles[which].Add(measure);
}

void CDynaSymbolChunk::RemoveMeasureRef(const CMeasure* measure, int which) {
  if (which == 0 || which == 1) m_roles[which].Remove(measure);
}

// A role other than 1 reads as role 0, whereas AddMeasureRef and RemoveMeasureRef ignore such a
// role.
const std::vector<CMeasure*>& CDynaSymbolChunk::GetMeasures(int role) const {
  return m_roles[role == 1 ? 1 : 0].GetMeasures();
}

// A column is listed once however often it registers, so a single RemoveColumn is enough to undo
// it.
void CDynaSymbolChunk::AddColumn(CVerticalEventChunk* column) {
  if (std::find(m_columns.begin(), m_columns.end(), column) == m_columns.end()) m_columns.push_back(column);
}

void CDynaSymbolChunk::RemoveColumn(const CVerticalEventChunk* column) { std::erase(m_columns, column); }

void CDynaSymbolChunk::UpdateWidth() {
  if (!m_name.empty()) {
    // The name's width is one unit per stored byte: a five-letter name gives 5.
    SetWidth(static_cast<int32_t>(m_name.size()));
  } else if (const int32_t width = Level(GetValue()).width; width > 0) {
    SetWidth(width);
  }
}

int32_t CDynaSymbolChunk::GetCommandId() const { return static_cast<int32_t>(Level(GetValue()).command); }

uint32_t CDynaSymbolChunk::GetInsertLabel(int32_t level) {
  return level >= 0 && level <= kHighestLevel ? kLevels[level].insertLabel : 0;
}

// These are the commands that occur in kLevels; a new command in the table has to be added here
// too, or the mark will not answer to it.
bool CDynaSymbolChunk::IsOwnCommand(uint32_t commandId) const {
  return (commandId >= 16508 && commandId <= 16515) || commandId == 16554 || commandId == 16555 ||
         commandId == 16558;
}

bool CDynaSymbolChunk::Delete(CEditTransaction& transaction, int32_t flag) {
  (void)flag;
  CEditLevel level(transaction, cmd::kStepDeleteSymbol);
  PrepareUndo(transaction, [&] {
    SetPitchPosition(transaction, GetPitchPosition());
    SetVisibility(transaction, false);
    ChangeVolume(transaction, m_volume);
    SetUncommonName(transaction, std::string());
  });
  return DeleteSymbol(transaction);
}

void CDynaSymbolChunk::CopyTo(CMeasure* target, CEditTransaction& transaction, CPasteAssociationsMap& map,
                              const TPasteOptions* options, int32_t offset) const {
  (void)options;
  // The copy may come back null or as another type, and then there is nothing to fill in.
  // ChangeVolume returns early on an equal value, so a copy that already has this volume gets no
  // volume step.
  auto* copy = DynCast<CDynaSymbolChunk>(CopySymbolTo(target, transaction, map, offset));
  if (!copy) return;
  copy->SetUncommonName(transaction, m_name);
  copy->ChangeVolume(transaction, m_volume);
}

void CDynaSymbolChunk::DrawSymbol(IScorePainter& painter, int32_t x, int32_t code) const {
  if (m_name.empty()) {
    painter.DrawDynamicSymbol(x, code, GetValue());
  } else {
    painter.DrawDynamicName(x, code, m_name);
  }
}

void CDynaSymbolChunk::ReadKindFields(CZidReader& reader) {
  m_volume = reader.ReadU16();
  m_name = reader.ReadStdString(kEncodingWestern);
}

void CDynaSymbolChunk::WriteKindFields(CZidWriter& writer) const {
  // The volume is stored in 16 unsigned bits, so only 0 to 65535 comes back unchanged.
  // ReadKindFields must take the fields in this same order.
  writer.WriteU16(static_cast<uint16_t>(m_volume));
  writer.WriteStdString(m_name, kEncodingWestern);
}
