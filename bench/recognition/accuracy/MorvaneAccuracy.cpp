#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "recognition/classifiers/Morvane.h"
#include "support/CharacterExample.h"
#include "support/TimeSignFrames.h"
#include "support/TruthPage.h"

namespace {

using morvane::Morvane;
using morvane::SymbolData;

constexpr int kReject = 171;

// The page as a job prepares it for the engine: 0 ink, 255 paper.
morvane::ImagePtr EnginePageOf(const CTruthPage& truth) {
  auto page = std::make_shared<morvane::Image>();
  page->width = truth.Width();
  page->height = truth.Height();
  page->pixels.resize(static_cast<size_t>(page->width) * page->height);
  for (int y = 0; y < page->height; ++y)
    for (int x = 0; x < page->width; ++x)
      page->pixels[static_cast<size_t>(y) * page->width + x] = truth.IsInk(x, y) ? 0 : 255;
  return page;
}

enum class EFrame { kBox, kHeadSquare, kStaveSquare };

// How a net's caller cuts a candidate: the box and a quarter space around,
// a square three spaces wide about its centre (heads), or one as high as the
// stave (the signs pass's measure repeats).
TLocRect CutAsCaller(const TInkBox& box, int spacing, EFrame frame) {
  if (frame != EFrame::kBox) {
    const int side = frame == EFrame::kHeadSquare ? 3 * spacing : 4 * spacing + 1;
    return {static_cast<int>(box.CentreX()) - side / 2, static_cast<int>(box.CentreY()) - side / 2, side, side};
  }
  const int m = (spacing + 2) / 4;
  return {box.left - m, box.top - m, box.Width() + 2 * m, box.Height() + 2 * m};
}

struct TTally {
  int seen = 0;
  int right = 0;
  void Add(bool correct) { ++seen, right += correct; }
};

using TAsk = std::function<int(Morvane&, const TLocRect&)>;
using TExpect = std::function<int(const TTruthSymbol&)>;  // -1: the net is never asked about it

struct TNetCase {
  const char* net;
  ETruthContent content;
  EFrame frame;
  bool bareStaff;  // windows of bare staff are crops without a symbol too
  TAsk ask;
  TExpect expect;
};

template <SymbolData& (Morvane::*Operation)(SymbolData&, const TLocRect&)>
int AskEngine(Morvane& engine, const TLocRect& rect) {
  SymbolData result;
  return (engine.*Operation)(result, rect).classId;
}

bool IsNoteHead(const TTruthSymbol& s) { return s.kind == ETruthKind::kNoteHead; }
bool IsOtherMusic(const TTruthSymbol& s) {
  return s.kind == ETruthKind::kAccidental || s.kind == ETruthKind::kRest || s.kind == ETruthKind::kDot;
}

int WholeNoteClass(const TTruthSymbol& s, int parity) {
  if (IsNoteHead(s) && s.code == 2) return parity < 0 || s.step % 2 == parity ? 97 : -1;
  return IsNoteHead(s) || s.kind == ETruthKind::kAccidental || s.kind == ETruthKind::kRest ? kReject : -1;
}

int MusicalSymbolClass(const TTruthSymbol& s) {
  static const std::map<int, int> kAccidentals = {{0x80, 120}, {0x20, 121}, {0x08, 122}};
  static const std::map<int, int> kRests = {{2, 112}, {3, 112}, {4, 114}, {5, 115}, {6, 116}, {7, 117}};
  const std::map<int, int>* table = s.kind == ETruthKind::kAccidental ? &kAccidentals
                                    : s.kind == ETruthKind::kRest     ? &kRests
                                                                      : nullptr;
  if (table && table->contains(s.code)) return table->at(s.code);
  if (s.kind == ETruthKind::kPedalMark) return s.code == 1 ? 158 : 159;
  if (s.kind == ETruthKind::kTimeSignature && s.second == 0) return s.code == 2 ? 126 : 125;
  return -1;
}

std::vector<TNetCase> SymbolNetCases() {
  using E = ETruthContent;
  const TExpect rest = [](const TTruthSymbol& s) {
    static const std::map<int, int> kRests = {{2, 194}, {3, 194}, {4, 114}, {5, 115}, {6, 116}, {7, 117}};
    if (s.kind == ETruthKind::kRest) return kRests.contains(s.code) ? kRests.at(s.code) : -1;
    return IsNoteHead(s) || s.kind == ETruthKind::kAccidental || s.kind == ETruthKind::kDot ? kReject : -1;
  };
  const TExpect head = [](const TTruthSymbol& s) {
    if (IsNoteHead(s)) return s.code >= 4 ? 170 : s.code == 3 ? 169 : kReject;
    return IsOtherMusic(s) ? kReject : -1;
  };
  const TExpect stemMiddle = [](const TTruthSymbol& s) {
    if (s.kind == ETruthKind::kStem) return 191;
    return IsNoteHead(s) || IsOtherMusic(s) ? kReject : -1;
  };
  const TExpect pedal = [](const TTruthSymbol& s) {
    if (s.kind == ETruthKind::kPedalMark) return s.code == 1 ? 158 : 159;
    return s.kind == ETruthKind::kClef ? -1 : kReject;
  };
  const TExpect trill = [](const TTruthSymbol& s) {
    if (s.kind == ETruthKind::kClef) return -1;
    return s.kind == ETruthKind::kTrill ? 201 : kReject;
  };
  const TExpect simile = [](const TTruthSymbol& s) {
    if (s.kind == ETruthKind::kClef) return -1;
    return s.kind == ETruthKind::kSimileMark ? 193 : kReject;
  };
  const TExpect tie = [](const TTruthSymbol& s) {
    if (s.kind == ETruthKind::kClef) return -1;
    return s.kind != ETruthKind::kShortTie ? kReject : s.code < 0 ? 207 : 208;
  };
  const TAsk musical = [](Morvane& e, const TLocRect& r) { return e.ClassifyMusicalSymbol(r)->classId; };
  return {
      {"restsNet", E::kMusic, EFrame::kBox, true, AskEngine<&Morvane::ClassifyRest>, rest},
      {"noteheadsNet", E::kMusic, EFrame::kHeadSquare, true, AskEngine<&Morvane::ClassifyNotehead>, head},
      {"solidNoteheadsNet", E::kMusic, EFrame::kBox, true, AskEngine<&Morvane::ClassifySolidNotehead>, head},
      {"wholeNotesNet", E::kMusic, EFrame::kBox, true, AskEngine<&Morvane::ClassifyWholeNote>,
       [](const TTruthSymbol& s) { return WholeNoteClass(s, -1); }},
      {"wholeNotesOnLinesNet", E::kMusic, EFrame::kHeadSquare, true, AskEngine<&Morvane::ClassifyWholeNoteOnLine>,
       [](const TTruthSymbol& s) { return WholeNoteClass(s, 0); }},
      {"wholeNotesOnSpacesNet", E::kMusic, EFrame::kHeadSquare, true, AskEngine<&Morvane::ClassifyWholeNoteOnSpace>,
       [](const TTruthSymbol& s) { return WholeNoteClass(s, 1); }},
      {"stemMiddlesNet", E::kMusic, EFrame::kHeadSquare, true, AskEngine<&Morvane::ClassifyStemMiddle>, stemMiddle},
      {"musicalSymbolsNet", E::kMusic, EFrame::kBox, false, musical, MusicalSymbolClass},
      {"musicalSymbolsNet", E::kMarks, EFrame::kBox, false, musical, MusicalSymbolClass},
      {"pedalsNet", E::kMarks, EFrame::kBox, false, AskEngine<&Morvane::ClassifyPedal>, pedal},
      {"TrillNet", E::kSigns, EFrame::kBox, false, AskEngine<&Morvane::ClassifyTrill>, trill},
      {"SimileMarkNet", E::kSigns, EFrame::kStaveSquare, false, AskEngine<&Morvane::ClassifySimileMark>, simile},
      {"shortTieNet", E::kSigns, EFrame::kBox, false, AskEngine<&Morvane::ClassifyShortTie>, tie},
  };
}

void ExpectMostRight(const char* net, const TTally& own, const TTally& none) {
  EXPECT_GT(own.seen, 3) << net;
  EXPECT_GE(own.right * 100, own.seen * 95) << net << ": " << own.right << " of " << own.seen << " symbols";
  if (none.seen > 0) {
    EXPECT_GE(none.right * 100, none.seen * 95) << net << ": " << none.right << " of " << none.seen << " without";
  }
}

// Pages never trained on, drawn at 300 dpi, every symbol cut as the net's
// caller cuts it and asked through the engine: each net names its own
// symbols and answers nothing (171) for the crops without one.
void ExpectNetsTellPage(ETruthContent content, std::initializer_list<unsigned> seeds) {
  Morvane engine;
  engine.LoadAll();
  std::map<std::string, std::pair<TTally, TTally>> tallies;  // own symbols, crops without one
  for (unsigned seed : seeds) {
    const CTruthPage truth(300, seed, 6, 630, content);
    engine.SetPageImage(EnginePageOf(truth));
    std::mt19937 random(seed);
    for (const TNetCase& c : SymbolNetCases()) {
      if (c.content != content) continue;
      auto& [own, none] = tallies[c.net];
      for (const TTruthSymbol& s : truth.Symbols()) {
        const int expected = c.expect(s);
        if (expected < 0) continue;
        const int spacing = truth.Staves()[static_cast<size_t>(s.stave)].spacing;
        (expected == kReject ? none : own).Add(c.ask(engine, CutAsCaller(s.box, spacing, c.frame)) == expected);
      }
      for (size_t k = 0; c.bareStaff && k < 3 * truth.Staves().size(); ++k) {
        const TTruthStave& stave = truth.Staves()[k % truth.Staves().size()];
        const int w = stave.spacing * (1 + static_cast<int>(random() % 3));
        const int h = stave.spacing * (1 + static_cast<int>(random() % 4));
        const int x = stave.left + static_cast<int>(random() % static_cast<unsigned>(stave.right - stave.left - w));
        const int y = stave.top - stave.spacing + static_cast<int>(random() % static_cast<unsigned>(6 * stave.spacing));
        const bool bare = std::none_of(truth.Symbols().begin(), truth.Symbols().end(), [&](const TTruthSymbol& s) {
          return s.box.left < x + w && s.box.right >= x && s.box.top < y + h && s.box.bottom >= y;
        });
        if (bare) none.Add(c.ask(engine, {x, y, w, h}) == kReject);
      }
    }
    if (content == ETruthContent::kMarks) {
      // The time signatures as the time-signature scan frames them: each
      // figure of a pair in its half of the stave, and the halves of cut
      // time, whose stroke fills every space as figures do, none to the
      // numbers net; common and cut time in their stave-high square, and a
      // pair's square none to the semicircle net.
      auto& [figures, notFigures] = tallies["timeSignNumbersNet"];
      auto& [signs, notSigns] = tallies["semicircleTimeSignNet"];
      auto figure = [](int n) { return (n >= 2 && n <= 9) ? 171 + n : n == 12 ? 183 : kReject; };
      for (const TTruthSymbol& s : truth.Symbols()) {
        if (s.kind != ETruthKind::kTimeSignature) continue;
        const TTimeSignFrames frames = TimeSignFramesOf(s.box, truth.Staves()[static_cast<size_t>(s.stave)]);
        SymbolData d;
        const int upper = engine.ClassifyTimeSignNumber(d, frames.upper).classId;
        const int lower = engine.ClassifyTimeSignNumber(d, frames.lower).classId;
        const int round = engine.ClassifySemicircleTimeSign(d, frames.square).classId;
        if (s.second > 0) {
          figures.Add(upper == figure(s.code));
          figures.Add(lower == figure(s.second));
          notSigns.Add(round == kReject);
          continue;
        }
        signs.Add(round == (s.code == 2 ? 126 : 125));
        if (s.code == 2) notFigures.Add(upper == kReject), notFigures.Add(lower == kReject);
      }
    }
    if (content == ETruthContent::kMusic) {
      // The heads at a stem's end in the squares the head finder cuts, the
      // line or the space net by the head's step; rests and accidentals
      // are none.
      auto& [heads, none] = tallies["stemNotes nets"];
      const std::vector<TTruthSymbol>& symbols = truth.Symbols();
      for (size_t i = 0; i < symbols.size(); ++i) {
        const TTruthSymbol& s = symbols[i];
        const bool headOnStem = IsNoteHead(s) && i + 1 < symbols.size() && symbols[i + 1].kind == ETruthKind::kStem;
        if (!headOnStem && s.kind != ETruthKind::kRest && s.kind != ETruthKind::kAccidental) continue;
        const TLocRect square = CutAsCaller(s.box, truth.Staves()[static_cast<size_t>(s.stave)].spacing, EFrame::kHeadSquare);
        SymbolData d;
        const int answer = (s.step % 2 == 0 ? engine.ClassifyStemNoteOnLine(d, square)
                                            : engine.ClassifyStemNoteOnSpace(d, square))
                               .classId;
        (headOnStem ? heads : none).Add(answer == (headOnStem ? 169 : kReject));
      }
    }
  }
  for (const auto& [net, tally] : tallies) ExpectMostRight(net.c_str(), tally.first, tally.second);
}

TEST(MorvaneAccuracy, TheMusicNetsTellTheSymbolsOfUnseenPages) {
  ExpectNetsTellPage(ETruthContent::kMusic, {7301, 7304});
}

// The flag counter's and the dot finder's square: a side of the stave's
// height (top line to bottom line) about a point.
TLocRect StaveSquareAbout(int x, int y, int spacing) {
  const int side = 4 * spacing;
  return {x - side / 2, y - side / 2, side, side};
}

// Chord pages never trained on, framed as the flag counter and the dot
// finder frame their questions: the flag net counts the flags in a square
// about the stem and its flags and finds none at the free end of a stem
// without; the dot net confirms dots and rejects heads and accidentals.
TEST(MorvaneAccuracy, TheFlagAndDotNetsTellTheirCallersSquaresOfUnseenChords) {
  Morvane engine;
  engine.LoadAll();
  TTally flags, flagless, dots, notDots;
  for (unsigned seed : {7305u, 7306u}) {
    const CTruthPage truth(seed == 7305u ? 300 : 200, seed, 6, 630, ETruthContent::kChords);
    engine.SetPageImage(EnginePageOf(truth));
    const std::vector<TTruthSymbol>& symbols = truth.Symbols();
    const TTruthSymbol* head = nullptr;
    for (size_t i = 0; i < symbols.size(); ++i) {
      const TTruthSymbol& s = symbols[i];
      const int S = truth.Staves()[static_cast<size_t>(s.stave)].spacing;
      const int cx = static_cast<int>(s.box.CentreX()), cy = static_cast<int>(s.box.CentreY());
      if (s.kind == ETruthKind::kNoteHead) head = &s;
      if (s.kind == ETruthKind::kNoteHead || s.kind == ETruthKind::kAccidental) {
        notDots.Add(AskEngine<&Morvane::ClassifyDot>(engine, StaveSquareAbout(cx, cy, S)) == kReject);
      } else if (s.kind == ETruthKind::kDot) {
        dots.Add(AskEngine<&Morvane::ClassifyDot>(engine, StaveSquareAbout(cx, cy, S)) == 15);
      } else if (s.kind == ETruthKind::kStem && head) {
        // The stem's box holds its flags, right of the stem.
        const int x = s.box.left;
        const bool hasFlag = i + 1 < symbols.size() && symbols[i + 1].kind == ETruthKind::kFlag;
        if (s.code > 0 && hasFlag) {
          const TLocRect square = StaveSquareAbout(x, static_cast<int>(symbols[i + 1].box.CentreY()), S);
          flags.Add(AskEngine<&Morvane::ClassifyFlag>(engine, square) == 201 + std::min(s.code, 5));
        } else if (s.code == 0) {
          const bool up = s.box.top < head->box.top;
          const int y = up ? s.box.top + S : s.box.bottom - S;
          flagless.Add(AskEngine<&Morvane::ClassifyFlag>(engine, StaveSquareAbout(x, y, S)) == kReject);
        }
      }
    }
  }
  ExpectMostRight("flagNet", flags, flagless);
  ExpectMostRight("dotNet", dots, notDots);
}

TEST(MorvaneAccuracy, TheMarkNetsTellTheMarksOfAnUnseenPage) { ExpectNetsTellPage(ETruthContent::kMarks, {7302}); }

TEST(MorvaneAccuracy, TheSignNetsTellTheSignsOfAnUnseenPage) { ExpectNetsTellPage(ETruthContent::kSigns, {7303}); }

// Characters of the Liberation faces drawn at 300 dpi (8 to 14 points) and
// set on a page, each cut at its ink box and a pixel around as the text
// reader cuts a glyph: the character nets read the digits, and the
// single-digit net rejects the other characters.
TEST(MorvaneAccuracy, TheCharacterNetsReadTextOfAnUnseenPage) {
  std::mt19937 random(7401);
  const int kCell = 80;
  const std::string kCharacters = "0123456789ABEHKNRSxyz+%&?";
  const int variants = 8;
  auto page = std::make_shared<morvane::Image>();
  page->width = kCell * static_cast<int>(kCharacters.size());
  page->height = kCell * variants;
  page->pixels.assign(static_cast<size_t>(page->width) * page->height, 255);
  struct TPlaced {
    char c;
    TLocRect rect;
  };
  std::vector<TPlaced> placed;
  for (int variant = 0; variant < variants; ++variant) {
    TGfxFontSpec spec;
    spec.face = variant % 2 ? "Liberation Sans" : "Liberation Serif";
    spec.weight = variant / 2 % 2 ? 700 : 400;
    spec.italic = variant / 4 % 2 != 0;
    spec.height = -(33 + static_cast<int>(random() % 26));
    for (size_t i = 0; i < kCharacters.size(); ++i) {
      const morvane::Image crop = DrawCharacterCrop(kCharacters[i], spec, random);
      if (crop.pixels.empty() || crop.width > kCell || crop.height > kCell) continue;
      const int left = static_cast<int>(i) * kCell, top = variant * kCell;
      for (int y = 0; y < crop.height; ++y)
        for (int x = 0; x < crop.width; ++x)
          page->pixels[static_cast<size_t>(top + y) * page->width + left + x] = crop.At(x, y);
      placed.push_back({kCharacters[i], {left, top, crop.width, crop.height}});
    }
  }
  Morvane engine;
  engine.SetPageImage(page);
  engine.LoadAll();
  TTally all, digits, single, singleNone;
  for (const TPlaced& p : placed) {
    const int id = p.c - 31;
    SymbolData d;
    if (p.c >= '0' && p.c <= '9') {
      all.Add(engine.ClassifyAll(p.rect)->classId == id);
      digits.Add(engine.ClassifyWith(morvane::ENetKind::kDigits, d, p.rect).classId == id);
    }
    const int single5 = p.c >= '1' && p.c <= '5' ? id : kReject;
    (single5 == kReject ? singleNone : single)
        .Add(engine.ClassifyWith(morvane::ENetKind::kSingleDigits, d, p.rect).classId == single5);
  }
  ExpectMostRight("all", all, {});
  ExpectMostRight("digitRecognitionNet", digits, {});
  ExpectMostRight("SingleDigitsNet", single, singleNone);
}

}  // namespace
