// The page builder's stores of the page's text lines: the header texts,
// the syllables of the lyrics and words of expression.

#include <memory>
#include <string>
#include <vector>

#include "notation/TextChunk.h"
#include "notation/TextData.h"
#include "recognition/page/WinRect.h"
#include "recognition/emission/ScoreCursor.h"
#include "score/chunks/VerticalEventChunk.h"
#include "score/chunks/VerticalText.h"
#include "score/model/Measure.h"
#include "score/model/Part.h"
#include "score/model/Score.h"

// The first non-empty title wins: a later line finds the title filled and changes nothing, so the
// order of the calls decides. The part's show flag is set only along with a stored title.
void CScoreCursor::StoreTitle(const std::string& text) {
  if (!m_pageScore || text.empty() || !m_pageScore->GetTitle().empty()) return;
  m_pageScore->SetTitle(text);
  if (m_part) m_part->SetParam(kPartShowTitle, 1);
}

void CScoreCursor::StoreComposer(const std::string& text) {
  if (!m_pageScore || text.empty() || !m_pageScore->GetComposer().empty()) return;
  m_pageScore->SetComposer(text);
  if (m_part) m_part->SetParam(kPartShowComposer, 1);
}

CVerticalEventChunk* CScoreCursor::StoreLyric(int slot, const RECT& rect, const std::string& text, int32_t verse) {
  if (text.empty() || verse < 0) return nullptr;
  int32_t position = 0;
  CMeasure* measure = MeasureAtPageX(slot, (rect.left + rect.right) / 2, position);
  // A syllable joins the column nearest to its box's middle and makes none of its own, so the
  // notes must be stored before the lyrics; a measure without a column gives null.
  CVerticalEventChunk* column = measure ? measure->FindNearestColumn(position, 0) : nullptr;
  if (!column) return nullptr;
  // A verse number at or past the column's count is still free. A filled verse keeps its syllable
  // and the later one is turned down.
  if (verse < column->GetLyricCount() && !column->GetLyric(verse).empty) return nullptr;
  column->SetLyricText(*m_transaction, verse, text, TVerticalText::kPlain);
  return column;
}

CTextChunk* CScoreCursor::StoreWords(int slot, const RECT& rect, const std::string& text) {
  if (text.empty()) return nullptr;
  int32_t position = 0;
  CMeasure* measure = MeasureAtPageX(slot, rect.left, position);
  if (!measure) return nullptr;
  auto chunk = std::make_unique<CTextChunk>(NextId());
  chunk->SetPosition(position);
  // The words stand at the height of their box's middle, measured on the stave of the slot.
  chunk->SetCode(GetPitchPosition(slot, (rect.top + rect.bottom) / 2) | kPlacementFlag);
  chunk->SetTextData(CTextData(std::vector<std::string>{text}, 0));
  return measure->AddChunk(std::move(chunk));
}
