/*
 * Decides which voice of a time column belongs in which slot, so that a voice tends to stay where
 * its predecessor was. ComputeOrder starts from a natural order, high to low, and describes a
 * reference: the previous column, or for a grace column the next one. It then goes through the
 * permutations of the slots, drops repeats and those that break a binding, and takes the cheapest
 * by Cost. Entry i of an order names the present slot whose voice goes to slot i. The columns
 * themselves are not changed; m_valid is scratch space cleared on each call, so calls on one
 * sorter must not overlap.
 */
#include "score/chunks/VoiceSorter.h"

#include <algorithm>

#include "notation/DurationChunk.h"
#include "notation/NoteBaseChunk.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "notation/TremoloVoice.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"
#include "score/model/Tags.h"

namespace {

// The orders written as 0, 1, 2, 3 and the 24 permutations in ComputeOrder hold for four slots and
// must change along with this number.
constexpr int32_t kSlots = CVerticalEventChunk::kVoiceCount;
// Below a half note the stem tells nothing of the voice.
constexpr int32_t kFirstStemmedCode = 3;
// The cap keeps a squared distance below 1000, the weight of one stem step in Cost: 31 steps give
// 961, while 32 would give 1024 and are cut to 999.
constexpr int64_t kDistanceCap = 999;
// Far more than a matched pair costs, so the number of matched slots is settled before stems and
// distances matter.
constexpr int64_t kMissingVoiceCost = 10000000;

std::optional<TVoiceInfo> Describe(const CVerticalEventChunk& column, CDurationChunk* chunk) {
  if (!chunk) return std::nullopt;
  std::optional<TVoiceInfo> info(std::in_place);
  info->chunk = chunk;
  if (const auto* chord = DynCast<CStemChunk>(chunk)) {
    info->low = chord->GetBottomPosition();
    info->high = chord->GetTopPosition();
    // The stem becomes 1 or -1 just for ordinary chords of a main column that are short enough;
    // others keep the default, so their stem does not speak for a voice.
    if (!column.IsGrace() && chunk->GetTag() == tags::kStem && chunk->GetDurationCode() >= kFirstStemmedCode) {
      info->stem = chord->IsStemDown() ? -1 : 1;
    }
  } else if (const auto* rest = DynCast<CRestChunk>(chunk)) {
    info->low = rest->GetPosition();
    info->high = rest->GetPosition();
  }
  info->start = column.GetTime();
  info->end = info->start + chunk->GetDuration(true);
  return info;
}

// The next time column along the staff, grace columns included.
const CVerticalEventChunk* NextColumnInStaff(const CVerticalEventChunk& column) {
  const CMeasure* measure = column.GetMeasure();
  if (!measure) return nullptr;
  if (const auto* next = DynCast<CVerticalEventChunk>(measure->FindNextChunk(&column, tags::kVertical))) return next;
  // Measures without a time column are passed over until one has a column or the staff ends.
  for (measure = measure->GetNextMeasureInStaff(); measure; measure = measure->GetNextMeasureInStaff()) {
    if (const auto* first = DynCast<CVerticalEventChunk>(measure->FindFirstChunk(tags::kVertical))) return first;
  }
  return nullptr;
}

// The slot that ties bind the chunk to: that of the chord its ties come
// from, when that chord's ties lead on to it.
bool TieBindsVoice(const CDurationChunk& chunk, int32_t& voice) {
  const auto* chord = DynCast<CStemChunk>(&chunk);
  const CStemChunk* previous = chord ? chord->GetTiedChord(CNoteBaseChunk::kTieIn) : nullptr;
  // The link must hold in both directions. If the earlier chord's ties lead to another chord, this
  // one is free to change slots.
  if (!previous || previous->GetTiedChord(CNoteBaseChunk::kTieOut) != chord) return false;
  voice = previous->GetVoice();
  return true;
}

// Whether a should come before b in the natural order.
bool GoesFirst(const TVoiceInfo* a, const TVoiceInfo* b) {
  // Empty slots sort behind voices. Two voices with the same lowest note and no up stem to
  // separate them give false both ways, which lets the sorting in NaturalOrder come to an end.
  if (!a) return false;
  if (!b) return true;
  if (a->low != b->low) return a->low > b->low;
  return a->stem == 1 && b->stem != 1;
}

int64_t Square(int64_t v) { return v * v; }

// The column seen through an order of its slots: a slot's summary does not
// depend on where the order puts it, so the column is described once.
void Reorder(const CVoicesStruct& identity, const TVoiceOrder& order, CVoicesStruct& view) {
  view.column = identity.column;
  view.order = order;
  view.count = identity.count;
  for (size_t i = 0; i < view.info.size(); ++i) view.info[i] = identity.info[static_cast<size_t>(order[i])];
}

}  // namespace

// ---- the column in one order ----

void CVoicesStruct::Init(const CVerticalEventChunk* target, const TVoiceOrder* newOrder) {
  column = target;
  order = newOrder ? *newOrder : TVoiceOrder{0, 1, 2, 3};
  count = 0;
  for (int32_t i = 0; i < kSlots; ++i) {
    auto& slot = info[static_cast<size_t>(i)];
    // A null column leaves every slot empty and the count at 0.
    slot = target ? Describe(*target, target->GetVoiceChunk(order[static_cast<size_t>(i)])) : std::nullopt;
    if (slot) ++count;
  }
}

void CVoicesStruct::InitFromNextColumn(const CVerticalEventChunk* target) {
  const CVerticalEventChunk* next = target ? NextColumnInStaff(*target) : nullptr;
  Init(next, nullptr);
  column = next;
}

bool CVoicesStruct::InitFromPrevious(const CVerticalEventChunk* target) {
  const CMeasure* measure = target ? target->GetMeasure() : nullptr;
  const CVerticalEventChunk* previous = measure ? measure->FindPrevColumn(target) : nullptr;
  if (!previous) return false;
  Init(previous, nullptr);
  const int32_t time = previous->GetTime();
  // Voices that started earlier and still sound fill the slots left empty;
  // the main columns before the previous one are walked once, from it back.
  const std::vector<CMeasureChunk*>& chunks = measure->GetChunks();
  // The search runs from the end of the measure, and the hit itself is stepped over because Init
  // has described it already. If the list does not hold the previous column, the walk does not
  // start.
  auto from = std::find(chunks.rbegin(), chunks.rend(), previous);
  if (from != chunks.rend()) ++from;
  for (auto it = from; it != chunks.rend() && count < kSlots; ++it) {
    const auto* earlier = DynCast<CVerticalEventChunk>(*it);
    if (!earlier || earlier->IsGrace()) continue;
    for (int32_t i = 0; i < kSlots; ++i) {
      auto& slot = info[static_cast<size_t>(i)];
      CDurationChunk* chunk = earlier->GetVoiceChunk(i);
      // A voice that ends exactly at the previous column's time is over: with that time at 4, one
      // from 0 to 4 is skipped and one from 0 to 6 is taken. Walking backwards, the nearest column
      // fills a slot first.
      if (slot || !chunk || earlier->GetTime() + chunk->GetDuration(false) <= time) continue;
      slot = Describe(*earlier, chunk);
      ++count;
    }
  }
  RankVoices(target->CountVoices(false) - 1);
  return true;
}

void CVoicesStruct::RankVoices(int32_t shift) {
  std::array<int32_t, kSlots> ends{};
  for (size_t i = 0; i < ends.size(); ++i) ends[i] = info[i] ? info[i]->end : -1;
  std::array<int32_t, kSlots> sorted = ends;
  for (size_t i = 1; i < sorted.size(); ++i) {
    // Empty slots, marked -1, move to the front and so count in the ranks. Ends 8, 4, empty, 4
    // become -1, 4, 4, 8.
    for (size_t j = i; j > 0 && (sorted[j] < sorted[j - 1] || sorted[j] == -1); --j) std::swap(sorted[j], sorted[j - 1]);
  }
  for (size_t i = 0; i < info.size(); ++i) {
    if (!info[i]) continue;
    // Finding the first match gives voices that end together the same rank. In that example, with
    // a shift of 1, both 4s get 1 - 1 = 0 and the 8 gets 3 - 1 = 2, so the voice sounding longest
    // is the dearest to continue.
    const auto first = std::find(sorted.begin(), sorted.end(), ends[i]);
    info[i]->rank = std::max<int32_t>(0, static_cast<int32_t>(first - sorted.begin()) - shift);
  }
}

// ---- choosing ----

void TVoiceSorter::NaturalOrder(const CVerticalEventChunk* column, TVoiceOrder& order) {
  CVoicesStruct slots;
  slots.Init(column, nullptr);
  std::array<size_t, kSlots> free{};
  size_t freeCount = 0;
  for (size_t j = 0; j < slots.info.size(); ++j) {
    const TVoiceInfo* info = slots.Info(j);
    // Voices with a permanent voice stay in their present slot. Empty slots do take part, so that
    // voices can move up into them.
    if (!info || info->chunk->GetPermanentVoice() == -1) free[freeCount++] = j;
  }
  // Bubbled from the end towards the front, so that equal voices keep
  // their slot order.
  for (bool swapped = true; swapped;) {
    swapped = false;
    // The test comes before the decrement, so k runs from freeCount - 1 down to 1, and with no or
    // one free slot the body is not entered.
    for (size_t k = freeCount; k-- > 1;) {
      const size_t a = free[k - 1];
      const size_t b = free[k];
      if (!GoesFirst(slots.Info(b), slots.Info(a))) continue;
      std::swap(slots.info[a], slots.info[b]);
      std::swap(slots.order[a], slots.order[b]);
      swapped = true;
    }
  }
  order = slots.order;
}

TVoiceSorter::TSlotBindings TVoiceSorter::BindingsOf(const CVoicesStruct& identity) {
  TSlotBindings bindings{};
  for (size_t j = 0; j < bindings.size(); ++j) {
    const TVoiceInfo* info = identity.Info(j);
    if (!info) continue;
    const CDurationChunk& chunk = *info->chunk;
    TSlotBinding& binding = bindings[j];
    binding.permanent = chunk.GetPermanentVoice();
    // One variable serves both queries, and it is copied into a binding just when the query has
    // returned true.
    int32_t voice = -1;
    if (TremoloBindsVoice(chunk, voice)) binding.tremolo = voice;
    if (TieBindsVoice(chunk, voice)) binding.tie = voice;
  }
  return bindings;
}

bool TVoiceSorter::IsValid(const TSlotBindings& bindings, const CVoicesStruct& identity, const TVoiceOrder& order) {
  for (int32_t i = 0; i < kSlots; ++i) {
    // Here i is the slot the voice would get and slot the one it holds now; bindings are stored by
    // the latter. If two bindings of a voice name different slots, no order passes and
    // ComputeOrder keeps the natural one.
    const auto slot = static_cast<size_t>(order[static_cast<size_t>(i)]);
    if (!identity.Info(slot)) continue;
    const TSlotBinding& binding = bindings[slot];
    if (binding.permanent != -1 && binding.permanent != i) return false;
    if (binding.tremolo && *binding.tremolo != i) return false;
    if (binding.tie && *binding.tie != i) return false;
  }
  return true;
}

int64_t TVoiceSorter::Cost(const CVoicesStruct& reference, const CVoicesStruct& candidate,
                           const TVoiceOrder& natural) {
  int64_t cost = 0;
  for (size_t i = 0; i < candidate.info.size(); ++i) {
    const TVoiceInfo* r = reference.Info(i);
    const TVoiceInfo* c = candidate.Info(i);
    if (r && c) {
      int64_t d = 0;
      if (r->low < c->high) d = Square(int64_t{r->low} - c->high);
      // When both conditions hold, this one decides. A reference of 2 to 4 against 6 to 8 gives (2
      // - 8) squared, 36; 2 to 6 against 4 to 8 gives (6 - 4) squared, 4.
      if (r->high > c->low) d = Square(int64_t{r->high} - c->low);
      d = std::min(d, kDistanceCap);
      const int64_t s = r->stem > c->stem ? r->stem - c->stem : c->stem - r->stem;
      // Rank outweighs stem and stem outweighs distance. A stem difference of 1, rank 1 and
      // distance 36 cost ((1 + 10) * 1000 + 36) * 10 = 110360.
      cost += ((s + 10 * int64_t{r->rank}) * 1000 + d) * 10;
    } else {
      cost += kMissingVoiceCost;
    }
    // The factor of ten above leaves room for this: four voices out of natural order add 4, less
    // than one unit of distance, so it merely settles ties.
    if (c && candidate.order[i] != natural[i]) cost += 1;
  }
  return cost;
}

void TVoiceSorter::ComputeOrder(const CVerticalEventChunk* column, TVoiceOrder& order) {
  m_valid.clear();
  TVoiceOrder natural{};
  NaturalOrder(column, natural);
  // Set before the early returns, so that the caller gets a usable order even without a reference
  // column.
  order = natural;
  CVoicesStruct reference;
  if (column->IsGrace()) {
    reference.InitFromNextColumn(column);
    if (!reference.column) return;
  } else if (!reference.InitFromPrevious(column)) {
    return;
  }
  // next_permutation visits all orders just when it starts from the ascending one.
  TVoiceOrder candidateOrder{0, 1, 2, 3};
  constexpr size_t kOrders = 24;
  m_valid.reserve(kOrders);
  CVoicesStruct identity;
  identity.Init(column, nullptr);
  // What binds a chunk to a slot is the chunk's own: it is read once, not
  // for each order.
  const TSlotBindings bindings = BindingsOf(identity);
  do {
    // An order that puts the same chunks in the same slots as one kept
    // already, or moves a bound chunk, is passed over; only the kept ones
    // are described.
    std::array<const CDurationChunk*, kSlots> chunks{};
    for (size_t i = 0; i < chunks.size(); ++i) {
      const TVoiceInfo* info = identity.Info(static_cast<size_t>(candidateOrder[i]));
      chunks[i] = info ? info->chunk : nullptr;
    }
    // Empty slots are interchangeable: a column with a single voice has 24 orders but four
    // distinct placements, and the first order of each is kept.
    const bool repeated = std::any_of(m_valid.begin(), m_valid.end(), [&](const CVoicesStruct& valid) {
      for (size_t i = 0; i < chunks.size(); ++i) {
        const TVoiceInfo* info = valid.Info(i);
        if ((info ? info->chunk : nullptr) != chunks[i]) return false;
      }
      return true;
    });
    // In a do-while loop, continue goes on to the condition, so the next permutation is still
    // taken.
    if (repeated || !IsValid(bindings, identity, candidateOrder)) continue;
    CVoicesStruct& candidate = m_valid.emplace_back();
    Reorder(identity, candidateOrder, candidate);
  } while (std::next_permutation(candidateOrder.begin(), candidateOrder.end()));
  const CVoicesStruct* best = nullptr;
  int64_t bestCost = 0;
  for (const CVoicesStruct& candidate : m_valid) {
    const int64_t cost = Cost(reference, candidate, natural);
    // On equal cost the order generated first stays.
    if (!best || cost < bestCost) {
      best = &candidate;
      bestCost = cost;
    }
  }
  // With no valid order the natural one remains in place.
  if (best) order = best->order;
}
