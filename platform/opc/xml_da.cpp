/*
 * Carries one XML-DA request over plain HTTP and turns the answer into element trees and Qt
 * values. xml_da_call wraps the request in a SOAP envelope, post sends it over a new connection
 * and feeds what arrives to an http_answer_reader until the answer is complete, and
 * xml_da_response looks inside for the expected response element. Failures on this path are thrown
 * as opc_error, with a text that names the server. The remaining functions translate values and
 * item lists between XML and QVariant.
 */
#include "platform/opc/xml_da.h"

#include "foundation/number_text.h"
#include "platform/opc/http_answer.h"

#include <QUrl>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <limits>

namespace {
namespace xml_da_unit {

using call_clock = std::chrono::steady_clock;

struct http_answer {
    int status = 0;
    QByteArray body;
};

// A connected TCP socket to the host, closed with the object. Every wait on it ends at the
// deadline, so that the whole exchange ends there.
class tcp_connection {
public:
    // Does not throw: when the name cannot be resolved or no address accepts, fd_ stays -1 and
    // open() tells the caller.
    tcp_connection(const QString& host, int port, call_clock::time_point deadline) : deadline_(deadline)
    {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        if (::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
            return;
        // A host may have several addresses, IPv6 and IPv4. They are tried in turn and share the
        // one deadline, so a silent first address uses up the time of the next.
        for (addrinfo* a = found; a && fd_ < 0; a = a->ai_next) {
            // Non-blocking, so that connect, send and recv return at once and all waiting happens
            // in ready(), which knows the deadline.
            fd_ = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
            if (fd_ < 0)
                continue;
            if (::connect(fd_, a->ai_addr, a->ai_addrlen) == 0 || (errno == EINPROGRESS && connected()))
                break;
            ::close(fd_);
            // Keeps the loop going to the next address and the destructor from closing the
            // descriptor a second time.
            fd_ = -1;
        }
        ::freeaddrinfo(found);
    }
    ~tcp_connection()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // A copy would close the same descriptor twice.
    tcp_connection(const tcp_connection&) = delete;
    tcp_connection& operator=(const tcp_connection&) = delete;

    bool open() const { return fd_ >= 0; }
    bool send_all(const QByteArray& bytes) const
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            if (!ready(POLLOUT))
                return false;
            // MSG_NOSIGNAL turns a connection closed by the peer into an error; otherwise SIGPIPE
            // would by default end the program.
            const ssize_t put = ::send(fd_, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (put < 0 && errno != EAGAIN && errno != EINTR)
                return false;
            // send may take only a part: of 100000 bytes it may take 65536, and the next round
            // offers the other 34464. An interrupted or refused try counts as 0 and is repeated.
            sent += put > 0 ? put : 0;
        }
        return true;
    }
    // Hands what arrives to the reader; 0 when the peer closed, -1 when nothing came before the
    // deadline or on failure.
    int receive(http_answer_reader& reader) const
    {
        if (!ready(POLLIN))
            return -1;
        char buffer[65536];
        const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
        if (got > 0)
            reader.take(buffer, got);
        return got > 0 ? 1 : (got == 0 ? 0 : -1);
    }

private:
    bool ready(short events) const
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - call_clock::now()).count();
        pollfd waiting{fd_, events, 0};
        // The time left is checked first because poll takes a negative timeout as no limit. Error
        // and hang-up events count as ready, so that the following socket call reports them.
        return left > 0 && ::poll(&waiting, 1, int(left)) > 0
               && !(waiting.revents & POLLNVAL);
    }
    bool connected() const
    {
        int error = 0;
        socklen_t length = sizeof error;
        // A socket turns writable when connecting has failed as well; only SO_ERROR tells the two
        // apart.
        return ready(POLLOUT) && ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    call_clock::time_point deadline_;
    int fd_ = -1;
};

// Reads the whole answer of a "Connection: close" request, within xml_da_call_limit_ms of the start.
http_answer post(const QUrl& url, const QString& action, const QByteArray& body)
{
    const tcp_connection connection(url.host(), url.port(80),
                                    call_clock::now() + std::chrono::milliseconds(xml_da_call_limit_ms));
    if (!connection.open())
        throw opc_error(QStringLiteral("The OPC server %1 cannot be reached.").arg(url.toString()));
    // HTTP needs at least a slash as path. The encoded form is plain ASCII, so toLatin1 loses
    // nothing.
    const QString path = url.path(QUrl::FullyEncoded).isEmpty() ? QStringLiteral("/") : url.path(QUrl::FullyEncoded);
    // Content-Length counts the bytes of the UTF-8 body, not its characters: an accented letter
    // may count as two.
    const QByteArray request = "POST " + path.toLatin1() + " HTTP/1.1\r\nHost: " + url.authority().toLatin1()
                               + "\r\nContent-Type: text/xml; charset=utf-8\r\nSOAPAction: \""
                               + (xml_da_namespace + action).toUtf8() + "\"\r\nContent-Length: "
                               + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    if (!connection.send_all(request))
        throw opc_error(QStringLiteral("The OPC server %1 did not take the request.").arg(url.toString()));
    http_answer_reader reader;
    for (;;) {
        // Asked before each receive, since the bytes already taken may complete the answer and
        // another wait would only lose time.
        const answer_progress progress = reader.progress();
        if (progress == answer_progress::complete)
            break;
        if (progress == answer_progress::malformed)
            throw opc_error(QStringLiteral("The OPC server %1 gave a malformed HTTP answer.").arg(url.toString()));
        const int got = connection.receive(reader);
        if (got < 0)
            throw opc_error(QStringLiteral("The OPC server %1 did not answer within %2 s.")
                                .arg(url.toString())
                                .arg(xml_da_call_limit_ms / 1000));
        if (got == 0) {
            // An answer that gives no length ends with the connection, so here closing means
            // success; in any other state something is missing.
            if (progress == answer_progress::until_closed)
                break;
            throw opc_error(QStringLiteral("The OPC server %1 closed the connection before the answer was complete.")
                                .arg(url.toString()));
        }
    }
    http_answer made{reader.status(), reader.body()};
    if (made.status == 0)
        throw opc_error(QStringLiteral("The OPC server %1 gave no HTTP answer.").arg(url.toString()));
    return made;
}

// The result refers into the envelope, which must outlive it. Only the first element of the Body
// is looked at.
const xml_element& body_content(const xml_element& envelope, const QString& address)
{
    const xml_element* body = envelope.name == u"Envelope" ? envelope.child(QStringLiteral("Body")) : nullptr;
    if (!body || body->children.empty())
        throw opc_error(QStringLiteral("The OPC server %1 gave no SOAP response.").arg(address));
    return body->children.front();
}

}  // namespace xml_da_unit
}  // namespace

// Declares the xsi and xsd prefixes that xml_da_value_element relies on. The content is inserted
// as it stands, so its texts must be escaped already.
QByteArray soap_envelope(const QString& body_content)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                           "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>")
            + body_content + QStringLiteral("</soap:Body></soap:Envelope>"))
        .toUtf8();
}

xml_element xml_da_call(const QString& address, const QString& action, const QString& request_element)
{
    using namespace xml_da_unit;
    const QUrl url(address.trimmed());
    // An address without a scheme fails as well: in "plant:8080/da" QUrl takes "plant" for the
    // scheme.
    if (!url.isValid() || url.scheme() != u"http" || url.host().isEmpty())
        throw opc_error(QStringLiteral("%1 is no OPC XML-DA address (http://host:port/path).").arg(address));
    const http_answer answer = post(url, action, soap_envelope(request_element));
    return xml_da_response(address, action, answer.status, answer.body);
}

xml_element xml_da_response(const QString& address, const QString& action, int status, const QByteArray& body)
{
    using namespace xml_da_unit;
    xml_element envelope;
    QString problem;
    if (!parse_xml(body, envelope, &problem))
        throw opc_error(
            QStringLiteral("The OPC server %1 answered %2 with XML that cannot be read: %3.").arg(address, action, problem));
    const xml_element& content = body_content(envelope, address);
    // Looked at before the HTTP status, because SOAP sends faults with status 500 and the server's
    // own reason would be lost.
    if (content.name == u"Fault") {
        const xml_element* reason = content.child(QStringLiteral("faultstring"));
        throw opc_error(QStringLiteral("The OPC server %1 refused %2: %3")
                            .arg(address, action, reason ? reason->text : QStringLiteral("SOAP fault")));
    }
    // The answer must match the question: GetStatus accepts GetStatusResponse and nothing else.
    if (status != 200 || content.name != action + QStringLiteral("Response"))
        throw opc_error(QStringLiteral("The OPC server %1 gave no %2 response.").arg(address, action));
    return content;
}

QString xml_da_value_element(const QVariant& value)
{
    QString type;
    QString text;
    switch (value.typeId()) {
    case QMetaType::Bool:
        type = QStringLiteral("boolean");
        text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
        type = QStringLiteral("int");
        text = QString::number(value.toLongLong());
        break;
    case QMetaType::Float:
        type = QStringLiteral("float");
        // 9 digits for a float and 17 for a double are enough to read back exactly the same
        // number.
        text = float_to_text_general(value.toFloat(), 9);
        break;
    case QMetaType::Double:
        type = QStringLiteral("double");
        text = float_to_text_general(value.toDouble(), 17);
        break;
    default:
        type = QStringLiteral("string");
        text = xml_escaped(value.toString());
        break;
    }
    return QStringLiteral("<Value xsi:type=\"xsd:%1\">%2</Value>").arg(type, text);
}

QVariant xml_da_value_of(const xml_element& value)
{
    QString type = value.attribute(QStringLiteral("type"));
    // Drops the namespace prefix: in "xsd:int" the colon is at 3, so the text from 4 on is "int".
    // Without a colon indexOf gives -1 and the whole text stays.
    type = type.mid(type.indexOf(u':') + 1);
    const QString text = value.text.trimmed();
    if (type == u"boolean")
        return QVariant(text == u"true" || text == u"1");
    if (type == u"int" || type == u"short" || type == u"byte" || type == u"long" || type == u"unsignedInt"
        || type == u"unsignedShort" || type == u"unsignedByte") {
        bool ok = false;
        const qlonglong number = text.toLongLong(&ok);
        // Text that is no whole number, such as "12a", is kept as text instead of turning into 0.
        return ok ? QVariant(number) : QVariant(value.text);
    }
    if (type == u"double" || type == u"float" || type == u"decimal") {
        // NaN marks text that cannot be read. It is the one value unequal to itself, so the test
        // below fails for it and the text is kept.
        const long double number = float_from_text(text, std::numeric_limits<long double>::quiet_NaN());
        return number == number ? QVariant(double(number)) : QVariant(value.text);
    }
    return QVariant(value.text);
}

// Accepts null, so callers can pass on the result of child() unchecked; an answer without a list
// gives no items.
std::vector<xml_da_item> xml_da_items(const xml_element* item_list)
{
    std::vector<xml_da_item> items;
    if (!item_list)
        return items;
    for (const xml_element* entry : item_list->children_named(QStringLiteral("Items"))) {
        // A subscription's reply wraps each item value in an ItemValue element of its own.
        const xml_element* nested = entry->child(QStringLiteral("ItemValue"));
        const xml_element* e = nested ? nested : entry;
        xml_da_item item;
        item.item_name = e->attribute(QStringLiteral("ItemName"));
        item.client_handle = e->attribute(QStringLiteral("ClientItemHandle"));
        item.result_id = e->attribute(QStringLiteral("ResultID"));
        // A missing or unreadable time gives an invalid QDateTime, and an entry without a Value
        // leaves an invalid QVariant; neither is an error.
        item.time_stamp = QDateTime::fromString(e->attribute(QStringLiteral("Timestamp")), Qt::ISODateWithMs);
        if (const xml_element* value = e->child(QStringLiteral("Value")))
            item.value = xml_da_value_of(*value);
        const xml_element* quality = e->child(QStringLiteral("Quality"));
        // A missing Quality element or QualityField counts as good, as the server may leave out
        // what is normal.
        item.good = !quality || quality->attribute(QStringLiteral("QualityField"), QStringLiteral("good")) == u"good";
        items.push_back(std::move(item));
    }
    return items;
}
