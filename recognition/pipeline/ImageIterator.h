#pragma once
// Pixel walkers over images: a current position and the value there, as grey
// levels whatever the image's depth.

#include <cstdint>

class CImage;

class CImageIterator {
 public:
  virtual ~CImageIterator() = default;
  virtual void SetX(int x) = 0;
  virtual void SetY(int y) = 0;
  virtual void SetXY(int x, int y) = 0;
  virtual void NextX() = 0;
  virtual void PrevX() = 0;
  // Down and up one row.
  virtual void NextY() = 0;
  virtual void PrevY() = 0;
  virtual uint8_t GetValue() const = 0;
  virtual void SetValue(uint8_t value) = 0;
  virtual float GetValueF() const = 0;
  virtual void GetRGB(float& r, float& g, float& b) const = 0;
};

// Walks a 1-bit image whose set bits are black. Moves do not check the bounds.
class CBilevelImageIterator final : public CImageIterator {
 public:
  explicit CBilevelImageIterator(const CImage& image);

  void SetX(int x) override;
  void SetY(int y) override;
  void SetXY(int x, int y) override;
  void NextX() override;
  void PrevX() override;
  void NextY() override;
  void PrevY() override;
  // 0 for a set bit, 255 for a clear one.
  uint8_t GetValue() const override { return IsSet() ? 0 : 255; }
  // Values below 127 set the bit.
  void SetValue(uint8_t value) override;
  float GetValueF() const override { return static_cast<float>(GetValue()); }
  void GetRGB(float& r, float& g, float& b) const override;

  int GetX() const { return m_x; }
  int GetY() const { return m_y; }
  bool IsSet() const { return (*m_byte & m_mask) != 0; }
  void Clear() { *m_byte = static_cast<uint8_t>(*m_byte & ~m_mask); }

 private:
  const CImage* m_image;
  int32_t m_x = 0;
  int32_t m_y = 0;
  uint8_t m_mask = 0x80;
  int m_stride;
  uint8_t* m_byte;
  uint8_t* m_row;
};
