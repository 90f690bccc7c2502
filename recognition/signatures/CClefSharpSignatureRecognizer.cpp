// Sharp keys under the C clefs: the steps of every C clef kind are tried,
// each sign found as a pair of stems that the generic stem patterns accept.

#include <algorithm>

#include "recognition/signatures/SharpSignatureRecognizer.h"
#include "recognition/symbols/LocStave.h"

// For each of the clef kinds 2 to 5 this walks the stave from left to right. FindFirstPair must
// find two sharps before FindMore extends them to at most seven, and each key found is appended to
// records from index n on. Both read the steps through m_steps, which points at an array local to
// the loop body, so it is set before they run and cleared before the array dies. The new total is
// returned.
int CClefSharpSignatureRecognizer::Recognize(CLocStave& stave, std::span<TKeySigCandidate> records, int n) {
  const int room = static_cast<int>(records.size());
  for (int kind = 2; kind <= 5; ++kind) {
    const std::array<int, 7> steps = GetAccidentalSteps(0, kind);
    m_steps = &steps;
    TKeySigCandidate found;
    found.Init(stave.GetNumber(), 2, 0, 0);
    found.count = 2;
    int x = StartXOf(stave) + 10;
    while (FindFirstPair(stave, x, found) != -1) {
      FindMore(stave, found);
      const TLocRect& last = found.rects[static_cast<size_t>(std::clamp(found.count, 1, 7) - 1)];
      // The search resumes at the last sign's final column, but at least one column on, so the
      // loop always advances.
      x = std::max(last.left + last.width - 1, x + 1);
      if (n < room) records[static_cast<size_t>(n++)] = found;
      found.Init(stave.GetNumber(), 2, 0, 0);
      found.count = 2;
    }
    m_steps = nullptr;
  }
  return n;
}

// Only the step pairs 6 and 2, 1 and 4, and 5 and 1 have gap tests; a clef kind starting with
// other steps never yields a pair.
bool CClefSharpSignatureRecognizer::ConfirmPair(const CLocStave& stave, const TStemPair& first,
                                                const TStemPair& second) const {
  if (!m_steps) return false;
  const int s1 = (*m_steps)[0];
  const int s2 = (*m_steps)[1];
  if (s1 == 6 && s2 == 2) return GapIsLight(stave, first, 1, 600, 2) && GapIsLight(stave, second, 7, 600, 2);
  if (s1 == 1 && s2 == 4) return GapIsLight(stave, first, 7, 600, 0) && GapIsLight(stave, second, -1, 600, 0);
  if (s1 == 5 && s2 == 1) return GapIsLight(stave, first, -1, 600, 0) && GapIsLight(stave, second, 7, 600, 0);
  return false;
}

int CClefSharpSignatureRecognizer::FindFirstPair(CLocStave& stave, int x, TKeySigCandidate& record) {
  if (!m_steps) return -1;
  const int s1 = (*m_steps)[0];
  const int s2 = (*m_steps)[1];
  const TColumnPattern a = ::BuildStemPattern(s1);
  const TColumnPattern b = ::BuildStemPattern(s2);
  const int sp = SpacingOf(stave);
  const int end = EndXOf(stave);
  int last = -1;
  for (;;) {
    // The next start is one past the left stem found, which may not lie beyond the last start.
    // Then the search jumps: after a start at 100, an x of 100 or less becomes 102.
    if (last >= x) x = last + 2;
    last = x;
    const int width = end - x - 9;
    if (width <= 0) return -1;
    const TStemPair first = FindStemPair(stave, x, width, a, a);
    if (first.left.IsEmpty()) return -1;
    x = first.left.left + 1;
    if (first.right.IsEmpty()) continue;
    const TStemPair second =
        FindStemPair(stave, first.right.left + first.right.width, (3 * sp + 1) / 2, b, b);
    if (!second.Complete()) continue;
    if (!StemsCentredOnStep(stave, first, second, s1, s2) || !StemsBalanced(first.left, first.right) ||
        !StemsBalanced(second.left, second.right) || !ConfirmPair(stave, first, second)) {
      continue;
    }
    const TLocRect r1 = ConfirmSharp(stave, first, s1);
    if (r1.IsEmpty()) continue;
    const TLocRect r2 = ConfirmSharp(stave, second, s2);
    if (r2.IsEmpty()) continue;
    record.rects[0] = r1;
    record.rects[1] = r2;
    record.count = 2;
    return r2.left + r2.width;
  }
}

void CClefSharpSignatureRecognizer::FindMore(CLocStave& stave, TKeySigCandidate& record) {
  if (!m_steps) return;
  const int sp = SpacingOf(stave);
  for (int k = 3; k <= 7 && record.count < 7; ++k) {
    const TLocRect& previous = record.rects[static_cast<size_t>(record.count - 1)];
    const int s = (*m_steps)[static_cast<size_t>(k - 1)];
    const TColumnPattern p = ::BuildStemPattern(s);
    // The window reaches back over the previous sign's right edge: with sp 20 it starts 9 columns
    // before that edge and is 20 wide. The first miss ends the key, so its signs stay without
    // gaps.
    const TStemPair pair =
        FindStemPair(stave, previous.left + previous.width - (2 * sp + 2) / 5 - 1, sp, p, p);
    if (!pair.Complete()) return;
    const TLocRect rect = ConfirmSharp(stave, pair, s);
    if (rect.IsEmpty()) return;
    record.rects[static_cast<size_t>(record.count++)] = rect;
  }
}
