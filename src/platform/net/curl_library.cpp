/*
 * Fills the pointer table under C++'s one-time static initialisation; a throw while loading leaves
 * it unset, so the next call tries again.
 */
#include "platform/net/curl_library.h"

#include "platform/core/loaded_library.h"

namespace hatchway {

const CurlLibrary& Curl() {
  static const CurlLibrary curl = [] {
    const LoadedLibrary lib("libcurl.so.4", "cannot make HTTP requests");
    CurlLibrary loaded;
#define HATCHWAY_CURL_LOAD(name) lib.Load(loaded.name, "curl_" #name);
    HATCHWAY_CURL_FUNCTIONS(HATCHWAY_CURL_LOAD)
#undef HATCHWAY_CURL_LOAD
    return loaded;
  }();
  return curl;
}

}  // namespace hatchway
