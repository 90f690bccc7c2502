#include "score/model/Score.h"

#include "score/model/Part.h"
#include "score/model/Tags.h"

CScore::CScore() : CScoreObject(tags::kScore, 0) {}

CScore::~CScore() = default;

void CScore::AddPart(std::unique_ptr<CPart> part) {
  if (part) m_parts.push_back(std::move(part));
}

CPart* CScore::FindPartById(uint32_t id) const {
  for (const auto& part : m_parts) {
    if (part->GetId() == id) return part.get();
  }
  return nullptr;
}
