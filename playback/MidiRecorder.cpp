/*
 * Runs the life of a recording session: choosing targets, starting, stopping and cleaning up,
 * while the handling of single messages is defined elsewhere. Begin picks the input source, sizes
 * the caches, chooses the transaction that takes the edits and only then marks the session as
 * recording; End undoes this in an order that lets the last edits join the open undo step.
 * Targets, split keys and voices are three parallel vectors that must stay equally long. Player,
 * engine and allocator are looked up afresh on each query, and a missing one yields a neutral
 * answer.
 */
#include "playback/MidiRecorder.h"

#include <algorithm>

#include "app/document/Varentolio4Doc.h"
#include "editing/undo/CommandIds.h"
#include "editing/undo/EditTransaction.h"
#include "editing/undo/UndoHistory.h"
#include "midi/Midi.h"
#include "midi/MidiControlEvent.h"
#include "midi/MidiInstrument.h"
#include "midi/MidiInstrumentSet.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "midi/MidiTrack.h"
#include "playback/MidiKeyboardMap.h"
#include "playback/MidiPlaybackWindow.h"
#include "playback/MidiPlayerEngine.h"
#include "playback/PlaybackChannelAllocator.h"
#include "playback/PlaybackEngine.h"
#include "playback/PlaybackOptions.h"
#include "playback/TimerLibraryBinding.h"
#include "score/model/Staff.h"

namespace {
constexpr int32_t kInputBufferCapacity = 4096;
constexpr int kNoDrumKitTarget = 255;
// One above the highest MIDI key, 127, so a split key of this value lies above every key.
constexpr int32_t kAllKeys = 128;
constexpr int kPercussionChannel = 9;
constexpr int kVoiceSlots = 4;

// The first voice slot of the track's staff whose instrument plays no note
// of the track; 0 when every slot does, or for a track without staff.
int32_t FirstFreeVoice(CMidiTrack* track) {
  CStaff* staff = track ? track->GetScoreStaff() : nullptr;
  if (!staff) return 0;
  for (int voice = 0; voice < kVoiceSlots; ++voice) {
    CMidiInstrument* instrument = staff->GetVoiceInstrument(voice);
    // A slot without an instrument counts as free, just like one whose instrument has no notes on
    // this track.
    if (!instrument || !track->GetNoteInstrumentUses().contains(instrument)) return voice;
  }
  return 0;
}

// The lowest channel but the percussion one that no instrument of the model
// uses; 0 when all are used, or for a model paired with a score.
int32_t FirstFreeChannel(CMidi* model) {
  if (!model || model->GetScore()) return 0;
  const CMidiInstrumentSet* set = model->GetInstrumentSet();
  for (int channel = 0; channel < 16; ++channel) {
    if (channel == kPercussionChannel) continue;
    bool used = false;
    // Without an instrument set the loop never runs and channel 0 is returned. With channels 0 to
    // 8 taken, 9 is skipped and the answer is 10.
    for (int k = 0; set && k < set->GetCount() && !used; ++k) used = set->GetInstrument(k)->GetChannel() == channel;
    if (!used) return channel;
  }
  return 0;
}

}  // namespace

CProgramHook<IStepKeypadHost*>& StepKeypadHostHook() {
  // Being local to the function, the hook is made at the first call, so other static objects may
  // use it whatever their own order of construction.
  static CProgramHook<IStepKeypadHost*> host;
  return host;
}

CMidiRecorder::CMidiRecorder(CMidiPlayerEngine* player, CTimerLibraryBinding& library)
    : m_player(player), m_library(library), m_inputBuffer(library.AllocCircularBuffer(kInputBufferCapacity)) {}

// End is not called here, so a session still running is neither committed nor handed to the
// document; only the keypad, the keyboard map and the input buffer are released.
CMidiRecorder::~CMidiRecorder() {
  if (m_stepWindow) {
    if (IStepKeypadHost* host = StepKeypadHostHook().Get()) host->DestroyKeypad(m_stepWindow);
  }
  if (m_keyboardInput && m_recording) GetMidiKeyboardMap()->Deactivate();
  if (m_inputBuffer) m_library.FreeCircularBuffer(m_inputBuffer);
}

CMidi* CMidiRecorder::Model() const { return m_player ? m_player->GetModel() : nullptr; }

bool CMidiRecorder::HasInputDevice() const {
  const CPlaybackEngine* engine = m_player ? m_player->GetEngine() : nullptr;
  const CPlaybackChannelAllocator* allocator = engine ? engine->GetPlaybackAllocator() : nullptr;
  // Bit 0 belongs to no input device.
  return allocator && (allocator->GetInputMask() >> 1) != 0;
}

// Counts the listed devices, whether or not the input mask enables them, so it can be above zero
// while HasInputDevice is false.
size_t CMidiRecorder::InputDeviceCount() const {
  const CPlaybackEngine* engine = m_player ? m_player->GetEngine() : nullptr;
  const CPlaybackChannelAllocator* allocator = engine ? engine->GetPlaybackAllocator() : nullptr;
  return allocator ? allocator->GetInputDevices().size() : 0;
}

int CMidiRecorder::FirstOutputPort() const {
  const CPlaybackEngine* engine = m_player ? m_player->GetEngine() : nullptr;
  const CPlaybackChannelAllocator* allocator = engine ? engine->GetPlaybackAllocator() : nullptr;
  return allocator ? allocator->GetFirstOutputDevice() : -1;
}

// With no listed device and the computer keyboard active this gives 1, which makes room for device
// 0 in the instrument cache.
size_t CMidiRecorder::CachedDeviceCount() const {
  // The computer keyboard standing in for an input device is device 0.
  return std::max<size_t>(InputDeviceCount(), m_keyboardInput ? 1 : 0);
}

void CMidiRecorder::ClearCaches() {
  // The size depends on m_keyboardInput, so that flag has to be settled before the caches are
  // cleared.
  const size_t devices = CachedDeviceCount();
  for (auto& cache : m_instrumentCache) cache.assign(devices, nullptr);
  for (auto& notes : m_openNotes) notes.clear();
  m_controllerCache.fill(nullptr);
}

// Needs a model and a buffer before it touches any state, so a refused start leaves the former
// session data as it was.
bool CMidiRecorder::Begin(int mode) {
  CMidi* model = Model();
  if (!model || !m_inputBuffer) return false;
  m_library.SetPending_WM_INPUTEVENT(m_inputBuffer, 0);
  m_mode = mode;
  // Without a MIDI input device the computer keyboard's notes are the input.
  m_keyboardInput = mode == kRecordModeDrumKit || !HasInputDevice();
  if (m_keyboardInput) {
    CMidiKeyboardMap* keys = GetMidiKeyboardMap();
    const int port = FirstOutputPort();
    CTimerLibraryBinding& library = m_library;
    // The closure captures the library object and not the recorder. The mask has one bit for the
    // output port, wrapped at 32: port 2 gives 4, port 33 gives 2, and no port gives 0.
    keys->SetOutput([&library](uint32_t word, uint32_t parameter) { (void)library.MidiMessage(word, parameter); },
                    port >= 0 ? 1u << (static_cast<uint32_t>(port) % 32) : 0);
    keys->Activate(mode == kRecordModeDrumKit ? kDrumKitKeyboardMode : kInputKeyboardMode);
  }
  if (mode == kRecordModeStep) {
    m_stepNumerator = m_stepDenominator = 1;
    m_positionMoved = true;
    m_stepOpen = false;
    m_player->ClearEndPosition();
    // A keypad already set through SetStepWindow is kept, and no second one is made.
    if (IStepKeypadHost* host = StepKeypadHostHook().Get(); host && !m_stepWindow) m_stepWindow = host->CreateKeypad();
  }
  m_stepsDone = 0;
  ClearCaches();
  OpenTransaction();
  // A real-time recording is one undo step, opened here and closed in End. Step mode opens nothing
  // yet, since each entered note or chord gets its own group from OpenStepGroup.
  if (mode != kRecordModeStep) m_transaction->Begin(mode == kRecordModeDrumKit ? cmd::kStepRecordVirtualDrumKit : cmd::kStepRecordMidi);
  // Set last, because ReadInput handles messages only while this flag is true, and by now the
  // caches and the transaction are ready.
  m_recording = true;
  return true;
}

// A score's recording goes into its tracks first, and the document writes
// the tracks into the staves when it stops: the recorder's own transaction
// keeps nothing for undo there, except the steps of a step recording, which
// its keypad takes back from a history of its own.
void CMidiRecorder::OpenTransaction() {
  CMidi* model = Model();
  CVarentolio4Doc* document = model->GetDocument();
  // The transaction goes before the history, because it was built with a pointer to that history.
  m_ownTransaction.reset();
  m_history.reset();
  if (model->GetScore() && document) {
    if (m_mode == kRecordModeStep) m_history = std::make_unique<CUndoHistory>();
    m_ownTransaction = std::make_unique<CEditTransaction>(document, m_history.get(), model->GetIdCounter());
    m_transaction = m_ownTransaction.get();
  } else {
    m_transaction = &model->GetUndoManager();
  }
}

// Must come after the last edit of the session: m_transaction may point into m_ownTransaction, so
// it is cleared before its target is destroyed.
void CMidiRecorder::CloseTransaction() {
  m_transaction = nullptr;
  m_ownTransaction.reset();
  if (m_history) m_history->DeleteAll();
  m_history.reset();
}

void CMidiRecorder::End() {
  if (!m_recording) return;
  // Cleared first, so a further call, even one made during the work below, returns at once.
  m_recording = false;
  CMidi* model = Model();
  // Runs while the undo step is still open, so in real time the removal of idle instruments is
  // undone together with the recorded notes.
  if (CMidiInstrumentSet* set = model ? model->GetInstrumentSet() : nullptr) set->RemoveIdleUndoable(*m_transaction);
  if (m_mode == kRecordModeStep) CloseStepGroup();
  m_stepOpen = false;
  if (m_keyboardInput) GetMidiKeyboardMap()->Deactivate();
  m_keyboardInput = false;
  if (m_stepWindow) {
    if (IStepKeypadHost* host = StepKeypadHostHook().Get()) host->DestroyKeypad(m_stepWindow);
    m_stepWindow = nullptr;
  }
  ClearCaches();
  ResetInputBuffer();
  // However the recording ended, the document takes the tracks in and is
  // disarmed; a real-time recording's step is still open, so that the
  // document's quantising joins it and the recording stays one undo step.
  if (CVarentolio4Doc* document = model ? model->GetDocument() : nullptr) document->FinishRecording();
  if (m_mode != kRecordModeStep) {
    // The depth is tested because the step may already have been closed by the time the document
    // has finished.
    if (m_transaction->GetNestingDepth() > 0) m_transaction->End();
    ++m_stepsDone;
  }
  CloseTransaction();
}

void CMidiRecorder::ResetInputBuffer() {
  // Tries again when an earlier allocation gave no buffer; Begin keeps refusing to start until
  // there is one.
  if (!m_inputBuffer) m_inputBuffer = m_library.AllocCircularBuffer(kInputBufferCapacity);
  if (m_inputBuffer) m_library.ClearCircularBuffer(m_inputBuffer);
}

int32_t CMidiRecorder::GetCountInOffset(int mode) const {
  const int bars = GetCountInBars(mode);
  if (bars <= 0 || m_targets.empty() || !m_targets.front()) return 0;
  const CMidiPart* part = m_targets.front()->GetPart();
  const CMidiSystem* first = part ? part->GetFirstSystem() : nullptr;
  // Each count-in bar is taken to be as long as the first system of the first target's part: 2
  // bars of 1920 ticks give -3840.
  return first ? -bars * first->GetLengthTicks() : 0;
}

int CMidiRecorder::GetDrumKitPort() const {
  if (m_mode != kRecordModeDrumKit) return kNoDrumKitTarget;
  return FirstOutputPort();
}

int CMidiRecorder::GetDrumKitChannel() const {
  if (m_mode != kRecordModeDrumKit) return kNoDrumKitTarget;
  const CPlaybackEngine* engine = m_player ? m_player->GetEngine() : nullptr;
  const CPlaybackChannelAllocator* allocator = engine ? engine->GetPlaybackAllocator() : nullptr;
  const int port = FirstOutputPort();
  // The port is checked against the device list before it is used as an index; without a usable
  // port the answer is the standard percussion channel.
  if (!allocator || port < 0 || static_cast<size_t>(port) >= allocator->GetOutputDevices().size()) {
    return kPercussionChannel;
  }
  const TMidiOutDevice& device = allocator->GetOutputDevices()[static_cast<size_t>(port)];
  for (int channel = 0; channel < 16; ++channel) {
    // The lowest percussion channel wins when the device reports several.
    if (device.IsPercussionChannel(channel)) return channel;
  }
  return kPercussionChannel;
}

void CMidiRecorder::SetTarget(CMidiTrack* track) {
  m_targets.assign(1, track);
  m_splitKeys.assign(1, kAllKeys);
  // A track without a staff gets 0 here, which FindInstrument then reads as a channel and not as a
  // voice slot.
  m_voices.assign(1, FirstFreeVoice(track));
}

void CMidiRecorder::SetTargets(const std::vector<CMidiTrack*>& tracks, const std::vector<int32_t>& splitKeys) {
  // Cutting both lists to the shorter one keeps the vectors parallel: 3 tracks with 2 split keys
  // make 2 targets.
  const size_t n = std::min(tracks.size(), splitKeys.size());
  m_targets.assign(tracks.begin(), tracks.begin() + static_cast<std::ptrdiff_t>(n));
  m_splitKeys.assign(splitKeys.begin(), splitKeys.begin() + static_cast<std::ptrdiff_t>(n));
  m_voices.clear();
  for (CMidiTrack* track : m_targets) {
    // The number has two meanings: a voice slot for a track with a staff, a MIDI channel for any
    // other.
    m_voices.push_back(track && track->GetScoreStaff() ? FirstFreeVoice(track) : FirstFreeChannel(Model()));
  }
}

void CMidiRecorder::SetTargetVoice(const CMidiTrack* track, int32_t voice) {
  const auto found = std::find(m_targets.begin(), m_targets.end(), track);
  if (found != m_targets.end()) m_voices[static_cast<size_t>(found - m_targets.begin())] = voice;
}

void CMidiRecorder::RemoveTrack(const CMidiTrack* track) {
  bool removed = false;
  // Walks from the back, so erasing an entry does not shift those still to be visited. The same
  // index leaves all three vectors, which keeps them in step.
  for (size_t k = m_targets.size(); k-- > 0;) {
    if (m_targets[k] != track) continue;
    m_targets.erase(m_targets.begin() + static_cast<std::ptrdiff_t>(k));
    m_splitKeys.erase(m_splitKeys.begin() + static_cast<std::ptrdiff_t>(k));
    m_voices.erase(m_voices.begin() + static_cast<std::ptrdiff_t>(k));
    removed = true;
  }
  if (removed && m_targets.empty() && m_player && m_player->IsRecording()) StopPlayback();
}

void CMidiRecorder::ForgetEvent(const CMidiTrackEvent* event) {
  // RecordController reads through these pointers when a fine value arrives, so a deleted event
  // must leave its slot before the next message.
  for (CMidiControlEvent*& cached : m_controllerCache) {
    if (cached && static_cast<const CMidiTrackEvent*>(cached) == event) cached = nullptr;
  }
}

void CMidiRecorder::StopPlayback() {
  CPlaybackEngine* engine = m_player ? m_player->GetEngine() : nullptr;
  if (CMidiPlaybackWindow* window = engine ? engine->GetWindow(false) : nullptr) window->Stop();
}
