#pragma once
// The playback console: one program-wide modeless window, or none, that
// shows one MIDI model at a time. It listens to that model's document
// through its hidden view proxy and hears the playback's notices. Until the
// console's track panels exist it shows which document it is bound to and
// keeps the notices it heard, in order.

#include <wx/dialog.h>

#include <memory>
#include <vector>

#include "playback/PlaybackConsoleLink.h"

class CMidi;
class CMidiConsoleViewProxy;
class CScoreDocument;
class wxStaticText;

class CMidiConsole : public wxDialog, public IPlaybackConsole {
 public:
  static constexpr int kTemplateId = 20609;
  // The console's own Close button.
  static constexpr int kCmdCloseConsole = 20991;

  struct TNotice {
    CVarentolio4Doc* source;
    int code;
  };

  // Becomes the program's console and the playback's, bound to the model;
  // the window is made hidden.
  CMidiConsole(CMidi* model, wxWindow* parent);
  ~CMidiConsole() override;
  // The program's console; null when there is none.
  static CMidiConsole* GetInstance();

  CMidi* GetMidi() const { return m_midi; }
  // Binds the console to another model: the proxy leaves the old document
  // and joins the new one.
  void SetMidi(CMidi* model);
  // Closes the window; the program has no console afterwards.
  void OnCloseConsole();
  CMidiConsoleViewProxy& GetProxy() const { return *m_proxy; }
  // The document the proxy is in; null when it is in none.
  CScoreDocument* GetProxyDocument() const;
  // The proxy leaves its document without the document being told: used by
  // a document that is going away.
  void ReleaseProxy();
  const std::vector<TNotice>& GetNotices() const { return m_notices; }

  int OnMidiUpdate(CVarentolio4Doc* source, int code, void* data) override;
  void Reopen() override;
  // Shown, the console stays below a modal dialog that is up.
  bool Show(bool show = true) override;

 private:
  void AttachProxy();
  void ShowBinding();

  CMidi* m_midi = nullptr;
  std::unique_ptr<CMidiConsoleViewProxy> m_proxy;
  wxStaticText* m_binding = nullptr;
  std::vector<TNotice> m_notices;
  bool m_closed = false;
  // The console has had its place.
  bool m_placed = false;
};
