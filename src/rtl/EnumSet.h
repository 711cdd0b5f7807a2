// A set of the values of a small enumeration (at most 64 values), as option sets are.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace vx {

template <typename E>
class TEnumSet {
 public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> values) {
    for (E v : values) Bits_ |= Bit(v);
  }

  constexpr bool Contains(E v) const { return (Bits_ & Bit(v)) != 0; }
  constexpr bool Empty() const { return Bits_ == 0; }
  constexpr TEnumSet& Include(E v) {
    Bits_ |= Bit(v);
    return *this;
  }
  constexpr TEnumSet& Exclude(E v) {
    Bits_ &= ~Bit(v);
    return *this;
  }
  constexpr bool operator==(const TEnumSet&) const = default;

  // Bit n stands for the value n; the form streams and the property tables use this form.
  constexpr uint64_t Bits() const { return Bits_; }
  static constexpr TEnumSet FromBits(uint64_t Bits) {
    TEnumSet s;
    s.Bits_ = Bits;
    return s;
  }

 private:
  static constexpr uint64_t Bit(E v) { return uint64_t(1) << static_cast<unsigned>(v); }
  uint64_t Bits_ = 0;
};

}  // namespace vx
