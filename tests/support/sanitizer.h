#pragma once
// Whether the tests run under the address sanitizer, which runs several times slower and reserves
// far more address space than a test's limit on it (prlimit --as) allows.

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HATCHWAY_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define HATCHWAY_TEST_ASAN 1
#endif

namespace hatchway::test {

#ifdef HATCHWAY_TEST_ASAN
inline constexpr bool kUnderAddressSanitizer = true;
#else
inline constexpr bool kUnderAddressSanitizer = false;
#endif

}  // namespace hatchway::test
