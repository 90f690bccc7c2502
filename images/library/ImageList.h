#pragma once
// A page list: the records of a multi-page file, owned by the list.

#include <cstdint>
#include <memory>

struct TImageRec;
struct TImageRecDeleter;

struct TImageList {
  int32_t count;
  int32_t capacity;
  TImageRec** items;
};

constexpr int kImageListGrowth = 128;

// An empty list, or null.
TImageList* ImageListNew();
// Appends a shallow copy of the record: the list's copy now owns the pixel
// block. Returns 0, or -1 when memory runs out (the block then stays with the
// caller's record).
[[nodiscard]] int ImageListAdd(TImageList* list, const TImageRec* record);
// Appends the record itself: the list owns it from now on. Returns 0, -4 for
// a null list or record, or -1 when memory runs out; a record the list does
// not take is freed with its block.
[[nodiscard]] int ImageListTake(TImageList* list, std::unique_ptr<TImageRec, TImageRecDeleter> record);
// Callers stay below count (checked only in debug builds).
TImageRec* ImageListGet(const TImageList* list, int index);
// 0, or -1 when memory runs out (the list is unchanged then).
[[nodiscard]] int ImageListGrow(TImageList* list, int capacity);
// Frees every record with its block, the array and the list; null is allowed.
void ImageListFree(TImageList* list);

// The owner of a list made by ImageListNew or answered by a file reader.
struct TImageListDeleter {
  void operator()(TImageList* list) const { ImageListFree(list); }
};
using TImageListPtr = std::unique_ptr<TImageList, TImageListDeleter>;
