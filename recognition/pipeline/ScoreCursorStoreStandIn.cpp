// Stand-in for the symbol store operations of the page builder: each records
// what the localiser managers hand it, with the page-wide stave of the slot,
// and creates nothing, until the store operations place score objects.

#include "recognition/pipeline/ScoreCursor.h"
#include "recognition/pipeline/WinRect.h"

// Adds the stave counts of the systems before the slot's own to its stave number: with systems of
// 2 and 3 staves, system 1 and stave 1 give 3. An invalid slot, a missing group table or a
// negative system or stave gives -1.
int32_t CScoreCursor::PageStaveOf(int slot) const {
  if (!IsSlot(slot) || !m_groups || m_slots[slot].system < 0 || m_slots[slot].stave < 0) return -1;
  int32_t first = 0;
  // A system number past GetSystemCount() ends the sum there instead of giving -1.
  for (int32_t g = 0; g < m_slots[slot].system && g < GetSystemCount(); ++g) {
    first += static_cast<int32_t>((*m_groups)[static_cast<size_t>(g)]->staves.size());
  }
  return first + m_slots[slot].stave;
}

// Appends even when the slot has no page stave, leaving stave at -1. The reference points at the
// stored entry, so StoreRest and StoreLongPedal can fill in their extra fields.
TStoredSymbol& CScoreCursor::Record(EStoredSymbol kind, int slot, const RECT& rect, int32_t value) {
  TStoredSymbol& symbol = m_stored.emplace_back();
  symbol.kind = kind;
  symbol.stave = PageStaveOf(slot);
  symbol.left = rect.left, symbol.top = rect.top, symbol.right = rect.right, symbol.bottom = rect.bottom;
  symbol.value = value;
  return symbol;
}

// Text leaves no entry in m_stored; all arguments are ignored.
int CScoreCursor::StoreText(int, const RECT&, const char*, int32_t, int32_t) { return 0; }

int CScoreCursor::StoreClef(int slot, const RECT& rect, int32_t code) {
  Record(EStoredSymbol::kClef, slot, rect, code);
  return 0;
}

// The rest's kind goes into value; the null result does not mean that nothing was recorded.
CDurationChunk* CScoreCursor::StoreRest(int slot, int32_t x, int32_t kind, int32_t dots, const RECT& rect) {
  TStoredSymbol& symbol = Record(EStoredSymbol::kRest, slot, rect, kind);
  symbol.x = x;
  symbol.dots = dots;
  return nullptr;
}

void CScoreCursor::StoreTrill(int slot, const RECT& rect) { Record(EStoredSymbol::kTrill, slot, rect, 0); }

CJumpChunk* CScoreCursor::StoreJump(int slot, const RECT& rect, int32_t code) {
  Record(EStoredSymbol::kJump, slot, rect, code);
  return nullptr;
}

void CScoreCursor::StoreMultiMeasureRest(int slot, const RECT& rect, int32_t count) {
  Record(EStoredSymbol::kMultiMeasureRest, slot, rect, count);
}

void CScoreCursor::StoreMeasureRepeat(int slot, const RECT& rect, int32_t kind) {
  Record(EStoredSymbol::kMeasureRepeat, slot, rect, kind);
}

// The steps are copied in list order, so the entry does not depend on the caller's list
// afterwards.
CLongChunkData* CScoreCursor::StoreLongPedal(int slot, const RECT& rect, const std::list<int>& steps) {
  Record(EStoredSymbol::kLongPedal, slot, rect, 0).steps.assign(steps.begin(), steps.end());
  return nullptr;
}

CStemChunk* CScoreCursor::StoreGraceNote(int slot, const RECT& rect, int32_t step) {
  Record(EStoredSymbol::kGraceNote, slot, rect, step);
  return nullptr;
}
