#pragma once
// A long curved or wedge-shaped mark found on a page: a slur, a tie or a
// hairpin. The apex of an arc (its flattest part) is the base rectangle,
// the ends are where the curve was traced to; a hairpin keeps its two legs
// as lines. Coordinates are page pixels, edges inclusive.

#include <vector>

#include "recognition/page/WinRect.h"

class CLocPage;
class CRleImage;
class CScoreCursor;
struct TArcRecord;

// The palette's tool ids, which the arcs carry as their kind.
constexpr int kArcTie = 16414;
constexpr int kArcSlur = 16436;
constexpr int kArcCrescendo = 16504;
constexpr int kArcDecrescendo = 16505;

struct TArcLine {
  int x1 = 0, y1 = 0, x0 = 0, y0 = 0;
  double length = 0;
  // y on the line through both points at x; y0 on a vertical one.
  int YAt(int x) const;
};

class CArcheInfo {
 public:
  CArcheInfo(CRleImage* image, CLocPage* page) : m_image(image), m_page(page) {}
  virtual ~CArcheInfo() = default;
  CArcheInfo(const CArcheInfo&) = default;
  CArcheInfo& operator=(const CArcheInfo&) = default;

  // The box over both ends and the apex: from the higher end to the base's
  // bottom for a cup, from the base's top to the lower end for a cap.
  void ComputeBox();
  bool IsSameCandidate(const CArcheInfo& other) const;
  int GetFirstLineY(int x) const { return firstLine.YAt(x); }
  int GetSecondLineY(int x) const { return secondLine.YAt(x); }
  bool IsHairpin() const { return kind == kArcCrescendo || kind == kArcDecrescendo; }
  bool IsSlurOrTie() const { return kind == kArcTie || kind == kArcSlur; }
  // The arc as the score takes it (right and bottom exclusive).
  TArcRecord ToRecord() const;
  // This arc into the score: a hairpin counts as stored whatever the score
  // made of it; a slur or tie takes the kind the score stored.
  void Store(CScoreCursor* cursor, int slot, bool slursAllowed, const std::vector<TArcRecord>& overlapping);

  CRleImage* GetImage() const { return m_image; }
  CLocPage* GetPage() const { return m_page; }

  RECT base{};
  int stave = 0;
  int kind = kArcTie;
  TArcLine firstLine;
  TArcLine secondLine;
  int stored = 0;
  POINT leftEnd{};
  POINT rightEnd{};
  RECT box{};
  // 1 when the ends lie above the apex (the arc bows downwards).
  int cup = 0;

 private:
  CRleImage* m_image;
  CLocPage* m_page;
};
