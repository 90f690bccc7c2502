// The slurs, ties, tuplets and ornaments met among the notes of a NIFF
// staff: ornaments become articulation bytes of their chord or trill lines,
// slurs and trill lines are made when their staff is done, ties when the
// whole file is, tuplets at their first chord.

#include <algorithm>
#include <cstdint>
#include <optional>

#include "import/niff/NiffImport.h"
#include "notation/Articulations.h"
#include "notation/StemChunk.h"
#include "score/model/TagCast.h"

namespace {

// Reads the symbols that join notes or decorate them, and keeps unfinished halves until both ends
// are known. ApplySlur and ApplyOrnament fill m_slurs, m_doneSlurs and m_trills while the notes
// are read, in both passes, and MakeSlurs and MakeTrills empty them so that nothing carries over
// into the next staff. ReadTuplet records a tuplet's numbers, and ApplyTuplets turns them into
// score tuplets once a chord exists. The accidental of an ornament is a chunk of its own, fetched
// beforehand by OrnamentAccidental.
constexpr uint8_t kSpanTagReference = 3;
constexpr uint8_t kSpanTagIdentifier = 18;
constexpr uint8_t kSpanTagHidden = 19;
constexpr uint8_t kSpanTagDirection = 22;
constexpr uint8_t kSpanTagStart = 28;
constexpr uint8_t kSpanTagSide = 44;
constexpr uint8_t kSpanTagNumbers = 45;
constexpr uint8_t kSpanTagWidth = 48;
constexpr uint8_t kSharp = 0x20;
constexpr uint8_t kFlat = 0x08;
constexpr uint8_t kNatural = 0x80;

bool IsLineAccidental(uint8_t accidental) {
  return accidental == kSharp || accidental == kFlat || accidental == kNatural;
}

}  // namespace

// Looks one chunk ahead through a cloned cursor, so the caller's walk stays where it is. It must
// be called while the cursor stands on the ornament, as the accidental counts only if it comes
// directly after and its reference tag names ornm; otherwise the result is 0.
uint8_t CNiffImport::OrnamentAccidental(int cursor) {
  const int look = m_reader.CloneCursor(cursor);
  if (look < 0) return 0;
  const auto next = m_reader.NextStaffChunk(look, CNiffRead::kNext);
  // The cursor was cloned above, so freeing it cannot fail.
  (void)m_reader.FreeCursor(look);
  if (!next || next->id != NiffId("acdl")) return 0;
  const auto reference = m_reader.FindTag(*next, kSpanTagReference);
  if (!reference || m_reader.ReadTagField(*reference, 0, 4) != NiffId("ornm")) return 0;
  switch (m_reader.ReadField(*next, 0, 1).value_or(0)) {
    case 2: return kSharp;
    case 3: return kFlat;
    case 4: return kNatural;
    default: return 0;
  }
}

void CNiffImport::ApplyOrnament(int cursor, const TNiffOrnament& ornament, int32_t t, CDurationChunk* target) {
  const TNiffChunk& chunk = ornament.chunk;
  const auto shape = m_reader.ReadField(chunk, 0, 2);
  auto* chord = DynCast<CStemChunk>(target);
  if (!shape || !chord) return;
  const bool hidden = m_reader.FindTag(chunk, kSpanTagHidden).has_value();
  const uint8_t accidental = IsLineAccidental(ornament.accidental) ? ornament.accidental : 0;
  if (*shape == 7 || *shape == 10) {
    const auto identifierTag = m_reader.FindTag(chunk, kSpanTagIdentifier);
    const auto identifier = identifierTag ? m_reader.ReadTagField(*identifierTag, 0, 2) : std::nullopt;
    const bool start = m_reader.FindTag(chunk, kSpanTagStart).has_value();
    const auto widthTag = m_reader.FindTag(chunk, kSpanTagWidth);
    const auto width = widthTag ? m_reader.ReadTagField(*widthTag, 0, 2) : std::nullopt;
    CTrilData::data line;
    line.accidental = accidental;
    line.hidden = hidden;
    if (start && width) {
      line.start = t;
      // The width is a signed 16-bit file distance, so it is scaled before it is added to t, which
      // is in layout units already: t = 400 and a scaled width of 150 end the line at 550.
      line.end = static_cast<int32_t>(
          std::clamp<int64_t>(int64_t{t} + CurrentStaffDistance(cursor, static_cast<int16_t>(*width)), INT32_MIN,
                              INT32_MAX));
    } else if (start && identifier) {
      line.start = t;
      line.identifier = static_cast<int32_t>(*identifier);
    } else if (identifier) {
      // The end of the first line of that identifier still open.
      for (CTrilData::data& open : m_trills) {
        // Passes over lines that have their end already, so an identifier can be used again in the
        // same staff.
        if (open.identifier != static_cast<int32_t>(*identifier) || !open.start || open.end) continue;
        open.end = t;
        // The accidental of the closing chunk replaces the one from the start, even when it is 0.
        open.accidental = accidental;
        open.identifier = -1;
        return;
      }
      return;
    } else if (!start) {
      // With neither a start tag nor an identifier, the line begins and ends at its chord.
      line.start = t;
      line.end = t;
    } else {
      return;
    }
    m_trills.push_back(line);
    return;
  }
  if (hidden) return;
  const auto tag = m_reader.FindTag(chunk, kSpanTagDirection);
  const auto direction = tag ? m_reader.ReadTagField(*tag, 1, 1) : std::nullopt;
  // Without a direction of 1 or 2 the ornament goes to the side the stem points to.
  const bool up = direction == 1u || (direction != 2u && !chord->IsStemDown());
  const int8_t side = up ? -1 : 1;
  TArticulations record = chord->GetArticulations();
  switch (*shape) {
    case 1:
      record.bytes[5] = side;
      // In a signed byte kNatural (0x80) becomes -128, so code that reads it back has to cast to
      // uint8_t before comparing.
      if (accidental) record.bytes[13] = static_cast<int8_t>(accidental);
      break;
    case 2:
      record.bytes[6] = side;
      if (accidental) record.bytes[14] = static_cast<int8_t>(accidental);
      break;
    case 5: record.bytes[3] = side; break;
    default: return;
  }
  chord->SetArticulations(record);
}

void CNiffImport::ApplySlur(const TNiffChunk& slur, CStemChunk* chord) {
  const auto identifierTag = m_reader.FindTag(slur, kSpanTagIdentifier);
  const auto identifier = identifierTag ? m_reader.ReadTagField(*identifierTag, 0, 2) : std::nullopt;
  if (!identifier || !chord) return;
  // The entry is made on first use; an end whose start never comes leaves first null, and
  // MakeSlurs passes over it.
  CSlurData::data& open = m_slurs[static_cast<int32_t>(*identifier)];
  if (!m_reader.FindTag(slur, kSpanTagStart)) {
    open.last = chord;
    return;
  }
  // Files use an identifier again once its slur is done.
  if (open.first && open.last) m_doneSlurs.push_back(open);
  const auto sideTag = m_reader.FindTag(slur, kSpanTagSide);
  const auto side = sideTag ? m_reader.ReadTagField(*sideTag, 0, 1) : std::nullopt;
  open.first = chord;
  open.last = nullptr;
  open.side = side ? (*side == 1 ? -1 : 1) : (chord->IsStemDown() ? 1 : -1);
  open.hidden = m_reader.FindTag(slur, kSpanTagHidden).has_value();
}

void CNiffImport::ReadTuplet(const TNiffChunk& tuplet, CTuplData& tuplets) {
  const auto identifierTag = m_reader.FindTag(tuplet, kSpanTagIdentifier);
  const auto identifier = identifierTag ? m_reader.ReadTagField(*identifierTag, 0, 2) : std::nullopt;
  const auto startTag = m_reader.FindTag(tuplet, kSpanTagStart);
  const auto notes = startTag ? m_reader.ReadTagField(*startTag, 0, 2) : std::nullopt;
  const auto numbersTag = m_reader.FindTag(tuplet, kSpanTagNumbers);
  const auto actual = numbersTag ? m_reader.ReadTagField(*numbersTag, 1, 1) : std::nullopt;
  const auto normal = numbersTag ? m_reader.ReadTagField(*numbersTag, 5, 1) : std::nullopt;
  const bool numbers = actual && normal;
  CTuplData::data open;
  open.hidden = m_reader.FindTag(tuplet, kSpanTagHidden).has_value();
  // A chunk with an identifier but no readable note count continues a tuplet opened before.
  if (identifier && !notes) {
    tuplets.Advance(static_cast<int32_t>(*identifier));
  } else if (identifier && notes && numbers) {
    open.identifier = static_cast<int32_t>(*identifier);
    // Only the low byte is the count: 0x0103 gives 3 notes.
    open.notes = static_cast<int32_t>(*notes & 0xff);
    open.actual = static_cast<int32_t>(*actual);
    open.normal = static_cast<int32_t>(*normal);
    tuplets.Open(open);
  } else if (!identifier && numbers) {
    // With no identifier no later chunk can refer to this tuplet, so it covers one chord.
    open.notes = 1;
    open.actual = static_cast<int32_t>(*actual);
    open.normal = static_cast<int32_t>(*normal);
    tuplets.Open(open);
  }
}

void CNiffImport::ApplyTuplets(CStemChunk* chord, CTuplData& tuplets) {
  for (CTuplData::data* tuplet : tuplets.TakePending()) {
    // A tuplet not seen before is created from this chord; one under way is extended by it under
    // the same identifier.
    if (tuplet->seen == 0) {
      m_builder->CreateTuplet(tuplet->identifier, chord, tuplet->actual, tuplet->normal, !tuplet->hidden);
    } else {
      m_builder->ExtendTuplet(tuplet->identifier, chord);
    }
  }
}

void CNiffImport::MakeSlurs() {
  for (const auto& [identifier, slur] : m_slurs) m_doneSlurs.push_back(slur);
  for (const CSlurData::data& slur : m_doneSlurs) {
    if (slur.first && slur.last) m_builder->CreateSlur(slur.first, slur.last, slur.side, slur.hidden);
  }
  m_slurs.clear();
  m_doneSlurs.clear();
}

void CNiffImport::MakeTrills() {
  for (const CTrilData::data& line : m_trills) {
    if (line.start && line.end) m_builder->CreateTrill(*line.start, *line.end, line.accidental, line.hidden);
  }
  m_trills.clear();
}

void CNiffImport::MakeTies() {
  // Ties come last because the next note may stand in a later system. Sides 0 and 1 both pass
  // true; only -1 passes false.
  for (const CTieBegs::tie_beg& tie : m_ties) m_builder->TieToNext(tie.note, tie.side != -1, tie.hidden);
  m_ties.clear();
}
