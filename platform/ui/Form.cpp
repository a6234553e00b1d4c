// Forms: building from layout tables, lifecycle (show, hide, modal, unload with deferred
// destruction), geometry and frames, colour keys and hit masks, and the registry.
#include "platform/ui/Form.h"

#include <algorithm>
#include <map>

#include "platform/runtime/Vb.h"
#include "platform/runtime/VbError.h"
#include "platform/ui/App.h"
#include "platform/ui/AppImpl.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Frame.h"
#include "platform/ui/HScrollBar.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Menu.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/ProgressBar.h"

namespace ui {

namespace {
// Counts up from 1 and gives no number out again, so an id kept across an unload cannot come to
// mean a newer form. PopupMenu and UnloadAllBut lean on this.
int NextFormId() {
  static int next = 1;
  return next++;
}

// The switch has no default, which lets a compiler warn when a new ControlKind lacks a case.
// AddControl dereferences the result at once, so every kind put in a layout table needs a case
// here.
std::unique_ptr<Control> MakeControl(ControlKind kind) {
  switch (kind) {
    case ControlKind::Label:
      return std::make_unique<Label>();
    case ControlKind::Image:
      return std::make_unique<Image>();
    case ControlKind::Shape:
      return std::make_unique<Shape>();
    case ControlKind::PictureBox:
      return std::make_unique<PictureBox>();
    case ControlKind::TextBox:
      return std::make_unique<TextBox>();
    case ControlKind::RichTextBox:
      return std::make_unique<RichTextBox>();
    case ControlKind::CheckBox:
      return std::make_unique<CheckBox>();
    case ControlKind::CommandButton:
      return std::make_unique<CommandButton>();
    case ControlKind::Timer:
      return std::make_unique<Timer>();
    case ControlKind::OptionButton:
      return std::make_unique<OptionButton>();
    case ControlKind::Frame:
      return std::make_unique<Frame>();
    case ControlKind::ProgressBar:
      return std::make_unique<ProgressBar>();
    case ControlKind::ListBox:
      return std::make_unique<ListBox>();
    case ControlKind::ComboBox:
      return std::make_unique<ComboBox>();
    case ControlKind::HScrollBar:
      return std::make_unique<HScrollBar>();
  }
  return nullptr;
}
}  // namespace

// A pixel at 96 dpi is 1440 / 96 = 15 twips. 100 twips give 6.67 and so 7 pixels; -100 give -7.
int Twips(int twips) {
  return static_cast<int>(vb::RoundHalfEven(twips / 15.0));
}

// Each row holds half-open runs: {3, 7} covers x = 3 to 6. Rows outside the mask miss, and x needs
// no range check because a column in no run misses too.
bool HitMask::Contains(int x, int y) const {
  if (y < 0 || y >= static_cast<int>(rows.size())) return false;
  for (const auto& [s, e] : rows[y])
    if (x >= s && x < e) return true;
  return false;
}

// Collects, row by row, the runs of pixels that differ from the key, comparing colour only and
// ignoring alpha. With K for the key, a row K K A A K A becomes {2, 4} and {5, 6}.
HitMask HitMask::FromImage(const Rgba32Image& image, Color key) {
  const uint32_t k = ToArgb(key) & 0xFFFFFFu;
  HitMask mask;
  mask.width = image.Width();
  mask.height = image.Height();
  mask.rows.resize(static_cast<size_t>(mask.height));
  for (int y = 0; y < mask.height; ++y) {
    const uint32_t* row = image.Row(y);
    int start = -1;
    // Runs one step past the last pixel so that a run reaching the right edge is stored too. The
    // width test must stay first in `keyed`, as it stops row[x] from being read at that extra
    // step.
    for (int x = 0; x <= mask.width; ++x) {
      const bool keyed = x == mask.width || (row[x] & 0xFFFFFFu) == k;  // the end closes a run
      if (!keyed && start < 0) start = x;
      if (keyed && start >= 0) {
        mask.rows[y].push_back({start, x});
        start = -1;
      }
    }
  }
  return mask;
}

Form::Form(std::string name) : name_(std::move(name)), id_(NextFormId()) {}

Form::~Form() = default;

// ---- Construction

Control& Form::AddControl(ControlKind kind, const std::string& name, const Rect& rect, int index,
                          Control* container) {
  std::unique_ptr<Control> made = MakeControl(kind);
  Control& c = *made;
  c.name_ = name;
  c.index_ = index;
  c.form_ = this;
  c.container_ = container;
  // Taken before the control joins the list, so the first one gets 0 and each later one the count
  // of those before it.
  c.tabIndex_ = static_cast<int>(controls_.size());
  controls_.push_back(std::move(made));
  c.Move(rect.x, rect.y, rect.w, rect.h);
  // Comes after Move, so the box is cleared at the size it was just given.
  if (auto* box = dynamic_cast<PictureBox*>(&c)) box->Cls();
  App::Get().MarkChanged();
  return c;
}

// Works through the table in order, and that order becomes the z-order. A container must stand in
// an earlier entry than the controls inside it, or Ctl throws. Optional properties that are not
// set leave the control's own defaults alone.
void Form::Build(const std::vector<LayoutEntry>& table) {
  for (const LayoutEntry& e : table) {
    Control* container = e.props.container.empty() ? nullptr : &Ctl(e.props.container);
    Control& c = AddControl(e.kind, e.name, e.rect, e.index, container);
    const LayoutProps& p = e.props;
    if (p.font) c.SetFont(*p.font);
    if (p.backColor) c.SetBackColor(*p.backColor);
    if (p.foreColor) c.SetForeColor(*p.foreColor);
    if (p.tabStop) c.SetTabStop(*p.tabStop);
    if (p.tabIndex) c.SetTabIndex(*p.tabIndex);
    if (!p.toolTip.empty()) c.SetToolTipText(p.toolTip);
    if (auto* l = dynamic_cast<Label*>(&c)) {
      l->SetAlignment(p.alignment);
      l->SetBackStyleOpaque(!p.transparent);
      if (p.caption) l->SetCaption(*p.caption);
    } else if (auto* t = dynamic_cast<TextBox*>(&c)) {
      t->SetPasswordChar(p.passwordChar);
      t->SetTransparentBackground(p.transparent);
      t->SetMaxLength(p.maxLength);
      if (p.caption) t->SetText(*p.caption);
    } else if (auto* r = dynamic_cast<RichTextBox*>(&c)) {
      r->SetPasswordChar(p.passwordChar);
      r->SetTransparentBackground(p.transparent);
    } else if (auto* k = dynamic_cast<CheckBox*>(&c)) {
      if (p.caption) k->SetCaption(*p.caption);
      if (p.value) k->SetValue(static_cast<int>(*p.value));
    } else if (auto* b = dynamic_cast<CommandButton*>(&c)) {
      if (p.caption) b->SetCaption(*p.caption);
    } else if (auto* tm = dynamic_cast<Timer*>(&c)) {
      tm->SetInterval(p.interval);
    } else if (auto* box = dynamic_cast<PictureBox*>(&c)) {
      // AddControl cleared the box before it had this back colour, so it is cleared again.
      if (p.backColor) box->Cls();
    }
    c.ApplyLayout(p);
    // Enabled and visible come last, once the other properties are in place; a timer thus has its
    // interval before it is switched on.
    if (p.enabled) c.SetEnabled(*p.enabled);
    if (p.visible) c.SetVisible(*p.visible);
  }
}

// Name and index must both match, and letter case counts. A removed control is no longer in
// controls_, so it is not found even while its object still exists.
Control* Form::FindControl(const std::string& name, int index) const {
  for (const auto& c : controls_)
    if (c->name_ == name && c->index_ == index) return c.get();
  return nullptr;
}

// For callers that need the control to exist: a miss raises Visual Basic's error 340, the one for
// a missing control array element, instead of returning null.
Control& Form::Ctl(const std::string& name, int index) const {
  Control* c = FindControl(name, index);
  if (c == nullptr) throw VbError(340);
  return *c;
}

Control* Form::FindControlById(int id) const {
  for (const auto& c : controls_)
    if (c->id_ == id) return c.get();
  return nullptr;
}

// A copy of the list, back to front, so the caller can add, remove or reorder controls while
// walking it. The pointers stay good for removed controls only until PurgeRemoved frees them.
std::vector<Control*> Form::Controls() const {
  std::vector<Control*> out;
  for (const auto& c : controls_) out.push_back(c.get());
  return out;
}

Control& Form::CloneControl(const Control& source, int index) {
  // Placed just under the source in z-order.
  auto it = std::find_if(controls_.begin(), controls_.end(),
                         [&](const auto& c) { return c.get() == &source; });
  // An index, not the iterator, is kept because AddControl grows the vector. `source` itself stays
  // valid, since the vector holds pointers and the controls do not move in memory.
  const size_t at = static_cast<size_t>(it - controls_.begin());
  Control& c = AddControl(source.kind_, source.name_, source.rect_, index, source.container_);
  // Takes the new control off the end and puts it at the source's old place, which pushes the
  // source one up: A B C with B cloned becomes A B' B C.
  auto made = std::move(controls_.back());
  controls_.pop_back();
  controls_.insert(controls_.begin() + static_cast<std::ptrdiff_t>(at), std::move(made));
  // A copy starts hidden whatever the source shows, as a control array element loaded at run time
  // does in Visual Basic; the caller shows it when it is ready.
  c.visible_ = false;
  c.enabled_ = source.enabled_;
  c.toolTip_ = source.toolTip_;
  c.mousePointer_ = source.mousePointer_;
  c.mouseIcon_ = source.mouseIcon_;
  c.classCursor_ = source.classCursor_;
  c.tabStop_ = source.tabStop_;
  c.font_ = source.font_;
  c.hasFont_ = source.hasFont_;
  c.foreColor_ = source.foreColor_;
  c.backColor_ = source.backColor_;
  c.ignoreOpacity_ = source.ignoreOpacity_;
  if (auto* l = dynamic_cast<Label*>(&c)) {
    // The cast needs no check here or in the branches below, because the copy was made from the
    // source's own kind.
    const auto& s = static_cast<const Label&>(source);
    l->SetAlignment(s.Alignment());
    l->SetBackStyleOpaque(s.BackStyleOpaque());
    l->SetBorderStyle(s.BorderStyle());
    l->SetWordWrap(s.WordWrap());
    l->SetCaption(s.Caption());
    l->SetAutoSize(s.AutoSize());
  } else if (auto* i = dynamic_cast<Image*>(&c)) {
    const auto& s = static_cast<const Image&>(source);
    i->SetStretch(s.Stretch());
    i->SetPicture(s.GetPicture());
    // Sets the source's rectangle once more after the stretch and picture setters, so the copy
    // ends at the source's size whatever those did to it.
    i->Move(s.Left(), s.Top(), s.Width(), s.Height());
  } else if (auto* sh = dynamic_cast<Shape*>(&c)) {
    const auto& s = static_cast<const Shape&>(source);
    sh->SetBorderStyle(s.BorderStyle());
    sh->SetBorderColor(s.BorderColor());
  } else if (auto* k = dynamic_cast<CheckBox*>(&c)) {
    k->SetCaption(static_cast<const CheckBox&>(source).Caption());
  } else if (auto* b = dynamic_cast<CommandButton*>(&c)) {
    b->SetCaption(static_cast<const CommandButton&>(source).Caption());
  } else if (auto* t = dynamic_cast<TextBox*>(&c)) {
    const auto& s = static_cast<const TextBox&>(source);
    t->SetPasswordChar(s.PasswordChar());
    t->SetMaxLength(s.MaxLength());
    t->SetLocked(s.Locked());
    t->SetTransparentBackground(s.TransparentBackground());
  } else if (auto* tm = dynamic_cast<Timer*>(&c)) {
    tm->SetInterval(static_cast<const Timer&>(source).Interval());
  }
  c.CopyFrom(source);
  return c;
}

// Takes the control out of lookup, focus and display at once but keeps the object in removed_, so
// a handler of that very control can remove it and still return into a living object. A control
// that is not on this form is ignored.
void Form::RemoveControl(Control& control) {
  auto it = std::find_if(controls_.begin(), controls_.end(),
                         [&](const auto& c) { return c.get() == &control; });
  if (it == controls_.end()) return;
  App& app = App::Get();
  if (focusedId_ == control.id_) focusedId_ = 0;
  app.impl().ForgetControl(control.id_);
  control.removed_ = true;
  control.visible_ = false;
  removed_.push_back(std::move(*it));
  controls_.erase(it);
  app.MarkChanged();
}

// Frees the removed controls only while nothing holds the form busy, as Unload, Move and
// SetWindowState do around their events. Otherwise they wait for a later call.
void Form::PurgeRemoved() {
  if (busy_ == 0) removed_.clear();
}

// The end of controls_ is the front. Position 0 moves the control there, and any other value sends
// it to the back: B in A B C gives A C B or B A C.
void Form::ZOrderControl(Control& control, int position) {
  auto it = std::find_if(controls_.begin(), controls_.end(),
                         [&](const auto& c) { return c.get() == &control; });
  if (it == controls_.end()) return;
  auto owned = std::move(*it);
  controls_.erase(it);
  if (position == 0)
    controls_.push_back(std::move(owned));
  else
    controls_.insert(controls_.begin(), std::move(owned));
  App::Get().MarkChanged();
}

// ---- Popup menus

MenuItem& Form::AddMenu(const std::string& name, const std::vector<MenuEntry>& items) {
  auto menu = std::make_unique<MenuItem>(name, "");
  for (const MenuEntry& entry : items) menu->Add(entry);
  // The menus are held by pointer, so the reference returned here stays valid when later menus
  // make the vector grow.
  menus_.push_back(std::move(menu));
  return *menus_.back();
}

// Searches each menu and the items in it, in the order they were added, and returns the first
// match; a miss raises error 340 as Ctl does.
MenuItem& Form::Menu(const std::string& name) const {
  for (const auto& m : menus_)
    if (MenuItem* found = m->Find(name)) return *found;
  throw VbError(340);
}

// Does not return until the menu is closed and the chosen item's Click has run. `at` counts from
// the client area, so (5, 10) on a form whose client area starts at (100, 80) opens at (105, 90);
// without it the menu opens at the mouse.
void Form::PopupMenu(MenuItem& menu, std::optional<Point> at) {
  App& app = App::Get();
  Point p = app.MousePosition();
  if (at) {
    const Point o = ClientOrigin();
    p = {o.x + at->x, o.y + at->y};
  }
  Form& shown = Forms::LoadInstance(std::make_unique<MenuForm>(menu, p));
  // The id is kept, not the reference, because the menu form may be gone when the modal loop ends.
  // The lookup below then gives null, and nothing is clicked.
  const int id = shown.Id();
  app.RunModal(shown, this);
  // Closed first; then the chosen item's Click, before the call returns.
  auto* open = dynamic_cast<MenuForm*>(app.impl().FormById(id));
  // Read before Unload, after which the menu form must not be used.
  MenuItem* chosen = open ? open->Chosen() : nullptr;
  if (open) open->Unload();
  if (chosen) chosen->Click.Emit();
}

// ---- Lifecycle

Form* Form::Owner() const {
  // Looked up by id on each call, so an owner that has been unloaded reads as null and not as a
  // stale pointer.
  return App::Get().impl().FormById(ownerId_);
}

// Placement and the Shown notice happen only on the change from hidden to visible; showing a
// visible form again keeps its position and just activates it. A null owner leaves the earlier
// owner in force, and popups never take the activation.
void Form::Show(Form* owner) {
  App& app = App::Get();
  if (!loaded_) return;  // an unloaded object waits for its destruction
  if (owner != nullptr && owner != this) ownerId_ = owner->id_;
  const bool wasVisible = visible_;
  if (!wasVisible) Place(owner);
  visible_ = true;
  app.MarkChanged();
  app.impl().WindowShown(app);
  if (!wasVisible) app.Notice.Emit(*this, FormNotice::Shown);
  if (!IsPopup()) app.ActivateForm(this);
}

// Centres the form in the window or over its owner, falling back to the window when centring on an
// owner that was not given. A 300 x 200 form in an 800 x 600 window lands at (250, 200). Other
// start-up modes keep the position, but it is still clamped.
void Form::Place(Form* owner) {
  App& app = App::Get();
  if (startUp_ == vbStartUpScreen || (startUp_ == vbStartUpOwner && owner == nullptr)) {
    rect_.x = (app.Width() - rect_.w) / 2;
    rect_.y = (app.Height() - rect_.h) / 2;
  } else if (startUp_ == vbStartUpOwner) {
    rect_.x = owner->rect_.x + (owner->rect_.w - rect_.w) / 2;
    rect_.y = owner->rect_.y + (owner->rect_.h - rect_.h) / 2;
  }
  ClampPosition();
}

void Form::ShowModal(Form* owner) {
  App::Get().RunModal(*this, owner);
}

// Hiding a hidden form does nothing, so each Hidden notice matches a real change. visible_ is
// cleared first, so FormHidden and the listeners already see the form as hidden.
void Form::Hide() {
  if (!visible_) return;
  visible_ = false;
  App& app = App::Get();
  app.MarkChanged();
  app.impl().FormHidden(app, *this);
  app.Notice.Emit(*this, FormNotice::Hidden);
}

void Form::SetVisible(bool v) {
  if (v)
    Show(Owner());
  else
    Hide();
}

bool Form::Unload() {
  return UnloadWithReason(vbFormCode);
}

// Returns whether the form is unloaded at the end, not whether this call did it. Either event can
// stop the unload by setting `cancel`, and their handlers may call Unload themselves, which is why
// loaded_ is tested again after each step that runs outside code.
bool Form::UnloadWithReason(int reason) {
  if (!loaded_) return true;
  App& app = App::Get();
  // Held to the end, since handlers may remove controls or unload this form while its members are
  // still in use here.
  BusyGuard busy(*this);
  int cancel = 0;
  QueryUnload.Emit(cancel, reason);
  // A refusal returns false, but a handler that already unloaded the form makes this true.
  if (cancel != 0 || !loaded_) return !loaded_;
  Unloading.Emit(cancel);
  if (cancel != 0 || !loaded_) return !loaded_;
  // From here on SetFocus returns quietly instead of raising an error, as handlers run by the
  // steps below may still call it.
  unloading_ = true;
  for (Form* owned : app.impl().OwnedBy(id_)) owned->UnloadWithReason(vbFormOwner);
  // Unloading the owned forms runs their handlers, and one of those may have finished this form's
  // unload already.
  if (!loaded_) return true;
  const bool wasVisible = visible_;
  visible_ = false;
  StopTimers();
  if (wasVisible) app.impl().FormHidden(app, *this);
  app.impl().Unregister(*this);
  app.MarkChanged();
  // The listeners get the form itself although it is no longer registered, so the object has to
  // outlive Unregister.
  app.Notice.Emit(*this, FormNotice::Unloaded);
  return true;
}

void Form::StopTimers() {
  // The qualified call runs the base class's setter directly and passes by any version Timer has
  // of its own.
  for (const auto& c : controls_)
    if (auto* t = dynamic_cast<Timer*>(c.get())) t->Control::SetEnabled(false);
}

// ---- Geometry

void Form::Move(int left, int top, int width, int height) {
  const Rect before = rect_;
  rect_.x = left;
  rect_.y = top;
  // A negative width or height means "keep the present one", so a plain move can leave the size
  // alone.
  if (width >= 0) rect_.w = width;
  if (height >= 0) rect_.h = height;
  ClampPosition();
  // Compared after clamping: moving an ordinary form from y = 0 to -20 ends at 0 again and counts
  // as no change. Resize is raised only when the size differs, not for a move.
  if (rect_ == before) return;
  App::Get().MarkChanged();
  if (rect_.w != before.w || rect_.h != before.h) {
    BusyGuard busy(*this);
    Resize.Emit();
  }
}

// At least 32 pixels of the form, its top 16 rows included, stay in the window; the form that
// fills the window never leaves it.
void Form::ClampPosition() {
  const App& app = App::Get();
  const int W = app.Width(), H = app.Height();
  if (fillsWindow_) {
    // In an 800 pixel window a form 1000 wide may have x from -200 to 0, and one 800 wide only 0.
    // The min and max keep the lower bound from passing the upper, which std::clamp requires.
    rect_.x = std::clamp(rect_.x, std::min(0, W - rect_.w), std::max(0, W - rect_.w));
    rect_.y = std::clamp(rect_.y, std::min(0, H - rect_.h), std::max(0, H - rect_.h));
    return;
  }
  // A form 200 wide in an 800 pixel window may have x from -168 to 768. y never goes below 0, so
  // the caption cannot slip off above the window.
  rect_.x = std::clamp(rect_.x, std::min(0, 32 - rect_.w), std::max(0, W - 32));
  rect_.y = std::clamp(rect_.y, 0, std::max(0, H - 16));
}

static int CaptionOf(int style) {
  switch (style) {
    case vbFixedSingle:
    case vbFixedDialog:
      return kCaptionHeight;
    case vbFixedToolWindow:
      return kToolCaptionHeight;
    default:
      return 0;
  }
}

// The width inside the frame, with a border taken off each side. It stops at 0 for a form narrower
// than its borders, since the background is sized from it.
int Form::ScaleWidth() const {
  return borderStyle_ == vbBSNone ? rect_.w : std::max(0, rect_.w - 2 * kFrameBorder);
}
int Form::ScaleHeight() const {
  return borderStyle_ == vbBSNone
             ? rect_.h
             : std::max(0, rect_.h - 2 * kFrameBorder - CaptionOf(borderStyle_));
}
// Has to agree with ScaleWidth and ScaleHeight: one border on the left, one border and the caption
// on top. HitsAt and PopupMenu convert between window and client positions with it.
Point Form::ClientOrigin() const {
  if (borderStyle_ == vbBSNone) return {rect_.x, rect_.y};
  return {rect_.x + kFrameBorder, rect_.y + kFrameBorder + CaptionOf(borderStyle_)};
}
int Form::CaptionHeight() const {
  return CaptionOf(borderStyle_);
}

void Form::SetBorderStyle(int style) {
  borderStyle_ = style;
  // The outer rectangle stays, so a new border changes the client area and the background must be
  // made again at that size.
  RebuildBackground();
}

void Form::SetFocus() {
  if (unloading_) return;  // a Deactivate handler of a form on its way out
  // Visual Basic's error 5, invalid procedure call, as there for focusing a hidden or disabled
  // form.
  if (!visible_ || !enabled_) throw VbError(5);
  App::Get().RequestFocus(*this, nullptr);
}

void Form::ZOrder(int position) {
  App::Get().impl().ZOrderForm(*this, position);
}

void Form::Refresh() {
  App::Get().Present();
}

void Form::SetWindowState(int state) {
  if (state == windowState_) return;
  windowState_ = state;
  // Only the form that fills the window carries its state over to the real window; for other forms
  // the state is stored and Resize raised, with the rectangle unchanged.
  if (fillsWindow_) App::Get().SetWindowMinimized(state == vbMinimized);
  BusyGuard busy(*this);
  Resize.Emit();
}

// ---- Look

void Form::SetBackColor(ColorRef c) {
  backColor_ = c;
  RebuildBackground();
}
void Form::SetCaption(const std::string& c) {
  const bool changed = c != caption_;
  caption_ = c;
  App& app = App::Get();
  // The window has one title, so only the main form's caption reaches it, and only when the text
  // changed.
  if (changed && app.MainForm() == this) app.SetWindowTitle(c);
  app.MarkChanged();
}
void Form::SetPicture(const Picture& picture) {
  picture_ = picture;
  RebuildBackground();
}
void Form::SetTransparentKey(std::optional<Color> key) {
  key_ = key;
  RebuildBackground();
}
// The mask is in client coordinates, as HitsAt reads it. It lasts until a rebuild with a
// transparent key computes another.
void Form::SetHitMask(std::optional<HitMask> mask) {
  EnsureBackground();  // a rebuild still pending would replace this mask
  mask_ = std::move(mask);
  App::Get().MarkChanged();
}
void Form::SetOpacity(int alpha) {
  opacity_ = std::clamp(alpha, 0, 255);
  App::Get().MarkChanged();
}

// The back colour, then the picture (icons blended over it); with a key, the key's pixels
// become transparent and the hit mask holds the others.
void Form::RebuildBackground() {
  // Only marks the background as stale; EnsureBackground does the work when it is next needed, so
  // several setters in a row cost one rebuild.
  backgroundStale_ = true;
  App::Get().MarkChanged();
}

// Const because it only fills caches that follow from the form's properties. Code that reads
// background_ or mask_ has to call it first, as HitsAt does.
void Form::EnsureBackground() const {
  if (!backgroundStale_) return;
  backgroundStale_ = false;
  const int w = ScaleWidth(), h = ScaleHeight();
  const uint32_t back = ToArgb(FromColorLong(backColor_));
  background_.assign(static_cast<size_t>(std::max(0, w)) * std::max(0, h), back);
  if (!picture_.Empty()) {
    const Rgba32Image& img = picture_.Image();
    // The picture sits at the top left, unscaled. What reaches past the client area is cut off,
    // and what it does not cover keeps the back colour.
    const int cols = std::min(w, img.Width());
    for (int y = 0; y < std::min(h, img.Height()); ++y) {
      const uint32_t* row = img.Row(y);
      uint32_t* out = background_.data() + static_cast<size_t>(y) * w;
      for (int x = 0; x < cols; ++x) {
        const uint32_t s = row[x];
        const uint32_t a = s >> 24;
        uint32_t& d = out[x];
        // Opaque and transparent pixels, most of a skin, mix to themselves and the back.
        if (a == 255) {
          d = s;
          continue;
        }
        if (a == 0) {
          d |= 0xFF000000u;
          continue;
        }
        // Weighs one channel by alpha; the 127 rounds to nearest. A source of 100 at alpha 2 over
        // 0 gives (200 + 127) / 255 = 1, where plain division gives 0. The weights add up to 255,
        // so the result never exceeds 255 or spills into the next channel.
        auto mix = [&](int shift) {
          return ((((s >> shift) & 255) * a + ((d >> shift) & 255) * (255 - a) + 127) / 255)
                 << shift;
        };
        d = 0xFF000000u | mix(16) | mix(8) | mix(0);
      }
    }
  }
  if (key_ && w > 0 && h > 0) {
    Rgba32Image image(w, h);
    image.MutablePixels() = background_;
    // Must come before the loop below: once zeroed, keyed pixels would no longer match a key such
    // as magenta and would count as solid.
    mask_ = HitMask::FromImage(image, *key_);
    const uint32_t key = ToArgb(*key_);
    for (uint32_t& p : background_)
      if (p == key) p = 0;
  } else if (key_) {
    // With no client area there is nothing to scan, so the mask gets only empty rows and no point
    // hits it.
    mask_ = HitMask{w, h, std::vector<std::vector<std::pair<int, int>>>(std::max(0, h))};
  }
  // Goes up once per rebuild, so a stored number that differs means the pixels were made again.
  ++backgroundVersion_;
}

// Takes window coordinates and decides whether the form or what lies behind it gets the mouse.
// Without a mask the whole rectangle counts. With one, a keyed pixel still hits when a visible
// control placed directly on the form covers it; timers do not count.
bool Form::HitsAt(int x, int y) const {
  if (!rect_.Contains(x, y)) return false;
  EnsureBackground();
  if (!mask_) return true;
  const Point o = ClientOrigin();
  if (x < o.x || y < o.y) return true;  // the frame
  if (mask_->Contains(x - o.x, y - o.y)) return true;
  // Controls are hit normally over keyed pixels.
  for (const auto& c : controls_)
    if (c->Container() == nullptr && c->Kind() != ControlKind::Timer && c->Visible() &&
        c->WindowRect().Contains(x, y))
      return true;
  return false;
}

// ---- Focus memory

Control* Form::FocusedControl() const {
  // Focus is kept as an id, so a control removed meanwhile reads as no focus and not as a dangling
  // pointer.
  return FindControlById(focusedId_);
}
void Form::RememberFocus(Control* c) {
  focusedId_ = c ? c->Id() : 0;
}

// ---- Dragging

void Form::BeginSystemMove() {
  App& app = App::Get();
  // Capture is released even when no move follows, so a control that was pressed does not go on
  // receiving the mouse. The form that fills the window is never dragged.
  app.impl().ReleaseCapture();
  if (!fillsWindow_) app.impl().StartMove(*this, app.MousePosition());
}

// ---- Registry

Form* Forms::FindByType(std::type_index type) {
  return App::Get().impl().FindByType(type);
}

// Registers the form under its type, the key FindByType looks up. LoadInstance registers without
// one, which suits forms such as popup menus that are reached by id.
Form& Forms::LoadNew(std::type_index type, std::unique_ptr<Form> form) {
  return App::Get().impl().Register(std::move(form), type);
}

Form& Forms::LoadInstance(std::unique_ptr<Form> form) {
  return App::Get().impl().Register(std::move(form), std::nullopt);
}

std::vector<Form*> Forms::Loaded() {
  return App::Get().impl().ZOrdered();
}

void Forms::UnloadAllBut(const std::vector<std::type_index>& keep) {
  App& app = App::Get();
  std::vector<Form*> forms = app.impl().ZOrdered();
  // Ids are gathered before anything is unloaded, because unloading one form also unloads those it
  // owns and would leave pointers in `forms` dangling. Each id is looked up again in the second
  // loop, and those already gone are skipped.
  std::vector<int> ids;
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    if (std::find(keep.begin(), keep.end(), app.impl().TypeOf((*it)->Id())) != keep.end()) continue;
    ids.push_back((*it)->Id());
  }
  for (int id : ids) {
    Form* f = app.impl().FormById(id);
    if (f == nullptr) continue;
    try {
      // The result is not looked at: a form whose handler cancels stays loaded, and the loop goes
      // on to the next.
      f->UnloadWithReason(vbFormCode);
    } catch (...) {  // a failing form must not keep the others loaded
    }
  }
}

}  // namespace ui
