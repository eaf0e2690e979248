#pragma once

// The messages of OPC XML-DA: SOAP 1.1 envelopes posted over HTTP to the server's address, one
// request and one response per call. A call blocks the calling thread until the response came or
// the time limit of the whole call passed. A response's body comes with its length (Content-Length), in chunks
// ("Transfer-Encoding: chunked") or until the server closes the connection.

#include "platform/opc/xml_tree.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <stdexcept>

class opc_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit opc_error(const QString& text) : std::runtime_error(text.toStdString()) {}
};

inline const QString xml_da_namespace = QStringLiteral("http://opcfoundation.org/webservices/XMLDA/1.0/");

// How long a whole call may take, connection and answer together, ms.
inline constexpr int32_t xml_da_call_limit_ms = 5000;

// The envelope around the body's content.
QByteArray soap_envelope(const QString& body_content);

// Posts the request element (its content already in XML-DA form) to the address and returns the
// response element of the body. opc_error for an address that is no http address, a server that
// does not answer in time, an answer that is no well-formed SOAP response and a SOAP fault.
xml_element xml_da_call(const QString& address, const QString& action, const QString& request_element);
// The response element of an answer's body with its HTTP status, as xml_da_call reads it.
xml_element xml_da_response(const QString& address, const QString& action, int status, const QByteArray& body);

// A value element with its schema type: int, boolean, double, float or string.
QString xml_da_value_element(const QVariant& value);
// The value of a Value element by its schema type (strings for unknown types).
QVariant xml_da_value_of(const xml_element& value);

// One item as the responses carry it.
struct xml_da_item {
    QString item_name;
    QString client_handle;
    QVariant value;
    bool good = false;
    QDateTime time_stamp;
    // The ResultID of an item the server refused, else empty.
    QString result_id;
};

// The Items children of an RItemList: item values themselves, or, in a subscription's reply, each
// holding its item value as an ItemValue child.
std::vector<xml_da_item> xml_da_items(const xml_element* item_list);
