#pragma once
// The key-signature recognisers: each walks every stave of the page from its
// start and lists the key signatures it can see as candidates, an
// accidental looked for only where the key's order puts it and confirmed by
// the symbol net. The flat recognisers find their accidentals among the
// stave's stroke rectangles; the sharp and natural ones search column by
// column (SharpSignatureRecognizer.h).

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "recognition/page/LocRect.h"
#include "recognition/page/StaffLines.h"

class CLocPage;
class CLocStave;

// One key signature a recogniser proposes.
struct TKeySigCandidate {
  static constexpr int kMaxAccidentals = 7;

  int32_t stave = 0;
  int32_t clefKind = 0;        // the clef kind the recogniser assumed
  int32_t accidentalKind = 0;  // 0 sharps, 1 flats, 2 naturals
  std::array<TLocRect, kMaxAccidentals> rects{};
  int32_t count = 0;
  int32_t reserved = 0;

  void Clear() { rects.fill(TLocRect{}); }
  // Stave, kinds and reserved set, the rest zeroed.
  void Init(int staveNumber, int clef, int kind, int reservedValue);
  // The union of the first count rectangles; empty when there are none.
  TLocRect GetBoundingRect() const;
};

// The capacity the callers give a recogniser's run.
constexpr int kMaxKeySigCandidates = 128;

// The staff steps (from the top line down) of the seven accidentals of a key
// of the kind (0 sharps, 1 flats) under the clef kind, -1 where there is no
// position.
std::array<int, 7> GetAccidentalSteps(int kind, int clefKind);

// The lines of the stave interpolated at column x.
TStaffLines KeyStaveLinesAt(const CLocStave& stave, int x);
// More than 35 % of the band from step s - 1 to s + 1 is covered by the
// stroke, at its centre column.
bool StrokeCoversStep(const CLocStave& stave, const TLocRect& stroke, int s);
// The y of step s at the stroke's centre column lies within the stroke.
bool StepWithinStroke(const CLocStave& stave, const TLocRect& stroke, int s);

class KeySignatureRecognizer {
 public:
  explicit KeySignatureRecognizer(CLocPage* page) : m_page(page) {}
  virtual ~KeySignatureRecognizer() = default;
  KeySignatureRecognizer(const KeySignatureRecognizer&) = delete;
  KeySignatureRecognizer& operator=(const KeySignatureRecognizer&) = delete;

  // Every stave of the page in order: the candidates written, at most the
  // room given.
  virtual int Run(std::span<TKeySigCandidate> records);
  // The candidates of one stave after the n held: the new count.
  virtual int Recognize(CLocStave& stave, std::span<TKeySigCandidate> records, int n);
  virtual void InitResult(TKeySigCandidate& record);
  // The first two accidentals from column x on; the column after them, -1
  // when there are none.
  virtual int FindFirstPair(CLocStave& stave, int x, TKeySigCandidate& record);
  virtual void FindMore(CLocStave& stave, TKeySigCandidate& record);

 protected:
  CLocPage* Page() const { return m_page; }
  // Whether the symbol net calls the box the class; without an engine the
  // geometry alone decides.
  bool NetSays(const TLocRect& box, int classId) const;
  // The black pixels of the columns [x, x + columns) over rows [top, bottom),
  // clipped to the page.
  int InkOf(int x, int columns, int top, int bottom) const;
  // The stave's line spacing and where its lines start and end.
  static int SpacingOf(const CLocStave& stave);
  static int StartXOf(const CLocStave& stave);
  static int EndXOf(const CLocStave& stave);

 private:
  CLocPage* m_page;
};

// The net classes of the key's accidentals.
constexpr int kSharpNetClass = 120;
constexpr int kFlatNetClass = 121;
constexpr int kNaturalNetClass = 122;

// One condition on a flat's stroke: the test (0 StrokeCoversStep, 1
// StepWithinStroke) at the step must answer as expected.
struct TStrokeCondition {
  int step = 0;
  uint8_t test = 0;
  uint8_t expected = 0;
};

// What the stroke of one flat must and must not cover: list B is asked only
// of a stroke far enough from the previous flat.
struct TStrokePattern {
  std::array<TStrokeCondition, 10> a{};
  int aCount = 0;
  std::array<TStrokeCondition, 11> b{};
  int bCount = 0;
};

class FlatSignatureRecognizer : public KeySignatureRecognizer {
 public:
  FlatSignatureRecognizer(CLocPage* page, int clefKind);

  void InitResult(TKeySigCandidate& record) override;
  int FindFirstPair(CLocStave& stave, int x, TKeySigCandidate& record) override;
  void FindMore(CLocStave& stave, TKeySigCandidate& record) override;

  int ClefKind() const { return m_clefKind; }
  const std::array<TStrokePattern, 7>& Patterns() const { return m_patterns; }
  const std::array<int, 7>& Steps() const { return m_steps; }

  // The box of a flat at step s whose stem is the stroke, confirmed by the
  // net; empty when none of the tried boxes is one, or for step -1 (no
  // place in the key).
  TLocRect ConfirmFlat(const CLocStave& stave, int s, const TLocRect& stem, bool checkRight) const;

 protected:
  bool HoldsCondition(const CLocStave& stave, const TLocRect& stroke, const TStrokeCondition& c) const;
  // The first stroke in the window that the pattern accepts; empty for none.
  TLocRect FindStem(const CLocStave& stave, int left, int width, const TStrokePattern& pattern,
                    const TLocRect* previous, const TLocRect* range) const;
  bool HasBowlInk(const CLocStave& stave, int s, const TLocRect& box, const TLocRect& stem) const;
  bool FindNextFlat(CLocStave& stave, TKeySigCandidate& record, int k) const;
  // The stave's strokes by ascending left edge.
  static std::vector<TLocRect> StrokesLeftToRight(const CLocStave& stave);

 private:
  void BuildPatterns();

  int m_clefKind;
  std::array<TStrokePattern, 7> m_patterns{};
  std::array<int, 7> m_steps{};
};

class TrebleFlatSignatureRecognizer : public FlatSignatureRecognizer {
 public:
  explicit TrebleFlatSignatureRecognizer(CLocPage* page) : FlatSignatureRecognizer(page, 0) {}
  int Recognize(CLocStave& stave, std::span<TKeySigCandidate> records, int n) override;

 private:
  // Flat k's stem among the strokes right of the one at index from (the
  // previous flat's), overlapping the stroke at twoBack when that is not
  // -1: its index with its confirmed box, -1 when no stroke qualifies.
  int FollowFlat(const CLocStave& stave, const std::vector<TLocRect>& strokes, int from, int k, int twoBack,
                 TLocRect& rect) const;
};
