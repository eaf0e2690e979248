// The replies of the serial-line spectrometers as their driver windows parse them: a Minolta
// CM-2600d measurement (a status, then values in percent), a CM-2002 measurement (values one a
// line) and a MiniScan data block. The first byte picks the instrument; every byte is one
// character, as on the line.
#include "acquire/miniscan_keldo.h"
#include "acquire/minolta_main_unit.h"
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"

#include <vector>

namespace {

// The Minolta window with its parsers reachable.
class minolta_reader : public Tminolta_main_2 {
public:
    void read_cm_2600d(const QString& reply)
    {
        raw->set_range(360, 740, 39, spec_unit_type::nanometer);
        parse_reply(reply);
    }
    void read_cm_2002(const QString& reply)
    {
        raw->set_range(400, 700, 31, spec_unit_type::nanometer);
        parse_lines(reply);
    }
};

QByteArray miniscan_block(float first_percent)
{
    QByteArray block("00");
    for (int32_t i = 0; i < Tminiscan_data::points; ++i)
        block += QByteArray::number(first_percent + float(i), 'f', 2).rightJustified(Tminiscan_data::field_width);
    return block;
}

}  // namespace

FUZZ_TARGET(spectrometer_replies)
{
    static minolta_reader* const minolta = new minolta_reader;
    const fuzz_choice input = pick_kind(data, size, 3);
    const QString reply = QString::fromLatin1(reinterpret_cast<const char*>(input.data), qsizetype(input.size));
    switch (input.kind) {
    case 0: minolta->read_cm_2600d(reply); break;
    case 1: minolta->read_cm_2002(reply); break;
    default: {
        std::vector<float> values(Tminiscan_data::points);
        Tminiscan_data::convert_reply(reply, [&values](int32_t point, float percent) {
            values.at(size_t(point)) = percent / 100.0f;
        });
    }
    }
}

// The instruments' own replies: no writer of them exists here.
FUZZ_SEEDS(spectrometer_replies)
{
    QByteArray cm_2600d("OK00");
    QByteArray cm_2002("OK00");
    for (int32_t i = 0; i < 39; ++i)
        cm_2600d += ", " + QByteArray::number(20.0 + 0.5 * i, 'f', 2);
    for (int32_t i = 0; i < 31; ++i)
        cm_2002 += '\n' + QByteArray::number(30.0 + i, 'f', 2);
    seeds.add(QStringLiteral("cm_2600d.txt"), QByteArray(1, 0) + cm_2600d + "\r\n");
    seeds.add(QStringLiteral("cm_2600d_error.txt"), QByteArray(1, 0) + "ER17\r\n");
    seeds.add(QStringLiteral("cm_2002.txt"), QByteArray(1, 1) + cm_2002 + "\nOK00\n");
    seeds.add(QStringLiteral("miniscan.txt"), QByteArray(1, 2) + miniscan_block(10.0f));
}
