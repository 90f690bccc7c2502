// A page's state saved after one of the stages before the symbol run, and
// the page recognised again from there: the state put back as those stages
// left it, in the page's state, the localiser page's barlines and the page
// builder, and the later stages run as a whole page runs them.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "images/gear/GearHandle.h"
#include "recognition/emission/ScoreCursor.h"
#include "recognition/page/PageState.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageRecognizer.h"
#include "recognition/pipeline/PageRun.h"
#include "recognition/pipeline/PageStageEntries.h"
#include "recognition/pipeline/PageStateFile.h"
#include "recognition/pipeline/SavedPageJob.h"
#include "recognition/symbols/LocPage.h"

namespace {

// Two palette entries lie between a 1-bit page's header and its rows.
constexpr size_t kPaletteBytes = 8;

// The row of the stage table of that name; the table's size for none.
size_t StageIndex(std::string_view name) {
  const std::span<const TPageStage> stages = GetPageStages();
  const auto at = std::find_if(stages.begin(), stages.end(), [name](const TPageStage& s) { return s.name == name; });
  return static_cast<size_t>(at - stages.begin());
}

// The stages a state can be taken after: those before the symbol run.
size_t FirstSymbolStage() { return GetPageStages().size() - GetSymbolStages().size(); }

}  // namespace

CSavedPageJob::CSavedPageJob(const TSavedPageState& state) {
  const TPageBitmap& bitmap = state.bitmap;
  m_page.reset(ImageNew());
  if (!m_page || ImageCreate(m_page.get(), bitmap.height, bitmap.width, kPixelBilevel) != 0 ||
      static_cast<size_t>(m_page->stride) * bitmap.height != state.bits.size()) {
    m_page.reset();
    return;
  }
  std::memcpy(m_page->bits, state.bits.data(), state.bits.size());
  std::memcpy(reinterpret_cast<uint8_t*>(m_page->header) + m_page->header->biSize, state.palette.data(),
              kPaletteBytes);
  m_page->header->biXPelsPerMeter = state.xPixelsPerMetre;
  m_page->header->biYPelsPerMeter = state.yPixelsPerMetre;
  m_grey.reset(ImageNew());
  if (!m_grey || ImageCopy(m_grey.get(), m_page.get()) != kImageOk || GearImageToGrey(&m_grey) != kImageOk ||
      GearImageInvert(&m_grey) != kImageOk) {
    m_grey.reset();
    return;
  }
  SetJobPath(m_job, "saved-state");
  m_job.kind = TRecogJob::kKind;
  m_job.pageNumber = 1;
  m_job.pageHeader = m_page->header;
  m_job.greyRecord = m_grey.get();
  // The state was taken once the page was found straight.
  m_job.firstAttempt = 0;
  m_job.option517 = state.option517;
  m_job.imageScale = state.imageScale;
}

std::unique_ptr<TSavedPageState> SavePageState(const TPageState& page, std::string_view afterStage) {
  const TRecogJob* job = page.job;
  if (!job || !job->pageHeader || !page.staveTable) return nullptr;
  auto saved = std::make_unique<TSavedPageState>();
  saved->afterStage = afterStage;
  const TBitmapInfoHeader& header = *job->pageHeader;
  saved->xPixelsPerMetre = header.biXPelsPerMeter;
  saved->yPixelsPerMetre = header.biYPelsPerMeter;
  saved->dpi = page.dpi;
  saved->unit = page.unit;
  saved->sixth = page.sixth;
  saved->bitmap = page.bitmap;
  saved->option517 = job->option517;
  saved->imageScale = job->imageScale;
  const auto* palette = reinterpret_cast<const uint8_t*>(&header) + header.biSize;
  std::memcpy(saved->palette.data(), palette, kPaletteBytes);
  saved->bits.assign(palette + kPaletteBytes, palette + kPaletteBytes + page.bitmap.size);
  const TStaveTable& staves = *page.staveTable;
  *saved->staves = staves;
  saved->staves->currentRecord = nullptr;
  const TStaveRecord* current = staves.currentRecord;
  if (current >= staves.staves && current < staves.staves + kMaxStaves) {
    saved->currentRecord = static_cast<int32_t>(current - staves.staves);
  }
  saved->staveBarlines = page.staveBarlines;
  saved->gapBarlines = page.gapBarlines;
  const CLocMgrBarline& manager = page.locPage->GetBarlineManager();
  for (int i = 0; i < manager.GetCount(); ++i) {
    const CLocMgrBarline::TBarlineData& item = manager.GetBarline(i);
    saved->barlines.push_back({item.stave, item.rect.left, item.rect.top, item.rect.right, item.rect.bottom,
                               item.type, item.skip});
  }
  return saved;
}

EPageResult CPageRecognizer::ResumePage(TRecogJob& job, const TSavedPageState& saved, CJobProgress progress) {
  CPageRun run(*this);
  TPageState& page = run.State();
  std::span<const uint8_t> bits;
  TPageSetup setup;
  if (!BeginPage(job, page, bits, setup)) return EPageResult::kFailed;
  TPageStageContext context{*this, job, page, bits, progress, setup};
  const size_t stage = StageIndex(saved.afterStage);
  if (stage >= FirstSymbolStage()) {
    m_failure = "a state taken after \"" + saved.afterStage + "\" cannot be resumed";
  } else if (page.dpi != saved.dpi || page.unit != saved.unit || page.sixth != saved.sixth ||
             page.bitmap.width != saved.bitmap.width || page.bitmap.height != saved.bitmap.height) {
    m_failure = "the saved state does not fit the job's page";
  } else if (RestorePageState(saved, stage, context)) {
    RunPageStagesGuarded(context, stage + 1);
  }
  return EndPage(context);
}

bool CPageRecognizer::RestorePageState(const TSavedPageState& saved, size_t stage, TPageStageContext& context) {
  TPageState& page = context.page;
  page.rleImage.Init(page.bitmap, page.sixth, page.unit);
  if (!page.rleImage.Build(page.bitmap, context.bits)) {
    m_failure = "the page's run lengths cannot be built";
    return false;
  }
  page.AllocateTables();
  TStaveTable& staves = *page.staveTable;
  staves = *saved.staves;
  staves.currentRecord = saved.currentRecord >= 0 ? &staves.staves[saved.currentRecord] : nullptr;
  page.staveBarlines = saved.staveBarlines;
  page.gapBarlines = saved.gapBarlines;
  if (stage >= StageIndex("set up page")) pagestage::SetUpPage(context);
  if (stage >= StageIndex("barlines") && context.page.builder) context.page.builder->TakeStaves(staves);
  // Each barline goes before those of its stave and left edge already held:
  // put back from the last, they keep the order they were saved in.
  CLocMgrBarline& manager = page.locPage->GetBarlineManager();
  for (auto b = saved.barlines.rbegin(); b != saved.barlines.rend(); ++b) {
    manager.AddBarline(b->stave, RECT{b->left, b->top, b->right, b->bottom}, b->skip, b->type);
  }
  return true;
}
