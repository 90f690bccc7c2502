// Writes the program's sample files into a folder: the sample score
// (Chorale.zid), five sample page images of music (Chorale.tif, Fandango.tif,
// Brevane.tif, Guitar.tif, Songbook.tif; Group 4 TIFF at 300 dpi) and the
// cursor images with their index. Every piece is composed here from a seed,
// imported from MusicXML, laid out and drawn by the program's own code.
//
// Usage: samplegen FOLDER [CURSOR-FOLDER]

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/document/Varentolio4Doc.h"
#include "display/pages/ScorePages.h"
#include "editing/undo/EditTransaction.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageRec.h"
#include "import/xml/MusicXmlImport.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/io/LoadResult.h"
#include "platform/paths/AtomicFile.h"
#include "score/model/Score.h"

namespace {

// Used for drawing the page and also stored in the TIFF, so that the image's stated size matches
// its pixels.
constexpr double kPageDpi = 300;

// What a piece is made from. The name gives the file names, and "Chorale" also marks the piece
// saved as a score; the title goes into the score. A negative number of fifths means flats.
struct TPiece {
  const char* name;
  const char* title;
  unsigned seed;
  int fifths;      // key signature
  int beats;       // beats a bar, quarter notes
  int bars;
  bool bassStaff;  // a second part in the bass clef
};

constexpr TPiece kPieces[] = {
    {"Chorale", "Chorale", 11, 0, 4, 16, true},
    {"Fandango", "Fandango", 23, -1, 3, 24, true},
    {"Brevane", "Brevane", 37, 2, 4, 20, false},
    {"Guitar", "Guitar Study", 41, 1, 3, 24, false},
    {"Songbook", "Song", 53, -2, 4, 16, true},
};

// A small generator of its own, so that the pieces are the same everywhere.
class CSequence {
 public:
  // Unsigned arithmetic wraps around by definition, so a seed gives the same sequence on each
  // platform with 32-bit unsigned integers.
  explicit CSequence(unsigned seed) : m_state(seed * 2654435761u + 1) {}
  // Gives 0 to below - 1; below must be above 0. The upper bits are used because the lowest bits
  // of such a generator repeat after a few steps.
  int Next(int below) {
    m_state = m_state * 1103515245u + 12345u;
    return static_cast<int>((m_state >> 16) % static_cast<unsigned>(below));
  }

 private:
  unsigned m_state;
};

const char* const kSteps = "CDEFGAB";

std::string Pitch(int degree) {
  // degree 0 is C4.
  const int octave = 4 + (degree >= 0 ? degree / 7 : -((-degree + 6) / 7));
  // The remainder of a negative number is negative in C++, so 7 is added to bring it back to 0 to
  // 6. Degree -1 gives step 6 in octave 3, which is B3; degree -7 gives C3.
  const int step = ((degree % 7) + 7) % 7;
  return std::string("<pitch><step>") + kSteps[step] + "</step><octave>" + std::to_string(octave) + "</octave></pitch>";
}

// One part of the piece: a line moving by steps and small leaps, quarter
// notes with a half note closing every fourth bar.
std::string PartXml(const TPiece& piece, int index, bool bass) {
  // The part's index shifts the seed so that two parts of a piece differ: for the chorale the
  // seeds are 11 and 108.
  CSequence sequence(piece.seed + static_cast<unsigned>(index) * 97);
  std::string xml = "<part id=\"P" + std::to_string(index + 1) + "\">";
  // The upper part starts on G4 and stays within C4 to F5; the bass starts on C3 and stays within
  // E2 to A3.
  int degree = bass ? -7 : 4;
  const int low = bass ? -12 : 0;
  const int high = bass ? -2 : 10;
  for (int bar = 1; bar <= piece.bars; ++bar) {
    xml += "<measure number=\"" + std::to_string(bar) + "\">";
    // Key, metre and clef are given once and hold for the bars after. With one division a quarter
    // note, a duration of 2 is a half note.
    if (bar == 1) {
      xml += "<attributes><divisions>1</divisions><key><fifths>" + std::to_string(piece.fifths) +
             "</fifths></key><time><beats>" + std::to_string(piece.beats) +
             "</beats><beat-type>4</beat-type></time><clef><sign>" + (bass ? "F" : "G") + "</sign><line>" +
             (bass ? "4" : "2") + "</line></clef></attributes>";
    }
    const bool cadence = bar % 4 == 0;
    int beat = 0;
    while (beat < piece.beats) {
      // In every fourth bar the first note is a half note and the rest are quarters: half,
      // quarter, quarter in four beats, or half, quarter in three. The other bars hold quarters
      // only.
      const int length = cadence && beat + 2 <= piece.beats && beat == 0 ? 2 : 1;
      // Moves by -2 to 2 degrees. A line that leaves its range is put one degree inside the limit:
      // from 0, a move of -2 lands on 1.
      degree += sequence.Next(5) - 2;
      if (degree < low) degree = low + 1;
      if (degree > high) degree = high - 1;
      xml += "<note>" + Pitch(degree) + "<duration>" + std::to_string(length) + "</duration><type>" +
             (length == 2 ? "half" : "quarter") + "</type></note>";
      beat += length;
    }
    xml += "</measure>";
  }
  return xml + "</part>";
}

// The ids in the part list and those written by PartXml are both made from the index plus 1. They
// must agree, as MusicXML ties a part to its entry by the id.
std::string PieceXml(const TPiece& piece) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><work><work-title>" +
      std::string(piece.title) + "</work-title></work><part-list>";
  const int parts = piece.bassStaff ? 2 : 1;
  for (int i = 0; i < parts; ++i) {
    xml += "<score-part id=\"P" + std::to_string(i + 1) + "\"><part-name>" + (i == 0 ? "Upper" : "Lower") +
           "</part-name></score-part>";
  }
  xml += "</part-list>";
  for (int i = 0; i < parts; ++i) xml += PartXml(piece, i, i == 1);
  return xml + "</score-partwise>\n";
}

// Takes the piece through a MusicXML file in the scratch folder, because the importer reads from a
// path. The file is removed again whether or not the import succeeded.
bool Import(const TPiece& piece, const std::filesystem::path& scratch, CVarentolio4Doc& doc) {
  const std::filesystem::path xml = scratch / (std::string(piece.name) + ".xml");
  if (!WriteFileAtomically(xml.string(), PieceXml(piece))) return false;
  doc.SetScore(std::make_unique<CScore>());
  CMusicXmlImport importer(doc.GetScore(), nullptr);
  int32_t result = 0;
  {
    // The transaction lives only in this block, so it has ended before the instrument settings are
    // applied.
    CEditTransaction transaction(&doc, nullptr, doc.GetIdCounter());
    result = importer.Import(transaction, xml.string());
  }
  importer.ApplyInstrumentSettings();
  std::filesystem::remove(xml);
  if (result == 0) std::fprintf(stderr, "samplegen: %s\n", FormatLoadResult(xml.string(), importer.GetError()).c_str());
  return result != 0;
}

// Page 1 drawn at 300 dpi, made bilevel and written as Group 4 TIFF.
bool WritePageImage(CScore& score, const std::string& path) {
  (void)score.RebuildPages(nullptr);  // the layout counter is not needed here
  CScorePages pages(score, kPageDpi);
  if (pages.GetPageCount() == 0) return false;
  const TGfxSize size = pages.GetPixelSize(0);
  CDeviceContext dc(size.cx, size.cy);
  pages.Draw(0, dc);
  cairo_surface_t* surface = dc.GetImageSurface();
  if (!surface) return false;
  // Cairo requires this before the pixels are read directly, so that pending drawing has reached
  // them.
  cairo_surface_flush(surface);
  const unsigned char* pixels = cairo_image_surface_get_data(surface);
  // The length of a row in bytes, which may be more than four times the width; rows are therefore
  // found by it and not by the width.
  const int stride = cairo_image_surface_get_stride(surface);
  const TImageRecPtr owned(ImageNewBilevel(size.cy, size.cx));
  TImageRec* page = owned.get();
  if (!page) return false;
  for (int y = 0; y < size.cy; ++y) {
    uint8_t* row = ImageGetRow(page, y);
    const auto* source = reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * stride);
    for (int x = 0; x < size.cx; ++x) {
      const uint32_t p = source[x];
      const int grey = (((p >> 16) & 0xff) + ((p >> 8) & 0xff) + (p & 0xff)) / 3;
      // Dark pixels set their bit, the leftmost pixel being the highest bit: x = 10 is 0x20 in
      // byte 1. Light pixels clear theirs, so the result does not depend on what the new image
      // held.
      if (grey < 128) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      else row[x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    }
  }
  ImageSetXDpi(page, static_cast<int>(kPageDpi));
  ImageSetYDpi(page, static_cast<int>(kPageDpi));
  const int status = SaveImageTiff(path.c_str(), page, kFormatTiffGroup4);
  return status == 0;
}

// One cursor of the set: its id in the index, its file name and the mark drawn beside the cross.
struct TCursor {
  int id;
  const char* file;
  int kind;  // 0 cross, 1 note head, 2 pen, 3 eraser
};

constexpr TCursor kCursors[] = {
    {221, "select.png", 0},  {165, "range.png", 0},     {212, "text.png", 2},     {342, "pen.png", 2},
    {343, "pen-alt.png", 2}, {19353, "erase.png", 3},   {20602, "place.png", 0},  {20603, "drag.png", 0},
    {20607, "pick.png", 0},  {16402, "whole.png", 1},   {16403, "half.png", 1},   {16404, "quarter.png", 1},
    {16405, "eighth.png", 1}, {16406, "sixteenth.png", 1}, {16407, "thirty.png", 1}, {16408, "sixtyfour.png", 1},
};

// A 32-pixel cursor: a cross hair with the tool's mark beside it; the hot
// spot is the cross's centre.
bool WriteCursor(const std::string& path, int kind) {
  // A new ARGB surface is fully transparent, and no ground is painted, so all but the lines stays
  // see-through.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
  cairo_t* cr = cairo_create(surface);
  cairo_set_line_width(cr, 1);
  for (int pass = 0; pass < 2; ++pass) {
    // A white outline under the black lines keeps them visible on black.
    cairo_set_source_rgb(cr, pass ? 0 : 1, pass ? 0 : 1, pass ? 0 : 1);
    cairo_set_line_width(cr, pass ? 1 : 3);
    // The lines cross at 8.5, the middle of pixel 8, which is the hot spot "8 8" that WriteCursors
    // puts in the index.
    cairo_move_to(cr, 8.5, 1);
    cairo_line_to(cr, 8.5, 16);
    cairo_move_to(cr, 1, 8.5);
    cairo_line_to(cr, 16, 8.5);
    cairo_stroke(cr);
    if (kind == 1) {
      // Turns the unit circle into a tilted ellipse. The path keeps its shape when the
      // transformation is undone, and undoing it before the stem keeps that line's place and width
      // in plain pixels.
      cairo_save(cr);
      cairo_translate(cr, 22, 24);
      cairo_rotate(cr, -0.35);
      cairo_scale(cr, 5, 3.5);
      cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
      cairo_restore(cr);
      cairo_fill(cr);
      cairo_move_to(cr, 26.5, 23);
      cairo_line_to(cr, 26.5, 8);
      cairo_stroke(cr);
    } else if (kind == 2) {
      cairo_move_to(cr, 14, 30);
      cairo_line_to(cr, 30, 14);
      cairo_stroke(cr);
    } else if (kind == 3) {
      cairo_rectangle(cr, 18, 18, 11, 8);
      cairo_stroke(cr);
    }
  }
  cairo_destroy(cr);
  const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

// Writes the index last, so a failing image leaves no new index naming files that were not
// written. A line reads "221 8 8 select.png".
bool WriteCursors(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  std::string index = "# Cursor id, hot spot x and y, image file.\n";
  for (const TCursor& cursor : kCursors) {
    if (!WriteCursor((folder / cursor.file).string(), cursor.kind)) return false;
    index += std::to_string(cursor.id) + " 8 8 " + cursor.file + "\n";
  }
  return WriteFileAtomically((folder / "cursors.txt").string(), index);
}

}  // namespace

// Makes each piece in a document of its own, one after the other, and ends with 1 at the first
// failure; files finished before that stay in place.
int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: samplegen FOLDER [CURSOR-FOLDER]\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  for (const TPiece& piece : kPieces) {
    CVarentolio4Doc doc;
    if (!Import(piece, folder, doc)) return 1;
    // Title and composer are set before saving and drawing, so that both work from the completed
    // score.
    doc.GetScore()->SetTitle(piece.title);
    doc.GetScore()->SetComposer("Varentolio");
    if (piece.name == std::string("Chorale") && !doc.OnSaveDocument((folder / "Chorale.zid").string())) {
      std::fprintf(stderr, "samplegen: cannot write the sample score\n");
      return 1;
    }
    const std::string image = (folder / (std::string(piece.name) + ".tif")).string();
    if (!WritePageImage(*doc.GetScore(), image)) {
      std::fprintf(stderr, "samplegen: cannot write %s\n", image.c_str());
      return 1;
    }
    std::printf("%s\n", image.c_str());
  }
  if (argc == 3 && !WriteCursors(argv[2])) {
    std::fprintf(stderr, "samplegen: cannot write the cursors\n");
    return 1;
  }
  return 0;
}
