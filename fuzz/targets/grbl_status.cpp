// Status reports of a GRBL motion controller as its actuator window reads them from the serial line:
// the machine state, the machine position and the speed.
#include "fuzz/fuzz_target.h"
#include "hardware/grbl_actuator_form.h"

FUZZ_TARGET(grbl_status)
{
    static Tgrbl_actuator_form* const window = new Tgrbl_actuator_form;
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)read_grbl_report(text, QStringLiteral("WPos:"));
    window->analyze_direct_response(text);
}

// The controller's own lines: no writer of them exists here.
FUZZ_SEEDS(grbl_status)
{
    seeds.add(QStringLiteral("idle.txt"), QByteArray("<Idle|MPos:10.000,20.500,0.000|FS:0,0|WCO:0.000,0.000,0.000>\r\n"));
    seeds.add(QStringLiteral("run.txt"), QByteArray("<Run|MPos:-1.250,3.000,7.125|FS:500,0>\r\nok\r\n"));
    seeds.add(QStringLiteral("work_position.txt"), QByteArray("<Jog|WPos:1.000,2.000,3.000|FS:100,0|Ov:100,100,100>"));
}
