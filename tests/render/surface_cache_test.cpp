// The texture cache: buckets, lookups, the missing and broken numbers, budget and eviction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/engine/clsSurfaceManager.h"
#include "tests/render/RenderFixture.h"

namespace {

using gfx::Call;
using rendertest::SolidBmp;
using testsupport::ArchiveWriter;

// Loads textures by number from a graphics archive written for each test and checks what the cache
// keeps, reports and throws out. Lookups go through the shared SurfaceManager, while the recording
// device lists each texture created or destroyed, so the tests can tell a cached answer from a
// fresh load. Failed lookups are remembered as well, which the tests prove by asking again.
// Eviction depends on the millisecond in which a texture was last used, so those tests move a fake
// clock by hand.
constexpr char kCritical[] =
    "Ha ocurrido un error critico para el funcionamiento del juego, por favor informa a los "
    "administradores sobre el error, enviando el archivo errores.log de la carpeta del juego.";

class TextureCache : public rendertest::RecordingEngine {
 protected:
  // Each entry serves one path: 5 and 342 share a bucket but differ in size, 7 exists only as a
  // PNG, and 9 is found but cannot be decoded. The recorded calls are cleared last so that texture
  // counts start from zero.
  void SetUp() override {
    ArchiveWriter w;
    w.Add("5.bmp", SolidBmp(4, 4, 0xFFFF0000))
        .Add("342.bmp", SolidBmp(8, 2, 0xFF00FF00))
        .Add("7.png", testsupport::PngFromArgb(2, 2, {0x80FF0000, 0xFF000000, 0, 0xFF00FF00}))
        .Add("9.bmp", "this is not a picture");
    WriteGraphics(w);
    device_.ClearCalls();
  }
  // Counts occurrences of the word and not lines, so a record that held it twice would count as
  // two.
  int LogLines(const std::string& word) {
    const std::string log = client_.ReadFile("logs/Errores.log");
    int n = 0;
    for (size_t at = log.find(word); at != std::string::npos; at = log.find(word, at + 1)) ++n;
    return n;
  }
};

TEST_F(TextureCache, SharedBucketBothFoundAndLoadedOnce) {
  // Guards the premise: both numbers leave 5 over 337. If they fell in different buckets, the rest
  // would prove nothing about sharing.
  ASSERT_EQ(5 % 337, 342 % 337);
  const auto five = SurfaceManager.Surface(5);
  const auto other = SurfaceManager.Surface(342);
  ASSERT_TRUE(five && other);
  EXPECT_EQ(five->width, 4);
  EXPECT_EQ(other->width, 8);
  EXPECT_NE(five->id, other->id);
  EXPECT_EQ(SurfaceManager.Bucket(5).size(), 2u);
  // Four bytes a pixel: 64 for the 4 x 4 picture and 64 for the 8 x 2 one.
  EXPECT_EQ(SurfaceManager.UsedBytes(), 4 * 4 * 4 + 8 * 2 * 4);
  EXPECT_EQ(SurfaceManager.Surface(5)->id, five->id);
  EXPECT_EQ(SurfaceManager.Surface(342)->id, other->id);
  // Four lookups but two creations, so the second pair was answered from the cache.
  EXPECT_EQ(Count(Call::Kind::CreateTexture), 2u);
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(TextureCache, PngOnlyNumberLoadsThePngWithItsAlpha) {
  const auto seven = SurfaceManager.Surface(7);
  ASSERT_TRUE(seven);
  const std::vector<uint32_t>* px = device_.Pixels(seven->id);
  ASSERT_NE(px, nullptr);
  // PNG alpha kept; opaque black keyed to transparent.
  EXPECT_EQ(*px, (std::vector<uint32_t>{0x80FF0000, 0x00000000, 0x00000000, 0xFF00FF00}));
}

TEST_F(TextureCache, BmpIsOpaqueAndBlackIsKeyed) {
  // A 32-bit BMP with a zero fourth byte is opaque; its black becomes transparent.
  ArchiveWriter w;
  w.Add("12.bmp", testsupport::Bmp32FromArgb(2, 1, {0x00000000, 0x00123456}));
  WriteGraphics(w);
  const auto t = SurfaceManager.Surface(12);
  ASSERT_TRUE(t);
  EXPECT_EQ(*device_.Pixels(t->id), (std::vector<uint32_t>{0x00000000, 0xFF123456}));
}

TEST_F(TextureCache, MissingNumberGivesNoneSilentlyAndIsNotLookedUpAgain) {
  // The first miss is stored under the number, which is what makes the second lookup below fail
  // too.
  EXPECT_FALSE(SurfaceManager.Surface(11));
  EXPECT_TRUE(boxes_.boxes().empty());
  // Were the archive searched again, this new entry would be found.
  ArchiveWriter w;
  w.Add("11.bmp", SolidBmp(2, 2, 0xFFFFFFFF));
  WriteGraphics(w);
  EXPECT_FALSE(SurfaceManager.Surface(11));
  EXPECT_EQ(Count(Call::Kind::CreateTexture), 0u);
}

TEST_F(TextureCache, NumbersBelowOneAreNone) {
  // Such numbers are turned down quietly, without the messages a broken picture brings.
  for (int n : {0, -1, -342}) EXPECT_FALSE(SurfaceManager.Surface(n)) << n;
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(TextureCache, BrokenPictureShowsItsTwoMessagesAndOneLogRecordOnce) {
  EXPECT_FALSE(SurfaceManager.Surface(9));
  ASSERT_EQ(boxes_.boxes().size(), 2u);
  EXPECT_EQ(boxes_.boxes()[0].prompt, kCritical);
  EXPECT_EQ(boxes_.boxes()[1].prompt, "Error en LoadSurface, grafico: 9.bmp");
  EXPECT_EQ(LogLines("LoadSurface"), 1);
  // The failure is remembered, so a broken picture that is drawn every frame does not bring up its
  // boxes again and again.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(SurfaceManager.Surface(9));
  EXPECT_EQ(boxes_.boxes().size(), 2u);
  EXPECT_EQ(LogLines("LoadSurface"), 1);
}

TEST_F(TextureCache, BrokenPngNamesThePng) {
  ArchiveWriter w;
  w.Add("13.png", "junk");
  WriteGraphics(w);
  EXPECT_FALSE(SurfaceManager.Surface(13));
  ASSERT_EQ(boxes_.boxes().size(), 2u);
  // The message carries the extension of the entry that was found, not a fixed ".bmp".
  EXPECT_EQ(boxes_.boxes()[1].prompt, "Error en LoadSurface, grafico: 13.png");
}

TEST(TextureCacheBudget, InitializeTable) {
  struct Case {
    int32_t mb;
    int64_t bytes;
  };
  // Budgets under 4 MB are raised to 4 MB, including 0 and -5. Only -1 is special and gives 16 MB;
  // 90 is taken as it is.
  const Case cases[] = {{2, 0x400000},    {3, 0x400000}, {4, 0x400000}, {-1, 0x1000000},
                        {90, 90LL << 20}, {0, 0x400000}, {-5, 0x400000}};
  for (const Case& c : cases) {
    clsSurfaceManDyn cache;
    EXPECT_EQ(cache.MaxBytes(), 0x400000);  // before Initialize
    // No texture is loaded here, so the case can do without a device.
    cache.Initialize(nullptr, "x", c.mb);
    EXPECT_EQ(cache.MaxBytes(), c.bytes) << c.mb;
  }
}

class Eviction : public rendertest::RecordingEngine {
 protected:
  // Each 512 x 512 picture takes 512 * 512 * 4 bytes = 1 MB, so four of them fill the 4 MB budget
  // exactly and the fifth goes over it. Picture 25 adds just 16 bytes.
  void SetUp() override {
    ArchiveWriter w;
    for (int n = 20; n <= 24; ++n)
      w.Add(std::to_string(n) + ".bmp", SolidBmp(512, 512, 0xFF0000FF));
    w.Add("25.bmp", SolidBmp(2, 2, 0xFF0000FF));
    WriteGraphics(w);
    SurfaceManager.Initialize(&device_, "", 4);
    device_.ClearCalls();
  }
};

TEST_F(Eviction, OldestGoesWhenLoadsComeAtDistinctMilliseconds) {
  for (int n = 20; n <= 23; ++n) {
    ASSERT_TRUE(SurfaceManager.Surface(n));
    clock_.AdvanceMs(1);
  }
  EXPECT_EQ(SurfaceManager.UsedBytes(), 4 << 20);  // at the budget, not over it
  // Using 20 again makes 21 the oldest.
  ASSERT_TRUE(SurfaceManager.Surface(20));
  clock_.AdvanceMs(1);
  // The fifth megabyte forces one texture out. The last uses now run 21, 22, 23, 20, so 21 goes,
  // although 20 was loaded before it.
  ASSERT_TRUE(SurfaceManager.Surface(24));
  EXPECT_EQ(SurfaceManager.UsedBytes(), 4 << 20);
  EXPECT_EQ(SurfaceManager.CachedCount(), 4);
  EXPECT_EQ(Count(Call::Kind::DestroyTexture), 1u);
  EXPECT_TRUE(SurfaceManager.Bucket(21).empty());
  EXPECT_EQ(SurfaceManager.Bucket(20).size(), 1u);
}

TEST_F(Eviction, NothingGoesWhenAllWereStampedThisMillisecond) {
  // Textures used in the current millisecond are never evicted, so the cache may exceed its budget
  // for a while.
  for (int n = 20; n <= 24; ++n) ASSERT_TRUE(SurfaceManager.Surface(n));
  EXPECT_EQ(SurfaceManager.UsedBytes(), 5 << 20);
  EXPECT_EQ(SurfaceManager.CachedCount(), 5);
  EXPECT_EQ(Count(Call::Kind::DestroyTexture), 0u);
  // A load in a later millisecond evicts until the cache is back within its budget.
  clock_.AdvanceMs(1);
  ASSERT_TRUE(SurfaceManager.Surface(25));
  // 5 MB + 16 bytes is over budget; dropping one texture leaves 4 MB + 16, still over, so a second
  // has to go.
  EXPECT_EQ(SurfaceManager.UsedBytes(), (3 << 20) + 16);
  EXPECT_EQ(Count(Call::Kind::DestroyTexture), 2u);
}

TEST_F(Eviction, QueuedQuadsOfAnEvictedTextureAreDrawnFirst) {
  ASSERT_TRUE(SurfaceManager.Surface(20));
  for (int n = 21; n <= 23; ++n) ASSERT_TRUE(SurfaceManager.Surface(n));
  const ColorArray white{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  Mod_TileEngine::QueueTextureRect(20, 0, 0, 8, 8, 0, 0, white, 0, false, 0);
  // Without this step the textures would carry the current millisecond and nothing would be
  // evicted.
  clock_.AdvanceMs(1);
  device_.ClearCalls();
  ASSERT_TRUE(SurfaceManager.Surface(24));  // evicts 20 while its quad is queued
  const std::vector<std::string> lines = device_.Lines();
  // The order is the point: the new texture is made, the waiting quad of 20 is drawn, and only
  // then is 20 destroyed. Destroying it first would leave the batch with a quad whose texture is
  // gone.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("texture ", 0), 0u);
  EXPECT_EQ(lines[1].rfind("draw ", 0), 0u);
  EXPECT_EQ(lines[2].rfind("destroy texture ", 0), 0u);
}

TEST_F(Eviction, TerminateReleasesEverything) {
  // Three textures stay under the budget, so the three destructions counted below come from
  // Terminate alone.
  for (int n = 20; n <= 22; ++n) ASSERT_TRUE(SurfaceManager.Surface(n));
  SurfaceManager.Terminate();
  EXPECT_EQ(Count(Call::Kind::DestroyTexture), 3u);
  EXPECT_EQ(SurfaceManager.CachedCount(), 0);
  EXPECT_EQ(SurfaceManager.UsedBytes(), 0);
}

}  // namespace
