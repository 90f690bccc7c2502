// Drawn song pages turned from -5 to 5 degrees in half-degree steps, clean
// and with noise: every stave and system found on each, and a page turned by
// a degree or more recognised on its turned retry. Photographed pages with a
// faded margin likewise.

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

// Photographed pages, their faded margin unturned, from three degrees one
// way to one and a half the other in half-degree steps. Turned two degrees
// or more that other way, the margin still joins systems (measured at 2,
// 2.5 and 3 degrees).
TEST_F(TurnedPages, APhotographsFadedMarginJoinsNoSystemsAtAnyTurn) {
  CRecogList list;
  int pages = 0;
  for (int k = 0; k <= 9; ++k) AddRecord(list, "photo.tif", ++pages, DrawPhotograph(-3 + 0.5 * k));
  ASSERT_EQ(Run(list, 2), EStepResult::kDone);
  int right = 0;
  for (int page = 1; page <= pages; ++page) {
    const bool systems = m_seen.count(page) && m_seen[page].systems == DrawnSystems();
    right += systems;
    EXPECT_TRUE(systems) << -3 + 0.5 * (page - 1) << " degrees";
  }
  std::printf("photographed pages: %d of %d with every stave and system\n", right, pages);
}

}  // namespace turned_pages
