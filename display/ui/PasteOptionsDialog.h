#pragma once
// "Paste options dialog": what a paste at a barline asks first, while the
// clipboard's flag and the program's option say so: whether the copied bars
// go in as new bars (before or after the barline), merge with the bars
// there, or replace them. The clicks go to the clipboard's options at once;
// OK goes on with the paste, Cancel ends it without a change.

#include <wx/dialog.h>

#include <map>

#include "editing/controller/ScoreClipboard.h"

class wxCheckBox;
class wxRadioButton;

class CPasteOptionsDialog : public wxDialog {
 public:
  static constexpr int kTemplateId = 308;
  CPasteOptionsDialog(wxWindow* parent, CScoreClipboard& clipboard);
  wxWindow* GetControl(CDialogPaste::EControl control) const;
  // As the user's click on the control does.
  void Click(CDialogPaste::EControl control);

 private:
  // The controls show what the options say.
  void ShowState();

  CDialogPaste m_logic;
  wxCheckBox* m_show = nullptr;
  std::map<int, wxRadioButton*> m_buttons;
};

// The paste buffer asks its options through the dialog, over the window
// that has the focus.
class CWindowPasteOptions : public IPasteOptionsDialog {
 public:
  bool Run(CScoreClipboard& clipboard) override;
};
