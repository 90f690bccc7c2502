// Stave detection: the page analysis that finds the five-line staves of a
// page and writes them into the page's stave table.

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "app/progress/WorkerRequests.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"
#include "recognition/staves/PageAngle.h"
#include "recognition/staves/StaveCandidate.h"
#include "recognition/staves/StaveDetection.h"
#include "recognition/staves/SystemDetection.h"

namespace {

// Turns line seeds into accepted stave records in three stages. DetectStaves cleans the seed list
// by alternately growing ends, dropping short seeds and merging, then hands it to AssembleStaves.
// That walks down the seeds, builds a candidate at each possible top line, refines its two ends
// and lets AcceptStave copy it into the page's table. Only then do the steps that need the whole
// table run: line refinement, systems, overlaps and skew. The staves reach the caller through
// m_page.staveTable.
constexpr int kStarts = 0;
constexpr int kEnds = 1;
constexpr int kLeftSide = 0;
constexpr int kRightSide = 1;
constexpr int kBothEnds = 3;
// RefineStaveEnd compares its method argument with plain 0 and 1, so these values must stay in
// step with it.
constexpr int kProfileMethod = 0;
constexpr int kColumnMethod = 1;
constexpr int kEndProfileValues = 1250;
constexpr int kRefinePasses = 5;

}  // namespace

CStaveDetection::CStaveDetection(TPageState& page) : m_page(page) {}

CStaveDetection::~CStaveDetection() = default;

EStepResult CStaveDetection::DetectStaves(CJobProgress progress) {
  CProgressStage stage(progress, 2);
  m_candidates.assign(kCandidateStore, TStaveCandidate{});
  m_endProfile.assign(kEndProfileValues, 0);
  auto seeds = std::make_unique<TLineSeedList>();
  EStepResult result = EStepResult::kFailed;
  if (CollectLineSeeds(*seeds) >= 1) {
    ExtendSeedEnds(*seeds, kBothEnds);
    // A stave no wider than the narrowest kept keeps its seeds, however
    // long the other staves' lines are.
    const int narrowest = m_page.bitmap.width / 8;
    DropShortSeeds(*seeds, seeds->meanLength / 8, narrowest);
    MergeSeeds(*seeds);
    ExtendSeedEnds(*seeds, kBothEnds);
    ExtendSeedEnds(*seeds, kBothEnds);
    const int mean = seeds->meanLength;
    const int width = m_page.bitmap.width;
    // The longer the mean seed, the stricter the cut. At width 2400, a mean of 1000 drops seeds up
    // to 200, 1500 up to 500 and 1800 up to 900, while off-centre seeds need only exceed 300 in
    // the last two cases.
    DropShortSeeds(*seeds, mean < width / 2 ? mean / 5 : (mean < 2 * width / 3 ? mean / 3 : mean / 2), narrowest);
    FilterSeedsBySpacing(*seeds);
    if (stage.Step() == EProgress::kContinue) {
      // The returned count is not looked at: a page searched to the end without an accepted stave
      // is still done, and foundNoStaves tells the difference.
      AssembleStaves(*seeds, progress);
      result = progress.IsCancelled() ? EStepResult::kFailed : EStepResult::kDone;
    }
  }
  if (result == EStepResult::kDone) stage.Step();
  m_page.staveTable->current = 0;
  // A cancelled search has not found the page empty.
  m_page.foundNoStaves = !progress.IsCancelled() && m_page.staveTable->count == 0;
  // Swapping with a temporary gives the memory back, which clear() would not do.
  std::vector<TStaveCandidate>().swap(m_candidates);
  std::vector<uint16_t>().swap(m_endProfile);
  return result;
}

int CStaveDetection::AssembleStaves(TLineSeedList& seeds, CJobProgress progress) {
  TStaveTable& table = *m_page.staveTable;
  m_candidates.assign(kCandidateStore, TStaveCandidate{});
  table = TStaveTable{};
  int stave = 1;
  int reference = 0;
  // A step a seed, then one for the staves' lines and one for the systems.
  CProgressStage stage(progress, seeds.count + 2);
  int stepped = 0;
  // The last start leaves three seeds, itself included: with 5 seeds count is 6 and i ends at 3.
  // The bounds are read anew each round because BuildStaveCandidate may change the list.
  for (int i = 1; seeds.Seeds() >= 3 && i < seeds.count - 2; ++i) {
    if (stage.Step(i - stepped) == EProgress::kStop) return 0;
    stepped = i;
    // Skips seeds less than about three quarters of sixth below the last candidate's reference
    // row. With sixth at 40 and reference at 500, the next start is at row 530 or lower; reference
    // 0 puts the same margin at the page top.
    if (seeds.entries[i].y < reference + m_page.sixth - m_page.sixth / 4) continue;
    TStaveCandidate candidate;
    const int lines = BuildStaveCandidate(1, i, candidate, seeds);
    if (lines == 0) continue;

    // RefineStaveEnd starts from the first cluster and moves the line ends, so the clusters are
    // rebuilt after each follow or refinement before anything reads them again.
    ClusterLineEnds(candidate, kStarts);
    ClusterLineEnds(candidate, kEnds);
    NormaliseStaveLines(candidate, true);
    FollowLineEnds(candidate, kLeftSide);
    ClusterLineEnds(candidate, kStarts);
    FollowLineEnds(candidate, kRightSide);
    ClusterLineEnds(candidate, kEnds);
    NormaliseStaveLines(candidate, false);
    const bool leftSettled = RefineStaveEnd(candidate, kProfileMethod, kLeftSide);
    FollowLineEnds(candidate, kLeftSide);
    ClusterLineEnds(candidate, kStarts);
    const bool rightSettled = RefineStaveEnd(candidate, kProfileMethod, kRightSide);
    FollowLineEnds(candidate, kRightSide);
    ClusterLineEnds(candidate, kEnds);
    NormaliseStaveLines(candidate, false);
    ClusterLineEnds(candidate, kStarts);
    ClusterLineEnds(candidate, kEnds);

    // The left end until it settles or stops moving.
    auto leftPasses = [&](bool follow, int method) {
      for (int pass = 0; pass < kRefinePasses; ++pass) {
        const int before = candidate.starts[0].x;
        if (follow) FollowLineEnds(candidate, kLeftSide);
        const bool settled = RefineStaveEnd(candidate, method, kLeftSide);
        ClusterLineEnds(candidate, kStarts);
        if (settled || candidate.starts[0].x == before) break;
      }
    };
    if (!leftSettled) leftPasses(true, kProfileMethod);
    leftPasses(false, kColumnMethod);
    auto rightPasses = [&](bool follow, int method) {
      for (int pass = 0; pass < kRefinePasses; ++pass) {
        if (follow) FollowLineEnds(candidate, kRightSide);
        const bool settled = RefineStaveEnd(candidate, method, kRightSide);
        ClusterLineEnds(candidate, kEnds);
        if (settled) break;
      }
    };
    if (!rightSettled) rightPasses(true, kProfileMethod);
    rightPasses(false, kColumnMethod);

    // stave runs one ahead of table.count, so this holds only when the table is full and yet
    // another candidate was built.
    if (stave > kMaxStaves) {
      // Told once; the staves found so far stay.
      WorkerMessageBox("This version recognize up to " + std::to_string(kMaxStaves) + " staves on page.", "WARNING");
      break;
    }
    // A rejected candidate leaves stave as it is, so the next one overwrites this slot.
    m_candidates[static_cast<size_t>(stave)] = candidate;
    NormaliseStaveLines(candidate, false);
    if (AcceptStave(table, candidate)) {
      ++stave;
      // Together with the loop's own increment this steps past the accepted lines: five lines from
      // seed 3 continue at seed 8.
      i += lines - 1;
    }
    // Set after a rejection too, so seeds close below a rejected start are not tried. The clamp
    // keeps the index on the last seed when i has run past the list.
    reference = seeds.entries[std::min(i, seeds.count - 1)].y;
  }

  // Pays the steps the loop did not reach, so the stage adds up to seeds.count + 2 wherever the
  // loop ended.
  if (stage.Step(seeds.count - stepped) == EProgress::kStop) return 0;
  RefineStaveLines(table);
  if (stage.Step() == EProgress::kStop) return 0;
  CSystemDetection systemDetection(m_page);
  const EStepResult systems = systemDetection.DetectSystems(progress);
  if (stage.Step() == EProgress::kStop) return 0;
  RemoveSampleOverlaps();
  table.skew = EstimatePageSkew();
  systemDetection.SplitSystemsAtGaps();
  return systems == EStepResult::kDone ? table.count : 0;
}

bool CStaveDetection::AcceptStave(TStaveTable& table, const TStaveCandidate& candidate) {
  if (table.count >= kMaxStaves || candidate.LineCount() <= 0) return false;
  TStaveRecord record{};
  const int spacing = candidate.spacing;
  record.lineSpacing = spacing;
  // Takes the cluster with more lines, and on a tie the inner one: two lines starting at 100 and
  // two at 120 give 120.
  auto pick = [](const TEndCluster* clusters) {
    return clusters[0].lines > clusters[1].lines ? clusters[0].x : clusters[1].x;
  };
  record.xStart = pick(candidate.starts);
  record.xEnd = pick(candidate.ends);
  if (record.xEnd - record.xStart < m_page.bitmap.width / 8) return false;

  int words = 0;
  for (int slot = candidate.firstSlot; slot < candidate.endSlot; ++slot) {
    words = std::max(words, candidate.lines[slot].PointWords());
  }
  // PointWords is twice the number of points, so four points give depth 2 and 5 samples; eight or
  // more give depth 4 and 9 samples.
  const int depth = words > 15 ? 4 : (words < 4 ? 1 : words / 4);
  const int n = 2 * depth + 1;
  const int step = (record.xEnd - record.xStart) >> depth;
  std::vector<int> xs(static_cast<size_t>(n));
  // Offsets double away from each end, so samples lie densest there. A width of 1600 at depth 4
  // gives 0, 100, 200, 400, 800, 1200, 1400, 1500 and 1600 from the start.
  for (int k = 0; k < depth; ++k) {
    const int offset = k == 0 ? 0 : step << (k - 1);
    xs[static_cast<size_t>(k)] = record.xStart + offset;
    xs[static_cast<size_t>(n - 1 - k)] = record.xEnd - offset;
  }
  xs[static_cast<size_t>(depth)] = (xs[static_cast<size_t>(depth - 1)] + xs[static_cast<size_t>(depth + 1)]) / 2;

  const int lines = std::min(candidate.LineCount(), kMaxStaffLines);
  // Lines nearer than this, or crossing, reject the whole candidate: spacing 20 and unit 3 give 6
  // rows.
  const int closest = std::min((spacing + 1) / 2, 2 * m_page.unit);
  for (int k = 0; k < n; ++k) {
    TStaffLines& sample = record.samples[k];
    sample.x = xs[static_cast<size_t>(k)];
    sample.count = lines;
    for (int l = 0; l < lines; ++l) {
      const TLineTrace& line = candidate.lines[candidate.firstSlot + l];
      // The outermost samples use each line's own end point, even where that line stops short of
      // or beyond the stave's end.
      sample.y[l] = k == 0 ? line.FirstY() : (k == n - 1 ? line.LastY() : LineYAt(sample.x, line));
      if (l > 0 && sample.y[l] - sample.y[l - 1] < closest) return false;
    }
  }

  // Inner samples on solid black are a picture, not a stave.
  int blocks = 0;
  std::vector<uint16_t> profile;
  for (int k = 1; k + 1 < n; ++k) {
    const TStaffLines& sample = record.samples[k];
    const int staveHeight = sample.y[lines - 1] - sample.y[0];
    if (staveHeight > 1999) return false;
    TRleRect window;
    // The window reaches at most one stave height to either side and never past the neighbouring
    // samples.
    window.Set(std::max(xs[static_cast<size_t>(k - 1)], sample.x - staveHeight), sample.y[0],
               std::min(xs[static_cast<size_t>(k + 1)], sample.x + staveHeight), sample.y[lines - 1]);
    m_page.rleImage.ClipRleRectToPage(window);
    if (window.IsEmpty()) continue;
    profile.assign(static_cast<size_t>(window.right - window.left), 0);
    int min = 0, max = 0, mean = 0, sum = 0;
    m_page.rleImage.GetColumnProfile(window, min, max, mean, profile.data(), &sum);
    const int64_t area = static_cast<int64_t>(window.right - window.left) * (window.bottom - window.top);
    // More than nine tenths black counts as a block; 64 bits keep the products from overflowing.
    if (static_cast<int64_t>(sum) * 10 > area * 9) ++blocks;
  }
  // Of 9 samples, 5 of the 7 inner ones must be blocks to reject; with 5 or 3 samples a single
  // block is enough.
  if (blocks > 0 && blocks >= n - 4) return false;

  record.sampleCount = n;
  // The table is first touched here, so a rejected candidate leaves no trace in it.
  table.staves[table.count] = record;
  ++table.count;
  table.current = table.count;
  return true;
}
