#include "ui/model/TypInfo.h"

#include <map>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "res/LaStrings.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"
#include "ui/model/Component.h"
#include "ui/model/FormValue.h"

namespace vx {

namespace {

constexpr std::u16string_view kBooleanNames[] = {u"False", u"True"};

struct TRegistry {
  std::map<std::u16string, const TClassInfo*> ByName;  // upper-case names
  std::unordered_map<std::type_index, const TClassInfo*> ByType;
};

TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

// The strings of a string list are streamed as Items.Strings = ( 'a' 'b' ).
void ReadStrings(TObject& Target, const TFormValue& Value) {
  auto& list = static_cast<TStringList&>(Target);
  if (Value.Type != vaList) RaiseInvalidPropertyValue();
  list.Clear();
  for (const TFormValue& item : Value.List) {
    if (!item.IsText()) RaiseInvalidPropertyValue();
    list.Add(item.AsText());
  }
}

}  // namespace

const TTypeInfo kTypeInteger{u"Integer", tkInteger, INT32_MIN, INT32_MAX};
const TTypeInfo kTypeCardinal{u"Cardinal", tkInteger, 0, -1};
const TTypeInfo kTypeInt64{u"Int64", tkInt64, INT64_MIN, INT64_MAX};
const TTypeInfo kTypeBoolean{u"Boolean", tkEnumeration, 0, 1, kBooleanNames};
const TTypeInfo kTypeChar{u"AnsiChar", tkChar, 0, 255};
const TTypeInfo kTypeWideChar{u"Char", tkWChar, 0, 65535};
const TTypeInfo kTypeDouble{u"Double", tkFloat};
const TTypeInfo kTypeShortString{u"ShortString", tkString};
const TTypeInfo kTypeAnsiString{u"AnsiString", tkLString};
const TTypeInfo kTypeWideString{u"WideString", tkWString};
const TTypeInfo kTypeString{u"string", tkUString};
const TTypeInfo kTypeNotifyEvent{u"TNotifyEvent", tkMethod};

int TTypeInfo::EnumValue(std::u16string_view Value) const {
  for (size_t i = 0; i < EnumNames.size(); ++i)
    if (SameText(EnumNames[i], Value)) return static_cast<int>(i);
  return -1;
}

std::u16string TTypeInfo::EnumName(int64_t Value) const {
  if (Value < 0 || static_cast<uint64_t>(Value) >= EnumNames.size()) return {};
  return std::u16string(EnumNames[static_cast<size_t>(Value)]);
}

bool TTypeInfo::IdentToInt(std::u16string_view Ident, int32_t& Value) const {
  for (const TIdentMapEntry& e : Idents)
    if (SameText(e.Name, Ident)) {
      Value = e.Value;
      return true;
    }
  return false;
}

bool TTypeInfo::IntToIdent(int32_t Value, std::u16string& Ident) const {
  for (const TIdentMapEntry& e : Idents)
    if (e.Value == Value) {
      Ident = e.Name;
      return true;
    }
  return false;
}

TClassInfo::TClassInfo(std::u16string Name, const TClassInfo* Parent, TFactory Factory,
                       std::vector<TPropInfo> Props, std::vector<TMethodInfo> Methods,
                       std::vector<TDefinedProperty> Defined)
    : Name_(std::move(Name)),
      Parent_(Parent),
      Factory_(Factory),
      Props_(std::move(Props)),
      Methods_(std::move(Methods)),
      Defined_(std::move(Defined)) {
  TypeInfo_.Name = Name_;
  TypeInfo_.Kind = tkClass;
}

bool TClassInfo::InheritsFrom(const TClassInfo& Other) const {
  for (const TClassInfo* c = this; c; c = c->Parent_)
    if (c == &Other) return true;
  return false;
}

const TPropInfo* TClassInfo::FindProperty(std::u16string_view Name) const {
  for (const TClassInfo* c = this; c; c = c->Parent_)
    for (const TPropInfo& p : c->Props_)
      if (SameText(p.Name, Name)) return &p;
  return nullptr;
}

const TMethodInfo* TClassInfo::FindMethod(std::u16string_view Name) const {
  for (const TClassInfo* c = this; c; c = c->Parent_)
    for (const TMethodInfo& m : c->Methods_)
      if (SameText(m.Name, Name)) return &m;
  return nullptr;
}

const TDefinedProperty* TClassInfo::FindDefined(std::u16string_view Name) const {
  for (const TClassInfo* c = this; c; c = c->Parent_)
    for (const TDefinedProperty& d : c->Defined_)
      if (SameText(d.Name, Name)) return &d;
  return nullptr;
}

void RegisterPublishedClass(const TClassInfo& Class) {
  auto [it, added] = Registry().ByName.emplace(UpperCase(Class.Name()), &Class);
  if (!added && it->second != &Class)
    throw EInvalidOperation(u"Class " + Class.Name() + u" is registered twice");
}

void RegisterTypeClass(const std::type_info& Type, const TClassInfo& Class) {
  Registry().ByType[std::type_index(Type)] = &Class;
  RegisterPublishedClass(Class);
}

// Defined with the standard classes themselves (ui/controls/StdClasses.h). The one call the
// model makes to the rooms above it, by link rather than by include: classes only a form
// stream names would otherwise be left out by the linker.
void RegisterStandardClasses();

const TClassInfo* FindClass(std::u16string_view Name) {
  static std::once_flag once;
  std::call_once(once, RegisterStandardClasses);
  const auto& byName = Registry().ByName;
  auto it = byName.find(UpperCase(Name));
  return it == byName.end() ? nullptr : it->second;
}

const TClassInfo* ClassInfoOf(const TObject& Obj) {
  if (const auto* component = dynamic_cast<const TComponent*>(&Obj)) return &component->ClassInfo();
  StaticClassInfoOf<TStringList>();  // registers the runtime library's classes
  const auto& byType = Registry().ByType;
  auto it = byType.find(std::type_index(typeid(Obj)));
  return it == byType.end() ? nullptr : it->second;
}

const TPropInfo* GetPropInfo(const TObject& Obj, std::u16string_view Name) {
  const TClassInfo* info = ClassInfoOf(Obj);
  return info ? info->FindProperty(Name) : nullptr;
}

void RaiseInvalidPropertyValue() {
  throw EPropertyError(LoadResString(res::SInvalidPropertyValue));
}

template <>
const TClassInfo& StaticClassInfoOf<TPersistent>() {
  static const TClassInfo info(u"TPersistent", nullptr, nullptr, {});
  return info;
}

template <>
const TClassInfo& StaticClassInfoOf<TStringList>() {
  static const TClassInfo info(u"TStringList", &StaticClassInfoOf<TPersistent>(),
                               &detail::MakeObject<TStringList>, {}, {},
                               {TDefinedProperty{u"Strings", &ReadStrings}});
  static const bool registered = (RegisterTypeClass(typeid(TStringList), info), true);
  (void)registered;
  return info;
}

}  // namespace vx
