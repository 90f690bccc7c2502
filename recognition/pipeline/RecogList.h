#pragma once
// The pages of one recognition run, in the order in which they become pages of
// the new score. An item names one page of one image file and carries its
// images once loaded; a group item heads the pages that form one score part
// and holds no images.

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "images/gear/Gear.h"

class CRecogList;

// Recognition holds about two bytes of working data a pixel besides the page:
// a larger page is refused before its work begins. An A4 page scanned at 1200
// dpi has 139 million pixels and an A3 page at 600 dpi 70 million.
constexpr int64_t kMaxRecognisedPagePixels = 150000000;

class CRecogItem {
 public:
  // A group item has page number 0 and owns its group list.
  CRecogItem(std::string path, int32_t pageNumber, std::unique_ptr<CRecogList> groupList = nullptr);
  CRecogItem(const CRecogItem&) = delete;
  CRecogItem& operator=(const CRecogItem&) = delete;
  virtual ~CRecogItem();

  // Both working images hold a page.
  bool IsLoaded() const;
  // Reads the page into the loader image and, with prepare, makes both working
  // images from it. An item already loaded is not read again. False, with the
  // reason in GetLoadFailure, for a page that cannot be read or is larger
  // than is recognised.
  [[nodiscard]] bool LoadImages(bool prepare);
  const std::string& GetLoadFailure() const { return m_loadFailure; }
  // Reads the page for its size and resolution, then lets its pixels go, so
  // that a list of many pages holds only the pages being recognised; the
  // recognition loads each page again when it takes it. False, with the
  // reason, as Load.
  [[nodiscard]] bool Measure();
  // A page whose Load or Measure failed: recognition passes it by.
  bool HasFailed() const { return !m_loadFailure.empty(); }
  // The size and resolution of the page as last read; all 0 before.
  struct TPageMeasure {
    int32_t width = 0;
    int32_t height = 0;
    int32_t xPixelsPerMetre = 0;
    int32_t yPixelsPerMetre = 0;
  };
  const TPageMeasure& GetMeasure() const { return m_measure; }
  // Makes the bilevel and grey working images from the loader image, which is
  // empty afterwards. False for a depth other than 1 or 8 (after colour pages
  // became grey) or a failed conversion.
  bool PrepareImages();

  const std::string& GetPath() const { return m_path; }
  int32_t GetPageNumber() const { return m_pageNumber; }
  CRecogList* GetGroupList() const { return m_groupList.get(); }
  CGear& GetLoaderImage() { return m_loaderImage; }
  CGear& GetBilevelImage() { return m_bilevelImage; }
  const CGear& GetBilevelImage() const { return m_bilevelImage; }
  CGear& GetGreyImage() { return m_greyImage; }
  // The grey image was made from the bilevel page, not read from the file.
  bool IsGreyFromBilevel() const { return m_greyFromBilevel; }

 private:
  // The loader's record moves into the target without copying.
  void TakeLoaderImage(CGear& target);

  std::string m_path;
  CGear m_loaderImage;
  CGear m_bilevelImage;
  CGear m_greyImage;
  int32_t m_pageNumber;
  bool m_greyFromBilevel = false;
  std::string m_loadFailure;
  TPageMeasure m_measure;
  std::unique_ptr<CRecogList> m_groupList;
};

// The list owns its items. Its cursor is one shared position: the dialog walks
// it with GetFirst and GetNext, a recognition run resets it once and then only
// takes GetNext.
class CRecogList {
 public:
  CRecogList() = default;
  CRecogList(const CRecogList&) = delete;
  CRecogList& operator=(const CRecogList&) = delete;
  virtual ~CRecogList();

  // Deletes every item, from the tail; the cursor is cleared.
  void DeleteAll();
  CRecogItem* AddTail(std::unique_ptr<CRecogItem> item);
  // Hands the tail item to the caller; null for an empty list. The cursor is
  // cleared, since it may stand on that item.
  std::unique_ptr<CRecogItem> RemoveTail();
  size_t GetCount() const { return m_items.size(); }
  bool IsEmpty() const { return m_items.empty(); }

  // Always true.
  bool ResetCursor();
  CRecogItem* GetFirst();
  // Null at the end of the list.
  CRecogItem* GetNext();

  // In inches; the recognition set-up raises them to the largest page.
  double GetLargestPageWidth() const { return m_largestPageWidth; }
  double GetLargestPageHeight() const { return m_largestPageHeight; }
  void SetLargestPageSize(double width, double height) {
    m_largestPageWidth = width;
    m_largestPageHeight = height;
  }
  // Raises the largest page size to a loaded page's size in inches, when both
  // its resolutions lie within 200 to 1200 dpi (other pages are taken to carry
  // a wrong one).
  void WidenLargestPage(const CRecogItem& item);

 private:
  using Items = std::list<CRecogItem*>;

  void ClearCursor();

  Items m_items;
  double m_largestPageWidth = 0.0;
  double m_largestPageHeight = 0.0;
  Items::iterator m_next = m_items.end();
  Items::iterator m_current = m_items.end();
};
