// The text-style block of the score record.
#include "formatting/styles/ETextStyleMgr.h"
#include "platform/text/TextConvert.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

// The reads must keep the order in which WriteZidStyle writes: name, numbers, bytes, face name,
// colour, extra value. Nothing is checked between them; the overrun test at the end covers the
// whole record, so on false the style may be partly filled.
bool CETextStyleMgr::ReadZidStyle(CZidReader& reader, tagETextStyle& style) {
  style = tagETextStyle();
  style.SetName(reader.ReadStdString(kEncodingWestern));
  for (int n = 0; n < TFontRecord::kNumberCount; ++n) {
    style.lf.SetNumber(static_cast<TFontRecord::Number>(n), reader.ReadI32());
  }
  for (int b = 0; b < TFontRecord::kByteCount; ++b) style.lf.SetByte(static_cast<TFontRecord::Byte>(b), reader.ReadU8());
  style.lf.SetFaceNameBytes(reader.ReadStdString(kEncodingWestern));
  style.crColor = reader.ReadU32();
  style.dwExtra = reader.ReadI32();
  return !reader.HasOverrun();
}

// Mirrors ReadZidStyle field by field. A field added, dropped or moved here must change there too,
// or every later value of the block is read from the wrong place.
void CETextStyleMgr::WriteZidStyle(CZidWriter& writer, const tagETextStyle& style) {
  writer.WriteStdString(style.GetName(), kEncodingWestern);
  for (int n = 0; n < TFontRecord::kNumberCount; ++n) writer.WriteI32(style.lf.GetNumber(static_cast<TFontRecord::Number>(n)));
  for (int b = 0; b < TFontRecord::kByteCount; ++b) writer.WriteU8(style.lf.GetByte(static_cast<TFontRecord::Byte>(b)));
  writer.WriteStdString(style.lf.GetFaceNameBytes(), kEncodingWestern);
  writer.WriteU32(style.crColor);
  writer.WriteI32(style.dwExtra);
}

// Fills a local list and moves it into m_styles only after the whole block was read, so a short
// stream leaves the present styles untouched. A count of 0 succeeds and empties the list.
bool CETextStyleMgr::ReadFromZid(CZidReader& reader) {
  uint32_t count = reader.ReadU32();
  // Styles are collected one by one, so a damaged count cannot ask for more
  // memory than the stream holds records for.
  std::vector<tagETextStyle> styles;
  for (uint32_t i = 0; i < count && !reader.HasOverrun(); ++i) {
    tagETextStyle style;
    if (!ReadZidStyle(reader, style)) break;
    styles.push_back(style);
  }
  if (reader.HasOverrun()) return false;
  m_styles = std::move(styles);
  return true;
}

void CETextStyleMgr::WriteToZid(CZidWriter& writer) const {
  // The count goes first because ReadFromZid bounds its loop with it.
  writer.WriteU32(static_cast<uint32_t>(m_styles.size()));
  for (const tagETextStyle& style : m_styles) WriteZidStyle(writer, style);
}
