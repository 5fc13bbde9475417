#pragma once
// The ad network's consent form, loaded through the advertising service.
#include <functional>
#include <optional>

#include "platform/services/ad_error.h"

namespace hatchway {

class ConsentForm {
 public:
  using DismissedHandler = std::function<void(const std::optional<AdError>&)>;
  virtual ~ConsentForm() = default;
  // onDismissed runs once the player has closed the form, or with the error that stopped it.
  virtual void Show(DismissedHandler onDismissed) = 0;
};

}  // namespace hatchway
