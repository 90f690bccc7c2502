#include "score/model/System.h"

#include "notation/BarlineChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/SystemManager.h"
#include "score/model/Tags.h"

namespace {
// Stored reference lists of a column record.
constexpr size_t kMeasureIds = 0;
constexpr size_t kPartId = 1;
constexpr size_t kBarlineIds = 2;
constexpr size_t kTimeSignatureId = 3;
}  // namespace

CSystem::CSystem(uint32_t id) : CScoreObject(tags::kSystem, id) {}

CSystem::~CSystem() = default;

CPart* CSystem::GetPart() const { return m_manager ? m_manager->GetPart() : nullptr; }

CMeasure* CSystem::GetMeasure(int32_t slot) const {
  if (slot < 0 || slot >= GetMeasureCount()) return nullptr;
  return m_measures[static_cast<size_t>(slot)].get();
}

void CSystem::SetMeasure(int32_t slot, std::unique_ptr<CMeasure> measure) {
  if (slot < 0) return;
  if (slot >= GetMeasureCount()) m_measures.resize(static_cast<size_t>(slot) + 1);
  if (measure) measure->SetSystem(this);
  m_measures[static_cast<size_t>(slot)] = std::move(measure);
}

int32_t CSystem::IndexOfMeasure(const CMeasure* measure) const {
  for (size_t i = 0; i < m_measures.size(); ++i) {
    if (m_measures[i].get() == measure) return static_cast<int32_t>(i);
  }
  return -1;
}

CMeasure* CSystem::FindMeasureById(uint32_t id) const {
  for (const auto& measure : m_measures) {
    if (measure && measure->GetId() == id) return measure.get();
  }
  return nullptr;
}

void CSystem::ReadPayload(CZidReader& reader) {
  StoredReferences().assign(4, {});
  StoredList(kPartId).push_back(reader.ReadU32());
  StoredList(kBarlineIds).push_back(reader.ReadU32());
  StoredList(kBarlineIds).push_back(reader.ReadU32());
  StoredList(kTimeSignatureId).push_back(reader.ReadU32());
  m_multiRestCount = reader.ReadI32();
  reader.ReadIdVector(StoredList(kMeasureIds));
  m_measures.clear();
  m_measures.resize(StoredList(kMeasureIds).size());
  m_width = reader.ReadI32();
  m_params[0] = reader.ReadI16();
  for (size_t i = 1; i < m_params.size(); ++i) m_params[i] = reader.ReadI32();
  m_ownMetre = reader.ReadU8() != 0;
}

void CSystem::ResolveReference(CScoreObject* object) {
  const uint32_t id = object->GetId();
  const uint32_t tag = object->GetTag();
  if (tag == tags::kBarline) {
    auto* barline = static_cast<CBarlineChunk*>(object);
    if (id == StoredId(kBarlineIds, 0)) m_leftBarline = barline;
    if (id == StoredId(kBarlineIds, 1)) m_rightBarline = barline;
  } else if (tag == tags::kMeasure) {
    const auto& ids = StoredList(kMeasureIds);
    for (size_t slot = 0; slot < ids.size() && slot < m_measures.size(); ++slot) {
      if (ids[slot] != id) continue;
      if (!m_measures[slot]) {
        m_measures[slot].reset(static_cast<CMeasure*>(object));
        m_measures[slot]->SetSystem(this);
      }
      break;
    }
  } else if (tag == tags::kPart) {
    if (id == StoredId(kPartId)) m_manager = static_cast<CPart*>(object)->GetGrid();
  }
}

void CSystem::Collect(CScoreObjectList& list) {
  for (const auto& measure : m_measures) {
    if (measure) measure->Collect(list);
  }
  list.push_back(this);
}

void CSystem::SaveRecord(CZidWriter& writer, bool copyMarkedOnly) const {
  const CPart* part = GetPart();
  writer.BeginRecord(GetTag(), GetId());
  writer.WriteU32(part ? part->GetId() : 0);
  writer.WriteU32(m_leftBarline ? m_leftBarline->GetId() : 0);
  writer.WriteU32(m_rightBarline ? m_rightBarline->GetId() : 0);
  writer.WriteU32(0);
  writer.WriteI32(m_multiRestCount);
  std::vector<uint32_t> ids;
  for (const auto& measure : m_measures) ids.push_back(measure ? measure->GetId() : 0);
  writer.WriteIdVector(ids);
  writer.WriteI32(m_width);
  writer.WriteI16(static_cast<int16_t>(m_params[0]));
  for (size_t i = 1; i < m_params.size(); ++i) writer.WriteI32(m_params[i]);
  writer.WriteU8(m_ownMetre ? 1 : 0);
  writer.EndRecord();
  for (const auto& measure : m_measures) {
    if (measure) measure->SaveRecord(writer, copyMarkedOnly);
  }
}
