// The nets' examples: test pages of known content drawn by the score
// painter at several resolutions and degradations, each symbol cut out as
// the net's callers cut their candidates and fitted into the net's 29 x 29
// input as the nets fit them. With --check, a trained table is run on
// examples through the program's own net code.
//
//   render_examples OUTDIR FIRST_SEED LAST_SEED
//   render_examples --glyphs OUTDIR FIRST_SEED LAST_SEED
//   render_examples --marks OUTDIR FIRST_SEED LAST_SEED
//   render_examples --signs OUTDIR FIRST_SEED LAST_SEED
//   render_examples --time-signs OUTDIR FIRST_SEED LAST_SEED
//   render_examples --chords OUTDIR FIRST_SEED LAST_SEED
//   render_examples --symbols OUTDIR FIRST_SEED LAST_SEED
//   render_examples --features OUTDIR FIRST_SEED LAST_SEED [SMALLEST_EM LARGEST_EM [FACE...]]
//   render_examples --glyph-features OUTDIR FIRST_SEED LAST_SEED
//   render_examples --check TABLE.bin EXAMPLES.bin OUT.bin CLASS...

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/gfx/GfxFont.h"
#include "recognition/classifiers/Image.h"
#include "recognition/classifiers/Morvane.h"
#include "recognition/classifiers/nets/GreyImageFit.h"
#include "recognition/classifiers/nets/LearnedNet.h"
#include "recognition/classifiers/text/GlyphBuffers.h"
#include "recognition/classifiers/text/Vector.h"
#include "recognition/classifiers/GlyphLinearClassifier.h"
#include "recognition/symbols/LocMgrTimeSign.h"
#include "recognition/symbols/LocPage.h"
#include "support/CharacterExample.h"
#include "support/CharacterTreeExample.h"
#include "support/MusicGlyphExample.h"
#include "support/RecognitionHarness.h"
#include "support/TimeSignFrames.h"
#include "support/TruthPage.h"

namespace {

constexpr int kSide = 29;
constexpr int kNothing = 171;
// For a net without a reject class: every output answers no.
constexpr int kNoneOfItsClasses = 0;

struct TExample {
  int32_t classId;
  morvane::Image input;
};

// How a net's caller frames a candidate: the symbol's box widened by a
// margin in line spacings, or a square of a size in spacings about its
// centre.
struct TFrame {
  double margin = 0.25;
  double square = 0;
};

struct TNetSpec {
  const char* name;
  std::vector<int> classes;
  TFrame frame;
  // The class of a symbol for this net; -1 when the net never sees it.
  std::function<int(const TTruthSymbol&)> label;
  bool emptyStaff = false;  // windows of bare staff as nothing
  // False for the nets whose examples --chords cuts; their staff windows
  // still draw from the page's random numbers so that the later nets keep
  // their examples.
  bool written = true;
};

bool IsHead(const TTruthSymbol& s) { return s.kind == ETruthKind::kNoteHead; }

std::vector<TNetSpec> NetSpecs() {
  auto restClass = [](const TTruthSymbol& s) {
    if (s.kind == ETruthKind::kRest) {
      static const std::map<int, int> kRests = {{2, 194}, {3, 194}, {4, 114}, {5, 115}, {6, 116}, {7, 117}};
      const auto found = kRests.find(s.code);
      return found == kRests.end() ? -1 : found->second;
    }
    if (s.kind == ETruthKind::kNoteHead || s.kind == ETruthKind::kAccidental || s.kind == ETruthKind::kDot)
      return kNothing;
    return -1;
  };
  auto flagClass = [](const TTruthSymbol& s) {
    if (s.kind != ETruthKind::kStem) return -1;
    return s.code == 0 ? kNothing : 201 + std::min(s.code, 5);
  };
  auto dotClass = [](const TTruthSymbol& s) {
    if (s.kind == ETruthKind::kDot) return 15;
    if (IsHead(s) || s.kind == ETruthKind::kAccidental) return kNothing;
    if (s.kind == ETruthKind::kRest && s.code >= 4) return kNothing;
    return -1;
  };
  auto headClass = [](const TTruthSymbol& s) {
    // The nets' own classes: 169 a hollow head (a half note), 170 a filled one.
    if (IsHead(s)) return s.code >= 4 ? 170 : s.code == 3 ? 169 : kNothing;
    if (s.kind == ETruthKind::kAccidental || s.kind == ETruthKind::kRest || s.kind == ETruthKind::kDot) return kNothing;
    return -1;
  };
  auto wholeClass = [](int parity) {
    return [parity](const TTruthSymbol& s) {
      if (IsHead(s) && s.code == 2) return parity < 0 || s.step % 2 == parity ? 97 : -1;
      if (IsHead(s) || s.kind == ETruthKind::kAccidental || s.kind == ETruthKind::kRest) return kNothing;
      return -1;
    };
  };
  // A stem is framed by a square three spaces wide about its middle;
  // barlines look the same there and are left out.
  auto stemMiddleClass = [](const TTruthSymbol& s) {
    if (s.kind == ETruthKind::kStem) return 191;
    if (IsHead(s) || s.kind == ETruthKind::kAccidental || s.kind == ETruthKind::kRest || s.kind == ETruthKind::kDot)
      return kNothing;
    return -1;
  };
  return {
      {"restsNet", {114, 115, 116, 117, 194, 195, 197, 198, 199, 200, 171}, {0.25, 0}, restClass, true},
      {"flagNet", {202, 203, 204, 205, 206, 171}, {0.25, 0}, flagClass, false, false},
      {"dotNet", {15, 171}, {0.25, 0}, dotClass, true, false},
      {"noteheadsNet", {169, 170, 171}, {0, 3}, headClass, true},
      {"solidNoteheadsNet", {169, 170, 171}, {0.25, 0}, headClass, true},
      {"wholeNotesNet", {97, 171}, {0.25, 0}, wholeClass(-1), true},
      {"wholeNotesOnLinesNet", {97, 171}, {0, 3}, wholeClass(0), true},
      {"wholeNotesOnSpacesNet", {97, 171}, {0, 3}, wholeClass(1), true},
      // Last: its bare-staff windows draw from the page's random numbers
      // after the others', which keep their examples.
      {"stemMiddlesNet", {191, 171}, {0, 3}, stemMiddleClass, true},
  };
}

morvane::Image GreyPage(const CTruthPage& truth) {
  morvane::Image page;
  page.width = truth.Width();
  page.height = truth.Height();
  page.pixels.resize(static_cast<size_t>(page.width) * page.height);
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < page.width; ++x)
      page.pixels[static_cast<size_t>(y) * page.width + x] = truth.IsInk(x, y) ? 0 : 255;
  return page;
}

morvane::Rect Frame(const TInkBox& box, int spacing, const TFrame& frame) {
  if (frame.square > 0) {
    const int side = static_cast<int>(frame.square * spacing);
    return {static_cast<int>(box.CentreX()) - side / 2, static_cast<int>(box.CentreY()) - side / 2, side, side};
  }
  const int m = static_cast<int>(frame.margin * spacing + 0.5);
  return {box.left - m, box.top - m, box.Width() + 2 * m, box.Height() + 2 * m};
}

morvane::Image Cut(const morvane::Image& page, const morvane::Rect& rect) {
  morvane::Image crop = morvane::CropGreyImage(page, rect);
  if (crop.width == kSide && crop.height == kSide) return crop;
  return morvane::FitGreyImage(crop, kSide, kSide);
}

TTruthDegradation PageDegradation(std::mt19937& random, unsigned seed) {
  TTruthDegradation d;
  d.seed = seed;
  switch (random() % 6) {
    case 1:
      d.strokeDelta = 1;
      break;
    case 2:
      d.strokeDelta = -1;
      break;
    case 3:
      d.speckles = 3000;
      break;
    case 4:
      d.blur = 1;
      break;
    case 5:
      d.degrees = (static_cast<int>(random() % 201) - 100) / 100.0;
      break;
    default:
      break;
  }
  return d;
}

bool Write(const std::string& path, const std::vector<TExample>& examples) {
  std::ofstream out(path, std::ios::binary);
  out.write("VNEX", 4);
  const int32_t count = static_cast<int32_t>(examples.size());
  out.write(reinterpret_cast<const char*>(&count), 4);
  for (const TExample& e : examples) {
    out.write(reinterpret_cast<const char*>(&e.classId), 4);
    out.write(reinterpret_cast<const char*>(e.input.pixels.data()), kSide * kSide);
  }
  return static_cast<bool>(out);
}

// One examples file a net, named after it; 0, or 1 when one cannot be written.
int WriteAll(const std::string& folder, const std::map<std::string, std::vector<TExample>>& examples) {
  for (const auto& [name, list] : examples) {
    const std::string path = folder + "/" + name + ".bin";
    if (!Write(path, list)) {
      std::fprintf(stderr, "render_examples: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s: %zu examples\n", name.c_str(), list.size());
  }
  return 0;
}

// The stem-note nets, one for heads on a line and one for heads in a space:
// the head's square three spaces wide is a note; the same square at the
// stem's other end, where the finder also tries, is nothing, as are rests
// and accidentals.
void AddStemNotes(const CTruthPage& truth, const morvane::Image& page,
                  std::map<std::string, std::vector<TExample>>& examples) {
  const std::vector<TTruthSymbol>& symbols = truth.Symbols();
  auto net = [](int step) { return step % 2 == 0 ? "stemNotesLinesNet" : "stemNotesSpacesNet"; };
  for (size_t i = 0; i < symbols.size(); ++i) {
    const TTruthSymbol& s = symbols[i];
    const int spacing = truth.Staves()[static_cast<size_t>(s.stave)].spacing;
    const TFrame square{0, 3};
    if (s.kind == ETruthKind::kRest || s.kind == ETruthKind::kAccidental) {
      examples[net(s.step)].push_back({kNothing, Cut(page, Frame(s.box, spacing, square))});
      continue;
    }
    if (!IsHead(s) || i + 1 >= symbols.size() || symbols[i + 1].kind != ETruthKind::kStem) continue;
    const TTruthSymbol& stem = symbols[i + 1];
    examples[net(s.step)].push_back({169, Cut(page, Frame(s.box, spacing, square))});
    const bool up = stem.box.top < s.box.top;
    // The stem's free end, as many steps from the head as the stem is long.
    const int rise = up ? s.box.top - stem.box.top : stem.box.bottom - s.box.bottom;
    const int steps = (2 * rise + spacing / 2) / spacing;
    TInkBox tip = s.box;
    const int shift = up ? -rise : rise;
    tip.top += shift, tip.bottom += shift;
    examples[net(s.step + (up ? steps : -steps))].push_back({kNothing, Cut(page, Frame(tip, spacing, square))});
  }
}

int Render(const std::string& folder, unsigned first, unsigned last) {
  const std::vector<TNetSpec> specs = NetSpecs();
  std::map<std::string, std::vector<TExample>> examples;
  static const int kDpis[] = {150, 200, 250, 300};
  for (unsigned seed = first; seed <= last; ++seed) {
    std::mt19937 random(seed * 7919u);
    const int dpi = kDpis[random() % 4];
    CTruthPage truth(dpi, seed, 6, 560 + static_cast<int32_t>(random() % 160));
    truth.Degrade(PageDegradation(random, seed));
    const morvane::Image page = GreyPage(truth);
    for (const TNetSpec& spec : specs) {
      std::vector<TExample>& out = examples[spec.name];
      int positives = 0, negatives = 0;
      for (const TTruthSymbol& s : truth.Symbols()) {
        const int label = spec.label(s);
        if (label < 0) continue;
        const int spacing = truth.Staves()[static_cast<size_t>(s.stave)].spacing;
        // Keeps nothing from outnumbering the symbols by much.
        if (label == kNothing && negatives > 2 * positives + 4) continue;
        (label == kNothing ? negatives : positives) += 1;
        out.push_back({label, Cut(page, Frame(s.box, spacing, spec.frame))});
      }
      if (!spec.emptyStaff) continue;
      for (const TTruthStave& stave : truth.Staves()) {
        for (int k = 0; k < 3; ++k) {
          const int w = stave.spacing * (1 + static_cast<int>(random() % 3));
          const int h = stave.spacing * (1 + static_cast<int>(random() % 4));
          const int x = stave.left +
                        static_cast<int>(random() % static_cast<unsigned>(std::max(1, stave.right - stave.left - w)));
          const int y =
              stave.top - stave.spacing + static_cast<int>(random() % static_cast<unsigned>(6 * stave.spacing));
          const bool overlaps = std::any_of(truth.Symbols().begin(), truth.Symbols().end(), [&](const TTruthSymbol& s) {
            return spec.label(s) > 0 && spec.label(s) != kNothing && s.box.left < x + w && s.box.right >= x &&
                   s.box.top < y + h && s.box.bottom >= y;
          });
          if (!overlaps) out.push_back({kNothing, Cut(page, {x, y, w, h})});
        }
      }
    }
    AddStemNotes(truth, page, examples);
    std::fprintf(stderr, "page %u (%d dpi): %zu symbols\n", seed, dpi, truth.Symbols().size());
  }
  for (const TNetSpec& spec : specs) {
    if (!spec.written) examples.erase(spec.name);
  }
  return WriteAll(folder, examples);
}

// The square the flag counter and the dot finder hand their nets: a side of
// the stave's height (top line to bottom line) about a point.
morvane::Rect StaveSquare(int x, int y, int staveHeight) {
  return {x - staveHeight / 2, y - staveHeight / 2, staveHeight, staveHeight};
}

// The flag and dot nets' examples of one page, cut as their callers frame a
// candidate. The flag counter centres its square on the stem across and on
// the flags it found along it; the dot finder on the blob it grew, which
// for a dot touching other ink takes a little of that ink in. Both
// positions are moved a little about the drawn ones for that. Nothing is:
// stems without flags at their free end and middle, heads, accidentals,
// rests, ledger lines, ink of any other symbol and windows of bare staff.
void AddChordExamples(const CTruthPage& truth, const morvane::Image& page, std::mt19937& random,
                      std::map<std::string, std::vector<TExample>>& examples) {
  std::vector<TExample>& flags = examples["flagNet"];
  std::vector<TExample>& dots = examples["dotNet"];
  const std::vector<TTruthSymbol>& symbols = truth.Symbols();
  auto jitter = [&](int reach) { return reach > 0 ? static_cast<int>(random() % (2 * reach + 1)) - reach : 0; };
  std::vector<TInkBox> dotBoxes;
  for (const TTruthSymbol& s : symbols) {
    if (s.kind == ETruthKind::kDot) dotBoxes.push_back(s.box);
  }
  auto nearDot = [&](int x, int y, int reach) {
    return std::any_of(dotBoxes.begin(), dotBoxes.end(), [&](const TInkBox& d) {
      return x >= d.left - reach && x <= d.right + reach && y >= d.top - reach && y <= d.bottom + reach;
    });
  };
  const TTruthSymbol* head = nullptr;
  for (size_t i = 0; i < symbols.size(); ++i) {
    const TTruthSymbol& s = symbols[i];
    const int S = truth.Staves()[static_cast<size_t>(s.stave)].spacing;
    const int side = 4 * S;
    const int cx = static_cast<int>(s.box.CentreX()), cy = static_cast<int>(s.box.CentreY());
    switch (s.kind) {
      case ETruthKind::kDot:
        for (int k = 0; k < 2; ++k) {
          dots.push_back({15, Cut(page, StaveSquare(cx + jitter(S / 4), cy + jitter(S / 4), side))});
        }
        break;
      case ETruthKind::kStem: {
        const bool up = head && s.box.top < head->box.top;
        const int freeEnd = up ? s.box.top : s.box.bottom;
        const int inward = up ? 1 : -1;
        const TTruthSymbol* flag =
            i + 1 < symbols.size() && symbols[i + 1].kind == ETruthKind::kFlag ? &symbols[i + 1] : nullptr;
        // The stem's box holds its flags, which stand right of the stem:
        // the stem itself is at the box's left.
        const int stemX = s.box.left;
        if (s.code > 0 && flag) {
          const int fy = static_cast<int>(flag->box.CentreY());
          for (int k = 0; k < 3; ++k) {
            flags.push_back({201 + std::min(s.code, 5),
                             Cut(page, StaveSquare(stemX + jitter(1), fy + jitter(3 * S / 4), side))});
          }
        } else if (s.code == 0) {
          flags.push_back(
              {kNothing, Cut(page, StaveSquare(stemX + jitter(1), freeEnd + inward * (S + jitter(S)), side))});
          flags.push_back({kNothing, Cut(page, StaveSquare(stemX, cy + jitter(S), side))});
        }
        // The stem's free end and flags to the dot net: the blobs beside a
        // dotted note that are not its dots.
        dots.push_back({kNothing, Cut(page, StaveSquare(cx + jitter(S / 4), freeEnd + inward * jitter(S), side))});
        if (flag) {
          const int x = flag->box.left + static_cast<int>(random() % static_cast<unsigned>(flag->box.Width()));
          const int y = flag->box.top + static_cast<int>(random() % static_cast<unsigned>(flag->box.Height()));
          if (!nearDot(x, y, S / 3)) dots.push_back({kNothing, Cut(page, StaveSquare(x, y, side))});
        }
        break;
      }
      case ETruthKind::kNoteHead:
        head = &s;
        [[fallthrough]];
      case ETruthKind::kAccidental:
      case ETruthKind::kRest:
      case ETruthKind::kLedgerLine:
      case ETruthKind::kBarline:
      case ETruthKind::kClef:
      case ETruthKind::kTimeSignature: {
        if (random() % 2 == 0) flags.push_back({kNothing, Cut(page, StaveSquare(cx, cy, side))});
        // The symbol's middle, its right edge, where a dot's search meets it
        // first, and somewhere else on it.
        if (!nearDot(cx, cy, S / 3)) dots.push_back({kNothing, Cut(page, StaveSquare(cx, cy, side))});
        for (int k = 0; k < 2; ++k) {
          const int x =
              k == 0 ? s.box.right : s.box.left + static_cast<int>(random() % static_cast<unsigned>(s.box.Width()));
          const int y = s.box.top + static_cast<int>(random() % static_cast<unsigned>(s.box.Height()));
          if (!nearDot(x, y, S / 3)) dots.push_back({kNothing, Cut(page, StaveSquare(x, y, side))});
        }
        break;
      }
      default:
        break;
    }
  }
  for (const TTruthStave& stave : truth.Staves()) {
    const int S = stave.spacing;
    for (int k = 0; k < 4; ++k) {
      const int x =
          stave.left + static_cast<int>(random() % static_cast<unsigned>(std::max(1, stave.right - stave.left)));
      const int y = stave.top - S + static_cast<int>(random() % static_cast<unsigned>(6 * S));
      if (nearDot(x, y, S / 2)) continue;
      dots.push_back({kNothing, Cut(page, StaveSquare(x, y, 4 * S))});
      flags.push_back({kNothing, Cut(page, StaveSquare(x, y, 4 * S))});
    }
  }
}

// The flag and dot nets' examples from a page of chords (seed 60000 on, clear
// of the chord pages the tests read) and the music page of the same seed as
// the other nets' (the same resolution, spacing and degradation).
int RenderChords(const std::string& folder, unsigned first, unsigned last) {
  std::map<std::string, std::vector<TExample>> examples;
  static const int kDpis[] = {150, 200, 250, 300};
  for (unsigned seed = first; seed <= last; ++seed) {
    std::mt19937 random(seed * 7919u);
    int dpi = kDpis[random() % 4];
    CTruthPage music(dpi, seed, 6, 560 + static_cast<int32_t>(random() % 160));
    music.Degrade(PageDegradation(random, seed));
    AddChordExamples(music, GreyPage(music), random, examples);
    std::mt19937 chordRandom(seed * 5023u);
    dpi = kDpis[chordRandom() % 4];
    CTruthPage chords(dpi, seed + 60000, 6, 560 + static_cast<int32_t>(chordRandom() % 160), ETruthContent::kChords);
    chords.Degrade(PageDegradation(chordRandom, seed));
    AddChordExamples(chords, GreyPage(chords), chordRandom, examples);
    std::fprintf(stderr, "chord page %u (%d dpi): %zu symbols\n", seed, dpi, chords.Symbols().size());
  }
  return WriteAll(folder, examples);
}

// Pedal marks from pages of marks; time signatures, common and cut time
// are nothing to the pedal net. The numbers and semicircle nets learn from
// --time-signs, as the time-signature scan frames their candidates.
int RenderMarks(const std::string& folder, unsigned first, unsigned last) {
  std::map<std::string, std::vector<TExample>> examples;
  static const int kDpis[] = {150, 200, 250, 300};
  for (unsigned seed = first; seed <= last; ++seed) {
    std::mt19937 random(seed * 6151u);
    const int dpi = kDpis[random() % 4];
    CTruthPage truth(dpi, seed, 6, 560 + static_cast<int32_t>(random() % 160), ETruthContent::kMarks);
    truth.Degrade(PageDegradation(random, seed));
    const morvane::Image page = GreyPage(truth);
    for (const TTruthSymbol& s : truth.Symbols()) {
      const TTruthStave& stave = truth.Staves()[static_cast<size_t>(s.stave)];
      const morvane::Image input = Cut(page, Frame(s.box, stave.spacing, {0.25, 0}));
      // A round sign under the pedal recogniser's eye is no release mark.
      examples["pedalsNet"].push_back({s.kind == ETruthKind::kPedalMark ? (s.code == 1 ? 158 : 159) : kNothing, input});
    }
    std::fprintf(stderr, "marks page %u (%d dpi): %zu symbols\n", seed, dpi, truth.Symbols().size());
  }
  return WriteAll(folder, examples);
}

// The numbers net's class of a figure: 2 to 9 and 12; nothing for others.
int TimeFigureClass(int n) { return (n >= 2 && n <= 9) ? 171 + n : n == 12 ? 183 : kNothing; }

// The drawn time signature a scan's box meets, or null. A figure pair is
// named only when the box spans its ink across (within half a space): a box
// of part of a pair, one figure of 12 say, is no example either way.
const TTruthSymbol* SignUnderScan(const CTruthPage& truth, const TLocRect& box, int spacing, bool& partial) {
  partial = false;
  for (const TTruthSymbol& s : truth.Symbols()) {
    if (s.kind != ETruthKind::kTimeSignature) continue;
    const int left = std::max(box.left, s.box.left);
    const int right = std::min(box.left + box.width - 1, s.box.right);
    const bool meets = left <= right && box.top <= s.box.bottom && s.box.top <= box.top + box.height - 1;
    if (!meets) continue;
    const bool spans = 5 * (right - left + 1) >= 4 * s.box.Width() && box.width <= s.box.Width() + spacing / 2;
    partial = !spans;
    return &s;
  }
  return nullptr;
}

// The time-signature scan's own candidates on a recognised page: each box of
// stacked digits it finds split at the middle line (what the numbers net
// reads), each semicircle box made square on the stave (what the semicircle
// net reads), named by the drawn sign they frame. The halves of common and
// cut time, of figures the net has no class for, and of boxes on no sign
// are nothing, as are squares on a figure pair or on no sign.
void AddScanExamples(const CTruthPage& truth, CLocPage& page, std::map<std::string, std::vector<TExample>>& examples) {
  morvane::Morvane* engine = page.GetEngine();
  if (!engine || !engine->GetPageImage()) return;
  const morvane::Image& grey = *engine->GetPageImage();
  auto cut = [&grey](const TLocRect& r) { return Cut(grey, {r.left, r.top, r.width, r.height}); };
  CLocMgrTimeSign& scan = page.timeSigns;
  for (int n = 0; n < page.GetStaveCount(); ++n) {
    CLocStave* stave = page.GetStave(n);
    const TStaveRecord* record = stave ? stave->GetParams().GetStaveRecord() : nullptr;
    if (!record || record->sampleCount < 1 || record->lineSpacing <= 0) continue;
    const int spacing = record->lineSpacing;
    for (const TLocRect& digits : scan.FindDigitBoxes(*stave)) {
      bool partial = false;
      const TTruthSymbol* sign = SignUnderScan(truth, digits, spacing, partial);
      if (partial) continue;
      const bool pair = sign && sign->second > 0;
      const TStaffLines centre = scan.LinesAt(digits.left + (digits.width - 1) / 2);
      const auto [upper, lower] = SplitDigitBox(digits, spacing, centre.GetStepY(4));
      examples["timeSignNumbersNet"].push_back({pair ? TimeFigureClass(sign->code) : kNothing, cut(upper)});
      examples["timeSignNumbersNet"].push_back({pair ? TimeFigureClass(sign->second) : kNothing, cut(lower)});
    }
    for (const TLocRect& box : scan.FindSemicircleBoxes(*stave)) {
      bool partial = false;
      const TTruthSymbol* sign = SignUnderScan(truth, box, spacing, partial);
      const bool round = sign && sign->second == 0;
      if (round && partial) continue;
      const auto [top, bottom] = scan.OuterLines(scan.LinesAt(box.left + (box.width - 1) / 2));
      // The sign's right edge is where the ink's fall is steepest, which
      // moves with the print: a round sign is also learnt a little aside.
      for (const int shift : {0, -spacing / 8, spacing / 8}) {
        if (!round && shift != 0) continue;
        TLocRect square = SquareSemicircleBox({box.left + shift, box.top, box.width, box.height}, top, bottom);
        page.ClipRectToPage(square);
        if (square.width <= 0 || square.height <= 0) continue;
        examples["semicircleTimeSignNet"].push_back({round ? (sign->code == 2 ? 126 : 125) : kNothing, cut(square)});
      }
    }
  }
}

// Each drawn sign framed as the scan frames a sign it meets whole, and
// stave-high squares at three other places of each stave (bare staff,
// notes, the marks under it) as nothing to the semicircle net. The scan's
// run spans a pair's figures only where they touch, so a pair it cuts in
// part on one page (a denominator of two figures) is learnt whole here.
void AddDrawnFrames(const CTruthPage& truth, std::mt19937& random,
                    std::map<std::string, std::vector<TExample>>& examples) {
  const morvane::Image grey = GreyPage(truth);
  auto cut = [&grey](const TLocRect& r) { return Cut(grey, {r.left, r.top, r.width, r.height}); };
  std::vector<TExample>& numbers = examples["timeSignNumbersNet"];
  std::vector<TExample>& semicircles = examples["semicircleTimeSignNet"];
  for (const TTruthSymbol& s : truth.Symbols()) {
    if (s.kind != ETruthKind::kTimeSignature) continue;
    const TTimeSignFrames frames = TimeSignFramesOf(s.box, truth.Staves()[static_cast<size_t>(s.stave)]);
    if (s.second > 0) {
      numbers.push_back({TimeFigureClass(s.code), cut(frames.upper)});
      numbers.push_back({TimeFigureClass(s.second), cut(frames.lower)});
      semicircles.push_back({kNothing, cut(frames.square)});
      continue;
    }
    semicircles.push_back({s.code == 2 ? 126 : 125, cut(frames.square)});
    // The stroke of cut time fills every space as figures do.
    if (s.code == 2) numbers.push_back({kNothing, cut(frames.upper)}), numbers.push_back({kNothing, cut(frames.lower)});
  }
  for (const TTruthStave& stave : truth.Staves()) {
    const int bottom = stave.top + 4 * stave.spacing;
    for (int k = 0; k < 3; ++k) {
      const int w = stave.spacing + static_cast<int>(random() % static_cast<unsigned>(stave.spacing));
      const int room = std::max(1, stave.right - stave.left - w);
      const int x = stave.left + static_cast<int>(random() % static_cast<unsigned>(room));
      const bool round = std::any_of(truth.Symbols().begin(), truth.Symbols().end(), [&](const TTruthSymbol& s) {
        return s.kind == ETruthKind::kTimeSignature && s.second == 0 && s.box.left < x + w + 2 * stave.spacing &&
               s.box.right + 2 * stave.spacing >= x;
      });
      if (round) continue;
      const TLocRect square = SquareSemicircleBox({x, stave.top, w, bottom - stave.top + 1}, stave.top, bottom);
      semicircles.push_back({kNothing, cut(square)});
    }
  }
}

// The numbers and semicircle nets' examples as the time-signature scan frames
// them, from a page of time signatures after a key (drawn as 70000 on), a
// page of marks (80000 on) and a page of music (90000 on, where whatever the
// scan finds is nothing) of each seed, clear of the pages the tests read,
// each recognised through the page's run.
int RenderTimeSigns(const std::string& folder, unsigned first, unsigned last) {
  std::map<std::string, std::vector<TExample>> examples;
  static const int kDpis[] = {150, 200, 250, 300};
  for (unsigned seed = first; seed <= last; ++seed) {
    std::mt19937 random(seed * 2953u);
    for (const auto& [content, offset] :
         {std::pair{ETruthContent::kTimeSignatures, 70000u}, std::pair{ETruthContent::kMarks, 80000u},
          std::pair{ETruthContent::kMusic, 90000u}}) {
      const int dpi = kDpis[random() % 4];
      CTruthPage truth(dpi, seed + offset, 6, 560 + static_cast<int32_t>(random() % 160), content);
      truth.Degrade(PageDegradation(random, seed));
      const CRecognitionHarness harness(
          truth, [&](TPageState&, CLocPage& page) { AddScanExamples(truth, page, examples); });
      AddDrawnFrames(truth, random, examples);
      std::fprintf(stderr, "time-signature page %u (%d dpi): %zu numbers, %zu semicircles so far\n", seed + offset,
                   dpi, examples["timeSignNumbersNet"].size(), examples["semicircleTimeSignNet"].size());
    }
  }
  return WriteAll(folder, examples);
}

// The signs pass centres the stave's square (top line to bottom line) on
// the box its shape test narrowed, which lies a little about the drawn
// box: each sign is cut about its own centre and twice moved by up to an
// eighth of a space.
void AddSimileSquares(const TTruthSymbol& s, int spacing, const morvane::Image& page, std::mt19937& shifts,
                      std::vector<TExample>& out) {
  const int side = 4 * spacing + 1;
  const int cx = static_cast<int>(s.box.CentreX());
  const int cy = static_cast<int>(s.box.CentreY());
  if (s.kind != ETruthKind::kSimileMark) {
    out.push_back({kNothing, Cut(page, StaveSquare(cx, cy, side))});
    return;
  }
  const int reach = std::max(1, spacing / 8);
  auto shift = [&shifts, reach] { return static_cast<int>(shifts() % static_cast<unsigned>(2 * reach + 1)) - reach; };
  out.push_back({193, Cut(page, StaveSquare(cx, cy, side))});
  for (int k = 0; k < 2; ++k) out.push_back({193, Cut(page, StaveSquare(cx + shift(), cy + shift(), side))});
}

// An accidental, rest or dot beside a head or stem can pass the measure
// repeat's shape test as one candidate: nothing, framed about the middle of
// the pair as the signs pass would frame it.
void AddSimileNeighbourSquares(const CTruthPage& truth, const morvane::Image& page, std::vector<TExample>& out) {
  const std::vector<TTruthSymbol>& symbols = truth.Symbols();
  const auto loose = [](ETruthKind k) {
    return k == ETruthKind::kAccidental || k == ETruthKind::kRest || k == ETruthKind::kDot;
  };
  for (size_t i = 0; i < symbols.size(); ++i) {
    const TTruthSymbol& s = symbols[i];
    if (s.kind == ETruthKind::kSimileMark || s.kind == ETruthKind::kClef) continue;
    const int spacing = truth.Staves()[static_cast<size_t>(s.stave)].spacing;
    for (size_t j = i > 3 ? i - 3 : 0; j < i; ++j) {
      const TTruthSymbol& p = symbols[j];
      if (p.stave != s.stave || p.kind == ETruthKind::kSimileMark || p.kind == ETruthKind::kClef) continue;
      if (!loose(p.kind) && !loose(s.kind)) continue;
      const int left = std::min(p.box.left, s.box.left), right = std::max(p.box.right, s.box.right);
      const int top = std::min(p.box.top, s.box.top), bottom = std::max(p.box.bottom, s.box.bottom);
      if (right - left > 3 * spacing || bottom - top > 4 * spacing) continue;
      out.push_back({kNothing, Cut(page, StaveSquare((left + right) / 2, (top + bottom) / 2, 4 * spacing + 1))});
    }
  }
}

// Trills, simile marks and short ties among notes, rests and accidentals,
// each framed by its box and a quarter space around; the simile-mark net
// instead sees the stave's square about the symbol, as the signs pass frames
// a measure repeat that passed its shape test.
int RenderSigns(const std::string& folder, unsigned first, unsigned last) {
  std::map<std::string, std::vector<TExample>> examples;
  static const int kDpis[] = {150, 200, 250, 300};
  for (unsigned seed = first; seed <= last; ++seed) {
    std::mt19937 random(seed * 4421u);
    // The simile squares' shifts draw their own numbers, so that the other
    // nets' examples stay those of earlier runs.
    std::mt19937 shifts(seed * 3571u);
    const int dpi = kDpis[random() % 4];
    CTruthPage truth(dpi, seed, 6, 560 + static_cast<int32_t>(random() % 160), ETruthContent::kSigns);
    truth.Degrade(PageDegradation(random, seed));
    const morvane::Image page = GreyPage(truth);
    for (const TTruthSymbol& s : truth.Symbols()) {
      if (s.kind == ETruthKind::kClef) continue;
      const int spacing = truth.Staves()[static_cast<size_t>(s.stave)].spacing;
      const morvane::Image input = Cut(page, Frame(s.box, spacing, {0.25, 0}));
      const bool stemOrHead = s.kind == ETruthKind::kStem || s.kind == ETruthKind::kNoteHead;
      // Heads and stems outnumber the signs; a third of them is plenty.
      if (stemOrHead && random() % 3 != 0) continue;
      examples["TrillNet"].push_back({s.kind == ETruthKind::kTrill ? 201 : kNothing, input});
      AddSimileSquares(s, spacing, page, shifts, examples["SimileMarkNet"]);
      const int tie = s.kind != ETruthKind::kShortTie ? kNothing : s.code < 0 ? 207 : 208;
      examples["shortTieNet"].push_back({tie, input});
    }
    AddSimileNeighbourSquares(truth, page, examples["SimileMarkNet"]);
    std::fprintf(stderr, "signs page %u (%d dpi): %zu symbols\n", seed, dpi, truth.Symbols().size());
  }
  return WriteAll(folder, examples);
}

// The general symbol net's classes that its callers single out: the three
// accidentals, block and other rests, whole notes, time signatures whole,
// common and cut time, and pedal marks, from a music page and a marks page
// of each seed. Other symbols are none of its classes (kNoneOfItsClasses).
int MusicalSymbolClass(const TTruthSymbol& s) {
  static const std::map<int, int> kAccidentals = {{0x80, 120}, {0x20, 121}, {0x08, 122}};
  static const std::map<int, int> kRests = {{2, 112}, {3, 112}, {4, 114}, {5, 115}, {6, 116}, {7, 117}};
  static const std::map<std::pair<int, int>, int> kTimes = {
      {{2, 2}, 127}, {{2, 4}, 128}, {{3, 4}, 129}, {{4, 4}, 130}, {{3, 8}, 131}, {{6, 8}, 132},
      {{1, 2}, 152}, {{5, 8}, 153}, {{7, 8}, 154}, {{9, 8}, 155}, {{12, 8}, 156}, {{5, 4}, 160},
      {{6, 4}, 161}, {{7, 4}, 162}, {{2, 1}, 163}, {{4, 1}, 164}, {{3, 2}, 165}, {{4, 2}, 166}};
  auto find = [](const auto& table, const auto& key) {
    const auto found = table.find(key);
    return found == table.end() ? -1 : found->second;
  };
  switch (s.kind) {
    case ETruthKind::kAccidental:
      return find(kAccidentals, s.code);
    case ETruthKind::kRest:
      return find(kRests, s.code);
    case ETruthKind::kNoteHead:
      return s.code == 2 ? 97 : -1;
    case ETruthKind::kTimeSignature:
      if (s.second == 0) return s.code == 2 ? 126 : 125;
      return find(kTimes, std::make_pair(s.code, s.second));
    case ETruthKind::kPedalMark:
      return s.code == 1 ? 158 : 159;
    default:
      return -1;
  }
}

int RenderSymbols(const std::string& folder, unsigned first, unsigned last) {
  std::vector<TExample> examples;
  static const int kDpis[] = {150, 200, 250, 300};
  for (unsigned seed = first; seed <= last; ++seed) {
    std::mt19937 random(seed * 3571u);
    for (ETruthContent content : {ETruthContent::kMusic, ETruthContent::kMarks}) {
      const int dpi = kDpis[random() % 4];
      CTruthPage truth(dpi, seed + 50000, 6, 560 + static_cast<int32_t>(random() % 160), content);
      truth.Degrade(PageDegradation(random, seed));
      const morvane::Image page = GreyPage(truth);
      for (const TTruthSymbol& s : truth.Symbols()) {
        const int label = MusicalSymbolClass(s);
        const int spacing = truth.Staves()[static_cast<size_t>(s.stave)].spacing;
        // The net pass frames an object by its ink alone, the key-signature
        // recognisers with some paper around it: both frames are learnt.
        const morvane::Image tight = Cut(page, Frame(s.box, spacing, {0.0, 0}));
        if (label < 0) {
          // Whatever the other passes leave over is shown to the net too; it
          // must answer none of its classes with confidence.
          examples.push_back({kNoneOfItsClasses, tight});
          continue;
        }
        examples.push_back({label, Cut(page, Frame(s.box, spacing, {0.25, 0}))});
        examples.push_back({label, tight});
      }
    }
    std::fprintf(stderr, "symbol pages %u\n", seed);
  }
  const std::string path = folder + "/musicalSymbolsNet.bin";
  if (!Write(path, examples)) {
    std::fprintf(stderr, "render_examples: cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("musicalSymbolsNet: %zu examples\n", examples.size());
  return 0;
}

// The glyph features of the printed characters the tree has labels for, in
// the faces named (the Liberation Serif and Sans when none are) with an em
// of smallest to largest pixels, one text line a glyph: its label, then the
// 183 features. Each face is drawn regular, bold, italic and bold italic.
int RenderFeatures(const std::string& folder, unsigned first, unsigned last, int smallest = 12, int largest = 60,
                   std::vector<std::string> faces = {}) {
  if (faces.empty()) faces = {"Liberation Serif", "Liberation Sans"};
  const int variants = 4 * static_cast<int>(faces.size());
  const std::string path = folder + "/features.txt";
  std::FILE* out = std::fopen(path.c_str(), "w");
  // What each glyph of features.txt was drawn as, line for line, so that a
  // trainer can tell its accuracy by face and size.
  std::FILE* drawn = std::fopen((folder + "/glyphs.txt").c_str(), "w");
  if (!out || !drawn) {
    std::fprintf(stderr, "render_examples: cannot write in %s\n", folder.c_str());
    if (out) std::fclose(out);
    if (drawn) std::fclose(drawn);
    return 1;
  }
  size_t count = 0;
  for (unsigned seed = first; seed <= last; ++seed) {
    std::mt19937 random(seed * 7727u);
    // Two faces are drawn as the stored tables' sheets were: face, weight
    // and slant alternating in that order.
    for (int variant = 0; variant < variants; ++variant) {
      const int n = static_cast<int>(faces.size());
      TGfxFontSpec spec;
      spec.face = faces[static_cast<size_t>(variant % n)];
      spec.weight = variant / n % 2 ? 700 : 400;
      spec.italic = variant / n / 2 % 2 != 0;
      spec.height = -(smallest + static_cast<int>(random() % static_cast<unsigned>(largest - smallest + 1)));
      // The printable ASCII characters, then the sharp s (UTF-8).
      for (int c = 33; c <= 127; ++c) {
        const std::string label = c == 127 ? "gs" : CharacterTreeLabel(static_cast<char>(c));
        if (label.empty()) continue;
        const std::unique_ptr<CImage> image = DrawCharacterTreePiece(
            c == 127 ? std::string("\xc3\x9f") : std::string(1, static_cast<char>(c)), spec, random);
        if (!image) continue;
        const CVector features = CharacterTreeFeatures(*image);
        std::fprintf(out, "%s", label.c_str());
        for (int i = 0; i < CGlyphBuffers::kFeatureCount; ++i) std::fprintf(out, " %.0f", features[i]);
        std::fprintf(out, "\n");
        std::fprintf(drawn, "%s %u %s %d %d %d\n", label.c_str(), seed, spec.face.c_str(), spec.weight,
                     spec.italic ? 1 : 0, -spec.height);
        ++count;
      }
    }
    std::fprintf(stderr, "feature sheet %u\n", seed);
  }
  const bool drawnWritten = std::fclose(drawn) == 0;
  const bool written = std::fclose(out) == 0 && drawnWritten;
  std::printf("features: %zu glyphs\n", count);
  return written ? 0 : 1;
}

// The glyph features of music-font glyphs as the grace-note and jump-sign
// classifiers read them, one text line a glyph: its class letter, then the
// 183 features; grace.txt for the one, jump.txt for the other. Each glyph is
// drawn at four sizes a seed, line spacings of 5 to 24 pixels.
int RenderGlyphFeatures(const std::string& folder, unsigned first, unsigned last) {
  std::FILE* grace = std::fopen((folder + "/grace.txt").c_str(), "w");
  std::FILE* jump = std::fopen((folder + "/jump.txt").c_str(), "w");
  if (!grace || !jump) {
    std::fprintf(stderr, "render_examples: cannot write in %s\n", folder.c_str());
    if (grace) std::fclose(grace);
    if (jump) std::fclose(jump);
    return 1;
  }
  TGraceGlyphClassifier classifier;
  size_t count = 0;
  for (unsigned seed = first; seed <= last; ++seed) {
    std::mt19937 random(seed * 6151u);
    for (const TMusicGlyphSample& sample : kMusicGlyphSamples) {
      for (int size = 0; size < 4; ++size) {
        const int em = 4 * (5 + static_cast<int>(random() % 20));
        const std::unique_ptr<CImage> image = DrawMusicGlyphImage(sample.codePoint, em, random);
        if (!image) continue;
        CVector features(CGlyphBuffers::kFeatureCount);
        classifier.ExtractFeatures(*image, features);
        std::fprintf(grace, "%c", sample.grace);
        std::fprintf(jump, "%c", sample.jump);
        for (int i = 0; i < CGlyphBuffers::kFeatureCount; ++i) {
          std::fprintf(grace, " %.0f", features[i]);
          std::fprintf(jump, " %.0f", features[i]);
        }
        std::fprintf(grace, "\n");
        std::fprintf(jump, "\n");
        ++count;
      }
    }
  }
  const bool written = std::fclose(grace) == 0 && std::fclose(jump) == 0;
  std::printf("glyph features: %zu glyphs\n", count);
  return written ? 0 : 1;
}

int RenderGlyphs(const std::string& folder, unsigned first, unsigned last) {
  std::vector<TExample> all, digits, single;
  static const char* kFaces[] = {"Liberation Serif", "Liberation Sans"};
  for (unsigned seed = first; seed <= last; ++seed) {
    std::mt19937 random(seed * 104729u);
    for (int variant = 0; variant < 8; ++variant) {
      TGfxFontSpec spec;
      spec.face = kFaces[variant % 2];
      spec.weight = variant / 2 % 2 ? 700 : 400;
      spec.italic = variant / 4 % 2 != 0;
      spec.height = -(12 + static_cast<int>(random() % 49));
      for (char c = 33; c <= 126; ++c) {
        if (c == '\'') continue;
        morvane::Image input = DrawCharacterExample(c, spec, random);
        if (input.pixels.empty()) continue;
        const int id = c - 31;
        all.push_back({id, input});
        if (c >= '0' && c <= '9') digits.push_back({id, input});
        if (c >= '1' && c <= '5') {
          single.push_back({id, input});
        } else if (random() % 6 == 0) {
          single.push_back({kNothing, input});
        }
      }
    }
    std::fprintf(stderr, "glyph sheet %u\n", seed);
  }
  const std::pair<const char*, const std::vector<TExample>*> outputs[] = {
      {"all", &all}, {"digitRecognitionNet", &digits}, {"SingleDigitsNet", &single}};
  for (const auto& [name, list] : outputs) {
    const std::string path = folder + "/" + name + ".bin";
    if (!Write(path, *list)) {
      std::fprintf(stderr, "render_examples: cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("%s: %zu examples\n", name, list->size());
  }
  return 0;
}

class CFileNet : public morvane::LearnedNet {
 public:
  CFileNet(std::vector<float> table, std::vector<int> classes)
      : m_table(std::move(table)), m_classes(std::move(classes)) {}
  int GetClassCount() const override { return static_cast<int>(m_classes.size()); }
  int GetClassId(int output) const override { return m_classes[static_cast<size_t>(output)]; }
  void GetDataPath(std::string& path) const override { path = DataPathFor("trained"); }
  int GetWeightCount() const override { return static_cast<int>(m_table.size()); }
  const float* GetWeights() const override { return m_table.data(); }

 private:
  std::vector<float> m_table;
  std::vector<int> m_classes;
};

std::vector<char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each example's output for every class, in class order, as floats.
int Check(const std::string& tablePath, const std::string& examplesPath, const std::string& outPath,
          std::vector<int> classes) {
  const std::vector<char> tableBytes = ReadFile(tablePath);
  std::vector<float> table(tableBytes.size() / 4);
  std::memcpy(table.data(), tableBytes.data(), table.size() * 4);
  CFileNet net(std::move(table), classes);
  try {
    (void)net.Load();
  } catch (const std::exception&) {
    std::fprintf(stderr, "render_examples: %s does not load\n", tablePath.c_str());
    return 1;
  }
  const std::vector<char> bytes = ReadFile(examplesPath);
  if (bytes.size() < 8 || std::memcmp(bytes.data(), "VNEX", 4) != 0) return 1;
  int32_t count = 0;
  std::memcpy(&count, bytes.data() + 4, 4);
  const size_t record = 4 + kSide * kSide;
  if (count < 0 || bytes.size() < 8 + record * static_cast<size_t>(count)) return 1;
  std::ofstream out(outPath, std::ios::binary);
  int correct = 0;
  for (int32_t i = 0; i < count; ++i) {
    const char* r = bytes.data() + 8 + record * static_cast<size_t>(i);
    int32_t label = 0;
    std::memcpy(&label, r, 4);
    morvane::Image image;
    image.width = image.height = kSide;
    image.pixels.assign(r + 4, r + record);
    morvane::RankedRequest request{{0, 0, kSide, kSide}, std::vector<morvane::RankedEntry>(classes.size())};
    net.ClassifyRanked(image, request);
    correct += request.entries[0].classId == label;
    std::vector<float> outputs(classes.size());
    for (const morvane::RankedEntry& e : request.entries) {
      const size_t at = static_cast<size_t>(std::find(classes.begin(), classes.end(), e.classId) - classes.begin());
      outputs[at] = e.probability * 2 - 1;
    }
    out.write(reinterpret_cast<const char*>(outputs.data()), static_cast<std::streamsize>(outputs.size() * 4));
  }
  std::printf("%d of %d right (%.2f %%)\n", correct, count, count ? 100.0 * correct / count : 0.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 6 && std::strcmp(argv[1], "--check") == 0) {
    std::vector<int> classes;
    for (int i = 5; i < argc; ++i) classes.push_back(std::atoi(argv[i]));
    return Check(argv[2], argv[3], argv[4], classes);
  }
  if (argc == 5 && std::strcmp(argv[1], "--glyphs") == 0) {
    return RenderGlyphs(argv[2], static_cast<unsigned>(std::atoi(argv[3])), static_cast<unsigned>(std::atoi(argv[4])));
  }
  if (argc == 5 && std::strcmp(argv[1], "--marks") == 0) {
    return RenderMarks(argv[2], static_cast<unsigned>(std::atoi(argv[3])), static_cast<unsigned>(std::atoi(argv[4])));
  }
  if (argc == 5 && std::strcmp(argv[1], "--features") == 0) {
    return RenderFeatures(argv[2], static_cast<unsigned>(std::atoi(argv[3])), static_cast<unsigned>(std::atoi(argv[4])));
  }
  if (argc >= 7 && std::strcmp(argv[1], "--features") == 0 && std::atoi(argv[5]) >= 7 &&
      std::atoi(argv[6]) >= std::atoi(argv[5]) && std::atoi(argv[6]) <= 400) {
    return RenderFeatures(argv[2], static_cast<unsigned>(std::atoi(argv[3])), static_cast<unsigned>(std::atoi(argv[4])),
                          std::atoi(argv[5]), std::atoi(argv[6]), std::vector<std::string>(argv + 7, argv + argc));
  }
  if (argc == 5 && std::strcmp(argv[1], "--glyph-features") == 0) {
    return RenderGlyphFeatures(argv[2], static_cast<unsigned>(std::atoi(argv[3])),
                               static_cast<unsigned>(std::atoi(argv[4])));
  }
  if (argc == 5 && std::strcmp(argv[1], "--symbols") == 0) {
    return RenderSymbols(argv[2], static_cast<unsigned>(std::atoi(argv[3])), static_cast<unsigned>(std::atoi(argv[4])));
  }
  if (argc == 5 && std::strcmp(argv[1], "--chords") == 0) {
    return RenderChords(argv[2], static_cast<unsigned>(std::atoi(argv[3])), static_cast<unsigned>(std::atoi(argv[4])));
  }
  if (argc == 5 && std::strcmp(argv[1], "--time-signs") == 0) {
    return RenderTimeSigns(argv[2], static_cast<unsigned>(std::atoi(argv[3])),
                           static_cast<unsigned>(std::atoi(argv[4])));
  }
  if (argc == 5 && std::strcmp(argv[1], "--signs") == 0) {
    return RenderSigns(argv[2], static_cast<unsigned>(std::atoi(argv[3])), static_cast<unsigned>(std::atoi(argv[4])));
  }
  if (argc == 4)
    return Render(argv[1], static_cast<unsigned>(std::atoi(argv[2])), static_cast<unsigned>(std::atoi(argv[3])));
  std::fprintf(stderr,
               "usage: render_examples OUTDIR FIRST_SEED LAST_SEED\n"
               "       render_examples --glyphs OUTDIR FIRST_SEED LAST_SEED\n"
               "       render_examples --marks OUTDIR FIRST_SEED LAST_SEED\n"
               "       render_examples --signs OUTDIR FIRST_SEED LAST_SEED\n"
               "       render_examples --time-signs OUTDIR FIRST_SEED LAST_SEED\n"
               "       render_examples --chords OUTDIR FIRST_SEED LAST_SEED\n"
               "       render_examples --symbols OUTDIR FIRST_SEED LAST_SEED\n"
               "       render_examples --features OUTDIR FIRST_SEED LAST_SEED [SMALLEST_EM LARGEST_EM [FACE...]]\n"
               "       render_examples --glyph-features OUTDIR FIRST_SEED LAST_SEED\n"
               "       render_examples --check TABLE.bin EXAMPLES.bin OUT.bin CLASS...\n");
  return 2;
}
