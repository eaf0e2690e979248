#pragma once

// An outside engine instance served by a thread of the test program: it answers every member
// call with nothing ("sleep" after the milliseconds it is given) and writes it into a log shared by
// all such instances, as "<name> <member> <arguments>".

#include "platform/outside_instances/instance_server.h"
#include "platform/outside_instances/outside_instance.h"

#include <QMutex>
#include <QStringList>
#include <QSemaphore>
#include <QThread>

#include <memory>

// A new socket path in the private folder; empty when there is none, which a test then reports.
inline QString private_socket_path()
{
    QString refusal;
    return new_instance_socket_path(refusal);
}

class call_log {
public:
    void add(const QString& line)
    {
        QMutexLocker lock(&mutex_);
        lines_ << line;
    }
    QStringList lines() const
    {
        QMutexLocker lock(&mutex_);
        return lines_;
    }
    void clear()
    {
        QMutexLocker lock(&mutex_);
        lines_.clear();
    }

private:
    mutable QMutex mutex_;
    QStringList lines_;
};

class thread_instance : private QThread {
public:
    thread_instance(const QString& name, call_log& log) : path_(private_socket_path()), name_(name), log_(log)
    {
        start();
        ready_.acquire();
    }
    ~thread_instance() override
    {
        quit();
        wait();
    }
    QString socket_path() const { return path_; }
    // A caller of this instance.
    std::unique_ptr<outside_engine_instance> caller() const { return std::make_unique<outside_engine_instance>(path_); }

private:
    // The server is made, serves and ends in this thread.
    void run() override
    {
        auto server = std::make_unique<instance_server>(path_, [this](const instance_request& request) {
            QStringList arguments;
            for (const QVariant& argument : request.arguments)
                arguments << argument.toString();
            log_.add((name_ + u' ' + request.member + u' ' + arguments.join(u',')).trimmed());
            if (request.member == QStringLiteral("sleep"))
                QThread::msleep(request.arguments.value(0).toUInt());
            return instance_reply{};
        });
        ready_.release();
        exec();
    }

    QString path_;
    QString name_;
    call_log& log_;
    QSemaphore ready_;
};
