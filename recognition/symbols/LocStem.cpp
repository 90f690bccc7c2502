// The stem record: construction, copying and the discipline of its head
// slots.

#include "recognition/symbols/LocStem.h"

#include <algorithm>

#include "recognition/symbols/LocExc.h"

CLocStem::CLocStem(CLocPage* aPage, bool bind) {
  // Without bind, aPage is ignored and neither BindPage nor Reset runs.
  if (!bind) return;
  BindPage(aPage);
  Reset();
}

CLocStem::CLocStem(const CLocStem& other) { CopyFrom(other); }

CLocStem& CLocStem::operator=(const CLocStem& other) {
  // Copying a stem onto itself would lose its note order, because CopyFrom clears each order entry
  // before reading the other stem's.
  if (this != &other) CopyFrom(other);
  return *this;
}

void CLocStem::CopyFrom(const CLocStem& other) {
  done = other.done;
  shared = other.shared;
  stemRect = other.stemRect;
  bounds = other.bounds;
  direction = other.direction;
  page = other.page;
  endInfo = other.endInfo;
  endSegment = other.endSegment;
  hollowTries = other.hollowTries;
  filledCandidates = other.filledCandidates;
  notes = other.notes;
  noteCount = other.noteCount;
  headsRect = other.headsRect;
  headsAndAccidentalsRect = other.headsAndAccidentalsRect;
  hasFilledHead = other.hasFilledHead;
  stemless = other.stemless;
  leftCount = other.leftCount;
  rightCount = other.rightCount;
  rowCount = other.rowCount;
  rowSpan = other.rowSpan;
  chordDots = other.chordDots;
  dotsRight = other.dotsRight;
  articulationRects = other.articulationRects;
  articulations = other.articulations;
  flagCount = other.flagCount;
  flagsRect = other.flagsRect;
  emitted = other.emitted;
  beamMode = other.beamMode;
  // The order is carried over slot for slot, never the other stem's
  // addresses, which die with it.
  for (int k = 0; k < kMaxNotes; ++k) {
    orderedNotes[k] = nullptr;
    const CLocNote* head = other.orderedNotes[k];
    for (int j = 0; j < kMaxNotes; ++j) {
      // An entry pointing at the other stem's slot 3 becomes the address of this stem's slot 3. An
      // entry that matches no slot of the other stem stays null.
      if (head == &other.notes[j]) orderedNotes[k] = &notes[j];
    }
  }
}

// The end segments and the head slots carry page pointers of their own, so they have to change
// together with the stem's.
void CLocStem::BindPage(CLocPage* aPage) {
  page = aPage;
  for (TLocBeamLine& segment : endSegment) segment.page = aPage;
  for (CLocNote& head : notes) head.page = aPage;
}

// Returns the stem to its state before any search but leaves its page binding, so the record can
// be used again without another BindPage.
void CLocStem::Reset() {
  done = 0;
  emitted = 0;
  stemRect = RECT{};
  bounds = RECT{};
  direction = 0;
  rowCount = 0;
  rowSpan = RECT{};
  for (TLocBeamLine& segment : endSegment) ResetLineRecord(segment);
  endInfo = {};
  hollowTries.clear();
  headsRect = RECT{};
  headsAndAccidentalsRect = RECT{};
  // Starts set, unlike the flags around it: a stem without heads counts as having a filled one
  // until this is worked out anew.
  hasFilledHead = 1;
  stemless = 0;
  for (CLocNote& head : notes) head.Reset();
  orderedNotes = {};
  noteCount = 0;
  leftCount = 0;
  rightCount = 0;
  chordDots = 0;
  dotsRight = 0;
  articulationRects = {};
  articulations = 0;
  flagCount = 0;
  flagsRect = RECT{};
  beamMode = 0;
}

CLocNote* CLocStem::GetNote(int n) {
  if (static_cast<unsigned>(n) >= static_cast<unsigned>(kMaxNotes)) throw CLocExc_BadNumNote(n);
  return &notes[n];
}

const CLocNote* CLocStem::GetNote(int n) const { return const_cast<CLocStem*>(this)->GetNote(n); }

CLocNote& CLocStem::TakeEmptyNote() {
  // Stops at one head fewer than there are slots, as AppendNote does; AddNote may fill the last
  // one.
  if (noteCount < 0 || noteCount >= kMaxNotes - 1) throw CLocExc_NoEmptyNote();
  // A slot given back keeps what the last head in it held; a head test sets
  // only its own fields, so an accidental or dots of that head would pass to
  // the new one.
  CLocNote& note = notes[noteCount++];
  note.Reset();
  return note;
}

// Undoes the latest TakeEmptyNote by lowering the count alone. The side counts and the note order
// are not touched.
void CLocStem::GiveBackNote() {
  if (noteCount < 1) throw CLocExc_NoTakenNote();
  --noteCount;
}

// Clears every slot, including those past the count that were given back. The stem's rectangles
// keep their values.
void CLocStem::DropAllHeads() {
  for (CLocNote& head : notes) head.Reset();
  orderedNotes = {};
  noteCount = 0;
  leftCount = 0;
  rightCount = 0;
}

void CLocStem::AppendNote(const CLocNote& head, bool update) {
  if (noteCount < 0 || noteCount > kMaxNotes - 2) throw CLocExc_NoEmptyNote();
  notes[noteCount++] = head;
  // A caller adding several heads can pass false and have the rectangles worked out once at the
  // end.
  if (update) UpdateHeadRects();
}

void CLocStem::AddNote(int aStep, const RECT& r) {
  // A seventeenth head would be written past the slots.
  if (noteCount < 0 || noteCount >= kMaxNotes) throw CLocExc_NoEmptyNote();
  notes[noteCount].InitFound(aStep, r);
  if (noteCount++ == 0) {
    // The first head replaces the bounds instead of joining them. United with the zero rectangle
    // that Reset leaves, a head at (50, 80, 62, 90) would stretch the box to (0, 0, 62, 90).
    bounds = r;
  } else {
    bounds = RECT{std::min(bounds.left, r.left), std::min(bounds.top, r.top), std::max(bounds.right, r.right),
                  std::max(bounds.bottom, r.bottom)};
  }
  stemless = 1;
  // There is no stem line here, so the box of all heads serves as the stem rectangle as well, and
  // it grows with each head added.
  headsRect = stemRect = bounds;
  done = 1;
}

// Expects n to be a held slot; the callers check this. The side counts are theirs to adjust too,
// before the head is overwritten.
void CLocStem::CloseSlot(int n) {
  for (int i = n; i + 1 < noteCount; ++i) notes[i] = notes[i + 1];
  --noteCount;
  notes[noteCount].Reset();
}

void CLocStem::RemoveNote(int n, bool dropPointer) {
  if (n < 0 || n >= noteCount || n >= kMaxNotes) throw CLocExc_BadNumNote(n);
  if (dropPointer) {
    auto entry = std::find(orderedNotes.begin(), orderedNotes.end(), &notes[n]);
    if (entry != orderedNotes.end()) {
      std::copy(entry + 1, orderedNotes.end(), entry);
      orderedNotes.back() = nullptr;
    }
  }
  // The side must be read before the Reset on the next line.
  --(notes[n].leftOfStem == 1 ? leftCount : rightCount);
  notes[n].Reset();
  CloseSlot(n);
}

void CLocStem::RemoveNotesByFill(bool removeHollow) {
  if (noteCount < 1) return;
  bool removed = false;
  for (int i = 0; i < std::min(noteCount, static_cast<int>(kMaxNotes));) {
    // Passes over the heads to keep: the filled ones when removeHollow is true, the hollow ones
    // otherwise.
    if ((notes[i].filled == 0) != removeHollow) {
      ++i;
      continue;
    }
    --(notes[i].leftOfStem == 1 ? leftCount : rightCount);
    // The next head moves into slot i, so i must not advance. With filled, hollow, hollow and
    // removeHollow true, slot 1 is closed twice and one head remains.
    CloseSlot(i);
    removed = true;
  }
  if (removed) UpdateBounds(true);
}

// Side 0 drops the left heads, any other value the right ones. It relies on the heads having been
// split by side beforehand.
void CLocStem::DropSideGroup(int side) {
  const int held = std::clamp(noteCount, 0, static_cast<int>(kMaxNotes));
  // The split leaves the left heads first and the right ones behind them.
  const int left = std::clamp(leftCount, 0, held);
  const int first = side == 0 ? 0 : left;
  const int count = side == 0 ? left : std::clamp(rightCount, 0, held - left);
  if (count == 0) return;
  // With 2 left and 3 right heads and side 0, slots 2 to 4 move to 0 to 2, the count becomes 3,
  // and slots 3 and 4 are reset.
  for (int i = first; i + count < held; ++i) notes[i] = notes[i + count];
  noteCount = held - count;
  for (int i = noteCount; i < held; ++i) notes[i].Reset();
  (side == 0 ? leftCount : rightCount) = 0;
  // Heads have changed slots, so the order is rebuilt in plain slot order; an earlier sorting is
  // not kept.
  for (int k = 0; k < kMaxNotes; ++k) orderedNotes[k] = k < noteCount ? &notes[k] : nullptr;
  if (noteCount > 0) UpdateHeadRects();
  UpdateBounds(false);
}

bool CLocStem::HasNoteAtStep(int aStep) const {
  // Slots past the count may still hold a head given back, so only the held ones are searched.
  const int held = std::clamp(noteCount, 0, static_cast<int>(kMaxNotes));
  return std::any_of(notes.begin(), notes.begin() + held, [aStep](const CLocNote& h) { return h.step == aStep; });
}
