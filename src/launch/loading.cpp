/*
 * Fills in the boot's loading screen, animates it, fetches the game's bundles behind it and
 * finally takes it down. Start must come first, since it finds the child parts the other steps
 * write to; the routines wait for it themselves. Tweens move one shared percent value, and Run
 * shows the lower of that and the fetch's real progress. A failed fetch passes through ShowRetry,
 * where the button's callback and the waiting routine meet in one flag. The static object list
 * outlives scene loads and is what the two static methods work on.
 */
#include "launch/loading.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "launch/main.h"
#include "launch/texts.h"
#include "platform/core/fail.h"
#include "platform/core/object.h"
#include "platform/engine/engine.h"
#include "platform/scene/rect_transform.h"
#include "platform/scene/scene_object.h"
#include "platform/storage/prefs.h"
#include "platform/ui/audio_listener.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "resources/res_manager.h"
#include "services/device_utils.h"
#include "ui/transform_utils.h"

namespace hatchway {

namespace {
// Joins names for the failure message: "Gg" and "Button" give "Gg, Button", and an empty list
// gives an empty string.
std::string Listed(const std::vector<std::string>& names) {
  std::string list;
  for (const auto& name : names) list += (list.empty() ? "" : ", ") + name;
  return list;
}
}  // namespace

// The position of a text in its row is the index GetStr takes: 0 title, 1 tip, 2 error. Keys are
// matched as prefixes, so a new key that begins with an existing one must stand before it.
Loading::Loading()
    : langDict{
          {"en_", {"Loading", "Headphone Recommended",
                   "Failed to obtain the latest version\nPlease check your network status and try again"}},
          {"pt_", {"Carregando", "Fone de ouvido recomendado",
                   "Falha ao obter a versão mais recente\nVerifique o status da sua rede e tente novamente"}},
          {"es_", {"Cargando", "Se recomienda jugar con auriculares",
                   "No se pudo obtener la última versión\nComprueba el estado de tu red e inténtalo de nuevo"}},
          {"de_", {"Wird geladen", "Kopfhörer Empfohlen",
                   "Fehler beim Abrufen der neuesten Version\n"
                   "Bitte überprüfen Sie das Netzwerk und versuchen Sie es erneut"}},
          {"zh_cn", {"加载中", "推荐使用耳机", "获取最新版本失败\n请检查您的网络状态然后重试"}},
          {"zh_xx", {"加載中", "推薦使用耳機", "獲取最新版本失敗\n請檢查網路狀態然后重試"}},
          // Some gaps of these rows are no-break spaces, so that those words stay on one line.
          {"id_", {"Pemuatan", "Headphone\u00A0Direkomendasikan",
                   "Gagal\u00A0memperoleh\u00A0versi\u00A0terbaru\n"
                   "Harap\u00A0periksa\u00A0status\u00A0jaringan Anda\u00A0dan\u00A0coba\u00A0lagi"}},
          {"ru_", {"Загрузка", "Рекомендуются наушники",
                   "Не удалось получить последнюю версию\n"
                   "Пожалуйста, проверьте статус своей сети и попробуйте еще раз"}},
          {"it_", {"Caricamento", "Cuffie consigliate",
                   "Impossibile ottenere l'ultima versione\n"
                   "Verifica\u00A0lo\u00A0stato\u00A0della\u00A0rete\u00A0e\u00A0riprova"}},
          {"fr_", {"Chargement", "Casque recommandé",
                   "Impossible d'obtenir la dernière version\nVeuillez vérifier l'état de votre réseau et réessayer"}},
          {"fil_", {"Naglo-load", "Inirerekomenda ang Headphone",
                    "Nabigong makuha ang pinakabagong bersyon\n"
                    "Mangyaring\u00A0tingnan\u00A0ang\u00A0katayuan\u00A0ng\u00A0iyong\u00A0network\u00A0at\u00A0subukan\u00A0muli"}},
          {"ms_", {"Memuatkan", "Fon Kepala\u00A0Disyorkan",
                   "Gagal\u00A0mendapatkan\u00A0versi\u00A0terkini\n"
                   "Sila\u00A0semak\u00A0status\u00A0rangkaian\u00A0anda\u00A0dan\u00A0cuba\u00A0sekali lagi"}},
      } {}

void Loading::Start() {
  Transform* parent = transform()->parent();
  SceneObject* screen = parent ? parent->gameObject() : nullptr;
  Canvas* canvas = screen ? screen->GetComponent<Canvas>() : nullptr;
  Camera* camera = canvas ? canvas->worldCamera.get() : nullptr;
  // Without a camera the screen still works; only its camera object is not kept and cleared.
  HW_TRACE_IF(!camera, "Loading.Start", launch_texts::kNoCamera);
  // Filled before the check for missing parts, so that ClearLoading can also take down an
  // incomplete screen.
  destroyObjectList.emplace(std::vector<Ref<SceneObject>>{screen, camera ? camera->gameObject() : nullptr});
  for (const auto& obj : *destroyObjectList) SceneObject::DontDestroyOnLoad(obj.get());

  InitLang();
  const auto missing = MissingParts();
  HW_FAIL_COND(!missing.empty(), "Loading.Start", std::string(launch_texts::kLoadingScreenLacks) + Listed(missing));

  // The check above has proved every part present, so the lookups from here on are used without
  // null tests.
  auto* gg = TransformUtils::FindComponent<Image>(transform(), "Gg");
  if (auto* own = dynamic_cast<RectTransform*>(transform())) {
    const Rect area = own->rect();
    TransformUtils::ScaleTo(gg->transform(), area.width, area.height);
  }
  textError = TransformUtils::FindComponent<Text>(transform(), "TextError");
  textTips = TransformUtils::FindComponent<Text>(transform(), "TextTips");
  button = TransformUtils::FindComponent<Button>(transform(), "Button");
  textPercent = TransformUtils::FindComponent<Text>(transform(), "TextPercent");
  circle = transform()->Find("Circle");

  TransformUtils::FindComponent<Text>(transform(), "Text")->text = GetStr(0);
  textTips->text = GetStr(1);
  textError->text = GetStr(2);
  SetRetryVisible(false);
  // The tap only raises the flag; ShowRetry looks at it once a frame and does the rest.
  button->onClick += Action::From([this] { isClickRetry = true; });
  ShowCircleAnimation();

  percent = 0;
  // Opening stretch: up to 15% in two seconds, writing the text as it goes. Run stops it and goes
  // on from 0.15.
  TweenPercent(0.15f, 2.0f, true);
  UpdatePercent(percent);
}

// Looks the parts up afresh instead of reading the fields, so it answers correctly before Start
// too. The names and component types must match those Start looks up.
std::vector<std::string> Loading::MissingParts() const {
  Transform* self = transform();
  std::vector<std::string> missing;
  const auto need = [&](const char* name, bool present) {
    if (!present) missing.emplace_back(name);
  };
  need("Gg", TransformUtils::FindComponent<Image>(self, "Gg"));
  for (const char* text : {"Text", "TextTips", "TextError", "TextPercent"}) {
    need(text, TransformUtils::FindComponent<Text>(self, text));
  }
  need("Button", TransformUtils::FindComponent<Button>(self, "Button"));
  need("Circle", self->Find("Circle"));
  return missing;
}

void Loading::OnDestroy() {
  // By key: the spinner's node may be going in the same pass.
  auto& tweens = Engine::Current().tweens;
  if (circle) tweens.Kill(static_cast<const void*>(circle));
  // The percentage tween's callbacks hold this component's bare pointer, so it must not outlive
  // the component.
  tweens.Kill(static_cast<const void*>(this));
}

void Loading::InitLang() {
  Main::lang_country = DeviceUtils::GetCountryCode();
  // A stored LANG setting wins; the device's code is only the default.
  const std::string chosen = Engine::Current().prefs().GetString("LANG", *Main::lang_country);
  lang = "en_";
  for (const auto& [key, texts] : langDict) {
    // The first matching row wins, so "pt_br" selects "pt_". The comparison is case-sensitive, and
    // a code that matches no row keeps "en_".
    if (chosen.starts_with(key)) {
      lang = key;
      break;
    }
  }
}

std::string Loading::GetStr(std::int32_t i) const {
  // The range test guards the three-element array. GetStr(3), or a call before InitLang has set a
  // language, falls through to the marker text, such as "lang=3".
  if (i >= 0 && i < 3) {
    for (const auto& [key, texts] : langDict)
      if (key == lang) return texts[static_cast<std::size_t>(i)];
  }
  return "lang=" + std::to_string(i);
}

// The error text and button appear together and the tip gives way to them; spinner and percentage
// are left alone.
void Loading::SetRetryVisible(bool value) {
  textError->gameObject()->SetActive(value);
  button->gameObject()->SetActive(value);
  textTips->gameObject()->SetActive(!value);
}

void Loading::ShowCircleAnimation() {
  auto& tweens = Engine::Current().tweens;
  // Stops an earlier spin first, so that a repeated call does not leave two tweens turning the
  // same node.
  tweens.Kill(circle);
  circle->localRotation = Quaternion::identity();
  // One full turn a second ends where it began, and the linear ease keeps the speed even where the
  // loops join.
  tweens.LocalRotate(circle, {0, 0, -360}, 1.0f).SetEase(Ease::Linear).SetLoops(-1);
}

void Loading::UpdatePercent(float value) {
  // Written in place: the text is set several times a second and must not allocate.
  char digits[16];
  // Rounded down, so 0.999 shows 99% and 100% appears only at 1. The end passed is one short of
  // the buffer, which keeps a byte for the percent sign.
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits - 1, static_cast<long>(std::floor(value * 100)));
  *end++ = '%';
  textPercent->text.assign(digits, end);
}

// With show false only the number moves, and the caller decides what is displayed. The target set
// below is what lets Kill(this) stop the tween.
void Loading::TweenPercent(float end, float duration, bool show) {
  Engine::Current()
      .tweens
      .To<float>([this] { return percent; },
                 [this, show](float v) {
                   percent = v;
                   if (show) UpdatePercent(percent);
                 },
                 end, duration)
      .SetEase(Ease::InOutSine)
      .SetTarget(this);
}

Routine Loading::Started() {
  // The boot may get here within the frame the screen was made in, before this component's start
  // has found its children.
  if (!started()) co_await Until{[this] { return started(); }};
}

Routine Loading::ShowRetry() {
  co_await Started();
  // Cleared before the button appears, so a tap left from an earlier round cannot end this one.
  isClickRetry = false;
  SetRetryVisible(true);
  do {
    co_await NextFrame{};
  } while (!isClickRetry);
  SetRetryVisible(false);
}

Routine Loading::Run() {
  co_await Started();
  auto& tweens = Engine::Current().tweens;
  // Stops the opening tween, which would otherwise go on writing percent and the text. The boot
  // calls Run again when game code fails to start, and each call begins at 15%.
  tweens.Kill(this);
  percent = 0.15f;
  TweenPercent(1, DUR_MIN, false);
  ResAsyncResultPtr fetch = ResManager::LoadAbForGame();
  for (;;) {
    while (fetch->isLoading) {
      co_await Seconds{0.1f};
      fetch->UpdateProgress();
      // The slower of fetch and tween is shown, never under 15%: progress 0.4 with percent 0.8
      // gives 40%, progress 0.05 gives 15%.
      UpdatePercent(std::max(0.15f, std::min(fetch->progress, percent)));
    }
    // A result that holds no bool counts as a failure, just like false.
    const bool* allPresent = Unbox<bool>(fetch->obj);
    if (allPresent && *allPresent) break;
    tweens.Kill(this);
    co_await ShowRetry();
    // The closing tween was stopped for the retry screen: it runs again from where it stood, so
    // that the wait below ends after this fetch too.
    TweenPercent(1, DUR_MIN, false);
    fetch = ResManager::LoadAbForGame();
  }
  // A fetch that ends early still waits for the closing tween, so the bar climbs on instead of
  // jumping. Stopping at 0.99 avoids depending on a float reaching exactly 1.
  while (percent < 0.99f) {
    co_await Seconds{0.1f};
    UpdatePercent(percent);
  }
}

// Does nothing before Start or after ClearLoading, when the list is unset. The listener is only
// disabled; its object stays until the screen is cleared.
void Loading::RemoveAudioListener() {
  if (!destroyObjectList) return;
  SceneObject* screen = destroyObjectList->front().get();
  auto* listener = screen ? screen->GetComponent<AudioListener>() : nullptr;
  HW_FAIL_COND(!listener, "Loading.RemoveAudioListener", launch_texts::kNoAudioListener);
  listener->enabled = false;
}

void Loading::ClearLoading() {
  if (!destroyObjectList) return;
  // The frame that clears it still shows it; from the next one on nothing of it shows, though its
  // objects go only 0.1 s later.
  Engine::Current().PostToMain([canvas = destroyObjectList->front()] {
    // The callback holds its own reference, as the list is already reset when it runs, and the
    // screen may be gone by then.
    if (canvas) canvas->SetActive(false);
  });
  for (const auto& obj : *destroyObjectList)
    if (obj) SceneObject::Destroy(obj.get(), 0.1f);
  // Unsetting the list is what turns a second call into a no-op.
  destroyObjectList.reset();
}

}  // namespace hatchway
