#pragma once
// Choosing the order of a time column's four voice slots: the permutation
// that best continues the voices of the column before it (for grace notes,
// the column after it) without moving a rest or chord out of a slot that a
// permanent voice, a tremolo or a tie binds it to.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

class CDurationChunk;
class CVerticalEventChunk;

using TVoiceOrder = std::array<int32_t, 4>;

// The summary of one occupied slot.
struct TVoiceInfo {
  int32_t low = 0;
  int32_t high = 0;
  int32_t start = 0;
  int32_t end = 0;
  int32_t rank = -1;
  // +1 for a chord with its stem up, -1 with its stem down, 0 where the
  // stem says nothing of the voice (grace notes, rests, long values).
  int32_t stem = 0;
  CDurationChunk* chunk = nullptr;
};

// A column seen through one order of its slots.
class CVoicesStruct {
 public:
  virtual ~CVoicesStruct() = default;

  // Null order: the identity.
  void Init(const CVerticalEventChunk* column, const TVoiceOrder* order);
  // The time column after this one along the staff, grace columns counted;
  // every slot empty when there is none.
  void InitFromNextColumn(const CVerticalEventChunk* column);
  // The voices sounding when the previous main column of the measure
  // starts; false when the measure has none before it.
  bool InitFromPrevious(const CVerticalEventChunk* column);
  // Rank of each voice's end time among the four, lowered by shift.
  void RankVoices(int32_t shift);

  // The summary of the slot; null when it is empty.
  const TVoiceInfo* Info(size_t slot) const { return info[slot] ? &*info[slot] : nullptr; }

  std::array<std::optional<TVoiceInfo>, 4> info;
  TVoiceOrder order{0, 1, 2, 3};
  int32_t count = 0;
  const CVerticalEventChunk* column = nullptr;
};

class TVoiceSorter {
 public:
  // Always gives an order: the natural one when nothing better is allowed.
  void ComputeOrder(const CVerticalEventChunk* column, TVoiceOrder& order);
  // Voices bound to a slot stay; the others go from the highest down, empty
  // slots last.
  static void NaturalOrder(const CVerticalEventChunk* column, TVoiceOrder& order);

 private:
  // The slot each chunk of a column is bound to by its permanent voice (-1:
  // none), a tremolo or a tie, by the chunk's slot in the identity order.
  struct TSlotBinding {
    int32_t permanent = -1;
    std::optional<int32_t> tremolo;
    std::optional<int32_t> tie;
  };
  using TSlotBindings = std::array<TSlotBinding, 4>;

  static TSlotBindings BindingsOf(const CVoicesStruct& identity);
  // Whether the order keeps every bound chunk of the column in its slot.
  static bool IsValid(const TSlotBindings& bindings, const CVoicesStruct& identity, const TVoiceOrder& order);
  static int64_t Cost(const CVoicesStruct& reference, const CVoicesStruct& candidate, const TVoiceOrder& natural);

  // Every order is tried for every column laid out: the candidates are
  // kept by value.
  std::vector<CVoicesStruct> m_valid;
};
