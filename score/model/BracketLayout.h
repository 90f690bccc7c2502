#pragma once
// An editable copy of how a part's staves are grouped by barlines, brackets
// and braces. Every change to the groups of several staves is made on a copy
// and applied at once, so that each staff's flag word changes in one step.

#include <cstdint>
#include <string>
#include <vector>

class CEditTransaction;
class CPart;
class CStaff;

// The bits of one kind of group in a staff's bracket word.
struct TBracketBits {
  uint32_t member;
  uint32_t first;
  uint32_t last;
};

inline constexpr TBracketBits kBarlineGroupBits{0x1, 0x2, 0x4};
inline constexpr TBracketBits kBracketBits{0x10, 0x20, 0x40};
inline constexpr TBracketBits kBraceBits{0x100, 0x200, 0x400};

struct TBracketRow {
  CStaff* staff = nullptr;
  uint32_t flags = 0;
};

class TBracketLayout {
 public:
  // A row per staff of the part, in part order, with the staff's flags.
  explicit TBracketLayout(CPart* part);

  int32_t GetRowCount() const { return static_cast<int32_t>(m_rows.size()); }
  TBracketRow& RowAt(int32_t index);
  const TBracketRow& RowAt(int32_t index) const;
  std::string GetRowName(int32_t index) const;

  // The staff with its present flags at the index; later rows move down.
  void InsertRow(int32_t index, CStaff* staff);
  // A new staff beside the one it was made from joins that staff's groups:
  // the groups below it when the neighbour lies below, else those above.
  void InsertStaff(int32_t index, CStaff* staff, const CStaff* neighbour);
  void JoinWithNext(int32_t index, const TBracketBits& bits);
  void JoinWithPrevious(int32_t index, const TBracketBits& bits);

  // Adds the first and last marks every group lacks; never takes any away.
  void Normalise(const TBracketBits& bits);
  void NormaliseAll();

  // One step "Change bracketing": each staff whose word changed takes it,
  // then the pedal marks of every staff find their staves again.
  void Apply(CEditTransaction& transaction);

 private:
  void JoinWithNeighbour(int32_t index, int32_t neighbourIndex, uint32_t edge, const TBracketBits& bits);
  CPart* m_part;
  std::vector<TBracketRow> m_rows;
};
