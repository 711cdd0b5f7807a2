#include "ui/streams/FormStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "res/LaStrings.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"

namespace vx {

namespace {

constexpr uint8_t kSignature[4] = {'T', 'P', 'F', '0'};

[[noreturn]] void ReadError(int Id) {
  throw EReadError(LoadResString(Id));
}

class TReader {
 public:
  explicit TReader(std::span<const uint8_t> Data) : Data_(Data), Budget_(Budget(Data.size())) {}

  bool AtEnd() const { return Pos_ >= Data_.size(); }

  uint8_t Byte() {
    Need(1);
    return Data_[Pos_++];
  }
  uint8_t PeekByte() {
    Need(1);
    return Data_[Pos_];
  }
  // The next value's type: every type byte is read with its high bit cleared, end markers
  // of lists and collections included.
  uint8_t PeekType() { return PeekByte() & 0x7F; }
  // Little-endian integer of N bytes.
  uint64_t Unsigned(size_t N) {
    Need(N);
    uint64_t v = 0;
    for (size_t i = 0; i < N; ++i) v |= uint64_t(Data_[Pos_ + i]) << (8 * i);
    Pos_ += N;
    return v;
  }
  std::string Bytes(size_t N) {
    Need(N);
    Charge(N);
    std::string s(reinterpret_cast<const char*>(Data_.data() + Pos_), N);
    Pos_ += N;
    return s;
  }
  std::string ShortStr() { return Bytes(Byte()); }
  // A 32-bit length; negative or beyond the data is a read error before anything is
  // allocated.
  size_t Length(size_t UnitSize) {
    const auto n = static_cast<int32_t>(Unsigned(4));
    if (n < 0) ReadError(res::SStreamReadError);
    Need(static_cast<size_t>(n) * UnitSize);
    return static_cast<size_t>(n);
  }

  // Appends Item to Out, growing Out by doubling; the growth is charged before it is made.
  template <class T>
  void Append(std::vector<T>& Out, T&& Item) {
    if (Out.size() >= kMaxFormListLength) ReadError(res::SStreamTooLarge);
    if (Out.size() == Out.capacity()) {
      const size_t grown = std::max<size_t>(4, 2 * Out.capacity());
      Charge((grown - Out.capacity()) * sizeof(T));
      Out.reserve(grown);
    }
    Out.push_back(std::move(Item));
  }

  TFormValue Value(int Depth);
  void Properties(std::vector<TFormProperty>& Out, int Depth);
  TFormObject Record(int Depth);

 private:
  void Need(size_t N) const {
    if (N > Data_.size() - Pos_) ReadError(res::SStreamReadError);
  }
  static void CheckDepth(int Depth) {
    if (Depth > kMaxFormNesting) ReadError(res::SStreamTooDeep);
  }
  // What a stream of Size bytes may take; no more than the address space on 32-bit.
  static size_t Budget(size_t Size) {
    constexpr size_t kMax = std::numeric_limits<size_t>::max();
    if (Size > (kMax - kFormMemoryReserve) / kFormMemoryPerByte) return kMax;
    return Size * kFormMemoryPerByte + kFormMemoryReserve;
  }
  // Counts Bytes more of memory held by what is read; beyond the budget the stream is
  // refused, before the memory is taken.
  void Charge(size_t Bytes) {
    if (Bytes > Budget_ - Used_) ReadError(res::SStreamTooLarge);
    Used_ += Bytes;
  }

  std::span<const uint8_t> Data_;
  size_t Pos_ = 0;
  const size_t Budget_;
  size_t Used_ = 0;
};

TFormValue TReader::Value(int Depth) {
  CheckDepth(Depth);
  TFormValue v;
  const uint8_t type = Byte() & 0x7F;
  if (type > kMaxFormValueType) ReadError(res::SUnknownValueType);
  v.Type = static_cast<TFormValueType>(type);
  switch (v.Type) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
      break;
    case vaList:
      while (PeekType() != vaNull) Append(v.List, Value(Depth + 1));
      Byte();
      break;
    case vaInt8:
      v.Int = static_cast<int8_t>(Unsigned(1));
      break;
    case vaInt16:
      v.Int = static_cast<int16_t>(Unsigned(2));
      break;
    case vaInt32:
      v.Int = static_cast<int32_t>(Unsigned(4));
      break;
    case vaInt64:
    case vaCurrency:
      v.Int = static_cast<int64_t>(Unsigned(8));
      break;
    case vaExtended:
      v.Bytes = Bytes(10);
      break;
    case vaSingle:
      v.Bytes = Bytes(4);
      break;
    case vaDate:
    case vaDouble:
      v.Bytes = Bytes(8);
      break;
    case vaString:
    case vaIdent:
      v.Bytes = ShortStr();
      break;
    case vaBinary:
    case vaLString:
    case vaUTF8String:
      v.Bytes = Bytes(Length(1));
      break;
    case vaWString: {
      const size_t n = Length(2);
      Charge(2 * n);
      v.Wide.resize(n);
      for (size_t i = 0; i < n; ++i) v.Wide[i] = static_cast<char16_t>(Unsigned(2));
      break;
    }
    case vaSet:
      for (std::string name = ShortStr(); !name.empty(); name = ShortStr())
        Append(v.Set, std::move(name));
      break;
    case vaCollection:
      while (PeekType() != vaNull) {
        TFormCollectionItem item;
        const uint8_t next = PeekType();
        if (next == vaInt8 || next == vaInt16 || next == vaInt32) {
          item.HasOrder = true;
          item.Order = Value(Depth + 1);
        }
        if ((Byte() & 0x7F) != vaList) ReadError(res::SInvalidStreamFormat);
        Properties(item.Properties, Depth + 1);
        Append(v.Items, std::move(item));
      }
      Byte();
      break;
  }
  return v;
}

void TReader::Properties(std::vector<TFormProperty>& Out, int Depth) {
  CheckDepth(Depth);
  while (PeekByte() != 0) {
    TFormProperty p;
    p.Path = ShortStr();
    p.Value = Value(Depth + 1);
    Append(Out, std::move(p));
  }
  Byte();
}

TFormObject TReader::Record(int Depth) {
  CheckDepth(Depth);
  TFormObject r;
  if ((PeekByte() & 0xF0) == 0xF0) {
    r.HasPrefix = true;
    r.Flags = Byte() & 0x0F;
    if (r.Flags & ffChildPos) {
      r.ChildPos = Value(Depth + 1);
      if (!r.ChildPos.IsInteger()) ReadError(res::SInvalidStreamFormat);
    }
  }
  r.ClassName = ShortStr();
  r.Name = ShortStr();
  Properties(r.Properties, Depth);
  while (PeekByte() != 0) Append(r.Children, Record(Depth + 1));
  Byte();
  return r;
}

class TWriter {
 public:
  void Byte(uint8_t b) { Out.push_back(b); }
  void Unsigned(uint64_t v, size_t N) {
    for (size_t i = 0; i < N; ++i) Byte(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Raw(const std::string& s) { Out.insert(Out.end(), s.begin(), s.end()); }
  void ShortStr(const std::string& s) {
    if (s.size() > 255) throw EWriteError(u"Name too long for a form stream: " + FromUtf8(s));
    Byte(static_cast<uint8_t>(s.size()));
    Raw(s);
  }
  void Length(size_t n) {
    if (n > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
      throw EWriteError(u"Value too long for a form stream");
    Unsigned(n, 4);
  }
  void Value(const TFormValue& v);
  void Properties(const std::vector<TFormProperty>& Props) {
    for (const TFormProperty& p : Props) {
      ShortStr(p.Path);
      Value(p.Value);
    }
    Byte(0);
  }
  void Record(const TFormObject& r);

  std::vector<uint8_t> Out;
};

void TWriter::Value(const TFormValue& v) {
  Byte(v.Type);
  switch (v.Type) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil:
      break;
    case vaList:
      for (const TFormValue& e : v.List) Value(e);
      Byte(vaNull);
      break;
    case vaInt8:
      Unsigned(static_cast<uint64_t>(v.Int), 1);
      break;
    case vaInt16:
      Unsigned(static_cast<uint64_t>(v.Int), 2);
      break;
    case vaInt32:
      Unsigned(static_cast<uint64_t>(v.Int), 4);
      break;
    case vaInt64:
    case vaCurrency:
      Unsigned(static_cast<uint64_t>(v.Int), 8);
      break;
    case vaExtended:
    case vaSingle:
    case vaDate:
    case vaDouble: {
      const size_t size = v.Type == vaExtended ? 10 : v.Type == vaSingle ? 4 : 8;
      if (v.Bytes.size() != size) throw EWriteError(u"Float value of the wrong size");
      Raw(v.Bytes);
      break;
    }
    case vaString:
    case vaIdent:
      ShortStr(v.Bytes);
      break;
    case vaBinary:
    case vaLString:
    case vaUTF8String:
      Length(v.Bytes.size());
      Raw(v.Bytes);
      break;
    case vaWString:
      Length(v.Wide.size());
      for (char16_t c : v.Wide) Unsigned(c, 2);
      break;
    case vaSet:
      for (const std::string& name : v.Set) {
        if (name.empty()) throw EWriteError(u"Empty set element");
        ShortStr(name);
      }
      Byte(0);
      break;
    case vaCollection:
      for (const TFormCollectionItem& item : v.Items) {
        if (item.HasOrder) Value(item.Order);
        Byte(vaList);
        Properties(item.Properties);
      }
      Byte(vaNull);
      break;
  }
}

void TWriter::Record(const TFormObject& r) {
  if (r.HasPrefix || r.Flags != 0) {
    Byte(static_cast<uint8_t>(0xF0 | (r.Flags & 0x0F)));
    if (r.Flags & ffChildPos) Value(r.ChildPos);
  }
  ShortStr(r.ClassName);
  ShortStr(r.Name);
  Properties(r.Properties);
  for (const TFormObject& child : r.Children) Record(child);
  Byte(0);
}

}  // namespace

std::u16string TFormObject::ClassNameW() const {
  return FromUtf8(ClassName);
}
std::u16string TFormObject::NameW() const {
  return FromUtf8(Name);
}

bool IsFormStream(std::span<const uint8_t> Data) {
  return Data.size() >= 4 && std::memcmp(Data.data(), kSignature, 4) == 0;
}

TFormObject ReadFormStream(std::span<const uint8_t> Data) {
  if (!IsFormStream(Data)) ReadError(res::SInvalidStreamFormat);
  TReader reader(Data.subspan(4));
  return reader.Record(0);
}

std::vector<uint8_t> WriteFormStream(const TFormObject& Root) {
  TWriter writer;
  writer.Out.assign(kSignature, kSignature + 4);
  writer.Record(Root);
  return std::move(writer.Out);
}

std::string GraphicStreamData(std::string_view GraphicClass, std::string_view Bytes) {
  if (GraphicClass.size() > 255) throw EConvertError(u"graphic class name too long");
  std::string data(1, static_cast<char>(GraphicClass.size()));
  data += GraphicClass;
  data += Bytes;
  return data;
}

bool SplitGraphicStreamData(std::string_view Data, std::u16string& GraphicClass,
                            std::span<const uint8_t>& Bytes) {
  if (Data.empty()) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(Data.data());
  const size_t nameLength = bytes[0];
  if (1 + nameLength > Data.size()) return false;
  GraphicClass.clear();
  for (size_t i = 1; i <= nameLength; ++i) GraphicClass += static_cast<char16_t>(bytes[i]);
  Bytes = std::span<const uint8_t>(bytes + 1 + nameLength, Data.size() - 1 - nameLength);
  return true;
}

}  // namespace vx
