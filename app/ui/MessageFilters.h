#pragma once
// Every event of the program passes these filters before it is dispatched,
// in a fixed order: the timer library's notices go to the playback window
// (made when it does not exist yet), key strokes to the computer keyboard's
// drum map while it plays, then key strokes, typed characters and the
// step-input commands to the step-input keypad's filter. An
// exception that escapes a filter is reported with one fixed message and the
// event is dropped. The filters also tell which events may start idle
// processing again: timer ticks and library notices do not.

#include <wx/event.h>
#include <wx/eventfilter.h>

#include <functional>

#include "platform/hooks/ProgramHook.h"
#include "playback/timer/TimerMessages.h"

class CTimerMessageQueue;

// One notice of the timer library, carried to the user-interface thread.
class CLibraryNoticeEvent : public wxEvent {
 public:
  explicit CLibraryNoticeEvent(const TTimerMessage& notice = {});
  wxEvent* Clone() const override { return new CLibraryNoticeEvent(*this); }
  const TTimerMessage& GetNotice() const { return m_notice; }

 private:
  TTimerMessage m_notice;
};

wxDECLARE_EVENT(EVT_LIBRARY_NOTICE, CLibraryNoticeEvent);

// Sends the queue's notices to the application's event loop as they are
// posted, from any thread; null target: back into the queue.
void ForwardLibraryNotices(CTimerMessageQueue& queue, wxEvtHandler* target);

class CMessageFilters : public wxEventFilter {
 public:
  static constexpr long kStringCriticalError = 1176;

  // Filters every event of the program from now on.
  CMessageFilters();
  ~CMessageFilters() override;
  CMessageFilters(const CMessageFilters&) = delete;
  CMessageFilters& operator=(const CMessageFilters&) = delete;

  int FilterEvent(wxEvent& event) override;
  // The filters inside the last line of defence: true when the event was
  // handled (or dropped) and must not be dispatched.
  bool PreTranslateMessage(wxEvent& event);
  // The filter chain; true when one filter handled the event.
  bool FilterMessage(wxEvent& event);
  // False for events that must not start idle processing again.
  static bool IsIdleMessage(const wxEvent& event);

  // Whether idle processing is due: false only when nothing but timer ticks
  // and library notices came since the last idle processing.
  bool IsIdleDue() const { return m_sinceIdle != ESinceIdle::kOnlyTicks; }
  // Idle processing ran to its end (or was left out): start counting again.
  void ResetIdle() { m_sinceIdle = ESinceIdle::kNothing; }

  // The step-input keypad's filter (FilterStepKeypadMessage unless another
  // is installed): true when it took the event.
  using KeyFilter = std::function<bool(wxEvent&)>;
  static CProgramHook<KeyFilter>& StepKeypadFilterHook();

 private:
  enum class ESinceIdle { kNothing, kOnlyTicks, kOther };
  ESinceIdle m_sinceIdle = ESinceIdle::kNothing;
};
