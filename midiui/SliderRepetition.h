#pragma once
// The auto-repeat of a skinned slider held beside its thumb: counted in
// timer ticks, the first repeat comes after seven ticks, the next after
// three, then one a tick; it pauses while the pointer is outside.

class CMCRepetition {
 public:
  static constexpr int kTickMs = 50;
  static constexpr int kFirstTimerId = 1753;
  static constexpr int kLastTimerId = 1772;

  CMCRepetition() = default;
  CMCRepetition(const CMCRepetition&) = delete;
  CMCRepetition& operator=(const CMCRepetition&) = delete;
  virtual ~CMCRepetition() = default;

  // The counters start again; the pointer is taken to be inside.
  void StartCounting();
  // One timer tick; true when it fired a repeat (OnRepeat was called).
  bool OnTimerTick();
  void SetInside(bool inside) { m_inside = inside; }
  bool IsInside() const { return m_inside; }
  bool IsActive() const { return m_active; }
  // False when it was not running.
  bool StopCounting();
  int GetRepeats() const { return m_repeats; }
  int GetTotalTicks() const { return m_totalTicks; }

 protected:
  virtual void OnRepeat() = 0;

 private:
  int m_totalTicks = 0;
  int m_repeats = 0;
  int m_sinceRepeat = 0;
  int m_interval = 7;
  bool m_inside = false;
  bool m_active = false;
};
