#pragma once
// The transport of a score document: its commands (to the beginning, stop,
// play/pause, record) and the state they show. The main window runs the
// transport commands on the active score document's transport, and the mini
// console shows its state. A document that has no player gets the absent
// transport, which plays and records nothing.

#include <functional>

class IDocumentTransport {
 public:
  IDocumentTransport() = default;
  IDocumentTransport(const IDocumentTransport&) = delete;
  IDocumentTransport& operator=(const IDocumentTransport&) = delete;
  virtual ~IDocumentTransport() = default;

  virtual void OnRewind() = 0;
  virtual void OnStop() = 0;
  virtual void OnPlay() = 0;
  virtual void OnRecord() = 0;
  // Whether recording is possible now.
  virtual bool CanRecord() const = 0;
  // The document has a MIDI model to play.
  virtual bool HasMidi() const = 0;
  // The model plays and its player is not idle.
  virtual bool IsPlaying() const = 0;
  // The playback window records for the model's player, or a MIDI view of
  // the document is active.
  virtual bool IsRecording() const = 0;
};

// Runs the transport command (1171 to 1174) on the transport; other
// commands do nothing.
void RunTransportCommand(IDocumentTransport& transport, int command);

// The transport of a document without a player: nothing to play, nothing to
// record, and its commands do nothing.
IDocumentTransport& AbsentDocumentTransport();

// The transport of the active view's score document, or null.
using TActiveTransport = std::function<IDocumentTransport*()>;
