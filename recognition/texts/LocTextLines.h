#pragma once
// The page's text-line reader: the lines of words above the first stave,
// between the staves and below the last, read with the character tree and
// placed by where they stand. A centred tall line over the first stave is
// the title, one ending at the staves' right end there the composer; a
// line under a stave whose words stand under its note heads is a verse of
// lyrics, its words the syllables of those notes, unless all its words are
// terms of expression; any other line near a stave is a word of expression
// (tempo, dynamics in words) of that stave. What lies on a dynamics or
// pedal sign is the sign's, not text.

#include <functional>
#include <string>
#include <vector>

#include "app/progress/JobProgress.h"
#include "recognition/classifiers/text/TextGlyph.h"
#include "recognition/page/WinRect.h"

class CLocPage;
class CScoreCursor;
struct TStaveTable;

enum class ETextLineKind { kTitle, kComposer, kLyric, kExpression };

// One word of a line: what was read and its box (right and bottom
// exclusive, page pixels).
struct TTextWord {
  RECT rect{};
  std::string text;
  // The word begins a phrase of its line: it stands four small-letter
  // heights or more from the word before it (the words over a stave, one
  // phrase a bar).
  bool phraseStart = false;
};

struct TLocTextLine {
  ETextLineKind kind = ETextLineKind::kExpression;
  RECT rect{};
  std::vector<TTextWord> words;
  // The stave (page-wide number) the line belongs to.
  int stave = 0;
  // No word of the line has two letters: only a verse may be so.
  bool oneLetterWords = false;
  // Read with words of no letter after its first: only a title or a
  // composer may be so.
  bool headingOnly = false;
  // Read only with words not shaped as words (ReadsAsWord): only a title
  // may be so.
  bool titleOnly = false;
  // The stave the line stands under (-1 above the first) and its spacing.
  int under = -1;
  int spacing = 1;

  // The words joined by single spaces.
  std::string Text() const;
};

// What the staves of the page give the classification: each stave's line
// area and spacing, the centres of its note heads, and the boxes of its
// stems with their heads, flags and marks and of the signs found at its
// start (clef, key, time), whose ink is no text.
struct TTextStave {
  RECT lines{};
  int spacing = 0;
  std::vector<int> headCentres;
  std::vector<RECT> notes;
};

// Reads the glyphs inside a rectangle of the page, line by line.
using TextRectReader = std::function<std::vector<ocr::TTextGlyph>(const RECT& rect)>;

class CLocTextLines {
 public:
  explicit CLocTextLines(CLocPage* page) : m_page(page) {}

  void Clear() { m_lines.clear(); }
  // The bands of the page's staves read with the page's text reader, in a
  // progress stage of one step a band; a cancelled job ends the reading.
  void Run(const TStaveTable& table, CJobProgress progress);
  // The same over staves described by hand, with a reader of one's own.
  void Run(const std::vector<TTextStave>& staves, int pageWidth, int pageHeight, const TextRectReader& read,
           CJobProgress progress = {});
  // True when r meets a line found.
  bool Touches(const RECT& r) const;
  // Every line to the page builder: title and composer to the score's
  // header, lyric syllables to the time columns under which they stand,
  // expressions as free texts of their measures, a text a phrase.
  void EmitAll(CScoreCursor* cursor, int slot) const;

  const std::vector<TLocTextLine>& GetLines() const { return m_lines; }
  // Replaces the page's reader (tests read drawn glyphs); null restores it.
  void SetReader(TextRectReader reader) { m_reader = std::move(reader); }
  // The options of the reading over staves described by hand; a page's
  // reading takes its job's.

 private:
  std::vector<TTextStave> DescribeStaves(const TStaveTable& table) const;
  void ReadBand(const RECT& band, int above, const std::vector<TTextStave>& staves, const TextRectReader& read);
  // tallestCentred: the height of the tallest line centred over the first
  // stave, which alone may be the title.
  void Classify(TLocTextLine& line, int above, const std::vector<TTextStave>& staves, int tallestCentred) const;
  // Where the reach of a verse under the stave (page-wide number above)
  // begins: its lowest note, or the lowest verse already found under it.
  int VerseReachStart(const TTextStave& stave, int above) const;
  // The centres of the note heads of a stave of the page as they stand now.
  std::vector<int> HeadCentres(int stave) const;
  // An expression line's phrases, each a text of the bar it stands over.
  static void StorePhrases(CScoreCursor* cursor, int slot, const TLocTextLine& line);
  // Whether r meets a dynamics or pedal sign of the page.
  bool OnSign(const RECT& r) const;
  // Whether r meets a note of the page (its heads, stem and ledger lines)
  // as the page holds them now.
  bool OnNote(const RECT& r) const;
  // The dynamics signs the dynamics pass found inside a word read, with
  // letters of it on both sides, are letters of the word: they go.
  void DropDynamicsInWords();

  CLocPage* m_page;
  TextRectReader m_reader;
  std::vector<TLocTextLine> m_lines;
  // The box of every line of glyphs of the band being read, words or not
  // (a footer's licence line with its figures is no text, yet a footer).
  std::vector<RECT> m_bandLines;
};

// The glyphs of one line of the reader cut into words at the gaps wider than
// two fifths of its small letters' height, numbers standing apart left out,
// two dots stacked read as a colon, words not shaped as words (ReadsAsWord)
// left out (but for a dynamics sign's letters next to a word: "mf
// cantabile"); false when the line is not text: fewer than four of five glyphs
// read, more words left out than kept, or a word without a letter (with
// headingNumbers such words are taken, and a dash between words is kept, as
// long as one word has two letters: "29 - LA CUCARACHA"). A glyph the tree
// rejected counts as read when its second choice is a letter. With asRead
// (a heading's), the words are kept as read, shaped as words or not.
bool WordsOfLine(std::vector<ocr::TTextGlyph> glyphs, std::vector<TTextWord>& words, bool headingNumbers = false,
                 bool asRead = false);
// Whether a word read has the shape of a printed word: letters (digits
// only as a number, or before st, nd, rd, th), capitals only where a word or
// a part of it after an apostrophe or hyphen begins (or after Mc), single
// apostrophes, hyphens and full stops between letters, opening and closing
// marks at its ends, and a vowel in every part of two letters or more,
// unless it is an abbreviation with a full stop or a Roman numeral, and no
// part begun by a sharp s; or a
// chord's name ("Cmi7/Bb"). A wedge, a fermata, a slur or a dynamics sign
// read by the character tree gives no such word ("-a:zzZ", "Zz=-",
// "Z.''N", "ZN", "sfz").
bool ReadsAsWord(const std::string& word);
// Leaves out the phrases of a line (words a space or so apart) that are
// numbers alone, standing four small-letter heights or more from the rest:
// the bar number at a system's start is level with the words over its
// stave. small is the height of the line's small letters.
void DropNumbersApart(std::vector<TTextWord>& words, int small);
// Whether the line's words stand under the note heads at those x as a verse
// does: most of them each under a head, and not all terms of expression
// (one-letter syllables all sung vowels, each under a head).
bool IsVerseUnder(const TLocTextLine& line, const std::vector<int>& headCentres);
// Whether some word has two letters; a line without one is text only as a
// verse of one-letter syllables.
bool HasWordOfTwoLetters(const std::vector<TTextWord>& words);
