// The text lines handed to the page builder, after the long pedals: the
// syllables look for the time columns the notes made.

#include <algorithm>
#include <vector>

#include "recognition/localise/LocPage.h"
#include "recognition/localise/LocTextLines.h"
#include "recognition/pipeline/ScoreCursor.h"
#include "recognition/recognisers/LocStem.h"

bool CLocTextLines::OnSign(const RECT& r) const {
  // The letters of a dynamics or pedal sign read as a word: the sign was
  // stored already.
  RECT over = r;
  return m_page && m_page->IsPedalOrDynamicOver(over);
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

void CLocTextLines::EmitAll(CScoreCursor* cursor, int slot) const {
  if (!cursor) return;
  // Verses are counted over the lyric lines handed on, from the stave down.
  std::vector<int> verses;
  for (TLocTextLine line : m_lines) {
    if (OnSign(line.rect)) continue;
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
        for (const TTextWord& word : line.words) {
          if (!OnSign(word.rect)) cursor->StoreLyric(slot, word.rect, word.text, verse);
        }
        break;
      }
      case ETextLineKind::kExpression:
        if (cursor->SelectStave(slot, line.stave)) cursor->StoreWords(slot, line.rect, line.Text());
        break;
    }
  }
}
