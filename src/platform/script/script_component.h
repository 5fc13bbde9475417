#pragma once
// The component adaptor: a host component carrying a script object of a type derived from the
// global class table Component, and the domain. The engine's creation, start, per-frame and
// fixed-step hooks go to the script type's parameterless methods Awake, Start, Update and
// FixedUpdate, each looked up once, when the script object is set. The creation hook reaches the
// script at most once, however often the engine or the add-component call run it.
//
// A copy (an instantiated prefab or a cloned object) carries a new script object of the same
// type with the original's own fields copied one level deep: plain values and references to
// tables, functions and host objects are shared, not copied.
#include <memory>

#include "platform/engine/component.h"
#include "platform/script/domain_handle.h"
#include "platform/script/script_domain.h"
#include "platform/script/script_object.h"
#include "platform/script/script_ref.h"

namespace hatchway {

class ComponentAdaptor final : public CrossBindingAdaptor {
 public:
  static constexpr const char* kBaseType = "Component";
  const char* baseType() const override { return kBaseType; }
};

class ScriptComponent final : public Component, public AdaptorObject {
 public:
  const std::shared_ptr<ScriptObject>& scriptObject() const override { return instance_; }
  // Null once the domain is closed: the component then does nothing.
  ScriptDomain* appdomain() const { return appdomain_.get(); }
  // Wires the component to its script object (once; later calls are ignored).
  void SetScriptObject(std::shared_ptr<ScriptObject> instance, DomainHandle appdomain);

  void Awake() override;
  void Start() override { Call(start_); }
  void Update() override { Call(update_); }
  void FixedUpdate() override { Call(fixedUpdate_); }
  std::shared_ptr<Component> Clone() const override;

 private:
  // Runs the hook with the script object as self; an error is logged and ends only that call.
  void Call(const std::unique_ptr<ScriptRef>& hook) const;

  std::shared_ptr<ScriptObject> instance_;
  DomainHandle appdomain_;
  std::unique_ptr<ScriptRef> awake_, start_, update_, fixedUpdate_;
  bool scriptAwoken_ = false;
};

}  // namespace hatchway
