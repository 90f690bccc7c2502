#pragma once
// The key signatures of a page: those the stave scan found at the stave
// starts and in measures, then the page-wide recognisers' candidates, which
// replace or complete them; naturals that cancel a key join the key to
// their right. Each record becomes a key signature of the page score.

#include <array>
#include <span>
#include <vector>

#include "recognition/page/RleRect.h"
#include "recognition/symbols/LocMgr.h"

struct TKeySigCandidate;

struct TKeySignRecord : CLocMgr::TLocMgrData {
  static constexpr int kMaxSigns = 8;

  int flat = 0;   // nonzero for flats
  int count = 0;  // accidentals
  std::array<RECT, kMaxSigns> accidentals{};
  int recogniser = 0;  // 1 when the page-wide pass made it
  std::array<RECT, kMaxSigns> naturals{};
  int naturalCount = 0;

  TKeySignRecord() { stave = -1; }
  void Init(int staveNumber, int flatFlag);
  // Ignored once eight are held; the rectangle grows over the box.
  void AddAccidental(const RECT& box);
  void AddNatural(const RECT& box);
};

class CLocMgrKeySign : public CLocMgr {
 public:
  // The candidate groups of the page-wide pass, each at most 128.
  static constexpr int kGroups = 6;
  using TCandidateGroups = std::array<std::vector<TKeySigCandidate>, kGroups>;

  using CLocMgr::CLocMgr;

  TKeySignRecord& GetRecord(int n) const;

  // A key of the stave scan from its first min(count, 8) boxes, appended
  // as it is.
  void AddScannedKey(int stave, bool flat, int count, std::span<const TRleRect> boxes);
  // The same from a key code: the low byte the count, bit 9 set for flats.
  void AddKey(int stave, int keyCode, std::span<const TRleRect> boxes);
  // A change to a key without signs: the naturals that cancel the old key,
  // in one box.
  void AddCancellingNaturals(int stave, const TRleRect& naturals);
  // A recogniser's key: it replaces the overlapping keys it beats, or is
  // dropped.
  void AddAccidentals(int stave, bool flat, int count, std::span<const TLocRect> boxes);
  // A recogniser's naturals: joined to the key just right of them, a key of
  // their own (flat kind, no accidentals) when there is none, dropped over
  // a key.
  void AddNaturals(const TKeySigCandidate& candidate);
  void AddCandidate(const TKeySigCandidate& candidate);

  // The page-wide pass: every recogniser over every stave, overlapping
  // candidates thinned, the rest added.
  void Locate();
  // Of candidates of one stave that overlap by 15 % of the narrower, the one
  // with fewer accidentals goes (of equal ones the right one).
  static void ResolveOverlaps(TCandidateGroups& groups);
  // Where a key may open on a stave: the line start, and the right ends of
  // its clefs, barlines and cancelling naturals.
  struct TKeyOpenings {
    int spacing = 0;
    int lineStart = 0;
    std::vector<int> ends;
  };
  // Whether a key whose first sign begins at left opens the stave or a
  // measure: within a clef's room of the line start, or just after one of
  // the ends.
  static bool StandsAtOpening(int left, const TKeyOpenings& openings);
  // Sharp and flat candidates that stand among a measure's notes go.
  static void KeepKeysAtOpenings(TCandidateGroups& groups, const std::vector<TKeyOpenings>& staves);
  // Whether the accidentals of e beyond n's count stand apart from the
  // first ones: then e is two keys and n the first of them.
  static bool HasDetachedTail(const TKeySignRecord& n, const TKeySignRecord& e);

  // The recognisers' runs into a group's room: the candidates written.
  int RunTrebleSharps(std::span<TKeySigCandidate> room);
  int RunTrebleFlats(std::span<TKeySigCandidate> room);
  int RunBassSharps(std::span<TKeySigCandidate> room);
  int RunFlats(std::span<TKeySigCandidate> room);
  int RunCClefSharps(std::span<TKeySigCandidate> room);
  int RunNaturals(std::span<TKeySigCandidate> room);
  // Group g's run, in the order above.
  int RunGroup(int g, std::span<TKeySigCandidate> room);

  // The stem finder's stems on the keys' signs go.
  void RemoveStemsUnderAccidentals();
  // A recogniser's key of fewer than three signs just left of a stem's heads
  // was the heads' own accidentals: it goes.
  void DropWeakNaturalsOnStems();

  void EmitItem(int i, CScoreCursor* cursor, int slot) override;
  void EraseFromMask(CLocPageMask& mask) override;

 private:
  TKeySignRecord& AppendRecord();
  // The openings of every stave of the page.
  std::vector<TKeyOpenings> OpeningsOfPage(const TCandidateGroups& groups) const;
};
