#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Collects error texts during a longer operation (device initialisation, configuration loading)
// so that they can be shown together in one message box at its end. The three arrays always have
// error_messages_number_of entries.
extern int32_t error_messages_number_of;
extern std::vector<int32_t> error_messages_type;            // 1 or 2, from the caller
extern std::vector<int32_t> error_messages_classification;  // 1 or -1, from the caller
extern QStringList error_messages_text;

void error_messages_add(int32_t type, int32_t classification, const QString& text);
void error_messages_clear();
// The texts in the order of adding, joined by "\n\r"; empty when there are none.
QString error_messages_get_all_messages();
// One message box with all texts when at least one is collected; the collector keeps them.
void error_messages_show_messages();
