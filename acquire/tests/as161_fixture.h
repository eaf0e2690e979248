#pragma once

// What the tests of the AS161 window, its hardware dialog and its driver share: a fresh simulated
// AS161 device installed for each test, manual ticks, and the error list emptied.

#include "acquire/avantes_parameters.h"
#include "foundation/error_messages.h"
#include "foundation/folders.h"
#include "foundation/string_list_file.h"
#include "platform/as161/as161_library.h"
#include "platform/as161/as161_simulator.h"
#include "test_support/manual_ticks.h"
#include "test_support/scripted_user_dialogs.h"

#include <QFile>

#include <gtest/gtest.h>

class as161_test : public testing::Test {
protected:
    as161_test()
    {
        auto made = std::make_unique<as161_simulator>();
        device = made.get();
        install_as161_library(std::move(made));
        error_messages_clear();
        create_startup_folders();
        QFile::remove(last_spectrum_file());
    }
    ~as161_test() override
    {
        install_as161_library(nullptr);
        error_messages_clear();
    }

    static QString last_spectrum_file()
    {
        return file_in_application_directory(Tavantes_parameters::last_spectrum_file_name);
    }
    static QStringList last_spectrum_lines()
    {
        QStringList lines;
        load_string_list(last_spectrum_file(), lines);
        return lines;
    }
    // The calls of the log from the first one named so on.
    QStringList calls_from(const QString& first) const
    {
        const qsizetype at = device->call_log.indexOf(first);
        return at < 0 ? QStringList() : device->call_log.mid(at);
    }

    as161_simulator* device;
    manual_ticks ticks;
};
