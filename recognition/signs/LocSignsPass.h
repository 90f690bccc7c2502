#pragma once
// The signs pass: the ink of a page's bands over and between the staves cut
// into small candidate boxes, each offered to a fixed chain of recognisers
// (rests, whole notes, arpeggios, dynamics, measure repeats); the first that
// accepts files its symbol on the localiser page and the box is taken.
// Left-over pairs are tried once more as one box, and what is left goes
// through the net checks for rests and trills. The pass lives on the
// caller's stack for one run.

#include <cstdint>
#include <vector>

#include "app/progress/JobProgress.h"
#include "recognition/page/LocRect.h"
#include "recognition/signs/MeasureRepeatTester.h"

class CDynamicsRecognizer;
class TLateStemLists;
using CLocNewStems = TLateStemLists;
class CLocPage;
class CRleImage;
struct TPageBitmap;
struct TStaveTable;

// A candidate box, edges inclusive. A taken box stays in the list until the
// next compaction but is offered to no recogniser.
struct TSignBox {
  int16_t left = 0;
  int16_t top = 0;
  int16_t right = 0;
  int16_t bottom = 0;
  bool taken = false;
};

class CLocSignsPass {
 public:
  static constexpr int kCutOverStaves = 0x1;
  static constexpr int kCutGaps = 0x2;
  static constexpr int kRests = 0x4;
  static constexpr int kWholeNotes = 0x8;
  static constexpr int kArpeggios = 0x10;
  static constexpr int kDynamics = 0x40;
  static constexpr int kMeasureRepeats = 0x80;
  static constexpr int kPairs = 0x4000;
  static constexpr int kAll = 0xffff;
  // The setting that adds the extra rest pass.
  static constexpr int kExtraRestSetting = 515;

  CLocSignsPass(CRleImage* rle, TStaveTable* const* staveCursor, const TPageBitmap* pageInfo,
                const TStaveTable* staveTable, CLocPage* page, CLocNewStems* stemCollector);
  ~CLocSignsPass();
  CLocSignsPass(const CLocSignsPass&) = delete;
  CLocSignsPass& operator=(const CLocSignsPass&) = delete;

  // Candidates cut, then the passes run; 0. A page without staves has
  // nothing to cut and runs no pass.
  int Run(CJobProgress progress);
  void CollectCandidates();
  void RunPasses(CJobProgress progress);
  // The boxes left, as left, top, width, height with both edges counted.
  void ExportCandidates(std::vector<TLocRect>& out) const;

  // The stave whose line middle is nearest to the box's centre; 0 without
  // staves.
  int NearestStave(const TSignBox& box) const;
  // A corner of one box inside the other, edges included.
  static bool BoxesTouch(const TSignBox& a, const TSignBox& b);
  static TSignBox UniteBoxes(const TSignBox& a, const TSignBox& b);
  // The box appended, or first merged (transitively) into a candidate it
  // touches when merge is set.
  void AddCandidate(const TSignBox& box, bool merge);
  // Cuts one band whose objects are at most w columns wide.
  void SplitBandByColumns(const TSignBox& band, int w);
  // Rising runs of a difference profile summed into their first entry,
  // falling runs into their last.
  static void SharpenEdges(std::vector<int>& diffs);
  // Two boxes that may be one symbol: neither inside the other and their
  // union no wider and no higher than limit.
  static bool IsPair(const TSignBox& a, const TSignBox& b, int limit);

  const std::vector<TSignBox>& GetCandidates() const { return m_boxes; }
  int flags = kAll;

 private:
  void SplitByRows(const TSignBox& box);
  void SplitByColumns(const TSignBox& box);
  void ExtractRows(const TSignBox& box);
  bool MergeIntoCandidates(const TSignBox& box);
  // Profiles into the buffers; entries outside the page are 0.
  void RowProfile(const TSignBox& box, std::vector<uint16_t>& buffer) const;
  int ColumnProfile(const TSignBox& box, std::vector<uint16_t>& buffer) const;
  long StaveDistance(int n, int x, int y) const;
  int StaveCount() const;

  bool ClassifyCandidate(TSignBox& box);
  bool ClassifyRest(TSignBox& box, int s);
  bool ClassifyArpeggio(const TSignBox& box, int s);
  bool ClassifyMeasureRepeat(const TSignBox& box, int s);
  void ClassifyAll();
  // The first free candidate just above the rest box; -1 for none.
  int FindCandidateAbove(const TSignBox& box) const;
  void Compact();
  void PairsPass(int meanSpacing, CJobProgress progress);
  void MarkInside(const TSignBox& box);
  void DropCoveredCandidates(const std::vector<TLocRect>& covers);
  void RestsByNet();
  void TrillsByNet();
  void ExtraRestPass();
  void RemoveCandidate(size_t i);
  // The page with nothing erased swapped into the mask (or back) and the
  // run-length page rebuilt from it; false when there is no saved page.
  bool SwapUnerasedPage();

  CRleImage* m_rle;
  TStaveTable* const* m_staveCursor;
  std::vector<uint16_t> m_columnBuf;
  std::vector<uint16_t> m_rowBufA;
  std::vector<uint16_t> m_colBufB;
  std::vector<uint16_t> m_rowBufC;
  std::vector<TSignBox> m_boxes;
  const TStaveTable* m_staveTable;
  int m_pageWidth = 0;
  int m_pageHeight = 0;
  CDynamicsRecognizer* m_dynamics = nullptr;
  CLocPage* m_page;
  TMeasureRepeatTester m_simileTest;
  const TPageBitmap* m_pageInfo;
  CLocNewStems* m_stemCollector;
};
