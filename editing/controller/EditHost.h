#pragma once
// What the pointer's insertions, deletions, click actions and the property
// dispatch ask of the window around the score view: the symbol dialogs they
// fill, run and read back, the OK/Cancel question, the note preview of the
// player, and placing and editing a program change of the MIDI model. The
// window answers with its dialogs and the program's player; tests answer
// directly. Every dialog answers true for OK; on Cancel its values are not
// read.

#include <array>
#include <cstdint>
#include <string>

#include "formatting/symbols/DynaPropValues.h"
#include "notation/Articulations.h"

class CEditTransaction;
class CMidi;
class CMidiInstrument;
class CMidiTrack;
class CMidiTrackEvent;
class IScoreCommandHost;

// The metronome mark: beat unit, dots and beats per minute.
class CTempoDlg {
 public:
  int32_t beatUnit = 4;
  int32_t dots = 0;
  int32_t beatsPerMinute = 120;
};

// The text of an expression; empty inserts nothing.
class CExpressionDlg {
 public:
  std::string text;
};

// The endings a barline starts, as the mask of their numbers.
class CAltEndRepDlg {
 public:
  uint32_t endings = 0;
};

// The value dialog of the hairpins, crescendo and tempo lines, slurs,
// dynamics letters and tempo words, in one of its set-ups. The values, the
// remembered and factory defaults and "None" are the base's; the window
// reads "Reset Defaults" back as resetDefaults.
class CDynaChunkPropDlg : public TDynaPropValues {
 public:
  uint32_t caption = 0;
  // One or two values; the second label is 0 for one.
  std::array<uint32_t, 2> labels{};
  uint32_t question = 0;
  // The user name of set-ups that have one.
  bool hasName = false;
  std::string name;
  bool applyToAll = false;
  bool saveAsDefault = false;
};

class CArpeggioPropDlg {
 public:
  int32_t value = 0;
  bool applyToAll = false;
  bool saveAsDefault = false;
};

// The trill's permutation level, 1 to 32.
class CTrillPropDlg {
 public:
  int32_t value = 4;
  bool applyToAll = false;
  bool saveAsDefault = false;
};

// The key as one position from 7 flats (0) over none (7) to 7 sharps (14).
// The courtesy key at the end of the staff before a change can be left out.
class CKeySignaturePropertiesDlg {
 public:
  int32_t position = 7;
  bool visible = true;
  bool hideCourtesy = false;
};

class CTimeSignaturePropertiesDlg {
 public:
  int32_t numerator = 4;
  int32_t denominator = 4;
  bool visible = true;
  bool hideCourtesy = false;
};

class CTupletPropertiesDlg {
 public:
  // Whom the bracket's visibility is given: this tuplet, or this one and
  // the like-numbered tuplets that follow it on the staff.
  static constexpr int32_t kThisTuplet = 0;
  static constexpr int32_t kFollowingTuplets = 1;

  int32_t first = 3;
  int32_t second = 2;
  // The bracket shows one number.
  bool singleNumber = true;
  bool visible = true;
  int32_t scope = kThisTuplet;
  bool applyToAll = false;
};

class CBarlinePropertiesDlg {
 public:
  // The MIDI box is offered unless the document plays every repeat alike,
  // the split of the line unless the barline ends a line.
  bool midiEnabled = true;
  bool splitEnabled = true;
  // A repeat barline: the repeat count is offered.
  bool repeatKind = false;
  bool midiFlag = false;
  // 0 default, 1 break the page, 2 never break the system.
  int32_t pageLayout = 0;
  bool visible = true;
  // The repeat count less 2.
  int32_t repeatCount = 0;
  // The line splits at the barline into two lines side by side.
  bool splitSystems = false;
};

// One option row of the note dialog: the stored byte (the percentage in
// bits 0..6, "Don't use" in bit 7), sent to every chunk of the score or to
// this one, and kept as the default; present when the symbol carries the
// articulation.
struct TStemPropRow {
  int32_t value = 0;
  bool applyToAll = false;
  bool saveAsDefault = false;
  bool present = false;
};

class CStemPropDlg {
 public:
  // The rows: the duration chunk's parameter 4 (fermata) and the chord's
  // parameters 8 (accents), 6 (staccato) and 7 (tenuto).
  static constexpr int kRowCount = 4;
  static constexpr int kFermataRow = 0;
  static constexpr int kAccentsRow = 1;
  static constexpr int kStaccatoRow = 2;
  static constexpr int kTenutoRow = 3;

  bool isRest = false;
  // A note of a chord with a stem: its head type is offered.
  bool hasNote = false;
  int32_t headShape = 0;
  // The head also goes to the staff's notes like this one (the same
  // instrument on a percussion staff), and to the part's selected notes.
  bool headShapeForStaff = false;
  bool headShapeForSelection = false;
  // Offered only while the note is selected.
  bool selectionEnabled = false;
  // The half-beam direction, offered for eighths and shorter, changeable
  // only on a beamed chord.
  bool stemFlag = false;
  bool beamed = false;
  // The duration code less 1.
  int32_t durationIndex = 3;
  int32_t dots = 0;
  std::array<TStemPropRow, kRowCount> rows{};
  TArticulations articulations;
  // The ornament's two accidentals as list positions: 1 sharp, 2 flat, 3
  // natural, else none.
  std::array<int32_t, 2> ornamentAccidentals{};
};

// The count of a multi-measure rest, asked for by the palette's own count
// dialog.
class CPalCustomRestRequest {
 public:
  int32_t count = 2;
};

class IEditHost {
 public:
  virtual ~IEditHost() = default;

  virtual bool DoModal(CTempoDlg& dialog) = 0;
  virtual bool DoModal(CExpressionDlg& dialog) = 0;
  virtual bool DoModal(CAltEndRepDlg& dialog) = 0;
  virtual bool DoModal(CDynaChunkPropDlg& dialog) = 0;
  virtual bool DoModal(CArpeggioPropDlg& dialog) = 0;
  virtual bool DoModal(CTrillPropDlg& dialog) = 0;
  virtual bool DoModal(CKeySignaturePropertiesDlg& dialog) = 0;
  virtual bool DoModal(CTimeSignaturePropertiesDlg& dialog) = 0;
  virtual bool DoModal(CTupletPropertiesDlg& dialog) = 0;
  virtual bool DoModal(CBarlinePropertiesDlg& dialog) = 0;
  virtual bool DoModal(CStemPropDlg& dialog) = 0;
  virtual bool DoModal(CPalCustomRestRequest& dialog) = 0;
  // A message box of the string with OK and Cancel and an information icon;
  // true for OK.
  virtual bool AskOkCancel(int32_t stringId) = 0;
  // The staff property dialog and its job run through the view's commands.
  virtual IScoreCommandHost* GetCommandHost() = 0;

  // Sounds one note at once on the owner's channel (none: the default one).
  virtual void PlayNotePreview(int32_t key, int32_t length, CMidiInstrument* owner, bool force) = 0;
  // The program change at the tick of the track, or a new one inserted as
  // one step "Insert midi event"; opened is the transaction whose level the
  // search opened (null when none), created whether the event is new. Null
  // when no event results.
  virtual CMidiTrackEvent* FindOrInsertProgramChange(CMidi& midi, CMidiTrack& track, int32_t program,
                                                     CEditTransaction*& opened, int32_t tick, bool& created) = 0;
  // The MIDI event dialog on the event.
  virtual void OpenMidiEventEditor(CMidiTrackEvent* event) = 0;
};
