/*
 * Holds a table of named edits on the rich sample score and a routine that shows where two score
 * descriptions part. An edit looks up its target anew by fixed place, staff, column or tag, makes
 * its change through the document's transaction and returns a bool. The lookups build on one
 * another from part to grid to staff, column, measure and chunk, and hand null down when a step
 * finds nothing, so that the edit can return false. Nothing here commits or undoes: that is left
 * to whoever runs the edit. The places fit a freshly built sample, so a change to its layout can
 * leave an edit without its target.
 */
#include "support/SampleEdits.h"

#include <sstream>

#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "notation/BarlineChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/LongChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TabNoteChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "notation/TieChunkData.h"
#include "notation/TimeSignatureChunk.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Tags.h"

namespace {

CEditTransaction& T(FileDocument& d) { return d.Transaction(); }

// Only the upper end is tested, so the index must not be negative. Past the last part the answer
// is null, which DeletePart turns into false.
CPart* PartAt(FileDocument& d, int index) {
  return index < d.score->GetPartCount() ? d.score->GetPartAt(index) : nullptr;
}

// Staff and column lookups below all start here, so they address part 0 alone. The other parts are
// reached only through PartAt or the score's drum part.
CSystemManager* Grid(FileDocument& d) {
  CPart* part = PartAt(d, 0);
  return part ? part->GetGrid() : nullptr;
}

CStaff* StaffAt(FileDocument& d, int index) {
  CSystemManager* grid = Grid(d);
  return grid && index < grid->GetStaffCount() ? grid->GetStaff(index) : nullptr;
}

CSystem* ColumnAt(FileDocument& d, int index) {
  CSystemManager* grid = Grid(d);
  return grid && index < grid->GetSystemCount() ? grid->GetSystem(index) : nullptr;
}

// Staff comes first and column second, though the lookup goes through the column. Both count from
// 0: MeasureAt(d, 1, 3) is the second staff in the fourth bar.
CMeasure* MeasureAt(FileDocument& d, int staff, int column) {
  CSystem* system = ColumnAt(d, column);
  return system && staff < system->GetMeasureCount() ? system->GetMeasure(staff) : nullptr;
}

// A measure mixes event columns with other chunks, hence the cast. Grace columns count too, unlike
// in FirstChord, which picks one kind or the other.
CVerticalEventChunk* FirstColumn(CMeasure* measure) {
  if (!measure) return nullptr;
  for (CMeasureChunk* chunk : measure->GetChunks()) {
    if (auto* column = dynamic_cast<CVerticalEventChunk*>(chunk)) return column;
  }
  return nullptr;
}

// The position must match exactly, which keeps the clef that opens a bar at 0 apart from a change
// within it, such as the one DeleteClefChange seeks at 0x4000.
CClefChunk* ClefAt(CMeasure* measure, int32_t position) {
  if (!measure) return nullptr;
  for (CMeasureChunk* chunk : measure->GetChunks()) {
    auto* clef = dynamic_cast<CClefChunk*>(chunk);
    if (clef && clef->GetPosition() == position) return clef;
  }
  return nullptr;
}

// The first chord of the measure, in the first voice that holds one.
CStemChunk* FirstChord(CMeasure* measure, bool grace = false) {
  if (!measure) return nullptr;
  for (CMeasureChunk* chunk : measure->GetChunks()) {
    auto* column = dynamic_cast<CVerticalEventChunk*>(chunk);
    // The flag selects one kind rather than adding it: with grace set, ordinary columns are passed
    // over, and without it grace columns are.
    if (!column || column->IsGrace() != grace) continue;
    for (int v = 0; v < 4; ++v) {
      auto* chord = dynamic_cast<CStemChunk*>(column->GetVoiceChunk(v));
      // Tablature chords pass the first cast as well and have to be ruled out by the second. The
      // test for a head is a promise to callers: InsertHead, DeleteNote and ChangeAccidental use
      // GetFirstHead() without testing it.
      if (chord && !dynamic_cast<CTabulatureStemChunk*>(chord) && chord->GetFirstHead()) return chord;
    }
  }
  return nullptr;
}

// The array reference of five takes only literals of four characters and their terminator, so a
// tag of another length does not compile. The first match in chunk order wins.
CMeasureChunk* ChunkOfTag(CMeasure* measure, const char (&tag)[5]) {
  if (!measure) return nullptr;
  for (CMeasureChunk* chunk : measure->GetChunks()) {
    if (chunk->GetTag() == MakeTag(tag)) return chunk;
  }
  return nullptr;
}

// Spans are listed by the staff and not by a measure, so the search needs no column. With several
// of one tag, the first in the staff's list is taken.
CLongChunkData* SpanOfTag(CStaff* staff, const char (&tag)[5]) {
  if (!staff) return nullptr;
  for (CLongChunkData* span : staff->GetSpans()) {
    if (span->GetTag() == MakeTag(tag)) return span;
  }
  return nullptr;
}

// Returns false both when the staff has no span of the tag and when the span's own deletion
// reports failure. The staff defaults to the first; the tremolo is sought on staff 1.
bool DeleteSpan(FileDocument& d, const char (&tag)[5], int staff = 0) {
  CLongChunkData* span = SpanOfTag(StaffAt(d, staff), tag);
  return span && span->DeleteUndoable(T(d), 0);
}

// Looks only at voice 0 of the second staff's first bar and gives the first chord there that has a
// tremolo, so a two-chord tremolo is entered by whichever chord the measure lists first.
CStemChunk* TremoloChord(FileDocument& d) {
  CMeasure* measure = MeasureAt(d, 1, 0);
  if (!measure) return nullptr;
  for (CMeasureChunk* chunk : measure->GetChunks()) {
    auto* column = dynamic_cast<CVerticalEventChunk*>(chunk);
    auto* chord = column ? dynamic_cast<CStemChunk*>(column->GetVoiceChunk(0)) : nullptr;
    if (chord && chord->HasTremolo()) return chord;
  }
  return nullptr;
}

// Tied to one place in the sample: staff 2, first bar, the column at 0x2000, voice 0, string 0.
// Moving that note in the sample makes both tablature note edits return false.
CTabulatureNoteChunk* LowTabNote(FileDocument& d) {
  CMeasure* measure = MeasureAt(d, 2, 0);
  CVerticalEventChunk* column = measure ? measure->FindColumnAtPosition(0x2000, true, false) : nullptr;
  auto* chord = column ? dynamic_cast<CTabulatureStemChunk*>(column->GetVoiceChunk(0)) : nullptr;
  return chord ? chord->NoteOnString(0) : nullptr;
}

// The column is kept beside the head because TieTwoHeads must tell heads of the same column apart
// from later ones. Both pointers are borrowed from the score, so a list of these is stale once an
// edit removes chords.
struct THeadAt {
  CNoteChunk* head;
  const CVerticalEventChunk* column;
};

// The heads of the first staff, bar by bar and column by column.
std::vector<THeadAt> HeadsOfFirstStaff(FileDocument& d) {
  std::vector<THeadAt> heads;
  CSystemManager* grid = Grid(d);
  // The null test sits in the loop condition, so a document without a grid gives an empty list,
  // and the two tie edits then return false.
  for (int c = 0; grid && c < grid->GetSystemCount(); ++c) {
    CMeasure* measure = MeasureAt(d, 0, c);
    if (!measure) continue;
    for (CMeasureChunk* chunk : measure->GetChunks()) {
      auto* column = dynamic_cast<CVerticalEventChunk*>(chunk);
      // A chunk that is not an event column fails the loop condition at once and adds nothing.
      // Within a column the heads are listed by voice, 0 to 3, and then in the chord's own order.
      for (int v = 0; column && v < 4; ++v) {
        auto* chord = dynamic_cast<CStemChunk*>(column->GetVoiceChunk(v));
        if (!chord || dynamic_cast<CTabulatureStemChunk*>(chord)) continue;
        for (CNoteChunk* head : chord->GetHeads()) heads.push_back({head, column});
      }
    }
  }
  return heads;
}

// Two heads of one line in different columns, neither tied that way yet.
bool TieTwoHeads(FileDocument& d) {
  const std::vector<THeadAt> heads = HeadsOfFirstStaff(d);
  // The inner search starts after i, so a tie runs from a head to one listed later. With heads A,
  // B and C, the pairs tried are AB, AC and BC.
  for (size_t i = 0; i < heads.size(); ++i) {
    CNoteChunk* from = heads[i].head;
    if (from->GetTie(CNoteBaseChunk::kTieOut)) continue;
    for (size_t j = i + 1; j < heads.size(); ++j) {
      CNoteChunk* to = heads[j].head;
      // Heads of two voices can share a column and a line; a tie needs two different moments, so
      // such a pair is passed over.
      if (heads[j].column == heads[i].column) continue;
      if (to->GetPosition() != from->GetPosition() || to->GetTie(CNoteBaseChunk::kTieIn)) continue;
      // The first fitting pair decides the result: if the tie cannot be made, the edit returns
      // false without trying another pair.
      return from->TieToDefault(T(d), to, false) != nullptr;
    }
  }
  return false;
}

bool DeleteFirstTie(FileDocument& d) {
  // Ties are looked for at their outgoing end, so one that only enters this staff's heads is not
  // found. The loop ends with the first deletion, so the list is not read after the score has
  // changed.
  for (const THeadAt& at : HeadsOfFirstStaff(d)) {
    if (CTieChunkData* tie = at.head->GetTie(CNoteBaseChunk::kTieOut)) return tie->DeleteUndoable(T(d), 0);
  }
  return false;
}

// The last instrument of the twin: the sample's own, which no staff plays.
CMidiInstrument* LastInstrument(FileDocument& d) {
  CMidi* midi = d.doc.GetMidi();
  CMidiInstrumentSet* set = midi ? midi->GetInstrumentSet() : nullptr;
  // The count is tested first because an empty set would otherwise ask for index -1.
  // ChangeInstrument and DeleteInstrument rely on the sample's unplayed instrument standing last.
  return set && set->GetCount() > 0 ? set->GetInstrument(set->GetCount() - 1) : nullptr;
}

// True means that there was a part and the deletion was called; the call itself reports nothing
// here.
bool DeletePart(FileDocument& d, CPart* part) {
  if (!part) return false;
  d.score->DeletePart(part, T(d));
  return true;
}

bool DeleteBarlineAfter(FileDocument& d, int column) {
  CSystem* system = ColumnAt(d, column);
  CBarlineChunk* barline = system ? system->GetRightBarline() : nullptr;
  // A barline with no system to its right closes the grid and is left alone, so the edit returns
  // false. Column 0 names the barline between the first and second bars.
  return barline && barline->GetRightSystem() && barline->Delete(T(d));
}

bool DeleteColumn(FileDocument& d, int column) {
  CSystem* system = ColumnAt(d, column);
  if (!system) return false;
  system->Delete(T(d));
  return true;
}

bool DeleteStaff(FileDocument& d, int staff) {
  CStaff* target = StaffAt(d, staff);
  return target && target->Delete(T(d));
}

// Returns true whenever the measure exists and ignores what f returns, so an edit built on it does
// not say whether f changed anything. f takes a reference and is not called for a missing measure.
template <typename F>
bool OnMeasure(FileDocument& d, int staff, int column, F&& f) {
  CMeasure* measure = MeasureAt(d, staff, column);
  if (!measure) return false;
  f(*measure);
  return true;
}

// Entries take the document as their argument and capture nothing from outside, so one table
// serves many documents and holds no pointer into a score.
const std::vector<SampleEdit> kEdits = {
    {"DeletePart", [](FileDocument& d) { return DeletePart(d, PartAt(d, 0)); }},
    {"DeleteViolinPart", [](FileDocument& d) { return DeletePart(d, PartAt(d, 1)); }},
    {"DeleteDrumPart", [](FileDocument& d) { return DeletePart(d, d.score->GetDrumPart()); }},
    {"InsertPart", [](FileDocument& d) { return d.score->InsertPart(T(d), 1) != nullptr; }},
    {"DeleteStaffWithClefChange", [](FileDocument& d) { return DeleteStaff(d, 1); }},
    {"DeleteStaffWithSpans", [](FileDocument& d) { return DeleteStaff(d, 0); }},
    {"DeleteTablatureStaff", [](FileDocument& d) { return DeleteStaff(d, 2); }},
    {"InsertStaff", [](FileDocument& d) { return Grid(d) && Grid(d)->InsertStaff(T(d), 0, 1) != nullptr; }},
    {"DeleteFirstColumn", [](FileDocument& d) { return DeleteColumn(d, 0); }},
    {"DeleteMiddleColumn", [](FileDocument& d) { return DeleteColumn(d, 1); }},
    {"DeleteLastColumn", [](FileDocument& d) { return DeleteColumn(d, 3); }},
    {"InsertColumn", [](FileDocument& d) { return Grid(d) && Grid(d)->InsertSystem(T(d), 2, 0) != nullptr; }},
    {"SplitColumn",
     [](FileDocument& d) {
       CSystem* system = ColumnAt(d, 0);
       return system && system->SplitAt(50, T(d)) != nullptr;
     }},
    {"DeleteBarline", [](FileDocument& d) { return DeleteBarlineAfter(d, 0); }},
    {"DeleteEndingBarline", [](FileDocument& d) { return DeleteBarlineAfter(d, 1); }},
    {"DeleteRepeatBarline", [](FileDocument& d) { return DeleteBarlineAfter(d, 2); }},
    {"ChangeBarline",
     [](FileDocument& d) {
       CSystem* system = ColumnAt(d, 0);
       if (!system) return false;
       system->GetRightBarline()->ChangeParam(T(d), 0, 2);
       return true;
     }},
    {"ClearMeasure", [](FileDocument& d) { return OnMeasure(d, 0, 0, [&](CMeasure& m) { m.Clear(T(d), true); }); }},
    {"ClearMeasureWithSpanMarkers",
     [](FileDocument& d) { return OnMeasure(d, 0, 1, [&](CMeasure& m) { m.Clear(T(d), true); }); }},
    {"SplitMeasure",
     [](FileDocument& d) {
       CMeasure* next = MeasureAt(d, 0, 1);
       // Split also takes the following measure, so that one is looked up before anything is
       // touched. The split point is derived from the bar's own width and so lies within it: a
       // width of 300 gives 100.
       return next && OnMeasure(d, 0, 0, [&](CMeasure& m) { m.Split(m.GetColumnWidth() / 3, next, T(d)); });
     }},
    {"DeleteColumnsAndFixSpanMarkers",
     [](FileDocument& d) {
       return OnMeasure(d, 0, 1, [&](CMeasure& m) {
         // The columns go first, so that the marker fix works on the measure as their removal
         // leaves it.
         m.DeleteColumns(T(d));
         m.FixSpanMarkersAtStart(T(d), nullptr);
       });
     }},
    {"DeleteChunksInRangeForced",
     [](FileDocument& d) {
       return OnMeasure(d, 0, 1, [&](CMeasure& m) { m.DeleteChunksInRange(T(d), 0, 0, 0x8000, true, false); });
     }},
    {"InsertNoteAtFraction",
     [](FileDocument& d) {
       CMeasure* measure = MeasureAt(d, 0, 2);
       return measure && measure->InsertNoteAt(T(d), 62, 0.75, 64, 3) != nullptr;
     }},
    {"InsertHead",
     [](FileDocument& d) {
       CStemChunk* chord = FirstChord(MeasureAt(d, 0, 0));
       // The new head is placed relative to the first one, so the two never share a position: a
       // first head at 4 puts the new one at 7.
       return chord && CNoteChunk::InsertNote(T(d), chord, chord->GetFirstHead()->GetPosition() + 3) != nullptr;
     }},
    {"ChangeDuration",
     [](FileDocument& d) {
       CStemChunk* chord = FirstChord(MeasureAt(d, 0, 0));
       if (!chord) return false;
       // Stepping from the present code makes the new one differ whatever the sample holds: 3
       // becomes 4.
       chord->ChangeDurationCode(T(d), chord->GetDurationCode() + 1);
       return true;
     }},
    {"ArpeggioSpread",
     [](FileDocument& d) { return OnMeasure(d, 0, 0, [&](CMeasure& m) { m.SetArpeggioProperty(T(d), 7); }); }},
    {"DynamicsVolume",
     [](FileDocument& d) { return OnMeasure(d, 0, 0, [&](CMeasure& m) { m.SetDynamicsVolumes(T(d), 50, 5); }); }},
    {"TempoWords",
     [](FileDocument& d) {
       bool any = false;
       for (int s = 0; s < 2; ++s) {
         // The |= evaluates its right side every time, so all eight measures, two staves by four
         // columns, are visited. A short-circuiting || would stop at the first one found.
         for (int c = 0; c < 4; ++c) any |= OnMeasure(d, s, c, [&](CMeasure& m) { m.SetTempoSymbols(T(d), 100, 5); });
       }
       return any;
     }},
    {"DeleteHiddenTempoMarks",
     [](FileDocument& d) {
       CMeasure* measure = MeasureAt(d, 0, 2);
       return measure && measure->DeleteHiddenTempoMarks(T(d));
     }},
    {"MoveTextsAndTempos",
     [](FileDocument& d) {
       CMeasure* last = MeasureAt(d, 1, 3);
       // The target is needed by all three moves, so it is checked once before the first. The loop
       // stops at column 2 to keep the last bar from being moved into itself.
       if (!last) return false;
       // A measure the sample lacks is passed over, as for every edit here.
       for (int c = 0; c < 3; ++c) (void)OnMeasure(d, 1, c, [&](CMeasure& m) { m.MoveTextsAndTempos(T(d), last); });
       return true;
     }},
    {"HideMeasure", [](FileDocument& d) { return OnMeasure(d, 0, 0, [&](CMeasure& m) { m.SetVisible(T(d), false); }); }},
    {"ShowMeasure", [](FileDocument& d) { return OnMeasure(d, 2, 1, [&](CMeasure& m) { m.SetVisible(T(d), true); }); }},
    {"RepeatLastOff",
     [](FileDocument& d) { return OnMeasure(d, 1, 3, [&](CMeasure& m) { m.MakeRepeatLast(T(d), false); }); }},
    {"MeasureParam",
     [](FileDocument& d) {
       return OnMeasure(d, 1, 1, [&](CMeasure& m) { m.ChangeParam(T(d), CMeasure::kParamLineCount, 1); });
     }},
    {"DeleteTimeColumn",
     [](FileDocument& d) {
       CVerticalEventChunk* column = FirstColumn(MeasureAt(d, 0, 0));
       return column && column->Delete(T(d), 0);
     }},
    {"MoveChunk",
     [](FileDocument& d) {
       CVerticalEventChunk* column = FirstColumn(MeasureAt(d, 1, 1));
       if (!column) return false;
       column->Move(T(d), 0x3000);
       return true;
     }},
    {"DeleteStoredChunk",
     [](FileDocument& d) {
       CMeasureChunk* chunk = ChunkOfTag(MeasureAt(d, 1, 1), "guch");
       return chunk && chunk->Delete(T(d), 0);
     }},
    {"DeleteNote",
     [](FileDocument& d) {
       CStemChunk* chord = FirstChord(MeasureAt(d, 0, 0));
       // Names a single head for deletion, whereas DeleteChord starts from the same chord and
       // deletes it as a whole.
       return chord && chord->GetFirstHead()->Delete(T(d), 0);
     }},
    {"ChangeAccidental",
     [](FileDocument& d) {
       CStemChunk* chord = FirstChord(MeasureAt(d, 0, 0));
       if (!chord) return false;
       chord->GetFirstHead()->ChangeAccidental(T(d), -1);
       return true;
     }},
    {"DeleteGraceChord",
     [](FileDocument& d) {
       CStemChunk* chord = FirstChord(MeasureAt(d, 0, 0), true);
       return chord && chord->Delete(T(d), 0);
     }},
    {"DeleteChord",
     [](FileDocument& d) {
       CStemChunk* chord = FirstChord(MeasureAt(d, 0, 0));
       return chord && chord->Delete(T(d), 0);
     }},
    {"InsertClef",
     [](FileDocument& d) {
       CMeasure* measure = MeasureAt(d, 0, 2);
       // The measure test comes first, so no object id is drawn from the transaction when there is
       // nowhere to put the clef.
       return measure && InsertClef(T(d), measure, 0x4000, T(d).NewObjectId()) != nullptr;
     }},
    {"DeleteClefChange",
     [](FileDocument& d) {
       CClefChunk* clef = ClefAt(MeasureAt(d, 1, 1), 0x4000);
       return clef && clef->Delete(T(d), 0);
     }},
    {"ChangeClef",
     [](FileDocument& d) {
       CClefChunk* clef = ClefAt(MeasureAt(d, 1, 0), 0);
       if (!clef) return false;
       clef->SetClefType(T(d), CClefChunk::kTreble);
       return true;
     }},
    {"ChangeKey",
     [](FileDocument& d) {
       CMeasure* measure = MeasureAt(d, 0, 0);
       // A measure may have no key signature of its own, and then there is nothing to change and
       // the edit returns false.
       if (!measure || !measure->GetKeySignature()) return false;
       measure->GetKeySignature()->ChangeKey(T(d), 3, 1, 0);
       return true;
     }},
    {"DeleteKey",
     [](FileDocument& d) {
       CMeasure* measure = MeasureAt(d, 0, 1);
       return measure && measure->GetKeySignature() && measure->GetKeySignature()->Delete(T(d), 0);
     }},
    {"InsertKey",
     [](FileDocument& d) {
       CMeasure* measure = MeasureAt(d, 1, 1);
       return measure && InsertKeySignature(T(d), T(d).NewObjectId(), measure) != nullptr;
     }},
    {"ChangeTimeSignature",
     [](FileDocument& d) {
       CSystem* system = ColumnAt(d, 1);
       if (!system) return false;
       // The time signature is set on the column and not on one staff's measure, hence the lookup
       // by column alone.
       system->SetTimeSignature(T(d), 6, 8);
       return true;
     }},
    {"DeleteTimeSignature",
     [](FileDocument& d) {
       CSystem* system = ColumnAt(d, 1);
       return system && system->GetTimeSignature() && system->GetTimeSignature()->Delete(T(d));
     }},
    {"Tie", TieTwoHeads},
    {"DeleteTie", DeleteFirstTie},
    {"DeleteGlissando", [](FileDocument& d) { return DeleteSpan(d, "gli-"); }},
    {"DeleteTabNote",
     [](FileDocument& d) {
       CTabulatureNoteChunk* note = LowTabNote(d);
       return note && note->Delete(T(d), 0);
     }},
    // Out of reach of its string, the note finds the string the other holds:
    // the column fingers both anew.
    {"TabNoteOntoAHeldString",
     [](FileDocument& d) {
       CTabulatureNoteChunk* note = LowTabNote(d);
       if (!note) return false;
       note->SetMidiPitch(73, T(d));
       return true;
     }},
    {"DeleteTremolo", [](FileDocument& d) { return DeleteSpan(d, "tre-", 1); }},
    {"DeleteTremoloChord",
     [](FileDocument& d) {
       CStemChunk* chord = TremoloChord(d);
       return chord && chord->Delete(T(d), 0);
     }},
    {"DeleteTremoloColumn",
     [](FileDocument& d) {
       CStemChunk* chord = TremoloChord(d);
       // Deletes the column the chord stands in, and not just the chord as DeleteTremoloChord
       // does, so the two edits reach the tremolo from different levels.
       return chord && chord->GetColumn()->Delete(T(d), 0);
     }},
    {"DeleteTrilledColumn",
     [](FileDocument& d) {
       CMeasure* measure = MeasureAt(d, 0, 1);
       CMeasureChunk* column = measure ? measure->FindColumnAtPosition(0x3000, true, false) : nullptr;
       return column && column->Delete(T(d), 0);
     }},
    {"DeleteOctaveLine", [](FileDocument& d) { return DeleteSpan(d, "al8-"); }},
    {"DeleteSlur", [](FileDocument& d) { return DeleteSpan(d, "slu-"); }},
    {"DeleteBeam", [](FileDocument& d) { return DeleteSpan(d, "bea-"); }},
    {"DeleteTuplet", [](FileDocument& d) { return DeleteSpan(d, "tup-"); }},
    {"DeleteOssia", [](FileDocument& d) { return DeleteSpan(d, "oss-"); }},
    {"MidiDivision",
     [](FileDocument& d) {
       CMidi* midi = d.doc.GetMidi();
       // A twin already at 480 counts as not edited, since setting the same division again would
       // leave nothing to undo. ChangeInstrument treats program 41 the same way.
       if (!midi || midi->GetDivision() == 480) return false;
       midi->ChangeDivisionUndoable(T(d), 480);
       return true;
     }},
    {"InsertInstrument",
     [](FileDocument& d) { return InsertMidiInstrument(T(d), d.doc.GetMidi(), 10, 0, 3, false, false) != nullptr; }},
    {"ChangeInstrument",
     [](FileDocument& d) {
       CMidiInstrument* instrument = LastInstrument(d);
       if (!instrument || instrument->GetProgram() == 41) return false;
       instrument->ChangeProgramUndoable(T(d), 41);
       return true;
     }},
    {"DeleteInstrument",
     [](FileDocument& d) {
       CMidiInstrument* instrument = LastInstrument(d);
       return instrument && instrument->DeleteUndoable(T(d));
     }},
};

}  // namespace

// The table lives as long as the program, so callers may keep the reference or pointers to its
// entries.
const std::vector<SampleEdit>& SampleEdits() { return kEdits; }

// Returns an empty string for equal texts. Otherwise it shows a window of line pairs around the
// first difference, expected above actual. Lines are paired by index and not realigned, so one
// inserted line makes the pairs after it look different too.
std::string DescriptionDifference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return {};
  auto lines = [](const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    // getline drops the line ends, so texts that differ only in a final newline split into equal
    // lists. The result is still not empty: it shows the last common lines followed by <end>
    // pairs.
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  };
  const std::vector<std::string> a = lines(expected), b = lines(actual);
  // Ends as the index of the first unlike line, or as the length of the shorter text when that one
  // is a prefix of the other.
  std::size_t first = 0;
  while (first < a.size() && first < b.size() && a[first] == b[first]) ++first;
  std::ostringstream out;
  // The index is unsigned, so subtracting 3 from 2 would wrap to a huge number; near the top the
  // window starts at 0 instead.
  const std::size_t from = first >= 3 ? first - 3 : 0;
  for (std::size_t i = from; i < first + 6; ++i) {
    out << (i < a.size() ? a[i] : "<end>") << "\n  | " << (i < b.size() ? b[i] : "<end>") << "\n";
  }
  return out.str();
}
