#include "ui/model/PropAccess.h"

#include <cstring>

#include "res/LaStrings.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"

namespace vx {

namespace {

[[noreturn]] void RangeError() {
  throw ERangeError(LoadResString(res::SRangeError));
}

void CheckBounds(const TTypeInfo& Type, int64_t v) {
  if (Type.MinValue < Type.MaxValue) {
    if (v < Type.MinValue || v > Type.MaxValue) RangeError();
  } else {
    // Unsigned 32-bit bounds; a negative 32-bit value is its bit pattern ($FFFFFFF0).
    if (v < INT32_MIN || v > int64_t(UINT32_MAX)) RangeError();
    const auto u = static_cast<uint32_t>(v);
    if (u < static_cast<uint32_t>(Type.MinValue) || u > static_cast<uint32_t>(Type.MaxValue))
      RangeError();
  }
}

// "[a,b]" or "a,b" -> the set's bits.
int64_t SetFromText(const TTypeInfo& Type, std::u16string_view Text) {
  std::u16string s = Trim(Text);
  if (!s.empty() && s.front() == u'[') s.erase(0, 1);
  if (!s.empty() && s.back() == u']') s.pop_back();
  int64_t bits = 0;
  size_t start = 0;
  while (start <= s.size()) {
    size_t comma = s.find(u',', start);
    if (comma == std::u16string::npos) comma = s.size();
    const std::u16string name = Trim(std::u16string_view(s).substr(start, comma - start));
    if (!name.empty()) {
      const int v = Type.CompType ? Type.CompType->EnumValue(name) : -1;
      if (v < 0 || v > 63)
        throw EPropertyError(Format(LoadResString(res::SInvalidPropertyElement), {name}));
      bits |= int64_t(1) << v;
    }
    start = comma + 1;
  }
  return bits;
}

TValueType StringTypeOf(TTypeKind Kind) {
  switch (Kind) {
    case tkString:
    case tkLString:
      return vtAnsiString;
    case tkWString:
      return vtWideString;
    default:
      return vtUString;
  }
}

}  // namespace

TValue GetPropValue(const TObject& Obj, const TPropInfo& Prop) {
  const TTypeInfo& type = *Prop.Type;
  switch (type.Kind) {
    case tkInteger:
    case tkSet:
      return TValue::Integer(Prop.GetOrd(Obj));
    case tkEnumeration:
      return type.IsBoolean() ? TValue::Boolean(Prop.GetOrd(Obj) != 0)
                              : TValue::Integer(Prop.GetOrd(Obj));
    case tkChar:
    case tkWChar:
      return TValue::String(std::u16string(1, static_cast<char16_t>(Prop.GetOrd(Obj))),
                            type.Kind == tkChar ? vtAnsiString : vtUString);
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return TValue::String(Prop.GetStr(Obj), StringTypeOf(type.Kind));
    case tkFloat:
      return TValue::Float(Prop.GetFloat(Obj));
    case tkInt64:
      return TValue::Int64(Prop.GetOrd(Obj));
    case tkClass:
      return TValue::Int64(static_cast<int64_t>(reinterpret_cast<uintptr_t>(Prop.GetObj(Obj))));
    case tkMethod:
      return TValue::String(std::u16string(type.Name));
    default:
      return TValue();
  }
}

void SetPropValue(TObject& Obj, const TPropInfo& Prop, const TValue& Value) {
  const TTypeInfo& type = *Prop.Type;
  switch (type.Kind) {
    case tkInteger: {
      const int64_t v = Value.AsInt64();
      CheckBounds(type, v);
      Prop.SetOrd(Obj, v);
      break;
    }
    case tkChar:
    case tkWChar: {
      int64_t v;
      if (Value.IsString()) {
        if (Value.Str().size() != 1) RangeError();
        v = Value.Str()[0];
      } else {
        v = Value.AsInt64();
      }
      CheckBounds(type, v);
      Prop.SetOrd(Obj, v);
      break;
    }
    case tkEnumeration: {
      int64_t v;
      if (Value.IsString()) {
        v = type.EnumValue(Value.Str());
        if (v < 0)
          throw EPropertyError(Format(LoadResString(res::SInvalidPropertyElement), {Value.Str()}));
      } else {
        v = Value.AsInt64();
        CheckBounds(type, v);
      }
      Prop.SetOrd(Obj, v);
      break;
    }
    case tkFloat:
      Prop.SetFloat(Obj, Value.AsFloat());
      break;
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      Prop.SetStr(Obj, Value.AsString());
      break;
    case tkSet:
      Prop.SetOrd(Obj, Value.IsString() ? SetFromText(type, Value.Str()) : Value.AsInt64());
      break;
    case tkInt64: {
      const int64_t v = Value.AsInt64();
      if (v < type.MinValue || v > type.MaxValue) RangeError();
      Prop.SetOrd(Obj, v);
      break;
    }
    default:
      break;  // classes, methods, arrays, records and interfaces are not written
  }
}

TValue StreamValue(const TFormValue& Value, const TTypeInfo* Type) {
  switch (Value.Type) {
    case vaInt8:
    case vaInt16:
    case vaInt32:
      return TValue::Integer(Value.Int);
    case vaExtended:
    case vaSingle:
    case vaDouble:
      return TValue::Float(Value.AsFloat());
    case vaString:
    case vaLString:
      return TValue::String(Value.AsText());
    case vaWString:
    case vaUTF8String:
      return TValue::String(Value.AsText(), vtWideString);
    case vaIdent: {
      if (!Type) return TValue();
      const std::u16string name = Value.AsText();
      int32_t mapped;
      if (Type->Kind == tkInteger && Type->IdentToInt(name, mapped)) return TValue::Integer(mapped);
      if (Type->Kind == tkEnumeration) {
        const int v = Type->EnumValue(name);
        if (v >= 0) return Type->IsBoolean() ? TValue::Boolean(v != 0) : TValue::Integer(v);
      }
      return TValue();
    }
    case vaFalse:
      return TValue::Boolean(false);
    case vaTrue:
      return TValue::Boolean(true);
    case vaBinary: {
      // The bytes as 8-bit text, one character each.
      std::u16string s(Value.Bytes.size(), u'\0');
      for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint8_t>(Value.Bytes[i]);
      return TValue::String(std::move(s), vtAnsiString);
    }
    case vaCurrency:
      return TValue::Currency(Value.Int);
    default:
      return TValue();
  }
}

bool ResolvePropPath(TObject& Obj, std::u16string_view Path, TPropPath& Result) {
  Result = TPropPath{&Obj, GetPropInfo(Obj, Path), {}};
  if (Result.Info || Path.find(u'.') == std::u16string_view::npos) return true;
  TObject* target = &Obj;
  size_t start = 0;
  for (size_t dot = Path.find(u'.'); dot != std::u16string_view::npos;
       start = dot + 1, dot = Path.find(u'.', start)) {
    const std::u16string_view part = Path.substr(start, dot - start);
    const TPropInfo* info = GetPropInfo(*target, part);
    if (!info) throw EPropertyError(Format(LoadResString(res::SUnknownProperty), {part}));
    if (info->Kind() != tkClass || !info->GetObj) return false;
    target = info->GetObj(*target);
    if (!target) return false;
  }
  Result.Target = target;
  Result.LastPart = std::u16string(Path.substr(start));
  Result.Info = GetPropInfo(*target, Result.LastPart);
  return true;
}

}  // namespace vx
