#pragma once

// TdOPCServer: the connection of the OPC client window to one OPC XML-DA server, with one group of
// items. Activating it asks the server for its status; the group's items form one subscription,
// refreshed by polling at the group's update rate while the group is active. Every call to the
// server runs on a thread of its own and ends within xml_da_call_limit_ms, so that a slow or silent
// server does not hold up the program: the polls hand their answers back later, while the calls
// whose answer their caller needs (connecting, subscribing, writing, browsing) wait for it with the
// window alive, announced as a running_work that holds the server and held_during_calls. Events
// arrive on the thread that owns the component (the main thread): OnConnect, OnDisconnect (the
// user's deactivation), OnConnectionLost, OnStale and OnDatachange with the items whose value,
// quality or time stamp changed.
//
// The items' values are current as of the server's last answer. Two update periods without one
// (a server that hangs, a paused group) make them stale: Fresh turns false and OnStale runs; the
// next answer reports every item again, changed or not.
//
// A poll that fails, or whose answer is malformed, loses the connection: the items forget their
// values, OnConnectionLost runs, and the component, still active, tries at the update rate to
// subscribe the items anew until the server answers, then reports OnConnect and the values.
// Deactivating or pausing the group stops the attempts as it stops the polls.

#include "platform/opc/opc_call_thread.h"
#include "platform/opc/xml_da.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TdOPCServer;

class TdOPCItem {
public:
    TdOPCItem(TdOPCServer& server, const QString& item_id) : server_(server), ItemID(item_id) {}

    // The value as text: numbers in the program's general format, booleans "True" or "False".
    QString ValueStr() const;
    bool IsGoodQuality() const { return good_quality; }
    // Writes the value to the item and waits for the server's answer; opc_error when refused.
    void WriteSync(const QVariant& value);

private:
    TdOPCServer& server_;

public:
    const QString ItemID;
    QVariant Value;
    bool good_quality = false;
    QDateTime TimeStamp;
};

class TdOPCGroup {
public:
    explicit TdOPCGroup(TdOPCServer& server) : server_(server) {}

    QString Name = QStringLiteral("test");
    int32_t UpdateRate() const { return update_rate_; }
    void SetUpdateRate(int32_t ms);
    bool IsActive() const { return active_; }
    void SetIsActive(bool active);

    int32_t Count() const { return int32_t(items_.size()); }
    TdOPCItem& Item(int32_t index) const { return *items_.at(size_t(index)); }
    // Adds the item; while connected it is subscribed at once (opc_error when the server refuses it,
    // and then it is not added).
    TdOPCItem& AddItem(const QString& item_id);
    void RemoveAll();

private:
    friend class TdOPCServer;
    TdOPCServer& server_;
    std::vector<std::unique_ptr<TdOPCItem>> items_;
    int32_t update_rate_ = 1000;
    bool active_ = true;
};

// An element of the server's address space.
struct opc_browse_element {
    QString name;
    QString item_name;
    bool is_item = false;
    bool has_children = false;
};

class TdOPCServer : public QObject {
    Q_OBJECT
public:
    explicit TdOPCServer(QObject* parent = nullptr);
    ~TdOPCServer() override;

    QString ComputerName;
    // The server's XML-DA address.
    QString ServerName;

    // Switched on by the user (SetActive); it stays on while a lost server is looked for.
    bool Active() const { return active_; }
    // Active, and the server answered the last poll.
    bool Connected() const { return active_ && !lost_; }
    // Connected, and the server's last answer came within two update periods.
    bool Fresh() const { return Connected() && !fresh_until_.hasExpired(); }
    // Connects (opc_error when the server does not answer; the component stays inactive) or
    // disconnects. A connection given up while its answer was awaited (a disconnection, the items
    // removed) stays inactive.
    void SetActive(bool active);
    TdOPCGroup& Group() { return group_; }
    const TdOPCGroup& Group() const { return group_; }

    // The children of an element of the address space ("" for the top).
    std::vector<opc_browse_element> Browse(const QString& item_name);
    // Starts one poll of the subscription, or one attempt to find a lost server again, as the
    // timer does; nothing while the previous one is under way.
    void Refresh();

    // What else the waiting calls hold, for the paths that remove it: the device of the window.
    const void* held_during_calls = this;

    std::function<void()> OnConnect;
    std::function<void()> OnDisconnect;
    std::function<void()> OnConnectionLost;
    std::function<void()> OnStale;
    std::function<void(const std::vector<TdOPCItem*>& changed)> OnDatachange;

private:
    friend class TdOPCGroup;
    friend class TdOPCItem;
    struct call_result;
    // Runs the job on the call thread and returns its result (or throws its opc_error) once it
    // ended, handling the window's events meanwhile.
    template <class result>
    result wait_for(std::function<result()> job);
    xml_element call(const QString& action, const QString& request_element);
    QStringList item_ids() const;
    // A new subscription of every item of the group; the items' first values come with it.
    // opc_error as well when the connection changed while the answer was awaited.
    void subscribe();
    void cancel_subscription();
    // The server's answer with these values came now; after a stale spell every item is reported.
    void answered(const std::vector<xml_da_item>& items);
    void take_values(const std::vector<xml_da_item>& items, bool report_all);
    void update_timer();
    // The time between polls, ms.
    int32_t poll_period_ms() const;
    void go_stale();
    // Back on the owner's thread: the answer of a poll or of an attempt to subscribe anew, unless
    // the connection changed since it was asked for.
    void poll_done(uint64_t era, const call_result& result);
    void lose_connection();
    // Anything that makes an answer under way meaningless starts a new era.
    void new_era() { ++era_; }

    TdOPCGroup group_;
    bool active_ = false;
    bool lost_ = false;
    bool call_under_way_ = false;
    bool stale_ = false;
    QDeadlineTimer fresh_until_{0};
    QTimer stale_timer_;
    uint64_t era_ = 0;
    QString subscription_;
    QTimer poll_timer_;
    // Last member: it ends, waiting for the calls under way, before the others.
    opc_call_thread calls_;
};

// The servers offered in the server list: the addresses in "opc_servers.ini" of the user's
// application folder, one a line.
QStringList GetOPCDAServers();
