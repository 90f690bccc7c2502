#pragma once
// Builds small RIFX/NIFF files for the reader's and importer's tests: chunks,
// lists, tags and a setup section with the usual chunk lengths.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace niff_test {

using Bytes = std::vector<uint8_t>;

inline Bytes Be16(int value) {
  return {static_cast<uint8_t>((value >> 8) & 0xff), static_cast<uint8_t>(value & 0xff)};
}

inline Bytes Be32(uint32_t value) {
  return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value)};
}

inline Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

inline Bytes Cat(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A chunk with its header and, for odd data, its pad byte.
inline Bytes Chunk(const std::string& id, const Bytes& data) {
  Bytes chunk = Cat({Text(id.substr(0, 4)), Be32(static_cast<uint32_t>(data.size())), data});
  if (data.size() & 1) chunk.push_back(0);
  return chunk;
}

inline Bytes List(const std::string& type, const std::vector<Bytes>& children) {
  return Chunk("LIST", Cat({Text(type), Cat(children)}));
}

// A tag: identifier, length, data and the pad byte of odd data.
inline Bytes Tag(uint8_t id, const Bytes& data) {
  Bytes tag = Cat({Bytes{id, static_cast<uint8_t>(data.size())}, data});
  if (data.size() & 1) tag.push_back(0);
  return tag;
}

inline Bytes Form(const std::vector<Bytes>& chunks, const std::string& type = "NIFF") {
  const Bytes body = Cat({Text(type), Cat(chunks)});
  return Cat({Text("RIFX"), Be32(static_cast<uint32_t>(body.size())), body});
}

// The information chunk: version (8 bytes), program type, units code,
// absolute units, MIDI clocks per quarter.
inline Bytes Info(const std::string& version = "6b", int units = 1, int absolute = 300) {
  Bytes field = Text(version);
  field.resize(8, 0);
  return Chunk("nnfo", Cat({field, Bytes{0, static_cast<uint8_t>(units)}, Be16(absolute), Be16(480)}));
}

inline Bytes LengthTable(const std::vector<std::pair<std::string, uint32_t>>& entries) {
  Bytes data;
  for (const auto& [id, length] : entries) data = Cat({data, Text(id), Be32(length)});
  return Chunk("clt ", data);
}

// The fixed lengths of the chunks the tests use; "part" decides the string
// offset width.
inline std::vector<std::pair<std::string, uint32_t>> UsualLengths(uint32_t partLength = 10) {
  return {{"part", partLength}, {"pghd", 0}, {"syhd", 0}, {"sthd", 0}, {"tmsl", 5},
          {"barl", 4},          {"rept", 2}, {"stem", 0}, {"note", 6}, {"rest", 6}};
}

// The part chunk with 16-bit string offsets.
inline Bytes Part16(int name, int abbreviation, int transposition) {
  return Chunk("part", Cat({Be16(1), Be16(name), Be16(abbreviation), Bytes{0, 0, 0},
                            Bytes{static_cast<uint8_t>(transposition)}}));
}

inline Bytes Part32(uint32_t name, uint32_t abbreviation, int transposition) {
  return Chunk("part", Cat({Be16(1), Be32(name), Be32(abbreviation), Bytes{0, 0, 0},
                            Bytes{static_cast<uint8_t>(transposition)}}));
}

inline Bytes StringTable(const std::vector<std::string>& texts) {
  Bytes data;
  for (const std::string& text : texts) {
    data = Cat({data, Text(text)});
    data.push_back(0);
  }
  return Chunk("stbl", data);
}

// A setup section of one part named "Violin" ("Vln.", 2 up) at offsets 0 and 7.
inline Bytes NiffSetup(const Bytes& info = Info(), uint32_t partLength = 10) {
  const Bytes part = partLength == 14 ? Part32(0, 7, 2) : Part16(0, 7, 2);
  return List("setp", {info, LengthTable(UsualLengths(partLength)), StringTable({"Violin", "Vln."}),
                       List("prts", {part})});
}

// Staff header with placement, width and height (and a score staff index).
inline Bytes StaffHeader(int x, int y, int width, int height, int scoreStaff = -1) {
  Bytes tags = Cat({Tag(1, Cat({Be16(x), Be16(y)})), Tag(48, Be16(width)), Tag(17, Be16(height))});
  if (scoreStaff >= 0) tags = Cat({tags, Tag(18, Be16(scoreStaff))});
  return Chunk("sthd", tags);
}

inline Bytes PageHeader(int width, int height) {
  return Chunk("pghd", Cat({Tag(48, Be16(width)), Tag(17, Be16(height))}));
}

// A time slice: type 1 starts a measure, 2 is an event.
inline Bytes TimeSlice(int type, int x, int y = 0) {
  return Chunk("tmsl", Cat({Bytes{static_cast<uint8_t>(type), 0, 1, 0, 4}, Tag(1, Cat({Be16(x), Be16(y)}))}));
}

// A barline: type 2 thick, 1 thin.
inline Bytes Barline(int type) { return Chunk("barl", Bytes{static_cast<uint8_t>(type), 0, 0, 1}); }

inline Bytes RepeatDots() { return Chunk("rept", Be16(10)); }

inline Bytes Staff(const std::vector<Bytes>& chunks) { return List("staf", chunks); }
inline Bytes System(const std::vector<Bytes>& staves) { return List("syst", staves); }
inline Bytes Page(int width, int height, const std::vector<Bytes>& systems) {
  std::vector<Bytes> items{PageHeader(width, height)};
  items.insert(items.end(), systems.begin(), systems.end());
  return List("page", items);
}
inline Bytes Data(const std::vector<Bytes>& pages) { return List("data", pages); }

// A file of one page (2550 x 3300 at 300 per inch) and one system of one
// staff 2000 wide, with the given music after the header.
inline Bytes OneStaffFile(const std::vector<Bytes>& music = {}) {
  std::vector<Bytes> staff{StaffHeader(250, 300, 2000, 80)};
  staff.insert(staff.end(), music.begin(), music.end());
  return Form({NiffSetup(), Data({Page(2550, 3300, {System({Staff(staff)})})})});
}

}  // namespace niff_test
