#pragma once
// The playback console: one program-wide modeless window, or none, that
// plays one MIDI model at a time with skinned controls: transport, the song
// position as measure and beat, the tempo, a general volume per output port
// and a general transposition. It listens to that model's document through
// its hidden view proxy and hears the playback's notices.

#include <wx/dialog.h>

#include <memory>
#include <vector>

#include "midiui/ConsoleRules.h"
#include "playback/PlaybackConsoleLink.h"

class CLScroll;
class CMCButton;
class wxCheckBox;
class CMCComboBox;
class CMCScrollBar;
class CMidi;
class CMidiConsoleViewProxy;
class CScoreDocument;
class CTrPlDlg;
class wxButton;
class wxPanel;
class wxStaticText;

class CMidiConsole : public wxDialog, public IPlaybackConsole {
 public:
  static constexpr int kTemplateId = 20609;
  enum : int {
    kCmdCloseConsole = 20991,
    kCmdDefault = 20994,
    kIdRewind = 20983,
    kIdStop = 20984,
    kIdPlay = 20985,
    kIdRecord = 20986,
    kIdLeft = 20992,
    kIdRight = 20993,
    kIdDefaultTempo = 2109,
    kIdVolume = 20888,
    kIdTempo = 20889,
    kIdPosition = 21103,
    kIdPort = 21131,
    kIdTransposition = 21129,
    kIdPositionText = 1128,
    kIdVolumeText = 1118,
    kIdTempoText = 1125,
    kIdLock = 21033,
    kIdInstrumentLabel = 21031,
    kIdSetInstrument = 21032,
    kIdPartNameLabel = 1131,
  };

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
  // The player's position tick: the console of that model shows it.
  static void OnPlayerTick(CMidi* model);

  CMidi* GetMidi() const { return m_midi; }
  // Binds the console to another model: the proxy leaves the old document
  // and joins the new one; the controls show the new model.
  void SetMidi(CMidi* model);
  // Closes the window; the program has no console afterwards.
  void OnCloseConsole();
  // The user's close (Close, Escape, the window's close): a MIDI file's
  // document without a score is then turned into notation.
  void ClosePlaybackConsole();
  // Cleared when the console closes to follow another document.
  void SetConvertOnClose(bool convert) { m_convertOnClose = convert; }
  bool IsFollowing() const { return m_follow; }
  void SetFollow(bool follow) { m_follow = follow; }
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

  // The controls, for the owner's tests.
  CMCButton* GetTransportButton(int id) const;
  CLScroll* GetPositionSlider() const { return m_position; }
  CMCScrollBar* GetTempoSlider() const { return m_tempo; }
  CMCScrollBar* GetVolumeSlider() const { return m_volume; }
  CMCComboBox* GetTranspositionCombo() const { return m_transposition; }
  CMCComboBox* GetPortCombo() const { return m_port; }
  wxStaticText* GetPositionText() const { return m_positionText; }
  wxCheckBox* GetSideBox(bool left) const { return left ? m_left : m_right; }
  wxStaticText* GetVolumeText() const { return m_volumeText; }
  wxStaticText* GetTempoText() const { return m_tempoText; }
  double GetTempoBpm() const { return m_tempoBpm; }
  double GetVolumePercent() const { return m_volumePercent; }
  bool IsPositionDragging() const { return m_positionDragging; }

  void Rebuild();
  // The strip panel made anew for the bound model, the console fitted round
  // it and kept on the work area.
  void CreateStrips();
  CTrPlDlg* GetStrips() const { return m_strips; }
  wxCheckBox* GetLockBox() const { return m_lock; }
  // "Lock" off, and the model's native-player mode with it.
  void ClearLock();
  // The smallest window: the controls without strips.
  wxSize GetMinimumSize() const { return m_minSize; }
  void RefreshTransport();
  void RefreshPosition();
  void RefreshTempo();
  void RefreshVolume();
  void SetTempo(double bpm);
  void SetVolume(double percent);
  void SetTransposition();
  void ResetDefaults();

 private:
  void BuildControls();
  void AttachProxy();
  void ShowTempo();
  void ShowPosition(int32_t tick);
  void RunDocumentCommand(int id);
  void OnSliderScroll(wxCommandEvent& event);
  void OnComboNotice(wxCommandEvent& event);
  // A click on the L or R box (the box has toggled itself), or a double click.
  void OnSide(int id, bool doubleClick);
  void OnDragStart(wxMouseEvent& event);
  void OnDragMove(wxMouseEvent& event);
  void OnDragEnd(wxMouseEvent& event);
  void BuildHeader();
  void OnKey(wxKeyEvent& event);
  void OnConsoleSize(wxSizeEvent& event);
  void FitToWorkArea();
  void RefreshStripColumns(int first, int last);

  CMidi* m_midi = nullptr;
  std::unique_ptr<CMidiConsoleViewProxy> m_proxy;
  std::vector<TNotice> m_notices;
  bool m_closed = false;
  // The console has had its place.
  bool m_placed = false;
  bool m_convertOnClose = true;
  bool m_follow = true;
  bool m_positionDragging = false;
  double m_volumePercent = 100.0;
  double m_tempoBpm = 120.0;
  int m_transpositionValue = 0;
  bool m_playing = false;
  bool m_idle = false;
  CConsolePositionSkip m_skip;

  CMCButton* m_rewind = nullptr;
  CMCButton* m_play = nullptr;
  CMCButton* m_stop = nullptr;
  CMCButton* m_record = nullptr;
  CLScroll* m_position = nullptr;
  CMCScrollBar* m_tempo = nullptr;
  CMCScrollBar* m_volume = nullptr;
  CMCComboBox* m_transposition = nullptr;
  CMCComboBox* m_port = nullptr;
  wxCheckBox* m_left = nullptr;
  wxCheckBox* m_right = nullptr;
  wxStaticText* m_positionText = nullptr;
  wxStaticText* m_tempoText = nullptr;
  wxStaticText* m_volumeText = nullptr;
  wxButton* m_defaultTempo = nullptr;
  wxPanel* m_face = nullptr;
  wxPanel* m_header = nullptr;
  wxCheckBox* m_lock = nullptr;
  wxStaticText* m_partNameLabel = nullptr;
  wxButton* m_partNameButton = nullptr;
  CTrPlDlg* m_strips = nullptr;
  int m_margin = 3;
  int m_stripsTop = 0;
  wxSize m_minSize;
  wxPoint m_dragFrom;
};
