// Gives a variable a value for the life of a scope and its earlier value back however the
// scope ends (a flag that says "this is running", say).
#pragma once

#include <utility>

namespace vx {

template <class T>
class TValueScope {
 public:
  TValueScope(T& Variable, T Value)
      : Variable_(Variable), Saved_(std::exchange(Variable, std::move(Value))) {}
  ~TValueScope() { Variable_ = std::move(Saved_); }
  TValueScope(const TValueScope&) = delete;
  TValueScope& operator=(const TValueScope&) = delete;

 private:
  T& Variable_;
  T Saved_;
};

}  // namespace vx
