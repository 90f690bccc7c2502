/*
 * Walks a glyph's features down a binary tree of linear machines to a label. Bind must succeed on
 * a node before Decide may run there; it checks the raw block and keeps pointers into it instead
 * of copying. Evaluate asks Decide for a side and recurses into that side's child, or answers from
 * the node's labels when there is none.
 */
#include "recognition/classifiers/text/SVM.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "recognition/classifiers/text/Vector.h"

namespace {

constexpr size_t kSvmHeaderBytes = 24;

// Copies the bytes because the block's start need not be aligned for an int32_t.
int32_t SvmBlockInt(std::span<const char> block, size_t offset) {
  int32_t value = 0;
  std::memcpy(&value, block.data() + offset, sizeof value);
  return value;
}

}  // namespace

CSVM::CSVM(std::unique_ptr<CSVM> child1, std::unique_ptr<CSVM> child2, std::string label1, std::string label2,
           int32_t class1, int32_t class2)
    : m_child1(std::move(child1)),
      m_child2(std::move(child2)),
      m_label1(std::move(label1)),
      m_label2(std::move(label2)),
      m_class1(class1),
      m_class2(class2) {}

CSVM::~CSVM() = default;

bool CSVM::Bind(std::span<const char> block) {
  if (block.size() < kSvmHeaderBytes) return false;
  const int32_t l = SvmBlockInt(block, 0);
  const int32_t labels[2] = {SvmBlockInt(block, 4), SvmBlockInt(block, 8)};
  const int32_t counts[2] = {SvmBlockInt(block, 12), SvmBlockInt(block, 16)};
  // Summed in 64 bits so that two large counts cannot overflow and match l by accident.
  if (l < 1 || counts[0] < 0 || counts[1] < 0 || static_cast<int64_t>(counts[0]) + counts[1] != l) return false;
  // Each vector brings 183 values and one coefficient, and the offset adds one: l = 2 needs 2 *
  // 184 + 1 = 369 doubles.
  const uint64_t doubles = static_cast<uint64_t>(l) * (kFeatureCount + 1) + 1;
  if ((block.size() - kSvmHeaderBytes) / sizeof(double) < doubles) return false;
  // The block may list the pair in either order; Evaluate compares the winning label with
  // m_class1, not its position.
  const bool samePair = (labels[0] == m_class1 && labels[1] == m_class2) ||
                        (labels[0] == m_class2 && labels[1] == m_class1);
  if (!samePair || m_class1 == m_class2) return false;
  const char* first = block.data() + kSvmHeaderBytes;
  if (reinterpret_cast<uintptr_t>(first) % alignof(double) != 0) return false;
  // Members change only from here on, so a refused block leaves an earlier binding intact.
  m_supportVectors = reinterpret_cast<const double*>(first);
  m_coefficients = m_supportVectors + static_cast<size_t>(l) * kFeatureCount;
  m_offset = m_coefficients[l];
  m_modelLabels[0] = labels[0], m_modelLabels[1] = labels[1];
  m_counts[0] = counts[0], m_counts[1] = counts[1];
  m_kernel.assign(static_cast<size_t>(l), 0.0);
  m_l = l;
  return true;
}

int CSVM::Decide(const CVector& x) {
  assert(IsBound());
  // Starts at zero so that a shorter vector's absent features add nothing; features past 183 are
  // ignored.
  std::array<double, kFeatureCount> features{};
  const int n = std::min(x.GetSize(), kFeatureCount);
  std::copy(x.GetData(), x.GetData() + n, features.begin());
  double f = 0;
  for (int32_t k = 0; k < m_l; ++k) {
    const double* sv = m_supportVectors + static_cast<size_t>(k) * kFeatureCount;
    double kernel = 0;
    for (int i = 0; i < kFeatureCount; ++i) kernel += features[static_cast<size_t>(i)] * sv[i];
    m_kernel[static_cast<size_t>(k)] = kernel;
    // The vectors of the first model label come first, so one pass sums
    // both labels' terms in their order.
    f += m_coefficients[k] * kernel;
  }
  f -= m_offset;
  return f > 0 ? m_modelLabels[0] : m_modelLabels[1];
}

void CSVM::Evaluate(std::string& result, const CVector& x, bool markFlag) {
  const bool first = Decide(x) == m_class1;
  CSVM* child = first ? m_child1.get() : m_child2.get();
  if (child) {
    child->Evaluate(result, x, markFlag);
    return;
  }
  const std::string& label = first ? m_label1 : m_label2;
  const std::string& other = first ? m_label2 : m_label1;
  // With labels "A" and "*", the rejection side yields "A", or "*A" when markFlag is set.
  if (!label.empty() && label[0] == '*') {
    result = markFlag ? "*" + other : other;
  } else {
    result = label;
  }
}
