// The trade between players: layout, the gold and item offers, confirm, accept, reject and
// cancel, the amount box, the trade chat and its console; the unload lets go of the three grids.
#include "client/windows/frmComerciarUsu.h"

#include <algorithm>

#include "client/core/GameIni.h"
#include "client/core/Mod_General.h"
#include "client/core/ScreenLayout.h"
#include "client/engine/InventoryGrid.h"
#include "client/net/Protocol_Writes.h"
#include "client/windows/ItemWindows.h"
#include "client/windows/ProtocolCmdParse.h"
#include "client/windows/MainLayout.h"
#include "client/windows/mod_Gui.h"
#include "client/windows/mod_Transparencias.h"
#include "platform/runtime/Vb.h"

namespace {

constexpr ui::Color kKey = ui::Rgb(255, 0, 0);  // see-through parts of the skin
// Offer slots are numbered from 1, so every scan runs 1 to 20 and 0 is left free to mean no slot.
constexpr int32_t kOfferSlots = 20;
constexpr int32_t kOwnSlots = 30;
// The offer slot named in gold changes. It lies one past the 20 item slots that FindOfferSlot
// searches, so it never collides with an item's place.
constexpr int32_t kGoldOfferSlot = 21;
// Tested when an amount is added to an offer slot that already holds the same object.
constexpr int32_t kStackLimit = 10000;
constexpr int kChatLimit = 160;
// Backspace has the value 8 both as a key code and as a character, so this constant serves the key
// down and the key press handlers alike.
constexpr int kBackspace = 8;
constexpr int kEnter = 13;
constexpr int kDelete = 46;
// Left, up, right and down are the consecutive codes 37 to 40, so these two ends are enough for a
// range test.
constexpr int kLeftArrow = 37;
constexpr int kDownArrow = 40;

ui::Rect At(const ScreenLayout::Rect& r) {
  return {r.x, r.y, r.w, r.h};
}
// The console is drawn like the main window's: its rows' colours are chosen for black.
ui::ColorRef Colour(unsigned rgb) {
  return ui::ToColorLong(ui::FromArgb(rgb));
}

// A working copy: its amounts fall as items are offered and rise as they are taken back, while
// OwnInventoryGrid keeps the real amounts that UpdateInvCom measures against.
clsGraphInv& Copy() {
  return TradeUserInventory;
}
clsGraphInv& OwnOffer() {
  return OfferInventories[0];
}

// The plural goes by n: 1 gives "1 moneda", 0 and 250 give "0 monedas" and "250 monedas".
std::string Coins(int64_t n) {
  return std::to_string(n) + " moneda" + (n == 1 ? "" : "s");
}

}  // namespace

// Build has to come before the handlers are connected, since they look their controls up by name.
// The trade's starting state (skin, help lines, gold figures) waits for Load. From then on the add
// and remove buttons move amounts between the copy and the own offer and report each change to the
// server, until a confirmation closes the offer.
frmComerciarUsu::frmComerciarUsu() : Form("frmComerciarUsu") {
  const ScreenLayout::Rect& place = ScreenLayout::kUserTradeWindow;
  Move(place.x, place.y, place.w, place.h);
  SetBorderStyle(0);
  SetStartUpPosition(ui::vbStartUpOwner);
  SetShowInTaskbar(false);
  const ui::LayoutProps label = ui::LayoutProps().Transparent();
  // The two gold labels start under their gold pictures, which are drawn over them: their
  // figures are set to the right, where nothing covers them.
  const ui::LayoutProps goldLabel = ui::LayoutProps().Transparent().Alignment(ui::vbRightJustify);
  Build({
      {"picInvComercio", ui::ControlKind::PictureBox, -1, At(ScreenLayout::kUserTradeOwn), {}},
      {"picInvOroProp", ui::ControlKind::PictureBox, -1, At(ScreenLayout::kUserTradeOwnGold), {}},
      {"lblOroCurrent", ui::ControlKind::Label, -1, At(ScreenLayout::kUserTradeGoldLabel),
       goldLabel},
      {"picInvOroOfertaProp",
       ui::ControlKind::PictureBox,
       -1,
       At(ScreenLayout::kUserTradeOfferedGold),
       {}},
      {"lblOroOffered", ui::ControlKind::Label, -1, At(ScreenLayout::kUserTradeOfferedLabel),
       ui::LayoutProps(goldLabel).Caption("0")},
      {"txtAgregar", ui::ControlKind::TextBox, -1, At(ScreenLayout::kUserTradeAmount), {}},
      {"imgAgregar", ui::ControlKind::Image, -1, At(ScreenLayout::kUserTradeAdd), {}},
      {"imgQuitar", ui::ControlKind::Image, -1, At(ScreenLayout::kUserTradeRemove), {}},
      {"picInvOfertaProp",
       ui::ControlKind::PictureBox,
       -1,
       At(ScreenLayout::kUserTradeOwnOffer),
       {}},
      {"imgConfirmar", ui::ControlKind::Image, -1, At(ScreenLayout::kUserTradeConfirm), {}},
      {"Label2", ui::ControlKind::Label, -1, At(ScreenLayout::kUserTradeWaiting),
       ui::LayoutProps().Transparent().Caption("Esperando respuesta...").Visible(false)},
      {"picInvOfertaOtro",
       ui::ControlKind::PictureBox,
       -1,
       At(ScreenLayout::kUserTradeOtherOffer),
       {}},
      {"lblOroOtro", ui::ControlKind::Label, -1, At(ScreenLayout::kUserTradeOtherGold),
       ui::LayoutProps(goldLabel).Caption("0")},
      {"CommerceConsole", ui::ControlKind::RichTextBox, -1, At(ScreenLayout::kUserTradeConsole),
       ui::LayoutProps()
           .ToolTip("Mensajes del comercio")
           .BackColor(Colour(MainLayout::kConsoleBack))
           .ForeColor(Colour(MainLayout::kConsoleCaret))},
      {"SendTxt", ui::ControlKind::TextBox, -1, At(ScreenLayout::kUserTradeChat),
       ui::LayoutProps().MaxLength(kChatLimit)},
      {"imgAceptar", ui::ControlKind::Image, -1, At(ScreenLayout::kUserTradeAccept), {}},
      {"imgRechazar", ui::ControlKind::Image, -1, At(ScreenLayout::kUserTradeReject), {}},
      {"imgCancelar", ui::ControlKind::Image, -1, At(ScreenLayout::kUserTradeCancel), {}},
  });
  // Set before the Change handler is connected further down, so the handler does not run for it. 1
  // is also the lowest value that handler lets stand.
  txtAgregar().SetText("1");

  Load.On([this] {
    mod_Gui::LoadGuiPicture(*this, "977.png", true);
    mod_Transparencias::MakeTransparentForm(*this, ui::ToColorLong(kKey));
    mover_.Initialize(*this, 0);
    constexpr int32_t kHelpRow = 10;
    PrintCommerceMsg(
        " Una vez termines de formar tu oferta, debes presionar en \"Confirmar\", "
        "tras lo cual ya no podr\xE1s modificarla.",
        kHelpRow);
    PrintCommerceMsg(
        " Luego que el otro usuario confirme su oferta, podr\xE1s aceptarla o "
        "rechazarla. Si la rechazas, se terminar\xE1 el comercio.",
        kHelpRow);
    PrintCommerceMsg(" Cuando ambos acepten la oferta del otro, se realizar\xE1 el intercambio.",
                     kHelpRow);
    PrintCommerceMsg(
        " Si se intercambian m\xE1s \xEDtems de los que pueden entrar en tu "
        "inventario, es probable que caigan al suelo, as\xED que presta mucha "
        "atenc\xF3n a esto.",
        kHelpRow);
    // Only the offered gold starts over here. OroActual is public and keeps whatever it was given,
    // so it must be set before the load for this label to show the right figure.
    GoldOffered_ = 0;
    lblOroCurrent().SetCaption(ItemWindows::FormatGold(OroActual));
  });
  Unloading.On([this](int&) { Form_Unload(); });
  // The grids' own release runs first on their boxes (see the bank window).
  for (auto [box, grid] : {std::pair{&picInvComercio(), &TradeUserInventory},
                           {&picInvOfertaProp(), &OfferInventories[0]},
                           {&picInvOfertaOtro(), &OfferInventories[1]}}) {
    // Plain pointers are made so the lambda can capture them by value; the loop's own variables
    // are gone by the time the mouse event arrives.
    ui::PictureBox* b = box;
    clsGraphInv* g = grid;
    b->MouseUp.On([b, g](int button, int shift, float x, float y) {
      // Tested at each event and not once at connection, because the grids are shared objects and
      // may be bound to another box by then.
      if (ItemWindows::BoundTo(*g, b)) g->InventoryWindow_MouseUp(button, shift, x, y);
    });
  }
  ItemWindows::BoxFace(Ctl<ui::PictureBox>("picInvOroProp"), "Oro");
  ItemWindows::BoxFace(Ctl<ui::PictureBox>("picInvOroOfertaProp"), "Oro");
  const ui::ColorRef yellow = ui::ToColorLong(ui::Rgb(255, 255, 0));
  const ui::ColorRef red = ui::ToColorLong(ui::Rgb(255, 0, 0));
  // Selecting gold makes SelectedItem return kGoldSlot, which sends the add button down its gold
  // branch. The label's colour is the visible sign: yellow when picked by the picture, red when
  // picked by the label itself.
  Ctl("picInvOroProp").Click.On([this, yellow] {
    Copy().SelectGold();
    lblOroCurrent().SetForeColor(yellow);
  });
  lblOroCurrent().Click.On([this, red] {
    Copy().SelectGold();
    lblOroCurrent().SetForeColor(red);
  });
  // A click in the item grid takes the gold highlight off the label again.
  picInvComercio().Click.On(
      [this] { lblOroCurrent().SetForeColor(static_cast<ui::ColorRef>(ui::kSysButtonFace)); });
  // The own offer has a selection separate from the copy's: this one decides what the remove
  // button acts on.
  Ctl("picInvOroOfertaProp").Click.On([] { OwnOffer().SelectGold(); });
  lblOroOffered().Click.On([] { OwnOffer().SelectGold(); });
  Img("imgAgregar").Click.On([this] { imgAgregar_Click(); });
  Img("imgQuitar").Click.On([this] { imgQuitar_Click(); });
  Img("imgConfirmar").Click.On([this] { imgConfirmar_Click(); });
  Img("imgAceptar").Click.On([this] { imgAceptar_Click(); });
  Img("imgRechazar").Click.On([this] { imgRechazar_Click(); });
  Img("imgCancelar").Click.On([this] { imgCancelar_Click(); });
  txtAgregar().Change.On([this] { txtAgregar_Change(); });
  txtAgregar().KeyDown.On([this](int& k, int) { txtAgregar_KeyDown(k); });
  txtAgregar().KeyPress.On([this](int& k) { txtAgregar_KeyPress(k); });
  SendTxt().KeyPress.On([this](int& k) { SendTxt_KeyPress(k); });
  SendTxt().Change.On([this] { SendTxt_Change(); });
  SendTxt().KeyUp.On([this](int& k, int) { SendTxt_KeyUp(k); });
  // The caret goes to the end and the view with it, so the newest line shows.
  CommerceConsole().Change.On([this] {
    CommerceConsole().SetSelStart(CommerceConsole().Length());
    CommerceConsole().ScrollToCaret();
  });
  // The form itself losing the focus asks for it back (deferred, so two windows never fight).
  LostFocus.On([this] { SetFocus(); });
}

// Each grid is released only while it is still bound to this window's box. Releasing it
// unconditionally would take it away from another window that had bound it in the meantime.
void frmComerciarUsu::Form_Unload() {
  if (ItemWindows::BoundTo(TradeUserInventory, &picInvComercio())) TradeUserInventory.Release();
  if (ItemWindows::BoundTo(OfferInventories[0], &picInvOfertaProp())) OfferInventories[0].Release();
  if (ItemWindows::BoundTo(OfferInventories[1], &picInvOfertaOtro())) OfferInventories[1].Release();
}

// A row outside the font table drops the message without an error.
void frmComerciarUsu::PrintCommerceMsg(const std::string& Text, int32_t Row) {
  if (GameIni::Fonts.ConsoleFonts.InBounds(Row)) {
    ProtocolCmdParse::PrintInRow(CommerceConsole(), Text, Row);
  }
}

// The amount decides, not the object: a slot that still names an object but holds 0 does not
// count.
bool frmComerciarUsu::HasAnyItem(const clsGraphInv& Grid) {
  for (int32_t i = 1; i <= Grid.MaxObjs(); ++i) {
    if (Grid.amount(i) > 0) return true;
  }
  return false;
}

// Example: the real inventory holds 100 and 50 of the object in two slots, the copy 70 and 10, and
// 45 come back. The first slot has room for 30 and is filled to 100; the remaining 15 go to the
// second, which becomes 25. Slots are matched by the copy's object index, so one emptied by
// offering takes part only while it still carries that index.
void frmComerciarUsu::UpdateInvCom(int16_t Object, int32_t Amount) {
  int32_t rest = Amount;
  for (int32_t i = 1; i <= kOwnSlots && rest > 0; ++i) {
    if (Copy().ObjIndex(i) != Object) continue;
    // The room is exactly what this slot has given to the offer so far; a slot that has given
    // nothing is passed over.
    const int32_t room = OwnInventoryGrid.amount(i) - Copy().amount(i);
    if (room <= 0) continue;
    if (room >= rest) {
      Copy().ChangeSlotItemAmount(i, Copy().amount(i) + rest);
      return;
    }
    Copy().ChangeSlotItemAmount(i, OwnInventoryGrid.amount(i));
    rest -= room;
  }
}

// The search for a slot to stack on runs to its end before an empty one is considered, so an
// object joins its earlier pile even when a free slot comes first. With 9990 already offered, 10
// more fit (10000 in all), but 11 more look for another slot. The sum is taken in 64 bits so that
// two large amounts cannot wrap round and pass the test.
int32_t frmComerciarUsu::FindOfferSlot(int32_t Slot, int32_t Amount) const {
  const int16_t object = Copy().ObjIndex(Slot);
  for (int32_t i = 1; i <= kOfferSlots; ++i) {
    if (OwnOffer().ObjIndex(i) == object &&
        static_cast<int64_t>(OwnOffer().amount(i)) + Amount <= kStackLimit) {
      return i;
    }
  }
  for (int32_t i = 1; i <= kOfferSlots; ++i) {
    if (OwnOffer().ObjIndex(i) == 0) return i;
  }
  return 0;
}

void frmComerciarUsu::WriteGoldLabels() {
  lblOroCurrent().SetCaption(ItemWindows::FormatGold(OroActual));
  lblOroOffered().SetCaption(ItemWindows::FormatGold(GoldOffered_));
}

// The selected slot picks the branch: gold moves between two counters, an item between two grids.
// The local figures change together with the message sent, without waiting for an answer.
void frmComerciarUsu::imgAgregar_Click() {
  ItemWindows::PlayClick();
  const int32_t slot = Copy().SelectedItem();
  if (slot == 0) {
    PrintCommerceMsg("\xA1No tienes ning\xFAn item seleccionado!", 1);
    return;
  }
  const std::optional<double> typed = ItemWindows::NumericValue(txtAgregar().Text());
  if (!typed) return;
  ConfirmEnabled_ = true;
  if (slot == clsGraphInv::kGoldSlot) {
    if (OroActual <= 0) return;
    // Gold beyond what is left is cut, not refused: 500 typed with 300 left offers 300. The cap by
    // OroActual also keeps n within the 32 bits it is cast to below.
    const int64_t n = std::min<int64_t>(static_cast<int64_t>(*typed), OroActual);
    if (n <= 0) return;
    // What leaves one counter enters the other, so their sum stays the gold held at the trade's
    // start. Removing gold keeps the same balance.
    OroActual -= static_cast<int32_t>(n);
    GoldOffered_ += n;
    Protocol_Writes::WritePeerOfferChange(clsGraphInv::kGoldSlot, static_cast<int32_t>(n),
                                          kGoldOfferSlot);
    WriteGoldLabels();
    PrintCommerceMsg(
        "\xA1"
        "Agregaste " +
            Coins(n) + " de oro a tu oferta!!",
        8);
    return;
  }
  const int32_t n = vb::CLng(*typed);
  // Unlike gold, too large an item amount is refused with a message and nothing moves.
  if (n > Copy().amount(slot)) {
    PrintCommerceMsg("\xA1No tienes esa cantidad!", 1);
    return;
  }
  // Looked up before anything is announced, sent or moved, so an offer with no fitting slot leaves
  // both grids as they were.
  const int32_t offer = FindOfferSlot(slot, n);
  if (offer == 0) return;
  PrintCommerceMsg(
      "\xA1"
      "Agregaste " +
          std::to_string(n) + " " + Copy().ItemName(slot) + " a tu oferta!!",
      8);
  Protocol_Writes::WritePeerOfferChange(slot, n, offer);
  Copy().ChangeSlotItemAmount(slot, Copy().amount(slot) - n);
  if (OwnOffer().ObjIndex(offer) != 0) {
    OwnOffer().ChangeSlotItemAmount(offer, OwnOffer().amount(offer) + n);
  } else {
    // The copy's amount has already been lowered here, so these reads need its slot to keep the
    // object's data even at amount 0.
    OwnOffer().SetItem(offer, Copy().ObjIndex(slot), n, 0, Copy().GrhIndex(slot),
                       Copy().ObjType(slot), Copy().MaxHit(slot), Copy().MinHit(slot),
                       Copy().MaxDef(slot), Copy().MinDef(slot), Copy().Valor(slot),
                       Copy().ItemName(slot));
  }
}

void frmComerciarUsu::imgQuitar_Click() {
  ItemWindows::PlayClick();
  const int32_t slot = OwnOffer().SelectedItem();
  if (slot == 0) {
    PrintCommerceMsg("\xA1No tienes ning\xFAn \xEDtem seleccionado!", 1);
    return;
  }
  const std::optional<double> typed = ItemWindows::NumericValue(txtAgregar().Text());
  if (!typed) return;
  if (slot == clsGraphInv::kGoldSlot) {
    if (*typed <= 0) return;
    // Cut to the gold on offer; with none offered n is 0 and nothing is sent.
    const int64_t n = std::min<int64_t>(static_cast<int64_t>(*typed), GoldOffered_);
    if (n != 0) {
      OroActual += static_cast<int32_t>(n);
      GoldOffered_ -= n;
      Protocol_Writes::WritePeerOfferChange(clsGraphInv::kGoldSlot, static_cast<int32_t>(-n),
                                            kGoldOfferSlot);
      WriteGoldLabels();
      PrintCommerceMsg("\xA1\xA1Quitaste " + Coins(n) + " de oro de tu oferta!!", 8);
    }
  } else {
    // More than the slot holds takes out all of it: 50 typed against 20 offered removes 20.
    const int32_t n = std::min<int32_t>(vb::CLng(*typed), OwnOffer().amount(slot));
    if (n != 0) {
      PrintCommerceMsg("\xA1\xA1Quitaste " + std::to_string(n) + " " + OwnOffer().ItemName(slot) +
                           " de tu oferta!!",
                       8);
      // A removal travels as a negative amount with 0 in place of the inventory slot; only the
      // offer slot says what it concerns.
      Protocol_Writes::WritePeerOfferChange(0, -n, slot);
      // Runs before the offer slot is cleared, because the object index is still read from it.
      UpdateInvCom(OwnOffer().ObjIndex(slot), n);
      if (OwnOffer().amount(slot) - n <= 0) {
        // Object 0 is what FindOfferSlot takes for an empty slot, so the place can be used again.
        OwnOffer().SetItem(slot, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "");
      } else {
        OwnOffer().ChangeSlotItemAmount(slot, OwnOffer().amount(slot) - n);
      }
    }
  }
  if (!HasAnyItem(OwnOffer())) ConfirmEnabled_ = false;
}

// The flag drops first, so a second press sends nothing. Hiding add and remove and disabling the
// amount box then freezes the offer, and nothing in this class brings them back.
void frmComerciarUsu::imgConfirmar_Click() {
  ItemWindows::PlayClick();
  if (!ConfirmEnabled_) return;
  ConfirmEnabled_ = false;
  Img("imgAgregar").SetVisible(false);
  Img("imgQuitar").SetVisible(false);
  txtAgregar().SetEnabled(false);
  Label2().SetVisible(true);
  PrintCommerceMsg("\xA1Has confirmado tu oferta! Ya no puedes cambiarla.", 19);
  Protocol_Writes::WriteConfirmOwnOffer();
}

// Works only after HabilitarAceptarRechazar(true). Accepting clears the flag, which blocks a
// second acceptance and a later rejection alike.
void frmComerciarUsu::imgAceptar_Click() {
  ItemWindows::PlayClick();
  if (!AcceptRejectEnabled_) return;
  Protocol_Writes::WriteAcceptPeerOffer();
  AcceptRejectEnabled_ = false;
}

void frmComerciarUsu::imgRechazar_Click() {
  ItemWindows::PlayClick();
  if (!AcceptRejectEnabled_) return;
  Protocol_Writes::WriteRejectPeerOffer();
}

// Needs no flag, so it works at any stage. It only sends the request and does not unload the
// window itself.
void frmComerciarUsu::imgCancelar_Click() {
  ItemWindows::PlayClick();
  Protocol_Writes::WriteCancelPlayerTrade();
}

// Keeps the amount within 1 to 2000000000, which fits a signed 32-bit number. An emptied box reads
// as 0 and becomes "1"; 3000000000 becomes "2000000000". The corrected text lies within the
// limits, so a Change raised by it alters nothing more.
void frmComerciarUsu::txtAgregar_Change() {
  const double value = vb::Val(txtAgregar().Text());
  if (value < 1) {
    txtAgregar().SetText("1");
  } else if (value > 2000000000.0) {
    txtAgregar().SetText("2000000000");
  }
}

void frmComerciarUsu::txtAgregar_KeyDown(int& KeyCode) {
  // Only the keys that edit a number act: digits, Backspace, Delete and the arrows; Home, End
  // and the rest do nothing. The characters typed are filtered at key press.
  const bool digit = KeyCode >= '0' && KeyCode <= '9';
  const bool arrow = KeyCode >= kLeftArrow && KeyCode <= kDownArrow;
  // Setting the code to 0 is what swallows the key.
  if (!digit && !arrow && KeyCode != kBackspace && KeyCode != kDelete) KeyCode = 0;
}

void frmComerciarUsu::txtAgregar_KeyPress(int& KeyAscii) {
  // At key press the codes 37..40 and 46 are the characters "%&'(." (the navigation keys of
  // those codes arrive at key down and stay allowed there).
  ItemWindows::DigitsAndBackspaceOnly(KeyAscii);
}

void frmComerciarUsu::SendTxt_KeyPress(int& KeyAscii) {
  // Let through first, because 8 lies below 32 and the range test would drop it.
  if (KeyAscii == kBackspace) return;
  if (KeyAscii < 32 || KeyAscii > 250) KeyAscii = 0;
}

// Applies the key press limits to the whole text, so characters that came in without a key press,
// such as pasted ones, are dropped too. ChatText_ holds the filtered result, which is what Enter
// sends.
void frmComerciarUsu::SendTxt_Change() {
  std::string kept;
  for (const char c : SendTxt().Text()) {
    // Where char is signed, an accented letter such as \xE1 would read as -31 and be dropped; as
    // unsigned it is 225 and stays.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 32 && u <= 250) kept += c;
  }
  ChatText_ = kept;
  // Written back only when something was dropped; the rewritten text then equals its own filtered
  // form, so a further Change stops here.
  if (kept != SendTxt().Text()) SendTxt().SetText(kept);
}

// Sending waits for the key's release, since SendTxt_KeyPress already discards Enter as a
// character (13 is below 32). An empty line sends nothing.
void frmComerciarUsu::SendTxt_KeyUp(int& KeyCode) {
  if (KeyCode != kEnter) return;
  if (!ChatText_.empty()) {
    // The box holds at most 160 characters: a longer stored text was not typed there.
    if (static_cast<int>(ChatText_.size()) <= kChatLimit)
      Protocol_Writes::WriteTradeChatLine(ChatText_);
    ChatText_.clear();
    SendTxt().SetText("");
  }
  // Enter is consumed even when there was nothing to send.
  KeyCode = 0;
}
