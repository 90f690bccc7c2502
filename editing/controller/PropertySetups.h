#pragma once
// The set-ups of the value dialog of the property dispatch (hairpins,
// crescendo and tempo lines, slurs, dynamics letters, tempo words): caption,
// value labels, apply-to-all question, range, the settings their defaults
// are kept in with the values "Back to default" shows, and whether
// apply-to-all starts ticked. Also the built-in defaults of the dynamics
// letters and tempo words, whose settings go by kind.

#include <array>
#include <cstdint>

class CDynaChunkPropDlg;

enum class EPropertySetup : int {
  kHairpinCrescendo,
  kHairpinDecrescendo,
  kCrescendoLine,
  kDecrescendoLine,
  kSlur,
  kDynamicsLetter,
  kTempoWord,
  kAccelerando,
  kDescelerando,
  kRitenuto,
};

enum class EValueOrder : int { kFree, kEndNotBelowStart, kStartNotBelowEnd };

struct TPropertySetup {
  EPropertySetup setup;
  uint32_t caption;
  std::array<uint32_t, 2> labels;
  uint32_t question;
  int32_t minimum;
  int32_t maximum;
  // The settings the entered values are saved to, in the order of the
  // values; 0 where the kind decides (dynamics letters, tempo words).
  std::array<int32_t, 2> settings;
  // The factory values: what a reset writes to the settings of the same
  // order.
  std::array<int32_t, 2> defaults;
  bool applyToAll;
  // The undo label on OK; 0 where the symbol's own operation labels it.
  uint32_t label;
  // The user name is edited with the values.
  bool hasName;
  // How the two values are kept in order while a slider moves.
  EValueOrder order;

  int32_t ValueCount() const { return labels[1] != 0 ? 2 : 1; }
};

const TPropertySetup& GetPropertySetup(EPropertySetup setup);
// The dialog's caption, labels, question, range, order, factory values and
// apply-to-all as the set-up gives them, and as its remembered defaults the
// values kept in its settings (the factory ones where none is kept); the
// values are the caller's.
void LoadPropertySetup(const TPropertySetup& setup, CDynaChunkPropDlg& dialog);

// The built-in volume of a dynamics letter of the kind.
int32_t GetDynamicsDefaultVolume(int32_t kind);
// The setting of a dynamics letter's volume; 0 for kinds above 15, which
// keep none.
int32_t GetDynamicsVolumeSetting(int32_t kind);

// The setting of a tempo word's tempo; 0 for kinds that keep none.
int32_t GetTempoWordSetting(int32_t kind);
// The built-in tempo of a tempo word: 30 times the kind for kinds 1 to 8,
// none (0) for "a tempo", 120 otherwise.
int32_t GetTempoWordBuiltIn(int32_t kind);
// The kept tempo of the kind; 120 for kinds that keep none, the built-in
// one while the setting is missing.
int32_t GetTempoWordDefault(int32_t kind);
// Keeps the tempo for the kind; nothing for kinds that keep none.
void SetTempoWordDefault(int32_t kind, int32_t tempo);
