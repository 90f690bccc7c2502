#include "recognition/texts/LocTextLines.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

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
// A title's letters are at least this many line spacings tall; the
// composer's and the lyrics' are smaller.
constexpr int kTitleSpacings = 3;
// Text lines farther than this many line spacings from a stave belong to
// none (page headers and footers).
constexpr int kNearSpacings = 8;
// How far above and below its box a clef's ink may reach, in line spacings.
constexpr int kClefReachSpacings = 2;

bool HasLetter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

int LetterCount(const std::string& text) {
  return static_cast<int>(
      std::count_if(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }));
}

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

bool Meets(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool OnNotes(const ocr::TTextGlyph& g, const std::vector<TTextStave>& staves) {
  const RECT box{g.left, g.top, g.right, g.bottom};
  return std::any_of(staves.begin(), staves.end(), [&box](const TTextStave& stave) {
    return std::any_of(stave.notes.begin(), stave.notes.end(), [&box](const RECT& r) { return Meets(box, r); });
  });
}

}  // namespace

std::string TLocTextLine::Text() const {
  std::string text;
  for (const TTextWord& word : words) {
    if (!text.empty()) text += ' ';
    text += word.text;
  }
  return text;
}

bool WordsOfLine(std::vector<ocr::TTextGlyph> glyphs, std::vector<TTextWord>& words, bool headingNumbers) {
  words.clear();
  if (glyphs.empty()) return false;
  const int small = SmallLetterHeight(glyphs);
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
  const auto close = [&words, &word] {
    if (!word.text.empty() && !IsJoiner(word.text)) words.push_back(word);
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
  DropNumbersApart(words, small);
  if (words.empty()) return false;
  // A heading names its piece with a number after a word ("Fugue #1",
  // "Sonata No. 3").
  if (headingNumbers && LetterCount(words.front().text) >= 2) return true;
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
  for (const ocr::TTextGlyph& g : glyphs) {
    if (std::find(ids.begin(), ids.end(), g.lineId) == ids.end()) ids.push_back(g.lineId);
  }
  std::vector<TLocTextLine> found;
  for (const int id : ids) {
    std::vector<ocr::TTextGlyph> line;
    std::copy_if(glyphs.begin(), glyphs.end(), std::back_inserter(line),
                 [id](const ocr::TTextGlyph& g) { return g.lineId == id; });
    TLocTextLine text;
    // Over the first stave a line with numbers may still be the title or
    // the composer, never a word of expression.
    bool heading = false;
    if (!WordsOfLine(line, text.words)) {
      if (above >= 0 || !WordsOfLine(std::move(line), text.words, true)) continue;
      heading = true;
    }
    text.headingOnly = heading;
    // A line of one-letter words stays only as a verse under the notes.
    text.oneLetterWords = !HasWordOfTwoLetters(text.words);
    text.rect = text.words.front().rect;
    for (const TTextWord& word : text.words) text.rect = Union(text.rect, word.rect);
    found.push_back(std::move(text));
  }
  // Verses are counted from the stave down.
  std::sort(found.begin(), found.end(), [](const TLocTextLine& a, const TLocTextLine& b) { return a.rect.top < b.rect.top; });
  for (TLocTextLine& line : found) {
    Classify(line, above, staves);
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

void CLocTextLines::Classify(TLocTextLine& line, int above, const std::vector<TTextStave>& staves) const {
  const int n = static_cast<int>(staves.size());
  const int height = line.rect.bottom - line.rect.top;
  const int centre = (line.rect.left + line.rect.right) / 2;
  const auto has = [this](ETextLineKind kind, int stave) {
    return std::any_of(m_lines.begin(), m_lines.end(),
                       [&](const TLocTextLine& l) { return l.kind == kind && (stave < 0 || l.stave == stave); });
  };
  line.stave = -1;
  if (above < 0) {
    const TTextStave& first = staves.front();
    const int s = first.spacing;
    const int middle = (first.lines.left + first.lines.right) / 2;
    if (std::abs(centre - middle) * 10 < first.lines.right - first.lines.left && height >= kTitleSpacings * s &&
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
