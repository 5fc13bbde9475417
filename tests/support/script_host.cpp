#include "support/script_host.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/script/lua_boundary.h"
#include "resources/res_manager.h"
#include "script/script_runtime_manager.h"
#include "support/zip_bundle.h"

namespace hatchway::test {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

std::string Pem(EVP_PKEY* key, bool privatePart) {
  Bio bio(BIO_new(BIO_s_mem()), &BIO_free);
  if (privatePart) PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr);
  else PEM_write_bio_PUBKEY(bio.get(), key);
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<std::size_t>(size));
}

void NewKey(std::string& privatePem, std::string& publicPem) {
  Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free);
  if (!key) throw std::runtime_error("cannot make an Ed25519 key");
  privatePem = Pem(key.get(), true);
  publicPem = Pem(key.get(), false);
}

}  // namespace

ScriptHost::ScriptHost(EngineParts parts) : res(std::move(parts)) {
  ScriptRuntimeManager::Reset();
  std::string unused;
  NewKey(privatePem_, publicPem_);
  NewKey(unused, otherPublicPem_);
  ScriptRuntimeManager::modulePublicKey = publicPem_;
}

ScriptHost::~ScriptHost() { ScriptRuntimeManager::Reset(); }

std::string ScriptHost::Sign(const std::string& bytes) const {
  Bio bio(BIO_new_mem_buf(privatePem_.data(), static_cast<int>(privatePem_.size())), &BIO_free);
  Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  std::string signature(64, '\0');
  std::size_t size = signature.size();
  EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get());
  EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                 reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return signature;
}

void ScriptHost::Catalogue(const std::string& module, Signature signature) {
  BundleEntries entries{{ScriptRuntimeManager::dllPath, module}};
  switch (signature) {
    case Signature::Good: entries.emplace_back(ScriptRuntimeManager::dllSignaturePath, Sign(module)); break;
    case Signature::Missing: break;
    case Signature::OtherKey:
      ScriptRuntimeManager::modulePublicKey = otherPublicPem_;
      entries.emplace_back(ScriptRuntimeManager::dllSignaturePath, Sign(module));
      break;
    case Signature::OtherBytes: entries.emplace_back(ScriptRuntimeManager::dllSignaturePath, Sign(module + " ")); break;
  }
  WriteBundle(res.persistent() / "code.ab", entries);
  const std::vector<std::string> lines = {"code.ab", ScriptRuntimeManager::dllPath, "100", "0", ""};
  if (!ResManager::PrepareForAb("http://127.0.0.1:9", lines, {})) throw std::runtime_error("catalogue refused");
}

void ScriptHost::Start(const std::string& module, const std::string& startupFunc) {
  Catalogue(module);
  ScriptRuntimeManager::Init(startupFunc);
}

lua_State* ScriptHost::L() const { return ScriptRuntimeManager::domain()->state(); }

std::string ScriptHost::Run(const std::string& code) {
  lua_State* L = this->L();
  StackCheck check(L);
  if (luaL_loadbufferx(L, code.data(), code.size(), "=test", "t") != LUA_OK || !ProtectedCall(L, 0, 0)) {
    const char* text = lua_tostring(L, -1);
    std::string message = text ? text : "(error object is not a string)";
    lua_pop(L, 1);
    return message;
  }
  return "";
}

std::string ScriptHost::Eval(const std::string& expr) {
  const std::string error = Run("__result = tostring(" + expr + ")");
  if (!error.empty()) return "error: " + error;
  lua_State* L = this->L();
  lua_getglobal(L, "__result");
  std::string value = lua_tostring(L, -1);
  lua_pop(L, 1);
  return value;
}

}  // namespace hatchway::test
