#pragma once
// The instrument templates of a score (or of the user): one row per
// template with its name, abbreviation, instrument and transposition edited
// in place, a bar of voice colours beside the rows, the two name banks that
// name the programs, and the way back to the user's or the built-in
// templates. The caller copies a table in and takes it back on OK.

#include <wx/dialog.h>

#include <cstdint>
#include <string>
#include <vector>

#include "instruments/templates/InstrumentTemplates.h"

class CEditTransaction;
class CScore;
class CVoiceColorsListBox;
class CVoiceColorsStatic;
class wxCheckBox;
class wxChoice;
class wxDC;
class wxStaticText;
class wxTextCtrl;

class CInstrumentTemplatesDialog : public wxDialog {
 public:
  enum : int {
    IDC_LIST = 1120,
    IDC_COLOR_BAR = 1088,
    IDC_HEAD_NAME = 1172,
    IDC_HEAD_ABBR = 2119,
    IDC_HEAD_INSTRUMENT = 2120,
    IDC_HEAD_TRANSPOSE = 2121,
    IDC_INSTRUMENT_BANK = 1138,
    IDC_DRUM_BANK = 1143,
    IDC_CELL_EDIT = 1153,
    IDC_PROGRAM_COMBO = 1137,
    IDC_DRUM_COMBO = 1144,
    IDC_TRANSPOSE_COMBO = 1142,
    IDC_DRUM_SET_LABEL = 1089,
    IDC_ADD = 1025,
    IDC_DEFAULT = 1026,
    IDC_RESET_DEFAULT = 1027,
    IDC_SETTINGS = 1035,
    IDC_FOR_ALL = 1168,
  };
  enum : int { kNameColumn = 0, kAbbrColumn = 1, kInstrumentColumn = 2, kTransposeColumn = 3 };
  // The text colour of a drum set's row.
  static constexpr uint32_t kDrumSetColor = 255;

  explicit CInstrumentTemplatesDialog(wxWindow* parent);

  // Commits an open cell editor as OK would; 1.
  virtual int CommitOpenEditor();

  // What a row shows in a column, and the colour of its text.
  wxString GetCellText(int row, int column) const;
  uint32_t GetRowTextColor(int row) const;
  // The cell editor shown, or null; its column and row.
  wxWindow* GetOpenEditor() const { return m_pOpenEditor; }
  int GetEditedColumn() const { return m_nEditColumn; }
  int GetEditedRow() const { return m_nEditRow; }
  // A left click at a point of the dialog's client area, as the list passes
  // it on.
  void OnDialogClick(wxPoint point);
  // The colour of a row as the dialog holds it until OK.
  uint32_t GetRowColor(int row) const;
  void SetRowColor(int row, uint32_t color);
  void DrawRow(wxDC& dc, const wxRect& rect, int row, bool selected) const;

  CInstrumentTemplates m_table;
  int m_bAddAtOpen = 0;
  int m_nInitialSelection = 0;
  std::string m_strSelectedName;
  int m_bRowSelected = 0;
  CScore* m_pScore = nullptr;

 private:
  void CreateControls();
  void OnInitDialog(wxInitDialogEvent& event);
  void FillRows(bool fallBackToFirst);
  void OnInstrumentBank();
  void OnDrumBank();
  void OnAdd();
  void OnDefault();
  void OnResetDefault();
  void OnInstrumentSettings();
  void OnOK();
  void OnCancel();
  // The cell of the selected row under the pointer (byPointer) or of the
  // column already set.
  void OpenCell(bool byPointer, wxPoint pointerOnScreen);
  void CommitCell();
  void CloseEditor();
  void UpdateAddButton();
  int ColumnLeft(int column) const;

  std::vector<uint32_t> m_colors;
  int m_nEditColumn = 0;
  int m_nEditRow = -1;
  wxWindow* m_pOpenEditor = nullptr;
  CVoiceColorsListBox* m_pList = nullptr;
  CVoiceColorsStatic* m_pColorBar = nullptr;
  std::vector<wxStaticText*> m_headings;
  wxChoice* m_pInstrumentBank = nullptr;
  wxChoice* m_pDrumBank = nullptr;
  wxTextCtrl* m_pCellEdit = nullptr;
  wxChoice* m_pProgramCombo = nullptr;
  wxChoice* m_pDrumCombo = nullptr;
  wxChoice* m_pTransposeCombo = nullptr;
  wxCheckBox* m_pForAll = nullptr;
};

// Command 32816 on a score: its instrument table in the dialog; OK changes
// the score's voices as one undo step. True when the score changed.
bool EditScoreVoices(CScore& score, CEditTransaction& transaction, wxWindow* parent);
