// The setup record "init/vo.dat": reading it at start-up and writing it at shutdown.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "client/core/ClientConfig.h"
#include "client/core/ClsDialogsGuild.h"
#include "client/core/Mod_General.h"
#include "client/core/mod_GameLoad.h"
#include "client/core/mod_Screenshot.h"
#include "platform/paths/Paths.h"
#include "platform/sys/Sys.h"

namespace Mod_General {
namespace {

std::string SetupFilePath() {
  return App::Path() + "\\init\\vo.dat";
}

// Up to the record's size from the start of the file; nullopt when there is no readable
// regular file (which the caller treats as a missing record).
std::optional<std::string> ReadRecordBytes(const std::string& clientPath) {
  const std::optional<std::string> path = paths::Resolve(clientPath, paths::Mode::Read);
  if (!path) return std::nullopt;
  const int fd = open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return std::nullopt;
  }
  std::string bytes(kSetupRecordSize, '\0');
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // a read error keeps what came before it, like a short file
    done += static_cast<size_t>(n);
  }
  close(fd);
  bytes.resize(done);
  return bytes;
}


}  // namespace

void ReadSetupFile() {
  if (const std::optional<std::string> bytes = ReadRecordBytes(SetupFilePath())) {
    SetupData = ParseSetupRecord(*bytes);
  } else {
    SetupData.Marker = -1;
  }
  mod_Screenshot::Settings.WholeScreen = SetupData.FullScreenShots != 0;
  // Only the exact True value (-1) switches these off; any other value counts as on.
  SetupData.GuildNewsOn = SetupData.NoGuildNews != -1;
  GuildDialogs.Activo = SetupData.GuildDialogsOff != -1;
  mod_GameLoad::LoadClientConfig();
}

void WriteSetupFile() {
  SetupData.SwitchA = ClientOptions.SetupSwitchA != 255 ? -1 : 0;
  SetupData.SwitchB = ClientOptions.SetupSwitchB != 255 ? -1 : 0;
  SetupData.SwitchC = ClientOptions.SetupSwitchC != 255 ? -1 : 0;
  SetupData.NoGuildNews = SetupData.GuildNewsOn ? 0 : -1;
  SetupData.GuildDialogsOff = GuildDialogs.Activo ? 0 : -1;
  SetupData.GuildDialogLines = GuildDialogs.CantidadDialogos;

  // The "init" folder is never created; without it the record is simply not written.
  const std::optional<std::string> path = paths::Resolve(SetupFilePath(), paths::Mode::Write);
  // A failed write is silent: the shutdown goes on.
  if (path) (void)sys::ReplaceFile(*path, SerializeSetupRecord(SetupData));
}

}  // namespace Mod_General
