// Text measurement over SDL2_ttf.
#include "platform/ui/TextMetrics.h"

#include <SDL_ttf.h>

#include <string>

#include "platform/runtime/Cp1252.h"

namespace ui {

TextSize TextMetrics::Measure(const Font& font, std::string_view text1252) {
  TTF_Font* handle = OpenFont(font);
  if (handle == nullptr) return TextSize{};
  if (text1252.empty()) return TextSize{0, TTF_FontHeight(handle)};
  const std::string utf8 = cp1252::ToUtf8(text1252);
  TextSize size;
  if (TTF_SizeUTF8(handle, utf8.c_str(), &size.width, &size.height) != 0) return TextSize{};
  return size;
}

int TextMetrics::TextHeight(const Font& font) {
  TTF_Font* handle = OpenFont(font);
  return handle != nullptr ? TTF_FontHeight(handle) : 0;
}

int TextMetrics::LineSkip(const Font& font) {
  TTF_Font* handle = OpenFont(font);
  return handle != nullptr ? TTF_FontLineSkip(handle) : 0;
}

int TextMetrics::Ascent(const Font& font) {
  TTF_Font* handle = OpenFont(font);
  return handle != nullptr ? TTF_FontAscent(handle) : 0;
}

}  // namespace ui
