// The download's progress reports.
#include "installers/korrim/BindStatusCallback.h"

#include <string>

#include "installers/korrim/RegLib.h"
#include "platform/ui/App.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ProgressBar.h"

namespace BindStatusCallback {

// Shows a download's progress in Korrim's window and carries the stop request back to the transfer
// loop. The flag lives in the global State, so callback objects share it and it must be reset
// before a new download.
BindStatusState State;

int32_t TBindStatusCallback::OnProgress(uint64_t progress, uint64_t progressMax, uint32_t,
                                        const std::string&) {
  RegLib::TfGeneral& form = RegLib::fGeneral();
  auto& bar = form.Ctl<ui::ProgressBar>("pb1");
  bar.SetMax(static_cast<int64_t>(progressMax));
  bar.SetValue(static_cast<int64_t>(progress));
  auto& text = form.Ctl<ui::Label>("lDownloading");
  text.SetCaption(std::to_string(progress) + "/" + std::to_string(progressMax) + " bytes");
  text.SetVisible(true);
  ui::App::Get().Present();
  // Pumped before the flag is read, so a stop clicked now is answered by this same call, not the
  // next one.
  ui::DoEvents();
  return State.StopDownload ? kE_ABORT : kS_OK;
}

void TBindStatusCallback::Cancel() {
  State.StopDownload = true;
}

void TBindStatusCallback::Reset() {
  State.StopDownload = false;
}

}  // namespace BindStatusCallback
