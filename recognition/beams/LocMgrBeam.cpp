// The beam manager's collection of candidates from the stems' end lines, the
// mask erase, the queries and the stem notifications. The clean-up passes
// between collection and hand-over are in LocMgrBeamPasses.

#include "recognition/symbols/LocMgrBeam.h"

#include <algorithm>
#include <stdexcept>

#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocPageMask.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"

CLocMgrBeam::CLocMgrBeam(CLocPage* page) : CLocMgr(page), m_page(page) {}

void CLocMgrBeam::Clear() {
  CLocMgr::Clear();
  m_beams.clear();
  m_beams.shrink_to_fit();
}

CLocBeamPage& CLocMgrBeam::At(int n) {
  if (n < 0 || n >= GetBeamCount()) throw std::invalid_argument("beam index");
  return m_beams[static_cast<size_t>(n)];
}

CLocBeamPage& CLocMgrBeam::GetBeam(int n) { return At(n); }

const CLocBeamPage& CLocMgrBeam::GetBeam(int n) const {
  if (n < 0 || n >= GetBeamCount()) throw std::invalid_argument("beam index");
  return m_beams[static_cast<size_t>(n)];
}

// Removal shifts each later beam down one index, so a reference or index into m_beams from n on no
// longer names the same beam. The call to At is there only for its range check. While m_removals
// is set, the index is logged as it stood at the moment of this removal.
void CLocMgrBeam::RemoveBeam(int n) {
  At(n);
  m_beams.erase(m_beams.begin() + n);
  if (m_removals) m_removals->push_back(n);
}

CLocStave& CLocMgrBeam::StaveOf(int n) const {
  CLocStave* stave = m_page ? m_page->GetStave(n) : nullptr;
  if (!stave) throw CLocExc_BadNumStave(n);
  return *stave;
}

// The passes depend on their order. CollectStems notes how many stems each candidate had before it
// adds more, and DropShortBeams judges by that number. EqualizeBeamThickness settles the stave
// thickness before ReestimateLineCounts and AttachBeamsToStems work with it. The stave loop ends
// at the first empty slot.
void CLocMgrBeam::LocateBeams() {
  if (!m_page) return;
  for (int s = 0; s < CLocPage::kStaveSlots && m_page->GetStave(s); ++s) {
    CLocStave& stave = *m_page->GetStave(s);
    for (int j = 0; j < stave.GetStemCount(); ++j) {
      CLocStem& stem = *stave.GetStem(j);
      if (stem.endSegment[0].valid || stem.endSegment[1].valid) AddStemFragments(stem, &stave.GetParams(), s, j);
    }
  }
  if (m_beams.empty()) return;
  // A failure that leaves a pass ends the clean-up there, and the page fails
  // in its step: beams cleaned only part way would be emitted as found.
  try {
    CollectStems();
    ExtendStemsToHeads();
    MergeCollinearBeams();
    ClipLinesToStems();
    DropShortBeams();
    EqualizeBeamThickness();
    ReestimateLineCounts();
    AttachBeamsToStems();
  } catch (const CLocExc& fault) {
    m_page->NoteFault(fault.GetText());
  }
}

// Each valid end of the stem either joins a candidate already collected or starts one of its own.
void CLocMgrBeam::AddStemFragments(CLocStem& stem, CStaveParams* params, int stave, int index) {
  try {
    const int h = params->GetStaveHeight();
    for (int e = 0; e < 2; ++e) {
      if (!stem.endSegment[static_cast<size_t>(e)].valid) continue;
      const TLocBeamLine& fragment = *stem.GetCheckedEndSegment(e);
      // Candidates are kept in ascending x0, so the search can stop at the first that starts right
      // of this column. With h = 48, a fragment ending at 100 and a stem ending at 96, the limit
      // is 108, or the last page column if that is less.
      const int limit = std::min(std::max(fragment.x1, stem.stemRect.right) + h / 6, m_page->GetPageWidth() - 1);
      bool housed = false;
      for (int j = 0; j < GetBeamCount(); ++j) {
        CLocBeamPage& beam = m_beams[static_cast<size_t>(j)];
        // A candidate that already holds this stem also ends the search, so the stem's other end
        // gets a candidate of its own instead of entering the same one twice.
        if (beam.line.x0 > limit || beam.HasStem(stave, index)) break;
        // A join whose stem the candidate refuses keeps the joined line.
        if (beam.line.Join(fragment, h / 6, params) && beam.AddStem(stave, index, e) >= 0) {
          // Join may have moved x0 to the left, so the candidate is put back in order. After this
          // call the reference beam may name another candidate, hence the immediate break.
          RepositionBeam(j);
          housed = true;
          break;
        }
      }
      if (!housed) AddBeam(fragment, stave, index, e);
    }
  } catch (const CLocExc& fault) {
    // Local to this stem: its end fragments stay out of the beam candidates.
    NoteDroppedElement(fault);
  }
}

void CLocMgrBeam::AddBeam(const TLocBeamLine& segment, int stave, int stem, int end) {
  CLocBeamPage beam(m_page);
  beam.SetLine(segment);
  beam.line.page = m_page;
  beam.crossStaveFlags = *m_page->GetStaveBeamFlags(stave);
  beam.AddStem(stave, stem, end);
  m_beams.push_back(beam);
  RepositionBeam(GetBeamCount() - 1);
}

// Restores the ascending x0 order when only candidate n is out of place. Starts of 10, 40, 70 and
// 25 with n = 3 shift 70 and 40 up one slot, and 25 lands at index 1. The strict comparisons leave
// candidates with equal starts where they are.
void CLocMgrBeam::RepositionBeam(int n) {
  // This has to be a copy, because the shifts below overwrite slot n.
  const CLocBeamPage moving = At(n);
  int i = n;
  while (i > 0 && m_beams[static_cast<size_t>(i - 1)].line.x0 > moving.line.x0) {
    m_beams[static_cast<size_t>(i)] = m_beams[static_cast<size_t>(i - 1)];
    --i;
  }
  if (i == n) {
    while (i + 1 < GetBeamCount() && m_beams[static_cast<size_t>(i + 1)].line.x0 < moving.line.x0) {
      m_beams[static_cast<size_t>(i)] = m_beams[static_cast<size_t>(i + 1)];
      ++i;
    }
  }
  m_beams[static_cast<size_t>(i)] = moving;
}

int CLocMgrBeam::AttachToStem(const CLocBeamPage& beam, CLocStem& stem, int stave, int end) const {
  const TLocBeamLine& line = beam.line;
  const int y = line.GetYAt((stem.stemRect.left + stem.stemRect.right) / 2);
  // The thickness given to the stem is one part the line's own and two parts the stave's: a line
  // of 8 on a stave of 11 gives (8 + 22 + 1) / 3 = 10.
  const int t = (line.thickness + 2 * StaveOf(stave).GetParams().GetWeighted() + 1) / 3;
  return stem.SetEndBeam(y, line.x0, line.x1, t, line.slope, end);
}

void CLocMgrBeam::EraseBeamsFromMask(CLocPageMask* mask) {
  if (!mask) return;
  for (CLocBeamPage& beam : m_beams) {
    if (beam.GetStemCount() == 0) continue;
    try {
      const int count = beam.GetStemCount();
      // Sorts the beam's stems by left edge, so that consecutive entries are neighbours on the
      // page and the bands below join them pair by pair. The new order stays in the beam.
      for (int i = 0; i + 1 < count; ++i) {
        int best = i;
        for (int j = i + 1; j < count; ++j) {
          if (beam.GetLocStem(j)->stemRect.left < beam.GetLocStem(best)->stemRect.left) best = j;
        }
        if (best != i) std::swap(beam.stems[static_cast<size_t>(i)], beam.stems[static_cast<size_t>(best)]);
      }
      const int g = StaveOf(beam.stems[static_cast<size_t>(count - 1)].stave).GetParams().GetWeighted() / 3;
      for (int k = 0; k + 1 < count; ++k) {
        const CLocStem& a = *beam.GetLocStem(k);
        const CLocStem& b = *beam.GetLocStem(k + 1);
        int xa = 0, ya0 = 0, ya1 = 0, xb = 0, yb0 = 0, yb1 = 0;
        // A band is erased only where both neighbours report a beam at their end, widened by g
        // rows above and below. A beam with one stem has no pair and erases nothing.
        if (a.GetEndFirstBeam(beam.stems[static_cast<size_t>(k)].end, 1, xa, ya0, ya1) &&
            b.GetEndFirstBeam(beam.stems[static_cast<size_t>(k + 1)].end, 0, xb, yb0, yb1)) {
          mask->EraseBand(xa, ya0 - g, ya1 + g, xb, yb0 - g, yb1 + g);
        }
      }
    } catch (const CLocExc& fault) {
      // Local to this beam: it stays on the mask, the other beams are erased.
      NoteDroppedElement(fault);
    }
  }
}

// Keeps the stem indexes of the beams in step with the stave's list: after stem 3 goes, an entry
// for stem 5 names stem 4. A beam that loses its last stem here is removed as well.
void CLocMgrBeam::OnStemRemoved(int stave, int stem) {
  for (int i = 0; i < GetBeamCount();) {
    CLocBeamPage& beam = m_beams[static_cast<size_t>(i)];
    bool lost = false;
    for (int n = 0; n < beam.GetStemCount();) {
      TLocBeamStem& entry = beam.stems[static_cast<size_t>(n)];
      if (entry.stave == stave && entry.stem == stem) {
        beam.RemoveStem(n);
        lost = true;
        continue;
      }
      if (entry.stave == stave && entry.stem > stem) --entry.stem;
      ++n;
    }
    if (lost && beam.GetStemCount() == 0) {
      RemoveBeam(i);
    } else {
      ++i;
    }
  }
}

// Entries past the insertion point move up by one. At the point itself byBottomEnd decides:
// inserting at 3 with a nonzero value leaves an entry for stem 3 at end 0 alone, while one at end
// 1 becomes 4. With 0, both become 4.
void CLocMgrBeam::OnStemInserted(int stave, int stem, int byBottomEnd) {
  for (CLocBeamPage& beam : m_beams) {
    for (int n = 0; n < beam.GetStemCount(); ++n) {
      TLocBeamStem& entry = beam.stems[static_cast<size_t>(n)];
      if (entry.stave != stave) continue;
      if (entry.stem > stem || (entry.stem == stem && (byBottomEnd == 0 || entry.end == 1))) ++entry.stem;
    }
  }
}

void CLocMgrBeam::ResolveMinorityEnds() {
  for (CLocBeamPage& beam : m_beams) {
    try {
      int stave = 0, end = 0;
      beam.GetMajorityStaveAndEnd(stave, end);
      for (int n = 0; n < beam.GetStemCount(); ++n) {
        const TLocBeamStem& entry = beam.stems[static_cast<size_t>(n)];
        if (entry.end != end) beam.GetLocStem(n)->CountEndBeams(entry.end, &StaveOf(entry.stave).GetParams());
      }
    } catch (const CLocExc& fault) {
      // Local to this beam: its minority ends keep their counts.
      NoteDroppedElement(fault);
    }
  }
}

int CLocMgrBeam::GetBeamStart(int n, int out[2]) const {
  if (n < 0 || n >= GetBeamCount()) return -1;
  out[0] = m_beams[static_cast<size_t>(n)].line.x0;
  out[1] = m_beams[static_cast<size_t>(n)].line.y0;
  return 0;
}

int CLocMgrBeam::GetBeamEnd(int n, int out[2]) const {
  if (n < 0 || n >= GetBeamCount()) return -1;
  out[0] = m_beams[static_cast<size_t>(n)].line.x1;
  out[1] = m_beams[static_cast<size_t>(n)].line.y1;
  return 0;
}

CStaveParams* CLocMgrBeam::GetBeamStaveParams(int n) {
  CLocBeamPage& beam = At(n);
  try {
    // The result is not used. The call stands before stems[0] is read so that a CLocExc from it
    // leads to the first stave instead.
    beam.GetLocStem(0);
    return &m_page->GetOrCreateStave(beam.stems[0].stave).GetParams();
  } catch (const CLocExc&) {
    // Local to this beam: without a stave of its own it is measured on the first one.
    return &m_page->GetOrCreateStave(0).GetParams();
  }
}

int CLocMgrBeam::CountBeamsOfStave(int stave) const {
  int count = 0;
  for (const CLocBeamPage& beam : m_beams) {
    int s = -1, end = 0;
    // A beam without stems keeps s at -1 and so counts for no real stave.
    if (beam.GetStemCount() > 0) beam.GetMajorityStaveAndEnd(s, end);
    count += s == stave;
  }
  return count;
}
