/*
 * Exercises the tree of scene objects through a running engine: activation, lookup, component
 * queries, copying, destruction, scene changes, and the order and number of the calls that
 * components receive. Tests build a small tree, change it, and advance time with engine.Step.
 * Small component types record what reaches them: Probe appends to a trace shared through a static
 * pointer, while others keep counts or lists. Waking and turning off happen inside the call that
 * causes them; Start, updates and a requested Destroy wait for a Step, so the tests often step or
 * clear the trace between actions.
 */
#include "platform/engine/scene_graph.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/ref.h"
#include "platform/engine/transform.h"

namespace hatchway {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Trace = std::vector<std::string>;

// Writes "<object>:<event>" for each engine call it receives.
struct Probe : Copyable<Probe> {
  // Shared by all probes, so calls on different objects, copies included, land in one list in the
  // order they happen. Nothing is recorded while it is null.
  static inline Trace* trace = nullptr;
  int value = 0;
  int order = 0;
  int executionOrder() const override { return order; }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Note(const char* what) const {
    if (trace) trace->push_back(name() + ":" + what);
  }
};

struct Plain : Component {};  // cannot be copied

class SceneGraphTest : public ::testing::Test {
 protected:
  SceneGraphTest() { Probe::trace = &trace; }
  // The members are destroyed after this body, trace before engine. Clearing the pointer first
  // keeps a probe that is called during the engine's teardown from writing to a vector that no
  // longer exists.
  ~SceneGraphTest() override { Probe::trace = nullptr; }

  SceneObject* Make(const std::string& name, SceneObject* parent = nullptr) {
    return engine.scene.Create(name, false, parent ? parent->transform() : nullptr);
  }

  Engine engine;
  Trace trace;
};

TEST_F(SceneGraphTest, ActiveSelfAndActiveInHierarchy) {
  auto* root = Make("Root");
  auto* child = Make("Child", root);
  auto* grandchild = Make("Grandchild", child);
  child->AddComponent<Probe>();
  grandchild->AddComponent<Probe>();
  // Adding a probe to an active object wakes and enables it at once; those entries are dropped
  // here.
  trace.clear();

  root->SetActive(false);
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_EQ(SceneObject::Find("Child"), nullptr);
  EXPECT_THAT(trace, ElementsAre("Child:OnDisable", "Grandchild:OnDisable"));

  trace.clear();
  root->SetActive(true);  // enabled again, without a second Awake
  EXPECT_THAT(trace, ElementsAre("Child:OnEnable", "Grandchild:OnEnable"));

  trace.clear();
  grandchild->SetActive(false);
  root->SetActive(false);  // an already inactive part is not disabled twice
  // Grandchild was turned off by its own flag, so this brings back Child alone. The repeated call
  // after it changes nothing and adds no entry.
  root->SetActive(true);
  root->SetActive(true);
  EXPECT_THAT(trace, ElementsAre("Grandchild:OnDisable", "Child:OnDisable", "Child:OnEnable"));
  EXPECT_FALSE(grandchild->activeInHierarchy());
}

TEST_F(SceneGraphTest, ComponentsOnAnInactiveObjectWakeWhenItBecomesActive) {
  auto* root = Make("Root");
  root->SetActive(false);
  root->AddComponent<Probe>();
  engine.Step(0.1f);
  EXPECT_THAT(trace, IsEmpty());
  root->SetActive(true);
  engine.Step(0.1f);
  EXPECT_THAT(trace, ElementsAre("Root:Awake", "Root:OnEnable", "Root:Start"));
}

TEST_F(SceneGraphTest, FindByNameAndByPath) {
  auto* canvas = Make("Canvas");
  auto* loading = Make("Loading", canvas);
  auto* circle = Make("Circle", loading);
  EXPECT_EQ(SceneObject::Find("Circle"), circle);  // a name anywhere in the tree
  EXPECT_EQ(SceneObject::Find("Canvas/Loading/Circle"), circle);
  EXPECT_EQ(SceneObject::Find("Loading/Circle"), nullptr);  // a path starts at a root
  EXPECT_EQ(SceneObject::Find("Canvas/Circle"), nullptr);
  EXPECT_EQ(canvas->transform()->Find("Loading/Circle"), circle->transform());
  loading->SetActive(false);
  EXPECT_EQ(SceneObject::Find("Canvas/Loading/Circle"), nullptr);
  EXPECT_EQ(canvas->transform()->Find("Loading/Circle"), circle->transform());  // a node lookup sees all
}

TEST_F(SceneGraphTest, GetComponentAndComponentsInChildren) {
  auto* root = Make("Root");
  auto* a = Make("A", root);
  auto* a1 = Make("A1", a);
  auto* b = Make("B", root);
  for (auto* o : {root, a, a1, b}) o->AddComponent<Probe>()->value = static_cast<int>(o->name.size()) * 10 + o->name.back();
  a->SetActive(false);
  auto names = [](const std::vector<Probe*>& ps) {
    std::vector<std::string> out;
    for (auto* p : ps) out.push_back(p->name());
    return out;
  };
  // A1 is active itself but lies below the inactive A, so both are left out.
  EXPECT_THAT(names(root->GetComponentsInChildren<Probe>()), ElementsAre("Root", "B"));
  // Depth first, a parent before its children: A1 comes ahead of B, its parent's sibling.
  EXPECT_THAT(names(root->GetComponentsInChildren<Probe>(true)), ElementsAre("Root", "A", "A1", "B"));
  EXPECT_EQ(a->GetComponent<Probe>()->name(), "A");  // on the object itself, active or not
  EXPECT_EQ(a->GetComponent<Plain>(), nullptr);
  // The search starts at the object itself and skips it too when inactive, unlike GetComponent
  // above.
  EXPECT_EQ(a->GetComponentInChildren<Probe>(), nullptr);
  EXPECT_EQ(a->GetComponentInChildren<Probe>(true)->name(), "A");
}

TEST_F(SceneGraphTest, InstantiateCopiesComponentsAndChildren) {
  LogCapture log;
  auto* original = Make("Panel");
  original->transform()->localPosition = {1, 2, 3};
  original->AddComponent<Probe>()->value = 7;
  original->AddComponent<Plain>();
  auto* child = Make("Label", original);
  child->AddComponent<Probe>()->value = 8;
  // Lets the original's own Start run now, so that the trace after the clear holds nothing but the
  // copy's calls.
  engine.Step(0.1f);
  trace.clear();

  auto* copy = SceneObject::Instantiate(*original);
  EXPECT_EQ(copy->name, "Panel(Clone)");
  EXPECT_EQ(copy->transform()->localPosition, (Vector3{1, 2, 3}));
  ASSERT_NE(copy->GetComponent<Probe>(), nullptr);
  EXPECT_NE(copy->GetComponent<Probe>(), original->GetComponent<Probe>());
  EXPECT_EQ(copy->GetComponent<Probe>()->value, 7);
  EXPECT_EQ(copy->GetComponent<Plain>(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Panel"));
  ASSERT_EQ(copy->transform()->childCount(), 1);
  auto* childCopy = copy->transform()->GetChild(0)->gameObject();
  EXPECT_EQ(childCopy->name, "Label");
  EXPECT_EQ(childCopy->GetComponent<Probe>()->value, 8);
  EXPECT_EQ(original->transform()->childCount(), 1);
  // The copy wakes as a whole, then starts on the next frame.
  EXPECT_THAT(trace, ElementsAre("Panel(Clone):Awake", "Label:Awake", "Panel(Clone):OnEnable", "Label:OnEnable"));
  engine.Step(0.1f);
  EXPECT_THAT(trace, ElementsAre("Panel(Clone):Awake", "Label:Awake", "Panel(Clone):OnEnable", "Label:OnEnable",
                                 "Panel(Clone):Start", "Label:Start"));
}

TEST_F(SceneGraphTest, NoObjectIsMadeOrMovedPastTheDepthBound) {
  SceneObject* root = engine.scene.Create("root");
  Transform* deepest = root->transform();
  // The root is level 1 and each pass adds one level, so the chain ends at exactly
  // kMaxHierarchyDepth.
  for (int i = 1; i < kMaxHierarchyDepth; ++i) deepest = engine.scene.Create("n", false, deepest)->transform();
  EXPECT_EQ(root->transform()->height(), kMaxHierarchyDepth);
  const std::size_t objects = engine.scene.Roots().size();
  EXPECT_THROW(engine.scene.Create("one too many", false, deepest), HierarchyTooDeep);
  SceneObject* loose = engine.scene.Create("loose");
  EXPECT_THROW(loose->transform()->SetParent(deepest), HierarchyTooDeep);
  EXPECT_EQ(loose->transform()->parent(), nullptr);
  EXPECT_THROW(engine.scene.Instantiate(*loose, deepest), HierarchyTooDeep);
  // The one extra root is loose. A refused Create or Instantiate that left its object behind as a
  // root would raise the count further.
  EXPECT_EQ(engine.scene.Roots().size(), objects + 1);
  EXPECT_EQ(deepest->childCount(), 0);
  loose->transform()->SetParent(deepest->parent());  // fits beside the deepest
  EXPECT_EQ(loose->transform()->parent(), deepest->parent());
}

TEST_F(SceneGraphTest, DestroyAtTheEndOfTheFrameOrAfterADelay) {
  auto* now = Make("Now");
  auto* nowChild = Make("NowChild", now);
  auto* later = Make("Later");
  Ref<SceneObject> refNow = now, refChild = nowChild, refLater = later;
  Ref<Probe> probe = now->AddComponent<Probe>();
  engine.Step(0.1f);
  trace.clear();

  SceneObject::Destroy(now);
  SceneObject::Destroy(later, 1.0f);
  EXPECT_TRUE(refNow);  // still there for the rest of this frame
  engine.Step(0.1f);
  EXPECT_FALSE(refNow);
  EXPECT_FALSE(refChild);
  EXPECT_FALSE(probe);
  EXPECT_EQ(refNow, nullptr);
  EXPECT_THAT(trace, ElementsAre("Now:OnDisable", "Now:OnDestroy"));
  EXPECT_EQ(SceneObject::Find("NowChild"), nullptr);

  // One step of 0.1 s has passed since the request, and these eight bring it to 0.9 s. The step
  // after them completes the 1.0 s delay.
  for (int i = 0; i < 8; ++i) engine.Step(0.1f);
  EXPECT_TRUE(refLater);
  engine.Step(0.1f);
  EXPECT_FALSE(refLater);
}

struct Counter : Component {
  int updates = 0;
  int* outside = nullptr;  // counted there too, to be read after it is gone
  void Update() override {
    ++updates;
    if (outside) ++*outside;
  }
};

TEST_F(SceneGraphTest, UpdateReachesEveryActiveComponentWithOneEachFrame) {
  auto* a = Make("A");
  auto* b = Make("B");
  auto* inert = Make("Inert");
  inert->AddComponent<Plain>();
  auto* first = a->AddComponent<Counter>();
  auto* paused = b->AddComponent<Counter>();
  int goneUpdates = 0;
  auto* gone = Make("Gone")->AddComponent<Counter>();
  gone->outside = &goneUpdates;
  engine.Step(0.1f);
  EXPECT_EQ(first->updates, 1);
  EXPECT_EQ(paused->updates, 1);

  paused->enabled = false;
  SceneObject::Destroy(gone->gameObject());
  engine.Step(0.1f);  // updated once more: still there for the rest of the frame
  b->SetActive(false);
  // Turning the component back on is not enough while its object is inactive.
  paused->enabled = true;
  for (int i = 0; i < 3; ++i) engine.Step(0.1f);
  EXPECT_EQ(paused->updates, 1);  // disabled, then on an inactive object
  b->SetActive(true);
  engine.Step(0.1f);
  EXPECT_EQ(paused->updates, 2);
  // One from the first frame, one while Gone awaits destruction, three from the loop and one after
  // B returns: 1 + 1 + 3 + 1.
  EXPECT_EQ(first->updates, 6);
  EXPECT_EQ(goneUpdates, 2);
  EXPECT_EQ(engine.scene.ObjectCount(), 3u);

  // Added later, on an object whose other components have long stopped being updated.
  auto* late = inert->AddComponent<Counter>();
  engine.Step(0.1f);
  engine.Step(0.1f);
  EXPECT_EQ(late->updates, 2);
}

struct CopiedCounter : Copyable<CopiedCounter, Counter> {};

// Whether an object is active is kept up to date rather than read off the tree each frame: it
// follows moves between parents, copies, and components added below an inactive parent.
TEST_F(SceneGraphTest, TheUpdatePassFollowsTheTreeAsObjectsMoveAndAreCopied) {
  auto* off = Make("Off");
  auto* on = Make("On");
  off->SetActive(false);
  auto* mover = Make("Mover", on);
  auto* below = Make("Below", mover);
  auto* moving = below->AddComponent<CopiedCounter>();
  engine.Step(0.1f);
  ASSERT_EQ(moving->updates, 1);

  // The counter sits one level below the object that moves, so the change has to pass down to
  // Below.
  mover->transform()->SetParent(off->transform());
  engine.Step(0.1f);
  EXPECT_FALSE(below->activeInHierarchy());
  EXPECT_FALSE(moving->isActiveAndEnabled());
  EXPECT_EQ(moving->updates, 1);
  // Late has its own flag on but is created below an inactive ancestor, so its counter must not
  // run.
  auto* underOff = Make("Late", mover)->AddComponent<Counter>();
  engine.Step(0.1f);
  EXPECT_EQ(underOff->updates, 0);

  // Becoming a root frees Mover from Off. Its own flag was on all along, so the tree below it runs
  // again.
  mover->transform()->SetParent(nullptr);
  engine.Step(0.1f);
  EXPECT_TRUE(below->activeInHierarchy());
  EXPECT_EQ(moving->updates, 2);

  // A copy of an inactive tree is inactive all through until it is turned on.
  mover->SetActive(false);
  SceneObject* copy = SceneObject::Instantiate(*mover);
  // Child 0 is the copy of Below, which was created before Late.
  auto* copied = copy->transform()->GetChild(0)->gameObject()->GetComponent<CopiedCounter>();
  ASSERT_NE(copied, nullptr);
  const int before = copied->updates;
  engine.Step(0.1f);
  EXPECT_FALSE(copied->isActiveAndEnabled());
  EXPECT_EQ(copied->updates, before);
  copy->SetActive(true);
  engine.Step(0.1f);
  EXPECT_TRUE(copied->isActiveAndEnabled());
  EXPECT_FALSE(moving->isActiveAndEnabled());  // the original stays off
}

TEST_F(SceneGraphTest, DestroyingAComponentKeepsItsObject) {
  auto* obj = Make("Obj");
  Ref<Probe> probe = obj->AddComponent<Probe>();
  SceneObject::Destroy(probe.get());
  engine.Step(0.1f);
  EXPECT_FALSE(probe);
  EXPECT_EQ(obj->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(SceneObject::Find("Obj"), obj);
}

TEST_F(SceneGraphTest, DontDestroyOnLoadSurvivesASceneLoad) {
  auto* keeper = Make("Keeper");
  auto* keeperChild = Make("KeeperChild", keeper);
  SceneObject::DontDestroyOnLoad(keeperChild);  // marks the whole tree, from its root
  auto* dropped = Make("Dropped");
  // The raw pointers cannot tell whether their objects still exist. These refs turn false once an
  // object is gone, so they can be tested after the load.
  Ref<SceneObject> refKeeper = keeper, refChild = keeperChild, refDropped = dropped;
  engine.scenes.AddScene("Next", nlohmann::json::parse(R"({"objects": [{"name": "Fresh"}]})"), "next.json");

  ASSERT_TRUE(engine.scenes.LoadScene("Next"));
  EXPECT_TRUE(refKeeper);
  EXPECT_TRUE(refChild);
  EXPECT_FALSE(refDropped);
  EXPECT_NE(SceneObject::Find("Fresh"), nullptr);
  EXPECT_EQ(engine.scenes.activeSceneName(), "Next");
}

// Notes its number when it starts.
struct Ordered : Component {
  // Start writes through this without a null check, so it must be set before the frame that starts
  // an Ordered.
  static inline std::vector<int>* started = nullptr;
  int order = 0;
  int number = 0;
  int executionOrder() const override { return order; }
  void Start() override { started->push_back(number); }
};

TEST_F(SceneGraphTest, StartOrderFollowsExecutionOrderThenAddOrder) {
  std::vector<int> started;
  Ordered::started = &started;
  auto* first = Make("First");
  auto* second = Make("Second");
  const int orders[] = {10, 0, -100, 0, 5};
  for (int i = 0; i < 5; ++i) {
    auto* c = (i % 2 ? second : first)->AddComponent<Ordered>();
    // The order is set after AddComponent, so the engine must read it no sooner than the frame
    // that starts the component.
    c->order = orders[i];
    c->number = i;
  }
  engine.Step(0.1f);
  // Sorted by order: number 2 (-100), then 1 and 3 (both 0, as added), 4 (5) and 0 (10). The odd
  // numbers are on Second, so which object holds a component plays no part.
  EXPECT_THAT(started, ElementsAre(2, 1, 3, 4, 0));
  Ordered::started = nullptr;
}

// Counts its update and fixed-step calls, with the frame of each.
struct Stepper : Component {
  std::vector<std::int64_t> fixedFrames;
  int updates = 0;
  void FixedUpdate() override { fixedFrames.push_back(Time::frameCount); }
  void Update() override { ++updates; }
};

// Has a fixed step and no Update of its own.
struct FixedOnly : Component {
  int steps = 0;
  void FixedUpdate() override { ++steps; }
};

TEST_F(SceneGraphTest, FixedStepsFollowScaledTimeSeveralInALongFrame) {
  auto* s = Make("S")->AddComponent<Stepper>();
  // Stepper has both methods and FixedOnly just one; equal step counts show that a component
  // without Update is not passed over.
  auto* fixedOnly = Make("F")->AddComponent<FixedOnly>();
  Time::fixedDeltaTime = 0.02f;
  engine.Step(0.01f);  // starts it; half a step due
  engine.Step(0.01f);  // one step
  engine.Step(0.05f);  // two and a half
  engine.Step(0.005f);
  // Leftover time is carried over. 0.01 + 0.01 gives one step in frame 2; 0.05 gives two in frame
  // 3 and leaves 0.01; frame 4 raises that to 0.015, still short of 0.02.
  EXPECT_THAT(s->fixedFrames, ElementsAre(2, 3, 3));
  EXPECT_EQ(s->updates, 4);
  engine.Step(0.005f);  // the carried halves make one more
  EXPECT_THAT(s->fixedFrames, ElementsAre(2, 3, 3, 5));
  // Four steps of 0.02 s, which by now equal the frame time fed in: 0.01 + 0.01 + 0.05 + 0.005 +
  // 0.005.
  EXPECT_NEAR(Time::fixedTime, 0.08, 1e-6);
  EXPECT_EQ(fixedOnly->steps, 4);

  Time::timeScale = 0;  // paused game time: no fixed steps, updates go on
  engine.Step(1.0f);
  EXPECT_EQ(s->fixedFrames.size(), 4u);
  Time::timeScale = 1;
  engine.Step(10.0f);  // a stall: no more than maximumDeltaTime worth of steps
  // Without a cap, 10 s would make 500 steps; here 16 are run, or 0.32 s of game time. The four
  // earlier steps are still in the list.
  EXPECT_EQ(s->fixedFrames.size(), 4u + 16u);

  s->enabled = false;
  engine.Step(0.1f);
  // A frame of 0.1 s has room for about five steps; a disabled component gets none of them.
  EXPECT_EQ(s->fixedFrames.size(), 20u);
}

}  // namespace
}  // namespace hatchway
