/*
 * Wraps dlopen and dlsym so that a missing library or symbol surfaces as an exception.
 */
#include "platform/core/loaded_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <utility>

namespace hatchway {

// RTLD_NOW resolves undefined functions here, so an unmet one fails the open, not a later call.
LoadedLibrary::LoadedLibrary(const char* soname, std::string failure)
    : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)), failure_(std::move(failure)) {
  if (!handle_) throw std::runtime_error(failure_ + ": " + soname + " is not installed (" + dlerror() + ")");
}

void* LoadedLibrary::Find(const char* symbol) const {
  void* fn = dlsym(handle_, symbol);
  if (!fn) throw std::runtime_error(failure_ + ": this library has no " + symbol);
  return fn;
}

}  // namespace hatchway
