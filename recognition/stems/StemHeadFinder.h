#pragma once
// The filled heads beside one stem. The note recogniser proposes rows along
// the stem, each with a tag of its own (the step it stands for); for every
// row the finder looks at a window one line spacing tall across the stem,
// keeps the span of one spacing with the most ink when its centre is solid,
// and of heads that overlap keeps the best set that does not. The heads
// come out as head records: box, side (1 left of the stem) and the row's
// tag as the step; their ink in per mille stays beside them.
//
// One finder serves one stem: Init, AddCandidate for each row, Run, then
// the heads are read.

#include <array>
#include <span>

#include "recognition/page/LocRect.h"
#include "recognition/symbols/LocNote.h"

class CLocPage;
class CStaveParams;

// Heads with their ink; a density of -1 marks a head to be removed.
struct TStemHeadList {
  static constexpr int kCapacity = 100;
  std::array<CLocNote, kCapacity> heads;
  std::array<int, kCapacity> densities{};
  int count = 0;
};

// Of every group of overlapping heads only the best set that holds no
// overlapping pair stays, moved to the group's first places; the other
// heads keep their order.
void SelectHeads(TStemHeadList& list);

class CStemHeadFinder {
 public:
  static constexpr int kMaxCandidates = 100;

  struct TCandidate {
    int id = 0;
    int row = 0;
  };

  // The stem's box as left, top, right, bottom (right and bottom exclusive).
  // The parameters give the line spacing and the profile buffer (work
  // buffer 4).
  void Init(int left, int top, int right, int bottom, CLocPage* page, CStaveParams* params);
  // False, nothing added, when 100 rows are held.
  bool AddCandidate(int id, int row);
  void Run();

  void RemoveDuplicateRows();
  void EvaluateCandidates();
  // The head box at row r and its black pixels; an empty box when there is
  // no head.
  TLocRect FindHead(int row, int& black);
  TLocRect HeadWindow(int row) const;
  void TrimSides(TLocRect& window);
  // side 0 left of the stem, 1 right of it.
  TLocRect SideStrip(const TLocRect& window, int side) const;
  bool SideIsInked(const TLocRect& window, int side);
  bool StripIsInked(const TLocRect& strip);
  // profile holds the window's columns from its left edge on.
  TLocRect BestHeadSpan(const TLocRect& window, const uint16_t* profile, int& black) const;
  // The split's index within the n values of a span whose box is given, or
  // -1 when no clear gap parts a neighbouring blot from the head.
  int FindSplit(const TLocRect& span, const uint16_t* values) const;
  TLocRect CutWindowAtSplit(int column, const TLocRect& window) const;
  bool IsSolidHead(const TLocRect& box);

  int GetCandidateCount() const { return m_candidateCount; }
  std::span<const TCandidate> GetCandidates() const {
    return {m_candidates.data(), static_cast<size_t>(m_candidateCount)};
  }
  int GetHeadCount() const { return m_heads.count; }
  std::span<const CLocNote> GetHeads() const { return {m_heads.heads.data(), static_cast<size_t>(m_heads.count)}; }
  int GetDensity(int n) const { return m_heads.densities[static_cast<size_t>(n)]; }
  const TLocRect& GetStem() const { return m_stem; }

 private:
  uint16_t* ProfileBuffer() const;
  int StemCentre() const { return (2 * m_stem.left + m_stem.width - 1) / 2; }
  // The column profile of r into the buffer; false when r leaves the page.
  bool FillProfile(const TLocRect& r) const;

  std::array<TCandidate, kMaxCandidates> m_candidates{};
  int m_candidateCount = 0;
  TLocRect m_stem;
  CStaveParams* m_params = nullptr;
  int m_spacing = 0;
  CLocPage* m_page = nullptr;
  TStemHeadList m_heads;
};

// The note recogniser knows the finder by the rows of steps it is handed.
using CStepHeadFinder = CStemHeadFinder;
