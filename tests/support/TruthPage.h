#pragma once
// Pages whose content is known: staves and music symbols chosen from a seed,
// drawn by the score painter at any resolution, turned into a bilevel page
// the recognisers read, with every symbol's kind, stave, staff step and
// pixel box. Degradations imitate scans: another stroke weight, speckle,
// a turn of up to a degree, blur before the threshold.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/settings/PropertiesOwner.h"
#include "display/painter/MusicGlyphs.h"
#include "display/painter/Painter.h"
#include "formatting/styles/ETextStyleMgr.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/GfxFont.h"
#include "platform/text/Utf8.h"
#include "recognition/pipeline/TestPage.h"
#include "support/Ink.h"

enum class ETruthKind {
  kClef,
  kTimeSignature,
  kNoteHead,
  kStem,
  kRest,
  kAccidental,
  kDot,
  kBarline,
  kPedalMark,
  kTrill,
  kSimileMark,
  kShortTie,  // code -1 arches up, 1 sags down
  kGraceNote,  // code 2: a grace note with a flag, no slash
  kJump,       // code 6 segno, 8 coda
  kText,       // words below the staff
  kFlag,        // code: how many flags the stem carries; box: the flags alone
  kLedgerLine,  // one line; step: the line's
  kArticulation,  // code: the mark (ETruthMark); second: 1 above the chord, -1 below; step: the mark's
  kBeam,        // one line of a beam; code: its level, 0 the line at the stems' ends
  kDynamic,     // code: the painter's dynamics kind (4 pp, 5 p, 6 mp, 7 mf, 8 f, 9 ff, 11 sf, 15 fp)
  kPedalLine,   // code: its notches; second: page x of the first notch's middle
  kArpeggio,    // beside the chord drawn right after it
  kKeySignature,  // code: how many accidentals; second: 1 flats, 0 sharps; box: the signs, empty for none
  kMultiRest,   // code: the count of measures
  kOctaveLine,  // code: 1 above the staff (8va), -1 below (8vb); step: the line's;
                // second: an engraver's end hook in half spaces, 0 the painter's
  kArc,         // code: 0 a tie, 1 a slur; second: 1 over the heads, -1 under them; step: the first head's
  kHairpin,     // code: 1 a crescendo, 0 a decrescendo; second: 1 above the staff, -1 below; box: the wedge
  kEnding,      // code: its passes, bit n - 1 for pass n; second: 1 when its right end has a hook too
  kTuplet,      // code: the number; second: 1 above the notes, -1 below; after the heads of its three notes
};

// The marks of the articulation pages.
enum ETruthMark { kTruthStaccato, kTruthAccent, kTruthMarcato, kTruthTenuto, kTruthFermata, kTruthMordent,
                  kTruthShortTrill };

// What the staves hold: music, marks only (time signatures of every figure,
// common and cut time, pedal marks below the staff), or signs among notes
// (trills above the staff, simile marks, short ties above and below), or
// glyphs among notes and rests (grace notes, codas and segnos above the staff),
// or stems (single notes and beamed groups, stems up and down, barlines, words
// of text below the staff), or chords (heads on and off ledger lines above
// and below the staff, seconds, every accidental, augmentation dots, one to
// four flags, stems up and down), or beamed groups of eighths, sixteenths
// and both, level and slanted, stems up and down, among single notes.
// Articulations: single notes, stems up and down, each with one mark:
// staccato, accent, marcato and tenuto on the head's side, fermatas above or
// below the staff, zigzag ornaments (with and without a middle stroke) above.
// Grace notes: a grace note on or between the lines just before each of
// many notes, as engravers set them, among plain notes and barlines.
// Dynamics: pp, p, mp, mf, f, ff, fp and sf below the staff, among notes.
// Key signatures: each stave starts with a treble, bass, alto or tenor
// clef and a key of 0 to 7 sharps or flats placed as the score draws them,
// followed by notes (some with accidentals), rests and barlines.
// Time signatures: every stave opens with a clef, a key of up to three
// sharps or flats or none, and one of the common time signatures (digits,
// common or cut time), then measures of notes and one multi-measure rest
// with its count of 2 to 19 between barlines.
// Octave lines: quarter notes between barlines, under one or two dashed
// octave lines with their figure, above or below the staff.
enum class ETruthContent {
  kMusic, kMarks, kSigns, kGlyphs, kBeams, kChords, kArticulations, kBeamGroups, kBarlines, kGraceNotes,
  kDynamics,
  kPedalLines, kArpeggios,
  kKeySignatures,
  kTimeSignatures, kOctaveLines,
  // Clefs: each stave begins with a treble, bass, alto, tenor or percussion
  // clef (code: the score's clef kind), and some measures end with a change
  // of clef (second: 1) before their barline.
  kClefs,
  // Arcs: quarter notes between barlines joined by ties (two heads of one
  // step, some across a barline) and slurs (over two to four notes), over
  // the heads of stems down and under those of stems up.
  kArcs,
  // Rests of every kind in their measures, and whole notes alone on lines
  // and spaces (with their ledger lines beyond the staff) or stacked in
  // thirds.
  kWholeNotes,
  // Percussion clefs as engravers set them (two thick bars from the second
  // line to the fourth, half a space apart; code 10) at the start of every
  // stave, then notes and barlines.
  kPercussionClefs,
  // Hairpins: quarter notes between barlines under crescendo and
  // decrescendo hairpins (some across a barline) below the staff, over
  // notes with stems up, or above it, over notes with stems down.
  kHairpins,
  // Endings: quarter notes between barlines, and over some measures an
  // ending from the barline at its start, with its passes ("1.", "2.",
  // "3.", "1. 2.") and, when closed, a hook at the next barline.
  kEndings,
  // Tuplets: triplets of beamed eighths with their number on the beam's
  // side, and triplets of quarters under a bracket above or below them,
  // its number between the hooks or breaking the bracket.
  kTuplets,
  // Stems reaching the top line: between barlines, quarter and half notes
  // with stems up from the bottom line and the space above it, chords of a
  // third from the bottom line, stems down from the top to the bottom line,
  // and after each barline a note one space from it, before each barline a
  // note ending one space short of it.
  kTopLineStems,
  // Hairpins as kHairpins, their legs drawn with the heavier pen of printed
  // editions (0.15 or 0.2 of a space) in place of the painter's.
  kEngravedHairpins,
  // Pedal marks: Ped signs and release stars below the staff as the painter
  // draws them, release stars as printers often set them (second: 1; eight
  // teardrop petals about a solid centre), and time signatures among them.
  kPedalMarks,
  // Rests of every kind among quarter notes between barlines, the whole
  // and half rests set as printers set them (see DrawEngravedRestsStave).
  kEngravedRests,
  // Whole notes in seconds as engravers set them (see
  // DrawWholeNoteSecondsStave): alone, over or under a third, in clusters of
  // three, among single whole notes and chords of thirds.
  kWholeNoteSeconds,
  // Key and time changes after a barline: each stave a treble clef, a key
  // and 4/4, notes, then at its first barline one change of the
  // DrawKeyTimeChangesStave table (the new key's symbol: code its count,
  // second 1 for flats, step the naturals cancelling the old key).
  kKeyTimeChanges,
  // Grace notes before whole notes, which have no stem.
  kGraceWholeNotes,
};

struct TTruthSymbol {
  ETruthKind kind = ETruthKind::kNoteHead;
  int code = 0;    // the painter's: duration code, accidental code, flag count, numerator, pedal kind ...
  int second = 0;  // a time signature's denominator; 0 for common and cut time
  int stave = 0;   // index in Staves()
  int step = 0;    // half spaces above the bottom line
  TInkBox box;     // page pixels, inclusive
};

// The heads drawn with the stem at index stem of a page's symbols: those
// just before it on its stave, accidentals between them.
inline std::vector<const TTruthSymbol*> HeadsOfStem(const std::vector<TTruthSymbol>& symbols, size_t stem) {
  std::vector<const TTruthSymbol*> heads;
  for (size_t j = stem; j-- > 0;) {
    const TTruthSymbol& symbol = symbols[j];
    if (symbol.stave != symbols[stem].stave) break;
    if (symbol.kind == ETruthKind::kAccidental) continue;
    if (symbol.kind != ETruthKind::kNoteHead) break;
    heads.push_back(&symbol);
  }
  return heads;
}

struct TTruthStave {
  int top = 0;  // page row of the top line
  int spacing = 0;
  int left = 0;
  int right = 0;
};

struct TTruthDegradation {
  int strokeDelta = 0;  // +1 thickens every stroke by a pixel, -1 thins it
  int speckles = 0;     // one-to-two-pixel dots of ink
  double degrees = 0;   // turned about the page centre
  double blur = 0;      // box-blur radius in pixels before the threshold
  unsigned seed = 1;
};

// A grey page (0 black to 255 white, rows of width pixels) worn as a scan
// wears a page, in this order: turned about its centre, blurred, made
// bilevel, its strokes thickened or thinned, speckled. The truth pages and
// the round trip's pages wear alike. The test builds compile without
// optimisation: the loops read and write through row pointers.
inline void TurnGreyPage(std::vector<uint8_t>& page, int width, int height, double degrees) {
  const double radians = degrees * 3.14159265358979323846 / 180;
  const double s = std::sin(radians), c = std::cos(radians);
  const double cx = width / 2.0, cy = height / 2.0;
  std::vector<uint8_t> turned(page.size(), 255);
  const uint8_t* grey = page.data();
  for (int y = 0; y < height; ++y) {
    uint8_t* out = turned.data() + static_cast<ptrdiff_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      // The source of each pixel, turned back; bilinear between the four.
      const double sx = cx + (x + 0.5 - cx) * c + (y + 0.5 - cy) * s - 0.5;
      const double sy = cy - (x + 0.5 - cx) * s + (y + 0.5 - cy) * c - 0.5;
      const int x0 = static_cast<int>(std::floor(sx)), y0 = static_cast<int>(std::floor(sy));
      if (x0 < 0 || y0 < 0 || x0 + 1 >= width || y0 + 1 >= height) continue;
      const uint8_t* above = grey + static_cast<ptrdiff_t>(y0) * width + x0;
      const uint8_t* below = above + width;
      // Four of one grey blend to that grey: the weights' rounding is far
      // below half a level.
      if (above[0] == above[1] && above[0] == below[0] && above[0] == below[1]) {
        out[x] = above[0];
        continue;
      }
      const double fx = sx - x0, fy = sy - y0;
      const double v = (1 - fy) * ((1 - fx) * above[0] + fx * above[1]) + fy * ((1 - fx) * below[0] + fx * below[1]);
      out[x] = static_cast<uint8_t>(std::lround(v));
    }
  }
  page.swap(turned);
}

// The mean of the square of the radius about each pixel, of those on the
// page: the sums of each row's run first, then of the rows' sums.
inline void BlurGreyPage(std::vector<uint8_t>& page, int width, int height, int radius) {
  const auto at = [width](int x, int y) { return static_cast<ptrdiff_t>(y) * width + x; };
  std::vector<int> rowSums(page.size());
  for (int y = 0; y < height; ++y) {
    const uint8_t* grey = page.data() + at(0, y);
    int* sums = rowSums.data() + at(0, y);
    int sum = 0;
    for (int x = 0; x < std::min(radius, width); ++x) sum += grey[x];
    for (int x = 0; x < width; ++x) {
      if (x + radius < width) sum += grey[x + radius];
      if (x - radius - 1 >= 0) sum -= grey[x - radius - 1];
      sums[x] = sum;
    }
  }
  std::vector<uint8_t> out(page.size());
  std::vector<int> sums(static_cast<size_t>(width), 0), widths(static_cast<size_t>(width));
  int* sum = sums.data();
  for (int x = 0; x < width; ++x) {
    widths[static_cast<size_t>(x)] = std::min(x + radius, width - 1) - std::max(x - radius, 0) + 1;
  }
  for (int y = 0; y < std::min(radius, height); ++y) {
    const int* added = rowSums.data() + at(0, y);
    for (int x = 0; x < width; ++x) sum[x] += added[x];
  }
  for (int y = 0; y < height; ++y) {
    if (y + radius < height) {
      const int* added = rowSums.data() + at(0, y + radius);
      for (int x = 0; x < width; ++x) sum[x] += added[x];
    }
    if (y - radius - 1 >= 0) {
      const int* dropped = rowSums.data() + at(0, y - radius - 1);
      for (int x = 0; x < width; ++x) sum[x] -= dropped[x];
    }
    const int rows = std::min(y + radius, height - 1) - std::max(y - radius, 0) + 1;
    const int* columns = widths.data();
    uint8_t* blurred = out.data() + at(0, y);
    for (int x = 0; x < width; ++x) blurred[x] = static_cast<uint8_t>(sum[x] / (rows * columns[x]));
  }
  page.swap(out);
}

// One pixel of ink more on the bottom and right edge of every stroke, or
// one less on its top and left edge.
inline void MorphGreyPage(std::vector<uint8_t>& page, int width, int height, bool thicken) {
  std::vector<uint8_t> out = page;
  const uint8_t grow = thicken ? 0 : 255;
  for (int y = 1; y + 1 < height; ++y) {
    const uint8_t* row = page.data() + static_cast<ptrdiff_t>(y) * width;
    const uint8_t* above = row - width;
    uint8_t* grown = out.data() + static_cast<ptrdiff_t>(y) * width;
    for (int x = 1; x + 1 < width; ++x) {
      if (row[x - 1] == grow || above[x] == grow) grown[x] = grow;
    }
  }
  page.swap(out);
}

inline void WearGreyPage(std::vector<uint8_t>& page, int width, int height, const TTruthDegradation& d) {
  if (d.degrees != 0) TurnGreyPage(page, width, height, d.degrees);
  if (d.blur > 0) BlurGreyPage(page, width, height, static_cast<int>(std::lround(d.blur)));
  uint8_t* grey = page.data();
  for (size_t i = 0; i < page.size(); ++i) grey[i] = grey[i] < 128 ? 0 : 255;
  for (int k = 0; k < std::abs(d.strokeDelta); ++k) MorphGreyPage(page, width, height, d.strokeDelta > 0);
  if (d.speckles > 0) {
    std::mt19937 random(d.seed);
    for (int k = 0; k < d.speckles; ++k) {
      const int x = static_cast<int>(random() % static_cast<unsigned>(width - 1));
      const int y = static_cast<int>(random() % static_cast<unsigned>(height - 1));
      const int size = 1 + static_cast<int>(random() % 2);
      for (int dy = 0; dy < size; ++dy)
        for (int dx = 0; dx < size; ++dx) page[static_cast<size_t>(y + dy) * width + x + dx] = 0;
    }
  }
}

class CTruthPage {
 public:
  static constexpr double kUnitsPerInch = 9144.0;
  static constexpr int32_t kPageWidth = 77724;  // letter, layout units
  static constexpr int32_t kPageHeight = 100584;
  static constexpr int32_t kMargin = 7315;      // 0.8 inch
  static constexpr int32_t kPageOffset = 3600;  // where the painter puts a first page

  // Staves of lineSpacing layout units (630: 1.75 mm), filled with symbols
  // chosen from the seed.
  CTruthPage(int dpi, unsigned seed, int staves = 6, int32_t lineSpacing = 630,
             ETruthContent content = ETruthContent::kMusic)
      : m_dpi(dpi),
        m_zoom(dpi * 100.0 / kUnitsPerInch),
        m_painter(&m_styles),
        m_width(Device(kPageWidth)),
        m_height(Device(kPageHeight)),
        m_random(seed) {
    DeclareFonts();
    m_painter.SetZoom(m_zoom);
    m_painter.ResetLayout(0);
    m_painter.AddPage(&m_pageKey, kPageWidth, kPageHeight, kMargin, kMargin, kMargin, kMargin, 0, 0, false);
    m_rowKeys.resize(static_cast<size_t>(staves));
    // One row a line for the barlines: a stave's barline is drawn on its own
    // stave alone, as the symbols say, not down through the staves below.
    for (int i = 0; i < staves; ++i) {
      m_painter.AddStaffRow(i, &m_rowKeys[static_cast<size_t>(i)], 0, 5000, lineSpacing, 4000, 1, false, false,
                            i == 0, i == staves - 1, false, {}, 0x8008, 0x8000);
    }
    m_painter.ComputeTextSize();
    CDeviceContext dc(m_width, m_height);
    dc.SetViewportOrg({-Device(kPageOffset), -Device(kPageOffset)});
    Begin(dc);
    for (int i = 0; i < staves; ++i) {
      if (content == ETruthContent::kMarks) {
        DrawMarks(dc, i, lineSpacing);
      } else if (content == ETruthContent::kSigns) {
        DrawSigns(dc, i, lineSpacing);
      } else if (content == ETruthContent::kGlyphs) {
        DrawGlyphs(dc, i, lineSpacing);
      } else if (content == ETruthContent::kBeams) {
        DrawBeamedStave(dc, i, lineSpacing);
      } else if (content == ETruthContent::kChords) {
        DrawChords(dc, i, lineSpacing);
      } else if (content == ETruthContent::kArticulations) {
        DrawArticulations(dc, i, lineSpacing);
      } else if (content == ETruthContent::kBeamGroups) {
        DrawBeamGroupsStave(dc, i, lineSpacing);
      } else if (content == ETruthContent::kBarlines) {
        DrawBarlinesStave(dc, i, lineSpacing);
      } else if (content == ETruthContent::kGraceNotes || content == ETruthContent::kGraceWholeNotes) {
        DrawGraceNotesStave(dc, i, lineSpacing, content == ETruthContent::kGraceWholeNotes);
      } else if (content == ETruthContent::kDynamics) {
        DrawDynamicsStave(dc, i, lineSpacing);
      } else if (content == ETruthContent::kPedalLines) {
        DrawPedalLinesStave(dc, i, lineSpacing);
      } else if (content == ETruthContent::kArpeggios) {
        DrawArpeggiosStave(dc, i, lineSpacing);
      } else if (content == ETruthContent::kKeySignatures) {
        DrawKeySignatureStave(dc, i, lineSpacing);
      } else if (content == ETruthContent::kTimeSignatures) {
        DrawTimeSignaturesStave(dc, i, lineSpacing);
      } else if (content == ETruthContent::kOctaveLines) {
        DrawOctaveLinesStave(dc, i, lineSpacing);
      } else if (content == ETruthContent::kClefs) {
        DrawClefsStave(dc, i, lineSpacing);
      } else if (content == ETruthContent::kArcs) {
        DrawArcsStave(dc, i, lineSpacing);
      } else if (content == ETruthContent::kWholeNotes) {
        DrawWholeNotesStave(dc, i, lineSpacing);
      } else if (content == ETruthContent::kPercussionClefs) {
        DrawPercussionClefsStave(dc, i, lineSpacing);
      } else if (content == ETruthContent::kHairpins) {
        DrawHairpinsStave(dc, i, lineSpacing);
      } else if (content == ETruthContent::kEngravedHairpins) {
        DrawEngravedHairpinsStave(dc, i, lineSpacing);
      } else if (content == ETruthContent::kEndings) {
        DrawEndingsStave(dc, i, lineSpacing);
      } else if (content == ETruthContent::kTuplets) {
        DrawTupletsStave(dc, i, lineSpacing);
      } else if (content == ETruthContent::kTopLineStems) {
        DrawTopLineStemsStave(dc, i, lineSpacing);
      } else if (content == ETruthContent::kPedalMarks) {
        DrawPedalMarksStave(dc, i, lineSpacing);
      } else if (content == ETruthContent::kEngravedRests) {
        DrawEngravedRestsStave(dc, i, lineSpacing);
      } else if (content == ETruthContent::kWholeNoteSeconds) {
        DrawWholeNoteSecondsStave(dc, i, lineSpacing);
      } else if (content == ETruthContent::kKeyTimeChanges) {
        DrawKeyTimeChangesStave(dc, i, lineSpacing);
      } else {
        DrawStave(dc, i, lineSpacing);
      }
    }
    m_painter.EndPaint();
    m_grey.resize(static_cast<size_t>(m_width) * m_height);
    cairo_surface_t* surface = dc.GetImageSurface();
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < m_height; ++y) {
      // Native-endian 32-bit pixels: blue in the low byte.
      const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
      uint8_t* grey = m_grey.data() + Index(0, y);
      uint32_t last = row[0];
      uint8_t luma = LumaOf(last);
      for (int x = 0; x < m_width; ++x) {
        if (row[x] != last) last = row[x], luma = LumaOf(last);
        grey[x] = luma;
      }
    }
    m_scratch.reset();
  }

  int Dpi() const { return m_dpi; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  const std::vector<TTruthSymbol>& Symbols() const { return m_symbols; }
  const std::vector<TTruthStave>& Staves() const { return m_staves; }
  // 0 black to 255 white.
  uint8_t Grey(int x, int y) const { return m_grey[Index(x, y)]; }
  bool IsInk(int x, int y) const { return Grey(x, y) < kThreshold; }

  void Degrade(const TTruthDegradation& d) {
    WearGreyPage(m_grey, m_width, m_height, d);
    if (d.degrees != 0) TurnBoxes(d.degrees);
  }

  // The page as the recognisers are handed it.
  void CopyTo(CTestPage& page) const {
    const int width = std::min(m_width, page.Width());
    for (int y = 0; y < std::min(m_height, page.Height()); ++y) {
      const uint8_t* grey = m_grey.data() + Index(0, y);
      for (int x = 0; x < width; ++x) {
        if (grey[x] < kThreshold) page.SetBlack(x, y);
      }
    }
  }
  // For looking at after a run: the grey page as a binary PGM.
  bool WritePgm(const std::string& path) const {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::fprintf(file, "P5 %d %d 255\n", m_width, m_height);
    const bool written = std::fwrite(m_grey.data(), 1, m_grey.size(), file) == m_grey.size();
    return std::fclose(file) == 0 && written;
  }
  // Pixels per metre, as the page recogniser is told.
  int32_t PixelsPerMetre() const { return static_cast<int32_t>(m_dpi * 10000 / 254.023) + 2; }

 private:
  static constexpr uint8_t kThreshold = 128;

  size_t Index(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x);
  }
  int32_t Device(int32_t layout) const { return static_cast<int32_t>(layout * m_zoom / 100); }
  static uint8_t Luma(COLORREF c) {
    return static_cast<uint8_t>((RedOf(c) * 299 + GreenOf(c) * 587 + BlueOf(c) * 114) / 1000);
  }
  static uint8_t LumaOf(uint32_t p) {
    return static_cast<uint8_t>((((p >> 16) & 0xff) * 299 + ((p >> 8) & 0xff) * 587 + (p & 0xff) * 114) / 1000);
  }

  void DeclareFonts() {
    m_document.CreatePropertySet(false);
    for (int32_t group : {8256, 8262, 8268, 8274, 8280, 8286}) {
      m_document.DeclareString(group, false, "Liberation Serif", true);
      m_document.DeclareInt(group + 4, false, 100);
    }
    m_document.DeclareString(8293, false, "Liberation Sans", true);
    m_document.DeclareInt(8297, false, 100);
    m_document.DeclareString(8213, false, "Liberation Serif", true);
    m_document.DeclareInt(8214, false, 100);
    m_painter.SetFontOwner(&m_document);
  }

  int Random(int below) { return static_cast<int>(m_random() % static_cast<unsigned>(below)); }

  // Draws one symbol on the page, and alone on a scratch picture around its
  // place to find its box.
  void Symbol(CDeviceContext& page, ETruthKind kind, int code, int step, int32_t x, const std::function<void()>& draw) {
    const TPainterRow* row = m_painter.GetCurrentRow();
    const int S = row->spacing;
    const int offset = Device(kPageOffset);
    const int left = m_painter.DeviceX(x) - offset - 6 * S;
    const int top = row->y - offset - 8 * S;
    TInkBox box = InkBoxAlone(SymbolScratch(left, top), left, top, draw);
    if (!box.Empty()) m_symbols.push_back({kind, code, m_secondCode, m_rowIndex, step, box});
    Begin(page);
    Row(m_rowIndex);
    draw();
  }

  // The scratch picture of one symbol, 14 by 20 spacings, white, its top
  // left at page pixel (left, top). One is kept for the page: a picture made
  // for every symbol cost more than the drawing on it.
  CDeviceContext& SymbolScratch(int left, int top) {
    const int S = m_painter.GetCurrentRow()->spacing;
    if (m_scratch && m_scratch->GetWidth() == 14 * S && m_scratch->GetHeight() == 20 * S) {
      cairo_t* cr = cairo_create(m_scratch->GetImageSurface());
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_paint(cr);
      cairo_destroy(cr);
      m_scratch->SelectNoClip();
    } else {
      m_scratch = std::make_unique<CDeviceContext>(14 * S, 20 * S);
    }
    const int offset = Device(kPageOffset);
    m_scratch->SetViewportOrg({-(left + offset), -(top + offset)});
    return *m_scratch;
  }

  // What draw leaves on the scratch picture whose top left is page pixel
  // (left, top): the box of its ink in page pixels.
  TInkBox InkBoxAlone(CDeviceContext& scratch, int left, int top, const std::function<void()>& draw) {
    m_painter.EndPaint();
    Begin(scratch);
    Row(m_rowIndex);
    draw();
    m_painter.EndPaint();
    TInkBox box = FindInk(scratch, [](COLORREF c) { return Luma(c) < kThreshold; });
    if (!box.Empty()) box.left += left, box.right += left, box.top += top, box.bottom += top;
    return box;
  }

  void DrawWholeNotesStave(CDeviceContext& dc, int i, int32_t L) {
    const int32_t width = kPageWidth - 2 * kMargin;
    const int32_t kRow = CScorePainter::kCurrentRow;
    const int32_t w = L * 117 / 100;
    const int32_t bottomLine = 0x8000 | kRow;
    const int32_t topLine = 0x8008 | kRow;
    int32_t x = BeginStave(dc, i, L) + 4 * L;
    int sinceBar = 0;
    while (x < width - 8 * L) {
      if (sinceBar >= 4) {
        BarlineSymbol(dc, 1, x);
        x += 2 * L;
        sinceBar = 0;
        continue;
      }
      ++sinceBar;
      const int choice = Random(3);
      if (choice == 0) {
        const int code = 2 + Random(6);
        const int step = code == 2 ? 6 : 4;
        Symbol(dc, ETruthKind::kRest, code, step, x, [&] { m_painter.DrawRestAt(x, code, (0x8000 + step) | kRow); });
        x += 3 * L;
        continue;
      }
      std::vector<int> steps{-5 + Random(19)};
      if (choice == 2) {
        const int base = -3 + Random(11);
        steps = {base, base + 2, base + 4};
      }
      for (int step : steps) {
        Symbol(dc, ETruthKind::kNoteHead, 2, step, x,
               [&] { m_painter.DrawNoteHeadAt(x, 2, (0x8000 + step) | kRow, false, 0); });
      }
      if (steps.front() < 0 || steps.back() > 8) {
        const int32_t ends[4] = {(0x8000 + steps.front()) | kRow, (0x8000 + steps.back()) | kRow, bottomLine, topLine};
        LedgerLines(dc, x + w, ends, bottomLine, topLine);
      }
      x += 4 * L;
    }
  }
  // A barline of the painter's kind at x, recorded as a symbol.
  void BarlineSymbol(CDeviceContext& dc, int kind, int32_t x) {
    Symbol(dc, ETruthKind::kBarline, kind, 0, x, [&] {
      m_painter.PushOrigin();
      m_painter.m_originX += x;
      m_painter.DrawBarline(kind, false, false);
      m_painter.PopOrigin();
    });
  }


  // Printed, all in black.
  void Begin(CDeviceContext& dc) {
    m_painter.BeginPaint(&dc, true, true);
    m_painter.PushSolidColor(0);
  }

  void Row(int i) {
    m_painter.SetCurrentObject(&m_rowKeys[static_cast<size_t>(i)]);
    m_painter.SetOriginFromRow();
  }

  // Row i's stave across the page with a clef of the kind (treble unless
  // told) at its start; answers where the symbols after the clef begin.
  int32_t BeginStave(CDeviceContext& dc, int i, int32_t L, int clefKind = 1) {
    m_rowIndex = i;
    Row(i);
    const int32_t width = kPageWidth - 2 * kMargin;
    m_painter.DrawMeasureStaff(5, 0x8000 | CScorePainter::kCurrentRow, 0, width, false, false, false, false);
    const TPainterRow* row = m_painter.GetCurrentRow();
    const int offset = Device(kPageOffset);
    m_staves.push_back(
        {row->y - offset, row->spacing, m_painter.DeviceX(0) - offset, m_painter.DeviceX(width) - offset});
    int32_t x = L / 2;
    ClefSymbol(dc, clefKind, x);
    return x + 4 * L;
  }

  // A clef of the score's kind at x as the painter draws it: its glyph on
  // its line.
  void ClefSymbol(CDeviceContext& dc, int kind, int32_t x) {
    const int32_t kRow = CScorePainter::kCurrentRow;
    const int glyph = kind == 2 ? 2 : kind >= 3 && kind <= 5 ? 4 : kind;
    const int line = kind == 2 || kind == 5 ? 6 : kind == 4 || kind == 10 ? 4 : 2;
    Symbol(dc, ETruthKind::kClef, kind, line, x, [&] { m_painter.DrawClefAt(glyph, x, (0x8000 + line) | kRow, false); });
  }

  void DrawStave(CDeviceContext& dc, int i, int32_t L) {
    const int32_t width = kPageWidth - 2 * kMargin;
    const int32_t kRow = CScorePainter::kCurrentRow;
    int32_t x = BeginStave(dc, i, L);
    const int numerator = 2 + Random(3);
    m_secondCode = 4;
    Symbol(dc, ETruthKind::kTimeSignature, numerator, 4, x,
           [&] { m_painter.DrawTimeSignatureAt(x, numerator, 4, false); });
    m_secondCode = 0;
    x += 4 * L;
    int sinceBar = 0;
    while (x < width - 6 * L) {
      if (sinceBar >= 4 + Random(3)) {
        const int32_t at = x;
        BarlineSymbol(dc, 1, at);
        x += 2 * L;
        sinceBar = 0;
        continue;
      }
      ++sinceBar;
      const int choice = Random(10);
      if (choice < 3) {
        const int code = 2 + Random(6);  // whole to 32nd
        const int step = code == 2 ? 6 : 4;
        Symbol(dc, ETruthKind::kRest, code, step, x, [&] { m_painter.DrawRestAt(x, code, (0x8000 + step) | kRow); });
        x += 3 * L;
        continue;
      }
      const int step = Random(9);
      if (choice == 3) {
        static constexpr int kAccidentals[] = {0x80, 0x20, 0x08};  // sharp, flat, natural
        const int code = kAccidentals[Random(3)];
        Symbol(dc, ETruthKind::kAccidental, code, step, x + L,
               [&] { m_painter.DrawNoteAccidentalAt(x + L, (0x8000 + step) | kRow, code); });
        x += 3 * L / 2;
      }
      const int duration = 2 + Random(8);  // whole to 128th
      Symbol(dc, ETruthKind::kNoteHead, duration, step, x,
             [&] { m_painter.DrawNoteHeadAt(x, std::min(duration, 4), (0x8000 + step) | kRow, false, 0); });
      if (duration > 2) {
        const bool up = step < 4;
        const int32_t stemX = up ? x + L * 117 / 100 : x;
        const int32_t length = (up ? 7 : -7) * 256;
        Symbol(dc, ETruthKind::kStem, std::max(0, duration - 4), step, stemX, [&] {
          m_painter.DrawStemAt(stemX, duration, (0x8000 + step) | kRow, (0x8000 + step) | kRow, length, false, 0,
                               false);
        });
      }
      if (Random(5) == 0) {
        const int32_t dotX = x + 2 * L;
        const int32_t position = (0x8000 + (step | 1)) | kRow;
        Symbol(dc, ETruthKind::kDot, 1, step | 1, dotX, [&] { m_painter.DrawDotsAt(dotX, 1, 1, &position); });
        x += L;
      }
      x += (duration > 4 ? 4 : 3) * L;
    }
  }

  void DrawMarks(CDeviceContext& dc, int i, int32_t L) {
    const int32_t width = kPageWidth - 2 * kMargin;
    const int32_t kRow = CScorePainter::kCurrentRow;
    int32_t x = BeginStave(dc, i, L);
    static constexpr int kNumerators[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 10, 11, 13, 15};
    static constexpr int kDenominators[] = {1, 2, 4, 8, 16, 32};
    while (x < width - 6 * L) {
      const int choice = Random(8);
      if (choice < 5) {
        const int numerator = kNumerators[Random(choice < 4 ? 10 : 14)];
        m_secondCode = kDenominators[Random(6)];
        const int denominator = m_secondCode;
        Symbol(dc, ETruthKind::kTimeSignature, numerator, 4, x,
               [&] { m_painter.DrawTimeSignatureAt(x, numerator, denominator, false); });
        x += (numerator > 9 || denominator > 9 ? 5 : 3) * L;
      } else if (choice == 5) {
        const int numerator = 2 + 2 * Random(2);  // cut or common time
        m_secondCode = 0;
        Symbol(dc, ETruthKind::kTimeSignature, numerator, 4, x,
               [&] { m_painter.DrawTimeSignatureAt(x, numerator, 0, false); });
        x += 3 * L;
      } else {
        const int kind = 1 + Random(2);  // down, release
        m_secondCode = 0;
        const int32_t fine = static_cast<int32_t>(static_cast<uint32_t>((0x8000 - 5) | kRow) << 8);
        Symbol(dc, ETruthKind::kPedalMark, kind, -5, x, [&] { m_painter.DrawPedalMarkAt(x, fine, kind); });
        x += 4 * L;
      }
    }
    m_secondCode = 0;
  }

  // A stemmed note, a rest or an accidental among the signs, for the signs'
  // nets to learn what they are not.
  void DrawSignsNeighbour(CDeviceContext& dc, int32_t& x, int32_t L) {
    const int32_t kRow = CScorePainter::kCurrentRow;
    const int choice = Random(4);
    if (choice == 0) {
      const int code = 2 + Random(6);
      const int step = code == 2 ? 6 : 4;
      Symbol(dc, ETruthKind::kRest, code, step, x, [&] { m_painter.DrawRestAt(x, code, (0x8000 + step) | kRow); });
      x += 3 * L;
      return;
    }
    const int step = Random(9);
    if (choice == 1) {
      static constexpr int kAccidentals[] = {0x80, 0x20, 0x08};
      const int code = kAccidentals[Random(3)];
      Symbol(dc, ETruthKind::kAccidental, code, step, x + L,
             [&] { m_painter.DrawNoteAccidentalAt(x + L, (0x8000 + step) | kRow, code); });
      x += 3 * L / 2;
    }
    const int duration = 3 + Random(4);
    Symbol(dc, ETruthKind::kNoteHead, duration, step, x,
           [&] { m_painter.DrawNoteHeadAt(x, std::min(duration, 4), (0x8000 + step) | kRow, false, 0); });
    const bool up = step < 4;
    const int32_t stemX = up ? x + L * 117 / 100 : x;
    const int32_t length = (up ? 7 : -7) * 256;
    Symbol(dc, ETruthKind::kStem, std::max(0, duration - 4), step, stemX, [&] {
      m_painter.DrawStemAt(stemX, duration, (0x8000 + step) | kRow, (0x8000 + step) | kRow, length, false, 0, false);
    });
    x += 3 * L;
  }

  void DrawSigns(CDeviceContext& dc, int i, int32_t L) {
    const int32_t width = kPageWidth - 2 * kMargin;
    const int32_t kRow = CScorePainter::kCurrentRow;
    int32_t x = BeginStave(dc, i, L);
    while (x < width - 8 * L) {
      const int choice = Random(6);
      if (choice == 0) {
        // Above the staff, alone or over a note.
        const int step = 10 + Random(4);
        const int32_t fine = static_cast<int32_t>(static_cast<uint32_t>((0x8000 + step) | kRow) << 8);
        Symbol(dc, ETruthKind::kTrill, 1, step, x, [&] { m_painter.DrawTrill(true, x, x - L, x + 4 * L, x, fine, 0); });
        if (Random(2) == 0) {
          DrawSignsNeighbour(dc, x, L);
        } else {
          x += 3 * L;
        }
      } else if (choice == 1) {
        // A measure of its own holding only the sign.
        const int32_t measure = 4 * L + Random(3) * L;
        const int32_t at = x;
        Symbol(dc, ETruthKind::kSimileMark, 1, 4, at + measure / 2, [&] {
          m_painter.PushOrigin();
          m_painter.m_originX += at;
          m_painter.DrawMeasureStaff(5, 0x8000 | kRow, 0x1f, measure, true, false, false, false);
          m_painter.PopOrigin();
        });
        x += measure + L;
      } else if (choice == 2) {
        // A tie of one to three spaces between neighbouring heads: over
        // them arching up, under them sagging down.
        const int curvature = Random(2) ? -1 : 1;
        const int step = curvature < 0 ? 9 + Random(4) : -5 + Random(4);
        const int32_t length = L + Random(2 * L + 1);
        const int32_t bow = (1 + Random(2)) * 128 * -curvature;
        const int32_t base = static_cast<int32_t>(static_cast<uint32_t>((0x8000 + step) | kRow) << 8);
        const TGfxPoint points[4] = {
            {x, base}, {x + length / 4, base + bow * 4 / 3}, {x + 3 * length / 4, base + bow * 4 / 3}, {x + length, base}};
        Symbol(dc, ETruthKind::kShortTie, curvature, step, x + length / 2,
               [&] { m_painter.DrawSlurOrTie(points, x - L, x + length + L); });
        x += length + 2 * L;
      } else {
        DrawSignsNeighbour(dc, x, L);
      }
    }
  }

  void DrawGlyphs(CDeviceContext& dc, int i, int32_t L) {
    const int32_t width = kPageWidth - 2 * kMargin;
    const int32_t kRow = CScorePainter::kCurrentRow;
    int32_t x = BeginStave(dc, i, L);
    while (x < width - 8 * L) {
      const int choice = Random(5);
      if (choice < 2) {
        // A grace note before a note: head, short stem and flag, above the
        // staff where no line crosses it.
        const int step = 10 + Random(3);
        const int32_t stemX = x + L * 82 / 100;
        Symbol(dc, ETruthKind::kGraceNote, 2, step, x, [&] {
          m_painter.DrawGraceNoteHeadAt(x, (0x8000 + step) | kRow, false);
          m_painter.DrawStemAt(stemX, 5, (0x8000 + step) | kRow, (0x8000 + step) | kRow, 5 * 256, true, 0, false);
        });
        x += 2 * L;
        DrawSignsNeighbour(dc, x, L);
      } else if (choice == 2) {
        const int code = Random(2) ? 6 : 8;  // segno, coda
        const int32_t fine = static_cast<int32_t>(static_cast<uint32_t>((0x8000 + 12) | kRow) << 8);
        Symbol(dc, ETruthKind::kJump, code, 12, x + L, [&] { m_painter.DrawJumpAt(x + L, fine, code); });
        x += 4 * L;
      } else {
        DrawSignsNeighbour(dc, x, L);
      }
    }
  }

  // A stemmed note whose stem ends at the fine position end.
  void StemmedNote(CDeviceContext& dc, int32_t x, int step, int duration, bool up, int64_t end, int32_t L) {
    const int32_t kRow = CScorePainter::kCurrentRow;
    const int32_t coarse = (0x8000 + step) | kRow;
    Symbol(dc, ETruthKind::kNoteHead, duration, step, x,
           [&] { m_painter.DrawNoteHeadAt(x, std::min(duration, 4), coarse, false, 0); });
    const int32_t stemX = up ? x + L * 117 / 100 : x;
    const auto length = static_cast<int32_t>(end - int64_t{256} * coarse);
    Symbol(dc, ETruthKind::kStem, std::max(0, duration - 4), step, stemX,
           [&] { m_painter.DrawStemAt(stemX, duration, coarse, coarse, length, false, 0, false); });
  }

  void DrawBeamedStave(CDeviceContext& dc, int i, int32_t L) {
    const int32_t width = kPageWidth - 2 * kMargin;
    const int32_t kRow = CScorePainter::kCurrentRow;
    static const char* const kWords[] = {"dolce", "legato", "sempre", "rit.", "cresc.", "dim."};
    int32_t x = BeginStave(dc, i, L);
    int sinceBar = 0;
    while (x < width - 14 * L) {
      if (sinceBar >= 3) {
        const int32_t at = x;
        BarlineSymbol(dc, 1, at);
        x += 2 * L;
        sinceBar = 0;
        continue;
      }
      ++sinceBar;
      if (Random(4) == 0) {
        const int32_t fine = static_cast<int32_t>(static_cast<uint32_t>((0x8000 - 8) | kRow) << 8);
        const char* word = kWords[Random(6)];
        Symbol(dc, ETruthKind::kText, 0, -8, x, [&] { m_painter.DrawExpressionAt(x, fine, word); });
      }
      const bool up = Random(2) == 0;
      const int count = Random(3) == 0 ? 1 : 2 + Random(3);
      int steps[4] = {};
      int highest = -100, lowest = 100;
      for (int k = 0; k < count; ++k) {
        steps[k] = up ? Random(5) : 4 + Random(5);
        highest = std::max(highest, steps[k]);
        lowest = std::min(lowest, steps[k]);
      }
      // Every stem of a group ends on the beam, seven steps from the
      // farthest head.
      const int endStep = up ? highest + 7 : lowest - 7;
      const int64_t end = int64_t{256} * ((0x8000 + endStep) | kRow);
      const int32_t pitch = 3 * L;
      for (int k = 0; k < count; ++k) StemmedNote(dc, x + k * pitch, steps[k], 4, up, end, L);
      if (count > 1) {
        const int32_t first = up ? x + L * 117 / 100 : x;
        const int32_t length = (count - 1) * pitch;
        const auto position = static_cast<int32_t>(up ? end : end + 187);
        m_painter.DrawBeams(1, length, 0, first, first, first + length, position, false, false);
      }
      x += count * pitch + L;
    }
  }

  // Groups of two to four stems: one beam line (eighths), two (sixteenths),
  // or one over all and a second over a run of them (both), level or
  // slanted. Each beam line is a symbol of its own.
  void DrawBeamGroupsStave(CDeviceContext& dc, int i, int32_t L) {
    const int32_t width = kPageWidth - 2 * kMargin;
    const int32_t kRow = CScorePainter::kCurrentRow;
    int32_t x = BeginStave(dc, i, L);
    int sinceBar = 0;
    while (x < width - 14 * L) {
      if (sinceBar >= 3) {
        const int32_t at = x;
        BarlineSymbol(dc, 1, at);
        x += 2 * L;
        sinceBar = 0;
        continue;
      }
      ++sinceBar;
      const bool up = Random(2) == 0;
      const int count = Random(5) == 0 ? 1 : 2 + Random(3);
      const int kind = count < 3 ? Random(2) : Random(3);  // eighths, sixteenths, both
      int steps[4] = {};
      int highest = -100, lowest = 100;
      for (int k = 0; k < count; ++k) {
        steps[k] = up ? Random(5) : 4 + Random(5);
        highest = std::max(highest, steps[k]);
        lowest = std::min(lowest, steps[k]);
      }
      // Up to two steps of slant; the stems keep at least seven steps to
      // their heads.
      const int32_t rise = count > 1 && Random(3) != 0 ? (Random(2) ? 1 : -1) * (128 + Random(384)) : 0;
      const int endStep = up ? highest + 7 : lowest - 7;
      int64_t base = int64_t{256} * ((0x8000 + endStep) | kRow);
      base += up ? std::max(0, -rise) : -std::max(0, rise);
      const int32_t pitch = 3 * L;
      const auto endAt = [&](int k) { return base + (count > 1 ? int64_t{rise} * k / (count - 1) : 0); };
      for (int k = 0; k < count; ++k) StemmedNote(dc, x + k * pitch, steps[k], 4, up, endAt(k), L);
      if (count > 1) {
        const int32_t first = up ? x + L * 117 / 100 : x;
        const int32_t length = (count - 1) * pitch;
        const auto line = [&](int level, int from, int to) {
          const int64_t at = up ? base - int64_t{375} * level : base + 187 + int64_t{375} * level;
          const auto position = static_cast<int32_t>(at);
          const int32_t clipLeft = first + from * pitch, clipRight = first + to * pitch;
          Symbol(dc, ETruthKind::kBeam, level, 0, first + length / 2 - L, [&] {
            m_painter.DrawBeam(length, rise, first, clipLeft, clipRight, position, false, false);
          });
        };
        line(0, 0, count - 1);
        if (kind == 1) line(1, 0, count - 1);
        if (kind == 2) {
          const int from = Random(2) ? 0 : 1;
          line(1, from, from == 0 ? count - 2 : count - 1);
        }
      }
      x += count * pitch + L;
    }
  }

  // What one drawing leaves on a scratch picture round x, in page pixels;
  // painting goes on on the page afterwards.
  struct TScratchInk {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> ink;
    const uint8_t* Row(int y) const { return ink.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
    bool Inked(int y) const { return std::memchr(Row(y), 1, static_cast<size_t>(width)) != nullptr; }
  };
  TScratchInk ScratchInk(CDeviceContext& page, int32_t x, const std::function<void()>& draw) {
    const TPainterRow* row = m_painter.GetCurrentRow();
    const int S = row->spacing;
    const int offset = Device(kPageOffset);
    TScratchInk out;
    out.left = m_painter.DeviceX(x) - offset - 6 * S;
    out.top = row->y - offset - 8 * S;
    out.width = 14 * S;
    out.height = 20 * S;
    CDeviceContext& scratch = SymbolScratch(out.left, out.top);
    m_painter.EndPaint();
    Begin(scratch);
    Row(m_rowIndex);
    draw();
    m_painter.EndPaint();
    out.ink.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    const CSurfacePixels pixels(scratch);
    const std::function<bool(COLORREF)> isInk = [](COLORREF c) { return Luma(c) < kThreshold; };
    CInkRowScan scan(pixels.Row(0)[0], out.width, isInk);
    for (int y = 0; y < out.height; ++y) {
      const uint32_t* source = pixels.Row(y);
      const int first = scan.First(source, 0, out.width);
      if (first == out.width) continue;
      const int last = scan.Last(source, first, out.width);
      uint8_t* ink = out.ink.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width);
      for (int px = first; px <= last; ++px) ink[px] = isInk(CSurfacePixels::ColourOf(source[px]));
    }
    Begin(page);
    Row(m_rowIndex);
    return out;
  }

  // The box, in page pixels, of the ink of a in rows top to bottom that b
  // (drawn at the same place) lacks.
  static TInkBox InkBoxOf(const TScratchInk& a, const TScratchInk* b, int top, int bottom) {
    TInkBox box{a.width, a.height, -1, -1};
    for (int y = top; y <= bottom; ++y) {
      if (!a.Inked(y)) continue;
      const uint8_t* inA = a.Row(y);
      const uint8_t* inB = b ? b->Row(y) : nullptr;
      for (int x = 0; x < a.width; ++x) {
        if (!inA[x] || (inB && inB[x])) continue;
        box.left = std::min(box.left, x), box.right = std::max(box.right, x);
        box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
      }
    }
    if (box.right < 0) return TInkBox{};
    box.left += a.left, box.right += a.left, box.top += a.top, box.bottom += a.top;
    return box;
  }

  // Flags are drawn with their stem: their box is what the stem with them
  // has that the same stem of a quarter lacks.
  void FlaggedStem(CDeviceContext& dc, int32_t stemX, int duration, int32_t bottom, int32_t top, int32_t length,
                   int step) {
    const int flags = std::max(0, duration - 4);
    Symbol(dc, ETruthKind::kStem, flags, step, stemX,
           [&] { m_painter.DrawStemAt(stemX, duration, bottom, top, length, false, 0, false); });
    if (flags == 0) return;
    const TScratchInk with =
        ScratchInk(dc, stemX, [&] { m_painter.DrawStemAt(stemX, duration, bottom, top, length, false, 0, false); });
    const TScratchInk without =
        ScratchInk(dc, stemX, [&] { m_painter.DrawStemAt(stemX, 4, bottom, top, length, false, 0, false); });
    const TInkBox box = InkBoxOf(with, &without, 0, with.height - 1);
    if (!box.Empty()) m_symbols.push_back({ETruthKind::kFlag, flags, 0, m_rowIndex, step, box});
  }

  // A chord's ledger lines are drawn at once; each band of rows with ink is
  // one line, its step the nearest line position's.
  void LedgerLines(CDeviceContext& dc, int32_t stemX, const int32_t (&ends)[4], int32_t bottom, int32_t top) {
    auto draw = [&] { m_painter.DrawLedgerLines(stemX, ends[0], ends[1], ends[2], ends[3], 0, bottom, top); };
    const TScratchInk lines = ScratchInk(dc, stemX, draw);
    draw();
    const int offset = Device(kPageOffset);
    for (int y = 0; y < lines.height;) {
      if (!lines.Inked(y)) {
        ++y;
        continue;
      }
      int end = y;
      while (end + 1 < lines.height && lines.Inked(end + 1)) ++end;
      const TInkBox box = InkBoxOf(lines, nullptr, y, end);
      int best = 0;
      double distance = 1e9;
      for (int p = -20; p <= 28; p += 2) {
        const double py = m_painter.PositionToYExact((0x8000 + p) | CScorePainter::kCurrentRow) - offset;
        if (std::abs(py - box.CentreY()) < distance) distance = std::abs(py - box.CentreY()), best = p;
      }
      m_symbols.push_back({ETruthKind::kLedgerLine, 0, 0, m_rowIndex, best, box});
      y = end + 1;
    }
  }

  // Chords of one to three heads, some a second apart on either side of the
  // stem, stems pointing into the staff as an engraver sets them, the
  // accidentals in columns leftwards so none touches another.
  void DrawChords(CDeviceContext& dc, int i, int32_t L) {
    const int32_t width = kPageWidth - 2 * kMargin;
    const int32_t kRow = CScorePainter::kCurrentRow;
    // Sharp, flat, natural, double sharp, double flat.
    static constexpr int kAccidentals[] = {0x80, 0x20, 0x08, 0xc0, 0x30};
    const int32_t w = L * 117 / 100;
    const int32_t bottomLine = 0x8000 | kRow;
    const int32_t topLine = 0x8008 | kRow;
    int32_t x = BeginStave(dc, i, L);
    while (x < width - 14 * L) {
      const int count = 1 + Random(3);
      std::vector<int> steps{-7 + Random(23)};
      for (int k = 1; k < count; ++k) {
        const int next = steps.back() + (Random(3) == 0 ? 1 : 2 + Random(3));
        if (next > 15) break;
        steps.push_back(next);
      }
      const int n = static_cast<int>(steps.size());
      const bool up = 2 * (steps.front() + steps.back()) < 16;
      // Which heads stand on the stem's other side: the upper of a second
      // over an up stem, the lower under a down stem.
      std::vector<bool> otherSide(static_cast<size_t>(n), false);
      if (up) {
        for (int k = 1; k < n; ++k) otherSide[k] = steps[k] - steps[k - 1] == 1 && !otherSide[k - 1];
      } else {
        for (int k = n - 2; k >= 0; --k) otherSide[k] = steps[k + 1] - steps[k] == 1 && !otherSide[k + 1];
      }
      bool left = false, right = false;
      for (int k = 0; k < n; ++k) (up != otherSide[k] ? left : right) = true;
      // Accidentals from the top down, each in the first column clear of it.
      std::vector<int> accidental(static_cast<size_t>(n), 0), column(static_cast<size_t>(n), -1);
      int columns = 0;
      for (int k = n - 1; k >= 0; --k) {
        if (Random(3) != 0) continue;
        accidental[k] = kAccidentals[Random(5)];
        for (int c = 0; column[k] < 0; ++c) {
          bool clear = true;
          for (int j = k + 1; j < n; ++j) clear = clear && !(column[j] == c && steps[j] - steps[k] < 6);
          if (clear) column[k] = c;
        }
        columns = std::max(columns, column[k] + 1);
      }
      const int32_t stemX = x + columns * 2 * L + (left ? w : 0);
      const int32_t headsLeft = left ? stemX - w : stemX;
      const int duration = 3 + Random(6);  // half to 64th
      for (int k = 0; k < n; ++k) {
        const int step = steps[k];
        const int32_t headX = up != otherSide[k] ? stemX - w : stemX;
        const int32_t coarse = (0x8000 + step) | kRow;
        Symbol(dc, ETruthKind::kNoteHead, duration, step, headX,
               [&] { m_painter.DrawNoteHeadAt(headX, std::min(duration, 4), coarse, false, 0); });
        if (accidental[k] == 0) continue;
        const int32_t at = headsLeft - L / 2 - column[k] * 2 * L;
        const int code = accidental[k];
        Symbol(dc, ETruthKind::kAccidental, code, step, at,
               [&] { m_painter.DrawNoteAccidentalAt(at, coarse, code); });
      }
      const int flags = std::max(0, duration - 4);
      // Each flag after the first lengthens the stem by a space, as an
      // engraver sets it, so that the flags stay clear of the heads' dots.
      const int32_t length = (7 + 2 * std::max(0, flags - 1)) * 256 * (up ? 1 : -1);
      FlaggedStem(dc, stemX, duration, (0x8000 + steps.front()) | kRow, (0x8000 + steps.back()) | kRow, length,
                  up ? steps.front() : steps.back());
      // A side without heads asks for no ledger line of its own.
      int32_t ends[4] = {bottomLine, topLine, bottomLine, topLine};
      bool headed[2] = {false, false};
      for (int k = 0; k < n; ++k) {
        const int s = up != otherSide[k] ? 0 : 1;
        int32_t* side = ends + 2 * s;
        const int32_t coarse = (0x8000 + steps[k]) | kRow;
        if (!headed[s]) side[0] = side[1] = coarse, headed[s] = true;
        side[0] = std::min(side[0], coarse), side[1] = std::max(side[1], coarse);
      }
      LedgerLines(dc, stemX, ends, bottomLine, topLine);
      const int dots = Random(3) == 0 ? 1 + Random(2) : 0;
      const int32_t dotX = stemX + w * 3 / 4 + (right ? w : 0);
      std::vector<int> spaces;
      for (int step : steps) spaces.push_back((step & 1) == 0 ? step + 1 : step);
      spaces.erase(std::unique(spaces.begin(), spaces.end()), spaces.end());
      for (int space : spaces) {
        const int32_t position = (0x8000 + space) | kRow;
        for (int j = 0; j < dots; ++j) {
          const int32_t at = dotX + j * 3 * L / 4;
          Symbol(dc, ETruthKind::kDot, 1, space, at, [&] { m_painter.DrawDotsAt(at, 1, 1, &position); });
        }
      }
      x = std::max(dotX + dots * L, stemX + (right ? w : 0) + (flags > 0 ? 3 * L / 2 : 0)) + 2 * L;
    }
  }

  // Single notes, each with one mark centred over its head as an engraver
  // sets it: the staccato about a space from the head's centre, the other
  // marks a space and a half, fermatas and ornaments clear of the staff and
  // the stem.
  void DrawArticulations(CDeviceContext& dc, int i, int32_t L) {
    const int32_t width = kPageWidth - 2 * kMargin;
    const int32_t kRow = CScorePainter::kCurrentRow;
    const int32_t w = L * 117 / 100;
    int32_t x = BeginStave(dc, i, L);
    while (x < width - 6 * L) {
      const int mark = Random(7);
      const int step = -2 + Random(13);
      const bool up = step < 4;
      StemmedNote(dc, x, step, 4 + Random(2), up, int64_t{256} * ((0x8000 + step + (up ? 7 : -7)) | kRow), L);
      // The record's byte and the painter's kind of each mark.
      static constexpr int kBytes[] = {0, 1, 2, 4, -1, 5, 6};
      uint8_t record[15] = {};
      int fermata = 0;
      bool above = !up;
      int at = 0;
      if (mark == kTruthFermata) {
        above = Random(2) == 0;
        fermata = above ? -1 : 1;
        const int far = up ? step + 7 : step;
        const int near = up ? step : step - 7;
        at = above ? std::max(far, 8) + 2 : std::min(near, 0) - 2;
      } else if (mark == kTruthMordent || mark == kTruthShortTrill) {
        above = true;
        at = std::max(up ? step + 10 : step + 3, 11);
      } else {
        // The painter lifts the staccato's dot a third of a space above its
        // place: one step above the head or three below leave it about a
        // space from the head's centre.
        at = step + (mark == kTruthStaccato ? (above ? 1 : -3) : (above ? 3 : -3));
      }
      if (kBytes[mark] >= 0) record[kBytes[mark]] = above ? 0xff : 1;
      const int32_t centre = x + w / 2;
      const int32_t position = (0x8000 + at) | kRow;
      // The painter puts a fermata below two steps under the place it is given.
      const int32_t below = mark == kTruthFermata ? position + 2 : position;
      m_secondCode = above ? 1 : -1;
      Symbol(dc, ETruthKind::kArticulation, mark, at, centre, [&] {
        m_painter.DrawArticulationsAt(centre, position, below, mark == kTruthFermata ? nullptr : record,
                                      fermata == 0 ? 0 : (above ? 0xff : 1));
      });
      m_secondCode = 0;
      x += 4 * L;
    }
  }

  // The symbols' boxes turned with the page about its centre.
  void TurnBoxes(double degrees) {
    const double radians = degrees * 3.14159265358979323846 / 180;
    const double s = std::sin(radians), c = std::cos(radians);
    const double cx = m_width / 2.0, cy = m_height / 2.0;
    auto move = [&](double x, double y, double& px, double& py) {
      px = cx + (x - cx) * c - (y - cy) * s;
      py = cy + (x - cx) * s + (y - cy) * c;
    };
    for (TTruthSymbol& symbol : m_symbols) {
      double xs[4], ys[4];
      const double bx[4] = {double(symbol.box.left), symbol.box.right + 1.0, double(symbol.box.left),
                            symbol.box.right + 1.0};
      const double by[4] = {double(symbol.box.top), double(symbol.box.top), symbol.box.bottom + 1.0,
                            symbol.box.bottom + 1.0};
      for (int k = 0; k < 4; ++k) move(bx[k], by[k], xs[k], ys[k]);
      symbol.box.left = static_cast<int>(std::floor(*std::min_element(xs, xs + 4)));
      symbol.box.right = static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))) - 1;
      symbol.box.top = static_cast<int>(std::floor(*std::min_element(ys, ys + 4)));
      symbol.box.bottom = static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))) - 1;
    }
  }

  // Bars of rests between barlines of every kind inside a stave: single,
  // double, final, repeat start, repeat end and both (the painter's kinds,
  // the symbol's code).
  void DrawBarlinesStave(CDeviceContext& dc, int i, int32_t L) {
    const int32_t width = kPageWidth - 2 * kMargin;
    const int32_t kRow = CScorePainter::kCurrentRow;
    int32_t x = BeginStave(dc, i, L) + 2 * L;
    int sinceBar = 0;
    while (x < width - 8 * L) {
      if (sinceBar >= 2 + Random(2)) {
        const int kind = 1 + Random(6);
        const int32_t at = x + 2 * L;
        BarlineSymbol(dc, kind, at);
        x = at + 4 * L;
        sinceBar = 0;
        continue;
      }
      ++sinceBar;
      const int code = 3 + Random(3);  // half to eighth
      Symbol(dc, ETruthKind::kRest, code, 4, x, [&] { m_painter.DrawRestAt(x, code, (0x8000 + 4) | kRow); });
      x += 3 * L;
    }
  }

  // Notes with stems up, two in three led by a grace note whose stem stands
  // a spacing left of the note's head.
  void DrawGraceNotesStave(CDeviceContext& dc, int i, int32_t L, bool wholeNotes) {
    const int32_t width = kPageWidth - 2 * kMargin;
    const int32_t kRow = CScorePainter::kCurrentRow;
    int32_t x = BeginStave(dc, i, L);
    int sinceBar = 0;
    while (x < width - 6 * L) {
      if (sinceBar >= 4) {
        const int32_t at = x;
        BarlineSymbol(dc, 1, at);
        x += 2 * L;
        sinceBar = 0;
        continue;
      }
      ++sinceBar;
      const int step = Random(7);
      if (Random(3) != 0) {
        const int graceStep = std::clamp(step + Random(5) - 2, 0, 8);
        const int32_t graceX = x - L * 182 / 100;
        const int32_t stemX = graceX + L * 82 / 100;
        Symbol(dc, ETruthKind::kGraceNote, 2, graceStep, graceX, [&] {
          m_painter.DrawGraceNoteHeadAt(graceX, (0x8000 + graceStep) | kRow, false);
          m_painter.DrawStemAt(stemX, 5, (0x8000 + graceStep) | kRow, (0x8000 + graceStep) | kRow, 5 * 256, true, 0,
                               false);
        });
      }
      const int duration = wholeNotes ? 2 : 3 + Random(2);
      Symbol(dc, ETruthKind::kNoteHead, duration, step, x,
             [&] { m_painter.DrawNoteHeadAt(x, std::min(duration, 4), (0x8000 + step) | kRow, false, 0); });
      if (wholeNotes) {
        x += 4 * L;
        continue;
      }
      const int32_t stemX = x + L * 117 / 100;
      Symbol(dc, ETruthKind::kStem, 0, step, stemX, [&] {
        m_painter.DrawStemAt(stemX, duration, (0x8000 + step) | kRow, (0x8000 + step) | kRow, 7 * 256, false, 0, false);
      });
      x += 4 * L;
    }
  }

  // A dynamics mark below the staff under every other note.
  void DrawDynamicsStave(CDeviceContext& dc, int i, int32_t L) {
    static constexpr int kKinds[] = {4, 5, 6, 7, 8, 9, 15, 11};
    const int32_t width = kPageWidth - 2 * kMargin;
    const int32_t kRow = CScorePainter::kCurrentRow;
    int32_t x = BeginStave(dc, i, L);
    while (x < width - 8 * L) {
      const int kind = kKinds[Random(8)];
      const int step = -6 - Random(2);
      const int32_t fine = static_cast<int32_t>(static_cast<uint32_t>((0x8000 + step) | kRow) << 8);
      m_secondCode = 0;
      Symbol(dc, ETruthKind::kDynamic, kind, step, x, [&] { DrawEngravedDynamic(x, fine, kind); });
      DrawSignsNeighbour(dc, x, L);
      x += L;
    }
  }


  // Printed music sets dynamics in the engraver's own heavy, wide letters,
  // not in a text face: the music font's dynamics glyphs, on the baseline
  // the painter gives its dynamics.
  void DrawEngravedDynamic(int32_t x, int32_t fine, int kind) {
    static constexpr std::pair<int, char32_t> kGlyphs[] = {{4, U'\uE52B'},  {5, U'\uE520'}, {6, U'\uE52C'},
                                                           {7, U'\uE52D'},  {8, U'\uE522'}, {9, U'\uE52F'},
                                                           {11, U'\uE536'}, {15, U'\uE534'}};
    CDeviceContext* dc = m_painter.GetDC();
    const auto glyph = std::find_if(std::begin(kGlyphs), std::end(kGlyphs), [kind](const auto& g) { return g.first == kind; });
    if (!dc || glyph == std::end(kGlyphs) || !RegisterMusicFont()) return;
    const int32_t S = m_painter.GetLineSpacing();
    TGfxFontSpec spec;
    spec.face = kMusicFaceName;
    spec.height = S * 480 / 75;
    const auto previous = dc->SelectFont(CGfxFont::Create(spec));
    const uint32_t align = dc->SetTextAlign(TA_BASELINE | TA_LEFT);
    dc->TextOut(m_painter.DeviceX(x), m_painter.FinePositionToY(fine) + S / 2, EncodeUtf8(glyph->second));
    dc->SetTextAlign(align);
    dc->SelectFont(previous);
  }

  // Pedal lines three spaces below the staff, hooks a spacing high, with
  // none to two notches between pieces of four to six spaces, one after
  // another along the stave; drawn as thick as the staff's lines.
  void DrawPedalLinesStave(CDeviceContext& dc, int i, int32_t L) {
    const int32_t width = kPageWidth - 2 * kMargin;
    const int32_t kRow = CScorePainter::kCurrentRow;
    const auto fine = [kRow](int step) { return static_cast<int32_t>(static_cast<uint32_t>((0x8000 + step) | kRow) << 8); };
    int32_t x = BeginStave(dc, i, L);
    while (true) {
      const int notches = Random(3);
      const int32_t piece = (4 + Random(3)) * L;
      const int32_t length = (notches + 1) * piece + notches * 2 * L;
      if (x + length > width - 2 * L) break;
      std::vector<int32_t> changes;
      for (int k = 0; k < notches; ++k) changes.push_back(piece + L + k * (piece + 2 * L));
      m_secondCode = notches > 0 ? m_painter.DeviceX(x + changes.front()) - Device(kPageOffset) : 0;
      const int32_t start = x;
      Symbol(dc, ETruthKind::kPedalLine, notches, -6, x + length / 2, [&] {
        m_painter.PushPen(0, std::max(2, Device(L) / 10), EPenStyle::kSolid);
        m_painter.DrawPedalLine(start, start, start + length, start + length, fine(-6), fine(-4), changes);
        m_painter.PopPen(1);
      });
      x += length + 2 * L;
    }
    m_secondCode = 0;
  }

  // Chords of two to four heads a third apart inside the staff, stems up
  // and down, two in three with an arpeggio just before their heads.
  void DrawArpeggiosStave(CDeviceContext& dc, int i, int32_t L) {
    const int32_t width = kPageWidth - 2 * kMargin;
    const int32_t kRow = CScorePainter::kCurrentRow;
    const auto fine = [kRow](int step) { return static_cast<int32_t>(static_cast<uint32_t>((0x8000 + step) | kRow) << 8); };
    int32_t x = BeginStave(dc, i, L) + 2 * L;
    while (x < width - 6 * L) {
      const int n = 2 + Random(3);
      std::vector<int> steps{Random(3)};
      for (int k = 1; k < n; ++k) steps.push_back(steps.back() + 2);
      const bool up = steps.front() + steps.back() < 8;
      if (Random(3) != 0) {
        const int32_t at = x - L / 4;
        Symbol(dc, ETruthKind::kArpeggio, n, steps.front(), at, [&] {
          m_painter.DrawArpeggio(at, nullptr, fine(steps.back() + 1), fine(steps.front() - 1), false);
        });
      }
      const int32_t stemX = up ? x + L * 117 / 100 : x;
      for (int step : steps) {
        Symbol(dc, ETruthKind::kNoteHead, 4, step, x,
               [&] { m_painter.DrawNoteHeadAt(x, 4, (0x8000 + step) | kRow, false, 0); });
      }
      Symbol(dc, ETruthKind::kStem, 0, up ? steps.front() : steps.back(), stemX, [&] {
        m_painter.DrawStemAt(stemX, 4, (0x8000 + steps.front()) | kRow, (0x8000 + steps.back()) | kRow,
                             (up ? 7 : -7) * 256, false, 0, false);
      });
      x += 5 * L;
    }
  }


  // A clef of the four with the line it sits on, a key of a random count
  // and kind, then music.
  void DrawKeySignatureStave(CDeviceContext& dc, int i, int32_t L) {
    struct TClefChoice {
      int code;   // the localisers' clef code
      int glyph;  // the painter's
      int line;   // step of the clef's line above the bottom line
    };
    static constexpr TClefChoice kClefs[] = {{1, 1, 2}, {2, 2, 6}, {4, 4, 4}, {5, 4, 6}};
    // Where the score puts a key's signs, steps above the bottom line.
    static constexpr int kSharpSteps[4][7] = {
        {8, 5, 9, 6, 3, 7, 4}, {6, 3, 7, 4, 1, 5, 2}, {7, 4, 8, 5, 9, 6, 3}, {2, 6, 3, 7, 4, 8, 5}};
    static constexpr int kFlatSteps[4][7] = {
        {4, 7, 3, 6, 2, 5, 1}, {2, 5, 1, 4, 0, 3, -1}, {3, 6, 2, 5, 1, 4, 0}, {5, 8, 4, 7, 3, 6, 2}};
    const int32_t width = kPageWidth - 2 * kMargin;
    const int32_t kRow = CScorePainter::kCurrentRow;
    m_rowIndex = i;
    Row(i);
    m_painter.DrawMeasureStaff(5, 0x8000 | kRow, 0, width, false, false, false, false);
    const TPainterRow* row = m_painter.GetCurrentRow();
    const int offset = Device(kPageOffset);
    m_staves.push_back(
        {row->y - offset, row->spacing, m_painter.DeviceX(0) - offset, m_painter.DeviceX(width) - offset});
    const int c = Random(4);
    const TClefChoice& clef = kClefs[c];
    int32_t x = L / 2;
    Symbol(dc, ETruthKind::kClef, clef.code, clef.line, x,
           [&] { m_painter.DrawClefAt(clef.glyph, x, (0x8000 + clef.line) | kRow, false); });
    const int count = Random(8);
    const int flat = Random(2);
    std::vector<int32_t> positions;
    for (int k = 0; k < count; ++k) positions.push_back((0x8000 + (flat ? kFlatSteps : kSharpSteps)[c][k]) | kRow);
    const int32_t keyX = x + 3 * L;
    m_secondCode = flat;
    const size_t before = m_symbols.size();
    Symbol(dc, ETruthKind::kKeySignature, count, 0, keyX, [&] {
      m_painter.DrawKeySignatureAt(keyX, flat ? 0x20 : 0x80, 0, nullptr, count, positions.data());
    });
    // A key of no signs leaves no ink, and is still a key of the stave.
    if (m_symbols.size() == before) m_symbols.push_back({ETruthKind::kKeySignature, count, flat, i, 0, TInkBox{}});
    m_secondCode = 0;
    x = keyX + (count + 2) * L;
    int sinceBar = 0;
    while (x < width - 6 * L) {
      if (sinceBar >= 4) {
        BarlineSymbol(dc, 1, x);
        x += 2 * L;
        sinceBar = 0;
        continue;
      }
      ++sinceBar;
      if (Random(5) == 0) {
        Symbol(dc, ETruthKind::kRest, 4, 4, x, [&] { m_painter.DrawRestAt(x, 4, (0x8000 + 4) | kRow); });
        x += 3 * L;
        continue;
      }
      const int step = Random(9);
      if (Random(4) == 0) {
        static constexpr int kAccidentals[] = {0x80, 0x20, 0x08};
        const int code = kAccidentals[Random(3)];
        Symbol(dc, ETruthKind::kAccidental, code, step, x + L,
               [&] { m_painter.DrawNoteAccidentalAt(x + L, (0x8000 + step) | kRow, code); });
        x += 3 * L / 2;
      }
      const int duration = 3 + Random(3);  // half to eighth
      Symbol(dc, ETruthKind::kNoteHead, duration, step, x,
             [&] { m_painter.DrawNoteHeadAt(x, std::min(duration, 4), (0x8000 + step) | kRow, false, 0); });
      const bool up = step < 4;
      const int32_t stemX = up ? x + L * 117 / 100 : x;
      Symbol(dc, ETruthKind::kStem, std::max(0, duration - 4), step, stemX, [&] {
        m_painter.DrawStemAt(stemX, duration, (0x8000 + step) | kRow, (0x8000 + step) | kRow, (up ? 7 : -7) * 256,
                             false, 0, false);
      });
      x += 4 * L;
    }
  }


  // The key after the clef, the time signature, then a measure of notes, a
  // multi-measure rest between barlines and more notes.
  void DrawTimeSignaturesStave(CDeviceContext& dc, int i, int32_t L) {
    const int32_t width = kPageWidth - 2 * kMargin;
    const int32_t kRow = CScorePainter::kCurrentRow;
    int32_t x = BeginStave(dc, i, L);
    const int keyKind = Random(3);
    if (keyKind != 0) {
      static constexpr int kSharpSteps[] = {8, 5, 9};
      static constexpr int kFlatSteps[] = {4, 7, 3};
      const int count = 1 + Random(3);
      int32_t positions[3];
      for (int k = 0; k < count; ++k) {
        positions[k] = (0x8000 + (keyKind == 1 ? kSharpSteps[k] : kFlatSteps[k])) | kRow;
      }
      m_painter.DrawKeySignatureAt(x, keyKind == 1 ? 0x80 : 0x20, 0, nullptr, count, positions);
      x += (count + 1) * L;
    }
    // Numerator and denominator; 0 over 4 is common time, 0 over 2 cut time.
    static constexpr int kSignatures[][2] = {{2, 4}, {3, 4}, {4, 4}, {6, 8}, {12, 8}, {3, 8}, {5, 4}, {2, 2},
                                             {0, 4}, {0, 2}};
    const auto& signature = kSignatures[Random(10)];
    const int numerator = signature[0] ? signature[0] : signature[1];
    const int denominator = signature[0] ? signature[1] : 0;
    // The painter centres the figures near x: engravers leave about a space
    // between the key (or the clef) and the time signature, and a figure of
    // two digits never reaches over the key. What follows keeps its place.
    const int32_t at = x + 3 * L / 4 + (numerator > 9 ? 2 * L / 3 : 0);
    m_secondCode = denominator;
    Symbol(dc, ETruthKind::kTimeSignature, numerator, 4, at,
           [&] { m_painter.DrawTimeSignatureAt(at, numerator, denominator, false); });
    m_secondCode = 0;
    x += (numerator > 9 ? 5 : 4) * L;
    const int restAfter = 1 + Random(2);
    int measure = 0;
    int sinceBar = 0;
    while (x < width - 8 * L) {
      if (sinceBar >= 3) {
        BarlineSymbol(dc, 1, x);
        x += 2 * L;
        sinceBar = 0;
        if (++measure == restAfter) {
          const int count = 2 + Random(18);
          const int32_t at = x + 3 * L;
          Symbol(dc, ETruthKind::kMultiRest, count, 4, at, [&] { m_painter.DrawMultiRestAt(at, count); });
          x += 7 * L;
          BarlineSymbol(dc, 1, x);
          x += 2 * L;
        }
        continue;
      }
      ++sinceBar;
      QuarterNote(dc, x, Random(9), L);
      x += 4 * L;
    }
  }

  // A quarter note at x, its stem away from the middle line.
  void QuarterNote(CDeviceContext& dc, int32_t x, int step, int32_t L) {
    const int32_t kRow = CScorePainter::kCurrentRow;
    Symbol(dc, ETruthKind::kNoteHead, 4, step, x,
           [&] { m_painter.DrawNoteHeadAt(x, 4, (0x8000 + step) | kRow, false, 0); });
    const bool up = step < 4;
    const int32_t stemX = up ? x + L * 117 / 100 : x;
    Symbol(dc, ETruthKind::kStem, 0, step, stemX, [&] {
      m_painter.DrawStemAt(stemX, 4, (0x8000 + step) | kRow, (0x8000 + step) | kRow, (up ? 7 : -7) * 256, false, 0,
                           false);
    });
  }

  // An octave line with its figure from x to xEnd, its box found as a
  // symbol's is, on a scratch picture wide enough for the whole line. With
  // hookSteps the end hook is that many half spaces long, as engravers
  // mostly set it (the painter's is one); the symbol's second holds it.
  void OctaveLineSymbol(CDeviceContext& page, bool above, int32_t x, int32_t xEnd, int hookSteps = 0) {
    const int S = m_painter.GetCurrentRow()->spacing;
    const int step = above ? 14 : -6;
    const auto position =
        static_cast<int32_t>(static_cast<uint32_t>((0x8000 + step) | CScorePainter::kCurrentRow) << 8);
    const auto draw = [&] {
      m_painter.DrawOctaveLine(true, x, x, xEnd, xEnd, above, position);
      if (hookSteps > 0) {
        // The painter's hook points away from the stave, up below it.
        const int32_t sign = step < 4 ? 1 : -1;
        CDeviceContext& dc = *m_painter.GetDC();
        const TGfxPen previous = dc.SelectPen({0, std::max(2, S / 8), EPenStyle::kSolid});
        dc.MoveTo(m_painter.DeviceX(xEnd), m_painter.FinePositionToY(position));
        dc.LineTo(m_painter.DeviceX(xEnd), m_painter.FinePositionToY(position + sign * hookSteps * 256));
        dc.SelectPen(previous);
      }
    };
    SpanningSymbol(page, ETruthKind::kOctaveLine, above ? 1 : -1, hookSteps, x, xEnd, draw, step);
  }

  void DrawOctaveLinesStave(CDeviceContext& dc, int i, int32_t L) {
    const int32_t width = kPageWidth - 2 * kMargin;
    int32_t x = BeginStave(dc, i, L) + 2 * L;
    int32_t lineEnd = 0;
    int sinceBar = 0;
    int lines = 0;
    while (x < width - 8 * L) {
      if (sinceBar >= 4) {
        BarlineSymbol(dc, 1, x);
        x += 2 * L;
        sinceBar = 0;
        continue;
      }
      ++sinceBar;
      if (lines < 2 && x > lineEnd + 4 * L && x < width - 24 * L && Random(3) == 0) {
        const int32_t end = x + (12 + Random(8)) * L;
        // The painter's hook, or an engraver's of one or one and a half spaces.
        static constexpr int kHookSteps[] = {0, 2, 3};
        OctaveLineSymbol(dc, Random(2) == 0, x, end, kHookSteps[Random(3)]);
        lineEnd = end;
        ++lines;
      }
      QuarterNote(dc, x, Random(9), L);
      x += 4 * L;
    }
  }


  void DrawClefsStave(CDeviceContext& dc, int i, int32_t L) {
    static constexpr int kStarts[] = {1, 2, 4, 5, 10};
    static constexpr int kChanges[] = {1, 2, 4};
    const int32_t width = kPageWidth - 2 * kMargin;
    const int32_t kRow = CScorePainter::kCurrentRow;
    int clef = kStarts[(i + Random(5)) % 5];
    int32_t x = BeginStave(dc, i, L, clef);
    int sinceBar = 0;
    while (x < width - 8 * L) {
      if (sinceBar >= 3 + Random(2)) {
        if (Random(3) == 0) {
          int k = Random(3);
          if (kChanges[k] == clef) k = (k + 1) % 3;
          clef = kChanges[k];
          m_secondCode = 1;
          ClefSymbol(dc, clef, x);
          m_secondCode = 0;
          x += 4 * L;
        }
        BarlineSymbol(dc, 1, x);
        x += 2 * L;
        sinceBar = 0;
        continue;
      }
      ++sinceBar;
      const int step = Random(9);
      const int duration = 3 + Random(2);
      Symbol(dc, ETruthKind::kNoteHead, duration, step, x,
             [&] { m_painter.DrawNoteHeadAt(x, duration, (0x8000 + step) | kRow, false, 0); });
      const bool up = step < 4;
      const int32_t stemX = up ? x + L * 117 / 100 : x;
      Symbol(dc, ETruthKind::kStem, 0, step, stemX, [&] {
        m_painter.DrawStemAt(stemX, duration, (0x8000 + step) | kRow, (0x8000 + step) | kRow, (up ? 7 : -7) * 256,
                             false, 0, false);
      });
      x += 4 * L;
    }
  }

  // A tie or slur from the head at x1 to the head at x2 (steps s1 and s2),
  // over the heads (above) or under them, its box found on a scratch
  // picture as wide as the arc.
  void ArcSymbol(CDeviceContext& page, bool slur, bool above, int32_t x1, int s1, int32_t x2, int s2, int bow,
                 int32_t L) {
    const int32_t kRow = CScorePainter::kCurrentRow;
    const TPainterRow* row = m_painter.GetCurrentRow();
    const int S = row->spacing;
    const int offset = Device(kPageOffset);
    const int left = m_painter.DeviceX(x1) - offset - 2 * S;
    const int top = row->y - offset - 8 * S;
    const int width = m_painter.DeviceX(x2) - m_painter.DeviceX(x1) + 6 * S;
    // Fine positions: 256 a step, upwards; the ends a step and a half
    // beyond the heads' centres.
    const int sign = above ? 1 : -1;
    const auto fine = [&](int step) {
      return static_cast<int32_t>(static_cast<uint32_t>((0x8000 + step) | kRow) << 8) + sign * 384;
    };
    const int32_t start = x1 + L * 8 / 10, end = x2 + L * 3 / 10;
    const int32_t length = end - start;
    const int32_t y1 = fine(s1), y2 = fine(s2);
    const int32_t lift = sign * (bow + 256 * std::abs(s1 - s2) / 2);
    const TGfxPoint points[4] = {
        {start, y1}, {start + length / 4, y1 + lift}, {end - length / 4, y2 + lift}, {end, y2}};
    const auto draw = [&] { m_painter.DrawSlurOrTie(points, start - L, end + L); };
    {
      CDeviceContext scratch(width, 20 * S);
      scratch.SetViewportOrg({-(left + offset), -(top + offset)});
      const TInkBox box = InkBoxAlone(scratch, left, top, draw);
      if (!box.Empty()) m_symbols.push_back({ETruthKind::kArc, slur ? 1 : 0, sign, m_rowIndex, s1, box});
    }
    Begin(page);
    Row(m_rowIndex);
    draw();
  }

  void DrawArcsStave(CDeviceContext& dc, int i, int32_t L) {
    const int32_t width = kPageWidth - 2 * kMargin;
    int32_t x = BeginStave(dc, i, L) + 2 * L;
    int sinceBar = 0;
    const auto bar = [&] {
      BarlineSymbol(dc, 1, x);
      x += 2 * L;
      sinceBar = 0;
    };
    while (x < width - 14 * L) {
      if (sinceBar >= 4) bar();
      // Stems up below the middle line: their arcs go under the heads.
      const bool low = Random(2) == 0;
      const auto pick = [&] { return low ? Random(4) : 4 + Random(5); };
      if (Random(2) == 0) {
        const int step = pick();
        const int32_t first = x;
        QuarterNote(dc, x, step, L);
        x += 4 * L;
        ++sinceBar;
        if (sinceBar >= 4 || Random(3) == 0) bar();
        QuarterNote(dc, x, step, L);
        ArcSymbol(dc, false, !low, first, step, x, step, 256 + 128 * Random(2), L);
        x += 4 * L;
        ++sinceBar;
      } else {
        const int count = std::min(2 + Random(3), 5 - std::min(sinceBar, 3));
        const int32_t first = x;
        const int firstStep = pick();
        int step = firstStep;
        for (int k = 0; k < count; ++k) {
          if (k > 0) step = std::clamp(firstStep + Random(3) - 1, low ? 0 : 4, low ? 3 : 8);
          QuarterNote(dc, x, step, L);
          if (k + 1 < count) x += 4 * L;
        }
        ArcSymbol(dc, true, !low, first, firstStep, x, step, 512 + 128 * Random(3), L);
        x += 4 * L;
        sinceBar += count;
      }
    }
  }

  // The painter's percussion clef sets its bars a quarter of a space apart,
  // where printed music leaves about half a space between them: the bars
  // here are drawn as printers set them, a little thicker or thinner and
  // further apart or nearer from stave to stave.
  void DrawPercussionClefsStave(CDeviceContext& dc, int i, int32_t L) {
    m_rowIndex = i;
    Row(i);
    const int32_t width = kPageWidth - 2 * kMargin;
    m_painter.DrawMeasureStaff(5, 0x8000 | CScorePainter::kCurrentRow, 0, width, false, false, false, false);
    const TPainterRow* row = m_painter.GetCurrentRow();
    const int offset = Device(kPageOffset);
    m_staves.push_back(
        {row->y - offset, row->spacing, m_painter.DeviceX(0) - offset, m_painter.DeviceX(width) - offset});
    const int S = row->spacing;
    const int bar = S * (35 + 5 * Random(3)) / 100;
    const int gap = S * (45 + 5 * Random(3)) / 100;
    int32_t x = L / 2;
    Symbol(dc, ETruthKind::kClef, 10, 4, x, [&] {
      CDeviceContext* target = m_painter.GetDC();
      const TPainterRow* r = m_painter.GetCurrentRow();
      const int left = m_painter.DeviceX(x), top = r->y + S, bottom = r->y + 3 * S + std::max(1, S / 10);
      target->FillSolidRect({left, top, left + bar, bottom}, 0);
      target->FillSolidRect({left + bar + gap, top, left + 2 * bar + gap, bottom}, 0);
    });
    x += 4 * L;
    int sinceBar = 0;
    while (x < width - 6 * L) {
      if (sinceBar >= 3 + Random(2)) {
        BarlineSymbol(dc, 1, x);
        x += 2 * L;
        sinceBar = 0;
        continue;
      }
      ++sinceBar;
      QuarterNote(dc, x, Random(9), L);
      x += 4 * L;
    }
  }

  // A mark spanning x1 to x2 on the current row, its box found on a scratch
  // picture as wide as the mark.
  void SpanningSymbol(CDeviceContext& page, ETruthKind kind, int code, int second, int32_t x1, int32_t x2,
                      const std::function<void()>& draw, int step = 0) {
    const TPainterRow* row = m_painter.GetCurrentRow();
    const int S = row->spacing;
    const int offset = Device(kPageOffset);
    const int left = m_painter.DeviceX(x1) - offset - 2 * S;
    const int top = row->y - offset - 8 * S;
    const int width = m_painter.DeviceX(x2) - m_painter.DeviceX(x1) + 6 * S;
    {
      CDeviceContext scratch(width, 20 * S);
      scratch.SetViewportOrg({-(left + offset), -(top + offset)});
      const TInkBox box = InkBoxAlone(scratch, left, top, draw);
      if (!box.Empty()) m_symbols.push_back({kind, code, second, m_rowIndex, step, box});
    }
    Begin(page);
    Row(m_rowIndex);
    draw();
  }

  // Quarter notes in bars of four; answers the x of every barline drawn.
  std::vector<int32_t> QuarterBars(CDeviceContext& dc, int32_t x, int32_t L, const std::function<int()>& step) {
    const int32_t width = kPageWidth - 2 * kMargin;
    std::vector<int32_t> bars;
    for (int k = 0; x < width - 8 * L; ++k) {
      if (k > 0 && k % 4 == 0) {
        BarlineSymbol(dc, 1, x);
        bars.push_back(x);
        x += 2 * L;
      }
      QuarterNote(dc, x, step(), L);
      x += 4 * L;
    }
    return bars;
  }

  void DrawHairpinsStave(CDeviceContext& dc, int i, int32_t L) { HairpinsStave(dc, i, L, false); }

  // The painter's hairpins are drawn with a pen of a tenth of a space;
  // printed editions set their legs heavier, at 0.15 to 0.2 of a space, so
  // that a leg crosses each row for half as long again or twice as long.
  void DrawEngravedHairpinsStave(CDeviceContext& dc, int i, int32_t L) { HairpinsStave(dc, i, L, true); }

  void HairpinsStave(CDeviceContext& dc, int i, int32_t L, bool engraved) {
    const int32_t kRow = CScorePainter::kCurrentRow;
    const int32_t first = BeginStave(dc, i, L) + 2 * L;
    // Below the staff over stems up, above it over stems down.
    const bool above = Random(3) == 0;
    QuarterBars(dc, first, L, [&] { return above ? 5 + Random(4) : Random(4); });
    const int32_t width = kPageWidth - 2 * kMargin;
    for (int32_t x = first + (1 + Random(3)) * L; x < width - 16 * L;) {
      const int32_t end = std::min(x + (10 + Random(14)) * L, width - 6 * L);
      const bool crescendo = Random(2) == 0;
      // The score's opening of two spaces, or a narrower one an editor set;
      // engravers seldom open a short hairpin that wide and mostly set one
      // of about a space, whose legs the band scan meets as longer runs.
      static constexpr int32_t kOpenings[] = {512, 384, 256};
      const int32_t opening = kOpenings[Random(3)];
      const int penTwentieths = engraved ? 3 + Random(2) : 0;
      const int step = above ? 13 : -5;
      const auto base = static_cast<int32_t>(static_cast<uint32_t>((0x8000 + step) | kRow) << 8);
      SpanningSymbol(dc, ETruthKind::kHairpin, crescendo ? 1 : 0, above ? 1 : -1, x, end, [&] {
        if (engraved) {
          EngravedHairpin(x, end, crescendo, base + opening, base - opening, penTwentieths);
        } else {
          m_painter.DrawHairpin(x, x, end, end, crescendo, base + opening, base - opening);
        }
      });
      x = end + (3 + Random(8)) * L;
    }
  }

  void EngravedHairpin(int32_t x, int32_t end, bool crescendo, int32_t upperPos, int32_t lowerPos, int penTwentieths) {
    const int S = m_painter.GetCurrentRow()->spacing;
    const int32_t upper = m_painter.FinePositionToY(upperPos);
    const int32_t lower = m_painter.FinePositionToY(lowerPos);
    const int32_t open = m_painter.DeviceX(crescendo ? end : x);
    const int32_t closed = m_painter.DeviceX(crescendo ? x : end);
    CDeviceContext& target = *m_painter.GetDC();
    const TGfxPen previous = target.SelectPen({0, std::max(2, (S * penTwentieths + 10) / 20), EPenStyle::kSolid});
    target.MoveTo(open, upper);
    target.LineTo(closed, (upper + lower) / 2);
    target.LineTo(open, lower);
    target.SelectPen(previous);
  }

  void DrawEndingsStave(CDeviceContext& dc, int i, int32_t L) {
    static constexpr uint32_t kPasses[] = {1, 2, 3, 4};
    const std::vector<int32_t> bars = QuarterBars(dc, BeginStave(dc, i, L) + 2 * L, L, [&] { return Random(9); });
    for (size_t k = 0; k + 1 < bars.size(); ++k) {
      if (Random(2) == 0) continue;
      const uint32_t passes = kPasses[Random(4)];
      const bool closed = Random(2) == 0;
      const int32_t x1 = bars[k], x2 = bars[k + 1];
      SpanningSymbol(dc, ETruthKind::kEnding, static_cast<int>(passes), closed ? 1 : 0, x1, x2, [&] {
        // The painter sets the number, the hook and a short stretch of the
        // line at the barline; engravers run the line on over the measure
        // to the next barline, where a closed ending hooks down again.
        m_painter.PushOrigin();
        m_painter.m_originX += x1;
        m_painter.DrawVolta(false, false, passes, false);
        m_painter.PopOrigin();
        if (closed) {
          m_painter.PushOrigin();
          m_painter.m_originX += x2;
          m_painter.DrawVolta(false, false, 0, true);
          m_painter.PopOrigin();
        }
        const TPainterRow* row = m_painter.GetCurrentRow();
        const int32_t S = row->spacing;
        const int32_t t = std::max(1, static_cast<int32_t>(m_zoom * 91 / 100));
        const int32_t high = (4 * row->y - 17 * S) / 4;
        const int32_t from = m_painter.DeviceX(x1);
        const int32_t to = closed ? m_painter.DeviceX(x2) - std::max(1, static_cast<int32_t>(m_zoom * 182 / 100)) + t
                                  : m_painter.DeviceX(x2) - S;
        m_painter.GetDC()->PatBlt({from, high, to, high + t});
      });
    }
  }

  // Three notes and their triplet: beamed eighths with the number on the
  // beam's side (the score's bracket style "none"), or quarters under a
  // bracket. The painter sets a bracket's number between its hooks when
  // the score asks for it inside; engravers usually break the bracket for
  // the number, drawn here as two clipped brackets and the number centred
  // on their line.
  void TupletGroup(CDeviceContext& dc, int32_t x, int form, bool up, int32_t L) {
    const int32_t kRow = CScorePainter::kCurrentRow;
    const auto fine = [](int step) {
      return static_cast<int32_t>(static_cast<uint32_t>((0x8000 + step) | CScorePainter::kCurrentRow) << 8);
    };
    const int32_t pitch = form == 0 ? 3 * L : 4 * L;
    int steps[3] = {};
    int highest = -100, lowest = 100;
    for (int& step : steps) {
      step = up ? Random(4) : 4 + Random(5);
      highest = std::max(highest, step);
      lowest = std::min(lowest, step);
    }
    const int endStep = up ? highest + 7 : lowest - 7;
    const int64_t base = int64_t{256} * ((0x8000 + endStep) | kRow);
    for (int k = 0; k < 3; ++k) {
      if (form == 0) {
        StemmedNote(dc, x + k * pitch, steps[k], 4, up, base, L);
      } else {
        QuarterNote(dc, x + k * pitch, steps[k], L);
      }
    }
    const int32_t head = L * 117 / 100;
    const int32_t first = x, last = x + 2 * pitch + head;
    const int32_t middle = (first + last) / 2;
    // Above the notes when their stems point up, the hooks toward them.
    const bool above = up;
    m_secondCode = above ? 1 : -1;
    if (form == 0) {
      const int32_t stemLeft = up ? x + head : x;
      const auto position = static_cast<int32_t>(up ? base : base + 187);
      Symbol(dc, ETruthKind::kBeam, 0, 0, middle, [&] {
        m_painter.DrawBeam(2 * pitch, 0, stemLeft, stemLeft, stemLeft + 2 * pitch, position, false, false);
      });
      const int32_t at = static_cast<int32_t>(up ? base + 256 : base - 256);
      Symbol(dc, ETruthKind::kTuplet, 3, 0, middle,
             [&] { m_painter.DrawTupletBracket(first, at, first, last, last, at, "3", 3, false, false); });
    } else {
      // Quarters keep their stems seven steps long.
      const int stemEnd = endStep;
      const int32_t line = fine(up ? stemEnd + (form == 1 ? 5 : 3) : stemEnd - (form == 1 ? 5 : 3));
      if (form == 1) {
        Symbol(dc, ETruthKind::kTuplet, 3, 0, middle,
               [&] { m_painter.DrawTupletBracket(first, line, first, last, last, line, "3", 0, false, true); });
      } else {
        // The number's middle on the line: 1.2 spaces from where the
        // painter hangs or stands it.
        const int32_t number = above ? line - 614 : line + 614;
        Symbol(dc, ETruthKind::kTuplet, 3, 0, middle, [&] {
          m_painter.DrawTupletBracket(first, line, first, middle - L, last, line, "", 0, false, false);
          m_painter.DrawTupletBracket(first, line, middle + L, last, last, line, "", 0, false, false);
          m_painter.DrawTupletBracket(first, number, first, last, last, number, "3", 3, false, false);
        });
      }
    }
    m_secondCode = 0;
  }

  void DrawTupletsStave(CDeviceContext& dc, int i, int32_t L) {
    const int32_t width = kPageWidth - 2 * kMargin;
    int32_t x = BeginStave(dc, i, L) + 2 * L;
    int sinceBar = 0;
    while (x < width - 14 * L) {
      if (sinceBar >= 2) {
        BarlineSymbol(dc, 1, x);
        x += 3 * L;
        sinceBar = 0;
        continue;
      }
      ++sinceBar;
      const int form = Random(3);
      TupletGroup(dc, x, form, Random(2) == 0, L);
      x += (form == 0 ? 6 : 8) * L + 4 * L;
    }
  }

  // One note of the stems-to-the-top-line staves: heads at the steps, the
  // stem on the heads' right for stems up, on their left for stems down.
  void TopLineNote(CDeviceContext& dc, int32_t x, int duration, const std::vector<int>& steps, bool up, int32_t L) {
    const int32_t kRow = CScorePainter::kCurrentRow;
    for (int step : steps) {
      Symbol(dc, ETruthKind::kNoteHead, duration, step, x,
             [&] { m_painter.DrawNoteHeadAt(x, duration, (0x8000 + step) | kRow, false, 0); });
    }
    const int32_t stemX = up ? x + L * 117 / 100 : x;
    const int32_t bottom = (0x8000 + steps.front()) | kRow;
    const int32_t top = (0x8000 + steps.back()) | kRow;
    Symbol(dc, ETruthKind::kStem, 0, up ? steps.front() : steps.back(), stemX,
           [&] { m_painter.DrawStemAt(stemX, duration, bottom, top, (up ? 7 : -7) * 256, false, 0, false); });
  }
  void DrawTopLineStemsStave(CDeviceContext& dc, int i, int32_t L) {
    const int32_t width = kPageWidth - 2 * kMargin;
    const int32_t headWidth = L * 117 / 100;
    int32_t x = BeginStave(dc, i, L) + L;
    while (x < width - 24 * L) {
      BarlineSymbol(dc, 1, x);
      x += L + L / 4;
      TopLineNote(dc, x, 4, {1}, true, L);
      TopLineNote(dc, x + 3 * L, 4, {0}, true, L);
      TopLineNote(dc, x + 6 * L, 3, {1}, true, L);
      TopLineNote(dc, x + 9 * L, 4, {0, 2}, true, L);
      TopLineNote(dc, x + 12 * L, 4, {7}, false, L);
      TopLineNote(dc, x + 15 * L, 3, {7}, false, L);
      TopLineNote(dc, x + 18 * L, 4, {7}, false, L);
      x += 18 * L + headWidth + L;
    }
    BarlineSymbol(dc, 1, x);
  }

  // Ped signs and stars of the painter, printed stars and, to be told
  // apart from them, time signatures, each three to five spaces apart.
  void DrawPedalMarksStave(CDeviceContext& dc, int i, int32_t L) {
    const int32_t width = kPageWidth - 2 * kMargin;
    const int32_t kRow = CScorePainter::kCurrentRow;
    const int32_t fine = static_cast<int32_t>(static_cast<uint32_t>((0x8000 - 5) | kRow) << 8);
    int32_t x = BeginStave(dc, i, L);
    while (x < width - 6 * L) {
      const int choice = Random(4);
      if (choice == 3) {
        const int numerator = 2 + Random(7);
        m_secondCode = 4;
        Symbol(dc, ETruthKind::kTimeSignature, numerator, 4, x,
               [&] { m_painter.DrawTimeSignatureAt(x, numerator, 4, false); });
      } else if (choice == 2) {
        m_secondCode = 1;
        Symbol(dc, ETruthKind::kPedalMark, 2, -5, x, [&] { DrawPrintedPedalStar(x, fine); });
      } else {
        m_secondCode = 0;
        Symbol(dc, ETruthKind::kPedalMark, choice + 1, -5, x, [&] { m_painter.DrawPedalMarkAt(x, fine, choice + 1); });
      }
      x += (choice == 0 ? 5 : 3) * L;
    }
    m_secondCode = 0;
  }

  // The release star as many editions print it: eight teardrop petals,
  // widest near their round tips, about a solid centre, 1.7 spaces across
  // and standing on the baseline the painter gives its pedal marks. The
  // music font's star sets small knobs on thin stems about a hollow ring.
  void DrawPrintedPedalStar(int32_t x, int32_t fine) {
    CDeviceContext* target = m_painter.GetDC();
    const TPainterRow* row = m_painter.GetCurrentRow();
    if (!target || !row) return;
    const double S = row->spacing;
    const double R = 0.85 * S;
    const double cx = m_painter.DeviceX(x) + R;
    const double cy = m_painter.FinePositionToY(fine) - R;
    const double half = 0.225 * R;  // a petal's greatest half-width
    const TGfxBrush brush = target->SelectBrush({0, false});
    const TGfxPen pen = target->SelectPen({0, 0, EPenStyle::kNull});
    const auto point = [&](double along, double across, double a) {
      return TGfxPoint{static_cast<int32_t>(std::lround(cx + along * std::cos(a) - across * std::sin(a))),
                       static_cast<int32_t>(std::lround(cy + along * std::sin(a) + across * std::cos(a)))};
    };
    for (int k = 0; k < 8; ++k) {
      const double a = k * 3.14159265358979323846 / 4 - 3.14159265358979323846 / 2;
      const double reach = R - half;
      std::vector<TGfxPoint> outline;
      for (int j = 0; j <= 8; ++j) outline.push_back(point(reach * j / 8, half * std::sqrt(j / 8.0), a));
      for (int j = 1; j < 12; ++j) {
        const double t = 3.14159265358979323846 / 2 - j * 3.14159265358979323846 / 12;
        outline.push_back(point(reach + half * std::cos(t), half * std::sin(t), a));
      }
      for (int j = 8; j >= 0; --j) outline.push_back(point(reach * j / 8, -half * std::sqrt(j / 8.0), a));
      target->Polygon(outline);
    }
    const double c = 0.35 * R;
    target->Ellipse({static_cast<int32_t>(std::lround(cx - c)), static_cast<int32_t>(std::lround(cy - c)),
                     static_cast<int32_t>(std::lround(cx + c)), static_cast<int32_t>(std::lround(cy + c))});
    target->SelectPen(pen);
    target->SelectBrush(brush);
  }

  // The painter's whole and half rests are 1.15 spaces wide with rounded
  // corners; printed editions set them as square blocks 1.2 to 1.5 spaces
  // wide and half a space high, the whole rest hanging from the fourth
  // line, the half rest sitting on the middle one. Those two are drawn so
  // here, a width a stave; the shorter rests are the painter's.
  void DrawEngravedRestsStave(CDeviceContext& dc, int i, int32_t L) {
    const int32_t width = kPageWidth - 2 * kMargin;
    const int32_t kRow = CScorePainter::kCurrentRow;
    int32_t x = BeginStave(dc, i, L) + 2 * L;
    const int S = m_painter.GetCurrentRow()->spacing;
    const int blockWidth = S * (120 + 10 * Random(4)) / 100;
    int sinceBar = 0;
    while (x < width - 6 * L) {
      if (sinceBar >= 4) {
        BarlineSymbol(dc, 1, x);
        x += 2 * L;
        sinceBar = 0;
        continue;
      }
      ++sinceBar;
      if (Random(3) != 0) {
        QuarterNote(dc, x, Random(9), L);
        x += 3 * L;
        continue;
      }
      const int code = 2 + Random(6);
      if (code > 3) {
        Symbol(dc, ETruthKind::kRest, code, 4, x, [&] { m_painter.DrawRestAt(x, code, (0x8000 + 4) | kRow); });
      } else {
        // The row's y is the top line's upper edge; lines are about a
        // tenth of a space thick.
        const int step = code == 2 ? 6 : 4;
        Symbol(dc, ETruthKind::kRest, code, step, x, [&] {
          const TPainterRow* r = m_painter.GetCurrentRow();
          const int line = r->y + (code == 2 ? S : 2 * S);
          const int thickness = std::max(1, S / 10);
          const int left = m_painter.DeviceX(x);
          const TGfxRect block = code == 2 ? TGfxRect{left, line, left + blockWidth, line + thickness + S / 2}
                                           : TGfxRect{left, line - S / 2, left + blockWidth, line + thickness};
          m_painter.GetDC()->FillSolidRect(block, 0);
        });
      }
      x += 3 * L;
    }
  }

  // Whole-note chords with seconds. The heads of a second stand side by
  // side, touching, the upper one right; the other heads stand in the
  // column a stem would give them (pointing up below the middle line: the
  // left column, else the right one), so the head between two seconds of a
  // cluster is the one set out. Ledger lines run under both columns.
  void DrawWholeNoteSecondsStave(CDeviceContext& dc, int i, int32_t L) {
    const int32_t width = kPageWidth - 2 * kMargin;
    const int32_t kRow = CScorePainter::kCurrentRow;
    const int32_t bottomLine = 0x8000 | kRow;
    const int32_t topLine = 0x8008 | kRow;
    int32_t x = BeginStave(dc, i, L) + 4 * L;
    int sinceBar = 0;
    while (x < width - 10 * L) {
      if (sinceBar >= 4) {
        BarlineSymbol(dc, 1, x);
        x += 2 * L;
        sinceBar = 0;
        continue;
      }
      ++sinceBar;
      const int base = -3 + Random(11);
      static const std::vector<int> kShapes[] = {{0}, {0, 2, 4}, {0, 1}, {0, 1}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}};
      std::vector<int> steps = kShapes[Random(7)];
      for (int& step : steps) step += base;
      const int n = static_cast<int>(steps.size());
      const bool up = 2 * (steps.front() + steps.back()) < 16;
      std::vector<bool> otherSide(static_cast<size_t>(n), false);
      if (up) {
        for (int k = 1; k < n; ++k) otherSide[k] = steps[k] - steps[k - 1] == 1 && !otherSide[k - 1];
      } else {
        for (int k = n - 2; k >= 0; --k) otherSide[k] = steps[k + 1] - steps[k] == 1 && !otherSide[k + 1];
      }
      bool twoColumns = false;
      for (int k = 0; k < n; ++k) twoColumns = twoColumns || otherSide[k];
      // The left column first: the right one starts where its ink ends.
      int32_t offset = 0;
      for (const bool rightColumn : {false, true}) {
        for (int k = 0; k < n; ++k) {
          if (rightColumn != (twoColumns && up == otherSide[k])) continue;
          const int32_t headX = x + (rightColumn ? offset : 0);
          const int32_t coarse = (0x8000 + steps[k]) | kRow;
          Symbol(dc, ETruthKind::kNoteHead, 2, steps[k], headX,
                 [&] { m_painter.DrawNoteHeadAt(headX, 2, coarse, false, 0); });
          if (offset == 0) offset = static_cast<int32_t>((m_symbols.back().box.Width() - 1) * 100 / m_zoom);
        }
      }
      for (const bool rightColumn : {false, true}) {
        int low = 99, high = -99;
        for (int k = 0; k < n; ++k) {
          if (rightColumn != (twoColumns && up == otherSide[k])) continue;
          low = std::min(low, steps[k]), high = std::max(high, steps[k]);
        }
        if (low > high || (low >= 0 && high <= 8)) continue;
        const int32_t ends[4] = {(0x8000 + low) | kRow, (0x8000 + high) | kRow, bottomLine, topLine};
        LedgerLines(dc, x + (rightColumn ? offset : 0) + L * 117 / 100, ends, bottomLine, topLine);
      }
      x += 5 * L;
    }
  }

  // The changes of a kKeyTimeChanges page, stave i taking change i % 6.
  struct TKeyTimeChange {
    int count;  // signs of the key before the barline
    int flat;
    int newCount;
    int newFlat;
    int numerator;  // of the new time signature; 0 for none
    int denominator;
  };
  static constexpr TKeyTimeChange kKeyTimeChangeTable[] = {
      {4, 0, 2, 0, 3, 4}, {3, 0, 2, 1, 0, 0}, {3, 1, 0, 0, 6, 8},
      {1, 1, 3, 1, 2, 4}, {2, 0, 2, 0, 3, 4}, {2, 1, 2, 1, 0, 0},
  };

  void DrawKeyTimeChangesStave(CDeviceContext& dc, int i, int32_t L) {
    static constexpr int kSharpSteps[] = {8, 5, 9, 6, 3, 7, 4};
    static constexpr int kFlatSteps[] = {4, 7, 3, 6, 2, 5, 1};
    const int32_t kRow = CScorePainter::kCurrentRow;
    const TKeyTimeChange& change = kKeyTimeChangeTable[static_cast<size_t>(i % 6)];
    const auto positionsOf = [&](int flat, int from, int to) {
      std::vector<int32_t> positions;
      for (int k = from; k < to; ++k) positions.push_back((0x8000 + (flat ? kFlatSteps : kSharpSteps)[k]) | kRow);
      return positions;
    };
    int32_t x = BeginStave(dc, i, L);
    const std::vector<int32_t> start = positionsOf(change.flat, 0, change.count);
    m_secondCode = change.flat;
    Symbol(dc, ETruthKind::kKeySignature, change.count, 0, x, [&] {
      m_painter.DrawKeySignatureAt(x, change.flat ? 0x20 : 0x80, 0, nullptr, change.count, start.data());
    });
    x += (change.count + 1) * L;
    const auto timeSignature = [&](int numerator, int denominator) {
      const int32_t at = x + 3 * L / 4;
      m_secondCode = denominator;
      Symbol(dc, ETruthKind::kTimeSignature, numerator, 4, at,
             [&] { m_painter.DrawTimeSignatureAt(at, numerator, denominator, false); });
      m_secondCode = 0;
      x += 4 * L;
    };
    timeSignature(4, 4);
    for (int k = 0; k < 2; ++k, x += 4 * L) QuarterNote(dc, x, Random(9), L);
    BarlineSymbol(dc, 1, x);
    x += L;
    // The painter's naturals: the old key's signs past the new count when
    // the kind stays, all of them when it changes.
    const bool keyChanges = change.newCount != change.count || change.newFlat != change.flat;
    const int cancelFrom = change.newFlat == change.flat || change.newCount == 0 ? change.newCount : 0;
    const int cancels = keyChanges ? std::max(0, change.count - cancelFrom) : 0;
    const std::vector<int32_t> cancelled = positionsOf(change.flat, cancelFrom, cancelFrom + cancels);
    const std::vector<int32_t> next = positionsOf(change.newFlat, 0, keyChanges ? change.newCount : 0);
    m_secondCode = change.newFlat;
    const size_t before = m_symbols.size();
    Symbol(dc, ETruthKind::kKeySignature, change.newCount, cancels, x, [&] {
      m_painter.DrawKeySignatureAt(x, change.newFlat ? 0x20 : 0x80, cancels, cancelled.data(),
                                   static_cast<int>(next.size()), next.data());
    });
    if (m_symbols.size() == before) m_symbols.push_back({ETruthKind::kKeySignature, change.newCount, change.newFlat, i, 0, TInkBox{}});
    m_secondCode = 0;
    x += (cancels + static_cast<int>(next.size()) + 1) * L;
    if (change.numerator != 0) timeSignature(change.numerator, change.denominator);
    const int32_t width = kPageWidth - 2 * kMargin;
    for (int k = 0; x < width - 6 * L; ++k, x += 4 * L) {
      if (k % 3 == 2) {
        BarlineSymbol(dc, 1, x);
        x -= 2 * L;
        continue;
      }
      QuarterNote(dc, x, Random(9), L);
    }
  }

  int m_secondCode = 0;
  int m_dpi;
  double m_zoom;
  IPropertiesOwner m_document;
  CETextStyleMgr m_styles;
  CScorePainter m_painter;
  int m_width;
  int m_height;
  std::mt19937 m_random;
  const int m_pageKey = 0;
  std::vector<int> m_rowKeys;
  int m_rowIndex = 0;
  std::vector<TTruthStave> m_staves;
  std::vector<TTruthSymbol> m_symbols;
  std::vector<uint8_t> m_grey;
  std::unique_ptr<CDeviceContext> m_scratch;
};
