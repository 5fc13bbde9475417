#include "jvm/jvm_phone.h"

#include "jvm/test_vm.h"
#include "platform/java/jni_java.h"

namespace hatchway::test {
namespace {

class JvmPhone final : public TestPhone {
 public:
  explicit JvmPhone(const PhoneSetup& s) {
    JavaLocal phone(*java_, java_->FindClass("com.hatchway.standin.Phone"));
    java_->CallStatic(phone.get(), "setUp",
                      {s.activity, s.language, s.country, static_cast<int>(s.locales), s.timeZone,
                       static_cast<int>(s.adId), s.advertisingId, static_cast<int>(s.vibrator)});
  }

  std::shared_ptr<JavaBridge> java() override { return java_; }
  int vibratorLookups() override { return Ask("vibratorLookups"); }
  int shortVibrations() override { return Ask("shortVibrations"); }

 private:
  int Ask(const char* counter) {
    JavaLocal phone(*java_, java_->FindClass("com.hatchway.standin.Phone"));
    return java_->CallStatic(phone.get(), counter, {}).As<std::int32_t>();
  }

  // Made by this initializer before the constructor's body runs, which already calls through it.
  std::shared_ptr<JniJava> java_ = std::make_shared<JniJava>(TestVm());
};

}  // namespace

std::unique_ptr<TestPhone> MakeJvmPhone(const PhoneSetup& setup) { return std::make_unique<JvmPhone>(setup); }

}  // namespace hatchway::test
