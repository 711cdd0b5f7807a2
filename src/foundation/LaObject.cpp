#include "foundation/LaObject.h"

#include <map>
#include <mutex>

namespace vx {

namespace {

// Classes register while the program starts and are looked up later; a lock keeps
// lookups from threads started early safe anyway.
struct TRegistry {
  std::mutex Lock;
  std::map<std::u16string, const TLaClass*> Classes;  // by upper-case name
};

TRegistry& Registry() {
  static TRegistry registry;
  return registry;
}

}  // namespace

// --- TLaClass ---

TLaClass::TLaClass(std::u16string Name, const TLaClass* Parent, TFactory Factory)
    : Name_(std::move(Name)), Parent_(Parent), Factory_(Factory) {}

bool TLaClass::InheritsFrom(const TLaClass& Other) const {
  for (const TLaClass* c = this; c != nullptr; c = c->Parent_)
    if (c == &Other) return true;
  return false;
}

std::unique_ptr<TLaObject> TLaClass::Create() const {
  if (Factory_ == nullptr)
    throw EInvalidOperation(u"Cannot create an instance of the abstract class " + Name_);
  return Factory_();
}

const TLaClass* TLaClass::Find(std::u16string_view Name) {
  TRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.Lock);
  const auto it = registry.Classes.find(UpperCase(Name));
  return it == registry.Classes.end() ? nullptr : it->second;
}

void TLaClass::Register(const TLaClass& Class) {
  TRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.Lock);
  const auto [it, added] = registry.Classes.emplace(UpperCase(Class.Name_), &Class);
  if (!added && it->second != &Class)
    throw EInvalidOperation(u"A class named " + Class.Name_ + u" is already registered");
}

// --- TLaObject ---

const TLaClass& TLaObject::StaticClass() {
  static const TLaClass cls(u"TLaObject", nullptr, &detail::LaFactory<TLaObject>);
  return cls;
}

[[maybe_unused]] static const bool VxLaRegistered_TLaObject =
    (TLaClass::Register(TLaObject::StaticClass()), true);

TLaObject::~TLaObject() = default;

void TLaObject::Assign(const TPersistent* /*Source*/) {}

bool TLaObject::IsDefault() const {
  const std::unique_ptr<TLaObject> fresh = CreateInstance();
  return Equals(fresh.get());
}

void TLaObject::Changed() {
  if (OnChange) OnChange(this);
}

int TLaObject::Compare(const TLaObject* /*Key*/) const {
  return 0;
}

void TLaObject::Reset() {}

bool TLaObject::Equals(const TObject* /*Other*/) const {
  return true;
}

std::unique_ptr<TLaObject> TLaObject::CreateInstance() const {
  return ClassType().Create();
}

std::unique_ptr<TLaObject> TLaObject::Clone() const {
  std::unique_ptr<TLaObject> result = CreateInstance();
  result->Assign(this);
  return result;
}

void RaiseInvalidCast() {
  throw EInvalidCast(u"Invalid class typecast");
}

// --- TLaStringKey ---

VX_LA_REGISTER(TLaStringKey);

void TLaStringKey::Assign(const TPersistent* Source) {
  const auto& source = LaCast<TLaStringKey>(Source);
  inherited::Assign(Source);
  Value = source.Value;
}

bool TLaStringKey::Equals(const TObject* Other) const {
  if (Other == nullptr || !inherited::Equals(Other)) return false;
  return Value == LaCast<TLaStringKey>(Other).Value;
}

int TLaStringKey::Compare(const TLaObject* Key) const {
  return CompareStr(Value, LaCast<TLaStringKey>(Key).Value);
}

void TLaStringKey::Reset() {
  inherited::Reset();
  Value.clear();
}

}  // namespace vx
