/*
 * Checks the trained weight tables linked into the program, first as data and then by what their
 * nets answer. The data tests compare tables with the MANIFEST and make sure a short one will not
 * load. The recognition tests build a page or character image from fixed seeds, load nets by name,
 * frame known symbols much as the real callers do and compare the class that comes back with the
 * expected one. Tallies of seen and right answers are then held to a percentage, so a few misses
 * are tolerated. Throughout, class 171 is the answer expected for a symbol the net must reject.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "recognition/classifiers/LinkedNets.h"
#include "recognition/classifiers/NetTables.h"
#include "recognition/classifiers/nets/CompiledNetTables.h"
#include "recognition/classifiers/nets/GreyImageFit.h"
#include "recognition/classifiers/nets/LearnedNet.h"
#include "recognition/classifiers/nets/NetExceptions.h"
#include "support/CharacterExample.h"
#include "support/Sha256.h"
#include "support/TimeSignFrames.h"
#include "support/TruthPage.h"

namespace {

using nettables::GreyPage;
using nettables::LinkedNet;
using nettables::NetClasses;
using nettables::NetStaveSquareAbout;

// The path is joined from adjacent string literals, so TEST_DATA_DIR has to expand to a quoted
// literal.
const std::string kDataFolder = TEST_DATA_DIR "/../../recognition/classifiers/data/";

// What the MANIFEST says of one table; the table's name is the map key. The zero defaults matter:
// a row with fields missing keeps them and then fails the comparisons.
struct TManifestRow {
  std::string file;
  long floats = 0;
  long bytes = 0;
  std::string sha256;
};

// Reads whitespace-separated fields, one table a line, passing over blank lines and lines starting
// with '#'. A file that cannot be opened gives an empty map rather than an error, so the caller
// has to check for that. If a name occurs twice, the later row wins.
std::map<std::string, TManifestRow> ReadManifest() {
  std::map<std::string, TManifestRow> rows;
  std::ifstream in(kDataFolder + "MANIFEST");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name;
    TManifestRow row;
    fields >> name >> row.file >> row.floats >> row.bytes >> row.sha256;
    rows[name] = row;
  }
  return rows;
}


TEST(TrainedNetTablesTest, EveryLinkedTableIsTheOneTheManifestRecords) {
  const std::map<std::string, TManifestRow> manifest = ReadManifest();
  ASSERT_FALSE(manifest.empty());
  // Equal sizes, together with the lookup of each manifest name below, also catch a table that is
  // linked but not recorded.
  EXPECT_EQ(GetCompiledNetTables().size(), manifest.size());
  for (const auto& [name, row] : manifest) {
    const TCompiledNetTable* table = FindCompiledNetTable(name);
    // Has to be an ASSERT, because the lines below dereference the table.
    ASSERT_NE(table, nullptr) << name;
    EXPECT_EQ(table->count, row.floats) << name;
    EXPECT_EQ(row.bytes, 4 * row.floats) << name;
    // The digest is taken over the floats as they lie in memory, so it depends on their byte order
    // as well as on their values.
    const auto* bytes = reinterpret_cast<const uint8_t*>(table->weights);
    EXPECT_EQ(Sha256Hex(bytes, static_cast<size_t>(table->count) * 4), row.sha256) << name;
    // Checked first because at() below throws for an unknown name.
    ASSERT_TRUE(NetClasses().contains(name)) << name;
    const size_t classes = NetClasses().at(name).size();
    // A two-class net has 133032 floats and each further class adds 101, so three classes need
    // 133133. Changing a net's class list without replacing its table fails here.
    EXPECT_EQ(row.floats, static_cast<long>(133032 + 101 * (classes - 2))) << name;
    auto net = LinkedNet(name);
    EXPECT_TRUE(net->Load()) << name;
  }
  // Tries the hash helper itself on the well-known digest of "abc", so that a mismatch above can
  // be put down to the table and not to the helper.
  EXPECT_EQ(Sha256Hex(reinterpret_cast<const uint8_t*>("abc"), 3),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(TrainedNetTablesTest, ATableCutShortLeavesItsNetUnloaded) {
  const TCompiledNetTable* table = FindCompiledNetTable("restsNet");
  ASSERT_NE(table, nullptr);
  // The weights are handed over whole; only the count passed with them is 101 too small, the share
  // of one class in the size formula of the test above.
  nettables::CTableNet net(std::vector<float>(table->weights, table->weights + table->count),
                           NetClasses().at("restsNet"), table->count - 101);
  EXPECT_THROW((void)net.Load(), morvane::FileReadException);
  morvane::SymbolData result;
  // Classifying after the failed load must still return normally and leave class 0, which differs
  // from the reject answer 171.
  net.Classify(nettables::GreyImage(40, 40), {0, 0, 29, 29}, result);
  EXPECT_EQ(result.classId, 0);
}


// Tally of one group of answers. A correct answer adds 1 to right, a wrong one adds 0, so right
// never exceeds seen.
struct TScore {
  int seen = 0;
  int right = 0;
  void Add(bool correct) { ++seen, right += correct; }
};

// A square three spaces wide about the box's centre, whatever the size of the box. With spacing 10
// and a centre at 205 the side is 30 and the left edge 190. Centres are cut to whole pixels before
// the half side is taken off.
morvane::Rect SquareAbout(const TInkBox& box, int spacing) {
  const int side = 3 * spacing;
  return {static_cast<int>(box.CentreX()) - side / 2, static_cast<int>(box.CentreY()) - side / 2, side, side};
}

// Trills, simile marks and short ties among notes, rests and accidentals of
// a page no net was trained on, each framed as its caller frames it (the
// box and a quarter space; for simile marks the stave-high square the signs
// pass centres on a candidate): every symbol is asked of every sign net,
// which must name its own sign and reject the rest.
TEST(TrainedNetTablesTest, SignsOfAnUnseenPageAreTold) {
  // Pairs each net with a function giving the class it should answer for a symbol: its own sign's
  // class, or 171 for anything else. The short tie net has two classes of its own, 207 for a
  // negative code and 208 otherwise.
  const std::pair<const char*, std::function<int(const TTruthSymbol&)>> kNets[] = {
      {"TrillNet", [](const TTruthSymbol& s) { return s.kind == ETruthKind::kTrill ? 201 : 171; }},
      {"SimileMarkNet", [](const TTruthSymbol& s) { return s.kind == ETruthKind::kSimileMark ? 193 : 171; }},
      {"shortTieNet",
       [](const TTruthSymbol& s) { return s.kind != ETruthKind::kShortTie ? 171 : s.code < 0 ? 207 : 208; }},
  };
  CTruthPage truth(200, 7003, 6, 630, ETruthContent::kSigns);
  truth.Degrade({0, 1000, 0, 0, 7003});
  const morvane::Image page = GreyPage(truth);
  for (const auto& [name, expected] : kNets) {
    auto net = LinkedNet(name);
    ASSERT_TRUE(net && net->Load()) << name;
    TScore signs, others;
    for (const TTruthSymbol& s : truth.Symbols()) {
      // Clefs are left out of both tallies, so nothing is claimed about how these nets answer
      // them.
      if (s.kind == ETruthKind::kClef) continue;
      const int spacing = truth.Staves()[static_cast<size_t>(s.stave)].spacing;
      const int m = spacing / 4;
      // Five staff lines enclose four spaces, and the extra one takes in the last line's row:
      // spacing 10 gives a side of 41, reaching 20 pixels either way from the centre.
      const int side = 4 * spacing + 1;
      const morvane::Rect frame =
          std::string_view(name) == "SimileMarkNet"
              ? morvane::Rect{static_cast<int>(s.box.CentreX()) - side / 2, static_cast<int>(s.box.CentreY()) - side / 2,
                              side, side}
              : morvane::Rect{s.box.left - m, s.box.top - m, s.box.Width() + 2 * m, s.box.Height() + 2 * m};
      morvane::SymbolData result;
      net->Classify(page, frame, result);
      (expected(s) == 171 ? others : signs).Add(result.classId == expected(s));
    }
    // The minimum keeps the percentage from passing on an almost empty page. The limits below
    // round down: 7 signs need 7 * 95 / 100 = 6 right, so one miss is allowed.
    ASSERT_GT(signs.seen, 6) << name;
    EXPECT_GE(signs.right, signs.seen * 95 / 100) << name << ": " << signs.right << " of " << signs.seen;
    EXPECT_GE(others.right, others.seen * 97 / 100) << name << ": " << others.right << " of " << others.seen;
  }
}

// Stems and the heads at their ends on an unseen page, in the squares three
// spaces wide that the stem localiser and the head finder classify.
TEST(TrainedNetTablesTest, StemsAndTheirHeadsOfAnUnseenPageAreFound) {
  auto middles = LinkedNet("stemMiddlesNet");
  auto onLines = LinkedNet("stemNotesLinesNet");
  auto inSpaces = LinkedNet("stemNotesSpacesNet");
  // The pointers are asserted before the loads, which dereference them.
  ASSERT_TRUE(middles && onLines && inSpaces);
  ASSERT_TRUE(middles->Load() && onLines->Load() && inSpaces->Load());
  CTruthPage truth(250, 7004, 4);
  const morvane::Image page = GreyPage(truth);
  TScore stems, heads, notStems, notHeads;
  const std::vector<TTruthSymbol>& symbols = truth.Symbols();
  for (size_t i = 0; i < symbols.size(); ++i) {
    const TTruthSymbol& s = symbols[i];
    const int spacing = truth.Staves()[static_cast<size_t>(s.stave)].spacing;
    morvane::SymbolData result;
    if (s.kind == ETruthKind::kStem) {
      middles->Classify(page, SquareAbout(s.box, spacing), result);
      stems.Add(result.classId == 191);
    } else if (s.kind == ETruthKind::kNoteHead || s.kind == ETruthKind::kRest) {
      // Heads and rests serve as counterexamples for the stem net; accidentals are not put to it.
      middles->Classify(page, SquareAbout(s.box, spacing), result);
      notStems.Add(result.classId == 171);
    }
    // Relies on the order of the page's symbols: a head counts as stemmed only when the very next
    // symbol is a stem. Other heads go to neither head net, and the index check keeps the last
    // symbol from reading past the end. An even step picks the net for lines, an odd one the net
    // for spaces.
    if (s.kind == ETruthKind::kNoteHead && i + 1 < symbols.size() && symbols[i + 1].kind == ETruthKind::kStem) {
      (s.step % 2 == 0 ? onLines : inSpaces)->Classify(page, SquareAbout(s.box, spacing), result);
      heads.Add(result.classId == 169);
    } else if (s.kind == ETruthKind::kRest || s.kind == ETruthKind::kAccidental) {
      (s.step % 2 == 0 ? onLines : inSpaces)->Classify(page, SquareAbout(s.box, spacing), result);
      notHeads.Add(result.classId == 171);
    }
  }
  ASSERT_GT(stems.seen, 30);
  EXPECT_GE(stems.right, stems.seen * 97 / 100) << stems.right << " of " << stems.seen;
  EXPECT_GE(notStems.right, notStems.seen * 97 / 100) << notStems.right << " of " << notStems.seen;
  EXPECT_GE(heads.right, heads.seen * 97 / 100) << heads.right << " of " << heads.seen;
  ASSERT_GT(notHeads.seen, 10);
  EXPECT_GE(notHeads.right, notHeads.seen * 95 / 100) << notHeads.right << " of " << notHeads.seen;
}

// Widens the box on all sides by a quarter space rounded to the nearest pixel, where the plain
// spacing / 4 used elsewhere rounds down. Spacing 10 gives a margin of 3 instead of 2, so width
// and height grow by 6.
morvane::Rect QuarterSpaceAround(const TInkBox& box, int spacing) {
  const int m = (spacing + 2) / 4;
  return {box.left - m, box.top - m, box.Width() + 2 * m, box.Height() + 2 * m};
}

// The two- and three-class nets of heads, dots and whole notes on a page no
// net was trained on, each symbol framed as the net's caller frames it: each
// net must name its own symbols and reject the others.
TEST(TrainedNetTablesTest, HeadsDotsAndWholeNotesOfAnUnseenPageAreTold) {
  using TLabel = std::function<int(const TTruthSymbol&)>;
  const auto isHead = [](const TTruthSymbol& s) { return s.kind == ETruthKind::kNoteHead; };
  const auto isOther = [](const TTruthSymbol& s) {
    return s.kind == ETruthKind::kAccidental || s.kind == ETruthKind::kRest || s.kind == ETruthKind::kDot;
  };
  // Labels return the class expected of a net, 171 for a symbol it must reject, or -1 for one it
  // is not asked about. Here rests with a code below 4 are among those left out.
  const TLabel dot = [&](const TTruthSymbol& s) {
    if (s.kind == ETruthKind::kDot) return 15;
    return isHead(s) || s.kind == ETruthKind::kAccidental || (s.kind == ETruthKind::kRest && s.code >= 4) ? 171 : -1;
  };
  // The head's code decides: 4 and up is 170, 3 is 169, and anything lower must be rejected. Whole
  // notes, code 2, are therefore counterexamples for these nets.
  const TLabel head = [&](const TTruthSymbol& s) {
    if (isHead(s)) return s.code >= 4 ? 170 : s.code == 3 ? 169 : 171;
    return isOther(s) ? 171 : -1;
  };
  // Makes the label for one whole-note net. Parity 0 or 1 keeps whole notes on even or odd steps,
  // and -1 takes both. A whole note of the other parity gives -1 and is skipped, not expected as a
  // reject: with parity 0, step 5 is not asked at all.
  const auto whole = [&](int parity) -> TLabel {
    // parity must be captured by value, since it is gone once the outer lambda returns. isHead can
    // be held by reference because it lives until the test ends.
    return [&, parity](const TTruthSymbol& s) {
      if (isHead(s) && s.code == 2) return parity < 0 || s.step % 2 == parity ? 97 : -1;
      return isHead(s) || s.kind == ETruthKind::kAccidental || s.kind == ETruthKind::kRest ? 171 : -1;
    };
  };
  // How the net's caller frames a candidate.
  enum class EFrame { kQuarterSpace, kThreeSpaces, kStave };
  struct TCase {
    const char* name;
    EFrame frame;
    TLabel label;
  };
  // The two notehead nets share one label and differ only in the frame they are given, so a frame
  // changed here alters what the net sees but not what is expected of it.
  const TCase kCases[] = {
      {"dotNet", EFrame::kStave, dot},
      {"noteheadsNet", EFrame::kThreeSpaces, head},
      {"solidNoteheadsNet", EFrame::kQuarterSpace, head},
      {"wholeNotesNet", EFrame::kQuarterSpace, whole(-1)},
      {"wholeNotesOnLinesNet", EFrame::kThreeSpaces, whole(0)},
      {"wholeNotesOnSpacesNet", EFrame::kThreeSpaces, whole(1)},
  };
  const auto frame = [](EFrame f, const TInkBox& box, int spacing) {
    const int x = static_cast<int>(box.CentreX()), y = static_cast<int>(box.CentreY());
    if (f == EFrame::kStave) return NetStaveSquareAbout(x, y, spacing);
    return f == EFrame::kThreeSpaces ? SquareAbout(box, spacing) : QuarterSpaceAround(box, spacing);
  };
  CTruthPage truth(250, 7006, 6, 600);
  truth.Degrade({0, 1500, 0, 0, 7006});
  const morvane::Image page = GreyPage(truth);
  for (const TCase& c : kCases) {
    auto net = LinkedNet(c.name);
    ASSERT_TRUE(net && net->Load()) << c.name;
    TScore own, others;
    for (const TTruthSymbol& s : truth.Symbols()) {
      const int expected = c.label(s);
      if (expected < 0) continue;
      const int spacing = truth.Staves()[static_cast<size_t>(s.stave)].spacing;
      morvane::SymbolData result;
      net->Classify(page, frame(c.frame, s.box, spacing), result);
      (expected == 171 ? others : own).Add(result.classId == expected);
    }
    ASSERT_GT(own.seen, 3) << c.name;
    EXPECT_GE(own.right, own.seen * 97 / 100) << c.name << ": " << own.right << " of " << own.seen;
    EXPECT_GE(others.right, others.seen * 97 / 100) << c.name << ": " << others.right << " of " << others.seen;
  }
}

// Time signatures and pedal marks of an unseen page of marks: each figure of
// a two-figure signature read alone in its half of the stave, common and cut
// time told in their stave-high square (as the time-signature scan frames
// them), and the pedal marks named.
TEST(TrainedNetTablesTest, TimeSignaturesAndPedalMarksOfAnUnseenPageAreRead) {
  auto numbers = LinkedNet("timeSignNumbersNet");
  auto semicircle = LinkedNet("semicircleTimeSignNet");
  auto pedals = LinkedNet("pedalsNet");
  ASSERT_TRUE(numbers && semicircle && pedals);
  ASSERT_TRUE(numbers->Load() && semicircle->Load() && pedals->Load());
  // Figures 2 to 9 map to 173 to 180, so 4 expects 175, and 12 expects 183. Any other number has
  // no class here and should be rejected.
  const auto figure = [](int n) { return (n >= 2 && n <= 9) ? 171 + n : n == 12 ? 183 : 171; };
  const auto rect = [](const TLocRect& r) { return morvane::Rect{r.left, r.top, r.width, r.height}; };
  // Declared outside the loop so that both pages add to the same tallies; the minimum counts below
  // are meant for the two together.
  TScore figures, signs, marks, notMarks;
  for (unsigned seed : {7007u, 7008u}) {
    CTruthPage truth(seed == 7007u ? 200 : 300, seed, 6, 630, ETruthContent::kMarks);
    const morvane::Image page = GreyPage(truth);
    for (const TTruthSymbol& s : truth.Symbols()) {
      const TTruthStave& stave = truth.Staves()[static_cast<size_t>(s.stave)];
      const morvane::Rect whole = QuarterSpaceAround(s.box, stave.spacing);
      morvane::SymbolData result;
      const TTimeSignFrames frames = TimeSignFramesOf(s.box, stave);
      // A second figure above zero marks a signature of two numbers. Each half is classified and
      // scored separately, so one such signature adds two to figures.seen.
      if (s.kind == ETruthKind::kTimeSignature && s.second > 0) {
        numbers->Classify(page, rect(frames.upper), result);
        figures.Add(result.classId == figure(s.code));
        numbers->Classify(page, rect(frames.lower), result);
        figures.Add(result.classId == figure(s.second));
      } else if (s.kind == ETruthKind::kTimeSignature) {
        semicircle->Classify(page, rect(frames.square), result);
        signs.Add(result.classId == (s.code == 2 ? 126 : 125));
      } else if (s.kind == ETruthKind::kPedalMark) {
        pedals->Classify(page, whole, result);
        marks.Add(result.classId == (s.code == 1 ? 158 : 159));
      } else {
        // Whatever is neither a time signature nor a pedal mark becomes a counterexample for the
        // pedal net.
        pedals->Classify(page, whole, result);
        notMarks.Add(result.classId == 171);
      }
    }
  }
  ASSERT_GT(figures.seen, 20);
  EXPECT_GE(figures.right, figures.seen * 95 / 100) << figures.right << " of " << figures.seen;
  ASSERT_GT(signs.seen, 4);
  EXPECT_GE(signs.right, signs.seen * 97 / 100) << signs.right << " of " << signs.seen;
  ASSERT_GT(marks.seen, 4);
  EXPECT_GE(marks.right, marks.seen * 97 / 100) << marks.right << " of " << marks.seen;
  EXPECT_GE(notMarks.right, notMarks.seen * 97 / 100) << notMarks.right << " of " << notMarks.seen;
}

// What the general symbol net's callers ask of it on an unseen page: the
// accidental a key-signature recogniser expects, and which rest it is.
TEST(TrainedNetTablesTest, AccidentalsAndRestsOfAnUnseenPageAreNamedByTheSymbolNet) {
  auto net = LinkedNet("musicalSymbolsNet");
  ASSERT_TRUE(net && net->Load());
  const std::map<int, int> kAccidentals = {{0x80, 120}, {0x20, 121}, {0x08, 122}};
  // Codes 2 and 3 share class 112, so the net is not required to tell these two rests apart.
  const std::map<int, int> kRests = {{2, 112}, {3, 112}, {4, 114}, {5, 115}, {6, 116}, {7, 117}};
  CTruthPage truth(300, 7005, 4);
  const morvane::Image page = GreyPage(truth);
  TScore score;
  for (const TTruthSymbol& s : truth.Symbols()) {
    const std::map<int, int>* table = s.kind == ETruthKind::kAccidental ? &kAccidentals
                                      : s.kind == ETruthKind::kRest     ? &kRests
                                                                        : nullptr;
    // Symbols of other kinds, and accidentals or rests whose code is not in the maps, are passed
    // over. This also makes the at() below certain to find its key.
    if (!table || !table->contains(s.code)) continue;
    const int m = truth.Staves()[static_cast<size_t>(s.stave)].spacing / 4;
    morvane::SymbolData result;
    net->Classify(page, {s.box.left - m, s.box.top - m, s.box.Width() + 2 * m, s.box.Height() + 2 * m}, result);
    score.Add(result.classId == table->at(s.code));
  }
  ASSERT_GT(score.seen, 20);
  EXPECT_GE(score.right, score.seen * 95 / 100) << score.right << " of " << score.seen;
}

// Digits in the Liberation faces, regular, bold and italic, at sizes and
// degradations of a generator seed never trained on.
TEST(TrainedNetTablesTest, DigitsOfUnseenRendersAreRead) {
  auto all = LinkedNet("all");
  auto digits = LinkedNet("digitRecognitionNet");
  ASSERT_TRUE(all && digits);
  ASSERT_TRUE(all->Load());
  ASSERT_TRUE(digits->Load());
  // One generator gives the font sizes and is handed to each drawing, so adding a variant or
  // changing the order of draws can change the examples that follow.
  std::mt19937 random(90001);
  int seen = 0, allRight = 0, digitsRight = 0;
  for (int variant = 0; variant < 16; ++variant) {
    // The low bits of variant choose the style: bit 0 the face, bit 1 the weight, bit 2 italics.
    // Variant 5 is thus Sans, regular weight, italic. Sixteen variants go through the eight styles
    // twice, with sizes drawn anew from 12 to 60.
    TGfxFontSpec spec;
    spec.face = variant % 2 ? "Liberation Sans" : "Liberation Serif";
    spec.weight = variant / 2 % 2 ? 700 : 400;
    spec.italic = variant / 4 % 2 != 0;
    spec.height = -(12 + static_cast<int>(random() % 49));
    for (char c = '0'; c <= '9'; ++c) {
      const morvane::Image input = DrawCharacterExample(c, spec, random);
      if (input.pixels.empty()) continue;  // thinned away at the smallest sizes
      morvane::SymbolData result;
      all->Classify(input, {0, 0, 29, 29}, result);
      // The digit classes run from 17 for '0' (character code 48) to 26 for '9'.
      allRight += result.classId == c - 31;
      digits->Classify(input, {0, 0, 29, 29}, result);
      digitsRight += result.classId == c - 31;
      ++seen;
    }
  }
  // At most 160 digits can be drawn, so no more than nine may be lost to thinning. With all 160
  // seen, each net needs 156 right.
  ASSERT_GT(seen, 150);
  EXPECT_GE(allRight, seen * 98 / 100) << allRight << " of " << seen;
  EXPECT_GE(digitsRight, seen * 98 / 100) << digitsRight << " of " << seen;
}

}  // namespace
