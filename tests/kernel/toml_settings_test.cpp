// The TOML settings document: tables made or not, typed reads with defaults, refused text, and
// what survives a parse and format, checked with Python's tomllib.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/TomlDoc.h"
#include "tests/kernel/KernelHarness.h"
#include "tests/support/Seams.h"

namespace {

using aveloth::Ref;

// Fills settings documents by parsing or through table calls, then reads them back with typed
// getters or as formatted text. Formatted text is compared through PythonView, which turns it into
// sorted JSON, so key order, spacing and comments do not count. Parse, GetInt and GetBool expect
// S_OK throughout, because malformed text shows as false and an unusable value as the default.
// Running these tests needs a python3 that has tomllib.
Ref<ITomlSettingsDoc> NewDoc() {
  return Ref<ITomlSettingsDoc>::Adopt(aveloth::MakeObject<aveloth::TomlSettingsDocObject>());
}

bool Parse(ITomlSettingsDoc* doc, const std::string& text) {
  bool ok = false;
  EXPECT_EQ(doc->Parse(text.data(), static_cast<uint32_t>(text.size()), &ok), S_OK);
  return ok;
}

std::string Text(ITomlSettingsDoc* doc) {
  const char* text = nullptr;
  uint32_t length = 0;
  EXPECT_EQ(doc->ToText(&text, &length), S_OK);
  return std::string(text, length);
}

// The status is not checked, since tests also ask for tables they must not get; those come back as
// an empty Ref.
Ref<ITomlSettingsTable> Table(ITomlSettingsDoc* doc, const std::string& name, bool create) {
  ITomlSettingsTable* table = nullptr;
  doc->Table(name.data(), static_cast<uint32_t>(name.size()), create, &table);
  return Ref<ITomlSettingsTable>::Adopt(table);
}

int32_t GetInt(ITomlSettingsTable* t, const std::string& key, int32_t def) {
  int32_t v = 0;
  EXPECT_EQ(t->GetInt(key.data(), static_cast<uint32_t>(key.size()), def, &v), S_OK);
  return v;
}

bool GetBool(ITomlSettingsTable* t, const std::string& key, bool def) {
  // Starts as the opposite of the default, so a getter that wrote nothing would not pass for one
  // that gave the default.
  bool v = !def;
  EXPECT_EQ(t->GetBool(key.data(), static_cast<uint32_t>(key.size()), def, &v), S_OK);
  return v;
}

// The document as Python's tomllib reads it, printed as sorted JSON.
std::string PythonView(const std::string& toml) {
  testsupport::TempClientFolder folder;
  folder.WriteFile("doc.toml", toml);
  // default=str is there for dates, which JSON cannot hold, and end="" keeps a newline out of the
  // result. The folder lives until the return, so the file is still there while Python reads it.
  return testsupport::RunCommand(
      "python3 -c 'import sys, json, tomllib; "
      "print(json.dumps(tomllib.load(open(sys.argv[1], \"rb\")), sort_keys=True, default=str), "
      "end=\"\")' " +
      folder.Abs("doc.toml"));
}

TEST(TomlSettings, MakesATableOnlyWhenAskedAndOnlyOverNothing) {
  Ref<ITomlSettingsDoc> doc = NewDoc();
  Ref<ITomlSettingsTable> audio = Table(doc.get(), "Audio", true);
  ASSERT_TRUE(audio);
  EXPECT_FALSE(Table(doc.get(), "X", false));
  // The failed lookup of X added nothing to the document.
  EXPECT_EQ(PythonView(Text(doc.get())), R"({"Audio": {}})");

  ASSERT_TRUE(Parse(doc.get(), "Volume = 3\n[Video]\nFull = true\n"));
  EXPECT_FALSE(Table(doc.get(), "Volume", true));  // a value, not a table
  EXPECT_FALSE(Table(doc.get(), "Volume", false));
  Ref<ITomlSettingsTable> video = Table(doc.get(), "video", false);
  EXPECT_FALSE(video);  // names keep their case
  video = Table(doc.get(), "Video", false);
  ASSERT_TRUE(video);
  EXPECT_TRUE(GetBool(video.get(), "Full", false));
}

TEST(TomlSettings, TypedReadsGiveTheDefaultForAnythingElse) {
  Ref<ITomlSettingsDoc> doc = NewDoc();
  ASSERT_TRUE(Parse(doc.get(),
                    "[Audio]\n"
                    "Music = 80\n"
                    "Low = -2147483648\n"
                    "High = 2147483647\n"
                    "TooHigh = 2147483648\n"
                    "TooLow = -2147483649\n"
                    "Text = \"12\"\n"
                    "Float = 3.0\n"
                    "On = true\n"
                    "Off = false\n"
                    "Number = 1\n"));
  Ref<ITomlSettingsTable> t = Table(doc.get(), "Audio", false);
  ASSERT_TRUE(t);
  EXPECT_EQ(GetInt(t.get(), "Music", -1), 80);
  // Written as a subtraction because 2147483648 does not fit an int, so the plain literal would
  // have a wider type.
  EXPECT_EQ(GetInt(t.get(), "Low", -1), -2147483647 - 1);
  EXPECT_EQ(GetInt(t.get(), "High", -1), 2147483647);
  // One past the int32 range is still valid TOML, so the parse succeeds and only the typed read
  // falls back.
  EXPECT_EQ(GetInt(t.get(), "TooHigh", -1), -1);
  EXPECT_EQ(GetInt(t.get(), "TooLow", -1), -1);
  // Nothing is converted: the text "12", the whole float 3.0 and true all give the default.
  EXPECT_EQ(GetInt(t.get(), "Text", -1), -1);
  EXPECT_EQ(GetInt(t.get(), "Float", -1), -1);
  EXPECT_EQ(GetInt(t.get(), "On", -1), -1);
  EXPECT_EQ(GetInt(t.get(), "Missing", 42), 42);
  // Each default is the opposite of the stored value, so the result can only come from the
  // document.
  EXPECT_TRUE(GetBool(t.get(), "On", false));
  EXPECT_FALSE(GetBool(t.get(), "Off", true));
  EXPECT_TRUE(GetBool(t.get(), "Number", true));  // 1 is not a boolean
  EXPECT_FALSE(GetBool(t.get(), "Missing", false));
}

TEST(TomlSettings, MalformedTextIsRefusedAndLeavesTheDocumentEmpty) {
  Ref<ITomlSettingsDoc> doc = NewDoc();
  ASSERT_TRUE(Parse(doc.get(), "[Audio]\nMusic = 80\n"));
  Ref<ITomlSettingsTable> t = Table(doc.get(), "Audio", false);
  // An unclosed table header, a doubled equals sign, a repeated key, and a byte that cannot occur
  // in UTF-8.
  const std::vector<std::string> refused = {"[Audio\nMusic = 1\n", "Music = = 1\n",
                                            "a = 1\na = 2\n", "k = \"\xFF\"\n"};
  for (const std::string& bad : refused) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(Parse(doc.get(), bad));
    EXPECT_EQ(Text(doc.get()), "");
    EXPECT_FALSE(Table(doc.get(), "Audio", false));
    EXPECT_EQ(GetInt(t.get(), "Music", 5), 5);  // an older table object sees the empty document
  }
}

TEST(TomlSettings, ParseAndFormatKeepEveryOtherTableAndKey) {
  const std::string original =
      "# the user's own notes\n"
      "Top = \"kept\"\n"
      "[Audio]\n"
      "Music = 80\n"
      "Effects = 60\n"
      "Unknown = [1, 2, 3]\n"
      "[Audio.Extra]\n"
      "Deep = { a = 1, b = \"x\" }\n"
      "[Other]\n"
      "When = 1979-05-27T07:32:00Z\n"
      "Ratio = 0.5\n";
  Ref<ITomlSettingsDoc> doc = NewDoc();
  ASSERT_TRUE(Parse(doc.get(), original));
  Ref<ITomlSettingsTable> audio = Table(doc.get(), "Audio", false);
  ASSERT_TRUE(audio);
  EXPECT_EQ(audio->SetInt("Music", 5, 95), S_OK);
  // A new key has to be written before the [Audio.Extra] header, or it would parse as part of that
  // table.
  EXPECT_EQ(audio->SetBool("Muted", 5, true), S_OK);
  Ref<ITomlSettingsTable> added = Table(doc.get(), "Keys", true);
  EXPECT_EQ(added->SetInt("Jump", 4, -7), S_OK);
  EXPECT_EQ(added->SetInt("Jump", 4, 8), S_OK);  // replaces

  const std::string expected = PythonView(
      "Top = \"kept\"\n"
      "[Audio]\n"
      "Music = 95\n"
      "Effects = 60\n"
      "Unknown = [1, 2, 3]\n"
      "Muted = true\n"
      "[Audio.Extra]\n"
      "Deep = { a = 1, b = \"x\" }\n"
      "[Other]\n"
      "When = 1979-05-27T07:32:00Z\n"
      "Ratio = 0.5\n"
      "[Keys]\n"
      "Jump = 8\n");
  // If Python failed to run, both views could be empty and compare equal, so this stops the test
  // first.
  ASSERT_NE(expected, "");
  EXPECT_EQ(PythonView(Text(doc.get())), expected);

  // The formatted text parses back to the same document.
  Ref<ITomlSettingsDoc> again = NewDoc();
  ASSERT_TRUE(Parse(again.get(), Text(doc.get())));
  EXPECT_EQ(PythonView(Text(again.get())), expected);
}

TEST(TomlSettings, NamesAndKeysAreWindows1252) {
  Ref<ITomlSettingsDoc> doc = NewDoc();
  Ref<ITomlSettingsTable> t = Table(doc.get(), "Opci\xF3n", true);  // "Opción"
  ASSERT_TRUE(t);
  EXPECT_EQ(t->SetInt("A\xF1o", 3, 2024), S_OK);  // "Año"
  // TOML text is UTF-8, so the single byte F3 must have been converted for tomllib to read it as
  // U+00F3. json.dumps prints it as an ASCII escape, whose backslash is doubled in the literal.
  EXPECT_EQ(PythonView(Text(doc.get())), "{\"Opci\\u00f3n\": {\"A\\u00f1o\": 2024}}");
  // Reading uses the same single-byte spelling as writing, so the conversion applies to lookups
  // too.
  EXPECT_EQ(GetInt(t.get(), "A\xF1o", 0), 2024);
}

}  // namespace
