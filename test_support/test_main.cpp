// The common main of the test executables: a headless application in a temporary home, with the
// scripted dialog service installed and emptied before every test.
#include "test_support/scripted_user_dialogs.h"
#include "test_support/temporary_home.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

scripted_user_dialogs* the_scripted_dialogs = nullptr;

class reset_dialogs : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { the_scripted_dialogs->clear(); }
};

}  // namespace

scripted_user_dialogs& scripted_dialogs()
{
    return *the_scripted_dialogs;
}

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    temporary_home home;
    int result = 0;
    {
        QApplication app(argc, argv);
        auto service = std::make_unique<scripted_user_dialogs>();
        the_scripted_dialogs = service.get();
        install_user_dialogs(std::move(service));

        testing::InitGoogleTest(&argc, argv);
        testing::UnitTest::GetInstance()->listeners().Append(new reset_dialogs);
        result = RUN_ALL_TESTS();
    }
#if defined(__SANITIZE_ADDRESS__)
    // The leak check runs here, while the threads the libraries keep (the media backend's device
    // monitor and pool threads) wait idle, rather than at exit, where library teardown ends such
    // threads while the check stops and reads every thread.
    __lsan_do_leak_check();
#endif
    return result;
}
