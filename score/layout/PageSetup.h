#pragma once
// One page's paper, margins and role. Lengths are layout units (1/360 mm;
// 9144 to the inch).

#include <cstdint>
#include <string>

class CZidReader;
class CZidWriter;

// Paper kinds and orientations as stored; other values are kept as they are.
enum EPaperKind : int32_t { kPaperLetter = 0, kPaperA4 = 1, kPaperLegal = 2, kPaperCustom = 3, kPaperNone = 4 };
enum EOrientation : int32_t { kPortrait = 0, kLandscape = 1, kOrientationNone = 2 };
// Roles of a layout's fixed set-ups.
enum EPageRole : int32_t { kRoleCentered = 0, kRoleHeader = 1, kRoleLeft = 2, kRoleRight = 3, kRoleNone = 5 };

struct TPageSetup {
  static constexpr int kPresetRows = 24;

  TPageSetup() { InitLetter(); }

  // US Letter with half-inch margins, no extras, no name, no role.
  void InitLetter();
  // As InitLetter, keeping the name and the four extras.
  void ResetToLetter();
  // Every field but the role.
  bool operator==(const TPageSetup& other) const;

  // Paper size of a kind and orientation; margins stay.
  void SetPaper(int32_t kind, int32_t orientation);
  // Change the paper size so that the content area keeps its size, centred.
  void SetWidthKeepContent(int32_t width);
  void SetHeightKeepContent(int32_t height);
  void ApplyExtraMargins();
  // Every length to percent / 100 of itself; the paper becomes custom.
  void ScalePercent(int32_t percent);
  // Size, margins, kind, orientation and name of a row of the preset table
  // (rows 0 to 23); extras and role stay. Other rows change nothing.
  void SetFromPreset(int row);
  // The size of an image of w by h pixels at dpi dots per inch; nothing
  // changes for a resolution that is not positive.
  void SetSizeFromPixels(int32_t w, int32_t h, int32_t dpi);

  // The name with paper and orientation, for lists.
  std::string GetDescription() const;
  // The size in millimetres or inches (application option 48), with paper
  // and orientation.
  std::string GetSizeText() const;

  void Write(CZidWriter& writer) const;
  // inRecord: the form inside a part record, which follows the file version
  // for the margins' width and the extras; otherwise the page preset form.
  void Read(CZidReader& reader, bool inRecord);
  // The page record of files before version 512, lengths in pixels. dpi
  // receives the stored resolution; with a resolution of 0 the lengths keep
  // their defaults.
  void ReadOldForm(CZidReader& reader, int32_t& dpi);

  int32_t Width;
  int32_t Height;
  int32_t TopMargin;
  int32_t BottomMargin;
  int32_t LeftMargin;
  int32_t RightMargin;
  int32_t TopExtra;
  int32_t BottomExtra;
  int32_t LeftExtra;
  int32_t RightExtra;
  int32_t PaperKind;
  int32_t Orientation;
  std::string Name;  // code page 1252
  int32_t Role;
};
