#pragma once
// Stand-in for the part overview's rows until that view is built: one row a
// track of the shown part, every note a bar placed by time and by pitch
// within the track's own pitch range, the track's short title in the header.

#include <cstdint>
#include <string>

#include "midiui/MidiViewBase.h"

class CMidiNote;

// Where a pitch lies in a row of the given height: the rows show the track's
// range with a margin, two semitones a note.
struct TPitchScale {
  int32_t base = 0;
  double scale = 1.0;
  // lowest and highest are the track's pitches; -1 when it has no notes.
  static TPitchScale ForRange(int32_t lowest, int32_t highest, int32_t rowHeight);
  int32_t Top(int32_t pitch, int32_t rowHeight) const;
  int32_t Bottom(int32_t pitch, int32_t rowHeight) const;
};

class CMidiTrackGridStandIn : public CMidiViewBase {
 public:
  static constexpr int32_t kRowHeight = 256;
  static constexpr int32_t kRowFontBasis = 128;

  CMidiTrackGridStandIn() { SetMaxRowFontSize(100); }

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

 private:
  // Ties the new rectangle to the pieces of its note already laid out.
  void LinkTiedPieces(CMidiNote& note, CMidiRect& rect) const;
};
