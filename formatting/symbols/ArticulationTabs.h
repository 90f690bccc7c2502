#pragma once
// The playback tabs of the note and rest dialog: how much a staccato
// shortens, a tenuto lengthens, a fermata slows and an accent strengthens
// its note. The chord keeps each as one byte, the percentage (less 100 for
// tenuto and accents) in bits 0..6 and "Don't use" in bit 7; a tab shows it
// as a percentage on a slider, the fermata's running from right to left so
// that moving right shortens the hold.

#include <cstdint>

enum class EArticulationTab : int32_t { kStaccato = 0, kTenuto = 1, kFermata = 2, kAccents = 3 };

struct TArticulationTabInfo {
  EArticulationTab type;
  uint32_t caption;
  // The texts of the explanation, "Don't use" and "Apply to all".
  uint32_t explanation;
  uint32_t dontUse;
  uint32_t applyToAll;
  int32_t minimum;
  int32_t maximum;
  // Added to the stored percentage for the one shown.
  int32_t offset;
  bool reversed;
  // The setting new symbols take the byte from, and what a reset writes.
  int32_t setting;
  int32_t factory;
};

constexpr int32_t kArticulationTabCount = 4;
constexpr uint8_t kDontUseBit = 0x80;

const TArticulationTabInfo& GetArticulationTab(EArticulationTab type);

// One tab as the dialog holds it.
struct TArticulationTab {
  EArticulationTab type = EArticulationTab::kStaccato;
  int32_t percent = 0;
  bool dontUse = false;
  bool applyToAll = false;
  bool futureFiles = false;
  // The symbol carries the articulation; the tab's controls work only then.
  bool present = false;
};

TArticulationTab ArticulationTabOfByte(EArticulationTab type, int32_t byte, bool present);
int32_t ArticulationTabByte(const TArticulationTab& tab);
// Slider position and shown percentage of each other.
int32_t ArticulationSliderPosition(const TArticulationTab& tab);
int32_t ArticulationPercentOfSlider(EArticulationTab type, int32_t position);

// "Back to default": the value and "Don't use" kept in the tab's setting.
void ArticulationTabBackToDefault(TArticulationTab& tab);
// "Reset defaults": the tab's setting gets its factory value.
void ResetArticulationTabDefault(EArticulationTab type);
// With "for all future files" the tab's byte becomes its setting.
void SaveArticulationTabDefault(const TArticulationTab& tab);
