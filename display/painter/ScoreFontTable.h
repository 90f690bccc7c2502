#pragma once
// The twenty fonts a score is drawn with, built on first use and kept until
// the scale, the device context or the document changes, and the primitives
// that draw one music symbol, word or number each with them.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/GfxTypes.h"

class CDeviceContext;
class CGfxFont;
class IPropertiesOwner;

class CScoreFontTable {
 public:
  static constexpr int kFontCount = 20;

  // Font kinds.
  enum : int {
    kMusic = 0,
    kCodaSigns = 1,
    kOctaveFigure = 2,
    kMetronomeText = 3,
    kMeasureNumbers = 4,
    kVoltaNumbers = 5,
    kTempo = 6,
    kMultiRestNumbers = 7,
    kTupletNumbers = 8,
    kDynamics = 9,
    kJumpTexts = 10,
    kExpressions = 11,
    kPageNumbers = 12,
    kTabBold = 13,
    kTab = 14,
    kOctaveText = 15,
    kChordText = 16,
    kChordAccidentals = 17,
    kChordSmallText = 18,
    kChordSmallAccidentals = 19
  };

  CScoreFontTable();
  ~CScoreFontTable();
  CScoreFontTable(const CScoreFontTable&) = delete;
  CScoreFontTable& operator=(const CScoreFontTable&) = delete;

  void SetOwner(const IPropertiesOwner* owner) { m_owner = owner; }
  const IPropertiesOwner* GetOwner() const { return m_owner; }

  void Prepare(CDeviceContext* dc, int32_t staffSize, int32_t textSize, double zoom);
  void SelectFont(int kind);
  void DropAllFonts();
  int32_t GetFontHeight(int kind) const;
  bool IsBuilt(int kind) const;
  // The font of a kind as built last; null when not built.
  const std::shared_ptr<const CGfxFont>& GetBuiltFont(int kind) const;
  CDeviceContext* GetDC() const { return m_dc; }
  int32_t GetStaffSize() const { return m_staffSize; }
  int32_t GetChordSize() const { return m_chordSize; }

  // Music symbols. Coordinates are device units; S is the staff size of the
  // last Prepare.
  void DrawNoteHead(int32_t x, int32_t y, int shape, bool hollow, bool otherSide, int32_t width);
  void DrawGraceNoteHead(int32_t x, int32_t y, bool otherSide, int32_t width);
  void DrawWholeNoteHead(int32_t x, int32_t y, int durationCode, bool otherSide);
  void DrawFlags(int32_t x, int32_t y, int count, bool down);
  void DrawGraceFlags(int32_t x, int32_t y, int count, bool down);
  void DrawTremoloStrokes(int32_t x, int32_t y, int count, bool down);
  void DrawDot(int32_t x, int32_t y);
  void DrawAccidental(int32_t x, int32_t y, int code, bool rightAligned);
  void DrawSmallAccidental(int32_t x, int32_t y, int code, bool rightAligned);
  void DrawRest(int32_t x, int32_t y, int durationCode);
  // How far the rest glyph advances from its drawing x; 0 for an unknown code.
  int32_t RestAdvance(int durationCode);
  void DrawClefGlyph(int kind, bool small, int32_t x, int32_t y);
  void DrawTimeSignature(int32_t x, int32_t y, int numerator, int denominator);
  void DrawArticulation(int32_t x, int32_t y, int kind, bool above);
  void DrawTrillSign(int32_t x, int32_t y, int accidental);
  void DrawTrillLine(int32_t x, int32_t y, int32_t length);
  void DrawBreathMark(int32_t x, int32_t y);
  // Kind 1 the pedal down mark, any other the release star.
  static constexpr int kPedalDown = 1;
  void DrawPedalMark(int32_t x, int32_t y, int kind);
  void DrawRehearsalMark(int32_t x, int32_t y, int value, bool letters);
  void DrawMeasureRepeatSign(int32_t x, int32_t y);
  void DrawMultiRestSign(int32_t x, int32_t y);
  void DrawBracketEnd(bool top, int32_t x, int32_t y);
  void DrawCodaSign(int32_t x, int32_t y);
  void DrawSegnoSign(int32_t x, int32_t y);
  void DrawToCoda(int32_t x, int32_t y);
  void DrawDynamic(int32_t x, int32_t y, int kind);
  void DrawDynamicText(int32_t x, int32_t y, const std::string& text);
  void DrawCrescendoWord(int32_t x, int32_t y, bool crescendo);
  void DrawTempoChangeWord(int32_t x, int32_t y, int kind);
  void DrawTempoWord(int32_t x, int32_t y, int kind);
  void DrawTempoText(int32_t x, int32_t y, const std::string& text);
  void DrawExpressionText(int32_t x, int32_t y, const std::string& text);
  void DrawOctaveText(int32_t x, int32_t y, bool above);
  void DrawTextAligned(int32_t x, int32_t y, int fontKind, const std::string& text, uint32_t alignment);
  void DrawArpeggioLine(int32_t x, int32_t top, int32_t bottom, bool arrow);
  void DrawTabNumber(int32_t x, int32_t y, int fret, int32_t halo);
  void DrawTabText(int32_t x, int32_t y, const std::string& text, int32_t halo);
  void DrawMetronomeMark(int32_t x, int32_t y, int durationCode, int dots, int beatsPerMinute);
  void DrawChordName(int32_t x, int32_t y, const std::string& text, bool small);
  // The metrics of one music code in the selected font, with the shift the
  // code is drawn with; false when the code has no glyph.
  bool GetGlyphMetrics(CDeviceContext* dc, uint8_t code, TGlyphMetrics& metrics) const;

  // One run of a chord name: its text, whether it is an accidental, its
  // offset from the baseline (negative is up) and its width.
  struct TChordRun {
    std::string text;
    bool accidental = false;
    int32_t offset = 0;
    int32_t width = 0;
  };
  std::vector<TChordRun> LayoutChordName(const std::string& text, bool small);

 private:
  int ResolveKind(int kind) const;
  void BuildFont(int kind);
  // Music codes with the selected font and the alignment in force; the first
  // code decides the shift, scale and turn.
  void DrawCodes(int32_t x, int32_t y, const std::string& codes);
  void DrawCode(int32_t x, int32_t y, uint8_t code) { DrawCodes(x, y, std::string(1, static_cast<char>(code))); }
  void DrawWord(int kind, int32_t x, int32_t y, const std::string& text);
  int32_t CodesWidth(const std::string& codes);
  void SetAlign(uint32_t alignment);

  std::array<std::shared_ptr<const CGfxFont>, kFontCount> m_fonts;
  std::array<bool, kFontCount> m_built{};
  std::array<int32_t, kFontCount> m_heights{};
  int32_t m_staffSize = -1;
  int32_t m_textSize = 0;
  int32_t m_chordSize = -1;
  double m_zoom = -1;
  CDeviceContext* m_dc = nullptr;
  const IPropertiesOwner* m_owner = nullptr;
};
