// Every client window's texts at the faces the machine resolves: each caption, button text and
// list row a window sets when it loads fits its control, but the long texts the layouts name.
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/engine/modEngine_Audio.h"
#include "client/windows/frmBancoObj.h"
#include "client/windows/frmBorrarPersonaje.h"
#include "client/windows/frmBuscar.h"
#include "client/windows/frmCambiarTeclas.h"
#include "client/windows/frmCambioRostro.h"
#include "client/windows/frmCantidad.h"
#include "client/windows/frmCargando.h"
#include "client/windows/frmCarp.h"
#include "client/windows/frmCharInfo.h"
#include "client/windows/frmComerciar.h"
#include "client/windows/frmComerciarUsu.h"
#include "client/windows/frmCommet.h"
#include "client/windows/frmConnect.h"
#include "client/windows/frmCrearPersonaje.h"
#include "client/windows/frmEntrenador.h"
#include "client/windows/frmEstadisticas.h"
#include "client/windows/frmEvents.h"
#include "client/windows/frmGuildAdm.h"
#include "client/windows/frmGuildBrief.h"
#include "client/windows/frmGuildDetails.h"
#include "client/windows/frmGuildFoundation.h"
#include "client/windows/frmGuildLeader.h"
#include "client/windows/frmGuildNews.h"
#include "client/windows/frmGuildSol.h"
#include "client/windows/frmGuildURL.h"
#include "client/windows/frmHerrero.h"
#include "client/windows/frmMain.h"
#include "client/windows/frmMensaje.h"
#include "client/windows/frmNewPassword.h"
#include "client/windows/frmOldPersonaje.h"
#include "client/windows/frmOpciones.h"
#include "client/windows/frmPanelGm.h"
#include "client/windows/frmParty.h"
#include "client/windows/frmPartyPorc.h"
#include "client/windows/frmPeaceProp.h"
#include "client/windows/frmPrepareCVC.h"
#include "client/windows/frmQuestInfo.h"
#include "client/windows/frmQuests.h"
#include "client/windows/frmRetos.h"
#include "client/windows/frmScreenshots.h"
#include "client/windows/frmSpawnList.h"
#include "client/windows/frmUserRequest.h"
#include "client/windows/frmYesOrNo.h"
#include "platform/ui/App.h"
#include "platform/ui/Form.h"
#include "tests/support/RecordingWriter.h"
#include "tests/support/Seams.h"
#include "tests/support/TextFit.h"

namespace {

// Every window of the client, loaded as the program loads it.
const std::vector<std::pair<const char*, std::function<ui::Form*()>>> kWindows = {
    {"frmBancoObj", [] { return &ui::Forms::Get<frmBancoObj>(); }},
    {"frmBorrarPersonaje", [] { return &ui::Forms::Get<frmBorrarPersonaje>(); }},
    {"frmBuscar", [] { return &ui::Forms::Get<frmBuscar>(); }},
    {"frmCambiarTeclas", [] { return &ui::Forms::Get<frmCambiarTeclas>(); }},
    {"frmCambioRostro", [] { return &ui::Forms::Get<frmCambioRostro>(); }},
    {"frmCantidad", [] { return &ui::Forms::Get<frmCantidad>(); }},
    {"frmCargando", [] { return &ui::Forms::Get<frmCargando>(); }},
    {"frmCarp", [] { return &ui::Forms::Get<frmCarp>(); }},
    {"frmCharInfo", [] { return &ui::Forms::Get<frmCharInfo>(); }},
    {"frmComerciar", [] { return &ui::Forms::Get<frmComerciar>(); }},
    {"frmComerciarUsu", [] { return &ui::Forms::Get<frmComerciarUsu>(); }},
    {"frmCommet", [] { return &ui::Forms::Get<frmCommet>(); }},
    {"frmConnect", [] { return &ui::Forms::Get<frmConnect>(); }},
    {"frmCrearPersonaje", [] { return &ui::Forms::Get<frmCrearPersonaje>(); }},
    {"frmEntrenador", [] { return &ui::Forms::Get<frmEntrenador>(); }},
    {"frmEstadisticas", [] { return &ui::Forms::Get<frmEstadisticas>(); }},
    {"frmEvents", [] { return &ui::Forms::Get<frmEvents>(); }},
    {"frmGuildAdm", [] { return &ui::Forms::Get<frmGuildAdm>(); }},
    {"frmGuildBrief", [] { return &ui::Forms::Get<frmGuildBrief>(); }},
    {"frmGuildDetails", [] { return &ui::Forms::Get<frmGuildDetails>(); }},
    {"frmGuildFoundation", [] { return &ui::Forms::Get<frmGuildFoundation>(); }},
    {"frmGuildLeader", [] { return &ui::Forms::Get<frmGuildLeader>(); }},
    {"frmGuildNews", [] { return &ui::Forms::Get<frmGuildNews>(); }},
    {"frmGuildSol", [] { return &ui::Forms::Get<frmGuildSol>(); }},
    {"frmGuildURL", [] { return &ui::Forms::Get<frmGuildURL>(); }},
    {"frmHerrero", [] { return &ui::Forms::Get<frmHerrero>(); }},
    {"frmMain", [] { return &ui::Forms::Get<frmMain>(); }},
    {"frmMensaje", [] { return &ui::Forms::Get<frmMensaje>(); }},
    {"frmNewPassword", [] { return &ui::Forms::Get<frmNewPassword>(); }},
    {"frmOldPersonaje", [] { return &ui::Forms::Get<frmOldPersonaje>(); }},
    {"frmOpciones", [] { return &ui::Forms::Get<frmOpciones>(); }},
    {"frmPanelGm", [] { return &ui::Forms::Get<frmPanelGm>(); }},
    {"frmParty", [] { return &ui::Forms::Get<frmParty>(); }},
    {"frmPartyPorc", [] { return &ui::Forms::Get<frmPartyPorc>(); }},
    {"frmPeaceProp", [] { return &ui::Forms::Get<frmPeaceProp>(); }},
    {"frmPrepareCVC", [] { return &ui::Forms::Get<frmPrepareCVC>(); }},
    {"frmQuestInfo", [] { return &ui::Forms::Get<frmQuestInfo>(); }},
    {"frmQuests", [] { return &ui::Forms::Get<frmQuests>(); }},
    {"frmRetos", [] { return &ui::Forms::Get<frmRetos>(); }},
    {"frmScreenshots", [] { return &ui::Forms::Get<frmScreenshots>(); }},
    {"frmSpawnList", [] { return &ui::Forms::Get<frmSpawnList>(); }},
    {"frmUserRequest", [] { return &ui::Forms::Get<frmUserRequest>(); }},
    {"frmYesOrNo", [] { return &ui::Forms::Get<frmYesOrNo>(); }},
};

// Runs the client's windows inside a headless application. The three helpers are members, so they
// exist before SetUp and outlive TearDown: windows load, run and are shut down with the temporary
// folder, the fake clock and the recording writer all in place.
class ClientTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application has to be up before the first window loads, and the effects switch below
    // must also be set by then, because the loads happen in the test body right after SetUp.
    ui::App::Get().InitHeadless(800, 600);
    // The options screen reads the engine's effects when it loads: off, so no kernel is asked.
    modEngine_Audio::State.Effects.Enabled = false;
  }
  // Puts the global effects state back before the application goes down. Assigning {} resets the
  // entire structure and not just Enabled, so nothing the windows changed in it reaches a later
  // test in the same process.
  void TearDown() override {
    modEngine_Audio::State.Effects = {};
    ui::App::Get().Shutdown();
  }
  // Members are destroyed in reverse order, the writer first and the folder last, so the folder
  // still exists while the clock and the writer are being taken down.
  testsupport::TempClientFolder folder;
  testsupport::ScopedFakeClock clock;
  testsupport::RecordingWriter writer;  // the staff panel asks for the user list as it loads
};

// Loads the windows one after another in one application and unloads none of them in between, so
// earlier windows are still loaded while later ones are measured. The misfits of all windows are
// gathered first and judged once at the end, so a single run reports the complete list instead of
// stopping at the first bad window.
TEST_F(ClientTexts, EveryWindowsTextsFitTheirControls) {
  std::vector<testsupport::Misfit> misfits;
  // The name serves only the failure message; the window itself comes from calling load, which
  // asks Forms for the instance and hands back its address.
  for (const auto& [name, load] : kWindows) {
    // Declared outside the try so that it can be used after it. The loaders return the address of
    // a reference, and the catch leaves the iteration, so the pointer is set whenever the
    // measuring line is reached.
    ui::Form* form = nullptr;
    try {
      form = load();
    } catch (const std::exception& e) {
      // A non-fatal failure: the test is marked as failed but goes on to the next window. An
      // exception not derived from std::exception is not caught here and would end the loop,
      // leaving the remaining windows unmeasured.
      ADD_FAILURE() << name << " does not load: " << e.what();
      continue;
    }
    for (const auto& m : testsupport::TextsThatDoNotFit(*form)) misfits.push_back(m);
  }
  // The second argument is empty, so whatever is let through is decided inside testsupport and not
  // by this test. A new text that does not fit therefore shows up here without any change to the
  // table above.
  const auto unexpected = testsupport::Unexpected(misfits, {});
  // The description is built only when the check fails, since the streamed part of a gtest
  // expectation is not evaluated on success.
  EXPECT_TRUE(unexpected.empty()) << testsupport::Describe(unexpected);
}

}  // namespace
