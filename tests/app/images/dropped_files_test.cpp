/*
 * Reads file names back out of a drop block, comparing them with the list the block was made from.
 * A null handle or a block with a bad offset must give an empty list.
 */
#include "app/images/dropped_files.h"

#include "platform/win/global_memory.h"

#include <gtest/gtest.h>

namespace {

TEST(DroppedFilesTest, NamesComeWholeInDropOrder) {
    // Over 400 characters, longer than MAX_PATH, with a letter outside ASCII: a fixed buffer or a
    // narrow copy would damage it.
    const std::wstring longName = L"/home/user/" + std::wstring(400, L'x') + L"/picture é.png";
    const std::vector<std::wstring> dropped{L"/tmp/b.png", longName, L"/tmp/a.jpg"};
    HGLOBAL block = platform::MakeFileDropBlock(dropped);
    ASSERT_NE(block, nullptr);
    std::vector<std::wstring> files{L"stale"};
    GetDroppedFiles(reinterpret_cast<HDROP>(block), files);
    EXPECT_EQ(files, dropped);
    GlobalFree(block);
}

TEST(DroppedFilesTest, BlocksThatAreNoFileListGiveNothing) {
    std::vector<std::wstring> files{L"stale"};
    GetDroppedFiles(nullptr, files);
    EXPECT_TRUE(files.empty());
    HGLOBAL junk = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
    auto* head = static_cast<DROPFILES*>(GlobalLock(junk));
    head->pFiles = 1000;  // past the block's end
    GlobalUnlock(junk);
    // Filled again, because the null call has just emptied it.
    files = {L"stale"};
    GetDroppedFiles(reinterpret_cast<HDROP>(junk), files);
    EXPECT_TRUE(files.empty());
    GlobalFree(junk);
}

}  // namespace
