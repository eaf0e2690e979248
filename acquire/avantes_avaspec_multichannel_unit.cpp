#include "acquire/avantes_avaspec_multichannel_unit.h"

#include "platform/avaspec/avaspec_library.h"

Tavantes_avaspec_multichannel_form::Tavantes_avaspec_multichannel_form(QWidget* owner)
    : avaspec_window(device_records(), []() -> avs_calls& { return avaspec(); }, owner)
{
}

avaspec_device_records& Tavantes_avaspec_multichannel_form::device_records()
{
    static avaspec_device_records records;
    return records;
}
