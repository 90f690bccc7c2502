/*
 * Shows a modal message box whose buttons, icon and check box follow from a style word and the
 * caller's texts. Each run operation stores its input and goes through Run, which marks the box
 * prepared and calls DoModal; OnInitDialog then measures the texts and places the controls before
 * the box appears. A button press goes through EndWith, which saves the check state and turns the
 * button's position into a standard answer. OnDestroy ends the run by clearing the prepared mark,
 * so the next one must set its input again.
 */
#include "app/ui/CheckedMessageBox.h"

#include <wx/app.h>
#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcclient.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>

#include "platform/strings/StringTable.h"
#include "platform/ui/SystemMetrics.h"

namespace {

// String ids of the standard button texts. None is 0, which the button sets use for an empty
// place.
enum : long { kAbort = 24598, kRetry = 24599, kIgnore = 24600, kYes = 24601, kNo = 24602, kCancel = 24603, kOk = 24604 };

// Size of the buttons before their texts are looked at, in dialog units.
const wxSize kTemplateButtonSize(50, 14);

// The texts and answers are indexed like m_buttons, and only the first count places are used.
struct TButtonSet {
  int count;
  long texts[3];
  int answers[3];
};

// Indexed by the low four bits of the style; any other value is set 0.
constexpr TButtonSet kButtonSets[] = {
    {1, {kOk, 0, 0}, {IDOK, 0, 0}},
    {2, {kOk, kCancel, 0}, {IDOK, IDCANCEL, 0}},
    {3, {kAbort, kRetry, kIgnore}, {IDABORT, IDRETRY, IDIGNORE}},
    {3, {kYes, kNo, kCancel}, {IDYES, IDNO, IDCANCEL}},
    {2, {kYes, kNo, 0}, {IDYES, IDNO, 0}},
    {2, {kRetry, kCancel, 0}, {IDRETRY, IDCANCEL, 0}},
};

// A standard button text is read into a buffer of 16 characters.
std::string StandardButtonText(long id) { return LoadString(id).substr(0, 15); }

wxString Wx(const std::string& text) { return wxString::FromUTF8(text); }

// The exclamation icon and a style without icon bits both reach the default, which is how callers
// that pass no icon get the warning sign.
wxArtID IconOf(uint32_t style) {
  switch (style & 0xf0) {
    case MB_ICONHAND: return wxART_ERROR;
    case MB_ICONQUESTION: return wxART_QUESTION;
    case MB_ICONASTERISK: return wxART_INFORMATION;
    default: return wxART_WARNING;
  }
}

int LineFeedsIn(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

// The control ids stand for positions, not meanings: the second button is wxID_CANCEL even when it
// reads No, and its answer comes from the button set. The bracketed texts are placeholders that
// OnInitDialog replaces.
CCheckedMessageBox::CCheckedMessageBox(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "[Message Box Title]", wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  m_buttons[0] = new wxButton(this, wxID_OK, "OK");
  m_buttons[1] = new wxButton(this, wxID_CANCEL, "Cancel");
  m_buttons[2] = new wxButton(this, kIdThirdButton, "[Button]");
  m_icon = new wxStaticBitmap(this, kIdIcon, wxNullBitmap);
  m_messageText = new wxStaticText(this, kIdMessage, "[Message Text]", wxDefaultPosition, wxDefaultSize,
                                   wxST_NO_AUTORESIZE);
  m_checkBox = new wxCheckBox(this, kIdCheckBox, "[CheckBox Text]");
  Bind(wxEVT_BUTTON, &CCheckedMessageBox::OnOK, this, wxID_OK);
  Bind(wxEVT_BUTTON, &CCheckedMessageBox::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_BUTTON, &CCheckedMessageBox::OnThirdButton, this, kIdThirdButton);
  Bind(wxEVT_CLOSE_WINDOW, &CCheckedMessageBox::OnClose, this);
}

// Keeps the index inside kButtonSets: sets 0 to 5 exist, and 6 to 15 fall back to 0, the lone OK
// button.
uint32_t CCheckedMessageBox::ButtonSet() const {
  const uint32_t set = m_style & 0xf;
  return set < std::size(kButtonSets) ? set : 0;
}

int CCheckedMessageBox::DoModal() {
  if (!m_prepared || !OnInitDialog()) return -1;
  const int answer = ShowModal();
  // Also when something other than its buttons ended the box.
  DoDataExchange(true);
  OnDestroy();
  return answer;
}

int CCheckedMessageBox::Run(const std::string& caption, const std::string& message, const std::string& checkText,
                            uint32_t style, int check, bool customTexts) {
  m_caption = caption;
  m_message = message;
  m_checkText = checkText;
  m_style = style;
  m_check = check;
  m_customTexts = customTexts;
  m_prepared = true;
  return DoModal();
}

int CCheckedMessageBox::RunWithTexts(const std::string& caption, const std::string& message,
                                     const std::string& checkText, uint32_t style, int check) {
  return Run(caption, message, checkText, style, check, false);
}

int CCheckedMessageBox::RunWithIds(long captionId, long messageId, long checkTextId, uint32_t style, int check) {
  return RunWithTexts(LoadString(captionId), LoadString(messageId), LoadString(checkTextId), style, check);
}

int CCheckedMessageBox::RunWithButtonTexts(long captionId, long messageId, long checkTextId, const std::string& first,
                                           const std::string& second, const std::string& third, int check) {
  m_buttonTexts[0] = first;
  m_buttonTexts[1] = second;
  m_buttonTexts[2] = third;
  // The first empty text ends the row, so a third text given without a second is ignored. No icon
  // bits are added, which gives the warning icon.
  const uint32_t set = second.empty() ? MB_OK : third.empty() ? MB_YESNO : MB_YESNOCANCEL;
  return Run(LoadString(captionId), LoadString(messageId), LoadString(checkTextId), set, check, true);
}

int CCheckedMessageBox::RunWithButtonIds(long captionId, long messageId, long checkTextId, long firstId,
                                         long secondId, long thirdId, uint32_t iconFlags, int check) {
  m_buttonTexts[0] = firstId ? LoadString(firstId) : std::string();
  m_buttonTexts[1] = secondId ? LoadString(secondId) : std::string();
  m_buttonTexts[2] = thirdId ? LoadString(thirdId) : std::string();
  // The loaded texts decide, not the ids, so an id whose string is empty counts as no button.
  const uint32_t set = m_buttonTexts[1].empty() ? MB_OK : m_buttonTexts[2].empty() ? MB_YESNO : MB_YESNOCANCEL;
  return Run(LoadString(captionId), LoadString(messageId), LoadString(checkTextId), set | iconFlags, check, true);
}

int CCheckedMessageBox::RunTwoButtons(long captionId, const std::string& message, long firstId, long secondId) {
  m_buttonTexts[0] = LoadString(firstId);
  m_buttonTexts[1] = LoadString(secondId);
  m_buttonTexts[2].clear();
  // Hides the check box and lets the layout give it no height.
  m_showCheckBox = false;
  return Run(LoadString(captionId), message, std::string(), MB_YESNO, 0, true);
}

int CCheckedMessageBox::Show(long captionId, long messageId, long checkTextId, uint32_t style, int* check,
                             wxWindow* parent) {
  CCheckedMessageBox box(parent ? parent : wxTheApp->GetTopWindow());
  // Without a pointer the box starts ticked and its final state is dropped.
  const int answer = box.RunWithIds(captionId, messageId, checkTextId, style, check ? *check : 1);
  if (check) *check = box.GetCheck();
  return answer;
}

int CCheckedMessageBox::ShowWithButtons(long captionId, long messageId, long checkTextId, const std::string& first,
                                        const std::string& second, const std::string& third, int* check) {
  CCheckedMessageBox box(wxTheApp->GetTopWindow());
  const int answer = box.RunWithButtonTexts(captionId, messageId, checkTextId, first, second, third, check ? *check : 1);
  if (check) *check = box.GetCheck();
  return answer;
}

// Works in an order that matters: measure the texts, size the window from them, place the
// controls, set the labels, then widen the buttons if needed. The character height tm serves as
// margin and gap throughout.
bool CCheckedMessageBox::OnInitDialog() {
  if (!m_prepared) return false;
  SetTitle(Wx(m_caption));
  const TButtonSet& set = kButtonSets[ButtonSet()];
  wxClientDC dc(this);
  // The texts must be measured in the font the controls show them in, or the computed sizes would
  // not fit.
  dc.SetFont(GetFont());
  const int tm = dc.GetCharHeight();
  auto widthOf = [&dc](const std::string& text) { return dc.GetTextExtent(Wx(text)).x; };

  // Every carriage return and every line feed starts a line of its own.
  int lines = 1;
  int textWidth = 0;
  size_t start = 0;
  // The loop runs one step past the end so that the last line is measured too. For "a\r\nb" it
  // finds three lines, "a", an empty one and "b", which is why the label below turns CR LF into
  // two line feeds.
  for (size_t i = 0; i <= m_message.size(); ++i) {
    if (i < m_message.size() && m_message[i] != '\r' && m_message[i] != '\n') continue;
    textWidth = std::max(textWidth, widthOf(m_message.substr(start, i - start)));
    if (i < m_message.size()) ++lines;
    start = i + 1;
  }
  const int textHeight = tm * lines;

  const int checkWidth =
      widthOf(m_checkText) + 2 * (GetSystemMetrics(SM_CXMENUCHECK) + GetSystemMetrics(SM_CXEDGE)) + 2;
  // A hidden check box takes no height, so the box closes up around the message and the buttons.
  const int checkHeight =
      m_showCheckBox ? std::max(tm, 2 * (GetSystemMetrics(SM_CYMENUCHECK) + GetSystemMetrics(SM_CYEDGE)) + 2) : 0;
  const int iconWidth = GetSystemMetrics(SM_CXICON);
  const int iconHeight = GetSystemMetrics(SM_CYICON);

  std::string texts[3];
  for (int i = 0; i < 3; ++i) {
    texts[i] = m_customTexts ? m_buttonTexts[i] : set.texts[i] ? StandardButtonText(set.texts[i]) : std::string();
  }
  const wxSize button = ConvertDialogToPixels(kTemplateButtonSize);
  const int w = button.x;
  int h = button.y;
  const int feeds = std::max({LineFeedsIn(texts[0]), LineFeedsIn(texts[1]), LineFeedsIn(texts[2])});
  // Each extra line in the tallest button text adds three quarters of the height, rounded: a
  // height of 20 becomes 20 + (60 + 2) / 4 = 35 with one line feed.
  if (feeds > 0) h += (h * feeds * 3 + 2) / 4;
  const int rowWidth = set.count == 3 ? 3 * w + 2 * tm : set.count == 2 ? 2 * w + tm : w;
  // The widest of button row, check box and icon with message decides the width.
  const int content = std::max({rowWidth, checkWidth, textWidth + 2 * tm + iconWidth});

  const int frameX = GetSystemMetrics(SM_CXDLGFRAME);
  const int frameY = GetSystemMetrics(SM_CYDLGFRAME);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  const int width = content + 2 * tm + 2 * frameX;
  // The four tm are the gaps above the message, between message and check box, between check box
  // and buttons, and below the buttons.
  const int height = caption + std::max(iconHeight, textHeight) + 4 * tm + 2 * frameY + h + checkHeight;
  // Width and height describe the whole window, so the frame and caption are taken off again for
  // the client area.
  SetClientSize(width - 2 * frameX, height - 2 * frameY - caption);
  const wxSize desktop = wxGetDisplaySize();
  Move((desktop.x - width) >> 1, (desktop.y - height) >> 1);

  m_icon->SetBitmap(wxArtProvider::GetBitmap(IconOf(m_style), wxART_MESSAGE_BOX, wxSize(iconWidth, iconHeight)));
  const int x0 = (width - 2 * tm - iconWidth - textWidth) >> 1;
  // The lower of icon and message is centred against the taller one, here and in the next call.
  m_icon->SetSize(x0, tm + (textHeight > iconHeight ? (textHeight - iconHeight) >> 1 : 0), iconWidth, iconHeight);
  m_messageText->SetSize(x0 + iconWidth + tm, tm + (iconHeight > textHeight ? (iconHeight - textHeight) >> 1 : 0),
                         textWidth, textHeight);
  m_checkBox->SetSize(((width - checkWidth) >> 1) - 2, std::max(iconHeight, textHeight) + 2 * tm, checkWidth + 4,
                      checkHeight);
  m_checkBox->Show(m_showCheckBox);

  const int clientHeight = height - 2 * frameY - caption;
  const int x1 = (width - rowWidth) >> 1;
  for (int i = 0; i < 3; ++i) {
    m_buttons[i]->SetSize(x1 + i * (w + tm), clientHeight - h - tm, w, h);
    // All three buttons are placed, but those beyond the set's count stay hidden.
    m_buttons[i]->Show(i < set.count);
  }

  // A standard message uses CR LF; the label shows the same lines.
  wxString message = Wx(m_message);
  message.Replace("\r\n", "\n\n");
  message.Replace("\r", "\n");
  m_messageText->SetLabel(message);
  m_checkBox->SetLabel(Wx(m_checkText));
  DoDataExchange(false);
  for (int i = 0; i < 3; ++i) m_buttons[i]->SetLabel(Wx(texts[i]));

  // Buttons too narrow for their texts grow, and the row is spread again.
  if (ButtonSet() != MB_OK) {
    bool widened = false;
    for (int i = 0; i < set.count; ++i) {
      // The button height serves as the padding around the text.
      const int needed = widthOf(texts[i]) + h;
      if (m_buttons[i]->GetSize().x < needed) {
        m_buttons[i]->SetSize(wxSize(needed, m_buttons[i]->GetSize().y));
        widened = true;
      }
    }
    if (widened) {
      int sum = 0;
      for (int i = 0; i < set.count; ++i) sum += m_buttons[i]->GetSize().x;
      // The free width is split into six parts: two before the first button, one between
      // neighbours and the rest after the last. With a width of 360 and three buttons of 100 the
      // gap is 10, the buttons start at 20, 130 and 240, and 20 remain on the right.
      const int gap = (width - sum) / 6;
      int x = 2 * gap;
      for (int i = 0; i < set.count; ++i) {
        m_buttons[i]->Move(x, m_buttons[i]->GetPosition().y);
        x += m_buttons[i]->GetSize().x + gap;
      }
    }
  }
  // Esc and the close box press the second button; the one-button set has
  // none, and keeps the box open.
  SetEscapeId(set.count > 1 ? wxID_CANCEL : wxID_NONE);
  SetAffirmativeId(wxID_OK);
  m_buttons[0]->SetDefault();
  m_buttons[0]->SetFocus();
  return true;
}

void CCheckedMessageBox::DoDataExchange(bool fromWindow) {
  if (fromWindow) {
    m_check = m_checkBox->GetValue() ? 1 : 0;
  } else {
    m_checkBox->SetValue(m_check != 0);
  }
}

// Ignores a position the set does not have, which keeps the box open. Otherwise the check state is
// saved before the modal loop ends with the set's answer, such as IDYES for position 0 of
// MB_YESNO.
void CCheckedMessageBox::EndWith(int buttonIndex) {
  const TButtonSet& set = kButtonSets[ButtonSet()];
  if (buttonIndex >= set.count) return;
  DoDataExchange(true);
  EndModal(set.answers[buttonIndex]);
}

void CCheckedMessageBox::OnOK(wxCommandEvent&) { EndWith(0); }
void CCheckedMessageBox::OnCancel(wxCommandEvent&) { EndWith(1); }
void CCheckedMessageBox::OnThirdButton(wxCommandEvent&) { EndWith(2); }

// Closing counts as pressing the second button, so it answers IDNO for MB_YESNO and IDRETRY for
// MB_ABORTRETRYIGNORE. With a lone OK button, or outside a modal run, the close is refused.
void CCheckedMessageBox::OnClose(wxCloseEvent& event) {
  if (kButtonSets[ButtonSet()].count < 2 || !IsModal()) {
    event.Veto();
    return;
  }
  EndWith(1);
}

// Leaves m_check alone, because callers read it through GetCheck after the run.
void CCheckedMessageBox::OnDestroy() {
  m_prepared = false;
  m_customTexts = false;
  m_caption.clear();
  m_buttonTexts[1].clear();
  m_buttonTexts[2].clear();
}
