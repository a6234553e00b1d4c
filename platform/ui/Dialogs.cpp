// The message box and input box as modal toolkit forms, the beep handler, the dialog script,
// the modal test hook and the event injector.
#include "platform/ui/Dialogs.h"

#include <algorithm>

#include "platform/ui/App.h"
#include "platform/ui/AppImpl.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/EventInjector.h"
#include "platform/ui/Form.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TestHooks.h"
#include "platform/ui/TextMetrics.h"

namespace ui {

namespace {

// A dialog form: prompt, optional text box, and buttons answering with their result.
class DialogForm final : public Form {
 public:
  // Sizes the form from the wrapped prompt, then places prompt, input box and buttons from top to
  // bottom. The button list must not be empty, because Enter answers with its first entry. A null
  // input means no text box; otherwise it points to the starting text, read only during
  // construction.
  DialogForm(const std::string& prompt, const std::string& title,
             const std::vector<std::pair<std::string, int>>& buttons, int cancelResult,
             const std::string* input)
      : Form("ui.dialog"), cancelResult_(cancelResult) {
    App& app = App::Get();
    SetBorderStyle(vbFixedDialog);
    SetCaption(title);
    SetStartUpPosition(vbStartUpScreen);
    SetKeyPreview(true);
    // In a 640 x 480 window the form may take up to 624 x 464, and the prompt wraps at 426.
    const int maxW = app.Width() - 16, maxH = app.Height() - 16;
    const int wrap = app.Width() * 2 / 3;
    // Long lines wrap between words at about 2/3 of the window.
    const auto lines = WrapLines(Font(), prompt, wrap);
    int textW = 0;
    for (const auto& l : lines) textW = std::max(textW, TextMetrics::TextWidth(Font(), l));
    textW = std::min(textW, wrap);
    const int lineH = std::max(13, TextMetrics::LineSkip(Font()));
    int textH = lineH * static_cast<int>(lines.size());
    // Each button takes a slot of 88: 80 wide with 4 on either side.
    const int buttonsW = static_cast<int>(buttons.size()) * 88;
    const int chrome = 2 * kFrameBorder + kCaptionHeight;
    // The 24 is 12 above and 12 under the prompt, the 30 is the input box (20) and its gap, and
    // the 34 is the button row (24) and its bottom margin. These must match the y steps used for
    // placing the controls.
    const int below = 24 + (input ? 30 : 0) + 34;
    // A prompt taller than the window allows scrolls in a read-only text box instead.
    const bool scrolls = textH + below + chrome > maxH;
    if (scrolls) {
      // The prompt gets the height left over, but at least one line. Its width grows to make room
      // for the scroll bar, within the frame and the 12-pixel side margins.
      textH = std::max(lineH, maxH - below - chrome);
      textW = std::min(textW + 4 + kScrollBarWidth + 2, maxW - 2 * kFrameBorder - 24);
    }
    // The widest part decides. A 100-pixel prompt with two buttons compares 124 with 192 and gives
    // 192; an input box raises that to 260.
    const int clientW = std::max({textW + 24, buttonsW + 16, input ? 260 : 0});
    const int clientH = textH + below;
    Move(0, 0, std::min(maxW, clientW + 2 * kFrameBorder), std::min(maxH, clientH + chrome));
    if (scrolls) {
      auto& box = Add<TextBox>("txtPrompt", {12, 12, textW, textH});
      box.SetMultiLine(true);
      box.SetScrollBars(2);
      box.SetLocked(true);
      box.SetBorderStyle(0);
      box.SetTransparentBackground(true);
      box.SetTabIndex(1000);  // the first button keeps the focus
      // Rejoins the prompt with CR LF whatever breaks it came with, so "a\nb" reaches the text box
      // as "a\r\nb".
      std::string text;
      const auto parts = SplitLines(prompt);
      for (size_t i = 0; i < parts.size(); ++i) text += (i > 0 ? "\r\n" : "") + parts[i];
      box.SetText(text);
    } else {
      auto& label = Add<Label>("lblPrompt", {12, 12, textW, textH});
      label.SetWordWrap(true);
      label.SetCaption(prompt);
    }
    int y = 12 + textH + 12;
    if (input) {
      auto& box = Add<TextBox>("txtInput", {12, y, clientW - 24, 20});
      box.SetMaxLength(255);
      box.SetText(*input);
      // The starting text is wholly selected, so typing replaces it.
      box.SetSelStart(0);
      box.SetSelLength(static_cast<int>(input->size()));
      y += 30;
    }
    // Centres the row of slots; the 4 is the first slot's left margin. With a client width of 192
    // and two buttons, x is 8 + 4 = 12, so they sit at 12 and 100 and the last ends at 180,
    // leaving 12 on the right.
    int x = (clientW - buttonsW) / 2 + 4;
    for (size_t i = 0; i < buttons.size(); ++i) {
      auto& b = Add<CommandButton>("cmdButton", {x, y, 80, 24}, static_cast<int>(i));
      b.SetCaption(buttons[i].first);
      // Copied for the closure, which runs after the loop has ended.
      const int result = buttons[i].second;
      b.Click.On([this, result] { Answer(result); });
      x += 88;
    }
    // The closure keeps its own copy of the buttons, since the constructor's argument is gone by
    // the time a key arrives. Enter gives the first button's result, Escape the cancel result, and
    // the key is handed back as 0.
    KeyDown.On([this, buttons](int& key, int) {
      if (key == 13) {
        Answer(buttons.front().second), key = 0;
      } else if (key == 27) {
        Answer(cancelResult_), key = 0;
      }
    });
    // Closing from the window's control menu bypasses Answer, so the cancel result is filled in
    // here. An answer already given is kept, and the unload from RunDialog carries another reason
    // and changes nothing.
    QueryUnload.On([this](int&, int reason) {
      if (reason == vbFormControlMenu && result_ == 0) result_ = cancelResult_;
    });
  }
  // Hides instead of unloading, so that the form, its result and its text are still there for
  // RunDialog to read. Without an input box the text stays empty.
  void Answer(int result) {
    result_ = result;
    if (auto* box = FindControl("txtInput")) text_ = static_cast<TextBox*>(box)->Text();
    Hide();
  }
  int result() const { return result_; }
  const std::string& text() const { return text_; }

 private:
  int cancelResult_;
  // 0 means not answered yet, so no button may use 0 as its result.
  int result_ = 0;
  std::string text_;
};

// Runs a dialog modally over the active form and unloads it afterwards.
std::pair<int, std::string> RunDialog(std::unique_ptr<DialogForm> made) {
  App& app = App::Get();
  // Read before the dialog is loaded, so that the owner is the form that was active beneath it.
  Form* owner = app.ActiveForm();
  auto& dialog = static_cast<DialogForm&>(Forms::LoadInstance(std::move(made)));
  BusyGuard busy(dialog);  // alive until the answer is read
  // Unloads on each way out, also when ShowModal throws. Declared after the busy guard, it is
  // destroyed first, so the unload happens while the guard still holds; the returned pair has been
  // built by then.
  struct Unload {
    DialogForm& d;
    ~Unload() { d.UnloadWithReason(vbFormCode); }
  } unload{dialog};
  dialog.ShowModal(owner);
  return {dialog.result(), dialog.text()};
}

int ModalMsgBox(const std::string& prompt, int flags, const std::string& title) {
  // A running script answers before any form is made.
  if (DialogScript* script = DialogScript::Active())
    return script->AnswerMsgBox(prompt, flags, title);
  int cancel = vbOK;
  std::vector<std::pair<std::string, int>> buttons;
  // MsgBoxButtons also receives the cancel variable, so it must run before cancel is passed to the
  // form.
  for (const MsgBoxButton& b : MsgBoxButtons(flags, &cancel))
    buttons.push_back({b.caption, b.result});
  const int answer =
      RunDialog(std::make_unique<DialogForm>(prompt, title, buttons, cancel, nullptr)).first;
  // A dialog that ended without an answer counts as cancelled.
  return answer == 0 ? cancel : answer;
}

struct Hooks {
  std::function<void(Form&)> onModal;
  std::function<void()> beep;
  DialogScript* script = nullptr;
};
// The one set of hooks shared by the beep, the modal test callback and the script stack, created
// on first use.
Hooks& TheHooks() {
  static Hooks hooks;
  return hooks;
}

}  // namespace

void InstallModalMsgBox() {
  SetMsgBoxSink(ModalMsgBox);
}

std::optional<std::string> InputBoxOrCancel(const std::string& prompt, const std::string& title,
                                            const std::string& defaultText) {
  // The default title is settled before the script is asked, so a script records the title a user
  // would see.
  const std::string shownTitle = title.empty() ? ProgramTitle() : title;
  if (DialogScript* script = DialogScript::Active())
    return script->AnswerInputOrCancel(prompt, shownTitle);
  const auto [result, text] = RunDialog(std::make_unique<DialogForm>(
      prompt, shownTitle,
      std::vector<std::pair<std::string, int>>{{"Aceptar", vbOK}, {"Cancelar", vbCancel}}, vbCancel,
      &defaultText));
  // Anything but OK gives nullopt, which keeps a cancelled box apart from one accepted with empty
  // text. InputBox below folds both into "".
  if (result != vbOK) return std::nullopt;
  return text;
}

std::string InputBox(const std::string& prompt, const std::string& title,
                     const std::string& defaultText) {
  return InputBoxOrCancel(prompt, title, defaultText).value_or("");
}

void Beep() {
  // Silent when no handler is set.
  if (TheHooks().beep) TheHooks().beep();
}
void SetBeepHandler(std::function<void()> handler) {
  TheHooks().beep = std::move(handler);
}

// ---- TestHooks

void TestHooks::OnModal(std::function<void(Form&)> callback) {
  TheHooks().onModal = std::move(callback);
}
void TestHooks::RunOnModal(Form& form) {
  if (TheHooks().onModal) TheHooks().onModal(form);
}

// ---- DialogScript

DialogScript::DialogScript() : previous_(TheHooks().script) {
  TheHooks().script = this;
  SetMsgBoxSink(ModalMsgBox);
}
DialogScript::~DialogScript() {
  // Puts back the pointer found at construction, so nested scripts must end in reverse order of
  // creation.
  TheHooks().script = previous_;
}
DialogScript* DialogScript::Active() {
  return TheHooks().script;
}

DialogScript& DialogScript::Expect(int result, std::string fragment) {
  // The text is left as nullopt, so an input box or file dialog that takes this answer reads it as
  // cancelled.
  answers_.push_back({std::move(fragment), result, std::nullopt});
  return *this;
}
DialogScript& DialogScript::ExpectInput(std::optional<std::string> text, std::string fragment) {
  answers_.push_back({std::move(fragment), vbOK, std::move(text)});
  return *this;
}

DialogScript& DialogScript::ExpectFile(std::optional<std::string> path, std::string fragment) {
  answers_.push_back({std::move(fragment), vbOK, std::move(path)});
  return *this;
}

// Answers are used strictly in the order queued, whatever kind of dialog asks; kind only goes into
// the error message. The fragment match is case-sensitive.
DialogScript::Answer DialogScript::Next(const std::string& kind, const std::string& prompt) {
  if (answers_.empty()) throw UnscriptedDialog(kind + ": " + prompt);
  Answer a = answers_.front();
  if (!a.expect.empty() && prompt.find(a.expect) == std::string::npos)
    throw UnscriptedDialog(kind + " without \"" + a.expect + "\": " + prompt);
  // Removed only after the check, so an answer whose fragment did not match stays queued and still
  // counts in remaining().
  answers_.pop_front();
  return a;
}

int DialogScript::AnswerMsgBox(const std::string& prompt, int flags, const std::string& title) {
  // The low three bits hold the button set and bits 4 to 6 the icon: flags 0x24 are recorded as
  // buttons 4 and icon 0x20. The dialog is logged before Next runs, so it appears in shown() even
  // when Next throws.
  shown_.push_back({"msgbox", prompt, title, flags & 7, flags & 0x70});
  return Next("msgbox", prompt).result;
}

std::string DialogScript::AnswerInput(const std::string& prompt, const std::string& title) {
  return AnswerInputOrCancel(prompt, title).value_or("");
}

std::optional<std::string> DialogScript::AnswerInputOrCancel(const std::string& prompt,
                                                             const std::string& title) {
  shown_.push_back({"inputbox", prompt, title, vbOKCancel, 0});
  return Next("inputbox", prompt).text;
}

std::optional<std::string> DialogScript::AnswerFile(const std::string& folder,
                                                   const std::string& title) {
  shown_.push_back({"filedialog", folder, title, vbOKCancel, 0});
  return Next("filedialog", folder).text;
}

// ---- EventInjector

namespace {
// Starts from a default event and lets the caller's function set the fields that matter. It runs
// before PostEvent returns, so the lambdas below can capture their arguments by reference.
void PostEvent(InputEvent::Type type, auto&& fill) {
  InputEvent e;
  e.type = type;
  fill(e);
  App::Get().Post(e);
}
}  // namespace

void EventInjector::MouseMove(int x, int y) {
  PostEvent(InputEvent::Type::MouseMove, [&](InputEvent& e) { e.x = x, e.y = y; });
}
void EventInjector::MouseDown(int button, int x, int y) {
  PostEvent(InputEvent::Type::MouseDown,
            [&](InputEvent& e) { e.x = x, e.y = y, e.button = button; });
}
void EventInjector::MouseUp(int button, int x, int y) {
  PostEvent(InputEvent::Type::MouseUp, [&](InputEvent& e) { e.x = x, e.y = y, e.button = button; });
}
void EventInjector::Click(int x, int y, int button) {
  // The move comes first so that the pointer is at the target before the button goes down.
  MouseMove(x, y);
  MouseDown(button, x, y);
  MouseUp(button, x, y);
}
// One move followed by two down and up pairs at the same point, the second pair always with button
// 1.
void EventInjector::DoubleClick(int x, int y) {
  Click(x, y);
  MouseDown(1, x, y);
  MouseUp(1, x, y);
}
void EventInjector::Wheel(int notches) {
  PostEvent(InputEvent::Type::Wheel, [&](InputEvent& e) { e.code = notches; });
}
Point EventInjector::CentreOf(const Form& form, const std::string& name, int index) const {
  const Rect r = form.Ctl(name, index).WindowRect();
  // Window coordinates at the time of the call, with halves rounded down: a control at (10, 20)
  // sized 80 x 25 gives (50, 32).
  return {r.x + r.w / 2, r.y + r.h / 2};
}
void EventInjector::Click(const Form& form, const std::string& name, int index) {
  const Point p = CentreOf(form, name, index);
  Click(p.x, p.y);
}
void EventInjector::KeyDown(int vk, int shift, bool repeat) {
  PostEvent(InputEvent::Type::KeyDown,
            [&](InputEvent& e) { e.vk = vk, e.shift = shift, e.repeat = repeat; });
}
void EventInjector::KeyUp(int vk, int shift) {
  PostEvent(InputEvent::Type::KeyUp, [&](InputEvent& e) { e.vk = vk, e.shift = shift; });
}
void EventInjector::KeyPress(int code) {
  PostEvent(InputEvent::Type::KeyPress, [&](InputEvent& e) { e.code = code; });
}
// Sends the whole stroke. 'A' gives key-down 65, key-press 97 and key-up 65, as a letter is typed
// in lower case; a key such as Enter (13) gets no key-press from here.
void EventInjector::PressKey(int vk) {
  KeyDown(vk);
  // Character keys type through text input; the key-down makes the control codes itself.
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9') || vk == ' ')
    KeyPress(vk >= 'A' && vk <= 'Z' ? vk - 'A' + 'a' : vk);
  KeyUp(vk);
}
void EventInjector::Type(const std::string& cp1252) {
  // The unsigned type keeps codes above 127 positive: byte 0xE9 is sent as 233, not -23. No
  // key-down or key-up goes with these.
  for (unsigned char c : cp1252) KeyPress(c);
}
void EventInjector::TextInput(const std::string& utf8) {
  // The whole string travels in one event, unlike Type, which posts one per byte.
  PostEvent(InputEvent::Type::Text, [&](InputEvent& e) { e.text = utf8; });
}
void EventInjector::CloseRequest() {
  PostEvent(InputEvent::Type::CloseRequest, [](InputEvent&) {});
}
void EventInjector::FocusLost() {
  PostEvent(InputEvent::Type::FocusLost, [](InputEvent&) {});
}
void EventInjector::FocusGained() {
  PostEvent(InputEvent::Type::FocusGained, [](InputEvent&) {});
}

}  // namespace ui
