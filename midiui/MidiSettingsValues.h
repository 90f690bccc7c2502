#pragma once
// The values of the bar and file settings dialogs, and the rules of their
// controls, apart from any window: metre as list indexes, the key as an
// index from seven flats, the tempo in beats per minute on a scroll bar
// whose range grows to take any tempo typed.

#include <cstdint>
#include <string>

class CEditTransaction;
class CMidiPart;
class CMidiSystem;

struct TMidiSettingsValues {
  static constexpr int32_t kNumeratorCount = 32;
  static constexpr int32_t kDenominatorCount = 7;
  static constexpr int32_t kKeyCount = 15;

  int32_t numeratorIndex = 3;
  int32_t denominatorIndex = 2;
  int32_t keyIndex = 7;
  int32_t mode = 0;
  int32_t tempo = 0;
  // The file settings only: ticks a quarter note as text, the score's bank
  // of instrument names.
  std::string division;
  int32_t nameBank = 0;

  int32_t GetNumerator() const { return numeratorIndex + 1; }
  int32_t GetDenominator() const { return 1 << denominatorIndex; }
  int32_t GetKey() const { return keyIndex - 7; }
  // The division text read as a decimal number; 0 for none.
  int32_t GetDivision() const;
};

// The list entries of a numerator and a denominator; a value not in the
// list gives the entry of 4.
int32_t NumeratorIndexOf(int32_t numerator);
int32_t DenominatorIndexOf(int32_t denominator);

// A bar's settings: metre, the key of its key-signature event, the tempo in
// force at its start.
TMidiSettingsValues BarSettingsOf(const CMidiSystem* bar);
// The whole file's: those of the part's first bar, the model's own tempo,
// its division and the score's name bank.
TMidiSettingsValues FileSettingsOf(const CMidiPart* part);

// The tempo scroll bar of the dialogs.
struct TTempoBar {
  int32_t minimum = 20;
  int32_t maximum = 300;
  int32_t position = 20;
  enum ECode { kLineLeft, kLineRight, kPageLeft, kPageRight, kLeftEnd, kRightEnd, kThumb };

  // A tempo below 1 becomes 1; the range widens to take it. The tempo set.
  int32_t SetTempo(int32_t tempo);
  // The tempo a bar action leads to, within the range.
  int32_t Scroll(ECode code, int32_t thumb) const;
};

// Typing keeps digits that are not all zeros; leaving the edit keeps a
// text that starts with a digit.
bool IsTempoTypingValid(const std::string& text);
bool IsTempoTextFinal(const std::string& text);
// The number a final text stands for, as large as an int holds.
int32_t ParseTempoText(const std::string& text);

// The settings written into the model in one step of the transaction: the
// bar's metre, key (on the measure when one is given) and tempo, and the
// instruments bound again.
void ApplyBarSettings(CEditTransaction& transaction, CMidiSystem* bar, int32_t trackIndex,
                      const TMidiSettingsValues& values);
// The same on the part's first bar, and the division of the model.
void ApplyFileSettings(CEditTransaction& transaction, CMidiPart* part, int32_t trackIndex,
                       const TMidiSettingsValues& values);
