#pragma once
// The ad network's consent for game code: `ConsentInformation.Update(fn)`, its `isConsentFormAvailable`
// and `status`, `ConsentForm.Load(fn)` giving fn(form, error), and `form:Show(fn)` giving fn(error);
// an error is its message, nil when there is none.
namespace hatchway {

class ScriptDomain;

void WrapConsent(ScriptDomain& domain);

}  // namespace hatchway
