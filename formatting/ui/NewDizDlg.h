#pragma once
// "New Varentolio Document": the title, composer and part name of a new
// score, its kind of system (a template, or the user's own numbers of
// staves, systems, bars and spacings), its tempo and its page layout. For a
// new part of a score it becomes "New Part Settings": the score's title and
// composer are shown but fixed, no tempo is chosen and only the kinds marked
// for parts are offered. The rules live in CNewScoreRules; this is their
// window.

#include <wx/dialog.h>

#include <array>
#include <string>

#include "app/application/SystemTemplates.h"
#include "formatting/newscore/NewScoreRules.h"

class CScore;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;

class CNewDizDlg : public wxDialog {
 public:
  static constexpr int kTemplateId = 153;
  enum : int {
    kIdTitle = 1162,
    kIdComposer = 1163,
    kIdPartName = 1164,
    kIdSystemType = 1136,
    kIdSystemTypeLabel = 1088,
    kIdInsertClefs = 1040,
    kIdShowTitle = 1050,
    kIdShowComposer = 1051,
    kIdStaves = 1152,
    kIdSystems = 1153,
    kIdStaffSpacing = 1154,
    kIdSystemSpacing = 1155,
    kIdLineSpacing = 1156,
    kIdMeasures = 1157,
    kIdPageSetup = 1024,
    kIdTempo = 1025,
  };
  // A number edit's spin has the edit's id plus 16.
  static constexpr int kSpinOffset = 16;
  static constexpr std::array<int, CNewScoreRules::kFieldCount> kFieldIds = {
      kIdStaves, kIdSystems, kIdMeasures, kIdStaffSpacing, kIdSystemSpacing, kIdLineSpacing};

  explicit CNewDizDlg(wxWindow* parent);

  // A new score: every kind offered. wxID_OK or wxID_CANCEL.
  int DoModal();
  // A new part of the score (or of none): its title and composer, the
  // kinds for parts. wxID_OK or wxID_CANCEL.
  int RunForScore(const CScore* score);
  // The page layout the Page Setup button starts from.
  void SetPageLayout(const TPageLayout& layout) { m_rules.Choice().pageLayout = layout; }

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  const CSystemTemplates& GetSystemTemplates() const { return m_templates; }
  const CNewScoreRules& GetRules() const { return m_rules; }
  const TNewScoreChoice& GetChoice() const { return m_rules.Choice(); }
  const TNewScoreInfo& GetNewScoreInfo() const { return m_rules.Info(); }

 private:
  int Run(CNewScoreRules::EMode mode, const CScore* score);
  void FillSystemTypes();
  void EnableNumbers();
  void OnSystemType();
  void OnPageSetup();
  void OnTempo();
  void OnOk();
  wxTextCtrl* NumberEdit(CNewScoreRules::EField field) const;

  CSystemTemplates m_templates;
  CNewScoreRules m_rules;
  wxTextCtrl* m_title;
  wxTextCtrl* m_composer;
  wxTextCtrl* m_partName;
  wxTextCtrl* m_firstField = nullptr;
  wxStaticText* m_typeLabel;
  wxChoice* m_type;
  wxCheckBox* m_insertClefs;
  wxCheckBox* m_showTitle;
  wxCheckBox* m_showComposer;
  std::array<wxTextCtrl*, CNewScoreRules::kFieldCount> m_numbers{};
  std::array<wxSpinButton*, CNewScoreRules::kFieldCount> m_spins{};
  wxButton* m_tempo;
};

// Runs the dialog: a new part of the score when one is given (its page
// layout starting from startLayout when given), else a new score. True for
// OK, the choice then filled.
bool RunNewScoreDialog(wxWindow* parent, const CScore* score, TNewScoreChoice& choice,
                       const TPageLayout* startLayout = nullptr);
