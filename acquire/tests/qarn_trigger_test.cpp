#include "acquire/tests/acquire_fixture.h"

#include "acquire/qarn_trigger.h"
#include "acquire/qarn_trigger_dialog.h"
#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "foundation/tests/dialog_test_support.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

class qarn_trigger_test : public acquire_test {
protected:
    qarn_trigger_test()
    {
        create_message_board();
        message_board->clear();
        scripted_dialogs().clear();
    }
    ~qarn_trigger_test() override { destroy_message_board(); }

    qarn_trigger& trigger = add<qarn_trigger>(QStringLiteral("Trigger"), QStringLiteral("Gate"));

    QStringList scripts_run() const { return engine.log.filter(QStringLiteral("script ")); }
    void step_with(const QString& formula)
    {
        trigger.formula = formula;
        trigger.trigger();
    }
};

TEST_F(qarn_trigger_test, the_lists_run_cyclically_on_their_side_of_the_threshold)
{
    EXPECT_EQ(trigger.type_spec.text(), QStringLiteral("QARN trigger"));
    EXPECT_EQ(trigger.the_boss, &engine);
    trigger.threshold = 5;
    trigger.scripts_above_threshold = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    trigger.scripts_below_threshold = {QStringLiteral("low")};
    step_with(QStringLiteral("5"));
    EXPECT_EQ(trigger.value, 5.0f);
    for (const QString& formula : {QStringLiteral("6"), QStringLiteral("2+5"), QStringLiteral("1"),
                                   QStringLiteral("5.5"), QStringLiteral("100")})
        step_with(formula);
    EXPECT_EQ(scripts_run(), QStringList({QStringLiteral("script low"), QStringLiteral("script A"), QStringLiteral("script B"),
                                          QStringLiteral("script low"), QStringLiteral("script C"), QStringLiteral("script A")}));

    // Through the list's automation step too; an inactive trigger runs nothing.
    engine.log.clear();
    engine.process_automation_step();
    EXPECT_EQ(scripts_run(), QStringList{QStringLiteral("script B")});
    trigger.active = false;
    engine.log.clear();
    engine.process_automation_step();
    EXPECT_TRUE(scripts_run().isEmpty());
}

TEST_F(qarn_trigger_test, shortened_and_empty_lists_and_a_failing_formula)
{
    trigger.scripts_above_threshold = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    trigger.trigger_count_above = 2;
    trigger.set_trigger_count_above_max(2);
    EXPECT_EQ(trigger.scripts_above_threshold, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    step_with(QStringLiteral("1"));
    EXPECT_EQ(scripts_run(), QStringList{QStringLiteral("script A")});
    EXPECT_EQ(trigger.trigger_count_above, 1);

    trigger.set_trigger_count_below_max(0);
    engine.log.clear();
    step_with(QStringLiteral("-1"));
    EXPECT_TRUE(scripts_run().isEmpty());

    for (const QString& failing : {QStringLiteral("1e3000"), QStringLiteral("1/0"), QStringLiteral("(")}) {
        message_board->clear();
        step_with(failing);
        EXPECT_TRUE(scripts_run().isEmpty()) << failing.toStdString();
        EXPECT_EQ(trigger.value, -1.0f);
        EXPECT_EQ(message_board->lines().size(), 1);
    }
}

TEST_F(qarn_trigger_test, only_the_five_words_whole_and_to_its_own_name)
{
    struct command_case {
        const char* object;
        const char* command;
        bool accepted;
        bool active_after;
    };
    const command_case cases[] = {
        {" GATE ", "  STOP ", true, false},   {"gate", "wake up", true, true},  {"gate", "sleep", true, false},
        {"gate", "activate", true, true},     {"gate", "de-activate", true, false}, {"gate", "acquire", false, false},
        {"gate", "stop now", false, false},   {"other", "activate", false, false},
    };
    for (const command_case& c : cases) {
        EXPECT_EQ(trigger.object_command(QString::fromLatin1(c.object), QString::fromLatin1(c.command)), c.accepted)
            << c.command;
        EXPECT_EQ(trigger.active, c.active_after) << c.command;
        // What the spectrometer view shows.
        EXPECT_EQ(dynamic_cast<view_trigger_device&>(trigger).trigger_active(), c.active_after) << c.command;
    }
    EXPECT_EQ(trigger.name_of_spectrum(1), QStringLiteral("Reflectance"));
    EXPECT_EQ(trigger.name_of_spectrum(2), QString());
}

TEST_F(qarn_trigger_test, the_dialog_comes_back_until_the_threshold_is_a_number)
{
    scripted_modal_runner runner;
    trigger.threshold = 2.5f;
    trigger.scripts_below_threshold = {QStringLiteral("x"), QStringLiteral("y")};
    runner.queue([](QDialog& dialog) {
        auto& form = dynamic_cast<Tqarn_trigger_dialog&>(dialog);
        EXPECT_EQ(form.threshold_edit->text(), QStringLiteral("2.5"));
        EXPECT_EQ(form.below_memo->toPlainText(), QStringLiteral("x\ny"));
        form.threshold_edit->setText(QStringLiteral("five"));
        form.reject();
    });
    runner.queue([](QDialog& dialog) {
        auto& form = dynamic_cast<Tqarn_trigger_dialog&>(dialog);
        form.threshold_edit->setText(QStringLiteral("7"));
        form.formula_edit->setText(QStringLiteral("X+1"));
        form.above_memo->setPlainText(QStringLiteral("one\ntwo\nthree\n"));
        form.below_memo->setPlainText(QString());
        form.active_box->setChecked(false);
        form.accept();
    });
    trigger.trigger_count_above = 1;
    trigger.edit();
    EXPECT_TRUE(runner.all_steps_taken());
    EXPECT_EQ(runner.shown.size(), 2);
    EXPECT_EQ(trigger.threshold, 7.0f);
    EXPECT_EQ(trigger.formula, QStringLiteral("X+1"));
    EXPECT_FALSE(trigger.active);
    EXPECT_EQ(trigger.trigger_count_above_max(), 3);
    EXPECT_EQ(trigger.trigger_count_below_max(), 0);
    EXPECT_EQ(trigger.trigger_count_above, 1);
}

TEST_F(qarn_trigger_test, stream_generations_gate_the_switch_and_the_lists)
{
    // A stored single of 4.05 (4.17) lies above the gate of 4.05 (4.17).
    trigger.formula = QStringLiteral("3*2");
    trigger.threshold = 4;
    trigger.active = false;
    trigger.scripts_above_threshold = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    trigger.scripts_below_threshold = {QStringLiteral("L1"), QStringLiteral("L2")};
    trigger.trigger_count_above = 2;

    struct generation_case {
        float generation;
        bool active;
        int32_t above;
        int32_t below;
    };
    for (const generation_case& c : {generation_case{4.04f, true, 1, 1}, generation_case{4.10f, false, 1, 1},
                                     generation_case{4.16f, false, 1, 1}, generation_case{4.17f, false, 3, 2}}) {
        program_object_version = c.generation;
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        trigger.store_config(buffer);
        buffer.seek(0);
        file_object_version = c.generation;
        qarn_trigger read;
        read.load_config(buffer);
        EXPECT_EQ(buffer.pos(), buffer.size()) << c.generation;
        EXPECT_EQ(read.formula, trigger.formula);
        EXPECT_EQ(read.threshold, 4.0f);
        EXPECT_EQ(read.active, c.active) << c.generation;
        EXPECT_EQ(read.trigger_count_above_max(), c.above) << c.generation;
        EXPECT_EQ(read.trigger_count_below_max(), c.below) << c.generation;
        EXPECT_EQ(read.scripts_above_threshold.front(), QStringLiteral("A"));
        EXPECT_EQ(read.trigger_count_above, 0);
    }

    // A list count the rest of the stream cannot hold ends the read: the block of 4.16 with the
    // switch, followed by a huge count.
    program_object_version = 4.16f;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    trigger.store_config(buffer);
    write_int32(buffer, 1000000);
    buffer.seek(0);
    file_object_version = 4.17f;
    qarn_trigger read;
    EXPECT_ANY_THROW(read.load_config(buffer));
}

}  // namespace
