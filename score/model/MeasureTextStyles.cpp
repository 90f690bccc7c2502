// The text styles of a measure's free texts, as the score's style edits
// change them.

#include <map>
#include <vector>

#include "editing/undo/EditLevel.h"
#include "notation/TextChunk.h"
#include "score/model/Measure.h"
#include "score/model/TagCast.h"

namespace {

// The measure's texts as they stand before any of them changes.
std::vector<CTextChunk*> TextsOf(const std::vector<CMeasureChunk*>& chunks) {
  std::vector<CTextChunk*> texts;
  for (CMeasureChunk* chunk : chunks) {
    if (auto* text = DynCast<CTextChunk>(chunk)) texts.push_back(text);
  }
  return texts;
}

}  // namespace

void CMeasure::ResetTextStyle(CEditTransaction& transaction, int style) {
  CEditLevel level(transaction, 0);
  for (CTextChunk* text : TextsOf(m_chunks)) text->ResetStyle(transaction, style);
}

void CMeasure::SetSelectedTextStyle(CEditTransaction& transaction, int style) {
  CEditLevel level(transaction, 0);
  for (CTextChunk* text : TextsOf(m_chunks)) {
    if (text->IsSelected()) text->SetStyle(transaction, style);
  }
}

void CMeasure::RemapTextStyles(CEditTransaction& transaction, const std::map<int, int>& styles) {
  CEditLevel level(transaction, 0);
  for (CTextChunk* text : TextsOf(m_chunks)) {
    const auto it = styles.find(text->GetText().GetStyleIndex());
    if (it != styles.end()) text->SetStyle(transaction, it->second);
  }
}
