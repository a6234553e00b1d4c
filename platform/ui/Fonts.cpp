// Font files, pixel sizes, open handles and the rendered-text cache.
#include "platform/ui/Fonts.h"

#include <SDL_ttf.h>
#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <list>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Vb.h"

namespace ui {

namespace {

constexpr const char* kLiberationFolder = "/usr/share/fonts/truetype/liberation2";
constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu";

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(cp1252::ToLower(static_cast<uint8_t>(c)));
  return out;
}

// Style suffixes indexed by bold * 2 + italic.
constexpr std::array<const char*, 4> kLiberationStyles = {"Regular", "Italic", "Bold",
                                                          "BoldItalic"};
constexpr std::array<const char*, 4> kDejaVuStyles = {"", "-Oblique", "-Bold", "-BoldOblique"};

struct FontCandidates {
  std::string liberation;
  std::string dejaVu;
};

FontCandidates CandidatesFor(FontFamily family, bool bold, bool italic) {
  const int style = (bold ? 2 : 0) + (italic ? 1 : 0);
  const char* libFamily = family == FontFamily::Mono    ? "LiberationMono-"
                          : family == FontFamily::Serif ? "LiberationSerif-"
                                                        : "LiberationSans-";
  const char* dvFamily = family == FontFamily::Mono ? "DejaVuSansMono" : "DejaVuSans";
  return FontCandidates{std::string(libFamily) + kLiberationStyles[style] + ".ttf",
                        std::string(dvFamily) + kDejaVuStyles[style] + ".ttf"};
}

// ---- Open handles, one per (file, pixel size).

struct TtfCloser {
  void operator()(TTF_Font* font) const {
    if (font != nullptr) TTF_CloseFont(font);
  }
};

std::map<std::pair<std::string, int>, std::unique_ptr<TTF_Font, TtfCloser>>& OpenFonts() {
  static std::map<std::pair<std::string, int>, std::unique_ptr<TTF_Font, TtfCloser>> fonts;
  return fonts;
}

// ---- Rendered texts, least recently used first out.

// The file each pinned folder and pair of candidates resolved to: every text drawn asks, and
// the files are looked for once.
std::map<std::tuple<std::string, std::string, std::string>, std::string>& ResolvedFiles() {
  static std::map<std::tuple<std::string, std::string, std::string>, std::string> files;
  return files;
}

struct TextKey {
  std::string file;
  int pixels;
  Color color;
  std::string bytes;
  bool operator<(const TextKey& o) const {
    return std::tie(file, pixels, color.r, color.g, color.b, bytes) <
           std::tie(o.file, o.pixels, o.color.r, o.color.g, o.color.b, o.bytes);
  }
};

struct TextCache {
  std::list<std::pair<TextKey, Picture>> order;  // most recent first
  std::map<TextKey, std::list<std::pair<TextKey, Picture>>::iterator> index;
};

TextCache& Cache() {
  static TextCache cache;
  return cache;
}

Picture RenderUncached(TTF_Font* font, Color color, std::string_view text1252) {
  const std::string utf8 = cp1252::ToUtf8(text1252);
  SDL_Surface* surface =
      TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{color.r, color.g, color.b, 255});
  if (surface == nullptr) return Picture{};
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(surface);
  if (argb == nullptr) return Picture{};
  Rgba32Image image(argb->w, argb->h);
  if (SDL_LockSurface(argb) == 0) {
    for (int y = 0; y < argb->h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch);
      for (int x = 0; x < argb->w; ++x) image.SetPixel(x, y, row[x]);
    }
    SDL_UnlockSurface(argb);
  }
  SDL_FreeSurface(argb);
  return Picture::FromImage(std::move(image), Picture::Kind::Icon);
}

}  // namespace

int PointsToPixels(double points) {
  const double pixels = vb::RoundHalfEven(points * 96.0 / 72.0);
  return pixels < 1 ? 1 : static_cast<int>(pixels);
}

int FontPixels(const Font& font) {
  return font.PixelSize > 0 ? font.PixelSize : PointsToPixels(font.Size);
}

FontFamily FamilyForFace(std::string_view face) {
  const std::string name = LowerAscii(face);
  if (name == "courier new" || name == "courier" || name == "lucida console")
    return FontFamily::Mono;
  if (name == "times new roman") return FontFamily::Serif;
  return FontFamily::Sans;
}

std::string ResolveFontFile(std::string_view face, bool bold, bool italic) {
  const FontCandidates c = CandidatesFor(FamilyForFace(face), bold, italic);
  const char* pinned = std::getenv(kFontDirVariable);
  const std::string folder = pinned != nullptr ? pinned : "";
  auto& resolved = ResolvedFiles();
  const auto key = std::make_tuple(folder, c.liberation, c.dejaVu);
  if (const auto it = resolved.find(key); it != resolved.end()) return it->second;
  std::string file;
  // The pinned folder wins over the system for either file, so a test folder holding only
  // DejaVu really gives DejaVu.
  if (!folder.empty()) {
    for (const std::string& name : {c.liberation, c.dejaVu}) {
      if (file.empty() && IsRegularFile(folder + "/" + name)) file = folder + "/" + name;
    }
  }
  if (file.empty() && IsRegularFile(std::string(kLiberationFolder) + "/" + c.liberation))
    file = std::string(kLiberationFolder) + "/" + c.liberation;
  if (file.empty() && IsRegularFile(std::string(kDejaVuFolder) + "/" + c.dejaVu))
    file = std::string(kDejaVuFolder) + "/" + c.dejaVu;
  resolved.emplace(key, file);
  return file;
}

TTF_Font* OpenFont(const Font& font) {
  const std::string file = ResolveFontFile(font);
  if (file.empty()) return nullptr;
  const int pixels = FontPixels(font);
  auto& fonts = OpenFonts();
  const auto key = std::make_pair(file, pixels);
  if (auto it = fonts.find(key); it != fonts.end()) return it->second.get();
  if (TTF_WasInit() == 0 && TTF_Init() != 0) return nullptr;
  // SDL2_ttf's size is in points at 72 dpi, which is pixels.
  std::unique_ptr<TTF_Font, TtfCloser> opened(TTF_OpenFont(file.c_str(), pixels));
  if (opened == nullptr) return nullptr;
  TTF_Font* raw = opened.get();
  fonts.emplace(key, std::move(opened));
  return raw;
}

Picture RenderText(const Font& font, Color color, std::string_view text1252) {
  if (text1252.empty()) return Picture{};
  TTF_Font* handle = OpenFont(font);
  if (handle == nullptr) return Picture{};
  TextCache& cache = Cache();
  TextKey key{ResolveFontFile(font), FontPixels(font), color, std::string(text1252)};
  if (auto it = cache.index.find(key); it != cache.index.end()) {
    cache.order.splice(cache.order.begin(), cache.order, it->second);
    return it->second->second;
  }
  Picture picture = RenderUncached(handle, color, text1252);
  if (picture.Empty()) return picture;
  cache.order.emplace_front(key, picture);
  cache.index.emplace(std::move(key), cache.order.begin());
  while (cache.order.size() > kTextCacheSize) {
    cache.index.erase(cache.order.back().first);
    cache.order.pop_back();
  }
  return picture;
}

size_t RenderedTextCacheSize() {
  return Cache().order.size();
}

void ClearRenderedTextCache() {
  Cache().index.clear();
  Cache().order.clear();
}

void CloseAllFonts() {
  ClearRenderedTextCache();
  OpenFonts().clear();
  ResolvedFiles().clear();
}

}  // namespace ui
