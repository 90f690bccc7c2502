#pragma once
// Sharp and natural keys: their signs are pairs of short vertical stems,
// searched column by column with weighted step patterns (how dark the band
// around a step must or may be) and confirmed by the symbol net.

#include <array>
#include <cstdint>

#include "recognition/signatures/KeySignatureRecognizer.h"

// One entry holds at a column when the band from step - 1 to step + 1 is at
// least (dark) or at most (light) weight per mille black.
struct TColumnEntry {
  int step = 0;
  int weight = 0;
  uint8_t dark = 0;
};

struct TColumnPattern {
  static constexpr int kMaxEntries = 20;
  std::array<TColumnEntry, kMaxEntries> entries{};
  int count = 0;
  int step = 0;

  void Add(int s, int weight, int dark);
};

// A sign's two stems; an empty rectangle is one not found.
struct TStemPair {
  TLocRect left;
  TLocRect right;
  bool Complete() const { return !left.IsEmpty() && !right.IsEmpty(); }
};

// The pattern of a sign's stem at step s: dark around it, light well away.
TColumnPattern BuildStemPattern(int s);

class SharpSignatureRecognizer : public KeySignatureRecognizer {
 public:
  SharpSignatureRecognizer(CLocPage* page, int clefKind) : KeySignatureRecognizer(page), m_clefKind(clefKind) {}

  int Recognize(CLocStave& stave, std::span<TKeySigCandidate> records, int n) override;
  void InitResult(TKeySigCandidate& record) override;
  virtual void BuildColumnPatterns(std::array<TColumnPattern, 7>& patterns) const;
  virtual std::array<int, 7> GetSteps() const;
  // The gap between the two first sharps is light where the key needs it.
  virtual bool ConfirmPair(const CLocStave& stave, const TStemPair& first, const TStemPair& second) const;

  // The column tools, shared with the natural recogniser.
  int FindColumn(const CLocStave& stave, int left, int width, const TColumnPattern& pattern) const;
  int CentreColumn(const CLocStave& stave, int x, int step) const;
  int FindSecondStem(const CLocStave& stave, int x, int step) const;
  bool MakeStemRects(const CLocStave& stave, int x, int step, TStemPair& pair) const;
  bool StemsBalanced(const TLocRect& a, const TLocRect& b) const;
  bool GapIsLight(const CLocStave& stave, const TStemPair& pair, int step, int limit, int margin) const;
  TLocRect ConfirmSharp(const CLocStave& stave, const TStemPair& pair, int step) const;
  static int MeanAccidentalSpacing(const TKeySigCandidate& record);
  TStemPair FindStemPair(const CLocStave& stave, int left, int width, const TColumnPattern& a,
                         const TColumnPattern& b) const;
  bool StemsCentredOnStep(const CLocStave& stave, const TStemPair& first, const TStemPair& second, int s1,
                          int s2) const;

 protected:
  // The darkness (per mille) of the two columns at x between the y of steps
  // a and b (exclusive, plus extra rows) on the lines given; -1 when the band
  // has no height.
  int BandDarkness(const TStaffLines& lines, int x, int a, int b, int extra = 0) const;
  // The black pixels of the two columns at x between steps a and b + 1 row.
  int BandInk(const TStaffLines& lines, int x, int a, int b) const;
  void FindMoreSharps(const CLocStave& stave, TKeySigCandidate& record, const TStemPair& second,
                      const TStemPair& first, const std::array<TColumnPattern, 7>& patterns,
                      const std::array<int, 7>& steps) const;

 private:
  int m_clefKind;
};

class TrebleSharpSignatureRecognizer : public SharpSignatureRecognizer {
 public:
  explicit TrebleSharpSignatureRecognizer(CLocPage* page) : SharpSignatureRecognizer(page, 0) {}
  void BuildColumnPatterns(std::array<TColumnPattern, 7>& patterns) const override;
  std::array<int, 7> GetSteps() const override;
  bool ConfirmPair(const CLocStave& stave, const TStemPair& first, const TStemPair& second) const override;
};

class BassSharpSignatureRecognizer : public SharpSignatureRecognizer {
 public:
  explicit BassSharpSignatureRecognizer(CLocPage* page) : SharpSignatureRecognizer(page, 1) {}
  void BuildColumnPatterns(std::array<TColumnPattern, 7>& patterns) const override;
  std::array<int, 7> GetSteps() const override;
  bool ConfirmPair(const CLocStave& stave, const TStemPair& first, const TStemPair& second) const override;
};

// Sharps under the C clefs, the steps of each C clef kind tried in turn.
class CClefSharpSignatureRecognizer : public SharpSignatureRecognizer {
 public:
  explicit CClefSharpSignatureRecognizer(CLocPage* page) : SharpSignatureRecognizer(page, 2) {}
  int Recognize(CLocStave& stave, std::span<TKeySigCandidate> records, int n) override;
  int FindFirstPair(CLocStave& stave, int x, TKeySigCandidate& record) override;
  void FindMore(CLocStave& stave, TKeySigCandidate& record) override;
  bool ConfirmPair(const CLocStave& stave, const TStemPair& first, const TStemPair& second) const override;

 private:
  const std::array<int, 7>* m_steps = nullptr;
};

class NaturalSignatureRecognizer : public SharpSignatureRecognizer {
 public:
  static const std::array<std::array<int, 7>, 8> StepSequences;

  explicit NaturalSignatureRecognizer(CLocPage* page) : SharpSignatureRecognizer(page, 0) {}
  int Recognize(CLocStave& stave, std::span<TKeySigCandidate> records, int n) override;
  // Of overlapping records of [first, n) the weaker go: the new n.
  static int RemoveOverlaps(std::span<TKeySigCandidate> records, int first, int n);
  // The spread of a's widths about their mean less b's.
  static int CompareWidthSpread(const TKeySigCandidate& a, const TKeySigCandidate& b);
  // The stem pattern with its light entries, when one-sided, only below
  // (side 0) or above (side 1) the step.
  static TColumnPattern BuildStemPattern(int s, int side, bool oneSided);

 private:
  int FindFirstPair(const CLocStave& stave, int x, TKeySigCandidate& record, const std::array<int, 7>& seq) const;
  void FindMore(const CLocStave& stave, int x, const std::array<int, 7>& seq, TKeySigCandidate& record) const;
  bool StemsCentred(const CLocStave& stave, const TStemPair& first, const TStemPair& second, int s1, int s2) const;
  TLocRect ConfirmNatural(const CLocStave& stave, const TStemPair& pair, int step) const;
};
