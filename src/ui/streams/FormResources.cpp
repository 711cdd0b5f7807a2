#include "ui/streams/FormResources.h"

#include "rtl/SysUtils.h"

namespace vx {

namespace {

TMemoryFormResources& EmptySource() {
  static TMemoryFormResources empty;
  return empty;
}

TFormResources*& Current() {
  static TFormResources* current = nullptr;
  return current;
}

}  // namespace

void TMemoryFormResources::Add(std::u16string_view ClassName, std::vector<uint8_t> Data) {
  Streams_[UpperCase(ClassName)] = std::move(Data);
}

bool TMemoryFormResources::Find(std::u16string_view ClassName,
                                std::span<const uint8_t>& Data) const {
  auto it = Streams_.find(UpperCase(ClassName));
  if (it == Streams_.end()) return false;
  Data = it->second;
  return true;
}

TFormResources* SetFormResources(TFormResources* Source) {
  TFormResources* previous = Current();
  Current() = Source;
  return previous;
}

TFormResources& CurrentFormResources() {
  return Current() ? *Current() : static_cast<TFormResources&>(EmptySource());
}

}  // namespace vx
