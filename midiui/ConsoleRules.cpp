#include "midiui/ConsoleRules.h"

#include <algorithm>
#include <cmath>

#include "midi/Midi.h"
#include "midi/MidiPart.h"
#include "midi/MidiSystem.h"
#include "score/model/System.h"

namespace {

constexpr uint32_t kCapsVolume = 0x1;
constexpr uint32_t kCapsLrVolume = 0x2;
constexpr uint16_t kTechnologyPlainPort = 1;

}  // namespace

std::vector<TConsoleTransposeEntry> ConsoleTransposeEntries() {
  std::vector<TConsoleTransposeEntry> entries;
  for (int v = kConsoleTransposeMax; v >= -kConsoleTransposeMax; --v) entries.push_back({std::to_string(v), v});
  return entries;
}

int ConsoleTransposeSelection(const std::vector<TConsoleTransposeEntry>& entries, int transposition) {
  int zero = -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].value == transposition) return static_cast<int>(i);
    if (entries[i].value == 0) zero = static_cast<int>(i);
  }
  return zero;
}

std::optional<int> ConsoleSliderValue(double shown, int code, int messagePos, int min, int max) {
  const int from = static_cast<int>(std::lround(shown));
  int value = from;
  switch (code) {
    case 0: value = from - 1; break;
    case 1: value = from + 1; break;
    case 2: value = from - 10; break;
    case 3: value = from + 10; break;
    case 4:
    case 5: value = messagePos; break;
    case 6: value = min; break;
    case 7: value = max; break;
    default: return std::nullopt;
  }
  return std::clamp(value, min, std::max(min, max));
}

TConsolePositionStep ConsolePositionStep(int code, int32_t c, int32_t min, int32_t max, int32_t division,
                                         int32_t trackPos) {
  TConsolePositionStep step;
  int64_t pos = c;
  switch (code) {
    case 0: pos = static_cast<int64_t>(c) - division; break;
    case 1: pos = static_cast<int64_t>(c) + division; break;
    case 2: pos = static_cast<int64_t>(c) - 8LL * division; break;
    case 3: pos = static_cast<int64_t>(c) + 8LL * division; break;
    case 4: pos = trackPos; break;
    case 5:
      step.showOnly = true;
      step.pos = trackPos;
      return step;
    case 6: pos = min; break;
    case 7: pos = max; break;
    default: return step;
  }
  step.seek = true;
  step.endsDrag = code == 4;
  step.pos = static_cast<int32_t>(std::clamp<int64_t>(pos, min, std::max(min, max)));
  return step;
}

bool CConsolePositionSkip::OnTick(bool dragging) {
  if (dragging) {
    m_count = 2;
    return false;
  }
  if (m_count > 0) {
    --m_count;
    return false;
  }
  return true;
}

double ConsoleVolumePercent(int value) { return static_cast<double>(value) * 100.0 / 0xFFFF; }

int ConsoleVolumeValue(double percent) { return static_cast<int>(percent * 0xFFFF / 100.0); }

bool ConsolePortTakesVolume(uint16_t technology, uint32_t support) {
  return technology > kTechnologyPlainPort && (support & (kCapsVolume | kCapsLrVolume)) != 0;
}

bool ConsolePortIsStereo(uint16_t technology, uint32_t support) {
  return technology > kTechnologyPlainPort && (support & kCapsLrVolume) != 0;
}

TGfxRect ClampConsoleToWorkArea(TGfxRect window, const TGfxRect& area, TGfxSize minSize) {
  auto clampAxis = [](int32_t& lo, int32_t& hi, int32_t areaLo, int32_t areaHi, int32_t minExtent) {
    lo = std::max(lo, areaLo);
    hi = std::min(hi, areaHi);
    if (hi - lo < minExtent) {
      lo = std::max(areaLo, hi - minExtent);
      if (hi - lo < minExtent) hi = lo + minExtent;
    }
  };
  clampAxis(window.left, window.right, area.left, area.right, minSize.cx);
  clampAxis(window.top, window.bottom, area.top, area.bottom, minSize.cy);
  return window;
}

int32_t ConsoleFirstBarNumber(const CMidi* model) {
  const CMidiPart* part = model ? model->GetPart(0) : nullptr;
  const CMidiSystem* bar = part ? part->GetFirstSystem() : nullptr;
  const CSystem* column = bar ? bar->GetScoreSystem() : nullptr;
  return column && column->IsPickup() ? 0 : 1;
}

std::string ConsoleMeasureBeatText(int32_t measure, int32_t beat, int32_t firstBar) {
  return std::to_string(int64_t{measure} + firstBar) + ":" + std::to_string(int64_t{beat} + 1);
}

std::vector<TConsoleDeviceCommand> ConsoleVolumeCommands(int device, int left, int right, bool takesVolume,
                                                         bool chosenPort, int percent) {
  std::vector<TConsoleDeviceCommand> commands;
  if (takesVolume) {
    commands.push_back({131, device, left});
    commands.push_back({132, device, right});
    commands.push_back({133, device, std::max(left, right) * 100 / 0xFFFF});
  }
  if (chosenPort) commands.push_back({133, device, percent});
  return commands;
}
