/*
 * Turns JSON text into a validated Config. ParseConfig descends through ReadAdapter, ReadDevice
 * and ReadFault, and each wraps its object in a Fields reader that records which keys were read
 * and then rejects the rest as unknown. A device starts from the preset its kind names, and JSON
 * fields override only what they mention; ZEB-only fields go through ReadZebFields. Every error is
 * a ConfigError carrying the dotted path of the value. The finished Config goes through Validate
 * for the limits that span several fields.
 */
#include "emu/config_json.h"

#include "emu/hex_bytes.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <sstream>

namespace emu {
namespace {

using Json = nlohmann::json;

// An absent key leaves the field at its preset. The cast narrows a value whose range the reader
// has already capped.
template <class Field, class Value>
void Assign(Field& field, const std::optional<Value>& value) {
  if (value) field = static_cast<Field>(*value);
}

// The members of one JSON object, read by name; names nobody read are errors,
// so that a misspelt field does not go unnoticed.
class Fields {
 public:
  Fields(const Json& object, std::string path) : object_(object), path_(std::move(path)) {
    if (!object_.is_object()) Fail(path_, "expected an object");
  }

  // A key counts as used as soon as it is looked up, even if its value is then rejected.
  const Json* Value(const std::string& key) {
    const auto found = object_.find(key);
    if (found == object_.end()) return nullptr;
    used_.insert(key);
    return &*found;
  }

  std::optional<std::uint64_t> Unsigned(const std::string& key, std::uint64_t max) {
    const Json* value = Value(key);
    if (value == nullptr) return std::nullopt;
    std::optional<std::uint64_t> number;
    // Accepts a JSON unsigned integer or a hex string. Negative numbers, fractions and other types
    // leave number empty and fail; with max 255, the number 256 also fails.
    if (value->is_number_unsigned()) number = value->get<std::uint64_t>();
    if (value->is_string()) number = ParseHexNumber(value->get<std::string>());
    if (!number || *number > max) {
      Fail(Path(key), "expected a number from 0 to " + std::to_string(max) + " (or \"0x...\")");
    }
    return number;
  }

  std::optional<bool> Boolean(const std::string& key) {
    const Json* value = Value(key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_boolean()) Fail(Path(key), "expected true or false");
    return value->get<bool>();
  }

  std::optional<std::string> Text(const std::string& key) {
    const Json* value = Value(key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_string()) Fail(Path(key), "expected a string");
    return value->get<std::string>();
  }

  std::optional<std::vector<std::uint8_t>> Bytes(const std::string& key) {
    const Json* value = Value(key);
    return value == nullptr ? std::nullopt : std::optional(BytesOf(*value, Path(key)));
  }

  std::optional<Sense> SenseBytes(const std::string& key) {
    const auto bytes = Bytes(key);
    if (!bytes) return std::nullopt;
    if (bytes->size() != 3) Fail(Path(key), "expected three bytes: key, ASC, ASCQ");
    return Sense{(*bytes)[0], (*bytes)[1], (*bytes)[2]};
  }

  std::vector<Json> Array(const std::string& key) {
    const Json* value = Value(key);
    if (value == nullptr) return {};
    if (!value->is_array()) Fail(Path(key), "expected an array");
    // A missing key gives an empty list, so absent and [] look the same; this is why ParseConfig
    // looks up adapters separately.
    return value->get<std::vector<Json>>();
  }

  std::string Path(const std::string& key) const { return path_ + "." + key; }

  // Must run after every read of the object, or fields read later would be reported as unknown.
  void RejectUnknown() const {
    for (const auto& [key, value] : object_.items()) {
      if (!used_.contains(key)) Fail(Path(key), "unknown field");
    }
  }

  [[noreturn]] static void Fail(const std::string& where, const std::string& what) {
    throw ConfigError(where + ": " + what);
  }

  static std::vector<std::uint8_t> BytesOf(const Json& value, const std::string& where) {
    if (value.is_string()) {
      if (auto bytes = ParseHexBytes(value.get<std::string>())) return *bytes;
    } else if (value.is_array()) {
      std::vector<std::uint8_t> bytes;
      for (const Json& byte : value) {
        // Stops at the first element that is not an unsigned number up to 255, and the size check
        // below then fails. For example, [1, 300] keeps 1 byte of 2.
        if (!byte.is_number_unsigned() || byte.get<std::uint64_t>() > 0xFF) break;
        bytes.push_back(byte.get<std::uint8_t>());
      }
      if (bytes.size() == value.size()) return bytes;
    }
    // Also reached by a string that ParseHexBytes rejects and by any other JSON type.
    Fail(where, "expected bytes: hex digit pairs in a string, or an array of numbers 0 to 255");
  }

 private:
  const Json& object_;
  std::string path_;
  std::set<std::string> used_;
};

constexpr std::uint8_t kVendorSettingBlock = 7;
constexpr std::size_t kVendorSettingOffset = 7;
constexpr std::size_t kDeviceIdOffset = 122;

// Bytes laid over a vendor block from the given offset, growing it when needed.
void Overlay(std::vector<std::uint8_t>& block, std::size_t offset, const std::vector<std::uint8_t>& bytes) {
  // The resize zero-fills the gap. For example, an empty block overlaid at offset 122 with six
  // bytes becomes 128 bytes, all zero before offset 122.
  if (block.size() < offset + bytes.size()) block.resize(offset + bytes.size());
  std::copy(bytes.begin(), bytes.end(), block.begin() + static_cast<std::ptrdiff_t>(offset));
}

std::map<std::uint16_t, std::vector<std::uint8_t>> ReadVendorBlocks(const Json& object,
                                                                    const std::string& where) {
  if (!object.is_object()) Fields::Fail(where, "expected an object of block number: bytes");
  std::map<std::uint16_t, std::vector<std::uint8_t>> blocks;
  for (const auto& [key, value] : object.items()) {
    // Allowing at most five digits keeps stoul in range before the 65535 check. An empty or signed
    // key is not a number.
    const bool is_number =
        !key.empty() && key.size() <= 5 && key.find_first_not_of("0123456789") == std::string::npos;
    if (!is_number || std::stoul(key) > 0xFFFF) Fields::Fail(where + "." + key, "not a block number");
    blocks[static_cast<std::uint16_t>(std::stoul(key))] = Fields::BytesOf(value, where + "." + key);
  }
  return blocks;
}

std::uint8_t ReadCharacter(const Json& value, const std::string& where) {
  // A one-character string gives its byte, so "Y" and 89 give the same value.
  if (value.is_string() && value.get<std::string>().size() == 1) {
    return static_cast<std::uint8_t>(value.get<std::string>()[0]);
  }
  if (value.is_number_unsigned() && value.get<std::uint64_t>() <= 0xFF) return value.get<std::uint8_t>();
  Fields::Fail(where, "expected one character or a byte value");
}

void ReadZebFields(Fields& fields, ZebConfig& zeb) {
  if (const Json* letter = fields.Value("model_letter")) {
    zeb.model_letter = ReadCharacter(*letter, fields.Path("model_letter"));
  }
  Assign(zeb.model_info, fields.Bytes("model_info"));
  Assign(zeb.flash_size, fields.Unsigned("flash_size", kMaxFlashSize));
  Assign(zeb.flash_fill, fields.Unsigned("flash_fill", 0xFF));
  Assign(zeb.raw_id_base, fields.Unsigned("raw_id_base", 0xFFFFFF));
  Assign(zeb.vendor_block_length, fields.Unsigned("vendor_block_length", 0xFFFF));
  Assign(zeb.vendor_header, fields.Bytes("vendor_header"));
  // A vendor_blocks object replaces the whole map, including the preset block 7. vendor_setting
  // and device_id_pairs are applied after it so that their bytes survive.
  if (const Json* blocks = fields.Value("vendor_blocks")) {
    zeb.vendor_blocks = ReadVendorBlocks(*blocks, fields.Path("vendor_blocks"));
  }
  if (const Json* setting = fields.Value("vendor_setting")) {
    const std::uint8_t byte = ReadCharacter(*setting, fields.Path("vendor_setting"));
    Overlay(zeb.vendor_blocks[kVendorSettingBlock], kVendorSettingOffset, {byte});
  }
  if (const auto pairs = fields.Bytes("device_id_pairs")) {
    if (pairs->size() != 6) Fields::Fail(fields.Path("device_id_pairs"), "expected six bytes");
    Overlay(zeb.vendor_blocks[kVendorSettingBlock], kDeviceIdOffset, *pairs);
  }
  // A null value removes a preset new_revision, while an absent key keeps it.
  if (const Json* revision = fields.Value("new_revision")) {
    if (!revision->is_null() && !revision->is_string()) {
      Fields::Fail(fields.Path("new_revision"), "expected a string or null");
    }
    zeb.new_revision = revision->is_null() ? std::nullopt : std::optional(revision->get<std::string>());
  }
  Assign(zeb.unit_attention_commands, fields.Unsigned("unit_attention_commands", 0xFFFFFFFF));
  Assign(zeb.unit_attention_sense, fields.SenseBytes("unit_attention_sense"));
}

// Must list every key ReadZebFields reads, so that a non-ZEB device gets "only for ZEB drives"
// instead of the vaguer "unknown field".
const char* const kZebFields[] = {
    "model_letter",         "model_info",          "flash_size",    "flash_fill",
    "raw_id_base",          "vendor_block_length", "vendor_header", "vendor_blocks",
    "vendor_setting",       "device_id_pairs",     "new_revision",  "unit_attention_commands",
    "unit_attention_sense",
};

Fault ReadFault(const Json& object, const std::string& where) {
  Fields fields(object, where);
  const auto name = fields.Text("command");
  const auto kind = name ? CommandKindFromName(*name) : std::nullopt;
  // Unknown names and kOther are both refused, so a fault names a specific command kind or "any".
  if (!kind || *kind == CommandKind::kOther) {
    Fields::Fail(fields.Path("command"), "expected a command kind, or \"any\"");
  }

  const auto nth = fields.Unsigned("nth", kEveryCommand);
  const auto from = fields.Unsigned("from", kEveryCommand);
  const auto next = fields.Unsigned("next", kEveryCommand);
  // Adding the has_value flags counts how many triggers were given; zero, two or three fail. A
  // value of 0 passes here and is refused later by Validate.
  if (nth.has_value() + from.has_value() + next.has_value() != 1) {
    Fields::Fail(where, "expected exactly one of \"nth\", \"from\", \"next\"");
  }
  Fault fault = nth ? Fault::Nth(*kind, *nth) : from ? Fault::From(*kind, *from) : Fault::Next(*kind, *next);

  FaultEffect& effect = fault.effect;
  // sense and data are optional in the effect itself, so they are stored as read, whether present
  // or absent.
  effect.sense = fields.SenseBytes("sense");
  effect.data = fields.Bytes("data");
  Assign(effect.refuse_status, fields.Unsigned("refuse", 0xFF));
  Assign(effect.status, fields.Unsigned("status", 0xFF));
  Assign(effect.host_status, fields.Unsigned("host_status", 0xFF));
  if (const auto delay = fields.Unsigned("delay_ms", 60'000))
    effect.delay = std::chrono::milliseconds(*delay);
  Assign(effect.never_complete, fields.Boolean("never_complete"));
  fields.RejectUnknown();
  return fault;
}

DeviceConfig DeviceOfKind(Fields& fields) {
  const auto target = fields.Unsigned("target", 0xFF);
  // target has no default, unlike kind, which defaults to zeb.
  if (!target) Fields::Fail(fields.Path("target"), "missing");
  const std::string kind = fields.Text("kind").value_or("zeb");
  const auto id = static_cast<std::uint8_t>(*target);
  if (kind == "zeb") return DeviceConfig::Zeb(id);
  if (kind == "cdrom") return DeviceConfig::CdRom(id);
  if (kind == "disk") return DeviceConfig::Disk(id);
  Fields::Fail(fields.Path("kind"), "expected \"zeb\", \"cdrom\" or \"disk\"");
}

DeviceConfig ReadDevice(const Json& object, const std::string& where) {
  Fields fields(object, where);
  // The preset comes first because whether it has ZEB settings decides below whether ZEB fields
  // are allowed.
  DeviceConfig device = DeviceOfKind(fields);
  Assign(device.peripheral_type, fields.Unsigned("peripheral_type", 0xFF));
  Assign(device.vendor, fields.Text("vendor"));
  Assign(device.product, fields.Text("product"));
  Assign(device.revision, fields.Text("revision"));
  Assign(device.medium_present, fields.Boolean("medium_present"));
  Assign(device.no_medium_is_good, fields.Boolean("no_medium_is_good"));
  Assign(device.becoming_ready_commands, fields.Unsigned("becoming_ready_commands", 0xFFFFFFFF));
  if (device.zeb) {
    ReadZebFields(fields, *device.zeb);
  } else {
    for (const char* zeb_field : kZebFields) {
      if (fields.Value(zeb_field) != nullptr) Fields::Fail(fields.Path(zeb_field), "only for ZEB drives");
    }
  }
  const auto faults = fields.Array("faults");
  for (std::size_t i = 0; i < faults.size(); ++i) {
    device.faults.push_back(ReadFault(faults[i], fields.Path("faults") + "[" + std::to_string(i) + "]"));
  }
  fields.RejectUnknown();
  return device;
}

AdapterConfig ReadAdapter(const Json& object, const std::string& where) {
  Fields fields(object, where);
  AdapterConfig adapter;
  Assign(adapter.answers_inquiry, fields.Boolean("answers_inquiry"));
  Assign(adapter.max_targets, fields.Unsigned("max_targets", 0xFF));
  const auto devices = fields.Array("devices");
  for (std::size_t i = 0; i < devices.size(); ++i) {
    adapter.devices.push_back(ReadDevice(devices[i], fields.Path("devices") + "[" + std::to_string(i) + "]"));
  }
  fields.RejectUnknown();
  return adapter;
}

}  // namespace

Config ParseConfig(std::string_view json_text) {
  Json document;
  try {
    document = Json::parse(json_text);
  } catch (const Json::exception& error) {  // a syntax error, or a number too large for any type
    throw ConfigError(std::string("not valid JSON: ") + error.what());
  }
  Fields fields(document, "config");
  Config config;
  Assign(config.reported_adapter_count, fields.Unsigned("reported_adapter_count", 0xFF));
  Assign(config.support_status, fields.Unsigned("support_status", 0xFF));
  // Without an adapter list the default drive is there, so a file may change the
  // manager's answers alone.
  if (fields.Value("adapters") == nullptr) config.adapters = Config::Default().adapters;
  // When adapters is present, its list is appended to an empty vector, so an empty array means no
  // adapters at all.
  const auto adapters = fields.Array("adapters");
  for (std::size_t i = 0; i < adapters.size(); ++i) {
    config.adapters.push_back(
        ReadAdapter(adapters[i], fields.Path("adapters") + "[" + std::to_string(i) + "]"));
  }
  fields.RejectUnknown();
  // Validate checks what single fields cannot, such as duplicate targets and fault triggers.
  Validate(config);
  return config;
}

Config LoadConfigFile(const std::string& path) {
  // Read in binary mode so the text reaches the parser byte for byte.
  std::ifstream file(path, std::ios::binary);
  if (!file) throw ConfigError(path + ": cannot be read");
  std::ostringstream text;
  text << file.rdbuf();
  try {
    return ParseConfig(text.str());
  } catch (const ConfigError& error) {
    throw ConfigError(path + ": " + error.what());
  }
}

Config ManagerConfig(const char* path, std::ostream& diagnostics) {
  // With no file named, the manager gets the default single ZEB drive on adapter 0.
  if (path == nullptr) return Config::Default();
  try {
    return LoadConfigFile(path);
  } catch (const ConfigError& error) {
    diagnostics << "emulated ASPI manager: invalid configuration, no adapters: " << error.what() << '\n';
    // A bad file yields a manager with no adapters instead of an exception, and the reason goes to
    // diagnostics.
    return Config{};
  }
}

}  // namespace emu
