/*
 * Holds the link between the program and the timer library as a module pointer plus a table of
 * export entries, and passes program calls through that table. LoadTimerLibrary gets a module from
 * the loader and hands it to BindTimerLibrary, which fills the table, registers the software
 * MIDI-out routines and initialises the library. The wrappers then test their entry before
 * calling, so they may be used before binding, after unloading or with an export absent. The table
 * points into the module, so the two are set and dropped together.
 */
#include "playback/TimerLibraryBinding.h"

#include "platform/strings/StringTable.h"
#include "playback/TimerCommands.h"
#include "playback/timer/SoftwareMidiOut.h"

const char* const kTimerLibraryName = "rv5Timer";

namespace {

// A name other than the built-in one gives null, which LoadTimerLibrary treats as a failed load.
std::shared_ptr<ITimerLibraryModule> LoadBuiltInModule(const std::string& name) {
  if (name != kTimerLibraryName) return nullptr;
  return std::make_shared<CBuiltInTimerModule>();
}

// Replaces only the first "%s" of the string with the library's name; a text without that marker
// is shown unchanged.
std::string FormatLoadFailure(const std::string& name) {
  std::string text = LoadString(44178);
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, name);
  return text;
}

}  // namespace

// An empty std::function tests false, so a default-constructed loader selects the built-in one.
CTimerLibraryBinding::CTimerLibraryBinding(TModuleLoader loader)
    : m_loader(loader ? std::move(loader) : TModuleLoader(LoadBuiltInModule)) {}

CTimerLibraryBinding::~CTimerLibraryBinding() { UnloadTimerLibrary(); }

// Only the first call loads. Later calls just report whether a module is bound, so a failed load
// is not retried and its message appears once. The flag also survives UnloadTimerLibrary; after
// that, only BindTimerLibrary can bind again.
bool CTimerLibraryBinding::LoadTimerLibrary(TTimerWindow window) {
  if (m_loadTried) return IsLoaded();
  m_loadTried = true;
  std::shared_ptr<ITimerLibraryModule> module = m_loader(kTimerLibraryName);
  if (!module) {
    if (m_messageBox) m_messageBox(FormatLoadFailure(kTimerLibraryName));
    return false;
  }
  BindTimerLibrary(std::move(module), window);
  return IsLoaded();
}

// Any earlier module is unloaded first, even when the new one is null. The binding holds only if
// initialisation answers exactly 1; otherwise entries and module are both dropped, so IsLoaded
// never reports a half-bound library.
bool CTimerLibraryBinding::BindTimerLibrary(std::shared_ptr<ITimerLibraryModule> module, TTimerWindow window) {
  UnloadTimerLibrary();
  if (!module) return false;
  m_module = std::move(module);
// Expanded once per export in the list: the export's name is turned into the lookup string, and
// the result is cast to the type its entry already has. A null lookup leaves a null entry, which
// the wrappers check for.
#define TIMER_BIND(export_name) \
  m_entries.export_name = reinterpret_cast<decltype(m_entries.export_name)>(m_module->FindExport(#export_name));
  TIMER_LIBRARY_EXPORTS(TIMER_BIND)
#undef TIMER_BIND
  if (RegisterTimerLibraryCallbacks(window) == 1) return true;
  // Bound to nothing: the library is let go without telling it.
  ClearEntries();
  m_module.reset();
  return false;
}

// The routines are registered before InitializeDll runs, so they are already in place when the
// library starts up. Each registration is skipped if its export is absent, but without
// InitializeDll the result is 0, which BindTimerLibrary takes as failure.
int CTimerLibraryBinding::RegisterTimerLibraryCallbacks(TTimerWindow window) {
  const TSoftwareMidiOutProcs& procs = GetSoftwareMidiOutProcs();
  const TTimerLibraryEntries& e = m_entries;
  if (e.RegisterCustomMidiOutGetNumDevsProc) e.RegisterCustomMidiOutGetNumDevsProc(procs.getNumDevs);
  if (e.RegisterCustomMidiOutGetDevCapsAProc) e.RegisterCustomMidiOutGetDevCapsAProc(procs.getDevCaps);
  if (e.RegisterCustomMidiOutOpenProc) e.RegisterCustomMidiOutOpenProc(procs.open);
  if (e.RegisterCustomMidiOutCloseProc) e.RegisterCustomMidiOutCloseProc(procs.close);
  if (e.RegisterCustomMidiOutResetProc) e.RegisterCustomMidiOutResetProc(procs.reset);
  if (e.RegisterCustomMidiOutShortMsgProc) e.RegisterCustomMidiOutShortMsgProc(procs.shortMsg);
  // One routine answers both volume requests.
  if (e.RegisterCustomMidiOutGetVolumeProc) e.RegisterCustomMidiOutGetVolumeProc(procs.getVolume);
  if (e.RegisterCustomMidiOutSetVolumeProc) e.RegisterCustomMidiOutSetVolumeProc(procs.getVolume);
  return e.InitializeDll ? e.InitializeDll(window) : 0;
}

// Does nothing when no module is bound, so the destructor and BindTimerLibrary can call it freely.
// BeforeFreeDll has to be called while its entry and the module still exist, and the entries are
// cleared before the module goes so that none is left dangling.
void CTimerLibraryBinding::UnloadTimerLibrary() {
  if (!m_module) return;
  if (m_entries.BeforeFreeDll) m_entries.BeforeFreeDll();
  ClearEntries();
  m_module.reset();
}

// Contains the return itself, so it must be the last statement of a wrapper; the fallback is the
// answer when the entry is null.
#define TIMER_CALL(export_name, fallback, ...) \
  return m_entries.export_name ? m_entries.export_name(__VA_ARGS__) : fallback
#define TIMER_DO(export_name, ...) \
  if (m_entries.export_name) m_entries.export_name(__VA_ARGS__)

int CTimerLibraryBinding::SetTimerData(int32_t playFlag, int32_t barMs, int32_t beatMs, int32_t reserved,
                                       int32_t startTime, TTimerWindow window, TBufferHandle buffer, uint32_t flags,
                                       uint32_t outputMask) {
  TIMER_CALL(SetTimerData, 0, playFlag, barMs, beatMs, reserved, startTime, window, buffer, flags, outputMask);
}

int CTimerLibraryBinding::StartTimer(int32_t playFlag, int32_t barMs, int32_t beatMs, int32_t reserved,
                                     int32_t startTime, TTimerWindow window, TBufferHandle buffer, uint32_t flags,
                                     uint32_t outputMask) {
  TIMER_CALL(StartTimer, 0, playFlag, barMs, beatMs, reserved, startTime, window, buffer, flags, outputMask);
}

void CTimerLibraryBinding::StopTimer() { TIMER_DO(StopTimer); }
void CTimerLibraryBinding::EnableSound(uint32_t outputMask) { TIMER_DO(EnableSound, outputMask); }
void CTimerLibraryBinding::AllNotesOff() { TIMER_DO(AllNotesOff); }
int CTimerLibraryBinding::MidiMessage(uint32_t word, uint32_t parameter) {
  TIMER_CALL(MidiMessage, 0, word, parameter);
}

int CTimerLibraryBinding::GoToTime(int32_t time, TTimerWindow window, TBufferHandle buffer, int32_t reserved) {
  TIMER_CALL(GoToTime, 0, time, window, buffer, reserved);
}

void CTimerLibraryBinding::StopRecord() { TIMER_DO(StopRecord); }

int CTimerLibraryBinding::StartRecord(int32_t playFlag, TTimerWindow window, TBufferHandle playBuffer,
                                      TBufferHandle recordBuffer, int32_t startTime, int32_t endTick,
                                      int32_t startOnFirst, uint32_t inputMask) {
  TIMER_CALL(StartRecord, 0, playFlag, window, playBuffer, recordBuffer, startTime, endTick, startOnFirst, inputMask);
}

// Only an answer of exactly 1 counts as success; a missing export reads as false.
bool CTimerLibraryBinding::StartEcho(uint32_t inputMask, uint32_t outputMask) {
  return m_entries.StartEcho && m_entries.StartEcho(inputMask, outputMask) == 1;
}

bool CTimerLibraryBinding::StopEcho() { return m_entries.StopEcho && m_entries.StopEcho() == 1; }

TBufferHandle CTimerLibraryBinding::AllocCircularBuffer(int32_t capacity) {
  TIMER_CALL(AllocCircularBuffer, 0, capacity);
}
void CTimerLibraryBinding::ClearCircularBuffer(TBufferHandle buffer) { TIMER_DO(ClearCircularBuffer, buffer); }
void CTimerLibraryBinding::FreeCircularBuffer(TBufferHandle buffer) { TIMER_DO(FreeCircularBuffer, buffer); }
// The fallback is 1, "full", unlike the zeros around it: a caller that puts events until the
// buffer is full stops at once when there is no library.
int CTimerLibraryBinding::IsBufFull(TBufferHandle buffer) { TIMER_CALL(IsBufFull, 1, buffer); }
int CTimerLibraryBinding::PutEvent(TBufferHandle buffer, const TTimerEvent* record) {
  TIMER_CALL(PutEvent, 0, buffer, record);
}
int CTimerLibraryBinding::GetEvent(TBufferHandle buffer, TTimerEvent* record) {
  TIMER_CALL(GetEvent, 0, buffer, record);
}
void CTimerLibraryBinding::CBufSetDir(TBufferHandle buffer, int direction) { TIMER_DO(CBufSetDir, buffer, direction); }

void CTimerLibraryBinding::SetPending_WM_PERIOD(TBufferHandle buffer, int pending) {
  TIMER_DO(SetPending_WM_PERIOD, buffer, pending);
}
void CTimerLibraryBinding::SetPending_WM_TAKENEVENT(TBufferHandle buffer, int pending) {
  TIMER_DO(SetPending_WM_TAKENEVENT, buffer, pending);
}
void CTimerLibraryBinding::SetPending_WM_INPUTEVENT(TBufferHandle buffer, int pending) {
  TIMER_DO(SetPending_WM_INPUTEVENT, buffer, pending);
}

uint32_t CTimerLibraryBinding::MidiOutGetNumDevs() { TIMER_CALL(MidiOutGetNumDevs, 0); }

// The fallback 0 equals the multimedia success code although caps stays untouched. A caller that
// must tell the two apart checks Entries() first, as CTimerLibraryDevicePorts does.
uint32_t CTimerLibraryBinding::MidiOutGetDevCapsA(uint32_t device, TMidiOutCaps* caps, uint32_t size) {
  TIMER_CALL(MidiOutGetDevCapsA, 0, device, caps, size);
}

// Without the export, opening answers an error code and not 0, because 0 would mean that the
// device opened.
uint32_t CTimerLibraryBinding::MidiOutOpen(TMidiOutHandle* handle, uint32_t device) {
  TIMER_CALL(MidiOutOpen, kMmBadDeviceId, handle, device);
}

uint32_t CTimerLibraryBinding::MidiOutClose(TMidiOutHandle handle) { TIMER_CALL(MidiOutClose, kMmInvalidHandle, handle); }

#undef TIMER_CALL
#undef TIMER_DO

// Each value is cut to 16 bits and placed in bits 8 to 23. For 120 and 4 the words are 0x91007800
// and 0x92000400, sent in that order.
void CTimerLibraryBinding::SendCommandPair(uint32_t first, uint32_t second) {
  if (!m_entries.MidiMessage) return;
  m_entries.MidiMessage(MakeCommand16(0x91, first), 0);
  m_entries.MidiMessage(MakeCommand16(0x92, second), 0);
}

// Port 1 and channel 9 give the word 0x97019000.
void CTimerLibraryBinding::SendRecordTarget(uint32_t port, uint32_t channel) {
  MidiMessage(MakeRecordTarget(port, channel), 0);
}

// Built on the first call and destroyed at program exit, when its destructor unloads the library.
CTimerLibraryBinding& GetTimerLibraryBinding() {
  static CTimerLibraryBinding binding;
  return binding;
}
