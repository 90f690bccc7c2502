#pragma once
// The drum-pattern player of a score's automatic drum track, as the MIDI
// model reads it: patterns that cover runs of bars, and for each bar of a
// pattern the notes that it plays. The player itself (drum styles from the
// user's style files) lies behind this interface; the base class plays no
// patterns.

#include <cstdint>
#include <string>

class CDrumPatternNote {
 public:
  virtual ~CDrumPatternNote() = default;
  // Ticks from the start of a bar of barTicks ticks and the numerator.
  virtual int32_t GetStartTicks(int32_t barTicks, int32_t numerator) const = 0;
  virtual int32_t GetLengthTicks(int32_t barTicks, int32_t numerator) const = 0;
  virtual int32_t GetPitch() const = 0;
  virtual int32_t GetVelocity() const = 0;
};

class CDrumPattern {
 public:
  virtual ~CDrumPattern() = default;
  // The index of the last bar the pattern covers.
  virtual int32_t GetLastBar() const = 0;
  virtual void SeekBar(int32_t barNumber) = 0;
  // The next note of the bar sought, or null.
  virtual const CDrumPatternNote* NextNote() = 0;
};

class CDrumStyle {
 public:
  CDrumStyle() = default;
  CDrumStyle(const CDrumStyle&) = default;
  CDrumStyle& operator=(const CDrumStyle&) = default;
  virtual ~CDrumStyle() = default;

  // What a drum-pattern document is built from: the style's name and flags,
  // how many bars it runs and the beats of each.
  std::string GetName() const { return m_name; }
  std::string m_name;
  uint8_t m_flags = 0;
  uint16_t m_barCount = 1;
  int32_t m_beatsPerBar = 1;

  virtual void SeekBar(int32_t barIndex) { (void)barIndex; }
  // False, with null, after the last pattern.
  virtual bool NextPattern(CDrumPattern*& pattern) {
    pattern = nullptr;
    return false;
  }
  static void SeekPatternBar(CDrumPattern* pattern, int32_t barNumber) {
    if (pattern) pattern->SeekBar(barNumber);
  }
  static const CDrumPatternNote* NextNote(CDrumPattern* pattern) { return pattern ? pattern->NextNote() : nullptr; }
};
