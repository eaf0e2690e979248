#include "test_support/fake_brick_daemon.h"

#include <QtEndian>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <stdexcept>

namespace {

constexpr int header_size = 8;
constexpr uint8_t response_expected_bit = 0x08;
constexpr char alphabet[] = "123456789abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ";

using clock_type = std::chrono::steady_clock;

template <class T>
T at(const QByteArray& payload, int offset)
{
    if (payload.size() < offset + int(sizeof(T)))
        return T{};
    return qFromLittleEndian<T>(payload.constData() + offset);
}

template <class T>
QByteArray bytes_of(T value)
{
    QByteArray bytes(int(sizeof(T)), '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

enum class kind { servo, stepper, color, dual_relay, solid_state_relay, temperature, rgb_button };

}  // namespace

struct fake_brick_daemon::device {
    kind what;
    QString uid;
    QStringList calls;
    QList<QByteArray> packets;

    // Stepper: a move runs from start to target from its start time on.
    bool enabled = false;
    bool stuck = false;
    uint16_t velocity = 1000;
    int32_t start = 0;
    int32_t target = 0;
    clock_type::time_point started = clock_type::now();

    // Colour
    color_values color;
    bool light = false;
    device* follows = nullptr;
    int32_t edge = 0;
    color_values below, above;

    bool relay1 = false, relay2 = false;
    int16_t temperature = 0;
    uint8_t red = 0, green = 0, blue = 0;

    int32_t position(double speed_factor) const
    {
        if (stuck || target == start)
            return start;
        const double elapsed = std::chrono::duration<double>(clock_type::now() - started).count();
        const double travelled = std::min(double(std::abs(target - start)), elapsed * velocity * speed_factor);
        return start + (target > start ? 1 : -1) * int32_t(travelled);
    }
    // Ends the move where it stands.
    void halt(double speed_factor)
    {
        start = target = position(speed_factor);
    }
    // Goes on with the rest of the move from now (a new velocity or speed factor follows).
    void rebase(double speed_factor)
    {
        const int32_t now_at = position(speed_factor);
        target = now_at + (target - now_at);
        start = now_at;
        started = clock_type::now();
    }
    color_values reading(double speed_factor) const
    {
        color_values values = color;
        if (follows) {
            const color_values& side = follows->position(speed_factor) >= edge ? above : below;
            values.r = side.r;
            values.g = side.g;
            values.b = side.b;
        }
        return values;
    }
};

fake_brick_daemon::fake_brick_daemon()
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0
        || ::pipe(wake_) != 0)
        throw std::runtime_error("the fake brick daemon cannot listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    server_ = std::thread([this] { serve(); });
}

fake_brick_daemon::~fake_brick_daemon()
{
    const char stop = 's';
    [[maybe_unused]] const ssize_t written = ::write(wake_[1], &stop, 1);
    server_.join();
    for (const auto& [client, pending] : clients_)
        ::close(client);
    ::close(listener_);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

void fake_brick_daemon::serve()
{
    for (;;) {
        std::vector<pollfd> watched{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        {
            const std::lock_guard lock(mutex_);
            for (const auto& [client, pending] : clients_)
                watched.push_back({client, POLLIN, 0});
        }
        if (::poll(watched.data(), watched.size(), -1) < 0)
            continue;
        if (watched[0].revents)
            return;
        if (watched[1].revents & POLLIN) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                const std::lock_guard lock(mutex_);
                clients_[client];
            }
        }
        for (size_t i = 2; i < watched.size(); ++i) {
            if (!watched[i].revents)
                continue;
            const int client = watched[i].fd;
            char buffer[512];
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            const std::unique_lock lock(mutex_);
            if (got <= 0) {
                ::close(client);
                clients_.erase(client);
                continue;
            }
            QByteArray& pending = clients_[client];
            pending.append(buffer, qsizetype(got));
            while (pending.size() >= header_size && pending.size() >= uint8_t(pending[4])) {
                const int length = std::max(uint8_t(pending[4]), uint8_t(header_size));
                const QByteArray packet = pending.left(length);
                pending.remove(0, length);
                handle(client, packet);
            }
        }
    }
}

// With the mutex held.
void fake_brick_daemon::handle(int client, const QByteArray& packet)
{
    if (silent_) {
        ++unanswered_;
        return;
    }
    const uint32_t uid = qFromLittleEndian<uint32_t>(packet.constData());
    const auto found = devices_.find(uid);
    if (found == devices_.end())
        return;
    device& d = *found->second;
    d.packets << packet;
    const uint8_t function = uint8_t(packet[5]);
    const QByteArray p = packet.mid(header_size);
    const double f = speed_factor_;
    QString text;
    QByteArray answer;
    auto u8 = [&p](int i) { return int(at<uint8_t>(p, i)); };
    auto u16 = [&p](int i) { return int(at<uint16_t>(p, i)); };
    auto i16 = [&p](int i) { return int(at<int16_t>(p, i)); };
    auto i32 = [&p](int i) { return at<int32_t>(p, i); };
    switch (d.what) {
    case kind::servo:
        switch (function) {
        case 1: text = QStringLiteral("enable %1").arg(u8(0)); break;
        case 2: text = QStringLiteral("disable %1").arg(u8(0)); break;
        case 4: text = QStringLiteral("set_position %1 %2").arg(u8(0)).arg(i16(1)); break;
        case 7: text = QStringLiteral("set_velocity %1 %2").arg(u8(0)).arg(u16(1)); break;
        case 10: text = QStringLiteral("set_acceleration %1 %2").arg(u8(0)).arg(u16(1)); break;
        case 12: text = QStringLiteral("set_output_voltage %1").arg(u16(0)); break;
        case 14: text = QStringLiteral("set_pulse_width %1 %2 %3").arg(u8(0)).arg(u16(1)).arg(u16(3)); break;
        case 16: text = QStringLiteral("set_degree %1 %2 %3").arg(u8(0)).arg(i16(1)).arg(i16(3)); break;
        case 18: text = QStringLiteral("set_period %1 %2").arg(u8(0)).arg(u16(1)); break;
        case 20:
            text = QStringLiteral("get_servo_current %1").arg(u8(0));
            answer = bytes_of<uint16_t>(uint16_t(100 + u8(0)));
            break;
        case 21:
            text = QStringLiteral("get_overall_current");
            answer = bytes_of<uint16_t>(1234);
            break;
        default: break;
        }
        break;
    case kind::stepper:
        switch (function) {
        case 1:
            text = QStringLiteral("set_max_velocity %1").arg(u16(0));
            d.rebase(f);
            d.velocity = uint16_t(u16(0));
            break;
        case 4: text = QStringLiteral("set_speed_ramping %1 %2").arg(u16(0)).arg(u16(2)); break;
        case 7:
            text = QStringLiteral("set_current_position %1").arg(i32(0));
            d.start = d.target = i32(0);
            break;
        case 8: answer = bytes_of<int32_t>(d.position(f)); break;
        case 11:
            text = QStringLiteral("set_steps %1").arg(i32(0));
            d.halt(f);
            if (d.enabled) {
                d.target = d.start + i32(0);
                d.started = clock_type::now();
            }
            break;
        case 13: answer = bytes_of<int32_t>(d.target - d.position(f)); break;
        case 14: text = QStringLiteral("set_step_mode %1").arg(u8(0)); break;
        case 22: text = QStringLiteral("set_motor_current %1").arg(u16(0)); break;
        case 24:
            text = QStringLiteral("enable");
            d.enabled = true;
            break;
        case 25:
            text = QStringLiteral("disable");
            d.enabled = false;
            d.halt(f);
            break;
        default: break;
        }
        break;
    case kind::color:
        switch (function) {
        case 1: {
            const color_values v = d.reading(f);
            answer = bytes_of<uint16_t>(v.r) + bytes_of<uint16_t>(v.g) + bytes_of<uint16_t>(v.b)
                     + bytes_of<uint16_t>(d.light ? v.c_light_on : v.c_light_off);
            break;
        }
        case 10:
            text = QStringLiteral("light_on");
            d.light = true;
            break;
        case 11:
            text = QStringLiteral("light_off");
            d.light = false;
            break;
        case 13: text = QStringLiteral("set_config %1 %2").arg(u8(0)).arg(u8(1)); break;
        case 15: answer = bytes_of<uint32_t>(uint32_t(d.reading(f).r) * 10); break;
        default: break;
        }
        break;
    case kind::dual_relay:
        if (function == 1) {
            text = QStringLiteral("set_state %1 %2").arg(u8(0)).arg(u8(1));
            d.relay1 = u8(0) != 0;
            d.relay2 = u8(1) != 0;
        } else if (function == 2) {
            answer.append(char(d.relay1)).append(char(d.relay2));
        }
        break;
    case kind::solid_state_relay:
        if (function == 1) {
            text = QStringLiteral("set_state %1").arg(u8(0));
            d.relay1 = u8(0) != 0;
        } else if (function == 2) {
            answer.append(char(d.relay1));
        }
        break;
    case kind::temperature:
        if (function == 1)
            answer = bytes_of<int16_t>(d.temperature);
        break;
    case kind::rgb_button:
        if (function == 1) {
            text = QStringLiteral("set_color %1 %2 %3").arg(u8(0)).arg(u8(1)).arg(u8(2));
            d.red = uint8_t(u8(0));
            d.green = uint8_t(u8(1));
            d.blue = uint8_t(u8(2));
        } else if (function == 2) {
            answer.append(char(d.red)).append(char(d.green)).append(char(d.blue));
        }
        break;
    }
    d.calls << (text.isEmpty() ? QStringLiteral("function %1").arg(function) : text);
    if (!(uint8_t(packet[6]) & response_expected_bit))
        return;
    QByteArray response = packet.left(header_size) + answer;
    response[4] = char(uint8_t(response.size()));
    response[7] = 0;
    [[maybe_unused]] const ssize_t sent = ::send(client, response.constData(), size_t(response.size()), MSG_NOSIGNAL);
}

fake_brick_daemon::device& fake_brick_daemon::find(const QString& uid) const
{
    for (const auto& [number, d] : devices_)
        if (d->uid == uid)
            return *d;
    throw std::invalid_argument("the fake brick daemon has no device " + uid.toStdString());
}

namespace {

uint32_t number_of(const QString& uid)
{
    uint64_t value = 0;
    for (QChar c : uid)
        value = value * 58 + uint64_t(QByteArray(alphabet).indexOf(char(c.unicode())));
    return uint32_t(value);
}

void insert(std::map<uint32_t, std::unique_ptr<fake_brick_daemon::device>>& devices, const QString& uid, kind what)
{
    auto made = std::make_unique<fake_brick_daemon::device>();
    made->what = what;
    made->uid = uid;
    devices[number_of(uid)] = std::move(made);
}

}  // namespace

void fake_brick_daemon::add_servo(const QString& uid)
{
    const std::lock_guard lock(mutex_);
    insert(devices_, uid, kind::servo);
}

void fake_brick_daemon::add_stepper(const QString& uid)
{
    const std::lock_guard lock(mutex_);
    insert(devices_, uid, kind::stepper);
}

void fake_brick_daemon::add_dual_relay(const QString& uid)
{
    const std::lock_guard lock(mutex_);
    insert(devices_, uid, kind::dual_relay);
}

void fake_brick_daemon::add_solid_state_relay(const QString& uid)
{
    const std::lock_guard lock(mutex_);
    insert(devices_, uid, kind::solid_state_relay);
}

void fake_brick_daemon::add_rgb_button(const QString& uid)
{
    const std::lock_guard lock(mutex_);
    insert(devices_, uid, kind::rgb_button);
}

void fake_brick_daemon::add_color(const QString& uid, color_values values)
{
    {
        const std::lock_guard lock(mutex_);
        insert(devices_, uid, kind::color);
    }
    set_color(uid, values);
}

void fake_brick_daemon::add_temperature(const QString& uid, int16_t hundredths)
{
    {
        const std::lock_guard lock(mutex_);
        insert(devices_, uid, kind::temperature);
    }
    set_temperature(uid, hundredths);
}

QStringList fake_brick_daemon::calls(const QString& uid) const
{
    const std::lock_guard lock(mutex_);
    return find(uid).calls;
}

void fake_brick_daemon::clear_calls()
{
    const std::lock_guard lock(mutex_);
    for (auto& [number, d] : devices_) {
        d->calls.clear();
        d->packets.clear();
    }
    unanswered_ = 0;
}

QList<QByteArray> fake_brick_daemon::packets(const QString& uid) const
{
    const std::lock_guard lock(mutex_);
    return find(uid).packets;
}

void fake_brick_daemon::set_silent(bool silent)
{
    const std::lock_guard lock(mutex_);
    silent_ = silent;
}

int fake_brick_daemon::unanswered_requests() const
{
    const std::lock_guard lock(mutex_);
    return unanswered_;
}

void fake_brick_daemon::set_speed_factor(double factor)
{
    const std::lock_guard lock(mutex_);
    for (auto& [number, d] : devices_)
        if (d->what == kind::stepper)
            d->rebase(speed_factor_);
    speed_factor_ = factor;
}

void fake_brick_daemon::set_stepper_stuck(const QString& uid, bool stuck)
{
    const std::lock_guard lock(mutex_);
    device& d = find(uid);
    d.halt(speed_factor_);
    d.stuck = stuck;
}

int32_t fake_brick_daemon::stepper_position(const QString& uid) const
{
    const std::lock_guard lock(mutex_);
    return find(uid).position(speed_factor_);
}

void fake_brick_daemon::set_color(const QString& uid, color_values values)
{
    const std::lock_guard lock(mutex_);
    find(uid).color = values;
}

void fake_brick_daemon::follow_stepper(const QString& color_uid, const QString& stepper_uid, int32_t edge,
                                       color_values below, color_values above)
{
    const std::lock_guard lock(mutex_);
    device& d = find(color_uid);
    d.follows = &find(stepper_uid);
    d.edge = edge;
    d.below = below;
    d.above = above;
}

void fake_brick_daemon::set_temperature(const QString& uid, int16_t hundredths)
{
    const std::lock_guard lock(mutex_);
    find(uid).temperature = hundredths;
}

void fake_brick_daemon::set_dual_relay(const QString& uid, bool relay1, bool relay2)
{
    const std::lock_guard lock(mutex_);
    device& d = find(uid);
    d.relay1 = relay1;
    d.relay2 = relay2;
}

bool fake_brick_daemon::solid_state_relay(const QString& uid) const
{
    const std::lock_guard lock(mutex_);
    return find(uid).relay1;
}

void fake_brick_daemon::get_dual_relay(const QString& uid, bool& relay1, bool& relay2) const
{
    const std::lock_guard lock(mutex_);
    const device& d = find(uid);
    relay1 = d.relay1;
    relay2 = d.relay2;
}

void fake_brick_daemon::send_button_state(const QString& uid, uint8_t state)
{
    const std::lock_guard lock(mutex_);
    QByteArray packet = bytes_of<uint32_t>(number_of(find(uid).uid));
    packet.append(char(header_size + 1)).append(char(4)).append(char(0)).append(char(0)).append(char(state));
    for (const auto& [client, pending] : clients_)
        [[maybe_unused]] const ssize_t sent = ::send(client, packet.constData(), size_t(packet.size()), MSG_NOSIGNAL);
}
