// Map files: the loader on fixture archives, its cache and failure paths, the map music and
// the minimap with its marks; and the byte reader under it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/core/CharacterTable.h"
#include "client/engine/Mod_Maps.h"
#include "client/engine/Mod_Maps_ByteBuffer.h"
#include "client/engine/WorldState.h"
#include "tests/support/ArchiveWriter.h"
#include "tests/support/MapWriter.h"
#include "tests/support/SceneBuilder.h"
#include "tests/support/Seams.h"

namespace {

using testsupport::MapFileWriter;
using testsupport::MapTileSpec;

// Loads map files from fixture archives and checks what reaches the global world state. T,
// WithFlags and HandMap describe tiles, MapFileWriter turns them into bytes, and WriteMapsArchive
// places them in a temporary client folder, where LoadMapTiles finds them. The results are then
// read from MapCells, Maps, World, View and the fake audio's log; failures show up as raised error
// 9. Since that state is global, MapsTest resets it before and after each test. The writer is
// itself compared with bytes encoded by a separate script, and the byte buffer is tested directly
// at the end.
MapTileSpec T(int16_t l1, int16_t l2 = 0, int16_t l3 = 0, int16_t l4 = 0, int16_t trigger = 0,
              bool blocked = false) {
  MapTileSpec t;
  t.blocked = blocked;
  t.l1 = l1;
  t.l2 = l2;
  t.l3 = l3;
  t.l4 = l4;
  t.trigger = trigger;
  return t;
}

// Sets the flags byte by hand for records whose flags do not follow from their values, such as a
// layer 2 bit with the value 0. The tile is taken by value, so the caller's copy stays as it was.
MapTileSpec WithFlags(MapTileSpec t, uint8_t flags) {
  t.flags = flags;
  return t;
}

// The hand table: tile, flags byte and values as a test of the layout writes them.
MapFileWriter HandMap() {
  MapFileWriter w;
  w.Version(7);
  // Fills the whole map first; the single tiles below then replace their entries, so this call has
  // to come before them.
  w.All(T(9));
  w.Tile(1, 1, T(11, 12, 13, 14, 15, true));
  w.Tile(2, 1, T(21));
  w.Tile(3, 1, T(31, 0, 0, 34, 0, true));
  // 0xE2 is the layer 2 bit 0x02 plus the three top bits, which the loader must ignore: the record
  // still holds just the values 41 and 44.
  w.Tile(4, 1, WithFlags(T(41, 44), 0xE2));  // ignored high bits
  w.Tile(5, 1, WithFlags(T(51), 0x02));      // layer 2 present with value 0
  w.Tile(100, 1, T(1001, 0, 1003));
  w.Tile(1, 2, T(2001, 0, 0, 0, 2));
  // The file stores 162 in layer 2 here, but the loading test expects that layer to be 0. It is
  // also the last record, so cutting one byte off the file damages this tile.
  w.Tile(100, 100, T(3, 162));
  return w;
}

class MapsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::InstallSceneTables();
    // Graphic 12 is the layer 2 value of tile (1, 1); the loading test looks for this 300 in that
    // layer's Duration.
    Mod_TileEngine::GrhTable(12).Duration = 300;
    testsupport::ResetWorldForTests();
    UserStatus.CurrentMap = 1;
  }
  // Runs before the members below are destroyed, so the world is reset while the fake clock and
  // audio are still in place.
  void TearDown() override { testsupport::ResetWorldForTests(); }

  testsupport::TempClientFolder folder_;
  testsupport::ScopedFakeClock clock_;
  testsupport::FakeWorldAudio audio_;
};

// The script packs the layout on its own: a header of 2 + 255 + 4 + 4 + 8 = 273 bytes, then one
// record per tile, row by row. Flags 0x1F means blocked with every optional value, 0x09 means
// blocked plus layer 4. It needs python3 on the path.
TEST(MapFileWriterTest, BytesMatchAnIndependentEncoder) {
  testsupport::TempClientFolder folder;
  const std::string script =
      "import struct,sys\n"
      "b=struct.pack('<h',3)+b' '*255+struct.pack('<iid',0,0,0.0)\n"
      "for y in range(1,101):\n"
      " for x in range(1,101):\n"
      "  if (x,y)==(2,1): b+=bytes([0x1f])+struct.pack('<hhhhh',11,12,-13,14,15)\n"
      "  elif (x,y)==(1,2): b+=bytes([0x09])+struct.pack('<hh',31,34)\n"
      "  else: b+=bytes([0])+struct.pack('<h',x*100+y)\n"
      "open(sys.argv[1],'wb').write(b)\n";
  folder.WriteFile("enc.py", script);
  int status = -1;
  testsupport::RunCommand("python3 '" + folder.Abs("enc.py") + "' '" + folder.Abs("m.map") + "'",
                          &status);
  ASSERT_EQ(status, 0);
  MapFileWriter w;
  w.Version(3);
  for (int y = 1; y <= 100; ++y) {
    // Every tile gets its own value, 201 at (2, 1) but 102 at (1, 2), so exchanged axes would
    // show. The largest, 10100, still fits in 16 bits.
    for (int x = 1; x <= 100; ++x) w.Tile(x, y, T(static_cast<int16_t>(x * 100 + y)));
  }
  // The negative layer value checks that the sign survives as two's complement bytes.
  w.Tile(2, 1, T(11, 12, -13, 14, 15, true));
  w.Tile(1, 2, T(31, 0, 0, 34, 0, true));
  EXPECT_EQ(w.Bytes(), folder.ReadFile("m.map"));
}

TEST(MapFileWriterTest, SizesFollowTheLayout) {
  // 273 header bytes; records of 3 + 2 x popcount(flags & 0x1E) bytes.
  EXPECT_EQ(MapFileWriter().Bytes().size(), 30273u);
  // All four optional values are present, so a record takes 3 + 2 x 4 = 11 bytes and the file 273
  // + 10000 x 11. The blocked bit adds no bytes, being outside the 0x1E mask.
  EXPECT_EQ(MapFileWriter().All(T(1, 1, 1, 1, 1, true)).Bytes().size(), 110273u);
}

TEST_F(MapsTest, AMapLoadsIntoTheTilesFromTheArchive) {
  testsupport::WriteMapsArchive(folder_, {{1, HandMap().Bytes()}});
  // The new map has no layer 2 on this tile, so the loader has to clear the old animation and not
  // merely skip the absent value.
  MapCells(3, 1).Layer(2) = {55, 3, 100, 1, 4};  // animation state of an earlier map
  Mod_General::LoadMapTiles(1);

  struct Expect {
    int x, y;
    int blocked;
    int32_t l1, l2, l3, l4;
    int16_t trigger;
  };
  const std::vector<Expect> table = {
      {1, 1, 1, 11, 12, 13, 14, 15},    {2, 1, 0, 21, 0, 0, 0, 0},    {3, 1, 1, 31, 0, 0, 34, 0},
      {4, 1, 0, 41, 44, 0, 0, 0},       {5, 1, 0, 51, 0, 0, 0, 0},    {6, 1, 0, 9, 0, 0, 0, 0},
      {100, 1, 0, 1001, 0, 1003, 0, 0}, {1, 2, 0, 2001, 0, 0, 0, 2},  {2, 2, 0, 9, 0, 0, 0, 0},
      {99, 100, 0, 9, 0, 0, 0, 0},      {100, 100, 0, 3, 0, 0, 0, 0},
  };
  // Records differ in length, so one misread flags byte would shift every tile after it. The
  // filler value 9 expected at (6, 1), (2, 2) and (99, 100) reveals such a shift.
  for (const Expect& e : table) {
    SCOPED_TRACE(::testing::Message() << "tile " << e.x << "," << e.y);
    const MapCell& c = MapCells(e.x, e.y);
    EXPECT_EQ(c.Blocked, e.blocked);
    EXPECT_EQ(c.Layer(1).GrhIndex, e.l1);
    EXPECT_EQ(c.Layer(2).GrhIndex, e.l2);
    EXPECT_EQ(c.Layer(3).GrhIndex, e.l3);
    EXPECT_EQ(c.Layer(4).GrhIndex, e.l4);
    EXPECT_EQ(c.Trigger, e.trigger);
    EXPECT_EQ(c.FloorObject.GrhIndex, 0);
  }
  EXPECT_EQ(Mod_General::Maps.MapInfo.Version, 7);
  // Layer 2 is shown still on its first frame, with the entry's duration.
  const auto& l2 = MapCells(1, 1).Layer(2);
  EXPECT_EQ(l2.FramePos, 1.0f);
  EXPECT_EQ(l2.Running, 0);
  EXPECT_EQ(l2.LoopsLeft, 0);
  EXPECT_EQ(l2.Duration, 300.0f);
  const auto& old = MapCells(3, 1).Layer(2);
  EXPECT_EQ(old.FramePos, 1.0f);
  EXPECT_EQ(old.Running, 0);
}

TEST_F(MapsTest, EachMapIsReadFromTheArchiveOnce) {
  testsupport::WriteMapsArchive(folder_, {{1, HandMap().Bytes()}});
  Mod_General::LoadMapTiles(1);
  ASSERT_EQ(std::remove(folder_.Abs("Mapas/MapsWZK.WZKR").c_str()), 0);
  // With the archive deleted and this cell wiped, the 21 can come back only if the second load
  // writes the tiles again from memory. Map 2 was never loaded, so it fails.
  MapCells(2, 1).Layer(1).GrhIndex = 0;
  Mod_General::LoadMapTiles(1);
  EXPECT_EQ(MapCells(2, 1).Layer(1).GrhIndex, 21);
  EXPECT_EQ(testsupport::RaisedError([] { Mod_General::LoadMapTiles(2); }), 9);
}

TEST_F(MapsTest, NumbersAboveTheOldRangeLoadAndBadOnesChangeNothing) {
  MapFileWriter other;
  other.Tile(2, 1, T(239));
  const std::string full = HandMap().Bytes();
  // Map 3 is one byte shorter than the smallest possible file of 30273 bytes. Map 4 is longer than
  // that and lacks only the final byte of its last record, so a check of the minimum size alone
  // would let it through.
  testsupport::WriteMapsArchive(folder_, {{1, full},
                                          {239, other.Bytes()},
                                          {3, full.substr(0, 30272)},
                                          {4, full.substr(0, full.size() - 1)}});
  Mod_General::LoadMapTiles(239);
  EXPECT_EQ(MapCells(2, 1).Layer(1).GrhIndex, 239);
  // Puts 21 back at (2, 1) after map 239, giving the failed loads below a known state to leave
  // untouched.
  Mod_General::LoadMapTiles(1);

  testsupport::SceneBuilder().User(1, 50, 50);
  // The two successful loads may have logged stops of their own; only those of the failing loads
  // should count.
  audio_.Clear();
  for (int n : {3, 4, 0, -1, 5}) {
    EXPECT_EQ(testsupport::RaisedError([n] { Mod_General::LoadMapTiles(n); }), 9) << n;
    EXPECT_EQ(MapCells(2, 1).Layer(1).GrhIndex, 21) << n;
    EXPECT_EQ(MapCells(1, 1).Layer(4).GrhIndex, 14) << n;
    EXPECT_EQ(World.CharacterTable(1).Active, 1) << n;
    EXPECT_TRUE(audio_.Of("stopall").empty()) << n;
  }
  EXPECT_EQ(Mod_General::Maps.MapCache.count(3), 0u) << "a failed read caches nothing";
}

TEST_F(MapsTest, TheOldMapsCharactersGoEvenWhenSharingATile) {
  testsupport::WriteMapsArchive(folder_, {{1, HandMap().Bytes()}});
  testsupport::SceneBuilder().User(1, 50, 50).Character(3, 60, 55);
  // A ghost on the user's tile takes the tile's link; the user is reached only through its slot.
  testsupport::SceneBuilder().Character(2, 50, 50, 1, 500);
  // Confirms the set-up: the tile now names character 2, so clearing characters by walking the
  // tiles would miss character 1.
  ASSERT_EQ(MapCells(50, 50).Occupant, 2);
  MapCells(40, 40).FloorObject.GrhIndex = 1521;
  Mod_General::LoadMapTiles(1);
  for (int c : {1, 2, 3}) EXPECT_EQ(World.CharacterTable(c).Active, 0) << c;
  EXPECT_EQ(World.ActiveCharCount, 0);
  EXPECT_TRUE(audio_.live().empty());
  EXPECT_EQ(MapCells(50, 50).Occupant, 0);
  EXPECT_EQ(MapCells(40, 40).FloorObject.GrhIndex, 0);
}

TEST_F(MapsTest, AMapChangeStopsSoundsAndPlaysMusicOnlyOnItsMaps) {
  testsupport::WriteMapsArchive(folder_, {{1, HandMap().Bytes()}, {2, HandMap().Bytes()}});
  folder_.MakeDir("Dat");
  folder_.WriteFile("Dat/MapMusic.ini", "[MAPA1]\r\nMusicNum=5\r\n[MAPA2]\r\nMusicNum=7\r\n");
  // Pretends that rain is sounding, so the map change has a handle to stop and reset.
  Mod_TileEngine::View.RainSoundHandle = 12;
  Mod_TileEngine::View.IsPlaying = 2;

  Mod_General::LoadMapTiles(1);
  EXPECT_EQ(audio_.Of("stopdx").size(), 1u);
  EXPECT_EQ(audio_.Of("stopall").size(), 1u);
  EXPECT_EQ(Mod_TileEngine::View.RainSoundHandle, 0);
  EXPECT_EQ(Mod_TileEngine::View.IsPlaying, 0);
  ASSERT_EQ(audio_.Of("midi").size(), 1u);
  EXPECT_EQ(audio_.Of("midi")[0].name, "5.mid");
  EXPECT_TRUE(audio_.Of("midi")[0].flag);
  ASSERT_EQ(audio_.Of("music").size(), 1u);
  EXPECT_EQ(audio_.Of("music")[0].name, "5.mid");
  EXPECT_TRUE(audio_.Of("music")[0].flag);

  audio_.Clear();
  UserStatus.CurrentMap = 2;
  Mod_General::LoadMapTiles(2);
  // The name is stored without its extension and even though nothing is played on this map; ".mid"
  // appears only in the names handed to the audio.
  EXPECT_EQ(Mod_General::Maps.MapInfo.MusicName, "7");
  EXPECT_EQ(audio_.Of("stopall").size(), 1u);
  EXPECT_TRUE(audio_.Of("midi").empty());
  EXPECT_TRUE(audio_.Of("music").empty());
}

TEST_F(MapsTest, TheMp3NameWinsAndGetsMidToo) {
  folder_.MakeDir("Dat");
  folder_.WriteFile("Dat/MapMusic.ini", "[MAPA34]\r\nMusicNumMp3=x\r\nMusicNum=5\r\n");
  Mod_General::LoadMapMusic(34);
  // No map is loaded in this test, so the music's map number is set by hand before playing.
  Mod_General::Maps.MusicMap = 34;
  Mod_General::PlayMapMusic();
  ASSERT_EQ(audio_.Of("midi").size(), 1u);
  EXPECT_EQ(audio_.Of("midi")[0].name, "x.mid");
}

uint32_t Pixel(int x, int y) {
  // Pixels are stored in rows of 96 and counted from 0, so (95, 99) is entry 9599. An index past
  // the end throws, but an x of 96 or more would silently read from the next row.
  return Mod_General::Maps.MiniMap.Pixels.at(static_cast<size_t>(y * 96 + x));
}

TEST_F(MapsTest, TheMinimapShowsItsPictureAndMarks) {
  testsupport::ArchiveWriter minimaps;
  minimaps.Add("mapa1.bmp", testsupport::SolidBmp(100, 100, 0x0000FF));
  folder_.MakeDir("MiniMapas");
  minimaps.WriteTo(folder_.Abs("MiniMapas/minimapa.wzkr"));
  testsupport::WriteMapsArchive(folder_, {{1, HandMap().Bytes()}});
  int published = 0;
  Mod_General::Maps.MiniMapChanged = [&](const MiniMapLayer&) { ++published; };
  Mod_General::Maps.MapMarks = {{1, 1}, {101, 5}, {0, 5}};
  Mod_General::Maps.MapHighlights = {{10, 10}};
  Mod_TileEngine::View.OwnTilePos = {50, 50};

  Mod_General::LoadMapTiles(1);
  EXPECT_GE(published, 1);
  EXPECT_EQ(Mod_General::Maps.MiniMapShown, 1);
  const uint32_t blue = 0xFF0000FFu;
  struct P {
    int x, y;
    uint32_t argb;
  };
  // Tile n is drawn at pixel n - 1 in a 3 x 3 block. The highlight at (10, 10) has its centre at
  // (9, 9) and covers 8 to 10, leaving (11, 11) blue. A mark whose centre is off the picture is
  // dropped whole, even though the block of (0, 5) would have reached column 0.
  for (const P& p : std::vector<P>{
           {0, 0, 0xFFFFA5FFu},  // mark (1,1): centre
           {1, 0, 0xFFFFFF00u},  // its block, yellow
           {0, 1, 0xFFFFFF00u},
           {1, 1, 0xFFFFFF00u},
           {2, 2, blue},
           {0, 4, blue},         // mark (0,5): its centre is off the picture
           {9, 9, 0xFFFFFF00u},  // highlight (10,10): yellow centre
           {8, 8, 0xFF00FF00u},  // green block
           {10, 10, 0xFF00FF00u},
           {11, 11, blue},
           {49, 49, 0xFFFF0000u},  // the player: red centre, white block
           {48, 50, 0xFFFFFFFFu},
           {95, 99, blue},
       }) {
    EXPECT_EQ(Pixel(p.x, p.y), p.argb) << p.x << "," << p.y;
  }
  // Marks are redrawn over a clean picture: the old player block goes.
  Mod_TileEngine::View.OwnTilePos = {60, 50};
  Mod_General::DrawMiniMap();
  EXPECT_EQ(Pixel(49, 49), blue);
  EXPECT_EQ(Pixel(59, 49), 0xFFFF0000u);
  // Moving the player has just published a new picture; the count starts again so that only the
  // repeated drawing is measured.
  published = 0;
  Mod_General::DrawMiniMap();
  EXPECT_EQ(published, 0) << "unchanged pixels are not handed on again";
}

TEST_F(MapsTest, TheMinimapFallsBackToThePlainFileThenToNothing) {
  folder_.MakeDir("MiniMapas");
  folder_.WriteFile("MiniMapas/mapa2.bmp", testsupport::SolidBmp(100, 100, 0x00FF00));
  // Keeps the player's block well away from (5, 5), where the background is sampled.
  Mod_TileEngine::View.OwnTilePos = {90, 90};
  UserStatus.CurrentMap = 2;
  Mod_General::DrawMiniMap();  // a map change seen by the frame loads the picture first
  EXPECT_EQ(Mod_General::Maps.MiniMapShown, 2);
  EXPECT_EQ(Pixel(5, 5), 0xFF00FF00u);
  UserStatus.CurrentMap = 3;
  // Map 3 has neither an archive entry nor a plain file, so the picture width becomes 0 and the
  // background 0, while the player's mark is still drawn.
  Mod_General::LoadMiniMap();
  EXPECT_EQ(Mod_General::Maps.MiniMap.PictureWidth, 0);
  EXPECT_EQ(Pixel(5, 5), 0u);
  EXPECT_EQ(Pixel(89, 89), 0xFFFF0000u) << "the marks still show";
}

TEST(ByteBufferTest, ReadsLittleEndianAndNeverPastTheEnd) {
  clsByteBuffer b;
  // The explicit length is needed because the data contains zero bytes, which would end a plain C
  // string early. The literal is split before "abc" because those letters are hex digits and would
  // be read as part of the escape.
  b.initializeReader(
      std::string("\x01\xFF\xFF\x34\x12\x78\x56\x34\x12\x03\x00"
                  "abc",
                  14));
  EXPECT_EQ(b.getByte(), 1);
  // A boolean takes two bytes, and FF FF is true. The fields add up to 1 + 2 + 2 + 4 + 2 + 3 = 14.
  EXPECT_TRUE(b.getBoolean());
  EXPECT_EQ(b.getInteger(), 0x1234);
  EXPECT_EQ(b.getLong(), 0x12345678);
  EXPECT_EQ(b.getString(-1), "abc");
  EXPECT_TRUE(b.Eof());
  EXPECT_EQ(testsupport::RaisedError([&] { b.getByte(); }), 9);
  EXPECT_EQ(b.getCurrentPos(), 14);

  clsByteBuffer s;
  s.initializeReader(
      std::string("\x05\x00"
                  "ab",
                  4));
  // The prefix promises 5 characters but only 2 follow. Position 0 afterwards means that the
  // prefix itself is not consumed either.
  EXPECT_EQ(testsupport::RaisedError([&] { s.getString(-1); }), 9);
  EXPECT_EQ(s.getCurrentPos(), 0) << "a failed read moves nothing";
  std::vector<uint8_t> peek;
  // Copies bytes from the current position without advancing it, unlike the other getters.
  s.getBytes(peek, 3);
  EXPECT_EQ(peek, (std::vector<uint8_t>{5, 0, 'a'}));
  EXPECT_EQ(s.getCurrentPos(), 0);
  EXPECT_EQ(s.getString(0), "");
}

TEST(ByteBufferTest, WritesRoundTripAndTheArrayNeverGrows) {
  clsByteBuffer w;
  w.clearData();
  w.putByte(200);
  w.putBoolean(true);
  w.putInteger(-2);
  w.putLong(-70000);
  w.putSingle(1.5f);
  w.putDouble(-0.25);
  w.putString(
      "\xF1"
      "and\xFA",
      true);
  std::vector<uint8_t> all;
  w.getBytes(all, -1);
  // 28 bytes in all; the last two terms are the string's length prefix, written because of the
  // true argument, and its 5 characters.
  ASSERT_EQ(all.size(), 1u + 2 + 2 + 4 + 4 + 8 + 2 + 5);
  EXPECT_EQ(all[1], 0xFF);
  EXPECT_EQ(all[2], 0xFF);
  clsByteBuffer r;
  r.initializeReader(std::string(all.begin(), all.end()));
  EXPECT_EQ(r.getByte(), 200);
  EXPECT_TRUE(r.getBoolean());
  EXPECT_EQ(r.getInteger(), -2);
  EXPECT_EQ(r.getLong(), -70000);
  EXPECT_EQ(r.getSingle(), 1.5f);
  EXPECT_EQ(r.getDouble(), -0.25);
  EXPECT_EQ(r.getString(-1),
            "\xF1"
            "and\xFA");

  w.clearData();
  // Skips 65534 bytes, leaving room for two. Four bytes and three bytes are both refused without
  // moving the last position, while the two-byte integer fits exactly and ends at 65535.
  w.putVoid(65534);
  EXPECT_EQ(testsupport::RaisedError([&] { w.putLong(1); }), 9);
  EXPECT_EQ(testsupport::RaisedError([&] { w.putString("abc", false); }), 9);
  EXPECT_EQ(w.getLastPos(), 65533);
  w.putInteger(1);
  EXPECT_EQ(w.getLastPos(), 65535);
}

}  // namespace
