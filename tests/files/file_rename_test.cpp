/*
 * Tests renameWithoutReplacing and anythingBearsName inside a fresh temporary folder made for each
 * test. The rename is tried with each RenameMeans, and the name it targets may be free, hold a
 * file or hold a dangling link. A taken name must keep its contents and give NameTaken. A missing
 * source must give Failed and create nothing.
 */
#include "files/file_rename.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace zephrune {
namespace {

namespace fs = std::filesystem;

class FileRenameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zephrune-rename-XXXXXX").string();
        // mkdtemp fills in the XXXXXX of the writable buffer in place. The ASSERT stops the test
        // when no folder could be made.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string path(const char* name) const { return (m_folder / name).string(); }
    void put(const char* name, const std::string& bytes) const {
        // The temporary stream is closed, and its bytes written, at the end of the statement.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string bytesOf(const char* name) const {
        std::ifstream in(path(name), std::ios::binary);
        // Reads the file's raw bytes, whitespace included. A missing file yields an empty string.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path m_folder;
};

constexpr RenameMeans kEveryMeans[] = {RenameMeans::NoReplaceFlag, RenameMeans::LinkThenUnlink,
                                       RenameMeans::RenameWhenFree};

// Whatever the means, a name in use keeps what bears it (a file, or a link that leads nowhere)
// and the file to rename keeps its own; a free name is taken.
TEST_F(FileRenameTest, ANameInUseStaysAndAFreeNameIsTaken) {
    for (const RenameMeans means : kEveryMeans) {
        // The means is traced as a number, so a failure shows which means it came from.
        SCOPED_TRACE(static_cast<int>(means));
        put("new", "new");
        put("taken", "taken");
        EXPECT_EQ(renameWithoutReplacing(path("new"), path("taken"), means),
                  RenameResult::NameTaken);
        EXPECT_EQ(bytesOf("taken"), "taken");
        EXPECT_EQ(bytesOf("new"), "new");

        // The link's target is never created, so only the link itself bears the name "dangling".
        fs::create_symlink(m_folder / "nowhere", m_folder / "dangling");
        EXPECT_EQ(renameWithoutReplacing(path("new"), path("dangling"), means),
                  RenameResult::NameTaken);
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path("dangling"))));
        // The rename did not write through the link to its target.
        EXPECT_FALSE(fs::exists(path("nowhere")));
        EXPECT_EQ(bytesOf("new"), "new");

        EXPECT_EQ(renameWithoutReplacing(path("new"), path("free"), means), RenameResult::Renamed);
        EXPECT_FALSE(anythingBearsName(path("new")));
        EXPECT_EQ(bytesOf("free"), "new");
        // The files are removed so the next means starts from the same folder. create_symlink
        // would throw if "dangling" were still there.
        fs::remove(path("free"));
        fs::remove(path("taken"));
        fs::remove(path("dangling"));
    }
}

TEST_F(FileRenameTest, AMissingFileFailsAndTakesNoName) {
    EXPECT_EQ(renameWithoutReplacing(path("missing"), path("free")), RenameResult::Failed);
    EXPECT_FALSE(anythingBearsName(path("free")));
}

TEST_F(FileRenameTest, AnythingBearsANameEvenADanglingLink) {
    put("file", "x");
    fs::create_directory(m_folder / "folder");
    fs::create_symlink(m_folder / "nowhere", m_folder / "dangling");
    EXPECT_TRUE(anythingBearsName(path("file")));
    EXPECT_TRUE(anythingBearsName(path("folder")));
    EXPECT_TRUE(anythingBearsName(path("dangling")));
    // A dangling link's target name stays free even though the link points at it.
    EXPECT_FALSE(anythingBearsName(path("nowhere")));
}

} // namespace
} // namespace zephrune
