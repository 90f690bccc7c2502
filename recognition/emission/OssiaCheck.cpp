/*
 * Walks the builder's systems and staves in step with the stave table and the barline rows, trying
 * the measure spans of a stave for an ossia. The index d follows the stave table, which grows as
 * ossias go in, while k follows the barline rows, so the two drift apart by the ossias inserted.
 * The builder takes the ossias once the walk is over. Without a builder, or with the option off,
 * the pass ends before touching the tables.
 */
#include "recognition/emission/OssiaCheck.h"

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "recognition/emission/ScoreCursor.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"
#include "recognition/symbols/LocPage.h"
#include "recognition/systems/MeasureSpan.h"
#include "recognition/systems/MeasureTable.h"

namespace {

constexpr int kOptionOssias = 529;

bool OssiasWanted() {
  IPropertiesOwner* settings = GetAppSettings();
  return settings && settings->GetSettingBool(kOptionOssias);
}

// The table's cursor on stave d, with its neighbours for the measure scans.
void SetCurrentStave(TStaveTable& staves, int d) {
  staves.current = d;
  staves.currentRecord = &staves.staves[d];
  staves.previous = PreviousStaveSkippingOssias(staves, d - 1);
  staves.next = NextStaveSkippingOssias(staves, d + 1);
}

}  // namespace

int COssiaCheck::FindOssias(TStaveTable& staves, TBarlineTable& staveBarlines) {
  CScoreCursor* builder = m_page->builder;
  if (!builder || !OssiasWanted()) return 0;
  builder->ResetSlot(0);
  int d = 0;
  size_t k = 0;
  int32_t counter = 0;
  CMeasureSpans spans(*m_page);
  while (builder->SetSystem(0, CScoreCursor::kNext)) {
    while (builder->SetStaff(0, CScoreCursor::kNext)) {
      if (d >= staves.count || k >= staveBarlines.size()) break;
      SetCurrentStave(staves, d);
      const TStaveRecord& stave = staves.staves[d];
      TStaffLines work[2] = {stave.samples[0], stave.samples[0]};
      TBarlineRow& row = staveBarlines[k];
      const TBarlineEntry savedHeader = row.entries[0];
      const TBarlineEntry savedClosing = row.entries[2];
      const int first = CloseBarlineBlock(row, stave, m_page->unit);
      for (int i = first; i <= row.entries[0].kind; ++i) {
        TMeasureSpan span{};
        if (!spans.GetMeasureSpan(i, work, span, row)) break;
        // An ossia takes index d and pushes its own stave one down: inserted at d = 2, it leaves
        // the stave at 3, so d steps on while k stays.
        m_page->locPage->InsertOssiaStave(work, span, d, counter, staves, 1);
        // Back to the stave that the ossia belongs to.
        if (staves.staves[d].ossiaMark) SetCurrentStave(staves, ++d);
      }
      // Reached after a break too, so both entries return to their values from before
      // CloseBarlineBlock, however the scan ended.
      row.entries[0] = savedHeader;
      row.entries[2] = savedClosing;
      ++k;
      ++d;
    }
  }
  builder->TakeOssias(staves);
  // The bands of the measures stop at the ossias too.
  if (counter > 0) spans.FindMeasureSpanBands(staves);
  return 0;
}
