#pragma once
// The paste buffer of score material: a private copy of the selected bars
// of one part, held as a part of its own in a score of its own inside a
// hidden document, so that it outlives any edit or the closing of the
// document it came from and pastes into any score. A paste puts a clone of
// it into the target, at a barline as whole bars or at a place inside a
// measure, and brings along the instruments and text styles the pasted
// staves and texts use.
//
// The byte options of a paste keep the model's names: includeHidden is the
// flag every paste clears, withSignatures is set for a paste at a barline,
// wholeCopy is the further flag no command sets, and clearTarget is
// "replace existing bars".

#include <cstdint>
#include <map>
#include <memory>

#include "editing/undo/PasteAssociationsMap.h"
#include "score/model/PasteOptions.h"

class CEditTransaction;
class CMeasure;
class CPart;
class CScore;
class CScoreClipboard;
class CSystemManager;
class CVarentolio4Doc;

// The paste options dialog, which a paste at a barline asks first when the
// clipboard's flag and the program's option 80 say so. The window answers
// it; tests answer their own. True for OK.
class IPasteOptionsDialog {
 public:
  virtual ~IPasteOptionsDialog() = default;
  virtual bool Run(CScoreClipboard& clipboard) = 0;
};

// The dialog's controls and the options they set, without a window: the
// window forwards its clicks here and shows the states it reads.
class CDialogPaste {
 public:
  enum EControl {
    kShowDialog = 2041,
    kBeforeBarline = 2042,
    kAfterBarline = 2043,
    kInsertBars = 2044,
    kMergeBars = 2045,
    kReplaceBars = 2099,
  };
  explicit CDialogPaste(CScoreClipboard& clipboard);
  void Click(EControl control);
  bool IsChecked(EControl control) const;
  // The two barline buttons are enabled only while new bars are inserted.
  bool IsBarlineChoiceEnabled() const;

 private:
  CScoreClipboard& m_clipboard;
  bool m_showChecked = true;
};

class CScoreClipboard : public CPasteAssociationsMap {
 public:
  // The program option that lets a paste at a barline ask its options.
  static constexpr int32_t kAskOptionsOption = 80;

  CScoreClipboard();
  ~CScoreClipboard() override;
  CScoreClipboard(const CScoreClipboard&) = delete;
  CScoreClipboard& operator=(const CScoreClipboard&) = delete;

  // Drops the copy, the private score and the private document.
  void Clear();
  bool IsEmpty() const { return m_part == nullptr; }
  CPart* GetHeldPart() const { return m_part; }
  CScore* GetPrivateScore() const { return m_score; }

  void SetShowDialog(bool show) { m_showDialog = show ? 1 : 0; }
  bool GetShowDialog() const { return m_showDialog != 0; }
  void SetDialog(IPasteOptionsDialog* dialog) { m_dialog = dialog; }
  TPasteOptions& GetOptions() { return m_options; }
  const TPasteOptions& GetOptions() const { return m_options; }

  // The selected material of the part (its columns, and with trimStaves its
  // staves, that hold a selection). A copy left with no column or no staff
  // empties the clipboard.
  void CopyPart(CPart& part, bool trimColumns, bool trimStaves);
  // The same keeping exactly the staff of that index.
  void CopyStaff(CPart& part, int32_t staffIndex, bool trimColumns);

  // Whole bars at the barline that starts the column of the index (the
  // column count at the end of the part); replace writes over the bars
  // there. One undo step "Paste".
  void PasteBars(CSystemManager& target, int32_t columnIndex, CEditTransaction& transaction, int replace);
  // The copy's first content lands at the position (0 to 0x8000) of the
  // measure; replace first takes out the target's chunks under the pasted
  // range, staff by staff.
  void PasteAtPosition(CMeasure& target, int32_t position, CEditTransaction& transaction, int replace);

 private:
  void MakeCopy(CPart& part, bool trimColumns, int32_t keepStaff, bool trimStaves);
  void EnsurePrivateScore();
  // The copy's text styles joined to the target's; the pasted texts then
  // keep only the joined styles they use.
  struct TStyleMerge {
    int before = 0;
    std::map<int, int> map;
  };
  TStyleMerge MergeStyles(CScore& target, CEditTransaction& transaction);
  void CompactStyles(CScore& target, CPart& targetPart, const TStyleMerge& merge, CEditTransaction& transaction);

  uint8_t m_showDialog = 1;
  TPasteOptions m_options;
  IPasteOptionsDialog* m_dialog = nullptr;
  std::unique_ptr<CVarentolio4Doc> m_document;
  CScore* m_score = nullptr;
  CPart* m_part = nullptr;
};
