/*
 * Opens one edit transaction on a page's score for as long as the cursor lives, and keeps the page
 * state through which recognition results reach that score. A part has to exist before a page
 * set-up can record its image, and the set-up supplies the resolution that pixel conversion
 * divides by. Four slots hold a group index and a stave index into the page's group list; the Set
 * methods move them and the Get methods check both indices again before handing out a pointer. New
 * heads go onto the current chord, with ids drawn from the same counter the transaction was given.
 */
#include "recognition/emission/ScoreCursor.h"

#include <memory>

#include "editing/undo/EditTransaction.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "recognition/page/LocRect.h"
#include "recognition/page/WinRect.h"
#include "recognition/page/RecogJob.h"
#include "score/model/ObjectIds.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/SystemManager.h"

namespace {

constexpr int32_t kLayoutUnitsPerInch = 9144;
// The sum of position and base has to stay within 0 to 0xFFFF, because the direction flags are
// ORed in from bit 16 upwards. Position 0 without a direction gives 0x7F80 | 0x80000 = 0x87F80.
constexpr int32_t kNotePositionBase = 32640;
constexpr int32_t kDirectionDown = 0x200000;
constexpr int32_t kDirectionNone = 0x80000;
constexpr int32_t kDirectionUp = 0x10000;

// The five signs, each also in parentheses (4 added).
bool IsAccidentalCode(int32_t code) {
  // Clearing bit 4 folds the parenthesised form onto its plain one: 52 becomes 48 and passes,
  // while 4 alone becomes 0 and fails.
  code &= ~4;
  return code == 8 || code == 32 || code == 48 || code == 128 || code == 192;
}

}  // namespace

CScoreCursor::CScoreCursor(CScore* pageScore, uint32_t passThrough)
    : m_pageScore(pageScore), m_idCounter(pageScore ? pageScore->GetIdCounter() : nullptr), m_passThrough(passThrough) {
  // This must come before the transaction is built, since the transaction receives the same
  // pointer.
  if (!m_idCounter) m_idCounter = &m_ownCounter;
  // Pages recognised at the same time share no history: the page score's
  // changes are its own until it is merged.
  m_transaction = std::make_unique<CEditTransaction>(pageScore ? pageScore->GetDocument() : nullptr, nullptr,
                                                     m_idCounter);
  m_transaction->SetScoreOverride(pageScore);
  m_transaction->Begin(0);
}

// Closes the transaction begun in the constructor, while the member still exists.
CScoreCursor::~CScoreCursor() { m_transaction->End(); }

uint32_t CScoreCursor::NextId() { return NextObjectId(*m_idCounter); }

int32_t CScoreCursor::ToLayout(int32_t pixels) const {
  // The product is formed in 64 bits because 32 would overflow from about 235,000 pixels. At 300
  // dpi, 100 pixels give 3048 units; before a resolution is set the result is 0.
  return m_dpi > 0 ? static_cast<int32_t>(int64_t{pixels} * kLayoutUnitsPerInch / m_dpi) : 0;
}

CPart* CScoreCursor::NewPart() {
  if (!m_pageScore) return nullptr;
  auto part = std::make_unique<CPart>(NextId());
  part->CreateDefaultGrid(m_pageScore);
  // The raw pointer is taken before the move, which leaves the unique_ptr empty; the page score
  // owns the part from then on.
  m_part = part.get();
  m_pageScore->AddPart(std::move(part));
  m_pageState = kStatePart;
  // The next page set-up increments this first, so a part's first page gets index 0.
  m_pageIndex = -1;
  return m_part;
}

void CScoreCursor::ClearPart() {
  m_part = nullptr;
  m_pageState = kStateNone;
}

void CScoreCursor::SetUpPage(const TRecogJob* job, int32_t pageNumber, const TPageSetup& pageSetup, int32_t dpi) {
  m_pageState = kStatePageSetUp;
  m_pageSystems.clear();
  m_halfTies.clear();
  m_edgeTies.clear();
  ++m_pageCounter;
  ++m_pageIndex;
  // A fresh, empty list drops the previous page's groups, so pointers got earlier from GetSystem
  // or GetStaff end here.
  m_groups = std::make_unique<TStaveGroupList>();
  for (int k = 0; k < kSlotCount; ++k) ResetSlot(k);
  if (job && m_part) m_part->SetPageImage(m_pageIndex, job->path, pageNumber);
  m_pageSetup = pageSetup;
  m_dpi = dpi;
  m_imageScale = job && job->imageScale > 1 ? job->imageScale : 1;
}

int CScoreCursor::ResetSlot(int k) {
  if (IsSlot(k)) m_slots[k] = TSlot{};
  return k;
}

int CScoreCursor::ResetSlotStave(int k) {
  if (IsSlot(k)) m_slots[k].stave = -1;
  return k;
}

void CScoreCursor::CopySlot(int k, int j) {
  if (IsSlot(k) && IsSlot(j)) m_slots[j] = m_slots[k];
}

int32_t CScoreCursor::GetSlotStave(int k) const { return IsSlot(k) ? m_slots[k].stave : -1; }

int32_t CScoreCursor::GetSlotSystem(int k) const { return IsSlot(k) ? m_slots[k].system : -1; }

int32_t CScoreCursor::GetSystemCount() const { return m_groups ? static_cast<int32_t>(m_groups->size()) : 0; }

bool CScoreCursor::SetSystem(int slot, int32_t n) {
  if (!IsSlot(slot)) return false;
  TSlot& s = m_slots[slot];
  // A reset slot holds -1, so kNext starts at group 0. Running past the last group resets the
  // slot, and a further kNext starts over.
  const int32_t group = n == kNext ? s.system + 1 : n;
  s.stave = -1;
  if (group < 0 || group >= GetSystemCount()) {
    ResetSlot(slot);
    return false;
  }
  s.system = group;
  return true;
}

bool CScoreCursor::SetStaff(int slot, int32_t n) {
  const TStaveGroup* group = GetSystem(slot);
  if (!group) return false;
  TSlot& s = m_slots[slot];
  // Stepping back from stave 0 gives -1 and fails. A failure clears the stave but keeps the group,
  // so kNext then begins again at stave 0.
  const int32_t stave = n == kNext ? s.stave + 1 : n == kPrevious ? s.stave - 1 : n;
  if (stave < 0 || stave >= static_cast<int32_t>(group->staves.size())) {
    s.stave = -1;
    return false;
  }
  s.stave = stave;
  return true;
}

TStaveGroup* CScoreCursor::GetSystem(int slot) const {
  // A missing group list counts as zero groups, so this check also guards the dereference below.
  if (!IsSlot(slot) || m_slots[slot].system < 0 || m_slots[slot].system >= GetSystemCount()) return nullptr;
  return (*m_groups)[static_cast<size_t>(m_slots[slot].system)].get();
}

TStaveEntry* CScoreCursor::GetStaff(int slot) const {
  const TStaveGroup* group = GetSystem(slot);
  const int32_t stave = group ? m_slots[slot].stave : -1;
  if (stave < 0 || stave >= static_cast<int32_t>(group->staves.size())) return nullptr;
  return group->staves[static_cast<size_t>(stave)].get();
}

// With groups of 3 and 2 staves, page-wide stave 4 passes the first group (first becomes 3) and
// lands on group 1, stave 1. On failure the slot keeps its old place.
bool CScoreCursor::SelectStave(int slot, int32_t stave) {
  if (!IsSlot(slot) || stave < 0) return false;
  int32_t first = 0;
  for (int32_t g = 0; g < GetSystemCount(); ++g) {
    const auto size = static_cast<int32_t>((*m_groups)[static_cast<size_t>(g)]->staves.size());
    if (stave < first + size) {
      m_slots[slot] = TSlot{g, stave - first};
      return true;
    }
    first += size;
  }
  return false;
}

int32_t CScoreCursor::GetSystemOfStave(int32_t stave) const {
  int32_t total = 0;
  for (int32_t g = 0; g < GetSystemCount(); ++g) {
    total += static_cast<int32_t>((*m_groups)[static_cast<size_t>(g)]->staves.size());
    if (total > stave) return g;
  }
  return -1;
}

int32_t CScoreCursor::GetStaveGroupSize(int slot) const {
  const TStaveGroup* group = GetSystem(slot);
  return group ? static_cast<int32_t>(group->staves.size()) : 0;
}

int32_t CScoreCursor::CountRegularStaves() const {
  return m_part && m_part->GetGrid() ? m_part->GetGrid()->CountRegularStaves() : 0;
}

CNoteChunk* CScoreCursor::NewNoteChunk(int32_t position, int32_t accidental, int32_t direction,
                                       const RECT& rect) {
  // A head without its chord would belong to nothing.
  if (!m_chord) return nullptr;
  // The full code is stored, parenthesis bit included; an unrecognised one becomes 0 and the head
  // is still made.
  const int32_t code = IsAccidentalCode(accidental) ? accidental : 0;
  const int32_t flag = direction < 0 ? kDirectionDown : direction == 0 ? kDirectionNone : kDirectionUp;
  CNoteChunk* note =
      m_chord->AttachHead(std::make_unique<CNoteChunk>(NextId(), (position + kNotePositionBase) | flag, code));
  if (!note) return nullptr;
  TPageImageRect image;
  // The rectangle stays in page pixels, tied to the page index, and is not converted to layout
  // units.
  image.Set(m_pageIndex, rect.left, rect.top, rect.right, rect.bottom);
  note->SetImageRect(image);
  return note;
}

int CScoreCursor::StoreNothing(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
  (void)a;
  (void)b;
  (void)c;
  (void)d;
  (void)e;
  return 0;
}

// Texts of guitar chords and fingerings are not kept in recognised scores.
int CScoreCursor::StoreText(int, const RECT&, const char*, int32_t, int32_t) { return 0; }

TLocRect& MakeCentredLocRect(TLocRect& rect, int32_t x, int32_t y, int32_t width, int32_t height) {
  // Integer division drops the half of an odd size: width 5 around x 10 starts at 8.
  rect.left = x - width / 2;
  rect.top = y - height / 2;
  rect.width = width;
  rect.height = height;
  return rect;
}
