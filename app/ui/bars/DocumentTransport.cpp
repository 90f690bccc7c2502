/*
 * Passes transport command ids on to the matching method of a document's transport, and supplies a
 * transport that does nothing, so that callers can hold a reference where there is no player.
 */
#include "app/ui/bars/DocumentTransport.h"
#include "editing/undo/CommandIds.h"

namespace {

class CAbsentDocumentTransport : public IDocumentTransport {
 public:
  void OnRewind() override {}
  void OnStop() override {}
  void OnPlay() override {}
  void OnRecord() override {}
  bool CanRecord() const override { return false; }
  bool HasMidi() const override { return false; }
  bool IsPlaying() const override { return false; }
  bool IsRecording() const override { return false; }
};

}  // namespace

void RunTransportCommand(IDocumentTransport& transport, int command) {
  switch (command) {
    case cmd::kConsoleToBeginning: transport.OnRewind(); break;
    case cmd::kConsoleStop: transport.OnStop(); break;
    case cmd::kConsolePlayPause: transport.OnPlay(); break;
    case cmd::kConsoleRecord: transport.OnRecord(); break;
    default: break;
  }
}

IDocumentTransport& AbsentDocumentTransport() {
  // One shared object serves all callers; it has no state, and callers must not delete it.
  static CAbsentDocumentTransport absent;
  return absent;
}
