#pragma once
// The measures of one stave of the localiser page: its height and slope from
// the recogniser's line table, running means of the note-head widths and of
// the beam thickness that the stem and head steps refine, the line ink, and
// the table of the stave's eleven work buffers.

#include <cstdint>
#include <utility>

struct TPageBitmap;
struct TStaveRecord;

class CStaveParams {
 public:
  static constexpr int kTrBufCount = 11;

  explicit CStaveParams(TStaveRecord* record = nullptr) : m_lines(record) {}

  // Valid from here on; a and b seed the head-width means, c is the line
  // ink. Throws CLocExc_BadStaveParamsCut, the record filled, when the table
  // has fewer than two samples.
  void Init(TStaveRecord* lines, const TPageBitmap* pageSize, int a, int b, int c);
  // Not valid, no tables, the three means emptied; the height, stem width,
  // line ink and slope stay.
  void Reset();

  bool IsValid() const { return m_valid != 0; }
  TStaveRecord* GetStaveRecord() const { return m_lines; }
  void SetStaveRecord(TStaveRecord* record) { m_lines = record; }
  const TPageBitmap* GetPageSize() const { return m_pageSize; }
  int GetStaveHeight() const { return m_staveHeight; }
  int GetMedianStemWidth() const { return m_medianStemWidth; }
  void SetMedianStemWidth(int width) { m_medianStemWidth = width; }
  int GetLineInk() const { return m_lineInk; }
  // The width of the flag-band search beside a stem.
  int GetBandWidth() const { return m_bandWidth; }
  void SetBandWidth(int width) { m_bandWidth = static_cast<int16_t>(width); }
  double GetSlope() const { return m_slope; }

  // Work buffer n; throws CLocExc_BadStaveParamsTrBuf without a table and
  // CLocExc_BadStaveParamsTrBufNum for n outside 0 to 10.
  uint16_t* GetTrBuf(int n) const;
  void SetTrBufs(uint16_t* const* table) { m_trBufs = table; }
  // The left x and the top line's y of the first sample; throws
  // CLocExc_BadStaveParamsCut without a table of two samples or more.
  std::pair<int, int> GetTopLeft() const;

  // The running mean of filled (1) and hollow (2) head widths, with v added.
  int AddToAverage1(int v);
  int AddToAverage2(int v);
  int GetAverage1() const { return m_average1.average; }
  int GetAverage2() const { return m_average2.average; }
  // The beam thickness: v weighs 4 - rank (nothing from rank 4 on).
  int AddWeighted(int v, int rank);
  void ResetWeighted(int v);
  int GetWeighted() const { return m_weighted.average; }
  int GetWeightedWeight() const { return m_weighted.count; }

  // The mean line thickness in thousandths of the spacing; 0 for a table
  // without lines or spacing.
  int GetLineThicknessRatio() const;
  // The thinnest band the beam searches try: about one and a half staff
  // lines, but at least half a stem and at most a quarter of a spacing.
  int GetMinBeamThickness() const;
  bool HasThinLines() const { return GetLineThicknessRatio() < 110; }
  bool HasThickLines() const { return GetLineThicknessRatio() > 230; }

 private:
  struct TAverage {
    int average = 0;
    int count = 0;  // the weight, for the weighted mean
    int sum = 0;
  };

  int m_valid = 0;
  TStaveRecord* m_lines = nullptr;
  const TPageBitmap* m_pageSize = nullptr;
  int m_staveHeight = 0;
  int m_medianStemWidth = 0;
  TAverage m_average1;
  TAverage m_average2;
  TAverage m_weighted;
  int m_lineInk = 0;
  uint16_t* const* m_trBufs = nullptr;
  double m_slope = 0;
  int16_t m_bandWidth = 0;
};
