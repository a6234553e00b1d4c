// The guild messages: the lists they keep and the guild windows they fill and show.
#include "client/windows/Protocol_Handlers_Guild.h"

#include "client/core/ClientConfig.h"
#include "client/core/ClsDialogsGuild.h"
#include "client/core/Mod_General.h"
#include "client/net/Protocol.h"
#include "client/windows/ProtocolCmdParse.h"
#include "client/windows/frmGuildAdm.h"
#include "client/windows/frmGuildBrief.h"
#include "client/windows/frmGuildFoundation.h"
#include "client/windows/frmGuildLeader.h"
#include "client/windows/frmGuildNews.h"
#include "client/windows/frmMain.h"
#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"
#include "platform/ui/Form.h"

// Fills the guild windows from the server's messages and shows them over the main window. The
// guild and member names are also kept in GuildLists, so they outlive the list boxes and each new
// message replaces them whole. List texts are cut by SplitNulList, and free texts get their line
// breaks back from a marker character that differs between messages. Windows are fetched with
// Forms::Get, which loads them when needed, filled, and shown last. Guild chat opens no window: it
// goes to the guild dialogs or to the console.
GuildListsState GuildLists;

namespace {

// Used for guild chat that carries no "~" colour fields of its own.
constexpr int32_t kGuildChatFontRow = 10;

void Fill(ui::ListBox& list, const std::vector<std::string>& items) {
  // Windows stay loaded between messages, so without the clear the old rows would remain above the
  // new ones.
  list.Clear();
  for (const std::string& item : items) list.AddItem(item);
}

// Each item followed by a line break.
std::string Lines(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += item + "\r\n";
  return text;
}

void ShowOverMain(ui::Form& form) {
  // Find does not load the main window; when there is none, Show gets null as its owner.
  form.Show(ui::Forms::Find<frmMain>());
}

}  // namespace

namespace Protocol {

void HandleGuildChat(const ServerMsg::GuildChat& message) {
  if (GuildDialogs.Activo) {
    // The guild dialogs get the bare text, without colour fields: "Hola~255~0~0" is pushed as
    // "Hola". Without a "~" find gives npos, and substr then takes the whole text.
    GuildDialogs.PushBackText(message.text.substr(0, message.text.find('~')));
    return;
  }
  const ColouredText line = ParseColouredText(message.text, kGuildChatFontRow);
  ProtocolCmdParse::PrintToConsole(line.text, static_cast<int16_t>(line.red),
                                   static_cast<int16_t>(line.green),
                                   static_cast<int16_t>(line.blue), line.bold, line.italic);
}

void HandleGuildDetails(const ServerMsg::GuildDetails& message) {
  frmGuildBrief& sheet = ui::Forms::Get<frmGuildBrief>();
  sheet.Label("nombre").SetCaption("Nombre: " + message.name);
  sheet.Label("fundador").SetCaption("Fundador: " + message.founder);
  sheet.Label("creacion").SetCaption("Fecha de creaci\xF3n: " + message.creationDate);
  sheet.Label("lider").SetCaption("Lider: " + message.leader);
  sheet.Label("web").SetCaption("Web Site: " + message.webSite);
  sheet.Label("Miembros").SetCaption("Miembros: " + vb::CStr(message.members));
  sheet.Label("eleccion")
      .SetCaption(message.electionsOpen ? "Elecciones: ABIERTAS" : "Elecciones: CERRADAS");
  sheet.Label("lblAlineacion").SetCaption("Alineaci\xF3n: " + message.alignment);
  sheet.Label("Enemigos").SetCaption("Clanes enemigos: " + vb::CStr(message.enemyClans));
  sheet.Label("Aliados").SetCaption("clanes aliados: " + vb::CStr(message.alliedClans));
  sheet.Label("Antifaccion")
      .SetCaption("Puntos de antifacci\xF3n: " + message.antiFactionPoints);
  const std::vector<std::string> codex = SplitNulList(message.codex);
  // The number of lines is set by the window, not by the message, so entries past kCodexLines are
  // ignored.
  for (int i = 0; i < frmGuildBrief::kCodexLines; ++i) {
    // A short codex fails here: the description stays and the sheet is not shown.
    if (i >= static_cast<int>(codex.size())) vb::Raise(9);
    sheet.Codex(i).SetCaption(codex[static_cast<size_t>(i)]);
  }
  // The marker for a line break is byte BA in this description, while the guild news use "|"; the
  // two must not be mixed up.
  sheet.Desc().SetText(Mod_General::DecodeLineBreaks(message.description, "\xBA"));
  ShowOverMain(sheet);
}

void HandleGuildLeaderInfo(const ServerMsg::GuildLeaderInfo& message) {
  frmGuildLeader& panel = ui::Forms::Get<frmGuildLeader>();
  // HandleGuildList replaces the same GuildNames, so the list kept is that of whichever message
  // came last.
  GuildLists.GuildNames = SplitNulList(message.guilds);
  Fill(panel.guildslist(), GuildLists.GuildNames);
  GuildLists.GuildMembers = SplitNulList(message.members);
  // The count is taken from the names just split, not from a number in the message.
  panel.Miembros().SetCaption("El clan cuenta con " +
                              vb::CStr(static_cast<int32_t>(GuildLists.GuildMembers.size())) +
                              " miembros.");
  Fill(panel.members(), GuildLists.GuildMembers);
  panel.txtguildnews().SetText(Mod_General::DecodeLineBreaks(message.news, "|"));
  // The join requests live in the list box alone; GuildLists keeps no copy of them.
  Fill(panel.solicitudes(), SplitNulList(message.joinRequests));
  ShowOverMain(panel);
}

void HandleGuildList(const ServerMsg::GuildList& message) {
  GuildLists.GuildNames = SplitNulList(message.guilds);
  frmGuildAdm& list = ui::Forms::Get<frmGuildAdm>();
  Fill(list.GuildsList(), GuildLists.GuildNames);
  ShowOverMain(list);
}

void HandleGuildNews(const ServerMsg::GuildNews& message) {
  frmGuildNews& window = ui::Forms::Get<frmGuildNews>();
  window.news().SetText(Mod_General::DecodeLineBreaks(message.news, "|"));
  // Replaced, not appended: the window stays loaded (hidden) while the news are switched off.
  window.txtClanesGuerra().SetText(Lines(SplitNulList(message.enemyClans)));
  window.txtClanesAliados().SetText(Lines(SplitNulList(message.alliedClans)));
  if (SetupData.GuildNewsOn) ShowOverMain(window);
}

void HandleShowGuildFundationForm(const ServerMsg::ShowGuildFundationForm& /*message*/) {
  // Set before Get, so that code run while the window loads already finds the flag true.
  GuildFoundation.FoundingGuild = true;
  ShowOverMain(ui::Forms::Get<frmGuildFoundation>());
}

}  // namespace Protocol
