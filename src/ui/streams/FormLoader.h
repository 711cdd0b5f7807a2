// Creating a form from its stream: the components a stream names are created by class and
// owned by the root, nested in the component that encloses them (SetParentComponent: a
// control on its parent), given their property values, their references to other
// components are fixed up once everything is read (another root's through
// FindGlobalComponent), their events are bound by name to the handlers the root's class
// publishes, and then each gets Loaded. The loader knows components only.
//
// An inherited form reads the streams of its class chain, the top-most ancestor with a
// stream first; a record flagged inherited names a component an earlier stream created.
#pragma once

#include <string>
#include <vector>

#include "ui/model/Component.h"
#include "ui/streams/FormResources.h"
#include "ui/streams/FormStream.h"

namespace vx {

VX_DECLARE_EXCEPTION(EClassNotFound, EReadError);

// The most components a form may own once its streams are read; a stream that would create
// more raises EReadError "Form stream creates more than %d components".
constexpr int kMaxFormComponents = 4096;

// The class names of Class's chain that have a stream in Source, from the top-most one
// down to Class itself, stopping at the first class (going up) without one. Empty when
// Class itself has none.
std::vector<std::u16string> FormClassChain(const TClassInfo& Class, const TFormResources& Source);

// Reads the streams of Root's class chain into Root. Raises EResNotFound "Resource %s not
// found" when Root's own class has no stream; errors of a property value come as
// EReadError "Error reading %s.%s: %s".
void InitInheritedComponent(TComponent& Root,
                            const TFormResources& Source = CurrentFormResources());

// Reads the given streams (parsed, the base first) into Root.
void ReadComponents(TComponent& Root, const std::vector<TFormObject>& Streams);

}  // namespace vx
