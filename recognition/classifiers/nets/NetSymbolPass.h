#pragma once
// The second chance of the ink the geometric passes left unexplained: each
// leftover rectangle of the signs pass is grown into its whole object (across
// the staff lines that were taken out of it), objects of symbol size are shown
// to the music-symbol net, and the confident answers go to the managers of the
// page: rests, pedal marks and the accidentals of note heads.

#include <memory>
#include <vector>

#include "recognition/classifiers/EngineImage.h"
#include "recognition/classifiers/nets/SymbolData.h"
#include "recognition/page/LocRect.h"

class CLocPage;
class CLocStave;
class CRegionGrower;
class CStaffLineSlices;
namespace cimg_library {
template <typename T>
struct CImg;
}
namespace morvane {
class Morvane;
}

// The pieces of staff line taken out of the working image: one column of one
// line each, searched by the columns they cover.
class CStaffLinePieces {
 public:
  void Add(const TLocRect& piece);
  // Every slice of every line of every stave.
  void AddSlices(const CStaffLineSlices& slices);
  // The pieces that overlap query, in column order.
  void CollectOverlapping(const TLocRect& query, std::vector<TLocRect>& out) const;
  const std::vector<TLocRect>& GetAll() const;

 private:
  mutable std::vector<TLocRect> m_pieces;
  mutable bool m_sorted = true;
  int m_widest = 0;
};

class CNetSymbolPass {
 public:
  using TGreyImage = cimg_library::CImg<unsigned char>;

  explicit CNetSymbolPass(morvane::Morvane* engine);
  virtual ~CNetSymbolPass();
  CNetSymbolPass(const CNetSymbolPass&) = delete;
  CNetSymbolPass& operator=(const CNetSymbolPass&) = delete;

  void SetPageImage(morvane::ImagePtr image) { m_pageImage = std::move(image); }
  void SetLocPage(CLocPage* page) { m_locPage = page; }
  // 0 ink, 255 paper; it must outlive Run.
  void SetWorkingImage(const TGreyImage* image) { m_workingImage = image; }
  void SetStaffLinePieces(const CStaffLinePieces* pieces) { m_pieces = pieces; }

  // The rectangles regrown and classified; a previous pass lends the results
  // it had for equal rectangles.
  void Run(const std::vector<TLocRect>& rects, const CNetSymbolPass* previous);
  // Every accepted result to the manager of its class.
  void StoreResults();

  const std::vector<TLocRect>& GetInside() const { return m_inside; }
  const std::vector<TLocRect>& GetRegrown() const { return m_regrown; }
  const std::vector<TLocRect>& GetSymbolSized() const { return m_symbolSized; }
  const std::vector<TLocRect>& GetOutOfSize() const { return m_outOfSize; }
  const std::vector<morvane::SymbolDataPtr>& GetAccepted() const { return m_accepted; }
  const std::vector<morvane::SymbolDataPtr>& GetRejected() const { return m_rejected; }
  const std::vector<morvane::SymbolDataPtr>& GetPlaced() const { return m_placed; }
  const std::vector<morvane::SymbolDataPtr>& GetUnplaced() const { return m_unplaced; }

  // The object grown from the first ink of rect on copy, taken out staff-line
  // pieces put back until it no longer grows; (-1, -1, -1, -1) without ink.
  TLocRect Regrow(const TLocRect& rect, CRegionGrower& grower, TGreyImage& copy) const;

 protected:
  // The music-symbol net's answer about r.
  virtual morvane::SymbolDataPtr Classify(const TLocRect& r);

 private:
  void ClearLists();
  void SelectInside();
  void RegrowAll();
  void InsertRegrown(const TLocRect& r);
  bool IsSymbolSized(const TLocRect& r);
  void ClassifyAll(const CNetSymbolPass* previous);
  bool RestorePieces(const TLocRect& g, TGreyImage& image) const;
  // The stave nearest to r and its index; null without one.
  CLocStave* NearestStave(const TLocRect& r, int& index) const;
  bool StoreRest(const morvane::SymbolData& result);
  bool StorePedal(const morvane::SymbolData& result);
  bool StoreAccidental(const morvane::SymbolData& result);

  morvane::Morvane* m_engine;
  const CStaffLinePieces* m_pieces = nullptr;
  morvane::ImagePtr m_pageImage;
  const TGreyImage* m_workingImage = nullptr;
  CLocPage* m_locPage = nullptr;
  std::vector<TLocRect> m_candidates;
  std::vector<TLocRect> m_inside;
  std::vector<TLocRect> m_toRegrow;
  std::vector<TLocRect> m_regrown;
  std::vector<TLocRect> m_outOfSize;
  std::vector<TLocRect> m_symbolSized;
  std::vector<morvane::SymbolDataPtr> m_rejected;
  std::vector<morvane::SymbolDataPtr> m_accepted;
  std::vector<morvane::SymbolDataPtr> m_unplaced;
  std::vector<morvane::SymbolDataPtr> m_placed;
};
