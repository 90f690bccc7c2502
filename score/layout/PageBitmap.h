#pragma once
// A page as the score view shows it behind the notation: one bit per pixel,
// ink as set bits. A placeholder for a page whose image is missing also keeps
// the text written on it.

#include <cstdint>
#include <string>

#include "score/layout/PageImageSource.h"

class CBitmap {
 public:
  CBitmap() = default;
  explicit CBitmap(TBilevelPage page, std::string text = {}) : m_page(std::move(page)), m_text(std::move(text)) {}
  CBitmap(const CBitmap&) = delete;
  CBitmap& operator=(const CBitmap&) = delete;

  bool IsEmpty() const { return m_page.width < 1 || m_page.height < 1; }
  int32_t GetWidth() const { return m_page.width; }
  int32_t GetHeight() const { return m_page.height; }
  const TBilevelPage& GetPage() const { return m_page; }
  // Whether the pixel (from the top left) is ink; false outside.
  bool IsSet(int32_t x, int32_t y) const { return m_page.IsSet(x, y); }
  // The text of a placeholder, empty for a page.
  const std::string& GetText() const { return m_text; }

 private:
  TBilevelPage m_page;
  std::string m_text;
};
