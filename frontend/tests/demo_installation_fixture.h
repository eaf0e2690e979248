#pragma once

// The installation running in a temporary base folder: the line simulator copied beside the
// window's program and listed as its module, and the demonstration installation on top of it.

#include "foundation/safe_copy.h"
#include "frontend/module_processes.h"
#include "frontend/tests/frontend_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <memory>
#include <vector>

inline const QString simulator_name = QStringLiteral("tovra_line_simulator");

// The base folder holds a copy of the line simulator beside the window's program, listed as its
// module; every simulator that runs from that copy is ended with the test.
class running_installation_test : public operator_window_test {
protected:
    void SetUp() override
    {
        operator_window_test::SetUp();
        const QString built = QCoreApplication::applicationDirPath() + u'/' + simulator_name;
        ASSERT_TRUE(copy_file(built, simulator())) << built.toStdString();
        QFile::setPermissions(simulator(), QFile::permissions(built));
        folders.write("tovra_autostart.ini", {"", simulator_name});
        folders.write_settings("tovra.ini", {{"Watch modules", "1"}});
    }
    void TearDown() override
    {
        for (const auto& process : started_) {
            process->kill();
            process->waitForFinished(5000);
        }
        module_processes().end_instances(simulator());
        operator_window_test::TearDown();
    }

    QString simulator() const { return folders.base() + simulator_name; }
    QString heartbeat() const { return folders.base() + "live_signals/" + simulator_name + ".alv"; }
    std::vector<pid_t> running() const { return module_processes().running_instances(simulator()); }

    // A simulator of the test's own, started with the options.
    QProcess& start_simulator(const QStringList& options)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start(simulator(), options);
        EXPECT_TRUE(process->waitForStarted(10000));
        started_.push_back(std::move(process));
        return *started_.back();
    }
    // Waits in real time (the program's clock may be a manual one) until the test holds.
    template <class Test>
    static bool wait_for(Test test, int ms = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!test()) {
            if (timer.elapsed() > ms)
                return false;
            QThread::msleep(10);
        }
        return true;
    }
    Tfrontend_tovra& online_window()
    {
        Tfrontend_tovra& w = create_window();
        w.go_online();
        return w;
    }

    static bool ignores_sigterm(pid_t pid)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("SigIgn:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1) & 1) != 0;
        return false;
    }

    std::vector<std::unique_ptr<QProcess>> started_;
};

// The demonstration installation (data/demo) copied into the base folder, its product current.
class demo_installation_test : public running_installation_test {
protected:
    void SetUp() override
    {
        running_installation_test::SetUp();
        copy_demo_installation();
    }
    QString new_results() const { return folders.product_folder() + "measurements/new_results/"; }
    QStringList waiting_results() const { return QDir(new_results()).entryList({"*.txt"}, QDir::Files); }
    // The window, offline, after it took in a run of 21 cycles of the line (seed 3); null when the run or
    // the intake failed, which the test has then been told of.
    Tfrontend_tovra* window_after_a_run_of_the_line()
    {
        QProcess& simulator_run =
            start_simulator({"--seed", "3", "--cycles", "21", "--interval", "0", "--no-heartbeat"});
        if (!simulator_run.waitForFinished(120000)) {
            ADD_FAILURE() << "the line simulator did not end its run";
            return nullptr;
        }
        let_result_files_settle();
        Tfrontend_tovra& w = create_window();
        w.go_offline();
        for (int tick = 0; tick < 3; ++tick)
            w.process_new_results();
        if (!waiting_results().isEmpty()) {
            ADD_FAILURE() << "results left untaken: " << waiting_results().join(", ").toStdString();
            return nullptr;
        }
        return &w;
    }
};
