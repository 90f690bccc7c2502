// The score's bars as text, for zidtool --dump.

#include "score/model/ScoreDump.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "notation/Articulations.h"
#include "notation/BarlineChunk.h"
#include "notation/ClefChunk.h"
#include "notation/DurationCodes.h"
#include "notation/KeySignatureChunk.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/StemChunk.h"
#include "notation/TextChunk.h"
#include "notation/TieChunkData.h"
#include "notation/TimeSignatureChunk.h"
#include "notation/TupletChunkData.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"

namespace {

// Bytes of the articulation record that hold a turn and the two mordents.
constexpr size_t kTurnByte = 3;
// These indexes address single bytes of the articulation record that WriteOrnaments tests, so they
// must follow the record's layout.
constexpr size_t kMordentByte = 5;
constexpr size_t kInvertedMordentByte = 6;

// The table is indexed by the kind itself, so its order must follow the clef codes and its last
// entry must be the one for kClefTablature. Kind 0 gives "none", the same word that WriteBarHead
// writes for a bar without a start clef.
const char* ClefName(int32_t kind) {
  static const char* const kNames[] = {"none",         "treble",     "bass",        "mezzo-soprano",
                                       "alto",         "tenor",      "treble-8va",  "treble-8vb",
                                       "bass-8va",     "bass-8vb",   "percussion",  "tablature"};
  return kind >= 0 && kind <= kClefTablature ? kNames[kind] : "unknown";
}

// Indexed by the duration code, so code 4 gives "quarter". A code below 0 or past kDuration128th
// gives "unknown" instead of reading outside the table.
const char* DurationName(int32_t code) {
  static const char* const kNames[] = {"none",      "breve", "whole", "half", "quarter",
                                       "eighth",    "16th",  "32nd",  "64th", "128th"};
  return code >= 0 && code <= kDuration128th ? kNames[code] : "unknown";
}

// A missing barline is "none", while a barline whose kind lies outside the named range is
// "unknown". Entry 0 only serves as that fallback.
const char* BarlineName(const CBarlineChunk* barline) {
  if (!barline) return "none";
  static const char* const kNames[] = {"unknown",      "single",          "double",     "final",
                                       "repeat-start", "repeat-end",      "double-repeat",
                                       "repeat-start-double", "repeat-start-final"};
  const int32_t kind = barline->GetKind();
  return kind >= kBarlineSingle && kind <= kBarlineRepeatStartFinal ? kNames[kind] : kNames[0];
}

// Writes a leading space and no line end, so it can close any symbol's line. The page index is
// written as stored, from 0, unlike bars, staves and parts, which are written from 1.
void WriteRect(std::ostream& out, const TPageImageRect& rect) {
  if (!rect.HasRect()) {
    out << " rect -";
    return;
  }
  out << " rect " << rect.pageIndex << ':' << rect.left << ',' << rect.top << '-' << rect.right << ','
      << rect.bottom;
}

// A chord's rectangle is the one around its heads' when it keeps none itself.
TPageImageRect ChordRect(const CStemChunk& chord) {
  TPageImageRect rect = chord.GetImageRect();
  if (rect.HasRect()) return rect;
  for (const CNoteChunk* head : chord.GetHeads()) {
    const TPageImageRect& own = head->GetImageRect();
    // A head without a rectangle is left out, or its unset edges would distort the union.
    if (!own.HasRect()) continue;
    // The first head that has a rectangle supplies the starting edges and the page index.
    if (!rect.HasRect()) {
      rect = own;
      continue;
    }
    // Grows the rectangle to hold both: 10,20-30,40 and 12,50-32,70 give 10,20-32,70. The page
    // index stays as it was.
    rect.left = std::min(rect.left, own.left);
    rect.top = std::min(rect.top, own.top);
    rect.right = std::max(rect.right, own.right);
    rect.bottom = std::max(rect.bottom, own.bottom);
  }
  return rect;
}

// The part of the line that chords and rests share. Tuplet, grace and fermata are written only
// when present, so the number of fields varies from line to line.
void WriteDurationFields(std::ostream& out, const CDurationChunk& event) {
  // Voices count from 0 in the model and from 1 in the text; the addition binds tighter than the
  // stream operator.
  out << " v" << event.GetVoice() + 1 << " at " << event.GetColumnPosition() << ' '
      << DurationName(event.GetDurationCode()) << " dots " << event.GetDots();
  // An event may carry several tuplets, and each one found adds its own field in index order, such
  // as "tuplet 3:2".
  for (int i = 0; i < event.GetTupletCount(); ++i) {
    if (const CTupletChunkData* tuplet = event.GetTuplet(i)) {
      out << " tuplet " << tuplet->GetActual() << ':' << tuplet->GetNormal();
    }
  }
  if (event.IsGrace()) out << " grace";
  if (event.GetFermata() != 0) out << " fermata";
}

// The ornaments written at a chord: the record's turn and mordents, and a
// trill line that covers it.
void WriteOrnaments(std::ostream& out, const CStemChunk& chord) {
  const TArticulations& marks = chord.GetArticulations();
  // Any nonzero byte means the ornament is there; its value is not written.
  if (marks.bytes[kTurnByte] != 0) out << " turn";
  if (marks.bytes[kMordentByte] != 0) out << " mordent";
  if (marks.bytes[kInvertedMordentByte] != 0) out << " inverted-mordent";
  if (!chord.GetTrillLines().empty()) out << " trill";
}

// Writes a chord as one line plus a line for each head, and a rest as one line. Any other kind of
// duration chunk writes nothing.
void WriteEvent(std::ostream& out, const CDurationChunk& event) {
  if (const auto* chord = DynCast<CStemChunk>(&event)) {
    out << "    chord";
    WriteDurationFields(out, event);
    std::vector<int32_t> pitches;
    // A tied head sounds the pitch of its chain's first note: a head tied over
    // a barline keeps the alteration printed before the barline.
    for (const CNoteChunk* head : chord->GetHeads()) pitches.push_back(head->GetMidiPitch(false));
    // Sorting makes the chord's line independent of the order in which its heads are kept. The
    // head lines below keep that order: heads 64 and 60 give "pitches 60 64", then "head 64" and
    // "head 60".
    std::sort(pitches.begin(), pitches.end());
    WriteOrnaments(out, *chord);
    out << " pitches";
    for (int32_t pitch : pitches) out << ' ' << pitch;
    WriteRect(out, ChordRect(*chord));
    out << '\n';
    for (const CNoteChunk* head : chord->GetHeads()) {
      out << "      head " << head->GetMidiPitch(false);
      WriteRect(out, head->GetImageRect());
      // A head tied on to the next one of its pitch.
      const CTieChunkData* tie = head->GetTie(CNoteChunk::kTieOut);
      // An outgoing tie that has no second note is not marked.
      if (tie && tie->GetSecondNote()) out << " tied";
      out << '\n';
    }
  } else if (DynCast<CRestChunk>(&event)) {
    out << "    rest";
    WriteDurationFields(out, event);
    WriteRect(out, event.GetImageRect());
    out << '\n';
  }
}

// Each field is written even when the bar lacks the item, as "none" or "-", so the fields of a bar
// line stay in fixed places.
void WriteBarHead(std::ostream& out, int bar, const CSystem& column, const CMeasure& measure) {
  out << "  bar " << bar + 1;
  const CClefChunk* clef = measure.GetStartClef();
  out << " clef " << (clef ? ClefName(clef->GetKind()) : "none");
  if (const CKeySignatureChunk* key = measure.GetKeySignature()) {
    // "key 0" comes from a key signature whose signed key is 0; "key -" means that the measure
    // gives no key signature at all.
    out << " key " << key->GetSignedKey();
  } else {
    out << " key -";
  }
  if (const CTimeSignatureChunk* time = measure.GetTimeSignature()) {
    int32_t numerator = 0, denominator = 0;
    time->GetSignature(numerator, denominator);
    out << " time " << numerator << '/' << denominator;
  } else {
    out << " time -";
  }
  // The barlines come from the column and not from the measure, so all staves of a grid show the
  // same pair for a bar.
  out << " left " << BarlineName(column.GetLeftBarline()) << " right " << BarlineName(column.GetRightBarline());
  WriteRect(out, measure.GetPageImageRect());
  out << '\n';
}

void WriteBar(std::ostream& out, int bar, const CSystem& column, const CMeasure& measure) {
  WriteBarHead(out, bar, column, measure);
  const CClefChunk* start = measure.GetStartClef();
  for (const CMeasureChunk* chunk : measure.GetChunks()) {
    if (const auto* clef = DynCast<CClefChunk>(chunk)) {
      // The start clef is already on the bar's own line. It is recognised by address, so a later
      // clef of the same kind is still written.
      if (clef != start) out << "    clef " << ClefName(clef->GetKind()) << " at " << clef->GetPosition() << '\n';
      continue;
    }
    if (const auto* text = DynCast<CTextChunk>(chunk)) {
      for (const std::string& line : text->GetText().GetLines()) out << "    words \"" << line << "\"\n";
      continue;
    }
    const auto* events = DynCast<CVerticalEventChunk>(chunk);
    // Chunks that are not clefs, texts or vertical events leave no trace in the text.
    if (!events) continue;
    for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      // An empty slot is skipped. The voice number in the line comes from the event itself, not
      // from the slot.
      if (const CDurationChunk* voice = events->GetVoiceChunk(slot)) WriteEvent(out, *voice);
    }
    for (int32_t verse = 0; verse < events->GetLyricCount(); ++verse) {
      const std::string syllable = events->GetLyric(verse).text;
      // An empty syllable is skipped but its verse still counts: with verse 1 empty and "gen" in
      // verse 2, the line is "lyric 2".
      if (!syllable.empty()) out << "    lyric " << verse + 1 << " \"" << syllable << "\"\n";
    }
  }
}

}  // namespace

// Walks part by part, then staff by staff, then along the columns, so a staff's bars stand
// together. Title and composer lines are left out when empty.
void DumpScore(const CScore& score, std::ostream& out) {
  if (!score.GetTitle().empty()) out << "title \"" << score.GetTitle() << "\"\n";
  if (!score.GetComposer().empty()) out << "composer \"" << score.GetComposer() << "\"\n";
  for (int p = 0; p < score.GetPartCount(); ++p) {
    const CPart* part = score.GetPartAt(p);
    const CSystemManager* grid = part->GetGrid();
    // A part without a grid writes nothing but keeps its number, so the next part's number does
    // not shift.
    if (!grid) continue;
    for (int staff = 0; staff < grid->CountRegularStaves(); ++staff) {
      out << "staff " << staff + 1 << " of part " << p + 1 << " \"" << part->GetName() << "\"\n";
      for (int32_t c = 0; c < grid->GetSystemCount(); ++c) {
        const CSystem* column = grid->GetSystem(c);
        // A column may be missing, or may have no measure for this staff. The bar is then left out
        // but still counted: if index 4 has none, "bar 4" is followed by "bar 6".
        const CMeasure* measure = column ? column->GetRegularMeasure(staff) : nullptr;
        if (measure) WriteBar(out, c, *column, *measure);
      }
    }
  }
}
