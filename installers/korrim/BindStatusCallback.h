// The download's progress reports: they move the progress bar and the byte count of Korrim's
// window, deliver pending events (how "Detener" is clicked during a download) and answer
// whether the download is to stop.
#pragma once

#include <cstdint>
#include <string>

namespace BindStatusCallback {

inline constexpr int32_t kS_OK = 0;
inline constexpr int32_t kE_ABORT = static_cast<int32_t>(0x80004004u);

// The one stop flag.
struct BindStatusState {
  bool StopDownload = false;
  void Reset() { *this = BindStatusState{}; }
};

extern BindStatusState State;

class TBindStatusCallback {
 public:
  // pb1 takes progressMax and progress; lDownloading reads "<progress>/<progressMax> bytes"
  // and shows; the window is composed and presented and pending events are delivered. kE_ABORT
  // when the stop flag is set, else kS_OK.
  int32_t OnProgress(uint64_t progress, uint64_t progressMax, uint32_t statusCode,
                     const std::string& statusText);
  // Sets the stop flag.
  void Cancel();
  // Clears it.
  void Reset();
  bool Stopped() const { return State.StopDownload; }
};

}  // namespace BindStatusCallback
