#include "app/ui/MessageFilters.h"

#include <wx/app.h>
#include <wx/timer.h>

#include "app/ui/keypad/StepRecWnd.h"
#include "midi/ports/MidiPlaybackEngine.h"
#include "platform/ui/MessageBox.h"
#include "playback/MidiKeyboardMap.h"
#include "playback/MidiPlaybackWindow.h"
#include "playback/PlaybackEngine.h"

wxDEFINE_EVENT(EVT_LIBRARY_NOTICE, CLibraryNoticeEvent);

namespace {

// The playback window, made when the program's engine has none yet; null
// without an engine.
CMidiPlaybackWindow* PlaybackWindowForNotices() {
  auto* engine = dynamic_cast<CPlaybackEngine*>(GetMidiPlaybackEngine());
  return engine ? engine->GetWindow(true) : nullptr;
}

// The key of a key event as the drum map knows keys: the key's number in
// bits 0 to 13 (letters as capitals, the punctuation keys of a US keyboard
// by their key numbers), Shift and Ctrl above.
uint32_t DrumKeyCodeOf(const wxKeyEvent& key) {
  struct TPunctuation {
    int character;
    uint32_t key;
  };
  static constexpr TPunctuation kPunctuation[] = {
      {';', 0xBA}, {'=', 0xBB}, {',', 0xBC}, {'-', 0xBD}, {'.', 0xBE}, {'/', 0xBF},
      {'`', 0xC0}, {'[', 0xDB}, {'\\', 0xDC}, {']', 0xDD}, {'\'', 0xDE},
  };
  const int code = key.GetKeyCode();
  uint32_t virtualKey = static_cast<uint32_t>(code) & kVirtualKeyBits;
  if (code >= 'a' && code <= 'z') virtualKey = static_cast<uint32_t>(code - 'a' + 'A');
  for (const TPunctuation& punctuation : kPunctuation) {
    if (punctuation.character == code) virtualKey = punctuation.key;
  }
  if (key.ShiftDown()) virtualKey |= kShiftKeyBit;
  if (key.ControlDown()) virtualKey |= kCtrlKeyBit;
  return virtualKey;
}

}  // namespace

CLibraryNoticeEvent::CLibraryNoticeEvent(const TTimerMessage& notice)
    : wxEvent(wxID_ANY, EVT_LIBRARY_NOTICE), m_notice(notice) {}

void ForwardLibraryNotices(CTimerMessageQueue& queue, wxEvtHandler* target) {
  if (!target) {
    queue.SetForwarder(nullptr);
    return;
  }
  queue.SetForwarder([target](const TTimerMessage& notice) { target->QueueEvent(new CLibraryNoticeEvent(notice)); });
}

CMessageFilters::CMessageFilters() { wxEvtHandler::AddFilter(this); }

CMessageFilters::~CMessageFilters() { wxEvtHandler::RemoveFilter(this); }

CProgramHook<CMessageFilters::KeyFilter>& CMessageFilters::StepKeypadFilterHook() {
  static CProgramHook<KeyFilter> filter;
  return filter;
}

int CMessageFilters::FilterEvent(wxEvent& event) {
  if (IsIdleMessage(event)) m_sinceIdle = ESinceIdle::kOther;
  else if (m_sinceIdle == ESinceIdle::kNothing) m_sinceIdle = ESinceIdle::kOnlyTicks;
  return PreTranslateMessage(event) ? Event_Processed : Event_Skip;
}

bool CMessageFilters::PreTranslateMessage(wxEvent& event) {
  try {
    return FilterMessage(event);
  } catch (...) {
    // The event that caused it is dropped; the program goes on.
    (void)ShowMessageId(kStringCriticalError, EMessageIcon::kStop);  // OK is the only answer
    return true;
  }
}

bool CMessageFilters::FilterMessage(wxEvent& event) {
  const wxEventType type = event.GetEventType();
  if (type == EVT_LIBRARY_NOTICE) {
    CMidiPlaybackWindow* window = PlaybackWindowForNotices();
    // Without an engine there is no one to tell; nothing else wants it.
    return !window || window->PreTranslateMessage(static_cast<CLibraryNoticeEvent&>(event).GetNotice());
  }
  if (type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP) {
    const uint32_t message = type == wxEVT_KEY_DOWN ? kKeyDownMessage : kKeyUpMessage;
    if (GetMidiKeyboardMap()->FilterMessage(message, DrumKeyCodeOf(static_cast<wxKeyEvent&>(event)))) return true;
  } else if (type != wxEVT_CHAR && type != wxEVT_MENU) {
    return false;
  }
  // Typed characters count for the keypad too: "." undoes a step and "a"
  // to "i" choose step lengths.
  const KeyFilter stepKeypad = StepKeypadFilterHook().Get();
  return stepKeypad ? stepKeypad(event) : FilterStepKeypadMessage(event);
}

bool CMessageFilters::IsIdleMessage(const wxEvent& event) {
  const wxEventType type = event.GetEventType();
  // Idle processing's own events do not ask for more of it either.
  return type != wxEVT_TIMER && type != EVT_LIBRARY_NOTICE && type != wxEVT_IDLE && type != wxEVT_UPDATE_UI;
}
