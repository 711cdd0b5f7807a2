// TLaObject: the persistent base of the class library, with change notification, value
// equality, three-way comparison and virtual construction.
//
// Virtual construction goes through a class registry. Every descendant puts
// VX_LA_CLASS(TClass, TParent) in its class body and VX_LA_REGISTER(TClass) in its .cpp
// (inside namespace vx or fully qualified); CreateInstance and Clone then make the
// most-derived class, and TLaClass::Find looks a class up by name for the form and XML
// readers. A registered class needs a public default constructor unless it is abstract.
//
// Compare takes a `const TLaObject*` key. A descendant compares with another object of its
// own class, or with a TLaStringKey when its entries are looked up by a string (a name); it
// tells them apart with dynamic_cast and raises EInvalidCast for anything else.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "rtl/Classes.h"

namespace vx {

class TLaObject;

// The metaclass of a TLaObject descendant: its name, its parent and its factory.
class TLaClass {
 public:
  using TFactory = std::unique_ptr<TLaObject> (*)();

  TLaClass(std::u16string Name, const TLaClass* Parent, TFactory Factory);
  TLaClass(const TLaClass&) = delete;
  TLaClass& operator=(const TLaClass&) = delete;

  const std::u16string& Name() const { return Name_; }
  const TLaClass* ClassParent() const { return Parent_; }
  bool IsAbstract() const { return Factory_ == nullptr; }
  // True for this class and its descendants.
  bool InheritsFrom(const TLaClass& Other) const;
  // A new default-constructed object of this class; raises EInvalidOperation for an
  // abstract class.
  std::unique_ptr<TLaObject> Create() const;

  // The registered class of that name (ASCII letters compared without case), or nullptr.
  static const TLaClass* Find(std::u16string_view Name);
  // Adds Class to the registry; registering the same class again is harmless, another
  // class of the same name raises EInvalidOperation.
  static void Register(const TLaClass& Class);

 private:
  std::u16string Name_;
  const TLaClass* Parent_;
  TFactory Factory_;
};

namespace detail {
template <class T>
std::unique_ptr<TLaObject> LaFactory() {
  return std::make_unique<T>();
}
template <class T>
constexpr TLaClass::TFactory LaFactoryOf() {
  if constexpr (std::is_abstract_v<T>)
    return nullptr;
  else
    return &LaFactory<T>;
}
}  // namespace detail

// In the class body. Leaves the access at private.
#define VX_LA_CLASS(TClass, TParent)                 \
 public:                                             \
  using inherited = TParent;                         \
  static const ::vx::TLaClass& StaticClass();        \
  const ::vx::TLaClass& ClassType() const override { \
    return TClass::StaticClass();                    \
  }                                                  \
  std::u16string ClassName() const override {        \
    return TClass::StaticClass().Name();             \
  }                                                  \
                                                     \
 private:

// In the .cpp: defines the metaclass and registers it while the program starts.
#define VX_LA_REGISTER(TClass)                                                                   \
  const ::vx::TLaClass& TClass::StaticClass() {                                                  \
    static const ::vx::TLaClass cls(::vx::FromAscii(#TClass), &TClass::inherited::StaticClass(), \
                                    ::vx::detail::LaFactoryOf<TClass>());                        \
    return cls;                                                                                  \
  }                                                                                              \
  [[maybe_unused]] static const bool VxLaRegistered_##TClass =                                   \
      (::vx::TLaClass::Register(TClass::StaticClass()), true)

// A handler slot that costs one pointer while unassigned: most objects (every node of an
// XML tree among them) never get a handler, and an empty std::function takes four.
// Assigned, tested and called like the std::function it holds.
template <class Signature>
class TLaEvent;

template <class R, class... Args>
class TLaEvent<R(Args...)> {
 public:
  using THandler = std::function<R(Args...)>;

  TLaEvent() = default;
  TLaEvent(std::nullptr_t) {}
  TLaEvent(const TLaEvent& Other) { *this = Other; }
  TLaEvent(TLaEvent&&) noexcept = default;
  TLaEvent& operator=(const TLaEvent& Other) {
    if (this != &Other) Handler_ = Other ? std::make_unique<THandler>(*Other.Handler_) : nullptr;
    return *this;
  }
  TLaEvent& operator=(TLaEvent&&) noexcept = default;
  TLaEvent& operator=(std::nullptr_t) {
    Handler_.reset();
    return *this;
  }
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, TLaEvent> &&
           std::is_constructible_v<THandler, F>) TLaEvent&
  operator=(F&& Handler) {
    THandler handler(std::forward<F>(Handler));
    if (handler)
      Handler_ = std::make_unique<THandler>(std::move(handler));
    else
      Handler_.reset();
    return *this;
  }

  explicit operator bool() const { return Handler_ != nullptr; }
  // Raises std::bad_function_call when unassigned, as std::function does.
  R operator()(Args... A) const {
    if (!Handler_) throw std::bad_function_call();
    return (*Handler_)(std::forward<Args>(A)...);
  }

 private:
  std::unique_ptr<THandler> Handler_;
};

class TLaObject : public TPersistent {
 public:
  TLaObject() = default;
  ~TLaObject() override;

  static const TLaClass& StaticClass();
  virtual const TLaClass& ClassType() const { return StaticClass(); }
  std::u16string ClassName() const override { return ClassType().Name(); }

  // Called by Changed with this object as the sender.
  TLaEvent<void(TLaObject* Sender)> OnChange;

  // Does nothing here. A descendant casts Source to its own class with LaCast first (a
  // wrong class raises EInvalidCast before anything changes), then calls the inherited
  // Assign and copies its own fields.
  void Assign(const TPersistent* Source) override;
  // True when this object equals a fresh instance of its class.
  virtual bool IsDefault() const;
  // Raises OnChange when assigned.
  virtual void Changed();
  // Negative when this object sorts before Key, zero when equal, positive after. 0 here.
  virtual int Compare(const TLaObject* Key) const;
  // Back to the initial state; nothing here.
  virtual void Reset();
  // True here. A descendant is equal when the inherited Equals is, Other is of its class
  // (else EInvalidCast) and its fields are equal; a nil Other is never equal.
  bool Equals(const TObject* Other) const override;

  // A new object of this object's class.
  std::unique_ptr<TLaObject> CreateInstance() const;
  // CreateInstance, then Assign(this).
  std::unique_ptr<TLaObject> Clone() const;
};

// The checked class cast: Obj as a T, or EInvalidCast "Invalid class typecast" when Obj is
// nil or not a T.
[[noreturn]] void RaiseInvalidCast();

template <class T>
const T& LaCast(const TObject* Obj) {
  const T* result = dynamic_cast<const T*>(Obj);
  if (result == nullptr) RaiseInvalidCast();
  return *result;
}

template <class T>
T& LaCast(TObject* Obj) {
  T* result = dynamic_cast<T*>(Obj);
  if (result == nullptr) RaiseInvalidCast();
  return *result;
}

// A search key holding a string, for entries looked up by name (see Compare above).
class TLaStringKey : public TLaObject {
  VX_LA_CLASS(TLaStringKey, TLaObject)

 public:
  TLaStringKey() = default;
  explicit TLaStringKey(std::u16string Value) : Value(std::move(Value)) {}

  std::u16string Value;

  void Assign(const TPersistent* Source) override;
  bool Equals(const TObject* Other) const override;
  // Another TLaStringKey, case-sensitively.
  int Compare(const TLaObject* Key) const override;
  void Reset() override;
};

}  // namespace vx
