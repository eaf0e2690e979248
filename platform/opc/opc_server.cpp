#include "platform/opc/opc_server.h"

#include "foundation/folders.h"
#include "foundation/number_text.h"

#include <QFile>
#include <QTextStream>

namespace {
namespace opc_server_unit {

constexpr int32_t shortest_update_ms = 10;

QString bool_text(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace opc_server_unit
}  // namespace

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
    const xml_element answer = server_.call(
        QStringLiteral("Write"), QStringLiteral("<Write xmlns=\"%1\" ReturnValuesOnReply=\"false\"><Options/><ItemList>"
                                                "<Items ItemName=\"%2\">%3</Items></ItemList></Write>")
                                     .arg(xml_da_namespace, xml_escaped(ItemID), xml_da_value_element(value)));
    for (const xml_da_item& item : xml_da_items(answer.child(QStringLiteral("RItemList"))))
        if (!item.result_id.isEmpty())
            throw opc_error(QStringLiteral("The OPC server refused the write to %1: %2").arg(ItemID, item.result_id));
}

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
    items_.push_back(std::make_unique<TdOPCItem>(server_, item_id));
    if (server_.Active()) {
        try {
            server_.subscribe();
        } catch (const opc_error&) {
            items_.pop_back();
            throw;
        }
    }
    return *items_.back();
}

void TdOPCGroup::RemoveAll()
{
    server_.cancel_subscription();
    items_.clear();
}

TdOPCServer::TdOPCServer(QObject* parent) : QObject(parent), group_(*this)
{
    connect(&poll_timer_, &QTimer::timeout, this, [this] { Refresh(); });
}

TdOPCServer::~TdOPCServer() = default;

xml_element TdOPCServer::call(const QString& action, const QString& request_element)
{
    return xml_da_call(ServerName, action, request_element);
}

void TdOPCServer::SetActive(bool active)
{
    if (active == active_)
        return;
    if (!active) {
        cancel_subscription();
        active_ = false;
        update_timer();
        if (OnDisconnect)
            OnDisconnect();
        return;
    }
    const xml_element status =
        call(QStringLiteral("GetStatus"), QStringLiteral("<GetStatus xmlns=\"%1\" LocaleID=\"en\"/>").arg(xml_da_namespace));
    if (!status.child(QStringLiteral("Status")))
        throw opc_error(QStringLiteral("The OPC server %1 gave no status.").arg(ServerName));
    if (group_.Count() > 0)
        subscribe();
    active_ = true;
    update_timer();
    if (OnConnect)
        OnConnect();
}

void TdOPCServer::subscribe()
{
    cancel_subscription();
    QString items;
    for (int32_t i = 0; i < group_.Count(); ++i)
        items += QStringLiteral("<Items ItemName=\"%1\" ClientItemHandle=\"%2\"/>")
                     .arg(xml_escaped(group_.Item(i).ItemID))
                     .arg(i);
    const xml_element answer = call(
        QStringLiteral("Subscribe"),
        QStringLiteral("<Subscribe xmlns=\"%1\" ReturnValuesOnReply=\"true\" SubscriptionPingRate=\"0\">"
                       "<Options ReturnItemTime=\"true\"/><ItemList RequestedSamplingRate=\"%2\">%3</ItemList></Subscribe>")
            .arg(xml_da_namespace)
            .arg(group_.UpdateRate())
            .arg(items));
    subscription_ = answer.attribute(QStringLiteral("ServerSubHandle"));
    if (subscription_.isEmpty())
        throw opc_error(QStringLiteral("The OPC server %1 gave no subscription.").arg(ServerName));
    const std::vector<xml_da_item> values = xml_da_items(answer.child(QStringLiteral("RItemList")));
    for (const xml_da_item& item : values)
        if (!item.result_id.isEmpty()) {
            cancel_subscription();
            throw opc_error(QStringLiteral("The OPC server refused the item %1: %2").arg(item.item_name, item.result_id));
        }
    take_values(values);
}

void TdOPCServer::cancel_subscription()
{
    if (subscription_.isEmpty())
        return;
    const QString handle = subscription_;
    subscription_.clear();
    try {
        call(QStringLiteral("SubscriptionCancel"),
             QStringLiteral("<SubscriptionCancel xmlns=\"%1\" ServerSubHandle=\"%2\"/>").arg(xml_da_namespace, handle));
    } catch (const opc_error&) {
        // A server that is gone has forgotten the subscription as well.
    }
}

void TdOPCServer::Refresh()
{
    if (!active_ || subscription_.isEmpty())
        return;
    try {
        const xml_element answer = call(
            QStringLiteral("SubscriptionPolledRefresh"),
            QStringLiteral("<SubscriptionPolledRefresh xmlns=\"%1\" ReturnAllItems=\"false\"><Options ReturnItemTime=\"true\"/>"
                           "<ServerSubHandles>%2</ServerSubHandles></SubscriptionPolledRefresh>")
                .arg(xml_da_namespace, subscription_));
        if (answer.child(QStringLiteral("InvalidServerSubHandles")))
            throw opc_error(QStringLiteral("The OPC server %1 lost the subscription.").arg(ServerName));
        take_values(xml_da_items(answer.child(QStringLiteral("RItemList"))));
    } catch (const opc_error&) {
        subscription_.clear();
        SetActive(false);
    }
}

void TdOPCServer::take_values(const std::vector<xml_da_item>& items)
{
    std::vector<TdOPCItem*> changed;
    for (const xml_da_item& value : items) {
        bool ok = false;
        const int32_t index = value.client_handle.toInt(&ok);
        if (!ok || index < 0 || index >= group_.Count())
            continue;
        TdOPCItem& item = group_.Item(index);
        if (item.Value == value.value && item.good_quality == value.good && item.TimeStamp == value.time_stamp)
            continue;
        item.Value = value.value;
        item.good_quality = value.good;
        item.TimeStamp = value.time_stamp;
        changed.push_back(&item);
    }
    if (!changed.empty() && OnDatachange)
        OnDatachange(changed);
}

void TdOPCServer::update_timer()
{
    if (active_ && group_.IsActive()) {
        poll_timer_.start(std::max(group_.UpdateRate(), opc_server_unit::shortest_update_ms));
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
