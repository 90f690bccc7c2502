#pragma once
// A part's rule for the paper and margins of each of its pages: the set-ups of
// the recognised pages, four fixed set-ups for the roles of book-like layouts,
// and a mode that says which a page takes.

#include <array>
#include <cstdint>
#include <vector>

#include "score/layout/PageSetup.h"

class CZidReader;
class CZidWriter;

// Layout modes.
enum EPageLayoutMode : int32_t {
  kLayoutFromRecognition = 0,
  kLayoutLooseLeaf = 1,
  kLayoutLooseLeafWithHeader = 2,
  kLayoutFacing = 3,
  kLayoutFacingWithHeader = 4,
  kLayoutCenterOnPage = 5,
};

struct TPageLayout {
  TPageLayout() { InitDefault(); }

  void InitDefault();
  // Mode 1, default paper from application options 50 and 51, and the fixed
  // set-ups of that paper from the preset table.
  void InitFixedSetups();

  void ResetPageCounter() { PageCounter = 0; }
  // The set-up of the page at the counter, which then advances.
  void NextPageSetup(TPageSetup& out);
  TPageSetup GetSetupForPage(int32_t n) const;

  const TPageSetup& GetFixedSetup(int i) const { return Fixed.at(static_cast<size_t>(i)); }
  // The copy takes role i.
  void SetFixedSetup(int i, const TPageSetup& setup);

  // Appends a copy named after its place in the list.
  void AddRecognizedPage(const TPageSetup& setup);
  void AppendSetup(const TPageSetup& setup) { Setups.push_back(setup); }
  void AppendSetupsOf(const TPageLayout& other);
  void ResizeSetups(int32_t n, const TPageSetup& filler);
  // Copies of the last set-up until entry n exists; nothing on an empty list.
  void EnsureSetup(int32_t n);
  // Add d to one extra of set-up n (created as EnsureSetup does). They return
  // the number of set-ups, 0 for an empty list, which stays unchanged.
  int32_t AddTopExtra(int32_t n, int32_t d);
  int32_t AddBottomExtra(int32_t n, int32_t d);
  int32_t AddLeftExtra(int32_t n, int32_t d);
  int32_t AddRightExtra(int32_t n, int32_t d);
  void ScalePercent(int32_t percent);

  void Write(CZidWriter& writer) const;
  void Read(CZidReader& reader);

  bool operator==(const TPageLayout& other) const;

  std::vector<TPageSetup> Setups;
  std::array<TPageSetup, 4> Fixed;
  int32_t PageCounter = 0;
  int32_t Mode = kLayoutLooseLeaf;
  int32_t PaperKind = kPaperLetter;
  int32_t Orientation = kPortrait;

 private:
  int32_t AddExtra(int32_t n, int32_t d, int32_t TPageSetup::*extra);
  TPageSetup CenteredOnPaper(const TPageSetup& setup) const;
};
