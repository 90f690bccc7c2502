#pragma once
// The skinned slider without its window: the range and position it holds in
// place of a standard scroll bar, where its thumb stands, and what a press,
// a drag and a release tell its owner. The owner hears scroll codes: 0 and 1
// a step before or after the thumb, 5 the thumb being dragged, 4 the thumb
// let go.

#include <cstdint>
#include <functional>

#include "platform/gfx/GfxTypes.h"
#include "midiui/SliderRepetition.h"

enum EMCScrollCode : int { kMCLineUp = 0, kMCLineDown = 1, kMCThumbPosition = 4, kMCThumbTrack = 5 };

class CMCSliderTrack : public CMCRepetition {
 public:
  using TNotify = std::function<void(int code, int32_t pos)>;

  explicit CMCSliderTrack(bool horizontal = true) : m_horizontal(horizontal) {}

  void SetNotify(TNotify notify) { m_notify = std::move(notify); }
  bool IsHorizontal() const { return m_horizontal; }
  // The client, the travel the thumb moves in and the thumb's size; the
  // thumb goes to the travel's start and spans the client across the axis.
  void SetGeometry(const TGfxRect& client, const TGfxRect& travel, TGfxSize thumbSize);
  // A new client size: the travel keeps its distance to the right and bottom.
  void Resize(TGfxSize client);
  const TGfxRect& GetThumb() const { return m_thumb; }
  const TGfxRect& GetTravel() const { return m_travel; }

  void SetRange(int32_t min, int32_t max);
  void GetRange(int32_t& min, int32_t& max) const {
    min = m_min;
    max = m_max;
  }
  int32_t GetPos() const { return m_pos; }
  // Returns the previous position; the thumb follows.
  int32_t SetPos(int32_t pos);
  // The last position reported while dragging, whole.
  int32_t GetTrackPos() const { return m_lastPos; }
  bool IsDragging() const { return m_dragging; }

  // Where the thumb's leading edge stands for the position.
  int32_t ThumbFromPos() const;
  // The position the leading edge at edge stands for.
  int32_t PosFromThumb(int32_t edge) const;

  // Pointer events in client coordinates. A press on the thumb begins a drag
  // (true: the pointer is to be captured); beside it steps and starts the
  // repetition.
  bool Press(TGfxPoint point);
  void Move(TGfxPoint point, bool leftDown);
  void Release(TGfxPoint point);
  // The pointer for the next repeat.
  void SetRepeatPointer(TGfxPoint point) { m_repeatPointer = point; }

 protected:
  void OnRepeat() override;

 private:
  int32_t Lo() const;
  int32_t Hi() const;
  int32_t Leading() const { return m_horizontal ? m_thumb.left : m_thumb.top; }
  int32_t Along(TGfxPoint point) const { return m_horizontal ? point.x : point.y; }
  void PlaceThumb(int32_t edge);
  // False when the thumb stayed where it was.
  bool MoveThumbTo(TGfxPoint point);
  void Send(int code, int32_t pos) const;

  bool m_horizontal;
  TGfxRect m_client;
  TGfxRect m_travel;
  TGfxSize m_thumbSize;
  TGfxRect m_thumb;
  int32_t m_min = 0;
  int32_t m_max = 0;
  int32_t m_pos = 0;
  int32_t m_grabOffset = 0;
  int32_t m_lastPos = 0;
  bool m_dragging = false;
  bool m_lowSide = false;
  TGfxPoint m_repeatPointer;
  TNotify m_notify;
};
