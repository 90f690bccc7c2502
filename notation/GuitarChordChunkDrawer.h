#pragma once
// Draws a guitar chord's fret diagram and name through the score painter, in
// lengths of the diagram's centimetre scale at 100 per cent zoom.

#include <cstdint>
#include <string>
#include <vector>

#include "notation/ChordDiagram.h"

class IScorePainter;

class CGuitarChordChunkDrawer {
 public:
  // Points per centimetre.
  static constexpr double kCentimetre = 28.346456692913385;

  CGuitarChordChunkDrawer(TChordDiagram& record, std::string name) : m_record(record), m_name(std::move(name)) {}

  // The diagram's nut row sits mode-dependently around the anchor (x, code);
  // size is the diagram size in per cent. The string x and fret-line y
  // offsets are returned when asked. A record without strings or rows is
  // given 6 strings and 5 rows.
  void Draw(IScorePainter& painter, int32_t x, int32_t code, int32_t sizePercent, int mode,
            std::vector<double>* stringXs = nullptr, std::vector<double>* fretYs = nullptr);

 private:
  void DrawGrid(IScorePainter& painter, int32_t x, int32_t code);
  void DrawMarks(IScorePainter& painter, int32_t x, int32_t code);
  // Per cent of the size, in the centimetre scale.
  double Length(double percent) const { return m_size * percent / 100 * kCentimetre / 100; }
  double StringX(int string) const { return m_x0 + string * m_spacing; }
  double LineY(int line) const { return m_y0 + line * m_rowHeight; }

  TChordDiagram& m_record;
  std::string m_name;
  double m_size = 100;
  double m_spacing = 0;
  double m_rowHeight = 0;
  double m_x0 = 0;
  double m_y0 = 0;
};
