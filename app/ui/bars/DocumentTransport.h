#pragma once
// What the mini console needs of the active score document: its transport
// commands and the state they show. The document's window provides it; a
// window without a score document gives none.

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

// The transport of the active view's score document, or null.
using TActiveTransport = std::function<IDocumentTransport*()>;
