#pragma once
// The percussion map dialog: the five maps of a percussion staff, one tab a
// line count, edited with the percussion map control, with the name of the
// template that matches and loading and saving templates.

#include <wx/dialog.h>

#include "instruments/percussion/DrumSetTemplates.h"

class CDrumStatic;
class wxNotebook;
class wxStaticText;

class CDrumSetDlg : public wxDialog {
 public:
  enum : int {
    kIdTabs = 2015,
    kIdMap = 1088,
    kIdHint = 1090,
    kIdName = 2189,
    kIdDefault = 1024,
    kIdLoad = 1025,
    kIdSave = 1026,
  };
  static constexpr int kTemplateId = 102;

  explicit CDrumSetDlg(wxWindow* parent);
  // The map control goes before the maps it points into.
  ~CDrumSetDlg() override;

  // Set before ShowModal; read after OK.
  TPercussionMaps m_resultMaps;
  // 1 to 5; clamped when the dialog opens.
  int32_t m_initialLines = 1;

  int ShowModal() override;
  CDrumStatic* GetMapCtrl() const { return m_map; }
  wxNotebook* GetTabs() const { return m_tabs; }
  std::string GetShownName() const;
  int32_t GetLineCount() const { return m_lines; }

 private:
  void SelectLines(int32_t lines);
  void ShowName(const std::string& name);
  void OnTab();
  void OnLinkChanged(wxCommandEvent& event);
  void OnDefault(wxCommandEvent& event);
  void OnLoad(wxCommandEvent& event);
  void OnSave(wxCommandEvent& event);
  void OnOk(wxCommandEvent& event);
  // The set the control edits: the result maps until Default or Load
  // template, the working maps from then on.
  const TPercussionMaps* EditedSet() const;

  TPercussionMaps m_workingMaps;
  bool m_editsWorking = false;
  TDrumSetTemplateMap m_templates;
  int32_t m_lines = 1;
  bool m_opening = false;
  wxNotebook* m_tabs = nullptr;
  CDrumStatic* m_map = nullptr;
  wxStaticText* m_name = nullptr;
};

// The program's percussion map dialog for the score view's command: the
// dialog on the maps, shown at the line count.
bool RunDrumSetDialog(wxWindow* parent, TPercussionMaps& maps, int32_t lines);
