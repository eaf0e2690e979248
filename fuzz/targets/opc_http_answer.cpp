// OPC XML-DA answers as the client receives them over HTTP: the answer read when part of it has
// come (split where the first byte says) and then the rest, then, once complete, its body read
// as a response with its item list.
#include "fuzz/fuzz_target.h"
#include "platform/opc/http_answer.h"
#include "platform/opc/xml_da.h"

namespace {

// Feeds one HTTP answer to a reader in two pieces and goes on to the XML only if the reader
// accepts the whole. The body is then parsed as the reply to a fixed address and action, and each
// item's value is turned into text. The seeds wrap SOAP bodies in three framings: a stated length,
// chunks, and an end marked by the connection's close.
const QString address = QStringLiteral("http://127.0.0.1:8080/opc");
const QString action = QStringLiteral("SubscriptionPolledRefresh");

QByteArray answer_with_length(const QByteArray& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

FUZZ_TARGET(opc_http_answer)
{
    const QByteArray answer(reinterpret_cast<const char*>(data), qsizetype(size));
    // The first byte scales to a split below the size: 128 in a 200-byte answer gives 100. It also
    // stays part of the answer, so one starting with "H" (72) is split at 72/256 of its length. An
    // empty answer has no byte to read, hence the 0.
    const qsizetype part = answer.isEmpty() ? 0 : qsizetype(uint8_t(answer[0])) * answer.size() / 256;
    http_answer_reader reader;
    (void)reader.take(answer.left(part));
    const answer_progress progress = reader.take(answer.mid(part));
    // An answer without a stated length ends when the connection closes, and here the end of the
    // input counts as that close.
    if (progress != answer_progress::complete && progress != answer_progress::until_closed)
        return;
    // A body that is refused with opc_error is an ordinary outcome; any other exception leaves the
    // target and shows up as a failure.
    try {
        const xml_element response = xml_da_response(address, action, reader.status(), reader.body());
        for (const xml_da_item& item : xml_da_items(response.child(QStringLiteral("RItemList"))))
            (void)item.value.toString();
    } catch (const opc_error&) {
    }
}

FUZZ_SEEDS(opc_http_answer)
{
    const QByteArray body = soap_envelope(
        QStringLiteral("<SubscriptionPolledRefreshResponse xmlns=\"%1\"><SubscriptionPolledRefreshResult/>"
                       "<RItemList SubscriptionHandle=\"7\"><Items ItemName=\"Speed\" ClientItemHandle=\"0\" "
                       "Timestamp=\"2026-03-14T15:09:26.500\">%2<Quality QualityField=\"good\"/></Items></RItemList>"
                       "</SubscriptionPolledRefreshResponse>")
            .arg(xml_da_namespace, xml_da_value_element(2.5)));
    seeds.add(QStringLiteral("with_length.http"), answer_with_length(body));
    QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
    // A body of 250 bytes would become chunks of 100, 100 and 50, announced in hexadecimal as 64,
    // 64 and 32. The zero-sized chunk added afterwards ends the body.
    for (qsizetype at = 0; at < body.size(); at += 100) {
        const QByteArray chunk = body.mid(at, 100);
        chunked += QByteArray::number(chunk.size(), 16) + ";ext=1\r\n" + chunk + "\r\n";
    }
    seeds.add(QStringLiteral("chunked.http"), chunked + "0\r\n\r\n");
    seeds.add(QStringLiteral("until_closed.http"), "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n" + body);
    seeds.add(QStringLiteral("fault.http"),
              answer_with_length(soap_envelope(QStringLiteral("<soap:Fault><faultcode>soap:Server</faultcode>"
                                                              "<faultstring>no such item</faultstring></soap:Fault>"))));
}
