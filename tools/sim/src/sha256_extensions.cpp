// The block compression with the SHA extensions of x86 processors: several times
// the speed of the portable code, which matters for the megabytes of flash and
// chunks a scenario fingerprints. Two rounds per instruction; the state is held
// as the instructions want it, ABEF and CDGH.
#include "sha256_blocks.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace sim {

#if defined(__x86_64__) || defined(__i386__)

namespace {

constexpr unsigned kLeafExtendedFeatures = 7;
constexpr unsigned kEbxSha = 1u << 29;
constexpr unsigned kEcxSsse3 = 1u << 9;
constexpr unsigned kEcxSse41 = 1u << 19;

__attribute__((target("sha,ssse3,sse4.1"))) __m128i LoadWords(const std::uint8_t* bytes) {
  // The block's big-endian words into the lanes in order.
  const __m128i swap_bytes = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), swap_bytes);
}

}  // namespace

bool ShaExtensionsAvailable() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
  if ((ecx & kEcxSsse3) == 0 || (ecx & kEcxSse41) == 0) return false;
  if (__get_cpuid_count(kLeafExtendedFeatures, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
  return (ebx & kEbxSha) != 0;
}

__attribute__((target("sha,ssse3,sse4.1"))) void CompressWithShaExtensions(
    Sha256State& hash, std::span<const std::uint8_t> blocks) {
  // A B C D and E F G H into ABEF and CDGH (highest lane first).
  const __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&hash[0]));
  const __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&hash[4]));
  const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
  const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
  __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
  __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);

  for (std::size_t offset = 0; offset < blocks.size(); offset += kSha256BlockSize) {
    const __m128i abef_before = abef;
    const __m128i cdgh_before = cdgh;
    // The message schedule, four words at a time; w[g % 4] holds words 4g to 4g + 3.
    __m128i w[4];
    for (std::size_t g = 0; g < 16; ++g) {
      __m128i& words = w[g % 4];
      if (g < 4) {
        words = LoadWords(&blocks[offset + 16 * g]);
      } else {
        const __m128i previous = w[(g + 3) % 4];
        const __m128i before_previous = w[(g + 2) % 4];
        words = _mm_sha256msg1_epu32(words, w[(g + 1) % 4]);
        words = _mm_add_epi32(words, _mm_alignr_epi8(previous, before_previous, 4));
        words = _mm_sha256msg2_epu32(words, previous);
      }
      __m128i schedule = _mm_add_epi32(
          words, _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kSha256RoundConstants[4 * g])));
      // After two rounds the old A B E F are the new C D G H.
      cdgh = _mm_sha256rnds2_epu32(cdgh, abef, schedule);
      schedule = _mm_shuffle_epi32(schedule, 0x0E);
      abef = _mm_sha256rnds2_epu32(abef, cdgh, schedule);
    }
    abef = _mm_add_epi32(abef, abef_before);
    cdgh = _mm_add_epi32(cdgh, cdgh_before);
  }

  const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
  const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&hash[0]), _mm_blend_epi16(feba, dchg, 0xF0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&hash[4]), _mm_alignr_epi8(dchg, feba, 8));
}

#else

bool ShaExtensionsAvailable() { return false; }

void CompressWithShaExtensions(Sha256State& hash, std::span<const std::uint8_t> blocks) {
  CompressPortable(hash, blocks);
}

#endif

}  // namespace sim
