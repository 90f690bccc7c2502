#include "recognition/pipeline/PageRecognizer.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <new>

#include "images/library/ImageRec.h"
#include "recognition/page/RleRect.h"
#include "recognition/page/StaveTable.h"
#include "recognition/pipeline/PageMemory.h"
#include "recognition/pipeline/PageRun.h"
#include "recognition/page/RecogJob.h"
#include "recognition/pipeline/RecogThread.h"
#include "recognition/emission/ScoreCursor.h"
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

CScoreCursor* CPageRecognizer::GetPageBuilder() const { return m_owner ? m_owner->GetPageBuilder() : nullptr; }

void CPageRecognizer::SetResolution(int32_t xPixelsPerMetre, int32_t yPixelsPerMetre) {
  const TPageLengths lengths = PageLengthsFromResolution(xPixelsPerMetre, yPixelsPerMetre);
  m_page->dpi = lengths.dpi;
  m_page->unit = lengths.unit;
  m_page->sixth = lengths.sixth;
}

EPageResult CPageRecognizer::RecognizePage(TRecogJob& job, CJobProgress progress) {
  CPageRun run(*this);
  std::span<const uint8_t> bits;
  TPageSetup setup;
  if (!BeginPage(job, bits, setup)) return EPageResult::kFailed;
  TPageStageContext context{*this, job, run.State(), bits, progress, setup, GetPageBuilder()};
  RunPageStagesGuarded(context);
  return EndPage(context);
}

bool CPageRecognizer::BeginPage(TRecogJob& job, std::span<const uint8_t>& bits, TPageSetup& setup) {
  job.failure = kJobFailed;
  const TBitmapInfoHeader* header = job.pageHeader;
  if (m_owner) m_owner->SetPage(job.pageHeader, job.greyRecord);
  m_stageTimes.clear();
  m_failedStep = {};
  m_failure.clear();
  SetResolution(header ? header->biXPelsPerMeter : 0, header ? header->biYPelsPerMeter : 0);
  if (!DescribeHeaderPage(header, m_page->bitmap, bits)) return false;
  m_page->job = &job;
  setup.InitLetter();
  setup.Width = m_page->bitmap.width * kLayoutUnitsPerInch / m_page->dpi;
  setup.Height = m_page->bitmap.height * kLayoutUnitsPerInch / m_page->dpi;
  m_page->angle = 0;
  return true;
}

EPageResult CPageRecognizer::EndPage(TPageStageContext& context) {
  if (context.pageSetUp) context.builder->FinishPage();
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
  m_page->locPage->SetEngine(nullptr);
  m_page->locPage->ClearPage();
}

void CPageRecognizer::HandOverBarlines(const TStaveTable& staves, const TBarlineTable& staveBarlines,
                                       const TBarlineTable& gapBarlines) {
  CLocMgrBarline& manager = m_page->locPage->GetBarlineManager();
  const int reach = 2 * m_page->unit;
  const int count = std::min<int>({staves.count, static_cast<int>(staveBarlines.size()),
                                   static_cast<int>(gapBarlines.size())});
  for (int j = 0; j < count; ++j) {
    const TBarlineRow& row = staveBarlines[static_cast<size_t>(j)];
    const TBarlineRow& gaps = gapBarlines[static_cast<size_t>(j)];
    for (int a = 1; a <= row.Last(); ++a) {
      const TBarlineEntry& barline = row.entries[a];
      manager.AddBarline(j, RECT{barline.x0, barline.y0, barline.x1, barline.y1}, 1, 1);
      // A gap piece may join each stave barline near it.
      for (int b = 1; b <= gaps.Last(); ++b) {
        const TBarlineEntry& piece = gaps.entries[b];
        if (piece.x0 > barline.x0 + reach) break;
        if (std::abs(piece.x0 - barline.x0) <= reach) manager.AddBarline(j, RECT{piece.x0, piece.y0, piece.x1, piece.y1}, 1, 1);
      }
    }
  }
}

bool CPageRecognizer::ClipRleRect(TRleRect& out, const TRleRect& in) const { return m_page->ClipRleRect(out, in); }

bool CPageRecognizer::InflateRleRect(TRleRect& rect, int dx, int dy) const {
  return m_page->InflateRleRect(rect, dx, dy);
}
