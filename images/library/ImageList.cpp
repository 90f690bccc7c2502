/*
 * Keeps a growing array of record pointers that the list owns. ImageListAdd and ImageListTake both
 * enlarge the array through ImageListGrow when it is full; the first stores a new record sharing
 * the caller's pixel block, the second stores the caller's record itself. ImageListFree then frees
 * each record with its block.
 */
#include "images/library/ImageList.h"

#include <cassert>
#include <cstdlib>

#include "images/library/ImageRec.h"
#include "images/library/ImageReport.h"

TImageList* ImageListNew() { return static_cast<TImageList*>(std::calloc(1, sizeof(TImageList))); }

int ImageListGrow(TImageList* list, int capacity) {
  // Shrinking below count would lose records the list owns.
  if (!list || capacity < list->count) return kImageErrBadArgument;
  if (capacity == 0) {
    std::free(list->items);
    list->items = nullptr;
    list->capacity = 0;
    return kImageOk;
  }
  // Kept apart from items because a failed realloc leaves the old array valid and still owned by
  // the list.
  void* grown = std::realloc(list->items, sizeof(TImageRec*) * static_cast<size_t>(capacity));
  if (!grown) return kImageErrGeneral;
  list->items = static_cast<TImageRec**>(grown);
  list->capacity = capacity;
  return kImageOk;
}

int ImageListAdd(TImageList* list, const TImageRec* record) {
  if (!list || !record) return kImageErrBadArgument;
  if (list->count == list->capacity && ImageListGrow(list, list->capacity + kImageListGrowth) != kImageOk) {
    ReportError("AddImage", "Out of memory");
    return kImageErrGeneral;
  }
  TImageRec* item = ImageNew();
  if (!item) {
    ReportError("PutInShell", "Out of memory");
    return kImageErrGeneral;
  }
  *item = *record;
  // Both records now point at one block, so the caller must free only its record and not the
  // block.
  list->items[list->count++] = item;
  return kImageOk;
}

int ImageListTake(TImageList* list, TImageRecPtr record) {
  if (!list || !record) return kImageErrBadArgument;
  if (list->count == list->capacity && ImageListGrow(list, list->capacity + kImageListGrowth) != kImageOk) {
    ReportError("AddImage", "Out of memory");
    return kImageErrGeneral;
  }
  // Released only once there is room; on the earlier returns the unique_ptr frees the record.
  list->items[list->count++] = record.release();
  return kImageOk;
}

TImageRec* ImageListGet(const TImageList* list, int index) {
  assert(list && index >= 0 && index < list->count);
  return list->items[index];
}

void ImageListFree(TImageList* list) {
  if (!list) return;
  for (int i = 0; i < list->count; ++i) ImageFree(list->items[i]);
  std::free(list->items);
  std::free(list);
}
