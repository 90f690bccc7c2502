#include "app/ui/bars/DocumentTransport.h"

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
    case kCmdTransportToBeginning: transport.OnRewind(); break;
    case kCmdTransportStop: transport.OnStop(); break;
    case kCmdTransportPlay: transport.OnPlay(); break;
    case kCmdTransportRecord: transport.OnRecord(); break;
    default: break;
  }
}

IDocumentTransport& AbsentDocumentTransport() {
  static CAbsentDocumentTransport absent;
  return absent;
}
