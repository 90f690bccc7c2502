/*
 * Writes a fixed piece for voice and piano as MusicXML, imports it into a document, draws score
 * pages to grey pixels and measures how much of one score survives in another. The piece comes
 * from tables of four bars a stave that repeat for as many bars as the caller asks. For the
 * comparison each stave becomes a flat list of tokens, and a longest common subsequence decides
 * which source tokens came back, so one lost symbol does not throw off those after it. The results
 * are plain counts per kind of symbol, from which the percentages and the printed report are
 * derived. No state outlives a call except the constant bar tables.
 */
#include "recognition/pipeline/RoundTripScore.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

#include "app/document/Varentolio4Doc.h"
#include "display/pages/ScorePages.h"
#include "import/ScoreDocumentImport.h"
#include "notation/BarlineChunk.h"
#include "notation/ClefChunk.h"
#include "notation/DynaSymbolChunk.h"
#include "midi/MidiNote.h"
#include "notation/KeySignatureChunk.h"
#include "notation/NoteChunk.h"
#include "notation/RestChunk.h"
#include "notation/SpanAnchors.h"
#include "notation/StemChunk.h"
#include "notation/TimeSignatureChunk.h"
#include "platform/gfx/DeviceContext.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"
#include "score/model/ScoreImportReport.h"
#include "score/model/System.h"
#include "score/model/SystemManager.h"
#include "score/model/TagCast.h"
#include "support/TruthPage.h"

namespace {

// One note or chord (pitches like "F#4", "Bn4", "Eb5"; none: a rest) of a
// bar of 4/4 counted in sixteenths.
struct TTripEvent {
  std::vector<std::string> pitches;
  // The full length with the dot's share already in it: a dotted quarter is 6 here with dots at 1.
  // The value goes out unchanged as the MusicXML duration, since both parts declare 4 divisions to
  // a quarter.
  int sixteenths = 4;
  int dots = 0;
  std::string beam;  // "begin", "continue", "end" or none
  int marks = 0;     // kTrip* bits
};

// Separate bits, so that one event can carry several marks. The tie bits apply to each head of a
// chord, the slur bits to its first head only.
constexpr int kTripTieStart = 1;
constexpr int kTripTieStop = 2;
constexpr int kTripSlurStart = 4;
constexpr int kTripSlurStop = 8;

TTripEvent TripNote(std::vector<std::string> pitches, int sixteenths = 4, int dots = 0, const char* beam = "",
                    int marks = 0) {
  TTripEvent e;
  e.pitches = std::move(pitches);
  e.sixteenths = sixteenths;
  e.dots = dots;
  e.beam = beam;
  e.marks = marks;
  return e;
}

// An empty pitch list is what makes an event a rest; WriteEvent tests for nothing else.
TTripEvent TripRest(int sixteenths) { return TripNote({}, sixteenths); }

using TTripBar = std::vector<TTripEvent>;

// Four bars a stave, repeated: the voice's second bar ties into its third.
const std::vector<TTripBar>& VoiceBars() {
  // The sixteenths of each bar must add up to 16, as in 6 + 2 + 8 for the second, because nothing
  // later pads or checks a bar. The tie begun in the second bar ends in the third, so a bar count
  // that leaves 2 over when divided by 4 would close the piece on an open tie.
  static const std::vector<TTripBar> bars = {
      {TripNote({"G4"}), TripNote({"A4"}), TripNote({"B4"}, 2, 0, "begin"), TripNote({"C5"}, 2, 0, "end"),
       TripNote({"D5"})},
      {TripNote({"E5"}, 6, 1), TripNote({"D5"}, 2), TripNote({"C5"}, 8, 0, "", kTripTieStart)},
      {TripNote({"C5"}, 8, 0, "", kTripTieStop), TripRest(4), TripNote({"F#4"})},
      {TripNote({"G4"}, 2, 0, "begin", kTripSlurStart), TripNote({"A4"}, 2, 0, "continue"),
       TripNote({"Bn4"}, 2, 0, "continue"), TripNote({"C5"}, 2, 0, "end", kTripSlurStop), TripRest(8)},
  };
  return bars;
}

const std::vector<TTripBar>& RightHandBars() {
  // The key makes a plain B flat, so the B naturals here are spelled Bn and bring a printed
  // natural with them. The C#5 brings a sharp in the same way.
  static const std::vector<TTripBar> bars = {
      {TripNote({"F4", "A4", "C5"}, 8), TripNote({"G4", "Bn4", "D5"}, 8)},
      {TripNote({"A4", "C5"}), TripNote({"F4", "A4", "D5"}, 12, 1)},
      {TripRest(4), TripNote({"E4", "G4", "C#5"}), TripNote({"F4", "A4", "D5"}, 8)},
      {TripNote({"F4", "A4", "C5"}, 16)},
  };
  return bars;
}

const std::vector<TTripBar>& LeftHandBars() {
  // The lengths must fill 16 sixteenths here too, or the left hand would drift from the right hand
  // written over the same bar.
  static const std::vector<TTripBar> bars = {
      {TripNote({"F3"}, 8), TripNote({"C3"}, 8)},
      {TripNote({"F2"}), TripNote({"A2"}), TripNote({"C3"}), TripNote({"A2"})},
      {TripNote({"D3"}, 12, 1), TripRest(4)},
      {TripNote({"F2"}, 16)},
  };
  return bars;
}

const char* TypeOf(int sixteenths, int dots) {
  // Takes the dot's share off again to find the note's plain type: 12 with a dot gives 8, a half,
  // and 6 gives 4, a quarter. The two thirds hold for a single dot, which is the most the tables
  // use.
  const int plain = dots ? sixteenths * 2 / 3 : sixteenths;
  switch (plain) {
    case 16: return "whole";
    case 8: return "half";
    case 4: return "quarter";
    case 2: return "eighth";
    default: return "16th";
  }
}

// The key has one flat: a B without a sign of its own sounds flat. Answers
// the sign shown before the head, empty for none.
std::string WritePitch(std::ostringstream& out, const std::string& name) {
  // The name is a step letter, an optional sign and a one-digit octave. With no sign, name[1] is
  // the octave digit and none of the three tests below match. B4 thus gets alter -1 and no printed
  // sign, while Bn4 gets alter 0, which writes no alter element, and a natural to print.
  const char step = name[0];
  int alter = step == 'B' ? -1 : 0;
  std::string shown;
  if (name[1] == '#') alter = 1, shown = "sharp";
  if (name[1] == 'b') alter = -1, shown = "flat";
  if (name[1] == 'n') alter = 0, shown = "natural";
  out << "<pitch><step>" << step << "</step>";
  if (alter) out << "<alter>" << alter << "</alter>";
  out << "<octave>" << name.back() << "</octave></pitch>";
  return shown;
}

void WriteEvent(std::ostringstream& out, const TTripEvent& e, int staff) {
  // A rest has no pitches but still needs one note element, hence the minimum of one pass.
  const size_t heads = std::max<size_t>(e.pitches.size(), 1);
  for (size_t k = 0; k < heads; ++k) {
    std::ostringstream pitch;
    std::string accidental;
    if (e.pitches.empty()) pitch << "<rest/>";
    else accidental = WritePitch(pitch, e.pitches[k]);
    const std::string text = pitch.str();
    // MusicXML fixes the order of a note's children, so the writes below must keep theirs. The
    // chord element makes a head share the start of the one before it, and its duration then does
    // not move the time on.
    out << "<note>" << (k > 0 ? "<chord/>" : "") << text << "<duration>" << e.sixteenths << "</duration>";
    if (e.marks & kTripTieStop) out << "<tie type=\"stop\"/>";
    if (e.marks & kTripTieStart) out << "<tie type=\"start\"/>";
    out << "<voice>1</voice><type>" << TypeOf(e.sixteenths, e.dots) << "</type>";
    for (int d = 0; d < e.dots; ++d) out << "<dot/>";
    if (!accidental.empty()) out << "<accidental>" << accidental << "</accidental>";
    if (staff > 0) out << "<staff>" << staff << "</staff>";
    // Beams and slurs belong to the chord as a whole and are written with its first head alone;
    // repeated on each head, they would describe several.
    if (k == 0 && !e.beam.empty()) out << "<beam number=\"1\">" << e.beam << "</beam>";
    std::string notations;
    // MusicXML states a tie twice: the tie element above is for the sound, this tied element for
    // the drawn curve.
    if (e.marks & kTripTieStop) notations += "<tied type=\"stop\"/>";
    if (e.marks & kTripTieStart) notations += "<tied type=\"start\"/>";
    if (k == 0 && (e.marks & kTripSlurStart)) notations += "<slur type=\"start\" number=\"1\"/>";
    if (k == 0 && (e.marks & kTripSlurStop)) notations += "<slur type=\"stop\" number=\"1\"/>";
    if (!notations.empty()) out << "<notations>" << notations << "</notations>";
    out << "</note>";
  }
}

void WriteDynamic(std::ostringstream& out, const char* mark, int staff) {
  out << "<direction placement=\"below\"><direction-type><dynamics><" << mark
      << "/></dynamics></direction-type>";
  // Staff 0 means the part has a single stave and the element is left out; the piano passes 1 or
  // 2.
  if (staff > 0) out << "<staff>" << staff << "</staff>";
  out << "</direction>";
}

// The repeat sign of the bar's ends: a forward repeat before the first bar,
// a backward one after the middle bar, the closing double bar at the end.
void WriteBarlines(std::ostringstream& out, int bar, int measures, bool left) {
  // Called twice for each bar, before and after its notes. With 16 measures the backward repeat
  // closes the bar of index 7 and the final barline that of index 15. With a single measure the
  // middle index is -1, so no backward repeat is written.
  if (left && bar == 0) {
    out << "<barline location=\"left\"><bar-style>heavy-light</bar-style><repeat direction=\"forward\"/></barline>";
  } else if (!left && bar == measures / 2 - 1) {
    out << "<barline location=\"right\"><bar-style>light-heavy</bar-style><repeat direction=\"backward\"/></barline>";
  } else if (!left && bar == measures - 1) {
    out << "<barline location=\"right\"><bar-style>light-heavy</bar-style></barline>";
  }
}

void WriteVoicePart(std::ostringstream& out, int measures) {
  out << "<part id=\"P1\">";
  for (int bar = 0; bar < measures; ++bar) {
    out << "<measure number=\"" << bar + 1 << "\">";
    WriteBarlines(out, bar, measures, true);
    if (bar == 0) {
      out << "<attributes><divisions>4</divisions><key><fifths>-1</fifths></key>"
             "<time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>G</sign><line>2</line></clef>"
             "</attributes>";
      WriteDynamic(out, "p", 0);
    }
    // A second dynamic on the fifth bar; a piece of four bars or fewer has only the opening one.
    if (bar == 4) WriteDynamic(out, "mf", 0);
    for (const TTripEvent& e : VoiceBars()[static_cast<size_t>(bar % 4)]) WriteEvent(out, e, 0);
    WriteBarlines(out, bar, measures, false);
    out << "</measure>";
  }
  out << "</part>";
}

void WritePianoPart(std::ostringstream& out, int measures) {
  out << "<part id=\"P2\">";
  for (int bar = 0; bar < measures; ++bar) {
    out << "<measure number=\"" << bar + 1 << "\">";
    WriteBarlines(out, bar, measures, true);
    if (bar == 0) {
      out << "<attributes><divisions>4</divisions><key><fifths>-1</fifths></key>"
             "<time><beats>4</beats><beat-type>4</beat-type></time><staves>2</staves>"
             "<clef number=\"1\"><sign>G</sign><line>2</line></clef>"
             "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>";
      WriteDynamic(out, "f", 1);
    }
    for (const TTripEvent& e : RightHandBars()[static_cast<size_t>(bar % 4)]) WriteEvent(out, e, 1);
    // Moves the time back a whole bar, 4 beats of 4 divisions, so that the left hand starts
    // together with the right. Without it the left hand would be placed after the bar's end.
    out << "<backup><duration>16</duration></backup>";
    for (TTripEvent e : LeftHandBars()[static_cast<size_t>(bar % 4)]) WriteEvent(out, e, 2);
    WriteBarlines(out, bar, measures, false);
    out << "</measure>";
  }
  out << "</part>";
}

// A symbol of a stave, as compared.
enum class ETripKind { kNote, kRest, kClef, kKey, kTime, kBarline, kTie, kBeamed, kDynamic };

// What a, b and c hold depends on the kind: pitch, duration code and dots for a note; duration
// code and dots for a rest; numerator and denominator for a time. The other kinds use a alone.
// Equality takes in all four fields, so a note with the right pitch but a wrong dot does not
// match.
struct TTripToken {
  ETripKind kind = ETripKind::kNote;
  int a = 0;
  int b = 0;
  int c = 0;
  bool operator==(const TTripToken&) const = default;
};

struct TTripStave {
  // Borrowed from the score, which must outlive this struct. The staves of one part share a grid
  // and differ in the staff number, counted from 0 within the part.
  const CSystemManager* grid = nullptr;
  int staff = 0;
};

// The regular staves of every part, top to bottom.
std::vector<TTripStave> StavesOf(const CScore& score) {
  // CompareScores pairs staves by their index in this list, so the order must be the same for both
  // scores. The source gives three: the voice, then the piano's two.
  std::vector<TTripStave> staves;
  for (int p = 0; p < score.GetPartCount(); ++p) {
    const CSystemManager* grid = score.GetPartAt(p)->GetGrid();
    for (int n = 0; n < grid->CountRegularStaves(); ++n) staves.push_back({grid, n});
  }
  return staves;
}

void AddVoices(const CVerticalEventChunk& column, std::vector<TTripToken>& tokens) {
  for (int32_t slot = 0; slot < CVerticalEventChunk::kVoiceCount; ++slot) {
    const CDurationChunk* voice = column.GetVoiceChunk(slot);
    if (!voice) continue;
    if (const auto* chord = DynCast<CStemChunk>(voice)) {
      // Pitches are sorted so that the order in which a chord stores its heads cannot cause a
      // mismatch. A chord of three heads gives three note tokens, then one token for each head
      // with an outgoing tie, then one if it is beamed.
      std::vector<int> pitches;
      std::vector<int> tied;
      for (const CNoteChunk* head : chord->GetHeads()) {
        pitches.push_back(head->GetMidiPitch(true));
        if (head->GetTie(CNoteChunk::kTieOut)) tied.push_back(head->GetMidiPitch(true));
      }
      std::sort(pitches.begin(), pitches.end());
      std::sort(tied.begin(), tied.end());
      for (int pitch : pitches) tokens.push_back({ETripKind::kNote, pitch, voice->GetDurationCode(), voice->GetDots()});
      for (int pitch : tied) tokens.push_back({ETripKind::kTie, pitch});
      if (chord->GetBeam()) tokens.push_back({ETripKind::kBeamed, 1});
    } else if (DynCast<CRestChunk>(voice)) {
      tokens.push_back({ETripKind::kRest, voice->GetDurationCode(), voice->GetDots(), 0});
    }
  }
}

// A clef, key or time where it comes into force; the notes and rests of each
// bar; the barline that closes it.
std::vector<TTripToken> TokensOf(const TTripStave& stave) {
  std::vector<TTripToken> tokens;
  // Starting values meant to equal no real symbol, so that the first clef, key and time of a stave
  // are recorded. A key without signs, 0, still differs from -99.
  TTripToken clef{ETripKind::kClef, -1}, key{ETripKind::kKey, -99}, time{ETripKind::kTime, -1};
  // Pushes a token only when the value changes. A clef found again in later measures therefore
  // counts once, not once a measure.
  auto inForce = [&tokens](TTripToken& last, TTripToken now) {
    if (now == last) return;
    tokens.push_back(now);
    last = now;
  };
  for (int32_t c = 0; c < stave.grid->GetSystemCount(); ++c) {
    const CSystem* column = stave.grid->GetSystem(c);
    const CMeasure* measure = column->GetRegularMeasure(stave.staff);
    if (!measure) continue;
    if (const CClefChunk* start = measure->GetStartClef()) inForce(clef, {ETripKind::kClef, start->GetKind()});
    if (const CKeySignatureChunk* k = measure->GetKeySignature()) inForce(key, {ETripKind::kKey, k->GetSignedKey()});
    if (const CTimeSignatureChunk* t = measure->GetTimeSignature()) {
      inForce(time, {ETripKind::kTime, t->GetNumerator(), t->GetStoredDenominator()});
    }
    for (const CMeasureChunk* chunk : measure->GetChunks()) {
      if (const auto* events = DynCast<CVerticalEventChunk>(chunk)) AddVoices(*events, tokens);
      if (const auto* dynamic = DynCast<CDynaSymbolChunk>(chunk)) tokens.push_back({ETripKind::kDynamic, dynamic->GetKind()});
    }
    // The barline belongs to the column, so both piano staves record the same one and it counts
    // once for each. A column without a barline still gives a token, with -1, which keeps one
    // barline token to a bar.
    const CBarlineChunk* bar = column->GetRightBarline();
    tokens.push_back({ETripKind::kBarline, bar ? bar->GetKind() : -1});
  }
  return tokens;
}

// The source's tokens that the longest common sequence keeps.
std::vector<bool> Matched(const std::vector<TTripToken>& source, const std::vector<TTripToken>& found) {
  const size_t n = source.size(), m = found.size();
  // length[i][j] is the longest common subsequence of source from i on and found from j on. The
  // extra row and column stay 0 for an exhausted list, and filling from the end has the neighbours
  // ready when they are needed. Time and memory grow with the product of the two lengths.
  std::vector<std::vector<int>> length(n + 1, std::vector<int>(m + 1, 0));
  for (size_t i = n; i-- > 0;) {
    for (size_t j = m; j-- > 0;) {
      length[i][j] = source[i] == found[j] ? length[i + 1][j + 1] + 1 : std::max(length[i + 1][j], length[i][j + 1]);
    }
  }
  std::vector<bool> kept(n, false);
  // Walks the table forward and skips on the side that loses nothing. For source A B C and found A
  // C, A matches, B is skipped because length[2][1] is 1 against 0 for length[1][2], and C
  // matches: kept is true, false, true.
  for (size_t i = 0, j = 0; i < n && j < m;) {
    if (source[i] == found[j]) {
      kept[i] = true, ++i, ++j;
    } else if (length[i + 1][j] >= length[i][j + 1]) {
      ++i;
    } else {
      ++j;
    }
  }
  return kept;
}

// Gives a reference into figures, so callers raise or lower the count in place. Barlines leave the
// switch and take the final return.
TTripCount& CountOf(TRoundTripFigures& figures, ETripKind kind) {
  switch (kind) {
    case ETripKind::kNote: return figures.notes;
    case ETripKind::kRest: return figures.rests;
    case ETripKind::kClef: return figures.clefs;
    case ETripKind::kKey: return figures.keys;
    case ETripKind::kTime: return figures.times;
    case ETripKind::kTie: return figures.ties;
    case ETripKind::kBeamed: return figures.beamed;
    case ETripKind::kDynamic: return figures.dynamics;
    case ETripKind::kBarline: break;
  }
  return figures.barlines;
}

const char* NameOf(ETripKind kind) {
  // Indexed by the enum's value, so the names must stay in the order of ETripKind and grow with
  // it.
  static const char* const kNames[] = {"note", "rest", "clef", "key", "time", "barline", "tie", "beamed", "dynamic"};
  return kNames[static_cast<int>(kind)];
}

}  // namespace

void DegradePage(TPageInk& page, const TTruthDegradation& d) {
  // Also lets through, unchanged, the empty page that DrawScorePage gives for a number out of
  // range.
  if (page.width < 3 || page.height < 3) return;
  WearGreyPage(page.grey, page.width, page.height, d);
}

std::string RoundTripMusicXml(int measures) {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>"
         "<score-part id=\"P1\"><part-name>Voice</part-name></score-part>"
         "<score-part id=\"P2\"><part-name>Piano</part-name></score-part></part-list>";
  // The ids P1 and P2 written by the part writers must match those in the part list above.
  WriteVoicePart(out, measures);
  WritePianoPart(out, measures);
  out << "</score-partwise>\n";
  return out.str();
}

bool ImportRoundTripScore(CVarentolio4Doc& doc, const std::string& path, int measures) {
  {
    // The enclosing block closes the stream, and so writes out its buffer, before the import opens
    // the same path.
    std::ofstream file(path);
    file << RoundTripMusicXml(measures);
    if (!file) return false;
  }
  TScoreImportReport report;
  return OpenImportedScore(doc, path, report);
}

int CountScorePages(CScore& score, int dpi) {
  (void)score.RebuildPages(nullptr);
  CScorePages pages(score, dpi);
  return pages.GetPageCount();
}

TPageInk DrawScorePage(CScore& score, int page, int dpi) {
  (void)score.RebuildPages(nullptr);
  CScorePages pages(score, dpi);
  TPageInk drawn;
  // The caller sees a page out of range as width and height 0 with no pixels.
  if (page < 0 || page >= pages.GetPageCount()) return drawn;
  const TGfxSize size = pages.GetPixelSize(page);
  CDeviceContext dc(size.cx, size.cy);
  pages.Draw(page, dc);
  cairo_surface_t* surface = dc.GetImageSurface();
  // Cairo requires a flush before the pixels are read directly, since drawing may still be
  // pending.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  drawn.width = size.cx;
  drawn.height = size.cy;
  drawn.grey.resize(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy));
  for (int y = 0; y < size.cy; ++y) {
    // Rows are found by the stride in bytes, which cairo may make larger than the width calls for.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
    for (int x = 0; x < size.cx; ++x) {
      const uint32_t p = row[x];
      // The weights add up to 1000, so white stays 255. Pure red gives 255 * 299 / 1000 = 76,
      // which falls under the limit of 128 and counts as ink. The top byte of the pixel is
      // ignored.
      const uint32_t luma = (((p >> 16) & 0xff) * 299 + ((p >> 8) & 0xff) * 587 + (p & 0xff) * 114) / 1000;
      drawn.grey[static_cast<size_t>(y) * static_cast<size_t>(size.cx) + static_cast<size_t>(x)] =
          static_cast<uint8_t>(luma);
    }
  }
  return drawn;
}

// A kind that the source lacks counts as 100 % and cannot pull the result down. Barlines, ties,
// beams and dynamics are left out, so a caller that cares about them must check them separately.
double TRoundTripFigures::Weakest() const {
  double weakest = 100;
  for (const TTripCount* count : {&notes, &rests, &clefs, &keys, &times}) weakest = std::min(weakest, count->Percent());
  return weakest;
}

// Adds up counts rather than averaging percentages, so notes weigh the most: one clef lost of
// three hardly shows here, yet takes Weakest down to 66.7.
TTripCount TRoundTripFigures::Symbols() const {
  TTripCount all;
  for (const TTripCount* count : {&notes, &rests, &clefs, &keys, &times}) {
    all.found += count->found;
    all.total += count->total;
    all.extra += count->extra;
  }
  return all;
}

std::string TRoundTripFigures::Describe() const {
  std::ostringstream out;
  // One decimal for the percentages, while the counts are printed whole. The save-and-reopen test
  // compares two of these texts, so a figure added here becomes part of that check.
  out.precision(1);
  out << std::fixed;
  auto line = [&out](const char* name, const TTripCount& count) {
    out << "  " << name << ": " << count.found << " of " << count.total << " (" << count.Percent() << " %), "
        << count.extra << " extra\n";
  };
  out << "  staves: " << recognisedStaves << " of " << sourceStaves << "\n";
  line("notes", notes);
  line("rests", rests);
  line("clefs", clefs);
  line("keys", keys);
  line("times", times);
  line("barlines", barlines);
  line("symbols", Symbols());
  line("ties", ties);
  line("beamed chords", beamed);
  line("dynamics", dynamics);
  return out.str();
}

TRoundTripFigures CompareScores(const CScore& source, const CScore& recognised) {
  TRoundTripFigures figures;
  const std::vector<TTripStave> from = StavesOf(source);
  const std::vector<TTripStave> back = StavesOf(recognised);
  figures.sourceStaves = static_cast<int>(from.size());
  figures.recognisedStaves = static_cast<int>(back.size());
  for (size_t s = 0; s < from.size(); ++s) {
    const std::vector<TTripToken> wanted = TokensOf(from[s]);
    // A stave missing from the recognised score is compared with an empty list, so all its symbols
    // count as not found. Recognised staves beyond the source's are not compared and show only in
    // recognisedStaves.
    const std::vector<TTripToken> found = s < back.size() ? TokensOf(back[s]) : std::vector<TTripToken>{};
    const std::vector<bool> kept = Matched(wanted, found);
    for (size_t k = 0; k < wanted.size(); ++k) {
      TTripCount& count = CountOf(figures, wanted[k].kind);
      ++count.total;
      count.found += kept[k] ? 1 : 0;
    }
    // What the source lacks: every recognised symbol beyond the kept ones.
    for (const TTripToken& token : found) ++CountOf(figures, token.kind).extra;
    // Takes the matched symbols off again. Each kept token has its own equal in found, so extra
    // cannot end below 0: eleven notes read with nine kept leave 2. A misread note therefore
    // counts twice, as missing and as extra.
    for (size_t k = 0; k < wanted.size(); ++k) CountOf(figures, wanted[k].kind).extra -= kept[k] ? 1 : 0;
  }
  return figures;
}

TTripCount SoundingChords(const CScore& score) {
  TTripCount count;
  for (const TTripStave& stave : StavesOf(score)) {
    for (int32_t c = 0; c < stave.grid->GetSystemCount(); ++c) {
      const CMeasure* measure = stave.grid->GetSystem(c)->GetRegularMeasure(stave.staff);
      if (!measure) continue;
      for (const CMeasureChunk* chunk : measure->GetChunks()) {
        const auto* column = DynCast<CVerticalEventChunk>(chunk);
        // Only slot 0 is looked at; rests and chords in other slots do not enter the total.
        const auto* chord = column ? DynCast<CStemChunk>(column->GetVoiceChunk(0)) : nullptr;
        if (!chord) continue;
        std::vector<int> written;
        for (const CNoteChunk* head : chord->GetHeads()) written.push_back(head->GetMidiPitch(false));
        std::vector<int> sounding;
        // A missing MIDI note becomes -1, so the chord fails the comparison instead of being
        // passed over.
        for (const CMidiNote* note : ChordMidiNotes(chord)) sounding.push_back(note ? note->GetPitch() : -1);
        // Both lists are sorted because heads and MIDI notes may come in different orders. The
        // comparison still needs equal numbers of pitches, repeated ones included.
        std::sort(written.begin(), written.end());
        std::sort(sounding.begin(), sounding.end());
        ++count.total;
        count.found += written == sounding ? 1 : 0;
      }
    }
  }
  return count;
}

std::string DescribeStave(const CScore& score, int stave) {
  const std::vector<TTripStave> staves = StavesOf(score);
  // The index runs over all parts, so in the source 0 is the voice and 1 and 2 are the piano. The
  // negative test comes before the cast, which would turn -1 into a huge index.
  if (stave < 0 || static_cast<size_t>(stave) >= staves.size()) return {};
  std::ostringstream out;
  for (const TTripToken& token : TokensOf(staves[static_cast<size_t>(stave)])) {
    // Only a barline ends the line, so the output shows one bar to a line with its tokens set
    // apart by strokes.
    out << NameOf(token.kind) << " " << token.a << " " << token.b << " " << token.c
        << (token.kind == ETripKind::kBarline ? "\n" : " | ");
  }
  return out.str();
}
