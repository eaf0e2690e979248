/*
 * Keeps the items of one group in step with an OPC XML-DA server. Requests are built as XML text
 * and sent from the call thread; answers come back either through wait_for, which holds its caller
 * while events are handled, or through a queued poll_done. Because the connection can change in
 * between, connecting, subscribing and polling note the era counter and compare it when the answer
 * arrives; a subscription made for an old era is cancelled, not adopted. Accepted answers pass
 * through answered, which restarts the stale clock, into take_values, which finds each item by its
 * position.
 */
#include "platform/opc/opc_server.h"

#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/running_work.h"
#include "foundation/timing.h"

#include <QFile>
#include <QMetaObject>
#include <QTextStream>

#include <algorithm>
#include <chrono>
#include <future>
#include <utility>

namespace {
namespace opc_server_unit {

// Keeps the poll timer from running without pause: a group rate of 0 or 3 still polls every 10 ms.
constexpr int32_t shortest_update_ms = 10;
// A call awaited on the main thread is looked at this often, ms.
constexpr int32_t wait_step_ms = 10;

QString bool_text(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

void check_status(const QString& address)
{
    const xml_element status = xml_da_call(address, QStringLiteral("GetStatus"),
                                           QStringLiteral("<GetStatus xmlns=\"%1\" LocaleID=\"en\"/>").arg(xml_da_namespace));
    if (!status.child(QStringLiteral("Status")))
        throw opc_error(QStringLiteral("The OPC server %1 gave no status.").arg(address));
}

void cancel(const QString& address, const QString& handle)
{
    try {
        xml_da_call(address, QStringLiteral("SubscriptionCancel"),
                    QStringLiteral("<SubscriptionCancel xmlns=\"%1\" ServerSubHandle=\"%2\"/>").arg(xml_da_namespace, handle));
    } catch (const opc_error&) {
        // A server that is gone has forgotten the subscription as well.
    }
}

// An empty handle means that there is no subscription, as for a group without items.
struct subscription_answer {
    QString handle;
    std::vector<xml_da_item> values;
};

// One subscription of the items; the client handle of each is its position.
subscription_answer subscribe_items(const QString& address, const QStringList& item_ids, int32_t update_rate)
{
    QString items;
    // The position sent here comes back as ClientItemHandle and is the index take_values uses: the
    // second item gets "1". The order of the ids must therefore be that of the group.
    for (qsizetype i = 0; i < item_ids.size(); ++i)
        items += QStringLiteral("<Items ItemName=\"%1\" ClientItemHandle=\"%2\"/>").arg(xml_escaped(item_ids[i])).arg(i);
    const xml_element answer = xml_da_call(
        address, QStringLiteral("Subscribe"),
        QStringLiteral("<Subscribe xmlns=\"%1\" ReturnValuesOnReply=\"true\" SubscriptionPingRate=\"0\">"
                       "<Options ReturnItemTime=\"true\"/><ItemList RequestedSamplingRate=\"%2\">%3</ItemList></Subscribe>")
            .arg(xml_da_namespace)
            .arg(update_rate)
            .arg(items));
    subscription_answer made;
    made.handle = answer.attribute(QStringLiteral("ServerSubHandle"));
    if (made.handle.isEmpty())
        throw opc_error(QStringLiteral("The OPC server %1 gave no subscription.").arg(address));
    made.values = xml_da_items(answer.child(QStringLiteral("RItemList")));
    // One refused item fails the whole subscription. It is cancelled before the throw, because the
    // caller never learns its handle and could not end it later.
    for (const xml_da_item& item : made.values)
        if (!item.result_id.isEmpty()) {
            cancel(address, made.handle);
            throw opc_error(QStringLiteral("The OPC server refused the item %1: %2").arg(item.item_name, item.result_id));
        }
    return made;
}

// With ReturnAllItems false the server sends only what changed since the last poll, so an empty
// result is a normal answer and not a failure.
std::vector<xml_da_item> polled_refresh(const QString& address, const QString& handle)
{
    const xml_element answer = xml_da_call(
        address, QStringLiteral("SubscriptionPolledRefresh"),
        QStringLiteral("<SubscriptionPolledRefresh xmlns=\"%1\" ReturnAllItems=\"false\"><Options ReturnItemTime=\"true\"/>"
                       "<ServerSubHandles>%2</ServerSubHandles></SubscriptionPolledRefresh>")
            .arg(xml_da_namespace, handle));
    // A server that was restarted may answer properly and yet not know the handle. Throwing makes
    // this a failed poll, so the items are subscribed anew.
    if (answer.child(QStringLiteral("InvalidServerSubHandles")))
        throw opc_error(QStringLiteral("The OPC server %1 lost the subscription.").arg(address));
    return xml_da_items(answer.child(QStringLiteral("RItemList")));
}

}  // namespace opc_server_unit
}  // namespace

// An item that has no value yet, or has lost it with the connection, gives an empty text through
// the default case.
QString TdOPCItem::ValueStr() const
{
    switch (Value.typeId()) {
    case QMetaType::Bool:
        return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return float_to_text_general(Value.toDouble(), 15);
    default:
        return Value.toString();
    }
}

void TdOPCItem::WriteSync(const QVariant& value)
{
    // The item may go while the answer is awaited.
    const QString item_id = ItemID;
    // The wait handles events, so from here on only the local copy of the name may be used, not
    // the item's members.
    const xml_element answer = server_.call(
        QStringLiteral("Write"), QStringLiteral("<Write xmlns=\"%1\" ReturnValuesOnReply=\"false\"><Options/><ItemList>"
                                                "<Items ItemName=\"%2\">%3</Items></ItemList></Write>")
                                     .arg(xml_da_namespace, xml_escaped(item_id), xml_da_value_element(value)));
    // The call as a whole can succeed while the item is refused; that shows only in the ResultID
    // of its entry.
    for (const xml_da_item& item : xml_da_items(answer.child(QStringLiteral("RItemList"))))
        if (!item.result_id.isEmpty())
            throw opc_error(QStringLiteral("The OPC server refused the write to %1: %2").arg(item_id, item.result_id));
}

// Only the poll timer follows at once. The sampling rate asked of the server is sent with a
// subscription, so a live one keeps the rate it was made with.
void TdOPCGroup::SetUpdateRate(int32_t ms)
{
    update_rate_ = ms;
    server_.update_timer();
}

void TdOPCGroup::SetIsActive(bool active)
{
    active_ = active;
    server_.update_timer();
}

TdOPCItem& TdOPCGroup::AddItem(const QString& item_id)
{
    // Items are held by pointer so that their addresses stay the same when the vector grows;
    // callers and OnDatachange handlers work with these addresses.
    items_.push_back(std::make_unique<TdOPCItem>(server_, item_id));
    TdOPCItem* const added = items_.back().get();
    // A server being looked for again subscribes every item when it is found.
    if (server_.Connected()) {
        try {
            server_.subscribe();
        } catch (const opc_error&) {
            // Found by address instead of dropped from the end: other items may have been added or
            // removed while subscribe handled events. If the item is already gone, nothing is
            // erased.
            std::erase_if(items_, [added](const std::unique_ptr<TdOPCItem>& item) { return item.get() == added; });
            throw;
        }
    }
    return *added;
}

void TdOPCGroup::RemoveAll()
{
    server_.cancel_subscription();
    // cancel_subscription starts a new era only when there is a subscription. This one also
    // outdates a connection attempt still under way, whose values would carry positions in the old
    // list.
    server_.new_era();
    items_.clear();
}

struct TdOPCServer::call_result {
    bool failed = false;
    // The new subscription of an attempt to find the server again.
    QString subscription;
    std::vector<xml_da_item> values;
};

TdOPCServer::TdOPCServer(QObject* parent) : QObject(parent), group_(*this)
{
    connect(&poll_timer_, &QTimer::timeout, this, [this] { Refresh(); });
    // One shot, started again by every accepted answer, so it fires only after a gap. Precise,
    // because Qt's default coarse timer may be off by 5 percent, 100 ms in 2000.
    stale_timer_.setSingleShot(true);
    stale_timer_.setTimerType(Qt::PreciseTimer);
    connect(&stale_timer_, &QTimer::timeout, this, [this] { go_stale(); });
}

TdOPCServer::~TdOPCServer() = default;

template <class result>
result TdOPCServer::wait_for(std::function<result()> job)
{
    // Shared because std::function needs a job that can be copied, which a promise cannot be.
    const auto answer = std::make_shared<std::promise<result>>();
    std::future<result> answered = answer->get_future();
    calls_.run([answer, job = std::move(job)] {
        try {
            answer->set_value(job());
        } catch (const opc_error&) {
            answer->set_exception(std::current_exception());
        }
    });
    const running_work waiting(QStringLiteral("the call to the OPC server ") + ServerName, {this, held_during_calls});
    // Once the application is told to quit, Delay returns at once and the short waits for the
    // answer remain.
    while (answered.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        Delay(opc_server_unit::wait_step_ms, waiting);
    // An opc_error caught on the call thread is thrown again here, on the waiting one.
    return answered.get();
}

// The job gets copies of all it needs, so that the call thread never reads members which the owner
// may change during the wait.
xml_element TdOPCServer::call(const QString& action, const QString& request_element)
{
    return wait_for<xml_element>(
        [address = ServerName, action, request_element] { return xml_da_call(address, action, request_element); });
}

QStringList TdOPCServer::item_ids() const
{
    QStringList items;
    for (int32_t i = 0; i < group_.Count(); ++i)
        items << group_.Item(i).ItemID;
    return items;
}

void TdOPCServer::SetActive(bool active)
{
    if (active == active_)
        return;
    new_era();
    if (!active) {
        cancel_subscription();
        active_ = false;
        lost_ = false;
        stale_timer_.stop();
        update_timer();
        if (OnDisconnect)
            OnDisconnect();
        return;
    }
    using namespace opc_server_unit;
    // Noted after new_era above, so that only a change made during the wait makes the two differ.
    const uint64_t era = era_;
    const subscription_answer made = wait_for<subscription_answer>(
        [address = ServerName, items = item_ids(), rate = group_.UpdateRate()] {
            check_status(address);
            return items.isEmpty() ? subscription_answer() : subscribe_items(address, items, rate);
        });
    // Something outdated this attempt while events were handled, such as RemoveAll. The handle
    // belongs to an old list of items, so it is cancelled and the state is left alone.
    if (era != era_) {
        if (!made.handle.isEmpty())
            calls_.run([address = ServerName, handle = made.handle] { cancel(address, handle); });
        return;
    }
    // The state is set before answered runs, because its OnDatachange handler may already ask for
    // Connected() or look at the items.
    lost_ = false;
    active_ = true;
    subscription_ = made.handle;
    answered(made.values);
    update_timer();
    if (OnConnect)
        OnConnect();
}

// Replaces the subscription instead of extending it: adding three items one by one while connected
// makes three subscriptions in turn, the last of them with all three items.
void TdOPCServer::subscribe()
{
    using namespace opc_server_unit;
    cancel_subscription();
    // Must be read after cancel_subscription, which may itself start a new era; read earlier, the
    // check below would reject a good answer.
    const uint64_t era = era_;
    const subscription_answer made = wait_for<subscription_answer>(
        [address = ServerName, items = item_ids(), rate = group_.UpdateRate()] { return subscribe_items(address, items, rate); });
    if (era != era_ || !Connected()) {
        calls_.run([address = ServerName, handle = made.handle] { cancel(address, handle); });
        throw opc_error(QStringLiteral("The connection to the OPC server %1 changed while the items were subscribed.")
                            .arg(ServerName));
    }
    subscription_ = made.handle;
    answered(made.values);
}

void TdOPCServer::cancel_subscription()
{
    if (subscription_.isEmpty())
        return;
    new_era();
    // The handle is cleared at once, so no further poll uses it, while the cancelling itself is
    // queued. As jobs run in order, it reaches the server before a subscription asked for
    // afterwards.
    calls_.run([address = ServerName, handle = std::exchange(subscription_, QString())] {
        opc_server_unit::cancel(address, handle);
    });
}

void TdOPCServer::Refresh()
{
    // A connected server without a subscription has nothing to poll. A lost one is tried even with
    // an empty group; then the status alone decides.
    if (!active_ || call_under_way_ || (!lost_ && subscription_.isEmpty()))
        return;
    call_under_way_ = true;
    // The job works on copies and uses the component only as the receiver of the result. The
    // pointer stays valid because destroying calls_ waits for the job.
    calls_.run([this, era = era_, address = ServerName, handle = subscription_, lost = lost_, items = item_ids(),
                rate = group_.UpdateRate()] {
        using namespace opc_server_unit;
        call_result result;
        try {
            if (!lost) {
                result.values = polled_refresh(address, handle);
            } else {
                check_status(address);
                if (!items.isEmpty()) {
                    subscription_answer made = subscribe_items(address, items, rate);
                    result.subscription = made.handle;
                    result.values = std::move(made.values);
                }
            }
        } catch (const opc_error&) {
            result.failed = true;
        }
        // Queued, so that poll_done runs on the owner's thread, where the members may be changed.
        // Qt drops the event if the component is destroyed first.
        QMetaObject::invokeMethod(this, [this, era, result] { poll_done(era, result); }, Qt::QueuedConnection);
    });
}

void TdOPCServer::poll_done(uint64_t era, const call_result& result)
{
    // Cleared before the era is looked at: an outdated answer also ends its call, and leaving the
    // flag set would stop all later polls.
    call_under_way_ = false;
    if (era != era_) {
        if (!result.subscription.isEmpty())
            calls_.run([address = ServerName, handle = result.subscription] { opc_server_unit::cancel(address, handle); });
        return;
    }
    if (result.failed) {
        // Failed attempts while already lost stay silent, so OnConnectionLost runs once for each
        // loss.
        if (!lost_)
            lose_connection();
        return;
    }
    if (lost_) {
        new_era();
        lost_ = false;
        subscription_ = result.subscription;
        answered(result.values);
        if (OnConnect)
            OnConnect();
        return;
    }
    answered(result.values);
}

// The poll timer is left running; with lost_ set, its next ticks become attempts to subscribe
// anew. The old handle is dropped without a cancel, as the server just failed to honour it.
void TdOPCServer::lose_connection()
{
    new_era();
    lost_ = true;
    subscription_.clear();
    stale_timer_.stop();
    for (int32_t i = 0; i < group_.Count(); ++i) {
        TdOPCItem& item = group_.Item(i);
        item.Value = QVariant();
        item.good_quality = false;
        item.TimeStamp = QDateTime();
    }
    if (OnConnectionLost)
        OnConnectionLost();
}

void TdOPCServer::answered(const std::vector<xml_da_item>& items)
{
    const bool was_stale = std::exchange(stale_, false);
    // With an update rate of 1000 ms the values count as fresh for 2000 ms, so a single late poll
    // does not make them stale.
    const int32_t fresh_ms = 2 * poll_period_ms();
    fresh_until_.setRemainingTime(fresh_ms);
    stale_timer_.start(fresh_ms);
    take_values(items, was_stale);
}

void TdOPCServer::go_stale()
{
    // A timer may fire a little early.
    if (!fresh_until_.hasExpired()) {
        // With 3 ms left it waits 3 ms more. The floor of 1 covers a deadline that passes between
        // the two lines.
        stale_timer_.start(int(std::max<qint64>(fresh_until_.remainingTime(), 1)));
        return;
    }
    stale_ = true;
    if (OnStale)
        OnStale();
}

void TdOPCServer::take_values(const std::vector<xml_da_item>& items, bool report_all)
{
    std::vector<TdOPCItem*> changed;
    for (const xml_da_item& value : items) {
        bool ok = false;
        const int32_t index = value.client_handle.toInt(&ok);
        // A handle that is no number or lies outside the group is skipped; the server's answer
        // must not index past the items.
        if (!ok || index < 0 || index >= group_.Count())
            continue;
        TdOPCItem& item = group_.Item(index);
        // A new time stamp alone counts as a change, even with the same value and quality.
        if (item.Value == value.value && item.good_quality == value.good && item.TimeStamp == value.time_stamp)
            continue;
        item.Value = value.value;
        item.good_quality = value.good;
        item.TimeStamp = value.time_stamp;
        if (!report_all)
            changed.push_back(&item);
    }
    // Built from the group and not from the answer, which may hold only a few items. Each item
    // appears once, and those without a value yet are left out.
    if (report_all)
        for (int32_t i = 0; i < group_.Count(); ++i)
            if (group_.Item(i).Value.isValid())
                changed.push_back(&group_.Item(i));
    if (!changed.empty() && OnDatachange)
        OnDatachange(changed);
}

int32_t TdOPCServer::poll_period_ms() const
{
    return std::max(group_.UpdateRate(), opc_server_unit::shortest_update_ms);
}

void TdOPCServer::update_timer()
{
    if (active_ && group_.IsActive()) {
        // Starting a running timer restarts it, so a new rate counts from now.
        poll_timer_.start(poll_period_ms());
    } else
        poll_timer_.stop();
}

std::vector<opc_browse_element> TdOPCServer::Browse(const QString& item_name)
{
    const xml_element answer = call(
        QStringLiteral("Browse"),
        QStringLiteral("<Browse xmlns=\"%1\" ItemName=\"%2\" ItemPath=\"\" BrowseFilter=\"all\" "
                       "ReturnAllProperties=\"%3\" ReturnPropertyValues=\"%3\"/>")
            .arg(xml_da_namespace, xml_escaped(item_name), opc_server_unit::bool_text(false)));
    std::vector<opc_browse_element> elements;
    for (const xml_element* e : answer.children_named(QStringLiteral("Elements"))) {
        opc_browse_element element;
        element.name = e->attribute(QStringLiteral("Name"));
        element.item_name = e->attribute(QStringLiteral("ItemName"));
        element.is_item = e->attribute(QStringLiteral("IsItem")) == u"true";
        element.has_children = e->attribute(QStringLiteral("HasChildren")) == u"true";
        elements.push_back(element);
    }
    return elements;
}

// A file that cannot be opened gives an empty list. No ini syntax is known here: a line such as
// [servers] would be offered as an address.
QStringList GetOPCDAServers()
{
    QStringList servers;
    QFile file(application_directory() + QStringLiteral("opc_servers.ini"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return servers;
    QTextStream lines(&file);
    while (!lines.atEnd()) {
        const QString line = lines.readLine().trimmed();
        if (!line.isEmpty())
            servers << line;
    }
    return servers;
}
