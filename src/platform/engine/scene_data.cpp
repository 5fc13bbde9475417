#include "platform/engine/scene_data.h"

#include <map>
#include <mutex>

#include "platform/core/bounded_json.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/scene_graph.h"
#include "platform/engine/scene_object.h"

namespace hatchway {

namespace {
std::map<std::string, ComponentRegistry::Factory>& Factories() {
  static std::map<std::string, ComponentRegistry::Factory> f;
  return f;
}

using json = nlohmann::json;

[[noreturn]] void Fail(const std::string& file, const std::string& place, const std::string& what) {
  throw SceneDataError(file + ": " + place + ": " + what);
}

void CheckVector(const json& t, const char* key, std::size_t n, const std::string& file, const std::string& place) {
  if (!t.contains(key)) return;
  const auto& v = t[key];
  if (!v.is_array() || v.size() != n) Fail(file, place + ".transform." + key, "expected " + std::to_string(n) + " numbers");
  for (const auto& e : v)
    if (!e.is_number()) Fail(file, place + ".transform." + key, "expected " + std::to_string(n) + " numbers");
}

// Validates one object and its children; place is a readable path such as objects[0]/Canvas.
void Check(const json& o, const std::string& file, const std::string& place) {
  if (!o.is_object()) Fail(file, place, "an object must be a JSON object");
  if (!o.contains("name") || !o["name"].is_string()) Fail(file, place, "an object needs a string \"name\"");
  const std::string here = place + "(" + o["name"].get<std::string>() + ")";
  if (o.contains("active") && !o["active"].is_boolean()) Fail(file, here + ".active", "expected true or false");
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
      if (!cs[i].is_object() || !cs[i].contains("type") || !cs[i]["type"].is_string())
        Fail(file, cp, "a component needs a string \"type\"");
      if (!ComponentRegistry::Find(cs[i]["type"].get<std::string>()))
        Fail(file, cp, "unknown component type \"" + cs[i]["type"].get<std::string>() + "\"");
    }
  }
  if (o.contains("children")) {
    const auto& ch = o["children"];
    if (!ch.is_array()) Fail(file, here + ".children", "expected an array");
    for (std::size_t i = 0; i < ch.size(); ++i) Check(ch[i], file, here + "/children[" + std::to_string(i) + "]");
  }
}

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

SceneObject* Build(SceneGraph& graph, const json& o, Transform* parent, const std::string& file, const std::string& place,
                   std::vector<SceneObject*>* made) {
  const json empty = json::object();
  const json& t = o.contains("transform") ? o["transform"] : empty;
  const bool rect = o.value("rect", false) || t.contains("anchorMin") || t.contains("sizeDelta");
  SceneObject* obj = graph.Create(o["name"].get<std::string>(), rect, parent);
  if (made) made->push_back(obj);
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
      try {
        c->LoadFields(cs[i]);
      } catch (const json::exception& e) {
        Fail(file, place + "(" + obj->name + ").components[" + std::to_string(i) + "]", e.what());
      }
    }
  }
  if (o.contains("children")) {
    const auto& ch = o["children"];
    for (std::size_t i = 0; i < ch.size(); ++i)
      Build(graph, ch[i], obj->transform(), file, place + "(" + obj->name + ")/children[" + std::to_string(i) + "]",
            nullptr);
  }
  return obj;
}
}  // namespace

void ComponentRegistry::Register(const std::string& type, Factory f) { Factories()[type] = std::move(f); }

const ComponentRegistry::Factory* ComponentRegistry::Find(const std::string& type) {
  auto& f = Factories();
  auto it = f.find(type);
  return it == f.end() ? nullptr : &it->second;
}

nlohmann::json ParseSceneData(const std::string& text, const std::string& file) {
  try {
    return ParseBoundedJson(text);
  } catch (const JsonTooDeep& e) {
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
                                           Transform* parent) {
  // A scene is {"objects": [...]}; a prefab is one object tree.
  const bool prefab = data.is_object() && !data.contains("objects");
  const json list = prefab ? json::array({data}) : (data.is_object() ? data["objects"] : data);
  if (!list.is_array()) Fail(file, "objects", "expected an array of objects");
  auto place = [prefab](std::size_t i) { return prefab ? std::string("root") : "objects[" + std::to_string(i) + "]"; };
  for (std::size_t i = 0; i < list.size(); ++i) Check(list[i], file, place(i));
  std::vector<SceneObject*> roots;
  SceneGraph::BuildScope scope(graph);
  try {
    for (std::size_t i = 0; i < list.size(); ++i) Build(graph, list[i], parent, file, place(i), &roots);
  } catch (...) {
    for (auto* r : roots) graph.Discard(r);
    throw;
  }
  return roots;
}

}  // namespace hatchway
