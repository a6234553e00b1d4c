// The account dialogs the server opens, reached in the demo by chat lines that start with a dot
// (".rostro", ".nombre", ".clan", ".borrar", ".resetear", ".mensaje", ".lluvia", ".reto"), their
// answers, the password change, and the creation screen's dice roll. The demo changes no name,
// face or character: it says so.
#include <string>

#include "platform/runtime/Cp1252.h"
#include "tools/demoserver/Modules.h"

namespace demoserver {
namespace account {
namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(cp1252::ToLower(static_cast<uint8_t>(c)));
  return text;
}

void DotLine(Game& game, Player& p, const Request& r) {
  const std::string word = Lower(r.Text(1));
  if (word == "rostro") {
    game.Send(p, {ServerMsg::ShowSpecialForm{1, static_cast<uint8_t>(p.gender),
                                             static_cast<uint8_t>(p.race)}});
  } else if (word == "nombre") {
    game.Send(p, {ServerMsg::ShowSpecialForm{2, 0, 0}});
  } else if (word == "clan") {
    game.Send(p, {ServerMsg::ShowSpecialForm{3, 0, 0}});
  } else if (word == "borrar") {
    game.Send(p, {ServerMsg::ShowBorrarPjForm{}});
  } else if (word == "resetear") {
    game.Send(p, {ServerMsg::ResetCharQuestion{}});
  } else if (word == "mensaje") {
    game.Send(p,
              {ServerMsg::ShowMessageBox{cp1252::FromUtf8("Un mensaje del servidor de la demo.")}});
  } else if (word == "lluvia") {
    p.raining = !p.raining;
    game.Send(p, {ServerMsg::RainToggle{p.raining}});
  } else if (word == "reto") {
    game.Send(p, {ServerMsg::CVCInvitation{cp1252::FromUtf8(kSecondPlayerGuild), 5}});
  } else {
    game.Console(p,
                 "Líneas con punto: .rostro .nombre .clan .borrar .resetear .mensaje .lluvia .reto",
                 kFontHelp);
  }
}

void FaceChange(Game& game, Player& p, const Request&) {
  game.Console(p, "La demo tiene una sola cabeza: tu rostro queda como está.", kFontInfo);
}

void NewName(Game& game, Player& p, const Request& r) {
  game.Console(p, "La demo no cambia nombres (pediste \"" + cp1252::ToUtf8(r.Text(1)) + "\").",
               kFontInfo);
}

void ResetConfirm(Game& game, Player& p, const Request&) {
  game.Console(p, "La demo no resetea personajes.", kFontInfo);
}

void DeleteCharacter(Game& game, Player& p, const Request&) {
  game.Console(p, "La demo no borra personajes.", kFontInfo);
}

void NewPassword(Game& game, Player& p, const Request& r) {
  const std::string& current = r.Text(1);
  const std::string& next = r.Text(2);
  const std::string& stored = game.PasswordOf(p.key);
  if (!stored.empty() && stored != current) {
    game.Console(p, "La contraseña actual no es correcta.", kFontHelp);
    return;
  }
  if (next.empty() || next.size() > kMaxPasswordLength || next == kRefusedPassword) {
    game.Console(p, "Esa contraseña no sirve.", kFontHelp);
    return;
  }
  game.SetPassword(p.key, next);
  game.Console(p, "Tu contraseña cambió: úsala al volver a entrar.", kFontGood);
}

int32_t RollAttribute(Game& game) {
  int32_t sum = 0;
  for (int die = 0; die < 3; ++die) sum += game.Random(1, 6);
  return sum;
}

}  // namespace

// The client opens a connection only to show the creation screen, and its "Tirar dados" asks
// the server nothing; a connection that keeps quiet gets the roll the screen shows, which the
// game gives the character that client creates next.
void Tick(Game& game, Player& p, int64_t now) {
  if (p.logged || p.heard || p.roll || now - p.connectedAt < kDiceQuietMs) return;
  ServerMsg::DiceRoll roll;
  for (int32_t& attribute : roll.attributes) attribute = RollAttribute(game);
  p.roll = roll.attributes;
  game.Send(p, {roll});
}

void Register(Handlers& h) {
  h[135] = DotLine;
  h[278] = FaceChange;
  h[279] = NewName;
  h[280] = NewName;
  h[265] = ResetConfirm;
  h[267] = DeleteCharacter;
  h[106] = NewPassword;
}

}  // namespace account
}  // namespace demoserver
