// The time signatures of a page: one reading right of every stave's key,
// a vote among the staves of each system, the semicircle signs checked
// again on every stave, and one record a system for the time-signature
// manager.

#include <algorithm>
#include <vector>

#include "recognition/emission/ScoreCursor.h"
#include "recognition/signatures/TimeDigitReader.h"
#include "recognition/signatures/TimeSignatureReader.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/signatures/TimeSignVote.h"
#include "recognition/symbols/LocPage.h"

namespace {

// Extents 0 to 7 of a stave are picked by its key's count of signs and extent 8 is the working
// one, so the working extent of stave 2 is at 2 * 9 + 8 = 26.
constexpr int kExtentsPerStave = 9;
constexpr int kWorkExtent = 8;

size_t ExtentIndex(int stave, int k) { return static_cast<size_t>(stave * kExtentsPerStave + k); }

// The count is the low byte: 0x103 gives 3. A count above 7 is taken as no key, which also keeps
// the index off the working extent.
int KeyCount(int key) {
  const int k = key & 0xFF;
  return k > 7 ? 0 : k;
}

RECT RectOfExtent(const TRleRect& rect) { return {rect.left, rect.top, rect.right, rect.bottom}; }

}  // namespace

// The figures of a time signature in the region: numerator and denominator
// when both are read and allowed.
bool ReadTimeDigits(const TPageState& page, TRleRect& region, int& numerator, int& denominator,
                    uint16_t* buffer) {
  return CTimeDigitReader(page).ReadTimeSignatureNumbers(region, numerator, denominator, buffer);
}

// Each system goes through the same steps: read every stave, vote, check a symbol sign on every
// stave, then either mark the key ends or file the signature. On return times holds each stave's
// own reading, 0 where the vote or the check dropped it, while the working extents hold the
// signature's place or the end of the key.
void CTimeSignatureReader::ReadTimeSignatures(CScoreCursor* cursor, int slot, std::vector<TRleRect>& extents,
                                              const std::vector<int>& keys, std::vector<int>& times) {
  TStaveTable* table = m_page->staveTable.get();
  if (!cursor || !table) return;
  const int count = std::clamp(table->count, 0, kMaxStaves);
  if (extents.size() < ExtentIndex(count, 0) || keys.size() < static_cast<size_t>(count)) return;
  times.assign(static_cast<size_t>(count), 0);
  std::vector<uint16_t> buffer(static_cast<size_t>(std::max(m_page->bitmap.width, m_page->bitmap.height)) + 1);
  const int savedCurrent = table->current;
  cursor->ResetSlot(slot);
  // Counts staves across all systems, so the cursor must walk them in the order of the stave
  // table. Staves past the table's count are still stepped over but not read.
  int first = 0;
  for (int32_t n = 0; cursor->SetSystem(slot, n); ++n) {
    std::vector<int> members;
    for (int32_t k = 0; cursor->SetStaff(slot, k); ++k) {
      if (first < count) members.push_back(first);
      ++first;
    }
    if (members.empty()) continue;

    std::vector<int> codes;
    std::vector<bool> started;
    for (const int m : members) {
      const TRleRect& key = extents[ExtentIndex(m, KeyCount(keys[static_cast<size_t>(m)]))];
      TRleRect& work = extents[ExtentIndex(m, kWorkExtent)];
      // The reader gets a copy because it may change the rectangle; after a reading of 0 the key's
      // extent is put back, so the working extent holds a usable height for the later steps.
      work = key;
      table->current = m;
      const int code = ReadTimeSignatureAt(work, buffer.data(), table->staves[m]);
      if (code == 0) work = key;
      times[static_cast<size_t>(m)] = code;
      codes.push_back(code);
      // Remembers who found a sign before the vote and the check clear any times, since the
      // rectangles of these staves place the signature for the whole system.
      started.push_back(code > 0);
    }
    const TSystemTimeVote vote = VoteSystemTimeSignature(codes);
    if (vote.code == 0) {
      for (const int m : members) times[static_cast<size_t>(m)] = 0;
    }
    const auto anyStart = std::find(started.begin(), started.end(), true);
    // Only the symbol signs get this second check; a signature in figures goes from the vote
    // straight to the final decision.
    if (vote.symbol && vote.code != 0 && anyStart != started.end()) {
      // The signs found, joined and widened, checked on every stave.
      TRleRect joined = extents[ExtentIndex(members[static_cast<size_t>(anyStart - started.begin())], kWorkExtent)];
      for (size_t i = 0; i < members.size(); ++i) {
        if (started[i]) UnionRleRects(joined, joined, extents[ExtentIndex(members[i], kWorkExtent)]);
      }
      const int s = table->staves[members.front()].lineSpacing;
      // Widened sideways only, by two line spacings, because the heights come from each stave's
      // own lines below.
      joined = GrowRect16(joined, 2 * s, 0, m_page->bitmap.width, m_page->bitmap.height);
      for (const int m : members) {
        const TStaffLines lines = GetLinesAt(table->staves[m], joined.left);
        TRleRect window;
        window.Set(joined.left, lines.GetLineY(0), joined.right, lines.GetLineY(4));
        window = GrowRect16(window, 0, 2 * s, m_page->bitmap.width, m_page->bitmap.height);
        const bool kept = vote.code == 2 ? VerifyCutTime(window, lines, buffer.data())
                                         : VerifyCommonTime(window, lines, buffer.data());
        // The check can only take a reading away: a stave that read 0 stays at 0 even when the
        // sign is confirmed on it.
        if (!kept) times[static_cast<size_t>(m)] = 0;
      }
    }
    std::vector<int> kept;
    for (const int m : members) kept.push_back(times[static_cast<size_t>(m)]);
    if (vote.code == 0 || !KeepsSystemTimeSignature(kept)) {
      // No signature: each working extent marks where the key ends, a
      // stave without a key by the negative of its start.
      for (const int m : members) {
        const int k = KeyCount(keys[static_cast<size_t>(m)]);
        const TRleRect& key = extents[ExtentIndex(m, k)];
        const int x = k > 0 ? key.right : -extents[ExtentIndex(m, 0)].right;
        extents[ExtentIndex(m, kWorkExtent)].Set(x, key.top, x, key.bottom);
      }
      continue;
    }
    // The first stave that found a sign lends its left and right edges to the staves that found
    // none; these keep their own top and bottom.
    const TRleRect* lead = nullptr;
    for (size_t i = 0; i < members.size() && !lead; ++i) {
      if (started[i]) lead = &extents[ExtentIndex(members[i], kWorkExtent)];
    }
    // Figures are packed as numerator * 256 + denominator: 0x0608 gives 6 and 8. A symbol goes out
    // as 0 over its code, so cut time is 0 over 2.
    const int numerator = vote.symbol ? 0 : vote.code >> 8;
    const int denominator = vote.symbol ? vote.code : vote.code & 0xFF;
    for (size_t i = 0; i < members.size(); ++i) {
      TRleRect& work = extents[ExtentIndex(members[i], kWorkExtent)];
      if (!started[i] && lead) work.Set(lead->left, work.top, lead->right, work.bottom);
      // Every stave of the system is filed with the voted signature, even one whose own reading
      // was cleared; the first argument marks the system's first stave.
      m_page->locPage->timeSigns.AddSignature(i == 0, members[i], RectOfExtent(work), numerator, denominator);
    }
  }
  // The loop moved the table's current stave for the reader, so the caller's value is put back.
  table->current = savedCurrent;
}
