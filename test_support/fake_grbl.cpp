#include "test_support/fake_grbl.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

QByteArray fake_grbl::answer(const QByteArray& line)
{
    const QString text = QString::fromLatin1(line).trimmed();
    const QString lower = text.toLower();
    QByteArray reply;
    {
        std::lock_guard lock(mutex_);
        bool moving = false;
        const position machine = now(moving);
        if (text == QStringLiteral("?")) {
            const position work{machine[0] - offset_[0], machine[1] - offset_[1], machine[2] - offset_[2]};
            const position& shown = key_ == QStringLiteral("WPos") ? work : machine;
            QString report = u'<' + (forced_.isEmpty() ? (moving ? QStringLiteral("Run") : QStringLiteral("Idle")) : forced_)
                             + QStringLiteral("|%1:%2,%3,%4").arg(key_).arg(shown[0], 0, 'f', 3).arg(shown[1], 0, 'f', 3).arg(shown[2], 0, 'f', 3);
            const QString feed = QString::number(moving ? feed_ * 60.0 : 0.0, 'f', 0);
            if (field_ == speed_field::feed_and_spindle)
                report += QStringLiteral("|FS:%1,0").arg(feed);
            else if (field_ == speed_field::feed_only)
                report += QStringLiteral("|FS:%1").arg(feed);
            reply = (report + QStringLiteral(">\r\n")).toLatin1();
            if (observer_)
                observer_(work);
            return reply;
        }
        if (lower.startsWith(QStringLiteral("$h"))) {
            position target = machine;
            for (int axis = 0; axis < 3; ++axis)
                if (lower == QStringLiteral("$h") || lower.mid(2) == QString(QChar(u'x' + axis)))
                    target[size_t(axis)] = 0.0;
            move_to(target);
        } else if (lower == QStringLiteral("$$")) {
            reply = "$110=500.000\r\n$111=500.000\r\n";
        } else if (lower.startsWith(QStringLiteral("g92"))) {
            static const QRegularExpression axis_value(QStringLiteral("([xyz])\\s*(-?[0-9.]+)"));
            for (auto m = axis_value.globalMatch(lower.mid(3)); m.hasNext();) {
                const auto match = m.next();
                const int axis = match.captured(1).at(0).unicode() - u'x';
                offset_[size_t(axis)] = machine[size_t(axis)] - match.captured(2).toDouble();
            }
        } else if (!lower.isEmpty() && QStringLiteral("xyz").contains(lower.at(0))) {
            static const QRegularExpression axis_value(QStringLiteral("([xyz])(-?[0-9.]+)"));
            position target = machine;
            for (auto m = axis_value.globalMatch(lower); m.hasNext();) {
                const auto match = m.next();
                const int axis = match.captured(1).at(0).unicode() - u'x';
                target[size_t(axis)] = match.captured(2).toDouble() + offset_[size_t(axis)];
            }
            move_to(target);
        }
        if (answer_ok_)
            reply += "ok\r\n";
    }
    return reply;
}

void fake_grbl::set_feed(double mm_per_s)
{
    std::lock_guard lock(mutex_);
    feed_ = mm_per_s;
}

void fake_grbl::set_work_position_key(const QString& key)
{
    std::lock_guard lock(mutex_);
    key_ = key;
}

void fake_grbl::set_speed_field(speed_field field)
{
    std::lock_guard lock(mutex_);
    field_ = field;
}

void fake_grbl::set_answer_ok(bool on)
{
    std::lock_guard lock(mutex_);
    answer_ok_ = on;
}

void fake_grbl::force_state(const QString& state)
{
    std::lock_guard lock(mutex_);
    forced_ = state;
}

void fake_grbl::set_observer(std::function<void(const position&)> observer)
{
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

void fake_grbl::place(const position& machine)
{
    std::lock_guard lock(mutex_);
    start_ = target_ = machine;
}

fake_grbl::position fake_grbl::machine_position()
{
    std::lock_guard lock(mutex_);
    bool moving = false;
    return now(moving);
}

fake_grbl::position fake_grbl::work_position()
{
    std::lock_guard lock(mutex_);
    bool moving = false;
    const position machine = now(moving);
    return {machine[0] - offset_[0], machine[1] - offset_[1], machine[2] - offset_[2]};
}

fake_grbl::position fake_grbl::now(bool& moving)
{
    double distance = 0.0;
    for (size_t axis = 0; axis < 3; ++axis)
        distance += (target_[axis] - start_[axis]) * (target_[axis] - start_[axis]);
    distance = std::sqrt(distance);
    const double travelled = feed_ * std::chrono::duration<double>(clock::now() - started_).count();
    moving = travelled < distance;
    if (!moving)
        return target_;
    position at{};
    for (size_t axis = 0; axis < 3; ++axis)
        at[axis] = start_[axis] + (target_[axis] - start_[axis]) * travelled / distance;
    return at;
}

void fake_grbl::move_to(const position& machine_target)
{
    bool moving = false;
    start_ = now(moving);
    target_ = machine_target;
    started_ = clock::now();
}
