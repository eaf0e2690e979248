#pragma once

// An OPC XML-DA server of our own for the tests: it listens on 127.0.0.1 at an ephemeral port,
// serves one request per connection from its own thread and answers GetStatus, Browse,
// Subscribe, SubscriptionPolledRefresh, SubscriptionCancel and Write. Its items: "Temperature" (a
// double), "Counter" (a double counting up by 1 every 20 ms), "Setpoint" and "tag" (integers), "Running" (a
// boolean), "Status" (a text) and the branch "Line1" with "Line1.Speed" (a double). Writes are
// recorded as lines "write item value". It can be stopped and started again at the same address
// (forgetting its subscriptions, as a restarted server does), delay its replies, send them in
// small chunks ("Transfer-Encoding: chunked"), each chunk on its own, send a given answer a byte at
// a time, or take requests and never answer.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

class fake_opc_server {
public:
    fake_opc_server();
    ~fake_opc_server();
    fake_opc_server(const fake_opc_server&) = delete;
    fake_opc_server& operator=(const fake_opc_server&) = delete;

    QString address() const;
    QStringList writes() const;
    void set_value(const QString& item, const QVariant& value);
    // Answers every request with a text that is no XML.
    void set_malformed(bool malformed) { malformed_ = malformed; }
    // Sends these bytes, head and body as they stand, as the answer to every request; empty: answers
    // as a server.
    void set_answer(const QByteArray& answer);
    // Sends the answer of set_answer one byte every this many ms; 0 sends it at once.
    void set_answer_drip_ms(int ms) { drip_ms_ = ms; }
    // Takes each request and answers nothing until the client goes or the silence ends.
    void set_silent(bool silent) { silent_ = silent; }
    void set_reply_delay_ms(int ms) { reply_delay_ms_ = ms; }
    // Replies in chunks of this many bytes; 0 sends them whole with their length.
    void set_chunk_size(int bytes) { chunk_size_ = bytes; }
    // Closes the listening socket: connections are refused until start.
    void stop();
    void start();
    // Back to the items' first values, no subscriptions, no writes.
    void reset();

private:
    struct subscription {
        // Item name, client handle, the value last reported.
        struct entry {
            QString item;
            QString handle;
            QVariant reported;
        };
        std::vector<entry> entries;
    };
    void serve();
    void answer(int client);
    static bool send_all(int client, const QByteArray& bytes);
    // The answer's bytes one by one, drip_ms_ apart, while the dripping is wanted.
    void drip(int client, const QByteArray& answer) const;
    // Waits until the client closes the connection or the silence or the server ends.
    void keep_silent(int client) const;
    QString respond(const QByteArray& body);
    // An item value as the element named so ("Items" in a polled refresh, "ItemValue" in a
    // subscription's reply).
    QString item_element(const QString& element, const QString& item, const QString& handle, const QVariant& value) const;

    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> malformed_{false};
    std::atomic<int> reply_delay_ms_{0};
    std::atomic<int> chunk_size_{0};
    std::atomic<int> drip_ms_{0};
    std::atomic<bool> silent_{false};
    mutable std::mutex mutex_;
    std::map<QString, QVariant> values_;
    std::map<QString, subscription> subscriptions_;
    int next_subscription_ = 1;
    QStringList writes_;
    QByteArray answer_;
    QDateTime started_;
    std::thread thread_;
};
