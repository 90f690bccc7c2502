#pragma once
// A page as the score view shows it behind the notation: a one-bit page of the
// image library (ink as set bits), owned. A placeholder for a page whose image
// is missing also keeps the text written on it.

#include <cstdint>
#include <string>

struct TImageRec;

class CBitmap {
 public:
  CBitmap() = default;
  // Takes the record.
  explicit CBitmap(TImageRec* image, std::string text = {});
  CBitmap(const CBitmap&) = delete;
  CBitmap& operator=(const CBitmap&) = delete;
  ~CBitmap();

  bool IsEmpty() const { return m_image == nullptr; }
  int32_t GetWidth() const;
  int32_t GetHeight() const;
  const TImageRec* GetImage() const { return m_image; }
  // Whether the pixel (from the top left) is ink; false outside.
  bool IsSet(int32_t x, int32_t y) const;
  // The text of a placeholder, empty for a page.
  const std::string& GetText() const { return m_text; }

 private:
  TImageRec* m_image = nullptr;
  std::string m_text;
};
