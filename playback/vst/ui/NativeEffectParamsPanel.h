#pragma once
// The parameter list of a plug-in's parameter dialog: one row a parameter,
// each with its name, the bounds, a slider over 0 .. 1, the value as the
// plug-in shows it and its unit; as many rows as the panel's height holds,
// from the first shown parameter on.

#include <wx/panel.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class CVstEffect;
class CVstPlugin;
class wxScrollEvent;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

class CNativeEffectParamControls : public wxPanel {
 public:
  CNativeEffectParamControls(wxWindow* parent, int id, CVstEffect* effect);

  void SetParameter(int32_t index);
  int32_t GetParameter() const { return m_parameter; }
  // Reads every text of the parameter from the plug-in.
  void RefreshTexts();
  // The plug-in set the value itself.
  void ShowValue(float value);
  wxSlider* GetSlider() const { return m_pSlider; }
  wxTextCtrl* GetValueBox() const { return m_pValue; }
  wxStaticText* GetMinimumText() const { return m_pMinimum; }
  wxStaticText* GetMaximumText() const { return m_pMaximum; }
  wxStaticText* GetNameText() const { return m_pName; }

 private:
  void OnSize(wxSizeEvent& event);
  void OnSlider(wxScrollEvent& event);
  void ShowDisplay();
  void Place();

  CVstEffect* m_effect;
  int32_t m_parameter = -1;
  wxStaticText* m_pName = nullptr;
  wxStaticText* m_pMinimum = nullptr;
  wxSlider* m_pSlider = nullptr;
  wxStaticText* m_pMaximum = nullptr;
  wxTextCtrl* m_pValue = nullptr;
  wxStaticText* m_pUnit = nullptr;
};

class CNativeEffectParamsPanel : public wxPanel {
 public:
  CNativeEffectParamsPanel(wxWindow* parent, int id, CVstPlugin* plugin);

  // Lays the rows out from this first shown parameter.
  void LayOut(int32_t first);
  int32_t GetFirst() const { return m_first; }
  int32_t CountParameters() const;
  const std::vector<CNativeEffectParamControls*>& GetRows() const { return m_rows; }
  // The row that shows parameter index; null when it is out of view.
  CNativeEffectParamControls* FindRow(int32_t index) const;
  // Told the rows shown after each layout: (count of parameters, rows, first).
  void SetOnLayout(std::function<void(int32_t, int32_t, int32_t)> onLayout) { m_onLayout = std::move(onLayout); }

 private:
  void OnSize(wxSizeEvent& event);
  CVstEffect* GetEffect() const;

  CVstPlugin* m_plugin;
  int32_t m_first = 0;
  std::vector<CNativeEffectParamControls*> m_rows;
  std::function<void(int32_t, int32_t, int32_t)> m_onLayout;
};
