#pragma once
// The step-record keypad: a floating picture of a numeric keypad with arrow
// keys. Its keys can be clicked, and it lights up the key the user presses
// on the real keyboard; each key stands for a step-input code (310 to 327)
// that goes to the recorder which shows the keypad while it records in step
// time. Its keyboard filter runs before any window sees a key, so that while
// the keypad is up its keys never reach other windows.

#include <wx/event.h>

#include "app/ui/keypad/CheckedWindow.h"
#include "platform/hooks/ProgramHook.h"

class IStepCommandTarget;

// The step-input code of a key (wx key code, Ctrl held); 0 for none.
int StepKeyToCommand(int key, bool ctrl);
// The key that a typed character stands for: the character's code read as
// the number of a keyboard key, as the keypad's keys were first numbered
// ('.' the Delete key, 'a' to 'i' keypad 1 to 9, 'n' the keypad's decimal
// point ...); 0 for a character that names no key of the table.
int StepKeyOfCharacter(int character);

// Runs before any window sees the event while a step recording shows its
// keypad: the keys of the table (down, up and typed) and the commands 310 to
// 327 are the keypad's; true when the event was taken.
bool FilterStepKeypadMessage(wxEvent& event);

class CStepRecWnd : public CCheckedWindow {
 public:
  static constexpr int kBitmap = 259;
  // Its own text: the string id the caption first had is another text's here.
  static constexpr const char* kCaption = "Step Time Recording Keyboard";
  static constexpr long kCheckString = 145;

  // Made hidden, over the current main window.
  explicit CStepRecWnd(wxWindow* parent = nullptr);

  // The key's button shows pressed or released; a press of a key with a
  // code forwards the code.
  void OnKey(int key, bool ctrl, bool pressed);
  // The code goes to the current recorder when this is its keypad.
  void ForwardCommand(int code);
  void OnNotify(wxCommandEvent& event);

  // Where the codes go: the recorder of the playback window's current
  // player, unless a target is installed here.
  static CProgramHook<IStepCommandTarget*>& TargetHook();
  static IStepCommandTarget* GetCurrentTarget(bool createPlayback);
};
