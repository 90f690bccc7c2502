#pragma once
// Casts between score objects decided by the tag every object carries. A class
// whose kind its tags tell apart gives `static bool classof(const CScoreObject*)`;
// the casts below then need no run-time type information and never hand out
// a pointer of the wrong class.
//
//   IsA<T>(p)     true when p is not null and of class T.
//   Cast<T>(p)    p as T, for callers that know the class; a null p stays null,
//                 any other object of another class is a programming error.
//   DynCast<T>(p) p as T, or null when p is null or of another class.
//   DynCastOwned<T>(u) the owning pointer u as T; an object of another class
//                 is deleted and null comes back.

#include <cassert>
#include <memory>
#include <type_traits>

#include "score/model/ScoreObject.h"

template <class T>
concept TagClassified = requires(const CScoreObject* object) {
  { T::classof(object) } -> std::same_as<bool>;
};

namespace tag_cast_detail {
// T with the constness of From.
template <class T, class From>
using Target = std::conditional_t<std::is_const_v<From>, const T, T>;
}  // namespace tag_cast_detail

template <TagClassified T, class From>
  requires std::is_base_of_v<CScoreObject, std::remove_const_t<From>>
bool IsA(From* object) {
  return object != nullptr && T::classof(object);
}

template <TagClassified T, class From>
  requires std::is_base_of_v<CScoreObject, std::remove_const_t<From>>
tag_cast_detail::Target<T, From>* Cast(From* object) {
  assert(object == nullptr || T::classof(object));
  return static_cast<tag_cast_detail::Target<T, From>*>(object);
}

template <TagClassified T, class From>
  requires std::is_base_of_v<CScoreObject, std::remove_const_t<From>>
tag_cast_detail::Target<T, From>* DynCast(From* object) {
  return IsA<T>(object) ? static_cast<tag_cast_detail::Target<T, From>*>(object) : nullptr;
}

// Classes without a tag test of their own (the bases of several tags) are
// told apart by run-time type information.
template <class T, class From>
  requires std::is_base_of_v<CScoreObject, From>
std::unique_ptr<T> DynCastOwned(std::unique_ptr<From> object) {
  T* cast = nullptr;
  if constexpr (TagClassified<T>) {
    cast = DynCast<T>(object.get());
  } else {
    cast = dynamic_cast<T*>(object.get());
  }
  if (!cast) return nullptr;
  // The cast pointer owns the object now.
  (void)object.release();
  return std::unique_ptr<T>(cast);
}
