#include <zlib.h>

#include <array>

#include "os/stub/packaging_stub.h"

namespace os::stub {
namespace {

// zlib reads a gzip stream (with its CRC check) when told so in the window bits.
constexpr int kGzipWindowBits = 16 + MAX_WBITS;
constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

std::vector<std::uint8_t> Unpack(std::span<const std::uint8_t> compressed) {
  z_stream stream{};
  if (inflateInit2(&stream, kGzipWindowBits) != Z_OK) return {};
  stream.next_in = const_cast<Bytef*>(compressed.data());  // zlib only reads the input
  stream.avail_in = static_cast<uInt>(compressed.size());
  std::vector<std::uint8_t> library;
  std::array<std::uint8_t, kChunk> chunk{};
  int result = Z_OK;
  while (result == Z_OK) {
    stream.next_out = chunk.data();
    stream.avail_out = static_cast<uInt>(chunk.size());
    result = inflate(&stream, Z_NO_FLUSH);
    library.insert(library.end(), chunk.data(), stream.next_out);
  }
  inflateEnd(&stream);
  // Anything but one whole stream and nothing after it is a damaged program file.
  if (result != Z_STREAM_END || stream.avail_in != 0) return {};
  return library;
}

}  // namespace os::stub
