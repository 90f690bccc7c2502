#pragma once
// What the clef searches share: their work buffers, the state a family
// finder is handed, the peak ranges of a column profile, the sorted list of
// clefs found on a stave, the measures a change search looks into and the
// fuzzy rule tables of the shape scorers.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "recognition/page/RleRect.h"

struct TStaveRecord;
struct TFuzzyRule;

// A stave's found-clef list: word 0 the first free word (4 when empty), word
// 1 the latest insertion, then entries of four words from word 4.
constexpr int kFoundClefListWords = 1024;
constexpr int kFoundClefListFirst = 4;

// The column profile of the window and the scorers' scratch, each a value a
// row or column of the page four times over; and the found-clef list of the
// stave being searched.
struct TClefBuffers {
  explicit TClefBuffers(int pageWidth, int pageHeight);
  std::vector<uint16_t> profile;
  std::vector<uint16_t> scratch;
  std::vector<int16_t> foundStore;
  std::span<int16_t> found;
  // An empty found-clef list for the next stave.
  void ResetFound();
};

// One family finder's search: mode 1 the start of a stave (best candidate),
// mode 0 a clef change (emission).
struct TClefSearch {
  int mode = 1;
  int stave = 0;
  const TStaveRecord* record = nullptr;
  TRleRect leftBounds;
  TRleRect rightBounds;
  TRleRect window;
  uint16_t* profile = nullptr;
  int minimum = 0;
  std::span<uint16_t> scratch;
  std::span<int16_t> found;
  TRleRect best;
  double bestScore = -1;
  int bestKind = 0;
};

// The range of profile values above the threshold around position (which
// moves to its first index); right its last index, peak the index of its
// largest value. The largest value, or -1 (nothing written) when
// values[position] is not above the threshold.
int FindProfilePeak(const uint16_t* values, int count, int threshold, int& position, int& right, int& peak);
// The next such range after right (forwards) or before position
// (backwards); -1 when none, position then the last one tried.
int FindNextProfilePeak(const uint16_t* values, int count, int threshold, int& position, int& right, int& peak,
                        bool backwards);

// Inserts the rectangle in its place by left, then top: false, the list
// untouched, when it holds no room for another entry.
bool InsertSortedRect(const TRleRect& rect, std::span<int16_t> list);
// The entries of a found-clef list.
int FoundClefCount(std::span<const int16_t> list);

// A scorer's rule: weight, then the trapezoid rising from a to b, 1 up to c,
// falling to d.
struct TClefRuleRow {
  double weight, a, b, c, d;
};
extern const std::array<TClefRuleRow, 11> kBassClefRules;
// Rule 0 of the treble table is the change search's; the start of a stave
// uses kTrebleClefStartRise instead.
extern const std::array<TClefRuleRow, 9> kTrebleClefRules;
extern const TClefRuleRow kTrebleClefStartRise;
extern const std::array<TClefRuleRow, 10> kCClefRules;

// The weighted mean membership of the features under the rules.
double ScoreClefFeatures(std::span<const TClefRuleRow> rules, std::span<const double> features);

struct TBarlineRow;

// A measure of a stave that the clef change search looks into: from start
// to end, the stave H high.
struct TClefMeasure {
  int start = 0;
  int end = 0;
  int H = 0;
};

// The measures of a five-line stave between the barlines of its row, the
// first starting at start (where the stave's clef, key and time end), each
// long enough to hold a clef; none without a row or five lines.
std::vector<TClefMeasure> ClefMeasureSpans(const TStaveRecord& stave, const TBarlineRow* block, int start);

// The start clef's code from the three families' best scores: a score must
// pass its family's threshold, treble winning ties over bass and both over
// the C clef (of kind cKind). -1 when no score passes (the percussion test
// then decides), 0 when the one that passes is beaten by another.
int ChooseStartClef(double treble, double bass, double c, int cKind);
// The C clef's kind by where its symbol sits in the stave: 4 centred within
// a quarter of the stave height, else 5 when it sits higher, 3 lower.
int CClefKind(int symbolTop, int symbolBottom, int staveTop, int staveBottom);

// The clef changes a finder emits: one candidate above the change score
// waits; a later one that overlaps it takes its place when it scores at
// least as much and is dropped otherwise; one clear of it sends the waiting
// one out. The first rectangles sent out are remembered for overlap tests.
class CClefChangeQueue {
 public:
  static constexpr double kChangeScore = 0.86;
  using Emit = std::function<void(const TRleRect& rect, int code)>;
  explicit CClefChangeQueue(Emit emit) : m_emit(std::move(emit)) {}
  void Offer(const TRleRect& rect, double score, int code);
  // Sends out the waiting candidate.
  void Flush();
  bool OverlapsEmitted(const TRleRect& rect) const;

 private:
  Emit m_emit;
  bool m_set = false;
  TRleRect m_rect;
  double m_score = 0;
  int m_code = 0;
  std::vector<TRleRect> m_emitted;
};
