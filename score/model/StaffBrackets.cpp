// The brace a staff belongs to, as the pedal marks that act on the staves of
// one brace see it.

#include <vector>

#include "score/chunks/MeasureChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

constexpr uint32_t kBraceMember = 0x100;
constexpr uint32_t kBraceFirst = 0x200;
constexpr uint32_t kBraceLast = 0x400;
constexpr uint32_t kAnyBraceBit = kBraceMember | kBraceFirst | kBraceLast;

}  // namespace

bool CStaff::IsInSameBrace(const CStaff* other) const {
  if (!other || (m_bracketFlags & kAnyBraceBit) == 0) return false;
  if (other == this) return (m_bracketFlags & kBraceMember) != 0;
  if (other->GetStaffNumber() > m_staffNumber) {
    if (m_bracketFlags & kBraceLast) return false;
    for (const CStaff* staff = GetNextStaff(); staff && staff != other; staff = staff->GetNextStaff()) {
      const uint32_t flags = staff->GetBracketFlags();
      if (!(flags & kBraceMember) || (flags & kBraceLast)) return false;
    }
    return true;
  }
  if (m_bracketFlags & kBraceFirst) return false;
  for (const CStaff* staff = GetPrevStaff(); staff && staff != other; staff = staff->GetPrevStaff()) {
    const uint32_t flags = staff->GetBracketFlags();
    if (!(flags & kBraceMember) || (flags & kBraceFirst)) return false;
  }
  return true;
}

void CStaff::ShowCrossStaffHeads() {
  for (CMeasure* measure : m_measures) {
    if (!measure) continue;
    // A copy joins the neighbouring staff's measure; the columns are listed
    // first all the same, as a damaged file may make that measure this one.
    std::vector<CVerticalEventChunk*> columns;
    for (CMeasureChunk* chunk : measure->GetChunks()) {
      if (auto* column = DynCast<CVerticalEventChunk>(chunk)) columns.push_back(column);
    }
    for (CVerticalEventChunk* column : columns) column->ShowCrossStaffHeads();
  }
}

void CStaff::ReevaluatePedals() {
  for (CMeasure* measure : m_measures) {
    if (!measure) continue;
    for (CMeasureChunk* chunk : measure->GetChunks()) {
      if (chunk->GetTag() == tags::kPedal || chunk->GetTag() == tags::kLongPedalStep) chunk->ReevaluateStaves();
    }
  }
}
