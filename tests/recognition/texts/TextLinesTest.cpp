// The page's text lines placed by where they stand, over one stave whose
// lines run from x 100 to 2100 between y 400 and 480 (spacing 20) with note
// heads at x 300, 700 and 1100; the glyphs come from a reader that answers
// the glyphs drawn inside the band it is asked for.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "recognition/texts/LocTextLines.h"

namespace {

constexpr int kLetterWidth = 18;

struct TDrawnLine {
  std::string text;  // '?' a glyph the tree rejected
  int left = 0;
  int top = 0;
  int height = 0;
};

// The line's glyphs, a space a gap of two letters.
void DrawLine(const TDrawnLine& line, int id, std::vector<ocr::TTextGlyph>& glyphs) {
  int x = line.left;
  for (const char c : line.text) {
    if (c != ' ') {
      ocr::TTextGlyph g;
      g.left = x, g.top = line.top, g.right = x + kLetterWidth - 2, g.bottom = line.top + line.height;
      g.text = c == '?' ? "*" : std::string(1, c);
      g.status = c == '?' ? ocr::kGlyphRejected : ocr::kGlyphRead;
      g.lineId = id;
      glyphs.push_back(g);
    }
    x += c == ' ' ? 2 * kLetterWidth : kLetterWidth;
  }
}

struct TPlaced {
  ETextLineKind kind;
  std::string text;
  int stave;
  bool operator==(const TPlaced&) const = default;
};

std::vector<TPlaced> Place(const std::vector<TDrawnLine>& lines) {
  std::vector<ocr::TTextGlyph> page;
  for (size_t i = 0; i < lines.size(); ++i) DrawLine(lines[i], static_cast<int>(i) + 1, page);
  const TextRectReader read = [&page](const RECT& band) {
    std::vector<ocr::TTextGlyph> inside;
    for (const ocr::TTextGlyph& g : page) {
      if (g.left >= band.left && g.right <= band.right && g.top >= band.top && g.bottom <= band.bottom) {
        inside.push_back(g);
      }
    }
    return inside;
  };
  TTextStave stave;
  stave.lines = {100, 400, 2100, 480};
  stave.spacing = 20;
  stave.headCentres = {300, 700, 1100};
  CLocTextLines reader(nullptr);
  reader.Run({stave}, 2200, 900, read);
  std::vector<TPlaced> placed;
  for (const TLocTextLine& line : reader.GetLines()) placed.push_back({line.kind, line.Text(), line.stave});
  return placed;
}

}  // namespace

TEST(TextLines, EachLineIsPlacedByWhereItStands) {
  struct TCase {
    TDrawnLine line;
    std::vector<TPlaced> placed;
  } cases[] = {
      // Centred over the stave and three spacings tall.
      {{"Morning Song", 1000, 60, 70}, {{ETextLineKind::kTitle, "Morning Song", 0}}},
      // A title may number its piece; a word of expression with a number
      // is no text.
      {{"Fugue #1", 1000, 60, 70}, {{ETextLineKind::kTitle, "Fugue #1", 0}}},
      {{"Allegro 84", 100, 330, 30}, {}},
      // As tall but off the middle: a text of the first stave.
      {{"Morning Song", 200, 260, 70}, {{ETextLineKind::kExpression, "Morning Song", 0}}},
      {{"Anna Gold", 1930, 250, 30}, {{ETextLineKind::kComposer, "Anna Gold", 0}}},
      {{"Allegro", 100, 330, 30}, {{ETextLineKind::kExpression, "Allegro", 0}}},
      // Far above the stave: a page header of no stave.
      {{"Allegro", 100, 100, 30}, {}},
      // Words under the heads are syllables, unless all are terms of
      // expression.
      {{"Sing", 264, 560, 30}, {{ETextLineKind::kLyric, "Sing", 0}}},
      {{"dolce", 255, 560, 30}, {{ETextLineKind::kExpression, "dolce", 0}}},
      // Far below the stave, under its heads or not: the page's footer.
      {{"Sing", 264, 800, 30}, {}},
      // Centred under the stave clear of its notes: the page's footer.
      {{"Copyright Anna Gold", 940, 600, 30}, {}},
      {{"Copyright", 1019, 600, 30}, {}},
      // Under no head, near the stave: a word of expression.
      {{"cantabile", 1500, 520, 30}, {{ETextLineKind::kExpression, "cantabile", 0}}},
      // A verse of one-letter syllables, each under its own note; sung
      // vowels under no note wait for the stave's whole notes, found later.
      {{"a" + std::string(11, ' ') + "I" + std::string(10, ' ') + "O", 291, 560, 30},
       {{ETextLineKind::kLyric, "a I O", 0}}},
      {{"O", 291, 560, 30}, {{ETextLineKind::kLyric, "O", 0}}},
      // Not text: one glyph in three rejected; no word of two letters (a
      // dynamics letter under a note, vowels over the stave, letters that
      // are no sung vowels); a word without a letter.
      {{"Si?g", 264, 560, 30}, {}},
      {{"p", 291, 560, 30}, {}},
      {{"O", 1500, 560, 30}, {{ETextLineKind::kExpression, "O", 0}}},
      {{"a" + std::string(11, ' ') + "I", 291, 330, 30}, {}},
      {{"Z l", 264, 560, 30}, {}},
      {{"Sing 12", 264, 560, 30}, {}},
      // A wedge and a fermata over the stave read by the character tree.
      {{"-a:zzZ Zz=-", 1500, 330, 30}, {}},
      {{"ZN", 1500, 330, 30}, {}},
      {{"Z.''N", 1500, 330, 30}, {}},
      // Among words, the wedge's reading goes and the words stay.
      {{"dolce zzZ", 1500, 330, 30}, {{ETextLineKind::kExpression, "dolce", 0}}},
      // A dynamics sign's letters are a word next to a word, alone none.
      {{"mf cantabile", 1500, 330, 30}, {{ETextLineKind::kExpression, "mf cantabile", 0}}},
      {{"mf zz", 1500, 330, 30}, {}},
      // A title in capitals, hardly three spacings tall, numbered with a
      // dash: its number and dash stay.
      {{"29 - LA CUCARACHA", 920, 60, 56}, {{ETextLineKind::kTitle, "29 - LA CUCARACHA", 0}}},
      // A title misread in a face the tree was not taught stays as read,
      // for the user to mend; the same words elsewhere are none.
      {{"EveI)iI)g HymI)", 956, 60, 70}, {{ETextLineKind::kTitle, "EveI)iI)g HymI)", 0}}},
      {{"EveI)iI)g HymI)", 200, 260, 70}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.line.text + " at " + std::to_string(c.line.left) + "," + std::to_string(c.line.top));
    EXPECT_EQ(Place({c.line}), c.placed);
  }
}

// The title is the tallest centred line over the first stave, wherever the
// smaller centred lines stand.
TEST(TextLines, TheTallestCentredLineIsTheTitle) {
  const std::vector<TPlaced> placed = Place({{"To Anna", 1000, 190, 60}, {"Morning Song", 1000, 270, 80}});
  EXPECT_EQ(placed, (std::vector<TPlaced>{{ETextLineKind::kExpression, "To Anna", 0},
                                          {ETextLineKind::kTitle, "Morning Song", 0}}));
}

// Words printed have the shape of words, and chords' names theirs; what the
// character tree reads in a wedge, a fermata, a slur or a dynamics sign has
// not.
TEST(TextLines, OnlyWordShapesReadAsWords) {
  struct TCase {
    std::string word;
    bool reads;
  } cases[] = {
      {"dolce", true}, {"Allegro", true}, {"dim.", true}, {"cresc.)", true}, {"(sempre", true},
      {"don't", true}, {"Jean-Pierre", true}, {"O'Neil", true}, {"McDowell", true}, {"LA", true},
      {"CUCARACHA", true}, {"29", true}, {"#1", true}, {"2nd", true}, {"No.", true}, {"Vln.", true},
      {"Cmi7/Bb", true}, {"F#maj7", true}, {"G7sus4", true}, {"XIV", true}, {"Stra\xdf" "e", true}, {"Words:", true}, {"Sleep-", true},
      {"sfz", false}, {"mf", false}, {"fP", false}, {"Ami7y5", false}, {"-a:zzZ", false}, {"Zz=-", false}, {"Z.''N", false}, {"ZN", false}, {"&oco", false},
      {"M*lller", false}, {"ofUhe", false}, {"graitY", false}, {"l2he", false}, {"5ang", false},
      {"EveI)iI)g", false}, {"''", false}, {"-", false}, {"a--b", false},
      {"-----------l", false}, {"\xdf" "lce", false},
  };
  for (const TCase& c : cases) EXPECT_EQ(ReadsAsWord(c.word), c.reads) << c.word;
}

// Verses stack under the stave, each under the one before, farther down
// than a line alone would be taken for one.
TEST(TextLines, VersesStackUnderTheStaveAndAFooterStaysOut) {
  const std::vector<TPlaced> placed = Place({{"One", 264, 560, 30},
                                             {"Two", 264, 610, 30},
                                             {"Three", 264, 660, 30},
                                             {"Sing", 264, 850, 30}});
  EXPECT_EQ(placed, (std::vector<TPlaced>{{ETextLineKind::kLyric, "One", 0},
                                          {ETextLineKind::kLyric, "Two", 0},
                                          {ETextLineKind::kLyric, "Three", 0}}));
}

// A footer of two centred lines, a copyright over a licence with its
// figures (no text itself), begins nearer the stave than a footer of one
// line may: it stays out; a centred line as near with nothing under it is
// a word of the stave.
TEST(TextLines, AFooterOfTwoLinesStaysOut) {
  EXPECT_EQ(Place({{"Copyright Ann Lee", 929, 560, 30}, {"Licensed under 30 terms", 866, 595, 30}}),
            std::vector<TPlaced>{});
  EXPECT_EQ(Place({{"Copyright Ann Lee", 929, 560, 30}}),
            (std::vector<TPlaced>{{ETextLineKind::kExpression, "Copyright Ann Lee", 0}}));
}

// The words of a line are cut at gaps wider than two fifths of the small
// letters' height; joining hyphens are dropped.
TEST(TextLines, WordsAreCutAtTheGapsBetweenThem) {
  const std::vector<TPlaced> placed = Place({{"Sing to my own - ly", 264, 560, 30}});
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].text, "Sing to my own ly");
}

namespace {

// A glyph of the line's foot (y 360) up, as the reader gives it.
ocr::TTextGlyph FootGlyph(const std::string& text, int left, int width, int height, bool read = true) {
  ocr::TTextGlyph g;
  g.left = left, g.right = left + width, g.bottom = 360, g.top = 360 - height;
  g.text = read ? text : "*";
  g.status = read ? ocr::kGlyphRead : ocr::kGlyphRejected;
  return g;
}

// Letters of 16 pixels with 2 between them from left on; '.' a full stop
// 5 pixels after its letter, as italic sets it; '~' a low scrap the tree
// rejected; ' ' the gap of a word.
std::vector<ocr::TTextGlyph> FootLine(const std::string& text, int left) {
  std::vector<ocr::TTextGlyph> glyphs;
  int x = left;
  for (const char c : text) {
    if (c == '.') glyphs.push_back(FootGlyph(".", x + 3, 5, 5)), x += 10;
    else if (c == '~') glyphs.push_back(FootGlyph("", x, 5, 6, false)), x += 7;
    else if (c != ' ') glyphs.push_back(FootGlyph(std::string(1, c), x, 16, 30)), x += 18;
    else x += 36;
  }
  return glyphs;
}

}  // namespace

// The words of a line: full stops and a rejected scrap are no small
// letters whose height sets the gap between words; a bar number standing
// apart at the system's start, level with the words over the stave, is no
// word of them, though a number among the words still makes the line no
// text.
TEST(TextLines, FullStopsAndBarNumbersLeaveTheWords) {
  struct TCase {
    std::vector<std::string> pieces;  // each "LEFT TEXT"
    bool text;
    std::vector<std::string> words;
  } cases[] = {
      {{"1500 dim. cre~sc."}, true, {"dim.", "cresc."}},
      {{"100 13", "700 mezza voce"}, true, {"mezza", "voce"}},
      {{"100 l3", "700 mezza voce"}, true, {"mezza", "voce"}},
      {{"100 13"}, false, {}},
      {{"100 Sing 12"}, false, {}},
  };
  for (const TCase& c : cases) {
    std::vector<ocr::TTextGlyph> glyphs;
    std::string name;
    for (const std::string& piece : c.pieces) {
      const size_t space = piece.find(' ');
      const std::vector<ocr::TTextGlyph> line = FootLine(piece.substr(space + 1), std::stoi(piece.substr(0, space)));
      glyphs.insert(glyphs.end(), line.begin(), line.end());
      name += piece + " | ";
    }
    SCOPED_TRACE(name);
    std::vector<TTextWord> words;
    EXPECT_EQ(WordsOfLine(glyphs, words), c.text);
    if (!c.text) continue;
    std::vector<std::string> texts;
    for (const TTextWord& word : words) texts.push_back(word.text);
    EXPECT_EQ(texts, c.words);
  }
}

// The two dots of a colon are read apart, the upper one not even as a full
// stop: together they are the colon of its word.
TEST(TextLines, StackedDotsAreAColon) {
  std::vector<ocr::TTextGlyph> glyphs = FootLine("Words", 100);
  ocr::TTextGlyph upper = FootGlyph("*", 194, 5, 6);
  upper.bottom = 360 - 22, upper.top = upper.bottom - 6, upper.alternative = ".";
  glyphs.push_back(upper);
  glyphs.push_back(FootGlyph(".", 194, 5, 5));
  const std::vector<ocr::TTextGlyph> rest = FootLine("anonymous", 240);
  glyphs.insert(glyphs.end(), rest.begin(), rest.end());
  std::vector<TTextWord> words;
  ASSERT_TRUE(WordsOfLine(glyphs, words));
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0].text, "Words:");
  EXPECT_EQ(words[1].text, "anonymous");
}

// A tempo's metronome mark is no word of it: its note, which the tree
// rejects, the equals sign read as two dashes, and the figures.
TEST(TextLines, AMetronomeMarkLeavesTheTempo) {
  std::vector<ocr::TTextGlyph> glyphs = FootLine("Andante con moto (~", 100);
  const int x = glyphs.back().right + 16;
  ocr::TTextGlyph upper = FootGlyph("-", x, 20, 3);
  upper.top = 340, upper.bottom = 343;
  ocr::TTextGlyph lower = FootGlyph("-", x, 20, 3);
  lower.top = 348, lower.bottom = 351;
  glyphs.push_back(upper);
  glyphs.push_back(lower);
  const std::vector<ocr::TTextGlyph> figures = FootLine("12Q)", x + 40);
  glyphs.insert(glyphs.end(), figures.begin(), figures.end());
  std::vector<TTextWord> words;
  ASSERT_TRUE(WordsOfLine(glyphs, words));
  std::vector<std::string> texts;
  for (const TTextWord& word : words) texts.push_back(word.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Andante", "con", "moto"}));
}

// A fermata's arc, which the reader cuts into letters, over its dot in the
// middle, level with the arc's feet, is no word ("Z.N"), alone or beside
// words; a full stop tucked under the end of a capital's arm still ends
// its word, and a scrap the tree rejected between two italic letters that
// lean over it takes no letters with it.
TEST(TextLines, AFermataOverItsDotIsNoWord) {
  // The arc cut at its middle into a Z and an N of 31 rows, the dot of 11
  // pixels under it.
  const auto fermata = [](int left) {
    ocr::TTextGlyph z = FootGlyph("Z", left, 33, 31);
    ocr::TTextGlyph n = FootGlyph("N", left + 33, 22, 30);
    n.bottom = 359, n.top = 329;
    ocr::TTextGlyph dot = FootGlyph(".", left + 22, 11, 11);
    dot.bottom = 359, dot.top = 348;
    return std::vector<ocr::TTextGlyph>{z, dot, n};
  };
  struct TCase {
    const char* name;
    std::vector<ocr::TTextGlyph> glyphs;
    bool text;
    std::vector<std::string> words;
  } cases[] = {
      {"alone", fermata(200), false, {}},
      {"after words", [&] {
         std::vector<ocr::TTextGlyph> g = FootLine("poco rit.", 100);
         const std::vector<ocr::TTextGlyph> arc = fermata(600);
         g.insert(g.end(), arc.begin(), arc.end());
         return g;
       }(), true, {"poco", "rit."}},
      {"a capital's full stop", [] {
         std::vector<ocr::TTextGlyph> g = FootLine("Op", 100);
         ocr::TTextGlyph t = FootGlyph("T", 200, 24, 30);
         ocr::TTextGlyph stop = FootGlyph(".", 216, 6, 6);
         g.push_back(t), g.push_back(stop);
         return g;
       }(), true, {"Op", "T."}},
  };
  // "cresc." in italic as a printed page gives it: the scrap between e and
  // s, which both reach over.
  std::vector<ocr::TTextGlyph> cresc;
  for (const auto& [text, left, top, width, height] : std::vector<std::tuple<std::string, int, int, int, int>>{
           {"c", 1878, 413, 16, 18}, {"r", 1895, 413, 15, 18}, {"e", 1909, 413, 16, 18}, {"", 1925, 425, 5, 6},
           {"s", 1929, 413, 10, 18}, {"c", 1941, 413, 16, 18}, {".", 1957, 427, 5, 4}}) {
    ocr::TTextGlyph g = FootGlyph(text, left, width, height, !text.empty());
    g.top = top, g.bottom = top + height;
    cresc.push_back(g);
  }
  const TCase scrap{"a scrap between italic letters", cresc, true, {"cresc."}};
  std::vector<TCase> all(std::begin(cases), std::end(cases));
  all.push_back(scrap);
  for (const TCase& c : all) {
    SCOPED_TRACE(c.name);
    std::vector<TTextWord> words;
    EXPECT_EQ(WordsOfLine(c.glyphs, words), c.text);
    if (!c.text) continue;
    std::vector<std::string> texts;
    for (const TTextWord& word : words) texts.push_back(word.text);
    EXPECT_EQ(texts, c.words);
  }
}
