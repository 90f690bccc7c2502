/*
 * Fills, stores, joins and measures one lyric entry. The empty flag steers it all: it selects the
 * one-byte record, decides how a merge ends and forces a width of 0, so it must agree with the
 * text.
 */
#include "score/chunks/VerticalText.h"

#include "platform/text/TextConvert.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"
#include "score/layout/TextMeasure.h"

namespace {
constexpr uint8_t kEmptyEntry = 1;
}

void TVerticalText::Assign(const std::string& syllable, char separatorChar, uint8_t verseNumber) {
  text = syllable;
  separator = separatorChar;
  verse = verseNumber;
  empty = syllable.empty();
}

void TVerticalText::Write(CZidWriter& writer) const {
  if (empty) {
    writer.WriteU8(kEmptyEntry);
    return;
  }
  writer.WriteU8(0);
  writer.WriteU8(verse);
  writer.WriteU8(static_cast<uint8_t>(separator));
  writer.WriteStdString(text, kEncodingUtf8);
}

void TVerticalText::Read(CZidReader& reader) {
  if (reader.ReadU8() == kEmptyEntry) {
    *this = TVerticalText{};
    return;
  }
  verse = reader.ReadU8();
  separator = static_cast<char>(reader.ReadU8());
  // The fields must be read in the order Write puts them out.
  text = reader.ReadStdString(kEncodingUtf8);
  // A full record whose text is empty still becomes an empty entry, as in Assign.
  empty = text.empty();
}

bool TVerticalText::Merge(const TVerticalText& other) {
  if (empty && other.empty) return false;
  if (other.empty) return true;
  if (empty) {
    *this = other;
    return true;
  }
  // The verse and the old width stay, so the joined text needs measuring again.
  text += other.text;
  separator = other.separator;
  return true;
}

int32_t TVerticalText::MeasureWidth(const ITextMeasure& measure) const {
  return empty || IsLineOnly() ? 0 : measure.MeasureLyricText(text);
}
