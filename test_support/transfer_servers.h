#pragma once

#include <QString>

#include <sys/types.h>

// A real FTP server (pyftpdlib) and a small HTTP server for the tests of one test program, both in
// one python3 process on 127.0.0.1, started on first use and stopped (their folders removed) when
// the program ends. The FTP server lets the user "tester" with password "secret" read and write its
// root folder; the HTTP server answers GET with the files of its root folder, "/slow/<file>" with
// that file 100 bytes every 100 ms, "/redirect/<file>" with a redirection to "/<file>", and 404
// for anything else.
class transfer_servers {
public:
    static transfer_servers& shared();
    ~transfer_servers();
    transfer_servers(const transfer_servers&) = delete;
    transfer_servers& operator=(const transfer_servers&) = delete;

    bool running() const { return ftp_port_ > 0 && http_port_ > 0; }
    const QString& failure() const { return failure_; }
    // "127.0.0.1:port" of the FTP server.
    QString ftp_server() const;
    // "http://127.0.0.1:port/".
    QString http_address() const;
    QString ftp_root() const { return folder_ + QStringLiteral("/ftp"); }
    QString http_root() const { return folder_ + QStringLiteral("/http"); }
    static QString user() { return QStringLiteral("tester"); }
    static QString password() { return QStringLiteral("secret"); }

private:
    transfer_servers();
    QString folder_;
    pid_t pid_ = 0;
    int ftp_port_ = 0;
    int http_port_ = 0;
    QString failure_;
};
