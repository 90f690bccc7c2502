// The MIDI twins of ornaments that play notes of their own keep to the
// chords they cover when those chords lose heads or go altogether, through
// the edit and its undo.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "editing/undo/EditLevel.h"
#include "editing/undo/UndoHistory.h"
#include "midi/MidiNote.h"
#include "midi/MidiNoteGroup.h"
#include "midi/MidiTrill.h"
#include "notation/LongTremoloChunkData.h"
#include "notation/NoteChunk.h"
#include "notation/StemChunk.h"
#include "notation/TrillChunkData.h"
#include "support/EditSequences.h"

namespace {

CTrillChunkData* TrillOnStaff(const CStaff& staff) {
  for (CLongChunkData* span : staff.GetSpans()) {
    if (auto* trill = dynamic_cast<CTrillChunkData*>(span)) return trill;
  }
  return nullptr;
}

size_t TrillNotesPlayed(const CTrillChunkData& trill) {
  const CMidiTrill* twin = trill.GetMidiTrill();
  return twin ? twin->GetGeneratedNotes().GetEvents().size() : 0;
}

CStemChunk* FirstTremoloChord(FileDocument& d) {
  for (CMeasureChunk* chunk : d.Measure(1, 0)->GetChunks()) {
    auto* column = dynamic_cast<CVerticalEventChunk*>(chunk);
    auto* chord = column ? dynamic_cast<CStemChunk*>(column->GetVoiceChunk(0)) : nullptr;
    if (chord && chord->IsTremoloStart()) return chord;
  }
  return nullptr;
}

// Whether the tremolo's twin acts on exactly the last head of each chord.
bool TremoloTwinTakesLastHeads(const CStemChunk& first, const CStemChunk& second) {
  const auto* group = dynamic_cast<const CMidiNoteGroup*>(first.GetTremolo()->GetMidiObject());
  if (!group) return false;
  std::vector<const CMidiNote*> held(group->GetNotes().begin(), group->GetNotes().end());
  std::vector<const CMidiNote*> wanted{first.GetLastHead()->GetMidiNote(), second.GetLastHead()->GetMidiNote()};
  std::sort(held.begin(), held.end());
  std::sort(wanted.begin(), wanted.end());
  return held == wanted;
}

}  // namespace

// A trill is applied only in the bars of its notes: once its last chord
// went it was applied nowhere, and the figures it had played stayed.
TEST(OrnamentTwins, ATrillWithoutChordsPlaysNothing) {
  std::unique_ptr<FileDocument> d = MakeRichSampleDocument();
  CTrillChunkData* trill = TrillOnStaff(*d->grid->GetStaff(0));
  ASSERT_NE(trill, nullptr);
  // The glissando on the first chord's note takes the note from the trill.
  {
    CEditLevel level(d->Transaction(), 1);
    ASSERT_TRUE(SampleEditNamed("DeleteGlissando")->apply(*d));
  }
  const size_t played = TrillNotesPlayed(*trill);
  ASSERT_GT(played, 0u);
  const std::vector<CStemChunk*> chords = trill->GetChords();
  ASSERT_EQ(chords.size(), 2u);
  // The later chord first, so that the trill is left over the earlier one.
  for (auto chord = chords.rbegin(); chord != chords.rend(); ++chord) {
    CEditLevel level(d->Transaction(), 1);
    ASSERT_TRUE((*chord)->Delete(d->Transaction(), 0));
  }
  ASSERT_TRUE(trill->GetChords().empty());
  EXPECT_EQ(TrillNotesPlayed(*trill), 0u);
  EXPECT_EQ(TwinDifferenceFromFreshBuild(*d), "");

  ASSERT_TRUE(d->History().Undo());
  ASSERT_TRUE(d->History().Undo());
  EXPECT_EQ(TrillNotesPlayed(*trill), played);
  EXPECT_EQ(TwinDifferenceFromFreshBuild(*d), "");
}

// Undone, the head added on top of a tremolo chord left the tremolo's twin
// with the partner's note alone: the chord's old top note was not taken
// back, so the tremolo stopped playing.
TEST(OrnamentTwins, ATremoloTakesTheTopHeadLeftWhenAHeadGoes) {
  std::unique_ptr<FileDocument> d = MakeRichSampleDocument();
  CStemChunk* first = FirstTremoloChord(*d);
  ASSERT_NE(first, nullptr);
  auto* second = dynamic_cast<CStemChunk*>(first->GetTremoloPartner());
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(TremoloTwinTakesLastHeads(*first, *second));

  const CNoteChunk* top = first->GetLastHead();
  {
    CEditLevel level(d->Transaction(), 1);
    ASSERT_NE(CNoteChunk::InsertNote(d->Transaction(), first, top->GetPosition() + 2), nullptr);
  }
  ASSERT_NE(first->GetLastHead(), top);
  EXPECT_TRUE(TremoloTwinTakesLastHeads(*first, *second));
  EXPECT_EQ(TwinDifferenceFromFreshBuild(*d), "");

  ASSERT_TRUE(d->History().Undo());
  ASSERT_EQ(first->GetLastHead(), top);
  EXPECT_TRUE(TremoloTwinTakesLastHeads(*first, *second));
  EXPECT_EQ(TwinDifferenceFromFreshBuild(*d), "");
}

namespace {

std::vector<int32_t> GroupKindsOf(const CMidiNote& note) {
  std::vector<int32_t> kinds;
  for (const CMidiNoteGroup* group : note.GetGroups()) kinds.push_back(group->GetKind());
  return kinds;
}

}  // namespace

// A chord brought back by an undo has its lines take its notes again. They
// did so trills first, so a note under a crescendo and a trill listed them
// in another order than a fresh build, which follows the staff's lines.
TEST(OrnamentTwins, AChordsLinesTakeItsNotesInTheStaffsOrder) {
  std::unique_ptr<FileDocument> d = MakeRichSampleDocument();
  // With the first bar gone and the next one split, the hairpin reaches a
  // trilled chord.
  for (const char* edit : {"DeleteFirstColumn", "SplitMeasure"}) {
    CEditLevel level(d->Transaction(), 1);
    ASSERT_TRUE(SampleEditNamed(edit)->apply(*d)) << edit;
  }
  CTrillChunkData* trill = TrillOnStaff(*d->grid->GetStaff(0));
  ASSERT_NE(trill, nullptr);
  CStemChunk* chord = nullptr;
  for (CStemChunk* covered : trill->GetChords()) {
    if (!covered->GetDynamicsSpans().empty()) chord = covered;
  }
  ASSERT_NE(chord, nullptr);
  const CMidiNote* note = chord->GetFirstHead()->GetMidiNote();
  ASSERT_NE(note, nullptr);
  const std::vector<int32_t> built = GroupKindsOf(*note);
  ASSERT_LT(std::find(built.begin(), built.end(), 3), std::find(built.begin(), built.end(), 13));

  chord->RefreshMidiTwins();
  EXPECT_EQ(GroupKindsOf(*note), built);
  EXPECT_EQ(TwinDifferenceFromFreshBuild(*d), "");
}
