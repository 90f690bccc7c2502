/*
 * Turns the kind of a score element into a font at the current scale and selects it into the
 * device context. Prepare records the context, sizes and zoom and has to come first, because
 * SelectFont does nothing without a context. SelectFont then builds a missing font from the
 * document's options, or from fixed defaults when there is no document, and keeps it for later
 * calls. Prepare compares only its own arguments, so a new owner or a changed option reaches fonts
 * already built only after DropAllFonts.
 */
#include "display/painter/ScoreFontTable.h"

#include <cstdlib>

#include "app/settings/PropertiesOwner.h"
#include "app/settings/PropertySet.h"
#include "display/painter/MusicGlyphs.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/GfxFont.h"

namespace {

// A document's text-symbol font options: one row of face, bold, italic,
// underline and size, numbered from the face.
struct TFontOptions {
  int32_t face;
  const char* defaultFace;
};

// Options not declared yet read as the options page gives them by default
// (sizes without a stated default as -1, as a missing option reads); without
// a document at all every size is taken as 100 percent.
bool IsDeclared(const IPropertiesOwner* owner, int32_t id) {
  // The order of the tests matters: each pointer is checked before the next call goes through it.
  return owner && owner->GetPropertySet() && owner->GetPropertySet()->GetItem(id);
}

int64_t Percent(const IPropertiesOwner* owner, int32_t id, int32_t stated = -1) {
  if (!owner) return 100;
  return IsDeclared(owner, id) ? owner->GetPropInt(id) : stated;
}

bool Flag(const IPropertiesOwner* owner, int32_t id) { return IsDeclared(owner, id) && owner->GetPropBool(id); }

std::string Face(const IPropertiesOwner* owner, int32_t id, const char* stated) {
  return IsDeclared(owner, id) ? owner->GetPropString(id) : std::string(stated);
}

}  // namespace

CScoreFontTable::CScoreFontTable() = default;
CScoreFontTable::~CScoreFontTable() = default;

void CScoreFontTable::Prepare(CDeviceContext* dc, int32_t staffSize, int32_t textSize, double zoom) {
  // The zoom is compared exactly, so even a tiny change rebuilds the fonts on their next use.
  if (dc != m_dc || staffSize != m_staffSize || textSize != m_textSize || zoom != m_zoom) {
    DropAllFonts();
    m_dc = dc;
    m_staffSize = staffSize;
    m_textSize = textSize;
    m_zoom = zoom;
    // The fraction is cut off: a zoom of 100 gives 666, not 667.
    m_chordSize = TruncToInt(zoom * 20 / 3);
  }
  // Set on every call, even when the fonts are kept, because other drawing may have changed the
  // context's state in between.
  if (m_dc) {
    m_dc->SetBkMode(EBkMode::kTransparent);
    m_dc->SetTextAlign(TA_BASELINE);
  }
}

// The heights stay, so GetFontHeight still answers with the last built height until the kind is
// built again.
void CScoreFontTable::DropAllFonts() {
  for (int kind = 0; kind < kFontCount; ++kind) {
    m_fonts[kind].reset();
    m_built[kind] = false;
  }
}

int32_t CScoreFontTable::GetFontHeight(int kind) const { return kind >= 0 && kind < kFontCount ? m_heights[kind] : 0; }

bool CScoreFontTable::IsBuilt(int kind) const { return kind >= 0 && kind < kFontCount && m_built[kind]; }

const std::shared_ptr<const CGfxFont>& CScoreFontTable::GetBuiltFont(int kind) const {
  // The result is a reference, so the null answer needs an object that outlives the call.
  static const std::shared_ptr<const CGfxFont> kNone;
  return IsBuilt(kind) ? m_fonts[kind] : kNone;
}

// The previews that draw without a document use a fixed face for the kinds
// whose fonts the document would choose.
int CScoreFontTable::ResolveKind(int kind) const {
  if (m_owner) return kind;
  switch (kind) {
    case kMultiRestNumbers:
    case kTupletNumbers:
      return kMeasureNumbers;
    case kTempo:
    case kDynamics:
    case kJumpTexts:
    case kExpressions:
    case kOctaveText:
    case kChordText:
    case kChordSmallText:
      return kOctaveFigure;
    default:
      return kind;
  }
}

void CScoreFontTable::SelectFont(int kind) {
  // A kind outside the table is ignored and leaves the font selected before in place.
  if (!m_dc || kind < 0 || kind >= kFontCount) return;
  if (!m_built[kind]) BuildFont(kind);
  m_dc->SelectFont(m_fonts[kind]);
}

void CScoreFontTable::BuildFont(int kind) {
  const IPropertiesOwner* o = m_owner;
  // Only the recipe is taken from the substitute kind; the font is stored under the kind asked
  // for.
  const int source = ResolveKind(kind);
  // Wide arithmetic: sizes and percentages may come from damaged files.
  const int64_t S = m_staffSize;
  const int64_t T = m_textSize;
  const int64_t C = m_chordSize;
  int64_t height = 0;
  TGfxFontSpec spec;
  bool music = false;
  // A row of the document's text-symbol fonts.
  auto documentFont = [&](int32_t faceId, const char* defaultFace, int64_t percent, int64_t base) {
    // The options follow the face id in a fixed order: bold, italic, underline, then the size,
    // which the caller reads itself as faceId + 4.
    spec.face = Face(o, faceId, defaultFace);
    // An undeclared size reads as -1, so a base of 216 gives -216 / 100 = -2.
    height = percent * base / 100;
    spec.weight = Flag(o, faceId + 1) ? 700 : 0;
    spec.italic = Flag(o, faceId + 2);
    spec.underline = Flag(o, faceId + 3);
  };
  auto chordFont = [&](bool accidental, int64_t base) {
    // The chord options are ordered differently from the other rows, so documentFont cannot read
    // them. Accidentals replace only the face and still follow the chord text's size, bold and
    // italic.
    spec.face = accidental ? kMusicFaceName : Face(o, 8197, "");
    height = Percent(o, 8201) * base / 100;
    spec.italic = Flag(o, 8198);
    spec.weight = Flag(o, 8200) ? 700 : 0;
    music = accidental;
  };
  switch (source) {
    case kMusic:
      // Multiplying before dividing keeps small sizes exact: S = 10 gives 4800 / 75 = 64, while 10
      // / 75 would already be 0.
      spec.face = kMusicFaceName, height = S * 480 / 75, music = true;
      break;
    case kCodaSigns:
      // Shares its size option with the jump texts, so the signs and the words scale together.
      spec.face = kMusicFaceName, height = Percent(o, 8278, 100) * (S * 576 / 75) / 100, music = true;
      break;
    case kOctaveFigure:
      spec.face = "Times New Roman", height = S * 160 / 75, spec.weight = 700, spec.italic = true;
      break;
    case kMetronomeText:
      spec.face = "Times New Roman", height = S * 240 / 75, spec.weight = 700, spec.italic = true;
      break;
    case kMeasureNumbers:
      documentFont(8293, "Arial", Percent(o, 8297), T * 120 / 75);
      break;
    case kVoltaNumbers:
      spec.face = "Arial", height = S * 168 / 75, spec.weight = 700;
      break;
    case kTempo:
      documentFont(8280, "Times New Roman", Percent(o, 8284), T * 216 / 75);
      break;
    case kMultiRestNumbers:
      documentFont(8256, "Times New Roman", Percent(o, 8260), S * 308 / 75);
      break;
    case kTupletNumbers:
      documentFont(8262, "Times New Roman", Percent(o, 8266), S * 160 / 75);
      break;
    case kDynamics:
      documentFont(8268, "Times New Roman", Percent(o, 8272), T * 200 / 75);
      break;
    case kJumpTexts:
      documentFont(8274, "Times New Roman", Percent(o, 8278, 100), S * 208 / 75);
      break;
    case kExpressions:
      documentFont(8286, "Times New Roman", Percent(o, 8290), T * 192 / 75);
      break;
    case kPageNumbers:
      spec.face = "Arial", height = S * 160 / 75;
      break;
    case kTabBold:
      spec.face = "Arial", height = S * 100 / 75, spec.weight = 700;
      break;
    case kTab:
      spec.face = "Arial", height = S * 100 / 75;
      break;
    case kOctaveText: {
      // The scaled size is reduced to three quarters and rounded to nearest: S = 75 at 80 percent
      // gives x = 192, then 14450 / 100 = 144.
      const int64_t x = Percent(o, 8214, 100) * (S * 240 / 75) / 100;
      spec.face = Face(o, 8213, "Times New Roman"), height = (x * 75 + 50) / 100, spec.weight = 700, spec.italic = true;
      break;
    }
    case kChordText:
      chordFont(false, C * 200 / 75);
      break;
    case kChordAccidentals:
      chordFont(true, C * 408 / 75);
      break;
    case kChordSmallText:
      // Small chords are three quarters of the full size: 2 times C here against 200 / 75 times C,
      // and 306 against 408 for the accidentals.
      chordFont(false, C * 300 / 150);
      break;
    case kChordSmallAccidentals:
      chordFont(true, C * 306 / 75);
      break;
    default:
      return;
  }
  spec.height = ClampToInt(height);
  // The music face has to be registered before Create asks for it by name.
  if (music) RegisterMusicFont();
  m_fonts[kind] = CGfxFont::Create(spec);
  // Text heights are stored without their sign. The sign is removed in 64 bits, before clamping,
  // so the lowest 32-bit value cannot overflow.
  m_heights[kind] = music ? spec.height : ClampToInt(std::abs(height));
  m_built[kind] = true;
}
