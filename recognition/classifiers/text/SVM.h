#pragma once
// One node of the character tree: a linear two-class support-vector machine
// whose parameter block (support vectors, coefficients, offset) is read
// where it is linked in. An inner node sends a glyph on to the child of the
// side its machine chooses; a leaf answers its label or its rejection.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CVector;

class CSVM {
 public:
  static constexpr int kFeatureCount = 183;

  // An inner node owns both children; a leaf has none, and its label 2 is
  // the rejection mark "*".
  CSVM(std::unique_ptr<CSVM> child1, std::unique_ptr<CSVM> child2, std::string label1, std::string label2,
       int32_t class1, int32_t class2);
  virtual ~CSVM();
  CSVM(const CSVM&) = delete;
  CSVM& operator=(const CSVM&) = delete;

  // Binds the node's parameter block: l, the two model labels, their
  // support-vector counts, four zero bytes, then l vectors of 183 doubles,
  // l coefficients and the offset. Refuses (false, nothing bound) a block
  // shorter than its l says, counts that do not sum to l, model labels that
  // are not the node's class pair, or doubles not aligned for reading in
  // place; the block must outlive the node.
  [[nodiscard]] bool Bind(std::span<const char> block);
  bool IsBound() const { return m_l > 0; }

  // The winning model label of the node's machine on the features; the
  // second for a decision value of 0. The node must be bound.
  int Decide(const CVector& x);
  // The label reached from this node: a leaf's rejection side answers its
  // label, with an asterisk in front when the mark flag is set.
  void Evaluate(std::string& result, const CVector& x, bool markFlag);

  const CSVM* GetChild1() const { return m_child1.get(); }
  const CSVM* GetChild2() const { return m_child2.get(); }
  const std::string& GetLabel1() const { return m_label1; }
  const std::string& GetLabel2() const { return m_label2; }
  int32_t GetClass1() const { return m_class1; }
  int32_t GetClass2() const { return m_class2; }
  int32_t GetSupportVectorCount() const { return m_l; }
  const double* GetSupportVectors() const { return m_supportVectors; }

 private:
  std::unique_ptr<CSVM> m_child1;
  std::unique_ptr<CSVM> m_child2;
  std::string m_label1;
  std::string m_label2;
  int32_t m_class1;
  int32_t m_class2;
  const double* m_coefficients = nullptr;
  const double* m_supportVectors = nullptr;
  double m_offset = 0;
  std::vector<double> m_kernel;  // the kernel values of the latest decision
  int32_t m_counts[2] = {0, 0};
  int32_t m_modelLabels[2] = {0, 0};
  int32_t m_l = 0;
};
