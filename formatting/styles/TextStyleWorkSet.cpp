/*
 * Edits a copy of the score's styles and keeps track of where each one belongs in the score. The
 * existing styles fill the front of m_working up to m_lastExisting, with m_scoreIndex running
 * parallel to them, and new styles follow. Delete, WriteTo and GetTargetIndex all depend on that
 * split. ApplyTextStyleChanges then carries an edited list into the score within one edit level.
 */
#include "formatting/styles/TextStyleWorkSet.h"

#include <algorithm>
#include <memory>

#include "editing/undo/CommandIds.h"
#include "editing/undo/EditLevel.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/ScoreOperations.h"
#include "score/model/Score.h"

namespace {

// Folds A to Z only; accented letters must match byte for byte.
char LowerLatin(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerLatin(a[i]) != LowerLatin(b[i])) return false;
  }
  return true;
}

}  // namespace

CTextStyleWorkSet::CTextStyleWorkSet(const CETextStyleMgr& scoreStyles, int current, bool fixed)
    : m_current(current), m_fixed(fixed) {
  // Emptied so that the copies start at working index 0, in step with m_scoreIndex.
  m_working.RemoveAll();
  for (int i = 0; i < scoreStyles.GetSize(); ++i) {
    (void)m_working.Add(scoreStyles.GetAt(i));
    m_scoreIndex.push_back(i);
  }
  m_lastExisting = m_working.GetSize() - 1;
  m_scoreCount = m_working.GetSize();
}

void CTextStyleWorkSet::SetCurrentFont(const TFontRecord& font, uint32_t color) {
  tagETextStyle& style = m_working.ElementAt(m_current);
  style.lf = font;
  style.crColor = color;
  m_modified = true;
}

bool CTextStyleWorkSet::IsNewNameAllowed(const std::string& name) const {
  if (name.empty()) return false;
  for (int i = 0; i < m_working.GetSize(); ++i) {
    if (SameNameIgnoringCase(m_working.GetAt(i).GetName(), name)) return false;
  }
  return true;
}

int CTextStyleWorkSet::AddNew(const std::string& name, const TFontRecord& font, uint32_t color) {
  // Starting from the current style carries its dwExtra into the new one.
  tagETextStyle style = m_working.GetAt(m_current);
  style.lf = font;
  style.crColor = color;
  style.SetName(name);
  return m_working.Add(style);
}

bool CTextStyleWorkSet::Delete(int working) {
  if (working < CETextStyleMgr::kStandardStyleCount || working >= m_working.GetSize()) return false;
  m_modified = true;
  if (working <= m_lastExisting) {
    // Records the score's index, not the working one. With score styles 0 to 7, deleting working
    // index 5 twice records 5 and then 6.
    m_deleted.push_back(m_scoreIndex[static_cast<size_t>(working)]);
    m_scoreIndex.erase(m_scoreIndex.begin() + working);
    --m_lastExisting;
  }
  (void)m_working.RemoveAt(working);  // the index was checked above
  // The choice follows its style when a lower one goes. If the chosen style itself goes, the next
  // one moves into its index, or the one before is chosen when it was the last.
  if (m_current > working || m_current >= m_working.GetSize()) m_current = std::max(0, m_current - 1);
  return true;
}

int CTextStyleWorkSet::Import(const tagETextStyle& style) {
  if (m_working.FindStyle(style) >= 0) return -1;
  return m_working.Add(style);
}

void CTextStyleWorkSet::WriteTo(CETextStyleMgr& target) const {
  for (int w = 0; w <= m_lastExisting; ++w) {
    // A target shorter than the score's styles takes what fits.
    (void)target.SetAt(m_scoreIndex[static_cast<size_t>(w)], m_working.GetAt(w));
  }
  for (int w = m_lastExisting + 1; w < m_working.GetSize(); ++w) (void)target.Add(m_working.GetAt(w));
}

int CTextStyleWorkSet::GetTargetIndex(int working) const {
  if (working < 0 || working >= m_working.GetSize()) return -1;
  if (working <= m_lastExisting) return m_scoreIndex[static_cast<size_t>(working)];
  // New styles follow all the score's styles, deleted ones included. With 8 score styles and one
  // deleted, m_lastExisting is 6 and the first new style, working index 7, maps to 8.
  return m_scoreCount + (working - m_lastExisting - 1);
}

void ApplyTextStyleChanges(CScore& score, CEditTransaction& transaction, const CETextStyleMgr& edited,
                           const std::vector<int>& deleted, int chosen) {
  CEditLevel level(transaction, cmd::kStepChangeTextStyles);
  for (int index : deleted) score.ReapplyTextStyle(transaction, index);
  transaction.Perform(std::make_unique<COpScoreTextStylesChange>(&score.GetTextStyles(), edited));
  // Comes after the styles change because chosen may be the index of a style that was only just
  // appended. A negative value assigns nothing.
  if (chosen >= 0) score.AssignTextStyle(transaction, chosen);
}
