// The part overview of a score's MIDI twin: Select All with Cut or Erase
// runs as one step of the score document, and Undo gives the score back as
// it was saved.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/UndoHistory.h"
#include "midi/Midi.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiPart.h"
#include "midi/MidiTrack.h"
#include "midi/MidiTrackEvent.h"
#include "midiui/MidiOverGrid.h"

namespace {

std::string SavedBytes(CVarentolio4Doc& doc, const std::string& name) {
  const std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / name;
  if (!doc.OnSaveDocument(path.string())) return {};
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return bytes;
}

int CountNotes(const CMidiPart& part) {
  int count = 0;
  for (int i = 0; i < part.GetTrackCount(); ++i) {
    for (CMidiMeasure* m = part.GetTrack(i)->GetFirstMeasure(); m; m = m->GetNext()) {
      for (CMidiTrackEvent* event : m->GetEvents()) count += event->GetStatusField() == kMidiNoteOn;
    }
  }
  return count;
}

// The paste dialog answers with the kind of paste the case asks for.
class CChoosingGrid : public CMidiOverGrid {
 public:
  int32_t kind = 1;

 protected:
  bool RunPasteDialog(TMidiPasteChoice& choice) override {
    choice.kind = kind;
    return true;
  }
};

class MidiOverviewScore : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto file = std::filesystem::path(TEST_RESOURCE_DIR) / "samples" / "Chorale.zid";
    ASSERT_TRUE(doc.OnOpenDocument(file.string()));
    ASSERT_NE(doc.GetMidi(), nullptr);
    part = doc.GetMidi()->GetPart(0);
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part->GetScorePart(), nullptr);
    grid.SetDocument(&doc);
    grid.SetClientSize({640, 400});
    grid.SetPart(part);
    before = SavedBytes(doc, "overview-before.zid");
    ASSERT_FALSE(before.empty());
    notes = CountNotes(*part);
    ASSERT_GT(notes, 0);
  }
  void TearDown() override { grid.SetPart(nullptr); }

  CVarentolio4Doc doc;
  CChoosingGrid grid;
  CMidiPart* part = nullptr;
  std::string before;
  int notes = 0;
};

// Select All marks the part's meta events and the root's tempo too; the
// edits pass over what only its owner may delete.
TEST_F(MidiOverviewScore, SelectAllThenCutOrEraseIsOneStepThatUndoes) {
  for (const bool cut : {true, false}) {
    SCOPED_TRACE(cut ? "cut" : "erase");
    CUndoHistory& history = doc.GetUndoHistory();
    const size_t steps = history.GetUndoCount();
    grid.OnSelectAll();
    ASSERT_TRUE(grid.CanEditMarked());
    cut ? grid.Cut() : grid.Erase();
    ASSERT_EQ(history.GetUndoCount(), steps + 1);
    part = doc.GetMidi()->GetPart(0);
    EXPECT_LT(CountNotes(*part), notes);
    const std::string erased = SavedBytes(doc, "overview-erased.zid");
    // The score's notes went with their twins.
    EXPECT_TRUE(erased != before);

    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(SavedBytes(doc, "overview-undone.zid") == before);
    EXPECT_EQ(CountNotes(*doc.GetMidi()->GetPart(0)), notes);
    ASSERT_TRUE(history.Redo());
    EXPECT_TRUE(SavedBytes(doc, "overview-redone.zid") == erased);
    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(SavedBytes(doc, "overview-undone.zid") == before);
  }
}

// Each kind of paste writes what it changed into the score, as one step
// that undoes: an overwrite or an insert once found no changed measures, or
// those of an earlier edit, and left the score as it was.
TEST_F(MidiOverviewScore, EveryPasteKindWritesTheScore) {
  const struct {
    const char* name;
    int32_t kind;
  } cases[] = {{"merge", 1}, {"overwrite", 2}, {"insert", 3}};
  grid.OnSelectAll();
  grid.Copy();
  ASSERT_TRUE(grid.CanPaste());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CVarentolio4Doc fresh;
    const auto file = std::filesystem::path(TEST_RESOURCE_DIR) / "samples" / "Chorale.zid";
    ASSERT_TRUE(fresh.OnOpenDocument(file.string()));
    CChoosingGrid target;
    target.SetDocument(&fresh);
    target.SetClientSize({640, 400});
    target.SetPart(fresh.GetMidi()->GetPart(0));
    target.kind = c.kind;
    const size_t steps = fresh.GetUndoHistory().GetUndoCount();
    target.PasteSpecial(1920, 0);
    EXPECT_EQ(fresh.GetUndoHistory().GetUndoCount(), steps + 1);
    EXPECT_GT(CountNotes(*fresh.GetMidi()->GetPart(0)), notes);
    // The score holds the pasted notes: its saved bytes grew.
    EXPECT_GT(SavedBytes(fresh, "overview-pasted.zid").size(), before.size());
    ASSERT_TRUE(fresh.GetUndoHistory().Undo());
    EXPECT_TRUE(SavedBytes(fresh, "overview-undone.zid") == before);
    target.SetPart(nullptr);
  }
}

// The copy brings the part's automatic program change and key signature
// along; in a score they are made again from the score, so the paste's step
// holds only the score's rewrite and Undo and Redo apply whole.
TEST_F(MidiOverviewScore, PasteIsOneStepThatUndoesAndRedoes) {
  CUndoHistory& history = doc.GetUndoHistory();
  const size_t steps = history.GetUndoCount();
  grid.OnSelectAll();
  grid.Copy();
  grid.Paste(1920);
  ASSERT_EQ(history.GetUndoCount(), steps + 1);
  const std::string pasted = SavedBytes(doc, "overview-pasted.zid");
  EXPECT_TRUE(pasted != before);
  ASSERT_TRUE(history.Undo());
  EXPECT_TRUE(SavedBytes(doc, "overview-undone.zid") == before);
  EXPECT_EQ(CountNotes(*doc.GetMidi()->GetPart(0)), notes);
  ASSERT_TRUE(history.Redo());
  EXPECT_TRUE(SavedBytes(doc, "overview-redone.zid") == pasted);
}

}  // namespace
