// Drawn song pages turned from -5 to 5 degrees in half-degree steps, clean
// and with noise: every stave and system found on each, and a page turned by
// a degree or more recognised on its turned retry.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "recognition/pipeline/TurnedPagesFixture.h"

namespace turned_pages {

TEST_F(TurnedPages, EveryHalfDegreeUpToFiveEitherWay) {
  int right = 0;
  int pages = 0;
  for (int k = 0; k <= 20; ++k) {
    const double degrees = -5 + 0.5 * k;
    CRecogList list;
    for (bool noisy : {false, true}) {
      AddRecord(list, "turned.tif", 2 * k + (noisy ? 2 : 1),
                DrawRecord(degrees, [noisy](CPageDrawer& drawer) { DrawSongPage(drawer, noisy); }));
    }
    ASSERT_EQ(Run(list, 2), EStepResult::kDone);
    for (int32_t page : {2 * k + 1, 2 * k + 2}) {
      ++pages;
      const bool systems = m_seen.count(page) && m_seen[page].systems == DrawnSystems();
      const bool turned = std::abs(degrees) < 1 || (m_seen.count(page) && m_seen[page].turned);
      right += systems && turned;
      EXPECT_TRUE(systems) << degrees << " degrees, page " << page;
      EXPECT_TRUE(turned) << degrees << " degrees, page " << page;
    }
  }
  std::printf("turned pages: %d of %d with every stave and system\n", right, pages);
  EXPECT_TRUE(m_responder.asked.empty());
}

}  // namespace turned_pages
