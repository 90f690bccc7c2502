#pragma once
// What the text-styles dialog works on: a copy of the score's styles that the
// user changes, adds to and deletes from, with the indexes in the score of the
// styles that existed, the deleted ones among them, and the style chosen.
// The score is changed only when the outcome is applied, in one undo step.

#include <cstdint>
#include <string>
#include <vector>

#include "formatting/styles/ETextStyleMgr.h"

class CEditTransaction;
class CScore;

class CTextStyleWorkSet {
 public:
  // The score's styles, the style chosen at the start and whether it stays
  // chosen.
  CTextStyleWorkSet(const CETextStyleMgr& scoreStyles, int current, bool fixed);

  const CETextStyleMgr& GetStyles() const { return m_working; }
  int GetCount() const { return m_working.GetSize(); }
  int GetCurrent() const { return m_current; }
  // Callers stay below GetCount.
  void SetCurrent(int working) { m_current = working; }
  bool IsFixed() const { return m_fixed; }
  bool IsModified() const { return m_modified; }
  // The highest working index that still holds a style of the score.
  int GetLastExisting() const { return m_lastExisting; }
  // The score's indexes of the existing styles deleted, in order.
  const std::vector<int>& GetDeleted() const { return m_deleted; }

  // The standard styles (0 to 4) are neither deleted nor copied to the library.
  bool CanDeleteCurrent() const { return m_current >= CETextStyleMgr::kStandardStyleCount; }
  void SetCurrentFont(const TFontRecord& font, uint32_t color);
  // Not empty and unlike every style's name, ignoring case.
  bool IsNewNameAllowed(const std::string& name) const;
  // A copy of the current style with the font, colour and name (cut to 63
  // characters) appended; its working index.
  int AddNew(const std::string& name, const TFontRecord& font, uint32_t color);
  // False for a standard style. Otherwise the style leaves the working set
  // (an existing one is recorded as deleted) and every working index above it
  // drops by one.
  bool Delete(int working);
  // Appends the style unless an equal one is present; its new working index,
  // or -1 when nothing was added.
  int Import(const tagETextStyle& style);

  // The existing styles written back at their indexes in target, the new
  // ones appended. Deleted styles stay in target as they were.
  void WriteTo(CETextStyleMgr& target) const;
  // Where a working style lies in the score's styles once written back: a
  // deletion moves the working indexes after it, not the score's.
  int GetTargetIndex(int working) const;

 private:
  CETextStyleMgr m_working;
  std::vector<int> m_scoreIndex;
  std::vector<int> m_deleted;
  int m_lastExisting = -1;
  int m_scoreCount = 0;
  int m_current = 0;
  bool m_fixed = false;
  bool m_modified = false;
};

// Applies a confirmed dialog to the score as one step "Change text styles":
// the texts of the deleted styles fall back to style 0, the score takes the
// edited styles, and the selected texts take the chosen style.
void ApplyTextStyleChanges(CScore& score, CEditTransaction& transaction, const CETextStyleMgr& edited,
                           const std::vector<int>& deleted, int chosen);
