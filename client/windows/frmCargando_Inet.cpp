// The loading screen's transfer object and its download handler.
#include "client/windows/frmCargando.h"
#include "platform/ui/MsgBox.h"

bool frmCargando::StartDownload(const std::string& url, const std::string& target) {
  Inet1.OnHeaders = nullptr;
  Inet1.OnProgress = nullptr;
  Inet1.OnEnd = [this](const http::Result& result) { Inet1_StateChanged(result); };
  if (Inet1.StartDownload(url, target, Inet1Limits)) return true;
  Inet1_StateChanged(Inet1.result());
  return false;
}

void frmCargando::Inet1_StateChanged(const http::Result& result) {
  // A body that ended early or a refused answer is judged by the caller through the result;
  // only a failed connection is the player's to hear about.
  if (result.failure == http::Failure::Connection || result.failure == http::Failure::Address)
    ui::MsgBox("Error en la conexi\xF3n, descarga abortada.", ui::vbOKOnly);
}
