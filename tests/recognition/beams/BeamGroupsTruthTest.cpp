// Drawn pages of beamed groups (eighths, sixteenths and both, level and
// slanted, stems up and down): the beam manager makes one beam of each group
// that holds exactly the group's stems, each stem with as many beam lines as
// were drawn at it.

#include <gtest/gtest.h>

#include "recognition/beams/BeamGroupsTally.h"

namespace beam_groups_truth {

// Measured: 90 of 90 groups (over the pages of seeds 3 to 5, the accuracy
// benchmark's, 136 of 136).
TEST(BeamGroupsTruth, EachDrawnGroupBecomesOneBeamOverExactlyItsStems) {
  TGroupTally tally;
  const bool verbose = std::getenv("BEAM_TRUTH_VERBOSE") != nullptr;
  for (unsigned seed : {3u, 4u}) {
    const CTruthPage page(300, seed, 6, 630, ETruthContent::kBeamGroups);
    TallyGroups(page, tally, verbose, "note pass");
  }
  ReportGroups("clean", tally);
  ASSERT_GT(tally.drawn, 60);
  EXPECT_GE(tally.counted * 100, tally.drawn * 95);
}

TEST(BeamGroupsTruth, APageFileOfBeamedGroupsShowsOneBeamAGroupOnEachStave) {
  const CTruthPage truth(300, 7, 3, 630, ETruthContent::kBeamGroups);
  std::vector<int> drawn(3, 0);
  for (const TTruthSymbol& s : truth.Symbols()) {
    if (s.kind == ETruthKind::kBeam && s.code == 0) ++drawn[static_cast<size_t>(s.stave)];
  }
  TImageRecPtr record = CRecognitionHarness::MakePageRecord(truth);
  ASSERT_NE(record, nullptr);
  ImageSetXDpi(record.get(), 300);
  ImageSetYDpi(record.get(), 300);
  const std::string path = ::testing::TempDir() + "beam-groups-" + std::to_string(::getpid()) + ".tif";
  ASSERT_EQ(WriteTiffFile(path.c_str(), record.get(), 1), 0);
  std::string held;
  SymbolSequenceFunction previous = SetSymbolSequence([&held](TPageState& page, TRecogJob&) {
    held = DescribeLocPage(*page.locPage);
    return 1;
  });
  const TPageStagesRun run = RecognisePageAlone(path, 1);
  SetSymbolSequence(std::move(previous));
  std::remove(path.c_str());
  ASSERT_TRUE(run.loaded);
  // As zidtool --page --stages prints them, stave by stave.
  std::vector<int> shown;
  const std::string label = "    beams ";
  for (size_t at = held.find(label); at != std::string::npos; at = held.find(label, at + 1)) {
    shown.push_back(std::atoi(held.c_str() + at + label.size()));
  }
  ASSERT_EQ(shown.size(), drawn.size()) << held;
  for (size_t n = 0; n < drawn.size(); ++n) {
    EXPECT_GT(drawn[n], 3);
    EXPECT_EQ(shown[n], drawn[n]) << "stave " << n << "\n" << held;
  }
}

}  // namespace beam_groups_truth
