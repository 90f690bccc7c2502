#pragma once
// The text recognition engine of one region of a page: every connected
// piece of the region is cut into glyphs and classified (ReadGlyph), then
// the glyphs are gathered into lines, lines without a real character are
// rejected, wrongly cut glyphs are joined, and each glyph is corrected by
// the statistics of its line (RunPasses). The results are the glyphs with
// their boxes in page coordinates.
//
// An engine serves one region on one thread; it is large (the picture's
// raster and the feature buffers), so readers keep it on the heap.

#include <memory>
#include <string>
#include <vector>

#include "recognition/classifiers/text/GlyphBuffers.h"
#include "recognition/classifiers/text/GlyphClassifier.h"
#include "recognition/classifiers/text/NormalizedPictureInterface.h"
#include "recognition/classifiers/text/TextGlyph.h"
#include "recognition/classifiers/text/TextLine.h"
#include "recognition/classifiers/text/Vector.h"

class CImage;

namespace ocr {

class CTextRecognizer {
 public:
  // Classifies with the character tree.
  CTextRecognizer();
  explicit CTextRecognizer(std::unique_ptr<IGlyphClassifier> classifier);
  ~CTextRecognizer();
  CTextRecognizer(const CTextRecognizer&) = delete;
  CTextRecognizer& operator=(const CTextRecognizer&) = delete;

  // The whole region (ink as set bits, not owned; null for none), which
  // serves for re-reading boxes and counting ink, and where the region's
  // top-left pixel lies on the page.
  void SetRegion(const CImage* region, int x, int y);

  // Reads one connected piece: image is the piece's own (its top-left pixel
  // the box's top-left, ink as set bits) and the box is in the region's
  // pixels. glyph is the caller's working record, its ink count the piece's
  // ink pixels when known. Every piece leaves at least one result. Returns
  // the score of the reading.
  double ReadGlyph(const CImage& image, int left, int top, int right, int bottom, TTextGlyph& glyph,
                   bool allowSplit);
  // Lines, empty lines, merges and corrections, once all pieces are read.
  void RunPasses();

  const std::vector<TTextGlyph>& GetResults() const { return m_results; }
  std::vector<TTextGlyph>& GetResults() { return m_results; }
  const std::vector<TTextLine>& GetLines() const { return m_lines; }

  // The passes, in the order RunPasses runs them.
  void AssignLines();
  void RejectEmptyLines();
  void MergeGlyphs();
  void CorrectGlyphs();

  // Reads the box whose top-left pixel lies at (x0, y0) in image into g;
  // splits a rejected piece at a notch when allowed; counter counts the
  // glyphs read below the top-level call. Returns the reading's score.
  double Segment(const CImage& image, TPictureBox box, TTextGlyph& g, bool allowSplit, bool addCandidates,
                 int& counter, int x0, int y0);
  // The ink of image in the box's size at (x0, y0), as far as the image
  // reaches.
  static int CountInk(const CImage& image, const TPictureBox& box, int x0, int y0);
  // Reads the union of two neighbouring results from the region image; when
  // it reads, r takes the union's box and reading. Returns the score.
  double TryMerge(TTextGlyph& r, const TTextGlyph& m);
  // A bar of small-letter height before an n, read together as an m, is
  // that m: r takes it and true is returned.
  bool JoinItalicM(const TTextLine& line, TTextGlyph& r, const TTextGlyph& m);

 private:
  // The reading of the glyph the picture shows, in the current record.
  const TTextGlyph& Classify(const TPictureBox& box);
  double SplitAndRead(const TPictureBox& box, const CImage& image, TTextGlyph& g, int& counter, int x0, int y0);
  bool IsDot(const TPictureBox& box);
  bool IsDash(const TPictureBox& box);
  void AddCandidate(const TTextGlyph& g) { m_candidates.push_back(g); }
  void MergeCandidates(bool keep, TTextGlyph& g);
  // A box of page coordinates moved into the region and cut to it.
  TPictureBox RegionBoxOf(const TPictureBox& pageBox) const;
  // A box of the region's pixels cut to the region image.
  TPictureBox ClipToRegion(TPictureBox box) const;

  void FixGlyph(const TTextLine& line, TTextGlyph& g);
  // Reads g's box again from the region when it holds ink of other pieces.
  void ReReadBox(TTextGlyph& g);
  const TTextLine* FindLine(int lineId) const;

  std::unique_ptr<IGlyphClassifier> m_classifier;
  std::vector<TTextGlyph> m_candidates;
  const CImage* m_region = nullptr;
  int m_regionX = 0;
  int m_regionY = 0;
  std::vector<TTextGlyph> m_results;
  std::vector<TTextLine> m_lines;
  CNormalizedPictureInterface m_picture;
  CGlyphBuffers m_buffers;
  TTextGlyph m_current;
  CVector m_features{CGlyphBuffers::kFeatureCount};
};

// The character of a label of the tree: a capital loses its underscore, a
// small s and a letter name a sign; any other label is its own text.
std::string MapSpecialLabel(const std::string& label);

// The background pixels of the window (width columns, rows rows) that no
// path of background through edges joins to its border: a glyph's closed
// counters.
int CountEnclosedBackground(const CPictureInterface& picture, int width, int rows);
// Whether the glyph in the window has a closed counter of some size (an e's
// eye, never a c's open bowl).
bool HasClosedEye(const CPictureInterface& picture, int width, int rows);
// Whether the glyph is drawn as a small e: about as wide as high, one closed
// eye above the middle, the bowl open to the right under it and closed
// underneath.
bool HasShapeOfSmallE(const CPictureInterface& picture, int width, int rows);

// The column where a rejected piece is best cut: the one near the middle
// of the picture's window with the deepest white notch from the top or the
// bottom, counted from the window's left.
int FindSplitColumn(const CPictureInterface& picture);

// Dash, dot, glyph and placeholder rules of the corrections pass, by the
// statistics of the glyph's line.
void FixDash(const TTextLine& line, TTextGlyph& g);
void FixDot(const TTextLine& line, TTextGlyph& g);
void FixCapitalP(const TTextLine& line, TTextGlyph& g);

}  // namespace ocr
