#pragma once
// The beam manager: it joins the beam lines traced at the stems' ends into
// the beams of the page, offers every stem to every beam within reach,
// completes stems too short to reach their heads, merges and prunes the
// beams, evens out the beam thickness, attaches each beam to its stems and
// at the end of the page hands every beam with its stems to the page
// builder. It follows the stems the page removes and inserts, answers the
// beam queries of other page steps and erases the beams from the working
// mask. Its candidates never become items of the base: they live in their
// own array, ordered by the left end of their lines.

#include <vector>

#include "recognition/page/LocRect.h"
#include "recognition/symbols/BeamCandidate.h"
#include "recognition/symbols/LocMgr.h"

class CLocStave;
class CLocStem;
class CStaveParams;

class CLocMgrBeam : public CLocMgr {
 public:
  explicit CLocMgrBeam(CLocPage* page);

  void Clear() override;
  // The beams of the whole page, located once per page.
  void Sort() override { LocateBeams(); }
  // Every beam of two stems or more becomes a beam of the page builder and
  // its stems chords on it; the others are dropped and their stems' beam
  // counts at that end cleared.
  void EmitAll(CScoreCursor* cursor, int slot) override;
  // Each beam erased between its neighbouring stems.
  virtual void EraseBeamsFromMask(CLocPageMask* mask);

  void LocateBeams();
  // Told before stem `stem` leaves stave `stave`, and after one was
  // inserted at that index.
  void OnStemRemoved(int stave, int stem);
  void OnStemInserted(int stave, int stem, int byBottomEnd);
  // The stems that hold a beam by the other end than most of its stems
  // recount their beam lines at their own end.
  void ResolveMinorityEnds();
  // (x0, y0), respectively (x1, y1), of candidate n's line: 0, or -1 with
  // nothing written for no candidate.
  int GetBeamStart(int n, int out[2]) const;
  int GetBeamEnd(int n, int out[2]) const;
  // The parameters of the stave of candidate n's first stem, of stave 0 for
  // a candidate without stems; std::invalid_argument for no candidate.
  CStaveParams* GetBeamStaveParams(int n);

  int GetBeamCount() const { return static_cast<int>(m_beams.size()); }
  // The candidates most of whose stems stand on the stave.
  int CountBeamsOfStave(int stave) const;
  // std::invalid_argument for no candidate.
  CLocBeamPage& GetBeam(int n);
  const CLocBeamPage& GetBeam(int n) const;

  // The collection: both end lines of a stem joined to a candidate that
  // takes the stem, or each a new candidate; the array kept ordered by x0.
  void AddStemFragments(CLocStem& stem, CStaveParams* params, int stave, int index);
  void AddBeam(const TLocBeamLine& segment, int stave, int stem, int end);
  void RepositionBeam(int n);

  // The clean-up passes, in the order LocateBeams runs them.
  void CollectStems();
  void ExtendStemsToHeads();
  void MergeCollinearBeams();
  void ClipLinesToStems();
  void DropShortBeams();
  void EqualizeBeamThickness();
  void ReestimateLineCounts();
  void AttachBeamsToStems();

  // A filled head on the side the beam end calls for that no wide beam
  // claims.
  bool HasUsableHead(int end, const CLocStem& stem, CLocStave* stave);
  // The stem rectangle stretched to the nearest filled head beyond its end
  // (below it for below = 1); empty when there is none.
  TLocRect FindHeadBeyondStem(int stave, int stem, int below);
  // The stems of the stave whose widened rectangles meet r (at most 15).
  int CollectOverlappingStems(TLocRect r, int stave, int out[15]);
  // Stem `stem` stretched to r, swallowing the stems r largely covers: true
  // when one was removed.
  bool ExtendStem(int stave, int stem, TLocRect& r, int mode);
  bool IsInnerBeam(const CLocBeamPage& r, const CLocBeamPage& s) const;
  // Two candidates sharing stems: the outer line takes the inner one's
  // stems; which names the one to drop (1 the first).
  bool MergeSharedBeams(CLocBeamPage& f, CLocBeamPage& g, int& which);
  void ExtendLineToStems(CLocBeamPage& beam);

 private:
  CLocStave& StaveOf(int n) const;
  CLocBeamPage& At(int n);
  void RemoveBeam(int n);
  // The stem's beam attachment for a candidate's stem entry: 1 when it
  // takes the beam.
  int AttachToStem(const CLocBeamPage& beam, CLocStem& stem, int stave, int end) const;
  bool ExtendStemToHead(CLocBeamPage& beam, int entry);

  CLocPage* m_page;
  std::vector<CLocBeamPage> m_beams;
  // While set, the indices of the candidates removed, in order.
  std::vector<int>* m_removals = nullptr;
};
