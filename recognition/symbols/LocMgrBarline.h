#pragma once
// The barline manager of the localiser page. It holds the barlines that
// system and barline detection hand it (items, kept in order of stave, then
// left x) and the vertical strokes of headless stems (candidates), which it
// groups into barlines running through whole systems, checks against the
// stave lines, drops where they lie on arpeggio strokes, and hands to the
// page builder with the items.

#include <span>
#include <utility>
#include <vector>

#include "recognition/symbols/LocMgr.h"

class CBarlineChunk;
class TArpeggioCollector;
class CScoreCursor;

// Strokes found to form one barline. A plain value record.
struct TBarlineGroup {
  static constexpr int kMaxRects = 100;
  static constexpr int kNoStave = 9999;

  TLocRect rects[kMaxRects];
  int count = 0;
  int type = 1;
  // The lowest page stave its strokes were found in; kNoStave for none.
  int key = kNoStave;
  // The union of the strokes; all zero when empty.
  TLocRect box{};

  void Init(int key, const TLocRect& rect, int type);
  // A full group ignores the rectangle.
  void AddRect(const TLocRect& rect, int staveKey);
};

// A stretch of rows from..to, both inside.
using TRowSpan = std::pair<int, int>;

// The rows of y0..y1 that no rectangle covers, at most 100 spans: above the
// first and below the last merged rectangle, and the gaps between merged
// rectangles that hold y0 or y1.
// The middle column of a group's box.
int GroupMiddle(const TBarlineGroup& group);

std::vector<TRowSpan> GetUncoveredSpans(int y0, int y1, std::span<const TLocRect> rects);

class CLocMgrBarline : public CLocMgr {
 public:
  struct TBarlineData : TLocMgrData {
    TBarlineData(int s, const RECT& r, int t, int k) : TLocMgrData(s, r), type(t), skip(k) {}
    // The barline kind the score takes; 1 for plain barlines.
    int type = 1;
    // Non-zero: evidence for the localisers only, never stored.
    int skip = 0;
  };
  // A plain view of an item, as the stages print and tests read them.
  struct TBarlineRecord {
    int stave;
    int left;
    int top;
    int right;
    int bottom;
    int style;
    int flag;
  };

  explicit CLocMgrBarline(CLocPage* page) : CLocMgr(page) {}

  // Inserted after the items of lower staves and of the same stave with a
  // smaller left edge: before an item of the same stave and left edge.
  void AddBarline(int stave, const RECT& rect, int skip, int type);
  const TBarlineData& GetBarline(int i) const;
  std::vector<TBarlineRecord> GetBarlines() const;
  // Strokes of headless stems, appended by the note pass.
  std::vector<TLocRect>& GetCandidates() { return m_candidates; }
  const std::vector<TBarlineGroup>& GetGroups() const { return m_groups; }

  // The first group whose box overlaps r, widened by 2 pixels each side,
  // strictly in x.
  TBarlineGroup* FindGroup(const TLocRect& r);
  // Candidates into groups, rebuilt by the systems of the cursor, sorted by
  // key.
  void BuildGroups(CScoreCursor* cursor);
  void RebuildGroupsBySystem(CScoreCursor* cursor);
  // (first, last) page stave of every system of the cursor whose staves are
  // all in the list.
  std::vector<TRowSpan> GetSystemRuns(const std::vector<int>& staves, CScoreCursor* cursor) const;
  // One gap, no longer than the rest of y0..y1, inked over 90% in a column
  // within 3 pixels of x.
  bool IsGapBridged(int x, int y0, int y1, const std::vector<TRowSpan>& gaps, int stave) const;
  // For each arpeggio box (right and bottom inside), the first group meeting
  // it goes.
  void RemoveGroupsInRegions(std::span<const RECT> arpeggios);
  // The groups checked against the page's arpeggios once the signs pass
  // found them: an arpeggio's wavy stroke can pass for a barline of its
  // staves, and the group it meets goes.
  void GroupBarlines(const TArpeggioCollector& arpeggios);

  // CLocMgr
  void EmitItem(int i, CScoreCursor* cursor, int slot) override;
  void Clear() override;
  // Builds the groups over the page builder's systems.
  void Sort() override;
  void EmitAll(CScoreCursor* cursor, int slot) override;
  void EraseFromMask(CLocPageMask& mask) override;
  int GetMaxOverlapArea(const TLocRect& rect) const override;

 private:
  // The staves whose line area r touches, in page order.
  std::vector<int> StavesOf(const TLocRect& r) const;

  std::vector<TLocRect> m_candidates;
  std::vector<TBarlineGroup> m_groups;
  // The barlines the items stored, with the kinds detection gave them.
  std::vector<const CBarlineChunk*> m_itemBarlines;
};
