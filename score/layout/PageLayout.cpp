/*
 * Picks the paper and margins for a page. GetSetupForPage maps a page number, counted from 0,
 * through Mode to a fixed set-up or an entry of Setups, and NextPageSetup steps through the same
 * mapping with PageCounter, which must be reset before a new pass. Setups and Fixed are edited
 * separately, but scaled and stored together.
 */
#include "score/layout/PageLayout.h"

#include <algorithm>

#include "app/settings/AppSettings.h"
#include "score/file/ZidReader.h"
#include "score/file/ZidWriter.h"

namespace {

constexpr int kOptionPaperKind = 50;
constexpr int kOptionOrientation = 51;

// First preset row of the group for an orientation and paper kind, -1 for
// values outside the table. Rows within a group: header, centred, left, right.
int PresetGroupRow(int32_t orientation, int32_t kind) {
  if (orientation != kPortrait && orientation != kLandscape) return -1;
  int group = 0;
  switch (kind) {
    case kPaperA4: group = 0; break;
    case kPaperLetter: group = 1; break;
    case kPaperLegal: group = 2; break;
    default: return -1;
  }
  // Landscape groups follow the three portrait ones: landscape letter is group 1 + 3 = 4, so its
  // first row is 16.
  if (orientation == kLandscape) group += 3;
  return group * 4;
}

}  // namespace

void TPageLayout::InitDefault() {
  Setups.clear();
  Fixed.fill(TPageSetup());
  PageCounter = 0;
  InitFixedSetups();
}

void TPageLayout::InitFixedSetups() {
  Mode = kLayoutLooseLeaf;
  PaperKind = GetAppPropInt(kOptionPaperKind);
  Orientation = GetAppPropInt(kOptionOrientation);
  const int row = PresetGroupRow(Orientation, PaperKind);
  // Options outside the table leave Fixed as it was, though Mode, PaperKind and Orientation are
  // already replaced.
  if (row < 0) return;
  // The table has the header row first, while Fixed keeps the centred page at 0 and the header
  // page at 1, so these two cross over.
  Fixed[0].SetFromPreset(row + 1);
  Fixed[1].SetFromPreset(row);
  Fixed[2].SetFromPreset(row + 2);
  Fixed[3].SetFromPreset(row + 3);
}

void TPageLayout::NextPageSetup(TPageSetup& out) { out = GetSetupForPage(PageCounter++); }

TPageSetup TPageLayout::GetSetupForPage(int32_t n) const {
  n = std::max(n, 0);
  const auto stored = [&]() -> const TPageSetup& {
    // Pages past the end take the last entry: with three set-ups, page 7 gets index 2. An empty
    // list would give index -1, so both uses test for that first.
    return Setups[static_cast<size_t>(std::min<int64_t>(n, static_cast<int64_t>(Setups.size()) - 1))];
  };
  switch (Mode) {
    case kLayoutFromRecognition:
      // A layout without recognised pages still has its loose-leaf page.
      return Setups.empty() ? Fixed[0] : stored();
    case kLayoutLooseLeaf:
      return Fixed[0];
    case kLayoutLooseLeafWithHeader:
      return n == 0 ? Fixed[1] : Fixed[0];
    case kLayoutFacing:
      return n % 2 == 0 ? Fixed[2] : Fixed[3];
    case kLayoutFacingWithHeader:
      if (n == 0) return Fixed[1];
      // The header page takes number 0, which shifts the sides: page 1 is a left page here, but a
      // right one in kLayoutFacing.
      return n % 2 == 1 ? Fixed[2] : Fixed[3];
    case kLayoutCenterOnPage:
      return Setups.empty() ? Fixed[0] : CenteredOnPaper(stored());
    default:
      // Read takes Mode as stored, so a value outside the enum can arrive here.
      return TPageSetup();
  }
}

TPageSetup TPageLayout::CenteredOnPaper(const TPageSetup& setup) const {
  TPageSetup page = setup;
  const int32_t shortSide = PaperKind == kPaperA4 ? 75600 : 77724;
  // Any kind other than A4 and legal gets the sides of letter.
  const int32_t longSide = PaperKind == kPaperA4 ? 106920 : PaperKind == kPaperLegal ? 128016 : 100584;
  if (Orientation == kLandscape) {
    page.SetHeightKeepContent(shortSide);
    page.SetWidthKeepContent(longSide);
  } else {
    page.SetWidthKeepContent(shortSide);
    page.SetHeightKeepContent(longSide);
  }
  page.SetPaper(PaperKind, Orientation);
  // The extras go into the returned copy only; the entry in Setups keeps its own values.
  page.ApplyExtraMargins();
  return page;
}

void TPageLayout::SetFixedSetup(int i, const TPageSetup& setup) {
  // An index outside 0 to 3 throws, a negative one too, as the cast makes it huge.
  TPageSetup& fixed = Fixed.at(static_cast<size_t>(i));
  fixed = setup;
  // Set after the copy, which brings along the role of its source.
  fixed.Role = i;
}

void TPageLayout::AddRecognizedPage(const TPageSetup& setup) {
  TPageSetup page = setup;
  // Numbered before the push, so the first entry is page 1.
  page.Name = "Recognized page " + std::to_string(Setups.size() + 1);
  Setups.push_back(std::move(page));
}

void TPageLayout::AppendSetupsOf(const TPageLayout& other) {
  Setups.insert(Setups.end(), other.Setups.begin(), other.Setups.end());
}

void TPageLayout::ResizeSetups(int32_t n, const TPageSetup& filler) {
  // A negative n empties the list.
  Setups.resize(static_cast<size_t>(std::max(n, 0)), filler);
}

void TPageLayout::EnsureSetup(int32_t n) {
  if (Setups.empty() || n < 0) return;
  // With two set-ups and n = 4 the list grows to five, entries 2 to 4 copying entry 1. The filler
  // is a separate copy because growing may move the storage back() refers to.
  if (Setups.size() <= static_cast<size_t>(n)) Setups.resize(static_cast<size_t>(n) + 1, TPageSetup(Setups.back()));
}

int32_t TPageLayout::AddExtra(int32_t n, int32_t d, int32_t TPageSetup::*extra) {
  if (Setups.empty() || n < 0) return static_cast<int32_t>(Setups.size());
  EnsureSetup(n);
  // Entries made by EnsureSetup already carry the last set-up's extras, and d is added on top for
  // entry n alone.
  Setups[static_cast<size_t>(n)].*extra += d;
  return static_cast<int32_t>(Setups.size());
}

int32_t TPageLayout::AddTopExtra(int32_t n, int32_t d) { return AddExtra(n, d, &TPageSetup::TopExtra); }
int32_t TPageLayout::AddBottomExtra(int32_t n, int32_t d) { return AddExtra(n, d, &TPageSetup::BottomExtra); }
int32_t TPageLayout::AddLeftExtra(int32_t n, int32_t d) { return AddExtra(n, d, &TPageSetup::LeftExtra); }
int32_t TPageLayout::AddRightExtra(int32_t n, int32_t d) { return AddExtra(n, d, &TPageSetup::RightExtra); }

void TPageLayout::ScalePercent(int32_t percent) {
  for (TPageSetup& s : Setups) s.ScalePercent(percent);
  for (TPageSetup& s : Fixed) s.ScalePercent(percent);
}

void TPageLayout::Write(CZidWriter& writer) const {
  // Read relies on this order and these widths. PageCounter is not stored.
  writer.WriteU16(static_cast<uint16_t>(Mode));
  writer.WriteU16(static_cast<uint16_t>(PaperKind));
  writer.WriteU16(static_cast<uint16_t>(Orientation));
  for (const TPageSetup& s : Fixed) s.Write(writer);
  writer.WriteU32(static_cast<uint32_t>(Setups.size()));
  for (const TPageSetup& s : Setups) s.Write(writer);
}

void TPageLayout::Read(CZidReader& reader) {
  Mode = reader.ReadU16();
  PaperKind = reader.ReadU16();
  Orientation = reader.ReadU16();
  for (TPageSetup& s : Fixed) s.Read(reader, true);
  const uint32_t count = reader.ReadU32();
  Setups.clear();
  // Entry by entry, so that a damaged count ends at the end of the data
  // instead of asking for room it names.
  for (uint32_t i = 0; i < count && !reader.HasOverrun(); ++i) {
    Setups.emplace_back();
    Setups.back().Read(reader, true);
  }
}

bool TPageLayout::operator==(const TPageLayout& o) const {
  // PageCounter is left out: two layouts at different points of a pass still compare equal.
  return Setups == o.Setups && Fixed == o.Fixed && Mode == o.Mode && PaperKind == o.PaperKind &&
         Orientation == o.Orientation;
}
