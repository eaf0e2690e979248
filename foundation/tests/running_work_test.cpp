/*
 * Checks that a running_work names the work in progress, and the objects it holds, for as long as
 * it lives, and that refused actions tell the user which work stands in the way. The fixture swaps
 * in scripted dialogs, whose recorded messages the refusal test reads, and puts the previous
 * service back afterwards.
 */
#include "foundation/running_work.h"

#include "foundation/timing.h"
#include "test_support/scripted_user_dialogs.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

class RunningWork : public testing::Test {
protected:
    void SetUp() override
    {
        // Ownership passes to install_user_dialogs, so the raw pointer kept here is good until
        // TearDown puts the previous service back.
        auto service = std::make_unique<scripted_user_dialogs>();
        dialogs_ = service.get();
        previous_ = install_user_dialogs(std::move(service));
    }
    void TearDown() override { install_user_dialogs(std::move(previous_)); }

    scripted_user_dialogs* dialogs_ = nullptr;
    std::unique_ptr<user_dialogs> previous_;
};

TEST_F(RunningWork, nested_works_answer_innermost_first_and_end_with_their_scope)
{
    // All three are 0 on purpose: the answers below differ, so holding goes by address and not by
    // value.
    const int a = 0, b = 0, c = 0;
    EXPECT_TRUE(running_work_name().isEmpty());
    {
        running_work fit("the fit", {&a, &b});
        EXPECT_EQ(running_work_name(), "the fit");
        {
            running_work call("the brick daemon's answer", {&b});
            call.hold(&c);
            EXPECT_EQ(running_work_name(), "the brick daemon's answer");
            EXPECT_EQ(work_holding(&a), "the fit");
            EXPECT_EQ(work_holding(&b), "the brick daemon's answer");
            EXPECT_EQ(work_holding(&c), "the brick daemon's answer");
        }
        // Both works held b; with the inner one gone, the outer one answers for it again.
        EXPECT_EQ(work_holding(&b), "the fit");
        EXPECT_TRUE(work_holding(&c).isEmpty());
    }
    EXPECT_TRUE(running_work_name().isEmpty());
    EXPECT_TRUE(work_holding(&a).isEmpty());
}

TEST_F(RunningWork, refusals_name_the_action_and_the_work_once)
{
    const int held = 0, free = 0;
    EXPECT_TRUE(refuse_while_work_runs("File > Open"));
    running_work work("the fit", {&held});
    EXPECT_FALSE(refuse_while_work_runs("File > Open"));
    // An object nobody holds may be changed although a work runs, and no message is recorded for
    // it.
    EXPECT_TRUE(refuse_while_held(&free, "Delete"));
    EXPECT_FALSE(refuse_while_held(&held, "Delete"));
    EXPECT_EQ(dialogs_->messages(),
              QStringList({"File > Open is not possible while the fit is running. Wait until it ends or stop it first.",
                           "Delete is not possible while the fit is running. Wait until it ends or stop it first."}));
}

// A wait that keeps the window alive runs the actions a user starts meanwhile: they see it.
TEST_F(RunningWork, an_unnamed_delay_is_a_wait_and_a_named_one_keeps_its_name)
{
    QString seen_alone, seen_inside;
    // The timer can fire only while Delay processes events, so the name is read from within the
    // wait.
    QTimer::singleShot(0, [&] { seen_alone = running_work_name(); });
    Delay(50);
    EXPECT_EQ(seen_alone, "a wait");
    {
        running_work call("the outside instance's answer");
        QTimer::singleShot(0, [&] { seen_inside = running_work_name(); });
        Delay(50);
    }
    EXPECT_EQ(seen_inside, "the outside instance's answer");
    EXPECT_TRUE(running_work_name().isEmpty());
}

}  // namespace
