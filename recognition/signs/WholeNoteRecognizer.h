#pragma once
// The geometric whole-note recogniser of one signs pass: a candidate box is
// cut into note-high slices, each slice is fitted to the ink of a hollow
// head and measured (its hole, the line through it, the strokes across it,
// its moments, its ledger lines); every head found invites its neighbours
// of a chord to be tried, and the whole-note net has the last word.

#include <cstdint>

#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/page/WinRect.h"

class CLocPage;
class CRleImage;
class CStaveParams;

class WholeNoteRecognizer {
 public:
  static constexpr int kMaxFound = 10;

  WholeNoteRecognizer(CRleImage* rle, TStaveTable* const* staveCursor, const TStaveTable* staveTable,
                      uint16_t* profileBuffer, CLocPage* page);
  WholeNoteRecognizer(const WholeNoteRecognizer&) = delete;
  WholeNoteRecognizer& operator=(const WholeNoteRecognizer&) = delete;

  // The notes of the candidate on stave n into the found list; true when
  // there is one. score is set to 0; params go to the ledger-line count.
  bool RecognizeCandidate(RECT* rect, int stave, float* score, CStaveParams* params);

  int16_t GetFoundCount() const { return m_foundCount; }
  const RECT& GetFoundRect(int i) const { return m_found[i]; }
  int GetFoundCode(int i) const { return m_foundCodes[i]; }
  // Appends while fewer than ten notes are held.
  void AddFound(const RECT* rect, int code);
  void ClearFound() { m_foundCount = 0; }

  // The steps, open for the tests.
  bool LoadStave(const RECT& rect, int stave);
  bool RefineRect(RECT& rect);
  // 0 refused, 1 accepted.
  int16_t TestNote(const RECT& rect, CStaveParams* params);
  int GetStepCode(const RECT& rect);
  bool FindCrossingLine(const RECT& rect);
  int16_t CountCrossings(const RECT& rect);
  int16_t CheckLedgerLines(const RECT& rect, CStaveParams* params);
  int16_t GetSliceCount() const { return m_sliceCount; }
  bool IsOnLine() const { return m_onLine != 0; }
  int GetLineRow() const { return m_lineRow; }
  int16_t GetHoleWidth() const { return m_holeWidth; }
  int16_t GetHoleHeight() const { return m_holeHeight; }
  double GetRiseRatio() const { return m_riseRatio; }
  int16_t GetLedgerLinesFound() const { return m_ledgerFound; }
  int16_t GetLedgerLinesExpected() const { return m_ledgerExpected; }
  int GetCurrentCode() const { return m_currentCode; }
  double GetSpread() const { return m_spread; }
  double GetEccentricity() const { return m_eccentricity; }
  int GetSpacing() const { return m_stave.lineSpacing; }

 private:
  bool TryNote(RECT& rect);
  bool ProbeNeighbours(const RECT& hit);
  void TrimRows(RECT& rect) const;
  void FitColumns(RECT& rect) const;
  void ExtendRows(RECT& rect) const;
  void MeasureHole(const RECT& rect);
  int16_t MeasureHoleWidth(int x1, int y1, int x2, int y2, int& gapStart, int& gapEnd);
  int16_t MeasureHoleHeight(int x1, int y1, int x2, int y2, int& top, int& bottom, double& ratio) const;
  int16_t CountLedgerLines(const RECT& rect, CStaveParams* params);
  void UpdateMeans(const RECT& rect);
  void FilterWithNet();
  bool HasCode(int code) const;

  bool IsBlack(int x, int y) const;
  int RowRun(int x, int y, int& start, int& end) const;
  int ColumnRun(int x, int y, int& start, int& end) const;
  // The black vertical run through (x, y): its length, 0 on white.
  int BlackColumnLength(int x, int y) const;
  TStaffLines LinesAt(int x) const;

  CRleImage* m_rle;
  // Handed in by the signs pass like the other recognisers' tables; no step
  // here reads them yet.
  [[maybe_unused]] TStaveTable* const* m_staveCursor;
  const TStaveTable* m_staveTable;
  [[maybe_unused]] uint16_t* m_profileBuffer;
  TStaveRecord m_stave{};
  int16_t m_sliceCount = 0;
  CLocPage* m_page;
  int16_t m_width = 0;
  int16_t m_height = 0;
  int16_t m_holeWidth = -1;
  int16_t m_holeHeight = -1;
  uint8_t m_onLine = 0;
  int16_t m_result = 0;
  int m_lineRow = 0;
  int16_t m_ledgerFound = 0;
  int16_t m_ledgerExpected = -1;
  double m_riseRatio = 0;
  int16_t m_acceptedCount = 0;
  double m_meanHeight = 0;
  double m_meanWidth = 0;
  int m_meanHoleWidth = 0;
  double m_eccentricity = 0;
  double m_spread = 0;
  RECT m_found[kMaxFound] = {};
  int m_foundCodes[kMaxFound] = {};
  int m_currentCode = 0;
  int m_crossingCount = 0;
  int16_t m_foundCount = 0;
  CStaveParams* m_params = nullptr;
};
