/*
 * Stores a rectangle on a page image and moves it to and from the score file.
 */
#include "score/layout/PageImageRect.h"

#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

void TPageImageRect::Set(int32_t page, int32_t l, int32_t t, int32_t r, int32_t b) {
  pageIndex = page;
  left = l;
  top = t;
  right = r;
  bottom = b;
}

void TPageImageRect::Write(CZidWriter& writer) const {
  writer.WriteI16(static_cast<int16_t>(pageIndex));
  // Index -1 ends the record after 2 bytes.
  if (pageIndex == -1) return;
  writer.WriteI32(left);
  writer.WriteI32(right);
  writer.WriteI32(top);
  writer.WriteI32(bottom);
}

void TPageImageRect::Read(CZidReader& reader) {
  pageIndex = reader.ReadI16();
  // The sides keep their old values here; otherwise they follow as left, right, top, bottom,
  // unlike Set's order.
  if (pageIndex == -1) return;
  left = reader.ReadI32();
  right = reader.ReadI32();
  top = reader.ReadI32();
  bottom = reader.ReadI32();
}
