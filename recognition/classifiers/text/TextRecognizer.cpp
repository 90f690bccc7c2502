/*
 * Gathers the glyphs read so far into text lines, then runs the later passes over them. A glyph
 * joins a line it fits, by its distance from the line's right end; failing that, one of status
 * above 0 begins a new line. The results are then regrouped line by line, which the later passes
 * rely on.
 */
#include "recognition/classifiers/text/TextRecognizer.h"

#include <algorithm>

#include "recognition/classifiers/Image.h"

namespace ocr {

namespace {

// Farther than any line a glyph may join.
constexpr int kNoDistance = 1000;

int VerticalOverlap(const TTextGlyph& g, const TTextLine& line) {
  return std::max(0, std::min(g.bottom, line.bottom) - std::max(g.top, line.top));
}

}  // namespace

CTextRecognizer::CTextRecognizer() : CTextRecognizer(std::make_unique<CTreeGlyphClassifier>()) {}

CTextRecognizer::CTextRecognizer(std::unique_ptr<IGlyphClassifier> classifier) : m_classifier(std::move(classifier)) {
  m_buffers.SetPicture(&m_picture);
}

CTextRecognizer::~CTextRecognizer() = default;

// Set the offset before reading pieces, since MergeCandidates adds it to their boxes; the image
// must outlive the merges, which read it again.
void CTextRecognizer::SetRegion(const CImage* region, int x, int y) {
  m_region = region;
  m_regionX = x;
  m_regionY = y;
}

void CTextRecognizer::RunPasses() {
  AssignLines();
  RejectEmptyLines();
  MergeGlyphs();
  CorrectGlyphs();
}

void CTextRecognizer::AssignLines() {
  for (TTextGlyph& g : m_results) {
    int best = -1;
    int bestDistance = kNoDistance;
    int nearest = -1;
    int nearestDistance = kNoDistance;
    for (size_t i = 0; i < m_lines.size(); ++i) {
      const TTextLine& line = m_lines[i];
      // Negative when the glyph begins left of the line's right end; at 1000 or more it joins no
      // line.
      const int distance = g.left - line.right;
      if (g.IsSameLine(line)) {
        if (distance >= bestDistance) continue;
        // A chosen line whose last glyph has negative status does not yield to another such line,
        // nor to one ending in "l" and over twice the glyph's height.
        if (best >= 0 && m_lines[static_cast<size_t>(best)].last.status < 0) {
          if (line.last.status < 0) continue;
          if (line.last.text == "l" && 2 * g.Height() < line.bottom - line.top) continue;
        }
        // A later line takes over unless it shares much less of the glyph's
        // height than the one found before.
        if (best < 0 || 2 * VerticalOverlap(g, line) >= VerticalOverlap(g, m_lines[static_cast<size_t>(best)])) {
          // If the earlier line shares 20 rows, this one needs at least 10.
          best = static_cast<int>(i);
          bestDistance = distance;
        }
      } else if (g.IsNearLine(line) && distance < nearestDistance) {
        nearest = static_cast<int>(i);
        nearestDistance = distance;
      }
    }
    if (best >= 0) {
      m_lines[static_cast<size_t>(best)].AddGlyph(g);
    } else if (nearest >= 0) {
      m_lines[static_cast<size_t>(nearest)].AddGlyph(g);
    } else if (g.status > 0) {
      TTextLine line;
      // Ids follow creation, so after the sort they no longer give the index.
      line.Init(static_cast<int>(m_lines.size()) + 1, g);
      g.lineId = line.id;
      m_lines.push_back(line);
    }
  }
  std::stable_sort(m_lines.begin(), m_lines.end(), [](const TTextLine& a, const TTextLine& b) { return a.y1 < b.y1; });
  std::vector<TTextGlyph> byLine;
  byLine.reserve(m_results.size());
  // MergeGlyphs steps through lines and results together, so both need one order; glyphs whose id
  // matches no line are dropped.
  for (const TTextLine& line : m_lines) {
    for (const TTextGlyph& g : m_results) {
      if (g.lineId == line.id) byLine.push_back(g);
    }
  }
  m_results.swap(byLine);
}

const TTextLine* CTextRecognizer::FindLine(int lineId) const {
  for (const TTextLine& line : m_lines) {
    if (line.id == lineId) return &line;
  }
  return nullptr;
}

TPictureBox CTextRecognizer::RegionBoxOf(const TPictureBox& pageBox) const {
  return ClipToRegion({pageBox.left - m_regionX, pageBox.top - m_regionY, pageBox.right - m_regionX,
                       pageBox.bottom - m_regionY});
}

TPictureBox CTextRecognizer::ClipToRegion(TPictureBox box) const {
  const int width = m_region ? m_region->GetWidth() : 0;
  const int height = m_region ? m_region->GetHeight() : 0;
  box.left = std::clamp(box.left, 0, width);
  box.top = std::clamp(box.top, 0, height);
  // Starting from the clamped left keeps a box beyond the region empty, never inverted.
  box.right = std::clamp(box.right, box.left, width);
  box.bottom = std::clamp(box.bottom, box.top, height);
  return box;
}

}  // namespace ocr
