/*
 * Runs CTextSegmenter on small images of solid rectangles, so that the expected boxes and pixel
 * counts can be worked out by hand. SegmentDrawn hands over zones and image before it calls
 * Segment; the tests then look at the blobs gathered in lines and at those left in the segmenter's
 * own list. Joined marks, dropped blobs and reading order show in the blobs' positions, sizes and
 * mark fields. The dot test skips Segment and puts single connected components to IsDot.
 */
#include "recognition/classifiers/text/TextSegmenter.h"

#include <gtest/gtest.h>

#include <vector>

#include "recognition/classifiers/TextImageDrawing.h"

namespace {

struct Box {
  int x, y, width, height;
};

// Returns the caller's own segmenter, which must outlive the use of the result. The image is moved
// into it, so later checks go through the segmenter's blobs.
CTextSegmenter& SegmentDrawn(CTextSegmenter& segmenter, int width, int height, const std::vector<Box>& boxes,
                             std::vector<RECT> zones = {}) {
  auto image = BlankTextImage(width, height);
  for (const Box& b : boxes) InkRect(*image, b.x, b.y, b.x + b.width, b.y + b.height);
  segmenter.SetZones(std::move(zones));
  segmenter.SetImage(std::move(image));
  segmenter.Segment();
  return segmenter;
}

// A surviving blob is either in a line or still in the segmenter's list, so both are added and the
// count does not depend on how lines were formed.
size_t SurvivingBlobs(const CTextSegmenter& segmenter) {
  size_t count = segmenter.GetBlobs().size();
  for (const TTextLine& line : segmenter.GetLines()) count += line.blobs.size();
  return count;
}

std::vector<int> LineXs(const TTextLine& line) {
  std::vector<int> xs;
  for (const TTextBlob& blob : line.blobs) xs.push_back(blob.x);
  return xs;
}

TEST(TextSegmenterTest, SpecksGiveNoLines) {
  CTextSegmenter segmenter;
  SegmentDrawn(segmenter, 40, 30, {{2, 2, 2, 4}, {10, 5, 4, 2}, {20, 20, 1, 1}});
  EXPECT_TRUE(segmenter.GetLines().empty());
  EXPECT_EQ(SurvivingBlobs(segmenter), 0u);
}

TEST(TextSegmenterTest, ZonesKeepTheBlobsInsideThem) {
  const std::vector<Box> letters = {{5, 2, 6, 10}, {15, 25, 6, 10}, {25, 30, 6, 10}};
  struct Case {
    std::vector<RECT> zones;
    size_t kept;
  };
  // The letters cover rows 2 to 12, 25 to 35 and 30 to 40, ends exclusive. In the fourth case the
  // first ends at 12, past its zone's 8, while the other two fit between 20 and 50.
  const Case cases[] = {
      {{}, 3},
      {{{0, 0, 40, 50}}, 3},
      // The second blob starts below the only zone: it and all after it go.
      {{{0, 0, 40, 20}}, 1},
      // A blob reaching below its zone's bottom goes.
      {{{0, 0, 40, 8}, {0, 20, 40, 50}}, 2},
      // A zone without blobs is passed over.
      {{{0, 0, 40, 12}, {0, 13, 40, 20}, {0, 24, 40, 45}}, 3},
  };
  for (const Case& c : cases) {
    CTextSegmenter segmenter;
    SegmentDrawn(segmenter, 40, 50, letters, c.zones);
    EXPECT_EQ(SurvivingBlobs(segmenter), c.kept) << c.zones.size();
  }
}

TEST(TextSegmenterTest, DotOfAnIJoinsItsStemAndKeepsTheDotsFields) {
  CTextSegmenter segmenter;
  SegmentDrawn(segmenter, 40, 40, {{10, 3, 5, 5}, {10, 10, 5, 20}});
  ASSERT_EQ(segmenter.GetLines().size(), 1u);
  ASSERT_EQ(segmenter.GetLines()[0].blobs.size(), 1u);
  const TTextBlob& i = segmenter.GetLines()[0].blobs[0];
  EXPECT_EQ(i.x, 10);
  EXPECT_EQ(i.y, 3);
  EXPECT_EQ(i.width, 5);
  // From row 3 to row 30: 5 rows of dot, 2 of gap and 20 of stem.
  EXPECT_EQ(i.height, 27);
  EXPECT_EQ(i.pixelCount, 25 + 100);
  EXPECT_EQ(i.dotState, 1);
  // Coordinates count from the blob's corner, so drawn row 8 is row 5 here and the stem starts at
  // row 7. The blob's image holds 0 for ink and 1 for paper, the reverse of the drawn image.
  EXPECT_EQ(i.image->GetPixel(2, 5), 1);  // the gap stays paper
  EXPECT_EQ(i.image->GetPixel(2, 7), 0);
}

TEST(TextSegmenterTest, ColonBecomesOneBlob) {
  CTextSegmenter segmenter;
  SegmentDrawn(segmenter, 30, 40, {{10, 10, 4, 4}, {10, 18, 4, 4}});
  ASSERT_EQ(SurvivingBlobs(segmenter), 1u);
  const TTextBlob& colon = segmenter.GetLines()[0].blobs[0];
  EXPECT_EQ(colon.y, 10);
  // The upper dot starts at row 10 and the lower ends at 22, so the gap of 4 rows is counted in.
  EXPECT_EQ(colon.height, 12);
  EXPECT_EQ(colon.markOffset, -1);
}

TEST(TextSegmenterTest, TwoDotsSideBySideOverALetterMarkTheLetter) {
  CTextSegmenter segmenter;
  SegmentDrawn(segmenter, 40, 40, {{10, 5, 4, 4}, {16, 5, 4, 4}, {9, 12, 12, 20}});
  ASSERT_EQ(SurvivingBlobs(segmenter), 2u);
  std::vector<TTextBlob> blobs;
  for (const TTextLine& line : segmenter.GetLines()) blobs.insert(blobs.end(), line.blobs.begin(), line.blobs.end());
  ASSERT_EQ(blobs.size(), 2u);
  // The order of the two blobs is not taken for granted: the pair is known by its top row 5, as
  // the letter starts at 12.
  const TTextBlob& pair = blobs[0].y == 5 ? blobs[0] : blobs[1];
  const TTextBlob& letter = blobs[0].y == 5 ? blobs[1] : blobs[0];
  EXPECT_EQ(pair.x, 10);
  // The dots span columns 10 to 20, including the two empty columns between them.
  EXPECT_EQ(pair.width, 10);
  EXPECT_EQ(pair.markOffset, 0);
  // The letter holds the distance from the top of its marks to its own top, 7 rows here, while the
  // marks themselves hold 0.
  EXPECT_EQ(letter.markOffset, 12 - 5);
}

TEST(TextSegmenterTest, DotTestNeedsSquareSolidInkAboveTheLastTwoRows) {
  struct Case {
    Box box;
    bool hollow;
    bool dot;
  };
  const Case cases[] = {
      {{2, 14, 4, 4}, false, true},   // bottom three rows above the region's end
      {{2, 15, 4, 4}, false, false},  // bottom in the last two rows
      {{2, 2, 3, 6}, false, false},   // too narrow
      {{2, 2, 12, 12}, false, true},
      {{2, 2, 12, 12}, true, false},  // a ring
  };
  for (const Case& c : cases) {
    auto drawn = BlankTextImage(20, 20);
    InkRect(*drawn, c.box.x, c.box.y, c.box.x + c.box.width, c.box.y + c.box.height);
    // The hole is 6 by 6, which leaves a frame 3 thick with 108 of the 144 pixels inked; that is
    // too hollow to pass.
    if (c.hollow) {
      for (int y = c.box.y + 3; y < c.box.y + c.box.height - 3; ++y) {
        for (int x = c.box.x + 3; x < c.box.x + c.box.width - 3; ++x) drawn->SetPixel(x, y, 0);
      }
    }
    auto blobs = FindConnectedComponents(*drawn);
    ASSERT_EQ(blobs.size(), 1u);
    CTextSegmenter segmenter;
    // Blank but as high as the drawing: the test for the last two rows needs the region's height,
    // while the ink comes from the blob.
    segmenter.SetImage(BlankTextImage(20, 20));
    EXPECT_EQ(segmenter.IsDot(blobs[0]), c.dot) << c.box.y << " " << c.box.width;
    EXPECT_EQ(blobs[0].dotState, c.dot ? 1 : 0);
  }
}

TEST(TextSegmenterTest, TwoLinesComeOutUpperFirstEachInXOrder) {
  CTextSegmenter segmenter;
  // Drawn so that raster order and x order differ within each line.
  SegmentDrawn(segmenter, 60, 50,
               {{35, 5, 6, 10}, {5, 6, 6, 10}, {25, 5, 6, 10}, {15, 7, 6, 10}, {28, 30, 6, 10}, {8, 31, 6, 10},
                {18, 30, 6, 10}});
  ASSERT_EQ(segmenter.GetLines().size(), 2u);
  // Tops between 5 and 7 still make one line; the next line starts 13 rows below the lowest of
  // these letters.
  EXPECT_EQ(LineXs(segmenter.GetLines()[0]), (std::vector<int>{5, 15, 25, 35}));
  EXPECT_EQ(LineXs(segmenter.GetLines()[1]), (std::vector<int>{8, 18, 28}));
  EXPECT_TRUE(segmenter.GetBlobs().empty());
}

TEST(TextSegmenterTest, CommaJoinsItsLineWithoutMovingTheCentre) {
  CTextSegmenter segmenter;
  // Letters centred on row 10, a comma hanging below them, and after it a
  // blob centred on row 16: one row too low for the line as the letters set
  // it, but low enough had the comma pulled the centre down.
  SegmentDrawn(segmenter, 50, 30, {{5, 5, 6, 10}, {15, 5, 6, 10}, {22, 13, 3, 4}, {30, 13, 4, 7}});
  // The comma covers rows 13 to 17 and is centred on 15. A plain mean of the three centres would
  // be 35 / 3, more than 11; the separate second line shows that the centre stayed at 10.
  ASSERT_EQ(segmenter.GetLines().size(), 2u);
  EXPECT_EQ(LineXs(segmenter.GetLines()[0]), (std::vector<int>{5, 15, 22}));
  EXPECT_EQ(LineXs(segmenter.GetLines()[1]), (std::vector<int>{30}));
}

}  // namespace
