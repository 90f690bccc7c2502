#pragma once
// "Properties" of the note or rest under the edit cursor: duration and dots,
// the head type, the half-beam direction of an eighth or shorter, the
// accidentals of a turn or mordent, and one tab for each articulation that
// plays (staccato, tenuto and accents of a chord, the fermata of a chord or
// rest) with its percentage, "Don't use", apply-to-all and the defaults.

#include <wx/dialog.h>
#include <wx/panel.h>

#include <array>

#include "editing/controller/EditHost.h"
#include "formatting/symbols/ArticulationTabs.h"

class wxCheckBox;
class wxChoice;
class wxNotebook;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

// One articulation's tab.
class CArticulationTabPage : public wxPanel {
 public:
  enum : int {
    kIdSlider = 1156,
    kIdPercent = 1185,
    kIdDontUse = 2013,
    kIdApplyToAll = 2014,
    kIdFutureFiles = 2015,
    kIdResetDefaults = 2016,
    kIdBackToDefault = 2012,
    kIdExplanation = 2017,
    kIdPercentSign = 2018,
  };

  CArticulationTabPage(wxWindow* parent, const TArticulationTab& tab);
  // The tab's values as its controls show them.
  TArticulationTab GetTab() const;

 private:
  void ShowTab();
  void Enable();

  TArticulationTab m_tab;
  wxSlider* m_slider = nullptr;
  wxTextCtrl* m_percent = nullptr;
  wxStaticText* m_percentSign = nullptr;
  wxCheckBox* m_dontUse = nullptr;
  wxCheckBox* m_applyToAll = nullptr;
  wxCheckBox* m_futureFiles = nullptr;
};

class CStemPropWindow : public wxDialog {
 public:
  enum : int {
    kIdTabs = 2007,
    kIdHeadType = 2036,
    kIdHalfBeam = 2037,
    kIdDuration = 2038,
    kIdDots = 2039,
    kIdUp = 2040,
    kIdDown = 2041,
    kIdHeadGroup = 2091,
    kIdHalfBeamLabel = 2092,
    kIdDurationLabel = 2093,
    kIdDotsLabel = 2094,
    kIdOrnamentGroup = 2095,
    kIdUpLabel = 2096,
    kIdDownLabel = 2097,
    kIdSimilar = 1158,
    kIdSelected = 1182,
  };

  CStemPropWindow(wxWindow* parent, const CStemPropDlg& dialog);

  const CStemPropDlg& GetValues() const { return m_values; }
  // The tab of the articulation, or null when it has none.
  CArticulationTabPage* GetTabPage(EArticulationTab type) const;
  wxNotebook* GetTabs() const { return m_tabs; }

 private:
  void Build();
  void AddTabs();
  void OnOk();

  CStemPropDlg m_values;
  wxChoice* m_duration = nullptr;
  wxChoice* m_dots = nullptr;
  wxChoice* m_halfBeam = nullptr;
  wxChoice* m_headType = nullptr;
  wxCheckBox* m_similar = nullptr;
  wxCheckBox* m_selected = nullptr;
  wxChoice* m_up = nullptr;
  wxChoice* m_down = nullptr;
  wxNotebook* m_tabs = nullptr;
  std::array<CArticulationTabPage*, kArticulationTabCount> m_pages{};
};

bool RunStemPropWindow(wxWindow* parent, CStemPropDlg& dialog);
