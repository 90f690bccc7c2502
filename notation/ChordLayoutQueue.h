#pragma once
// From the outermost level of an edit, an undo or a redo on, a chord whose
// heads or stem change is only marked, and the close lays out each marked
// chord once: a pitched note added to a chord changes it twice. A read of a
// chord's layout before the close (a head's side of the stem, a voice's
// shift in its column, a column's layout) lays out the marked chords first.
// Kept per thread: an edit runs on one.
//
//   BeginDeferredChordLayouts();
//   ... the steps ...
//   FlushDeferredChordLayouts();

#include <cstdint>

class CStemChunk;

void BeginDeferredChordLayouts();
// Lays out every marked chord and stops deferring.
void FlushDeferredChordLayouts();
// Lays out the marked chords now; the deferral goes on.
void LayOutMarkedChords();
// A builder's stretch of work in which each chord is laid out once, at its
// end, unless an enclosing edit already defers the layouts to its own close.
class CChordLayoutDeferral {
 public:
  CChordLayoutDeferral();
  ~CChordLayoutDeferral();
  CChordLayoutDeferral(const CChordLayoutDeferral&) = delete;
  CChordLayoutDeferral& operator=(const CChordLayoutDeferral&) = delete;

 private:
  bool m_began = false;
};
// True when the chord was marked for later, so that nothing is laid out now.
bool MarkChordLayoutIfDeferred(CStemChunk* chord);
// A chord going away leaves its mark.
void ForgetChordLayout(const CStemChunk* chord);
// Chord layouts made, counted from every thread; only tests and benchmarks
// read it.
uint64_t GetChordLayoutCount();
void CountChordLayout();
