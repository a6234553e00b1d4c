// The updater's one window: its layout, the step state, the transfers and the three steps.
#pragma once

#include <cstdint>
#include <string>

#include "platform/http/Http.h"
#include "platform/ui/Form.h"
#include "updater/UpdaterLayout.h"

namespace updater {

// What the steps keep between them.
struct StepState {
  std::string RemoteClientMD5;
  std::string RemoteEasyClientMD5;
  std::string LocalClientMD5;
  std::string LocalEasyClientMD5;
  bool Started = false;  // the first activation ran the steps (re-activations run nothing)
  bool Running = false;  // the steps are running: the close box stops them
  bool StopRequested = false;  // the close box while the steps ran: they end at the transfer
  bool ClosedByPlayer = false;  // the idle window's close box: the process ends with code 2
};

// Thrown by a transfer the close box stopped; the steps end there and the window idles. Not a
// std::exception, so no trap for errors catches it on the way.
struct StepsStopped {};

// The transfer in progress, and the limits every transfer uses (tests shorten them).
struct TransferState {
  std::string DownloadTarget;
  bool DownloadDone = false;
  bool DownloadAborted = false;
  int32_t ContentLength = 0;
  int64_t ReceivedBytes = 0;
  http::Limits TextLimits;
  http::Limits DownloadLimits = [] {
    http::Limits l;
    l.requireLength = true;
    l.maxLength = 2'147'483'647;
    // After the first minute, at least 1 KiB a second on average.
    l.floorRate = 1024;
    l.floorGraceMs = 60'000;
    return l;
  }();
};

// The labels and the bar for one received piece (length above 0).
struct ProgressView {
  std::string Status;  // "[68% Completado.]"
  int64_t BarTwips = 0;
  int BarPixels = 0;
  std::string Size;  // "0,001024MBs de 0,0015MBs"
};
ProgressView ProgressFor(int64_t received, int32_t contentLength);

// A server digest text the program check can rely on: 32 hex digits, at most one more character.
bool WellFormedDigest(const std::string& text);

// Message-box and window titles.
inline constexpr const char* kProgramTitle = "Updater Brannoch";
inline constexpr const char* kWindowCaption = "AutoUpdater Brannoch";
inline constexpr int kClientWidth = UpdaterLayout::kClientWidth;
inline constexpr int kClientHeight = UpdaterLayout::kClientHeight;
inline constexpr int kBarFullTwips = 3135;

// Texts longer than their label by design, at the designed Courier New 8.25 bold (7 pixels a
// character): each ends in an ellipsis where it is drawn. The control, the start of the texts
// meant, and why.
struct LongText {
  const char* control;
  const char* textStart;
  const char* reason;
};
inline constexpr LongText kLongTexts[] = {
    {"Label1", "Verificando ejecutable facil..",
     "30 characters need 210 pixels; the status label is 3,015 twips (201 pixels) wide"},
    {"Label1_Sombra", "Verificando ejecutable facil..", "the status label's shadow"},
};

class frmMain : public ui::Form {
 public:
  frmMain();

  // ---- The steps ("frmMain_Steps.cpp").
  void CheckClient();
  void CheckClientFacil();
  void CheckPatches();
  // The number in a number file (a client path); raises 53 when missing or unreadable, 13 when
  // not a number or longer than 1,024 bytes, 6 out of range.
  static int16_t ReadPatchNumber(const std::string& path);
  // Replaces the file's content with Str(number) + " " + CR LF; 76 when its folder is missing.
  static void WritePatchNumber(const std::string& path, int16_t number);
  static std::string GetFileMD5(const std::string& path);

  // ---- Transfers ("frmMain_Transfers.cpp"). The path is the server's, after the base address.
  // Both throw StepsStopped, having removed what they wrote, when the close box stopped them.
  // The body of a 2xx answer of at most 1,024 bytes, else "". Never raises.
  std::string FetchText(const std::string& path);
  // Downloads to localPath (a client path); the caller then looks at DownloadAborted.
  void Download(const std::string& path, const std::string& localPath);

  // The labels and the bar for the bytes received so far (nothing while the length is 0).
  void ShowProgress();

  StepState Steps;
  TransferState Transfer;
  http::Transfer Inet1;

 private:
  void RunSteps();
  void CheckClientEdition(bool easy);
  void CheckPatchesFrom(int rerun);
  void EndTransfer(const http::Result& result);
};

}  // namespace updater
