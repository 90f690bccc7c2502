#include <gtest/gtest.h>

#include <vector>

#include "midi/MidiModelFixture.h"
#include "midi/MidiStyles.h"

namespace {

// A style that counts the measures it worked on and says when it goes.
class CountingStyle : public CMidiStyle {
 public:
  CountingStyle(int32_t kind, int* applied, bool* deleted) : CMidiStyle(kind), m_applied(applied), m_deleted(deleted) {}
  ~CountingStyle() override { *m_deleted = true; }
  void ApplyBeforeGroups(CMidiMeasure* measure) override {
    (void)measure;
    ++*m_applied;
  }

 private:
  int* m_applied;
  bool* m_deleted;
};

TEST(MidiStyles, AStyleReachesEveryTrackRunsOnRebuildsAndGoesWithItsLastHolder) {
  // The counters outlive the model that holds the styles.
  int applied = 0;
  bool deleted = false;
  MidiModel m({{4, 4}, {4, 4}});
  m.part->AppendTrack(std::make_unique<CMidiTrack>(m.root.NewObjectId()));
  auto* swing = new CountingStyle(20, &applied, &deleted);
  m.root.AddStyle(swing);
  // The root, the part and its two tracks hold it.
  EXPECT_EQ(swing->GetReferenceCount(), 4);
  EXPECT_EQ(m.part->GetTrack(1)->GetStyles().FindStyle(20), swing);
  // Adding it had the first track's two measures rebuilt; the second track
  // has no measures.
  EXPECT_EQ(applied, 2);

  applied = 0;
  m.root.RefreshStyles();
  EXPECT_EQ(applied, 0);  // the part's first track is skipped by a refresh
  m.part->GetTrack(0)->RefreshStyles();
  EXPECT_EQ(applied, 2);

  // A new track takes the part's styles.
  m.part->AppendTrack(std::make_unique<CMidiTrack>(m.root.NewObjectId()));
  EXPECT_EQ(m.part->GetTrack(2)->GetStyles().FindStyle(20), swing);

  auto* random = new CountingStyle(21, &applied, &deleted);
  m.root.GetStyles().AddStyle(random);
  m.root.GetStyles().AddStyle(new CountingStyle(22, &applied, &deleted));
  ASSERT_EQ(m.root.GetStyles().GetStyles().size(), 3u);
  EXPECT_EQ(m.root.GetStyles().GetStyles().back(), random);

  EXPECT_TRUE(m.root.RemoveStyle(20));
  EXPECT_TRUE(deleted);
  EXPECT_EQ(m.part->GetTrack(0)->GetStyles().FindStyle(20), nullptr);
}

}  // namespace
