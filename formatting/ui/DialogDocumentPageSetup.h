#pragma once
// "Document Page Setup": how the pages of a part are arranged (the layout
// kind), their paper and orientation, and which of the user's page presets
// each page slot takes. The presets can be added, edited (in the Page
// Margins dialog) and removed here; the list is written back to the user's
// presets file on OK and Apply, never on Cancel. The dialog works on its own
// copy of the layout: the caller sets it and the part count, runs the dialog
// and on OK or Apply reads the layout and the apply-to-all state back.

#include <wx/dialog.h>

#include <string>

#include "formatting/pages/PagePresets.h"
#include "score/layout/PageLayout.h"

class wxCheckBox;
class wxChoice;
class wxListBox;

class CDialogDocumentPageSetup : public wxDialog {
 public:
  static constexpr int kTemplateId = 336;
  // What ShowModal answers for Apply; OK and Cancel are the toolkit's.
  static constexpr int kApply = 20900;
  enum : int {
    kIdKind = 2038,
    kIdPaper = 2036,
    kIdOrientation = 2055,
    kIdList = 2056,
    kIdAdd = 2060,
    kIdEdit = 2061,
    kIdRemove = 2062,
    kIdFront = 2069,
    kIdCentred = 2049,
    kIdLeft = 2070,
    kIdRight = 2073,
    kIdFrontLabel = 2067,
    kIdCentredLabel = 2068,
    kIdLeftLabel = 2071,
    kIdRightLabel = 2072,
    kIdMarginsGroup = 2063,
    kIdTypesGroup = 2064,
    kIdAvailableGroup = 2065,
    kIdDocumentGroup = 2066,
    kIdPaperLabel = 2074,
    kIdAllParts = 1158,
    kIdApply = 3,
    kIdFormatScore = 2187,
  };

  explicit CDialogDocumentPageSetup(wxWindow* parent);

  int ShowModal() override;
  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

  // The presets file, or the built-in presets.
  void LoadPresets();
  // The whole list to the presets file; a failure changes nothing here.
  void SavePresets();
  void SetDefaultPresets() { m_presets.SetDefaultPresets(); }

  const CPagePresetList& GetPresets() const { return m_presets; }

  TPageLayout m_layout;
  int m_partCount = 1;
  int m_applyToAll = 0;

 private:
  void FillKinds();
  void OnKindChange();
  void FillPaperAndOrientation();
  void UpdateVisibility();
  void FillPresets();
  void UpdateEditRemove();
  void StorePaperSetting();
  // The selected paper or orientation as its code, -1 without a selection.
  int SelectedPaper() const;
  int SelectedOrientation() const;
  void SelectPaperAndOrientation(const TPageSetup& setup);
  // Runs the Page Margins dialog on the set-up; true for OK, the name taken.
  bool RunMargins(TPageSetup& setup);
  void CollectChoices();

  void OnAdd();
  void OnEdit();
  void OnRemove();
  void OnApply();
  void OnOk();
  void OnFormatScore();

  CPagePresetList m_presets;
  wxChoice* m_kind;
  wxChoice* m_paper;
  wxChoice* m_orientation;
  wxListBox* m_list;
  wxChoice* m_front;
  wxChoice* m_centred;
  wxChoice* m_left;
  wxChoice* m_right;
  wxCheckBox* m_allParts;
};
