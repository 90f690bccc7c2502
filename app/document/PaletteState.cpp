/*
 * Moves the palette state between a document and its file: a valid byte, the mode word, then four
 * lists, each led by its count. Write must keep the same order and widths as Read. A state whose
 * byte is 0 ends there, and Read then leaves the other fields as they were.
 */
#include "app/document/PaletteState.h"

#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

namespace {

// A hidden window takes one byte: its position is stored only while it is shown, and otherwise
// reads back as 0, 0.
TPaletteWindowState ReadWindow(CZidReader& reader) {
  TPaletteWindowState w;
  w.shown = reader.ReadU8();
  if (w.shown != 0) {
    w.left = reader.ReadI32();
    w.top = reader.ReadI32();
  }
  return w;
}

void WriteWindow(CZidWriter& writer, const TPaletteWindowState& w) {
  writer.WriteU8(w.shown);
  if (w.shown == 0) return;
  writer.WriteI32(w.left);
  writer.WriteI32(w.top);
}

// Reads a counted list of n items into the array when n is its size, else
// steps over the items; false when n was not the expected count.
template <typename T, size_t N, typename ReadItem>
bool ReadList(CZidReader& reader, std::array<T, N>& items, ReadItem readItem) {
  const uint32_t n = reader.ReadU32();
  const bool expected = n == N;
  // The overrun test ends the loop early when a damaged file gives a huge count.
  for (uint32_t i = 0; i < n && !reader.HasOverrun(); ++i) {
    T item = readItem(reader);
    if (expected) items[i] = item;
  }
  return expected;
}

template <typename T, size_t N, typename WriteItem>
void WriteList(CZidWriter& writer, const std::array<T, N>& items, WriteItem writeItem) {
  writer.WriteU32(static_cast<uint32_t>(N));
  for (const T& item : items) writeItem(writer, item);
}

}  // namespace

void CPaletteState::Read(CZidReader& reader) {
  m_valid = reader.ReadU8() != 0;
  if (!m_valid) return;
  modeFlags = reader.ReadU32();
  bool complete = ReadList(reader, checked, [](CZidReader& r) -> uint8_t { return r.ReadU8() != 0 ? 1 : 0; });
  // The &= still runs each read after a wrong count, so the reader steps past the later lists too.
  complete &= ReadList(reader, customValues, [](CZidReader& r) { return r.ReadU16(); });
  complete &= ReadList(reader, palettes, ReadWindow);
  complete &= ReadList(reader, flyouts, ReadWindow);
  m_valid = complete && !reader.HasOverrun();
}

void CPaletteState::Write(CZidWriter& writer) const {
  writer.WriteU8(m_valid ? 1 : 0);
  if (!m_valid) return;
  writer.WriteU32(modeFlags);
  WriteList(writer, checked, [](CZidWriter& w, uint8_t v) { w.WriteU8(v); });
  WriteList(writer, customValues, [](CZidWriter& w, uint16_t v) { w.WriteU16(v); });
  WriteList(writer, palettes, WriteWindow);
  WriteList(writer, flyouts, WriteWindow);
}
