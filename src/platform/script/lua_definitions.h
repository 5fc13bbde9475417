#pragma once
// The editors' type definitions of what a domain shows script code: one Lua file of annotations
// for the Lua language server (`---@class`, `---@field`, `---@param`, `---@return`, `---@enum`).
#include <string>

#include "platform/script/script_api.h"

namespace hatchway {

std::string LuaDefinitions(const ScriptApi& api);

}  // namespace hatchway
