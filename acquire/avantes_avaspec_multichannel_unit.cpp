/*
 * Passes avaspec_window one static record set, built on the first call, so later windows share it.
 */
#include "acquire/avantes_avaspec_multichannel_unit.h"

Tavantes_avaspec_multichannel_form::Tavantes_avaspec_multichannel_form(QWidget* owner)
    : avaspec_window(device_records(), avaspec_calls, owner)
{
}

avaspec_device_records& Tavantes_avaspec_multichannel_form::device_records()
{
    static avaspec_device_records records;
    return records;
}
