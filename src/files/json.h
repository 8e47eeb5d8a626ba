#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace files {

// The configuration files are JSON objects, read key by key in the order the
// file gives them and kept in that order when written.
using Json = nlohmann::ordered_json;

// text as a JSON object; nothing when it is not valid JSON or not an object.
// Parsed without exceptions, so damaged text costs no more than good text.
std::optional<Json> ParseJsonObject(std::string_view text);

// A JSON integer that fits 64 bits signed; nothing for anything else (a
// float, a number with an exponent, a string, an integer beyond the range).
std::optional<int64_t> JsonInteger(const Json& value);

}  // namespace files
