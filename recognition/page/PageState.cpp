#include "recognition/page/PageState.h"

#include <algorithm>
#include <utility>

#include "recognition/page/StaveTable.h"

TPageState::TPageState() = default;
TPageState::~TPageState() = default;

void TPageState::AllocateTables() {
  if (!staveTable) staveTable = std::make_unique<TStaveTable>();
  *staveTable = TStaveTable{};
  staveTableHolder = staveTable.get();
  staveBarlines.assign(kMaxStaves, TBarlineRow{});
  gapBarlines.assign(kMaxStaves, TBarlineRow{});
}

bool TPageState::ClipRleRect(TRleRect& out, const TRleRect& in) const {
  if (in.IsEmpty()) return false;
  out.Set(std::max<int>(in.left, 0), std::max<int>(in.top, 0), std::min<int>(in.right, bitmap.width),
          std::min<int>(in.bottom, bitmap.height));
  return !out.IsEmpty();
}

void TPageState::NoteFault(std::string reason) {
  if (!m_fault.empty()) return;
  m_fault = reason.empty() ? "a fault without a description" : std::move(reason);
}

std::string TPageState::TakeFault() { return std::exchange(m_fault, std::string()); }
