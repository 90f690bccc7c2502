#pragma once
// Octave lines of a page: a figure 8 followed by a chain of like dashes,
// above or below a stave. The bands between the staves are searched for
// chains of small pieces of ink, the text at a chain's start must read as
// 8, the ink at the chain's end tells on which side of its stave the line
// belongs, and a line that two staves claim stays with the nearer.

#include <functional>
#include <vector>

#include "app/progress/JobProgress.h"
#include "recognition/page/WinRect.h"

class CLocPage;
class CRleImage;
class CScoreCursor;
namespace ocr {
struct TTextGlyph;
}

struct TOctaveLine {
  std::vector<RECT> pieces;
  RECT box;
  // -1: to be dropped.
  int stave = 0;
  // +1 ink below the chain's end, the line above its stave; -1 ink above,
  // the line below; 0 undecided.
  int side = 0;
};

class CLocOctaveLines {
 public:
  // The text read in a rectangle of the page (right and bottom exclusive).
  using TextReadFunction = std::function<std::vector<ocr::TTextGlyph>(const RECT& rect)>;

  explicit CLocOctaveLines(CLocPage* page) : m_page(page) {}
  CLocOctaveLines(const CLocOctaveLines&) = delete;
  CLocOctaveLines& operator=(const CLocOctaveLines&) = delete;

  void Reset();
  // Every stave's bands searched, a step of the progress a stave; a
  // cancelled job leaves the staves after the current one unsearched.
  void FindOctaveLines(CJobProgress progress = {});
  bool IntersectsOctaveLine(const RECT& rect) const;
  void EmitOctaveLines(CScoreCursor* cursor, int slot) const;
  const std::vector<TOctaveLine>& GetLines() const { return m_lines; }
  std::vector<TOctaveLine>& GetLines() { return m_lines; }
  // Without a reader of its own the recognition engine's text reader reads
  // the page's bitmap.
  void SetTextReader(TextReadFunction reader) { m_reader = std::move(reader); }

  // The band (right and bottom exclusive) of stave n searched.
  void SearchBand(int n, const RECT& band);
  void CheckOctaveLines();

 private:
  struct TStaveGeometry {
    int x0 = 0, x1 = 0, y0 = 0, height = 0, spacing = 0;
    double slope = 0;
    bool beginsSystem = true;
    int TopY(int x) const { return static_cast<int>((x - x0) * slope) + y0; }
    int BottomY(int x) const { return TopY(x) + height; }
  };
  bool GetGeometry(int n, TStaveGeometry& g) const;
  void FindPieces(const RECT& band, int spacing);
  void GroupPieces(int spacing);
  void ReadGroups(int n, int spacing);
  int DecideSide(const std::vector<RECT>& group, int spacing) const;
  std::vector<ocr::TTextGlyph> Read(const RECT& rect) const;

  CLocPage* m_page;
  TextReadFunction m_reader;
  std::vector<RECT> m_pieces;
  // The band's pieces too tall to be dashes: a line's end hook among them.
  std::vector<RECT> m_hooks;
  std::vector<std::vector<RECT>> m_groups;
  std::vector<TOctaveLine> m_lines;
  std::vector<uint8_t> m_mask;
};
