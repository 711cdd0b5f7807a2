#include "ui/streams/FormLoader.h"

#include <algorithm>

#include "foundation/LaObject.h"
#include "res/LaStrings.h"
#include "rtl/Format.h"
#include "rtl/ResString.h"
#include "rtl/SysUtils.h"
#include "ui/model/Collection.h"
#include "ui/model/PropAccess.h"

namespace vx {

namespace {

class TLoader {
 public:
  explicit TLoader(TComponent& Root) : Root_(Root) {}

  void ReadRoot(const TFormObject& Record);
  // Fixes up the references, then calls Loaded on every component read, the root first.
  void Finish();

 private:
  struct TFixup {
    TObject* Target;
    const TPropInfo* Prop;
    std::u16string Name;
  };

  void ReadChild(const TFormObject& Record, TComponent& Parent);
  // Nests Component in Parent (a control on its parent control); a place inside Component
  // itself is a read error.
  void Place(TComponent& Component, TComponent& Parent);
  void ReadProperties(TComponent& Component, const std::vector<TFormProperty>& Props);
  void ReadProperty(TObject& Target, std::u16string_view Path, const TFormValue& Value);
  void ReadPublished(TObject& Target, const TPropInfo& Prop, const TFormValue& Value);
  void Begin(TComponent& Component) {
    if (std::find(Loaded_.begin(), Loaded_.end(), &Component) != Loaded_.end()) return;
    Component.SetLoading(true);
    Loaded_.push_back(&Component);
  }
  TComponent* Resolve(std::u16string_view Name) const;

  TComponent& Root_;
  std::vector<TComponent*> Loaded_;
  std::vector<TFixup> Fixups_;
};

void TLoader::ReadRoot(const TFormObject& Record) {
  Begin(Root_);
  if (Root_.Name().empty() && IsValidIdent(Record.NameW())) Root_.SetName(Record.NameW());
  ReadProperties(Root_, Record.Properties);
  for (const TFormObject& child : Record.Children) ReadChild(child, Root_);
}

void TLoader::ReadChild(const TFormObject& Record, TComponent& Parent) {
  const std::u16string name = Record.NameW();
  TComponent* component;
  if (Record.Flags & (ffInherited | ffInline)) {
    component = Root_.FindComponent(name);
    if (!component) throw EReadError(Format(LoadResString(res::SAncestorNotFound), {name}));
  } else {
    const std::u16string className = Record.ClassNameW();
    const TClassInfo* cls = FindClass(className);
    if (!cls) throw EClassNotFound(Format(LoadResString(res::SClassNotFound), {className}));
    if (Root_.ComponentCount() >= kMaxFormComponents)
      throw EReadError(Format(LoadResString(res::STooManyComponents), {kMaxFormComponents}));
    std::unique_ptr<TObject> obj = cls->Create();
    auto* created = dynamic_cast<TComponent*>(obj.get());
    if (!created) RaiseInvalidCast();
    obj.release();
    std::unique_ptr<TComponent> owned(created);
    owned->SetName(name);
    component = Root_.InsertComponent(std::move(owned));
  }
  Begin(*component);
  Place(*component, Parent);
  ReadProperties(*component, Record.Properties);
  for (const TFormObject& child : Record.Children) ReadChild(child, *component);
}

void TLoader::Place(TComponent& Component, TComponent& Parent) {
  // An inherited record on the parent it already has leaves it there (a page stays where
  // it is in its page control).
  if (Component.ParentComponent() == &Parent) return;
  try {
    Component.SetParentComponent(&Parent);
  } catch (const EInvalidOperation& e) {
    // An inherited record nested under its own child.
    throw EReadError(e.Message());
  }
}

void TLoader::ReadProperties(TComponent& Component, const std::vector<TFormProperty>& Props) {
  for (const TFormProperty& p : Props) {
    const std::u16string path = FromUtf8(p.Path);
    try {
      ReadProperty(Component, path, p.Value);
    } catch (const Exception& e) {
      throw EReadError(
          Format(LoadResString(res::SErrorReading), {Component.Name(), path, e.Message()}));
    }
  }
}

void TLoader::ReadProperty(TObject& Target, std::u16string_view Path, const TFormValue& Value) {
  TPropPath pp;
  if (!ResolvePropPath(Target, Path, pp)) return;
  if (pp.Info) return ReadPublished(*pp.Target, *pp.Info, Value);
  const std::u16string_view last = pp.LastPart.empty() ? Path : std::u16string_view(pp.LastPart);
  const TClassInfo* cls = ClassInfoOf(*pp.Target);
  if (const TDefinedProperty* defined = cls ? cls->FindDefined(last) : nullptr)
    return defined->Read(*pp.Target, Value);
  throw EPropertyError(Format(LoadResString(res::SUnknownProperty), {last}));
}

void TLoader::ReadPublished(TObject& Target, const TPropInfo& Prop, const TFormValue& Value) {
  const TTypeKind kind = Prop.Kind();
  switch (Value.Type) {
    case vaCollection: {
      if (kind != tkClass) RaiseInvalidPropertyValue();
      auto& collection = LaCast<TCollection>(Prop.GetObj(Target));
      collection.Clear();
      for (const TFormCollectionItem& item : Value.Items) {
        TCollectionItem* live = collection.Add();
        for (const TFormProperty& p : item.Properties)
          ReadProperty(*live, FromUtf8(p.Path), p.Value);
      }
      return;
    }
    case vaIdent:
      if (kind == tkClass) {
        if (!Prop.SetObj) RaiseInvalidPropertyValue();
        Fixups_.push_back({&Target, &Prop, Value.AsText()});
        return;
      }
      if (kind == tkMethod) {
        const std::u16string name = Value.AsText();
        const TMethodInfo* method = Root_.ClassInfo().FindMethod(name);
        if (!method) throw EPropertyError(Format(LoadResString(res::SMethodNotFound), {name}));
        if (method->Type != Prop.Type) RaiseInvalidPropertyValue();
        Prop.SetMethod(Target, method->Bind(Root_));
        return;
      }
      break;
    case vaNil:
      if (kind == tkClass && Prop.SetObj) return Prop.SetObj(Target, nullptr);
      if (kind == tkMethod) return Prop.SetMethod(Target, std::any());
      RaiseInvalidPropertyValue();
    case vaSet: {
      if (kind != tkSet) RaiseInvalidPropertyValue();
      std::u16string text;
      for (const std::string& name : Value.Set)
        text += (text.empty() ? u"" : u",") + FromUtf8(name);
      return SetPropValue(Target, Prop, TValue::String(text));
    }
    case vaInt64:
      return SetPropValue(Target, Prop, TValue::Int64(Value.Int));
    case vaDate:
      return SetPropValue(Target, Prop, TValue::Float(Value.AsFloat()));
    default:
      break;
  }
  const TValue v = StreamValue(Value, Prop.Type);
  if (v.IsEmpty()) RaiseInvalidPropertyValue();
  SetPropValue(Target, Prop, v);
}

TComponent* TLoader::Resolve(std::u16string_view Name) const {
  const size_t dot = Name.find(u'.');
  if (dot == std::u16string_view::npos) {
    if (SameText(Name, Root_.Name())) return &Root_;
    return Root_.FindComponent(Name);
  }
  // Form.Component: a component of another open form.
  TComponent* root = FindGlobalComponent(Name.substr(0, dot));
  return root ? root->FindComponent(Name.substr(dot + 1)) : nullptr;
}

void TLoader::Finish() {
  try {
    for (const TFixup& f : Fixups_) {
      TComponent* c = Resolve(f.Name);
      if (!c) throw EReadError(Format(LoadResString(res::SUnresolvedReference), {f.Name}));
      f.Prop->SetObj(*f.Target, c);
    }
    for (TComponent* c : Loaded_) c->Loaded();
  } catch (...) {
    for (TComponent* c : Loaded_) c->SetLoading(false);
    throw;
  }
}

}  // namespace

std::vector<std::u16string> FormClassChain(const TClassInfo& Class, const TFormResources& Source) {
  std::vector<std::u16string> chain;
  std::span<const uint8_t> data;
  for (const TClassInfo* c = &Class; c && Source.Find(c->Name(), data); c = c->Parent())
    chain.insert(chain.begin(), c->Name());
  return chain;
}

void ReadComponents(TComponent& Root, const std::vector<TFormObject>& Streams) {
  TLoader loader(Root);
  try {
    for (const TFormObject& stream : Streams) loader.ReadRoot(stream);
  } catch (...) {
    Root.SetLoading(false);
    for (int i = 0; i < Root.ComponentCount(); ++i) Root.Components(i)->SetLoading(false);
    throw;
  }
  loader.Finish();
}

void InitInheritedComponent(TComponent& Root, const TFormResources& Source) {
  const std::vector<std::u16string> chain = FormClassChain(Root.ClassInfo(), Source);
  if (chain.empty())
    throw EResNotFound(Format(LoadResString(res::SFormResourceNotFound), {Root.ClassName()}));
  std::vector<TFormObject> streams;
  for (const std::u16string& name : chain) {
    std::span<const uint8_t> data;
    Source.Find(name, data);
    streams.push_back(ReadFormStream(data));
  }
  ReadComponents(Root, streams);
}

}  // namespace vx
