#include "notation/ChordLayoutQueue.h"

#include <atomic>
#include <unordered_set>
#include <vector>

#include "notation/StemChunk.h"

namespace {

std::atomic<uint64_t> g_chordLayouts{0};

thread_local bool t_deferringChords = false;
// While the marked chords are laid out, a chord laid out on the way (or a
// read of one) is served at once.
thread_local bool t_layingOutMarked = false;
// The marked chords in the order first marked; the set holds those still
// alive and not laid out.
thread_local std::vector<CStemChunk*> t_markedOrder;
thread_local std::unordered_set<const CStemChunk*> t_markedChords;

}  // namespace

void BeginDeferredChordLayouts() { t_deferringChords = true; }

void FlushDeferredChordLayouts() {
  LayOutMarkedChords();
  t_deferringChords = false;
}

void LayOutMarkedChords() {
  if (t_markedChords.empty() || t_layingOutMarked) return;
  t_layingOutMarked = true;
  std::vector<CStemChunk*> order = std::move(t_markedOrder);
  t_markedOrder.clear();
  for (CStemChunk* chord : order) {
    if (t_markedChords.erase(chord) != 0) chord->LayoutNoteHeadsNow();
  }
  t_layingOutMarked = false;
}

CChordLayoutDeferral::CChordLayoutDeferral() : m_began(!t_deferringChords) {
  if (m_began) BeginDeferredChordLayouts();
}

CChordLayoutDeferral::~CChordLayoutDeferral() {
  if (m_began) FlushDeferredChordLayouts();
}

bool MarkChordLayoutIfDeferred(CStemChunk* chord) {
  if (!t_deferringChords || t_layingOutMarked || !chord) return false;
  if (t_markedChords.insert(chord).second) t_markedOrder.push_back(chord);
  return true;
}

// The order keeps the chord's place; a chord made later at the same address
// and marked is laid out once all the same.
void ForgetChordLayout(const CStemChunk* chord) { t_markedChords.erase(chord); }

uint64_t GetChordLayoutCount() { return g_chordLayouts.load(std::memory_order_relaxed); }

void CountChordLayout() { g_chordLayouts.fetch_add(1, std::memory_order_relaxed); }
