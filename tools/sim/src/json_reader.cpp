/*
 * Each accessor looks its member up through Member, which records the key as read. It then checks
 * the member's type and throws a ScenarioError naming its dotted path on a mismatch. A missing
 * member gives none rather than an error. RejectUnknown, run after all reads, then refuses any
 * member left unread.
 */
#include "json_reader.h"

#include "emu/hex_bytes.h"
#include "sim/scenario_error.h"

namespace sim {

JsonReader::JsonReader(const Json& value, std::string path)
    : object_(value), path_(std::move(path)) {
  // The reader keeps a reference to value, which must outlive it.
  if (!object_.is_object()) Fail(path_, "expected an object");
}

const Json* JsonReader::Member(const std::string& key) {
  const auto found = object_.find(key);
  if (found == object_.end()) return nullptr;
  read_.insert(key);
  return &*found;
}

std::uint64_t JsonReader::UnsignedOf(const Json& value, const std::string& path,
                                     std::uint64_t max) {
  std::optional<std::uint64_t> number;
  // Negative integers are turned away before the unsigned read, so -1 does not wrap to a huge
  // number.
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
    number = value.get<std::uint64_t>();
  }
  // A string is read with the emulator's hex notation; a failed parse leaves number empty and
  // falls to the error.
  if (value.is_string()) number = emu::ParseHexNumber(value.get<std::string>());
  // E.g. with max 255, both 256 and "0x100" fail, as do a fraction and a boolean.
  if (!number || *number > max) {
    Fail(path, "expected a number from 0 to " + std::to_string(max) + " (or \"0x...\")");
  }
  return *number;
}

std::optional<std::uint64_t> JsonReader::Unsigned(const std::string& key, std::uint64_t max) {
  const Json* value = Member(key);
  if (value == nullptr) return std::nullopt;
  return UnsignedOf(*value, Path(key), max);
}

std::optional<bool> JsonReader::Boolean(const std::string& key) {
  const Json* value = Member(key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_boolean()) Fail(Path(key), "expected true or false");
  return value->get<bool>();
}

std::optional<std::string> JsonReader::Text(const std::string& key) {
  const Json* value = Member(key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_string()) Fail(Path(key), "expected a string");
  return value->get<std::string>();
}

std::vector<std::uint8_t> JsonReader::BytesOf(const Json& value, const std::string& path) {
  if (value.is_string()) {
    if (auto bytes = emu::ParseHexBytes(value.get<std::string>())) return *bytes;
  } else if (value.is_array()) {
    std::vector<std::uint8_t> bytes;
    for (const Json& byte : value) {
      // The value is checked as signed first, so -1 or 256 stops the loop.
      const bool is_byte = byte.is_number_integer() && byte.get<std::int64_t>() >= 0 &&
                           byte.get<std::int64_t>() <= 0xFF;
      if (!is_byte) break;
      bytes.push_back(byte.get<std::uint8_t>());
    }
    // A stopped loop leaves fewer bytes than elements and falls through to the error; an empty
    // array gives no bytes.
    if (bytes.size() == value.size()) return bytes;
  }
  Fail(path, "expected bytes: hex digit pairs in a string, or an array of numbers 0 to 255");
}

std::optional<std::vector<std::uint8_t>> JsonReader::Bytes(const std::string& key) {
  const Json* value = Member(key);
  if (value == nullptr) return std::nullopt;
  return BytesOf(*value, Path(key));
}

std::vector<Json> JsonReader::Array(const std::string& key) {
  const Json* value = Member(key);
  if (value == nullptr) return {};
  if (!value->is_array()) Fail(Path(key), "expected an array");
  return value->get<std::vector<Json>>();
}

void JsonReader::RejectUnknown() const {
  for (const auto& [key, value] : object_.items()) {
    // The set holds only the keys read so far, so this must run after every accessor the caller
    // means to use.
    if (!read_.contains(key)) Fail(Path(key), "unknown field");
  }
}

void JsonReader::Fail(const std::string& path, const std::string& what) {
  throw ScenarioError(path + ": " + what);
}

}  // namespace sim
