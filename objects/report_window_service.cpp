/*
 * Defines the two global workbook hooks, both empty until assigned.
 */
#include "objects/report_window_service.h"

report_window_service* report_window = nullptr;
std::function<std::unique_ptr<report_window_service>()> make_private_report_window;
