// The open-file dialog: listing, filters, folder moves and the "Abrir" rules.
#include "platform/ui/FileDialog.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Vb.h"
#include "platform/ui/App.h"
#include "platform/ui/AppImpl.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/VirtualKeys.h"

namespace fs = std::filesystem;

namespace ui {

namespace {

// Only spaces and tabs are cut; a text of nothing else gives "", which ParseFileFilter then drops.
std::string TrimBlanks(const std::string& text) {
  const size_t a = text.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  return text.substr(a, text.find_last_not_of(" \t") - a + 1);
}

// Empty parts are kept, so positions stay reliable for the pairing in ParseFileFilter: "a||b"
// gives three parts, and "" gives one empty part.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (const char c : text) {
    if (c == separator)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// Opening the folder is the test itself, so a missing path, a plain file and a folder without read
// permission all give false.
bool Readable(const std::string& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  return !ec;
}

// The folder without "." and ".." parts and without a trailing "/" (except the root).
std::string Normal(const std::string& path) {
  // Purely textual, with no look at the disk: "/a/b/.." becomes "/a/", and the loop below takes
  // off the slash to leave "/a".
  std::string out = fs::path(path).lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out.empty() ? "/" : out;
}

std::string Join(const std::string& folder, const std::string& name) {
  // An absolute name replaces the folder, so a full path typed into the name box works from
  // anywhere.
  if (!name.empty() && name.front() == '/') return name;
  return folder == "/" ? "/" + name : folder + "/" + name;
}

}  // namespace

std::vector<FileFilter> ParseFileFilter(const std::string& filter) {
  std::vector<FileFilter> out;
  if (filter.empty()) return out;
  const std::vector<std::string> parts = SplitAt(filter, '|');
  // Parts are taken two at a time; a last description without a partner is dropped, so "A|*.txt|B"
  // gives only the pair for A.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    FileFilter f{parts[i], {}};
    for (const std::string& p : SplitAt(parts[i + 1], ';'))
      if (std::string t = TrimBlanks(p); !t.empty()) f.patterns.push_back(t);
    if (!f.patterns.empty()) out.push_back(std::move(f));
  }
  return out;
}

bool MatchesFilePattern(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*" || pattern == "*") return true;
  // Wildcard matching with one backtrack point for the last "*".
  size_t p = 0, n = 0, star = std::string::npos, mark = 0;
  auto same = [](char a, char b) {
    return cp1252::ToLower(static_cast<uint8_t>(a)) == cp1252::ToLower(static_cast<uint8_t>(b));
  };
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string::npos) {
      // On a mismatch the last "*" takes one more character and matching resumes just after it.
      // With "*ab" and "aab", "a" matches, "b" fails against the second "a", mark moves to 1, and
      // "ab" then matches the rest.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Pattern characters still left over mean the name was too short: "a?" does not match "a".
  return p == pattern.size();
}

std::string DisplayFileName(const std::string& raw) {
  std::string out;
  const size_t size = raw.size();
  for (size_t i = 0; i < size;) {
    const auto lead = static_cast<uint8_t>(raw[i]);
    if (lead < 0x80) {
      out += raw[i++];
      continue;
    }
    // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start a
    // character, such as a stray continuation byte.
    const size_t len = (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    bool valid = len != 0 && i + len <= size;
    // The shifted mask keeps the lead byte's payload bits: for C3 A9 the length is 2, the mask
    // 0x1F leaves 3, and the next byte's 0x29 makes it 0xE9.
    uint32_t cp = valid ? lead & (0x7Fu >> len) : 0;
    for (size_t k = 1; valid && k < len; ++k) {
      const auto b = static_cast<uint8_t>(raw[i + k]);
      valid = (b & 0xC0) == 0x80;
      cp = (cp << 6) | (b & 0x3Fu);
    }
    // The smallest value each length may encode. It rejects overlong forms: C0 AF would decode to
    // 0x2F, below 0x80. Surrogates and values past 0x10FFFF are refused as well.
    const uint32_t least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    valid = valid && cp >= least && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    if (!valid) {
      out += '?';
      ++i;
      continue;
    }
    const std::string one = cp1252::FromUtf8(std::string_view(raw).substr(i, len));
    out += one.size() == 1 ? one : "?";
    i += len;
  }
  return out;
}

namespace {

// Accept is the one place that sets result_; Cancel and Esc merely hide the form, leaving it
// empty. Hiding ends the modal run, after which Open reads the result.
class FileDialogForm final : public Form {
 public:
  FileDialogForm(const std::string& folder, const std::string& filter, bool mustExist,
                 const std::string& title)
      : Form("ui.filedialog"), filters_(ParseFileFilter(filter)), mustExist_(mustExist) {
    SetBorderStyle(vbFixedDialog);
    SetControlBox(true);
    SetCaption(title);
    SetStartUpPosition(vbStartUpScreen);
    SetKeyPreview(true);
    Move(0, 0, 426, 300);
    using K = ControlKind;
    using P = LayoutProps;
    Build({
        {"lblIn", K::Label, -1, {8, 8, 64, 16}, P().Caption("Buscar en:")},
        {"lblPath", K::Label, -1, {76, 8, 336, 16}, {}},
        {"lstFiles", K::ListBox, -1, {8, 28, 404, 180}, {}},
        {"lblName", K::Label, -1, {8, 218, 64, 16}, P().Caption("Nombre:")},
        {"txtName", K::TextBox, -1, {76, 216, 240, 20}, {}},
        {"lblType", K::Label, -1, {8, 246, 64, 16}, P().Caption("Tipo:")},
        {"cboType", K::ComboBox, -1, {76, 244, 240, 21}, P().Style(vbComboDropdownList)},
        {"cmdOpen", K::CommandButton, -1, {332, 215, 80, 24}, P().Caption("Abrir")},
        {"cmdCancel", K::CommandButton, -1, {332, 244, 80, 24}, P().Caption("Cancelar")},
    });
    auto& types = Ctl<ComboBox>("cboType");
    for (const FileFilter& f : filters_) types.AddItem(f.description);
    // Chosen before the Click handler is connected, so no listing can start while folder_ is still
    // unset; the constructor's last line makes the first one.
    if (!filters_.empty()) types.SetListIndex(0);
    types.Click.On([this] { Refresh(); });
    auto& list = Ctl<ListBox>("lstFiles");
    list.Click.On([this] { RowChosen(); });
    list.DblClick.On([this] { RowOpened(); });
    Ctl("cmdOpen").Click.On([this] { Accept(); });
    Ctl("cmdCancel").Click.On([this] { Hide(); });
    KeyDown.On([this](int& key, int) { Key(key); });
    RememberFocus(&Ctl("txtName"));
    folder_ = Normal(folder);
    Refresh();
  }
  const std::optional<std::string>& result() const { return result_; }

 private:
  // The shown name can lose characters and, for folders, gains a "/", so paths are built from raw.
  struct Row {
    std::string raw;    // the name on disk
    std::string shown;  // as listed
    bool folder = false;
  };

  TextBox& NameBox() { return Ctl<TextBox>("txtName"); }

  // Fills rows_ and the list box in the same order, one entry each; Selected depends on that to
  // turn a list index into a row.
  void Refresh() {
    rows_.clear();
    if (folder_ != "/") rows_.push_back({"..", "..", true});
    std::vector<Row> folders, files;
    const int type = Ctl<ComboBox>("cboType").ListIndex();
    // No type chosen, or no filters at all, means that files of every name are listed.
    const FileFilter* filter =
        type >= 0 && type < static_cast<int>(filters_.size()) ? &filters_[type] : nullptr;
    std::error_code ec;
    // The error_code forms do not throw: a read error midway ends the loop and keeps the entries
    // found so far.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string raw = it->path().filename().string();
      if (raw.empty() || raw.front() == '.') continue;
      // Separate from ec, so an entry whose status fails, such as a broken link, does not stop the
      // listing; it is treated as a file.
      std::error_code sec;
      const bool isFolder = fs::is_directory(it->status(sec));  // links to folders too
      const std::string shown = DisplayFileName(raw);
      if (isFolder) {
        folders.push_back({raw, shown, true});
      } else if (filter == nullptr ||
                 std::any_of(filter->patterns.begin(), filter->patterns.end(),
                             [&](const std::string& p) { return MatchesFilePattern(p, shown); })) {
        files.push_back({raw, shown, false});
      }
    }
    auto order = [](const Row& a, const Row& b) {
      const int c = vb::StrComp(a.shown, b.shown, vb::Compare::Text);
      // Names that compare equal as text are ordered by their bytes, which keeps the order the
      // same at each refresh.
      return c != 0 ? c < 0 : a.raw < b.raw;
    };
    std::sort(folders.begin(), folders.end(), order);
    std::sort(files.begin(), files.end(), order);
    // The "/" is added after sorting, so the bare names are what is compared.
    for (Row& r : folders) r.shown += "/", rows_.push_back(std::move(r));
    for (Row& r : files) rows_.push_back(std::move(r));
    auto& list = Ctl<ListBox>("lstFiles");
    list.Clear();
    for (const Row& r : rows_) list.AddItem(r.shown);
    ShowFolder();
  }

  // The folder, its start replaced by "..." until it fits the label.
  void ShowFolder() {
    auto& label = Ctl<Label>("lblPath");
    const std::string shown = DisplayFileName(folder_);
    std::string text = shown;
    // Each pass cuts one more character from the full text: "/srv/data" becomes "...srv/data",
    // then "...rv/data". The text is Windows-1252, so no cut splits a character. 336 is the width
    // of lblPath; at least the last character stays, even if too wide.
    for (size_t cut = 1; cut < shown.size() && TextMetrics::TextWidth(label.Font(), text) > 336;
         ++cut)
      text = "..." + shown.substr(cut);
    label.SetCaption(text);
  }

  // False, with a beep, for a folder that cannot be read.
  bool Enter(const std::string& path) {
    const std::string target = Normal(path);
    if (!Readable(target)) {
      Beep();
      return false;
    }
    // Changed only after the folder proved readable, so a refusal leaves the folder and its list
    // as they were.
    folder_ = target;
    Refresh();
    return true;
  }

  // The pointer goes into rows_ and dies at the next Refresh; callers must finish with it before
  // Enter replaces the rows.
  const Row* Selected() {
    const int i = Ctl<ListBox>("lstFiles").ListIndex();
    return i >= 0 && i < static_cast<int>(rows_.size()) ? &rows_[i] : nullptr;
  }

  void RowChosen() {
    const Row* row = Selected();
    if (row == nullptr || row->folder) return;
    // Both forms are remembered so that Accept can turn the text shown in the name box back into
    // the bytes on disk.
    chosenShown_ = row->shown;
    chosenRaw_ = row->raw;
    NameBox().SetText(row->shown);
  }

  void RowOpened() {
    const Row* row = Selected();
    if (row == nullptr) return;
    if (row->folder) {
      Enter(Join(folder_, row->raw));
      return;
    }
    // Accept reads the name box and not the row, so it relies on RowChosen having put the file's
    // name there.
    Accept();
  }

  void Key(int& key) {
    if (Ctl<ComboBox>("cboType").Dropped()) return;  // the list's own Enter and Esc
    if (key == vbKeyEscape) {
      key = 0;
      Hide();
    } else if (key == vbKeyReturn) {
      key = 0;
      const Row* row = Selected();
      // A selected folder is entered only while the list has the focus; from the name box, Enter
      // acts on the typed name even if a folder row is still selected.
      if (App::Get().Focused() == &Ctl("lstFiles") && row != nullptr && row->folder)
        Enter(Join(folder_, row->raw));
      else
        Accept();
    }
  }

  // "Abrir".
  void Accept() {
    const std::string typed = NameBox().Text();
    if (typed.empty()) return;
    // A name taken from a row keeps its bytes on disk; a typed one is Windows-1252.
    const std::string name =
        !chosenShown_.empty() && typed == chosenShown_ ? chosenRaw_ : cp1252::ToUtf8(typed);
    const std::string path = Join(folder_, name);
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (!ec && fs::is_directory(st)) {
      // The name is cleared only when the folder was entered; after a refusal it stays for
      // correction.
      if (Enter(path)) NameBox().SetText("");
      return;
    }
    // A path whose status cannot be read counts as missing. Without mustExist it is accepted all
    // the same, which lets the caller receive a new name.
    if ((ec || !fs::exists(st)) && mustExist_) {
      MsgBox("El archivo no existe.", vbExclamation, "Abrir");
      return;
    }
    // Kept as joined, not normalized: "../x" typed in "/a/b" gives "/a/b/../x".
    result_ = path;
    Hide();
  }

  std::string folder_;
  std::vector<FileFilter> filters_;
  bool mustExist_;
  std::vector<Row> rows_;
  std::string chosenShown_, chosenRaw_;
  std::optional<std::string> result_;
};

}  // namespace

std::optional<std::string> FileDialog::Open(const std::string& folder, const std::string& filter,
                                            bool mustExist, const std::string& title) {
  // A script answers before the disk or the App is touched.
  if (DialogScript* script = DialogScript::Active()) return script->AnswerFile(folder, title);
  std::string start = folder;
  if (!Readable(start)) {
    std::error_code ec;
    start = fs::current_path(ec).string();
    if (ec || !Readable(start)) start = "/";
  }
  App& app = App::Get();
  Form* owner = app.ActiveForm();
  auto& dialog = static_cast<FileDialogForm&>(
      Forms::LoadInstance(std::make_unique<FileDialogForm>(start, filter, mustExist, title)));
  BusyGuard busy(dialog);  // alive until the answer is read
  // Unloads the form on every way out, an exception from ShowModal included. It is declared after
  // busy and so runs before busy is released; the returned optional has been copied out of the
  // form by then.
  struct Unload {
    FileDialogForm& d;
    ~Unload() { d.UnloadWithReason(vbFormCode); }
  } unload{dialog};
  dialog.ShowModal(owner);
  return dialog.result();
}

}  // namespace ui
