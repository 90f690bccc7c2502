/*
 * Builds one score that holds many kinds of chunks and spans, and turns scores into text or bytes
 * that can be compared. BuildRichSampleScore first shapes the piano grid, then fills its columns
 * and staves, then adds spans and symbols that need those chords, and lastly relinks, re-times and
 * clears the undo history. DescribeScore walks a score twice: the first walk gives objects a place
 * such as "p0c1s0k2", the second writes their fields with links as places, so two scores with
 * different ids can still give equal text. StateOf joins the file bytes with a text that does hold
 * ids.
 */
#include "support/RichSampleScore.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <tuple>
#include <unordered_map>

#include "editing/undo/DirectTransaction.h"
#include "instruments/drums/AutoDrumTrack.h"
#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "notation/All8ChunkData.h"
#include "notation/ArpeggioChunk.h"
#include "notation/BarlineChunk.h"
#include "notation/BeamChunkData.h"
#include "notation/DynaSymbolChunk.h"
#include "notation/LongPedalChunkData.h"
#include "notation/MeasureSymbols.h"
#include "notation/SimpleMeasureChunk.h"
#include "score/model/TagCast.h"
#include "notation/DynamicsChunkData.h"
#include "notation/GlissChunkData.h"
#include "notation/JumpChunk.h"
#include "notation/KeySignatureChunk.h"
#include "notation/LongChunkEnd.h"
#include "notation/LongTremoloChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/OssiaChunkData.h"
#include "notation/SlurChunkData.h"
#include "notation/TabNoteChunk.h"
#include "notation/TabulatureStemChunk.h"
#include "notation/TempoChunkData.h"
#include "notation/TrillChunkData.h"
#include "notation/TempoMarkChunk.h"
#include "notation/TempoSymbolChunk.h"
#include "notation/TieChunkData.h"
#include "notation/TimeSignatureChunk.h"
#include "notation/TupletChunkData.h"
#include "score/chunks/StoredMeasureChunk.h"
#include "score/file/ZidWriter.h"
#include "notation/GuitarChordChunk.h"
#include "notation/MetaEvChunk.h"
#include "notation/MidiEventChunks.h"
#include "notation/TextChunk.h"
#include "score/model/LoadedObjects.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Tags.h"

namespace {

// Staff positions of the treble staff (own-staff bit set).
constexpr int32_t kE4 = 0x88000;
// A step up the staff adds one to the position: F4 is E4 plus 1, G4 plus 2, B4 plus 4. The
// accidental is no part of it and goes to the head separately.
constexpr int32_t kF4 = 0x88001;
constexpr int32_t kG4 = 0x88002;
constexpr int32_t kB4 = 0x88004;
constexpr int32_t kC5 = 0x88005;
constexpr int32_t kD5 = 0x88006;
// Signs for note heads, and for a key signature's kind in SetKey. The trill line has a numbering
// of its own: AddTrillLines passes 2 for its flat.
constexpr int32_t kSharp = 128;
constexpr int32_t kFlat = 32;
constexpr int32_t kNatural = 8;

// Measure chunks and spans of kinds not built yet; the markers each span
// kind keeps in its measures.
const char kStoredChunkTags[][5] = {"text", "temp", "temk", "expr", "fing", "guch", "brth", "pedl",
                                    "ped^", "ctrl", "sysx", "bend", "chpr", "kepr", "pchg"};

// A marker's tag is its span's tag with the low byte swapped for a bracket, so the question is
// whether the tag ending in '[' is a known marker. The closing side is not asked for.
bool HasMarkers(uint32_t spanTag) {
  const uint32_t start = (spanTag & 0xFFFFFF00u) | '[';
  return CLongChunkEnd::IsMarkerTag(start);
}

// Each pair in heads is a staff position and then an accidental. Ids are drawn for the chord first
// and then for its heads in list order. The chord comes back so that callers can set dots or stem,
// or take its first head for a tie.
CStemChunk* AddChordWithHeads(FileDocument& d, CVerticalEventChunk& column, int32_t slot, int32_t code,
                              std::initializer_list<std::pair<int32_t, int32_t>> heads) {
  CStemChunk* chord = AddChord(column, d.doc.NewObjectId(), slot);
  chord->SetDurationCode(code);
  for (auto [position, accidental] : heads) {
    CNoteChunk* head = chord->NewHead(d.doc.NewObjectId());
    head->SetAccidental(accidental);
    head->SetPosition(position, true);
  }
  return chord;
}

// Bytes that tell the stand-ins apart.
std::vector<uint8_t> TailFor(uint32_t tag, uint8_t extra) {
  return {static_cast<uint8_t>(tag >> 24), static_cast<uint8_t>(tag >> 16), static_cast<uint8_t>(tag >> 8),
          static_cast<uint8_t>(tag), extra};
}

// Puts one end of a span into a measure; side is '[' or ']' and replaces the low byte of the
// span's tag. The marker knows its span by id alone, and the span knows nothing of the marker
// until the caller attaches it or stores its id.
CLongChunkEnd* AddMarker(FileDocument& d, CMeasure& measure, uint32_t spanTag, char side, uint32_t spanId,
                         int32_t position) {
  auto ownedMarker =
      std::make_unique<CLongChunkEnd>(d.doc.NewObjectId(), (spanTag & 0xFFFFFF00u) | static_cast<uint8_t>(side));
  ownedMarker->SetStoredSpanId(spanId);
  ownedMarker->SetPosition(position);
  // The measure owns the marker from here on, so callers get the pointer AddChunk returns and must
  // not delete it.
  auto* marker = measure.AddChunk(std::move(ownedMarker));
  return marker;
}

// The span on the staff, with markers from the first measure to the second
// when its kind has them.
void AddSpanWithMarkers(FileDocument& d, std::unique_ptr<CLongChunkData> made, CStaff& staff, CMeasure& from,
                        CMeasure& to) {
  // The span moves to the staff first; made is empty afterwards, so tag and id are read through
  // the returned pointer.
  CLongChunkData* span = staff.AddSpan(std::move(made));
  if (!HasMarkers(span->GetTag())) return;
  const CLongChunkEnd* start = AddMarker(d, from, span->GetTag(), '[', span->GetId(), 0x1000);
  const CLongChunkEnd* end = AddMarker(d, to, span->GetTag(), ']', span->GetId(), 0x7000);
  // The link is by id in both directions: the markers hold the span's id and the span holds
  // theirs. AddLinkedSpan attaches the marker objects themselves instead.
  span->SetStoredMarkerIds(start->GetId(), end->GetId());
}

// Sets the fields of the piano's four columns and their barlines. It needs the grid to have
// columns 0 to 3 already, which d.Shape(3, 4) provides.
void BuildPianoColumns(FileDocument& d) {
  CEditTransaction& t = d.Transaction();
  CSystemManager& grid = *d.grid;
  grid.GetSystem(0)->SetTimeSignature(t, 4, 4);
  grid.GetSystem(1)->SetTimeSignature(t, 3, 4);
  // The widths and spaces set here are given to one column each, so a value that is lost or lands
  // on another column changes the description.
  grid.GetSystem(1)->SetWidth(12345);
  grid.GetSystem(2)->SetParam(kSystemSpaceAbove, 77);
  // A repeat from column 1 to column 2, played twice more, with an ending on
  // column 2's left barline, and jumps at the end.
  grid.GetSystem(1)->GetLeftBarline()->SetParam(kBarlineKind, kBarlineRepeatStart);
  CBarlineChunk* repeatEnd = grid.GetSystem(2)->GetRightBarline();
  repeatEnd->SetParam(kBarlineKind, kBarlineRepeatEnd);
  repeatEnd->SetParam(kBarlineRepeatCount, 3);
  grid.GetSystem(2)->GetLeftBarline()->SetEndingNumbersDirect(0x3);
  // The ending opens on column 2's left barline and closes on the right barline of the same
  // column, so it covers one bar.
  repeatEnd->SetEndingCloseDirect(true);
  grid.GetSystem(3)->SetParam(kSystemLineSpace, 700);
  grid.GetSystem(0)->GetRightBarline()->SetParam(kBarlineBreak, kBreakGlue);
  CBarlineChunk* last = grid.GetSystem(3)->GetRightBarline();
  last->SetParam(kBarlineKind, kBarlineFinal);
  for (int32_t kind : {kJumpDaCapoAlFine, kJumpCoda}) {
    auto jump = std::make_unique<CJumpChunk>(d.doc.NewObjectId(), kind);
    // Position and offset both grow with the kind, so the two jumps on this one barline differ in
    // each field the description writes.
    jump->SetPositionDirect(CJumpChunk::kDefaultPositionCode + 0x100 * kind, 40 * kind);
    // The barline takes the jump; it is found again through the barline.
    (void)last->AttachJump(std::move(jump));
  }
}

// Fills the four bars of the top staff and notes in sample the heads that tests tie or untie.
// Later steps count on these columns: the beam, trill, slur, ossia and pedal line are placed
// against the second bar's positions 0x800, 0x3000 and 0x6000.
void BuildTrebleStaff(FileDocument& d, RichSample& sample) {
  CEditTransaction& t = d.Transaction();
  // Measure takes the staff first and then the column, both from 0: (0, 1) is the treble's second
  // bar.
  CMeasure* first = d.Measure(0, 0);
  first->SetStartClefLink(AddClef(*first, d.doc.NewObjectId(), 0));
  // Made with plain new and handed to its measure by AddMeasure; nothing here deletes it. SetKey's
  // arguments are count, kind and courtesy, so this is one sharp.
  auto* key = new CKeySignatureChunk(d.doc.NewObjectId());
  key->SetKey(1, kSharp, 0);
  key->AddMeasure(first);

  // A chord with accidentals, a dotted rest in voice 1, lyrics in two
  // verses and an arpeggio.
  CVerticalEventChunk* c1 = AddColumn(*first, d.doc.NewObjectId(), 0x1000);
  // Duration code 4 is a quarter, 3 a half and 5 an eighth. The natural on F4 cancels the F sharp
  // of the key, and the sharp on C5 is outside the key, so both signs really alter a pitch.
  CStemChunk* chord = AddChordWithHeads(d, *c1, 0, 4, {{kE4, 0}, {kF4, kNatural}, {kC5, kSharp}});
  chord->SetStemLength(-1800);
  // The rest sits in voice 1 of the same column as the chord. A dotted half lasts three quarters,
  // so the two voices of this column end at different times.
  CRestChunk* rest = AddRest(*c1, d.doc.NewObjectId(), 1, 3);
  rest->SetDots(1);
  c1->SetLyricText(DirectTransaction(), 0, "la", TVerticalText::kHyphen);
  c1->SetLyricText(DirectTransaction(), 1, "lu", TVerticalText::kPlain);
  auto arpeggio = std::make_unique<CArpeggioChunk>(d.doc.NewObjectId(), 1);
  arpeggio->SetRange(0x8006, 0x8000);
  arpeggio->SetSpread(3);
  c1->SetArpeggio(std::move(arpeggio));
  // The dynamic belongs to the measure and not to a column: it has a position of its own, 0x800,
  // ahead of the first column at 0x1000.
  auto dynamic = std::make_unique<CDynaSymbolChunk>(d.doc.NewObjectId(), 5);
  dynamic->SetPosition(0x800);
  dynamic->SetVolume(96);
  dynamic->SetCode(0x8801200);
  dynamic->SetUncommonName("fp");
  first->AddChunk(std::move(dynamic));

  // A grace column before a dotted quarter, an eighth, then G sharp 4 tied
  // over the barline.
  CVerticalEventChunk* grace = AddColumn(*first, d.doc.NewObjectId(), 0x3000, true);
  AddChordWithHeads(d, *grace, 0, 5, {{kD5, 0}});
  CVerticalEventChunk* c2 = AddColumn(*first, d.doc.NewObjectId(), 0x3800);
  CStemChunk* dotted = AddChordWithHeads(d, *c2, 0, 4, {{kB4, kFlat}});
  dotted->SetDots(1);
  // This head and the next one stand on the same staff position in neighbouring columns and get no
  // tie, so a test has a ready pair to tie.
  sample.untiedFrom = dotted->GetFirstHead();
  CVerticalEventChunk* c3 = AddColumn(*first, d.doc.NewObjectId(), 0x6800);
  sample.untiedTo = AddChordWithHeads(d, *c3, 0, 5, {{kB4, 0}})->GetFirstHead();
  CVerticalEventChunk* c4 = AddColumn(*first, d.doc.NewObjectId(), 0x7400);
  CNoteChunk* gSharp = AddChordWithHeads(d, *c4, 0, 4, {{kG4, kSharp}})->GetFirstHead();

  CMeasure* second = d.Measure(0, 1);
  // A second key, two flats, from the second bar on, so the staff has two measures that own a key.
  auto* flats = new CKeySignatureChunk(d.doc.NewObjectId());
  flats->SetKey(2, kFlat, 0);
  flats->AddMeasure(second);
  CVerticalEventChunk* d1 = AddColumn(*second, d.doc.NewObjectId(), 0x800);
  CNoteChunk* tied = AddChordWithHeads(d, *d1, 0, 4, {{kG4, 0}})->GetFirstHead();
  // The tied pair is noted only when TieTo made the tie; otherwise both fields of sample keep
  // their initial values. The second head shows no sign, since the tie carries the sharp over the
  // barline.
  if (gSharp->TieTo(t, tied, false, true)) {
    sample.tiedFrom = gSharp;
    sample.tiedTo = tied;
  }
  CVerticalEventChunk* d2 = AddColumn(*second, d.doc.NewObjectId(), 0x3000);
  CNoteChunk* slideFrom = AddChordWithHeads(d, *d2, 0, 3, {{kC5, 0}})->GetFirstHead();
  CVerticalEventChunk* d3 = AddColumn(*second, d.doc.NewObjectId(), 0x6000);
  AddChordWithHeads(d, *d3, 0, 4, {{kE4, 0}});
  // The call names no target, so the chord to slide to is put in place first.
  slideFrom->InsertGlissando(t);

  CMeasure* third = d.Measure(0, 2);
  // Two ids are drawn inside one call, and C++ leaves their order open. Do not count on the column
  // having the lower id.
  AddRest(*AddColumn(*third, d.doc.NewObjectId(), 0x800), d.doc.NewObjectId(), 0, 2)->SetDots(2);
  third->SetParam(CMeasure::kParamTopDistance, 3000);
  // The fourth bar stays without notes and is hidden, which gives the description one measure that
  // is not shown. The hairpin of AddLines ends in it.
  d.Measure(0, 3)->SetVisible(DirectTransaction(), false);

  // An octave line over the second and third measures.
  auto octave = std::make_unique<CAll8ChunkData>(d.doc.NewObjectId(), CAll8ChunkData::kOttavaAlta);
  octave->SetVoice(1);
  octave->SetBasePitch(0x8801400);
  AddSpanWithMarkers(d, std::move(octave), *d.grid->GetStaff(0), *second, *third);
}

// Fills staff 1 with a bass part and staff 2 with a tablature. The bass's first bar is completed
// by AddTremolo and the tablature's chord gets its notes from AddTablatureNotes, so this must run
// before both.
void BuildBassAndTablature(FileDocument& d) {
  CMeasure* bass = d.Measure(1, 0);
  bass->SetStartClefLink(AddClef(*bass, d.doc.NewObjectId(), 0, CClefChunk::kBass));
  // A half rest: the tremolo's chords fill the rest of the bar.
  AddRest(*AddColumn(*bass, d.doc.NewObjectId(), 0x1000), d.doc.NewObjectId(), 0, 3);
  CMeasure* bass2 = d.Measure(1, 1);
  // A clef change inside the bar: it stands at 0x4000, before the chord at 0x5000, and is not
  // linked as the start clef as the one in the first bar is.
  AddClef(*bass2, d.doc.NewObjectId(), 0x4000, kClefTenor);
  AddChordWithHeads(d, *AddColumn(*bass2, d.doc.NewObjectId(), 0x5000), 0, 4, {{kE4, 0}});
  d.Measure(1, 2)->SetParam(CMeasure::kParamLineCount, 4);
  d.Measure(1, 3)->MakeRepeatLast(DirectTransaction(), true);
  TPageImageRect rect;
  rect.Set(0, 10, 20, 300, 400);
  d.Measure(2, 3)->SetPageImageRectDirect(rect);

  CMeasure* tab = d.Measure(2, 0);
  tab->SetParam(CMeasure::kParamLineCount, 6);
  CClefChunk* tabClef = AddClef(*tab, d.doc.NewObjectId(), 0, CClefChunk::kTablature);
  tab->SetStartClefLink(tabClef);
  // Six strings a fourth apart: 40, 45, 50, 55, 60 and 65 for strings 0 to 5.
  for (int32_t string = 0; string < 6; ++string) tabClef->StoreTabStringPitch(string, 40 + 5 * string);
  // The chord starts without notes. AddTablatureNotes looks for it by its column's position, so
  // 0x2000 has to change in both places.
  auto tabChord = std::make_unique<CTabulatureStemChunk>(d.doc.NewObjectId(), 4, 0);
  CVerticalEventChunk* tabColumn = AddColumn(*tab, d.doc.NewObjectId(), 0x2000);
  // The free slot takes the chord; it is found again through the column.
  (void)tabColumn->AddVoice(std::move(tabChord));
  AddRest(*AddColumn(*tab, d.doc.NewObjectId(), 0x5000), d.doc.NewObjectId(), 0, 4)->SetDots(1);
}

// A free text of two lines in a style of its own.
void AddStyledText(FileDocument& d, CMeasure& measure, int32_t position) {
  auto text = std::make_unique<CTextChunk>(d.doc.NewObjectId());
  text->SetPosition(position);
  text->SetCode(0x8801800);
  // The second line ends in a two-byte UTF-8 letter, so a step that treats the text as plain ASCII
  // would show. The 2 is the style index, while AddTexts leaves a text in its first style.
  text->SetTextData(CTextData(std::vector<std::string>{"dolce", "con anima \xc3\xa9"}, 2));
  measure.AddChunk(std::move(text));
}

// "F#mi7b5/C" as a barre chord from the third fret, shown as a name only.
void AddGuitarChord(FileDocument& d, CMeasure& measure, int32_t position) {
  auto chord = std::make_unique<CGuitarChordChunk>(d.doc.NewObjectId());
  chord->SetPosition(position);
  TChordDiagram record = CGuitarChordChunk::NewRecord();
  // Roots count the letters from C as 1: 4 with the sharp flag is F sharp, the bass 1 is C, and
  // the 2 in BuildViolin is D.
  record.root = 4 | TChordDiagram::kSharp;
  record.bass = 1;
  // The name parts go into fields of a fixed size, so each field's size is passed along with its
  // text.
  TChordDiagram::SetField(record.quality.data(), record.quality.size(), "mi");
  TChordDiagram::SetField(record.extension1.data(), record.extension1.size(), "7");
  TChordDiagram::SetField(record.extension2.data(), record.extension2.size(), "b5");
  record.firstFret = 3;
  record.strings[0] = 0x5090;  // fingered open, barre over row 0 to string 5
  record.strings[4] = 0x0023;  // muted
  // The override is passed as the mode plus one. BuildViolin passes 0, for a chord without an
  // override.
  chord->SetRecord(record, CGuitarChordChunk::kNameOnly + 1);
  chord->SetCode(0x8801000);
  measure.AddChunk(std::move(chord));
}

// A MIDI event of the kind, with values that tell the kinds apart: voice -1
// on the system-exclusive message, a continued one (247).
bool AddMidiEvent(FileDocument& d, CMeasure& measure, uint32_t tag, int32_t position, uint8_t n) {
  std::unique_ptr<CMidiChunk> chunk = CreateMidiValueChunk(tag, d.doc.NewObjectId());
  TMidiChunkData data;
  data.time = 0x1000 * n;
  data.voice = n % 4;
  // Only the values the kind stores.
  if (tag != MakeTag("chpr")) data.value1 = 100 + n;
  // For "ctrl", at index 9 of the list, this gives time 0x9000, voice 1 and the values 109 and 29.
  // "chpr", at index 12, has just the second value, 32.
  if (tag == MakeTag("ctrl") || tag == MakeTag("chpr") || tag == MakeTag("kepr")) data.value2 = 20 + n;
  // The factory gave nothing for this kind, so the chunk is made by hand. value1 was set to 100 +
  // n above and is taken back here, and the type is repeated in the data because SetData gets the
  // whole record.
  if (!chunk && tag == MakeTag("sysx")) {
    data.value1 = 0;
    chunk = std::make_unique<CSysExEvChunk>(d.doc.NewObjectId(), CSysExEvChunk::kSysExContinued);
    data.type = CSysExEvChunk::kSysExContinued;
    data.voice = -1;
    // 0xF7 is the MIDI end byte of a system-exclusive message; the byte before it is the loop
    // index, 10 for this kind.
    data.bytes = {0x43, 0x10, n, 0xF7};
  }
  if (!chunk) return false;
  chunk->SetPosition(position);
  chunk->SetData(data);
  return measure.AddChunk(std::move(chunk)) != nullptr;
}

// One stand-in of every measure-chunk kind not built yet, spread over the
// piano's measures, and one of every span kind on the treble staff.
// Breath, expression, rehearsal and pedal marks, each with a field of its
// own away from the kind's defaults; false for other tags.
bool AddMeasureSymbol(FileDocument& d, CMeasure& measure, uint32_t tag, int32_t position, uint8_t n) {
  // Dynamics and tempo words count as simple kinds too, but they need values of their own and are
  // made in BuildTrebleStaff and AddStandIns. Refusing them here keeps them from being built with
  // a bare index.
  if (!CSimpleMeasureChunk::IsSimpleTag(tag) || tag == tags::kDynamics || tag == CTempoSymbolChunk::kTag) return false;
  // The list index serves as the symbol's value, so the symbols differ from each other. The pedal
  // mark gets 1 instead of its index 7.
  std::unique_ptr<CSimpleMeasureChunk> symbol =
      CreateSimpleMeasureChunk(tag, d.doc.NewObjectId(), tag == tags::kPedal ? 1 : n);
  symbol->SetPosition(position);
  // The height follows the index: "expr" at 3 gives 0x8800d00 and "brth" at 6 gives 0x8801000.
  symbol->SetCode(0x8800a00 + 0x100 * n);
  if (auto* expression = DynCast<CExpressionChunk>(symbol.get())) {
    expression->SetUncommonName("dolce");
    // The width depends on the text, so it is worked out again after the name has changed.
    expression->UpdateWidth();
  }
  if (tag == CRehearsalChunk::kTag) symbol->SetHidden(true);
  return measure.AddChunk(std::move(symbol)) != nullptr;
}

// A pedal line over the treble staff's first three bars, with an inner step,
// placed and sized away from its defaults.
void AddPedalLine(FileDocument& d) {
  CLongPedalChunkData* line =
      CreatePedalLine(DirectTransaction(), CLongPedalChunkData::kHooked, d.Measure(0, 0), 0x1800, d.Measure(0, 2), 0x0800);
  // A failed ASSERT leaves this function and not the whole build. It guards the calls below, which
  // use the line.
  ASSERT_NE(line, nullptr);
  line->SetBasePitch(0x87fe000);
  line->SetProperty0(2048);
  EXPECT_NE(InsertPedalStep(DirectTransaction(), d.Measure(0, 1), 0x2800, line), nullptr);
}

// Needs the treble staff to be built already, because the beam and the tuplet at the end are laid
// over chords of its second bar.
void AddStandIns(FileDocument& d) {
  // The index of the tag in the list. Each branch must raise it before it goes on, since measure,
  // position and many values are derived from it.
  uint8_t n = 0;
  for (const auto& tag : kStoredChunkTags) {
    CMeasure* measure = d.Measure(n % 2, n % 4);
    // This test comes before the call of AddMeasureSymbol, which turns this tag down.
    if (MakeTag(tag) == CTempoSymbolChunk::kTag) {
      // "Allegro" at a tempo of its own, under a name of its own.
      auto word = std::make_unique<CTempoSymbolChunk>(d.doc.NewObjectId(), 5);
      word->SetPosition(0x400 * (n + 1));
      word->SetTempoValue(132);
      word->SetUncommonName("Vivace");
      measure->AddChunk(std::move(word));
      ++n;
      continue;
    }
    if (AddMidiEvent(d, *measure, MakeTag(tag), 0x400 * (n + 1), n)) {
      ++n;
      continue;
    }
    if (MakeTag(tag) == CGuitarChordChunk::kTag) {
      AddGuitarChord(d, *measure, 0x400 * (n + 1));
      ++n;
      continue;
    }
    if (MakeTag(tag) == tags::kText) {
      AddStyledText(d, *measure, 0x400 * (n + 1));
      ++n;
      continue;
    }
    if (MakeTag(tag) == tags::kTempoMark) {
      // A hidden mark from a MIDI file's tempo: a dotted quarter at 96,
      // keeping the file's exact 416,667 microseconds a quarter.
      auto mark = std::make_unique<CTempoMarkChunk>(d.doc.NewObjectId());
      mark->SetPosition(0x400 * (n + 1));
      // 96 dotted quarters a minute are 144 quarters, and 60,000,000 / 144 is 416,666.67, which
      // rounds to the 416,667 given here.
      mark->SetTempo(4, 1, 96, false, 416667);
      mark->SetHidden(true);
      mark->SetCode(0x8801400);
      measure->AddChunk(std::move(mark));
      ++n;
      continue;
    }
    // The pedal line's steps come with their line (AddPedalLine).
    if (MakeTag(tag) == CLongPedalStepChunk::kTag) {
      // The index still moves on, so the kinds after this one keep the measures and values that go
      // with their place in the list.
      ++n;
      continue;
    }
    if (AddMeasureSymbol(d, *measure, MakeTag(tag), 0x400 * (n + 1), n)) {
      ++n;
      continue;
    }
    // Reached by a tag that none of the branches above took: it is kept as raw bytes, which the
    // description writes as its tail.
    auto chunk = std::make_unique<CStoredMeasureChunk>(d.doc.NewObjectId(), MakeTag(tag));
    chunk->SetPosition(0x400 * (n + 1));
    chunk->SetTail(TailFor(MakeTag(tag), n));
    measure->AddChunk(std::move(chunk));
    ++n;
  }
  CStaff& staff = *d.grid->GetStaff(0);
  std::vector<CDurationChunk*> chordObjects;
  // Collects what voice 0 holds in each column of the bar. The cast passes over chunks that are
  // not columns, such as markers, so the indexes below count columns and not chunks.
  for (const CMeasureChunk* chunk : d.Measure(0, 1)->GetChunks()) {
    const auto* column = dynamic_cast<const CVerticalEventChunk*>(chunk);
    if (column && column->GetVoiceChunk(0)) {
      chordObjects.push_back(column->GetVoiceChunk(0));
    }
  }
  // A beam over the second and third chord of the bar, its line placed.
  auto* beam = staff.AddSpan(std::make_unique<CBeamChunkData>(d.doc.NewObjectId()));
  // Index 1 is the chord at 0x3000 and index 2 the one at 0x6000. at() throws when the bar has
  // fewer than three entries, so a change to that bar in BuildTrebleStaff is noticed here.
  for (size_t i : {size_t{1}, size_t{2}}) beam->AddStem(chordObjects.at(i));
  beam->SetStartPosition(0x8800d00);
  beam->SetEndPosition(0x8800b00);
  // A quintuplet of the fourth voice over the same bar: it scales nothing,
  // so the bar's rhythm stays as the tests of rhythm expect it.
  auto ownedTuplet = std::make_unique<CTupletChunkData>(d.doc.NewObjectId());
  // Five in the time of four, with the text "5" to be shown.
  ownedTuplet->SetNumbers(5, 4, "5");
  // Voices count from 0, so 3 is the fourth. No column of this bar gets a chunk in that voice.
  ownedTuplet->SetVoice(3);
  ownedTuplet->SetHeight(CTupletChunkData::kStartHeight, 0x8800f00);
  ownedTuplet->SetHeight(CTupletChunkData::kEndHeight, 0x8801100);
  auto* tuplet = staff.AddSpan(std::move(ownedTuplet));
  // The tuplet has to be on the staff before this, because ownedTuplet is empty after the move and
  // the markers need the tuplet's id.
  tuplet->AttachEnd(AddMarker(d, *d.Measure(0, 1), CTupletChunkData::kTag, '[', tuplet->GetId(), 0x1000));
  tuplet->AttachEnd(AddMarker(d, *d.Measure(0, 1), CTupletChunkData::kTag, ']', tuplet->GetId(), 0x7000));
  // Comes after both ends are attached, as the anchors depend on where the tuplet starts and
  // stops.
  tuplet->RelinkAnchors();
}

// A slur in voice 0 from the second bar into the third, bent below, its
// playback extension switched off.
void AddSlur(FileDocument& d) {
  auto ownedSlur = std::make_unique<CSlurChunkData>(d.doc.NewObjectId());
  ownedSlur->SetVoice(0);
  ownedSlur->SetExtend(33, false);
  ownedSlur->SetSpareFlag(true);
  ownedSlur->SetHidden(true);
  TArcPoints points;
  points.values = {7, 0x8800200, 500, -700, 650, -400, 0, 0x8800400};
  ownedSlur->SetPoints(points);
  // Same order as in AddLinkedSpan: the staff takes the slur, then markers with its id are made
  // and attached, start before end.
  auto* slur = d.grid->GetStaff(0)->AddSpan(std::move(ownedSlur));
  slur->AttachEnd(AddMarker(d, *d.Measure(0, 1), CSlurChunkData::kTag, '[', slur->GetId(), 0x0c00));
  slur->AttachEnd(AddMarker(d, *d.Measure(0, 2), CSlurChunkData::kTag, ']', slur->GetId(), 0x6000));
}

// The span with its markers linked, from the first measure to the second.
void AddLinkedSpan(FileDocument& d, std::unique_ptr<CLongChunkData> made, CMeasure& from, int32_t start, CMeasure& to,
                   int32_t end) {
  // Unlike AddSpanWithMarkers, this makes markers without asking whether the kind has them, lets
  // the caller choose their positions, and attaches the objects rather than storing ids. Use it
  // for kinds that are known to have markers.
  CLongChunkData* span = d.grid->GetStaff(0)->AddSpan(std::move(made));
  span->AttachEnd(AddMarker(d, from, span->GetTag(), '[', span->GetId(), start));
  span->AttachEnd(AddMarker(d, to, span->GetTag(), ']', span->GetId(), end));
}

// A named ritenuto over the second and third bars, a worded decrescendo in
// voice 1 with velocities of its own and a raised crescendo hairpin with a
// wide opening.
void AddLines(FileDocument& d) {
  auto ritenuto = std::make_unique<CAccelerandoChunkData>(d.doc.NewObjectId(), CAccelerandoChunkData::kRitenuto);
  ritenuto->SetBeginValue(95);
  ritenuto->SetEndValue(60);
  ritenuto->SetName("allarg.");
  ritenuto->SetBasePitch(0x8801200);
  // From 0x0a00, just after the second bar's first chord at 0x800, to late in the third bar. The
  // description gives the number of columns the line found, so moving either end can change it.
  AddLinkedSpan(d, std::move(ritenuto), *d.Measure(0, 1), 0x0a00, *d.Measure(0, 2), 0x7800);
  auto words = std::make_unique<CCrescendoChunkData>(d.doc.NewObjectId(), CDynamicsChunkData::kDecrescendo);
  words->SetVoice(1);
  words->SetBeginVelocity(100);
  words->SetEndVelocity(30);
  words->SetName("dim.");
  words->SetHidden(true);
  // Both ends lie in one bar, while the ritenuto and the hairpin cross a barline.
  AddLinkedSpan(d, std::move(words), *d.Measure(0, 1), 0x1400, *d.Measure(0, 1), 0x7000);
  auto hairpin = std::make_unique<CHairpinChunkData>(d.doc.NewObjectId(), CDynamicsChunkData::kCrescendo);
  // For a hairpin this property is the width of its opening; DescribeSpan writes it as "opening".
  hairpin->SetProperty0(700);
  hairpin->SetBasePitch(0x8801500);
  AddLinkedSpan(d, std::move(hairpin), *d.Measure(0, 2), 0x0400, *d.Measure(0, 3), 0x2000);
}

// A free text left as new: one empty line in style 0.
// A trill line in voice 0 over the two chords of the second bar, faster
// than the default, with a flat upper note, drawn higher; its end lies in
// the third bar.
void AddTrillLines(FileDocument& d) {
  auto trill = std::make_unique<CTrillChunkData>(d.doc.NewObjectId());
  trill->SetVoice(0);
  trill->SetValue(12);
  trill->SetAccidental(2);
  trill->SetBasePitch(0x8801300);
  // The start at 0x2e00 lies after the chord at 0x800 and just before the one at 0x3000, and the
  // end at 0x0400 comes before the third bar's first column at 0x800. So the chords at 0x3000 and
  // 0x6000 are under the line and no others.
  AddLinkedSpan(d, std::move(trill), *d.Measure(0, 1), 0x2e00, *d.Measure(0, 2), 0x0400);
}

void AddTexts(FileDocument& d) {
  auto plain = std::make_unique<CTextChunk>(d.doc.NewObjectId());
  // Nothing but the position is set, so the description shows a new text's defaults beside the
  // settings of AddStyledText.
  plain->SetPosition(0x6000);
  d.Measure(1, 3)->AddChunk(std::move(plain));
}

// An ossia range over the second bar, its end short of the barline.
void AddOssiaRange(FileDocument& d) {
  auto ossia = std::make_unique<COssiaChunkData>(d.doc.NewObjectId());
  // The last column of the bar stands at 0x6000, so an end at 0x5c00 leaves that chord outside the
  // range.
  AddLinkedSpan(d, std::move(ossia), *d.Measure(0, 1), 0, *d.Measure(0, 1), 0x5c00);
}

// Two half chords of the bass's first bar alternating in a tremolo of three
// strokes: each sounds a quarter, so they fill the bar after its half rest.
void AddTremolo(FileDocument& d) {
  CMeasure& bass = *d.Measure(1, 0);
  CStemChunk* first = AddChordWithHeads(d, *AddColumn(bass, d.doc.NewObjectId(), 0x3000), 0, 3, {{kG4, 0}});
  CStemChunk* second = AddChordWithHeads(d, *AddColumn(bass, d.doc.NewObjectId(), 0x5000), 0, 3, {{kB4, 0}});
  auto* tremolo = d.grid->GetStaff(1)->AddSpan(std::make_unique<CLongTremoloChunkData>(d.doc.NewObjectId()));
  // A tremolo gets no markers; its two chords are its ends. The order of the calls decides which
  // is first, and the description writes them as first>second.
  tremolo->AddChord(first);
  tremolo->AddChord(second);
  tremolo->SetProperty(CLongTremoloChunkData::kCountProperty, 3);
}

// Two fret numbers in the tablature's chord, a string apart, one louder.
void AddTablatureNotes(FileDocument& d) {
  CMeasure& tab = *d.Measure(2, 0);
  // Finds the chord that BuildBassAndTablature put at 0x2000. A missing column and a chord of
  // another class both end as null, so the one check below covers the two cases.
  auto* column = dynamic_cast<CVerticalEventChunk*>(tab.FindColumnAtPosition(0x2000, true, false));
  auto* chord = column ? dynamic_cast<CTabulatureStemChunk*>(column->GetVoiceChunk(0)) : nullptr;
  ASSERT_NE(chord, nullptr);
  // String, fret and velocity. Strings 0 and 2 are tuned to 40 and 50, so frets 3 and 2 stop them
  // at 43 and 52.
  for (const auto& [string, fret, velocity] : {std::tuple{0, 3, 85}, std::tuple{2, 2, 100}}) {
    CNoteBaseChunk* note = chord->CreateHead(d.doc.NewObjectId());
    note->SetParam(CNoteBaseChunk::kParamString, string);
    note->SetParam(CNoteBaseChunk::kParamFret, fret);
    note->SetVelocity(velocity);
  }
}

// The part gets its grid and name before the score takes it. The raw pointer is saved first,
// because the move leaves part empty; the score owns what is returned.
CPart* AddPart(FileDocument& d, const char* name) {
  auto part = std::make_unique<CPart>(d.doc.NewObjectId());
  part->CreateDefaultGrid(d.score);
  part->SetNameDirect(name);
  CPart* added = part.get();
  d.score->AddPart(std::move(part));
  return added;
}

// A second, pitched part, which gives the sample a guitar chord with default display and a grid
// apart from the piano's.
CPart* BuildViolin(FileDocument& d) {
  CPart* part = AddPart(d, "Violin");
  part->GetGrid()->InsertSystem(d.Transaction(), 1, 0);
  CMeasure* measure = part->GetGrid()->GetSystem(0)->GetMeasure(0);
  measure->SetStartClefLink(AddClef(*measure, d.doc.NewObjectId(), 0));
  AddChordWithHeads(d, *AddColumn(*measure, d.doc.NewObjectId(), 0x1000), 0, 2, {{kD5, kSharp}});
  // "D7" as a new chord shows it: six strings, five rows, no marks.
  auto guitarChord = std::make_unique<CGuitarChordChunk>(d.doc.NewObjectId());
  guitarChord->SetPosition(0x1000);
  TChordDiagram record = CGuitarChordChunk::NewRecord();
  record.root = 2;
  TChordDiagram::SetField(record.extension1.data(), record.extension1.size(), "7");
  guitarChord->SetRecord(record, 0);
  measure->AddChunk(std::move(guitarChord));
  return part;
}

CPart* BuildDrums(FileDocument& d) {
  CPart* drums = AddPart(d, "Drums");
  CMeasure* cell = drums->GetGrid()->GetSystem(0)->GetMeasure(0);
  cell->SetStartClefLink(AddClef(*cell, d.doc.NewObjectId(), 0, CClefChunk::kPercussion));
  // BuildRichSampleScore relinks the piano's grid alone, so the drum grid is relinked here, once
  // its start clef is set.
  drums->GetGrid()->RelinkAllKeySignaturesAndClefs();
  d.score->SetDrumPart(drums);
  return drums;
}

// Gives the document its MIDI side with one instrument, whose program and channel
// DescribeBeyondFile reads back. The document must take the CMidi before it is attached, as it is
// reached through the document from then on.
CMidiInstrument* AttachMidiTwin(FileDocument& d) {
  d.doc.SetMidi(std::make_unique<CMidi>());
  d.doc.GetMidi()->AttachToScore(d.score);
  CMidiInstrument* instrument = d.doc.GetInstrumentSet().CreateInstrument();
  instrument->SetProgram(20);
  instrument->SetChannel(5);
  return instrument;
}

// ---- description ----

std::string Hex(const std::vector<uint8_t>& bytes) {
  std::ostringstream out;
  out << std::hex << std::setfill('0');
  // The width holds for one output only, so it is set again for each byte. The int keeps the byte
  // from being printed as a character: {10, 255} gives "0aff".
  for (uint8_t b : bytes) out << std::setw(2) << int{b};
  return out.str();
}

// Uses the value's own file format as its text, for records whose fields would be long to list. It
// fits a type with a Write that takes a CZidWriter.
template <typename T>
std::string Written(const T& value) {
  CZidWriter writer;
  value.Write(writer);
  return Hex(writer.GetBytes());
}

// The place of every object of the score, for writing links.
class CPlaces {
 public:
  // Null is ignored, so callers can pass optional objects unchecked. emplace does not overwrite:
  // an object added twice keeps its first place.
  void Add(const CScoreObject* object, std::string place) {
    if (!object) return;
    m_byObject.emplace(object, place);
    // The text is copied into the first map and moved into this one. In the other order the first
    // map would get an empty place.
    m_byId.emplace(object->GetId(), std::move(place));
  }
  // "-" means no link and "?" a link to an object that was not walked, such as one in another part
  // when a single part is described. The pointer is only looked up, never followed.
  std::string Of(const CScoreObject* object) const {
    if (!object) return "-";
    auto it = m_byObject.find(object);
    return it == m_byObject.end() ? "?" : it->second;
  }
  // The same for links stored as ids, where 0 stands for no link.
  std::string OfId(uint32_t id) const {
    if (id == 0) return "-";
    auto it = m_byId.find(id);
    return it == m_byId.end() ? "?" : it->second;
  }

 private:
  // The keys are borrowed pointers, so the places hold only while the score stays unchanged.
  std::unordered_map<const CScoreObject*, std::string> m_byObject;
  std::unordered_map<uint32_t, std::string> m_byId;
};

std::string ColumnPlace(int part, int column) { return "p" + std::to_string(part) + "c" + std::to_string(column); }

// Builds names from outer to inner: "p0c1s0k2v0h1" is part 0, column 1, staff 0, chunk 2, voice 0,
// head 1. Chunks are numbered by their index in the measure.
void PlaceMeasure(CPlaces& places, const CMeasure& measure, const std::string& at) {
  places.Add(&measure, at);
  const auto& chunks = measure.GetChunks();
  for (size_t k = 0; k < chunks.size(); ++k) {
    const std::string chunkAt = at + "k" + std::to_string(k);
    places.Add(chunks[k], chunkAt);
    const auto* column = dynamic_cast<const CVerticalEventChunk*>(chunks[k]);
    if (!column) continue;
    places.Add(column->GetArpeggio(), chunkAt + "arp");
    for (int v = 0; v < CVerticalEventChunk::kVoiceCount; ++v) {
      const CDurationChunk* voice = column->GetVoiceChunk(v);
      if (!voice) continue;
      const std::string voiceAt = chunkAt + "v" + std::to_string(v);
      places.Add(voice, voiceAt);
      if (const auto* chord = dynamic_cast<const CStemChunk*>(voice)) {
        for (int h = 0; h < chord->GetHeadCount(); ++h) {
          places.Add(chord->GetHeads()[static_cast<size_t>(h)], voiceAt + "h" + std::to_string(h));
        }
      }
    }
  }
  // Measures can share a key signature, so it is named after the one that owns it.
  if (measure.OwnsKeySignature()) places.Add(measure.GetKeySignature(), at + "key");
}

// Staves are named "p0s1", their spans "p0s1span0", columns "p0c2" and measures "p0c2s1". It has
// to finish before anything is described, because a tie or span may point to an object further on.
void PlacePart(CPlaces& places, const CPart& part, int p) {
  places.Add(&part, "p" + std::to_string(p));
  const CSystemManager& grid = *part.GetGrid();
  for (int s = 0; s < grid.GetStaffCount(); ++s) {
    const CStaff* staff = grid.GetStaff(s);
    const std::string at = "p" + std::to_string(p) + "s" + std::to_string(s);
    places.Add(staff, at);
    for (size_t i = 0; i < staff->GetSpans().size(); ++i) places.Add(staff->GetSpans()[i], at + "span" + std::to_string(i));
  }
  for (int c = 0; c < grid.GetSystemCount(); ++c) {
    const CSystem* system = grid.GetSystem(c);
    places.Add(system, ColumnPlace(p, c));
    places.Add(system->GetLeftBarline(), ColumnPlace(p, c) + "L");
    places.Add(system->GetRightBarline(), ColumnPlace(p, c) + "R");
    if (system->OwnsTimeSignature()) places.Add(system->GetTimeSignature(), ColumnPlace(p, c) + "sig");
    for (int s = 0; s < system->GetMeasureCount(); ++s) {
      if (const CMeasure* measure = system->GetMeasure(s)) {
        PlaceMeasure(places, *measure, ColumnPlace(p, c) + "s" + std::to_string(s));
      }
    }
  }
}

// Code and dots are written as one figure, so a dotted quarter reads 4.1. The display byte is cast
// to int to come out as a number.
void DescribeDuration(std::ostream& out, const CDurationChunk& voice) {
  out << TagToString(voice.GetTag()) << voice.GetDurationCode() << "." << voice.GetDots() << " voice "
      << voice.GetVoice() << " permanent " << voice.GetPermanentVoice() << " order " << int{voice.GetDisplayByte()}
      << " fermata " << voice.GetFermata() << "/" << voice.GetFermataLength() << " halfbeam "
      << voice.GetHalfBeamDirection() << (voice.IsHidden() ? " hidden" : "") << " image "
      << Written(voice.GetImageRect());
}

// Ties and glissandi are written as incoming>outgoing, with "-" for a missing side. The base is
// set back to decimal after the position, because std::hex stays in force on the stream.
void DescribeHead(std::ostream& out, const CNoteChunk& head, const CPlaces& places) {
  out << "\n      head " << std::hex << head.GetPosition() << std::dec << " acc " << head.GetAccidental()
      << " step " << head.GetStep() << " alter " << head.GetKeyAlteration() << " pitch " << head.GetMidiPitch(false)
      << " velocity " << head.GetStoredVelocity() << " shape " << head.GetHeadShape() << " image "
      << Written(head.GetImageRect()) << " tie " << places.Of(head.GetTie(CNoteChunk::kTieIn)) << ">"
      << places.Of(head.GetTie(CNoteChunk::kTieOut)) << " gliss " << places.Of(head.GetGlissando(true)) << ">"
      << places.Of(head.GetGlissando(false));
}

void DescribeTabNote(std::ostream& out, const CTabulatureNoteChunk& note) {
  out << "\n      tab string " << note.GetString() << " fret " << note.GetFret() << " pitch "
      << note.GetMidiPitch(false) << " velocity " << note.GetStoredVelocity() << (note.IsFreshEntry() ? " fresh" : "");
}

// Writes the voices first and then what belongs to the whole column: lyrics and arpeggio. Empty
// voice slots are skipped, but the slot number is written, so a chord that moved to another voice
// shows.
void DescribeColumn(std::ostream& out, const CVerticalEventChunk& column, const CPlaces& places) {
  out << " t" << column.GetTime() << (column.IsGrace() ? " grace" : "");
  for (int v = 0; v < CVerticalEventChunk::kVoiceCount; ++v) {
    const CDurationChunk* voice = column.GetVoiceChunk(v);
    if (!voice) continue;
    out << "\n    v" << v << ":";
    DescribeDuration(out, *voice);
    if (const auto* rest = dynamic_cast<const CRestChunk*>(voice)) out << " at " << std::hex << rest->GetPosition() << std::dec;
    const auto* chord = dynamic_cast<const CStemChunk*>(voice);
    // Rests end here; stem, articulations and heads exist for chords only.
    if (!chord) continue;
    out << " stem " << chord->GetStoredStemLength() << " art " << Written(chord->GetArticulations());
    for (const CNoteChunk* head : chord->GetHeads()) DescribeHead(out, *head, places);
    // A tablature chord is a stem chunk as well, and its notes come from a list of their own, so
    // they are written after the ordinary heads.
    if (const auto* tab = dynamic_cast<const CTabulatureStemChunk*>(chord)) {
      for (const CTabulatureNoteChunk* note : tab->GetNotes()) DescribeTabNote(out, *note);
    }
  }
  for (int verse = 0; verse < column.GetLyricCount(); ++verse) {
    const TVerticalText lyric = column.GetLyric(verse);
    out << " '" << lyric.text << "'" << lyric.separator << int{lyric.verse} << (lyric.empty ? "e" : "");
  }
  if (const CArpeggioChunk* arpeggio = column.GetArpeggio()) {
    out << " arpeggio " << arpeggio->GetDirection() << " " << arpeggio->GetUpperLimit() << ".."
        << arpeggio->GetLowerLimit() << " spread " << arpeggio->GetSpread() << " links "
        << places.OfId(arpeggio->GetStoredLinkId(false)) << "," << places.OfId(arpeggio->GetStoredLinkId(true))
        << (arpeggio->IsHidden() ? " hidden" : "");
  }
}

// The first cast that fits decides what is written, so a class must be tested before its base:
// dynamics, tempo marks and tempo words come ahead of CSimpleMeasureChunk. A chunk that fits no
// branch still gives its tag, position and hidden state. Positions are decimal here: 0x1000 reads
// "@4096".
void DescribeChunk(std::ostream& out, const CMeasureChunk& chunk, const CPlaces& places) {
  out << "  " << TagToString(chunk.GetTag()) << "@" << chunk.GetPosition() << (chunk.IsHidden() ? " hidden" : "");
  if (const auto* clef = dynamic_cast<const CClefChunk*>(&chunk)) {
    out << " kind " << clef->GetKind() << " strings";
    for (int32_t pitch : clef->GetStringPitches()) out << " " << pitch;
  } else if (const auto* column = dynamic_cast<const CVerticalEventChunk*>(&chunk)) {
    DescribeColumn(out, *column, places);
  } else if (const auto* dynamic = dynamic_cast<const CDynaSymbolChunk*>(&chunk)) {
    out << " kind " << dynamic->GetKind() << " volume " << dynamic->GetVolume() << " at " << std::hex
        << dynamic->GetPitchPosition() << std::dec << " '" << dynamic->GetUncommonName() << "'";
  } else if (const auto* mark = dynamic_cast<const CTempoMarkChunk*>(&chunk)) {
    int32_t unit = 0, dots = 0, beats = 0;
    mark->GetTempoValues(unit, dots, beats);
    out << " tempo " << unit << "." << dots << "=" << beats << (mark->IsMetronome() ? " metronome" : "") << " at "
        << std::hex << mark->GetPitchPosition() << std::dec;
  } else if (const auto* word = dynamic_cast<const CTempoSymbolChunk*>(&chunk)) {
    out << " word " << word->GetWord() << " tempo " << word->GetTempoValue() << " '" << word->GetUncommonName() << "' at "
        << std::hex << word->GetPitchPosition() << std::dec;
  } else if (const auto* symbol = dynamic_cast<const CSimpleMeasureChunk*>(&chunk)) {
    out << " symbol " << symbol->GetValue() << " width " << symbol->GetWidth() << " '" << symbol->GetUncommonName()
        << "' at " << std::hex << symbol->GetPitchPosition() << std::dec;
  } else if (const auto* marker = dynamic_cast<const CLongChunkEnd*>(&chunk)) {
    out << " span " << places.OfId(marker->GetStoredSpanId());
  } else if (const auto* midi = dynamic_cast<const CMidiChunk*>(&chunk)) {
    const TMidiChunkData& data = midi->GetData();
    out << " midi type " << data.type << " time " << data.time << " voice " << data.voice << " values " << data.value1
        << " " << data.value2 << " bytes " << Hex(data.bytes);
  } else if (const auto* chord = dynamic_cast<const CGuitarChordChunk*>(&chunk)) {
    // The record is written as the file stores it, so strings and frets that the chord's name does
    // not tell are compared too.
    CZidWriter record;
    chord->GetRecord().Write(record);
    out << " guitar chord " << chord->GetName(false) << " code " << std::hex << chord->GetPitchPosition() << " record "
        << Hex(record.GetBytes()) << std::dec << " override " << int{chord->GetDisplayOverride()};
  } else if (const auto* text = dynamic_cast<const CTextChunk*>(&chunk)) {
    out << " text style " << text->GetText().GetStyleIndex() << " code " << std::hex << text->GetPitchPosition()
        << std::dec;
    for (const std::string& line : text->GetText().GetLines()) out << " [" << line << "]";
  } else if (const auto* stored = dynamic_cast<const CStoredMeasureChunk*>(&chunk)) {
    out << " tail " << Hex(stored->GetTail());
  }
}

// Writes the measure's own fields on one line and then a line for each chunk. The clef kind and
// the key are those in force in the measure; "own key" marks a key that belongs to it.
void DescribeMeasure(std::ostream& out, const CMeasure& measure, const CPlaces& places) {
  out << " measure" << (measure.IsVisible() ? " shown" : " hidden") << (measure.IsRepeatLast() ? " repeat" : "");
  for (int p = 0; p < CMeasure::kParamCount; ++p) out << " " << measure.GetParam(p);
  out << " image " << Written(measure.GetPageImageRect());
  if (measure.GetStartClef()) out << " clef " << measure.GetStartClef()->GetKind();
  if (const CKeySignatureChunk* key = measure.GetKeySignature()) {
    out << (measure.OwnsKeySignature() ? " own key " : " key ") << key->GetCount() << "/" << key->GetKind() << "/"
        << key->GetCourtesy() << (key->IsHidden() ? " hidden" : "");
  }
  out << " filled " << measure.GetFilledLength() << (measure.HasRhythmError() ? " error" : "") << "\n";
  for (const CMeasureChunk* chunk : measure.GetChunks()) {
    // Segments are rebuilt, in any order, and counted with their spans.
    if (chunk->IsSpanSegment()) continue;
    DescribeChunk(out, *chunk, places);
    out << "\n";
  }
}

// The tests are separate ifs and not a chain as in DescribeChunk, so a span that fits more than
// one class writes the fields of each, as a tie can with its points and its pair of notes.
void DescribeSpan(std::ostream& out, const CLongChunkData& span, const CPlaces& places) {
  out << "  span " << TagToString(span.GetTag()) << (span.IsHidden() ? " hidden" : "") << " kind "
      << span.GetKind() << " markers " << places.OfId(span.GetStoredMarkerId(false)) << ","
      << places.OfId(span.GetStoredMarkerId(true));
  if (const auto* tie = dynamic_cast<const CTieChunkData*>(&span)) {
    out << " below " << tie->IsBelow() << " points " << Written(tie->GetPoints());
  }
  if (const auto* pair = dynamic_cast<const CNotePairSpan*>(&span)) {
    out << " notes " << places.Of(pair->GetFirstNote()) << ">" << places.Of(pair->GetSecondNote());
  }
  if (const auto* slur = dynamic_cast<const CSlurChunkData*>(&span)) {
    // Segments are given as a number, since they are rebuilt from the slur and have no values of
    // their own to compare.
    out << " voice " << slur->GetVoice() << " extension " << int{slur->GetExtension()} << " spare "
        << int{slur->GetSpareFlag()} << " points " << Written(slur->GetPoints()) << " segments "
        << slur->GetSegments().size();
  }
  if (const auto* octave = dynamic_cast<const CAll8ChunkData*>(&span)) {
    out << " voice " << octave->GetVoice() << " base " << std::hex << octave->GetBasePitch() << std::dec;
  }
  if (const auto* beam = dynamic_cast<const CBeamChunkData*>(&span)) {
    out << " chords";
    for (const CStemChunk* chord : beam->GetChords()) out << " " << places.Of(chord);
    out << " line " << std::hex << beam->GetStartPosition() << "," << beam->GetEndPosition() << std::dec;
  }
  if (const auto* tuplet = dynamic_cast<const CTupletChunkData*>(&span)) {
    out << " " << tuplet->GetActual() << ":" << tuplet->GetNormal() << " '" << tuplet->GetText() << "' voice "
        << tuplet->GetVoice() << " heights " << std::hex << tuplet->GetHeight(0) << "," << tuplet->GetHeight(1)
        << std::dec << " chunks";
    for (const CDurationChunk* chunk : tuplet->GetChunks()) out << " " << places.Of(chunk);
  }
  if (const auto* tremolo = dynamic_cast<const CLongTremoloChunkData*>(&span)) {
    out << " chords " << places.Of(tremolo->GetFirstChord()) << ">" << places.Of(tremolo->GetSecondChord())
        << " count " << tremolo->GetCount() << " tail " << Hex(tremolo->GetTail());
  }
  if (const auto* line = dynamic_cast<const CAccelerandoChunkData*>(&span)) {
    out << " values " << line->GetBeginValue() << ">" << line->GetEndValue() << " name '" << line->GetName()
        << "' base " << std::hex << line->GetBasePitch() << std::dec << " columns " << line->GetColumns().size();
  }
  if (const auto* dynamics = dynamic_cast<const CDynamicsChunkData*>(&span)) {
    std::vector<CStemChunk*> chords;
    // GetChords fills the vector it is handed. Only the number is written, which is enough to show
    // a dynamics line that lost or gained chords.
    dynamics->GetChords(chords);
    out << " voice " << dynamics->GetVoice() << " velocities " << dynamics->GetBeginVelocity() << ">"
        << dynamics->GetEndVelocity() << " name '" << dynamics->GetName() << "' base " << std::hex
        << dynamics->GetBasePitch() << std::dec << " opening " << dynamics->GetProperty0() << " chords "
        << chords.size();
  }
  if (const auto* pedal = dynamic_cast<const CLongPedalChunkData*>(&span)) {
    out << " base " << std::hex << pedal->GetBasePitch() << std::dec << " height " << pedal->GetProperty0()
        << " steps";
    for (const CLongPedalStepChunk* step : pedal->GetSteps()) out << " " << places.Of(step);
  }
  if (const auto* trill = dynamic_cast<const CTrillChunkData*>(&span)) {
    out << " voice " << trill->GetVoice() << " value " << trill->GetStoredValue() << " accidental "
        << int{trill->GetAccidental()} << " base " << std::hex << trill->GetBasePitch() << std::dec << " chords "
        << trill->GetChords().size();
  }
  out << "\n";
}

// Voice records are written as figures with slashes between them, in a fixed order. The byte
// fields are cast to int, as a stream would print them as characters.
void DescribeStaff(std::ostream& out, const CStaff& staff, const CPlaces& places) {
  out << "staff " << staff.GetOssiaKind() << " '" << staff.GetOwnName() << "' '" << staff.GetOwnAbbreviation()
      << "' t" << staff.GetInstrumentIndex() << " b" << staff.GetBracketFlags() << " maps "
      << Written(staff.GetPercussionMaps());
  for (int v = 0; v < CStaff::kVoices; ++v) {
    const TStaffVoiceRecord& r = staff.GetVoiceRecord(v);
    out << " voice " << r.port << "/" << int{r.channel} << "/" << int{r.builtInPlayer} << "/" << r.soundIndex << "/"
        << int{r.program} << "/" << int{r.present} << "/" << int{r.volume} << "/" << int{r.pan} << "/"
        << int{r.silenced} << "/" << int{r.solo};
  }
  out << "\n";
  for (const CLongChunkData* span : staff.GetSpans()) DescribeSpan(out, *span, places);
}

// A missing barline writes nothing, not even the brackets, so it differs from one with default
// fields.
void DescribeBarlineFields(std::ostream& out, const CBarlineChunk* barline) {
  if (!barline) return;
  out << " [";
  for (int p = 0; p < 4; ++p) out << barline->GetParam(p) << ",";
  out << barline->GetEndingNumbers() << "," << barline->GetEndingClose();
  for (int j = 0; j < barline->GetJumpCount(); ++j) {
    const CJumpChunk* jump = barline->GetJump(j);
    out << " jump " << jump->GetKind() << ":" << std::hex << jump->GetPositionCode() << std::dec << ":"
        << jump->GetOffset() << ":" << jump->IsHidden();
  }
  out << "]";
}

void DescribeColumnOfGrid(std::ostream& out, const CSystem& system, const CPlaces& places) {
  out << "column w" << system.GetWidth() << " r" << system.GetMultiRestCount() << " bar "
      << system.GetStartBarNumber();
  // Runs up to and including kSystemMetreFlag, so that parameter must stay the last one to be
  // described.
  for (int p = 0; p <= kSystemMetreFlag; ++p) out << " p" << system.GetParam(p);
  // The signature in force is written for each column; "own" marks the columns that hold it
  // themselves.
  if (const CTimeSignatureChunk* signature = system.GetTimeSignature()) {
    out << " sig " << signature->GetNumerator() << "/" << signature->GetStoredDenominator()
        << (system.OwnsTimeSignature() ? " own" : "") << " courtesy " << signature->GetCourtesy();
  }
  out << " barlines";
  DescribeBarlineFields(out, system.GetLeftBarline());
  DescribeBarlineFields(out, system.GetRightBarline());
  out << "\n";
  for (int s = 0; s < system.GetMeasureCount(); ++s) {
    if (const CMeasure* measure = system.GetMeasure(s)) DescribeMeasure(out, *measure, places);
  }
}

// The result of CheckGrid goes into the first line, so a grid whose structure suffered gives
// another text even when its fields agree.
void DescribePartBody(std::ostream& out, const CPart& part, const CPlaces& places) {
  const CSystemManager& grid = *part.GetGrid();
  out << "part '" << part.GetName() << "' " << CheckGrid(grid);
  for (int p = kPartShowTitle; p <= kPartComposerOffset; ++p) out << " " << part.GetParam(p);
  out << " layout " << Written(part.GetLayout()) << "\n";
  for (int s = 0; s < grid.GetStaffCount(); ++s) DescribeStaff(out, *grid.GetStaff(s), places);
  for (int c = 0; c < grid.GetSystemCount(); ++c) DescribeColumnOfGrid(out, *grid.GetSystem(c), places);
}

}  // namespace

// Starts with the smallest grid, one by one; BuildRichSampleScore shapes it to its full size.
FileDocument::FileDocument() : MeasureDocument(1, 1) {
  doc.GetProperties()->CreateSettingsSet(false);
  // The declaration has to come first: BuildRichSampleScore sets this setting and expects the call
  // to succeed.
  doc.GetProperties()->DeclareBool(8252, false, false);
}

// Fills a new document and returns pointers into it; the document owns the objects, so they are
// valid while it lives. The order of the calls matters, as the later steps look up chords and
// columns that the earlier ones made.
RichSample BuildRichSampleScore(FileDocument& d) {
  RichSample sample;
  d.score->SetTitle("Sonatine");
  d.score->SetComposer("Anon.");
  d.score->SetDefaultTempoDirect(4, 1, 88);
  EXPECT_TRUE(d.doc.GetProperties()->SetPropInt(8242, 5));
  EXPECT_TRUE(d.doc.GetProperties()->SetSettingBool(8252, true));
  // Three staves and four columns. The steps below use staves 0 to 2 and columns 0 to 3, so this
  // must come before them.
  d.Shape(3, 4);
  d.part->SetNameDirect("Piano");
  d.grid->GetStaff(1)->SetName("left hand");
  d.grid->GetStaff(2)->SetName("guitar");
  sample.piano = d.part;
  BuildPianoColumns(d);
  BuildTrebleStaff(d, sample);
  BuildBassAndTablature(d);
  AddStandIns(d);
  AddSlur(d);
  AddLines(d);
  AddTexts(d);
  AddOssiaRange(d);
  AddPedalLine(d);
  AddTrillLines(d);
  AddTremolo(d);
  AddTablatureNotes(d);
  // Comes after the last clef and key change to the piano, so that the measures without one of
  // their own refer to the right one.
  d.grid->RelinkAllKeySignaturesAndClefs();
  // Undone edits re-time their bars: the sample's times are those already.
  d.grid->UpdateAllColumnTimes();
  // The piano was there first, so the violin is part 1 and the drums part 2 in the described
  // places.
  sample.violin = BuildViolin(d);
  sample.drums = BuildDrums(d);
  sample.instrument = AttachMidiTwin(d);
  // As a load leaves them: every span with its segments.
  for (int i = 0; i < d.score->GetPartCount(); ++i) d.score->GetPartAt(i)->GetGrid()->FixAllSpanLinks();
  // Some steps above went through the document's transaction. Clearing the history last leaves a
  // test with nothing to undo but its own edits.
  d.History().DeleteAll();
  return sample;
}

// Drops the pointers of RichSample. A test that needs the tied heads or the parts calls
// BuildRichSampleScore on a document of its own.
std::unique_ptr<FileDocument> MakeRichSampleDocument() {
  auto d = std::make_unique<FileDocument>();
  BuildRichSampleScore(*d);
  return d;
}

// Places for the whole score are gathered before the first line is written, so links between parts
// and links forward resolve. The sample's text begins "Sonatine|Anon.|4.1=88": title, composer,
// and a dotted quarter at 88.
std::string DescribeScore(const CScore& score) {
  CPlaces places;
  for (int i = 0; i < score.GetPartCount(); ++i) PlacePart(places, *score.GetPartAt(i), i);
  std::ostringstream out;
  int32_t noteValue = 0, dots = 0, bpm = 0;
  score.GetDefaultTempo(noteValue, dots, bpm);
  out << score.GetTitle() << "|" << score.GetComposer() << "|" << noteValue << "." << dots << "=" << bpm
      << " recognised " << score.GetParam(0) << " drums " << places.Of(score.GetDrumPart());
  CZidWriter drums;
  score.GetAutoDrumTrack().WriteZid(drums);
  out << " " << Hex(drums.GetBytes()) << " levels";
  for (int i = 0; i < 32; ++i) out << " " << score.GetChannelTableA(i) << "/" << score.GetChannelTableB(i);
  out << "\n";
  for (int i = 0; i < score.GetPartCount(); ++i) DescribePartBody(out, *score.GetPartAt(i), places);
  return out.str();
}

std::string DescribePart(const CPart& part) {
  CPlaces places;
  // The part is numbered 0 wherever it stands in its score, so the same part at two places gives
  // the same text. Links to other parts read "?".
  PlacePart(places, part, 0);
  std::ostringstream out;
  DescribePartBody(out, part, places);
  return out.str();
}

// Numbers the objects of the score's parts from counterBefore, in the order NumberHeldObjects
// walks them, so that a built score can be compared with a loaded one by id.
void NumberAsLoaded(CScore& score, uint32_t counterBefore) {
  std::vector<CPart*> parts;
  for (int i = 0; i < score.GetPartCount(); ++i) parts.push_back(score.GetPartAt(i));
  uint32_t counter = counterBefore;
  NumberHeldObjects(parts, &counter);
  // The document's own counter never goes back: it made the sample's ids.
  uint32_t* documentCounter = score.GetIdCounter();
  // Raises the document's counter and does not lower it: with the counter at 500, a numbering that
  // ends at 480 leaves it alone and one that ends at 520 lifts it to 520. A score without a
  // counter is passed over.
  if (documentCounter && *documentCounter < counter) *documentCounter = counter;
}

std::vector<uint8_t> ScoreBytes(const CScore& score) {
  CZidWriter writer;
  score.WriteZid(writer);
  return writer.GetBytes();
}

// Writes ids outright, unlike DescribeScore: those of instruments, spans and staves. Two documents
// agree here only if their objects kept the same numbers.
std::string DescribeBeyondFile(const CVarentolio4Doc& doc) {
  std::ostringstream out;
  if (const CMidi* midi = doc.GetMidi()) {
    out << "division " << midi->GetDivision() << "\n";
    const CMidiInstrumentSet* set = midi->GetInstrumentSet();
    // The null test sits in the loop condition, so without an instrument set the loop does not
    // start. The score is handled the same way below.
    for (int i = 0; set && i < set->GetCount(); ++i) {
      const CMidiInstrument* instrument = set->GetInstrument(i);
      out << "instrument " << instrument->GetId() << " p" << instrument->GetProgram() << " c"
          << int{instrument->GetChannel()} << "\n";
    }
  }
  const CScore* score = doc.GetScore();
  for (int p = 0; score && p < score->GetPartCount(); ++p) {
    const CSystemManager& grid = *score->GetPartAt(p)->GetGrid();
    for (int s = 0; s < grid.GetStaffCount(); ++s) {
      for (const CLongChunkData* span : grid.GetStaff(s)->GetSpans()) {
        out << "span " << TagToString(span->GetTag()) << " " << span->GetId() << " of staff "
            << grid.GetStaff(s)->GetId() << "\n";
      }
    }
  }
  return out.str();
}

// Bytes first and text second, to match the order of the fields in ScoreState. Taken before an
// edit and after its undo, two such states can be compared as a whole.
ScoreState StateOf(FileDocument& d) { return {ScoreBytes(*d.score), DescribeBeyondFile(d.doc)}; }
