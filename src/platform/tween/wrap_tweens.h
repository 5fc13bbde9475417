#pragma once
// Tweens for game code: `Tween.Float(get, set, endValue, duration [, onComplete])`, and
// `Tween.Int`, `Tween.Color` alike; each returns the tween's id for `Tween.Kill(id)` and
// `Tween.IsActive(id)`.
namespace hatchway {

class ScriptDomain;

void WrapTweens(ScriptDomain& domain);

}  // namespace hatchway
