/*
 * Checks how undoable steps find the object they work on, using two small steps that record what
 * they reached. A score step holds a path of ids and, when made from a live object, the object
 * too; once prepared it has the ids alone and looks the object up again. MIDI steps resolve
 * against the MIDI model in the same way. The tests also cover a transaction whose score is
 * redirected and the comparison of two steps by kind, family and path.
 */
#include <gtest/gtest.h>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/MergeKinds.h"
#include "editing/undo/MidiAtomOperation.h"
#include "editing/undo/UndoHistory.h"
#include "editing/undo/ScoreAtomOperation.h"
#include "midi/Midi.h"
#include "score/model/Part.h"
#include "score/model/Score.h"

namespace {

// A step on a whole part: notes which part object it found.
class PartStep : public CScoreAtomOperation {
 public:
  PartStep(CPart* part, CPart** found) : m_found(found) { SetPathPart(part, m_ids, m_objects); }
  // Given an id alone, the step has no object yet, so Apply has to look the part up.
  PartStep(uint32_t partId, CPart** found, uint32_t kind = kMergeNone) : m_found(found) {
    m_ids[kPathPart] = partId;
    SetMergeKind(kind);
  }

  // A failed lookup returns before m_found is written, so the caller's pointer keeps its old
  // value.
  bool Apply() override {
    if (!ResolveOwnPath()) return false;
    *m_found = GetPathPart();
    return true;
  }
  // Built from the id and not the part pointer, with the score handed on for the lookup; the merge
  // kind falls back to kMergeNone.
  std::unique_ptr<COperation> CreateInverse() const override {
    auto inverse = std::make_unique<PartStep>(m_ids[kPathPart], m_found);
    inverse->SetScore(GetScore());
    return inverse;
  }

 private:
  // Borrowed: the variable it points to must outlive the step and its inverse.
  CPart** m_found;
};

// A step on the MIDI model: notes which model it worked on.
class MidiStep : public CMidiAtomOperation {
 public:
  explicit MidiStep(uint32_t partId, uint32_t kind = kMergeNone) {
    m_ids[kMidiPathPart] = partId;
    SetMergeKind(kind);
  }

  bool Apply() override {
    if (!ResolveOwnPath()) return false;
    seen = GetMidi();
    return true;
  }
  std::unique_ptr<COperation> CreateInverse() const override { return std::make_unique<MidiStep>(m_ids[0]); }

  CMidi* seen = nullptr;
};

class AtomOperationTest : public ::testing::Test {
 protected:
  AtomOperationTest() {
    auto score = std::make_unique<CScore>();
    auto part = std::make_unique<CPart>(5);
    // The raw pointer is taken before the move, after which the score owns the part.
    part5 = part.get();
    score->AddPart(std::move(part));
    doc.SetScore(std::move(score));
    doc.SetMidi(std::make_unique<CMidi>());
  }

  CVarentolio4Doc doc;
  CPart* part5 = nullptr;
  CPart* found = nullptr;
};

TEST_F(AtomOperationTest, LiveStepStartsResolvedAndIsFoundAgainByIdAfterPrepare) {
  // Shares id 5 with the document's part but belongs to no score, so the result tells whether the
  // step used its live pointer or searched by id.
  CPart loose(5);
  PartStep step(&loose, &found);
  EXPECT_TRUE(step.IsResolved());
  EXPECT_EQ(step.GetPathIds()[kPathPart], 5u);
  step.SetContext(&doc);
  ASSERT_TRUE(step.Apply());
  EXPECT_EQ(found, &loose);

  step.Prepare();
  EXPECT_FALSE(step.IsResolved());
  ASSERT_TRUE(step.Apply());
  EXPECT_EQ(found, part5);
}

TEST_F(AtomOperationTest, ResolutionNeedsAScoreAndEveryNamedObject) {
  PartStep step(5u, &found);
  TScorePathObjects objects{};
  EXPECT_FALSE(step.ResolvePath(nullptr, step.GetPathIds(), objects));
  EXPECT_TRUE(step.ResolvePath(doc.GetScore(), step.GetPathIds(), objects));
  EXPECT_EQ(objects[kPathPart], part5);
  // A path that names nothing still resolves, and it clears the part found by the call before.
  EXPECT_TRUE(step.ResolvePath(doc.GetScore(), TScorePathIds{}, objects));
  EXPECT_EQ(objects[kPathPart], nullptr);

  CEditTransaction& transaction = doc.GetTransaction();
  transaction.Begin(44124);
  // No part has id 6, so the step is refused and the closed command leaves nothing to undo.
  EXPECT_FALSE(transaction.Execute(std::make_unique<PartStep>(6u, &found)));
  EXPECT_EQ(found, nullptr);
  transaction.End();
  EXPECT_FALSE(doc.GetUndoHistory().CanUndo());
}

TEST_F(AtomOperationTest, ScoreOverrideRedirectsScoreStepsOnly) {
  // Has no parts, so id 5 cannot be found while the override is set, although the document's own
  // score has it.
  CScore building;
  CEditTransaction& transaction = doc.GetTransaction();
  transaction.SetScoreOverride(&building);
  transaction.Begin(44121);
  EXPECT_FALSE(transaction.Execute(std::make_unique<PartStep>(5u, &found)));
  auto midiStep = std::make_unique<MidiStep>(0u);
  // Kept because Execute takes the ownership; seen is read while the command is still open.
  MidiStep* midi = midiStep.get();
  EXPECT_TRUE(transaction.Execute(std::move(midiStep)));
  EXPECT_EQ(midi->seen, doc.GetMidi());

  transaction.SetScoreOverride(nullptr);
  EXPECT_TRUE(transaction.Execute(std::make_unique<PartStep>(5u, &found)));
  EXPECT_EQ(found, part5);
  transaction.End();
}

TEST_F(AtomOperationTest, MidiResolutionFollowsTheDepth) {
  MidiStep step(9u);
  TMidiPathObjects objects{};
  EXPECT_FALSE(step.ResolvePath(nullptr, step.GetPathIds(), objects));
  EXPECT_FALSE(step.ResolvePath(doc.GetMidi(), step.GetPathIds(), objects));
  // At depth -1 no level is looked up, so the id 9 that failed above no longer matters.
  step.SetDepth(-1);
  EXPECT_TRUE(step.ResolvePath(doc.GetMidi(), step.GetPathIds(), objects));
  EXPECT_TRUE(MidiStep(0u).ResolvePath(doc.GetMidi(), TMidiPathIds{}, objects));
}

TEST_F(AtomOperationTest, SameAsNeedsKindFamilyAndPath) {
  PartStep a(5u, &found, kMergeChunkMove);
  EXPECT_TRUE(a.IsSameAs(PartStep(5u, &found, kMergeChunkMove)));
  EXPECT_FALSE(a.IsSameAs(PartStep(6u, &found, kMergeChunkMove)));
  EXPECT_FALSE(a.IsSameAs(PartStep(5u, &found, kMergeStemHeight)));
  // Equal paths are not enough: two steps of kMergeNone never count as the same.
  EXPECT_FALSE(PartStep(5u, &found).IsSameAs(PartStep(5u, &found)));
  EXPECT_FALSE(a.IsSameAs(MidiStep(5u, kMergeChunkMove)));

  MidiStep m(5u, kMergeChunkMove);
  EXPECT_TRUE(m.IsSameAs(MidiStep(5u, kMergeChunkMove)));
  EXPECT_FALSE(m.IsSameAs(MidiStep(4u, kMergeChunkMove)));
  EXPECT_FALSE(m.IsSameAs(a));
}

}  // namespace
