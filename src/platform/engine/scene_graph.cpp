/*
 * Carries scene objects and components through their life: creation or cloning, waking, starting,
 * the update passes and destruction. OnAttached queues a component in toStart_, StartPending moves
 * it to the two update lists once it is awake and active, and RunPass drops it from them.
 * Destruction has two stages: the hooks run and destroyed_ is set at once, but the memory waits in
 * the graveyards until ProcessDestroyQueue clears them. Code that walks objects or components
 * therefore has to test destroyed_, and hooks can change the lists while a walk is under way.
 */
#include "platform/engine/scene_graph.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/core/log.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/routine.h"
#include "platform/engine/routine_scheduler.h"
#include "platform/engine/time.h"

namespace hatchway {

SceneGraph::~SceneGraph() {
  // Teardown at the end of a run: no callbacks, just release.
  for (auto& o : objects_) {
    // Whoever still holds a shared pointer after the graph is gone can tell by the flag that the
    // object is dead.
    o->destroyed_ = true;
    for (auto& c : o->components_) c->destroyed_ = true;
  }
}

SceneObject* SceneGraph::Create(std::string name, bool rect, Transform* parent) {
  // Checked before anything is made, so a throw leaves no half-built object in objects_.
  if (parent) parent->CheckRoomBelow(1, "Create");
  auto obj = std::make_shared<SceneObject>(*this, std::move(name));
  obj->scene_ = scene_;
  // The shared pointer is moved into objects_ next; the raw one stays valid when that vector
  // grows, because the object itself does not move.
  SceneObject* raw = obj.get();
  objects_.push_back(std::move(obj));
  if (rect) {
    raw->Attach(std::make_shared<RectTransform>());
  } else {
    raw->Attach(std::make_shared<Transform>());
  }
  // With false the local values stay as they are and are read relative to the new parent.
  if (parent) raw->transform_->SetParent(parent, false);
  return raw;
}

SceneObject* SceneGraph::Find(std::string_view nameOrPath) const {
  const auto slash = nameOrPath.find('/');
  // A plain name matches an active object at any depth, the earliest created first. A path has to
  // begin at a root: "A/B/C" looks for a root "A" and then for "B/C" below it. Roots of the same
  // name are tried in turn until one leads to an active object.
  if (slash == std::string_view::npos) {
    for (const auto& o : objects_)
      if (!o->destroyed_ && o->name == nameOrPath && o->activeInHierarchy()) return o.get();
    return nullptr;
  }
  const auto rootName = nameOrPath.substr(0, slash);
  for (const auto& o : objects_) {
    if (o->destroyed_ || o->transform_->parent() || o->name != rootName) continue;
    if (auto* t = o->transform_->Find(nameOrPath.substr(slash + 1)); t && t->gameObject()->activeInHierarchy())
      return t->gameObject();
  }
  return nullptr;
}

SceneObject* SceneGraph::Instantiate(const SceneObject& original, Transform* parent) {
  if (parent) parent->CheckRoomBelow(original.transform_->height(), "Instantiate");
  SceneObject* copy;
  {
    // Keeps OnAttached from waking components while the copy is incomplete. The scope ends before
    // AwakeTree, so components that hooks add there are woken at once again.
    BuildScope scope(*this);
    auto clone = [this](auto& self, const SceneObject& src, Transform* under) -> SceneObject* {
      auto obj = std::make_shared<SceneObject>(*this, src.name);
      obj->scene_ = scene_;
      // Written straight to the field, so no OnActiveChanged runs for a copy that is still being
      // built.
      obj->active_ = src.active_;
      SceneObject* raw = obj.get();
      objects_.push_back(std::move(obj));
      for (const auto& c : src.components_) {
        if (c->destroyed_) continue;
        auto cc = c->Clone();
        if (!cc) {
          Log::Warning("Instantiate: component of " + src.name + " cannot be copied");
          continue;
        }
        raw->Attach(std::move(cc));
      }
      if (under) raw->transform_->SetParent(under, false);
      for (auto* child : src.transform_->children()) self(self, *child->gameObject(), raw->transform_);
      return raw;
    };
    // The copy is built without a parent and joined to it afterwards. If parent lay inside
    // original, an early link would put the copy among the children being walked, and it would be
    // cloned into itself.
    copy = clone(clone, original, nullptr);
    copy->name = original.name + "(Clone)";
    if (parent) copy->transform_->SetParent(parent, false);
  }
  AwakeTree(copy);
  return copy;
}

void SceneGraph::Discard(SceneObject* obj) {
  if (!obj || obj->destroyed_) return;
  Unlink(obj);
  // Components that were never woken have awoken_ unset, so DestroyComponentNow calls neither
  // OnDisable nor OnDestroy on them.
  DestroyNow(obj);
  Sweep();
}

void SceneGraph::Destroy(SceneObject* obj, float delay) {
  if (!obj || obj->destroyed_) return;
  // The due time is in scaled time: at time 10 a delay of 2 falls due at 12, and a time scale of 0
  // holds it back. A negative delay counts as 0. The weak pointer lets the entry lapse if the
  // object goes earlier by another way.
  destroyQueue_.push_back({Time::time + std::max(0.0f, delay), obj->weak_from_this(), {}});
}

void SceneGraph::Destroy(Component* c, float delay) {
  if (!c || c->destroyed_) return;
  // Removing the transform means removing the object.
  if (c == c->owner_->transform_) return Destroy(c->owner_, delay);
  destroyQueue_.push_back({Time::time + std::max(0.0f, delay), {}, c->weak_from_this()});
}

void SceneGraph::DontDestroyOnLoad(SceneObject* obj) {
  if (!obj) return;
  // Marking the root is enough, since UnloadScenesExcept looks at the scene of roots and spares or
  // destroys their trees whole.
  obj->transform_->root()->gameObject()->scene_ = kPersistentScene;
}

std::vector<SceneObject*> SceneGraph::Roots() const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_)
    if (!o->destroyed_ && !o->transform_->parent()) out.push_back(o.get());
  return out;
}

void SceneGraph::OnAttached(Component* c) {
  // The running number settles the order of Start between components of equal executionOrder.
  c->order_ = nextOrder_++;
  // Queued even when inactive or still being built; StartPending keeps it waiting until it has
  // woken and is active.
  toStart_.push_back(c->weak_from_this());
  if (building_ == 0 && c->owner_->activeInHierarchy()) {
    c->awoken_ = true;
    c->Awake();
    // Awake may have destroyed or disabled the component, hence the test after it.
    if (!c->destroyed_ && c->enabled) c->OnEnable();
  }
}

namespace {
// o and the descendants whose own flags are on: the part of the tree whose active-in-hierarchy
// follows o's.
template <class F>
void VisitFollowing(const SceneObject& o, F&& f) {
  // Takes o without looking at its flag, so callers decide whether o counts. A child that is
  // switched off cuts off its whole subtree.
  f(o);
  for (auto* child : o.transform()->children())
    if (child->gameObject()->activeSelf()) VisitFollowing(*child->gameObject(), f);
}
}  // namespace

void SceneGraph::Wake(SceneObject* obj, bool enableAwoken) {
  // Awake for the whole tree first, then OnEnable, as a loaded scene expects.
  std::vector<Component*> fresh;
  std::vector<Component*> enabling;
  VisitFollowing(*obj, [&](const SceneObject& o) {
    for (auto& c : o.components_) {
      if (c->destroyed_) continue;
      if (!c->awoken_) {
        // Set while collecting, before the first Awake runs: a hook that leads back into Wake then
        // finds the component marked and does not wake it twice.
        c->awoken_ = true;
        fresh.push_back(c.get());
        enabling.push_back(c.get());
      } else if (enableAwoken) {
        enabling.push_back(c.get());
      }
    }
  });
  // The hooks run from the collected lists, so objects or components they add cannot upset the
  // walk over the tree.
  for (auto* c : fresh) c->Awake();
  for (auto* c : enabling)
    if (!c->destroyed_ && c->enabled) c->OnEnable();
}

void SceneGraph::AwakeTree(SceneObject* obj) {
  if (obj && obj->activeInHierarchy()) Wake(obj, false);
}

void SceneGraph::OnActiveChanged(SceneObject* obj, bool nowActive) {
  // True, because components that woke earlier had OnDisable when the tree went inactive and now
  // need OnEnable again.
  if (nowActive) return Wake(obj, true);
  VisitFollowing(*obj, [&](const SceneObject& o) {
    for (auto& c : o.components_)
      if (c->awoken_ && c->enabled && !c->destroyed_) c->OnDisable();
  });
}

void SceneGraph::StartPending() {
  // Start may attach further components, and these get their own Start in the same call. The loop
  // ends with a pass that finds nothing ready.
  while (!toStart_.empty()) {
    // Both lists keep their storage: components that wait a long time (on an inactive object)
    // are looked at every frame, and that must not allocate.
    startReady_.clear();
    // Counts the entries kept and is also the next free place. With A waiting, B ready and C
    // waiting, A stays at 0, C moves to 1, and the erase below cuts the list to 2.
    std::size_t waiting = 0;
    for (auto& w : toStart_) {
      auto c = w.lock();
      if (!c || c->destroyed_ || c->started_) continue;
      if (c->awoken_ && c->isActiveAndEnabled()) {
        startReady_.push_back(std::move(c));
      } else {
        if (&toStart_[waiting] != &w) toStart_[waiting] = std::move(w);  // a self-move would empty it
        ++waiting;
      }
    }
    toStart_.erase(toStart_.begin() + static_cast<std::ptrdiff_t>(waiting), toStart_.end());
    if (startReady_.empty()) return;
    // Lower executionOrder first, then order of attachment.
    std::stable_sort(startReady_.begin(), startReady_.end(), [](const auto& a, const auto& b) {
      if (a->executionOrder() != b->executionOrder()) return a->executionOrder() < b->executionOrder();
      return a->order_ < b->order_;
    });
    for (auto& c : startReady_) {
      // An earlier Start in this pass may have destroyed or disabled this one. Back in the queue,
      // the next pass drops it or lets it wait.
      if (c->destroyed_ || !c->isActiveAndEnabled()) {
        toStart_.push_back(c);
        continue;
      }
      c->started_ = true;
      // The update lists are filled only here, so no component is updated before its turn to start
      // has come.
      updating_.push_back({c});
      fixedUpdating_.push_back({c});
      c->Start();
    }
    startReady_.clear();  // lets go of the components before the next pass looks again
  }
}

// One pass that also drops the destroyed and those found to have no hook of their own.
template <class Hook>
void SceneGraph::RunPass(std::vector<Updating>& list, bool Component::*inherits, Hook hook) {
  std::size_t kept = 0;
  constexpr std::size_t kAhead = 8;  // components fetched that many turns ahead
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i + kAhead < list.size()) __builtin_prefetch(list[i + kAhead].component.get());
    Component* c = list[i].component.get();
    // An inactive component misses the hook but keeps its place in the list, ready for when it is
    // active again.
    if (c->isActiveAndEnabled()) hook(*c);
    // Tested after the hook, which may have destroyed the component. The flag is separate for each
    // pass, so leaving the Update list does not end FixedUpdate.
    if (c->destroyed_ || c->*inherits) continue;
    if (kept != i) list[kept] = std::move(list[i]);
    ++kept;
  }
  list.resize(kept);
}

void SceneGraph::UpdateAll() {
  RunPass(updating_, &Component::inheritsUpdate_, [](Component& c) { c.Update(); });
}

void SceneGraph::FixedUpdateAll() {
  RunPass(fixedUpdating_, &Component::inheritsFixedUpdate_, [](Component& c) { c.FixedUpdate(); });
}

void SceneGraph::BroadcastPause(bool paused) {
  // Shared pointers are collected first, since a hook may add or destroy objects while the rest
  // are still to be told.
  std::vector<std::shared_ptr<Component>> all;
  for (const auto& o : objects_)
    if (!o->destroyed_)
      for (const auto& c : o->components_)
        if (!c->destroyed_ && c->awoken_) all.push_back(c);
  for (auto& c : all)
    if (!c->destroyed_) c->OnApplicationPause(paused);
}

void SceneGraph::DestroyComponentNow(Component* c) {
  if (c->destroyed_) return;
  // OnDisable goes only to a component that is in effect enabled, OnDestroy to one that has woken.
  // destroyed_ is set after both, so the hooks still see a live component.
  if (c->awoken_ && c->enabled && c->owner_->activeInHierarchy()) c->OnDisable();
  if (c->awoken_) c->OnDestroy();
  c->destroyed_ = true;
  routines_.StopAll(c);
}

void SceneGraph::DestroyNow(SceneObject* obj) {
  if (obj->destroyed_) return;
  // Children first see their parent still in place, then go with it.
  for (auto* child : std::vector<Transform*>(obj->transform_->children())) DestroyNow(child->gameObject());
  // Walks a copy, as with the children above, because the hooks may change the original list.
  for (auto& c : std::vector<std::shared_ptr<Component>>(obj->components_)) DestroyComponentNow(c.get());
  obj->destroyed_ = true;
  unswept_ = true;
}

void SceneGraph::Sweep() {
  // Costs nothing when no object was destroyed since the last sweep. Otherwise the live ones close
  // up in their old order, which Roots and Find rely on.
  if (!std::exchange(unswept_, false)) return;
  std::size_t kept = 0;
  for (auto& o : objects_) {
    if (o->destroyed_) {
      graveyard_.push_back(std::move(o));
    } else {
      objects_[kept++] = std::move(o);
    }
  }
  objects_.resize(kept);
}

void SceneGraph::Unlink(SceneObject* obj) {
  // Leaves the parent's list at once, so lookups through the parent no longer reach an object
  // about to be destroyed.
  if (auto* p = obj->transform_->parent()) std::erase(p->children_, obj->transform_);
  obj->transform_->parent_ = nullptr;
  obj->RefreshHierarchyActive();
}

void SceneGraph::ProcessDestroyQueue() {
  if (!destroyQueue_.empty()) {
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (auto& p : destroyQueue_) (p.at <= Time::time ? due : later).push_back(std::move(p));
    // Replaced before any hook runs: a Destroy called from OnDestroy joins the new queue and is
    // handled by the next call, without touching the list being walked.
    destroyQueue_ = std::move(later);
    for (auto& p : due) {
      if (auto o = p.obj.lock()) {
        if (!o->destroyed_) {
          Unlink(o.get());
          DestroyNow(o.get());
        }
      } else if (auto c = p.comp.lock(); c && !c->destroyed_) {
        DestroyComponentNow(c.get());
        auto& list = c->owner_->components_;
        std::erase(list, c);
        // Kept alive past its removal from the owner, until the graveyards are cleared below.
        componentGraveyard_.push_back(std::move(c));
      }
    }
  }
  // Outside the test for an empty queue, because Discard and UnloadScenesExcept also leave objects
  // in the graveyard to be freed here.
  Sweep();
  graveyard_.clear();
  componentGraveyard_.clear();
}

void SceneGraph::UnloadScenesExcept(int keep) {
  for (auto* root : Roots())
    if (root->scene_ != kPersistentScene && root->scene_ != keep) DestroyNow(root);
  // Memory goes at the end of the frame: code of a destroyed object may be running now.
  Sweep();
}

}  // namespace hatchway
