// The text lines handed to the page builder, after the long pedals: the
// syllables look for the time columns the notes made.

#include <algorithm>
#include <vector>

#include "recognition/texts/LocTextLines.h"
#include "recognition/emission/ScoreCursor.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/symbols/LocStem.h"
#include "recognition/symbols/LocSymbol.h"

namespace {

// A word of this many characters or more may hold a sign's letters among
// its own ("whisper", "empty"): dynamics letters inside it are its.
constexpr size_t kLettersAroundSign = 3;

RECT Enclosing(const RECT& a, const RECT& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

bool CLocTextLines::OnSign(const RECT& r) const {
  // The letters of a dynamics or pedal sign read as a word: the sign was
  // stored already.
  RECT over = r;
  return m_page && m_page->IsPedalOrDynamicOver(over);
}

void CLocTextLines::DropDynamicsInWords() {
  if (!m_page) return;
  CLocPage& page = *m_page;
  for (const TLocTextLine& line : m_lines) {
    for (const TTextWord& word : line.words) {
      if (word.text.size() < kLettersAroundSign) continue;
      // Letters on both sides: a quarter of the word's height at least.
      const int margin = (word.rect.bottom - word.rect.top) / 4;
      for (CDynamicSymbol* dynamic : page.GetDynamicSymbols()) {
        for (int i = dynamic->GetCount() - 1; i >= 0; --i) {
          const RECT& sign = dynamic->GetItem(i)->rect;
          const bool inside = sign.left >= word.rect.left + margin && sign.right <= word.rect.right - margin &&
                              sign.top < word.rect.bottom && word.rect.top < sign.bottom;
          if (inside) dynamic->RemoveItem(i);
        }
      }
    }
  }
}

bool CLocTextLines::OnNote(const RECT& r) const {
  if (!m_page) return false;
  for (int n = 0; n < m_page->GetStaveCount(); ++n) {
    const CLocStave* stave = m_page->GetStave(n);
    for (int s = 0; stave && s < stave->GetStemCount(); ++s) {
      const CLocStem* stem = stave->GetStem(s);
      if (!stem || stem->noteCount <= 0) continue;
      const RECT& h = stem->bounds;
      if (r.left < h.right && h.left < r.right && r.top < h.bottom && h.top < r.bottom) return true;
    }
  }
  return false;
}

std::vector<int> CLocTextLines::HeadCentres(int stave) const {
  std::vector<int> centres;
  const CLocStave* located = m_page ? m_page->GetStave(stave) : nullptr;
  if (!located) return centres;
  for (int s = 0; s < located->GetStemCount(); ++s) {
    const CLocStem* stem = located->GetStem(s);
    if (stem && stem->noteCount > 0) centres.push_back((stem->headsRect.left + stem->headsRect.right) / 2);
  }
  return centres;
}

void CLocTextLines::StorePhrases(CScoreCursor* cursor, int slot, const TLocTextLine& line) {
  // Each phrase is the text of the bar it stands over.
  TLocTextLine phrase;
  const auto store = [&] {
    if (!phrase.words.empty()) cursor->StoreWords(slot, phrase.rect, phrase.Text());
    phrase.words.clear();
  };
  for (const TTextWord& word : line.words) {
    if (word.phraseStart) store();
    phrase.rect = phrase.words.empty() ? word.rect : Enclosing(phrase.rect, word.rect);
    phrase.words.push_back(word);
  }
  store();
}

void CLocTextLines::EmitAll(CScoreCursor* cursor, int slot) const {
  if (!cursor) return;
  // Verses are counted over the lyric lines handed on, from the stave down.
  std::vector<int> verses;
  for (TLocTextLine line : m_lines) {
    // A word on a sign is the sign's; the line's other words stay text. The
    // whole notes, found after the text was read, and their ledger lines
    // are no words over the stave either.
    const bool overNotes = line.kind == ETextLineKind::kExpression;
    std::erase_if(line.words, [this, overNotes](const TTextWord& word) {
      return OnSign(word.rect) || (overNotes && OnNote(word.rect));
    });
    if (line.words.empty()) continue;
    line.rect = line.words.front().rect;
    for (const TTextWord& word : line.words) line.rect = Enclosing(line.rect, word.rect);
    // Whole notes are found after the text is read: a line under them is a
    // verse all the same.
    if (line.kind == ETextLineKind::kExpression && line.under >= 0 && IsVerseUnder(line, HeadCentres(line.under))) {
      line.kind = ETextLineKind::kLyric, line.stave = line.under;
    }
    if (line.oneLetterWords && line.kind != ETextLineKind::kLyric) continue;
    switch (line.kind) {
      case ETextLineKind::kTitle: cursor->StoreTitle(line.Text()); break;
      case ETextLineKind::kComposer: cursor->StoreComposer(line.Text()); break;
      case ETextLineKind::kLyric: {
        if (!cursor->SelectStave(slot, line.stave)) break;
        const int verse = static_cast<int>(std::count(verses.begin(), verses.end(), line.stave));
        verses.push_back(line.stave);
        for (const TTextWord& word : line.words) cursor->StoreLyric(slot, word.rect, word.text, verse);
        break;
      }
      case ETextLineKind::kExpression:
        if (cursor->SelectStave(slot, line.stave)) StorePhrases(cursor, slot, line);
        break;
    }
  }
}
