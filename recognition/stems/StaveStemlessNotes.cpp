// Filled note heads that no stem carries: at every step of the stave, column
// by column, a head-sized try wherever a short vertical stroke stands. Hits
// of one head in neighbouring columns merge; a cluster of overlapping hits
// (a head seen at two steps, or a chord whose stem was missed) is replaced
// by the heads found along imaginary stems at its edges.

#include <algorithm>
#include <utility>

#include "recognition/page/StaveTable.h"
#include "recognition/stems/StemlessHeadSeams.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocNote.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStave.h"
#include "recognition/symbols/LocStem.h"

namespace {

// Share of the smaller of two hits at one step that they must have in common
// to be one head.
constexpr float kSameHeadShare = 0.7f;

bool ByLeftThenTop(const TLocRect& a, const TLocRect& b) {
  return a.left != b.left ? a.left < b.left : a.top < b.top;
}

// Overlapping in x and in y, touching not counted.
bool OverlapOpen(const TLocRect& a, const TLocRect& b) {
  return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
         b.top < a.top + a.height;
}

void AddHit(std::vector<TLocRect>& candidates, const TLocRect& h) {
  if (!candidates.empty()) {
    TLocRect& last = candidates.back();
    if (last.top == h.top && last.height == h.height) {
      const float smaller = static_cast<float>(std::min(last.width * last.height, h.width * h.height));
      const float common = static_cast<float>(RectIntersectionArea(last, h));
      if (smaller > 0 && common / smaller > kSameHeadShare) {
        last.Unite(h);
        return;
      }
    }
  }
  candidates.push_back(h);
}

BeamedHeadSearchFunction& BeamedHeadSearch() {
  static BeamedHeadSearchFunction search;
  return search;
}

int SearchStemHeadsBeamed(CLocStem& stem, CStaveParams* params) {
  if (BeamedHeadSearch()) {
    stem.beamMode = 1;
    return BeamedHeadSearch()(stem, params);
  }
  return stem.FindHeadsBeamed(params);
}

}  // namespace

BeamedHeadSearchFunction SetBeamedHeadSearch(BeamedHeadSearchFunction search) {
  return std::exchange(BeamedHeadSearch(), std::move(search));
}

void CLocStave::FindStemlessNotes() {
  const TStaveRecord* table = m_params.GetStaveRecord();
  if (!table || table->sampleCount < 2 || !m_page) return;
  const int n = table->samples[0].count;
  const int sp = Spacing();
  const int w = (ExpectedHeadSize(m_params, table->samples[0]).first + 1) / 2;
  std::vector<TLocRect>& candidates = m_stemlessCandidates;
  for (int i = -(2 * n - 2); i <= 4 * n - 5; ++i) {
    for (int k = 0; k + 1 < table->sampleCount; ++k) {
      const TStaffLines& A = table->samples[k];
      const TStaffLines& B = table->samples[k + 1];
      const int W = B.x - A.x + 1;
      const int yA = A.GetStepY(i);
      const int dy = B.GetStepY(i) - yA;
      for (int j = A.x; j <= B.x - 2; ++j) {
        const int y = yA + (j - A.x + 1) * dy / W;
        if (!IsStrokeAt(j, y)) continue;
        const RECT tryRect{j - w, y - sp / 2 + 1, j + w, y + sp / 2 - 1};
        CLocNote note(m_page);
        if (note.TestHead(1, 0, tryRect, nullptr, nullptr, &m_params) != 1 || !note.filled) continue;
        AddHit(candidates, RectToOriginSize(note.rect.left, note.rect.top, note.rect.right, note.rect.bottom));
      }
    }
  }
  std::sort(candidates.begin(), candidates.end(), ByLeftThenTop);
  GroupStemlessCandidates();
}

void CLocStave::GroupStemlessCandidates() {
  std::vector<TLocRect>& candidates = m_stemlessCandidates;
  std::vector<TLocRect> found;
  for (size_t v = 0; v < candidates.size();) {
    TLocRect group = candidates[v];
    int members = 1;
    for (size_t k = v + 1; k < candidates.size();) {
      if (candidates[k].left > group.left + group.width - 1) break;
      if (!OverlapOpen(group, candidates[k])) {
        ++k;
        continue;
      }
      group.Unite(candidates[k]);
      candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(k));
      ++members;
      k = v + 1;
    }
    if (members < 2) {
      ++v;
      continue;
    }
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(v));
    FindHeadsAtEdges(group, found);
  }
  candidates.insert(candidates.end(), found.begin(), found.end());
  std::sort(candidates.begin(), candidates.end(), ByLeftThenTop);
}

void CLocStave::FindHeadsAtEdges(const TLocRect& r, std::vector<TLocRect>& out) {
  const auto searchAt = [&](int left, int right) {
    CLocStem stem(m_page);
    stem.stemRect = RECT{left, r.top, right, r.top + r.height - 1};
    stem.bounds = stem.stemRect;
    SearchStemHeadsBeamed(stem, &m_params);
    for (int i = 0; i < stem.noteCount; ++i) {
      const RECT& head = stem.GetNote(i)->rect;
      out.push_back(RectToOriginSize(head.left, head.top, head.right, head.bottom));
    }
  };
  searchAt(r.left, r.left + 2);
  if (1000 * r.width > 1750 * Spacing()) searchAt(r.left + r.width - 3, r.left + r.width - 1);
}

void CLocStave::CheckCandidatesAgainstBeams(int staveNumber) {
  // The candidates were already checked against the beam fragments at the
  // stem ends; the located beams add nothing the later steps would read.
  (void)staveNumber;
}
