#pragma once

#include <QString>

#include <vector>

// Work that lets the event loop run while it holds objects: a wait that keeps the window alive, a
// device's or an outside instance's call, a fit, a study. While it runs, the user's clicks and the
// timers reach the program through the events it handles, so an action that would free or replace
// an object asks here first: work_holding for the objects it frees, refuse_while_work_runs for the
// actions that replace a whole configuration, list or instance set.
//
// A running_work is announced for as long as it lives; works nest, the innermost named first.
// Only the main thread announces and asks.
class running_work {
public:
    // what names the work as a user reads it ("the brick daemon's answer"); held are the objects
    // it uses, compared by address.
    explicit running_work(QString what, std::vector<const void*> held = {});
    ~running_work();
    running_work(const running_work&) = delete;
    running_work& operator=(const running_work&) = delete;

    void hold(const void* object);
    const QString& what() const { return what_; }

private:
    QString what_;
    std::vector<const void*> held_;

    friend QString work_holding(const void* object);
};

// The innermost running work that holds object; empty when none does.
QString work_holding(const void* object);
// The innermost running work; empty when none runs.
QString running_work_name();
// The message that refuses action while what runs.
QString refused_while_running_text(const QString& action, const QString& what);
// True when no work runs. Otherwise the user is told that action waits for the innermost work and
// the answer is false.
bool refuse_while_work_runs(const QString& action);
// As refuse_while_work_runs for the works that hold object.
bool refuse_while_held(const void* object, const QString& action);
