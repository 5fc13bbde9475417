#pragma once
// What game code sees of the UI helpers: TransformUtils and UIEventListener, whose listeners are
// script functions receiving the pointer event data (a snapshot table, see the API reference).
namespace hatchway {

class ScriptDomain;

void WrapUiHelpers(ScriptDomain& domain);

}  // namespace hatchway
