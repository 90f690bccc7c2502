#pragma once
// The console's track strips: below its controls, one row for every
// channel that every track of the model plays on (the voices of a staff that
// share its channel are one row), with the track's number,
// the channel box, the name, channel, port, "Lock", program, mute, solo,
// volume, pan and transposition. A change made in a row goes to the model at
// once: while it plays it is heard at once; while it is stopped volume and
// pan become controller edits and name and program changes edits of the
// score or the model, each one undo step.

#include <wx/scrolwin.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/GfxTypes.h"

class CChanBox;
class CMCCheckBox;
class CMCComboBox;
class CMCScrollBar;
class CMidi;
class CMidiInstrument;
class CMidiTrack;
class CTrPlDlg;
class wxComboBox;
class wxStaticText;
class wxTextCtrl;

class CTrackStrip {
 public:
  static constexpr int kColumns = 16;
  enum EColumn : int {
    kNumber,
    kChanBox,
    kHiddenName,
    kNameEdit,
    kPartName,
    kChannel,
    kPort,
    kLock,
    kProgram,
    kMute,
    kSolo,
    kVolume,
    kVolumeText,
    kPan,
    kPanText,
    kTransposition,
  };

  // The row's controls, ids idBase + column, placed in the row. The row
  // shows the instrument; the sharing ones play on its channel too and take
  // what the row changes.
  CTrackStrip(CTrPlDlg& panel, CMidiTrack* track, CMidiInstrument* instrument, int idBase, const wxRect& row,
              std::vector<CMidiInstrument*> sharing = {});
  ~CTrackStrip();
  CTrackStrip(const CTrackStrip&) = delete;
  CTrackStrip& operator=(const CTrackStrip&) = delete;

  CMidiTrack* GetTrack() const { return m_track; }
  CMidiInstrument* GetInstrument() const { return m_instrument; }
  // The instrument shown first, then those sharing its channel.
  std::vector<CMidiInstrument*> GetInstruments() const;
  int GetIdBase() const { return m_idBase; }
  const wxRect& GetRow() const { return m_row; }
  // Null for a column the row has not (name edit or part name).
  wxWindow* GetControl(int column) const;
  // Columns outside 0..15 are left alone.
  void RefreshColumns(int first, int last);
  void FillProgramNames();
  void FillPartNames();
  void SelectTrackName();
  // The name the model has, which the name edit and part-name field compare
  // against.
  wxString GetHiddenName() const;

 private:
  void Create();
  // The editable part-name field of a score's row, filled and showing the
  // track's name.
  void CreatePartNameCombo(int id, const wxRect& cell);
  CMCComboBox* MakeCombo(int column, const wxRect& cell, int height);
  CMCCheckBox* MakeTick(int column, const wxRect& square);
  CMCScrollBar* MakeSlider(int column, const wxRect& cell, int height, int value);
  wxRect Cell(int column) const;

  CTrPlDlg& m_panel;
  CMidiTrack* m_track;
  CMidiInstrument* m_instrument;
  std::vector<CMidiInstrument*> m_sharing;
  int m_idBase;
  wxRect m_row;
  std::array<wxWindow*, kColumns> m_controls{};
  wxStaticText* m_number = nullptr;
  CChanBox* m_box = nullptr;
  wxStaticText* m_hiddenName = nullptr;
  wxTextCtrl* m_nameEdit = nullptr;
  wxComboBox* m_partName = nullptr;
  CMCComboBox* m_channel = nullptr;
  CMCComboBox* m_port = nullptr;
  CMCCheckBox* m_lock = nullptr;
  CMCComboBox* m_program = nullptr;
  CMCCheckBox* m_mute = nullptr;
  CMCCheckBox* m_solo = nullptr;
  CMCScrollBar* m_volume = nullptr;
  wxStaticText* m_volumeText = nullptr;
  CMCScrollBar* m_pan = nullptr;
  wxStaticText* m_panText = nullptr;
  CMCComboBox* m_transposition = nullptr;
};

class CTrPlDlg : public wxScrolledWindow {
 public:
  static constexpr int kTemplateId = 181;
  static constexpr int kFirstId = 21200;

  // What the strips ask of the console that holds them.
  struct THost {
    std::function<void()> clearLock;
    std::function<void()> closeConsole;
    std::function<void()> play;
  };

  CTrPlDlg(wxWindow* parent, CMidi* midi, THost host, COLORREF textColour);
  ~CTrPlDlg() override;

  CMidi* GetMidi() const { return m_midi; }
  bool HasScore() const;
  const std::vector<std::unique_ptr<CTrackStrip>>& GetStrips() const { return m_strips; }
  // Height of all rows, the first row's top and the gap below the last.
  int GetContentHeight() const { return m_contentHeight; }
  int GetRowPitch() const { return m_pitch; }
  // The column's offset and width within a row.
  wxRect GetColumnCell(int column) const;
  COLORREF GetTextColour() const { return m_textColour; }
  // The brush colour of a strip's band.
  COLORREF GetBandColour(const CTrackStrip& strip) const;

  // Every strip whose instrument plays on the instrument's channel and port
  // (every strip for null) refreshes the columns.
  void RefreshStrips(const CMidiInstrument* instrument, int first, int last);
  // The same, among the strips of the track.
  void RefreshTrackStrips(const CMidiTrack* track, const CMidiInstrument* instrument, int first, int last);
  // A control of a row told something: the column's action (code and
  // position as the control's notice gives them).
  void OnStripControl(CTrackStrip& strip, int column, int code, int position);
  // The focus is in a name edit or a part-name field: space types there.
  bool IsNameFocused() const;
  // A strip's id range holds the id: that strip and the id's column.
  CTrackStrip* FindStrip(int id, int* column) const;

 private:
  void BuildColumns();
  void BuildRows();
  void OnPaint(wxPaintEvent& event);
  void OnButton(wxCommandEvent& event);
  void OnCombo(wxCommandEvent& event);
  void OnScroll(wxCommandEvent& event);
  void OnChannelBox(CTrackStrip& strip);
  void OnNameEdit(CTrackStrip& strip);
  void OnPartName(CTrackStrip& strip);
  void ApplyPartName(CTrackStrip& strip, const std::string& text);
  void OnOutput(CTrackStrip& strip, int port, int channel);
  void OnMute(CTrackStrip& strip, bool ticked);
  void OnSolo(CTrackStrip& strip, bool ticked);
  void OnSlider(CTrackStrip& strip, int column, int code, int position);
  void ChangeProgram(CTrackStrip& strip, int program);
  void UpdateDocumentViews();
  bool IsPlaying() const;

  CMidi* m_midi;
  THost m_host;
  COLORREF m_textColour;
  std::vector<std::unique_ptr<CTrackStrip>> m_strips;
  std::array<wxRect, CTrackStrip::kColumns> m_columns{};
  wxRect m_firstRow;
  int m_pitch = 0;
  int m_contentHeight = 0;
  int m_contentWidth = 0;
  COLORREF m_bands[2] = {};
};
