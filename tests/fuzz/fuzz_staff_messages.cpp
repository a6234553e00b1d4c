// libFuzzer target: frames of the staff messages (the panel, its name list, the spawn list) with
// fuzzed NUL lists, dispatched through the program's handler table into a headless client, then
// a fuzzed search over an object table and a fuzzed amount. A list of any length or content
// must be taken whole and sorted, a search row must give back its own number, and the amount box
// must end empty or a number of 0..10000; nothing may crash or leak.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/core/m_GameInfo.h"
#include "client/net/Protocol.h"
#include "client/net/ServerMessages.h"
#include "client/program/ServerMessageHandlers.h"
#include "client/windows/frmBuscar.h"
#include "client/windows/frmMain.h"
#include "client/windows/frmPanelGm.h"
#include "client/windows/frmSpawnList.h"
#include "platform/kernel/MessageReader.h"
#include "platform/kernel/MessageWriter.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/Form.h"
#include "tests/fuzz/FuzzClientFolder.h"
#include "tests/support/RecordingWriter.h"

namespace {

// Stands in for the connection: the panel's load sends its request for names.
testsupport::RecordingWriter* writer = nullptr;
constexpr int16_t kObjects = 12;

// A NUL list: short names, empty ones and runs of separators are all likely.
std::string List(FuzzedDataProvider& in) {
  std::string list = in.ConsumeRandomLengthString(200);
  for (char& c : list) {
    if (c == '|') c = '\0';
  }
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::StartHeadlessWindows("fuzz_staff_messages");
  writer = new testsupport::RecordingWriter();
  InstallServerMessageHandlers();
  ui::Forms::Get<frmMain>().Show();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  MessageWriter frame;
  std::vector<std::string> names;  // the last name list, while the panel shows
  bool panel = false;
  size_t creatures = 0;
  const int count = in.ConsumeIntegralInRange<int>(1, 6);
  for (int i = 0; i < count && in.remaining_bytes() > 0; ++i) {
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
      case 0:
        ServerMsg::Any(ServerMsg::ShowGMPanelForm{}).EncodeTo(frame);
        panel = true;
        break;
      case 1: {
        const std::string list = List(in);
        if (panel) names = Protocol::SplitNulList(list);
        ServerMsg::Any(ServerMsg::UserNameList{list}).EncodeTo(frame);
        break;
      }
      default: {
        const std::string list = List(in);
        creatures += Protocol::SplitNulList(list).size();
        ServerMsg::Any(ServerMsg::SpawnList{list}).EncodeTo(frame);
        break;
      }
    }
  }
  MessageReader reader{frame.Content()};
  while (reader.Remaining() > 0) {
    if (Protocol::DispatchIncomingMessages(reader) == Protocol::DispatchResult::Abandon) break;
  }
  if (panel != ui::Forms::IsVisible<frmPanelGm>()) abort();
  if (frmPanelGm* gm = ui::Forms::Find<frmPanelGm>()) {
    const ui::ComboBox& box = gm->cboListaUsus();
    if (static_cast<size_t>(box.ListCount()) != names.size()) abort();
    for (int i = 1; i < box.ListCount(); ++i) {
      if (vb::StrComp(box.List(i - 1), box.List(i), vb::Compare::Text) > 0) abort();
    }
    if (box.ListCount() > 0 && (box.ListIndex() != 0 || box.Text() != box.List(0))) abort();
  }
  if (frmSpawnList* spawn = ui::Forms::Find<frmSpawnList>()) {
    if (static_cast<size_t>(spawn->lstCriaturas().ListCount()) != creatures) abort();
  }

  // The search: object names from the input, a searched text and an amount.
  auto& t = m_GameInfo::Tables;
  t.ObjTable.ReDim(1, kObjects);
  t.ObjCount = kObjects;
  for (int16_t i = 1; i <= kObjects; ++i) t.ObjTable(i).Name = in.ConsumeRandomLengthString(16);
  frmBuscar& search = ui::Forms::Get<frmBuscar>();
  search.Buscar().SetText(in.ConsumeRandomLengthString(8));
  search.BuscarObj_Click();
  const ui::ListBox& rows = search.ListNombres();
  for (int i = 0; i < rows.ListCount(); ++i) {
    const std::string row = rows.List(i);
    if (row == frmBuscar::kNoObject) continue;
    const std::string number = frmBuscar::RowNumber(row);
    const int32_t n = vb::CLng(vb::Val(number));
    if (n < 1 || n > kObjects ||
        row != t.ObjTable(static_cast<int16_t>(n)).Name + " [" + number + "]")
      abort();
  }
  search.txtCantidad().SetText(in.ConsumeRandomLengthString(24));
  const std::string amount = search.txtCantidad().Text();
  if (!amount.empty()) {
    const double value = vb::Val(amount);
    if (value < 0 || value > 10000) abort();
  }
  // Each input starts with no staff windows.
  ui::Forms::UnloadAllExcept<frmMain>();
  m_GameInfo::Tables.Reset();
  writer->Clear();
  return 0;
}
