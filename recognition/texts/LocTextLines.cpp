#include "recognition/texts/LocTextLines.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "recognition/classifiers/text/TextReader.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"
#include "recognition/page/RecogJob.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStem.h"

namespace {

// Text stays this many line spacings clear of a stave's lines: closer
// stand the note heads and ledger lines of the stave. Farther out, the
// glyphs on the stave's notes are left out.
constexpr int kClearSpacings = 1;
// A title's line is at least this many half line spacings tall (a title in
// capitals has no ascenders and descenders to make it taller), and the
// tallest of the centred lines over the first stave; the composer's and
// the lyrics' are smaller.
constexpr int kTitleHalfSpacings = 5;
// Text lines farther than this many line spacings from a stave belong to
// none (page headers and footers).
constexpr int kNearSpacings = 8;
// A centred line narrower than half the stave farther than this many line
// spacings under the last stave's notes and verses is the page's footer.
constexpr int kFooterSpacings = 4;
// A footer of several lines (a copyright, then a licence) may begin nearer:
// a centred line this many line spacings under the notes with another
// centred line close under it.
constexpr int kFooterBlockSpacings = 2;
// How far above and below its box a clef's ink may reach, in line spacings.
constexpr int kClefReachSpacings = 2;

bool HasLetter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

int LetterCount(const std::string& text) {
  return static_cast<int>(
      std::count_if(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }));
}

int LetterCount(const std::vector<TTextWord>& words) {
  int count = 0;
  for (const TTextWord& word : words) count += LetterCount(word.text);
  return count;
}

// A title kept as the tree read it has this many letters at least: the
// arc of a slur or a fermata gives a few glyphs.
constexpr int kTitleLetters = 4;

// Words farther apart than this many small-letter heights belong to
// phrases of their own.
constexpr int kApartSmallHeights = 4;

// A number, its ones perhaps read as the letters they look like: digits,
// and l, I or | among them.
bool IsNumberWord(const TTextWord& word) {
  const std::string& t = word.text;
  return std::any_of(t.begin(), t.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
         t.find_first_not_of("0123456789lI|") == std::string::npos;
}

// The terms of expression printed under or over the notes, written out or
// cut short with a full stop; a line of them alone is no verse.
constexpr std::string_view kExpressionTerms[] = {
    "a",      "accel",   "adagio", "al",    "allegro", "andante", "assai",  "calando", "con",    "cresc",
    "crescendo", "da",   "decresc", "dim",  "diminuendo", "dolce", "e",     "espr",    "espress", "espressivo",
    "fine",   "lento",   "legato", "marc",  "marcato", "meno",    "moderato", "molto", "morendo", "mosso",
    "non",    "piu",     "poco",   "presto", "rall",   "rit",     "ritard", "rubato",  "semplice", "sempre",
    "sim",    "simile",  "smorz",  "sost",  "sostenuto", "stacc", "staccato", "subito", "ten",    "tempo",
    "tranquillo", "troppo", "vivace"};

bool IsExpressionTerm(const std::string& word) {
  std::string term;
  for (const char c : word) {
    if (c != '.') term += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return std::find(std::begin(kExpressionTerms), std::end(kExpressionTerms), term) != std::end(kExpressionTerms);
}

bool IsVowelWord(const TTextWord& word) {
  return word.text.size() == 1 && std::string_view("aeiouyAEIOUY").find(word.text[0]) != std::string_view::npos;
}

// Hyphens and extender lines between syllables are no words of their own.
bool IsJoiner(const std::string& text) {
  return !text.empty() && text.find_first_not_of("-_~") == std::string::npos;
}

// A byte of a letter: an ASCII letter, or one of a Latin-1 letter such as
// the sharp s the tree reads.
bool IsLetterByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return std::isalpha(u) || u >= 0x80;
}

bool IsVowelByte(char c) {
  return std::string_view("aeiouyAEIOUY").find(c) != std::string_view::npos || static_cast<unsigned char>(c) >= 0x80;
}

// One part of a word between apostrophes, hyphens and full stops.
bool ReadsAsWordPart(std::string_view part, bool abbreviation) {
  const auto digits = static_cast<size_t>(
      std::count_if(part.begin(), part.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }));
  if (digits > 0) {
    // A number, or an ordinal: 2nd, 21st.
    const size_t lead = part.find_first_not_of("0123456789");
    if (lead == std::string_view::npos) return true;
    if (lead == 0 || digits != lead) return false;
    const std::string_view suffix = part.substr(lead);
    return suffix == "st" || suffix == "nd" || suffix == "rd" || suffix == "th";
  }
  if (!std::all_of(part.begin(), part.end(), IsLetterByte)) return false;
  // No word begins with a sharp s; a pedal sign over a word's first
  // letters is read so.
  if (static_cast<unsigned char>(part.front()) == 0xDF) return false;
  const bool capitals = std::none_of(part.begin(), part.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); });
  if (!capitals) {
    // A capital begins a word (or a name of Mc); after a small letter it is
    // a misreading.
    const size_t from = part.starts_with("Mc") ? 3 : 1;
    for (size_t i = from; i < part.size(); ++i) {
      if (std::isupper(static_cast<unsigned char>(part[i]))) return false;
    }
  }
  if (part.size() < 2 || std::any_of(part.begin(), part.end(), IsVowelByte) || abbreviation) return true;
  // Without a vowel, only a Roman numeral; the letters of a dynamics sign
  // (mf, sfz) are the sign's, read by the tree where the dynamics pass
  // missed it.
  return part.find_first_not_of("IVXLCDM") == std::string_view::npos;
}

// A chord's name over the stave: its root, what it adds and its bass
// ("Cmi7/Bb", "F#maj7", "G7sus4").
bool IsChordName(std::string_view word) {
  size_t at = 0;
  const auto root = [word, &at] {
    if (at >= word.size() || word[at] < 'A' || word[at] > 'G') return false;
    ++at;
    if (at < word.size() && (word[at] == '#' || word[at] == 'b')) ++at;
    return true;
  };
  if (!root()) return false;
  // The longer marks first: maj before ma before m.
  static constexpr std::string_view kMarks[] = {"maj", "min", "dim", "aug", "sus", "add", "alt", "ma", "mi", "m", "M"};
  while (at < word.size() && word[at] != '/') {
    if (std::string_view("0123456789-+#b()o").find(word[at]) != std::string_view::npos) {
      ++at;
      continue;
    }
    const std::string_view rest = word.substr(at);
    const auto* mark = std::find_if(std::begin(kMarks), std::end(kMarks),
                                    [rest](std::string_view m) { return rest.starts_with(m); });
    if (mark == std::end(kMarks)) return false;
    at += mark->size();
  }
  if (at == word.size()) return true;
  ++at;
  return root() && at == word.size();
}

// The smallest rectangle holding both; an empty one adds nothing.
RECT Union(const RECT& a, const RECT& b) {
  if (b.right <= b.left || b.bottom <= b.top) return a;
  if (a.right <= a.left || a.bottom <= a.top) return b;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// The height of the line's small letters: a quarter of the letters read
// are lower, the others (capitals, ascenders) as tall or taller. Dots,
// commas and the rejected scraps of a glyph split apart count only in a
// line without a letter read.
int SmallLetterHeight(const std::vector<ocr::TTextGlyph>& glyphs) {
  std::vector<int> heights;
  for (const ocr::TTextGlyph& g : glyphs) {
    if (g.status > 0 && HasLetter(g.text)) heights.push_back(g.Height());
  }
  if (heights.empty()) {
    for (const ocr::TTextGlyph& g : glyphs) heights.push_back(g.Height());
  }
  std::sort(heights.begin(), heights.end());
  return heights[heights.size() / 4];
}

// A glyph the tree would not name but gave a letter for as its second
// choice takes that letter; a letter whose capital has its shape is a
// capital when it stands taller than the small letters.
std::string GlyphText(const ocr::TTextGlyph& g, int small) {
  if (g.status > 0) return g.text;
  if (g.alternative.size() != 1 || !std::isalpha(static_cast<unsigned char>(g.alternative[0]))) return {};
  const char c = g.alternative[0];
  const bool sameShape = std::string_view("cosuvwxz").find(c) != std::string_view::npos;
  if (sameShape && g.Height() * 4 > small * 5) return std::string(1, static_cast<char>(std::toupper(c)));
  return g.alternative;
}

bool IsCentredOver(const TLocTextLine& line, const TTextStave& stave) {
  const int centre = (line.rect.left + line.rect.right) / 2;
  const int middle = (stave.lines.left + stave.lines.right) / 2;
  return std::abs(centre - middle) * 10 < stave.lines.right - stave.lines.left;
}

bool Meets(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool OnNotes(const ocr::TTextGlyph& g, const std::vector<TTextStave>& staves) {
  const RECT box{g.left, g.top, g.right, g.bottom};
  return std::any_of(staves.begin(), staves.end(), [&box](const TTextStave& stave) {
    return std::any_of(stave.notes.begin(), stave.notes.end(), [&box](const RECT& r) { return Meets(box, r); });
  });
}

// The glyph at k becomes the lower half of the one at i, which spans both;
// i keeps pointing at that glyph.
void TakeLowerGlyph(std::vector<ocr::TTextGlyph>& glyphs, size_t& i, size_t k) {
  ocr::TTextGlyph& upper = glyphs[i];
  const ocr::TTextGlyph& lower = glyphs[k];
  upper.left = std::min(upper.left, lower.left);
  upper.right = std::max(upper.right, lower.right);
  upper.bottom = lower.bottom;
  glyphs.erase(glyphs.begin() + static_cast<std::ptrdiff_t>(k));
  if (k < i) --i;
}

// A dot over a full stop or a comma, both the size of dots, read apart:
// the halves of a colon or a semicolon.
void JoinStackedDots(std::vector<ocr::TTextGlyph>& glyphs, int small) {
  const auto dotSized = [](const ocr::TTextGlyph& g, int most) {
    return g.Width() > 0 && g.Height() > 0 && 2 * g.Width() <= most && 2 * g.Height() <= most;
  };
  for (size_t i = 0; i < glyphs.size(); ++i) {
    ocr::TTextGlyph& upper = glyphs[i];
    if (!dotSized(upper, small + 1)) continue;
    for (size_t k = 0; k < glyphs.size(); ++k) {
      const ocr::TTextGlyph& lower = glyphs[k];
      const bool stop = lower.text == ".";
      const bool comma = lower.text == ",";
      if (k == i || !(stop || comma) || !dotSized(lower, comma ? 2 * small : small + 1)) continue;
      if (lower.top < upper.bottom || std::max(upper.left, lower.left) >= std::min(upper.right, lower.right)) continue;
      upper.text = stop ? ":" : ";";
      upper.status = ocr::kGlyphRead;
      TakeLowerGlyph(glyphs, i, k);
      break;
    }
  }
}

// Two dashes one over the other, read apart: an equals sign.
void JoinStackedDashes(std::vector<ocr::TTextGlyph>& glyphs, int small) {
  for (size_t i = 0; i < glyphs.size(); ++i) {
    ocr::TTextGlyph& upper = glyphs[i];
    if (upper.text != "-") continue;
    for (size_t k = 0; k < glyphs.size(); ++k) {
      const ocr::TTextGlyph& lower = glyphs[k];
      if (k == i || lower.text != "-" || lower.top < upper.bottom || 2 * (lower.top - upper.bottom) > small) continue;
      const int shared = std::min(upper.right, lower.right) - std::max(upper.left, lower.left);
      if (2 * shared < std::max(upper.Width(), lower.Width())) continue;
      upper.text = "=";
      TakeLowerGlyph(glyphs, i, k);
      break;
    }
  }
}

// A dot in the middle under glyphs that reach down to its foot on both
// sides is a fermata's, under its arc, which the reader cuts into letters
// ("Z.N"): a full stop follows its letter, at most tucked under the end of
// a capital's arm ("T."), never in the middle of a roof. The arc's glyphs
// and the dot go.
void DropFermatas(std::vector<ocr::TTextGlyph>& glyphs, int small) {
  std::vector<char> drop(glyphs.size(), 0);
  for (size_t d = 0; d < glyphs.size(); ++d) {
    const ocr::TTextGlyph& dot = glyphs[d];
    const int size = std::max(dot.Width(), dot.Height());
    // A scrap the tree rejected between two italic letters lies under both.
    if (dot.status <= 0 || dot.text != "." || size <= 0 || 2 * size > small + 1) continue;
    std::vector<size_t> roof;
    int left = dot.left, right = dot.right;
    for (size_t k = 0; k < glyphs.size(); ++k) {
      const ocr::TTextGlyph& g = glyphs[k];
      if (k == d || g.top + size > dot.top || std::abs(g.bottom - dot.bottom) > size) continue;
      if (g.left > dot.right || g.right < dot.left) continue;
      roof.push_back(k);
      left = std::min(left, g.left);
      right = std::max(right, g.right);
    }
    if (roof.empty() || left >= dot.left || right <= dot.right) continue;
    if (std::abs((left + right) - (dot.left + dot.right)) > 2 * size) continue;
    drop[d] = 1;
    for (const size_t k : roof) drop[k] = 1;
  }
  std::vector<ocr::TTextGlyph> kept;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    if (!drop[i]) kept.push_back(std::move(glyphs[i]));
  }
  glyphs = std::move(kept);
}

bool HasDigit(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// A metronome mark after a tempo's words, "(♩ = 120)": its note, which the
// tree does not read, and its figures are no words of the tempo.
void DropMetronomeMark(std::vector<TTextWord>& words) {
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i].text.find('=') == std::string::npos) continue;
    size_t first = i;
    size_t end = i + 1;
    if (first > 0 && !HasLetter(words[first - 1].text) && !HasDigit(words[first - 1].text)) --first;
    if (end < words.size() && HasDigit(words[end].text)) ++end;
    words.erase(words.begin() + static_cast<std::ptrdiff_t>(first), words.begin() + static_cast<std::ptrdiff_t>(end));
    return;
  }
}

// Opening and closing marks of a word: a quote and a bracket, say; a run
// of dashes before a letter is a line of a crescendo or a slur's arc.
constexpr size_t kMostMarks = 2;

}  // namespace

bool ReadsAsWord(const std::string& word) {
  if (IsChordName(word)) return true;
  // Opening marks, the word's body, closing marks.
  const size_t first = word.find_first_not_of("-(\"'[#");
  if (first == std::string::npos || first > kMostMarks) return false;
  const size_t last = word.find_last_not_of("-.,;:!?)\"']");
  if (last == std::string::npos || last < first || word.size() - 1 - last > kMostMarks + 1) return false;
  const std::string_view body = std::string_view(word).substr(first, last - first + 1);
  const bool fullStop = last + 1 < word.size() && word[last + 1] == '.';
  // Parts joined by single apostrophes, hyphens and full stops.
  size_t start = 0;
  while (true) {
    const size_t end = body.find_first_of("'-.", start);
    const std::string_view part = body.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty()) return false;
    const bool abbreviation = end == std::string_view::npos ? fullStop : body[end] == '.';
    if (!ReadsAsWordPart(part, abbreviation)) return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

std::string TLocTextLine::Text() const {
  std::string text;
  for (const TTextWord& word : words) {
    if (!text.empty()) text += ' ';
    text += word.text;
  }
  return text;
}

bool WordsOfLine(std::vector<ocr::TTextGlyph> glyphs, std::vector<TTextWord>& words, bool headingNumbers,
                 bool asRead) {
  words.clear();
  if (glyphs.empty()) return false;
  const int small = SmallLetterHeight(glyphs);
  JoinStackedDots(glyphs, small);
  JoinStackedDashes(glyphs, small);
  DropFermatas(glyphs, small);
  if (glyphs.empty()) return false;
  std::vector<std::string> texts;
  for (const ocr::TTextGlyph& g : glyphs) texts.push_back(GlyphText(g, small));
  const auto read = std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return !t.empty(); });
  if (read * 5 < static_cast<std::ptrdiff_t>(glyphs.size()) * 4) return false;
  std::vector<size_t> order(glyphs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&glyphs](size_t a, size_t b) { return glyphs[a].left < glyphs[b].left; });
  // Letters of a word stand a few pixels apart; words, at least two fifths
  // of a small letter's height.
  const int gap = std::max(2, small * 2 / 5);
  TTextWord word;
  int end = 0;
  const auto close = [&words, &word, headingNumbers] {
    if (!word.text.empty() && (headingNumbers || !IsJoiner(word.text))) words.push_back(word);
    word = TTextWord{};
  };
  for (const size_t i : order) {
    const ocr::TTextGlyph& g = glyphs[i];
    if (!word.text.empty() && g.left - end > gap) close();
    end = std::max(end, g.right);
    if (texts[i].empty()) continue;
    const RECT box{g.left, g.top, g.right, g.bottom};
    word.rect = word.text.empty() ? box : Union(word.rect, box);
    word.text += texts[i];
  }
  close();
  DropMetronomeMark(words);
  // A heading's dash stands between its words, never at its ends.
  while (!words.empty() && IsJoiner(words.back().text)) words.pop_back();
  while (!words.empty() && IsJoiner(words.front().text)) words.erase(words.begin());
  // What the tree read in a wedge, a fermata or a slur is no word; a line
  // of more of them than of words is no text at all. Outside a heading a
  // word without a letter makes the line no text, as below.
  // A dynamics sign's letters next to a word are words of the same text
  // ("mf cantabile", "p dolce"); where the dynamics pass found the sign,
  // the sign keeps them.
  std::vector<char> keep(words.size(), 0);
  for (size_t i = 0; i < words.size(); ++i) {
    keep[i] = asRead || ReadsAsWord(words[i].text) || (headingNumbers && IsJoiner(words[i].text)) ||
              (!headingNumbers && !HasLetter(words[i].text));
  }
  const auto isWord = [&words](size_t i) { return LetterCount(words[i].text) >= 2 && ReadsAsWord(words[i].text); };
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& t = words[i].text;
    const bool dynamics = !t.empty() && t.find_first_not_of("pmfsrz") == std::string::npos;
    if (dynamics && ((i > 0 && isWord(i - 1)) || (i + 1 < words.size() && isWord(i + 1)))) keep[i] = 1;
  }
  size_t dropped = 0;
  for (size_t i = words.size(); i-- > 0;) {
    if (keep[i]) continue;
    words.erase(words.begin() + static_cast<std::ptrdiff_t>(i));
    ++dropped;
  }
  if (dropped > words.size()) return false;
  DropNumbersApart(words, small);
  if (words.empty()) return false;
  // A heading names its piece with a number ("Fugue #1", "Sonata No. 3",
  // "29 - LA CUCARACHA").
  if (headingNumbers) return HasWordOfTwoLetters(words);
  return std::all_of(words.begin(), words.end(), [](const TTextWord& w) { return HasLetter(w.text); });
}

void DropNumbersApart(std::vector<TTextWord>& words, int small) {
  // Words of a phrase stand a space apart, its phrases (one a bar) farther;
  // a bar number stands alone at the system's start.
  const int apart = kApartSmallHeights * std::max(small, 1);
  std::vector<TTextWord> kept;
  for (size_t first = 0; first < words.size();) {
    size_t end = first + 1;
    while (end < words.size() && words[end].rect.left - words[end - 1].rect.right <= apart) ++end;
    const bool number = std::all_of(words.begin() + static_cast<std::ptrdiff_t>(first),
                                    words.begin() + static_cast<std::ptrdiff_t>(end), IsNumberWord);
    if (!number) {
      words[first].phraseStart = true;
      kept.insert(kept.end(), words.begin() + static_cast<std::ptrdiff_t>(first),
                  words.begin() + static_cast<std::ptrdiff_t>(end));
    }
    first = end;
  }
  words = std::move(kept);
}

bool HasWordOfTwoLetters(const std::vector<TTextWord>& words) {
  return std::any_of(words.begin(), words.end(), [](const TTextWord& w) { return LetterCount(w.text) >= 2; });
}

void CLocTextLines::Run(const TStaveTable& table, CJobProgress progress) {
  m_lines.clear();
  if (!m_page) return;
  const TPageState* state = m_page->GetPageState();
  const TRecogJob* job = state ? state->job : nullptr;
  TextRectReader read = m_reader;
  if (!read) {
    if (!job || !job->pageHeader) return;
    read = [this, job](const RECT& rect) {
      ocr::CTextReader reader(m_page->GetEngine());
      reader.ReadRect(job->pageHeader, rect.left, rect.top, rect.right, rect.bottom);
      return reader.GetResults();
    };
  }
  Run(DescribeStaves(table), m_page->GetPageWidth(), m_page->GetPageHeight(), read, progress);
  DropDynamicsInWords();
}

std::vector<TTextStave> CLocTextLines::DescribeStaves(const TStaveTable& table) const {
  std::vector<TTextStave> staves;
  const int count = std::clamp(table.count, 0, std::min(kMaxStaves, CLocPage::kStaveSlots));
  for (int i = 0; i < count; ++i) {
    const TStaveRecord& record = table.staves[i];
    TTextStave stave;
    stave.spacing = std::max(1, record.lineSpacing);
    stave.lines = {record.xStart, 1 << 30, record.xEnd, -(1 << 30)};
    const int samples = std::clamp(record.sampleCount, 1, kMaxStaveSamples);
    for (int k = 0; k < samples; ++k) {
      const TStaffLines& lines = record.samples[k];
      if (lines.count < 1) continue;
      stave.lines.top = std::min(stave.lines.top, lines.GetLineY(0));
      stave.lines.bottom = std::max(stave.lines.bottom, lines.GetLineY(lines.count - 1) + 1);
    }
    if (stave.lines.bottom < stave.lines.top) stave.lines.top = stave.lines.bottom = 0;
    if (const CLocStave* located = m_page->GetStave(i)) {
      for (int s = 0; s < located->GetStemCount(); ++s) {
        const CLocStem* stem = located->GetStem(s);
        if (!stem) continue;
        stave.notes.push_back(Union(stem->stemRect, stem->bounds));
        if (stem->noteCount > 0) stave.headCentres.push_back((stem->headsRect.left + stem->headsRect.right) / 2);
      }
    }
    staves.push_back(std::move(stave));
  }
  // The start signs belong to their stave's ink like its notes; a clef's
  // curl and head reach farther out than its box, up to two spacings.
  for (const CLocMgr* signs : {static_cast<const CLocMgr*>(&m_page->clefs), static_cast<const CLocMgr*>(&m_page->keySigns),
                               static_cast<const CLocMgr*>(&m_page->timeSigns)}) {
    const int reach = signs == &m_page->clefs ? kClefReachSpacings : 0;
    for (int k = 0; k < signs->GetCount(); ++k) {
      const CLocMgr::TLocMgrData& item = *signs->GetItem(k);
      if (item.stave < 0 || item.stave >= count) continue;
      TTextStave& stave = staves[static_cast<size_t>(item.stave)];
      RECT box = item.rect;
      box.top -= reach * stave.spacing;
      box.bottom += reach * stave.spacing;
      stave.notes.push_back(box);
    }
  }
  return staves;
}

void CLocTextLines::Run(const std::vector<TTextStave>& staves, int pageWidth, int pageHeight,
                        const TextRectReader& read, CJobProgress progress) {
  m_lines.clear();
  if (staves.empty() || pageWidth <= 0 || pageHeight <= 0) return;
  const int n = static_cast<int>(staves.size());
  const CProgressStage stage(progress, n + 1);
  for (int i = 0; i <= n; ++i) {
    if (stage.Step() == EProgress::kStop) return;
    const int top = i == 0 ? 0 : staves[i - 1].lines.bottom + kClearSpacings * staves[i - 1].spacing;
    const int bottom = i == n ? pageHeight : staves[i].lines.top - kClearSpacings * staves[i].spacing;
    const int spacing = staves[std::min(i, n - 1)].spacing;
    if (bottom - top < spacing) continue;
    ReadBand({0, std::max(0, top), pageWidth, std::min(pageHeight, bottom)}, i - 1, staves, read);
  }
}

void CLocTextLines::ReadBand(const RECT& band, int above, const std::vector<TTextStave>& staves,
                             const TextRectReader& read) {
  std::vector<ocr::TTextGlyph> glyphs = read(band);
  std::erase_if(glyphs, [&staves](const ocr::TTextGlyph& g) { return OnNotes(g, staves); });
  std::vector<int> ids;
  m_bandLines.clear();
  for (const ocr::TTextGlyph& g : glyphs) {
    const RECT box{g.left, g.top, g.right, g.bottom};
    const auto at = std::find(ids.begin(), ids.end(), g.lineId);
    if (at == ids.end()) {
      ids.push_back(g.lineId);
      m_bandLines.push_back(box);
    } else {
      RECT& r = m_bandLines[static_cast<size_t>(at - ids.begin())];
      r = Union(r, box);
    }
  }
  // Each line with, over the first stave, its words read as a heading's
  // (numbers and dashes kept) and as the tree read them.
  struct TFound {
    TLocTextLine line;
    std::vector<TTextWord> heading;
    std::vector<TTextWord> asRead;
  };
  std::vector<TFound> found;
  for (const int id : ids) {
    std::vector<ocr::TTextGlyph> line;
    std::copy_if(glyphs.begin(), glyphs.end(), std::back_inserter(line),
                 [id](const ocr::TTextGlyph& g) { return g.lineId == id; });
    TFound text;
    // Over the first stave a line with numbers may still be the title or
    // the composer, never a word of expression; a title the tree misread
    // stays as it was read, for the user to mend rather than lose.
    const bool asHeading = above < 0 && WordsOfLine(line, text.heading, true);
    const bool asRead = above < 0 && WordsOfLine(line, text.asRead, true, true) && LetterCount(text.asRead) >= kTitleLetters;
    const bool plain = WordsOfLine(std::move(line), text.line.words);
    if (!plain && !asHeading && !asRead) continue;
    if (!plain) text.line.words = asHeading ? text.heading : text.asRead;
    text.line.headingOnly = !plain;
    text.line.titleOnly = !plain && !asHeading;
    // A line of one-letter words stays only as a verse under the notes.
    text.line.oneLetterWords = !HasWordOfTwoLetters(text.line.words);
    text.line.rect = text.line.words.front().rect;
    for (const TTextWord& word : text.line.words) text.line.rect = Union(text.line.rect, word.rect);
    found.push_back(std::move(text));
  }
  // Verses are counted from the stave down.
  std::sort(found.begin(), found.end(), [](const TFound& a, const TFound& b) { return a.line.rect.top < b.line.rect.top; });
  // The title is the tallest of the lines centred over the first stave.
  int tallestCentred = 0;
  for (const TFound& f : found) {
    if (above < 0 && IsCentredOver(f.line, staves.front())) {
      tallestCentred = std::max(tallestCentred, static_cast<int>(f.line.rect.bottom - f.line.rect.top));
    }
  }
  for (TFound& f : found) {
    TLocTextLine& line = f.line;
    Classify(line, above, staves, tallestCentred);
    if (line.titleOnly && line.kind != ETextLineKind::kTitle) continue;
    std::vector<TTextWord>& heading = line.kind == ETextLineKind::kTitle ? f.asRead : f.heading;
    if ((line.kind == ETextLineKind::kTitle || line.kind == ETextLineKind::kComposer) && !heading.empty()) {
      line.words = std::move(heading);
      line.oneLetterWords = false;
      for (const TTextWord& word : line.words) line.rect = Union(line.rect, word.rect);
    }
    if (line.headingOnly && line.kind != ETextLineKind::kTitle && line.kind != ETextLineKind::kComposer) continue;
    // Sung vowels under a stave wait for its whole notes, found later.
    const bool vowels = std::all_of(line.words.begin(), line.words.end(), IsVowelWord);
    if (line.oneLetterWords && line.kind != ETextLineKind::kLyric && !(vowels && line.under >= 0)) continue;
    if (line.stave >= 0) m_lines.push_back(std::move(line));
  }
}

int CLocTextLines::VerseReachStart(const TTextStave& stave, int above) const {
  // A verse stands under the stave's lowest notes or under the verse before
  // it: a line farther down is the page's footer, whatever notes its words
  // happen to stand under.
  int start = stave.lines.bottom;
  for (const RECT& note : stave.notes) start = std::max(start, static_cast<int>(note.bottom));
  for (const TLocTextLine& verse : m_lines) {
    if (verse.kind == ETextLineKind::kLyric && verse.stave == above) start = std::max(start, static_cast<int>(verse.rect.bottom));
  }
  return start;
}

void CLocTextLines::Classify(TLocTextLine& line, int above, const std::vector<TTextStave>& staves,
                             int tallestCentred) const {
  const int n = static_cast<int>(staves.size());
  const int height = line.rect.bottom - line.rect.top;
  const auto has = [this](ETextLineKind kind, int stave) {
    return std::any_of(m_lines.begin(), m_lines.end(),
                       [&](const TLocTextLine& l) { return l.kind == kind && (stave < 0 || l.stave == stave); });
  };
  line.stave = -1;
  if (above < 0) {
    const TTextStave& first = staves.front();
    const int s = first.spacing;
    const int middle = (first.lines.left + first.lines.right) / 2;
    if (IsCentredOver(line, first) && 2 * height >= kTitleHalfSpacings * s && height >= tallestCentred &&
        !has(ETextLineKind::kTitle, -1)) {
      line.kind = ETextLineKind::kTitle, line.stave = 0;
    } else if (line.rect.right >= first.lines.right - 3 * s && line.rect.left > middle &&
               !has(ETextLineKind::kComposer, -1)) {
      line.kind = ETextLineKind::kComposer, line.stave = 0;
    } else if (first.lines.top - line.rect.bottom < kNearSpacings * s) {
      line.kind = ETextLineKind::kExpression, line.stave = 0;
    }
    return;
  }
  const TTextStave& stave = staves[above];
  const int s = stave.spacing;
  // A line nearer the next stave than this one is a word over that stave,
  // never a verse of this one.
  const bool nearerNext =
      above + 1 < n && staves[above + 1].lines.top - line.rect.bottom < line.rect.top - stave.lines.bottom;
  line.under = nearerNext ? -1 : above;
  line.spacing = s;
  // The page's footer (a copyright), centred under the last stave clear of
  // its notes and verses and narrower than a verse across the stave, belongs
  // to no stave, whatever notes its words happen to stand under.
  const auto narrowCentred = [&stave](const RECT& r) {
    TLocTextLine probe;
    probe.rect = r;
    return IsCentredOver(probe, stave) && 2 * (r.right - r.left) < stave.lines.right - stave.lines.left;
  };
  const int clear = line.rect.top - VerseReachStart(stave, above);
  // A footer of several lines is told by its lines, not by where the verses
  // end: a sign under the notes read as a one-letter verse ("u" for a pedal
  // bracket) may stand just over it.
  int notesEnd = stave.lines.bottom;
  for (const RECT& note : stave.notes) notesEnd = std::max(notesEnd, static_cast<int>(note.bottom));
  const int clearOfNotes = line.rect.top - notesEnd;
  const int lineHeight = line.rect.bottom - line.rect.top;
  const bool linesUnder = std::any_of(m_bandLines.begin(), m_bandLines.end(), [&](const RECT& r) {
    return r.top >= line.rect.bottom && r.top - line.rect.bottom <= lineHeight && narrowCentred(r);
  });
  const bool footer = above == n - 1 && narrowCentred(line.rect) &&
                      (clear > kFooterSpacings * s || (clearOfNotes > kFooterBlockSpacings * s && linesUnder));
  if (footer) return;
  if (!nearerNext && line.rect.top - VerseReachStart(stave, above) < kNearSpacings * s &&
      IsVerseUnder(line, stave.headCentres)) {
    line.kind = ETextLineKind::kLyric, line.stave = above;
  } else if (line.rect.top - stave.lines.bottom < kNearSpacings * s) {
    line.kind = ETextLineKind::kExpression, line.stave = above;
  } else if (above + 1 < n && staves[above + 1].lines.top - line.rect.bottom < kNearSpacings * s) {
    line.kind = ETextLineKind::kExpression, line.stave = above + 1;
  }
}

bool IsVerseUnder(const TLocTextLine& line, const std::vector<int>& headCentres) {
  int aligned = 0;
  for (const TTextWord& word : line.words) {
    const int x = (word.rect.left + word.rect.right) / 2;
    const int reach = std::max((word.rect.right - word.rect.left) / 2, 2 * line.spacing);
    aligned += std::any_of(headCentres.begin(), headCentres.end(), [&](int head) { return std::abs(head - x) <= reach; })
                   ? 1
                   : 0;
  }
  const bool terms = std::all_of(line.words.begin(), line.words.end(),
                                 [](const TTextWord& word) { return IsExpressionTerm(word.text); });
  const int count = static_cast<int>(line.words.size());
  // Syllables of one letter are sung vowels ("a", "I", "O") each under its
  // own note; a lone p or f under a note is a dynamics letter.
  if (line.oneLetterWords) {
    return aligned == count && std::all_of(line.words.begin(), line.words.end(), IsVowelWord);
  }
  return !terms && aligned > 0 && 2 * aligned >= count;
}

bool CLocTextLines::Touches(const RECT& r) const {
  return std::any_of(m_lines.begin(), m_lines.end(), [&r](const TLocTextLine& l) { return Meets(r, l.rect); });
}

void CLocPage::ReadTextBands(const TStaveTable& table, CJobProgress progress) { ReadTextLines(table, progress); }

void CLocPage::ReadTextLines(const TStaveTable& table, CJobProgress progress) { m_textLines->Run(table, progress); }

bool CLocPage::TouchesTextLine(const RECT& r) const { return m_textLines->Touches(r); }
