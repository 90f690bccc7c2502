#pragma once
// Re-spacing of one bar column: every distinct time of the bar gets one
// position shared by all staves, each time column the room its symbols need,
// and the room left over is shared out by duration. Grace columns and
// mid-bar clefs close up to their columns, other symbols follow the music by
// interpolation, and a lone whole-bar rest is centred. Lives for one call.

#include <cstdint>
#include <limits>
#include <vector>

class CEditTransaction;
class CMeasure;
class CMeasureChunk;
class CSystem;

struct TSpacingEntry {
  // The nominal start of a main time column: its start less the grace offset.
  uint32_t time = 0;
  int32_t leftRoom = 0;
  int32_t rightRoom = 0;
  int32_t position = 0;
  // One per staff slot: where that staff's column of this time stood; kNone
  // when the staff has none.
  std::vector<int32_t> oldPositions;
};

class CColumnSpacer {
 public:
  static constexpr int32_t kNone = std::numeric_limits<int32_t>::min();
  static constexpr int32_t kAllStaves = std::numeric_limits<int32_t>::max();

  CColumnSpacer(CSystem& column, CEditTransaction& transaction, int32_t firstStaff = 0,
                int32_t lastStaff = kAllStaves, bool allowResize = true);

  void Run();

  // Exposed for the column's own checks and for tests.
  void CollectAll();
  [[nodiscard]] bool ComputePositions();
  const std::vector<TSpacingEntry>& GetEntries() const { return m_entries; }
  int32_t GetNaturalWidth() const { return m_naturalWidth; }
  // The width the column takes at its own spacing: the room every time
  // column's symbols need, each time's share of space by its length (a
  // note twice as long takes about 1.4 times the space, as engravers set
  // it), and the column's own time signature. At least the width at which
  // the spacer fits the bar on its first try. Collects the entries afresh.
  int32_t MeasureNaturalWidth();
  // The narrowest the bar is set in: its symbols' room and its own time and
  // key signatures, with no space of its lengths beyond them.
  int32_t MeasureTightWidth();
  // The new place of a symbol at x of the staff, kept between the time
  // columns around it as they move; always inside the column.
  int32_t Interpolate(int32_t staff, int32_t x) const;

 private:
  // What both widths start from: the widest staff space and key signature
  // of the spaced staves, and the room of the entries at the column's width.
  struct TColumnRooms {
    int32_t space = 0;
    int32_t key = 0;
    double roomWidth = 0;
  };

  struct TNeighbours {
    int32_t prevOld = 0;
    int32_t prevNew = 0;
    int32_t nextOld = 0x8000;
    int32_t nextNew = 0x8000;
  };

  void CollectMeasure(const CMeasure& measure, int32_t staff);
  void AddEntry(uint32_t time, int32_t left, int32_t right, int32_t staff, int32_t position);
  const TSpacingEntry* FindEntry(uint32_t time) const;
  void ApplyPositions();
  bool AlignColumns(CMeasure& measure);
  bool PlaceGraceNotesAndClefs(CMeasure& measure, int32_t staff);
  void PlaceOtherChunks(CMeasure& measure, int32_t staff);
  int32_t ClefPosition(int32_t staff, const CMeasureChunk& clef) const;
  TNeighbours FindNeighbours(int32_t staff, int32_t x) const;
  // Moves the chunk towards the target as far as it accepts; true when it
  // moved.
  bool MoveChunk(CMeasureChunk& chunk, int32_t target);
  CMeasure* SpacedMeasure(int32_t staff) const;
  TColumnRooms CollectRooms();

  CSystem& m_column;
  CEditTransaction& m_transaction;
  int32_t m_firstStaff;
  int32_t m_lastStaff;
  bool m_allowResize;
  std::vector<TSpacingEntry> m_entries;
  int32_t m_naturalWidth = 0;
};
