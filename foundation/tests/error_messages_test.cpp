/*
 * Fills the program-wide error message store, reads back its count, its lists of types and
 * classifications and its joined text, and empties it again. The store outlives a single test, so
 * the fixture clears it before and after each one. Showing goes through the scripted dialogs,
 * whose log tells how many boxes were opened and with what text.
 */
#include "foundation/error_messages.h"

#include "test_support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

namespace {

class ErrorMessages : public testing::Test {
protected:
    void SetUp() override { error_messages_clear(); }
    void TearDown() override { error_messages_clear(); }
};

TEST_F(ErrorMessages, CollectsEntriesAndJoinsTheTextsWithLineFeedCarriageReturn)
{
    EXPECT_EQ(error_messages_get_all_messages(), "");
    error_messages_add(1, 1, "A");
    error_messages_add(2, -1, "B");
    error_messages_add(1, -1, "C");

    EXPECT_EQ(error_messages_number_of, 3);
    EXPECT_EQ(error_messages_type, (std::vector<int32_t>{1, 2, 1}));
    EXPECT_EQ(error_messages_classification, (std::vector<int32_t>{1, -1, -1}));
    // The separator stands between entries and not after the last: three texts give two
    // separators, each a line feed followed by a carriage return.
    EXPECT_EQ(error_messages_get_all_messages(), QString("A\n\rB\n\rC"));

    error_messages_clear();
    EXPECT_EQ(error_messages_number_of, 0);
    EXPECT_TRUE(error_messages_type.empty());
    EXPECT_TRUE(error_messages_classification.empty());
    EXPECT_TRUE(error_messages_text.isEmpty());
    EXPECT_EQ(error_messages_get_all_messages(), "");
}

TEST_F(ErrorMessages, ShowsAllTextsInOneBoxAndKeepsThem)
{
    error_messages_show_messages();
    EXPECT_TRUE(scripted_dialogs().log.empty());

    error_messages_add(1, 1, "Device 1 not found");
    error_messages_add(2, -1, "Device 2 not found");
    error_messages_show_messages();
    // Showing does not empty the store, so the second call logs the same joined text again.
    error_messages_show_messages();
    const QString all = "Device 1 not found\n\rDevice 2 not found";
    EXPECT_EQ(scripted_dialogs().messages(), (QStringList{all, all}));
    EXPECT_EQ(error_messages_number_of, 2);

    error_messages_clear();
    error_messages_show_messages();
    // Still the two boxes from before the clear: an empty store opens none.
    EXPECT_EQ(scripted_dialogs().messages().size(), 2);
}

}  // namespace
