// The skin loader: interface pictures read once from the interface archive, kept as bytes by
// the name asked for, and made into pictures for windows and controls.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Picture.h"

namespace mod_Gui {

struct GuiState {
  // File bytes by the name exactly as asked for (case counts). Never emptied while the game
  // runs: reopening a window costs no archive access.
  std::map<std::string, std::vector<uint8_t>> SkinCache;

  void Reset() { *this = GuiState{}; }
};
extern GuiState State;

// How skins are read: modCompression::ReadArchiveEntry's shape (kind, folder, name, bytes).
using ArchiveReader = std::function<bool(int16_t kind, const std::string& folder,
                                         const std::string& name, std::vector<uint8_t>& bytes)>;
// Tests count the archive reads through this; an empty function restores the real reader.
void SetArchiveReader(ArchiveReader reader);

// The skin picture of `name`: from the cache, else read from the interface archive (lower-cased
// name) and cached. An icon picture with `asIcon`. Nothing when it cannot be read or decoded.
std::optional<ui::Picture> SkinPicture(const std::string& name, bool asIcon);

// Sets the target's picture (a form, an image or a picture box) to the named skin. A skin that
// cannot be read or decoded leaves the target's picture as it was.
template <class Target>
requires requires(Target& t, const ui::Picture& p) {
  t.SetPicture(p);
}
void LoadGuiPicture(Target& target, const std::string& name, bool asIcon) {
  if (auto picture = SkinPicture(name, asIcon)) target.SetPicture(*picture);
}

}  // namespace mod_Gui
