// Face resolution through fontconfig, pixel sizes, open handles, band placement and the
// rendered-text cache.
#include "platform/ui/Fonts.h"

#include <SDL_ttf.h>
#include <dirent.h>
#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>

#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/TextMetrics.h"

namespace ui {

namespace {

constexpr const char* kLiberationFolder = "/usr/share/fonts/truetype/liberation2";
constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu";
constexpr const char* kEllipsis = "...";

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(cp1252::ToLower(static_cast<uint8_t>(c)));
  return out;
}

// ---- The project's preference list.

struct FacePreference {
  const char* face;  // lower case
  std::array<const char*, 4> families;
};

// fonts-wine draws MS Sans Serif, Small Fonts, System and Courier only at fixed sizes and only
// upright and regular (System only bold); Tahoma, its scalable successor of the same metrics,
// takes the styles and sizes they lack. Verdana's advance widths are DejaVu Sans's within a
// few per cent (Bitstream Vera was drawn to them); Liberation is Arial's, Times New Roman's and
// Courier New's metrics.
constexpr std::array<FacePreference, 10> kPreferences = {{
    {"ms sans serif", {"MS Sans Serif", "Tahoma", "Liberation Sans", "DejaVu Sans"}},
    {"tahoma", {"Tahoma", "Liberation Sans", "DejaVu Sans", nullptr}},
    {"small fonts", {"Small Fonts", "Tahoma", "Liberation Sans", "DejaVu Sans"}},
    {"system", {"System", "Liberation Sans", "DejaVu Sans", nullptr}},
    {"courier", {"Courier", "Liberation Mono", "DejaVu Sans Mono", nullptr}},
    {"courier new", {"Liberation Mono", "DejaVu Sans Mono", nullptr, nullptr}},
    {"lucida console", {"Liberation Mono", "DejaVu Sans Mono", nullptr, nullptr}},
    {"arial", {"Liberation Sans", "DejaVu Sans", nullptr, nullptr}},
    {"times new roman", {"Liberation Serif", "DejaVu Serif", nullptr, nullptr}},
    {"verdana", {"DejaVu Sans", nullptr, nullptr, nullptr}},
}};

// A family whose one drawing serves every style asked for: Windows' System font is bold.
bool ServesEveryStyle(std::string_view familyLower) {
  return familyLower == "system";
}

// fonts-wine's files of the faces above, by family (its .fon files hold the same drawings per
// code page). A family's files are read when it is first looked for.
struct WineFamily {
  const char* family;  // lower case
  std::array<const char*, 2> files;
};
constexpr std::array<WineFamily, 5> kWineFamilies = {{
    {"ms sans serif", {"ms_sans_serif.ttf", nullptr}},
    {"tahoma", {"tahoma.ttf", "tahomabd.ttf"}},
    {"small fonts", {"small_fonts.ttf", nullptr}},
    {"system", {"system.ttf", nullptr}},
    {"courier", {"courier.ttf", nullptr}},
}};

// Without fontconfig: the files of Liberation and DejaVu by name, as regular, italic, bold,
// bold italic.
struct KnownFiles {
  const char* family;  // lower case
  const char* folder;
  std::array<const char*, 4> files;
};
constexpr std::array<KnownFiles, 6> kKnownFiles = {{
    {"liberation sans",
     kLiberationFolder,
     {"LiberationSans-Regular.ttf", "LiberationSans-Italic.ttf", "LiberationSans-Bold.ttf",
      "LiberationSans-BoldItalic.ttf"}},
    {"liberation serif",
     kLiberationFolder,
     {"LiberationSerif-Regular.ttf", "LiberationSerif-Italic.ttf", "LiberationSerif-Bold.ttf",
      "LiberationSerif-BoldItalic.ttf"}},
    {"liberation mono",
     kLiberationFolder,
     {"LiberationMono-Regular.ttf", "LiberationMono-Italic.ttf", "LiberationMono-Bold.ttf",
      "LiberationMono-BoldItalic.ttf"}},
    {"dejavu sans",
     kDejaVuFolder,
     {"DejaVuSans.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-Bold.ttf",
      "DejaVuSans-BoldOblique.ttf"}},
    {"dejavu serif",
     kDejaVuFolder,
     {"DejaVuSerif.ttf", "DejaVuSerif-Italic.ttf", "DejaVuSerif-Bold.ttf",
      "DejaVuSerif-BoldItalic.ttf"}},
    {"dejavu sans mono",
     kDejaVuFolder,
     {"DejaVuSansMono.ttf", "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-Bold.ttf",
      "DejaVuSansMono-BoldOblique.ttf"}},
}};

// ---- Face files as the sources know them.

struct FaceFile {
  std::string file;
  int index = 0;                      // face within the file
  std::vector<std::string> families;  // lower case
  int weight = FC_WEIGHT_REGULAR;
  int width = FC_WIDTH_NORMAL;
  bool italic = false;
  bool scalable = true;
  int fixedSizes = 0;  // sizes a face that does not scale is drawn at
  bool Bold() const { return weight >= FC_WEIGHT_DEMIBOLD; }
  bool Holds(const std::string& familyLower) const {
    return std::find(families.begin(), families.end(), familyLower) != families.end();
  }
};

FaceFile FromPattern(FcPattern* p) {
  FaceFile f;
  FcChar8* s = nullptr;
  if (FcPatternGetString(p, FC_FILE, 0, &s) == FcResultMatch) f.file = reinterpret_cast<char*>(s);
  for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &s) == FcResultMatch; ++i)
    f.families.push_back(Lower(reinterpret_cast<char*>(s)));
  int v = 0;
  if (FcPatternGetInteger(p, FC_INDEX, 0, &v) == FcResultMatch) f.index = v;
  if (FcPatternGetInteger(p, FC_WEIGHT, 0, &v) == FcResultMatch) f.weight = v;
  if (FcPatternGetInteger(p, FC_WIDTH, 0, &v) == FcResultMatch) f.width = v;
  if (FcPatternGetInteger(p, FC_SLANT, 0, &v) == FcResultMatch) f.italic = v != FC_SLANT_ROMAN;
  FcBool b = FcTrue;
  if (FcPatternGetBool(p, FC_SCALABLE, 0, &b) == FcResultMatch) f.scalable = b != FcFalse;
  double d = 0;
  while (FcPatternGetDouble(p, FC_PIXEL_SIZE, f.fixedSizes, &d) == FcResultMatch) ++f.fixedSizes;
  return f;
}

// The faces of a few files, read by fontconfig's FreeType query (no cache, no configuration).
std::vector<FaceFile> QueryFiles(const std::string& folder, const std::vector<std::string>& names) {
  std::vector<FaceFile> faces;
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    if (!IsRegularFile(path)) continue;
    int count = 0;
    FcPattern* p =
        FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(path.c_str()), 0, nullptr, &count);
    if (p == nullptr) continue;
    faces.push_back(FromPattern(p));
    FcPatternDestroy(p);
  }
  return faces;
}

// Every font file of a folder, in name order.
std::vector<std::string> FontFilesIn(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const std::string lower = Lower(name);
    for (const char* ext : {".ttf", ".otf", ".ttc"}) {
      if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ext) == 0) names.push_back(name);
    }
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

struct FcConfigCloser {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};

// The system's fontconfig, loaded at its first use and released when the process ends (parts of
// it are held where a leak check cannot see them); nullptr (and one line logged) when it does
// not load.
FcConfig* SystemConfig() {
  static const std::unique_ptr<FcConfig, FcConfigCloser> config = [] {
    FcConfig* c = FcInitLoadConfigAndFonts();
    if (c == nullptr) {
      std::fprintf(stderr, "ui: fontconfig did not load; fonts are looked for in %s and %s\n",
                   kLiberationFolder, kDejaVuFolder);
    }
    return std::unique_ptr<FcConfig, FcConfigCloser>(c);
  }();
  return config.get();
}

std::vector<FaceFile> SystemFamily(const std::string& family) {
  std::vector<FaceFile> faces;
  FcConfig* config = SystemConfig();
  if (config == nullptr) return faces;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_WEIGHT, FC_WIDTH,
                                          FC_SLANT, FC_SCALABLE, FC_PIXEL_SIZE, nullptr);
  if (FcFontSet* set = FcFontList(config, pattern, objects)) {
    for (int i = 0; i < set->nfont; ++i) faces.push_back(FromPattern(set->fonts[i]));
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return faces;
}

std::vector<FaceFile> KnownFamily(const std::string& family) {
  std::vector<FaceFile> faces;
  for (const KnownFiles& k : kKnownFiles) {
    if (family != k.family) continue;
    for (int style = 0; style < 4; ++style) {
      const std::string path = std::string(k.folder) + "/" + k.files[style];
      if (!IsRegularFile(path)) continue;
      FaceFile f;
      f.file = path;
      f.families = {family};
      f.weight = style >= 2 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
      f.italic = style % 2 == 1;
      faces.push_back(std::move(f));
    }
  }
  return faces;
}

// ---- Resolved faces and their handles.

struct TtfCloser {
  void operator()(TTF_Font* font) const {
    if (font != nullptr) TTF_CloseFont(font);
  }
};
using TtfHandle = std::unique_ptr<TTF_Font, TtfCloser>;

bool StartTtf() {
  return TTF_WasInit() != 0 || TTF_Init() == 0;
}

struct Face {
  ResolvedFace resolved;
  TTF_Font* handle = nullptr;
  bool opened = false;
  int lineHeight = 0;
  int widestAdvance = -1;  // of the Windows-1252 characters; -1 until first asked
};

struct FaceKey {
  std::string name;
  bool bold;
  bool italic;
  int pixels;
};
struct FaceKeyView {
  std::string_view name;
  bool bold;
  bool italic;
  int pixels;
};
// Compares keys and views alike, so a lookup builds no string.
struct FaceKeyLess {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    const int byName = std::string_view(a.name).compare(std::string_view(b.name));
    if (byName != 0) return byName < 0;
    return std::tie(a.bold, a.italic, a.pixels) < std::tie(b.bold, b.italic, b.pixels);
  }
};

struct FontState {
  bool sourcesRead = false;
  std::vector<FaceFile> pinned;                         // the folder of BRANNOCH_UI_FONT_DIR
  std::map<std::string, std::vector<FaceFile>> wine;    // by lower-case family, for the process
  std::map<std::string, std::vector<FaceFile>> system;  // by lower-case family, for the process
  std::map<FaceKey, size_t, FaceKeyLess> byFont;        // into faces
  std::deque<Face> faces;  // stable: the text cache keys on their addresses
  std::map<std::tuple<std::string, int, int>, TtfHandle> handles;  // (file, index, size)
  std::set<std::string> logged;                                    // face names reported
};

FontState& State() {
  static FontState state;
  return state;
}

void ReadSources(FontState& s) {
  if (s.sourcesRead) return;
  s.sourcesRead = true;
  if (const char* folder = std::getenv(kFontDirVariable); folder != nullptr && *folder != '\0')
    s.pinned = QueryFiles(folder, FontFilesIn(folder));
}

enum class Source { Pinned, Wine, System, Known };
constexpr std::array<Source, 4> kSources = {Source::Pinned, Source::Wine, Source::System,
                                            Source::Known};

std::vector<const FaceFile*> FilesOf(FontState& s, Source source, const std::string& family) {
  std::vector<const FaceFile*> out;
  auto pick = [&](const std::vector<FaceFile>& all) {
    for (const FaceFile& f : all)
      if (f.Holds(family)) out.push_back(&f);
  };
  switch (source) {
    case Source::Pinned:
      pick(s.pinned);
      break;
    case Source::Wine: {
      auto it = s.wine.find(family);
      if (it == s.wine.end()) {
        std::vector<std::string> files;
        for (const WineFamily& w : kWineFamilies) {
          if (family != w.family) continue;
          for (const char* file : w.files)
            if (file != nullptr) files.emplace_back(file);
        }
        it = s.wine.emplace(family, QueryFiles(kWineFontFolder, files)).first;
      }
      pick(it->second);
      break;
    }
    case Source::System: {
      auto it = s.system.find(family);
      if (it == s.system.end()) it = s.system.emplace(family, SystemFamily(family)).first;
      pick(it->second);
      break;
    }
    case Source::Known: {
      static std::map<std::string, std::vector<FaceFile>> known;
      auto it = known.find(family);
      if (it == known.end()) it = known.emplace(family, KnownFamily(family)).first;
      pick(it->second);
      break;
    }
  }
  return out;
}

// The file of the style asked for: upright or slanted as asked, bold or not as asked (any
// style for a family drawn one way only), normal width and the weight nearest the usual one.
const FaceFile* PickStyle(const std::vector<const FaceFile*>& files, bool bold, bool italic,
                          bool anyStyle) {
  const FaceFile* best = nullptr;
  auto rank = [&](const FaceFile& f) {
    const int target = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
    return std::make_tuple(f.Bold() != bold || f.italic != italic, std::abs(f.width - 100),
                           std::abs(f.weight - target), f.file, f.index);
  };
  for (const FaceFile* f : files) {
    if (!anyStyle && (f->Bold() != bold || f->italic != italic)) continue;
    if (best == nullptr || rank(*f) < rank(*best)) best = f;
  }
  return best;
}

// The fixed size of a face that does not scale whose character height (its ascent, as
// Windows sizes such faces) is `pixels`, else within a pixel of it, the smaller first; -1
// when none is.
int FixedSizeFor(const FaceFile& f, int pixels) {
  if (!StartTtf()) return -1;
  int best = -1, bestOff = 0, bestAscent = 0;
  for (int i = 0; i < f.fixedSizes; ++i) {
    TtfHandle probe(TTF_OpenFontIndex(f.file.c_str(), i, f.index));
    if (probe == nullptr) continue;
    const int ascent = TTF_FontAscent(probe.get());
    const int off = std::abs(ascent - pixels);
    if (off > 1) continue;
    if (best < 0 || std::tie(off, ascent) < std::tie(bestOff, bestAscent)) {
      best = i, bestOff = off, bestAscent = ascent;
    }
  }
  return best;
}

bool Installed(FontState& s, const std::string& family) {
  for (Source source : kSources)
    if (!FilesOf(s, source, family).empty()) return true;
  return false;
}

ResolvedFace Resolve(FontState& s, std::string_view name, bool bold, bool italic, int pixels) {
  ReadSources(s);
  const std::vector<std::string> families = FamiliesForFace(name);
  ResolvedFace found;
  for (Source source : kSources) {
    for (const std::string& family : families) {
      const std::string lower = Lower(family);
      const FaceFile* f =
          PickStyle(FilesOf(s, source, lower), bold, italic, ServesEveryStyle(lower));
      if (f == nullptr) continue;
      const int size = f->scalable ? pixels : FixedSizeFor(*f, pixels);
      if (size < 0) continue;
      found = ResolvedFace{f->file, family, size, !f->scalable, f->index};
      break;
    }
    if (!found.file.empty()) break;
  }
  const std::string first = families.empty() ? std::string() : Lower(families.front());
  if (!first.empty() && Lower(found.family) != first && s.logged.insert(Lower(name)).second &&
      !Installed(s, first)) {
    std::fprintf(stderr, "ui: font \"%s\" is not installed; drawn with %s\n",
                 std::string(name).c_str(), found.file.empty() ? "nothing" : found.family.c_str());
  }
  return found;
}

Face& FaceOf(const Font& font) {
  FontState& s = State();
  const int pixels = FontPixels(font);
  const FaceKeyView view{font.Name, font.Bold, font.Italic, pixels};
  if (const auto it = s.byFont.find(view); it != s.byFont.end()) return s.faces[it->second];
  Face face;
  face.resolved = Resolve(s, font.Name, font.Bold, font.Italic, pixels);
  // Two names resolving alike share one face, and so its cached texts.
  size_t index = 0;
  while (index < s.faces.size() && !(s.faces[index].resolved == face.resolved)) ++index;
  if (index == s.faces.size()) s.faces.push_back(std::move(face));
  s.byFont.emplace(FaceKey{font.Name, font.Bold, font.Italic, pixels}, index);
  return s.faces[index];
}

TTF_Font* HandleOf(Face& face) {
  if (face.opened) return face.handle;
  face.opened = true;
  const ResolvedFace& r = face.resolved;
  if (r.file.empty() || !StartTtf()) return nullptr;
  FontState& s = State();
  const auto key = std::make_tuple(r.file, r.faceIndex, r.openSize);
  auto it = s.handles.find(key);
  if (it == s.handles.end()) {
    // SDL2_ttf's size is in points at 72 dpi, which is pixels; for a face of fixed sizes it is
    // the index of the size.
    TtfHandle opened(TTF_OpenFontIndex(r.file.c_str(), r.openSize, r.faceIndex));
    if (opened == nullptr) return nullptr;
    it = s.handles.emplace(key, std::move(opened)).first;
  }
  face.handle = it->second.get();
  face.lineHeight = TTF_FontHeight(face.handle);
  return face.handle;
}

// ---- Rendered texts, least recently used first out.

struct TextKey {
  const Face* face;
  Color color;
  std::string bytes;
  bool operator<(const TextKey& o) const {
    return std::tie(face, color.r, color.g, color.b, bytes) <
           std::tie(o.face, o.color.r, o.color.g, o.color.b, o.bytes);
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

std::vector<std::string> FamiliesForFace(std::string_view face) {
  const std::string name = Lower(face);
  for (const FacePreference& p : kPreferences) {
    if (name != p.face) continue;
    std::vector<std::string> out;
    for (const char* family : p.families)
      if (family != nullptr) out.emplace_back(family);
    return out;
  }
  if (name.empty()) return {"Liberation Sans", "DejaVu Sans"};
  return {std::string(face), "Liberation Sans", "DejaVu Sans"};
}

ResolvedFace ResolveFace(const Font& font) {
  return FaceOf(font).resolved;
}

TTF_Font* OpenFont(const Font& font) {
  return HandleOf(FaceOf(font));
}

int LineTopInBand(const Font& font, int bandHeight, bool centred) {
  Face& face = FaceOf(font);
  if (HandleOf(face) == nullptr) return 0;
  const int line = face.lineHeight;
  if (line > bandHeight) return bandHeight - line;
  return centred ? (bandHeight - line) / 2 : 0;
}

std::string FitWithEllipsis(const Font& font, std::string_view text1252, int width) {
  Face& face = FaceOf(font);
  TTF_Font* handle = HandleOf(face);
  if (handle == nullptr) return std::string(text1252);
  // Rows are fitted at every paint: a text whose every character could be the widest, and one
  // more for overhangs, fits without being measured.
  if (face.widestAdvance < 0) {
    face.widestAdvance = 0;
    for (int code = 32; code < 256; ++code) {
      int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
      const uint32_t cp = cp1252::ToCodePoint(static_cast<uint8_t>(code));
      if (TTF_GlyphMetrics32(handle, cp, &minx, &maxx, &miny, &maxy, &advance) == 0)
        face.widestAdvance = std::max({face.widestAdvance, advance, maxx});
    }
  }
  const int64_t bound = static_cast<int64_t>(text1252.size() + 1) * face.widestAdvance;
  // Measured through the remembered sizes: rows and titles are fitted again at every paint.
  auto widthOf = [&](std::string_view text) { return TextMetrics::TextWidth(font, text); };
  if (bound <= width || widthOf(text1252) <= width) return std::string(text1252);
  // The longest start that fits with the ellipsis after it; widths grow with the length.
  size_t low = 0, high = text1252.size();
  auto fits = [&](size_t n) {
    return widthOf(std::string(text1252.substr(0, n)) + kEllipsis) <= width;
  };
  if (!fits(0)) {
    std::string dots = kEllipsis;
    while (!dots.empty() && widthOf(dots) > width) dots.pop_back();
    return dots;
  }
  while (low < high) {
    const size_t mid = (low + high + 1) / 2;
    if (fits(mid)) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return std::string(text1252.substr(0, low)) + kEllipsis;
}

Picture RenderText(const Font& font, Color color, std::string_view text1252) {
  if (text1252.empty()) return Picture{};
  Face& face = FaceOf(font);
  TTF_Font* handle = HandleOf(face);
  if (handle == nullptr) return Picture{};
  TextCache& cache = Cache();
  TextKey key{&face, color, std::string(text1252)};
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
  FontState& s = State();
  s.byFont.clear();
  s.faces.clear();
  s.handles.clear();
  s.pinned.clear();
  s.logged.clear();
  s.sourcesRead = false;
}

}  // namespace ui
