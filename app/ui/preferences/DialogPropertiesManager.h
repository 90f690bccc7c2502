#pragma once
// The property-grid dialog: the pages of a settings store's property set,
// built from the set's declarations (pages, group boxes and each item's
// controls), one page shown at a time beside the list of page titles. The
// controls exchange the items' edit copies; OK and Apply copy the edit
// copies into the values (into the settings file for a persistent set) and
// bring the active score up to date.

#include <wx/dialog.h>
#include <wx/font.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CDialogPropertiesManager;
class CPropertyItem;
class CPropertySet;
class IPropertiesOwner;
struct TPropertyControl;
class wxListBox;
class wxSpinEvent;

// List 48 holds the page unit (0 inches, 1 centimetres) and edit box 49 the
// zoom-calibration length in that unit: a change of unit converts the length.
class CDPMExceptionalBehavior {
 public:
  explicit CDPMExceptionalBehavior(CDialogPropertiesManager& dialog) : m_dialog(dialog) {}
  virtual ~CDPMExceptionalBehavior() = default;
  // force: only records the list's selection.
  void Run(bool force);
  static constexpr int kUnitList = 48;
  static constexpr int kCalibrationEdit = 49;

 private:
  CDialogPropertiesManager& m_dialog;
  int m_lastSelection = -1;
};

class CDialogPropertiesManager : public wxDialog {
 public:
  // Ids of the template's own controls.
  static constexpr int kIdPageList = 2039;
  static constexpr int kIdHeader = 2040;
  static constexpr int kIdRestoreDefault = 4;
  // The origin of the item controls inside their group box.
  static constexpr int kGroupInsetX = 9;
  static constexpr int kGroupInsetY = 20;
  static constexpr int kControlFontHeight = 12;
  static constexpr char kControlFontFace[] = "Liberation Sans";

  // target: where command items send their commands (null: the main
  // window). startPage: the string id of the page title to show first, -1
  // for none. The owner's property set must exist and outlive the dialog.
  CDialogPropertiesManager(wxWindow* parent, IPropertiesOwner& owner, wxEvtHandler* target, bool documentFlag,
                           int32_t startPage);
  ~CDialogPropertiesManager() override;

  // The page titles' list, and the page shown (its index in the list).
  wxListBox& GetPageList() const { return *m_pageList; }
  wxWindow& GetHeader() const { return *m_header; }
  int GetSelectedPage() const;
  void SelectPage(int index);
  // Where a page's groups and controls are placed from.
  wxPoint GetPageOrigin() const { return m_origin; }
  // The windows made for the page (group boxes and controls), in the order made.
  const std::vector<wxWindow*>& GetPageWindows(int page) const { return m_pageWindows.at(static_cast<size_t>(page)); }
  // The group box made for the page's group.
  wxWindow* GetGroupBox(int page, int group) const;
  // The title of the page shown, as the header paints it.
  std::string GetHeaderTitle() const;

  // The controls into the edit copies (read) or the edit copies into the
  // controls. Reading stops at a number field that holds no number, which
  // is reported: false then.
  bool ExchangeData(bool read);
  void RefreshValueDisplays();
  // Apply: the edit copies become the values and the score follows. False
  // when a field held no number (the fields read before it still count).
  bool Apply();
  // A button of the dialog or of an item, by its id.
  void OnButtonId(int id);
  // The button beside item id's edit box, or its spin, moved the number.
  void OnSpinMoved(int spinId, int position);
  CDPMExceptionalBehavior& GetExceptionalBehavior() { return *m_behavior; }

 private:
  struct TValueDisplay {
    wxWindow* window;
    CPropertyItem* item;
    const TPropertyControl* control;
  };

  // The pages' windows; the bottom of the lowest of them.
  int BuildWindows();
  // squeeze: the share of its declared width and place across the control
  // takes, for a group narrower than its lines.
  void BuildControl(CPropertyItem& item, const TPropertyControl& control, wxPoint corner, double squeeze,
                    std::vector<wxWindow*>& page);
  void Place(wxWindow* window, std::vector<wxWindow*>& page);
  void ShowSelectedPage();
  // Every page's number fields: false (the first failing one shown, with
  // its message) when one holds no number in its range.
  bool CheckPageNumbers();
  void OnInit();
  void OnButton(wxCommandEvent& event);
  void OnSpin(wxSpinEvent& event);
  void OnSlider(wxCommandEvent& event);
  void OnChoice(wxCommandEvent& event);
  void OnItemButton(CPropertyItem& item, int id);
  void RestoreDefaults();
  void RunCommandItem(CPropertyItem& item);
  void ChooseFilePath(CPropertyItem& item);
  void ChooseFont(CPropertyItem& item);
  void ChooseColour(CPropertyItem& item);
  void ChoosePdfPrinter(CPropertyItem& item);
  bool ExchangeItem(CPropertyItem& item, bool read);
  void UpdateSliderText(CPropertyItem& item);
  const TPropertyControl* FindDeclaration(const CPropertyItem& item, int kind) const;

  IPropertiesOwner& m_owner;
  CPropertySet& m_set;
  wxEvtHandler* m_target;
  bool m_documentFlag;
  int32_t m_startPage;
  wxFont m_controlFont;
  wxListBox* m_pageList = nullptr;
  wxWindow* m_header = nullptr;
  wxPoint m_origin;
  std::vector<std::vector<wxWindow*>> m_pageWindows;
  std::vector<std::vector<wxWindow*>> m_groupBoxes;
  std::vector<TValueDisplay> m_displays;
  std::unique_ptr<CDPMExceptionalBehavior> m_behavior;
};
