#pragma once
// What the step-record keypad sends its step-input codes (310 to 327) to:
// the recorder of the playback window's current player, which owns the
// keypad window while it records in step time.

class CStepRecWnd;

class IStepCommandTarget {
 public:
  virtual ~IStepCommandTarget() = default;
  // The keypad window of the step recording; null when none runs.
  virtual CStepRecWnd* GetStepWindow() const = 0;
  virtual void StepCommand(int code) = 0;
};

// The first and last step-input codes.
constexpr int kFirstStepCode = 310;
constexpr int kLastStepCode = 327;
