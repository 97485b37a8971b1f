// A byte vector whose growth leaves the new bytes without a value, for
// buffers that are each written before they are read: a short run then
// touches only the pages it fills, not all of a block made for long ones.
#pragma once

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace quillpage {

template <typename T>
struct UnsetElements : std::allocator<T> {
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};

using UnsetBytes = std::vector<char, UnsetElements<char>>;

}  // namespace quillpage
