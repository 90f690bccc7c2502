#include "recognition/signs/LateStemLists.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "recognition/page/StaffLines.h"
#include "recognition/page/StaveTable.h"
#include "recognition/stems/LedgerLineFinder.h"
#include "recognition/stems/StemMarkFinders.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocMgrGraceNotes.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocRectUtils.h"
#include "recognition/symbols/LocStave.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/StaveParams.h"

namespace {

// Position codes of the stave's outer lines: 128 the bottom line, 136 the
// top one of five.
constexpr int kBottomLineCode = 128;
constexpr int kTopLineCode = 136;
constexpr int kMostLedgerLines = 20;
constexpr int kMostLateDots = 3;
// The marks a dot may be mistaken for: the tenutos.
constexpr unsigned kLateTenutoBits = 0x300u;

bool IsEmptyRect(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

// Heads without a stem have no stem line to stand beside, yet the chord
// check reads a second by its two heads standing on opposite sides: a chord
// two heads wide (from one and a half to two and a half) has a line down
// its middle, and a head left of it stands left of the stem, as engravers
// set the lower head of a second. Heads further apart are no second's but
// notes of their own that the column test took in; they stay on one side,
// where the check keeps heads that are not neighbours. The side most heads
// share is the normal one (a stem pointing up for a left majority). The
// heads come in the order they were found; the slots are laid out as the
// ordered list expects them: the left heads first, each side falling in
// step.
void SideLateStemlessHeads(CLocStem& stem) {
  const int held = std::clamp(stem.noteCount, 0, static_cast<int>(CLocStem::kMaxNotes));
  if (held == 0) return;
  const auto first = stem.notes.begin();
  int left = first->rect.left, right = first->rect.right, widest = 0;
  for (auto head = first; head != first + held; ++head) {
    left = std::min(left, static_cast<int>(head->rect.left));
    right = std::max(right, static_cast<int>(head->rect.right));
    widest = std::max(widest, static_cast<int>(head->rect.right - head->rect.left));
  }
  const int span = 2 * (right - left);
  const bool twoColumns = span >= 3 * widest && span < 5 * widest;
  for (auto head = first; head != first + held; ++head) {
    head->leftOfStem = twoColumns && head->rect.left + head->rect.right < left + right ? 1 : 0;
  }
  std::stable_sort(first, first + held, [](const CLocNote& a, const CLocNote& b) {
    return a.leftOfStem != b.leftOfStem ? a.leftOfStem > b.leftOfStem : a.step > b.step;
  });
  stem.OrderNotes();
  stem.direction = stem.leftCount > stem.rightCount ? 0 : 1;
}

}  // namespace

TLateStemLists::TLateStemLists(int value, CLocPage* page)
    : m_value(value), m_staveCount(page ? page->GetStaveCount() : 0), m_page(page) {
  m_lists.resize(static_cast<size_t>(m_staveCount));
}

TLateStemLists::~TLateStemLists() = default;

int TLateStemLists::GetStemCount(int r) const {
  return r >= 0 && r < m_staveCount ? static_cast<int>(m_lists[static_cast<size_t>(r)].size()) : 0;
}

const CLocStem& TLateStemLists::GetStem(int r, int i) const {
  return *m_lists.at(static_cast<size_t>(r)).at(static_cast<size_t>(i)).stem;
}

int TLateStemLists::GetLedgerReach(int r, int i) const {
  return m_lists.at(static_cast<size_t>(r)).at(static_cast<size_t>(i)).ledgerReach;
}

int TLateStemLists::LedgerLinesSought(int position) {
  if (position >= kBottomLineCode && position <= kTopLineCode) return 0;
  const int d = position > kTopLineCode ? position - kTopLineCode : kBottomLineCode - position;
  return std::min(d / 2 + 2, kMostLedgerLines);
}

int TLateStemLists::MeasureLedgerReach(int position, const RECT& box, int stave) {
  const int sought = LedgerLinesSought(position);
  if (sought == 0 || !m_page) return 0;
  const CLocStave* s = m_page->GetStave(stave);
  const TStaveRecord* record = s ? s->GetParams().GetStaveRecord() : nullptr;
  if (!record || record->sampleCount < 1) return 0;
  TStaffLines lines;
  lines.x = (box.left + box.right) / 2;
  InterpolateStaffLines(lines, *record);
  const int sp = record->lineSpacing;
  const int margin = (box.bottom - box.top) / 10;
  RECT band{box.left, box.top - margin, box.right, box.bottom + margin};
  if (position > kTopLineCode) {
    band.bottom = TopLine(lines) - sp / 2;
    band.top += 3 * sp / 10;
  } else {
    band.top = BottomLine(lines) + sp / 2;
    band.bottom -= 3 * sp / 10;
  }
  std::array<int, kMostLedgerLines + 8> positions{};
  int count = 0, topStep = 0;
  RECT found{};
  const RECT exclusion{};
  return FindLedgerLines(*m_page, band, lines, positions.data(), count, topStep, found, sought, exclusion,
                         s->GetParams());
}

bool TLateStemLists::AddNoteGroup(int stave, const TNoteGroup& group) {
  if (group.empty() || m_lists.empty() || stave < 0 || stave >= m_staveCount) return false;
  const RECT& first = group.front().box;
  const int d = (first.left + first.right) / 2;
  const int w = first.right - first.left;
  std::vector<TCollected>& list = m_lists[static_cast<size_t>(stave)];
  for (TCollected& c : list) {
    const int centre = (c.stem->bounds.left + c.stem->bounds.right) / 2;
    if (std::abs(centre - d) >= 2 * w) continue;
    for (const TLateHead& head : group) {
      if (c.stem->HasNoteAtStep(head.position)) continue;
      c.stem->AddNote(head.position, head.box);
      c.ledgerReach = std::max(c.ledgerReach, MeasureLedgerReach(head.position, head.box, stave));
      if (IsEmptyRect(c.headBox)) c.headBox = head.box;
    }
    return true;
  }
  TCollected c;
  c.stem = std::make_unique<CLocStem>(m_page);
  int highest = 0;
  for (const TLateHead& head : group) {
    c.stem->AddNote(head.position, head.box);
    highest = std::max(highest, head.position);
    c.ledgerReach = MeasureLedgerReach(highest, head.box, stave);
    c.headBox = head.box;
  }
  list.push_back(std::move(c));
  return true;
}

void TLateStemLists::RemoveDoubledSeconds(CLocStem& stem) {
  for (bool removed = true; removed;) {
    removed = false;
    for (int a = 0; a < stem.noteCount && !removed; ++a) {
      for (int b = a + 1; b < stem.noteCount && !removed; ++b) {
        const CLocNote& first = *stem.GetNote(a);
        const CLocNote& later = *stem.GetNote(b);
        if (std::abs(first.step - later.step) != 1) continue;
        if (std::abs(first.rect.top - later.rect.top) >= (first.rect.bottom - first.rect.top) / 4) continue;
        // Even codes sit on lines.
        const bool firstInSpace = (first.step & 1) != 0;
        stem.RemoveNote(firstInSpace ? b : a, true);
        removed = true;
      }
    }
  }
  if (stem.noteCount > 0) stem.UpdateBounds(true);
}

void TLateStemLists::InsertStemSorted(int r, const CLocStem& stem) {
  CLocStave& stave = m_page->GetOrCreateStave(r);
  int at = 0;
  while (at < stave.GetStemCount() && stave.GetStem(at)->stemRect.left >= stem.stemRect.left) ++at;
  stave.InsertStem(at, stem);
  // The stem before the place keeps every beam it holds: a late stem is no
  // lower half split off it, so only the beams' stems from the place on
  // move up.
  m_page->beams.OnStemInserted(r, at, 0);
}

int TLateStemLists::MergeIntoStaves() {
  if (!m_page) return 1;
  for (int i = 0; i < m_staveCount; ++i) {
    for (TCollected& c : m_lists[static_cast<size_t>(i)]) {
      try {
        m_page->GetOrCreateStave(i);
        RemoveDoubledSeconds(*c.stem);
        if (c.stem->noteCount == 0) continue;
        RECT onTimeSignature = c.stem->bounds;
        if (m_page->FindTimeSignItemOver(onTimeSignature)) continue;
        c.stem->OrderNotes();
        FinishStem(*c.stem, i);
        if (c.stem->noteCount == 0) continue;
        InsertStemSorted(i, *c.stem);
        // Whole notes are found here, after the page's grace-note step asked
        // every stem for a grace note before it: they are asked now.
        if (c.stem->CheckGraceNote(m_page->graceNotes, &m_page->GetOrCreateStave(i).GetParams()) == 1) {
          const CLocMgr::TLocMgrData& grace = *m_page->graceNotes.GetItem(m_page->graceNotes.GetCount() - 1);
          m_page->RemoveHeadsUnder(grace.rect, grace.stave);
        }
      } catch (const CLocExc& fault) {
        // Local to this collected stem: it is not merged, the others are.
        NoteDroppedElement(fault);
      }
    }
  }
  return 1;
}

int TLateStemLists::FindDots(const CLocStem& stem, CStaveParams& params, RECT& dots) const {
  dots = RECT{};
  const TStaveRecord* record = params.GetStaveRecord();
  if (!record || !m_page) return 0;
  const int s = record->lineSpacing;
  const RECT& heads = stem.bounds;
  const int step = 12 * s / 10;
  const int smallest = 2 * s / 10;
  int left = heads.right + 3 * s / 10;
  int right = heads.right + step;
  const int top = heads.top - 3 * s / 10;
  int count = 0;
  while (count < kMostLateDots) {
    TRleRect found;
    const int x = FindDotCandidate(*m_page, ToShortRect(left, top, right, heads.bottom), params.GetTrBuf(4),
                                   params.GetTrBuf(5), smallest, 7 * s / 10, smallest, found);
    if (x == 0) break;
    if (!CheckDotWithNet(*m_page, RectToOriginSize(found.left, found.top, found.right, found.bottom),
                         params.GetStaveHeight())) {
      break;
    }
    const RECT dot{found.left, found.top, found.right, found.bottom};
    dots = count == 0 ? dot
                      : RECT{std::min(dots.left, dot.left), std::min(dots.top, dot.top), std::max(dots.right, dot.right),
                             std::max(dots.bottom, dot.bottom)};
    ++count;
    left = x;
    right = x + step;
  }
  return count;
}

void TLateStemLists::FinishStem(CLocStem& stem, int stave) {
  CLocStave* s = m_page ? m_page->GetStave(stave) : nullptr;
  if (!s) return;
  CStaveParams& params = s->GetParams();
  SideLateStemlessHeads(stem);
  stem.CheckChordSequence(nullptr);
  if (stem.noteCount == 0) return;
  stem.FindFlags(&params);
  RECT dots{};
  const int count = FindDots(stem, params, dots);
  if (count > 0) {
    for (int k = 0; k < stem.noteCount; ++k) stem.GetNote(k)->SetDots(count, dots);
    stem.UpdateChordDots();
    if (stem.articulations & kLateTenutoBits) stem.ClearArticulationsIn(dots, &params);
  }
  stem.UpdateBounds(true);
}
