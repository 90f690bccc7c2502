#pragma once
// The program's own message box: the button sets, icons and answers of a
// standard one, with a check box under the message (as a rule "do not ask
// again") and buttons with texts of the caller's choice. It lays itself out
// from the lengths of its texts. It stores nothing: the caller reads the
// state of the check box afterwards and keeps it in its option.

#include <wx/dialog.h>

#include <cstdint>
#include <string>

class wxButton;
class wxCheckBox;
class wxStaticBitmap;
class wxStaticText;

// The answers, as standard message boxes give them.
enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// Button sets (the low four bits of a style) and icons (the next four).
enum : uint32_t {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_ICONHAND = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONEXCLAMATION = 0x30,
  MB_ICONASTERISK = 0x40,
};

class CCheckedMessageBox : public wxDialog {
 public:
  // The ids of the box's controls.
  enum : int { kIdThirdButton = 1024, kIdIcon = 1088, kIdMessage = 1089, kIdCheckBox = 1040 };

  explicit CCheckedMessageBox(wxWindow* parent);

  // -1 without showing anything when no run operation prepared the box;
  // otherwise the answer of the button that closed it.
  int DoModal();

  // Each runs the box and answers as DoModal; the state the user left the
  // check box in stays in GetCheck.
  int RunWithTexts(const std::string& caption, const std::string& message, const std::string& checkText,
                   uint32_t style, int check);
  int RunWithIds(long captionId, long messageId, long checkTextId, uint32_t style, int check);
  // Yes/No/Cancel with three texts, Yes/No without a third, OK alone without
  // a second.
  int RunWithButtonTexts(long captionId, long messageId, long checkTextId, const std::string& first,
                         const std::string& second, const std::string& third, int check);
  // As RunWithButtonTexts with the texts as string ids (0 for none); the icon
  // flags join the chosen set.
  int RunWithButtonIds(long captionId, long messageId, long checkTextId, long firstId, long secondId, long thirdId,
                       uint32_t iconFlags, int check);
  // Two buttons with the texts of the ids, the exclamation icon, no check box.
  int RunTwoButtons(long captionId, const std::string& message, long firstId, long secondId);

  // A box for one question, for the parent or the main window. The check
  // box starts as *check says (ticked without a pointer), and its final
  // state goes back through the pointer.
  static int Show(long captionId, long messageId, long checkTextId, uint32_t style, int* check,
                  wxWindow* parent = nullptr);
  static int ShowWithButtons(long captionId, long messageId, long checkTextId, const std::string& first,
                             const std::string& second, const std::string& third, int* check);
  using wxDialog::Show;

  int GetCheck() const { return m_check; }

 protected:
  // Lays the box out for its texts; false when it was not prepared.
  bool OnInitDialog();
  // Moves the check state between the object and its check box.
  void DoDataExchange(bool fromWindow);
  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnThirdButton(wxCommandEvent& event);
  // After a run: every run must be prepared again.
  void OnDestroy();

 private:
  int Run(const std::string& caption, const std::string& message, const std::string& checkText, uint32_t style,
          int check, bool customTexts);
  uint32_t ButtonSet() const;
  void EndWith(int buttonIndex);
  void OnClose(wxCloseEvent& event);

  std::string m_caption;
  std::string m_message;
  std::string m_checkText;
  std::string m_buttonTexts[3];
  int m_check = 0;
  uint32_t m_style = 0;
  bool m_prepared = false;
  bool m_customTexts = false;
  bool m_showCheckBox = true;

  wxButton* m_buttons[3] = {};
  wxStaticBitmap* m_icon = nullptr;
  wxStaticText* m_messageText = nullptr;
  wxCheckBox* m_checkBox = nullptr;
};
