/*
 * Locates libjvm, loads it at run time and creates the process's single Java VM. Start gets the
 * path from JvmLibrary, looks up the creation function by symbol, turns the options into JNI's
 * option array and caches the VM it gets. Failures on the way leave as JavaException.
 */
#include "platform/java/jni_vm.h"

#include <dlfcn.h>

#include <cstdlib>
#include <memory>

#include "platform/java/java_value.h"

namespace hatchway {

std::filesystem::path JvmLibrary(const JniVmOptions& options) {
  std::filesystem::path home = options.javaHome;
  if (home.empty()) {
    const char* env = std::getenv("JAVA_HOME");
    home = env && *env ? env : HATCHWAY_JAVA_HOME;
  }
  return home / "lib" / "server" / "libjvm.so";
}

JniVm& JniVm::Start(const JniVmOptions& options) {
  static std::unique_ptr<JniVm> started;
  // Set only after a successful creation, so a call that threw leaves this empty and the next one
  // tries again with its own options.
  if (started) return *started;
  const auto library = JvmLibrary(options);
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!handle) throw JavaException(std::string("cannot load the Java VM: ") + ::dlerror());
  using Create = jint(JNICALL*)(JavaVM**, void**, void*);
  auto create = reinterpret_cast<Create>(::dlsym(handle, "JNI_CreateJavaVM"));
  if (!create) throw JavaException(library.string() + " has no JNI_CreateJavaVM");

  std::vector<std::string> words;
  if (!options.classPath.empty()) {
    std::string path;
    // Entries a.jar and b.jar give -Djava.class.path=a.jar:b.jar.
    for (const auto& entry : options.classPath) path += (path.empty() ? "" : ":") + entry;
    words.push_back("-Djava.class.path=" + path);
  }
  words.insert(words.end(), options.vmOptions.begin(), options.vmOptions.end());
  std::vector<JavaVMOption> vmOptions;
  // Each option points into the buffer of a string in words, so words must not change until create
  // has returned.
  for (auto& word : words) vmOptions.push_back({word.data(), nullptr});
  char vfprintf[] = "vfprintf";
  if (options.output) vmOptions.push_back({vfprintf, reinterpret_cast<void*>(options.output)});
  JavaVMInitArgs args{JNI_VERSION_10, static_cast<jint>(vmOptions.size()), vmOptions.data(), JNI_FALSE};
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  if (const jint rc = create(&vm, reinterpret_cast<void**>(&env), &args); rc != JNI_OK) {
    std::string given;
    for (const auto& word : words) given += " " + word;
    throw JavaException("the Java VM of " + library.string() + " did not start (JNI error " + std::to_string(rc) +
                        "), with the options" + given);
  }
  started.reset(new JniVm(vm));
  return *started;
}

}  // namespace hatchway
