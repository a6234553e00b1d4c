// StretchBlend: SDL's generic blit with colour and alpha modulation, blending and nearest
// scaling, re-done with its own integer rules.
#include "platform/gfx/StretchBlend.h"

#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

namespace gfx {

namespace {

// The source column (or row) of each destination one, as SDL's scaling blitters step: in
// 16.16 fixed point, from half a step in.
std::vector<int> Samples(int source, int dest) {
  std::vector<int> at(static_cast<size_t>(dest));
  const uint32_t step = (static_cast<uint32_t>(source) << 16) / static_cast<uint32_t>(dest);
  uint32_t pos = step / 2;
  for (int i = 0; i < dest; ++i, pos += step)
    at[static_cast<size_t>(i)] = static_cast<int>(pos >> 16);
  return at;
}

// x / 255 rounded down, exact for x up to 255 * 255 (the largest product here).
constexpr uint32_t Div255(uint32_t x) {
  return (x + 1 + (x >> 8)) >> 8;
}

// One pixel, with SDL's rules: the texel tinted, its colour premultiplied by the tinted alpha
// (a no-op at 255), then laid over the target.
uint32_t BlendPixel(uint32_t s, uint32_t d, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t ma) {
  const uint32_t a = Div255((s >> 24) * ma);
  const uint32_t r = Div255(Div255(((s >> 16) & 255) * mr) * a);
  const uint32_t g = Div255(Div255(((s >> 8) & 255) * mg) * a);
  const uint32_t b = Div255(Div255((s & 255) * mb) * a);
  const uint32_t keep = 255 - a;
  const uint32_t da = a + Div255(keep * (d >> 24));
  const uint32_t dr = r + Div255(keep * ((d >> 16) & 255));
  const uint32_t dg = g + Div255(keep * ((d >> 8) & 255));
  const uint32_t db = b + Div255(keep * (d & 255));
  return (da << 24) | (dr << 16) | (dg << 8) | db;
}

#if defined(__SSE2__)
__m128i Div255(__m128i x) {
  const __m128i one = _mm_set1_epi16(1);
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
}

// Two pixels widened to 16 bits a channel (blue, green, red, alpha, twice).
__m128i BlendTwo(__m128i s, __m128i d, __m128i tint, __m128i alphaLanes) {
  const __m128i t = Div255(_mm_mullo_epi16(s, tint));
  const __m128i a =
      _mm_shufflehi_epi16(_mm_shufflelo_epi16(t, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  // Colour lanes premultiplied, the alpha lane kept.
  const __m128i premultiplied = _mm_or_si128(
      _mm_andnot_si128(alphaLanes, Div255(_mm_mullo_epi16(t, a))), _mm_and_si128(alphaLanes, t));
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), a);
  return _mm_add_epi16(premultiplied, Div255(_mm_mullo_epi16(keep, d)));
}
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define BRANNOCH_ROWS_AVX2 1
// The same arithmetic on eight pixels at a time, for processors that have AVX2. Every 256-bit
// step below (widening, shuffles, packing) works on its two 128-bit halves apart, as the SSE2
// steps do on one, so the pixels land where they came from.
__attribute__((target("avx2"))) __m256i Div255x8(__m256i x) {
  const __m256i one = _mm256_set1_epi16(1);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8);
}

__attribute__((target("avx2"))) __m256i BlendFour(__m256i s, __m256i d, __m256i tint,
                                                  __m256i alphaLanes) {
  const __m256i t = Div255x8(_mm256_mullo_epi16(s, tint));
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(t, _MM_SHUFFLE(3, 3, 3, 3)),
                                           _MM_SHUFFLE(3, 3, 3, 3));
  const __m256i premultiplied =
      _mm256_or_si256(_mm256_andnot_si256(alphaLanes, Div255x8(_mm256_mullo_epi16(t, a))),
                      _mm256_and_si256(alphaLanes, t));
  const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
  return _mm256_add_epi16(premultiplied, Div255x8(_mm256_mullo_epi16(keep, d)));
}

// The pixels done: a multiple of eight, the rest left to the caller.
__attribute__((target("avx2"))) int BlendRowAvx2(const uint32_t* row, uint32_t* dest, int n,
                                                 SDL_Color c) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i tint = _mm256_setr_epi16(c.b, c.g, c.r, c.a, c.b, c.g, c.r, c.a, c.b, c.g, c.r, c.a,
                                         c.b, c.g, c.r, c.a);
  const __m256i alphaLanes = _mm256_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1);
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dest + x));
    const __m256i low =
        BlendFour(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero), tint, alphaLanes);
    const __m256i high =
        BlendFour(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero), tint, alphaLanes);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + x), _mm256_packus_epi16(low, high));
  }
  return x;
}

__attribute__((target("avx2"))) int TintRowAvx2(const uint32_t* row, uint32_t* dest, int n,
                                                SDL_Color c) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i tint = _mm256_setr_epi16(c.b, c.g, c.r, c.a, c.b, c.g, c.r, c.a, c.b, c.g, c.r, c.a,
                                         c.b, c.g, c.r, c.a);
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
    const __m256i low = Div255x8(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), tint));
    const __m256i high = Div255x8(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), tint));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dest + x), _mm256_packus_epi16(low, high));
  }
  return x;
}

// Asked once, while the program starts (the detection is made ready first: it may not have run
// yet when this initialiser does).
const bool kHasAvx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

// One row: `row` holds the sampled source texels, `dest` the target's pixels in place.
void BlendRow(const uint32_t* row, uint32_t* dest, int n, SDL_Color c) {
  int x = 0;
#if defined(BRANNOCH_ROWS_AVX2)
  if (kHasAvx2) x = BlendRowAvx2(row, dest, n, c);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i tint = _mm_setr_epi16(c.b, c.g, c.r, c.a, c.b, c.g, c.r, c.a);
  const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  for (; x + 4 <= n; x += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest + x));
    const __m128i low =
        BlendTwo(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), tint, alphaLanes);
    const __m128i high =
        BlendTwo(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), tint, alphaLanes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + x), _mm_packus_epi16(low, high));
  }
#endif
  for (; x < n; ++x) dest[x] = BlendPixel(row[x], dest[x], c.r, c.g, c.b, c.a);
}

// One row of texels tinted into `dest`, which is only written.
void TintRow(const uint32_t* row, uint32_t* dest, int n, SDL_Color c) {
  int x = 0;
#if defined(BRANNOCH_ROWS_AVX2)
  if (kHasAvx2) x = TintRowAvx2(row, dest, n, c);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i tint = _mm_setr_epi16(c.b, c.g, c.r, c.a, c.b, c.g, c.r, c.a);
  for (; x + 4 <= n; x += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    const __m128i low = Div255(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), tint));
    const __m128i high = Div255(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), tint));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + x), _mm_packus_epi16(low, high));
  }
#endif
  for (; x < n; ++x) {
    const uint32_t s = row[x];
    dest[x] = Div255((s >> 24) * c.a) << 24 | Div255(((s >> 16) & 255) * c.r) << 16 |
              Div255(((s >> 8) & 255) * c.g) << 8 | Div255((s & 255) * c.b);
  }
}

// Runs `row(texels, dest, w)` for every destination row, with the texels sampled as SDL's
// scaling blitters sample them: straight from the source when unscaled.
template <class Row>
void Stretch(const PixelRect& source, uint32_t* dest, int destPitch, int w, int h, Row row) {
  if (source.w <= 0 || source.h <= 0 || w <= 0 || h <= 0) return;
  if (source.w == w && source.h == h) {
    for (int y = 0; y < h; ++y) {
      row(source.pixels + static_cast<ptrdiff_t>(y) * source.pitch,
          dest + static_cast<ptrdiff_t>(y) * destPitch, w);
    }
    return;
  }
  const std::vector<int> columns = Samples(source.w, w);
  const std::vector<int> rows = Samples(source.h, h);
  std::vector<uint32_t> sampled(static_cast<size_t>(w));
  int held = -1;  // the source row `sampled` holds
  for (int y = 0; y < h; ++y) {
    const int sy = rows[static_cast<size_t>(y)];
    if (sy != held) {
      const uint32_t* from = source.pixels + static_cast<ptrdiff_t>(sy) * source.pitch;
      for (int x = 0; x < w; ++x) {
        sampled[static_cast<size_t>(x)] = from[columns[static_cast<size_t>(x)]];
      }
      held = sy;
    }
    row(sampled.data(), dest + static_cast<ptrdiff_t>(y) * destPitch, w);
  }
}

}  // namespace

void StretchBlend(const PixelRect& source, uint32_t* dest, int destPitch, int w, int h,
                  SDL_Color color) {
  Stretch(source, dest, destPitch, w, h,
          [color](const uint32_t* texels, uint32_t* to, int n) { BlendRow(texels, to, n, color); });
}

void StretchTint(const PixelRect& source, uint32_t* dest, int destPitch, int w, int h,
                 SDL_Color color) {
  Stretch(source, dest, destPitch, w, h,
          [color](const uint32_t* texels, uint32_t* to, int n) { TintRow(texels, to, n, color); });
}

}  // namespace gfx
