// Shared test fixture and helpers.
#include "support/TestPlatform.h"

#include "engine/KMiscTools.h"

#include <cstdlib>
#include <filesystem>

namespace testing_support {

// mkdtemp replaces the XXXXXX with unique characters. If it fails, the path falls back to /tmp,
// which the destructor refuses to remove.
TempDir::TempDir() {
    char pattern[] = "/tmp/velunor-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    path_ = made ? made : "/tmp";
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (path_ != "/tmp") std::filesystem::remove_all(path_, ignored);
}

void ScriptedTest::SetUp() {
    os = std::make_unique<platform::ScriptedPlatform>();
    platform::install(os.get());
    KMiscTools::resetForTests();
}

// The platform is uninstalled before it is destroyed, so no pointer to a freed platform stays
// installed.
void ScriptedTest::TearDown() {
    platform::install(nullptr);
    os.reset();
}

} // namespace testing_support
