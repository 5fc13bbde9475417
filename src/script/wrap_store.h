#pragma once
// The purchasing service for game code: `Purchasing.Initialize(listener, productIds)` with a
// script object deriving from StoreListener, and the store's objects and enumerations.
namespace hatchway {

class ScriptDomain;

void WrapStore(ScriptDomain& domain);

}  // namespace hatchway
