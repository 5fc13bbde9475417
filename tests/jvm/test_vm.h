#pragma once
// The tests' Java VM: one per test program (as JNI allows), started on first use with the stand-in
// Android classes on its class path and JNI's own checks on, and the count of the references
// that the calling thread holds in it.
#include <cstddef>

#include "platform/java/jni_vm.h"

namespace hatchway::test {

JniVm& TestVm();

struct JniReferences {
  std::size_t locals = 0;   // of the calling thread
  std::size_t globals = 0;  // of the whole VM
};

// Counted by walking the VM's roots (JVMTI), with the references the count itself makes left out.
JniReferences CountReferences();

}  // namespace hatchway::test
