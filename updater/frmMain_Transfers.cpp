// The updater's transfers: text fetches, downloads with progress, and the mapping of a
// transfer's end onto the two final states the steps look at.
#include <unistd.h>

#include <cstdio>

#include "client/core/Mod_General_Shared.h"
#include "platform/paths/Paths.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/App.h"
#include "platform/ui/Controls.h"
#include "updater/frmMain.h"
#include "updater/modUnzip_Log.h"

namespace updater {
namespace {

constexpr int kTwipsPerPixel = 15;

// The line of a transfer the close box stopped.
constexpr const char* kStoppedLine = " Descarga cancelada.";

// A refusal's reason goes to standard error only, outside the log box.
void Diagnose(const std::string& path, const http::Result& result) {
  std::fprintf(stderr, "updater: %s: %s\n", path.c_str(), result.error.c_str());
}

bool IsConnectionFailure(http::Failure failure) {
  return failure == http::Failure::Connection || failure == http::Failure::Incomplete ||
         failure == http::Failure::Address;
}

}  // namespace

ProgressView ProgressFor(int64_t received, int32_t contentLength) {
  ProgressView v;
  const double share = static_cast<double>(received) / contentLength;
  v.Status = "[" + vb::CStr(static_cast<int64_t>(vb::RoundHalfEven(share * 100.0))) + "% Completado.]";
  v.BarTwips = static_cast<int64_t>(vb::RoundHalfEven(kBarFullTwips * share));
  v.BarPixels = static_cast<int>(vb::RoundHalfEven(static_cast<double>(v.BarTwips) / kTwipsPerPixel));
  v.Size = vb::CStr(received / 1e6) + "MBs de " + vb::CStr(contentLength / 1e6) + "MBs";
  return v;
}

std::string frmMain::FetchText(const std::string& path) {
  http::Transfer text;
  if (!text.StartText(Mod_General::PatchServerAddress() + path, Transfer.TextLimits)) return "";
  // Events are delivered after every poll, the last one too, so a close box pressed while the
  // text came in stops the steps here.
  bool running = true;
  while (running) {
    running = text.Poll(10);
    ui::DoEvents();
    if (Steps.StopRequested) text.Cancel();
  }
  if (Steps.StopRequested) {
    modUnzip::AddLogLine(kStoppedLine, 255, 0, 0, true, false);
    throw StepsStopped{};
  }
  return text.result().ok ? text.result().body : "";
}

void frmMain::ShowProgress() {
  if (Transfer.ContentLength <= 0) return;
  const ProgressView v = ProgressFor(Transfer.ReceivedBytes, Transfer.ContentLength);
  Ctl<ui::Label>("LSize").SetCaption(v.Size);
  Ctl<ui::Label>("Label1").SetCaption(v.Status);
  Ctl<ui::Label>("Label1_Sombra").SetCaption(v.Status);
  Ctl("Picture1").SetWidth(v.BarPixels);
}

void frmMain::EndTransfer(const http::Result& result) {
  if (result.ok) {
    modUnzip::AddLogLine("Descarga finalizada", 0, 255, 0, true, false);
    Ctl<ui::Label>("LSize").SetCaption(vb::CStr(static_cast<int64_t>(Transfer.ContentLength)) + " bytes");
  } else if (result.failure == http::Failure::Cancelled) {
    modUnzip::AddLogLine(kStoppedLine, 255, 0, 0, true, false);
  } else if (result.failure == http::Failure::TooSlow) {
    modUnzip::AddLogLine(" Descarga demasiado lenta, descarga abortada.", 255, 0, 0, true, false);
  } else if (IsConnectionFailure(result.failure)) {
    modUnzip::AddLogLine(" Error en la conexi\xF3n, descarga abortada.", 255, 0, 0, true, false);
  } else {
    modUnzip::AddLogLine("Actualizacion cancelada, no se encontr\xF3 el parche, notifique a un Administrador.",
                         255, 1, 0, true, false);
    Ctl<ui::Label>("LSize").SetCaption("0 bytes");
  }
  Transfer.ReceivedBytes = 0;
  Transfer.DownloadAborted = !result.ok;
  Transfer.DownloadDone = true;
}

void frmMain::Download(const std::string& path, const std::string& localPath) {
  const std::string url = Mod_General::PatchServerAddress() + path;
  Transfer.DownloadTarget = localPath;
  const auto target = paths::Resolve(localPath, paths::Mode::Write);
  if (target) ::unlink(target->c_str());
  Transfer.DownloadDone = false;
  Transfer.DownloadAborted = false;
  Inet1.OnHeaders = [this](long /*status*/, int64_t contentLength) {
    Transfer.ContentLength = static_cast<int32_t>(contentLength);
    modUnzip::AddLogLine("Descarga iniciada.", 0, 255, 0, true, false);
    return true;
  };
  Inet1.OnProgress = [this](int64_t received, int64_t /*contentLength*/) {
    Transfer.ReceivedBytes = received;
    ShowProgress();
  };
  Inet1.OnEnd = [this, path](const http::Result& result) {
    if (!result.ok) Diagnose(path, result);
    EndTransfer(result);
  };
  bool started = false;
  if (target) {
    started = Inet1.StartDownload(url, *target, Transfer.DownloadLimits);
  } else {
    // The folder of the target is missing: nothing can be written.
    http::Result refused;
    refused.failure = http::Failure::Write;
    refused.error = "no folder for " + localPath;
    Diagnose(path, refused);
    EndTransfer(refused);
    return;
  }
  if (!started) {
    Diagnose(path, Inet1.result());
    EndTransfer(Inet1.result());
    return;
  }
  while (!Transfer.DownloadDone) {
    Inet1.Poll(10);
    ui::DoEvents();
    if (Steps.StopRequested) Inet1.Cancel();  // its ".part" goes; the next Poll ends it
  }
  if (Steps.StopRequested) {
    // Stopped as the last byte came in: the finished file goes too.
    if (!Transfer.DownloadAborted) {
      ::unlink(target->c_str());
      modUnzip::AddLogLine(kStoppedLine, 255, 0, 0, true, false);
    }
    Transfer.DownloadAborted = true;
    throw StepsStopped{};
  }
}

}  // namespace updater
