/*
 * Turns a string-table id into a section, an entry and a default, and reads or writes the value
 * stored there in a CRegistryFile. Integers go to GetInt and WriteInt; rectangles are packed into
 * 8 bytes and pass through the binary functions. SaveWindowRect and RestoreWindowRect build on
 * those. The default part serves integer reads alone, and an id without a string makes a read give
 * 0 or false and a write store nothing.
 */
#include "platform/registry/ProfileValues.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/registry/RegistryFile.h"
#include "platform/strings/StringTable.h"

namespace {

constexpr size_t kRectBytes = 8;

// "-12" adds 2, then 1 * 10, and the minus sign gives -12. "x7" stops at the x with 7, and an
// empty text gives 0.
int32_t DefaultFromTheEnd(const std::string& text) {
  // Wrapping arithmetic: a default too long for 32 bits cannot overflow.
  uint32_t value = 0;
  uint32_t place = 1;
  for (size_t i = text.size(); i-- > 0;) {
    const char c = text[i];
    if (c == '-') return static_cast<int32_t>(0u - value);
    if (c < '0' || c > '9') break;
    value += static_cast<uint32_t>(c - '0') * place;
    place *= 10;
  }
  return static_cast<int32_t>(value);
}

// Keeps the low 16 bits: -2 becomes 0xFFFE, stored as FE FF. Only values from -32768 to 32767 read
// back unchanged.
void PutInt16(uint8_t* at, int32_t value) {
  const auto bits = static_cast<uint16_t>(value);
  at[0] = static_cast<uint8_t>(bits & 0xFF);
  at[1] = static_cast<uint8_t>(bits >> 8);
}

// The cast to int16_t restores the sign, so FE FF is -2 again and not 65534.
int32_t GetInt16(const uint8_t* at) { return static_cast<int16_t>(static_cast<uint16_t>(at[0] | (at[1] << 8))); }

}  // namespace

// "Main\nPos\n5" gives Main, Pos and 5; with fewer line breaks the missing parts are empty, and
// further ones stay in fallback. On false the three texts are left untouched.
bool SplitResourceString(long id, std::string& section, std::string& entry, std::string& fallback) {
  if (!HasString(id)) return false;
  const std::string text = LoadString(id);
  const size_t first = text.find('\n');
  section = text.substr(0, first);
  entry.clear();
  fallback.clear();
  if (first == std::string::npos) return true;
  const size_t second = text.find('\n', first + 1);
  entry = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
  if (second != std::string::npos) fallback = text.substr(second + 1);
  return true;
}

int32_t GetProfileIntByResource(const CRegistryFile& registry, long id) {
  std::string section, entry, fallback;
  if (!SplitResourceString(id, section, entry, fallback)) return 0;
  // The default is also used when the stored text is not a number GetInt accepts.
  return registry.GetInt(section, entry, DefaultFromTheEnd(fallback));
}

bool WriteProfileIntByResource(CRegistryFile& registry, long id, int32_t value) {
  std::string section, entry, fallback;
  return SplitResourceString(id, section, entry, fallback) && registry.WriteInt(section, entry, value);
}

bool GetProfileBinaryByResource(const CRegistryFile& registry, long id, void* destination, size_t length,
                                size_t* copied) {
  std::string section, entry, fallback;
  std::vector<uint8_t> bytes;
  if (!SplitResourceString(id, section, entry, fallback) || !registry.GetBinary(section, entry, bytes)) return false;
  const size_t n = std::min(length, bytes.size());
  // memcpy must not be given null pointers even for zero bytes, and an empty vector may have one.
  if (n > 0) std::memcpy(destination, bytes.data(), n);
  if (copied) *copied = n;
  return true;
}

bool WriteProfileBinaryByResource(CRegistryFile& registry, long id, const void* data, size_t length) {
  std::string section, entry, fallback;
  return SplitResourceString(id, section, entry, fallback) && registry.WriteBinary(section, entry, data, length);
}

bool GetProfileRectByResource(const CRegistryFile& registry, long id, TGfxRect& rect) {
  uint8_t bytes[kRectBytes] = {};
  size_t copied = 0;
  // Without the check on copied, a shorter value would pass with zeros for its missing
  // coordinates.
  if (!GetProfileBinaryByResource(registry, id, bytes, kRectBytes, &copied) || copied < kRectBytes) return false;
  rect = {GetInt16(bytes), GetInt16(bytes + 2), GetInt16(bytes + 4), GetInt16(bytes + 6)};
  return true;
}

bool WriteProfileRectByResource(CRegistryFile& registry, long id, const TGfxRect& rect) {
  uint8_t bytes[kRectBytes];
  PutInt16(bytes, rect.left);
  PutInt16(bytes + 2, rect.top);
  PutInt16(bytes + 4, rect.right);
  PutInt16(bytes + 6, rect.bottom);
  return WriteProfileBinaryByResource(registry, id, bytes, kRectBytes);
}

bool SaveWindowRect(CRegistryFile& registry, long id, const TWindowPlacement& placement) {
  if (placement.maximised || placement.minimised) return false;
  return WriteProfileRectByResource(registry, id, placement.rect);
}

bool RestoreWindowRect(const CRegistryFile& registry, long id, const TGfxRect& workArea, TGfxRect& rect) {
  TGfxRect stored;
  if (!GetProfileRectByResource(registry, id, stored)) return false;
  // The overlap of both rectangles: 100 to 900 in a work area of 0 to 800 becomes 100 to 800, so
  // the window is cut and not moved. A stored 900 to 1000 gives left 900 and right 800, which the
  // emptiness test is there to refuse.
  const TGfxRect cut{std::max(stored.left, workArea.left), std::max(stored.top, workArea.top),
                     std::min(stored.right, workArea.right), std::min(stored.bottom, workArea.bottom)};
  if (cut.IsEmpty()) return false;
  rect = cut;
  return true;
}
