/*
 * Files each barline at its sorted place by binary search, which works only because every
 * insertion keeps the order.
 */
#include "recognition/localise/LocMgrBarline.h"

#include <algorithm>

void CLocMgrBarline::AddBarline(int32_t stave, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                int32_t flag, int32_t style) {
  // The record holds style before flag, the reverse of the parameters.
  const TBarlineRecord record{stave, left, top, right, bottom, style, flag};
  auto at = std::lower_bound(m_barlines.begin(), m_barlines.end(), record,
                             [](const TBarlineRecord& a, const TBarlineRecord& b) {
                               return a.stave < b.stave || (a.stave == b.stave && a.left < b.left);
                             });
  m_barlines.insert(at, record);
}
