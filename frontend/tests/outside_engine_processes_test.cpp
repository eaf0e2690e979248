// Outside engine instances as real engine processes started with "-Embedding": how many run, what
// they answer, and two of them sharing the jobs of one sample.

#include "engine/tests/engine_window_fixture.h"
#include "foundation/bulk_analysis.h"
#include "foundation/default_values.h"
#include "foundation/process_info.h"
#include "foundation/string_list_file.h"
#include "foundation/timing.h"
#include "platform/outside_instances/keldo_server_creator.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

namespace {

class outside_engine_processes_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        outside_instance_program = QStringLiteral(KELDO_PROGRAM);
        baseline = process_count(program_name());
    }
    void TearDown() override
    {
        window.reset();
        outside_instance_program.clear();
        engine_window_test::TearDown();
    }
    static QString program_name() { return QFileInfo(QStringLiteral(KELDO_PROGRAM)).fileName(); }
    int32_t baseline = 0;
};

TEST_F(outside_engine_processes_test, from_two_to_three_instances_and_to_none)
{
    window->generate_ole_servers(2, nullptr, 50, 50, 20);
    outside_engine_instance* first = window->batch_outside_instance(1);
    window->generate_ole_servers(3, nullptr, 50, 50, 20);
    EXPECT_EQ(process_count(program_name()), baseline + 3);
    EXPECT_EQ(window->batch_outside_instance(1), first);
    for (int32_t i = 1; i <= 3; ++i)
        EXPECT_EQ(window->batch_outside_instance(i)->read(QStringLiteral("my_zimpa_index")).toInt(), i);

    // A member the instance does not have reaches the caller as an error.
    EXPECT_THROW(window->batch_outside_instance(2)->invoke(QStringLiteral("no_such_member")), outside_instance_error);

    window->generate_ole_servers(0, nullptr, 50, 50, 20);
    EXPECT_EQ(window->external_ole_servers_number_of, 0);
    EXPECT_EQ(process_count(program_name()), baseline);
}

TEST_F(outside_engine_processes_test, two_engines_share_one_job)
{
    QTemporaryDir root;
    bulk_analysis_path = root.path() + u'/';
    const QString sample_folder = bulk_analysis_path + QStringLiteral("S/");
    const QString method_folder = sample_folder + QStringLiteral("M/");
    ASSERT_TRUE(QDir().mkpath(method_folder));
    ASSERT_TRUE(save_string_list({}, method_folder + QStringLiteral("a.fit")));
    QStringList spectrum{QStringLiteral("#DATA")};
    for (int k = 0; k < 20; ++k)
        spectrum << QString::number(400 + 10 * k) + QStringLiteral("\t0.5");
    ASSERT_TRUE(save_string_list(spectrum, sample_folder + QStringLiteral("a.asc")));
    window->generate_ole_servers(2, nullptr, 50, 50, 20);
    for (int32_t i = 1; i <= 2; ++i) {
        outside_engine_instance& instance = *window->batch_outside_instance(i);
        instance.assign(QStringLiteral("bulk_analysis_file_processing_mode"), int32_t(2));
        instance.invoke(QStringLiteral("execute_scriptline"), {QStringLiteral("bulk analysis command, set method, M")});
    }
    for (int32_t i = 1; i <= 2; ++i)
        window->batch_outside_instance(i)->invoke(QStringLiteral("bulk_analysis_start_remote_fit"),
                                                  {bulk_analysis_path, QStringLiteral("S"), QStringLiteral("M")});
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired() && !(QFile::exists(sample_folder + QStringLiteral("a.res")) &&
                                       QDir(method_folder).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty()))
        sleep_without_events(50);
    window->batch_outside_instance(1)->invoke(QStringLiteral("bulk_analysis_stop_remote_fit"));

    EXPECT_EQ(QDir(method_folder).entryList(QDir::Files), QStringList{QStringLiteral("a.res")});
    EXPECT_EQ(QDir(sample_folder).entryList(QDir::Files), (QStringList{QStringLiteral("a.asc"), QStringLiteral("a.res")}));
    QStringList lines;
    ASSERT_TRUE(load_string_list(method_folder + QStringLiteral("a.res"), lines));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.front().startsWith(QStringLiteral("fit deviation: \t")));
    EXPECT_EQ(lines.front().size(), 16 + 10);
}

}  // namespace
