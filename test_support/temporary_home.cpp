/*
 * Chooses the home folder of the test process, either one named by a parent process or a new one,
 * and points the environment there.
 */
#include "test_support/temporary_home.h"

#include <QDir>

#include <cstdlib>
#include <stdexcept>

temporary_home::temporary_home()
{
    QByteArray home = qgetenv("TOVRA_TEST_HOME");
    owned_ = home.isEmpty();
    // Only a folder made here is removed by the destructor; one handed in belongs to the parent
    // process.
    if (owned_) {
        home = QDir::tempPath().toLocal8Bit() + "/tovra-test-home-XXXXXX";
        // mkdtemp replaces the six X in place, so home holds the real name afterwards.
        if (!mkdtemp(home.data()))
            throw std::runtime_error("cannot create a temporary home folder");
    }
    path_ = QString::fromLocal8Bit(home);
    setenv("HOME", home.constData(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").constData(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").constData(), 1);
    setenv("XDG_STATE_HOME", (home + "/.local/state").constData(), 1);
}

temporary_home::~temporary_home()
{
    if (owned_)
        QDir(path_).removeRecursively();
}
