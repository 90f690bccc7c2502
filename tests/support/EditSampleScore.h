#pragma once
// A score with content in every measure that the editing tests change and
// take back: a piano part of three staves (treble, bass, tablature) by four
// bar columns with time, key and clef changes, chords with accidentals,
// dotted rests, a grace note, lyrics, an arpeggio, a tie over a barline,
// repeat and ending barlines with a jump; and a one-cell drum part. Its
// MIDI twin is attached. Built directly, then every derived link and time is brought up to date, so
// that an undone edit can be compared with it field by field.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "midi/Midi.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "notation/JumpChunk.h"
#include "notation/LongChunkData.h"
#include "notation/NoteChunk.h"
#include "score/file/ScoreFileTestSupport.h"

struct EditSample {
  CPart* piano = nullptr;
  CPart* drums = nullptr;
  // The notes that the tie joins, over the barline between the first two
  // columns of the top staff.
  CNoteChunk* tiedFrom = nullptr;
  CNoteChunk* tiedTo = nullptr;
  // A note of the third bar of the top staff at the pitch of the tied ones.
  CNoteChunk* spare = nullptr;
  // An instrument of the MIDI twin that no staff plays.
  CMidiInstrument* instrument = nullptr;
};

namespace edit_sample {

inline CNoteChunk* AddHead(FileDocument& d, CStemChunk& chord, int32_t position, int32_t accidental = 0) {
  CNoteChunk* head = chord.NewHead(d.doc.NewObjectId());
  head->SetPosition(position, true);
  if (accidental != 0) head->SetAccidental(accidental);
  return head;
}

// A voice of the column with its dots set before it joins the column, so
// that the column's duration counts them.
template <typename Voice>
Voice* AddVoice(CVerticalEventChunk& column, Voice* voice, int32_t slot, int32_t dots) {
  voice->SetVoice(slot);
  voice->SetDots(dots);
  if (!voice->SetColumn(&column)) {
    delete voice;
    return nullptr;
  }
  return voice;
}

inline CRestChunk* AddRest(FileDocument& d, CVerticalEventChunk& column, int32_t slot, int32_t code, int32_t dots = 0) {
  return AddVoice(column, new CRestChunk(d.doc.NewObjectId(), code, 0), slot, dots);
}

inline CStemChunk* AddChord(FileDocument& d, CVerticalEventChunk& column, int32_t slot, int32_t dots = 0) {
  return AddVoice(column, new CStemChunk(d.doc.NewObjectId(), 4, 0), slot, dots);
}

}  // namespace edit_sample

// Fills the document; the undo history is empty afterwards.
inline EditSample BuildEditSample(FileDocument& d) {
  using edit_sample::AddChord;
  using edit_sample::AddHead;
  using edit_sample::AddRest;
  EditSample sample;
  CEditTransaction* t = &d.Transaction();
  d.score->SetTitle("Etude");
  d.score->SetComposer("Anon.");
  d.Shape(3, 4);
  sample.piano = d.part;
  d.part->SetNameDirect("Piano");
  CSystemManager& grid = *d.grid;
  grid.GetStaff(1)->SetName("left hand");
  grid.GetSystem(0)->SetTimeSignature(t, 3, 4);
  grid.GetSystem(2)->SetTimeSignature(t, 2, 4);
  grid.GetSystem(1)->SetWidth(12345);
  grid.GetSystem(3)->SetParam(kSystemLineSpace, 700);

  // Barlines: a repeat from the second column to the third, a first ending
  // over the third and a jump at the end.
  grid.GetSystem(1)->GetLeftBarline()->SetParam(0, 4);
  grid.GetSystem(2)->GetRightBarline()->SetParam(0, 5);
  grid.GetSystem(2)->GetLeftBarline()->SetEndingNumbersDirect(1);
  grid.GetSystem(2)->GetRightBarline()->SetEndingCloseDirect(true);
  auto* jump = new CJumpChunk(d.doc.NewObjectId(), 5);
  jump->AttachToBarline(grid.GetSystem(3)->GetRightBarline());

  // Top staff: treble clef, two sharps from the first bar, one flat from
  // the third.
  CMeasure* m00 = d.Measure(0, 0);
  AddClef(*m00, d.doc.NewObjectId(), 0);
  (new CKeySignatureChunk(d.doc.NewObjectId()))->AddMeasure(m00);
  m00->GetKeySignature()->SetKey(2, 1, 0);
  CVerticalEventChunk* c1 = AddColumn(*m00, d.doc.NewObjectId(), 0x1000);
  CStemChunk* chord = AddChord(d, *c1, 0);
  AddHead(d, *chord, 0x88000, 1);
  AddHead(d, *chord, 0x88004);
  AddRest(d, *c1, 1, 4, 1);
  c1->SetLyricText(nullptr, 0, "la", ' ');
  c1->SetLyricText(nullptr, 1, "lo", '-');
  CVerticalEventChunk* c2 = AddColumn(*m00, d.doc.NewObjectId(), 0x5000);
  CStemChunk* tiedChord = AddChord(d, *c2, 0);
  sample.tiedFrom = AddHead(d, *tiedChord, 0x88002, 2);
  c2->SetArpeggio(new CArpeggioChunk(d.doc.NewObjectId(), true));
  CMeasure* m01 = d.Measure(0, 1);
  AddHead(d, *AddChord(d, *AddColumn(*m01, d.doc.NewObjectId(), 0x0800, true), 0), 0x88004);
  CStemChunk* next = AddChord(d, *AddColumn(*m01, d.doc.NewObjectId(), 0x1000), 0);
  sample.tiedTo = AddHead(d, *next, 0x88002);
  AddRest(d, *AddColumn(*m01, d.doc.NewObjectId(), 0x4000), 0, 3, 2);
  CMeasure* m02 = d.Measure(0, 2);
  (new CKeySignatureChunk(d.doc.NewObjectId()))->AddMeasure(m02);
  m02->GetKeySignature()->SetKey(1, 2, 0);
  CStemChunk* third = AddChord(d, *AddColumn(*m02, d.doc.NewObjectId(), 0x2000), 0, 1);
  sample.spare = AddHead(d, *third, 0x88002);
  d.Measure(0, 3)->MakeRepeatLast(nullptr, true);

  // Bass staff: a bass clef, and a treble clef in the middle of the second
  // bar that stays in force after it.
  CMeasure* m10 = d.Measure(1, 0);
  AddClef(*m10, d.doc.NewObjectId(), 0, CClefChunk::kBass);
  AddRest(d, *AddColumn(*m10, d.doc.NewObjectId(), 0x1000), 0, 3);
  CMeasure* m11 = d.Measure(1, 1);
  AddRest(d, *AddColumn(*m11, d.doc.NewObjectId(), 0x1000), 0, 4);
  AddClef(*m11, d.doc.NewObjectId(), 0x4000);
  AddHead(d, *AddChord(d, *AddColumn(*m11, d.doc.NewObjectId(), 0x5000), 0), 0x88000, -1);
  d.Measure(1, 2)->SetParam(CMeasure::kParamLineCount, 4);
  TPageImageRect rect;
  rect.Set(0, 10, 20, 300, 400);
  d.Measure(1, 3)->SetPageImageRectDirect(rect);

  // Tablature staff.
  CMeasure* m20 = d.Measure(2, 0);
  AddClef(*m20, d.doc.NewObjectId(), 0, CClefChunk::kTablature);
  m20->SetParam(CMeasure::kParamLineCount, 6);
  AddRest(d, *AddColumn(*m20, d.doc.NewObjectId(), 0x1000), 0, 3);

  for (int c = 0; c < grid.GetSystemCount(); ++c) {
    for (int s = 0; s < grid.GetStaffCount(); ++s) d.Measure(s, c)->SetVisibleDirect(true);
  }
  grid.RelinkAllKeySignaturesAndClefs();
  grid.UpdateAllColumnTimes();
  if (!sample.tiedFrom->TieToDefault(t, sample.tiedTo, false)) sample.tiedFrom = sample.tiedTo = nullptr;

  auto drums = std::make_unique<CPart>(d.doc.NewObjectId());
  drums->CreateDefaultGrid(d.score);
  drums->SetNameDirect("Drums");
  sample.drums = drums.get();
  d.score->AddPart(std::move(drums));
  AddClef(*sample.drums->GetGrid()->GetSystem(0)->GetMeasure(0), d.doc.NewObjectId(), 0, CClefChunk::kPercussion);
  sample.drums->GetGrid()->RelinkAllKeySignaturesAndClefs();
  d.score->SetDrumPart(sample.drums);

  d.doc.SetMidi(std::make_unique<CMidi>());
  d.doc.GetMidi()->AttachToScore(d.score);
  sample.instrument = d.doc.GetInstrumentSet().CreateInstrument();
  sample.instrument->SetProgram(20);
  sample.instrument->SetChannel(5);
  d.History().DeleteAll();
  return sample;
}

// What an edit can change that the score file does not hold (yet): the
// MIDI twin's division and instruments, and each staff's spans.
inline std::string DescribeBeyondFile(const CVarentolio4Doc& doc) {
  std::ostringstream out;
  if (const CMidi* midi = doc.GetMidi()) {
    out << "division " << midi->GetDivision() << "\n";
    const CMidiInstrumentSet* set = midi->GetInstrumentSet();
    for (int i = 0; set && i < set->GetCount(); ++i) {
      const CMidiInstrument* instrument = set->GetInstrument(i);
      out << "instrument " << instrument->GetId() << " p" << instrument->GetProgram() << " c"
          << int(instrument->GetChannel()) << "\n";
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

// The saved bytes and what the file does not hold, as one comparable state.
struct EditState {
  std::vector<uint8_t> bytes;
  std::string beyond;
  bool operator==(const EditState&) const = default;
};

inline EditState StateOf(FileDocument& d) { return {ScoreBytes(*d.score), DescribeBeyondFile(d.doc)}; }
