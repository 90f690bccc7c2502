// The ossia pass of a page (the "ossia check" step, when the ossia option
// is set): every measure of every stave is checked for an ossia above it,
// and the staves found join the stave table and the page builder.

#include "app/settings/AppSettings.h"
#include "app/settings/PropertiesOwner.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/MeasureSpan.h"
#include "recognition/pipeline/MeasureTable.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/emission/ScoreCursor.h"
#include "recognition/symbols/LocPage.h"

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

int CPageRecognizer::FindOssias(TStaveTable& staves, TBarlineTable& staveBarlines, TRecogJob& job,
                                CJobProgress progress) {
  (void)job;
  (void)progress;
  CScoreCursor* builder = GetPageBuilder();
  if (!builder || !OssiasWanted()) return 0;
  builder->ResetSlot(0);
  int d = 0;
  size_t k = 0;
  int32_t counter = 0;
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
        if (!GetMeasureSpan(i, work, span, row)) break;
        m_page->locPage->InsertOssiaStave(work, span, d, counter, staves, 1);
        // Back to the stave that the ossia belongs to.
        if (staves.staves[d].ossiaMark) SetCurrentStave(staves, ++d);
      }
      row.entries[0] = savedHeader;
      row.entries[2] = savedClosing;
      ++k;
      ++d;
    }
  }
  builder->TakeOssias(staves);
  // The bands of the measures stop at the ossias too.
  if (counter > 0) FindMeasureSpanBands(staves);
  return 0;
}
