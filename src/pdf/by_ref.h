#pragma once

#include <concepts>
#include <type_traits>
#include <utility>

namespace pdf {

// An argument that the writer may replace, passed as the document layouts pass it: a caller's
// variable receives the replaced value (an X of 0 becomes the current x, an empty font name the
// current font), while a plain value or an expression is taken as it stands, so that
// `PDFTextOut(text, 2, 3)` and `PDFTextOut(text, x, y)` both read naturally.
template <class T>
class ByRef {
public:
  ByRef() : target_(&copy_) {}
  ByRef(T& variable) : target_(&variable) {}
  ByRef(const T& value) : copy_(value), target_(&copy_) {}
  template <class U>
    requires(std::convertible_to<U, T> && !std::same_as<std::remove_cvref_t<U>, T>)
  ByRef(U&& value) : copy_(std::forward<U>(value)), target_(&copy_)
  {
  }
  // Bound to a variable or to its own copy: never copied or moved.
  ByRef(const ByRef&) = delete;
  ByRef& operator=(const ByRef&) = delete;

  T& operator*() const { return *target_; }
  T* operator->() const { return target_; }

private:
  T copy_{};
  T* target_;
};

} // namespace pdf
