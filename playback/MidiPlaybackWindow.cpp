/*
 * Connects one attached player with the timer library: it starts, seeks and stops the library's
 * clock and brings the library's messages back to the player. Play and StartRecording prepare the
 * player, open the outputs and give the library m_queue and the feeder's buffer; PumpMessages
 * drains that queue and passes on what concerns the player. The methods share m_playing and
 * m_recording, and a stop runs through StopOutput, which silences the library and tells the
 * listeners. A player has to be attached first, and PumpMessages has to be called again and again,
 * because the preview's deadline is checked there too.
 */
#include "playback/MidiPlaybackWindow.h"

#include <algorithm>
#include <string>

#include "midi/Midi.h"
#include "midi/MidiSystem.h"
#include "midi/MidiNote.h"
#include "midi/MidiTrackEvent.h"
#include "platform/strings/StringTable.h"
#include "playback/MidiEventFeeder.h"
#include "playback/MidiPlayerEngine.h"
#include "playback/MidiRecorder.h"
#include "playback/PlaybackChannelAllocator.h"
#include "playback/PlaybackEngine.h"
#include "playback/PlaybackNotices.h"
#include "playback/PlaybackOptions.h"
#include "playback/TimerCommands.h"
#include "playback/TimerLibraryBinding.h"
#include "playback/devices/MidiDeviceNames.h"
#include "playback/timer/MidiOutDevices.h"
#include "playback/vst/NativeSoundsMidiOut.h"
#include "playback/vst/RtAudioWaveOutput.h"
#include "playback/vst/VstHost.h"

namespace {

constexpr uint32_t kSoundOptionsSelector = 6;
constexpr uint32_t kRecordStartSelector = 1;
// StartClock clears these bits from the record flags for plain play; StartRecordOutput passes its
// flags whole.
constexpr uint32_t kMetronomeFlags = 0x6;
constexpr int kDrumKitMode = 1;
constexpr int kStepMode = 2;
constexpr long kStringNoSoundOutput = 44300;
constexpr long kStringOutputFailed = 9197;
constexpr long kStringPortFailed = 9182;

bool IsBuiltInOutput(const TMidiOutDevice& device) {
  return device.id == -1 || device.GetName() == kBuiltInPlayerDeviceName;
}

// Why the built-in synthesiser did not open, in words for the user.
std::string BuiltInFailureReason() {
  // The no-device error and an empty reason both get the general text; another reason is shown as
  // the player gave it.
  const std::string why = GetNativeSoundsOpenFailure();
  if (why == CRtAudioWaveOutput::kNoDeviceError || why.empty()) return LoadString(kStringNoSoundOutput);
  return why;
}

// Fills the %s marks from left to right. The search goes on behind each inserted value, so a %s
// inside a device name is not taken for a mark. Values without a mark left are dropped.
std::string FillIn(std::string text, const std::vector<std::string>& values) {
  size_t from = 0;
  for (const std::string& value : values) {
    const size_t at = text.find("%s", from);
    if (at == std::string::npos) break;
    text.replace(at, 2, value);
    from = at + value.size();
  }
  return text;
}

}  // namespace

// Opens each enabled device and closes it again at once. If the first of three opens and the other
// two fail, anyOpen is true and failed names the second. With the library not loaded the check
// comes back empty, which StartOutput tells apart by asking IsLoaded.
TOutputCheck CheckOutputs(CTimerLibraryBinding& library, const CPlaybackChannelAllocator& allocator) {
  TOutputCheck check;
  if (!library.IsLoaded()) return check;
  for (const TMidiOutDevice& device : allocator.GetOutputDevices()) {
    if (!device.IsDeviceInMask(allocator.GetOutputMask())) continue;
    // The library takes an unsigned id, so a negative one is turned into the mapper's.
    const uint32_t id = device.id < 0 ? CMidiOutDevices::kMapperDevice : static_cast<uint32_t>(device.id);
    TMidiOutHandle handle = nullptr;
    const uint32_t result = library.MidiOutOpen(&handle, id);
    if (result == kMmNoError) {
      (void)library.MidiOutClose(handle);  // it only said that the device plays
      check.anyOpen = true;
      continue;
    }
    // Only the first failure is kept, but the loop goes on, as a later device may still open and
    // set anyOpen.
    if (!check.failed.empty()) continue;
    check.failed = device.GetName();
    check.why = IsBuiltInOutput(device) ? BuiltInFailureReason() : LoadString(kStringPortFailed);
  }
  // Nothing enabled at all counts as nothing that plays.
  if (check.failed.empty() && !check.anyOpen) check.failed = "MIDI Mapper", check.why = BuiltInFailureReason();
  return check;
}

std::string OutputFailureText(const TOutputCheck& check) {
  if (check.failed.empty()) return {};
  return FillIn(LoadString(kStringOutputFailed), {check.failed, check.why});
}

CMidiPlaybackWindow::CMidiPlaybackWindow(CPlaybackEngine& engine) : m_engine(engine) {}

CMidiPlaybackWindow::~CMidiPlaybackWindow() {
  // The audition ends first, because m_audition may point to the preview note that is destroyed
  // below. Stop still tells the player, so m_player is cleared last.
  if (m_audition) AuditionOff(m_audition);
  m_audition = nullptr;
  ReleasePreviewInstrument();
  m_previewNote.reset();
  Stop();
  m_player = nullptr;
}

CMidiPlayer* CMidiPlaybackWindow::GetAttachedPlayer() const { return m_player; }

bool CMidiPlaybackWindow::IsPlayingFor(const CMidiPlayer* player) const {
  return player && player == m_player && m_playing;
}

bool CMidiPlaybackWindow::IsRecordingFor(const CMidiPlayer* player) const {
  return player && player == m_player && m_recording;
}

// Pausing is the player's own state, so this one does not ask whether the player is attached.
bool CMidiPlaybackWindow::IsPausedFor(const CMidiPlayer* player) const { return player && player->IsPaused(); }

bool CMidiPlaybackWindow::IsLibraryLoaded() const { return m_engine.GetLibrary().IsLoaded(); }

uint32_t CMidiPlaybackWindow::OutputMask() const {
  const CPlaybackChannelAllocator* allocator = m_engine.GetPlaybackAllocator();
  return allocator ? allocator->GetOutputMask() : 0;
}

uint32_t CMidiPlaybackWindow::GetMidiInputMask() const {
  const CPlaybackChannelAllocator* allocator = m_engine.GetPlaybackAllocator();
  return allocator ? allocator->GetInputMask() : 0;
}

// The :: reaches the free function, which the member of the same name hides here.
uint32_t CMidiPlaybackWindow::GetRecordFlags() const { return ::GetRecordFlags(0); }

bool CMidiPlaybackWindow::PreTranslateMessage(const TTimerMessage& message) {
  switch (message.message) {
    case WM_PERIOD:
      OnPeriod(message.lParam);
      return true;
    case WM_TAKENEVENT:
      OnTakenEvent(message.wParam, message.lParam);
      return true;
    case WM_ENDOFPLAY:
      OnEndOfPlay();
      return true;
    case WM_INPUTEVENT:
      OnInputEvent();
      return true;
    // These two are taken without any action, so that the caller does not handle them further.
    case kWmUser + 266:
    case kWmUser + 267:
      return true;
    default:
      return false;
  }
}

// Returns how many messages were taken, not how many were read. The library gets m_queue when its
// clock is started or armed, and its messages wait there until this runs.
int CMidiPlaybackWindow::PumpMessages() {
  int handled = 0;
  TTimerMessage message;
  while (m_queue.TryPop(message)) handled += PreTranslateMessage(message) ? 1 : 0;
  // The preview's deadline is only looked at here, so the note ends at the first pump after it is
  // due. OnTimer clears the delay, so one deadline ends one note.
  if (m_timerDelay && std::chrono::steady_clock::now() >= m_timerDue) OnTimer(kPreviewTimer);
  return handled;
}

void CMidiPlaybackWindow::OnPeriod(int32_t time) {
  if (m_player) m_player->OnTick(time);
}

void CMidiPlaybackWindow::OnTakenEvent(uint32_t time, int32_t cookie) {
  if (m_player) m_player->OnEventTaken(static_cast<int32_t>(time), static_cast<uint32_t>(cookie));
}

// An attached player ends the play itself. Without one the window stops the library on its own,
// but only if something was playing.
void CMidiPlaybackWindow::OnEndOfPlay() {
  if (m_player) {
    m_player->OnEnd();
  } else if (m_playing) {
    m_engine.GetLibrary().StopRecord();
    m_recording = 0;
    StopOutput();
  }
}

void CMidiPlaybackWindow::OnInputEvent() {
  if (m_player) m_player->OnInput();
}

// The start state is sent again when playing begins.
void CMidiPlaybackWindow::Attach(CMidiPlayer* player) { (void)AttachPlayer(dynamic_cast<CMidiPlayerEngine*>(player)); }

// Whatever plays is stopped for the old player before the new one takes its place, even when both
// are the same. A null player detaches and gives false.
bool CMidiPlaybackWindow::AttachPlayer(CMidiPlayerEngine* player) {
  if (m_playing) {
    m_engine.GetLibrary().StopRecord();
    m_recording = 0;
    StopOutput();
    if (m_player) m_player->OnStopped();
  }
  m_player = player;
  return player && player->SendStartState();
}

// A player that is not the attached one changes nothing. Unlike AttachPlayer this does not call
// OnStopped on the player that leaves.
void CMidiPlaybackWindow::LetGo(const CMidiPlayerEngine* player) {
  if (player != m_player) return;
  if (m_playing) {
    m_engine.GetLibrary().StopRecord();
    m_recording = 0;
    StopOutput();
  }
  m_player = nullptr;
}

// Null and repeated listeners are refused, so one listener hears a notice once.
void CMidiPlaybackWindow::AddListener(IPlaybackListener* listener) {
  if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end()) {
    m_listeners.push_back(listener);
  }
}

void CMidiPlaybackWindow::RemoveListener(IPlaybackListener* listener) { std::erase(m_listeners, listener); }

void CMidiPlaybackWindow::TellListeners(uint32_t message, uint32_t wParam) {
  // The loop runs over a copy, so a listener may add or remove listeners while it is being told.
  const std::vector<IPlaybackListener*> listeners = m_listeners;
  for (IPlaybackListener* listener : listeners) listener->OnPlaybackNotice(message, wParam, 0);
}

bool CMidiPlaybackWindow::StartOutput(bool check) {
  // A built-in synthesiser whose sound output stopped (its sound server went
  // away) opens again: it plays when the server is back, and otherwise says
  // why not.
  if (!GetNativeSoundsStreamError().empty()) m_engine.GetLibrary().EnableSound(0);
  // The outputs are switched on before the volumes are sent and before CheckOutputs tries the
  // devices.
  m_engine.GetLibrary().EnableSound(OutputMask());
  CPlaybackChannelAllocator* allocator = m_engine.GetPlaybackAllocator();
  if (!allocator) return true;
  allocator->SendDeviceVolumes();
  if (!check) return true;
  const TOutputCheck outputs = CheckOutputs(m_engine.GetLibrary(), *allocator);
  // One word each time Play finds an output silent; with none that plays the
  // play does not start, so that nothing moves through the score unheard.
  if (!outputs.failed.empty()) OfferOutputChoice(OutputFailureText(outputs));
  // An unloaded library leaves anyOpen false without any device having failed, so it must not hold
  // up the start.
  return outputs.anyOpen || !m_engine.GetLibrary().IsLoaded();
}

// Callers have checked m_player. The flags are cleared first, so the player already finds the
// window stopped when OnStopped and Rewind run. The listeners are not told here.
void CMidiPlaybackWindow::FailStart() {
  m_playing = 0;
  m_recording = 0;
  m_player->OnStopped();
  m_player->Rewind();
}

void CMidiPlaybackWindow::Play() {
  if (!m_player || !m_player->GetFeeder()) return;
  if (m_audition) {
    AuditionOff(m_audition);
    m_audition = nullptr;
  }
  // Without a bar there is nothing to time: the start fails quietly.
  if (!m_player->RefreshCurrentBar()) {
    // WM_PLAYBACK_STARTED with 0 says that the start failed. Follow mode sends the listeners no
    // start notice, so it sends no failure either.
    if (!m_player->IsFollowMode()) TellListeners(WM_PLAYBACK_STARTED, 0);
    FailStart();
    return;
  }
  // Set before PrepareToPlay, because Stop returns at once when nothing plays: a stop from inside
  // the preparation would otherwise be lost, and the test below would not see it.
  m_playing = 1;
  m_player->PrepareToPlay();
  // The player may have found nothing to play and stopped already.
  if (!m_playing) return;
  // The clock starts one before the play time, but not below 0: 1000 gives 999, and 0 stays 0.
  const int32_t start = std::max(m_player->GetPlayTime() - 1, 0);
  const bool started = m_player->IsFollowMode() ? StartFollowOutput(start) : StartPlayOutput(start);
  // StartClock has already cleared m_playing when it fails, so Stop would do nothing here and the
  // player is told directly.
  if (!started) {
    m_player->OnStopped();
    m_player->Rewind();
  }
}

bool CMidiPlaybackWindow::StartPlayOutput(int32_t start) { return StartClock(start, false); }

// Follow mode arms the library without running its clock: the pointer moves
// the position, and the listeners are not told.
bool CMidiPlaybackWindow::StartFollowOutput(int32_t start) { return StartClock(start, true); }

// Plain play and follow mode differ in three points: whether the outputs are checked, which
// library call is made and whether the listeners hear of the start. StartOutput without a check
// does not fail, so the early return below is met by plain play only.
bool CMidiPlaybackWindow::StartClock(int32_t start, bool follow) {
  // Follow mode sounds only what the pointer passes: it is not held up.
  if (!StartOutput(!follow)) {
    m_playing = 0;
    TellListeners(WM_PLAYBACK_STARTED, 0);
    return false;
  }
  CMidi* model = m_player->GetModel();
  const CMidiSystem* bar = m_player->GetCurrentBar();
  // Bar and beat lengths go to the library in milliseconds: four quarters of 500 ms each make a
  // bar of 2000. Without a model or a bar both are 0.
  const auto barMs = static_cast<int32_t>(model && bar ? model->TicksToMilliseconds(bar->GetLengthTicks()) : 0);
  const auto beatMs = static_cast<int32_t>(model && bar ? model->TicksToMilliseconds(bar->GetBeatTicks()) : 0);
  CTimerLibraryBinding& library = m_engine.GetLibrary();
  const uint32_t flags = GetRecordFlags() & ~kMetronomeFlags;
  const TBufferHandle buffer = m_player->GetFeeder()->GetBuffer();
  if (follow) {
    m_playing = library.SetTimerData(1, barMs, beatMs, -1, start, &m_queue, buffer, flags, OutputMask()) != 0 ? 1 : 0;
  } else {
    m_playing = library.StartTimer(1, barMs, beatMs, -1, start, &m_queue, buffer, flags, OutputMask()) != 0 ? 1 : 0;
    // The notice carries the outcome, 1 or 0, so it is sent after the library has answered.
    TellListeners(WM_PLAYBACK_STARTED, m_playing);
  }
  // A failed start also stops the timer and the notes, and the listeners then get
  // WM_PLAYBACK_STOPPED as well.
  if (!m_playing) StopOutput();
  return m_playing != 0;
}

// The seek comes first, because Play takes its start from the player's play time. While something
// plays, the seek alone is enough.
void CMidiPlaybackWindow::PlayFrom(int32_t tick) {
  if (!m_player) return;
  m_player->SeekTo(tick);
  if (!m_playing) Play();
}

void CMidiPlaybackWindow::StartRecording(int mode) {
  if (!m_player || !m_player->GetRecorder()) return;
  // Both flags are set before the player's StartRecording, so IsRecordingFor already holds while
  // the player prepares; FailStart takes them back.
  m_recording = 1;
  m_playing = 1;
  if (!m_player->StartRecording(mode)) {
    FailStart();
    return;
  }
  SendSoundOptions();
  CTimerLibraryBinding& library = m_engine.GetLibrary();
  // The flags sent here are those of the recording mode, while SendSoundOptions above sends those
  // of mode 0.
  library.SendCommandPair(kRecordStartSelector, ::GetRecordFlags(mode));
  const CMidiRecorder* recorder = m_player->GetRecorder();
  library.SendRecordTarget(static_cast<uint32_t>(recorder->GetDrumKitPort()),
                           static_cast<uint32_t>(recorder->GetDrumKitChannel()));
  const int32_t start = std::max(m_player->GetPlayTime() - 1, 0);
  if (!m_player->RefreshCurrentBar() ||
      !StartRecordOutput(start, m_player->GetEndTick(), GetStartOnFirstExternalMessage(), mode)) {
    m_player->OnStopped();
    m_player->Rewind();
  }
}

void CMidiPlaybackWindow::SendSoundOptions() {
  CTimerLibraryBinding& library = m_engine.GetLibrary();
  library.SendCommandPair(kSoundOptionsSelector, GetRecordFlags());
  const int countIn = GetCountInBars(0);
  const std::pair<uint32_t, int> options[] = {
      {0x8a, GetMetronomePort()},      {0x8b, GetMetronomeChannel()},   {0x8e, GetMetronomeNote1()},
      {0x8c, GetMetronomeVelocity1()}, {0x8f, GetMetronomeNote2()},     {0x8d, GetMetronomeVelocity2()},
      {0x90, countIn}};
  // Each value goes out as a command of its own with an output mask of 0, not with the mask that
  // notes are sent with.
  for (const auto& [command, value] : options) library.MidiMessage(MakeCommand16(command, static_cast<uint32_t>(value)), 0);
}

bool CMidiPlaybackWindow::StartRecordOutput(int32_t start, int32_t endTick, bool startOnFirst, int mode) {
  // A recording goes on unheard: the notes come in all the same.
  (void)StartOutput(true);
  CTimerLibraryBinding& library = m_engine.GetLibrary();
  CMidi* model = m_player->GetModel();
  const CMidiSystem* bar = m_player->GetCurrentBar();
  // The bar is read without a test: StartRecording comes here only after RefreshCurrentBar has
  // succeeded.
  const auto barMs = static_cast<int32_t>(model ? model->TicksToMilliseconds(bar->GetLengthTicks()) : 0);
  const auto beatMs = static_cast<int32_t>(model ? model->TicksToMilliseconds(bar->GetBeatTicks()) : 0);
  // Step recording passes 0 and the other modes 1, both to SetTimerData and to StartRecord.
  const int32_t play = mode == kStepMode ? 0 : 1;
  const uint32_t flags = ::GetRecordFlags(mode);
  const TBufferHandle buffer = m_player->GetFeeder()->GetBuffer();
  // The timer data are set first; StartRecord then begins with the same queue, buffer and start.
  library.SetTimerData(play, barMs, beatMs, -1, start, &m_queue, buffer, flags, OutputMask());
  // Bit 0 belongs to no input device. Without one the recorder takes the
  // computer keyboard's notes, which the library stamps as input too.
  const uint32_t inputs = mode != kDrumKitMode ? GetMidiInputMask() >> 1 : 0;
  // After the shift an input mask of 0x6 arrives as 0x3. Drum-kit recording passes 0 and so opens
  // no input device.
  const bool started = library.StartRecord(play, &m_queue, buffer, m_player->GetRecorder()->GetInputBuffer(), start,
                                           endTick, startOnFirst ? 1 : 0, inputs) != 0;
  m_playing = m_recording = started ? 1 : 0;
  if (!started) {
    library.StopRecord();
    m_recording = 0;
    StopOutput();
  }
  return started;
}

// Does nothing when nothing plays. The player is told last, when m_playing is already 0, so a Stop
// called from its OnStopped returns at once.
void CMidiPlaybackWindow::Stop() {
  if (!m_playing) return;
  m_engine.GetLibrary().StopRecord();
  m_recording = 0;
  StopOutput();
  if (m_player) m_player->OnStopped();
}

// The timer stops before the notes are silenced, so that the clock starts no new ones afterwards.
// m_playing is cleared before the notice, so a listener that asks finds the play ended. Callers
// that may be recording clear m_recording themselves beforehand.
void CMidiPlaybackWindow::StopOutput() {
  CTimerLibraryBinding& library = m_engine.GetLibrary();
  library.StopTimer();
  library.AllNotesOff();
  m_playing = 0;
  TellListeners(WM_PLAYBACK_STOPPED, 0);
}

// Gives 0 without touching the library when nothing plays or no player is attached.
int CMidiPlaybackWindow::GoToTime(int32_t time) {
  if (!m_playing || !m_player) return 0;
  return m_engine.GetLibrary().GoToTime(time, &m_queue, m_player->GetFeeder()->GetBuffer(), 0);
}

void CMidiPlaybackWindow::SendToOutput(uint32_t word) { m_engine.GetLibrary().MidiMessage(word, OutputMask()); }

// The sign of step picks the forward or the backward messages. For an event with three messages,
// step -1 and first 0 send -1, -2 and -3; step 1 and first 2 send 2 and 3. A count below 1 means
// all of the event's messages.
void CMidiPlaybackWindow::SendEventMessages(CMidiTrackEvent* event, int step, int first, int count) {
  if (!event) return;
  if (count < 1) count = event->GetMessageCount();
  if (first == 0) first = step;
  if (first == 0 || step == 0 || count < std::abs(first)) return;
  // Counts the indexes from first up to count one by one, which fits a step of 1 or -1.
  const int sent = count - std::abs(first) + 1;
  for (int k = 0, index = first; k < sent; ++k, index += step) SendToOutput(event->GetShortMessage(index));
}

// Echo switched off in the options counts as success, since there is nothing to start; a missing
// allocator does not.
bool CMidiPlaybackWindow::StartEchoIfEnabled() {
  const CPlaybackChannelAllocator* allocator = m_engine.GetPlaybackAllocator();
  if (!allocator) return false;
  if (!GetMidiEcho()) return true;
  return m_engine.GetLibrary().StartEcho(allocator->GetInputMask(), allocator->GetOutputMask());
}

bool CMidiPlaybackWindow::StopEcho() { return m_engine.GetLibrary().StopEcho(); }
