// What a bar column takes from and gives to the page line it stands on.

#include <algorithm>

#include "notation/BarlineChunk.h"
#include "score/model/Measure.h"
#include "score/model/System.h"

// Bits are only set and the vector only grows, so calls on several columns add up: {1,0} met by a
// column showing staves 1 and 2 gives {1,1,1}.
void CSystem::OrVisibleStaves(std::vector<bool>& bits) const {
  if (bits.size() < m_measures.size()) bits.resize(m_measures.size(), false);
  for (size_t i = 0; i < m_measures.size(); ++i) {
    if (m_measures[i] && m_measures[i]->IsVisible()) bits[i] = true;
  }
}

void CSystem::ShowRegularMeasures(CEditTransaction& transaction) {
  for (const auto& measure : m_measures) {
    if (measure && !measure->IsOnOssiaStaff() && !measure->IsVisible()) measure->SetVisible(transaction, true);
  }
}

void CSystem::CopyParamsTo(CSystem& other, CEditTransaction& transaction, bool withVisibility, bool spacingOnly) const {
  const int32_t slots = std::min(GetMeasureCount(), other.GetMeasureCount());
  for (int32_t i = 0; i < slots; ++i) {
    CMeasure* target = other.GetMeasure(i);
    if (m_measures[static_cast<size_t>(i)] && target) {
      m_measures[static_cast<size_t>(i)]->CopyFormatFrom(target, transaction, withVisibility, spacingOnly);
    }
  }
  // The loop relies on the parameter indexes being consecutive, so the order of these constants
  // decides what is copied. spacingOnly affects the measures alone, not this range.
  const int lastParam = withVisibility ? kSystemNameOffset : kSystemSpaceAbove;
  for (int index = kSystemLineSpace; index <= lastParam; ++index) other.SetFavParam(transaction, index, GetParam(index));
}

// A column without a left barline opens no repeat.
bool CSystem::OpensRepeat() const { return m_leftBarline && m_leftBarline->OpensRepeat(); }
