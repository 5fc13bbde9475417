/*
 * Turns scene or prefab JSON into scene objects, in passes. ParseSceneData reads the text;
 * BuildSceneObjects then validates the whole data and its references before it creates anything,
 * builds the objects, and links their components last. Linking is a pass of its own because a
 * reference may name an object that comes later in the data. Errors found on the way are thrown as
 * SceneDataError with the file and the place, and a failure once building has begun discards the
 * roots made so far.
 */
#include "platform/engine/scene_data.h"

#include <set>

#include "platform/core/bounded_json.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_graph.h"
#include "platform/engine/scene_object.h"

namespace hatchway {

namespace {
using json = nlohmann::json;

[[noreturn]] void Fail(const std::string& file, const std::string& place, const std::string& what) {
  throw SceneDataError(file + ": " + place + ": " + what);
}

// A missing key is fine and keeps the default. A key that is present must have exactly n numbers,
// since Read later indexes the array without looking at its length.
void CheckVector(const json& t, const char* key, std::size_t n, const std::string& file, const std::string& place) {
  if (!t.contains(key)) return;
  const auto& v = t[key];
  if (!v.is_array() || v.size() != n) Fail(file, place + ".transform." + key, "expected " + std::to_string(n) + " numbers");
  for (const auto& e : v)
    if (!e.is_number()) Fail(file, place + ".transform." + key, "expected " + std::to_string(n) + " numbers");
}

// The ids met so far and the references to check once every id is known.
struct IdCheck {
  // One set serves the whole data, so an id must be unique across all objects and not just among
  // siblings.
  std::set<std::string> ids;
  std::vector<std::pair<std::string, std::string>> refs;  // place, id
};

// Extra keys still count as a reference here, so that Check can refuse them with a message instead
// of passing them by.
bool IsRef(const json& v) { return v.is_object() && v.contains("ref"); }

// Validates one object and its children; place is a readable path such as objects[0]/Canvas.
void Check(const json& o, const std::string& file, const std::string& place, IdCheck& idCheck, SceneOrigin origin) {
  if (!o.is_object()) Fail(file, place, "an object must be a JSON object");
  if (!o.contains("name") || !o["name"].is_string()) Fail(file, place, "an object needs a string \"name\"");
  // The second child of a Canvas at objects[0] has the place objects[0](Canvas)/children[1], to
  // which its own name is added in turn.
  const std::string here = place + "(" + o["name"].get<std::string>() + ")";
  if (o.contains("active") && !o["active"].is_boolean()) Fail(file, here + ".active", "expected true or false");
  if (o.contains("id")) {
    if (!o["id"].is_string()) Fail(file, here + ".id", "expected a string");
    if (!idCheck.ids.insert(o["id"].get<std::string>()).second)
      Fail(file, here + ".id", "the id \"" + o["id"].get<std::string>() + "\" is already used");
  }
  if (o.contains("transform")) {
    const auto& t = o["transform"];
    if (!t.is_object()) Fail(file, here + ".transform", "expected an object");
    CheckVector(t, "localPosition", 3, file, here);
    CheckVector(t, "localScale", 3, file, here);
    CheckVector(t, "localEulerAngles", 3, file, here);
    for (const char* k : {"anchorMin", "anchorMax", "anchoredPosition", "sizeDelta", "pivot"}) CheckVector(t, k, 2, file, here);
  }
  if (o.contains("components")) {
    const auto& cs = o["components"];
    if (!cs.is_array()) Fail(file, here + ".components", "expected an array");
    for (std::size_t i = 0; i < cs.size(); ++i) {
      const std::string cp = here + ".components[" + std::to_string(i) + "]";
      // This has to come before ComponentRegistry::Check, which reads "type" without testing it.
      if (!cs[i].is_object() || !cs[i].contains("type") || !cs[i]["type"].is_string())
        Fail(file, cp, "a component needs a string \"type\"");
      // Refusing unknown types here is what lets Build use the result of Find without a null test.
      if (auto problem = ComponentRegistry::Check(cs[i])) Fail(file, cp, *problem);
      if (origin == SceneOrigin::Content && ComponentRegistry::PlacedBySystem(cs[i]["type"].get<std::string>())) {
        Fail(file, cp, "the component type \"" + cs[i]["type"].get<std::string>() +
                           "\" is placed by the system itself, in its built-in scenes only");
      }
      for (const auto& [key, value] : cs[i].items()) {
        if (!IsRef(value)) continue;
        if (value.size() != 1 || !value["ref"].is_string())
          Fail(file, cp + "." + key, "a reference is {\"ref\": \"<id of an object>\"}");
        // Only noted for now: the id may belong to an object that has not been visited yet.
        idCheck.refs.emplace_back(cp + "." + key, value["ref"].get<std::string>());
      }
    }
  }
  if (o.contains("children")) {
    const auto& ch = o["children"];
    if (!ch.is_array()) Fail(file, here + ".children", "expected an array");
    for (std::size_t i = 0; i < ch.size(); ++i)
      Check(ch[i], file, here + "/children[" + std::to_string(i) + "]", idCheck, origin);
  }
}

// Reads a vector that CheckVector has already passed; a missing key gives the fallback, for which
// Build mostly hands in the transform's current value.
template <class V>
V Read(const json& t, const char* key, V fallback);
template <>
Vector3 Read(const json& t, const char* key, Vector3 fallback) {
  if (!t.contains(key)) return fallback;
  const auto& v = t[key];
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}
template <>
Vector2 Read(const json& t, const char* key, Vector2 fallback) {
  if (!t.contains(key)) return fallback;
  const auto& v = t[key];
  return {v[0].get<float>(), v[1].get<float>()};
}

// What Build leaves for the linking pass.
struct Built {
  SceneLinks links;
  struct Fields {
    Component* component;
    // Points into the JSON that Build was given, which therefore has to outlive the linking pass.
    const json* fields;
    std::string place;
  };
  std::vector<Fields> fields;
};

SceneObject* Build(SceneGraph& graph, const json& o, Transform* parent, const std::string& file, const std::string& place,
                   std::vector<SceneObject*>* made, Built& built) {
  // A named local, because t may refer to it for the rest of the function.
  const json empty = json::object();
  const json& t = o.contains("transform") ? o["transform"] : empty;
  // A rect transform is made on request or when "anchorMin" or "sizeDelta" is present. The other
  // rect keys don't decide it: a transform with only "pivot" stays a plain one, and the rect block
  // below is skipped.
  const bool rect = o.value("rect", false) || t.contains("anchorMin") || t.contains("sizeDelta");
  SceneObject* obj = graph.Create(o["name"].get<std::string>(), rect, parent);
  // Noted straight after creation, so that a failure further down still finds this root in the
  // list to discard. Children are built with made null and are not listed.
  if (made) made->push_back(obj);
  if (o.contains("id")) built.links.Add(o["id"].get<std::string>(), obj);
  obj->SetActive(o.value("active", true));
  auto* tr = obj->transform();
  tr->localPosition = Read(t, "localPosition", tr->localPosition);
  tr->localScale = Read(t, "localScale", tr->localScale);
  if (t.contains("localEulerAngles")) tr->SetLocalEulerAngles(Read(t, "localEulerAngles", Vector3{}));
  if (auto* rt = dynamic_cast<RectTransform*>(tr)) {
    rt->anchorMin = Read(t, "anchorMin", rt->anchorMin);
    rt->anchorMax = Read(t, "anchorMax", rt->anchorMax);
    rt->anchoredPosition = Read(t, "anchoredPosition", rt->anchoredPosition);
    rt->sizeDelta = Read(t, "sizeDelta", rt->sizeDelta);
    rt->pivot = Read(t, "pivot", rt->pivot);
  }
  if (o.contains("components")) {
    const auto& cs = o["components"];
    for (std::size_t i = 0; i < cs.size(); ++i) {
      Component* c = (*ComponentRegistry::Find(cs[i]["type"].get<std::string>()))(*obj);
      const std::string cp = place + "(" + obj->name + ").components[" + std::to_string(i) + "]";
      c->enabled = cs[i].value("enabled", true);
      try {
        // A component may refuse its values by throwing; the error is thrown again with the file
        // and the component's place added.
        c->LoadFields(cs[i]);
      } catch (const std::exception& e) {
        Fail(file, cp, e.what());
      }
      // LinkFields waits until all objects exist and their ids are in built.links.
      built.fields.push_back({c, &cs[i], cp});
    }
  }
  if (o.contains("children")) {
    const auto& ch = o["children"];
    for (std::size_t i = 0; i < ch.size(); ++i)
      Build(graph, ch[i], obj->transform(), file, place + "(" + obj->name + ")/children[" + std::to_string(i) + "]",
            nullptr, built);
  }
  return obj;
}
}  // namespace

// A missing key, a JSON null and an unknown id all give null. A value of another shape throws, and
// BuildSceneObjects adds the place to that error when it comes out of LinkFields.
SceneObject* SceneLinks::Object(const nlohmann::json& fields, const char* key) const {
  if (!fields.contains(key) || fields[key].is_null()) return nullptr;
  const auto& value = fields[key];
  if (!IsRef(value)) throw std::runtime_error(std::string("\"") + key + "\" must be a reference {\"ref\": \"<id>\"}");
  auto it = ids_.find(value["ref"].get<std::string>());
  return it == ids_.end() ? nullptr : it->second;
}

nlohmann::json ParseSceneData(const std::string& text, const std::string& file) {
  try {
    return ParseBoundedJson(text);
  } catch (const JsonTooDeep& e) {
    // parse_error derives from json::exception, so its handler must stay ahead of the general one
    // or the position would be lost.
    Fail(file, "text", e.what());
  } catch (const json::parse_error& e) {
    // Turn the byte offset into a line and column a person can find.
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    Fail(file, "line " + std::to_string(line) + " column " + std::to_string(col), "not valid JSON");
  } catch (const json::exception& e) {
    // A number too large for a double: nlohmann gives no position for it.
    Fail(file, "text", std::string("not valid JSON: ") + e.what());
  }
}

std::vector<SceneObject*> BuildSceneObjects(SceneGraph& graph, const nlohmann::json& data, const std::string& file,
                                           Transform* parent, SceneOrigin origin) {
  // A scene is {"objects": [...]}; a prefab is one object tree.
  const bool prefab = data.is_object() && !data.contains("objects");
  // A prefab is wrapped in an array of one so that both forms take the same path; a bare array of
  // objects is accepted too. The list is a local copy that lives through linking, as the pointers
  // in Built need.
  const json list = prefab ? json::array({data}) : (data.is_object() ? data["objects"] : data);
  if (!list.is_array()) Fail(file, "objects", "expected an array of objects");
  auto place = [prefab](std::size_t i) { return prefab ? std::string("root") : "objects[" + std::to_string(i) + "]"; };
  IdCheck idCheck;
  // All checks run before the first Create, so data refused here leaves the graph untouched.
  for (std::size_t i = 0; i < list.size(); ++i) Check(list[i], file, place(i), idCheck, origin);
  for (const auto& [where, id] : idCheck.refs)
    if (!idCheck.ids.contains(id)) Fail(file, where, "no object has the id \"" + id + "\"");
  std::vector<SceneObject*> roots;
  SceneGraph::BuildScope scope(graph);
  try {
    Built built;
    for (std::size_t i = 0; i < list.size(); ++i) Build(graph, list[i], parent, file, place(i), &roots, built);
    for (const auto& f : built.fields) {
      try {
        // An object may refer to itself, its parent or a later sibling, since the links are
        // complete by now.
        f.component->LinkFields(*f.fields, built.links);
      } catch (const std::exception& e) {
        Fail(file, f.place, e.what());
      }
    }
  } catch (...) {
    // Catches everything, not just SceneDataError, so that no failure leaves half-built roots in
    // the graph.
    for (auto* r : roots) graph.Discard(r);
    throw;
  }
  // The roots come back linked; InstantiatePrefab wakes them only after this, so Awake can use the
  // references.
  return roots;
}

}  // namespace hatchway
