/*
 * Checks how resource names are resolved to files on disk, using a small temporary folder tree,
 * and separately how the bounding box of a node tree is computed. The lookup tests share the
 * FileUtils singleton, so the fixture destroys it before and after each test to keep search paths
 * from carrying over.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "cocos2d.h"

using namespace cocos2d;

namespace {

class ResourceLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileUtils::destroyInstance();
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        root = ::testing::TempDir() + "fileutils_" + std::to_string(::getpid()) + "/";
        ::mkdir(root.c_str(), 0755);
        ::mkdir((root + "gui").c_str(), 0755);
        ::mkdir((root + "storage").c_str(), 0755);
        // font.ttf exists in both folders with different text, so the content read back tells
        // which search path won. thumb.png exists only in storage, which forces the lookup past
        // the first folder.
        write(root + "gui/font.ttf", "gui font");
        write(root + "storage/font.ttf", "stored font");
        write(root + "storage/thumb.png", "thumb");
    }
    void TearDown() override
    {
        // The files go first and the root folder last, because rmdir only removes empty
        // directories.
        for (const char* f : {"gui/font.ttf", "storage/font.ttf", "storage/thumb.png"}) std::remove((root + f).c_str());
        ::rmdir((root + "gui").c_str());
        ::rmdir((root + "storage").c_str());
        ::rmdir(root.c_str());
        FileUtils::destroyInstance();
    }
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

    std::string root;
};

TEST_F(ResourceLookup, SearchPathsAreTriedInOrderAfterTheWorkingDirectory)
{
    FileUtils* files = FileUtils::getInstance();
    // A fresh instance starts with one search path of its own, so the two folders added below make
    // three.
    ASSERT_EQ(files->getSearchPaths().size(), 1u);
    EXPECT_EQ(files->fullPathForFilename("font.ttf"), "");
    files->addSearchPath(root + "gui");
    files->addSearchPath(root + "storage");
    files->addSearchPath(root + "gui"); // once only
    EXPECT_EQ(files->getSearchPaths().size(), 3u);
    EXPECT_EQ(files->fullPathForFilename("font.ttf"), root + "gui/font.ttf");
    EXPECT_EQ(files->fullPathForFilename("thumb.png"), root + "storage/thumb.png");
    EXPECT_EQ(files->getStringFromFile("font.ttf"), "gui font");

    files->addSearchPath(root + "storage", false);
    // font.ttf was already resolved to the gui folder above. After the order is reversed, that
    // earlier answer must not be used again.
    files->setSearchPaths({root + "storage", root + "gui"});
    EXPECT_EQ(files->getStringFromFile("font.ttf"), "stored font");
}

TEST_F(ResourceLookup, AbsolutePathsMissingFilesAndDirectories)
{
    FileUtils* files = FileUtils::getInstance();
    std::string absolute = root + "storage/thumb.png";
    EXPECT_EQ(files->fullPathForFilename(absolute), absolute);
    EXPECT_TRUE(files->isFileExist(absolute));
    EXPECT_FALSE(files->isFileExist(root + "storage/none.png"));
    EXPECT_FALSE(files->isFileExist("none.png"));
    EXPECT_TRUE(files->getDataFromFile("none.png").isNull());
    EXPECT_EQ(files->fullPathForFilename(""), "");
    EXPECT_TRUE(files->isDirectoryExist(root + "gui"));
    // A directory is not a file.
    EXPECT_FALSE(files->isFileExist(root + "gui"));
    // The size is that of the file itself, the five bytes of "thumb", with no terminator counted.
    EXPECT_EQ(files->getDataFromFile(absolute).getSize(), 5);
}

TEST(CascadeBoundingBox, CoversVisibleChildrenInWorldSpace)
{
    Director::destroyInstance();
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setContentSize(Size(10, 10));
    Node* child = Node::create();
    child->setContentSize(Size(20, 5));
    child->setPosition(30, -20);
    parent->addChild(child);
    Node* hidden = Node::create();
    hidden->setContentSize(Size(500, 500));
    hidden->setVisible(false);
    parent->addChild(hidden);
    // The parent covers 100..110 on both axes. The child's position is relative to it, so it
    // covers x 130..150 and y 80..85. The union is x 100..150 and y 80..110, hence 50 by 30;
    // counting the hidden child would stretch it to 600.
    Rect box = utils::getCascadeBoundingBox(parent);
    EXPECT_EQ(box, Rect(100, 80, 50, 30)); // parent 100..110 tall, child 80..85
    Director::destroyInstance();
}

} // namespace
