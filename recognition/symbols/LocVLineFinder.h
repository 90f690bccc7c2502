#pragma once
// The vertical line finder: collects the upright strokes of one stave that
// are at least a line spacing tall, zone by zone, into one list ordered by
// descending left edge, then descending top. The page keeps two: finder A
// for thin lines (the stave's stems) and finder B, whose wider limit also
// takes thicker strokes (the stave's stroke rectangles). Strokes covered by
// text, clefs, pedal marks or dynamics are cut back or dropped, and a stroke
// between two staves stays with the nearer one.

#include <array>
#include <cstdint>
#include <span>

#include "recognition/page/RleRect.h"

class CLocMgrClef;
class CLocMgrGuitar;
class CLocPage;
class CRleImage;
struct TStaveRecord;
struct TStaveRefs;
struct TStaveTable;
struct TStaveZones;

class CLocVLineFinder {
 public:
  static constexpr int kCapacity = 1000;

  CLocVLineFinder(CRleImage* image, TStaveTable* const* context, CLocPage* page);

  // The list emptied and the buffers and line tables let go.
  void Reset();
  // A new stave number starts an empty list; the same number keeps it.
  void BeginStave(int stave);
  void SetManagers(CLocMgrGuitar* guitar, CLocMgrClef* clefs);
  // Scans the three zones above, inside and below the stave. The buffers
  // take the column profiles of a zone and of a stroke; maxWidth bounds a
  // stroke's width (exclusive), -1 for the default of the stave's reference
  // size. Always 1.
  int FindInStave(const TStaveRefs& staves, std::span<uint16_t> zoneProfile, std::span<uint16_t> strokeProfile,
                  const TStaveZones& zones, int maxWidth);
  // Drops every stroke that lies inside its list neighbour.
  void Compact();

  // The default width limit of a stave of reference size R.
  static int DefaultMaxWidth(int R);

  int GetStave() const { return m_stave; }
  TStaveTable* const* GetContext() const { return m_context; }
  int GetMaxWidth() const { return m_maxWidth; }
  int GetCount() const { return m_count; }
  // The strokes, right and bottom exclusive.
  std::span<const TRleRect> GetList() const { return {m_list.data(), static_cast<size_t>(m_count)}; }

  // The steps of a zone scan, open for the stave's tests of them.
  void ScanZone(const TRleRect& zone);
  // A stroke starts at zone column c of the zone profile.
  bool RisingEdgeAt(int c) const;
  // The stroke through (x, y): false for a white gap longer than the gap
  // tolerance; top and bottom (exclusive) are its ends either way.
  bool TraceColumn(int x, int y, int& top, int& bottom) const;
  bool ExtendVertically(TRleRect& s) const;
  bool FitWidth(TRleRect& s);
  bool BelongsToStave(const TRleRect& s) const;
  bool ClipByGuitar(TRleRect& s) const;
  bool ClipByClefs(TRleRect& s) const;
  void Insert(const TRleRect& s);

 private:
  bool TryMerge(int index, const TRleRect& s);
  void RemoveAt(int index);
  void InsertAt(int index, const TRleRect& s);
  // Moves entry index to its place in the order after its left edge changed.
  void Reorder(int index);
  bool ClipByItems(TRleRect& s, const CLocMgrGuitar* guitar, const CLocMgrClef* clefs) const;
  int Spacing() const;
  int PageHeight() const;

  CRleImage* m_image;
  TStaveTable* const* m_context;
  CLocMgrGuitar* m_guitar = nullptr;
  CLocMgrClef* m_clefs = nullptr;
  int16_t m_stave = 0;
  int16_t m_edgeWidth = 1;
  int16_t m_minCount = 0;
  int16_t m_gapTolerance = 0;
  int16_t m_extraColumns = 2;
  int16_t m_maxWidth = 0;
  std::span<uint16_t> m_zoneProfile;
  std::span<uint16_t> m_strokeProfile;
  const TStaveRecord* m_previous = nullptr;
  const TStaveRecord* m_current = nullptr;
  const TStaveRecord* m_next = nullptr;
  const TRleRect* m_zoneRects[3] = {};
  // The zones' right edge, where a stroke's width search ends.
  int16_t m_zoneRight = 0;
  CLocPage* m_page;
  int16_t m_count = 0;
  std::array<TRleRect, kCapacity> m_list{};
};
