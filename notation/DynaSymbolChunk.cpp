#include "notation/DynaSymbolChunk.h"

#include <algorithm>

#include "app/settings/AppSettings.h"
#include "platform/text/TextConvert.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"

namespace {

// The volume options of the levels 0 to 15 and the values they are declared
// with.
constexpr int kFirstVolumeOption = 1031;
constexpr int32_t kDefaultVolumes[CDynaSymbolChunk::kHighestLevel + 1] = {0,   0,   0,   45,  55,  65,  75,  85,
                                                                          95, 105, 115, 110, 110, 35, 125, 80};

int32_t LevelVolume(int32_t level) {
  const int value = GetAppSettingInt(kFirstVolumeOption + level);
  return value < 0 ? kDefaultVolumes[level] : value;
}

}  // namespace

CDynaSymbolChunk::CDynaSymbolChunk(uint32_t id, int32_t kind)
    : CMeasureSimplePosChunk(id, tags::kDynamics, kDefaultCode),
      m_kind(std::clamp(kind, 0, kHighestLevel)),
      m_volume(LevelVolume(m_kind)) {}

CDynaSymbolChunk::~CDynaSymbolChunk() {
  for (int role : {0, 1}) {
    for (CMeasure* measure : std::vector<CMeasure*>(m_roles[role].GetMeasures())) measure->ForgetDynamic(this);
  }
  for (CVerticalEventChunk* column : std::vector<CVerticalEventChunk*>(m_columns)) column->SetDynamic(nullptr);
}

void CDynaSymbolChunk::RegisterMeasure(CMeasure* measure, int role) {
  if (measure && (role == 0 || role == 1)) m_roles[role].Add(measure);
}

void CDynaSymbolChunk::UnregisterMeasure(const CMeasure* measure, int role) {
  if (role == 0 || role == 1) m_roles[role].Remove(measure);
}

const std::vector<CMeasure*>& CDynaSymbolChunk::GetMeasures(int role) const {
  return m_roles[role == 1 ? 1 : 0].GetMeasures();
}

void CDynaSymbolChunk::AddColumn(CVerticalEventChunk* column) {
  if (std::find(m_columns.begin(), m_columns.end(), column) == m_columns.end()) m_columns.push_back(column);
}

void CDynaSymbolChunk::RemoveColumn(const CVerticalEventChunk* column) { std::erase(m_columns, column); }

void CDynaSymbolChunk::CreateDisplayItems(TDisplayItemPool& pool, int32_t xOffset, int32_t space,
                                          std::vector<int32_t>& newItems) {
  (void)pool, (void)xOffset, (void)space, (void)newItems;
}

void CDynaSymbolChunk::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CMeasureSimplePosChunk::ReadPayload(reader, context);
  m_kind = reader.ReadU16();
  m_volume = reader.ReadU16();
  m_name = reader.ReadStdString(kEncodingWestern);
  m_unread.Read(reader);
}

void CDynaSymbolChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  CMeasureSimplePosChunk::WritePayload(writer, copyMarkedOnly);
  writer.WriteU16(static_cast<uint16_t>(m_kind));
  writer.WriteU16(static_cast<uint16_t>(m_volume));
  writer.WriteStdString(m_name, kEncodingWestern);
  m_unread.Write(writer);
}
