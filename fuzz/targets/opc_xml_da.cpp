// OPC XML-DA replies as a client reads them: the SOAP envelope parsed, the items of its item list
// with their values, time stamps and qualities, and a fault's text.
#include "fuzz/fuzz_target.h"
#include "platform/opc/xml_da.h"

// Parses the input as XML and stops there if that fails. From the parsed tree it looks up a fault,
// an item list and a value, each on its own, so one input can exercise all three and none depends
// on another being present. The results are discarded, since only the reading itself is under
// test.
FUZZ_TARGET(opc_xml_da)
{
    xml_element envelope;
    if (!parse_xml(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), envelope))
        return;
    if (const xml_element* fault = envelope.find(QStringLiteral("Fault")))
        (void)fault->child(QStringLiteral("faultstring"));
    for (const xml_da_item& item : xml_da_items(envelope.find(QStringLiteral("RItemList"))))
        (void)item.value.toString();
    if (const xml_element* value = envelope.find(QStringLiteral("Value")))
        (void)xml_da_value_of(*value);
}

FUZZ_SEEDS(opc_xml_da)
{
    // The name fills both places of %1, so Speed gets the handle hSpeed. The value is appended
    // after the replacement, so a percent sign in it is left alone.
    const auto item = [](const QString& name, const QVariant& value) {
        return QStringLiteral("<Items ItemName=\"%1\" ClientItemHandle=\"h%1\" Timestamp=\"2026-03-14T15:09:26.500\">")
                   .arg(name) +
               xml_da_value_element(value) + QStringLiteral("<Quality QualityField=\"good\"/></Items>");
    };
    // The text a<b holds a character that XML must escape, and the last item carries a ResultID in
    // place of a value.
    const QString items = item(QStringLiteral("Speed"), 2.5) + item(QStringLiteral("Count"), 7) +
                          item(QStringLiteral("On"), true) + item(QStringLiteral("Name"), QStringLiteral("a<b")) +
                          QStringLiteral("<Items ItemName=\"Gone\" ResultID=\"E_UNKNOWNITEMNAME\"/>");
    // Both texts go in through one arg call, which replaces %1 and %2 in a single pass and does
    // not search the inserted items for placeholders.
    seeds.add(QStringLiteral("read.xml"),
              soap_envelope(QStringLiteral("<ReadResponse xmlns=\"%1\"><ReadResult/><RItemList>%2</RItemList>"
                                           "</ReadResponse>")
                                .arg(xml_da_namespace, items)));
    seeds.add(QStringLiteral("fault.xml"),
              soap_envelope(QStringLiteral("<soap:Fault><faultcode>soap:Server</faultcode>"
                                           "<faultstring>no such item</faultstring></soap:Fault>")));
}
