#include "foundation/LaObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rtl/Exception.h"

namespace vx {

// Test classes live in namespace vx (not an anonymous one) so that the registry macros
// apply to them as to any descendant.
class TObjTestNamed : public TLaObject {
  VX_LA_CLASS(TObjTestNamed, TLaObject)

 public:
  static int Destroyed;
  ~TObjTestNamed() override { ++Destroyed; }

  std::u16string Name;
  int Size = 0;
  bool ThrowOnEquals = false;

  void Assign(const TPersistent* Source) override {
    const auto& source = LaCast<TObjTestNamed>(Source);
    inherited::Assign(Source);
    Name = source.Name;
    Size = source.Size;
  }
  bool Equals(const TObject* Other) const override {
    if (ThrowOnEquals) throw EConvertError(u"comparison failed");
    if (Other == nullptr || !inherited::Equals(Other)) return false;
    const auto& other = LaCast<TObjTestNamed>(Other);
    return Name == other.Name && Size == other.Size;
  }
  // By name against a string key, by name then size against another entry.
  int Compare(const TLaObject* Key) const override {
    if (const auto* key = dynamic_cast<const TLaStringKey*>(Key))
      return CompareText(Name, key->Value);
    const auto& other = LaCast<TObjTestNamed>(Key);
    if (const int c = CompareText(Name, other.Name)) return c;
    return Size < other.Size ? -1 : Size > other.Size ? 1 : 0;
  }
  void Reset() override {
    inherited::Reset();
    Name.clear();
    Size = 0;
  }
};
int TObjTestNamed::Destroyed = 0;
VX_LA_REGISTER(TObjTestNamed);

class TObjTestDerived : public TObjTestNamed {
  VX_LA_CLASS(TObjTestDerived, TObjTestNamed)

 public:
  int Extra = 0;

  void Assign(const TPersistent* Source) override {
    const auto& source = LaCast<TObjTestDerived>(Source);
    inherited::Assign(Source);
    Extra = source.Extra;
  }
  bool Equals(const TObject* Other) const override {
    if (Other == nullptr || !inherited::Equals(Other)) return false;
    return Extra == LaCast<TObjTestDerived>(Other).Extra;
  }
};
VX_LA_REGISTER(TObjTestDerived);

class TObjTestAbstract : public TLaObject {
  VX_LA_CLASS(TObjTestAbstract, TLaObject)

 public:
  virtual void Run() = 0;
};
VX_LA_REGISTER(TObjTestAbstract);

namespace {

template <class E>
void ExpectRaises(const std::function<void()>& Action, const std::u16string& Message) {
  try {
    Action();
    ADD_FAILURE() << "nothing raised; expected " << ToUtf8(Message);
  } catch (const E& e) {
    EXPECT_EQ(e.Message(), Message);
  }
}

TEST(LaClass, RegistryFindsClassesByName) {
  struct Case {
    std::u16string Name;
    const TLaClass* Class;
  };
  const Case cases[] = {
      {u"TLaObject", &TLaObject::StaticClass()},
      {u"TObjTestNamed", &TObjTestNamed::StaticClass()},
      {u"tobjtestderived", &TObjTestDerived::StaticClass()},
      {u"TLaStringKey", &TLaStringKey::StaticClass()},
      {u"TObjTestUnknown", nullptr},
      {u"", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(TLaClass::Find(c.Name), c.Class) << ToUtf8(c.Name);
}

TEST(LaClass, CreatesTheNamedClass) {
  const TLaClass* cls = TLaClass::Find(u"TObjTestDerived");
  ASSERT_NE(cls, nullptr);
  std::unique_ptr<TLaObject> object = cls->Create();
  EXPECT_NE(dynamic_cast<TObjTestDerived*>(object.get()), nullptr);
  EXPECT_EQ(object->ClassName(), u"TObjTestDerived");
  EXPECT_EQ(&object->ClassType(), cls);
  EXPECT_EQ(cls->ClassParent(), &TObjTestNamed::StaticClass());
  EXPECT_TRUE(cls->InheritsFrom(TLaObject::StaticClass()));
  EXPECT_FALSE(TObjTestNamed::StaticClass().InheritsFrom(*cls));
}

TEST(LaClass, AbstractClassesAreFoundButNotCreated) {
  const TLaClass* cls = TLaClass::Find(u"TObjTestAbstract");
  ASSERT_NE(cls, nullptr);
  EXPECT_TRUE(cls->IsAbstract());
  ExpectRaises<EInvalidOperation>(
      [&] { cls->Create(); }, u"Cannot create an instance of the abstract class TObjTestAbstract");
}

TEST(LaClass, ANameIsRegisteredOnce) {
  TLaClass::Register(TObjTestNamed::StaticClass());  // again: harmless
  static const TLaClass impostor(u"TOBJTESTNAMED", &TLaObject::StaticClass(), nullptr);
  ExpectRaises<EInvalidOperation>([] { TLaClass::Register(impostor); },
                                  u"A class named TOBJTESTNAMED is already registered");
  EXPECT_EQ(TLaClass::Find(u"TObjTestNamed"), &TObjTestNamed::StaticClass());
}

TEST(LaObject, CloneMakesTheMostDerivedClass) {
  TObjTestDerived original;
  original.Name = u"Arial";
  original.Size = 9;
  original.Extra = 3;
  const TLaObject& base = original;
  std::unique_ptr<TLaObject> copy = base.Clone();
  const auto* derived = dynamic_cast<TObjTestDerived*>(copy.get());
  ASSERT_NE(derived, nullptr);
  EXPECT_EQ(derived->Name, u"Arial");
  EXPECT_EQ(derived->Size, 9);
  EXPECT_EQ(derived->Extra, 3);
  EXPECT_TRUE(copy->Equals(&original));

  std::unique_ptr<TLaObject> fresh = base.CreateInstance();
  EXPECT_EQ(fresh->ClassName(), u"TObjTestDerived");
  EXPECT_TRUE(static_cast<TObjTestDerived*>(fresh.get())->Name.empty());
}

TEST(LaObject, AssignFromTheWrongClassChangesNothing) {
  TObjTestDerived target;
  target.Name = u"kept";
  target.Extra = 1;
  TObjTestNamed base;  // a base-class source would set Name in the inherited Assign
  base.Name = u"other";
  ExpectRaises<EInvalidCast>([&] { target.Assign(&base); }, u"Invalid class typecast");
  ExpectRaises<EInvalidCast>([&] { target.Assign(nullptr); }, u"Invalid class typecast");
  TLaStringKey key(u"x");
  ExpectRaises<EInvalidCast>([&] { base.Assign(&key); }, u"Invalid class typecast");
  EXPECT_EQ(target.Name, u"kept");
  EXPECT_EQ(target.Extra, 1);
  EXPECT_EQ(base.Name, u"other");

  // A derived source is fine for a base target: it copies the base's fields.
  TObjTestDerived source;
  source.Name = u"from derived";
  base.Assign(&source);
  EXPECT_EQ(base.Name, u"from derived");
}

TEST(LaObject, Equality) {
  TLaObject plain;
  TObjTestNamed a, b;
  EXPECT_TRUE(plain.Equals(&a)) << "the base compares no fields";
  EXPECT_TRUE(a.Equals(&b));
  b.Size = 1;
  EXPECT_FALSE(a.Equals(&b));
  EXPECT_FALSE(a.Equals(nullptr));
  TLaStringKey key;
  ExpectRaises<EInvalidCast>([&] { a.Equals(&key); }, u"Invalid class typecast");
  TObjTestDerived derived;
  ExpectRaises<EInvalidCast>([&] { derived.Equals(&a); }, u"Invalid class typecast");
}

TEST(LaObject, IsDefaultComparesWithAFreshInstance) {
  TObjTestNamed object;
  EXPECT_TRUE(object.IsDefault());
  object.Size = 4;
  EXPECT_FALSE(object.IsDefault());
  object.Reset();
  EXPECT_TRUE(object.IsDefault());
  EXPECT_TRUE(TLaObject().IsDefault());
}

TEST(LaObject, IsDefaultFreesItsInstanceWhenEqualsRaises) {
  TObjTestNamed object;
  object.ThrowOnEquals = true;
  const int before = TObjTestNamed::Destroyed;
  EXPECT_THROW(object.IsDefault(), EConvertError);
  EXPECT_EQ(TObjTestNamed::Destroyed, before + 1);
  object.ThrowOnEquals = false;
  EXPECT_TRUE(object.IsDefault());
  EXPECT_EQ(TObjTestNamed::Destroyed, before + 2);
}

TEST(LaObject, ChangedNotifiesTheSender) {
  TObjTestNamed object;
  object.Changed();  // no handler: nothing happens
  std::vector<TLaObject*> senders;
  object.OnChange = [&](TLaObject* Sender) { senders.push_back(Sender); };
  object.Changed();
  object.Changed();
  EXPECT_EQ(senders, (std::vector<TLaObject*>{&object, &object}));
}

TEST(LaObject, OnChangeCopiesAndClearsLikeAFunction) {
  TObjTestNamed a, b;
  int calls = 0;
  a.OnChange = [&](TLaObject*) { ++calls; };
  b.OnChange = a.OnChange;
  a.OnChange = nullptr;
  a.Changed();
  b.Changed();
  EXPECT_EQ(calls, 1);
  b.OnChange = std::function<void(TLaObject*)>();
  EXPECT_FALSE(b.OnChange);
  EXPECT_THROW(b.OnChange(&b), std::bad_function_call);
}

TEST(LaObject, CompareWithAKeyOrAnotherObject) {
  TObjTestNamed entry;
  entry.Name = u"Beta";
  entry.Size = 2;
  TObjTestNamed other;
  struct Case {
    std::u16string Name;
    int Size;
    int Sign;
  };
  const Case cases[] = {
      {u"alpha", 9, 1}, {u"BETA", 1, 1}, {u"beta", 2, 0}, {u"beta", 3, -1}, {u"gamma", 0, -1}};
  for (const Case& c : cases) {
    other.Name = c.Name;
    other.Size = c.Size;
    const int result = entry.Compare(&other);
    EXPECT_EQ((result > 0) - (result < 0), c.Sign) << ToUtf8(c.Name) << " " << c.Size;
  }
  const TLaStringKey key(u"BETA");
  EXPECT_EQ(entry.Compare(&key), 0);
  EXPECT_EQ(TLaObject().Compare(&key), 0);
  EXPECT_THROW(TLaStringKey(u"a").Compare(&entry), EInvalidCast);
}

TEST(LaStringKey, BehavesAsAValue) {
  TLaStringKey key(u"b");
  std::unique_ptr<TLaObject> copy = key.Clone();
  EXPECT_EQ(LaCast<TLaStringKey>(copy.get()).Value, u"b");
  EXPECT_TRUE(copy->Equals(&key));
  EXPECT_LT(TLaStringKey(u"B").Compare(&key), 0) << "case-sensitive";
  EXPECT_FALSE(key.IsDefault());
  key.Reset();
  EXPECT_TRUE(key.IsDefault());
}

}  // namespace
}  // namespace vx
