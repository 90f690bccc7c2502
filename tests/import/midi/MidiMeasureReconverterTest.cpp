// The rewrite of score measures from their edited MIDI twins, on scores
// converted from Standard MIDI Files the tests write (division 120, 4/4).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "app/progress/ProgressTask.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/MidiEventValueOperations.h"
#include "editing/undo/UndoHistory.h"
#include "import/buffer/MidiByteBuffer.h"
#include "import/ScoreDocumentImport.h"
#include "import/midi/MidiDocumentOpen.h"
#include "import/midi/MidiMeasureReconverter.h"
#include "import/midi/MidiToScoreConverter.h"
#include "import/midi/MidiToScoreOptions.h"
#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiNote.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "notation/Articulations.h"
#include "notation/BeamChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/SlurChunkData.h"
#include "notation/StemChunk.h"
#include "notation/TieChunkData.h"
#include "platform/hooks/ProgramHook.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/Staff.h"
#include "score/model/SystemManager.h"
#include "score/model/ScoreImportReport.h"
#include "score/model/TagCast.h"
#include "support/RichSampleScore.h"
#include "support/SettingsScope.h"

namespace {

constexpr int32_t kReconvDivision = 120;
constexpr int32_t kReconvBar = 4 * kReconvDivision;

// Notes (tick, length, key) on channel 0 of one track after a conductor
// track of 4/4 bars, written as a Standard MIDI File.
std::string WriteReconvSmf(const std::string& name, int bars,
                           const std::vector<std::tuple<int32_t, int32_t, int>>& notes) {
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> conductor = {
      {0, {0xFF, 0x58, 4, 4, 2, 24, 8}}, {bars * kReconvBar - 1, {0xFF, 0x01, 1, 'e'}}};
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> melody;
  for (const auto& [tick, length, key] : notes) {
    melody.push_back({tick, {0x90, static_cast<uint8_t>(key), 90}});
    melody.push_back({tick + length, {0x80, static_cast<uint8_t>(key), 0}});
  }
  std::stable_sort(melody.begin(), melody.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  CMidiByteBuffer file{std::string{}};
  EXPECT_TRUE(file.WriteString("MThd") && file.WriteU32BE(6) && file.WriteU16BE(1) && file.WriteU16BE(2) &&
              file.WriteU16BE(kReconvDivision));
  for (const auto* track : {&conductor, &melody}) {
    CMidiByteBuffer data{std::string{}};
    int32_t last = 0;
    for (const auto& [tick, bytes] : *track) {
      EXPECT_TRUE(data.WriteVarLen(tick - last) && data.Write(static_cast<int32_t>(bytes.size()), bytes.data()));
      last = tick;
    }
    const uint8_t end[4] = {0, 0xFF, 0x2F, 0};
    EXPECT_TRUE(data.Write(4, end));
    const std::vector<uint8_t> bytes = data.GetBytes();
    EXPECT_TRUE(file.WriteString("MTrk") && file.WriteU32BE(static_cast<uint32_t>(bytes.size())) &&
                file.Write(static_cast<int32_t>(bytes.size()), bytes.data()));
  }
  const auto path = std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
  const std::vector<uint8_t> bytes = file.GetBytes();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

// A score converted from the notes, with its MIDI twin and undo.
class ReconvScore {
 public:
  ReconvScore(const std::string& name, int bars, const std::vector<std::tuple<int32_t, int32_t, int>>& notes) {
    const std::string path = WriteReconvSmf(name, bars, notes);
    std::string message;
    opened = OpenMidiDocument(midiDocument, path, message).Ok();
    std::filesystem::remove(path);
    if (!opened) return;
    TMidiToScoreOptions options;
    options.quantization = kMidiQuantizeNone;
    options.maxVoices = 1;
    CMidi& midi = *midiDocument.GetMidi();
    PrepareMidiForNotation(midi, options.byChannel);
    QuantizeForConversion(midi, options);
    scoreDocument.SetScore(std::make_unique<CScore>());
    CMidiToScoreConverter converter;
    converter.Setup();
    converter.SetMidi(&midi);
    converter.SetOptions(options);
    CHookInstaller inlineRun(CProgressTask::RunInlineHook(), true);
    converted = converter.Run(scoreDocument) == 1;
    converter.Cleanup();
    // The score's twin, as opening the saved score would build it.
    scoreDocument.SetMidi(std::make_unique<CMidi>());
    scoreDocument.GetMidi()->AttachToScore(scoreDocument.GetScore());
  }
  ~ReconvScore() {
    if (midiDocument.GetMidi()) midiDocument.GetMidi()->RemoveAllParts();
  }

  // Staff 0 is the conductor track's, staff 1 the notes'.
  CMeasure& Measure(int bar) { return *scoreDocument.GetScore()->GetPartAt(0)->GetGrid()->GetStaff(1)->GetMeasure(bar); }
  CMidiMeasure& Twin(int bar) { return *Measure(bar).GetMidiMeasure(); }
  CEditTransaction& Transaction() { return scoreDocument.GetTransaction(); }
  CUndoHistory& History() { return scoreDocument.GetUndoHistory(); }

  CVarentolio4Doc midiDocument;
  CVarentolio4Doc scoreDocument;
  bool opened = false;
  bool converted = false;
};

CStemChunk* ReconvFirstChord(const CMeasure& measure) {
  std::vector<CVerticalEventChunk*> columns;
  measure.CollectColumns(columns);
  for (const CVerticalEventChunk* column : columns) {
    if (auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(0))) return chord;
  }
  return nullptr;
}

std::vector<int32_t> ReconvKeys(const CStemChunk& chord) {
  std::vector<int32_t> keys;
  for (const CNoteChunk* head : chord.GetHeads()) keys.push_back(head->GetMidiPitch(false));
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The keys the twin sounds, in order.
std::vector<int32_t> ReconvTwinKeys(const CMidiMeasure& measure) {
  std::vector<int32_t> keys;
  for (const CMidiTrackEvent* event : measure.GetEvents()) {
    if (const auto* note = event->GetStatusField() == kMidiNoteOn ? dynamic_cast<const CMidiNote*>(event) : nullptr) {
      keys.push_back(note->GetPitch());
    }
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

CMidiNote* ReconvTwinNote(CMidiMeasure& measure, int32_t key) {
  for (CMidiTrackEvent* event : measure.GetEvents()) {
    auto* note = event->GetStatusField() == kMidiNoteOn ? dynamic_cast<CMidiNote*>(event) : nullptr;
    if (note && note->GetPitch() == key) return note;
  }
  return nullptr;
}

TEST(MidiMeasureReconverter, NothingToRewriteRecordsNothing) {
  ReconvScore s("reconv-none.mid", 1, {{0, kReconvBar, 60}});
  ASSERT_TRUE(s.converted);
  const size_t steps = s.History().GetUndoCount();
  MidiMeasuresToScore({}, s.Transaction());
  // A MIDI document's measure has no score twin: one empty level, no step.
  CMidiMeasure* alone = s.midiDocument.GetMidi()->GetFirstTrack()->GetFirstMeasure();
  ASSERT_NE(alone, nullptr);
  ASSERT_EQ(alone->GetScoreMeasure(), nullptr);
  const std::vector<int32_t> before = ReconvTwinKeys(*alone);
  MidiMeasuresToScore({alone}, s.Transaction());
  EXPECT_EQ(ReconvTwinKeys(*alone), before);
  EXPECT_EQ(s.History().GetUndoCount(), steps);
  EXPECT_EQ(s.Transaction().GetNestingDepth(), 0);
}

// One head of a four-note chord is edited in the twin: the rewritten chord
// keeps its stem and marks, the twin sounds the new key, and the rewrite is
// one undo step. The score then saves and opens again with the new key.
TEST(MidiMeasureReconverter, AnEditedHeadOfAChordKeepsTheChordsStemAndMarks) {
  ReconvScore s("reconv-chord.mid", 2,
                {{0, 120, 60}, {0, 120, 64}, {0, 120, 67}, {0, 120, 72}, {240, 240, 62}, {kReconvBar, kReconvBar, 65}});
  ASSERT_TRUE(s.converted);
  CStemChunk* chord = ReconvFirstChord(s.Measure(0));
  ASSERT_NE(chord, nullptr);
  ASSERT_EQ(ReconvKeys(*chord), (std::vector<int32_t>{60, 64, 67, 72}));
  TArticulations marks = chord->GetArticulations();
  ASSERT_TRUE(marks.SetKind(1, -1));  // staccato above
  {
    CEditLevel level(s.Transaction(), 0);
    chord->ChangeArticulations(s.Transaction(), marks);
    chord->ChangeStemLength(s.Transaction(), 2560);
  }
  const size_t steps = s.History().GetUndoCount();

  // The twin's edit is not a step of its own: the score's rewrite is.
  ASSERT_TRUE(COpMidiNoteChg::Write(*ReconvTwinNote(s.Twin(0), 64), TMidiPair{65, 90}, nullptr));
  MidiMeasuresToScore({&s.Twin(0)}, s.Transaction());
  EXPECT_EQ(s.History().GetUndoCount(), steps + 1);

  CStemChunk* rewritten = ReconvFirstChord(s.Measure(0));
  ASSERT_NE(rewritten, nullptr);
  EXPECT_EQ(ReconvKeys(*rewritten), (std::vector<int32_t>{60, 65, 67, 72}));
  EXPECT_EQ(rewritten->GetArticulations(), marks);
  EXPECT_EQ(rewritten->GetStoredStemLength(), 2560);
  EXPECT_EQ(ReconvTwinKeys(s.Twin(0)), (std::vector<int32_t>{60, 62, 65, 67, 72}));
  // The measure left alone keeps its note.
  EXPECT_EQ(ReconvTwinKeys(s.Twin(1)), (std::vector<int32_t>{65}));

  const std::string saved =
      (std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-reconv.zid")).string();
  ASSERT_TRUE(s.scoreDocument.OnSaveDocument(saved));
  {
    CVarentolio4Doc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(saved));
    std::filesystem::remove(saved);
    CMeasure* measure = reopened.GetScore()->GetPartAt(0)->GetGrid()->GetStaff(1)->GetMeasure(0);
    const CStemChunk* again = ReconvFirstChord(*measure);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(ReconvKeys(*again), (std::vector<int32_t>{60, 65, 67, 72}));
    EXPECT_EQ(again->GetArticulations(), marks);
    ASSERT_NE(measure->GetMidiMeasure(), nullptr);
    EXPECT_EQ(ReconvTwinKeys(*measure->GetMidiMeasure()), (std::vector<int32_t>{60, 62, 65, 67, 72}));
  }

  ASSERT_TRUE(s.History().Undo());
  CStemChunk* back = ReconvFirstChord(s.Measure(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(ReconvKeys(*back), (std::vector<int32_t>{60, 64, 67, 72}));
  EXPECT_EQ(back->GetStoredStemLength(), 2560);
  EXPECT_EQ(ReconvTwinKeys(s.Twin(0)), (std::vector<int32_t>{60, 62, 64, 67, 72}));
  ASSERT_TRUE(s.History().Redo());
  EXPECT_EQ(ReconvKeys(*ReconvFirstChord(s.Measure(0))), (std::vector<int32_t>{60, 65, 67, 72}));
  EXPECT_EQ(ReconvTwinKeys(s.Twin(0)), (std::vector<int32_t>{60, 62, 65, 67, 72}));
}

// A half note over the barline: the second bar alone is rewritten, and its
// piece is tied back to the first bar's notation.
TEST(MidiMeasureReconverter, ANoteTiedFromAMeasureLeftAloneIsTiedBack) {
  ReconvScore s("reconv-tie.mid", 2, {{360, 240, 67}, {kReconvBar + 240, 120, 60}});
  ASSERT_TRUE(s.converted);
  CStemChunk* from = nullptr;
  {
    std::vector<CVerticalEventChunk*> columns;
    s.Measure(0).CollectColumns(columns);
    for (const CVerticalEventChunk* column : columns) {
      if (auto* chord = DynCast<CStemChunk>(column->GetVoiceChunk(0))) from = chord;
    }
  }
  ASSERT_NE(from, nullptr);
  CNoteChunk* tail = from->GetFirstHead();
  ASSERT_NE(tail->GetTie(CNoteBaseChunk::kTieOut), nullptr);

  ASSERT_TRUE(COpMidiNoteChg::Write(*ReconvTwinNote(s.Twin(1), 60), TMidiPair{59, 90}, nullptr));
  MidiMeasuresToScore({&s.Twin(1)}, s.Transaction());

  CStemChunk* first = ReconvFirstChord(s.Measure(1));
  ASSERT_NE(first, nullptr);
  const CTieChunkData* tie = tail->GetTie(CNoteBaseChunk::kTieOut);
  ASSERT_NE(tie, nullptr);
  EXPECT_EQ(tie->GetSecondNote(), first->GetFirstHead());
  EXPECT_EQ(ReconvTwinKeys(s.Twin(1)), (std::vector<int32_t>{59, 67}));
}

// A bar of a slurred phrase, beamed eighths and a staccato, imported from
// MusicXML: the twin plays the slur legato and the staccato short, but the
// notation keeps its written values.
constexpr const char* kSlurredBarXml =
    "<?xml version=\"1.0\"?><score-partwise version=\"3.1\"><part-list><score-part id=\"P1\"><part-name>Flute"
    "</part-name></score-part></part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>2"
    "</divisions><key><fifths>0</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G"
    "</sign><line>2</line></clef></attributes>"
    "<note><pitch><step>C</step><octave>5</octave></pitch><duration>2</duration><voice>1</voice><type>quarter</type>"
    "<notations><slur type=\"start\"/></notations></note>"
    "<note><pitch><step>D</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>eighth</type>"
    "<beam number=\"1\">begin</beam></note>"
    "<note><pitch><step>E</step><octave>5</octave></pitch><duration>1</duration><voice>1</voice><type>eighth</type>"
    "<beam number=\"1\">end</beam></note>"
    "<note><pitch><step>F</step><octave>5</octave></pitch><duration>2</duration><voice>1</voice><type>quarter</type>"
    "<notations><slur type=\"stop\"/></notations></note>"
    "<note><pitch><step>G</step><octave>5</octave></pitch><duration>2</duration><voice>1</voice><type>quarter</type>"
    "<notations><articulations><staccato/></articulations></notations></note></measure>"
    "<measure number=\"2\"><note><grace slash=\"yes\"/><pitch><step>D</step><octave>5</octave></pitch><voice>1"
    "</voice><type>eighth</type></note><note><pitch><step>C</step><octave>5</octave></pitch><duration>8</duration>"
    "<voice>1</voice><type>whole</type></note></measure></part></score-partwise>";

// What the notation of a bar says of each chord and rest in its columns,
// keys aside, and the keys of each chord.
struct TWrittenBar {
  std::vector<std::string> values;
  std::vector<std::vector<int32_t>> keys;
};

TWrittenBar ReconvWrittenBar(const CMeasure& measure) {
  TWrittenBar bar;
  std::vector<CVerticalEventChunk*> columns;
  measure.CollectColumns(columns);
  for (const CVerticalEventChunk* column : columns) {
    for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
      const CDurationChunk* chunk = column->GetVoiceChunk(slot);
      if (!chunk) continue;
      std::ostringstream out;
      out << "voice " << slot << " at " << chunk->GetStartTime() << " code " << chunk->GetDurationCode() << "."
          << chunk->GetDots() << " lasts " << chunk->GetDuration(false);
      const auto* chord = DynCast<CStemChunk>(chunk);
      if (chord) {
        out << (chord->IsStemDown() ? " stem down " : " stem up ") << chord->GetStoredStemLength() << " marks";
        for (int8_t mark : chord->GetArticulations().bytes) out << " " << int{mark};
        const CBeamChunkData* beam = chord->GetBeam();
        out << " beam " << (beam ? beam->GetStemCount() : 0);
      }
      bar.values.push_back(out.str());
      bar.keys.push_back(chord ? ReconvKeys(*chord) : std::vector<int32_t>{});
    }
  }
  return bar;
}

// The start times of the chords each slur of the staff joins.
std::vector<std::vector<int32_t>> ReconvSlurs(const CStaff& staff) {
  std::vector<std::vector<int32_t>> slurs;
  for (const CLongChunkData* span : staff.GetSpans()) {
    const auto* slur = dynamic_cast<const CSlurChunkData*>(span);
    if (!slur) continue;
    std::vector<int32_t> times;
    for (const CStemChunk* chord : slur->CollectAnchors()) times.push_back(chord->GetStartTime());
    slurs.push_back(times);
  }
  return slurs;
}

std::vector<uint8_t> ReconvFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The way a user takes: a MusicXML file imported and saved, the saved score
// opened, one key of its MIDI twin changed as zidtool --midi-note changes
// it, saved and opened again. The bar keeps its rhythm, stems, marks, beam
// and slur with the new key; undo gives back the bytes first saved.
TEST(MidiMeasureReconverter, AKeyChangedInASlurredBarKeepsItsWrittenRhythm) {
  const auto dir = std::filesystem::temp_directory_path();
  const std::string stem = std::to_string(::getpid()) + "-reconv-slur";
  const std::string xml = (dir / (stem + ".musicxml")).string();
  const std::string first = (dir / (stem + "-1.zid")).string();
  const std::string second = (dir / (stem + "-2.zid")).string();
  std::ofstream(xml) << kSlurredBarXml;
  {
    // The slur is made to play each note a quarter longer, as the
    // application's settings make it.
    SettingsScope legato{{CSlurChunkData::kExtensionOption, 25}};
    CVarentolio4Doc imported;
    TScoreImportReport report;
    ASSERT_TRUE(OpenImportedScore(imported, xml, report));
    ASSERT_TRUE(imported.OnSaveDocument(first));
  }
  std::filesystem::remove(xml);

  CVarentolio4Doc doc;
  ASSERT_TRUE(doc.OnOpenDocument(first));
  // What this document saves before the edit (an imported score is laid
  // out again when it is opened).
  ASSERT_TRUE(doc.OnSaveDocument(first));
  const std::vector<uint8_t> saved = ReconvFileBytes(first);
  std::filesystem::remove(first);
  CStaff* staff = doc.GetScore()->GetPartAt(0)->GetGrid()->GetStaff(0);
  const TWrittenBar before = ReconvWrittenBar(*staff->GetMeasure(0));
  ASSERT_EQ(before.keys, (std::vector<std::vector<int32_t>>{{72}, {74}, {76}, {77}, {79}}));
  ASSERT_EQ(ReconvSlurs(*staff), (std::vector<std::vector<int32_t>>{{0, 43008, 64512, 86016}}));
  CMidiMeasure* twin = staff->GetMeasure(0)->GetMidiMeasure();
  ASSERT_NE(twin, nullptr);
  // The twin plays the slurred notes over one another and the staccato short.
  CMidiNote* slurred = ReconvTwinNote(*twin, 74);
  ASSERT_NE(slurred, nullptr);
  ASSERT_GT(slurred->GetLength(), 60);
  ASSERT_LT(ReconvTwinNote(*twin, 79)->GetLength(), 120);

  const size_t steps = doc.GetUndoHistory().GetUndoCount();
  TTwinNoteEdit edit;
  edit.key = 71;
  ASSERT_TRUE(EditTwinNote(*slurred, edit, doc.GetTransaction()));
  EXPECT_EQ(doc.GetUndoHistory().GetUndoCount(), steps + 1);
  ASSERT_TRUE(doc.OnSaveDocument(second));
  {
    CVarentolio4Doc reopened;
    ASSERT_TRUE(reopened.OnOpenDocument(second));
    std::filesystem::remove(second);
    const CStaff& again = *reopened.GetScore()->GetPartAt(0)->GetGrid()->GetStaff(0);
    const TWrittenBar after = ReconvWrittenBar(*again.GetMeasure(0));
    EXPECT_EQ(after.values, before.values);
    EXPECT_EQ(after.keys, (std::vector<std::vector<int32_t>>{{72}, {71}, {76}, {77}, {79}}));
    EXPECT_EQ(ReconvSlurs(again), (std::vector<std::vector<int32_t>>{{0, 43008, 64512, 86016}}));
    ASSERT_NE(again.GetMeasure(0)->GetMidiMeasure(), nullptr);
    EXPECT_EQ(ReconvTwinKeys(*again.GetMeasure(0)->GetMidiMeasure()), (std::vector<int32_t>{71, 72, 76, 77, 79}));
  }

  ASSERT_TRUE(doc.GetUndoHistory().Undo());
  ASSERT_TRUE(doc.OnSaveDocument(second));
  EXPECT_EQ(ReconvFileBytes(second), saved);
  std::filesystem::remove(second);
  EXPECT_EQ(ReconvWrittenBar(*staff->GetMeasure(0)).keys, before.keys);

  // The bar with a grace note keeps it before the note that follows it.
  const TWrittenBar graced = ReconvWrittenBar(*staff->GetMeasure(1));
  ASSERT_EQ(graced.keys, (std::vector<std::vector<int32_t>>{{74}, {72}}));
  CMidiNote* principal = ReconvTwinNote(*staff->GetMeasure(1)->GetMidiMeasure(), 72);
  ASSERT_NE(principal, nullptr);
  edit.key = 71;
  ASSERT_TRUE(EditTwinNote(*principal, edit, doc.GetTransaction()));
  const TWrittenBar regraced = ReconvWrittenBar(*staff->GetMeasure(1));
  EXPECT_EQ(regraced.values, graced.values);
  EXPECT_EQ(regraced.keys, (std::vector<std::vector<int32_t>>{{74}, {71}}));

  // A key given to the grace note itself is written into the notation and
  // stays when the score is saved and opened again.
  CMidiNote* grace = ReconvTwinNote(*staff->GetMeasure(1)->GetMidiMeasure(), 74);
  ASSERT_NE(grace, nullptr);
  edit.key = 76;
  ASSERT_TRUE(EditTwinNote(*grace, edit, doc.GetTransaction()));
  EXPECT_EQ(ReconvWrittenBar(*staff->GetMeasure(1)).keys, (std::vector<std::vector<int32_t>>{{76}, {71}}));
  ASSERT_TRUE(doc.OnSaveDocument(second));
  CVarentolio4Doc reopened;
  ASSERT_TRUE(reopened.OnOpenDocument(second));
  std::filesystem::remove(second);
  const CStaff& again = *reopened.GetScore()->GetPartAt(0)->GetGrid()->GetStaff(0);
  const TWrittenBar after = ReconvWrittenBar(*again.GetMeasure(1));
  EXPECT_EQ(after.values, graced.values);
  EXPECT_EQ(after.keys, (std::vector<std::vector<int32_t>>{{76}, {71}}));
  ASSERT_NE(again.GetMeasure(1)->GetMidiMeasure(), nullptr);
  EXPECT_EQ(ReconvTwinKeys(*again.GetMeasure(1)->GetMidiMeasure()), (std::vector<int32_t>{71, 76}));
}

}  // namespace
