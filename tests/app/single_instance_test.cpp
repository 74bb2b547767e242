#include "app/single_instance.h"

#include <gtest/gtest.h>

namespace orvo {
namespace {

// One folder, however it is spelt, is claimed under one name; another
// folder (a subfolder too) under another.
TEST(FolderClaim, OneNamePerFolderWhateverItsSpelling) {
  const std::string name = folder_claim_name(R"(C:\游戏\Orvo)");
  for (const char* same : {R"(c:\游戏\orvo)", R"(C:\游戏\ORVO\)", "C:/游戏/Orvo", R"(C:\游戏\Orvo\\)"})
    EXPECT_EQ(folder_claim_name(same), name) << same;
  for (const char* other : {R"(C:\游戏\Orvo2)", R"(C:\游戏\Orvo\logs)", R"(D:\游戏\Orvo)", R"(C:\游戏)"})
    EXPECT_NE(folder_claim_name(other), name) << other;
  // A kernel object name: one "\" after its namespace, and short.
  EXPECT_EQ(name.rfind('\\'), name.find('\\'));
  EXPECT_LT(name.size(), 64u);
}

}  // namespace
}  // namespace orvo
