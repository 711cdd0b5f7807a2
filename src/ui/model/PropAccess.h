// Typed access to published properties through TValue, dotted property paths, and the
// meaning of a streamed value for a property. Shared by the form loader and the translator.
#pragma once

#include <string>
#include <string_view>

#include "ui/model/FormValue.h"
#include "ui/model/TypInfo.h"
#include "ui/model/Value.h"

namespace vx {

// The current value by the property's kind: integers, sets and enumerations as vtInteger
// (a Boolean as vtBoolean), characters as one-character strings, strings by their width,
// floats, 64-bit integers, a class property as the object's reference number (vtInt64), a
// method as the name of its type. Other kinds give an empty value.
TValue GetPropValue(const TObject& Obj, const TPropInfo& Prop);

// Writes Value by the property's kind. Integers must lie within the type's bounds, else
// ERangeError "Range check error"; characters take a one-character string's code;
// enumerations take a name, a Boolean or a number within bounds; strings take the text;
// sets take their bits or their textual form "[a,b]"; class, method and the remaining
// kinds are not written.
void SetPropValue(TObject& Obj, const TPropInfo& Prop, const TValue& Value);

// What a streamed value means for a property of the given type (nullptr: unknown): the
// integer, float, string, Boolean or currency it holds; an identifier is the number its
// name stands for in the type's identifier map, or the enumeration value of that name,
// else nothing. Null, sets, nil, dates, 64-bit integers, lists and collections give an
// empty value.
TValue StreamValue(const TFormValue& Value, const TTypeInfo* Type);

// The result of following a dotted path ("Font.Name") from an object.
struct TPropPath {
  TObject* Target = nullptr;        // the object owning the final property
  const TPropInfo* Info = nullptr;  // the final property, nullptr when unpublished
  std::u16string LastPart;          // the final name of a dotted path, else empty
};

// Looks Path up on Obj: the whole path first, then part by part through object-valued
// properties. A leading part that is no property raises EPropertyError "Property %s does
// not exist"; an object property holding nothing ends the descent (returns false).
bool ResolvePropPath(TObject& Obj, std::u16string_view Path, TPropPath& Result);

}  // namespace vx
