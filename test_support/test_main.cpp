// The common main of the test executables: a headless application in a temporary home, with the
// scripted dialog service installed and emptied before every test.
#include "test_support/scripted_user_dialogs.h"
#include "test_support/temporary_home.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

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
    QApplication app(argc, argv);
    auto service = std::make_unique<scripted_user_dialogs>();
    the_scripted_dialogs = service.get();
    install_user_dialogs(std::move(service));

    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new reset_dialogs);
    return RUN_ALL_TESTS();
}
