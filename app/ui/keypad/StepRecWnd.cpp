/*
 * Turns clicks on the keypad picture and strokes on the real keyboard into step codes for the
 * current target. A click comes from the static as EVT_BTNBMP_NOTIFY and passes through OnNotify;
 * a stroke passes through FilterStepKeypadMessage and OnKey, which also shows the button pressed.
 * Both paths meet in ForwardCommand, which looks up the target afresh and hands it the code. The
 * areas table gives the codes for clicks and StepKeyToCommand those for keys, so a changed code
 * has to be changed in both.
 */
#include "app/ui/keypad/StepRecWnd.h"

#include <wx/defs.h>

#include "app/ui/keypad/BtnBmpStatic.h"
#include "midi/ports/MidiPlayback.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "playback/MidiPlayerEngine.h"
#include "playback/MidiRecorder.h"
#include "platform/strings/StringTable.h"

namespace {

// The keypad's areas on its picture, in index order.
struct TKeypadArea {
  int left, top, right, bottom;
  int code;
  int key;
  int ctrl;
};
// The order matters: the first kValueButtons entries, indices 0 to 12, are the value buttons, so a
// new entry among them shifts the rest. An arrow stands twice, told apart by the ctrl flag, and
// codes 325 and 327 each have two buttons.
const TKeypadArea kKeypadAreas[] = {
    {150, 14, 199, 49, 310, WXK_NUMPAD_DIVIDE, 0},    {200, 14, 249, 49, 311, WXK_NUMPAD_MULTIPLY, 0},
    {250, 14, 298, 49, 312, WXK_NUMPAD_SUBTRACT, 0},  {101, 50, 149, 99, 313, WXK_NUMPAD7, 0},
    {150, 50, 199, 99, 314, WXK_NUMPAD8, 0},          {200, 50, 249, 99, 315, WXK_NUMPAD9, 0},
    {101, 101, 149, 149, 320, WXK_NUMPAD4, 0},        {150, 101, 199, 149, 321, WXK_NUMPAD5, 0},
    {200, 101, 249, 149, 322, WXK_NUMPAD6, 0},        {101, 150, 149, 199, 317, WXK_NUMPAD1, 0},
    {150, 150, 199, 199, 318, WXK_NUMPAD2, 0},        {200, 150, 249, 199, 319, WXK_NUMPAD3, 0},
    {101, 200, 199, 234, 316, WXK_NUMPAD0, 0},        {200, 200, 249, 234, 323, WXK_NUMPAD_DECIMAL, 0},
    {8, 53, 37, 80, 324, WXK_LEFT, 0},                {58, 53, 87, 80, 325, WXK_RIGHT, 0},
    {250, 126, 298, 234, 325, WXK_RETURN, 0},         {8, 152, 37, 179, 326, WXK_LEFT, 1},
    {58, 152, 87, 179, 327, WXK_RIGHT, 1},            {250, 50, 298, 124, 327, WXK_NUMPAD_ADD, 0},
};
constexpr int kValueButtons = 13;

// The keypad's Enter and decimal point are the main keys' twins.
int NormalisedKey(int key) {
  if (key == WXK_NUMPAD_ENTER) return WXK_RETURN;
  if (key == WXK_NUMPAD_DELETE) return WXK_DELETE;
  return key;
}

// Asks without creating a playback, since the filter comes here for ordinary key events too.
CStepRecWnd* CurrentKeypad() {
  IStepCommandTarget* target = CStepRecWnd::GetCurrentTarget(false);
  return target ? target->GetStepWindow() : nullptr;
}

}  // namespace

// Ctrl changes the arrows' codes alone. The filter takes 0 to mean that the key is not the
// keypad's and lets the event pass.
int StepKeyToCommand(int key, bool ctrl) {
  switch (NormalisedKey(key)) {
    case WXK_LEFT: return ctrl ? 326 : 324;
    case WXK_RIGHT: return ctrl ? 327 : 325;
    case WXK_NUMPAD_ADD: return 327;
    case WXK_RETURN: return 325;
    case WXK_DELETE:
    case WXK_NUMPAD_DECIMAL: return 323;
    case WXK_NUMPAD9:
    case '9': return 315;
    case WXK_NUMPAD0: return 316;
    case WXK_NUMPAD1: return 317;
    case WXK_NUMPAD2: return 318;
    case WXK_NUMPAD3: return 319;
    case WXK_NUMPAD4: return 320;
    case WXK_NUMPAD5: return 321;
    case WXK_NUMPAD6: return 322;
    case WXK_NUMPAD7: return 313;
    case WXK_NUMPAD8: return 314;
    case WXK_NUMPAD_MULTIPLY: return 311;
    case WXK_NUMPAD_SUBTRACT: return 312;
    case WXK_NUMPAD_DIVIDE: return 310;
    default: return 0;
  }
}

int StepKeyOfCharacter(int character) {
  // The keys' first numbers: arrows 0x25 and 0x27, Enter 0x0d, Delete 0x2e,
  // the digit 9 0x39, the keypad 0x60 to 0x6f.
  switch (character) {
    case 0x25: return WXK_LEFT;
    case 0x27: return WXK_RIGHT;
    case 0x0d: return WXK_RETURN;
    case 0x2e: return WXK_DELETE;
    case 0x39: return '9';
    case 0x6a: return WXK_NUMPAD_MULTIPLY;
    case 0x6b: return WXK_NUMPAD_ADD;
    case 0x6d: return WXK_NUMPAD_SUBTRACT;
    case 0x6e: return WXK_NUMPAD_DECIMAL;
    case 0x6f: return WXK_NUMPAD_DIVIDE;
    default: break;
  }
  // Relies on the keypad digits having consecutive wx key codes: 0x65 gives WXK_NUMPAD0 + 5, which
  // is WXK_NUMPAD5 and so code 321.
  if (character >= 0x60 && character <= 0x69) return WXK_NUMPAD0 + (character - 0x60);
  return 0;
}

bool FilterStepKeypadMessage(wxEvent& event) {
  const wxEventType type = event.GetEventType();
  const bool key = type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP;
  const bool typed = type == wxEVT_CHAR;
  const bool command = type == wxEVT_MENU && event.GetId() >= kFirstStepCode && event.GetId() <= kLastStepCode;
  if (!key && !typed && !command) return false;
  CStepRecWnd* keypad = CurrentKeypad();
  if (!keypad) return false;
  if (command) {
    keypad->ForwardCommand(event.GetId());
    return true;
  }
  // The cast holds because only key down, key up and typed events get this far, and all three are
  // wxKeyEvent.
  auto& stroke = static_cast<wxKeyEvent&>(event);
  // A typed character is looked up as the key its code numbers.
  const int code = NormalisedKey(typed ? StepKeyOfCharacter(stroke.GetKeyCode()) : stroke.GetKeyCode());
  const bool ctrl = stroke.ControlDown();
  if (code == 0 || StepKeyToCommand(code, ctrl) == 0) return false;
  keypad->OnKey(code, ctrl, type != wxEVT_KEY_UP);
  return true;
}

CStepRecWnd::CStepRecWnd(wxWindow* /*parent*/) {
  // The window belongs to the main window whoever asks for it.
  if (!Setup(kCaption, LoadString(kCheckString), kBitmap, false)) return;
  for (const TKeypadArea& area : kKeypadAreas) {
    // A wxRect made from two points includes both corners, hence the minus one. The area 150 to
    // 199 gives a width of 49, and AddButton gets back 199 as the outside edge.
    GetStatic()->AddButton(wxRect(wxPoint(area.left, area.top), wxPoint(area.right - 1, area.bottom - 1)), area.code,
                           area.key, area.ctrl);
  }
  GetStatic()->SetValueButtonCount(kValueButtons);
  Bind(EVT_BTNBMP_NOTIFY, &CStepRecWnd::OnNotify, this);
}

// One hook serves the whole program, made at the first call.
CProgramHook<IStepCommandTarget*>& CStepRecWnd::TargetHook() {
  static CProgramHook<IStepCommandTarget*> target;
  return target;
}

IStepCommandTarget* CStepRecWnd::GetCurrentTarget(bool createPlayback) {
  if (IStepCommandTarget* installed = TargetHook().Get()) return installed;
  CMidiPlayback* playback = GetMidiPlayback(createPlayback);
  // The cast gives null for no player or one of another type, and then there is no target.
  auto* player = playback ? dynamic_cast<CMidiPlayerEngine*>(playback->GetAttachedPlayer()) : nullptr;
  return player ? player->GetRecorder() : nullptr;
}

// While a key is held, each repeated press forwards the code again, though the button is already
// shown down.
void CStepRecWnd::OnKey(int key, bool ctrl, bool pressed) {
  if (CBtnBmpStatic* keys = GetStatic()) keys->PressKeyButton(key, ctrl ? 1 : 0, pressed);
  if (!pressed) return;
  if (const int code = StepKeyToCommand(key, ctrl)) ForwardCommand(code);
}

void CStepRecWnd::ForwardCommand(int code) {
  IStepCommandTarget* target = GetCurrentTarget(true);
  // A code is dropped when the current target shows another keypad or none.
  if (target && target->GetStepWindow() == this) target->StepCommand(code);
}

void CStepRecWnd::OnNotify(wxCommandEvent& event) {
  if (event.GetInt() >= kFirstStepCode && event.GetInt() <= kLastStepCode) ForwardCommand(event.GetInt());
  event.Skip();
}
