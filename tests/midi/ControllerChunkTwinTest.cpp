// A controller chunk of the score and its controller event in the MIDI twin.

#include <gtest/gtest.h>

#include "editing/undo/UndoHistory.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiMeasure.h"
#include "midi/MidiModelFixture.h"
#include "notation/MidiEventChunks.h"
#include "score/model/Measure.h"
#include "score/model/System.h"

TEST(ControllerChunkTwin, TheEventFollowsTheChunk) {
  MidiScoreModel s{1, 1};
  CMeasure* measure = s.grid->GetSystem(0)->GetMeasure(0);
  CEditTransaction& t = s.doc.GetTransaction();
  const int eventsBefore = measure->GetMidiMeasure()->GetEventCount();
  CControlEvChunk* chunk = InsertControlEvent(t, measure, s.doc.NewObjectId(), 0, 1, 7, 100);
  ASSERT_NE(chunk, nullptr);
  EXPECT_EQ(chunk->GetEventCount(), 1);
  EXPECT_EQ(chunk->GetEventVoice(0), 1);
  CMidiControlEvent* event = chunk->GetFirstEvent();
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->GetController(), 7);
  EXPECT_EQ(event->GetValue(), 100);
  EXPECT_EQ(event->GetMeasure(), measure->GetMidiMeasure());
  EXPECT_EQ(measure->GetMidiMeasure()->GetEventCount(), eventsBefore + 1);

  // An edit of the value on the MIDI side changes the chunk; undoing it
  // refreshes the event.
  chunk->SetEventValue(t, 0, 64);
  EXPECT_EQ(chunk->GetData().value2, 64);
  EXPECT_EQ(chunk->GetFirstEvent()->GetValue(), 64);
  ASSERT_TRUE(s.doc.GetUndoHistory().Undo());
  EXPECT_EQ(chunk->GetData().value2, 100);
  EXPECT_EQ(chunk->GetFirstEvent()->GetValue(), 100);

  // Deleting the chunk takes its event along.
  EXPECT_TRUE(chunk->Delete(t, 0));
  EXPECT_EQ(measure->GetMidiMeasure()->GetEventCount(), eventsBefore);
}
