// The converter's element records: each record of a staff line becomes the
// symbol its tag names, placed in the measures of the line being built.

#include <algorithm>
#include <cstdio>

#include "notation/All8ChunkData.h"
#include "notation/ArpeggioChunk.h"
#include "notation/Articulations.h"
#include "notation/BarlineChunk.h"
#include "notation/BeamChunkData.h"
#include "notation/ClefChunk.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/DurationCodes.h"
#include "notation/DynamicsChunkData.h"
#include "notation/GuitarChordChunk.h"
#include "notation/JumpChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/LongChunkEnd.h"
#include "notation/LongPedalChunkData.h"
#include "notation/MeasureSymbols.h"
#include "notation/NoteChunk.h"
#include "notation/PedalChunk.h"
#include "notation/RestChunk.h"
#include "notation/SlurChunkData.h"
#include "notation/StemChunk.h"
#include "notation/TempoChunkData.h"
#include "notation/TempoMarkChunk.h"
#include "notation/TempoSymbolChunk.h"
#include "notation/TextChunk.h"
#include "notation/TextData.h"
#include "notation/TieChunkData.h"
#include "notation/TimeSignatureChunk.h"
#include "notation/TrillChunkData.h"
#include "notation/TupletChunkData.h"
#include "platform/text/TextConvert.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/chunks/VerticalText.h"
#include "score/file/ZidOldConverter.h"
#include "score/file/ZidReader.h"
#include "score/model/Measure.h"
#include "score/model/Staff.h"
#include "score/model/System.h"

namespace {

// Spans and their markers name their staff by this bit in their codes.
constexpr int32_t kOwnStaffCode = 0x8000000;
// Staff-step codes of rests, notes and arpeggios on their own staff.
constexpr int32_t kOwnStaffStep = 0x80000;
// Bit of stemFlags. ConvertStem takes a record with no flags at all as a rest, so this bit is only
// looked at for chords.
constexpr uint8_t kStemUp = 0x08;
// In a stem record without flags, a code from here up is no note value but the measure count of a
// multi-measure rest.
constexpr int32_t kLongRestCode = 10;
// Slots 0 to 3 of a column's child list belong to the voices, which is why the arpeggio's slot is
// 4.
constexpr int kVoiceSlots = 4;
// The stored lists the record readers fill: a time column names its four
// voices and then its arpeggio in its third list; an arpeggio its column in
// its first list and the arpeggios above and below it in its second.
constexpr size_t kColumnChildList = 2;
constexpr size_t kArpeggioSlot = 4;
constexpr size_t kArpeggioColumnList = 0;
constexpr size_t kArpeggioLinkList = 1;

// The list is grown to all five slots before the write, so the voices and the arpeggio can be set
// in whatever order their records come. A slot nobody fills keeps id 0.
void SetColumnChild(CVerticalEventChunk& column, size_t slot, uint32_t id) {
  std::vector<uint32_t>& ids = column.StoredList(kColumnChildList);
  if (ids.size() <= kArpeggioSlot) ids.resize(kArpeggioSlot + 1, 0);
  ids[slot] = id;
}
// 'repe' kind that marks a measure to repeat the previous one.
constexpr uint16_t kRepeatLastKind = 10;

std::string SymbolUtf8Of(const std::string& western) {
  std::string text;
  ConvertToUtf8(western, kEncodingWestern, text);
  return text;
}

// Two bits of an articulation byte: the mark (255), or with the lower bit
// too its variant (1).
int8_t MarkOf(uint8_t byte, uint8_t high, uint8_t low) {
  // The lower bit alone means nothing. With the masks 0x80 and 0x40, a byte of 0x40 gives 0, 0x80
  // gives 255 (stored as -1) and 0xC0 gives 1.
  if ((byte & high) == 0) return 0;
  return static_cast<int8_t>((byte & low) != 0 ? 1 : 255);
}

// Same coding as MarkOf with the masks 0x80 and 0x40: 0x80 shifts down to 2 and gives 255, 0xC0
// shifts to 3 and gives 1, and 0x40 gives 0.
int8_t TopBitsMark(uint8_t byte) {
  switch (byte >> 6) {
    case 2: return static_cast<int8_t>(255);
    case 3: return 1;
    default: return 0;
  }
}

// Spreads the six packed bytes of a stem record over the separate marks of TArticulations. The low
// two bits of b[4] are not taken here; ConvertStem reads them through FermataOf, for rests as well
// as chords.
TArticulations OldArticulations(const std::array<uint8_t, 6>& b) {
  TArticulations marks;
  marks.bytes[0] = MarkOf(b[0], 0x80, 0x40);
  marks.bytes[1] = MarkOf(b[0], 0x08, 0x04);
  marks.bytes[2] = MarkOf(b[0], 0x02, 0x01);
  marks.bytes[3] = MarkOf(b[3], 0x80, 0x40);
  marks.bytes[4] = MarkOf(b[0], 0x20, 0x10);
  marks.bytes[5] = TopBitsMark(b[1]);
  marks.bytes[6] = TopBitsMark(b[2]);
  if (b[4] & 0x80) marks.bytes[8] = static_cast<int8_t>(255);
  // Tested after the 0x80 bit on purpose of order: a byte with both bits, such as 0xC0, ends up as
  // 254.
  if (b[4] & 0x40) marks.bytes[8] = static_cast<int8_t>(254);
  marks.bytes[7] = static_cast<int8_t>(b[5] & 7);
  return marks;
}

// Uses the low two bits: 3 gives 1, 2 gives -1, and 0 or a lone low bit gives 0.
int32_t FermataOf(uint8_t byte) {
  if ((byte & 3) == 3) return 1;
  return (byte & 2) != 0 ? -1 : 0;
}

// The voice of a record, modulo 4 with its sign: -1 stays -1.
int32_t VoiceOf(int32_t voice) { return voice % kVoiceSlots; }

// The array reference takes exactly four letters and the closing null, so a tag literal of another
// length does not compile.
bool Is(const TOldElement& element, const char (&tag)[5]) { return element.tag == MakeTag(tag); }

// Pairs in the table are labelled by their first number alone, so 3 and 2 give "3"; other pairs
// show both, so 5 and 3 give "5:3".
std::string TupletLabel(int n, int m) {
  static constexpr std::pair<int, int> kDigitOnly[] = {{2, 3}, {3, 2}, {4, 3}, {5, 4}, {6, 4}, {7, 2}};
  for (auto [a, b] : kDigitOnly) {
    if (n == a && m == b) return std::to_string(n);
  }
  // Both numbers are read from single bytes, so the longest label is "255:255", which fits with
  // room to spare.
  char text[16];
  std::snprintf(text, sizeof text, "%i:%i", n, m);
  return text;
}

}  // namespace

// Sets the row, staff space and text table that the handlers read, then converts the records in
// stored order. The order matters: stems join the column before them, notes the stem before them
// and ties the note before them. The pointer to the line is dropped before its elements are
// cleared, as texts and lyrics can be looked up only while it is set.
void CZidOldConverter::ConvertStaffLine(size_t row, TOldStaffLine& staffLine, int32_t space) {
  m_row = row;
  m_space = space;
  m_staffLine = &staffLine;
  for (const TOldElement& element : staffLine.elements) ConvertElement(element);
  m_staffLine = nullptr;
  ClearLineElements(staffLine);
}

// Hands a record to the method for its tag. A tag not named here, such as "barl" or "slu-", makes
// no symbol and leaves the current column, chord and note as they are.
void CZidOldConverter::ConvertElement(const TOldElement& e) {
  if (Is(e, "clef") || Is(e, "kysg") || Is(e, "tmsg")) {
    ConvertSignature(e);
  } else if (Is(e, "vrte") || Is(e, "grcn")) {
    ConvertTimeColumn(e);
  } else if (Is(e, "stem")) {
    ConvertStem(e);
  } else if (Is(e, "not~")) {
    ConvertNote(e);
  } else if (Is(e, "beam") || Is(e, "bea~")) {
    ConvertBeamEnd(e);
  } else if (Is(e, "tieb") || Is(e, "tie-")) {
    ConvertTie(e);
  } else if (Is(e, "tupl") || Is(e, "tup~")) {
    ConvertTuplet(e);
  } else if (Is(e, "dyna") || Is(e, "cres") || Is(e, "all8") || Is(e, "acct") || Is(e, "ritt") || Is(e, "tril") ||
             Is(e, "slur")) {
    ConvertLineSpan(e);
  } else if (Is(e, "pedd")) {
    ConvertPedalLine(e);
  } else if (Is(e, "ped^")) {
    ConvertPedalStep(e);
  } else if (Is(e, "arpg")) {
    ConvertArpeggio(e);
  } else if (Is(e, "dyns") || Is(e, "temp") || Is(e, "brth") || Is(e, "fing") || Is(e, "pedl") || Is(e, "guch") ||
             Is(e, "temk") || Is(e, "text")) {
    ConvertMeasureSymbol(e);
  } else if (Is(e, "repe")) {
    ConvertJump(e);
  }
}

void CZidOldConverter::PlaceInMeasure(CMeasureChunk* chunk, const TOldPlace& place) {
  PlaceInMeasure(chunk, place.measure->measure, place.position);
}

// The link is stored on both sides, the owner id in the chunk and the chunk id in the measure.
// PrepareReferences comes before the first stored id, an order the other methods here keep too.
void CZidOldConverter::PlaceInMeasure(CMeasureChunk* chunk, CMeasure* measure, int32_t position) {
  chunk->PrepareReferences();
  chunk->SetStoredOwnerId(measure->GetId());
  chunk->SetPosition(position);
  measure->AddStoredChunkId(chunk->GetId());
}

// A clef becomes a chunk at a position in its measure. A key signature is instead named by the
// measure of this staff, and a time signature by the bar column that the staves of the line share.
void CZidOldConverter::ConvertSignature(const TOldElement& e) {
  const auto at = ColumnAtX(e.LeftX());
  if (!at || m_row >= m_lineMeasures.size()) return;
  TOldLineMeasure& lineMeasure = m_lineMeasures[m_row][at->first];
  const int32_t columnStart = m_lineColumns[at->first].start;
  if (Is(e, "clef")) {
    // The top bit marks a clef change and the other seven bits hold the clef itself: 0x81 is a
    // change to clef 1, 0x01 the same clef in the header.
    const bool change = (e.clefByte & 0x80) != 0;
    std::optional<TOldPlace> place = MeasureAtX(m_row, e.LeftX());
    if (!change) {
      // A header clef goes to the very start of the measure wherever it was drawn. Only header
      // clefs widen the header; a change keeps the position found from its x.
      place->position = 0;
      lineMeasure.headerEnd = std::max(lineMeasure.headerEnd, e.x2 - columnStart);
    }
    auto* clef = Create<CClefChunk>(e.clefByte & 0x7F);
    clef->SetHidden(e.IsHidden());
    PlaceInMeasure(clef, *place);
    return;
  }
  // Done before the duplicate check below, so a time signature that is dropped still widens the
  // header of its own staff's measure. The maximum lets clef, key and time come in any order.
  lineMeasure.headerEnd = std::max(lineMeasure.headerEnd, e.x2 - columnStart);
  if (Is(e, "kysg")) {
    auto* key = Create<CKeySignatureChunk>();
    key->PrepareReferences();
    key->SetKey(e.accidentalCount, e.accidentalCode == 16 ? 128 : 32, 1);
    key->SetHidden(e.IsHidden());
    lineMeasure.measure->SetStoredKeySignatureId(key->GetId());
    return;
  }
  CSystem* column = m_lineColumns[at->first].column;
  // A bar column keeps the first of its time signatures.
  if (column->HasStoredTimeSignatureId()) return;
  auto* time = Create<CTimeSignatureChunk>();
  time->PrepareReferences();
  // With a stored numerator of 0 the other byte moves up to be the numerator: 0 and 4 become 4 and
  // 0. The check below then decides whether that pair can stand.
  int32_t numerator = e.numerator != 0 ? e.numerator : e.denominator;
  int32_t denominator = e.numerator != 0 ? e.denominator : 0;
  // A signature no file of the current versions can hold reads as 4/4
  // there; it is taken as such here already.
  if (!CTimeSignatureChunk::IsValidSignature(numerator, denominator)) numerator = denominator = 4;
  time->SetSignature(numerator, denominator, 0);
  time->SetHidden(e.IsHidden());
  column->SetStoredTimeSignatureId(time->GetId());
}

// Starts a new time column, which the stems, tuplets and arpeggios after it refer to. The current
// column, chord and note are cleared first, so if this record lies in no measure, those that
// follow are dropped instead of joining the column before.
void CZidOldConverter::ConvertTimeColumn(const TOldElement& e) {
  m_column = nullptr;
  m_chord = nullptr;
  m_note = nullptr;
  const auto place = MeasureAtX(m_row, e.LeftX());
  if (!place) return;
  auto* column = Create<CVerticalEventChunk>();
  PlaceInMeasure(column, *place);
  // Slot 0 is empty anyway; the call is there to give the list its full five slots even when no
  // stem follows.
  SetColumnChild(*column, 0, 0);
  column->SetGraceFlag(Is(e, "grcn"));
  column->SetHidden(e.IsHidden());
  if (e.textKey != 0 && m_staffLine) {
    if (const auto syllables = LookupLyrics(m_staffLine->textTable, e.textKey)) {
      // The index of a syllable is its verse number. The bound of 255 keeps the number within the
      // byte it is cast to, so verses run from 0 to 254.
      for (size_t verse = 0; verse < syllables->size() && verse < 255; ++verse) {
        const TOldSyllable& syllable = (*syllables)[verse];
        TVerticalText entry;
        entry.Assign(SymbolUtf8Of(syllable.text), syllable.ending, static_cast<uint8_t>(verse));
        column->StoreLyric(entry, static_cast<int32_t>(verse));
      }
    }
  }
  m_column = column;
  m_columnMeasure = place->measure->measure;
  m_columnSystem = m_lineColumns[place->column].column;
  m_columnPosition = place->position;
  // A new column starts with its voice slots free; ConvertStem sets one bit for each slot it
  // fills.
  m_usedSlots = 0;
}

// Makes a multi-measure rest, a rest or a chord out of one record. The chord and note are cleared
// first, so notes and beam ends after a rest or a refused stem find no chord and are dropped.
void CZidOldConverter::ConvertStem(const TOldElement& e) {
  if (!m_column) return;
  m_chord = nullptr;
  m_note = nullptr;
  // This has to come before the range check on note values. The count is the low seven bits, so
  // codes 12 and 140 both mean 12 measures; it goes to the whole bar column and uses no voice
  // slot.
  if (e.stemFlags == 0 && e.code >= kLongRestCode) {
    m_columnSystem->SetMultiRestCount(e.code & 0x7F);
    return;
  }
  // A note value the program never wrote makes nothing.
  if (e.code < kDurationDoubleWhole || e.code > kDuration128th) return;
  const int32_t dots = std::min<int32_t>(e.dots, kMaxDots);
  const int32_t slot = VoiceOf(e.stemVoice);
  // A voice slot keeps the first chord or rest given to it.
  if ((m_usedSlots & (1u << slot)) != 0) return;
  // One bit for each slot: voice 2 sets bit 2, and a later record with voice 2 or 6 in the same
  // column is refused together with its notes.
  m_usedSlots = static_cast<uint8_t>(m_usedSlots | (1u << slot));
  const int32_t fermata = FermataOf(e.articulation[4]);
  if (e.stemFlags == 0) {
    auto* rest = Create<CRestChunk>(e.code, dots);
    rest->PrepareReferences();
    rest->SetStoredOwnerId(m_column->GetId());
    SetColumnChild(*m_column, static_cast<size_t>(slot), rest->GetId());
    rest->SetFermata(fermata);
    // Codes above 3 are placed by the middle of their rectangle, the others by its lower edge.
    const int32_t y = e.code > 3 ? (e.y1 + e.y2) / 2 : e.y2;
    // Works in 1/256 of a staff step, two steps to a staff space, with 0x8008 at y 0; adding 0x77
    // before the shift rounds to nearly the nearest step. With a space of 100, y 200 gives
    // 0x800800 - 0x400 + 0x77 = 0x800477, which is step 0x8004. The staff space is a divisor and
    // must not be 0.
    int32_t step = static_cast<int32_t>((0x800800 - int64_t{y} * 512 / m_space + 0x77) >> 8);
    // A rest within one step of 0x8004 is put exactly there, so small shifts in the old drawing do
    // not survive.
    if (step >= 0x8003 && step <= 0x8005) step = 0x8004;
    rest->SetPosition(step | kOwnStaffStep);
    rest->SetHidden(e.IsHidden());
    return;
  }
  auto* chord = Create<CStemChunk>(e.code, dots);
  chord->PrepareReferences();
  chord->SetStoredOwnerId(m_column->GetId());
  SetColumnChild(*m_column, static_cast<size_t>(slot), chord->GetId());
  chord->SetArticulations(OldArticulations(e.articulation));
  // Grace chords get three quarters of the length the chunk was made with, 28 becoming 21. This is
  // done while the length is still positive; the line for stems pointing down negates the result.
  if (m_column->IsGrace()) chord->SetStemLength(chord->GetStemLength() * 3 / 4);
  chord->SetFermata(fermata);
  // A negative length means a stem pointing down. Codes below 3 get length 0 here, while with the
  // up bit set the length stays as it is.
  if ((e.stemFlags & kStemUp) == 0) chord->SetStemLength(e.code < 3 ? 0 : -chord->GetStemLength());
  chord->SetHidden(e.IsHidden());
  m_chord = chord;
  // The free end of the stem, the top for an up stem and the bottom for a down stem.
  // ConvertBeamEnd takes the height of the beam from it.
  m_chordBeamY = (e.stemFlags & kStemUp) != 0 ? e.y1 : e.y2;
}

// Adds a head to the current chord and makes it the note that the following ties attach to. The
// stored step is offset by 0x7F80, so a byte of 132 gives 0x8004.
void CZidOldConverter::ConvertNote(const TOldElement& e) {
  if (!m_chord) return;
  auto* note = Create<CNoteChunk>((0x7F80 + e.step) | kOwnStaffStep, e.accidental);
  note->PrepareReferences();
  m_chord->AddStoredHeadId(note->GetId());
  m_note = note;
}

// The first record to use a link number fixes its kind. If a beam has claimed link 7, a tie with
// link 7 is refused, while more records of that beam pass. emplace never replaces an entry, so a
// refused record changes nothing.
bool CZidOldConverter::ClaimLink(uint16_t link, ELinkKind kind) {
  const auto [it, added] = m_linkKinds.emplace(link, kind);
  return added || it->second == kind;
}

// Gives the span to the staff of the current row, with the ids stored on both sides. It also
// prepares the span's references, so it must run before links or end ids are added.
void CZidOldConverter::AddStaffSpan(CLongChunkData* span) {
  CStaff* staff = m_staves[m_row];
  span->PrepareReferences();
  span->SetStoredStaffId(staff->GetId());
  staff->AddStoredSpanId(span->GetId());
}

// A "beam" record opens the beam and each "bea~" joins the current chord to it. An end that comes
// before its beam is ignored, and a second "beam" with the same link takes over the ends that
// follow.
void CZidOldConverter::ConvertBeamEnd(const TOldElement& e) {
  if (!ClaimLink(e.link, ELinkKind::kBeam)) return;
  if (Is(e, "beam")) {
    auto* beam = Create<CBeamChunkData>();
    AddStaffSpan(beam);
    m_beams[e.link] = beam;
  }
  const auto found = m_beams.find(e.link);
  if (found == m_beams.end() || !m_chord) return;
  CBeamChunkData* beam = found->second;
  beam->AddStoredLinkId(m_chord->GetId());
  const int32_t code = VerticalCode(m_chordBeamY) | kOwnStaffCode;
  // The first chord sets the start height. Each later one overwrites the end height, so the last
  // chord decides it; no record has to say which end is the last.
  if (beam->GetStoredLinkCount() == 1) {
    beam->SetStartPosition(code);
  } else {
    beam->SetEndPosition(code);
  }
  m_chord->AddStoredSpanId(beam->GetId());
}

// "tieb" opens a tie at the current note and "tie-" closes it at a later one. m_tiedNext and
// m_tiedInto make sure that a note has at most one tie leaving it and one reaching it.
void CZidOldConverter::ConvertTie(const TOldElement& e) {
  if (!m_note || !ClaimLink(e.link, ELinkKind::kTie)) return;
  if (Is(e, "tieb")) {
    // A note leaves by one tie only.
    if (m_tiedNext.contains(m_note)) return;
    auto* tie = Create<CTieChunkData>();
    AddStaffSpan(tie);
    m_ties[e.link] = {tie, m_note};
    // The null entry marks the note as having a leaving tie before its end is known. It is enough
    // for the contains test above, while tiedNext still reports the tie as open.
    m_tiedNext[m_note] = nullptr;
    // y grows downward, so a first control point with a larger y than the start means an arc that
    // bends below: 100 and 130 give 1.
    tie->SetProperty(CTieChunkData::kPropertyBelow, e.points[0].y < e.points[1].y ? 1 : 0);
    tie->SetHidden(e.IsHidden());
    // The two flags run opposite ways: true names the start note of the tie, but on the note false
    // is the tie that leaves it. The closing record below uses the reverse pair.
    tie->SetStoredNoteId(true, m_note->GetId());
    m_note->SetStoredTieId(false, tie->GetId());
    return;
  }
  auto tiedNext = [this](CNoteChunk* note) -> CNoteChunk* {
    const auto it = m_tiedNext.find(note);
    return it == m_tiedNext.end() ? nullptr : it->second;
  };
  const auto found = m_ties.find(e.link);
  // Refuses an end whose tie was never opened, a second end for the same tie, and a note that
  // another tie already reaches.
  if (found == m_ties.end() || tiedNext(found->second.start) || m_tiedInto.contains(m_note)) return;
  // A chain of ties that came back to where it started would never end.
  for (CNoteChunk* next = m_note; next; next = tiedNext(next)) {
    if (next == found->second.start) return;
  }
  found->second.tie->SetStoredNoteId(false, m_note->GetId());
  m_note->SetStoredTieId(true, found->second.tie->GetId());
  m_tiedNext[found->second.start] = m_note;
  m_tiedInto.insert(m_note);
}

// "tupl" makes the tuplet and both its markers at the current column, and "tup~" later moves the
// end marker to the column it finds current. If "tup~" comes more than once, the last one counts.
void CZidOldConverter::ConvertTuplet(const TOldElement& e) {
  if (!m_column || !ClaimLink(e.link, ELinkKind::kTuplet)) return;
  CMeasure* measure = m_columnMeasure;
  const int32_t position = m_columnPosition;
  if (Is(e, "tup~")) {
    const auto found = m_tupletEnds.find(e.link);
    if (found == m_tupletEnds.end()) return;
    found->second.measure = measure;
    found->second.marker->SetPosition(std::min(position + 1, CMeasureChunk::kMaxPosition));
    return;
  }
  auto* tuplet = Create<CTupletChunkData>();
  AddStaffSpan(tuplet);
  // Both heights are the middle of the rectangle, so the tuplet starts out level.
  const int32_t code = VerticalCode((e.y1 + e.y2) / 2) | kOwnStaffCode;
  tuplet->SetHeight(0, code);
  tuplet->SetHeight(1, code);
  tuplet->SetNumbers(e.tupletN, e.tupletM, TupletLabel(e.tupletN, e.tupletM));
  // After a rest there is no current chord, and the tuplet keeps the voice it was made with.
  if (m_chord) tuplet->SetVoice(m_chord->GetVoice());
  tuplet->SetHidden(e.IsHidden());
  auto* start = Create<CLongChunkEnd>(CTupletChunkData::kStartTag);
  auto* end = Create<CLongChunkEnd>(CTupletChunkData::kEndTag);
  // The start goes one position before the first column and the end one after the last, so the
  // columns themselves lie inside. Both are held within the range of a measure.
  PlaceInMeasure(start, measure, std::max(position - 1, 0));
  // The end marker gets its position but no measure yet, since a "tup~" may still move it to
  // another one. PlaceTupletEnd gives it an owner later.
  end->PrepareReferences();
  end->SetPosition(std::min(position + 1, CMeasureChunk::kMaxPosition));
  start->SetStoredSpanId(tuplet->GetId());
  end->SetStoredSpanId(tuplet->GetId());
  tuplet->SetStoredEndIds(start->GetId(), end->GetId());
  // A link used again starts another tuplet; the former one keeps its end.
  if (const auto former = m_tupletEnds.find(e.link); former != m_tupletEnds.end()) {
    PlaceTupletEnd(former->second);
  }
  // Until a "tup~" comes, the tuplet ends in its own measure, just after its first column.
  m_tupletEnds[e.link] = {end, measure};
}

void CZidOldConverter::PlaceTupletEnd(const TTupletEnd& end) {
  end.marker->SetStoredOwnerId(end.measure->GetId());
  end.measure->AddStoredChunkId(end.marker->GetId());
}

// Must run once no further "tup~" can come, because until then the waiting end markers belong to
// no measure. Clearing the map keeps a second call from placing them twice.
void CZidOldConverter::PlaceTupletEnds() {
  for (const auto& [link, end] : m_tupletEnds) PlaceTupletEnd(end);
  m_tupletEnds.clear();
}

// Both places are looked up before anything is made, so a failure leaves no single marker behind.
// On success the markers name the span and the span names both markers.
bool CZidOldConverter::CreateSpanEnds(CLongChunkData* span, uint32_t startTag, int32_t startX, uint32_t endTag,
                                      int32_t endX) {
  const auto startPlace = MeasureAtX(m_row, startX);
  const auto endPlace = MeasureAtX(m_row, endX);
  if (!startPlace || !endPlace) return false;
  auto* start = Create<CLongChunkEnd>(startTag);
  auto* end = Create<CLongChunkEnd>(endTag);
  PlaceInMeasure(start, *startPlace);
  PlaceInMeasure(end, *endPlace);
  start->SetStoredSpanId(span->GetId());
  end->SetStoredSpanId(span->GetId());
  span->SetStoredEndIds(start->GetId(), end->GetId());
  return true;
}

// Each branch picks the span class, its two marker tags and its height; the shared end of the
// method then stores the span and places the markers. The last branch takes whatever is left,
// which is "slur" as ConvertElement sends it.
void CZidOldConverter::ConvertLineSpan(const TOldElement& e) {
  if (!ColumnAtX(e.x1)) return;
  const int32_t voice = VoiceOf(e.voice);
  CLongChunkData* span = nullptr;
  uint32_t startTag = 0;
  uint32_t endTag = 0;
  int32_t code = VerticalCode(e.y2);
  bool withVoice = true;
  int32_t startX = e.x1;
  if (Is(e, "dyna")) {
    span = Create<CHairpinChunkData>(e.kind == 1 ? 1 : 2);
    startTag = MakeTag("dyn[");
    endTag = MakeTag("dyn]");
    // A hairpin is placed by the middle of its rectangle, the other spans by the lower edge.
    code = VerticalCode((e.y1 + e.y2) / 2);
  } else if (Is(e, "cres")) {
    span = Create<CCrescendoChunkData>(e.kind == 1 ? 1 : 2);
    startTag = MakeTag("cre[");
    endTag = MakeTag("cre]");
  } else if (Is(e, "all8")) {
    span = Create<CAll8ChunkData>(e.kind == 4096 ? 5 : 6);
    startTag = MakeTag("al8[");
    endTag = MakeTag("al8]");
  } else if (Is(e, "acct") || Is(e, "ritt")) {
    span = Create<CAccelerandoChunkData>(Is(e, "ritt") ? 9 : e.kind == 4 ? 3 : 4);
    startTag = MakeTag("acc[");
    endTag = MakeTag("acc]");
    // The records of these two tags carry no voice, so none is passed on.
    withVoice = false;
  } else if (Is(e, "tril")) {
    auto* trill = Create<CTrillChunkData>();
    static constexpr uint8_t kAccidentals[] = {0, 0, 128, 0, 32, 0, 8};
    // The kind is an index into the table, so 2 gives 128 and 4 gives 32; a kind of 7 or more
    // gives 0 instead of reading past the end.
    trill->SetAccidental(e.kind < std::size(kAccidentals) ? kAccidentals[e.kind] : 0);
    span = trill;
    startTag = MakeTag("tri[");
    endTag = MakeTag("tri]");
  } else {
    auto* slur = Create<CSlurChunkData>();
    auto c = [this](int32_t y) { return VerticalCode(y) | kOwnStaffCode; };
    const auto& p = e.points;
    // Starts from the slur's own points, so the values not set below keep their defaults.
    TArcPoints shape = slur->GetPoints();
    shape.values[1] = c(p[0].y);
    shape.values[2] = p[1].x - p[0].x;
    // Both codes carry the own-staff bit, so it cancels out and a plain height difference remains.
    shape.values[3] = c(p[1].y) - c(p[0].y);
    // Horizontally the distance runs from the second control point to the end, so x 700 and 1000
    // give 300. The vertical value below is taken the other way round, control point minus end.
    shape.values[4] = p[3].x - p[2].x;
    shape.values[5] = c(p[2].y) - c(p[3].y);
    shape.values[7] = c(p[3].y);
    slur->SetPoints(shape);
    span = slur;
    startTag = MakeTag("slu[");
    endTag = MakeTag("slu]");
    // Only a slur looks for its start one staff space to the left of its arc, which puts the
    // marker ahead of x1.
    startX = e.x1 - m_space;
  }
  AddStaffSpan(span);
  if (withVoice) span->SetVoice(voice);
  // A slur has its heights in its points and needs no base pitch.
  if (!Is(e, "slur")) span->SetBasePitch(code | kOwnStaffCode);
  span->SetHidden(e.IsHidden());
  (void)CreateSpanEnds(span, startTag, startX, endTag, e.x2);  // an end outside the line leaves the span without ends
}

// Makes the line and a step at each of its two ends. The entry in m_pedals keeps the step count
// and left edge that ConvertPedalStep needs, so the line's record has to come before its steps.
void CZidOldConverter::ConvertPedalLine(const TOldElement& e) {
  if (!ClaimLink(e.link, ELinkKind::kPedal) || !ColumnAtX(e.x1)) return;
  auto* line = Create<CLongPedalChunkData>(e.kind == 16 ? 8 : 7);
  AddStaffSpan(line);
  line->SetBasePitch(VerticalCode(e.y2) | kOwnStaffCode);
  // The height difference in 1/256 of a staff step, with each edge converted by itself. With a
  // space of 100, edges at 400 and 500 give 2560 - 2048 = 512, or two steps.
  line->SetProperty0(static_cast<int32_t>(int64_t{e.y2} * 512 / m_space - int64_t{e.y1} * 512 / m_space));
  line->SetHidden(e.IsHidden());
  m_pedals[e.link] = {line, e.stepCount, e.x1};
  for (const int32_t x : {e.x1, e.x2}) {
    const auto place = MeasureAtX(m_row, x);
    auto* step = Create<CLongPedalStepChunk>();
    PlaceInMeasure(step, *place);
    step->SetStoredSpanId(line->GetId());
    line->AddStoredLinkId(step->GetId());
  }
}

// Adds further steps to a line that is already open. They are appended after the two end steps, so
// the line's link list does not run from left to right.
void CZidOldConverter::ConvertPedalStep(const TOldElement& e) {
  if (!ClaimLink(e.link, ELinkKind::kPedal)) return;
  const auto found = m_pedals.find(e.link);
  // Only kind 16 has steps of its own, and the last index is left out: with a count of 4, indexes
  // 0 to 2 make a step and 3 does not.
  if (found == m_pedals.end() || e.kind != 16 || e.stepIndex + 1 >= found->second.stepCount) return;
  // pedalX is measured from the left edge of the line, not of the page.
  const auto place = MeasureAtX(m_row, found->second.x1 + e.pedalX);
  if (!place) return;
  auto* step = Create<CLongPedalStepChunk>();
  PlaceInMeasure(step, *place);
  step->SetStoredSpanId(found->second.line->GetId());
  found->second.line->AddStoredLinkId(step->GetId());
}

void CZidOldConverter::ConvertArpeggio(const TOldElement& e) {
  if (!m_column || !ClaimLink(e.link, ELinkKind::kArpeggio)) return;
  auto* arpeggio = Create<CArpeggioChunk>(e.playFlag != 0 ? 1 : 0);
  // Heights become staff steps, two to a space with 0x8008 at y 0: with a space of 100, y 400
  // gives 0x8000. The quotient is cut off, not rounded as it is for rests.
  arpeggio->SetRange(static_cast<int32_t>(0x8008 - int64_t{e.y1} * 2 / m_space) | kOwnStaffStep,
                     static_cast<int32_t>(0x8008 - int64_t{e.y2} * 2 / m_space) | kOwnStaffStep);
  arpeggio->SetPlayMode(e.playMode);
  arpeggio->SetHidden(e.IsHidden());
  arpeggio->PrepareReferences();
  // Unlike SetColumnChild, this writes by index without growing the list, so the list must already
  // have its entry.
  arpeggio->StoredList(kArpeggioColumnList)[0] = m_column->GetId();
  const auto found = m_arpeggios.find(e.link);
  if (found != m_arpeggios.end()) {
    // The arpeggio of the same link on the staff line before reaches down
    // to this one; both name each other.
    found->second->StoredList(kArpeggioLinkList)[1] = arpeggio->GetId();
    arpeggio->StoredList(kArpeggioLinkList)[0] = found->second->GetId();
  }
  SetColumnChild(*m_column, kArpeggioSlot, arpeggio->GetId());
  // The newest arpeggio replaces the one before it, so three staves with the same link form a
  // chain in which the middle one names both neighbours.
  m_arpeggios[e.link] = arpeggio;
}

// Covers the symbols that stand alone at one place in a measure. Measure and words are settled
// first, so a record that leads nowhere creates no chunk.
void CZidOldConverter::ConvertMeasureSymbol(const TOldElement& e) {
  const bool text = Is(e, "text");
  int32_t x = e.LeftX();
  // The anchor differs by tag: a guitar chord counts from its centre, tempo marks and texts from
  // x1, the rest from their left edge.
  if (Is(e, "guch")) x = (e.x1 + e.x2) / 2;
  if (Is(e, "temk") || text) x = e.x1;
  const auto place = MeasureAtX(m_row, x);
  if (!place) return;
  std::optional<TOldText> words;
  if (text) {
    // A text whose key leads nowhere in the table is left out.
    if (m_staffLine) words = LookupText(m_staffLine->textTable, e.textKey, m_reader.GetVersion());
    if (!words) return;
  }
  CMeasureSimplePosChunk* symbol = nullptr;
  if (Is(e, "dyns")) {
    symbol = Create<CDynaSymbolChunk>(e.kind);
  } else if (Is(e, "temp")) {
    symbol = Create<CTempoSymbolChunk>(e.kind);
  } else if (Is(e, "brth")) {
    symbol = Create<CBreathChunk>();
  } else if (Is(e, "fing")) {
    // The old files count the numbers from 1; a damaged 0 reads as the first.
    symbol = Create<CRehearsalChunk>(std::max(e.kind - 1, 0));
  } else if (Is(e, "pedl")) {
    symbol = Create<CPedalChunk>(e.kind);
  } else if (Is(e, "guch")) {
    auto* chord = Create<CGuitarChordChunk>();
    chord->SetRecord(e.diagram, chord->GetDisplayOverride());
    symbol = chord;
  } else if (Is(e, "temk")) {
    auto* mark = Create<CTempoMarkChunk>();
    // A note value or dots the program never wrote read as a quarter and
    // as the most dots there are, as the current files' marks do.
    const int32_t unit = e.tempoNote & 0xFF;
    const bool known = unit >= kDurationDoubleWhole && unit <= kDuration128th;
    // The low byte of tempoNote is the note value and the part above it the dots: 0x0104 is value
    // 4 with one dot.
    mark->SetTempo(known ? unit : kDurationQuarter, std::min<int32_t>(e.tempoNote >> 8, kMaxDots), e.beatsPerMinute,
                   true);
    symbol = mark;
  } else {
    auto* chunk = Create<CTextChunk>();
    chunk->SetTextData(CTextData({SymbolUtf8Of(words->text)}, words->style));
    symbol = chunk;
  }
  // Stored codes of the current files always name the staff; the same
  // place without the bit would read back with it.
  symbol->SetCode(VerticalCode(text ? e.y1 : e.y2) | kOwnStaffCode);
  symbol->SetHidden(e.IsHidden());
  PlaceInMeasure(symbol, *place);
}

// Jumps hang on a barline, not in a measure, and are placed by the middle of their rectangle. The
// kind that repeats the previous measure makes no symbol and only sets a flag on its measure.
void CZidOldConverter::ConvertJump(const TOldElement& e) {
  const auto place = MeasureAtX(m_row, (e.x1 + e.x2) / 2);
  if (!place) return;
  if (e.kind == kRepeatLastKind) {
    place->measure->measure->SetRepeatLastFlag(true);
    return;
  }
  const TOldLineColumn& column = m_lineColumns[place->column];
  // Positions below 0x4000 take the barline on the left of the column, the others the one on the
  // right. Where that side has no barline the jump is dropped.
  CBarlineChunk* barline = place->position < 0x4000 ? column.left : column.right;
  if (!barline) return;
  auto* jump = Create<CJumpChunk>(e.kind);
  jump->PrepareReferences();
  jump->SetStoredBarlineId(barline->GetId());
  jump->SetHidden(e.IsHidden());
  barline->AddStoredJumpId(jump->GetId());
}
