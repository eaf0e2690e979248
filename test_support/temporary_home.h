#pragma once

#include <QString>

// Points HOME and the XDG folders at a fresh folder for the life of the test executable, so that
// no test reads or writes the real user's files. Removed again at exit. A test that runs this
// executable as a child hands it a home of its own in TOVRA_TEST_HOME.
class temporary_home {
public:
    temporary_home();
    ~temporary_home();
    temporary_home(const temporary_home&) = delete;
    temporary_home& operator=(const temporary_home&) = delete;

    const QString& path() const { return path_; }

private:
    QString path_;
    bool owned_ = true;
};
