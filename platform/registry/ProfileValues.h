#pragma once
// Values of the user's settings file named by one string of the string table:
// "section\nentry\ndefault". Windows and tool bars keep their places this way.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gfx/GfxTypes.h"

class CRegistryFile;

// The descriptors in use.
constexpr long kProfileZoomWndFlags = 296;
constexpr long kProfileZoomWndRect = 297;
constexpr long kProfileWindowRect = 63511;
constexpr long kProfilePalettes = 63513;

// The string's parts before the first '\n', between the first and the second,
// and the rest. False when the string table has no such string.
[[nodiscard]] bool SplitResourceString(long id, std::string& section, std::string& entry, std::string& fallback);

// The stored integer; when none is stored, the descriptor's default read from
// its last character backwards up to a minus sign (which negates it) or any
// other character that is no digit.
int32_t GetProfileIntByResource(const CRegistryFile& registry, long id);
[[nodiscard]] bool WriteProfileIntByResource(CRegistryFile& registry, long id, int32_t value);

// Copies at most length bytes of the stored value (fewer when it is shorter);
// the rest of the destination is left as it was. False when nothing is stored.
[[nodiscard]] bool GetProfileBinaryByResource(const CRegistryFile& registry, long id, void* destination,
                                              size_t length, size_t* copied = nullptr);
[[nodiscard]] bool WriteProfileBinaryByResource(CRegistryFile& registry, long id, const void* data, size_t length);

// A rectangle kept as four signed 16-bit values left, top, right, bottom (low
// byte first). False when fewer than 8 bytes are stored.
[[nodiscard]] bool GetProfileRectByResource(const CRegistryFile& registry, long id, TGfxRect& rect);
[[nodiscard]] bool WriteProfileRectByResource(CRegistryFile& registry, long id, const TGfxRect& rect);

// What a window's place is made of, filled by the window code.
struct TWindowPlacement {
  TGfxRect rect;  // on the screen
  bool maximised = false;
  bool minimised = false;
};

// Stores the rectangle of a window that is neither maximised nor minimised, so
// that the last normal rectangle survives; true when stored.
[[nodiscard]] bool SaveWindowRect(CRegistryFile& registry, long id, const TWindowPlacement& placement);
// The stored rectangle cut to the work area; false when nothing is stored or
// nothing of it lies inside the work area.
[[nodiscard]] bool RestoreWindowRect(const CRegistryFile& registry, long id, const TGfxRect& workArea,
                                     TGfxRect& rect);

// The same values under the names the score display's windows use.
inline int32_t GetProfileIntById(const CRegistryFile& registry, long id) {
  return GetProfileIntByResource(registry, id);
}
[[nodiscard]] inline bool WriteProfileIntById(CRegistryFile& registry, long id, int32_t value) {
  return WriteProfileIntByResource(registry, id, value);
}
[[nodiscard]] inline bool GetProfileRectById(const CRegistryFile& registry, long id, TGfxRect& rect) {
  return GetProfileRectByResource(registry, id, rect);
}
[[nodiscard]] inline bool SaveWindowRectById(CRegistryFile& registry, long id, const TWindowPlacement& placement) {
  return SaveWindowRect(registry, id, placement);
}
