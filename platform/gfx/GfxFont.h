#pragma once
// A font description in the form the program's drawing code builds, and the
// face it resolves to. Heights follow the rule the stored font records use:
// a positive height is the cell (ascent plus descent), a negative one the
// character height (the em). Face names of the system the stored records come
// from resolve to metric-compatible faces; other faces can be registered from
// font files, each with its own rule for the em.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TGfxFontSpec {
  int32_t height = 0;
  int32_t width = 0;   // average character width; 0 keeps the face's proportions
  int32_t weight = 0;  // 700 and above is bold
  bool italic = false;
  bool underline = false;
  std::string face;  // UTF-8
};

// The font configuration is released at exit, unless another library of the
// process (the window toolkit's text layout) shares it: that library still
// holds its caches then, and releasing them under it is fatal. Call before
// the process ends.
void KeepFontConfigurationAtExit();

// Replaces faces with the name of every installed font face, each once, in the
// order the font configuration lists them.
void EnumFontFaceNames(std::vector<std::string>& faces);

class CGfxFont {
 public:
  // Null when no face at all can be found (no font configuration).
  static std::shared_ptr<const CGfxFont> Create(const TGfxFontSpec& spec);

  // Makes face a font file of its own. A cell ascent and descent above zero
  // (in ems) replace the ones the file declares, which sets what a positive
  // height means. False when the file cannot be opened as a font.
  [[nodiscard]] static bool RegisterFace(const std::string& face, const std::string& path, double ascentEm = 0, double descentEm = 0);

  ~CGfxFont();
  CGfxFont(const CGfxFont&) = delete;
  CGfxFont& operator=(const CGfxFont&) = delete;

  const TGfxFontSpec& GetSpec() const { return m_spec; }
  // Device units.
  double GetEmSize() const { return m_em; }
  double GetAscent() const { return m_ascent; }
  double GetDescent() const { return m_descent; }
  // Horizontal stretch from a width given in the description.
  double GetWidthScale() const { return m_widthScale; }
  // The cairo face (cairo_font_face_t*), kept alive by the font.
  void* GetCairoFace() const { return m_cairoFace; }
  bool HasCodePoint(char32_t c) const;
  bool IsBoldSynthetic() const { return m_synthBold; }

 private:
  CGfxFont() = default;
  TGfxFontSpec m_spec;
  double m_em = 0;
  double m_ascent = 0;
  double m_descent = 0;
  double m_widthScale = 1.0;
  void* m_cairoFace = nullptr;
  void* m_ftFace = nullptr;
  bool m_synthBold = false;
};
