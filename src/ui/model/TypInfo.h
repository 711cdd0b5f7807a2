// Run-time type information of published properties: property kinds, type descriptions
// (bounds, enumeration names, identifier maps), property and published-method entries, and
// the class registry (class name -> factory, parent class, property table).
//
// Every class declares its published properties once, in a table next to the class (see
// the prop:: helpers below). The form loader, the translator and the form compiler all read
// that table, so they agree on what a property is called, what kind it has and how it is
// read and written.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "rtl/Classes.h"
#include "rtl/EnumSet.h"
#include "rtl/StringList.h"

namespace vx {

// A property that cannot take a value, or a misnamed one.
VX_DECLARE_EXCEPTION(EPropertyError, Exception);
// Raises EPropertyError "Invalid property value".
[[noreturn]] void RaiseInvalidPropertyValue();

// Numbered as the form streams and the translator's kind filter number them.
enum TTypeKind : uint8_t {
  tkUnknown = 0,
  tkInteger = 1,
  tkChar = 2,
  tkEnumeration = 3,
  tkFloat = 4,
  tkString = 5,
  tkSet = 6,
  tkClass = 7,
  tkMethod = 8,
  tkWChar = 9,
  tkLString = 10,
  tkWString = 11,
  tkVariant = 12,
  tkArray = 13,
  tkRecord = 14,
  tkInterface = 15,
  tkInt64 = 16,
  tkDynArray = 17,
  tkUString = 18,
};

// A set of kinds: bit n stands for kind n.
using TTypeKinds = uint32_t;
constexpr TTypeKinds KindBit(TTypeKind Kind) {
  return TTypeKinds(1) << Kind;
}
constexpr TTypeKinds tkStrings =
    KindBit(tkString) | KindBit(tkLString) | KindBit(tkWString) | KindBit(tkUString);

class TClassInfo;

// One entry of an identifier map: the name a form description uses for an integer value
// (clRed, crHandPoint).
struct TIdentMapEntry {
  int32_t Value;
  std::u16string_view Name;
};

struct TTypeInfo {
  std::u16string_view Name;
  TTypeKind Kind = tkUnknown;
  // Ordinal and 64-bit kinds. Signed bounds when MinValue < MaxValue; otherwise both are
  // read as unsigned 32-bit values (a Cardinal is 0..-1).
  int64_t MinValue = 0;
  int64_t MaxValue = 0;
  // Enumerations: the value names in order (value n is EnumNames[n]).
  std::span<const std::u16string_view> EnumNames = {};
  // Sets: the enumeration of their elements.
  const TTypeInfo* CompType = nullptr;
  // Integer types with named values.
  std::span<const TIdentMapEntry> Idents = {};
  // Classes: the class described. A function, so that two classes may name each other.
  const TClassInfo& (*ClassType)() = nullptr;

  bool IsBoolean() const { return Kind == tkEnumeration && Name == u"Boolean"; }
  // The enumeration value of that name (ASCII case ignored), or -1.
  int EnumValue(std::u16string_view Value) const;
  // The name of an enumeration value, or "" outside the enumeration.
  std::u16string EnumName(int64_t Value) const;
  // Looks a name up in the identifier map.
  bool IdentToInt(std::u16string_view Ident, int32_t& Value) const;
  bool IntToIdent(int32_t Value, std::u16string& Ident) const;
};

// The standard types.
extern const TTypeInfo kTypeInteger;   // Integer (32-bit signed)
extern const TTypeInfo kTypeCardinal;  // Cardinal (32-bit unsigned)
extern const TTypeInfo kTypeInt64;
extern const TTypeInfo kTypeBoolean;
extern const TTypeInfo kTypeChar;
extern const TTypeInfo kTypeWideChar;
extern const TTypeInfo kTypeDouble;
extern const TTypeInfo kTypeShortString;
extern const TTypeInfo kTypeAnsiString;
extern const TTypeInfo kTypeWideString;
extern const TTypeInfo kTypeString;  // Unicode string
extern const TTypeInfo kTypeNotifyEvent;

// A published property: its name, type and accessors. Which accessors are set follows the
// kind: ordinal kinds (integer, character, enumeration, set) and 64-bit integers use the
// Ord pair, floats the Float pair, strings the Str pair, classes the Obj pair (no setter:
// the object is owned and written through), methods the Method pair.
struct TPropInfo {
  std::u16string_view Name;
  const TTypeInfo* Type = nullptr;
  int64_t (*GetOrd)(const TObject&) = nullptr;
  void (*SetOrd)(TObject&, int64_t) = nullptr;
  double (*GetFloat)(const TObject&) = nullptr;
  void (*SetFloat)(TObject&, double) = nullptr;
  std::u16string (*GetStr)(const TObject&) = nullptr;
  void (*SetStr)(TObject&, std::u16string) = nullptr;
  TObject* (*GetObj)(const TObject&) = nullptr;
  void (*SetObj)(TObject&, TObject*) = nullptr;
  // Binds a handler made by TMethodInfo::Bind; an empty std::any detaches.
  void (*SetMethod)(TObject&, const std::any&) = nullptr;
  bool (*HasMethod)(const TObject&) = nullptr;

  TTypeKind Kind() const { return Type->Kind; }
};

// A handler a form class publishes for its components' events, found by name when a form
// stream binds an event.
struct TMethodInfo {
  std::u16string_view Name;
  const TTypeInfo* Type = nullptr;  // the event type the handler fits
  // Makes the event value (a std::function of the event type) calling the handler on Root.
  std::any (*Bind)(TObject& Root) = nullptr;
};

// A property that is streamed but not published (the strings of a string list): read from
// a stream value by the class itself.
struct TFormValue;
struct TDefinedProperty {
  std::u16string_view Name;
  void (*Read)(TObject& Target, const TFormValue& Value) = nullptr;
};

class TClassInfo {
 public:
  using TFactory = std::unique_ptr<TObject> (*)();

  TClassInfo(std::u16string Name, const TClassInfo* Parent, TFactory Factory,
             std::vector<TPropInfo> Props, std::vector<TMethodInfo> Methods = {},
             std::vector<TDefinedProperty> Defined = {});
  TClassInfo(const TClassInfo&) = delete;
  TClassInfo& operator=(const TClassInfo&) = delete;

  const std::u16string& Name() const { return Name_; }
  const TClassInfo* Parent() const { return Parent_; }
  bool InheritsFrom(const TClassInfo& Other) const;
  // A new object of this class, or nullptr for an abstract class.
  std::unique_ptr<TObject> Create() const { return Factory_ ? Factory_() : nullptr; }
  // Properties of this class only; PropertyCount/Property walk the whole chain, the
  // ancestors' first.
  std::span<const TPropInfo> OwnProperties() const { return Props_; }
  // The published property of that name in this class or an ancestor (ASCII case ignored).
  const TPropInfo* FindProperty(std::u16string_view Name) const;
  const TMethodInfo* FindMethod(std::u16string_view Name) const;
  const TDefinedProperty* FindDefined(std::u16string_view Name) const;
  // The class-kind type info describing this class.
  const TTypeInfo& TypeInfo() const { return TypeInfo_; }

 private:
  std::u16string Name_;
  const TClassInfo* Parent_;
  TFactory Factory_;
  std::vector<TPropInfo> Props_;
  std::vector<TMethodInfo> Methods_;
  std::vector<TDefinedProperty> Defined_;
  TTypeInfo TypeInfo_;
};

// The class registry. Classes a form stream may name are registered; a name is found with
// ASCII case ignored. Registering the same class again is harmless; another class of the
// same name raises EInvalidOperation.
void RegisterPublishedClass(const TClassInfo& Class);
const TClassInfo* FindClass(std::u16string_view Name);
// The registered class of an object: its own StaticClassInfo when it is a component, else
// the class registered for its exact C++ type; nullptr when neither.
const TClassInfo* ClassInfoOf(const TObject& Obj);
// Links a non-component C++ type to its class info (for types from other libraries, such
// as TStringList).
void RegisterTypeClass(const std::type_info& Type, const TClassInfo& Class);
// The property of that name of Obj's class, or nullptr.
const TPropInfo* GetPropInfo(const TObject& Obj, std::u16string_view Name);

template <class T>
const TClassInfo& StaticClassInfoOf() {
  return T::StaticClassInfo();
}
// The roots of the published classes, and the string list of the runtime library.
template <>
const TClassInfo& StaticClassInfoOf<TPersistent>();
template <>
const TClassInfo& StaticClassInfoOf<TStringList>();

// In the class body of a class with published properties. Leaves the access at private.
#define VX_PUBLISHED(TClass, TParent)               \
 public:                                            \
  using inherited = TParent;                        \
  static const ::vx::TClassInfo& StaticClassInfo(); \
  std::u16string ClassName() const override {       \
    return TClass::StaticClassInfo().Name();        \
  }                                                 \
                                                    \
 private:

// Components also answer their class info through a virtual call.
#define VX_COMPONENT(TClass, TParent)                  \
  VX_PUBLISHED(TClass, TParent)                        \
 public:                                               \
  const ::vx::TClassInfo& ClassInfo() const override { \
    return TClass::StaticClassInfo();                  \
  }                                                    \
                                                       \
 private:

namespace detail {

template <class T>
std::unique_ptr<TObject> MakeObject() {
  if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>)
    return nullptr;
  else
    return std::make_unique<T>();
}
template <class T>
constexpr TClassInfo::TFactory FactoryOf() {
  if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>)
    return nullptr;
  else
    return &MakeObject<T>;
}

template <class M>
struct MemberOf;
template <class C, class R>
struct MemberOf<R (C::*)() const> {
  using Class = C;
  using Result = std::remove_cvref_t<R>;
};
template <class C, class R>
struct MemberOf<R (C::*)() const noexcept> {
  using Class = C;
  using Result = std::remove_cvref_t<R>;
};
template <class C, class R>
struct MemberOf<R C::*> {
  using Class = C;
  using Result = R;
};

template <class M>
struct SetterOf;
template <class C, class A>
struct SetterOf<void (C::*)(A)> {
  using Class = C;
  using Arg = std::remove_cvref_t<A>;
};

template <class M>
struct HandlerOf;
template <class C, class... A>
struct HandlerOf<void (C::*)(A...)> {
  using Class = C;
  using Event = std::function<void(A...)>;
};

template <class T>
struct IsEnumSet : std::false_type {};
template <class E>
struct IsEnumSet<TEnumSet<E>> : std::true_type {};

template <class T>
int64_t ToOrd(const T& v) {
  if constexpr (IsEnumSet<T>::value)
    return static_cast<int64_t>(v.Bits());
  else
    return static_cast<int64_t>(v);
}
template <class T>
T FromOrd(int64_t v) {
  if constexpr (IsEnumSet<T>::value)
    return T::FromBits(static_cast<uint64_t>(v));
  else if constexpr (std::is_same_v<T, bool>)
    return v != 0;
  else
    return static_cast<T>(v);
}

}  // namespace detail

// Property table helpers: prop::Ord<&T::Left, &T::SetLeft>(u"Left", kTypeInteger) and so
// on. The getter is a const member function; the setter takes one argument.
namespace prop {

template <auto Get, auto Set>
TPropInfo Ord(std::u16string_view Name, const TTypeInfo& Type) {
  using C = typename detail::MemberOf<decltype(Get)>::Class;
  using A = typename detail::SetterOf<decltype(Set)>::Arg;
  TPropInfo p{Name, &Type};
  p.GetOrd = [](const TObject& o) { return detail::ToOrd((static_cast<const C&>(o).*Get)()); };
  p.SetOrd = [](TObject& o, int64_t v) { (static_cast<C&>(o).*Set)(detail::FromOrd<A>(v)); };
  return p;
}

template <auto Get, auto Set>
TPropInfo Float(std::u16string_view Name, const TTypeInfo& Type = kTypeDouble) {
  using C = typename detail::MemberOf<decltype(Get)>::Class;
  TPropInfo p{Name, &Type};
  p.GetFloat = [](const TObject& o) {
    return static_cast<double>((static_cast<const C&>(o).*Get)());
  };
  p.SetFloat = [](TObject& o, double v) { (static_cast<C&>(o).*Set)(v); };
  return p;
}

template <auto Get, auto Set>
TPropInfo Str(std::u16string_view Name, const TTypeInfo& Type = kTypeString) {
  using C = typename detail::MemberOf<decltype(Get)>::Class;
  TPropInfo p{Name, &Type};
  p.GetStr = [](const TObject& o) { return std::u16string((static_cast<const C&>(o).*Get)()); };
  p.SetStr = [](TObject& o, std::u16string v) { (static_cast<C&>(o).*Set)(std::move(v)); };
  return p;
}

// An object the class owns and streams through (Font, Items): no setter.
template <auto Get>
TPropInfo Object(std::u16string_view Name) {
  using C = typename detail::MemberOf<decltype(Get)>::Class;
  using R = std::remove_pointer_t<typename detail::MemberOf<decltype(Get)>::Result>;
  static const TTypeInfo type{u"", tkClass, 0, 0, {}, nullptr, {}, &StaticClassInfoOf<R>};
  TPropInfo p{Name, &type};
  p.GetObj = [](const TObject& o) -> TObject* { return (static_cast<const C&>(o).*Get)(); };
  return p;
}

// A reference to another component, resolved by name after loading.
template <auto Get, auto Set>
TPropInfo Reference(std::u16string_view Name) {
  using C = typename detail::MemberOf<decltype(Get)>::Class;
  using R = std::remove_pointer_t<typename detail::MemberOf<decltype(Get)>::Result>;
  static const TTypeInfo type{u"", tkClass, 0, 0, {}, nullptr, {}, &StaticClassInfoOf<R>};
  TPropInfo p{Name, &type};
  p.GetObj = [](const TObject& o) -> TObject* { return (static_cast<const C&>(o).*Get)(); };
  p.SetObj = [](TObject& o, TObject* v) {
    R* r = dynamic_cast<R*>(v);
    if (v != nullptr && r == nullptr) RaiseInvalidPropertyValue();
    (static_cast<C&>(o).*Set)(r);
  };
  return p;
}

// An event: a std::function member.
template <auto Member>
TPropInfo Event(std::u16string_view Name, const TTypeInfo& Type) {
  using C = typename detail::MemberOf<decltype(Member)>::Class;
  using E = typename detail::MemberOf<decltype(Member)>::Result;
  TPropInfo p{Name, &Type};
  p.SetMethod = [](TObject& o, const std::any& h) {
    static_cast<C&>(o).*Member = h.has_value() ? std::any_cast<E>(h) : E();
  };
  p.HasMethod = [](const TObject& o) {
    return static_cast<bool>(static_cast<const C&>(o).*Member);
  };
  return p;
}

// A handler the class publishes for event binding: void C::Handler(Args...).
template <auto Handler>
TMethodInfo Method(std::u16string_view Name, const TTypeInfo& Type) {
  using C = typename detail::HandlerOf<decltype(Handler)>::Class;
  using E = typename detail::HandlerOf<decltype(Handler)>::Event;
  return TMethodInfo{
      Name, &Type, [](TObject& Root) -> std::any {
        C* root = &static_cast<C&>(Root);
        return E([root](auto&&... a) { (root->*Handler)(std::forward<decltype(a)>(a)...); });
      }};
}

}  // namespace prop

// Defines T::StaticClassInfo() in the .cpp and registers the class while the program
// starts: VX_REGISTER_CLASS(TButton, (props...), (methods...)).
#define VX_CLASS_INFO(TClass, ...)                                                      \
  const ::vx::TClassInfo& TClass::StaticClassInfo() {                                   \
    static const ::vx::TClassInfo info(::vx::FromAscii(#TClass),                        \
                                       &::vx::StaticClassInfoOf<TClass::inherited>(),   \
                                       ::vx::detail::FactoryOf<TClass>(), __VA_ARGS__); \
    return info;                                                                        \
  }                                                                                     \
  [[maybe_unused]] static const bool VxUiRegistered_##TClass =                          \
      (::vx::RegisterTypeClass(typeid(TClass), TClass::StaticClassInfo()), true)

}  // namespace vx
