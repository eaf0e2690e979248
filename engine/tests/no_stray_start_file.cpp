// Every engine window of these tests made without a folder of its own starts on the "start.kq2"
// beside the test program: one left there (or in the working folder) by a run by hand would be the
// start of every test. The run stops at once and names it instead of failing far from the cause.

#include "engine/tests/engine_window_fixture.h"

namespace {

class no_stray_start_file : public testing::Environment {
public:
    void SetUp() override
    {
        const QString stray = stray_start_files();
        ASSERT_TRUE(stray.isEmpty()) << qPrintable(stray);
    }
};

[[maybe_unused]] testing::Environment* const registered = testing::AddGlobalTestEnvironment(new no_stray_start_file);

}  // namespace
