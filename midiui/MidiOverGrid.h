#pragma once
// The part overview's grid: one row a track of the shown part, every note a
// bar placed by time and by pitch within the track's own pitch range, the
// track's short title in the header. Its editing commands work on the
// marked notes of the part and the program's MIDI clipboard, each as one
// undo step; the dialogs they run come through hooks of the window.

#include <cstdint>
#include <string>
#include <vector>

#include "midiui/MidiViewBase.h"

class CMidiNote;
class CMidiTrack;

// Where a pitch lies in a row of the given height: the rows show the track's
// range with a margin, two semitones a note.
struct TPitchScale {
  int32_t base = 0;
  int32_t top = 0;
  double scale = 1.0;
  // lowest and highest are the track's pitches; -1 when it has no notes.
  static TPitchScale ForRange(int32_t lowest, int32_t highest, int32_t rowHeight);
  int32_t Top(int32_t pitch, int32_t rowHeight) const;
  int32_t Bottom(int32_t pitch, int32_t rowHeight) const;
};

// A note's span in its row, widened to at least twice the minimum height
// and kept within the row.
void WidenNoteSpan(int32_t& top, int32_t& bottom, int32_t minimumHeight, int32_t rowHeight);

// What the paste dialog hands back.
struct TMidiPasteChoice {
  int32_t tick = 0;
  int32_t repeat = 1;
  // 0 to 3.
  int32_t kind = 1;
  int32_t option = 0;
  int32_t trackIndex = 0;
};

class CMidiOverGrid : public CMidiViewBase {
 public:
  static constexpr int32_t kRowHeight = 256;
  static constexpr int32_t kRowFontBasis = 128;
  static constexpr int32_t kMinNoteHeight = 3;
  static constexpr COLORREF kOverviewBackground = MakeRgb(255, 255, 255);
  static constexpr COLORREF kNoInstrumentColor = MakeRgb(255, 0, 0);

  CMidiOverGrid();

  // The part's master track (a first track flagged as one) shows only when
  // asked for.
  int GetFirstRow() const override { return m_showMasterTrack || !HasMasterRow() ? 0 : 1; }
  bool HasMasterRow() const;
  int GetEndRow() const override;
  int32_t GetRowFontBasis() const override { return kRowFontBasis; }
  int32_t GetRowHeight(int row) const override {
    (void)row;
    return kRowHeight;
  }
  CMidiMeasure* GetRowMeasure(CMidiSystem* bar, int row) const override;
  std::string GetTipText(const CMidiRect* rect) const override;
  void FillMeasureRect(CMidiMeasureRect& cell, CMidiMeasure* measure, int row) override;
  void RebuildLayout() override;
  void DrawRowHeader(CDeviceContext& dc, int32_t top, int32_t bottom, int row) override;
  // The header column widens once a part to its longest track name (up to
  // kWidestFittedHeader); what the user drags it to afterwards stays.
  void DrawRowHeaders(CDeviceContext& dc) override;
  void SetPart(CMidiPart* part) override;
  // Off a note the tool tip goes.
  void HandleMouseMove(uint32_t flags, TGfxPoint point) override;
  // A band replaces the selection.
  void SelectInRect(const TGfxRect& band) override;

  bool IsShowingMasterTrack() const { return m_showMasterTrack; }
  void SetShowMasterTrack(bool on) { m_showMasterTrack = on; }

  // The commands; each does nothing where its condition does not hold.
  bool HasMarkedEvents() const;
  bool CanEditMarked() const { return GetTimeBase() == 1 && HasMarkedEvents(); }
  bool CanPaste() const;
  void Copy();
  void Cut();
  void Erase();
  void Paste(int32_t tick);
  void PasteSpecial(int32_t tick, int row);
  void OnPasteCommand();
  void OnPasteSpecialCommand();
  void OnSelectAll();
  // The one marked track among the shown rows; null for none or several.
  CMidiTrack* GetSingleMarkedTrack() const;
  bool CanDeleteTrack() const;
  void OnDeleteTrack();
  void ChangeVelocitiesDurations();
  // The snap grid, then the marked notes on it.
  void OnOverviewSnapCommand(int id);
  void SnapMarkedNotes();
  void OnNextPart();
  void OnPreviousPart();
  bool IsShowMasterEnabled() const;
  void OnToggleMasterTrack();

  // The header column: a click marks the track, a right click opens its
  // dialog, a double click asks for its piano roll. False where the point
  // is not in the header column below the ruler.
  bool OnHeaderLButtonUp(int32_t x, int32_t y);
  bool OnHeaderRButtonUp(int32_t x, int32_t y);
  bool OnHeaderDblClk(int32_t x, int32_t y);

 protected:
  // The dialogs of the commands; false when cancelled.
  virtual bool RunPasteDialog(TMidiPasteChoice& choice) {
    (void)choice;
    return false;
  }
  virtual bool RunVelocityDurationDialog(int32_t& first, int32_t& second) {
    (void)first;
    (void)second;
    return false;
  }
  virtual void RunTrackDialog(CMidiTrack* track) { (void)track; }
  virtual void OpenPianoRoll(CMidiTrack* track) { (void)track; }

 private:
  // Ties the new rectangle to the pieces of its note already laid out.
  void LinkTiedPieces(CMidiNote& note, CMidiRect& rect) const;
  // The score or the instruments follow the measures an edit changed.
  void FinishEdit(CEditTransaction& transaction, bool fromClipboard);
  void RunClipboardEdit(bool cut);
  CMidiTrack* HeaderTrackAt(int32_t x, int32_t y) const;

  bool m_showMasterTrack = false;
  bool m_headerFitted = false;
  // The names the column was last fitted to: a rename fits it again.
  std::vector<std::string> m_fittedNames;
  static constexpr int32_t kWidestFittedHeader = 240;
};
