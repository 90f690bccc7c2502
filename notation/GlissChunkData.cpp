/*
 * Ties two notes together as a glissando and keeps a MIDI counterpart in step with them. Linking
 * or unlinking a note updates both the note's own pointer and the twin's note list, while
 * UpdateMidiTwin rebuilds that list from scratch. Layout picks the insets that the segments later
 * read when they draw.
 */
#include "notation/GlissChunkData.h"

#include "midi/MidiNote.h"
#include "midi/MidiGlissando.h"
#include "notation/GlissChunk.h"
#include "notation/NoteChunk.h"

namespace {

// Factors of the line spacing between a stem and the line's end: beside a
// head in the chord's left column, and past a head on the far side.
constexpr double kNearFactor = 0.3;
constexpr double kFarFactor = 1.3;

CMidiNote* MidiNoteOf(const CNoteChunk* note) {
  return note ? dynamic_cast<CMidiNote*>(note->GetMidiObject()) : nullptr;
}

}  // namespace

CGlissChunkData::CGlissChunkData(uint32_t id)
    : CNotePairSpan(kTag, id), m_twin(std::make_unique<CMidiGlissando>(static_cast<uint32_t>(-1))) {
  // The base gets a plain pointer; m_twin stays the owner. The base is constructed before m_twin
  // exists, so the link has to wait for the body.
  LinkMidiTwin(m_twin.get());
}

CGlissChunkData::~CGlissChunkData() {
  // Both calls come while m_twin is still alive. Members are destroyed before the base part, so
  // the base must drop its pointer to the twin here.
  ReleaseNotes();
  SetMidiObject(nullptr);
}

CMidiGlissando* CGlissChunkData::GetMidiGlissando() const { return dynamic_cast<CMidiGlissando*>(GetMidiObject()); }

void CGlissChunkData::UpdateMidiTwin() {
  CMidiGlissando* twin = GetMidiGlissando();
  if (!twin) return;
  // Emptying the list first prevents duplicates; a note without a MIDI note is left out.
  twin->RemoveAllNotes();
  for (const CNoteChunk* note : {GetFirstNote(), GetSecondNote()}) {
    if (CMidiNote* midi = MidiNoteOf(note)) twin->AddNote(midi);
  }
  twin->MarkMeasuresChanged();
}

std::unique_ptr<CLongChunk> CGlissChunkData::NewSegment(uint32_t id) { return std::make_unique<CGlissChunk>(id, this); }

void CGlissChunkData::LayoutSegments() {
  CNotePairSpan::LayoutSegments();
  if (GetSegments().empty()) return;
  const CNoteChunk* first = GetFirstNote();
  const CNoteChunk* second = GetSecondNote();
  // The two ends choose opposite ways: a left-column head gives 0.3 at the start but 1.3 at the
  // end. A missing note gives the defaults, 1.3 and 0.3.
  m_startFactor = first && first->IsLeftColumn() ? kNearFactor : kFarFactor;
  m_endFactor = second && second->IsLeftColumn() ? kFarFactor : kNearFactor;
}

bool CGlissChunkData::RecomputeMark() {
  // Only the span's own mark is cleared. The result can therefore be true from marks the notes
  // already carried, with the span itself unmarked.
  Unmark();
  CNoteChunk* first = GetFirstNote();
  if (first && first->IsSelected()) {
    first->Mark();
    if (CNoteChunk* second = GetSecondNote()) second->Mark();
    Mark();
  }
  const CNoteChunk* second = GetSecondNote();
  return first && second && first->IsMarked() && second->IsMarked();
}

CGlissChunkData* CGlissChunkData::CreateFromSelection(CStaff* staff, CEditTransaction& transaction,
                                                      const CPasteAssociationsMap& map) const {
  return static_cast<CGlissChunkData*>(PasteCopy(staff, transaction, map));
}

void CGlissChunkData::SetNoteLink(CNoteChunk* note, bool incoming, bool linked) {
  note->SetGlissandoLink(linked ? this : nullptr, incoming);
  // The twin slides from the first note's sound to the second's.
  if (CMidiGlissando* twin = GetMidiGlissando()) {
    if (CMidiNote* midi = MidiNoteOf(note)) {
      if (linked) {
        twin->AddNote(midi);
      } else {
        twin->RemoveNote(midi);
      }
    }
  }
}

const CLongChunkData* CGlissChunkData::GetNoteLink(const CNoteChunk* note, bool incoming) const {
  return note->GetGlissando(incoming);
}

void CGlissChunkData::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CLongChunkData::ReadPayload(reader, context);
  ReadNoteIds(reader);
}

void CGlissChunkData::WritePayload(CZidWriter& writer) const {
  CLongChunkData::WritePayload(writer);
  WriteNoteIds(writer);
}
