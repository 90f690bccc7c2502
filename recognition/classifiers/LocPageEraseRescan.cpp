// The erase and rescan of a page: what the steps so far explained is taken
// off the page recogniser's own bitmap, an unerased copy is kept for the
// passes that must see everything, and the run-length page is rebuilt from
// the rest, so that the later steps and the nets see only unexplained ink.
// The accidentals are looked for once more on the cleaned page.

#include <span>

#include "images/library/ImageRec.h"
#include "recognition/classifiers/Morvane.h"
#include "recognition/classifiers/PageImages.h"
#include "recognition/page/PageBitmap.h"
#include "recognition/symbols/LocPage.h"

namespace {

// The page's bitmap as the mask binds it: one bit a pixel, with a size.
bool IsErasablePage(const TBitmapInfoHeader* header) {
  return header && header->biBitCount == 1 && header->biWidth > 0 && header->biHeight > 0 &&
         header->biWidth <= kMaxPageExtent && header->biHeight <= kMaxPageExtent;
}

// The engine's page image made again from the erased bitmap.
void GiveErasedImage(const CLocPageMask& mask, morvane::Morvane& engine) {
  TPageBitmap page;
  if (!DescribePageBitmap(mask.GetWidth(), mask.GetRows(), mask.GetStride(), page)) return;
  const std::span<const uint8_t> bits(mask.GetPixels(), page.size);
  // The engine's page image lends its memory when nothing else holds it (the
  // engine's own and this copy): a page-sized image taken afresh is filled by
  // the kernel a page at a time.
  morvane::ImagePtr room = engine.GetPageImage();
  if (room.use_count() != 2) room.reset();
  if (morvane::ImagePtr image = PageBitmapToImage(page, bits, std::move(room))) engine.SetPageImage(std::move(image));
}

}  // namespace

void CLocPage::EraseManagerItems(CLocPageMask& mask) {
  for (CLocMgr* manager : {static_cast<CLocMgr*>(&trash), static_cast<CLocMgr*>(&guitar),
                           static_cast<CLocMgr*>(&text)}) {
    manager->EraseFromMask(mask);
  }
  beams.EraseBeamsFromMask(&mask);
  // Guitar chords, jumps, multi-measure rests, grace notes, ossias, measure
  // repeats, fingerings, long pedals and the extreme dynamics stay: the
  // later steps still read them on the page.
  for (CLocMgr* manager :
       {static_cast<CLocMgr*>(&clefs), static_cast<CLocMgr*>(&keySigns), static_cast<CLocMgr*>(&timeSigns),
        static_cast<CLocMgr*>(&barlines), static_cast<CLocMgr*>(&rests), static_cast<CLocMgr*>(&trills),
        static_cast<CLocMgr*>(&pedalPed), static_cast<CLocMgr*>(&pedalStar), static_cast<CLocMgr*>(&dynamicPP),
        static_cast<CLocMgr*>(&dynamicP), static_cast<CLocMgr*>(&dynamicMP), static_cast<CLocMgr*>(&dynamicFP),
        static_cast<CLocMgr*>(&dynamicMF), static_cast<CLocMgr*>(&dynamicF), static_cast<CLocMgr*>(&dynamicFF),
        static_cast<CLocMgr*>(&dynamicSF), static_cast<CLocMgr*>(&dynamicSFZ)}) {
    manager->EraseFromMask(mask);
  }
}

void CLocPage::EraseAndRescan(TBitmapInfoHeader** record, const TStaveTable& table, morvane::Morvane* imageHolder) {
  // Without a one-bit page there is nothing to erase from.
  if (!record || !IsErasablePage(*record)) return;
  m_mask.Prepare(record, table, 3);
  SetSavedMask(m_mask.CopyBitmap());
  m_mask.SetEraseMode(1);
  EraseStems(m_mask, 0);
  EraseManagerItems(m_mask);
  // The nets' image is taken before the line cores come back and before the
  // rescan's accidentals go.
  if (imageHolder) GiveErasedImage(m_mask, *imageHolder);
  m_mask.PaintZones();
  // A failed rebuild was already reported where it failed; the page goes on.
  m_mask.RebuildRunLengthPage();
  if (FindAccidentalsAll() < 1) return;
  DropDuplicateAccidentalsAll();
  EraseStems(m_mask, 1);
  m_mask.PaintZones();
  m_mask.RebuildRunLengthPage();
}
