/*
 * Holds the symbol steps of a page, which work on one shared TSymbolRun reached through the stage
 * context. Each step hands its work to a reader or to the page object and returns kNext, so
 * results pass from step to step through the run and the page, not through the outcome. The order
 * matters: key codes and extents feed the time signatures and clef changes, the transition buffers
 * feed the stem search, and the zone starts serve the later dropping of stems before the first
 * measure. A separate function describes a page as text, with counts per stave and per kind of
 * symbol.
 */
#include "recognition/pipeline/LocPageSequence.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "recognition/classifiers/MultiRestCheck.h"
#include "recognition/clefs/ClefReader.h"
#include "recognition/clefs/StartClefs.h"
#include "recognition/longmarks/LocLongMarks.h"
#include "recognition/longmarks/LocPageLateSteps.h"
#include "recognition/page/PageState.h"
#include "recognition/page/RecogJob.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/SymbolRun.h"
#include "recognition/signatures/KeySignatureReader.h"
#include "recognition/signatures/MeasureStartKeys.h"
#include "recognition/signatures/TimeSignatureReader.h"
#include "recognition/signs/DynamicsPass.h"
#include "recognition/staves/StaveZones.h"
#include "recognition/stems/DotFinder.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"

namespace {

// The slot of the symbol driver's emission.
constexpr int kEmitSlot = 0;

// The vertical-line scans of every zone of stave n, then the coda and segno
// search at the start of each. Without intervals of its own the driver
// makes one section of the whole stave. Returns where the stave's first
// zone begins, 0 when it has none.
int RunStaveSteps(TPageState& state, TStaveTable& staves, int n, std::span<uint16_t> zoneProfile,
                  std::span<uint16_t> strokeProfile) {
  CLocPage& page = *state.locPage;
  TStaveContext context;
  context.staves.current = &staves.staves[n];
  // A neighbour is set only where the table has one: the first stave gets no previous, the last no
  // next.
  if (n > 0) context.staves.previous = &staves.staves[n - 1];
  if (n + 1 < staves.count) context.staves.next = &staves.staves[n + 1];
  // The search begins at the stave above; a negative answer means that there is none, and
  // previousUnmarked stays unset.
  const int unmarked = n > 0 ? PreviousStaveSkippingOssias(staves, n - 1) : -1;
  if (unmarked >= 0) context.staves.previousUnmarked = &staves.staves[unmarked];
  context.zoneProfile = zoneProfile;
  context.strokeProfile = strokeProfile;
  // The table keeps its own note of the stave in work, set here before any zone is computed. At
  // the ends these indices lie outside the table: previous is -1 for the first stave, next equals
  // count for the last.
  staves.previous = n - 1, staves.current = n, staves.next = n + 1;
  staves.currentRecord = &staves.staves[n];
  const TStaveSections sections;
  const CStaveZoneFinder zoneFinder(state);
  std::vector<TStaveZones> zones;
  for (int k = sections.first; k <= sections.count; ++k) {
    TStaveZones section;
    TStaffLines left, right;
    // The first section that fails ends the search, but the sections found before it are still
    // scanned.
    if (!zoneFinder.ComputeSectionZones(k, context.staves, left, right, &section, sections)) break;
    zones.push_back(section);
  }
  // Every section is scanned before the first is examined, so the two loops are not to be merged
  // without checking what the examination reads.
  for (const TStaveZones& section : zones) page.ScanMeasure(context, section, n);
  int scanEnd = 0;
  for (const TStaveZones& section : zones) {
    page.ExamineMeasure(*context.staves.current, section.above, zoneProfile, scanEnd, n);
  }
  int start = zones.empty() ? 0 : zones.front().inside.left;
  // The leftmost start wins, whatever the order of the sections: lefts of 120 and 90 return 90.
  for (const TStaveZones& section : zones) start = std::min(start, static_cast<int>(section.inside.left));
  return start;
}

// Slot 0 of the measure table: the stave's clef and key, the clef box and
// the boxes of the key's signs.
void KeepStartInMeasureTable(TSymbolRun& run, int n, int clef, int key, const TRleRect& clefBox,
                             const std::array<TRleRect, 8>& signs) {
  if (run.measures.empty() || n >= static_cast<int>(run.map.size())) return;
  const int r = run.map[static_cast<size_t>(n)].row;
  // A negative row means that the stave has no place in the measure table.
  if (r < 0) return;
  TMeasureSlot& slot = run.measures.front();
  slot.values[0][static_cast<size_t>(r)] = static_cast<int16_t>(clef);
  slot.values[1][static_cast<size_t>(r)] = static_cast<int16_t>(key);
  auto& boxes = slot.rows[static_cast<size_t>(r)];
  boxes[0] = clefBox;
  // The low byte of the key is its number of signs. Box 0 belongs to the clef, so three signs fill
  // boxes 1 to 3; the limit of kMeasureRowBoxes - 2 leaves the last box of the row untouched.
  const int count = std::min(key & 0xFF, kMeasureRowBoxes - 2);
  for (int k = 0; k < count; ++k) boxes[static_cast<size_t>(k + 1)] = signs[static_cast<size_t>(k)];
}

// The key signature after each stave's start clef (or from the stave's
// line start when it has none) into the key-signature manager. Each stave
// leaves its key code and 9 extents: extent k ends after k signs of its
// key, where a time signature may begin.
void ScanStartKeySignatures(TSymbolRun& run) {
  TPageState& state = run.state;
  const TStaveTable& staves = run.staves;
  const int count = run.count;
  std::vector<TRleRect>& extents = run.keyExtents;
  std::vector<int>& keys = run.keyCodes;
  CLocPage& page = run.page;
  // Both lists get their full size at once, so a stave skipped below still has its entries: key
  // code 0 and nine default extents. Stave n owns the extents from n * 9 to n * 9 + 8.
  extents.assign(static_cast<size_t>(count) * 9, TRleRect{});
  keys.assign(static_cast<size_t>(count), 0);
  for (int n = 0; n < count; ++n) {
    const TStaveRecord& stave = staves.staves[n];
    if (stave.sampleCount < 1) continue;
    RECT clef{};
    const int code = StartClefOf(state, n, clef);
    std::array<TRleRect, 8> row{};
    if (code != 0) {
      row[0].Set(clef.left, clef.top, clef.right, clef.bottom);
    } else {
      const TStaffLines& first = stave.samples[0];
      // Without a clef the search starts from a box of no width at the stave's first sample,
      // reaching from its first line to its fifth.
      row[0].Set(first.x, first.GetLineY(0), first.x, first.GetLineY(4));
    }
    // Copied before the reader runs, because row goes in holding the start box and is used
    // afterwards as the boxes of the signs.
    const TRleRect start = row[0];
    const int key = CKeySignatureReader(state).ScanKeySignature(true, code, row, stave);
    if (key != 0) page.keySigns.AddKey(n, key, row);
    keys[static_cast<size_t>(n)] = key;
    KeepStartInMeasureTable(run, n, code, key, start, row);
    const int signs = key & 0xFF;
    for (int k = 0; k < 9; ++k) {
      TRleRect& extent = extents[static_cast<size_t>(n * 9 + k)];
      extent = start;
      // Past the key's last sign the extent stops growing. With two signs, extent 0 is the start
      // box alone, extent 1 ends at the right of row[0], and extents 2 to 8 all end at the right
      // of row[1].
      const int last = std::min(k, signs) - 1;
      if (last >= 0 && last < 8) extent.right = row[static_cast<size_t>(last)].right;
    }
  }
}

// Where each stave's music starts: past its line start, the clef the start
// search found and the extents of its key and time signature.
std::vector<int> MusicStarts(const TPageState& state, const TStaveTable& staves, int count,
                             const std::vector<TRleRect>& extents) {
  std::vector<int> starts(static_cast<size_t>(count), 0);
  const CLocMgrClef& clefs = state.locPage->clefs;
  for (int n = 0; n < count; ++n) {
    const size_t i = static_cast<size_t>(n);
    int start = staves.staves[n].xStart;
    const std::vector<int>& codes = state.startClefCodes;
    // The clefs count only for a stave whose start search gave a code; any other begins at its
    // line start or after its extents.
    if (i < codes.size() && codes[i] != 0) {
      for (int k = 0; k < clefs.GetCount(); ++k) {
        // Every clef the manager holds for the stave is looked at and the rightmost one wins, so a
        // clef further along the stave would push the start out to it.
        if (clefs.GetItem(k)->stave == n) start = std::max(start, static_cast<int>(clefs.GetItem(k)->rect.right));
      }
    }
    // The stave's nine extents, cut off at the end of the list: stave 2 reads entries 18 to 26.
    // Default extents of a skipped stave cannot pull the start left, since only a larger value
    // replaces it.
    for (size_t k = i * 9; k < std::min(extents.size(), (i + 1) * 9); ++k) {
      start = std::max(start, static_cast<int>(extents[k].right));
    }
    starts[i] = start;
  }
  return starts;
}

}  // namespace

// Works out two widths from the height of the stave at its first sample, or from the line spacing
// when that sample has fewer than three lines. A height of 64 gives w1 = 80 / 32 + 66 / 4 = 2 + 16
// = 18 and w2 = 72 / 16 + 66 / 4 = 4 + 16 = 20. A spacing of 16 gives w1 = 16 + 8 = 24 and w2 = 16
// + 4 = 20. All divisions drop the remainder.
TStaveSeeds StaveSeedWidths(const TStaveRecord& stave) {
  const TStaffLines& first = stave.samples[0];
  // The clamp keeps lines - 1 a valid index into the line positions, whatever count the sample
  // carries.
  const int lines = std::clamp(first.count, 0, kMaxStaffLines);
  int w1 = 0, w2 = 0;
  if (lines > 2) {
    const int H = first.y[lines - 1] - first.y[0];
    w1 = (H + 16) / 32 + (H + 2) / 4;
    w2 = (H + 8) / 16 + (H + 2) / 4;
  } else {
    const int s = stave.lineSpacing;
    w1 = s + (s + 1) / 2;
    w2 = s + (s + 2) / 4;
  }
  // Each is held in a byte.
  return {static_cast<uint8_t>(w1), static_cast<uint8_t>(w2)};
}

namespace symbolstep {

namespace {

constexpr EStageOutcome kNext = EStageOutcome::kNext;

// The symbol steps run between the stage that opens the run and the one
// that ends it.
TSymbolRun& RunOf(TPageStageContext& context) { return *context.symbols; }

// The clef step with the page's dot finder for the bass clef's dots.
CClefReader ClefReaderOf(TPageState& page) {
  // The finder is captured by value, so the returned reader does not hang on a local of this
  // function.
  return CClefReader(page, [dots = CDotFinder(page)](const TRleRect& search, std::span<uint16_t> profile,
                                                      std::span<int16_t> edges, int f, int u, int m, TRleRect& dot) {
    return dots.FindDot(search, profile, edges, f, u, m, dot);
  });
}

}  // namespace

EStageOutcome DynamicsPass(TPageStageContext& context) {
  TSymbolRun& run = RunOf(context);
  CDynamicsPass(context.page).RunDynamicsPass(&run.bitmap, run.staves, run.progress);
  // The buffers are sized from the zone profile and kept in the run; StaveScans hands them to the
  // stem search, so this step must come before it.
  run.transitions = run.page.PrepareTransitionBuffers(run.zoneProfile.size());
  return kNext;
}

EStageOutcome StartClefs(TPageStageContext& context) {
  ClefReaderOf(context.page).LocateStartClefs(RunOf(context).staves);
  return kNext;
}

// Fills the key codes and extents that TimeSignatures and ClefChanges take from the run.
EStageOutcome StartKeySignatures(TPageStageContext& context) {
  ScanStartKeySignatures(RunOf(context));
  return kNext;
}

EStageOutcome TimeSignatures(TPageStageContext& context) {
  TSymbolRun& run = RunOf(context);
  CTimeSignatureReader(context.page).ReadTimeSignatures(context.page.builder, kEmitSlot, run.keyExtents, run.keyCodes,
                                                        run.timeCodes);
  return kNext;
}

EStageOutcome ClefChanges(TPageStageContext& context) {
  TSymbolRun& run = RunOf(context);
  const std::vector<int> starts = MusicStarts(context.page, run.staves, run.count, run.keyExtents);
  // Cut to the number of key codes, so a stave index valid in the starts is valid in the codes as
  // well.
  const std::span<const int> measured =
      std::span<const int>(starts).first(std::min(starts.size(), run.keyCodes.size()));
  ClefReaderOf(context.page).LocateClefChanges(run.staves, measured);
  ReadMeasureStartKeys(context.page, run.staves, measured, run.keyCodes);
  return kNext;
}

// Takes each stave from its zones to its stems before going on to the next. Within a stave the
// order is fixed by the data: the line ink and the seed widths go into the stave's parameters,
// which are set up before its stems are searched. The two profile buffers are shared by all
// staves, so nothing in them may be counted on once the next stave begins.
EStageOutcome StaveScans(TPageStageContext& context) {
  TSymbolRun& run = RunOf(context);
  const std::span<uint16_t> zone(run.zoneProfile);
  const std::span<uint16_t> stroke(run.strokeProfile);
  for (int n = 0; n < run.count; ++n) {
    TStaveRecord& stave = run.staves.staves[n];
    // A stave whose scans fail would go on half set up, its symbols lost
    // without a word: the fault ends the step and fails the page.
    try {
      // Kept per stave for StemsBeforeBars.
      run.zoneStarts[static_cast<size_t>(n)] = RunStaveSteps(context.page, run.staves, n, zone, stroke);
      FindStaveMultiRests(context.page, run.staves, n);
      const int ink = run.page.MeasureStaveLines(n, stave, stroke);
      const TStaveSeeds seeds = StaveSeedWidths(stave);
      run.page.InitStaveParams(n, &stave, &run.bitmap, seeds.w1, seeds.w2, ink);
      run.page.FindStaveStems(n, run.transitions);
    } catch (const CLocExc& fault) {
      run.page.NoteFault("stave " + std::to_string(n) + ": " + fault.GetText());
      // The outcome is still kNext: the failure is carried by the noted fault alone. Staves after
      // this one are left without scans, parameters or stems from this step.
      return kNext;
    }
  }
  return kNext;
}

EStageOutcome StemWidths(TPageStageContext& context) {
  RunOf(context).page.PrepareStems();
  return kNext;
}

EStageOutcome CrossStaveStems(TPageStageContext& context) {
  RunOf(context).page.CheckStems();
  return kNext;
}

EStageOutcome KeySigns(TPageStageContext& context) {
  RunOf(context).page.keySigns.Locate();
  return kNext;
}

EStageOutcome TimeSigns(TPageStageContext& context) {
  CLocPage& page = RunOf(context).page;
  page.timeSigns.Locate();
  // Runs after the search, so that the time signatures just located are the ones whose stems are
  // taken away.
  page.timeSigns.RemoveStemsUnderDigits(page);
  return kNext;
}

EStageOutcome StemsBeforeBars(TPageStageContext& context) {
  TSymbolRun& run = RunOf(context);
  // The starts come from StaveScans, one for each stave; a stave without zones has 0 there.
  run.page.DropStemsBeforeFirstMeasure(run.zoneStarts.data(), run.count);
  return kNext;
}

EStageOutcome StemsOfAccidentals(TPageStageContext& context) {
  RunOf(context).page.keySigns.RemoveStemsUnderAccidentals();
  return kNext;
}

EStageOutcome StemBeams(TPageStageContext& context) {
  RunOf(context).page.LocateHeadsAlongStems();
  return kNext;
}

EStageOutcome StemlessNotes(TPageStageContext& context) {
  RunOf(context).page.BuildNotes();
  return kNext;
}

EStageOutcome Beams(TPageStageContext& context) {
  CLocPage& page = RunOf(context).page;
  page.FinishStems();
  // Sorted only after the stems are finished, so the order is made from the beams as that call
  // leaves them.
  page.beams.Sort();
  return kNext;
}

EStageOutcome StaveCandidates(TPageStageContext& context) {
  RunOf(context).page.LinkStems();
  return kNext;
}

EStageOutcome ArpeggioStems(TPageStageContext& context) {
  RunOf(context).page.TakeArpeggioStems();
  return kNext;
}

EStageOutcome ThinStems(TPageStageContext& context) {
  RunOf(context).page.CheckStemHeights();
  return kNext;
}

EStageOutcome StemHeads(TPageStageContext& context) {
  RunOf(context).page.LocateChords();
  return kNext;
}

EStageOutcome NotePass(TPageStageContext& context) {
  CLocPage& page = RunOf(context).page;
  page.LocateNotes();
  // Comes after the notes are located, so the choice of naturals to drop can rest on the finished
  // note pass.
  page.keySigns.DropWeakNaturalsOnStems();
  return kNext;
}

EStageOutcome SortBarlines(TPageStageContext& context) {
  RunOf(context).page.barlines.Sort();
  return kNext;
}

EStageOutcome GraceNotes(TPageStageContext& context) {
  RunOf(context).page.FindGraceNotes();
  return kNext;
}

EStageOutcome TextBands(TPageStageContext& context) {
  TSymbolRun& run = RunOf(context);
  run.page.ReadTextBands(run.staves, run.progress);
  return kNext;
}

EStageOutcome EraseAndRescan(TPageStageContext& context) {
  TSymbolRun& run = RunOf(context);
  TRecogJob* job = context.page.job;
  // A page can be without a job; the page header is then passed as null.
  run.page.EraseAndRescan(job ? &job->pageHeader : nullptr, run.staves, run.page.GetEngine());
  return kNext;
}

EStageOutcome Signs(TPageStageContext& context) {
  TSymbolRun& run = RunOf(context);
  run.page.RecognizeSigns(&run.bitmap, &run.staves, &run.leftovers, run.progress);
  return kNext;
}

EStageOutcome OctaveLines(TPageStageContext& context) {
  RunOf(context).page.octaveLines.FindOctaveLines();
  return kNext;
}

EStageOutcome LongMarksAndFingerings(TPageStageContext& context) {
  RunLatePageSteps(RunOf(context).page);
  return kNext;
}

EStageOutcome RestMarks(TPageStageContext& context) {
  RunOf(context).page.rests.FindAllRestMarks();
  return kNext;
}

}  // namespace symbolstep

// Builds the text line by line, first a block for each stave, then the totals of the page. Apart
// from a fault noted for a stave without its line table, it only reads counts, so the text shows
// the page as it stands at the moment of the call.
std::string DescribeLocPage(CLocPage& page) {
  std::string text;
  // One buffer serves every line; snprintf cuts a line at 199 characters, and its closing line
  // break would be lost with the rest.
  char line[200];
  const int staves = page.GetStaveCount();
  std::snprintf(line, sizeof line, "staves %d\n", staves);
  text += line;
  for (int n = 0; n < staves; ++n) {
    const CStaveParams& params = page.GetStave(n)->GetParams();
    int left = 0, top = 0;
    try {
      std::tie(left, top) = params.GetTopLeft();
    } catch (const CLocExc& fault) {
      // Local to the description: a stave without its line table is shown
      // at (0, 0), and the rest of the page is still described.
      NoteDroppedElement(fault);
    }
    std::snprintf(line, sizeof line,
                  "  stave %d: top-left (%d, %d), height %d, slope %.4f, head widths %d/%d, beam %d, line ratio %d\n",
                  n, left, top, params.GetStaveHeight(), params.GetSlope(), params.GetAverage1(),
                  params.GetAverage2(), params.GetWeighted(), params.GetLineThicknessRatio());
    text += line;
    const CLocStave& stave = *page.GetStave(n);
    std::snprintf(line, sizeof line, "    stems %d, strokes %d\n", stave.GetStemCount(), stave.GetStrokeCount());
    text += line;
    std::snprintf(line, sizeof line, "    stemless head candidates %zu\n",
                  page.GetStave(n)->GetStemlessCandidates().size());
    text += line;
    int beamed = 0;
    for (int i = 0; i < stave.GetStemCount(); ++i) {
      // Counts ends, not stems: a stem with two valid end segments adds 2.
      for (const TLocBeamLine& end : stave.GetStem(i)->endSegment) beamed += end.valid != 0;
    }
    std::snprintf(line, sizeof line, "    stem ends on beams %d\n", beamed);
    text += line;
    int heads = 0;
    for (int i = 0; i < stave.GetStemCount(); ++i) heads += stave.GetStem(i)->noteCount;
    std::snprintf(line, sizeof line, "    note heads %d\n", heads);
    text += line;
    int shared = 0;
    // Compared with zero before adding, so each shared stem counts as 1 whatever value its flag
    // holds.
    for (int i = 0; i < stave.GetStemCount(); ++i) shared += stave.GetStem(i)->shared != 0;
    std::snprintf(line, sizeof line, "    stems shared with a neighbouring stave %d\n", shared);
    text += line;
    std::snprintf(line, sizeof line, "    beams %d\n", page.beams.CountBeamsOfStave(n));
    text += line;
    int stemless = 0;
    for (int i = 0; i < stave.GetStemCount(); ++i) stemless += stave.GetStem(i)->stemless != 0;
    std::snprintf(line, sizeof line, "    stemless chords %d\n", stemless);
    text += line;
  }
  std::snprintf(line, sizeof line, "  thin stems %d\n", page.GetThinStems());
  text += line;
  std::snprintf(line, sizeof line, "  barlines %zu\n", page.GetBarlineManager().GetBarlines().size());
  text += line;
  std::snprintf(line, sizeof line, "  octave lines %zu\n", page.octaveLines.GetLines().size());
  text += line;
  if (const CLocLongMarks* marks = page.GetLongMarks()) {
    int ties = 0;
    // The ties are part of the arc total, not added to it: seven slurs and three ties print as 10
    // (ties 3).
    for (size_t i = 0; i < marks->GetArcCount(); ++i) ties += marks->GetArc(i).kind == kArcTie;
    std::snprintf(line, sizeof line, "  slurs and ties %zu (ties %d)\n", marks->GetArcCount(), ties);
    text += line;
  }
  // Paired by position with the page's list of managers, so the two must keep the same order, and
  // a manager added there needs its name at the same place here. There must be at least as many
  // names as managers, as the loop below does not check the index.
  static const char* const kNames[] = {"trash",        "guitar",      "guitar chords", "texts",        "beams",
                                       "clefs",        "key signs",   "time signs",    "rests",        "jumps",
                                       "multi-measure rests", "grace notes", "ossias",   "measure repeats",
                                       "trills",       "fingerings",  "long pedals",   "Ped",          "pedal stars",
                                       "pppp",         "ppp",         "pp",            "p",            "mp",
                                       "fp",           "mf",          "f",             "ff",           "fff",
                                       "ffff",         "sf",          "sfz"};
  int dynamics = 0;
  // The dynamics are summed over all their symbol kinds here; a kind that is also among the
  // managers gets its own line below.
  for (const CDynamicSymbol* d : page.GetDynamicSymbols()) {
    dynamics += d->GetCount();
  }
  std::snprintf(line, sizeof line, "  dynamics %d\n", dynamics);
  text += line;
  const auto managers = page.GetManagers();
  for (size_t i = 0; i < managers.size(); ++i) {
    // An empty manager is left out of the text, but the index still moves on, so the names after
    // it stay matched.
    if (managers[i]->GetCount() == 0) continue;
    std::snprintf(line, sizeof line, "  %s %d\n", kNames[i], managers[i]->GetCount());
    text += line;
  }
  return text;
}
