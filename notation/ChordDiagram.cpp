/*
 * Moves a chord record between its fixed fields and the score stream. Write and Read take the same
 * values in the same order, and both get the number of string entries from stringsAndRows, so that
 * byte has to come before the entries. SetField and FieldText convert between the char fields and
 * the stream's strings.
 */
#include "notation/ChordDiagram.h"

#include <algorithm>
#include <cstring>

#include "platform/text/TextConvert.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

void TChordDiagram::SetField(char* field, size_t size, const std::string& text) {
  // Clearing the whole field keeps old characters out of the record's comparison, which covers
  // every byte. The size must be at least 1; a field of 4 holds 3 characters and its zero.
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

std::string TChordDiagram::FieldText(const char* field, size_t size) {
  // The length stops at the field's size, so a field without a zero is not read past its end.
  return std::string(field, strnlen(field, size));
}

void TChordDiagram::Write(CZidWriter& writer) const {
  writer.WriteU8(root);
  writer.WriteU8(bass);
  writer.WriteStdString(FieldText(quality.data(), quality.size()), kEncodingWestern);
  writer.WriteStdString(FieldText(extension1.data(), extension1.size()), kEncodingWestern);
  writer.WriteStdString(FieldText(extension2.data(), extension2.size()), kEncodingWestern);
  writer.WriteU8(stringsAndRows);
  writer.WriteU8(firstFret);
  for (int i = 0; i < GetStringCount(); ++i) writer.WriteU16(strings[static_cast<size_t>(i)]);
}

void TChordDiagram::Read(CZidReader& reader) {
  // Strings beyond the count read below stay 0 instead of keeping an earlier diagram's entries.
  Clear();
  root = reader.ReadU8();
  bass = reader.ReadU8();
  SetField(quality.data(), quality.size(), reader.ReadStdString(kEncodingWestern));
  SetField(extension1.data(), extension1.size(), reader.ReadStdString(kEncodingWestern));
  SetField(extension2.data(), extension2.size(), reader.ReadStdString(kEncodingWestern));
  stringsAndRows = reader.ReadU8();
  firstFret = reader.ReadU8();
  // The string count is four bits: never more entries than the record has.
  for (int i = 0; i < GetStringCount(); ++i) strings[static_cast<size_t>(i)] = reader.ReadU16();
}
