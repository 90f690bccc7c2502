#include "recognition/pipeline/PageRecognizer.h"

#include <exception>
#include <new>

#include "images/library/ImageRec.h"
#include "recognition/emission/ScoreCursor.h"
#include "recognition/page/RecogJob.h"
#include "recognition/page/RleRect.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageMemory.h"
#include "recognition/pipeline/PageRun.h"
#include "recognition/pipeline/RecogThread.h"
#include "recognition/staves/StaveCandidate.h"
#include "recognition/symbols/LocExc.h"
#include "recognition/symbols/LocPage.h"
#include "score/layout/PageSetup.h"

namespace {

constexpr int kLayoutUnitsPerInch = 9144;
// Two palette entries lie between a 1-bit page's header and its rows.
constexpr uint32_t kBilevelPaletteBytes = 8;

// The rows of a 1-bit page that follow its header and palette.
bool DescribeHeaderPage(const TBitmapInfoHeader* header, TPageBitmap& page, std::span<const uint8_t>& bits) {
  if (!header || header->biBitCount != 1 || header->biWidth <= 0 || header->biHeight <= 0) return false;
  const int32_t width = header->biWidth & 0xFFFF;
  const int32_t height = header->biHeight & 0xFFFF;
  if (!DescribePageBitmap(width, height, PageBitmapStride(width), page, 1)) return false;
  const auto* start = reinterpret_cast<const uint8_t*>(header) + header->biSize + kBilevelPaletteBytes;
  bits = std::span<const uint8_t>(start, page.size);
  return true;
}

}  // namespace

CPageRecognizer::CPageRecognizer() : CPageRecognizer(nullptr) {}

CPageRecognizer::CPageRecognizer(CRecogThread* owner)
    : m_owner(owner) {
  KeepPageMemoryMapped();
}

CPageRecognizer::~CPageRecognizer() = default;

EPageResult CPageRecognizer::RecognizePage(TRecogJob& job, CJobProgress progress) {
  CPageRun run(*this);
  TPageState& page = run.State();
  std::span<const uint8_t> bits;
  TPageSetup setup;
  if (!BeginPage(job, page, bits, setup)) return EPageResult::kFailed;
  TPageStageContext context{*this, job, page, bits, progress, setup};
  RunPageStagesGuarded(context);
  return EndPage(context);
}

bool CPageRecognizer::BeginPage(TRecogJob& job, TPageState& page, std::span<const uint8_t>& bits,
                                TPageSetup& setup) {
  job.failure = kJobFailed;
  const TBitmapInfoHeader* header = job.pageHeader;
  if (m_owner) m_owner->SetPage(job.pageHeader, job.greyRecord);
  m_stageTimes.clear();
  m_failedStep = {};
  m_failure.clear();
  page.SetResolution(header ? header->biXPelsPerMeter : 0, header ? header->biYPelsPerMeter : 0);
  if (!DescribeHeaderPage(header, page.bitmap, bits)) return false;
  page.job = &job;
  setup.InitLetter();
  setup.Width = page.bitmap.width * kLayoutUnitsPerInch / page.dpi;
  setup.Height = page.bitmap.height * kLayoutUnitsPerInch / page.dpi;
  page.angle = 0;
  return true;
}

EPageResult CPageRecognizer::EndPage(TPageStageContext& context) {
  if (context.pageSetUp) context.page.builder->FinishPage();
  return context.result;
}

void CPageRecognizer::RunPageStagesGuarded(TPageStageContext& context, size_t first) {
  // A fault inside one page fails that page alone: the worker goes on with
  // the next one, the localiser page cleared of what the page left.
  // The stage runner has named the stage or step; the reason is kept here.
  try {
    RunPageStages(context, first);
    return;
  } catch (const CLocExc& fault) {
    m_failure = fault.GetText();
  } catch (const std::bad_alloc&) {
    m_failure = "not enough memory";
  } catch (const std::exception& fault) {
    m_failure = fault.what();
  }
  context.result = EPageResult::kFailed;
  context.page.locPage->SetEngine(nullptr);
  context.page.locPage->ClearPage();
}
