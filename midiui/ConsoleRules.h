#pragma once
// The playback console's arithmetic, apart from its window: what a slider's
// scroll code makes of the position, the tempo and the volume, the list of
// transpositions, which ports take a volume, and keeping the window on the
// work area.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/GfxTypes.h"

class CMidi;

constexpr int kConsoleTempoMin = 20;
constexpr int kConsoleTempoMax = 300;
constexpr int kConsoleTransposeMax = 24;

struct TConsoleTransposeEntry {
  std::string text;
  int value = 0;
};
// "24" down to "-24", the value as data.
std::vector<TConsoleTransposeEntry> ConsoleTransposeEntries();
// The entry showing the transposition; the one for 0 when none does.
int ConsoleTransposeSelection(const std::vector<TConsoleTransposeEntry>& entries, int transposition);

// The value a tempo or volume slider's code asks for, from the shown value:
// steps of 1 and 10, the message's position for 4 and 5, the ends for 6 and
// 7, kept in [min, max]; nothing for other codes.
std::optional<int> ConsoleSliderValue(double shown, int code, int messagePos, int min, int max);

struct TConsolePositionStep {
  bool seek = false;           // the slider is set and the player seeks to pos
  bool showOnly = false;       // a drag: only the text shows pos
  bool endsDrag = false;
  int32_t pos = 0;
};
// The position slider's code from the current position c in [min, max]; a
// step is a quarter note (division ticks), a page eight.
TConsolePositionStep ConsolePositionStep(int code, int32_t c, int32_t min, int32_t max, int32_t division,
                                         int32_t trackPos);

// The position ticks that leave the slider alone after a drag, so that the
// player's stale position does not pull the thumb back.
class CConsolePositionSkip {
 public:
  // True when this tick may move the slider.
  bool OnTick(bool dragging);
  int GetCount() const { return m_count; }

 private:
  int m_count = 0;
};

// A device volume 0..0xFFFF as a percentage, and back.
double ConsoleVolumePercent(int value);
int ConsoleVolumeValue(double percent);
// Whether a port with that technology and support word takes a volume, and
// separate left and right ones.
bool ConsolePortTakesVolume(uint16_t technology, uint32_t support);
bool ConsolePortIsStereo(uint16_t technology, uint32_t support);

// The window kept on the work area: no edge outside it, and not smaller than
// minSize while the area allows.
TGfxRect ClampConsoleToWorkArea(TGfxRect window, const TGfxRect& area, TGfxSize minSize);
// The number the console gives the model's first bar: 0 when it is the
// upbeat of a score, as the score's pages number it, else 1.
int32_t ConsoleFirstBarNumber(const CMidi* model);
// "measure:beat": the measure counted on from the first bar's number, the
// beat from 1.
std::string ConsoleMeasureBeatText(int32_t measure, int32_t beat, int32_t firstBar = 1);

// What a port is sent after the console's volume changed: for a port that
// takes a volume its left (131), right (132) and larger (133, in percent)
// values; then, for one chosen port, 133 with the percentage itself.
struct TConsoleDeviceCommand {
  int command = 0;
  int device = 0;
  int value = 0;
  bool operator==(const TConsoleDeviceCommand&) const = default;
};
std::vector<TConsoleDeviceCommand> ConsoleVolumeCommands(int device, int left, int right, bool takesVolume,
                                                         bool chosenPort, int percent);
