#pragma once
// The process's Java VM, started over JNI from a libjvm loaded when it is asked for, so that
// programs that never start one run without a Java runtime. JNI allows one VM per process, and
// none again after it was destroyed: the VM stays until the process ends.
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <jni.h>

namespace hatchway {

struct JniVmOptions {
  // Holds lib/server/libjvm.so. Empty: $JAVA_HOME, else the Java home the build was made with.
  std::filesystem::path javaHome;
  std::vector<std::string> classPath;
  std::vector<std::string> vmOptions;  // as on java's command line: "-Xcheck:jni", "-Xmx64m"
  // Takes what the VM itself prints (its warnings) in place of standard error when set.
  jint(JNICALL* output)(FILE* stream, const char* format, va_list args) = nullptr;
};

class JniVm {
 public:
  // Starts the VM on the calling thread, which stays attached to it; the first call starts it
  // with its options, later ones hand back the same VM. Throws JavaException when no VM can be
  // loaded or started, naming the library it tried.
  static JniVm& Start(const JniVmOptions& options);

  JavaVM* vm() const { return vm_; }

 private:
  explicit JniVm(JavaVM* vm) : vm_(vm) {}
  JavaVM* vm_;
};

// The libjvm that Start loads for options.
std::filesystem::path JvmLibrary(const JniVmOptions& options);

}  // namespace hatchway
