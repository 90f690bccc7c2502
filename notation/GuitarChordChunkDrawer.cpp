/*
 * Turns a chord record into painter calls: grid, finger marks, first-fret label and name. Draw
 * fixes the size first, then derives the spacing and the origin that the coordinate helpers use,
 * so the grid and mark methods depend on it having set them. Coordinates are offsets from the
 * anchor, with the strings centred on x and the last fret line at y 0. The record is held by
 * reference, so a shape filled in here stays with the caller.
 */
#include "notation/GuitarChordChunkDrawer.h"

#include <algorithm>
#include <cstdio>

#include "score/layout/ScorePainter.h"

namespace {

constexpr int kDefaultStrings = 6;
constexpr int kDefaultRows = 5;

}  // namespace

void CGuitarChordChunkDrawer::Draw(IScorePainter& painter, int32_t x, int32_t code, int32_t sizePercent, int mode,
                                   std::vector<double>* stringXs, std::vector<double>* fretYs) {
  m_size = sizePercent;
  // Each repair keeps the other count, so a record lacking both ends up with 6 strings and 5 rows.
  if (m_record.GetRowCount() == 0) m_record.SetShape(m_record.GetStringCount(), kDefaultRows);
  if (m_record.GetStringCount() == 0) m_record.SetShape(kDefaultStrings, m_record.GetRowCount());
  const int strings = m_record.GetStringCount();
  const int rows = m_record.GetRowCount();
  // Length reads m_size, so the size must be set before this. At 100 per cent the spacing is 5.10
  // and the row height 5.67; six strings then start at -12.76, and five fret lines start at
  // -22.68.
  m_spacing = Length(18);
  m_rowHeight = Length(20);
  m_x0 = -(strings - 1) * 0.5 * m_spacing;
  m_y0 = -m_rowHeight * (rows - 1);
  if (stringXs) {
    stringXs->clear();
    for (int i = 0; i < strings; ++i) stringXs->push_back(StringX(i));
  }
  if (fretYs) {
    fretYs->clear();
    for (int i = 0; i < rows; ++i) fretYs->push_back(LineY(i));
  }
  if (mode == 0 || mode == 1) {
    DrawGrid(painter, x, code);
    DrawMarks(painter, x, code);
    if (m_record.GetFirstFret() > 1) {
      char label[16];
      std::snprintf(label, sizeof label, "%dfr.", m_record.GetFirstFret());
      painter.DrawChordText(x, code, StringX(strings - 1) + m_spacing / 2, m_y0, label, 2.128 * m_spacing);
    }
  }
  // A chord without a letter or any text (a new one) shows no name.
  if (m_name.find_first_not_of(' ') == std::string::npos || mode == 1) return;
  const double r = Length(20);
  // The origin and the half width cancel, so the name sits 1 right of the anchor for any string
  // count. In mode 2 with five rows its y is 0; above a diagram it is one and a half row heights
  // over the top line.
  const double nameX = m_x0 + (strings - 1) * m_spacing / 2 + 1;
  const double nameY = mode == 2 ? m_y0 + 4 * r : m_y0 - 1.5 * r;
  painter.DrawChordText(x, code, nameX, nameY, m_name, 2.128 * m_spacing);
}

void CGuitarChordChunkDrawer::DrawGrid(IScorePainter& painter, int32_t x, int32_t code) {
  const int strings = m_record.GetStringCount();
  const int rows = m_record.GetRowCount();
  const double pen = std::max(Length(0.5), 1.0);
  const double left = StringX(0);
  const double right = StringX(strings - 1);
  // The top line is the nut. At size 200 it is 1.70 wide while the others stay at the minimum of
  // 1.
  painter.DrawChordLine(x, code, left, LineY(0), right, LineY(0), std::max(Length(3), pen));
  for (int line = 1; line < rows; ++line) painter.DrawChordLine(x, code, left, LineY(line), right, LineY(line), pen);
  for (int string = 0; string < strings; ++string) {
    painter.DrawChordLine(x, code, StringX(string), LineY(0), StringX(string), LineY(rows - 1), pen);
  }
}

void CGuitarChordChunkDrawer::DrawMarks(IScorePainter& painter, int32_t x, int32_t code) {
  const int strings = m_record.GetStringCount();
  const int rows = m_record.GetRowCount();
  const double radius = Length(5);
  const double aboveNut = LineY(0) - m_rowHeight / 2;
  for (int string = 0; string < strings; ++string) {
    const uint16_t entry = m_record.strings[static_cast<size_t>(string)];
    const int fret = entry & TChordDiagram::kFretMask;
    const int mark = (entry & TChordDiagram::kMarkMask) >> TChordDiagram::kMarkShift;
    if (mark != TChordDiagram::kNoMark && fret < rows) {
      if (mark == TChordDiagram::kFingered && fret > 0) {
        painter.DrawChordDot(x, code, StringX(string), LineY(fret) - m_rowHeight / 2, radius, true);
      } else if (mark == TChordDiagram::kFingered) {
        painter.DrawChordDot(x, code, StringX(string), aboveNut, radius, false);
      } else if (mark == TChordDiagram::kMuted) {
        painter.DrawChordCross(x, code, StringX(string), aboveNut, radius);
      }
    }
    // The barre is separate from the mark: a string without a mark can still start one.
    if (!(entry & TChordDiagram::kBarre)) continue;
    const int row = (entry >> TChordDiagram::kBarreRowShift) & 0x0f;
    if (row >= rows) continue;
    // A barre never reaches past the last string.
    const int last = std::min((entry >> TChordDiagram::kBarreEndShift) & 0x0f, strings - 1);
    painter.DrawChordArc(x, code, StringX(string), StringX(last), LineY(row) - m_rowHeight / 2, m_rowHeight / 2);
  }
}
