#pragma once
// A modeless floating tool window around a bitmap-button static, with a
// check box and a Close button under it. Close and Esc only hide it; the
// check box's state stays in the window.

#include <wx/dialog.h>

#include <string>

class CBtnBmpStatic;
class wxButton;
class wxCheckBox;

class CCheckedWindow : public wxDialog {
 public:
  enum : int { kIdStatic = 1088, kIdCheckBox = 1040, kIdClose = wxID_CANCEL };

  CCheckedWindow() = default;

  // Makes the window over the current main window with the caption, the
  // check box's text and the bitmap, the static as large as the bitmap and
  // the rest moved to fit; nothing unless both texts are there and the
  // bitmap loads. Shows it when asked; false when nothing was made.
  bool Setup(const std::string& caption, const std::string& checkText, int bitmapId, bool show);

  CBtnBmpStatic* GetStatic() const { return m_static; }
  wxCheckBox* GetCheckBox() const { return m_checkBox; }
  int GetCheckState() const { return m_check; }

 protected:
  // Close and Esc: the check box's state is read and the window hidden.
  void OnCloseWindow();

 private:
  CBtnBmpStatic* m_static = nullptr;
  wxCheckBox* m_checkBox = nullptr;
  wxButton* m_close = nullptr;
  int m_check = 0;
};
