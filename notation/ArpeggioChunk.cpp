/*
 * Keeps an arpeggio tied to its time column, to the arpeggios above and below it, and to the MIDI
 * note group it owns. Changes to the column, limits or links end in UpdateMidi, which refills the
 * group from the column's chords using Covers. Loading runs in two steps: ReadPayload stores bare
 * ids, then ResolveReference turns them into pointers once the partner object turns up.
 * DropBrokenLinks then removes links that do not pair up.
 */
#include "notation/ArpeggioChunk.h"

#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiSpanGroups.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

CArpeggioChunk::~CArpeggioChunk() {
  if (m_column) m_column->ForgetArpeggio(this);
  // A neighbour's range was open towards this arpeggio; once its pointer is cleared its own limit
  // counts again, so its notes are gathered anew.
  if (m_above && m_above->m_below == this) {
    m_above->m_below = nullptr;
    m_above->UpdateMidi();
  }
  if (m_below && m_below->m_above == this) {
    m_below->m_above = nullptr;
    m_below->UpdateMidi();
  }
  // The group is fetched before UnlinkTwin because GetMidiArpeggio finds it through the MIDI
  // object link.
  CMidiArpeggio* group = GetMidiArpeggio();
  UnlinkTwin();
  delete group;
}

CMidiArpeggio* CArpeggioChunk::GetMidiArpeggio() const { return dynamic_cast<CMidiArpeggio*>(GetMidiObject()); }

// The staff bits are masked off before comparing. With limits 10 to 20 and a link below, position
// 4 is covered, but 25 is not unless there is a link above too.
bool CArpeggioChunk::Covers(int32_t position) const {
  const int32_t line = position & ~CNoteChunk::kStaffBits;
  // Linked arpeggios reach on over their own limit towards the link.
  return (line >= m_lower || m_below) && (line <= m_upper || m_above);
}

// Rebuilds the group from nothing, so it can be called after any change; without a column the
// group ends up empty. Heads that have no MIDI note yet are passed over.
void CArpeggioChunk::UpdateMidi() {
  CMidiArpeggio* group = GetMidiArpeggio();
  if (!group) return;
  group->RemoveAllNotes();
  if (m_column) {
    for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      CDurationChunk* voice = m_column->GetVoiceChunk(slot);
      if (!voice || voice->GetTag() != tags::kStem) continue;
      for (CNoteChunk* head : static_cast<CStemChunk*>(voice)->GetHeads()) {
        if (!Covers(head->GetPosition())) continue;
        if (auto* note = dynamic_cast<CMidiNote*>(head->GetMidiObject())) group->AddNote(note);
      }
    }
  }
  group->MarkMeasuresChanged();
}

void CArpeggioChunk::RemoveFromColumn(bool destroy) {
  CVerticalEventChunk* column = m_column;
  // Cleared first, so that UpdateMidi empties the group and the destructor does not call
  // ForgetArpeggio a second time.
  m_column = nullptr;
  UpdateMidi();
  if (column) column->ForgetArpeggio(this);
  // The column owned the arpeggio: once out of it, only the arpeggio can end itself.
  if (destroy) delete this;
}

void CArpeggioChunk::SetRange(int32_t upper, int32_t lower) {
  m_upper = upper;
  m_lower = lower;
  UpdateMidi();
}

CArpeggioChunk* CArpeggioChunk::GetChainTop() {
  CArpeggioChunk* top = this;
  // A chain is no longer than the staves of a score; the bound keeps a
  // damaged chain from looping.
  for (int guard = 0; top->m_above && top->m_above != this && guard < 0x10000; ++guard) top = top->m_above;
  return top;
}

// The new spread is stored before the neighbours are visited: their check against it stops the
// calls from coming back here. An arpeggio with another above it returns early, leaving the MIDI
// refresh to the top one.
void CArpeggioChunk::SetPlayMode(int32_t spread) {
  m_spread = spread;
  if (m_below && m_below->m_spread != spread) m_below->SetPlayMode(spread);
  if (m_above && m_above->m_spread != spread) m_above->SetPlayMode(spread);
  if (m_above) return;
  if (CMidiArpeggio* group = GetMidiArpeggio()) group->MarkMeasuresChanged();
  CMeasure* measure = m_column ? m_column->GetMeasure() : nullptr;
  if (CMidiMeasure* midi = measure ? measure->GetMidiMeasure() : nullptr) midi->FlushPendingUpdates(true);
}

void CArpeggioChunk::SetLinkedArpeggio(CArpeggioChunk* below, bool bothWays) {
  if (below == m_below || below == this) return;
  if (bothWays) {
    if (m_below && m_below->m_above == this) {
      m_below->m_above = nullptr;
      m_below->UpdateMidi();
    }
    // Passing false sets only the partner's side; this side follows below, so the two setters do
    // not call each other endlessly.
    if (below) below->SetArpeggioAbove(this, false);
  }
  m_below = below;
  UpdateMidi();
}

void CArpeggioChunk::SetArpeggioAbove(CArpeggioChunk* above, bool bothWays) {
  if (above == this) return;
  if (bothWays && above != m_above) {
    if (m_above && m_above->m_below == this) {
      m_above->m_below = nullptr;
      m_above->UpdateMidi();
    }
    if (above) {
      above->m_below = this;
      above->UpdateMidi();
    }
  }
  m_above = above;
  UpdateMidi();
}

void CArpeggioChunk::DropBrokenLinks() {
  // A link must be returned by its partner, and following the links one way
  // must end: a self link or a cycle would make every chain walk loop.
  if (m_above == this || (m_above && m_above->m_below != this)) m_above = nullptr;
  if (m_below == this || (m_below && m_below->m_above != this)) m_below = nullptr;
  const CArpeggioChunk* walk = m_below;
  for (int guard = 0; walk && guard < 0x10000; ++guard) {
    // The walk came back here, so the ring is cut between this arpeggio and the one below. If A
    // and B each name the other as above and below, cutting at A leaves B on top of A.
    if (walk == this) {
      m_below->m_above = nullptr;
      m_below = nullptr;
      break;
    }
    walk = walk->m_below;
  }
}

// ---- the column's moves ----

bool CArpeggioChunk::CanMoveColumns(int32_t position, bool upwards, bool downwards) const {
  if (m_column && !m_column->CanMoveOwnTo(position, nullptr)) return false;
  if (upwards && m_above && !m_above->CanMoveColumns(position, true, false)) return false;
  if (downwards && m_below && !m_below->CanMoveColumns(position, false, true)) return false;
  return true;
}

void CArpeggioChunk::MoveColumns(CEditTransaction& transaction, int32_t position, bool upwards, bool downwards) {
  if (m_column) m_column->MoveOwn(transaction, position);
  if (upwards && m_above) m_above->MoveColumns(transaction, position, true, false);
  if (downwards && m_below) m_below->MoveColumns(transaction, position, false, true);
}

// ---- the record ----

void CArpeggioChunk::PrepareReferences() {
  CChunk::PrepareReferences();
  StoredList(kColumnList).assign(1, 0);
  StoredList(kLinkList).assign(2, 0);
}

void CArpeggioChunk::ReadPayload(CZidReader& reader, TZidLoadContext&) {
  PrepareReferences();
  StoredList(kColumnList)[0] = reader.ReadU32();
  StoredList(kLinkList)[0] = reader.ReadU32();
  StoredList(kLinkList)[1] = reader.ReadU32();
  m_direction = reader.ReadU8();
  m_upper = reader.ReadI32();
  m_lower = reader.ReadI32();
  m_spread = reader.ReadU8();
  m_unread.Read(reader);
}

void CArpeggioChunk::WritePayload(CZidWriter& writer, bool copyMarkedOnly) const {
  // A linked arpeggio left out of a copy is not named.
  auto idOf = [copyMarkedOnly](const CArpeggioChunk* other) -> uint32_t {
    return other && (!copyMarkedOnly || other->IsCopyMarked()) ? other->GetId() : 0;
  };
  writer.WriteU32(m_column ? m_column->GetId() : 0);
  // With no live link on either side, the ids read from the file are written back unchanged.
  writer.WriteU32(m_above || m_below ? idOf(m_above) : GetStoredLinkId(false));
  writer.WriteU32(m_above || m_below ? idOf(m_below) : GetStoredLinkId(true));
  writer.WriteU8(static_cast<uint8_t>(m_direction));
  writer.WriteI32(m_upper);
  writer.WriteI32(m_lower);
  writer.WriteU8(static_cast<uint8_t>(m_spread));
  m_unread.Write(writer);
}

void CArpeggioChunk::ResolveReference(CScoreObject* object) {
  auto* other = DynCast<CArpeggioChunk>(object);
  if (!other || other == this) return;
  // A link is made only when the partner's record names this one back, and
  // always both ways: no arpeggio keeps a pointer its partner does not know
  // of, whichever of them a load discards.
  const uint32_t id = object->GetId();
  // Both facing ends must still be free, so an existing link is not overwritten.
  if (!m_above && !other->m_below && id == GetStoredLinkId(false) && other->GetStoredLinkId(true) == GetId()) {
    m_above = other;
    other->m_below = this;
  }
  if (!m_below && !other->m_above && id == GetStoredLinkId(true) && other->GetStoredLinkId(false) == GetId()) {
    m_below = other;
    other->m_above = this;
  }
}
