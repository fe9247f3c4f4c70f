// Pictures missing as loose files are loaded from either archive by the picture loaders.
#include <string>

#include "engine/archive/archive.h"
#include "engine/archive/archive_format.h"
#include "tests/twod/twod_fixture.h"
#include "tools/pack/pack.h"

namespace vqtest {
namespace {

class ArchivedTextureTest : public TwoDTest {
protected:
    void TearDown() override {
        CloseDataArchives();
        TwoDTest::TearDown();
    }

    // Packs the pictures into both archives of the run folder and opens them.
    void PackArchives(const std::vector<std::pair<std::string, TestPicture>>& pictures,
                      const std::vector<std::pair<std::string, TestPicture>>& volumes) {
        std::string error;
        pack::PictureArchiveWriter pictureWriter;
        for (const auto& [name, picture] : pictures) {
            // ASSERT_TRUE inside this void helper returns only from the helper, so a failed Add or
            // Write is reported and the calling test goes on with whatever was written; the
            // writer's reason comes through `error`.
            ASSERT_TRUE(pictureWriter.Add(name, EncodeBmp24(picture), &error)) << error;
        }
        ASSERT_TRUE(pictureWriter.Write(folder_, &error)) << error;
        pack::VolumeArchiveWriter volumeWriter;
        for (const auto& [name, picture] : volumes) {
            ASSERT_TRUE(volumeWriter.Add(name, EncodeBmp24(picture), &error)) << error;
        }
        ASSERT_TRUE(volumeWriter.Write(folder_, &error)) << error;
        // Both archive files are opened only after both writers have finished writing into
        // folder_, so the opened archives see both files.
        OpenDataArchives();
    }

    // Four holders: the damage cases load three names into h_[0..2], and the other tests use one
    // or two.
    std::array<TextureHolder, 4> h_{};
};

TEST_F(ArchivedTextureTest, PicturesMissingAsLooseFilesComeFromEitherArchive) {
    TestPicture red = SolidPicture(8, 8, 0xFFCC2020u);
    // Texel 0 becomes pure green in an 8 x 8 picture; the test expects that key colour to load
    // with alpha 0, while texel 63 keeps the red.
    red.texels[0] = 0xFF00FF00u;
    // The title picture goes only into the picture archive and the sky only into the volume
    // archive, so each load below comes from a different archive.
    PackArchives({{"bmp/title.bmp", red}},
                 {{"bmp/stage/sky.bmp", SolidPicture(16, 4, 0xFF2040A0u)}});
    const std::string messages = Messages([&] {
        // The name is asked for in upper case while it was packed in lower case, so the archive
        // lookup has to ignore case.
        LoadTexture(TextureGroup::Title, &h_[0], "BMP/TITLE.BMP", 8, 8);
        LoadTexture(TextureGroup::Play, &h_[1], "bmp/stage/sky.bmp", 16, 4);
    });
    EXPECT_EQ(messages, "");
    ASSERT_NE(h_[0].texture, nullptr);
    EXPECT_EQ(h_[0].texture->LevelData(0)[0] >> 24, 0u);  // the green key stays transparent
    EXPECT_EQ(h_[0].texture->LevelData(0)[63], 0xFFCC2020u);
    ASSERT_NE(h_[1].texture, nullptr);
    EXPECT_EQ(h_[1].texture->LevelData(0)[5], 0xFF2040A0u);

    // LoadTextureAnySize takes its size from the picture itself; the width of 16 shows it read the
    // archived sky, and the caller releases the texture.
    gfx::Texture* model = nullptr;
    LoadTextureAnySize(&model, "bmp/stage/sky.bmp");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Width(), 16u);
    model->Release();
}

TEST_F(ArchivedTextureTest, ALooseFileIsPreferredToTheArchivedCopy) {
    PackArchives({{"bmp/title.bmp", SolidPicture(4, 4, 0xFF111111u)}}, {});
    // The archive holds 0xFF111111 and the loose file 0xFF222222 under the same name, so texel 0
    // tells which source was read.
    WritePicture("bmp/title.bmp", SolidPicture(4, 4, 0xFF222222u));
    LoadTexture(TextureGroup::Title, &h_[0], "bmp/title.bmp", 4, 4);
    ASSERT_NE(h_[0].texture, nullptr);
    EXPECT_EQ(h_[0].texture->LevelData(0)[0], 0xFF222222u);
}

TEST_F(ArchivedTextureTest, RefusedEntriesAreReportedAndLeaveNoTexture) {
    // 64 x 64 texels do not fit the buffer of a 2 x 2 request (32 bytes).
    PackArchives({{"bmp/big.bmp", SolidPicture(64, 64, 0xFF808080u)}}, {});
    std::string messages =
        Messages([&] { LoadTexture(TextureGroup::Title, &h_[0], "bmp/big.bmp", 2, 2); });
    // The report has to name the refused entry, and the holder stays empty.
    EXPECT_NE(messages.find("bmp/big.bmp"), std::string::npos) << messages;
    EXPECT_EQ(h_[0].texture, nullptr);
}

// LZ-packed entries whose data does not decode to the size their index gives, that reach
// back before the start of their output, that hold no packed bytes, or that lie outside the
// volumes' data: each is told once as a damaged picture with what is wrong, and nothing is
// drawn. So is an entry whose size does not fit the read buffer, as a file too large.
TEST_F(ArchivedTextureTest, DamagedVolumeEntriesAreToldAndNotDrawn) {
    TestPicture picture = SolidPicture(16, 16, 0xFF2040A0u);
    for (uint32_t i = 0; i < picture.texels.size(); i += 3) picture.texels[i] = 0xFF80C020u;
    const std::vector<uint8_t> bmp = EncodeBmp24(picture);
    const std::vector<uint8_t> packed = pack::PackLz(bmp);
    // The true unpacked size; cases give it exactly, 10 more or 10 fewer, to test the size check.
    const auto size = static_cast<uint32_t>(bmp.size());
    // Returns a copy of the packed stream with `bytes` written over it from `at`; the caller keeps
    // at + bytes.size() within the stream, as the twenty zeros at the middle do.
    auto patched = [&packed](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> out = packed;
        std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<ptrdiff_t>(at));
        return out;
    };
    const std::string damaged = "its packed data in the archive is damaged";
    const std::string outside = "its entry in the archive points outside the archive's data";
    const struct {
        const char* name;
        std::vector<uint8_t> data;
        uint32_t unpacked;
        std::string why;  // empty: told as too large
        // Zero unless a case sets it; 0x80000000 has its top bit set, which the case treats as a
        // negative offset.
        uint32_t offset = 0;
    } cases[] = {
        {"twenty bytes changed inside", patched(packed.size() / 2, std::vector<uint8_t>(20, 0)),
         size, damaged},
        {"the end token before the size", packed, size + 10, damaged},
        {"the data going on past the size", packed, size - 10, damaged},
        {"a match before the first byte", {0x40, 'a', 0x01, 0x02, 0x80, 0x00, 0x00}, 8, damaged},
        {"no end token", std::vector<uint8_t>(packed.begin(), packed.end() - 2), size, damaged},
        {"a size larger than any read buffer", packed, 0x7FFFFFFF, ""},
        {"a negative offset", packed, size, outside, 0x80000000u},
        {"no packed bytes", {}, size, damaged},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The archives are closed before their files are rewritten, and reopened at 127, so each
        // case reads only its own index and volume.
        CloseDataArchives();
        // A fresh name per case, e.g. bmp/lz0.bmp for the first.
        const std::string name = "bmp/lz" + std::to_string(index++) + ".bmp";
        // One index: a 4-byte big-endian entry count (entry[3] = 1 makes it 1), then one 64-byte
        // entry with the name from its first byte and, big-endian, the unpacked size at 52, volume
        // offset at 56 and packed size at 60.
        std::vector<uint8_t> entry(4 + 64, 0);
        entry[3] = 1;
        std::copy(name.begin(), name.end(), entry.begin() + 4);
        archive::WriteBe32(&entry[4 + 52], c.unpacked);
        archive::WriteBe32(&entry[4 + 56], c.offset);
        archive::WriteBe32(&entry[4 + 60], static_cast<uint32_t>(c.data.size()));
        WriteFileBytes(folder_ + "/pakindex.bin", entry);
        WriteFileBytes(folder_ + "/bin/data000.bin", c.data);
        OpenDataArchives();
        const std::string messages = Messages([&] {
            LoadTexture(TextureGroup::Play, &h_[0], name.c_str(), 16, 16);
            // The same load runs twice so that the check at 135 can show the damage is told only
            // once.
            LoadTexture(TextureGroup::Play, &h_[0], name.c_str(), 16, 16);
        });
        const std::string told = c.why.empty() ? "[Error] File Too Large " + name
                                               : "[Error] " + name + " (" + c.why + ")";
        EXPECT_NE(messages.find(told), std::string::npos) << messages;
        // Equal first and last positions mean at most one "[Error]"; with the check above, exactly
        // one.
        EXPECT_EQ(messages.find("[Error]"), messages.rfind("[Error]")) << messages;
        EXPECT_EQ(h_[0].texture, nullptr);
        // Releases the Play group before the next case loads into h_[0] again.
        ReleaseTextureGroup(TextureGroup::Play);
    }
}

// Damage of the archive's own files is told once, naming the file and what is wrong, and not
// again for each picture read through it: an index that does not hold its entries (told when
// the archive is opened), and each volume file that is missing or too short (told at the
// first read that finds it). An entry without packed bytes is a damaged entry in either
// index.
TEST_F(ArchivedTextureTest, ArchiveDamageIsToldOnceNamingItsFile) {
    const TestPicture picture = SolidPicture(8, 8, 0xFF2040A0u);
    const std::vector<std::string> names = {"bmp/a.bmp", "bmp/b.bmp", "bmp/c.bmp"};
    const std::vector<uint8_t> bmp = EncodeBmp24(picture);
    const std::vector<uint8_t> lz = pack::PackLz(bmp);
    const std::vector<uint8_t> lzw = pack::PackLzw(bmp);
    const auto size = static_cast<uint32_t>(bmp.size());
    const auto lzSize = static_cast<uint32_t>(lz.size());
    const auto lzwSize = static_cast<uint32_t>(lzw.size());
    // An index of the three names: entry k at offset k x step with the packed size given.
    auto index = [&](size_t entrySize, uint32_t count, uint32_t step, uint32_t packed) {
        std::vector<uint8_t> out(4 + entrySize * names.size(), 0);
        archive::WriteBe32(&out[0], count);
        for (size_t k = 0; k < names.size(); ++k) {
            uint8_t* e = &out[4 + entrySize * k];
            std::copy(names[k].begin(), names[k].end(), e);
            archive::WriteBe32(e + entrySize - 12, size);
            archive::WriteBe32(e + entrySize - 8, static_cast<uint32_t>(k) * step);
            archive::WriteBe32(e + entrySize - 4, packed);
        }
        return out;
    };
    auto cut = [](std::vector<uint8_t> bytes, size_t length) {
        bytes.resize(length);
        return bytes;
    };
    // Three copies of the LZW stream back to back; withData appends them after a bmpdata.bin
    // index.
    std::vector<uint8_t> pictureData;
    for (size_t k = 0; k < names.size(); ++k) {
        pictureData.insert(pictureData.end(), lzw.begin(), lzw.end());
    }
    auto withData = [&pictureData](std::vector<uint8_t> bytes) {
        bytes.insert(bytes.end(), pictureData.begin(), pictureData.end());
        return bytes;
    };
    // Three copies of the LZ stream back to back, so the offsets k x lzSize of a pakindex.bin
    // entry start each copy.
    std::vector<uint8_t> threeEntries;
    for (size_t k = 0; k < names.size(); ++k) {
        threeEntries.insert(threeEntries.end(), lz.begin(), lz.end());
    }
    const std::vector<uint8_t> none;
    const std::string pastTheEnd = " (its entry count runs past the end of the file)";
    const std::string volume = " (this archive volume is missing or too short)";
    const std::string noData = " (its packed data in the archive is damaged)";
    // An empty vector means the file is not written; the cuts 4 + 64 x 2 + 30 and 4 + 32 + 10 end
    // inside the third and second entry, and a step of 0xA00000 places entries where the case
    // expects data001.bin and data002.bin to be read.
    const struct {
        const char* name;
        std::vector<uint8_t> pictureIndex;  // empty: no such file
        std::vector<uint8_t> volumeIndex;
        std::vector<uint8_t> volume0;
        std::vector<std::string> told;
    } cases[] = {
        {"pakindex.bin with its count set to 1000",
         none,
         index(64, 1000, lzSize, lzSize),
         threeEntries,
         {"pakindex.bin" + pastTheEnd}},
        {"pakindex.bin cut in the middle of an entry",
         none,
         cut(index(64, 3, lzSize, lzSize), 4 + 64 * 2 + 30),
         threeEntries,
         {"pakindex.bin" + pastTheEnd}},
        {"bmpdata.bin with its count set to 1000",
         withData(index(32, 1000, lzwSize, lzwSize)),
         none,
         none,
         {"bmpdata.bin" + pastTheEnd}},
        {"bmpdata.bin cut in the middle of an entry",
         cut(withData(index(32, 3, lzwSize, lzwSize)), 4 + 32 + 10),
         none,
         none,
         {"bmpdata.bin" + pastTheEnd}},
        {"bin/data000.bin removed",
         none,
         index(64, 3, lzSize, lzSize),
         none,
         {"bin/data000.bin" + volume}},
        {"bin/data000.bin cut short",
         none,
         index(64, 3, lzSize, lzSize),
         cut(threeEntries, lz.size() / 2),
         {"bin/data000.bin" + volume}},
        {"three volumes missing, each told",
         none,
         index(64, 3, 0xA00000u, lzSize),
         none,
         {"bin/data000.bin" + volume, "bin/data001.bin" + volume, "bin/data002.bin" + volume}},
        {"no packed bytes in bmpdata.bin",
         withData(index(32, 3, 0, 0)),
         none,
         none,
         {names[0] + noData, names[1] + noData, names[2] + noData}},
        {"no packed bytes in pakindex.bin",
         none,
         index(64, 3, 0, 0),
         threeEntries,
         {names[0] + noData, names[1] + noData, names[2] + noData}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CloseDataArchives();
        // The reports of earlier cases are cleared so that each case's once-only messages are
        // counted from zero.
        ResetMissingPictureReports();
        const std::pair<const char*, const std::vector<uint8_t>*> files[] = {
            {"/bmpdata.bin", &c.pictureIndex},
            {"/pakindex.bin", &c.volumeIndex},
            {"/bin/data000.bin", &c.volume0},
        };
        for (const auto& [path, bytes] : files) {
            // Every file is removed first, so a file left by an earlier case cannot stand in for
            // one this case leaves out.
            std::remove((folder_ + path).c_str());
            if (!bytes->empty()) {
                ASSERT_TRUE(WriteFileBytes(folder_ + path, *bytes));
            }
        }
        const std::string messages = Messages([&] {
            // Opening happens inside Messages because damage to an index is told when the archive
            // is opened.
            OpenDataArchives();
            // The second round repeats every load and must add no message, which the exact
            // comparison at 269 checks.
            for (int round = 0; round < 2; ++round) {
                for (size_t k = 0; k < names.size(); ++k) {
                    LoadTexture(TextureGroup::Play, &h_[k], names[k].c_str(), 8, 8);
                }
                gfx::Texture* model = nullptr;
                LoadTextureAnySize(&model, names[0].c_str());
                // In every case the model load of the first name fails as well, and it is not told
                // separately.
                EXPECT_EQ(model, nullptr);
            }
        });
        std::string expected;
        // The expected text is each told line, in order, prefixed with "[Error] " and ended with a
        // newline.
        for (const std::string& line : c.told) expected += "[Error] " + line + "\n";
        EXPECT_EQ(messages, expected);
        for (size_t k = 0; k < names.size(); ++k) EXPECT_EQ(h_[k].texture, nullptr) << k;
        ReleaseTextureGroup(TextureGroup::Play);
    }
}

}  // namespace
}  // namespace vqtest
