// The updater window's texts at the faces the machine resolves: each fits its label but the
// long one the layout names.
#include <algorithm>

#include "platform/ui/Controls.h"
#include "tests/support/TextFit.h"
#include "tests/updater/updater_fixture.h"

namespace updater_test {
namespace {

using UpdaterTexts = UpdaterTest;

TEST_F(UpdaterTexts, EveryStatusFitsItsLabelSaveTheLongOneTheLayoutNames) {
  std::vector<testsupport::LongText> allowed;
  for (const updater::LongText& t : updater::kLongTexts)
    allowed.push_back({t.control, t.textStart, t.reason});
  // The start's captions, then what the steps put in the status label and its shadow: each
  // edition's check and the widest percentage.
  std::vector<testsupport::Misfit> misfits = testsupport::TextsThatDoNotFit(*form);
  for (const char* status :
       {"Verificando ejecutable..", "Verificando ejecutable facil..", "[100% Completado.]"}) {
    form->Ctl<ui::Label>("Label1").SetCaption(status);
    form->Ctl<ui::Label>("Label1_Sombra").SetCaption(status);
    for (const auto& m : testsupport::TextsThatDoNotFit(*form)) misfits.push_back(m);
  }
  const auto unexpected = testsupport::Unexpected(misfits, allowed);
  EXPECT_TRUE(unexpected.empty()) << testsupport::Describe(unexpected);
  // The named text is long at the designed size: the entry is not a stale one.
  EXPECT_TRUE(std::any_of(misfits.begin(), misfits.end(), [](const testsupport::Misfit& m) {
    return m.control == "frmMain.Label1" && m.text == "Verificando ejecutable facil..";
  })) << testsupport::Describe(misfits);
}

}  // namespace
}  // namespace updater_test
