#pragma once
// Base of everything loaded out of a bundle. Holders keep assets alive by shared pointer, so a
// bundle unloaded together with its objects cannot destroy them: it marks them unloaded and
// releases their content instead.
#include <string>
#include <utility>

#include "platform/core/object.h"

namespace hatchway {

class Asset : public Object {
 public:
  // The entry name inside the bundle, e.g. "Assets/Resources/ui/panel.prefab".
  const std::string& name() const { return name_; }
  bool unloaded() const { return unloaded_; }

  // Drops the content; what stays readable is the name and empty content.
  void MarkUnloaded() {
    unloaded_ = true;
    ReleaseContent();
  }

 protected:
  explicit Asset(std::string name) : name_(std::move(name)) {}
  virtual void ReleaseContent() = 0;

 private:
  std::string name_;
  bool unloaded_ = false;
};

}  // namespace hatchway
