#pragma once

#include "foundation/sql_connection.h"

#include <QString>

#include <sys/types.h>

// A real MariaDB server for the tests of one test program: a fresh data folder made with
// mariadb-install-db, mariadbd on a private socket without networking, started on first use and
// stopped (its folder removed) when the program ends. Every test gets an empty database of its
// own through fresh_database.
class mariadb_server {
public:
    // The server of this test program, started on first use; running() tells whether it came up.
    static mariadb_server& shared();
    ~mariadb_server();
    mariadb_server(const mariadb_server&) = delete;
    mariadb_server& operator=(const mariadb_server&) = delete;

    bool running() const { return pid_ > 0 && ready_; }
    // Why the server did not come up.
    const QString& failure() const { return failure_; }
    // Settings for the database of that name on this server (user root, no password).
    sql_connection_settings settings(const QString& database) const;
    // Drops and creates the database, then returns its settings.
    sql_connection_settings fresh_database(const QString& database);
    // Ends the server, its data kept, and starts it again: an outage a test makes. start waits
    // until the server answers; both say whether they succeeded.
    bool stop();
    bool start();
    // Holds the server's process (SIGSTOP) and lets it go on (SIGCONT): a server that hangs, taking
    // connections and statements and answering none meanwhile; hang returns once every thread of the
    // server is held. Both say whether they succeeded.
    bool hang();
    bool resume();

private:
    mariadb_server();
    QString data_;
    QString temporary_;
    QString folder_;
    QString socket_;
    pid_t pid_ = 0;
    bool ready_ = false;
    QString failure_;
};
