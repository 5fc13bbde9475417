#pragma once
// The device's language, country and time zone as Android reports them.
#include <string>

namespace hatchway {

class DeviceUtils {
 public:
  // The first locale as lower-case language "_" country ("en_us", "zh_cn", "fr_"); every
  // Chinese code but "zh_cn" becomes "zh_xx"; "en_us" when the device cannot tell.
  static std::string GetCountryCode();
  // The default time-zone id ("Europe/Berlin"), or the empty string when it cannot be read.
  static std::string GetTimezoneName();
};

}  // namespace hatchway
