#include "recognition/pipeline/RecogList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <string>

#include "images/gear/GearHandle.h"
#include "images/library/ImageConvert.h"
#include "images/library/ImageFiles.h"
#include "images/library/ImageRec.h"
#include "images/library/PaperFlattening.h"
#include "platform/io/LoadResult.h"
#include "recognition/page/PageBitmap.h"
#include "recognition/pipeline/PageSpecks.h"

namespace {

constexpr double kMetresPerInch = 0.0254;

bool UsableDpi(long dpi) { return dpi >= 200 && dpi <= 1200; }

// A scanner's specks and pinholes taken out of the bilevel page before
// anything reads it.
void RemoveScanSpecks(const CGear& bilevel) {
  const TImageRec* image = bilevel.GetImage();
  if (!image || !image->header || !image->bits || image->header->biBitCount != 1) return;
  const TBitmapInfoHeader& header = *image->header;
  TPageBitmap page;
  // A clear bit is ink, as the page recogniser reads it.
  if (!DescribePageBitmap(header.biWidth, std::abs(header.biHeight), image->stride, page, 1)) return;
  const TPageLengths lengths = PageLengthsFromResolution(header.biXPelsPerMeter, header.biYPelsPerMeter);
  (void)RemovePageSpecks(page, std::span<uint8_t>(image->bits, page.size), LargestSpeckPixels(lengths.unit),
                         LargestHolePixels(lengths.unit));
}

// Why a page of this size is not recognised.
std::string TooManyPixels(int64_t width, int64_t height) {
  return "the page has " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than the " +
         std::to_string(kMaxRecognisedPagePixels / 1000000) + " million a page may have to be recognised";
}

// The grey level below which a pixel is ink: that of the darker of the
// automatic threshold's two classes. The threshold itself, offered to a
// user, lies 20 levels towards the paper so that a scan's faint print shows
// in a preview; the recogniser's measures are those of print cut at the
// middle of a stroke's edge, and the lean thickens every stroke: flats of a
// grey page then read as naturals.
int InkSplit(const TImageRec* grey) {
  constexpr int kPreviewLean = 20;
  return ImageAutoThreshold(grey) - kPreviewLean + 1;
}

}  // namespace

CRecogItem::CRecogItem(std::string path, int32_t pageNumber, std::unique_ptr<CRecogList> groupList)
    : m_path(std::move(path)), m_pageNumber(pageNumber), m_groupList(std::move(groupList)) {}

CRecogItem::~CRecogItem() {
  m_bilevelImage.FreeImages();
  m_greyImage.FreeImages();
  m_groupList.reset();
}

bool CRecogItem::IsLoaded() const { return m_bilevelImage.GetBits() && m_greyImage.GetBits(); }

bool CRecogItem::LoadImages(bool prepare) {
  if (IsLoaded()) return true;
  m_loaderImage.FreeImages();
  m_bilevelImage.FreeImages();
  m_greyImage.FreeImages();
  m_loadFailure.clear();
  // A page too large to recognise is refused from its header, before its
  // pixels are decoded: a few hundred kilobytes of a file can hold a page
  // of hundreds of megabytes.
  TImagePageInfo info;
  if (CheckImagePage(m_path.c_str(), m_pageNumber - 1, info, nullptr, nullptr).Ok() &&
      int64_t{info.width} * info.height > kMaxRecognisedPagePixels) {
    m_loadFailure = TooManyPixels(info.width, info.height);
    return false;
  }
  // A page that cannot be loaded leaves no pixels, which is what is checked.
  // A grey or colour page comes as stored: its levels make a better bilevel
  // page than one threshold for the whole page, and the classifiers read
  // them (PrepareImages). A depth the preparation cannot take is read again
  // bilevel, as the image library makes it.
  (void)m_loaderImage.LoadPageKeepingDepth(m_path.c_str(), m_pageNumber);
  const int depth = m_loaderImage.GetBits() ? m_loaderImage.GetSizeAndDepth(nullptr) : 0;
  if (depth != 0 && depth != 1 && depth != 8 && depth != 24 && depth != 32) {
    (void)m_loaderImage.LoadPage(m_path.c_str(), m_pageNumber, 0);
  }
  if (!m_loaderImage.GetBits()) {
    const TLoadResult& load = m_loaderImage.LastLoad();
    m_loadFailure = load.Ok() ? std::string("the page cannot be read") : LoadResultMessage(load);
    return false;
  }
  TGearSize size;
  (void)m_loaderImage.GetSizeAndDepth(&size);
  const TBitmapInfoHeader* header = m_loaderImage.GetHeader();
  m_measure = {size.cx, size.cy, header ? header->biXPelsPerMeter : 0, header ? header->biYPelsPerMeter : 0};
  if (int64_t{size.cx} * size.cy > kMaxRecognisedPagePixels) {
    m_loadFailure = TooManyPixels(size.cx, size.cy);
    m_loaderImage.FreeImages();
    return false;
  }
  if (prepare && !PrepareImages()) {
    m_loadFailure = "the page cannot be prepared for recognition";
    return false;
  }
  return true;
}

bool CRecogItem::Measure() {
  if (IsLoaded()) return true;
  const bool read = LoadImages(false);
  m_loaderImage.FreeImages();
  return read;
}

void CRecogItem::TakeLoaderImage(CGear& target) {
  target.TakeImage(m_loaderImage.GetHandle());
  m_loaderImage.FreeImages();
  m_loaderImage.RecalcRects();
}

bool CRecogItem::PrepareImages() {
  int depth = m_loaderImage.GetSizeAndDepth(nullptr);
  m_greyFromBilevel = depth == 1;
  if (depth > 8) {
    if (GearImageToGrey(m_loaderImage.GetHandle()) != 0) return false;
    depth = 8;
  }
  if (depth == 1) {
    TakeLoaderImage(m_bilevelImage);
    RemoveScanSpecks(m_bilevelImage);
    m_greyImage.CopyFrom(m_bilevelImage);
    // Set bits (paper) become 0 and clear bits (ink) 255.
    if (GearImageToGrey(m_greyImage.GetHandle()) != 0) return false;
  } else if (depth == 8) {
    TakeLoaderImage(m_greyImage);
    // The paper made white first: a page darker at one edge (a scan's
    // shadow, a photograph) keeps its lines there and its paper white when
    // thresholded, and the classifiers read its grey as they read print.
    if (ImageFlattenPaper(m_greyImage.GetImage()) != kImageOk) return false;
    // Thresholded straight from the grey page: a page of a hundred million
    // pixels costs no second grey copy on the way.
    TImageRecPtr bilevel(ImageNew());
    if (!bilevel ||
        ImageThreshold(bilevel.get(), m_greyImage.GetImage(), InkSplit(m_greyImage.GetImage())) != kImageOk) {
      return false;
    }
    m_bilevelImage.TakeImage(&bilevel);
    if (GearNormalizeBilevel(m_bilevelImage.GetHandle(), nullptr) != kImageOk) return false;
    RemoveScanSpecks(m_bilevelImage);
  }
  return IsLoaded();
}

CRecogList::~CRecogList() { DeleteAll(); }

void CRecogList::DeleteAll() {
  ClearCursor();
  while (!m_items.empty()) {
    CRecogItem* item = m_items.back();
    m_items.pop_back();
    delete item;
  }
}

CRecogItem* CRecogList::AddTail(std::unique_ptr<CRecogItem> item) {
  if (!item) return nullptr;
  m_items.push_back(item.release());
  return m_items.back();
}

std::unique_ptr<CRecogItem> CRecogList::RemoveTail() {
  if (m_items.empty()) return nullptr;
  ClearCursor();
  std::unique_ptr<CRecogItem> item(m_items.back());
  m_items.pop_back();
  return item;
}

void CRecogList::WidenLargestPage(const CRecogItem& item) {
  // A page held in memory is measured as it lies; one let go after it was
  // read, by what was read.
  const TBitmapInfoHeader* header = item.GetBilevelImage().GetHeader();
  const CRecogItem::TPageMeasure page =
      header ? CRecogItem::TPageMeasure{header->biWidth, std::abs(header->biHeight), header->biXPelsPerMeter,
                                        header->biYPelsPerMeter}
             : item.GetMeasure();
  if (page.width <= 0 || page.height <= 0) return;
  const long xDpi = std::lround(page.xPixelsPerMetre * kMetresPerInch);
  const long yDpi = std::lround(page.yPixelsPerMetre * kMetresPerInch);
  if (!UsableDpi(xDpi) || !UsableDpi(yDpi)) return;
  m_largestPageWidth = std::max(m_largestPageWidth, page.width / static_cast<double>(xDpi));
  m_largestPageHeight = std::max(m_largestPageHeight, page.height / static_cast<double>(yDpi));
}

void CRecogList::ClearCursor() {
  m_next = m_items.end();
  m_current = m_items.end();
}

bool CRecogList::ResetCursor() {
  m_next = m_items.begin();
  m_current = m_items.begin();
  return true;
}

CRecogItem* CRecogList::GetFirst() {
  ResetCursor();
  if (m_items.empty()) return nullptr;
  ++m_next;
  return *m_current;
}

CRecogItem* CRecogList::GetNext() {
  m_current = m_next;
  if (m_current == m_items.end()) return nullptr;
  ++m_next;
  return *m_current;
}
