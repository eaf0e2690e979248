/*
 * Appends each text with its type and classification to parallel global lists and shows the texts
 * joined in one box. Adding and clearing change the lists and the count together; code that
 * changes one directly must do the same.
 */
#include "foundation/error_messages.h"

#include "foundation/user_dialogs.h"

int32_t error_messages_number_of = 0;
std::vector<int32_t> error_messages_type;
std::vector<int32_t> error_messages_classification;
QStringList error_messages_text;

void error_messages_add(int32_t type, int32_t classification, const QString& text)
{
    error_messages_type.push_back(type);
    error_messages_classification.push_back(classification);
    error_messages_text << text;
    ++error_messages_number_of;
}

// Showing does not empty the collector, so call this before an operation that should report only
// its own texts.
void error_messages_clear()
{
    error_messages_type.clear();
    error_messages_classification.clear();
    error_messages_text.clear();
    error_messages_number_of = 0;
}

QString error_messages_get_all_messages()
{
    return error_messages_text.join(QStringLiteral("\n\r"));
}

void error_messages_show_messages()
{
    if (error_messages_number_of > 0)
        show_message(error_messages_get_all_messages());
}
