// The score view's keys: the controller has them first, then the view's own
// keys scroll, turn pages, step the player and show palettes, and the
// shortcut keys choose tools and run commands. Shift held alone is the
// temporary Shift mode: the shape tool until it is released, the tools
// chosen before coming back then.

#include "app/document/ToolTable.h"
#include "app/document/Varentolio4Doc.h"
#include "app/ui/PaletteBar.h"
#include "display/ui/ScoreViewShortcuts.h"
#include "display/ui/ScoreViewToolCommands.h"
#include "display/ui/ScoreViewToolKeys.h"
#include "display/ui/ScoreViewWindow.h"
#include "display/ui/Varentolio4View.h"
#include "editing/controller/EditController.h"
#include "editing/controller/EditModes.h"
#include "editing/undo/CommandIds.h"
#include "midi/Midi.h"
#include "midi/ports/MidiPlayer.h"
#include "platform/ui/ProgramMessages.h"

namespace {
constexpr int kShiftKey = 0x10;
constexpr int kControlKey = 0x11;
constexpr int kCapsLockKey = 0x14;
constexpr int kEscapeKey = 0x1B;
constexpr int kPageUpKey = 0x21;
constexpr int kPageDownKey = 0x22;
constexpr int kEndKey = 0x23;
constexpr int kHomeKey = 0x24;
constexpr int kLeftKey = 0x25;
constexpr int kUpKey = 0x26;
constexpr int kRightKey = 0x27;
constexpr int kDownKey = 0x28;

// Nudge mode with the temporary Shift mode.
constexpr uint32_t kTemporaryShiftMode = TEditMode::kShapeEdit | TEditMode::kTemporaryShape;

bool IsBandDragState(EDragState state) {
  return state == EDragState::kSelectBand || state == EDragState::kMeasureBand || state == EDragState::kSpanBand ||
         state == EDragState::kZoomBand;
}
}  // namespace

CVarentolio4View::EKeyResult CVarentolio4View::HandleKeyDown(int virtualKey, bool shift, bool ctrl) {
  // The image pane's keys act on the score beside it.
  if (!IsScorePane()) {
    CVarentolio4View* sibling = GetSiblingPane();
    return sibling != this ? sibling->HandleKeyDown(virtualKey, shift, ctrl) : EKeyResult::kPassedOn;
  }
  if (IsBusy() || !m_controller) return EKeyResult::kPassedOn;
  m_keyShift = shift;
  const EKeyResult result = ForwardKeyDown(virtualKey, shift, ctrl);
  m_keyShift.reset();
  return result;
}

CVarentolio4View::EKeyResult CVarentolio4View::ForwardKeyDown(int virtualKey, bool shift, bool ctrl) {
  if (m_controller->OnKeyDown(virtualKey)) {
    InvalidateView(false);
    return EKeyResult::kTyped;
  }
  // A key ends a band being dragged; Ctrl keeps what it selected.
  if (IsBandDragState(m_controller->GetDragState())) {
    m_controller->CancelRubberBand(virtualKey != kControlKey);
    InvalidateView(false);
  }
  return HandleViewKey(virtualKey, shift, ctrl) ? EKeyResult::kHandled : EKeyResult::kPassedOn;
}

bool CVarentolio4View::HandleViewKey(int virtualKey, bool shift, bool ctrl) {
  switch (virtualKey) {
    case kShiftKey: BeginTemporaryShift(); return true;
    case kCapsLockKey: UpdateAllViews(); return true;
    case kEscapeKey: PostViewCommand(kCommandProperties); return true;
    case kPageUpKey: PostViewCommand(cmd::kPreviousPage); return true;
    case kPageDownKey: PostViewCommand(cmd::kNextPage); return true;
    case kEndKey: OnBarScroll(kVertBar, kBottom, 0); return true;
    case kHomeKey: OnBarScroll(kVertBar, kTop, 0); return true;
    case kLeftKey:
    case kRightKey: {
      const CVarentolio4Doc* doc = GetDoc();
      CMidi* midi = doc ? doc->GetMidi() : nullptr;
      CMidiPlayer* player = midi && midi->IsPlaying() && !midi->IsPaused() ? midi->GetExistingPlayer() : nullptr;
      if (player)
        player->MoveByBars(virtualKey == kLeftKey ? -1 : 1);
      else
        OnBarScroll(kHorzBar, virtualKey == kLeftKey ? kLineUp : kLineDown, 0);
      return true;
    }
    case kUpKey:
    case kDownKey:
      if (!ctrl) {
        OnBarScroll(kVertBar, virtualKey == kUpKey ? kLineUp : kLineDown, 0);
        return true;
      }
      m_controller->ShiftSelectedVertically(virtualKey == kUpKey ? 1 : -1);
      InvalidateView(false);
      UpdateAllViews();
      return true;
    default: break;
  }
  if (const int palette = PaletteOfFunctionKey(virtualKey)) {
    CPaletteBar* palettes = GetScorePalette();
    if (palettes && !palettes->IsPaletteVisible(palette)) {
      palettes->TogglePalette(palette, 0);
      // The keys stay with the score, not with the palette that came up
      // once it is on the screen.
      if (CScoreViewWindow* window = m_window) window->CallAfter([window] { window->SetFocus(); });
    }
    return true;
  }
  return HandleShortcut(virtualKey, shift, ctrl);
}

bool CVarentolio4View::HandleShortcut(int virtualKey, bool shift, bool ctrl) {
  const std::optional<TScoreShortcut> shortcut = FindScoreShortcut(virtualKey, shift, ctrl);
  if (!shortcut) return false;
  if (shortcut->command == 0) return true;
  if (!shortcut->withShift) {
    PostViewCommand(shortcut->command);
    return true;
  }
  // The rest is chosen among the tools of before Shift went down, and Shift
  // stays the temporary mode over it.
  (void)EndTemporaryShift();  // not in the mode: the tools are as chosen
  SendViewCommand(shortcut->command);
  BeginTemporaryShift();
  return true;
}

void CVarentolio4View::BeginTemporaryShift() {
  CPaletteBar* palette = GetScorePalette();
  if (!palette || (palette->GetTools().GetFlags() & TEditMode::kTemporaryShape) != 0) return;
  if (m_controller && m_controller->AreControllersShown()) return;
  palette->SaveToolSelection();
  palette->UncheckTools(true);
  (void)palette->ModifyFlags(TEditMode::kExclusive, kTemporaryShiftMode);  // the new flags are the mode set
  RefreshPalette(0);
  InvalidateView(false);
}

bool CVarentolio4View::EndTemporaryShift() {
  CPaletteBar* palette = GetScorePalette();
  if (!palette || (palette->GetTools().GetFlags() & TEditMode::kTemporaryShape) == 0) return false;
  palette->RestoreToolSelection();
  RefreshPalette(0);
  UpdateAllViews();
  return true;
}

bool CVarentolio4View::HandleKeyUp(int virtualKey) {
  if (!IsScorePane()) {
    CVarentolio4View* sibling = GetSiblingPane();
    return sibling != this && sibling->HandleKeyUp(virtualKey);
  }
  return virtualKey == kShiftKey && EndTemporaryShift();
}

bool CVarentolio4View::HandleChar(int character) {
  if (!IsScorePane()) {
    CVarentolio4View* sibling = GetSiblingPane();
    return sibling != this && sibling->HandleChar(character);
  }
  if (IsBusy() || !m_controller) return false;
  if (!m_controller->OnChar(character)) return false;
  InvalidateView(false);
  return true;
}

void CVarentolio4View::PostViewCommand(int command) {
  // The window's commands reach the active view of its frame, then the
  // document and the main window.
  if (m_window) PostCommand(m_window, command);
}

void CVarentolio4View::SendViewCommand(int command) {
  if (!m_window) return;
  wxCommandEvent event(wxEVT_MENU, command);
  event.SetEventObject(m_window);
  (void)m_window->GetEventHandler()->ProcessEvent(event);  // a command nobody takes changes nothing
}

bool CVarentolio4View::BeginRulerDrag(int32_t x, int32_t y) {
  m_draggedRuler = nullptr;
  if (IsBusy() || !m_controller) return false;
  // The top strip, with the corner where the strips meet, is the horizontal
  // ruler's.
  CViewRuler* ruler = y < kMargin ? &m_horzRuler : x < kMargin ? &m_vertRuler : nullptr;
  if (!ruler || !ruler->BeginDrag(x, y)) return false;
  m_draggedRuler = ruler;
  return true;
}

void CVarentolio4View::DragRuler(int32_t x, int32_t y) {
  if (!m_draggedRuler) return;
  m_draggedRuler->Drag(m_draggedRuler == &m_horzRuler ? x : y);
  if (m_window) m_window->Refresh(false);
}

void CVarentolio4View::EndRulerDrag() {
  CViewRuler* ruler = m_draggedRuler;
  m_draggedRuler = nullptr;
  if (!ruler) return;
  const std::optional<TRulerMarkerMove> move = ruler->EndDrag();
  if (move && m_controller) m_controller->DropRulerHandle(move->id, move->position);
  UpdateRulers();
  InvalidateView(true);
}
