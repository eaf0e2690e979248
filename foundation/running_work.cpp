/*
 * Keeps one list of the works in progress and answers from it whether an action has to wait.
 * Constructing a running_work appends it and destroying it removes it, so the end of the list is
 * the innermost work. The refuse functions look up a name there and show the message only when
 * they find one.
 */
#include "foundation/running_work.h"

#include "foundation/user_dialogs.h"

#include <algorithm>

namespace {

std::vector<running_work*>& works()
{
    static std::vector<running_work*> list;
    return list;
}

}  // namespace

running_work::running_work(QString what, std::vector<const void*> held) : what_(std::move(what)), held_(std::move(held))
{
    works().push_back(this);
}

running_work::~running_work()
{
    auto& list = works();
    // Found by address instead of popped, so works may also end in another order than they began.
    list.erase(std::find(list.begin(), list.end(), this));
}

void running_work::hold(const void* object)
{
    held_.push_back(object);
}

QString work_holding(const void* object)
{
    const auto& list = works();
    for (auto work = list.rbegin(); work != list.rend(); ++work)
        if (std::find((*work)->held_.begin(), (*work)->held_.end(), object) != (*work)->held_.end())
            return (*work)->what();
    return {};
}

QString running_work_name()
{
    return works().empty() ? QString() : works().back()->what();
}

QString refused_while_running_text(const QString& action, const QString& what)
{
    return QStringLiteral("%1 is not possible while %2 is running. Wait until it ends or stop it first.")
        .arg(action, what);
}

bool refuse_while_work_runs(const QString& action)
{
    const QString what = running_work_name();
    // The empty name is the sign for no work, so a work announced with an empty text would block
    // nothing.
    if (what.isEmpty())
        return true;
    show_message(refused_while_running_text(action, what));
    return false;
}

bool refuse_while_held(const void* object, const QString& action)
{
    const QString what = work_holding(object);
    if (what.isEmpty())
        return true;
    show_message(refused_while_running_text(action, what));
    return false;
}
