#pragma once
// "Header": the score's title and composer, the current part's name, whether
// each is shown, and the fonts and colours of the title and composer. Typing
// the first character into an empty edit ticks its box. The edit controller
// fills the values, runs the dialog and reads them back on OK.

#include <wx/dialog.h>

#include <cstdint>

#include "editing/controller/DocumentDialogs.h"

class wxCheckBox;
class wxTextCtrl;

class CFirstPageDialog : public wxDialog, public CFirstPageDlg {
 public:
  static constexpr int kTemplateId = 170;
  enum : int {
    kIdTitle = 1152,
    kIdComposer = 1153,
    kIdPartName = 1154,
    kIdShowTitle = 1040,
    kIdShowComposer = 1041,
    kIdShowPartName = 1042,
    kIdTitleFont = 2012,
    kIdComposerFont = 2016,
  };

  explicit CFirstPageDialog(wxWindow* parent);

  // The values into the controls, the dialog run, and on OK the values read
  // back; true for OK.
  bool DoModal() override;

  // Exchanged with its box; the edit controller does not read it.
  uint8_t showPartName = 1;

 private:
  void OnTextChanged(wxCommandEvent& event);
  void OnFont(wxCommandEvent& event);

  wxTextCtrl* m_edits[3] = {};
  wxCheckBox* m_boxes[3] = {};
};
