#include "midi/Midi.h"

#include <algorithm>

#include "midi/MidiPart.h"
#include "midi/MidiTempo.h"
#include "score/model/Score.h"

CMidi::CMidi() : CMidiObject(0) {}

CMidi::~CMidi() = default;

CMidiPart* CMidi::FindPartById(uint32_t id) const {
  for (const auto& part : m_parts) {
    if (part->GetId() == id) return part.get();
  }
  return nullptr;
}

void CMidi::AttachToScore(CScore* score) {
  SetScoreObject(score);
  if (score) score->CopyChannelTablesTo(this);
}

void CMidi::SetChannelTableA(uint32_t value, int i) {
  if (i >= 0 && i < kChannelTableSize) m_channelTableA[static_cast<size_t>(i)] = value;
}

void CMidi::SetChannelTableB(uint32_t value, int i) {
  if (i >= 0 && i < kChannelTableSize) m_channelTableB[static_cast<size_t>(i)] = value;
}

uint32_t CMidi::GetChannelTableA(int i) const {
  return i >= 0 && i < kChannelTableSize ? m_channelTableA[static_cast<size_t>(i)] : 0;
}

uint32_t CMidi::GetChannelTableB(int i) const {
  return i >= 0 && i < kChannelTableSize ? m_channelTableB[static_cast<size_t>(i)] : 0;
}

CMidiPart* CMidi::CreatePart(int index) {
  auto* part = new CMidiPart(0);
  InsertPartTwin(index, part);
  return part;
}

bool CMidi::InsertPartTwin(int index, CMidiPart* part) {
  if (!part) return false;
  index = std::clamp(index, 0, GetPartCount());
  m_parts.insert(m_parts.begin() + index, std::unique_ptr<CMidiPart>(part));
  return true;
}

std::unique_ptr<CMidiPart> CMidi::RemovePartTwin(CMidiPart* part, bool deleteIt) {
  auto it = std::find_if(m_parts.begin(), m_parts.end(), [&](const auto& p) { return p.get() == part; });
  if (it == m_parts.end()) return nullptr;
  std::unique_ptr<CMidiPart> removed = std::move(*it);
  m_parts.erase(it);
  if (m_drumPart == part) m_drumPart = nullptr;
  if (deleteIt) return nullptr;
  return removed;
}
