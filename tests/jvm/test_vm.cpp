#include "jvm/test_vm.h"

#include <gtest/gtest.h>
#include <jvmti.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

// LeakSanitizer's scan at the end cannot stop the Java VM's threads and crashes in them: the
// other test programs look for leaks.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace hatchway::test {
namespace {

struct Count {
  jlong thread;
  JniReferences refs;
};

jint JNICALL OnReference(jvmtiHeapReferenceKind kind, const jvmtiHeapReferenceInfo* info, jlong, jlong, jlong,
                         jlong*, jlong*, jint, void* data) {
  auto* count = static_cast<Count*>(data);
  if (kind == JVMTI_HEAP_REFERENCE_JNI_LOCAL && info && info->jni_local.thread_id == count->thread) ++count->refs.locals;
  if (kind == JVMTI_HEAP_REFERENCE_JNI_GLOBAL) ++count->refs.globals;
  return 0;  // roots only: nothing below them is followed
}

std::string output;

jint JNICALL Print(FILE*, const char* format, va_list args) {
  char text[2048];
  const int n = std::vsnprintf(text, sizeof text, format, args);
  if (n > 0) output.append(text, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof text - 1));
  return n;
}

// JNI's checks print a warning for a call made with an exception pending or unchecked, and for
// references misused: a run of the VM's tests leaves none.
class NoJniWarnings : public ::testing::Environment {
 public:
  void TearDown() override { EXPECT_EQ(output.find("WARNING"), std::string::npos) << output; }
};
const auto* const noJniWarnings = ::testing::AddGlobalTestEnvironment(new NoJniWarnings);

}  // namespace

JniVm& TestVm() {
  JniVmOptions options;
  options.output = Print;
  options.classPath = {HATCHWAY_STANDIN_CLASSES};
  options.vmOptions = {"-Xcheck:jni", "-Xmx128m", "-Xss1m"};
  return JniVm::Start(options);
}

JniReferences CountReferences() {
  JavaVM* vm = TestVm().vm();
  JNIEnv* env = nullptr;
  jvmtiEnv* jvmti = nullptr;
  if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_10) != JNI_OK ||
      vm->GetEnv(reinterpret_cast<void**>(&jvmti), JVMTI_VERSION_1_2) != JNI_OK) {
    throw std::runtime_error("no JNI or JVMTI environment on this thread");
  }
  jvmtiCapabilities capabilities;
  std::memset(&capabilities, 0, sizeof capabilities);
  capabilities.can_tag_objects = 1;
  if (jvmti->AddCapabilities(&capabilities) != JVMTI_ERROR_NONE) throw std::runtime_error("JVMTI cannot walk the heap");

  Count count{0, {}};
  jclass threadClass = env->FindClass("java/lang/Thread");
  jobject thread =
      env->CallStaticObjectMethod(threadClass, env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;"));
  if (!env->ExceptionCheck()) count.thread = env->CallLongMethod(thread, env->GetMethodID(threadClass, "getId", "()J"));
  if (env->ExceptionCheck()) throw std::runtime_error("Thread.currentThread().getId() failed");
  env->DeleteLocalRef(thread);
  env->DeleteLocalRef(threadClass);
  jvmtiHeapCallbacks callbacks;
  std::memset(&callbacks, 0, sizeof callbacks);
  callbacks.heap_reference_callback = OnReference;
  if (jvmti->FollowReferences(0, nullptr, nullptr, &callbacks, &count) != JVMTI_ERROR_NONE) {
    throw std::runtime_error("JVMTI FollowReferences failed");
  }
  jvmti->DisposeEnvironment();
  return count.refs;
}

}  // namespace hatchway::test
