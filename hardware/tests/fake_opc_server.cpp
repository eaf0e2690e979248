/*
 * Runs a small HTTP server on one background thread, which takes a connection, reads its request,
 * answers and closes before it takes the next. Requests are parsed as SOAP and dispatched by the
 * name of the first element in the body, working on a table of item values. The calling thread
 * changes that table, the subscriptions, the recorded writes and the fixed answer under one mutex,
 * while the switches for delay, chunks, dripping and silence are atomics that are read without it.
 * Starting binds the socket before the thread runs, and stopping joins the thread before the
 * socket closes.
 */
#include "hardware/tests/fake_opc_server.h"

#include "platform/opc/xml_da.h"

#include <QDateTime>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {
namespace fake_opc_server_unit {

// Used both as the period of "Counter" and as the longest nap in the waiting loops, so it also
// bounds how soon these notice a changed flag.
constexpr int tick_ms = 20;

std::map<QString, QVariant> first_values()
{
    return {{QStringLiteral("Temperature"), QVariant(20.0)}, {QStringLiteral("Counter"), QVariant(0.0)}, {QStringLiteral("Setpoint"), QVariant(qlonglong(7))},
            {QStringLiteral("tag"), QVariant(qlonglong(0))},   {QStringLiteral("Running"), QVariant(false)},
            {QStringLiteral("Status"), QVariant(QStringLiteral("idle"))},
            {QStringLiteral("Line1.Speed"), QVariant(1.25)}};
}

// The attributes text must bring its own leading space, as in ' ServerSubHandle="1"', because it
// follows the namespace directly. All four texts go into one arg call, so a "%1" inside the
// content is left as it stands.
QString response(const QString& action, const QString& attributes, const QString& content)
{
    return QStringLiteral("<%1Response xmlns=\"%2\"%3>%4</%1Response>").arg(action, xml_da_namespace, attributes, content);
}

}  // namespace fake_opc_server_unit
}  // namespace

fake_opc_server::fake_opc_server()
    : values_(fake_opc_server_unit::first_values()), started_(QDateTime::currentDateTimeUtc())
{
    start();
}

fake_opc_server::~fake_opc_server()
{
    stop();
}

// Does nothing while the server is already listening, so a repeated call cannot start a second
// thread over the first.
void fake_opc_server::start()
{
    if (listener_ >= 0)
        return;
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    // Lets a restart bind the same port again while connections of the earlier run still linger in
    // TIME_WAIT.
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Zero at the first start, which lets the system choose a free port; later starts ask for the
    // port remembered below, which keeps the address unchanged.
    address.sin_port = htons(port_);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Must be cleared before the thread starts, or after an earlier stop serve would return at
    // once.
    stop_ = false;
    thread_ = std::thread([this] { serve(); });
}

// Harmless when already stopped, so the destructor may follow an explicit stop. Values, recorded
// writes and the port survive; only the subscriptions go.
void fake_opc_server::stop()
{
    if (listener_ < 0)
        return;
    stop_ = true;
    // The join comes before the close because the thread still polls and accepts on this
    // descriptor. It may have to wait for a request in progress, for instance through a reply
    // delay.
    thread_.join();
    ::close(listener_);
    listener_ = -1;
    const std::lock_guard lock(mutex_);
    subscriptions_.clear();
}

QString fake_opc_server::address() const
{
    return QStringLiteral("http://127.0.0.1:%1/opc/xmlda").arg(port_);
}

QStringList fake_opc_server::writes() const
{
    const std::lock_guard lock(mutex_);
    return writes_;
}

void fake_opc_server::set_value(const QString& item, const QVariant& value)
{
    const std::lock_guard lock(mutex_);
    values_[item] = value;
}

// Leaves the listener running and the subscription numbering going on, so a handle from before the
// reset does not match a later subscription.
void fake_opc_server::reset()
{
    const std::lock_guard lock(mutex_);
    values_ = fake_opc_server_unit::first_values();
    subscriptions_.clear();
    writes_.clear();
    answer_.clear();
    malformed_ = false;
    reply_delay_ms_ = 0;
    chunk_size_ = 0;
    drip_ms_ = 0;
    silent_ = false;
}

void fake_opc_server::serve()
{
    auto last_tick = std::chrono::steady_clock::now();
    while (!stop_) {
        // The poll has a time-out so that the loop gets to look at stop_ and to advance the
        // counter even when no client comes.
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, fake_opc_server_unit::tick_ms) > 0) {
            const int client = ::accept(listener_, nullptr, nullptr);
            if (client >= 0) {
                answer(client);
                ::close(client);
            }
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - last_tick >= std::chrono::milliseconds(fake_opc_server_unit::tick_ms)) {
            // Time spent on a client is not made up: after a reply that took 200 ms the counter
            // rises by 1, not by 10.
            last_tick = now;
            const std::lock_guard lock(mutex_);
            QVariant& counter = values_[QStringLiteral("Counter")];
            counter = counter.toDouble() + 1.0;
        }
    }
}

void fake_opc_server::answer(int client)
{
    QByteArray request;
    // Stays -1 until the blank line after the head has arrived; from then on it is the full size
    // of the request in bytes.
    qsizetype wanted = -1;
    char buffer[4096];
    while (wanted < 0 || request.size() < wanted) {
        pollfd waiting{client, POLLIN, 0};
        // A client that sends nothing for two seconds before its request is complete is dropped
        // without a reply, which frees the only serving thread.
        if (::poll(&waiting, 1, 2000) <= 0)
            return;
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        request.append(buffer, got);
        const qsizetype head_end = request.indexOf("\r\n\r\n");
        if (wanted < 0 && head_end >= 0) {
            const QByteArray head = request.left(head_end).toLower();
            const qsizetype field = head.indexOf("content-length:");
            // The head was lowercased, so the field is found in any spelling; 15 is the length of
            // "content-length:". Without the field the body counts as empty.
            const qsizetype length = field < 0 ? 0 : head.mid(field + 15, head.indexOf("\r\n", field) - field - 15).trimmed().toLongLong();
            // The 4 is the blank line's "\r\n\r\n": a head of 180 bytes and a length of 120 make
            // 304 bytes to wait for.
            wanted = head_end + 4 + length;
        }
    }
    // Silence takes precedence over a fixed answer, and a fixed answer over the malformed text and
    // the normal reply.
    if (silent_) {
        keep_silent(client);
        return;
    }
    QByteArray given;
    {
        // Copies the answer and releases the lock before sending, so a slow drip does not block
        // callers of the other methods.
        const std::lock_guard lock(mutex_);
        given = answer_;
    }
    if (!given.isEmpty()) {
        if (drip_ms_ > 0)
            drip(client, given);
        else
            send_all(client, given);
        return;
    }
    // A malformed reply skips respond altogether, so a Write answered this way changes no value
    // and is not recorded.
    const QByteArray body = malformed_ ? QByteArray("<soap:Envelope><broken") : soap_envelope(respond(request.mid(request.indexOf("\r\n\r\n") + 4)));
    // The delay follows respond, so a write has already taken effect while its client still waits.
    // The mutex is free by then.
    std::this_thread::sleep_for(std::chrono::milliseconds(reply_delay_ms_));
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
    // Read once, so that a change of the setting in mid-reply cannot mix the two ways of framing.
    const int chunk = chunk_size_;
    if (chunk <= 0) {
        send_all(client, head + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        return;
    }
    // Each chunk goes out on its own, a moment after the one before, so that the client reads them
    // one by one.
    if (!send_all(client, head + "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n"))
        return;
    for (qsizetype at = 0; at < body.size(); at += chunk) {
        const QByteArray part = body.mid(at, chunk);
        // The size line is hexadecimal: a part of 20 bytes is announced as "14". With chunks of 4,
        // a body of 10 bytes goes out as 4, 4 and 2.
        if (!send_all(client, QByteArray::number(part.size(), 16) + "\r\n" + part + "\r\n"))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A chunk of size zero marks the end of the body for the client.
    send_all(client, "0\r\n\r\n");
}

void fake_opc_server::drip(int client, const QByteArray& answer) const
{
    for (const char byte : answer) {
        const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(drip_ms_);
        // Waits in naps of one tick to notice a stop or the end of dripping, so pauses round up:
        // 30 ms becomes about 40. Setting the drip to 0 midway abandons the rest of the answer.
        while (std::chrono::steady_clock::now() < next) {
            if (stop_ || drip_ms_ == 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(fake_opc_server_unit::tick_ms));
        }
        if (!send_all(client, QByteArray(1, byte)))
            return;
    }
}

void fake_opc_server::keep_silent(int client) const
{
    char buffer[256];
    while (silent_ && !stop_) {
        pollfd waiting{client, POLLIN, 0};
        // Bytes that still arrive are read and thrown away; a result of 0 means the client closed,
        // a negative one that the connection failed.
        if (::poll(&waiting, 1, fake_opc_server_unit::tick_ms) > 0 && ::recv(client, buffer, sizeof buffer, 0) <= 0)
            return;
    }
}

void fake_opc_server::set_answer(const QByteArray& answer)
{
    const std::lock_guard lock(mutex_);
    answer_ = answer;
}

bool fake_opc_server::send_all(int client, const QByteArray& bytes)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a client that has gone into an error result; otherwise
        // SIGPIPE could end the whole test process. A send may take only part of the bytes, hence
        // the loop.
        const ssize_t put = ::send(client, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (put <= 0)
            return false;
        sent += put;
    }
    return true;
}

QString fake_opc_server::item_element(const QString& element, const QString& item, const QString& handle,
                                      const QVariant& value) const
{
    return QStringLiteral("<%1 ItemName=\"%2\" ClientItemHandle=\"%3\" Timestamp=\"%4\">%5<Quality QualityField=\"good\"/></%1>")
        .arg(element, item, handle, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs), xml_da_value_element(value));
}

QString fake_opc_server::respond(const QByteArray& body)
{
    using fake_opc_server_unit::response;
    xml_element envelope;
    if (!parse_xml(body, envelope) || !envelope.find(QStringLiteral("Body"))
        || envelope.find(QStringLiteral("Body"))->children.empty())
        return QStringLiteral("<soap:Fault><faultcode>soap:Client</faultcode><faultstring>No request</faultstring></soap:Fault>");
    const xml_element& request = envelope.find(QStringLiteral("Body"))->children.front();
    const QString action = request.name;
    // Held for the rest of the request, so each request sees and changes the tables as one step.
    // The caller must not hold the mutex, which is not recursive.
    const std::lock_guard lock(mutex_);
    if (action == u"GetStatus")
        return response(action, QString(),
                        QStringLiteral("<GetStatusResult/><Status StartTime=\"%1\"><VendorInfo>test server</VendorInfo></Status>")
                            .arg(started_.toString(Qt::ISODateWithMs)));
    if (action == u"Browse") {
        const QString parent = request.attribute(QStringLiteral("ItemName"));
        QString elements;
        // No item name means the root, which lists the names without a dot. A parent other than
        // the root and "Line1" gets a result without elements.
        if (parent.isEmpty()) {
            for (const auto& [name, value] : values_)
                if (!name.contains(u'.'))
                    elements += QStringLiteral("<Elements Name=\"%1\" ItemName=\"%1\" IsItem=\"true\" HasChildren=\"false\"/>").arg(name);
            elements += QStringLiteral("<Elements Name=\"Line1\" ItemName=\"Line1\" IsItem=\"false\" HasChildren=\"true\"/>");
        } else if (parent == u"Line1")
            elements = QStringLiteral("<Elements Name=\"Speed\" ItemName=\"Line1.Speed\" IsItem=\"true\" HasChildren=\"false\"/>");
        return response(action, QString(), QStringLiteral("<BrowseResult/>") + elements);
    }
    if (action == u"Subscribe") {
        subscription made;
        QString items;
        const xml_element* list = request.child(QStringLiteral("ItemList"));
        // A request without an item list loops over an empty vector and still gets a subscription,
        // one with no entries.
        for (const xml_element* e : list ? list->children_named(QStringLiteral("Items")) : std::vector<const xml_element*>{}) {
            const QString name = e->attribute(QStringLiteral("ItemName"));
            const QString handle = e->attribute(QStringLiteral("ClientItemHandle"));
            const auto found = values_.find(name);
            // A subscription's reply holds each item value in an ItemValue element.
            if (found == values_.end()) {
                items += QStringLiteral("<Items><ItemValue ItemName=\"%1\" ClientItemHandle=\"%2\" ResultID=\"E_UNKNOWNITEMNAME\"/></Items>")
                             .arg(name, handle);
                continue;
            }
            // The value sent in this reply counts as reported, so the first refresh holds only
            // what changed since.
            made.entries.push_back({name, handle, found->second});
            items += QStringLiteral("<Items>") + item_element(QStringLiteral("ItemValue"), name, handle, found->second)
                     + QStringLiteral("</Items>");
        }
        const QString handle = QString::number(next_subscription_++);
        subscriptions_[handle] = made;
        return response(action, QStringLiteral(" ServerSubHandle=\"%1\"").arg(handle),
                        QStringLiteral("<SubscribeResult/><RItemList>") + items + QStringLiteral("</RItemList>"));
    }
    if (action == u"SubscriptionPolledRefresh") {
        const xml_element* handles = request.child(QStringLiteral("ServerSubHandles"));
        const QString handle = handles ? handles->text.trimmed() : QString();
        const auto found = subscriptions_.find(handle);
        if (found == subscriptions_.end())
            return response(action, QString(),
                            QStringLiteral("<SubscriptionPolledRefreshResult/><InvalidServerSubHandles>%1</InvalidServerSubHandles>").arg(handle));
        QString items;
        // Taken by reference because the loop updates what was last reported in the stored
        // subscription itself.
        for (subscription::entry& entry : found->second.entries) {
            const QVariant& now = values_[entry.item];
            // Compares with the last report only: a status that goes from "idle" to another text
            // and back between two refreshes is not reported.
            if (now == entry.reported)
                continue;
            entry.reported = now;
            items += item_element(QStringLiteral("Items"), entry.item, entry.handle, now);
        }
        return response(action, QString(),
                        QStringLiteral("<SubscriptionPolledRefreshResult/><RItemList SubscriptionHandle=\"%1\">%2</RItemList>").arg(handle, items));
    }
    if (action == u"SubscriptionCancel") {
        subscriptions_.erase(request.attribute(QStringLiteral("ServerSubHandle")));
        return response(action, QString(), QString());
    }
    if (action == u"Write") {
        QString items;
        const xml_element* list = request.child(QStringLiteral("ItemList"));
        for (const xml_element* e : list ? list->children_named(QStringLiteral("Items")) : std::vector<const xml_element*>{}) {
            const QString name = e->attribute(QStringLiteral("ItemName"));
            const xml_element* value = e->child(QStringLiteral("Value"));
            // An unknown item or a missing value is refused on its own; the other items of the
            // same request are still written.
            if (!values_.count(name) || !value) {
                items += QStringLiteral("<Items ItemName=\"%1\" ResultID=\"E_UNKNOWNITEMNAME\"/>").arg(name);
                continue;
            }
            values_[name] = xml_da_value_of(*value);
            // Records the text as the client sent it, not the converted value, for instance "write
            // Setpoint 42".
            writes_ << QStringLiteral("write %1 %2").arg(name, value->text);
            items += QStringLiteral("<Items ItemName=\"%1\"/>").arg(name);
        }
        return response(action, QString(), QStringLiteral("<WriteResult/><RItemList>") + items + QStringLiteral("</RItemList>"));
    }
    return QStringLiteral("<soap:Fault><faultcode>soap:Client</faultcode><faultstring>Unknown request %1</faultstring></soap:Fault>").arg(action);
}
