/*
 * Keeps a tuplet's ratio, text, voice and bracket heights, and the list of chords and rests it
 * covers. That list is derived from the places of the two markers and the voice, so RelinkAnchors
 * has to run after either changes and before the list is read. AlignToBeams moves markers and
 * relinks in turn, then places the heights from the final list. The Change methods record their
 * edits in a transaction, while the plain setters write at once. CreateTupletSpan first builds the
 * tuplet and its markers directly and then hands them over for undo.
 */
#include "notation/TupletChunkData.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

#include "editing/undo/Change.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/DirectTransaction.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/ChunkOperations.h"
#include "editing/undo/OperationSupport.h"
#include "editing/undo/SpanOperations.h"
#include "editing/undo/TupletOperations.h"
#include "notation/BeamChunkData.h"
#include "notation/DurationChunk.h"
#include "notation/LongChunkEnd.h"
#include "notation/StemChunk.h"
#include "platform/text/TextConvert.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/file/ZidReader.h"
#include "score/layout/ScorePainter.h"
#include "score/file/ZidWriter.h"
#include "app/settings/PropertiesOwner.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/ObjectIds.h"
#include "score/model/Staff.h"
#include "score/model/TagCast.h"

namespace {

// First file version that stores the voice, and the heights.
constexpr uint16_t kVoiceVersion = 524;
constexpr uint16_t kHeightsVersion = 514;
// The mean height under which the bracket lies below the notes.
constexpr int32_t kBelowLimit = 0x8800401;
constexpr int32_t kBelowOffset = 1536;
constexpr int32_t kAboveOffset = 768;
constexpr int32_t kLowestAbove = 0x8800e00;
constexpr int32_t kHighBottom = 0x87ffd00;
constexpr int32_t kBelowHigh = 0x87ff700;
constexpr int32_t kVoices = CVerticalEventChunk::kVoiceCount;

struct TStandardPair {
  int32_t actual, normal;
  uint32_t tool;
};
// The pairs the palette names, with their tools.
constexpr TStandardPair kStandardPairs[] = {{2, 3, 16498}, {3, 2, 16499}, {4, 3, 16500},
                                            {5, 4, 16501}, {6, 4, 16502}, {7, 4, 16561}};

// Both numbers must match: 6 and 4 are found, 6 and 5 give null.
const TStandardPair* FindPair(int32_t actual, int32_t normal) {
  for (const TStandardPair& pair : kStandardPairs) {
    if (pair.actual == actual && pair.normal == normal) return &pair;
  }
  return nullptr;
}

}  // namespace

CTupletChunkData::~CTupletChunkData() {
  // The loop runs over a copy, because RemoveTuplet may come back through RemoveChunk and erase
  // from m_chunks during the walk.
  for (CDurationChunk* chunk : std::vector<CDurationChunk*>(m_chunks)) chunk->RemoveTuplet(this);
}

// ---- numbers ----

void CTupletChunkData::SetNumbers(int32_t actual, int32_t normal, const std::string& text) {
  m_actual = actual;
  m_normal = normal;
  m_text = text;
}

void CTupletChunkData::ChangeNumbers(CEditTransaction& transaction, int32_t actual, int32_t normal,
                                     const std::string& text) {
  // The step names this tuplet on its staff, so it applies.
  Change<COpTupletSetData>(transaction, this, actual, normal, text);
}

void CTupletChunkData::SetStandardNumbers(int32_t type) {
  // Indexed by type - 2, which is why the range check below must match the nine entries. Type 5
  // gives 5 and 4, type 9 gives 9 and 12. The text is the type alone even where StandardTupletText
  // would write "9:12".
  static constexpr int32_t kNormals[] = {3, 2, 3, 4, 4, 4, 12, 12, 12};
  if (type < 2 || type > 10) return;
  SetNumbers(type, kNormals[type - 2], std::to_string(type));
}

std::string CTupletChunkData::StandardTupletText(int32_t actual, int32_t normal) {
  if (FindPair(actual, normal)) return std::to_string(actual);
  // Two 32-bit numbers of up to 11 characters, the colon and the terminator need 24 bytes at most.
  // The numbers 5 and 3 give "5:3", while 5 and 4 have already returned "5".
  char text[32];
  std::snprintf(text, sizeof text, "%i:%i", actual, normal);
  return text;
}

uint32_t CTupletChunkData::GetPaletteTool() const {
  // Only the ratio decides, not the text: 3 and 2 give tool 16499 whatever the bracket shows.
  const TStandardPair* pair = FindPair(m_actual, m_normal);
  return pair ? pair->tool : cmd::kToolCustomRhythmicGroup;
}

int32_t CTupletChunkData::GetEndOffset(int32_t spacing) const {
  const CStaff* staff = GetStaff();
  // Each division drops its fraction. A spacing of 512 gives 576 + 288 = 864, and on a tablature
  // staff 288 + 144 = 432. Without a staff the wider reach applies.
  const int32_t e = staff && staff->IsTablatureStaff() ? 9 * spacing / 16 : 9 * spacing / 8;
  return e + e / 2;
}

// Only the number changes: m_chunks keeps the chunks of the former voice until RelinkAnchors runs.
void CTupletChunkData::SetVoice(int32_t voice) { m_voice = voice >= -1 && voice < kVoices ? voice : -1; }

// ---- heights ----

int32_t CTupletChunkData::GetHeight(int32_t index) const {
  if (index == kStartHeight) return m_startHeight;
  if (index == kEndHeight) return m_endHeight;
  return 0;
}

void CTupletChunkData::SetHeight(int32_t index, int32_t value) {
  if (index == kStartHeight) m_startHeight = value;
  if (index == kEndHeight) m_endHeight = value;
}

void CTupletChunkData::ChangeHeight(CEditTransaction& transaction, int32_t index, int32_t value) {
  // The step names this tuplet on its staff, so it applies.
  Change<COpTupletParam>(transaction, this, index, value);
}

bool CTupletChunkData::IsBelow() const {
  // The sum is taken in 64 bits so that two large heights cannot overflow it. A mean equal to the
  // limit still counts as above, and so do the heights of a new tuplet.
  return (static_cast<int64_t>(m_startHeight) + m_endHeight) / 2 < kBelowLimit;
}

int32_t CTupletChunkData::GetStyle() const {
  const CStaff* staff = GetStaff();
  const CPart* part = staff ? staff->GetPart() : nullptr;
  const IPropertiesOwner* options = part ? part->GetDocumentProperties() : nullptr;
  return options ? options->GetPropInt(kAngleOption) : kFlat;
}

int32_t CTupletChunkData::GetDrawnEndHeight() const {
  const int32_t style = GetStyle();
  // The stored end height is only passed over, so it shows again once the document's option
  // changes to a sloping style.
  return style == kFlat || style == kNone ? m_startHeight : m_endHeight;
}

void CTupletChunkData::DrawBracket(IScorePainter& painter, int32_t startX, int32_t clipLeft, int32_t clipRight,
                                   int32_t endX, uint32_t flags) const {
  const CStaff* staff = GetStaff();
  const CPart* part = staff ? staff->GetPart() : nullptr;
  const IPropertiesOwner* options = part ? part->GetDocumentProperties() : nullptr;
  const bool inside = options && options->GetPropBool(kInsideBracketOption);
  // A selected tuplet sets bit 0 on top of the caller's flags. The colour pushed here must be
  // popped after the drawing, or it would stay for whatever is painted next.
  painter.PushColor(flags | (IsSelected() ? 1u : 0u), m_voice, 0);
  painter.DrawTupletBracket(startX, m_startHeight, clipLeft, clipRight, endX, GetDrawnEndHeight(), m_text, GetStyle(),
                            staff && staff->IsTablatureStaff(), inside);
  painter.PopColor(1);
}

void CTupletChunkData::DragHeight(CEditTransaction& transaction, int32_t handle, int32_t y) {
  const int32_t style = GetStyle();
  // Only the start height is drawn here, yet both are written: IsBelow averages the two, and an
  // end height left behind could put the bracket on the wrong side. The handle does not matter in
  // these styles.
  if (style == kFlat || style == kNone) {
    ChangeHeight(transaction, kStartHeight, y);
    ChangeHeight(transaction, kEndHeight, y);
  } else if (handle == 1) {
    ChangeHeight(transaction, kStartHeight, y);
  } else if (handle == 2) {
    ChangeHeight(transaction, kEndHeight, y);
  }
}

void CTupletChunkData::AutoPlaceHeights(CEditTransaction& transaction) {
  if (m_chunks.empty()) return;
  int32_t height = 0;
  // The side comes from the present heights, so placing keeps the bracket on the side where it
  // already lies.
  if (IsBelow()) {
    int32_t lowest = 0;
    bool found = false;
    for (const CDurationChunk* chunk : m_chunks) {
      const auto* chord = DynCast<CStemChunk>(chunk);
      if (!chord) continue;
      const int32_t bottom = chord->GetBottomExtent(false);
      // The first chord sets the value outright, as a minimum that started from 0 would stay at 0
      // for the heights in use. Without a chord, as with rests alone, nothing is changed.
      lowest = found ? std::min(lowest, bottom) : bottom;
      found = true;
    }
    if (!found) return;
    // This caps the height: a bottom of 0x87ffd00 or more gives 0x87ff700, the same as subtracting
    // at the limit itself. A bottom of 0x87ff000 gives 0x87fea00.
    height = lowest >= kHighBottom ? kBelowHigh : lowest - kBelowOffset;
  } else {
    int32_t highest = 0;
    for (const CDurationChunk* chunk : m_chunks) {
      if (const auto* chord = DynCast<CStemChunk>(chunk)) highest = std::max(highest, chord->GetTopExtent(false));
    }
    if (highest == 0) return;
    // The bracket never goes under the floor: a top of 0x8800800 would give 0x8800b00 and is
    // raised to 0x8800e00, while a top of 0x8801000 gives 0x8801300.
    height = std::max(highest + kAboveOffset, kLowestAbove);
  }
  // Both ends get one height, so an automatically placed bracket is level in the sloping styles
  // too. These are two changes, and grouping them into one step is left to the caller.
  ChangeHeight(transaction, kStartHeight, height);
  ChangeHeight(transaction, kEndHeight, height);
}

// ---- anchored chunks ----

CDurationChunk* CTupletChunkData::GetNextAnchor(const CDurationChunk* chunk) const {
  auto it = std::find(m_chunks.begin(), m_chunks.end(), chunk);
  // Null means either the last chunk or one that the tuplet does not cover.
  return it == m_chunks.end() || it + 1 == m_chunks.end() ? nullptr : *(it + 1);
}

CDurationChunk* CTupletChunkData::GetPrevAnchor(const CDurationChunk* chunk) const {
  auto it = std::find(m_chunks.begin(), m_chunks.end(), chunk);
  return it == m_chunks.end() || it == m_chunks.begin() ? nullptr : *(it - 1);
}

void CTupletChunkData::AddChunk(CDurationChunk* chunk) {
  // A chunk is listed once, however often it is added. New ones go to the end, so the list has
  // staff order only because LinkAnchors visits the columns in that order.
  if (std::find(m_chunks.begin(), m_chunks.end(), chunk) == m_chunks.end()) m_chunks.push_back(chunk);
}

void CTupletChunkData::RemoveChunk(const CDurationChunk* chunk) { std::erase(m_chunks, chunk); }

void CTupletChunkData::RelinkAnchors() {
  // LinkAnchors empties the list, so the old one is copied first for the comparison. If A, B, C
  // become B, C, D, only the measures of A and D are timed again, each of them once. A change of
  // the numbers alone retimes nothing here, as no chunk comes or goes.
  const std::vector<CDurationChunk*> before = m_chunks;
  LinkAnchors();
  // A chunk the tuplet took in or let go lasts another time: its bar
  // times its columns again.
  std::vector<CMeasure*> retimed;
  const auto retime = [&retimed](const CDurationChunk* chunk) {
    CMeasure* measure = chunk->GetMeasure();
    if (!measure || std::find(retimed.begin(), retimed.end(), measure) != retimed.end()) return;
    retimed.push_back(measure);
    measure->UpdateColumnTimes(false);
  };
  for (const CDurationChunk* chunk : before) {
    if (std::find(m_chunks.begin(), m_chunks.end(), chunk) == m_chunks.end()) retime(chunk);
  }
  for (const CDurationChunk* chunk : m_chunks) {
    if (std::find(before.begin(), before.end(), chunk) == before.end()) retime(chunk);
  }
}

void CTupletChunkData::LinkAnchors() {
  // The old links go before the checks below, so a tuplet without a staff or without one of its
  // markers ends up covering nothing.
  for (CDurationChunk* chunk : std::vector<CDurationChunk*>(m_chunks)) chunk->RemoveTuplet(this);
  const CStaff* staff = GetStaff();
  const CLongChunkEnd* start = GetStartMarker();
  const CLongChunkEnd* end = GetEndMarker();
  if (!staff || !start || !end) return;
  // Places in the staff: measure index, then position. A start marker takes
  // in a column at its own position, an end marker one at its own too; the
  // measures are walked by index, as a marker read from a file may not know
  // its measure yet.
  using TPlace = std::pair<int32_t, int32_t>;
  TPlace from{-1, 0}, to{-1, 0};
  // A marker that knows its measure is found there: the walk of the whole
  // staff is for the markers that do not.
  const auto placeOf = [staff](const CLongChunkEnd* marker) {
    const CMeasure* measure = marker->GetMeasure();
    const int32_t index = measure ? staff->IndexOfMeasure(measure) : -1;
    if (index < 0) return TPlace{-1, 0};
    const auto& chunks = measure->GetChunks();
    // Knowing a measure is not enough: a marker that the measure does not list counts as not found
    // and is left to the walk.
    const bool listed = std::find(chunks.begin(), chunks.end(), marker) != chunks.end();
    return listed ? TPlace{index, marker->GetPosition()} : TPlace{-1, 0};
  };
  from = placeOf(start);
  to = placeOf(end);
  if (from.first < 0 || to.first < 0) {
    for (int32_t i = 0; i < staff->GetMeasureCount(); ++i) {
      const CMeasure* measure = staff->GetMeasure(i);
      if (!measure) continue;
      for (const CMeasureChunk* chunk : measure->GetChunks()) {
        if (chunk == start) from = {i, chunk->GetPosition()};
        if (chunk == end) to = {i, chunk->GetPosition()};
      }
    }
  }
  if (from.first < 0 || to.first < 0) return;
  // Pairs compare by measure first, then by position. From {2, 480} to {4, 0} takes measure 2 from
  // 480 on, all of measure 3, and nothing of measure 4 beyond position 0. An end that lies before
  // the start takes in nothing.
  for (int32_t i = from.first; i <= to.first; ++i) {
    const CMeasure* measure = staff->GetMeasure(i);
    if (!measure) continue;
    for (CMeasureChunk* chunk : measure->GetChunks()) {
      auto* column = DynCast<CVerticalEventChunk>(chunk);
      const TPlace place{i, chunk->GetPosition()};
      if (!column || place < from || to < place) continue;
      for (int32_t slot = 0; slot < kVoices; ++slot) {
        if (m_voice != -1 && slot != m_voice) continue;
        // The list is not written here: it fills through AddChunk as the chunk takes on its side
        // of the link.
        if (CDurationChunk* voice = column->GetVoiceChunk(slot)) voice->AddTuplet(this);
      }
    }
  }
}

namespace {

// The marker takes the column's measure and the position (the column's, or
// one unit beside it).
void MoveMarker(CLongChunkEnd* marker, const CDurationChunk* at, int32_t offset) {
  const CVerticalEventChunk* column = at ? at->GetColumn() : nullptr;
  if (!marker || !column || !column->GetMeasure()) return;
  // The move is direct and leaves no undo step. It does not relink either, so a caller that goes
  // on to read the anchors must call RelinkAnchors first.
  marker->ChangeMeasureAndMove(DirectTransaction(), column->GetMeasure(), column->GetPosition() + offset);
}

// Index of the chord in its beam, and the beam's chord count.
int32_t IndexInBeam(const CBeamChunkData& beam, const CDurationChunk* chord) {
  const auto& chords = beam.GetChords();
  auto it = std::find(chords.begin(), chords.end(), chord);
  // A chunk that the beam does not list, such as a rest, gives -1 and so cannot pass for the first
  // chord.
  return it == chords.end() ? -1 : static_cast<int32_t>(it - chords.begin());
}

}  // namespace

void CTupletChunkData::AlignToBeams() {
  if (m_chunks.empty()) return;
  const bool below = IsBelow();
  const CStemChunk* outer = nullptr;
  for (const CDurationChunk* chunk : m_chunks) {
    const auto* chord = DynCast<CStemChunk>(chunk);
    if (!chord) continue;
    // Outermost means the lowest bottom under the notes and the highest top over them. The
    // comparison is strict, so among equals the earliest chord in the list wins.
    if (!outer || (below ? chord->GetBottomExtent(false) < outer->GetBottomExtent(false)
                         : chord->GetTopExtent(false) > outer->GetTopExtent(false))) {
      outer = chord;
    }
  }
  // A tuplet over every voice narrows to one here, which changes what it covers, hence the
  // relinking before the ends are looked at. With rests alone the voice stays.
  if (outer) SetVoice(outer->GetVoice());
  RelinkAnchors();
  if (m_chunks.empty()) return;

  const CDurationChunk* first = GetFirstAnchor();
  const CDurationChunk* last = GetLastAnchor();
  // The anchors, the count and the beams are taken once. The cases below judge by these values
  // even after a marker has moved.
  const size_t count = m_chunks.size();
  CBeamChunkData* firstBeam = first->GetBeam();
  CBeamChunkData* lastBeam = last->GetBeam();
  // A plain triplet of three chunks with the text "3" keeps its extent even inside a longer beam.
  if (!(count == 3 && m_text == "3") && firstBeam && lastBeam == firstBeam) {
    const int32_t n = firstBeam->GetStemCount();
    const int32_t f = IndexInBeam(*firstBeam, first);
    const int32_t l = IndexInBeam(*firstBeam, last);
    // Stretches to the whole beam when at most one chord is left out at each end. In a beam of
    // four, a tuplet over chords 1 and 2 grows to 0 to 3, while one that starts at chord 2 stays
    // as it is.
    if ((l == n - 1 || l == n - 2) && (f == 0 || f == 1)) {
      MoveMarker(GetStartMarker(), firstBeam->GetFirstStem(), 0);
      MoveMarker(GetEndMarker(), firstBeam->GetLastStem(), 0);
      RelinkAnchors();
    }
  }
  // The tuplet runs just one chord into another beam. If that beam has two chords and the tuplet
  // fewer than three chunks, it takes in the second chord; with three or more it stays. From a
  // longer beam it withdraws.
  if (lastBeam && lastBeam != firstBeam && IndexInBeam(*lastBeam, last) == 0) {
    const bool lastButOne = lastBeam->GetStemCount() == 2;
    if (lastButOne && count < 3) {
      MoveMarker(GetEndMarker(), lastBeam->GetLastStem(), 0);
      RelinkAnchors();
    } else if (!lastButOne) {
      // One unit before its column the marker no longer covers the last chunk. With that chunk at
      // 480 the marker goes to 479, relinking drops the chunk, and the marker then settles on the
      // column of the new last one, say 240. If no chunk is left, it stays at 479.
      MoveMarker(GetEndMarker(), last, -1);
      RelinkAnchors();
      MoveMarker(GetEndMarker(), GetLastAnchor(), 0);
    }
  }
  // The mirror case: the tuplet starts on the last chord of a beam that it then leaves. It takes
  // in the whole beam of two or gives that chord up, by the same counts as at the end.
  if (firstBeam && firstBeam != lastBeam && IndexInBeam(*firstBeam, first) == firstBeam->GetStemCount() - 1) {
    const bool second = firstBeam->GetStemCount() == 2;
    if (second && count < 3) {
      MoveMarker(GetStartMarker(), firstBeam->GetFirstStem(), 0);
    } else if (!second) {
      // One unit after the column leaves the first chunk out, as -1 does at the other end.
      MoveMarker(GetStartMarker(), first, 1);
      RelinkAnchors();
      MoveMarker(GetStartMarker(), GetFirstAnchor(), 0);
    }
  }
  RelinkAnchors();
  // The heights come last, because they are measured from the chords the tuplet finally covers.
  AutoPlaceHeights(DirectTransaction());
}

bool CTupletChunkData::IsAlignedWithBeam(bool strict, CBeamChunkData** beamOut) const {
  CBeamChunkData* beam = nullptr;
  for (const CDurationChunk* chunk : m_chunks) {
    if (chunk->GetTag() != tags::kStem) continue;
    // One chord without a beam, or in a second beam, settles it. Chunks that are not chords are
    // skipped here and matter only at the ends.
    if (!chunk->GetBeam() || (beam && chunk->GetBeam() != beam)) return false;
    beam = chunk->GetBeam();
  }
  // This also covers a tuplet of rests alone. Past this point there is at least one chord, so both
  // searches below find one and their results can be dereferenced.
  if (!beam) return false;
  const CDurationChunk* first = GetFirstAnchor();
  const CDurationChunk* last = GetLastAnchor();
  if (strict) {
    auto isChord = [](const CDurationChunk* c) { return c->GetTag() == tags::kStem; };
    auto from = std::find_if(m_chunks.begin(), m_chunks.end(), isChord);
    auto to = std::find_if(m_chunks.rbegin(), m_chunks.rend(), isChord);
    first = *from;
    last = *to;
  }
  // Unless strict is set, first and last may be rests, which are not the beam's end chords, so a
  // rest at either end gives false. beamOut may be null and is written only on success.
  if (first != beam->GetFirstStem() || last != beam->GetLastStem()) return false;
  if (beamOut) *beamOut = beam;
  return true;
}

std::string CTupletChunkData::RhythmSignature() const {
  std::string text;
  for (const CDurationChunk* chunk : m_chunks) {
    const bool rest = chunk->GetTag() == tags::kRest;
    // A chord of code 3 with one dot gives "C1" and a rest of code 3 without dots "c0", so the
    // pair reads "C1c0". Voice, ratio and text do not enter.
    text += static_cast<char>(chunk->GetDurationCode() + (rest ? 96 : 64));
    text += static_cast<char>(chunk->GetDots() + '0');
  }
  return text;
}

// ---- deletion ----

bool CTupletChunkData::DeleteUndoable(CEditTransaction& transaction, int32_t flag) {
  (void)flag;
  CEditLevel level(transaction, cmd::kStepDeleteTuplet);
  // The tuplet's values come back from its record on undo; the markers from
  // theirs.
  for (CLongChunkEnd* marker : {GetStartMarker(), GetEndMarker()}) {
    // A missing marker, or one outside any measure, is skipped, so a half-made tuplet can be
    // deleted as well.
    if (!marker || !marker->GetMeasure()) continue;
    // The step names a marker that stands in its measure, so it applies.
    Change<COpMeasureChunkDel>(transaction, marker);
  }
  // The tuplet goes last: its markers are looked up through it, and it may no longer exist after
  // this call.
  DeleteFromStaff(transaction);
  return true;
}

// ---- records ----

void CTupletChunkData::ReadPayload(CZidReader& reader, TZidLoadContext& context) {
  CLongChunkData::ReadPayload(reader, context);
  // The reads must keep the order of WritePayload, with normal before actual. The voice byte is
  // signed, so 255 comes back as -1. A file older than 524 has no such byte, and none may be
  // consumed or the numbers would shift.
  SetVoice(reader.GetVersion() >= kVoiceVersion ? static_cast<int8_t>(reader.ReadU8()) : -1);
  m_normal = reader.ReadU16();
  m_actual = reader.ReadU16();
  m_text = reader.ReadStdString(kEncodingWestern);
  if (reader.GetVersion() >= kHeightsVersion) {
    m_startHeight = static_cast<int32_t>(reader.ReadU32());
    m_endHeight = static_cast<int32_t>(reader.ReadU32());
  } else {
    m_startHeight = kNewHeight;
    m_endHeight = kNewHeight;
  }
}

void CTupletChunkData::WritePayload(CZidWriter& writer) const {
  CLongChunkData::WritePayload(writer);
  // The voice and the heights are written unconditionally, so the file's version must be at least
  // 524 for ReadPayload to find the fields in their places.
  writer.WriteU8(static_cast<uint8_t>(static_cast<int8_t>(m_voice)));
  writer.WriteU16(static_cast<uint16_t>(m_normal));
  writer.WriteU16(static_cast<uint16_t>(m_actual));
  writer.WriteStdString(m_text, kEncodingWestern);
  writer.WriteU32(static_cast<uint32_t>(m_startHeight));
  writer.WriteU32(static_cast<uint32_t>(m_endHeight));
}

// ---- creation ----

namespace {

// The marker refers to its tuplet by the stored id, not by a pointer. The measure takes ownership,
// and the returned pointer only borrows. Null when there is no measure.
CLongChunkEnd* AddMarker(CMeasure* measure, uint32_t tag, uint32_t id, uint32_t spanId, int32_t position) {
  if (!measure) return nullptr;
  auto marker = std::make_unique<CLongChunkEnd>(id, tag);
  marker->SetStoredSpanId(spanId);
  marker->SetPosition(position);
  return measure->AddChunk(std::move(marker));
}

// Hands a part made directly to the transaction as the step that makes it
// again: undo removes it whole, redo brings it back whole.
void RecordMadeMarker(CEditTransaction& transaction, CLongChunkEnd* marker) {
  // The inverse has to be built while the marker still stands in its measure, since it is made
  // from that marker. Performing it puts a new marker there, so the caller's pointer is dead
  // afterwards.
  std::unique_ptr<COperation> make = COpMeasureChunkDel(marker).CreateInverse();
  // The marker stands in its measure: it leaves it and is deleted.
  (void)marker->Detach(marker->GetMeasure(), true, nullptr);
  // The marker's own measure takes it back.
  transaction.Perform(std::move(make));
}

void RecordMadeSpan(CEditTransaction& transaction, CLongChunkData* span) {
  // The same order as for a marker: capture first, then delete, then make again. The pointer
  // passed in must not be used after this.
  std::unique_ptr<COperation> make = COpLongChunkDel(span).CreateInverse();
  delete span;
  // The staff the span was just made on takes it back.
  transaction.Perform(std::move(make));
}

}  // namespace

CTupletChunkData* CreateTupletSpan(CEditTransaction& transaction, CMeasure* startMeasure, int32_t startPosition,
                                   CMeasure* endMeasure, int32_t endPosition) {
  CStaff* staff = startMeasure ? startMeasure->GetStaff() : nullptr;
  uint32_t* counter = staff ? staff->GetIdCounter() : nullptr;
  if (!staff || !endMeasure) return nullptr;
  const uint32_t id = NewObjectId(transaction, counter);
  // Nothing has been built at this point, so there is nothing to take back.
  if (id == 0) return nullptr;
  const uint32_t startId = NewObjectId(transaction, counter);
  const uint32_t endId = NewObjectId(transaction, counter);
  auto made = std::make_unique<CTupletChunkData>(id);
  // The two sides are tied by ids before the markers exist: the tuplet stores both marker ids, and
  // each marker gets the tuplet's id.
  made->SetStoredMarkerIds(startId, endId);
  CTupletChunkData* tuplet = staff->AddSpan(std::move(made));
  CLongChunkEnd* start = AddMarker(startMeasure, CTupletChunkData::kStartTag, startId, id, startPosition);
  CLongChunkEnd* end = AddMarker(endMeasure, CTupletChunkData::kEndTag, endId, id, endPosition);
  if (!start || !end) {
    // Made without a transaction, the half-made tuplet goes at once.
    (void)tuplet->DeleteUndoable(DirectTransaction(), 0);
    return nullptr;
  }
  // The tuplet is recorded before its markers, so that redo has it back in the staff when they
  // return. Recording replaces all three objects: start and end are dead after it, and the tuplet
  // has to be fetched again by its id.
  PrepareUndo(transaction, [&] {
    RecordMadeSpan(transaction, tuplet);
    RecordMadeMarker(transaction, start);
    RecordMadeMarker(transaction, end);
    tuplet = dynamic_cast<CTupletChunkData*>(staff->FindSpanById(id));
  });
  if (!tuplet) return nullptr;
  // Linking waits until the final tuplet and both markers are in place, as it needs all three and
  // a tuplet made again starts with an empty list.
  tuplet->RelinkAnchors();
  return tuplet;
}
