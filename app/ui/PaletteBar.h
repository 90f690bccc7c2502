#pragma once
// The seven symbol palettes of the score editor and their flyouts, floating
// as tool windows above the main window, over the program's tool table:
// choosing a tool checks it there and on the buttons, shows its palette and
// picks the editing cursor. The palettes' places are seven packed positions
// (left in bits 0 to 11, top in bits 12 to 23, shown in bit 31), loaded from
// and written to the settings file; each score document keeps its own copy
// of the tools and the places, taken when another document takes over and
// given back when it is active again. Palettes that have no window are
// skipped.

#include <wx/cursor.h>
#include <wx/gdicmn.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/ui/FloatingPlaces.h"
#include "platform/gfx/GfxTypes.h"

class CPaletteState;
class CRegistryFile;
class CRVToolBox;
class CRVToolBoxBtn;
class CToolTable;
class CZidReader;
class wxWindow;

class CPaletteBar {
 public:
  static constexpr int kPaletteCount = 7;
  static constexpr int kFlyoutCount = 18;
  // The palettes' window ids (and their commands) are kFirstPaletteId + index.
  static constexpr int kFirstPaletteId = 16384;
  // The flyouts' window ids are kFirstFlyoutId + their index in a document's
  // record (rehearsal marks first, clefs last).
  static constexpr int kFirstFlyoutId = 16366;
  static constexpr int kOptionRecycle = 64;
  static constexpr int kOptionDocumentPalettes = 68;

  // tools: the table the palettes show; the program's own unless given.
  explicit CPaletteBar(CToolTable* tools = nullptr);
  ~CPaletteBar();
  CPaletteBar(const CPaletteBar&) = delete;
  CPaletteBar& operator=(const CPaletteBar&) = delete;

  static uint32_t PackPosition(int left, int top, bool shown);

  // Makes the palettes and their flyouts, hidden, as tool windows of the
  // main window, whose commands they post there; false when a palette
  // cannot be made (those made stay).
  [[nodiscard]] bool CreatePalettes(wxWindow* mainWindow);
  // A palette's window made elsewhere: the window that floats.
  void SetPaletteWindow(int index, wxWindow* window);
  wxWindow* GetPaletteWindow(int index) const;
  // The tool box of the palette, and a flyout by its index; null when none.
  CRVToolBox* GetPaletteBox(int index) const;
  CRVToolBox* GetFlyout(int index) const;
  // A palette or the floating window that holds one.
  static bool IsPaletteWindow(const wxWindow* window);
  CToolTable& GetTools() { return m_tools; }

  // The options and the keys the palettes consult; by default the options
  // are off and the keys are the keyboard's.
  void SetOptionSource(std::function<bool(int)> option) { m_option = std::move(option); }
  void SetKeySource(std::function<bool(int)> keyDown) { m_keyDown = std::move(keyDown); }
  void SetBeep(std::function<void()> beep) { m_beep = std::move(beep); }
  // The program's cursors by id; whether it has one.
  void SetCursorSource(std::function<wxCursor(int)> cursor, std::function<bool(int)> hasCursor);
  // Where the palettes may stand, given the widest palette's width. With
  // it, the default places are stacked in that area when the palettes first
  // show, and shown palettes are kept off the main window's bars and off
  // each other; without it, the defaults are fixed places by the work
  // area's corner.
  void SetFloatingArea(std::function<TFloatingArea(int widest)> area) { m_floatingArea = std::move(area); }
  // The main window moved or changed its size: the palettes that still
  // stand at the default places they were given go with it.
  void FollowMainWindow();

  // Chooses the tool (an id from 16400 to 16573): its palette shows, its
  // check toggles, the buttons follow, its custom dialog opens and the
  // cursor is chosen. Other ids only refresh the cursor; false for them.
  bool SelectTool(int toolId);
  int GetCheckedTool() const;
  bool IsToolCheckedAndEnabled(int toolId) const;
  uint32_t ModifyFlags(uint32_t clear, uint32_t set);
  void SaveToolSelection();
  void RestoreToolSelection();
  // Unchecks the exclusive tools, or every tool with all; the buttons follow.
  void UncheckTools(bool all);
  [[nodiscard]] bool CheckTemporaryTool();
  // Chooses the cursor of the checked tool and moves the pointer on the
  // spot, so that it shows at once.
  void RefreshCheckedTool(bool override, bool alternative, bool variant);
  // The cursor of the tool and the flags becomes the current one.
  const wxCursor& ChooseCursor(int toolId, bool override, bool alternative, bool variant);
  int GetCursorId() const { return m_cursorId; }
  const wxCursor& GetCursor() const { return m_cursor; }
  // The rehearsal-mark buttons' faces and cursors of the style (letters or
  // numbers).
  void SetRehearsalStyle(bool numbers);
  // Runs the tool's custom dialog when it has one and is checked.
  void OpenCustomDialog(int toolId);

  // The defaults, each moved by the work area's top-left corner.
  void ResetPositions(const TGfxRect& workArea);
  // capture: the windows' places and shown states into the positions; else
  // the windows placed and shown from them, kept inside the work area.
  void UpdatePositions(bool capture, const TGfxRect& workArea);
  // The defaults, then as many of the settings file's 28 bytes as it has.
  void LoadPositions(const CRegistryFile* registry, const TGfxRect& workArea);
  [[nodiscard]] bool SavePositions(CRegistryFile* registry) const;

  // Shows a hidden palette (in the place of another with the recycle
  // option) or hides a shown one; its flyout buttons show the tool.
  void TogglePalette(int paletteId, int toolId);
  void ShowAll(bool show);
  bool IsPaletteVisible(int paletteId) const;
  void HidePalettes();
  void CloseFlyouts();
  // The palette a palette shown next replaces (a palette id, 0 for none).
  void SetPaletteToReplace(int paletteId) { m_paletteToReplace = paletteId; }
  void ForgetPaletteToReplace() { m_paletteToReplace = 0; }
  bool ArePalettesShown() const { return m_shown; }

  // The document whose tools and palettes show; null hides the palettes.
  void AttachDocumentState(CPaletteState* state);
  void DetachDocumentState(const CPaletteState* state);
  CPaletteState* GetAttachedState() const { return m_state; }
  void SaveDocumentState();
  void CaptureState(CPaletteState& state);
  void ApplyState(const CPaletteState& state);
  // A document's record as a score file holds it.
  static void ReadState(CPaletteState& state, CZidReader& reader);

  // The palettes' menu of the main window at the screen point, for the
  // palette; message 114 when the menu cannot be found.
  void OnContextMenu(wxWindow& palette, wxPoint screenPoint);
  // A palette moved: it comes to the top and the active view gets the keys.
  void OnCaptureChanged(wxWindow& palette);

  const std::array<uint32_t, kPaletteCount>& GetPositions() const { return m_positions; }
  // A palette window's client size for its buttons: wide enough for its
  // whole title beside the close box.
  static wxSize PaletteClientSize(const wxWindow& frame, wxSize buttons);

 private:
  [[nodiscard]] bool CreatePalette(int index);
  // The tool's check toggled with the table's rules.
  void ToggleTool(int toolId);
  void MakeFlyoutButtons(CRVToolBoxBtn& button, int flyoutId);
  void ShowPaletteWindow(wxWindow& window, bool show);
  void FloatPalette(int index, wxPoint at);
  std::optional<TFloatingArea> FloatingArea() const;
  // The palettes still at a default place get their places stacked in the
  // area.
  void ArrangeDefaultPlaces(const TFloatingArea& area);
  std::vector<TGfxPoint> StackedPlaces(const TFloatingArea& area) const;
  // Moves the shown palettes (or only the one of the index) off the bars
  // and off each other.
  void KeepPalettesClear(const TFloatingArea& area, int onlyIndex = -1);
  void ShowToolOnFlyoutButtons(int index, int toolId);
  void RefreshToolButtons();
  void FocusActiveView();
  bool MainWindowMinimised() const;
  bool Option(int id) const { return m_option && m_option(id); }
  bool KeyDown(int key) const;

  CToolTable& m_tools;
  std::array<uint32_t, kPaletteCount> m_positions{};
  // A palette whose place is still the default, to be stacked in the
  // floating area when it first floats.
  std::array<bool, kPaletteCount> m_defaultPlace{};
  // Where a palette was stacked; empty once it stood elsewhere.
  std::array<std::optional<TGfxPoint>, kPaletteCount> m_stackedAt{};
  std::function<TFloatingArea(int)> m_floatingArea;
  // The floating windows, and the palettes' tool boxes inside them.
  std::array<wxWindow*, kPaletteCount> m_windows{};
  std::array<CRVToolBox*, kPaletteCount> m_boxes{};
  std::array<CRVToolBox*, kFlyoutCount> m_flyouts{};
  CRVToolBoxBtn* m_rehearsalButton = nullptr;
  std::array<CRVToolBoxBtn*, 10> m_rehearsalButtons{};
  CPaletteState* m_state = nullptr;
  wxWindow* m_mainWindow = nullptr;
  wxCursor m_cursor;
  int m_cursorId = 0;
  bool m_shown = false;
  int m_paletteToReplace = 0;
  std::function<bool(int)> m_option;
  std::function<bool(int)> m_keyDown;
  std::function<void()> m_beep;
  std::function<wxCursor(int)> m_cursorOf;
  std::function<bool(int)> m_hasCursor;
};

// The bitmap ids of a palette button's faces (normal, hot, disabled,
// pressed); tools/make-palette-faces draws them.
std::array<int, 4> PaletteButtonFaces(int commandId, bool rehearsalNumbers = false);
