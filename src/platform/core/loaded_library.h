#pragma once
// A system library opened when first needed rather than when the program starts, and kept open
// for the rest of the process.
#include <string>

namespace hatchway {

class LoadedLibrary {
 public:
  // Throws std::runtime_error, its message starting with failure, when it cannot be opened.
  LoadedLibrary(const char* soname, std::string failure);

  // Sets fn to the function named symbol; throws std::runtime_error naming it when it is missing.
  template <class F>
  void Load(F& fn, const char* symbol) const {
    fn = reinterpret_cast<F>(Find(symbol));
  }

 private:
  void* Find(const char* symbol) const;

  void* handle_;
  std::string failure_;
};

}  // namespace hatchway
