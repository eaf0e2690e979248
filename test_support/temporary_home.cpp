#include "test_support/temporary_home.h"

#include <QDir>

#include <cstdlib>
#include <stdexcept>

temporary_home::temporary_home()
{
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/tovra-test-home-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary home folder");
    path_ = QString::fromLocal8Bit(pattern);
    const QByteArray home = pattern;
    setenv("HOME", home.constData(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").constData(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
    setenv("XDG_CACHE_HOME", (home + "/.cache").constData(), 1);
    setenv("XDG_STATE_HOME", (home + "/.local/state").constData(), 1);
}

temporary_home::~temporary_home()
{
    QDir(path_).removeRecursively();
}
