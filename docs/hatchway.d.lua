---@meta
-- The host interface of the game module for the Lua language server, made from the registered
-- bindings by `hatchway --lua-definitions`: do not edit (docs/game-module-api.md explains it).

---@class ADCountManager
---@field countAdBanner integer
---@field countAdReward integer
---@field countAdInterstitial integer
---@field countAdOpen integer
ADCountManager = {}

function ADCountManager.Init() end

---@param adType ADCountManager.AdType
function ADCountManager.addAdCount(adType) end

---@enum ADCountManager.AdType
ADCountManager.AdType = {
  banner = 0,
  reward = 1,
  interstitial = 2,
  open = 3,
}

---@class AdEvent : Object
---@field listenerCount integer read-only
local AdEvent = {}

---@param fn fun()
function AdEvent:AddListener(fn) end

---@param fn fun()
function AdEvent:RemoveListener(fn) end

function AdEvent:RemoveAllListeners() end

---@class AppOpenAdManager
---@field preventTimes integer
AppOpenAdManager = {}

function AppOpenAdManager.Show() end

---@class Asset : Object
---@field name string read-only

---@class AssetBundle : Object
---@field path string read-only
local AssetBundle = {}

---@param name string
---@return boolean
function AssetBundle:Contains(name) end

---@return string[]
function AssetBundle:GetAllAssetNames() end

---@param unloadAllLoadedObjects boolean
function AssetBundle:Unload(unloadAllLoadedObjects) end

---@class BannerAdManager
---@field isShow boolean read-only
---@field bannerAdWidth number read-only
---@field bannerAdHeight number read-only
---@field onShowEvent AdEvent read-only
---@field onCloseEvent AdEvent read-only
BannerAdManager = {}

---@param atBottom boolean
function BannerAdManager.Show(atBottom) end

function BannerAdManager.Close() end

---@param fn fun()
function BannerAdManager.AddShowListener(fn) end

---@param fn fun()
function BannerAdManager.RemoveShowListener(fn) end

---@param fn fun()
function BannerAdManager.AddCloseListener(fn) end

---@param fn fun()
function BannerAdManager.RemoveCloseListener(fn) end

---@class BinaryReaderUtils
BinaryReaderUtils = {}

---@param data string
---@param pos? integer
---@return string
---@return integer
function BinaryReaderUtils.ReadStringx(data, pos) end

---@class Button : Component
---@field interactable boolean
local Button = {}

function Button:Click() end

---@param fn fun()
function Button:AddClickListener(fn) end

---@param fn fun()
function Button:RemoveClickListener(fn) end

---@class Color
---@field r number
---@field g number
---@field b number
---@field a number
Color = {}

---@param r number
---@param g number
---@param b number
---@param a number
function Color.new(r, g, b, a) end

---@class CommonUtil
CommonUtil = {}

---@return string
function CommonUtil.GetUserId() end

---@return boolean
function CommonUtil.IsReleaseApk() end

---@return boolean
function CommonUtil.IsWindowsEditor() end

---@class Component : Object
---@field gameObject SceneObject? read-only
---@field transform Transform? read-only
---@field name string read-only
---@field isActiveAndEnabled boolean read-only
---@field enabled boolean
Component = {}

---@param scriptObject table
---@return Component?
function Component.Of(scriptObject) end

---@class ConsentForm : Object
ConsentForm = {}

---@param fn fun(consentForm: ConsentForm?, s: string?)
function ConsentForm.Load(fn) end

---@param fn fun(s: string?)
function ConsentForm:Show(fn) end

---@class ConsentInformation
---@field isConsentFormAvailable boolean read-only
---@field status ConsentStatus read-only
ConsentInformation = {}

---@param fn fun(s: string?)
function ConsentInformation.Update(fn) end

---@enum ConsentStatus
ConsentStatus = {
  Unknown = 0,
  NotRequired = 1,
  Required = 2,
  Obtained = 3,
}

---@class ContentSizeFitter : Component
---@field horizontalFit string
---@field verticalFit string

---@class Coroutine

---@class CoroutineManager
CoroutineManager = {}

---@param fn fun()
---@return Coroutine
function CoroutineManager.AddCoroutine(fn) end

---@param handle Coroutine
function CoroutineManager.RemoveCoroutine(handle) end

---@param fn fun()
function CoroutineManager.CallLater(fn) end

---@param seconds number
---@param fn fun()
---@return Coroutine
function CoroutineManager.SetTimeout(seconds, fn) end

---@param handle Coroutine
function CoroutineManager.ClearTimeout(handle) end

---@param fn fun(obj: any)
function CoroutineManager.AddApplicationPauseHandler(fn) end

---@param fn fun(obj: any)
function CoroutineManager.RemoveApplicationPauseHandler(fn) end

---@class DeviceUtils
DeviceUtils = {}

---@return string
function DeviceUtils.GetCountryCode() end

---@return string
function DeviceUtils.GetTimezoneName() end

---@enum EnumPLATFORM
EnumPLATFORM = {
  editor = 0,
  android = 1,
  ios = 2,
}

---@class Event_Vector2 : Object
local Event_Vector2 = {}

---@param fn fun(value: Vector2)
function Event_Vector2:AddListener(fn) end

---@param fn fun(value: Vector2)
function Event_Vector2:RemoveListener(fn) end

function Event_Vector2:RemoveAllListeners() end

---@class Event_boolean : Object
local Event_boolean = {}

---@param fn fun(value: boolean)
function Event_boolean:AddListener(fn) end

---@param fn fun(value: boolean)
function Event_boolean:RemoveListener(fn) end

function Event_boolean:RemoveAllListeners() end

---@class Event_string : Object
local Event_string = {}

---@param fn fun(value: string)
function Event_string:AddListener(fn) end

---@param fn fun(value: string)
function Event_string:RemoveListener(fn) end

function Event_string:RemoveAllListeners() end

---@class Graphic : Component
---@field color Color

---@class GridLayoutGroup : LayoutGroup
---@field cellSize Vector2
---@field spacing Vector2
---@field constraint string
---@field constraintCount integer

---@class HorizontalOrVerticalLayoutGroup : LayoutGroup
---@field spacing number
---@field childControlWidth boolean
---@field childControlHeight boolean

---@class Image : Graphic
---@field texture Texture?

---@enum InitializationFailureReason
InitializationFailureReason = {
  PurchasingUnavailable = 0,
  NoProductsAvailable = 1,
  AppNotKnown = 2,
}

---@class InputField : Component
---@field text string
---@field isFocused boolean read-only
---@field interactable boolean
---@field onValueChanged Event_string read-only
---@field onEndEdit Event_string read-only

---@class InterstitialAdManager
---@field readyCount integer read-only
---@field onShowEvent AdEvent read-only
---@field onCloseEvent AdEvent read-only
InterstitialAdManager = {}

---@param fn fun(interstitialAdResult: InterstitialAdResult)
function InterstitialAdManager.Play(fn) end

---@param fn fun()
function InterstitialAdManager.AddShowListener(fn) end

---@param fn fun()
function InterstitialAdManager.RemoveShowListener(fn) end

---@param fn fun()
function InterstitialAdManager.AddCloseListener(fn) end

---@param fn fun()
function InterstitialAdManager.RemoveCloseListener(fn) end

---@enum InterstitialAdResult
InterstitialAdResult = {
  NOT_READY = 0,
  PLAYING = 1,
  ERROR = 2,
  FINISHED = 3,
}

---@class LayoutGroup : Component
---@field padding {left: number, right: number, top: number, bottom: number}
---@field childAlignment string

---@class ListUtils
ListUtils = {}

---@param list table
---@param comparison fun(a: any, b: any): integer
function ListUtils.Sort(list, comparison) end

---@class Loading
Loading = {}

function Loading.RemoveAudioListener() end

function Loading.ClearLoading() end

---@class Main
---@field zone string?
---@field lang_country string?
---@field platform EnumPLATFORM
Main = {}

---@class Object

---@class PointerEventData
---@field position Vector2
---@field pressPosition Vector2
---@field delta Vector2
---@field pointerId integer
---@field button integer
---@field clickCount integer
---@field dragging boolean
---@field target SceneObject?

---@class Prefs
Prefs = {}

---@param key string
---@param default integer?
---@return integer
function Prefs.GetInt(key, default) end

---@param key string
---@param default string?
---@return string
function Prefs.GetString(key, default) end

---@param key string
---@param value integer
function Prefs.SetInt(key, value) end

---@param key string
---@param value string
function Prefs.SetString(key, value) end

---@param key string
---@return boolean
function Prefs.HasKey(key) end

---@param key string
function Prefs.DeleteKey(key) end

---@class Product : Object
---@field id string read-only
---@field type ProductType read-only
---@field priceString string read-only
---@field availableToPurchase boolean read-only
---@field transactionID string read-only
---@field receipt string read-only

---@enum ProductType
ProductType = {
  Consumable = 0,
  NonConsumable = 1,
  Subscription = 2,
}

---@class PurchaseEventArgs : Object
---@field purchasedProduct Product? read-only

---@class PurchaseFailureDescription : Object
---@field productId string read-only
---@field reason PurchaseFailureReason read-only
---@field message string read-only

---@enum PurchaseFailureReason
PurchaseFailureReason = {
  PurchasingUnavailable = 0,
  ExistingPurchasePending = 1,
  ProductUnavailable = 2,
  SignatureInvalid = 3,
  UserCancelled = 4,
  PaymentDeclined = 5,
  DuplicateTransaction = 6,
  Unknown = 7,
}

---@enum PurchaseProcessingResult
PurchaseProcessingResult = {
  Complete = 0,
  Pending = 1,
}

---@class Purchasing
Purchasing = {}

---@param listener StoreListener
---@param products (string|table)[]
function Purchasing.Initialize(listener, products) end

---@param fn fun(product: Product?)
---@param done fun(on: boolean)
function Purchasing.RestorePurchases(fn, done) end

---@class Quaternion
---@field x number
---@field y number
---@field z number
---@field w number
Quaternion = {}

---@param x number
---@param y number
---@param z number
---@param w number
function Quaternion.new(x, y, z, w) end

function Quaternion.identity() end

---@param a Quaternion
function Quaternion.Inverse(a) end

---@param a Quaternion
---@param b Quaternion
function Quaternion.Dot(a, b) end

---@param a Quaternion
---@param b Quaternion
---@return Quaternion
---@overload fun(a: Quaternion, v: Vector3): Vector3
function Quaternion.Multiply(a, b) end

---@param x number
---@param y number
---@param z number
---@return Quaternion
function Quaternion.Euler(x, y, z) end

---@param q Quaternion
---@return Vector3
function Quaternion.eulerAngles(q) end

---@class RectMask : Component
---@field showMaskGraphic boolean

---@class ResAsyncResult : Object
---@field bytesLoaded number read-only
---@field bytesTotal number read-only
---@field progress number read-only
---@field isLoading boolean read-only
---@field obj any read-only
local ResAsyncResult = {}

function ResAsyncResult:UpdateProgress() end

---@class ResItem : Object
---@field abFileName string read-only
---@field resFileNameList string[] read-only
---@field depResItemList ResItem[] read-only
---@field size integer read-only
---@field level integer read-only
---@field abUrl string
---@field abFile string
---@field abFileExists boolean
---@field assetBundle AssetBundle?
---@field downloadProgress number
---@field isDownloadError boolean

---@class ResManager
---@field maxDownload integer constant
---@field maxRetryNum integer constant
---@field AB_RESOURCES_PATH string read-only
---@field httpUrl string? read-only
---@field resDict table<string, ResItem> read-only
ResManager = {}

---@return boolean
function ResManager.isAbMode() end

---@return string?
function ResManager.GetHttpUrl() end

---@param path string
---@return ResItem?
function ResManager.GetResItem(path) end

---@param path string
---@return string
function ResManager.GetStreamingPath(path) end

---@param path string
---@return string
function ResManager.GetPersistentPath(path) end

---@param path string
---@return string
function ResManager.GetDataPath(path) end

---@param path string
---@return string
function ResManager.GetABResourcesPath(path) end

---@param path string
---@return string
function ResManager.GetResourcesPath(path) end

---@param url string
---@param file string?
---@param handler fun(obj: any)
---@param timeout integer?
function ResManager.Download(url, file, handler, timeout) end

---@param item ResItem?
---@param handler fun(obj: any)
function ResManager.DownloadResItem(item, handler) end

---@param item ResItem?
function ResManager.AbortDownloadByResItem(item) end

---@param path string
---@param kind string
---@return any
function ResManager.Load(path, kind) end

---@param path string
---@param kind string
---@param handler fun(obj: any)
---@param timeout integer
---@return ResAsyncResult?
function ResManager.LoadAsync(path, kind, handler, timeout) end

---@return ResAsyncResult?
function ResManager.LoadAbForGame() end

---@param path string
---@param handler fun(obj: any)
function ResManager.LoadScene(path, handler) end

---@param path string
---@return Task?
function ResManager.LoadSceneAsync(path) end

---@param path string
---@param unloadAllLoadedObjects boolean
function ResManager.UnloadByAsset(path, unloadAllLoadedObjects) end

---@class RewardedAdManager
---@field isPlaying boolean read-only
---@field readyCount integer read-only
---@field onShowEvent AdEvent read-only
---@field onCloseEvent AdEvent read-only
RewardedAdManager = {}

---@param fn fun(rewardedAdResult: RewardedAdResult)
function RewardedAdManager.Play(fn) end

---@param fn fun()
function RewardedAdManager.AddShowListener(fn) end

---@param fn fun()
function RewardedAdManager.RemoveShowListener(fn) end

---@param fn fun()
function RewardedAdManager.AddCloseListener(fn) end

---@param fn fun()
function RewardedAdManager.RemoveCloseListener(fn) end

---@enum RewardedAdResult
RewardedAdResult = {
  NOT_READY = 0,
  PLAYING = 1,
  ERROR = 2,
  NOT_FINISHED = 3,
  FINISHED = 4,
}

---@class Routine
Routine = {}

---@class SceneObject
---@field name string
---@field activeSelf boolean read-only
---@field activeInHierarchy boolean read-only
---@field transform Transform? read-only
SceneObject = {}

---@param nameOrPath string
---@return SceneObject?
function SceneObject.Find(nameOrPath) end

---@param name string
---@return SceneObject?
function SceneObject.Create(name) end

---@param original SceneObject|Prefab
---@param parent? Transform
---@return SceneObject?
function SceneObject.Instantiate(original, parent) end

---@param sceneObject SceneObject?
function SceneObject.Destroy(sceneObject) end

---@param sceneObject SceneObject?
function SceneObject.DontDestroyOnLoad(sceneObject) end

---@param active boolean
function SceneObject:SetActive(active) end

---@param typeName string
---@return Component?
---@overload fun(scriptType: table): table?
function SceneObject:GetComponent(typeName) end

---@param typeName string
---@return Component
---@overload fun(scriptType: table): table
function SceneObject:AddComponent(typeName) end

---@class ScrollRect : Component
---@field normalizedPosition Vector2 read-only
---@field onValueChanged Event_Vector2 read-only

---@class StoreController : Object
local StoreController = {}

---@return Product[]
function StoreController:products() end

---@param id string
---@return Product?
function StoreController:WithID(id) end

---@param id string
function StoreController:InitiatePurchase(id) end

---@param product Product?
function StoreController:ConfirmPendingPurchase(product) end

---@class StoreListener
StoreListener = {}

---@class Task : Object
---@field IsCompleted boolean read-only
---@field IsFaulted boolean read-only
---@field Exception string? read-only
local Task = {}

---@param fn fun(task: Task?)
function Task:ContinueWith(fn) end

---@class Text : Graphic
---@field text string
---@field fontSize integer

---@class TextAsset : Asset
---@field text string read-only

---@class Time
---@field time number read-only
---@field unscaledTime number read-only
---@field deltaTime number read-only
---@field unscaledDeltaTime number read-only
---@field frameCount integer read-only
---@field timeScale number
Time = {}

---@class TimeManager
---@field timestamp integer read-only
---@field enabled boolean read-only
TimeManager = {}

---@class Toggle : Component
---@field isOn boolean
---@field interactable boolean
---@field onValueChanged Event_boolean read-only

---@class Transform : Component
---@field localPosition Vector3
---@field localRotation Quaternion
---@field localScale Vector3
---@field position Vector3
---@field rotation Quaternion read-only
---@field parent Transform? read-only
---@field childCount integer read-only
local Transform = {}

---@param index integer
---@return Transform?
function Transform:GetChild(index) end

---@param path string
---@return Transform?
function Transform:Find(path) end

---@param parent Transform?
function Transform:SetParent(parent) end

function Transform:SetAsLastSibling() end

---@class TransformUtils
TransformUtils = {}

---@param t Transform
---@param v Vector3
---@overload fun(t: Transform, x: number, y: number, z: number)
function TransformUtils.SetLocalPosition(t, v) end

---@param t Transform
---@param x number
function TransformUtils.SetLocalPositionX(t, x) end

---@param t Transform
---@param y number
function TransformUtils.SetLocalPositionY(t, y) end

---@param t Transform
---@param z number
function TransformUtils.SetLocalPositionZ(t, z) end

---@param t Transform
---@param v Vector3
---@overload fun(t: Transform, x: number, y: number, z: number)
function TransformUtils.SetPosition(t, v) end

---@param t Transform
---@param x number
function TransformUtils.SetPositionX(t, x) end

---@param t Transform
---@param y number
function TransformUtils.SetPositionY(t, y) end

---@param t Transform
---@param z number
function TransformUtils.SetPositionZ(t, z) end

---@param t Transform
---@param v Vector3
---@overload fun(t: Transform, x: number, y: number, z: number)
function TransformUtils.SetLocalScale(t, v) end

---@param t Transform
---@param x number
function TransformUtils.SetLocalScaleX(t, x) end

---@param t Transform
---@param y number
function TransformUtils.SetLocalScaleY(t, y) end

---@param t Transform
---@param z number
function TransformUtils.SetLocalScaleZ(t, z) end

---@param t Transform
---@param v Vector2
---@overload fun(t: Transform, x: number, y: number)
function TransformUtils.SetAnchoredPosition(t, v) end

---@param t Transform
---@param x number
function TransformUtils.SetAnchoredPositionX(t, x) end

---@param t Transform
---@param y number
function TransformUtils.SetAnchoredPositionY(t, y) end

---@param t Transform
---@param v Vector2
---@overload fun(t: Transform, x: number, y: number)
function TransformUtils.SetSizeDelta(t, v) end

---@param t Transform
---@param x number
function TransformUtils.SetSizeDeltaX(t, x) end

---@param t Transform
---@param y number
function TransformUtils.SetSizeDeltaY(t, y) end

---@param t Transform
---@param name? string
---@return Transform?
function TransformUtils.Clone(t, name) end

---@param t Transform
---@param active boolean
function TransformUtils.SetActive(t, active) end

---@param t Transform
---@return boolean
function TransformUtils.GetActive(t) end

---@param t Transform
function TransformUtils.Reactive(t) end

---@param t Transform
---@param typeName string
---@param path? string
---@return Component?
function TransformUtils.FindComponent(t, typeName, path) end

---@param graphic Graphic
---@param alpha number
function TransformUtils.SetAlpha(graphic, alpha) end

---@param t Transform
function TransformUtils.SetMaxSiblingIndex(t) end

---@param t Transform
---@param width number
---@param height number
function TransformUtils.ScaleTo(t, width, height) end

---@param t Transform
function TransformUtils.LayoutExpand(t) end

---@class Tween
Tween = {}

---@param get fun(): number
---@param set fun(value: number)
---@param endValue number
---@param duration number
---@param onComplete? fun()
---@return integer
function Tween.Float(get, set, endValue, duration, onComplete) end

---@param get fun(): integer
---@param set fun(value: integer)
---@param endValue integer
---@param duration number
---@param onComplete? fun()
---@return integer
function Tween.Int(get, set, endValue, duration, onComplete) end

---@param get fun(): Color
---@param set fun(value: Color)
---@param endValue Color
---@param duration number
---@param onComplete? fun()
---@return integer
function Tween.Color(get, set, endValue, duration, onComplete) end

---@param id integer
---@return integer
function Tween.Kill(id) end

---@param id integer
---@return boolean
function Tween.IsActive(id) end

---@class UIEventListener : Component
---@field isAllowThrough boolean
local UIEventListener = {}

---@param fn fun(pointerEventData: PointerEventData)
function UIEventListener:AddDownListener(fn) end

---@param fn fun(pointerEventData: PointerEventData)
function UIEventListener:AddUpListener(fn) end

---@param fn fun(pointerEventData: PointerEventData)
function UIEventListener:AddClickListener(fn) end

---@param fn fun(pointerEventData: PointerEventData)
function UIEventListener:RemoveDownListener(fn) end

---@param fn fun(pointerEventData: PointerEventData)
function UIEventListener:RemoveUpListener(fn) end

---@param fn fun(pointerEventData: PointerEventData)
function UIEventListener:RemoveClickListener(fn) end

---@class Vector2
---@field x number
---@field y number
Vector2 = {}

---@param x number
---@param y number
function Vector2.new(x, y) end

function Vector2.zero() end

function Vector2.one() end

---@param a Vector2
---@param b Vector2
function Vector2.Dot(a, b) end

---@param a Vector2
function Vector2.magnitude(a) end

---@param a Vector2
function Vector2.normalized(a) end

---@param a Vector2
---@param b Vector2
function Vector2.Distance(a, b) end

---@param a Vector2
---@param b Vector2
---@param t number
function Vector2.Lerp(a, b, t) end

---@class Vector3
---@field x number
---@field y number
---@field z number
Vector3 = {}

---@param x number
---@param y number
---@param z number
function Vector3.new(x, y, z) end

function Vector3.zero() end

function Vector3.one() end

---@param a Vector3
---@param b Vector3
function Vector3.Dot(a, b) end

---@param a Vector3
---@param b Vector3
function Vector3.Cross(a, b) end

---@param a Vector3
function Vector3.magnitude(a) end

---@param a Vector3
function Vector3.normalized(a) end

---@param a Vector3
---@param b Vector3
function Vector3.Distance(a, b) end

---@param a Vector3
---@param b Vector3
---@param t number
function Vector3.Lerp(a, b, t) end

---@class VibrateManager
---@field enabled boolean
VibrateManager = {}

function VibrateManager.Short() end

---@class WebRequest : Object
---@field url string read-only
---@field responseCode integer read-only
---@field downloadedBytes integer read-only
---@field text string read-only
