// Loading and saving the client's options ("init/Configs.ini" and the two volumes of
// "Configuration.toml").
#pragma once

namespace mod_GameLoad {

// Fills ClientOptions from "init/Configs.ini" (section "Init") and the volumes from section
// "Audio" of "Configuration.toml", both in the client folder. EfectoCaida becomes 1 first;
// without "Configs.ini" the other options keep their values. A value that does not fit its
// field leaves the field unchanged; a volume key missing from "Configuration.toml" gives 100.
// Never raises.
void LoadClientConfig();

// Writes ClientOptions back: the stored options into "init/Configs.ini", the two volumes into
// "Configuration.toml". Folders are not created; a failing write is not reported.
void SaveClientConfig();

}  // namespace mod_GameLoad
