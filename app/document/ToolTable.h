#pragma once
// The editing tools of the symbol palettes, as one table for the whole
// program: for each of the 174 tool ids (16400 to 16573) the palette that
// shows it, whether it takes part in the exclusive choice of a tool, and its
// checked and enabled states; the custom values some tools carry; the word of
// editing-mode flags; and the cursor chosen from these. The palette windows
// show this table; a score document keeps a copy of it (CPaletteState).

#include <array>
#include <cstdint>
#include <functional>

#include "app/document/PaletteState.h"
#include "editing/undo/CommandIds.h"

class CToolTable {
 public:
  static constexpr int kEntryCount = cmd::kTools.last - cmd::kTools.first + 1;
  static constexpr uint32_t kInitialFlags = 0x10;
  // The flags the table itself keeps: the plain arrow was chosen, a tool is
  // held only while Shift is down, a saved selection is being restored.
  static constexpr uint32_t kFlagArrowCursor = 0x4;
  static constexpr uint32_t kFlagTemporaryTool = 0x8;
  static constexpr uint32_t kFlagRestoring = 0x4000;
  // The tool-mode bits kept with a saved selection.
  static constexpr uint32_t kSelectionFlags = 0x130BF58;
  // The custom values: the measure count of a multiple-measure rest, the
  // custom time signature and the custom rhythmic group's two numbers.
  enum ECustomValue : int { kMultiRestCount, kTimeNumerator, kTimeDenominator, kGroupDivisions, kGroupValue };
  // The dialogs of the tools that carry custom values.
  static constexpr int kDialogMultiRest = 146;
  static constexpr int kDialogTimeSignature = 147;
  static constexpr int kDialogRhythmicGroup = 148;

  CToolTable();
  // The table as the program starts: nothing checked, the beams and the
  // grace note disabled, the custom values 2, 4, 4, 3, 1, insert mode.
  void Reset();

  static bool IsToolId(int id) { return cmd::kTools.Contains(id); }
  // The palette (0 to 6) of the id; -1 outside the tools.
  static int GetPaletteIndex(int id);
  // Whether the id takes part in the exclusive choice of a tool.
  static bool IsExclusiveTool(int id);

  bool IsChecked(int id) const;
  bool IsEnabled(int id) const;
  void SetChecked(int id, bool checked);
  // The first exclusive tool that is checked; 0 for none.
  int GetCheckedTool() const;
  // The first id from first to last whose entry is checked; 0 for none.
  int FindCheckedTool(int first, int last) const;
  bool IsToolCheckedAndEnabled(int id) const;
  // Unchecks the exclusive tools, or every entry with all.
  void UncheckTools(bool all);

  uint32_t GetFlags() const { return m_live.modeFlags; }
  // The flags without the bits of clear, with those of set; the new flags.
  uint32_t ModifyFlags(uint32_t clear, uint32_t set);

  // A choice of the id: its check toggled (choosing an exclusive tool
  // unchecks the others, keeping a duration and its dot together), the
  // beams kept to one, the beams and the grace note enabled by the checked
  // durations, and a note or rest duration remembered as the last one.
  // False for an id outside the tools, which changes nothing.
  [[nodiscard]] bool Toggle(int id);
  int GetLastDurationTool() const { return m_lastDurationTool; }

  int16_t GetCustomValue(ECustomValue which) const;
  void SetCustomValue(ECustomValue which, int16_t value);
  // The dialog the id opens now (kDialog...), 0 for none: only a checked
  // tool that carries custom values opens one, and none while a selection
  // is being restored.
  int GetCustomDialog(int id) const;

  // The checked tool, beam and dot and the tool-mode flags, kept for later.
  void SaveSelection();
  // Takes back the saved flags, unchecks everything and chooses the saved
  // tool, beam and dot again through select (which may be the palettes').
  void RestoreSelection(const std::function<void(int)>& select);
  // A tool held while Shift is down goes back to the saved selection when
  // Shift is up. True while such a tool is held, else whether Caps Lock is
  // on.
  [[nodiscard]] bool CheckTemporaryTool(bool shiftDown, bool capsLockOn, const std::function<void(int)>& select);

  // The cursor of the tool and the flags: the program cursor's id, or 0 for
  // the system arrow; the flag kFlagArrowCursor tells that the plain arrow
  // was taken. hasCursor says which program cursors exist.
  int ChooseCursor(int toolId, bool override, bool alternative, bool variant,
                   const std::function<bool(int)>& hasCursor);
  void SetRehearsalStyle(bool on) { m_rehearsalStyle = on; }
  bool GetRehearsalStyle() const { return m_rehearsalStyle; }

  // The checked tools, the custom values and the flags into a document's
  // record (marked valid), and back out of it. Applying enables the beams
  // and the grace note for the durations it checks.
  void CaptureInto(CPaletteState& record) const;
  void ApplyFrom(const CPaletteState& record);
  // The checks, custom values and flags as the editing reads and changes
  // them.
  CPaletteState& Live() { return m_live; }
  const CPaletteState& Live() const { return m_live; }

 private:
  static size_t Slot(int id) { return static_cast<size_t>(id - cmd::kTools.first); }
  void ApplyEnablingRules();
  bool AnyChecked(int first, int last) const { return FindCheckedTool(first, last) != 0; }

  CPaletteState m_live;
  std::array<uint8_t, kEntryCount> m_enabled{};
  int m_lastDurationTool = cmd::kToolNote1_4;
  bool m_rehearsalStyle = false;
  uint32_t m_savedFlags = 0;
  int m_savedTool = 0;
  int m_savedBeam = 0;
  int m_savedDot = 0;
};

// The program's one table.
CToolTable& TheToolTable();
