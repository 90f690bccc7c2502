#pragma once
// One stave of the localiser page: its stems (at most 256, packed at the
// front and ordered by descending left edge where they were added in
// order), the stroke rectangles of its vertical lines, the candidates of
// the note search, its parameters, the page it belongs to and its
// page-wide number. Large: made on the heap, one a stave that exists.

#include <array>
#include <span>
#include <utility>
#include <vector>

#include "recognition/page/LocRect.h"
#include "recognition/page/RleRect.h"
#include "recognition/page/StaffLines.h"
#include "recognition/page/WinRect.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"

class CLocPage;
class CLocVLineFinder;

class CLocStave {
 public:
  static constexpr int kMaxStems = 256;
  static constexpr int kMaxStrokes = 256;

  CLocStave(CLocPage* page, int number);
  explicit CLocStave(int number) : CLocStave(nullptr, number) {}
  CLocStave(const CLocStave&) = delete;
  CLocStave& operator=(const CLocStave&) = delete;

  // The stave's page-wide number (its slot).
  int GetNumber() const { return m_number; }
  CLocPage* GetPage() const { return m_page; }
  CStaveParams& GetParams() { return m_params; }
  const CStaveParams& GetParams() const { return m_params; }

  // The stem table. GetStem answers slot n (0 to 255) whether in use or
  // not; other n, and the other operations' bad positions and a full table,
  // throw CLocExc_BadNumStem.
  int GetStemCount() const { return m_stemCount; }
  CLocStem* GetStem(int n);
  const CLocStem* GetStem(int n) const;
  // A new stem of rectangle r in its place by left edge (after those of an
  // equal edge): its index.
  int AddStem(const RECT& r);
  void InsertStem(int n, const CLocStem& stem);
  // A copy in its place by left edge, it and the original marked shared;
  // nothing from 255 stems on.
  void InsertStemOrdered(CLocStem& stem);
  void RemoveStem(int n);
  void ResetStems();
  // The finders' strokes: each non-empty one as a stroke rectangle (at most
  // 256), or as a stem (CLocExc_NoEmptyStem from 255 stems on).
  void AddStrokeRects(std::span<const TRleRect> list);
  void AddStemsFromList(std::span<const TRleRect> list);
  int GetStrokeCount() const { return m_strokeCount; }
  std::span<const TLocRect> GetStrokes() const { return {m_strokes.data(), static_cast<size_t>(m_strokeCount)}; }

  // Each stem's ends refined (mode 0 for the line collection, 1 for the
  // page's beam step); a stem that fails is passed over.
  void TraceAllStemEnds(int mode);
  // Every stem's head candidates prepared, then its heads found; a failure
  // while preparing ends the pass, one while finding passes that stem over.
  void FindAllHeads();
  // The system of the page's score cursor that holds this stave; -1 without
  // a cursor or past its systems.
  int GetSystemIndex() const;
  // Both corners of r in one stem's fermata zone.
  bool IsInStemArea(const RECT& r) const;
  // The first and last line at column x.
  std::pair<int, int> GetOuterLinesAt(int x) const;
  // Black at (x, y) on a vertical run of half a spacing to ten spacings.
  bool IsStrokeAt(int x, int y) const;
  // Within the outer lines at its middle column, m rows of slack.
  bool IsWithinLines(const RECT& r, int m) const;

  // The stave's line area (first to last line) at r's centre column meets r.
  bool OverlapsLineArea(const TLocRect* r) const;
  // The rows between r and the line area at r's centre column; 0 when they
  // overlap.
  int LineAreaGap(const TLocRect* r) const;
  // The strokes of the finders become the stave's stems and stroke
  // rectangles, and strokes the stem net confirms join the stems. Throws
  // CLocExc_BadStaveParams, taking nothing, while the parameters are unset.
  void CollectLines(uint16_t* const* buffers, const CLocVLineFinder& finderA, const CLocVLineFinder& finderB);
  void ConfirmStrokeStems();
  // The stroke rectangles that overlap no stem by more than half the
  // smaller area.
  std::vector<TLocRect> GetUncoveredStrokes() const;
  // The upper median of the stems' widths into the parameters.
  void MeasureStemWidth();
  // The note candidates that a beam fragment of at least two spacings at a
  // stem end cuts or covers are dropped.
  void DropBeamCoveredCandidates();
  // Every stem, of the table and added ones, by descending left edge.
  void RebuildStemList();
  const std::vector<CLocStem*>& GetStemList() const { return m_stemList; }
  // The head right of r (at most three spacings) at r's step.
  CLocNote* FindNoteRightOf(const RECT* r);
  // The head at point (x, y): on a stem right of x within three spacings, at
  // the step of y.
  CLocNote* FindNoteAt(int x, int y);

  std::vector<TLocRect>& GetStemlessCandidates() { return m_stemlessCandidates; }
  std::vector<CLocStem>& GetAddedStems() { return m_addedStems; }

  // Filled heads no stem carries, at every step of the stave, appended to
  // the candidates; clusters of overlapping hits become the heads at their
  // edges. A line table of fewer than two samples gives none.
  void FindStemlessNotes();
  void GroupStemlessCandidates();
  // The heads along imaginary stems at r's left edge and, for r wider than
  // 1.75 spacings, at its right edge, appended to out.
  void FindHeadsAtEdges(const TLocRect& r, std::vector<TLocRect>& out);
  // Leaves the stave as it is.
  void CheckCandidatesAgainstBeams(int staveNumber);

 private:
  int Spacing() const;
  // The lines at column x, five asked for.
  TStaffLines LinesAt(int x) const;

  std::array<CLocStem, kMaxStems> m_stems;
  int m_stemCount = 0;
  std::array<TLocRect, kMaxStrokes> m_strokes{};
  int m_strokeCount = 0;
  std::vector<TLocRect> m_stemlessCandidates;
  std::vector<CLocStem> m_addedStems;
  std::vector<CLocStem*> m_stemList;
  CStaveParams m_params;
  CLocPage* m_page;
  int m_number;
};
