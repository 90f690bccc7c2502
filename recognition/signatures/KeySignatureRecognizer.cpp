/*
 * Walks the staves from their first sampled column and collects key candidates in the room the
 * caller provides. For each candidate, Recognize prepares a record, lets FindFirstPair find its
 * start and FindMore extend it, then resumes to the right of the last accidental. These hooks are
 * virtual and find nothing here, so derived recognisers supply the actual search. The remaining
 * functions are their shared tools: step tables, stroke tests against interpolated staff lines,
 * ink counts and the net's confirmation.
 */
#include "recognition/signatures/KeySignatureRecognizer.h"

#include <algorithm>

#include "recognition/classifiers/Morvane.h"
#include "recognition/page/RleImage.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStave.h"

namespace {

// Staff steps of the flats and the sharps by clef kind 0 to 5 (treble, bass,
// tenor, alto, none, soprano).
constexpr int kNoStep = -1;
// Steps count half spaces down from the top line, so 0 is the top line, 4 the middle line and 8
// the bottom line.
constexpr std::array<std::array<int, 7>, 6> kFlatSteps{{
    {4, 1, 5, 2, 6, 3, 7},
    {6, 3, 7, 4, 8, 5, kNoStep},
    {3, 0, 4, 1, 5, 2, 6},
    {5, 2, 6, 3, 7, 4, 8},
    {kNoStep, kNoStep, kNoStep, kNoStep, kNoStep, kNoStep, kNoStep},
    {2, 6, 3, 7, 4, 8, 5},
}};
// Kinds 0, 1 and 4 hold no sharp steps here, so asking for them yields seven times -1.
constexpr std::array<std::array<int, 7>, 6> kSharpSteps{{
    {kNoStep, kNoStep, kNoStep, kNoStep, kNoStep, kNoStep, kNoStep},
    {kNoStep, kNoStep, kNoStep, kNoStep, kNoStep, kNoStep, kNoStep},
    {6, 2, 5, 1, 4, 0, 3},
    {1, 4, 0, 3, 6, 2, 5},
    {kNoStep, kNoStep, kNoStep, kNoStep, kNoStep, kNoStep, kNoStep},
    {5, 1, 4, 0, 3, kNoStep, kNoStep},
}};

// Columns of a band: the recognisers read two or three at a time.
constexpr int kMaxBandColumns = 16;

}  // namespace

void TKeySigCandidate::Init(int staveNumber, int clef, int kind, int reservedValue) {
  stave = staveNumber;
  clefKind = clef;
  accidentalKind = kind;
  reserved = reservedValue;
  count = 0;
  Clear();
}

// Rectangles below count must be filled: empty ones at the front are replaced, but a zeroed one
// after a filled one would pull the union to the page origin.
TLocRect TKeySigCandidate::GetBoundingRect() const {
  TLocRect box{};
  const int n = std::clamp(count, 0, kMaxAccidentals);
  for (int i = 0; i < n; ++i) {
    const TLocRect& r = rects[static_cast<size_t>(i)];
    if (box.IsEmpty()) {
      box = r;
      continue;
    }
    // The right and bottom edges are taken before left and top move, since width and height are
    // relative to the old corner.
    const int right = std::max(box.left + box.width, r.left + r.width);
    const int bottom = std::max(box.top + box.height, r.top + r.height);
    box.left = std::min(box.left, r.left);
    box.top = std::min(box.top, r.top);
    box.width = right - box.left;
    box.height = bottom - box.top;
  }
  return box;
}

// Any kind other than 1 reads the sharp table, and a clef kind outside 0 to 5 gets no steps.
std::array<int, 7> GetAccidentalSteps(int kind, int clefKind) {
  if (clefKind < 0 || clefKind > 5) return {kNoStep, kNoStep, kNoStep, kNoStep, kNoStep, kNoStep, kNoStep};
  return kind == 1 ? kFlatSteps[static_cast<size_t>(clefKind)] : kSharpSteps[static_cast<size_t>(clefKind)];
}

TStaffLines KeyStaveLinesAt(const CLocStave& stave, int x) {
  TStaffLines lines;
  lines.x = x;
  lines.count = 5;
  const TStaveRecord* record = stave.GetParams().GetStaveRecord();
  if (record && record->sampleCount >= 1) InterpolateStaffLines(lines, *record);
  return lines;
}

// The band includes both end rows. With the steps at rows 100 and 110 it is 11 high: a stroke from
// row 107 down past the band covers 4 rows, 363 per mille, and passes; one from 108 covers 3, 272,
// and fails.
bool StrokeCoversStep(const CLocStave& stave, const TLocRect& stroke, int s) {
  const TStaffLines lines = KeyStaveLinesAt(stave, (2 * stroke.left + stroke.width - 1) / 2);
  const int top = lines.GetStepY(s - 1);
  const int bottom = lines.GetStepY(s + 1);
  const int h = bottom - top + 1;
  if (h <= 0) return false;
  const int overlap = std::min(bottom + 1, stroke.top + stroke.height) - std::max(top, stroke.top);
  return overlap > 0 && overlap * 1000 / h > 350;
}

bool StepWithinStroke(const CLocStave& stave, const TLocRect& stroke, int s) {
  if (stroke.width <= 0) return false;
  const TStaffLines lines = KeyStaveLinesAt(stave, (2 * stroke.left + stroke.width - 1) / 2);
  const int y = lines.GetStepY(s);
  return stroke.top <= y && y < stroke.top + stroke.height;
}

// The running count is passed from stave to stave, so each appends after the candidates of the one
// before.
int KeySignatureRecognizer::Run(std::span<TKeySigCandidate> records) {
  int n = 0;
  const int staves = m_page->GetStaveCount();
  for (int i = 0; i < staves; ++i) n = Recognize(m_page->GetOrCreateStave(i), records, n);
  return n;
}

// Returns the new total, not the number added. If the room fills during the search, the scan
// continues but stores nothing more.
int KeySignatureRecognizer::Recognize(CLocStave& stave, std::span<TKeySigCandidate> records, int n) {
  const int room = static_cast<int>(records.size());
  if (n >= room) return n;
  TKeySigCandidate found;
  found.Init(stave.GetNumber(), 0, 0, 0);
  InitResult(found);
  int x = StartXOf(stave) + 10;
  while (FindFirstPair(stave, x, found) != -1) {
    FindMore(stave, found);
    // The clamp makes a record with count 0 use its first rectangle instead of index -1.
    const TLocRect& last = found.rects[static_cast<size_t>(std::clamp(found.count, 1, 7) - 1)];
    // The search always moves on, whatever box the net was shown.
    x = std::max(last.left + last.width + 4, x + 1);
    if (n < room) records[static_cast<size_t>(n++)] = found;
    found.Init(stave.GetNumber(), 0, 0, 0);
    InitResult(found);
  }
  return n;
}

void KeySignatureRecognizer::InitResult(TKeySigCandidate&) {}

// Answering -1 ends the loop in Recognize at once, so without an override no candidate is added.
int KeySignatureRecognizer::FindFirstPair(CLocStave&, int, TKeySigCandidate&) { return -1; }

void KeySignatureRecognizer::FindMore(CLocStave&, TKeySigCandidate&) {}

// An empty box is refused even without an engine. With one, the box is clipped to the page first,
// and a box wholly outside it or a missing answer counts as no.
bool KeySignatureRecognizer::NetSays(const TLocRect& box, int classId) const {
  if (box.width <= 0 || box.height <= 0) return false;
  morvane::Morvane* engine = m_page->GetEngine();
  if (!engine) return true;
  TLocRect inside = box;
  m_page->ClipRectToPage(inside);
  if (inside.width <= 0 || inside.height <= 0) return false;
  const morvane::SymbolDataPtr answer = engine->ClassifyMusicalSymbol(inside);
  return answer && answer->classId == classId;
}

// A negative x loses its off-page columns instead of shifting the band: x -1 with 3 columns counts
// columns 0 and 1. A band never exceeds kMaxBandColumns, and without an image the count is 0.
int KeySignatureRecognizer::InkOf(int x, int columns, int top, int bottom) const {
  const CRleImage* rle = m_page->GetRleImage();
  if (!rle) return 0;
  const int left = std::max(x, 0);
  const int right = std::min({x + columns, m_page->GetPageWidth(), left + kMaxBandColumns});
  top = std::max(top, 0);
  bottom = std::min(bottom, m_page->GetPageHeight());
  if (left >= right || top >= bottom) return 0;
  TRleRect r;
  r.Set(left, top, right, bottom);
  return rle->CountColumnsBlack(r);
}

// 0 means the stave has no record, so check it before using it as a measure.
int KeySignatureRecognizer::SpacingOf(const CLocStave& stave) {
  const TStaveRecord* record = stave.GetParams().GetStaveRecord();
  return record ? record->lineSpacing : 0;
}

int KeySignatureRecognizer::StartXOf(const CLocStave& stave) {
  const TStaveRecord* record = stave.GetParams().GetStaveRecord();
  return record && record->sampleCount > 0 ? record->samples[0].x : 0;
}

int KeySignatureRecognizer::EndXOf(const CLocStave& stave) {
  const TStaveRecord* record = stave.GetParams().GetStaveRecord();
  if (!record || record->sampleCount <= 0) return 0;
  // The cap keeps the index inside the sample array when the count exceeds it.
  return record->samples[std::min(record->sampleCount, kMaxStaveSamples) - 1].x;
}
