// Reads the members of one JSON object of a scenario by name. Every error names
// the member's path; members nobody read are errors too, so that a misspelt
// field does not go unnoticed.
#pragma once

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "names.h"

namespace sim {

using Json = nlohmann::json;

class JsonReader {
 public:
  // Throws ScenarioError when value is not an object.
  JsonReader(const Json& value, std::string path);

  // The member, or null when it is missing.
  const Json* Member(const std::string& key);
  // A number up to max, written as a number or as "0x..." hex text.
  std::optional<std::uint64_t> Unsigned(const std::string& key, std::uint64_t max);
  std::optional<bool> Boolean(const std::string& key);
  std::optional<std::string> Text(const std::string& key);
  // Hex digit pairs in a string ("5A A5"), or an array of numbers 0 to 255.
  std::optional<std::vector<std::uint8_t>> Bytes(const std::string& key);
  // Missing means empty.
  std::vector<Json> Array(const std::string& key);
  // Each element of an array member, read by parse(element, path).
  template <class Parse>
  auto Each(const std::string& key, Parse parse) {
    std::vector<decltype(parse(Json{}, std::string{}))> items;
    const std::vector<Json> values = Array(key);
    for (std::size_t i = 0; i < values.size(); ++i) {
      items.push_back(parse(values[i], Path(key) + "[" + std::to_string(i) + "]"));
    }
    return items;
  }

  // One of the names of a table, as its value.
  template <class Value, std::size_t N>
  std::optional<Value> Choice(const std::string& key, const Names<Value, N>& names) {
    const Json* value = Member(key);
    if (value == nullptr) return std::nullopt;
    return ChoiceOf(*value, Path(key), names);
  }
  template <class Value, std::size_t N>
  static Value ChoiceOf(const Json& value, const std::string& path, const Names<Value, N>& names) {
    if (value.is_string()) {
      for (const auto& [name, choice] : names) {
        if (name == value.get<std::string>()) return choice;
      }
    }
    std::string expected;
    for (const auto& [name, choice] : names) {
      expected += (expected.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    }
    Fail(path, "expected one of " + expected);
  }

  std::string Path(const std::string& key) const { return path_ + "." + key; }
  // Throws for the first member that was never read.
  void RejectUnknown() const;

  [[noreturn]] static void Fail(const std::string& path, const std::string& what);

 private:
  static std::uint64_t UnsignedOf(const Json& value, const std::string& path, std::uint64_t max);
  static std::vector<std::uint8_t> BytesOf(const Json& value, const std::string& path);

  const Json& object_;
  std::string path_;
  std::set<std::string> read_;
};

}  // namespace sim
